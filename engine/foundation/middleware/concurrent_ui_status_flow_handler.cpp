#include "engine/foundation/middleware/concurrent_ui_status_flow_handler.h"

#include "engine/platform/thread/orv_mutex.h"

namespace Orvane {

namespace {

using Hold = Orvane::OrvMutexLock;

using S = ConcurrentUiStatusFlowHandler::Status_t;

bool In(S s, std::initializer_list<S> allowed) {
    for (S a : allowed) {
        if (a == s) return true;
    }
    return false;
}

}  // namespace

ConcurrentUiStatusFlowHandler::ConcurrentUiStatusFlowHandler()
    : mMutex(std::make_unique<OrvMutex>()) {}

ConcurrentUiStatusFlowHandler::~ConcurrentUiStatusFlowHandler() = default;

ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::SonarDiscoveryStart_ft(
    Status_t s) {
    return {In(s, {kIdle, kSonarDiscovery}), kSonarDiscovery};
}

ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::PlotterDiscoveryStart_ft(
    Status_t s) {
    return {In(s, {kSonarDiscovery, kPlotterDiscovery}), kPlotterDiscovery};
}

ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::PlotterDiscoveryDone_ft(
    Status_t s, bool tcPending) {
    return {In(s, {kPlotterDiscovery, kReady, kTCFlow}), tcPending ? kTCFlow : kReady};
}

ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::BeginPS_ft(Status_t s) {
    return {In(s, {kReady, kPS}), kPS};
}

ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::EndPS_ft(Status_t s,
                                                                               bool tcPending) {
    return {In(s, {kReady, kPS, kTCFlow}), tcPending ? kTCFlow : kReady};
}

// The TC rules record the request before the table is consulted, so a TC flow
// asked for during discovery or PS is remembered even though refused now.
ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::BeginTCFlow_ft(
    Status_t s, bool& tcPending) {
    tcPending = true;
    return {In(s, {kReady, kTCFlow}), kTCFlow};
}

ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::EndTCFlow_ft(
    Status_t s, bool& tcPending) {
    tcPending = false;
    return {In(s, {kReady, kTCFlow}), kReady};
}

ConcurrentUiStatusFlowHandler::Outcome ConcurrentUiStatusFlowHandler::TransitStatus_private(
    int transition, Status_t s, bool& tcPending, bool updateFlag) {
    bool scratch = tcPending;
    bool& flag = updateFlag ? tcPending : scratch;
    switch (transition) {
        case SonarDiscoveryStart:
            return SonarDiscoveryStart_ft(s);
        case PlotterDiscoveryStart:
            return PlotterDiscoveryStart_ft(s);
        case PlotterDiscoveryDone:
            return PlotterDiscoveryDone_ft(s, flag);
        case BeginPS:
            return BeginPS_ft(s);
        case EndPS:
            return EndPS_ft(s, flag);
        case BeginTCFlow:
            return BeginTCFlow_ft(s, flag);
        case EndTCFlow:
            return EndTCFlow_ft(s, flag);
        default:
            return {false, s};
    }
}

ConcurrentUiStatusFlowHandler::Status_t ConcurrentUiStatusFlowHandler::GetStatus() const {
    Hold hold(*mMutex);
    return mStatus;
}

bool ConcurrentUiStatusFlowHandler::CanTransitStatus(Transition_t transition) const {
    Hold hold(*mMutex);
    bool flag = mTcFlowPending;
    return TransitStatus_private(transition, mStatus, flag, false).allowed;
}

bool ConcurrentUiStatusFlowHandler::TransitStatus(const Transition_t& transition,
                                                  Status_t& status) {
    Hold hold(*mMutex);
    const Outcome outcome = TransitStatus_private(transition, mStatus, mTcFlowPending, true);
    if (outcome.allowed) mStatus = outcome.next;
    status = mStatus;
    return outcome.allowed;
}

void ConcurrentUiStatusFlowHandler::ResetStatus(Status_t& status) {
    Hold hold(*mMutex);
    if (mStatus != kIdle) mStatus = kSonarDiscovery;
    mTcFlowPending = false;
    status = mStatus;
}

}  // namespace Orvane
