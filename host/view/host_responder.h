#pragma once

#include <vector>

// The responder chain: touches a view does not handle travel to its next
// responder (its controller, else its superview, up to the window and its
// scene). The touch and event types belong to the gesture layer.

namespace host {

class Touch;
class Event;
using TouchList = std::vector<Touch*>;

class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    // Each passes the touches on to the next responder unless overridden.
    virtual void touchesBegan(const TouchList& touches, const Event* event);
    virtual void touchesMoved(const TouchList& touches, const Event* event);
    virtual void touchesEnded(const TouchList& touches, const Event* event);
    virtual void touchesCancelled(const TouchList& touches, const Event* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool isFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
};

}  // namespace host
