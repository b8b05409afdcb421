#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "host/foundation/host_weak_delegate.h"
#include "host/gesture/host_touch.h"

// The base of the gesture recognisers: a state machine fed with the touches
// of its view (and of the views inside it) before the views see them.
//
//   Possible -> Began -> Changed* -> Ended | Cancelled   (continuous)
//   Possible -> Ended (recognised)                       (discrete)
//   Possible -> Failed
//
// The actions run on Began, Changed, Ended and Cancelled. A recogniser in a
// final state ignores the rest of its touch sequence and is reset to Possible
// when the sequence is over.

namespace host {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

const char* GestureStateName(GestureState state);

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when the recogniser leaves Possible; no makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    // Asked before a new touch is handed to the recogniser.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) {
        return true;
    }
    // Yes lets both recognise from the same touches.
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&,
                                                                GestureRecognizer&) {
        return false;
    }
};

// Told when a recogniser leaves Possible, so that the recognisers that share
// its touches can be settled and its view's touches cancelled. The touch
// dispatcher is the arbiter while a touch sequence runs.
class GestureArbiter {
public:
    virtual ~GestureArbiter() = default;
    // False: another recogniser already owns the touches; the caller fails.
    virtual bool recognizerWillLeavePossible(GestureRecognizer& recognizer) = 0;
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Targets are keyed by an owner so that one owner can remove its own.
    void addTarget(const void* owner, Action action);
    // Removes the owner's actions; every action when `owner` is null.
    void removeTarget(const void* owner);

    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    // Turning a recogniser off in mid-gesture cancels it.
    void setEnabled(bool enabled);
    // When the recogniser recognises, the view's own touches are cancelled.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    WeakDelegate<GestureRecognizerDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& d) { delegate_ = d; }

    // The view the recogniser is attached to (not owned); set by the view.
    View* view() const { return view_; }
    void setView(View* view) { view_ = view; }

    // The centroid of the touches it follows, in `view` (window when null);
    // the last known one once the fingers are up.
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    Point locationOfTouch(std::size_t index, const View* view) const;

    // Entry points of the dispatcher. They keep the tracked touches and then
    // hand on to the subclass's handlers below.
    void handleTouchesBegan(const TouchList& touches, const Event& event);
    void handleTouchesMoved(const TouchList& touches, const Event& event);
    void handleTouchesEnded(const TouchList& touches, const Event& event);
    void handleTouchesCancelled(const TouchList& touches, const Event& event);
    // Back to Possible with the subclass's data cleared.
    void reset();
    bool isFinished() const;
    // The touches it follows now.
    const TouchList& trackedTouches() const { return touches_; }

    // Another recogniser took the touches: a recogniser still in Possible fails.
    void preventRecognition();

    GestureArbiter* arbiter() const { return arbiter_; }
    void setArbiter(GestureArbiter* arbiter) { arbiter_ = arbiter; }
    bool shouldReceiveTouch(const Touch& touch);
    bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);

    // Whether this recogniser, once it recognises, may make `other` fail (or
    // keep it from beginning). Both default to yes; a recogniser that must
    // win over the others answers no to the second.
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const;
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const;
    // Whether `winner` having recognised keeps `loser` from recognising: both
    // must agree, and recognising together (delegate) lifts it.
    static bool Prevents(GestureRecognizer& winner, GestureRecognizer& loser);

protected:
    // The state machine; an illegal transition is ignored (false). Leaving
    // Possible asks the delegate and the arbiter, and fails when either says no.
    bool setState(GestureState next);

    virtual void touchesBegan(const TouchList&, const Event&) {}
    virtual void touchesMoved(const TouchList&, const Event&) {}
    virtual void touchesEnded(const TouchList&, const Event&) {}
    virtual void touchesCancelled(const TouchList&, const Event&);
    virtual void didReset() {}

private:
    struct Target {
        const void* owner;
        Action action;
    };
    void fireActions();

    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    View* view_ = nullptr;
    GestureArbiter* arbiter_ = nullptr;
    WeakDelegate<GestureRecognizerDelegate> delegate_;
    std::vector<Target> targets_;
    TouchList touches_;
    Point lastLocation_;
};

}  // namespace host
