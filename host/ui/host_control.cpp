#include "host/ui/host_control.h"

#include <algorithm>

#include "host/gesture/host_touch.h"

namespace host {

void Control::addTarget(const void* target, Action action, std::uint32_t events) {
    if (action && events != 0) {
        targets_.push_back({target, std::move(action), events});
    }
}

void Control::removeTarget(const void* target, std::uint32_t events) {
    for (auto& t : targets_) {
        if (target == nullptr || t.target == target) {
            t.events &= ~events;
        }
    }
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

std::uint32_t Control::allControlEvents() const {
    std::uint32_t all = 0;
    for (const auto& t : targets_) {
        all |= t.events;
    }
    return all;
}

std::size_t Control::actionCount(std::uint32_t events) const {
    return static_cast<std::size_t>(
        std::count_if(targets_.begin(), targets_.end(),
                      [events](const Target& t) { return (t.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(std::uint32_t events, const Event* event) {
    // An action may add or remove actions, or drop the control's last owner.
    auto keepAlive = weak_from_this().lock();
    auto targets = targets_;
    for (const auto& t : targets) {
        if ((t.events & events) != 0) {
            t.action(*this, event);
        }
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled_ != enabled) {
        enabled_ = enabled;
        if (!enabled) {
            highlighted_ = false;
        }
        stateDidChange();
    }
}

void Control::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        stateDidChange();
    }
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        stateDidChange();
    }
}

void Control::setApplicationState(std::uint32_t bits) {
    bits &= ControlStateApplication;
    if (applicationBits_ != bits) {
        applicationBits_ = bits;
        stateDidChange();
    }
}

std::uint32_t Control::state() const {
    std::uint32_t s = applicationBits_;
    if (highlighted_) {
        s |= ControlStateHighlighted;
    }
    if (!enabled_) {
        s |= ControlStateDisabled;
    }
    if (selected_) {
        s |= ControlStateSelected;
    }
    return s;
}

bool Control::beginTracking(const Touch&, const Event*) { return true; }
bool Control::continueTracking(const Touch&, const Event*) { return true; }
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

bool Control::isInsideWithSlop(Point p) const {
    return bounds().insetBy(-kTouchSlopPt, -kTouchSlopPt).contains(p);
}

void Control::touchesBegan(const TouchList& touches, const Event* event) {
    if (!enabled_ || tracking_ || touches.empty()) {
        return;
    }
    const Touch* touch = touches.front();
    trackedTouch_ = touch;
    touchInside_ = true;
    tracking_ = beginTracking(*touch, event);
    setHighlighted(true);
    if (touch->tapCount() > 1) {
        sendActionsForControlEvents(ControlEventTouchDown | ControlEventTouchDownRepeat, event);
    } else {
        sendActionsForControlEvents(ControlEventTouchDown, event);
    }
}

void Control::touchesMoved(const TouchList& touches, const Event* event) {
    if (trackedTouch_ == nullptr ||
        std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end()) {
        return;
    }
    const bool wasInside = touchInside_;
    touchInside_ = isInsideWithSlop(trackedTouch_->locationInView(this));
    setHighlighted(touchInside_);
    if (tracking_) {
        tracking_ = continueTracking(*trackedTouch_, event);
    }
    std::uint32_t events =
        touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (wasInside != touchInside_) {
        events |= touchInside_ ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    }
    sendActionsForControlEvents(events, event);
}

void Control::touchesEnded(const TouchList& touches, const Event* event) {
    if (trackedTouch_ == nullptr ||
        std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end()) {
        return;
    }
    touchInside_ = isInsideWithSlop(trackedTouch_->locationInView(this));
    const Touch* touch = trackedTouch_;
    trackedTouch_ = nullptr;
    if (tracking_) {
        endTracking(touch, event);
    }
    tracking_ = false;
    setHighlighted(false);
    if (touchInside_) {
        sendActionsForControlEvents(ControlEventTouchUpInside | ControlEventPrimaryActionTriggered,
                                    event);
    } else {
        sendActionsForControlEvents(ControlEventTouchUpOutside, event);
    }
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchList& touches, const Event* event) {
    if (trackedTouch_ == nullptr ||
        std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end()) {
        return;
    }
    trackedTouch_ = nullptr;
    if (tracking_) {
        cancelTracking(event);
    }
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel, event);
}

}  // namespace host
