#include "host/ui/host_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "host/gesture/host_gesture_recognizers.h"
#include "host/runloop/host_main_queue.h"

namespace host {

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame)
    : View(frame), pan_(std::make_shared<PanGestureRecognizer>()) {
    setClipsToBounds(true);
    pan_->addTarget(this, [this](GestureRecognizer&) { onPan(); });
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() { pan_->removeTarget(this); }

void ScrollView::setContentSize(Size size) { contentSize_ = size; }

void ScrollView::setContentInset(const EdgeInsets& insets) {
    contentInset_ = insets;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    const Size view = bounds().size;
    const Point min = minimumContentOffset();
    return {std::max(min.x, contentSize_.width + contentInset_.right - view.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - view.height)};
}

Point ScrollView::clamp(Point offset) const {
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    if (b.origin == offset) {
        return;
    }
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    didScroll();
    if (auto d = delegate_.lock()) {
        d->scrollViewDidScroll(*this);
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated || !View::areAnimationsEnabled()) {
        applyOffset(offset);
        return;
    }
    auto weak = weak_from_this();
    View::animate(
        kSettleS, [this, offset] { applyOffset(offset); },
        [weak](bool) {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) {
                if (auto d = self->delegate_.lock()) {
                    d->scrollViewDidEndScrollingAnimation(*self);
                }
            }
        });
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Rect b = bounds();
    Point offset = b.origin;
    if (rect.minX() < b.minX()) {
        offset.x = rect.minX();
    } else if (rect.maxX() > b.maxX()) {
        offset.x = rect.maxX() - b.width();
    }
    if (rect.minY() < b.minY()) {
        offset.y = rect.minY();
    } else if (rect.maxY() > b.maxY()) {
        offset.y = rect.maxY() - b.height();
    }
    setContentOffset(clamp(offset), animated);
}

double ScrollView::decelerationDistance(double velocity) const {
    const double r = decelerationRate_;
    if (!(r > 0 && r < 1) || !std::isfinite(velocity)) {
        return 0;
    }
    return velocity / 1000 * r / (1 - r);
}

void ScrollView::onPan() {
    auto self = shared_from_this();  // a delegate call may drop the last owner
    const GestureState s = pan_->state();
    if (s == GestureState::Began) {
        dragging_ = true;
        decelerating_ = false;
        dragStartOffset_ = contentOffset();
        lastTranslation_ = {};
        if (auto d = delegate_.lock()) {
            d->scrollViewWillBeginDragging(*this);
        }
    }
    if (s == GestureState::Began || s == GestureState::Changed) {
        // The content follows the finger's movement since the last step, so
        // an offset the code changes during a drag (an endless strip moving
        // itself back by a cell) is kept.
        const Point t = pan_->translationInView(this);
        const Point moved{t.x - lastTranslation_.x, t.y - lastTranslation_.y};
        lastTranslation_ = t;
        const bool horizontal = contentSize_.width > bounds().width() || alwaysBounceHorizontal;
        const bool vertical = contentSize_.height > bounds().height() || alwaysBounceVertical;
        Point target{contentOffset().x - (horizontal ? moved.x : 0),
                     contentOffset().y - (vertical ? moved.y : 0)};
        if (!bounces) {
            target = clamp(target);
        }
        applyOffset(target);
        return;
    }
    if (s != GestureState::Ended && s != GestureState::Cancelled) {
        return;
    }
    dragging_ = false;
    const Point velocity = pan_->velocityInView(this);
    Point target = clamp(contentOffset());
    if (!paging_) {
        // The content moves against the finger: a flick to the left (negative
        // velocity) carries the offset on to the right.
        target = clamp({contentOffset().x - decelerationDistance(velocity.x),
                        contentOffset().y - decelerationDistance(velocity.y)});
    }
    if (paging_) {
        // The page the content mostly shows, one further when flicked.
        const Size page = bounds().size;
        auto settle = [](double offset, double start, double size, double v) {
            if (size <= 0) {
                return offset;
            }
            double index = std::round(offset / size);
            const double from = std::round(start / size);
            if (std::fabs(v) > 300) {
                index = from + (v < 0 ? 1 : -1);
            }
            index = std::clamp(index, from - 1, from + 1);
            return index * size;
        };
        target = clamp({settle(contentOffset().x, dragStartOffset_.x, page.width, velocity.x),
                        settle(contentOffset().y, dragStartOffset_.y, page.height, velocity.y)});
    }
    if (auto d = delegate_.lock()) {
        d->scrollViewWillEndDragging(*this, velocity, target);
    }
    const bool moves = !(target == contentOffset());
    if (auto d = delegate_.lock()) {
        d->scrollViewDidEndDragging(*this, moves);
    }
    if (!moves) {
        return;
    }
    decelerating_ = true;
    auto weak = weak_from_this();
    main_queue::postAfter(seconds(kSettleS), [weak, target] {
        auto view = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!view || !view->decelerating_) {
            return;
        }
        view->applyOffset(target);
        view->decelerating_ = false;
        if (auto d = view->delegate_.lock()) {
            d->scrollViewDidEndDecelerating(*view);
        }
    });
}

}  // namespace host
