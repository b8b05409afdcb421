#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/view/host_view.h"

// A control: a view that turns touches into control events (touch down, drag
// inside and outside, up inside, value changed, ...) and sends them to the
// actions registered for them. It carries the enabled, selected and
// highlighted state bits and app-defined bits of its own.

namespace host {

// The platform's bits.
enum ControlEvent : std::uint32_t {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventPrimaryActionTriggered = 1u << 13,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0x00000FFFu,
    ControlEventAllEditingEvents = 0x000F0000u,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

enum ControlState : std::uint32_t {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
    ControlStateFocused = 1u << 3,
    ControlStateApplication = 0x00FF0000u,  // bits the app defines
};

class Control : public View {
public:
    using Action = std::function<void(Control& sender, const Event* event)>;

    // A finger that goes further than this outside the bounds is "outside".
    static constexpr double kTouchSlopPt = 70;

    using View::View;

    // Actions are keyed by a target so that one target can remove its own.
    void addTarget(const void* target, Action action, std::uint32_t events);
    // Removes the target's actions for `events` (every target when null).
    void removeTarget(const void* target, std::uint32_t events);
    std::uint32_t allControlEvents() const;
    std::size_t actionCount(std::uint32_t events) const;
    // Calls the actions registered for any of `events`, in the order added.
    void sendActionsForControlEvents(std::uint32_t events, const Event* event = nullptr);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The app's own bits (inside ControlStateApplication).
    void setApplicationState(std::uint32_t bits);
    // Highlighted, disabled and selected bits plus the app's bits.
    std::uint32_t state() const;
    // Called after any state bit changed.
    virtual void stateDidChange() {}

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Tracking hooks: false from begin or continue stops the tracking.
    virtual bool beginTracking(const Touch& touch, const Event* event);
    virtual bool continueTracking(const Touch& touch, const Event* event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    void touchesBegan(const TouchList& touches, const Event* event) override;
    void touchesMoved(const TouchList& touches, const Event* event) override;
    void touchesEnded(const TouchList& touches, const Event* event) override;
    void touchesCancelled(const TouchList& touches, const Event* event) override;

protected:
    bool isInsideWithSlop(Point p) const;

private:
    struct Target {
        const void* target;
        Action action;
        std::uint32_t events;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::uint32_t applicationBits_ = 0;
    bool tracking_ = false;
    bool touchInside_ = false;
    const Touch* trackedTouch_ = nullptr;
};

}  // namespace host
