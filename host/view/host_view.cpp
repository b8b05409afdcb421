#include "host/view/host_view.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "host/gesture/host_gesture_recognizer.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_animation_block.h"
#include "host/view/host_appearance.h"

namespace host {
namespace {

std::atomic<bool> gAnimationsEnabled{true};
// The blocks being run on this thread, innermost last; a null entry stands
// for performWithoutAnimation().
thread_local std::vector<AnimationBlock*> tBlocks;
// True while a queued layout pass runs on this thread.
thread_local bool tInLayoutPass = false;

struct BlockScope {
    explicit BlockScope(AnimationBlock* block) { tBlocks.push_back(block); }
    ~BlockScope() { tBlocks.pop_back(); }
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;
};

const Layer* RootLayer(const Layer* layer) {
    while (layer->superlayer() != nullptr) layer = layer->superlayer();
    return layer;
}

// New position and length along one axis for a superview that changed from
// superOld to superNew: the flexible parts share the change in proportion to
// their current lengths (evenly when all of them are zero).
void ResizeAxis(double superOld, double superNew, double pos, double len, bool flexMin,
                bool flexLen, bool flexMax, double& newPos, double& newLen) {
    newPos = pos;
    newLen = len;
    const int count = int(flexMin) + int(flexLen) + int(flexMax);
    if (count == 0) return;
    const double delta = superNew - superOld;
    const double minMargin = pos;
    const double maxMargin = superOld - pos - len;
    const double total = (flexMin ? std::max(0.0, minMargin) : 0) +
                         (flexLen ? std::max(0.0, len) : 0) +
                         (flexMax ? std::max(0.0, maxMargin) : 0);
    auto share = [&](bool flexible, double part) {
        if (!flexible) return 0.0;
        return total > 0 ? delta * std::max(0.0, part) / total : delta / count;
    };
    newPos = pos + share(flexMin, minMargin);
    newLen = std::max(0.0, len + share(flexLen, len));
}

}  // namespace

// --- animation blocks

AnimationBlock* CurrentAnimationBlock() {
    if (!gAnimationsEnabled.load() || tBlocks.empty()) return nullptr;
    return tBlocks.back();
}

void AnimationCompletionGroup::stopped(bool finished) {
    allFinished_ = allFinished_ && finished;
    --pending_;
    if (sealed_ && pending_ == 0 && completion_) {
        auto completion = std::move(completion_);
        completion_ = nullptr;
        completion(allFinished_);
    }
}

void AnimationCompletionGroup::sealed(const std::shared_ptr<AnimationCompletionGroup>& self) {
    sealed_ = true;
    if (pending_ == 0 && completion_) {
        main_queue::post([self] {
            if (!self->completion_) return;
            auto completion = std::move(self->completion_);
            self->completion_ = nullptr;
            completion(true);
        });
    }
}

void View::animate(const ViewAnimationOptions& options, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    if (!gAnimationsEnabled.load() || options.durationS <= 0) {
        performWithoutAnimation(changes);
        if (completion)
            main_queue::post([completion = std::move(completion)] { completion(true); });
        return;
    }
    AnimationBlock block;
    block.durationS = options.durationS;
    block.delayS = options.delayS;
    block.curve = options.curve;
    block.repeatCount = options.repeatCount;
    block.autoreverses = options.autoreverses;
    block.beginFromCurrentState = options.beginFromCurrentState;
    block.group = std::make_shared<AnimationCompletionGroup>(std::move(completion));
    {
        BlockScope scope(&block);
        if (changes) changes();
    }
    block.group->sealed(block.group);
}

void View::animate(double durationS, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    ViewAnimationOptions options;
    options.durationS = durationS;
    animate(options, changes, std::move(completion));
}

void View::animateKeyframes(const ViewAnimationOptions& options,
                            const std::function<void()>& frames,
                            std::function<void(bool)> completion) {
    if (!gAnimationsEnabled.load() || options.durationS <= 0) {
        performWithoutAnimation(frames);
        if (completion)
            main_queue::post([completion = std::move(completion)] { completion(true); });
        return;
    }
    AnimationBlock block;
    block.durationS = options.durationS;
    block.delayS = options.delayS;
    block.repeatCount = options.repeatCount;
    block.autoreverses = options.autoreverses;
    block.keyframes = true;
    block.group = std::make_shared<AnimationCompletionGroup>(std::move(completion));
    {
        BlockScope scope(&block);
        if (frames) frames();
    }
    for (AnimationBlock::Track& track : block.tracks) {
        std::shared_ptr<Layer> layer = track.layer.lock();
        if (!layer) continue;
        KeyframeAnimation animation;
        animation.keyPath = track.keyPath;
        animation.values = std::move(track.values);
        animation.keyTimes = std::move(track.times);
        if (animation.keyTimes.back() < 1) {
            animation.values.push_back(animation.values.back());
            animation.keyTimes.push_back(1);
        }
        animation.durationS = options.durationS;
        animation.delayS = options.delayS;
        animation.timing = TimingCurve::Linear;
        animation.repeatCount = options.repeatCount;
        animation.autoreverses = options.autoreverses;
        block.group->started();
        animation.didStop = [group = block.group](bool finished) { group->stopped(finished); };
        layer->addAnimation(animation, track.keyPath);
    }
    block.group->sealed(block.group);
}

void View::addKeyframe(double relativeStart, double relativeDuration,
                       const std::function<void()>& changes) {
    AnimationBlock* block = CurrentAnimationBlock();
    if (block == nullptr || !block->keyframes) {
        if (changes) changes();
        return;
    }
    const double start = block->keyframeStart;
    const double end = block->keyframeEnd;
    block->keyframeStart = std::clamp(relativeStart, 0.0, 1.0);
    block->keyframeEnd = std::clamp(relativeStart + relativeDuration, block->keyframeStart, 1.0);
    if (changes) changes();
    block->keyframeStart = start;
    block->keyframeEnd = end;
}

void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled.store(enabled); }

bool View::areAnimationsEnabled() { return gAnimationsEnabled.load(); }

void View::performWithoutAnimation(const std::function<void()>& changes) {
    BlockScope scope(nullptr);
    if (changes) changes();
}

// --- construction

View::View() : View(Rect()) {}

View::View(const Rect& frame) : View(frame, std::make_shared<Layer>()) {}

View::View(const Rect& frame, std::shared_ptr<Layer> layer)
    : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
    layer_->setDelegate(this);
    performWithoutAnimation([&] { layer_->setFrame(frame); });
}

View::~View() {
    layer_->setDelegate(nullptr);
    for (auto& sub : subviews_) sub->superview_ = nullptr;
}

// --- geometry

void View::setFrame(const Rect& frame) {
    const Size old = bounds().size;
    layer_->setFrame(frame);
    if (bounds().size != old) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

void View::setBounds(const Rect& bounds) {
    const Size old = this->bounds().size;
    layer_->setBounds(bounds);
    if (bounds.size != old) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

Color View::tintColor() const {
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v->tintColor_) return *v->tintColor_;
    }
    return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    propagateTintChange();
}

void View::propagateTintChange() {
    tintColorDidChange();
    for (const auto& sub : subviews_) {
        if (!sub->tintColor_) sub->propagateTintChange();
    }
}

// --- tree

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

View* View::window() const {
    for (const View* v = this; v != nullptr; v = v->superview_) {
        if (v->isWindowRoot()) return const_cast<View*>(v);
    }
    return nullptr;
}

void View::notifyMovedToWindow(View* oldWindow, View* newWindow) {
    if (oldWindow == newWindow) return;
    if (newWindow != nullptr && !appearanceTaken_) {
        appearanceTaken_ = true;
        AppearanceRegistry::Shared().applyTo(*this);
    }
    didMoveToWindow();
    if (owner_ != nullptr) owner_->ownedViewDidMoveToWindow(newWindow);
    const auto subviews = subviews_;
    for (const auto& sub : subviews) sub->notifyMovedToWindow(oldWindow, newWindow);
}

namespace {

void NotifyWillMoveToWindow(View& view, View* newWindow) {
    view.willMoveToWindow(newWindow);
    const auto subviews = view.subviews();
    for (const auto& sub : subviews) NotifyWillMoveToWindow(*sub, newWindow);
}

}  // namespace

void View::attachSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const auto from = static_cast<std::size_t>(it - subviews_.begin());
        if (from < index) --index;
        subviews_.erase(it);
    } else {
        View* oldWindow = view->window();
        View* newWindow = window();
        view->willMoveToSuperview(this);
        if (oldWindow != newWindow) NotifyWillMoveToWindow(*view, newWindow);
        if (view->superview_ != nullptr) view->detachFromSuperview();
        view->superview_ = this;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        // The layer goes below the layer of the next subview, so free sublayers
        // added to this view's layer keep their place among the subviews.
        if (index + 1 < subviews_.size()) {
            layer_->insertSublayerBelow(view->layer_, subviews_[index + 1]->layer_.get());
        } else {
            layer_->addSublayer(view->layer_);
        }
        view->didMoveToSuperview();
        view->notifyMovedToWindow(oldWindow, newWindow);
        didAddSubview(*view);
        view->setNeedsLayout();
        return;
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (index + 1 < subviews_.size()) {
        layer_->insertSublayerBelow(view->layer_, subviews_[index + 1]->layer_.get());
    } else {
        layer_->addSublayer(view->layer_);
    }
}

void View::addSubview(std::shared_ptr<View> view) {
    attachSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    attachSubview(std::move(view), index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& v) { return v.get() == sibling; });
    attachSubview(std::move(view), it == subviews_.end()
                                       ? subviews_.size()
                                       : static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& v) { return v.get() == sibling; });
    attachSubview(std::move(view),
                  it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

// Takes this view out of its superview's list and layer; no notifications.
void View::detachFromSuperview() {
    View* super = superview_;
    super->willRemoveSubview(*this);
    auto it = std::find_if(super->subviews_.begin(), super->subviews_.end(),
                           [this](const auto& v) { return v.get() == this; });
    std::shared_ptr<View> keep;
    if (it != super->subviews_.end()) {
        keep = std::move(*it);
        super->subviews_.erase(it);
    }
    layer_->removeFromSuperlayer();
    superview_ = nullptr;
}

void View::removeFromSuperview() {
    if (superview_ == nullptr) return;
    // The superview may hold the last reference to this view.
    std::shared_ptr<View> keep;
    for (const auto& v : superview_->subviews_) {
        if (v.get() == this) keep = v;
    }
    View* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow != nullptr) NotifyWillMoveToWindow(*this, nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    notifyMovedToWindow(oldWindow, nullptr);
}

void View::bringSubviewToFront(const View* view) {
    for (const auto& v : subviews_) {
        if (v.get() == view) {
            attachSubview(v, subviews_.size());
            return;
        }
    }
}

void View::sendSubviewToBack(const View* view) {
    for (const auto& v : subviews_) {
        if (v.get() == view) {
            attachSubview(v, 0);
            return;
        }
    }
}

void View::exchangeSubviews(std::size_t first, std::size_t second) {
    if (first >= subviews_.size() || second >= subviews_.size() || first == second) return;
    const std::size_t lo = std::min(first, second);
    const std::size_t hi = std::max(first, second);
    std::shared_ptr<View> a = subviews_[lo];
    std::shared_ptr<View> b = subviews_[hi];
    attachSubview(b, lo);
    attachSubview(a, hi + 1);
}

View* View::viewWithTag(std::int64_t tag) {
    if (tag_ == tag) return this;
    for (const auto& sub : subviews_) {
        if (View* found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

View* View::findByAccessibilityIdentifier(const std::string& id) {
    if (accessibilityIdentifier_ == id) return this;
    for (const auto& sub : subviews_) {
        if (View* found = sub->findByAccessibilityIdentifier(id)) return found;
    }
    return nullptr;
}

// --- layout

void View::setNeedsLayout() {
    needsLayout_ = true;
    scheduleLayoutPass();
}

void View::scheduleLayoutPass() {
    View* root = window();
    if (root == nullptr || root->layoutPassPending_) return;
    std::weak_ptr<View> weakRoot = root->weak_from_this();
    if (weakRoot.expired()) return;
    if (!tInLayoutPass) {
        root->chainedLayoutPasses_ = 0;
    } else if (++root->chainedLayoutPasses_ > kMaxChainedLayoutPasses) {
        if (root->chainedLayoutPasses_ == kMaxChainedLayoutPasses + 1) {
            std::fprintf(stderr,
                         "host::View: layout keeps asking for layout; stopped after %d passes\n",
                         kMaxChainedLayoutPasses);
        }
        return;
    }
    root->layoutPassPending_ = true;
    main_queue::post([weakRoot] {
        if (auto alive = weakRoot.lock()) {
            alive->layoutPassPending_ = false;
            tInLayoutPass = true;
            alive->layoutIfNeeded();
            tInLayoutPass = false;
        }
    });
}

void View::layoutIfNeeded() { layoutSubtree(); }

void View::layoutSubtree() {
    if (needsLayout_) {
        needsLayout_ = false;
        if (owner_ != nullptr) owner_->ownedViewWillLayoutSubviews();
        layoutSubviews();
        if (owner_ != nullptr) owner_->ownedViewDidLayoutSubviews();
    }
    const auto subviews = subviews_;
    for (const auto& sub : subviews) sub->layoutSubtree();
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    const Rect f = frame();
    setFrame(Rect(f.origin, sizeThatFits(bounds().size)));
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    const Size newSize = bounds().size;
    const auto subviews = subviews_;
    for (const auto& sub : subviews) sub->autoresize(oldSize, newSize);
}

void View::autoresize(Size oldSuperSize, Size newSuperSize) {
    const std::uint32_t m = autoresizingMask_;
    if (m == AutoresizingNone) return;
    const Rect f = frame();
    Rect out;
    ResizeAxis(oldSuperSize.width, newSuperSize.width, f.origin.x, f.size.width,
               m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
               m & AutoresizingFlexibleRightMargin, out.origin.x, out.size.width);
    ResizeAxis(oldSuperSize.height, newSuperSize.height, f.origin.y, f.size.height,
               m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
               m & AutoresizingFlexibleBottomMargin, out.origin.y, out.size.height);
    if (out != f) setFrame(out);
}

EdgeInsets View::safeAreaInsets() const {
    if (superview_ == nullptr || isWindowRoot()) return rootSafeAreaInsets_;
    const View* root = this;
    while (root->superview_ != nullptr && !root->isWindowRoot()) root = root->superview_;
    const EdgeInsets rootInsets = root->safeAreaInsets();
    const Rect safe = root->bounds().inset(rootInsets);
    const Rect mine = convertRectTo(bounds(), root);
    return {std::max(0.0, safe.minY() - mine.minY()), std::max(0.0, safe.minX() - mine.minX()),
            std::max(0.0, mine.maxY() - safe.maxY()), std::max(0.0, mine.maxX() - safe.maxX())};
}

void View::setRootSafeAreaInsets(const EdgeInsets& insets) {
    if (insets == rootSafeAreaInsets_) return;
    rootSafeAreaInsets_ = insets;
    std::function<void(View&)> notify = [&](View& v) {
        v.safeAreaInsetsDidChange();
        v.setNeedsLayout();
        const auto subviews = v.subviews_;
        for (const auto& sub : subviews) notify(*sub);
    };
    notify(*this);
}

// --- coordinates

Point View::convertPointTo(Point p, const View* other) const {
    return layer_->convertPoint(p, other != nullptr ? other->layer_.get() : nullptr);
}

Point View::convertPointFrom(Point p, const View* other) const {
    const Layer* from = other != nullptr ? other->layer_.get() : RootLayer(layer_.get());
    return from->convertPoint(p, layer_.get());
}

Rect View::convertRectTo(const Rect& r, const View* other) const {
    return layer_->convertRect(r, other != nullptr ? other->layer_.get() : nullptr);
}

Rect View::convertRectFrom(const Rect& r, const View* other) const {
    const Layer* from = other != nullptr ? other->layer_.get() : RootLayer(layer_.get());
    return from->convertRect(r, layer_.get());
}

// --- touches

View* View::hitTest(Point p, const Event* event) {
    if (isHidden() || !userInteractionEnabled_ || alpha() <= 0.01) return nullptr;
    if (!pointInside(p, event)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const Point q = (*it)->layer_->convertFromSuperlayer(p);
        if (View* hit = (*it)->hitTest(q, event)) return hit;
    }
    return this;
}

bool View::pointInside(Point p, const Event*) const { return bounds().contains(p); }

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    if (std::find(gestures_.begin(), gestures_.end(), recognizer) != gestures_.end()) return;
    recognizer->setView(this);
    gestures_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto removed = std::remove_if(gestures_.begin(), gestures_.end(),
                                  [&](const auto& g) { return g.get() == recognizer; });
    for (auto it = removed; it != gestures_.end(); ++it) {
        if ((*it)->view() == this) (*it)->setView(nullptr);
    }
    gestures_.erase(removed, gestures_.end());
}

Responder* View::nextResponder() const {
    if (owner_ != nullptr) {
        if (Responder* r = owner_->ownerResponder()) return r;
    }
    return superview_;
}

// --- drawing

void View::draw(GraphicsContext&, const Rect&) {}

void View::drawLayer(Layer& layer, GraphicsContext& context) { draw(context, layer.bounds()); }

}  // namespace host
