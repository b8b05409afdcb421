/*
 * Checks the app's transition numbers, passes them to the engine's state machine and turns an
 * accepted change of status into a notification. The range is tested before translation, because
 * the translation maps a bad number to 0, itself a valid transition. Performing and resetting
 * share one lock, which is released before observers run.
 */
#include "engine/api/map/orvi_concurrent_ui_status_flow_handler.h"

#include "engine/foundation/middleware/concurrent_ui_status_flow_handler.h"
#include "host/foundation/host_notification_center.h"

const char* const OrviConcurrentUIStatusDidChange = "OrviConcurrentUIStatusDidChange";

namespace {

using Engine = Orvane::ConcurrentUiStatusFlowHandler;

constexpr int kLastTransition = Engine::EndTCFlow;

bool IsTransition(int transition) { return transition >= 0 && transition <= kLastTransition; }

}  // namespace

OrviConcurrentUIStatusFlowHandler::OrviConcurrentUIStatusFlowHandler()
    : concurrentUIStatusFlowHandler(std::make_unique<Engine>()) {}

// Defined here, where Engine is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
OrviConcurrentUIStatusFlowHandler::~OrviConcurrentUIStatusFlowHandler() = default;

bool OrviConcurrentUIStatusFlowHandler::canChangeStatus(int transition) const {
    // The transition lock is not held, so the answer can be out of date when the caller acts;
    // performTransitionStatusTo decides again.
    if (!IsTransition(transition)) return false;
    return concurrentUIStatusFlowHandler->CanTransitStatus(
        static_cast<Engine::Transition_t>(translateOrviToOrvTransitionStatus(transition)));
}

bool OrviConcurrentUIStatusFlowHandler::performTransitionStatusTo(int transition) {
    // An unknown number once fell through to transition 0 and started sonar
    // discovery; a caller's bad number must not open a flow.
    if (!IsTransition(transition)) return false;
    const auto engineTransition =
        static_cast<Engine::Transition_t>(translateOrviToOrvTransitionStatus(transition));
    Engine::Status_t before{};
    Engine::Status_t after{};
    bool allowed = false;
    {
        // Reading the status and transiting under one lock keeps another transition from spoiling
        // the comparison below. The scope ends before the post, as an observer calling back in
        // would otherwise lock a non-recursive mutex twice.
        std::lock_guard lock(mTransitionLock);
        before = concurrentUIStatusFlowHandler->GetStatus();
        allowed = concurrentUIStatusFlowHandler->TransitStatus(engineTransition, after);
    }
    if (!allowed) return false;
    if (after == before) return true;
    host::UserInfo info;
    info.setInt(kUIFlowHandlerStatusKey, translateOrvToOrviStatus(after));
    host::NotificationCenter::defaultCenter().post(OrviConcurrentUIStatusDidChange, this,
                                                   std::move(info));
    return true;
}

void OrviConcurrentUIStatusFlowHandler::resetStatus() {
    std::lock_guard lock(mTransitionLock);
    Engine::Status_t ignored{};
    concurrentUIStatusFlowHandler->ResetStatus(ignored);
}

int OrviConcurrentUIStatusFlowHandler::getUIFlowHandlerStatus() const {
    return translateOrvToOrviStatus(concurrentUIStatusFlowHandler->GetStatus());
}

int OrviConcurrentUIStatusFlowHandler::translateOrviToOrvTransitionStatus(int transition) {
    // 0 needs no case of its own: 0, -1 and 7 all give 0.
    return transition >= 1 && transition <= kLastTransition ? transition : 0;
}

int OrviConcurrentUIStatusFlowHandler::translateOrvToOrviTransitionStatus(int transition) {
    return translateOrviToOrvTransitionStatus(transition);
}

int OrviConcurrentUIStatusFlowHandler::translateOrviToOrvStatus(int status) {
    return status >= 0 && status <= Engine::kTCFlow ? status : Engine::kReady;
}

int OrviConcurrentUIStatusFlowHandler::translateOrvToOrviStatus(int status) {
    return translateOrviToOrvStatus(status);
}
