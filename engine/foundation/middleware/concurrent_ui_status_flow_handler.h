#pragma once

#include <memory>

namespace Orvane {

class OrvMutex;

// One state machine shared by every screen for the app's flows that must not
// overlap: sonar and plotter discovery, the PS flow and the TC flow. A TC flow
// asked for while discovery or PS runs is remembered and follows when that
// flow ends.
class ConcurrentUiStatusFlowHandler {
public:
    enum Status_t : int {
        kIdle = 0,            // nothing started
        kSonarDiscovery = 1,  // also where a reset of a started flow lands
        kPlotterDiscovery = 2,
        kReady = 3,  // discovery done, no flow running
        kPS = 4,
        kTCFlow = 5,
    };

    enum Transition_t : int {
        SonarDiscoveryStart = 0,
        PlotterDiscoveryStart = 1,
        PlotterDiscoveryDone = 2,
        BeginPS = 3,
        EndPS = 4,
        BeginTCFlow = 5,
        EndTCFlow = 6,
    };

    ConcurrentUiStatusFlowHandler();
    ~ConcurrentUiStatusFlowHandler();
    ConcurrentUiStatusFlowHandler(const ConcurrentUiStatusFlowHandler&) = delete;
    ConcurrentUiStatusFlowHandler& operator=(const ConcurrentUiStatusFlowHandler&) = delete;

    Status_t GetStatus() const;
    // Whether the transition is allowed now; changes nothing. Not atomic with a
    // following TransitStatus: callers needing both call TransitStatus and test
    // its result.
    bool CanTransitStatus(Transition_t transition) const;
    // Applies the transition when allowed; status always receives the status
    // after the call.
    bool TransitStatus(const Transition_t& transition, Status_t& status);
    void ResetStatus(Status_t& status);

private:
    struct Outcome {
        bool allowed;
        Status_t next;
    };

    static Outcome SonarDiscoveryStart_ft(Status_t s);
    static Outcome PlotterDiscoveryStart_ft(Status_t s);
    static Outcome PlotterDiscoveryDone_ft(Status_t s, bool tcPending);
    static Outcome BeginPS_ft(Status_t s);
    static Outcome EndPS_ft(Status_t s, bool tcPending);
    static Outcome BeginTCFlow_ft(Status_t s, bool& tcPending);
    static Outcome EndTCFlow_ft(Status_t s, bool& tcPending);
    // Dispatches to the rules; the flag is updated only when updateFlag is set.
    static Outcome TransitStatus_private(int transition, Status_t s, bool& tcPending,
                                         bool updateFlag);

    std::unique_ptr<OrvMutex> mMutex;
    Status_t mStatus = kIdle;
    bool mTcFlowPending = false;
};

}  // namespace Orvane
