#pragma once
// The counted power-up of the engine's procedural layer. Every component
// that needs the layer calls vmh_init before its first use and vmh_deinit
// when it is done (usually from its constructor and destructor). The first
// vmh_init powers everything up in a fixed order; every vmh_init, the first
// included, returns only after that sequence has completed. The last
// vmh_deinit powers down the map database, the volumes and the AIS store;
// the other services stay up until the process ends.
//
// Components that use the unified file system set the engine environment
// variable INTERNAL_DATA_PATH (engine/platform/env/syc_env.h) to the
// application's data folder before they call vmh_init.

namespace vmh {

class vmh_initializer {
public:
    static void vmh_init();
    // A call without a matching vmh_init does nothing.
    static void vmh_deinit();
};

// The two sequences vmh_init and vmh_deinit run. Tests put their own in
// place to watch the counting; null puts the platform's sequences back.
struct PowerSequence {
    void (*power_up)();
    void (*power_down)();
};
void SetPowerSequence(const PowerSequence* sequence);

}  // namespace vmh
