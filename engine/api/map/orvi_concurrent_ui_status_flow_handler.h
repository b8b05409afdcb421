#pragma once
// The gate the app asks before it starts or ends one of the flows that must
// not overlap (sonar and plotter discovery, the plotter session, the
// tide-correction flow). It owns the engine's state machine, translates the
// interface's numbers to the engine's and back, and tells the app about
// every change of status with a notification on the default centre, posted
// synchronously on the thread that made the change.
//
// Lock order: the handler's transition lock, then the engine machine's own
// mutex. The notification is posted after both are released.

#include <cstdint>
#include <memory>
#include <mutex>

namespace Orvane {
class ConcurrentUiStatusFlowHandler;
}

// Name of the notification; its object is the handler.
extern const char* const OrviConcurrentUIStatusDidChange;
// User-info key of the new status (an unsigned number 0..5).
inline constexpr const char* kUIFlowHandlerStatusKey = "UserInfo_UIFlowHandlerStatusKey";

class OrviConcurrentUIStatusFlowHandler {
public:
    // Status 0, the pending tide-correction request off.
    OrviConcurrentUIStatusFlowHandler();
    virtual ~OrviConcurrentUIStatusFlowHandler();
    OrviConcurrentUIStatusFlowHandler(const OrviConcurrentUIStatusFlowHandler&) = delete;
    OrviConcurrentUIStatusFlowHandler& operator=(const OrviConcurrentUIStatusFlowHandler&) = delete;

    // Whether the transition (0..6) is allowed from the current status;
    // changes nothing. A number outside 0..6 is never allowed.
    bool canChangeStatus(int transition) const;
    // Performs the transition. NO when it is refused or its number lies
    // outside 0..6 (then nothing changes at all); YES otherwise, with one
    // notification when the status changed.
    bool performTransitionStatusTo(int transition);
    // Status 0 stays 0, any other becomes 1; the pending request is dropped.
    // No notification.
    void resetStatus();
    int getUIFlowHandlerStatus() const;

    // The interface's and the engine's numbers agree; these keep the
    // engine's fallbacks: transitions outside 1..6 read as 0, statuses
    // outside 0..5 as 3.
    static int translateOrviToOrvTransitionStatus(int transition);
    static int translateOrvToOrviTransitionStatus(int transition);
    static int translateOrviToOrvStatus(int status);
    static int translateOrvToOrviStatus(int status);

private:
    std::unique_ptr<Orvane::ConcurrentUiStatusFlowHandler> concurrentUIStatusFlowHandler;
    // Serialises transitions so that the status read before one is the
    // status that transition started from.
    mutable std::mutex mTransitionLock;
};
