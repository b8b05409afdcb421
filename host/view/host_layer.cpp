#include "host/view/host_layer.h"

#include <algorithm>
#include <cmath>

#include "host/graphics/host_graphics_context.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_attributed_string.h"
#include "host/text/host_text_layout.h"
#include "host/view/host_animation_block.h"

namespace host {
namespace {

double NowS() { return static_cast<double>(host::now().count()) / 1e6; }

template <typename T>
const T* As(const AnimatableValue& v) {
    return std::get_if<T>(&v);
}

// Scale, rotation and translation of a transform without shear, the parts
// that the "transform.*" key paths name.
struct TransformParts {
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double tx = 0;
    double ty = 0;
};

TransformParts Decompose(const Transform3D& t) {
    const AffineTransform a = t.affine();
    TransformParts p;
    p.scaleX = std::hypot(a.a, a.b);
    p.rotation = std::atan2(a.b, a.a);
    const double det = a.determinant();
    p.scaleY = p.scaleX != 0 ? det / p.scaleX : std::hypot(a.c, a.d);
    p.tx = a.tx;
    p.ty = a.ty;
    return p;
}

Transform3D Compose(const TransformParts& p, const Transform3D& model) {
    Transform3D t = Transform3D::scale(p.scaleX, p.scaleY, model.at(2, 2))
                        .concat(Transform3D::rotationZ(p.rotation))
                        .concat(Transform3D::translation(p.tx, p.ty, model.at(3, 2)));
    return t;
}

bool IsTransformPart(std::string_view key) { return key.rfind("transform.", 0) == 0; }

}  // namespace

Layer::Layer() = default;

Layer::~Layer() {
    for (auto& [key, running] : animations_) {
        running.endToken.cancel();
        if (running.animation->didStop && !running.finished) {
            main_queue::post([stop = running.animation->didStop] { stop(false); });
        }
    }
    for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
}

// --- geometry

void Layer::setBounds(const Rect& bounds) {
    willChangeValue("bounds", bounds);
    bounds_ = bounds;
}

void Layer::setPosition(Point position) {
    willChangeValue("position", position);
    position_ = position;
}

void Layer::setAnchorPoint(Point anchor) {
    willChangeValue("anchorPoint", anchor);
    anchorPoint_ = anchor;
}

void Layer::setTransform(const Transform3D& transform) {
    willChangeValue("transform", transform);
    transform_ = transform;
}

Rect Layer::frame() const {
    return transformToSuperlayer().apply(Rect(bounds_.origin, bounds_.size));
}

void Layer::setFrame(const Rect& frame) {
    const Rect f = frame.standardized();
    setPosition(
        {f.origin.x + anchorPoint_.x * f.size.width, f.origin.y + anchorPoint_.y * f.size.height});
    setBounds(Rect(bounds_.origin, f.size));
}

void Layer::setZPosition(double z) {
    willChangeValue("zPosition", z);
    zPosition_ = z;
}

// --- appearance

void Layer::setOpacity(double opacity) {
    willChangeValue("opacity", opacity);
    opacity_ = opacity;
}

void Layer::setBackgroundColor(std::optional<Color> color) {
    willChangeValue("backgroundColor", color.value_or(Color::clearColor()));
    backgroundColor_ = color;
}

void Layer::setCornerRadius(double radius) {
    willChangeValue("cornerRadius", radius);
    cornerRadius_ = radius;
}

void Layer::setBorderWidth(double width) {
    willChangeValue("borderWidth", width);
    borderWidth_ = width;
}

void Layer::setBorderColor(const Color& color) {
    willChangeValue("borderColor", color);
    borderColor_ = color;
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (mask.get() == this) return;
    mask_ = std::move(mask);
}

void Layer::drawInContext(GraphicsContext& context) {
    if (delegate_ != nullptr) delegate_->drawLayer(*this, context);
}

// --- tree

void Layer::attach(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    for (const Layer* up = superlayer_; up != nullptr; up = up->superlayer_) {
        if (up == layer.get()) return;  // a layer cannot hold its own ancestor
    }
    if (layer->superlayer_ == this) {
        const auto at = indexOfSublayer(layer.get());
        if (at && *at < index) --index;
        sublayers_.erase(sublayers_.begin() + static_cast<std::ptrdiff_t>(*at));
        layer->superlayer_ = nullptr;
    } else {
        layer->removeFromSuperlayer();
    }
    index = std::min(index, sublayers_.size());
    layer->superlayer_ = this;
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    attach(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    attach(std::move(layer), index);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    const auto at = indexOfSublayer(sibling);
    attach(std::move(layer), at ? *at : 0);
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    const auto at = indexOfSublayer(sibling);
    attach(std::move(layer), at ? *at + 1 : sublayers_.size());
}

void Layer::removeFromSuperlayer() {
    Layer* super = superlayer_;
    if (super == nullptr) return;
    auto it = std::find_if(super->sublayers_.begin(), super->sublayers_.end(),
                           [this](const std::shared_ptr<Layer>& l) { return l.get() == this; });
    superlayer_ = nullptr;
    if (it != super->sublayers_.end()) {
        // Keep this layer alive until the erase is done: the vector may hold
        // the last reference.
        std::shared_ptr<Layer> keep = std::move(*it);
        super->sublayers_.erase(it);
    }
}

std::optional<std::size_t> Layer::indexOfSublayer(const Layer* layer) const {
    for (std::size_t i = 0; i < sublayers_.size(); ++i) {
        if (sublayers_[i].get() == layer) return i;
    }
    return std::nullopt;
}

// --- coordinates

AffineTransform Layer::transformToSuperlayer() const {
    const double ax = bounds_.origin.x + anchorPoint_.x * bounds_.size.width;
    const double ay = bounds_.origin.y + anchorPoint_.y * bounds_.size.height;
    return AffineTransform::translation(-ax, -ay)
        .concat(transform_.affine())
        .concat(AffineTransform::translation(position_.x, position_.y));
}

Point Layer::convertToSuperlayer(Point p) const { return transformToSuperlayer().apply(p); }

Point Layer::convertFromSuperlayer(Point p) const {
    return transformToSuperlayer().inverted().apply(p);
}

namespace {

AffineTransform ToRoot(const Layer* layer) {
    AffineTransform t;
    for (const Layer* l = layer; l != nullptr && l->superlayer() != nullptr; l = l->superlayer()) {
        t = t.concat(l->transformToSuperlayer());
    }
    return t;
}

}  // namespace

Point Layer::convertPoint(Point p, const Layer* to) const {
    const Point inRoot = ToRoot(this).apply(p);
    return to == nullptr ? inRoot : ToRoot(to).inverted().apply(inRoot);
}

Rect Layer::convertRect(const Rect& r, const Layer* to) const {
    const AffineTransform t =
        to == nullptr ? ToRoot(this) : ToRoot(this).concat(ToRoot(to).inverted());
    return t.apply(r);
}

// --- key-value access

std::optional<AnimatableValue> Layer::valueForKeyPath(std::string_view key) const {
    if (key == "position") return position_;
    if (key == "position.x") return position_.x;
    if (key == "position.y") return position_.y;
    if (key == "bounds") return bounds_;
    if (key == "bounds.size") return bounds_.size;
    if (key == "bounds.origin") return bounds_.origin;
    if (key == "anchorPoint") return anchorPoint_;
    if (key == "opacity") return opacity_;
    if (key == "zPosition") return zPosition_;
    if (key == "cornerRadius") return cornerRadius_;
    if (key == "borderWidth") return borderWidth_;
    if (key == "borderColor") return borderColor_;
    if (key == "backgroundColor") return backgroundColor_.value_or(Color::clearColor());
    if (key == "transform") return transform_;
    if (IsTransformPart(key)) {
        const TransformParts p = Decompose(transform_);
        if (key == "transform.scale" || key == "transform.scale.x") return p.scaleX;
        if (key == "transform.scale.y") return p.scaleY;
        if (key == "transform.rotation" || key == "transform.rotation.z") return p.rotation;
        if (key == "transform.translation.x") return p.tx;
        if (key == "transform.translation.y") return p.ty;
    }
    return std::nullopt;
}

bool Layer::setValueForKeyPath(std::string_view key, const AnimatableValue& value) {
    if (const Point* p = As<Point>(value)) {
        if (key == "position") return setPosition(*p), true;
        if (key == "anchorPoint") return setAnchorPoint(*p), true;
        if (key == "bounds.origin") return setBounds(Rect(*p, bounds_.size)), true;
        return false;
    }
    if (const Rect* r = As<Rect>(value)) {
        if (key == "bounds") return setBounds(*r), true;
        return false;
    }
    if (const Size* s = As<Size>(value)) {
        if (key == "bounds.size") return setBounds(Rect(bounds_.origin, *s)), true;
        return false;
    }
    if (const Color* c = As<Color>(value)) {
        if (key == "backgroundColor") return setBackgroundColor(*c), true;
        if (key == "borderColor") return setBorderColor(*c), true;
        return false;
    }
    if (const Transform3D* t = As<Transform3D>(value)) {
        if (key == "transform") return setTransform(*t), true;
        return false;
    }
    const double* d = As<double>(value);
    if (d == nullptr) return false;
    if (key == "position.x") return setPosition({*d, position_.y}), true;
    if (key == "position.y") return setPosition({position_.x, *d}), true;
    if (key == "opacity") return setOpacity(*d), true;
    if (key == "zPosition") return setZPosition(*d), true;
    if (key == "cornerRadius") return setCornerRadius(*d), true;
    if (key == "borderWidth") return setBorderWidth(*d), true;
    if (IsTransformPart(key)) {
        TransformParts p = Decompose(transform_);
        if (key == "transform.scale") {
            p.scaleX = p.scaleY = *d;
        } else if (key == "transform.scale.x") {
            p.scaleX = *d;
        } else if (key == "transform.scale.y") {
            p.scaleY = *d;
        } else if (key == "transform.rotation" || key == "transform.rotation.z") {
            p.rotation = *d;
        } else if (key == "transform.translation.x") {
            p.tx = *d;
        } else if (key == "transform.translation.y") {
            p.ty = *d;
        } else {
            return false;
        }
        setTransform(Compose(p, transform_));
        return true;
    }
    return false;
}

std::optional<AnimatableValue> Layer::presentationValue(std::string_view key) const {
    std::optional<AnimatableValue> value = valueForKeyPath(key);
    if (!value || animations_.empty()) return value;
    const double now = NowS();
    std::optional<TransformParts> parts;
    for (const std::string& name : animationOrder_) {
        const Running& running = animations_.find(name)->second;
        if (running.finished && !running.animation->fillsForwards) continue;
        const std::string& animated = running.animation->keyPath;
        const bool exact = animated == key;
        const bool part = animated.size() > key.size() &&
                          animated.compare(0, key.size(), key) == 0 && animated[key.size()] == '.';
        if (!exact && !part) continue;
        const std::optional<AnimatableValue> v =
            running.animation->valueAtElapsed(now - running.beginS);
        if (!v) continue;
        if (exact) {
            if (v->index() == value->index()) value = *v;
            continue;
        }
        const double* d = As<double>(*v);
        const std::string_view sub = std::string_view(animated).substr(key.size() + 1);
        if (key == "position" && d != nullptr) {
            Point p = std::get<Point>(*value);
            (sub == "x" ? p.x : p.y) = *d;
            value = p;
        } else if (key == "bounds" && sub == "size" && As<Size>(*v) != nullptr) {
            value = Rect(std::get<Rect>(*value).origin, std::get<Size>(*v));
        } else if (key == "transform" && d != nullptr) {
            if (!parts) parts = Decompose(std::get<Transform3D>(*value));
            if (sub == "scale") {
                parts->scaleX = parts->scaleY = *d;
            } else if (sub == "scale.x") {
                parts->scaleX = *d;
            } else if (sub == "scale.y") {
                parts->scaleY = *d;
            } else if (sub == "rotation" || sub == "rotation.z") {
                parts->rotation = *d;
            } else if (sub == "translation.x") {
                parts->tx = *d;
            } else if (sub == "translation.y") {
                parts->ty = *d;
            }
            value = Compose(*parts, transform_);
        }
    }
    return value;
}

double Layer::presentedOpacity() const { return std::get<double>(*presentationValue("opacity")); }
Rect Layer::presentedBounds() const { return std::get<Rect>(*presentationValue("bounds")); }
Point Layer::presentedPosition() const { return std::get<Point>(*presentationValue("position")); }
Transform3D Layer::presentedTransform() const {
    return std::get<Transform3D>(*presentationValue("transform"));
}

std::optional<Color> Layer::presentedBackgroundColor() const {
    if (!backgroundColor_ && animations_.empty()) return std::nullopt;
    const Color c = std::get<Color>(*presentationValue("backgroundColor"));
    if (!backgroundColor_ && c.isClear()) return std::nullopt;
    return c;
}

// --- animations

void Layer::addAnimation(const Animation& animation, std::string key) {
    if (key.empty()) key = "animation-" + std::to_string(++nextAnimationId_);
    removeAnimation(key);
    Running running;
    running.animation = animation.clone();
    running.beginS = NowS() + std::max(0.0, animation.delayS);
    const Animation* which = running.animation.get();
    const double active = running.animation->activeDurationS();
    if (!std::isinf(active)) {
        // Cancelled through the token when the animation is removed or the
        // layer goes away, so `this` is alive whenever the task runs.
        running.endToken =
            main_queue::postAfter(seconds(std::max(0.0, animation.delayS) + active),
                                  [this, key, which] { animationEnded(key, which); });
    }
    if (running.animation->didStart) {
        if (animation.delayS > 0) {
            main_queue::postAfter(seconds(animation.delayS),
                                  [start = running.animation->didStart] { start(); });
        } else {
            running.animation->didStart();
        }
    }
    animations_.emplace(key, std::move(running));
    animationOrder_.push_back(key);
}

void Layer::stopAnimation(Running& running, bool finished) {
    running.endToken.cancel();
    if (running.animation->didStop && !running.finished) {
        main_queue::post([stop = running.animation->didStop, finished] { stop(finished); });
    }
}

void Layer::removeAnimation(std::string_view key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    stopAnimation(it->second, false);
    animationOrder_.erase(std::find(animationOrder_.begin(), animationOrder_.end(), it->first));
    animations_.erase(it);
}

void Layer::removeAllAnimations() {
    while (!animationOrder_.empty()) removeAnimation(std::string(animationOrder_.front()));
}

void Layer::animationEnded(const std::string& key, const Animation* which) {
    auto it = animations_.find(key);
    if (it == animations_.end() || it->second.animation.get() != which) return;
    std::function<void(bool)> stop = it->second.animation->didStop;
    if (it->second.animation->removedOnCompletion) {
        animationOrder_.erase(std::find(animationOrder_.begin(), animationOrder_.end(), key));
        animations_.erase(it);
    } else {
        it->second.finished = true;
    }
    if (stop) stop(true);
}

const Animation* Layer::animationForKey(std::string_view key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second.animation.get();
}

std::vector<std::string> Layer::animationKeys() const { return animationOrder_; }

void Layer::willChangeValue(std::string_view keyPath, const AnimatableValue& newValue) {
    AnimationBlock* block = CurrentAnimationBlock();
    if (block == nullptr) return;
    const std::optional<AnimatableValue> model = valueForKeyPath(keyPath);
    if (!model || model->index() != newValue.index()) return;
    if (block->keyframes) {
        std::shared_ptr<Layer> self = weak_from_this().lock();
        if (!self) return;
        auto track = std::find_if(block->tracks.begin(), block->tracks.end(),
                                  [&](const AnimationBlock::Track& t) {
                                      return t.layer.lock() == self && t.keyPath == keyPath;
                                  });
        if (track == block->tracks.end()) {
            AnimationBlock::Track fresh;
            fresh.layer = self;
            fresh.keyPath = std::string(keyPath);
            fresh.values.push_back(*presentationValue(keyPath));
            fresh.times.push_back(0);
            block->tracks.push_back(std::move(fresh));
            track = block->tracks.end() - 1;
        }
        // Hold the previous value until this key frame starts.
        if (block->keyframeStart > track->times.back()) {
            track->values.push_back(track->values.back());
            track->times.push_back(block->keyframeStart);
        }
        track->values.push_back(newValue);
        track->times.push_back(block->keyframeEnd);
        return;
    }
    // A second change in the same block retargets the animation it made.
    if (auto it = animations_.find(keyPath);
        it != animations_.end() && it->second.block == block->group.get()) {
        if (auto* basic = dynamic_cast<BasicAnimation*>(it->second.animation.get())) {
            basic->to = newValue;
            return;
        }
    }
    const AnimatableValue from =
        block->beginFromCurrentState ? *presentationValue(keyPath) : *model;
    if (from == newValue) return;  // nothing would move
    BasicAnimation animation;
    animation.keyPath = std::string(keyPath);
    animation.from = from;
    animation.to = newValue;
    animation.durationS = block->durationS;
    animation.delayS = block->delayS;
    animation.timing = block->curve;
    animation.repeatCount = block->repeatCount;
    animation.autoreverses = block->autoreverses;
    if (block->group) {
        block->group->started();
        animation.didStop = [group = block->group](bool finished) { group->stopped(finished); };
    }
    addAnimation(animation, std::string(keyPath));
    animations_.find(keyPath)->second.block = block->group.get();
}

// --- shape layer

ShapeLayer::ShapeLayer() = default;
ShapeLayer::~ShapeLayer() = default;

void ShapeLayer::setFillColor(std::optional<Color> color) {
    willChangeValue("fillColor", color.value_or(Color::clearColor()));
    fillColor_ = color;
}

void ShapeLayer::setStrokeColor(std::optional<Color> color) {
    willChangeValue("strokeColor", color.value_or(Color::clearColor()));
    strokeColor_ = color;
}

void ShapeLayer::setLineWidth(double width) {
    willChangeValue("lineWidth", width);
    lineWidth_ = width;
}

void ShapeLayer::setStrokeStart(double fraction) {
    willChangeValue("strokeStart", fraction);
    strokeStart_ = fraction;
}

void ShapeLayer::setStrokeEnd(double fraction) {
    willChangeValue("strokeEnd", fraction);
    strokeEnd_ = fraction;
}

std::optional<AnimatableValue> ShapeLayer::valueForKeyPath(std::string_view key) const {
    if (key == "strokeEnd") return strokeEnd_;
    if (key == "strokeStart") return strokeStart_;
    if (key == "lineWidth") return lineWidth_;
    if (key == "fillColor") return fillColor_.value_or(Color::clearColor());
    if (key == "strokeColor") return strokeColor_.value_or(Color::clearColor());
    return Layer::valueForKeyPath(key);
}

bool ShapeLayer::setValueForKeyPath(std::string_view key, const AnimatableValue& value) {
    if (const double* d = std::get_if<double>(&value)) {
        if (key == "strokeEnd") return setStrokeEnd(*d), true;
        if (key == "strokeStart") return setStrokeStart(*d), true;
        if (key == "lineWidth") return setLineWidth(*d), true;
    }
    if (const Color* c = std::get_if<Color>(&value)) {
        if (key == "fillColor") return setFillColor(*c), true;
        if (key == "strokeColor") return setStrokeColor(*c), true;
    }
    return Layer::setValueForKeyPath(key, value);
}

void ShapeLayer::drawInContext(GraphicsContext& context) {
    if (!path_ || path_->isEmpty()) return;
    const Color fill = std::get<Color>(*presentationValue("fillColor"));
    if (fillColor_ && !fill.isClear()) {
        context.setFillColor(fill);
        context.fillPath(*path_, fillRule_);
    }
    const Color stroke = std::get<Color>(*presentationValue("strokeColor"));
    const double width = std::get<double>(*presentationValue("lineWidth"));
    if (!strokeColor_ || stroke.isClear() || width <= 0) return;
    const double start = std::clamp(std::get<double>(*presentationValue("strokeStart")), 0.0, 1.0);
    const double end = std::clamp(std::get<double>(*presentationValue("strokeEnd")), 0.0, 1.0);
    if (end <= start) return;
    context.saveState();
    context.setStrokeColor(stroke);
    context.setLineWidth(width);
    context.setLineCap(lineCap_);
    context.setLineJoin(lineJoin_);
    context.setMiterLimit(miterLimit_);
    if (!dashPattern_.empty()) context.setLineDash(dashPhase_, dashPattern_);
    if (start <= 0 && end >= 1) {
        context.strokePath(*path_);
    } else {
        context.strokePath(path_->trimmed(start, end));
    }
    context.restoreState();
}

// --- gradient layer

void GradientLayer::drawInContext(GraphicsContext& context) {
    if (colors.empty()) return;
    const Rect b = bounds();
    auto at = [&](Point unit) {
        return Point{b.origin.x + unit.x * b.size.width, b.origin.y + unit.y * b.size.height};
    };
    context.saveState();
    context.clipToRect(b);
    if (type == Type::Radial) {
        const Point c = at(startPoint);
        const Point e = at(endPoint);
        context.drawRadialGradient(colors, locations, c, 0, c, std::hypot(e.x - c.x, e.y - c.y));
    } else {
        context.drawLinearGradient(colors, locations, at(startPoint), at(endPoint));
    }
    context.restoreState();
}

// --- text layer

void TextLayer::drawInContext(GraphicsContext& context) {
    if (string.empty()) return;
    TextAttributes attributes;
    attributes.font = Font::named(fontName, fontSize);
    attributes.color = foregroundColor;
    attributes.paragraph.alignment = alignment;
    attributes.paragraph.lineBreakMode = wrapped ? LineBreakMode::WordWrap : LineBreakMode::Clip;
    DrawText(context, AttributedString(string, attributes), bounds());
}

}  // namespace host
