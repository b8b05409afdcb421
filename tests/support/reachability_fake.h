#pragma once
// The engine's reachability monitor as tests drive it: the facade's own
// monitor with its engine half (probing the addresses the test gives, over
// the engine's request stack), watching a host state of its own that the
// test scripts, never the machine's. A test that needs only a status for the
// facade's consumers scripts that instead; the probes are then not asked.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/map/reachability.h"
#include "host/net/host_reachability.h"

namespace testsupport {

namespace reachability_fake_detail {
// Made before the monitor that watches it and gone after it.
struct ScriptedHost {
    explicit ScriptedHost(const host::NetworkState& initial) { hostMonitor.SetState(initial); }
    host::ReachabilityMonitor hostMonitor;
};
}  // namespace reachability_fake_detail

class FakeReachability : private reachability_fake_detail::ScriptedHost, public Reachability {
public:
    static constexpr std::int32_t kProbed = -1;

    // No host watched and nothing probed; currentReachabilityStatus answers
    // `scriptedStatus` (kProbed: the real verdict, here always 0).
    explicit FakeReachability(std::int32_t scriptedStatus = 0)
        : FakeReachability(std::string(), {}, host::NetworkState{}, scriptedStatus) {}
    // Watches `hostName` in the scripted state `initial` and probes it, then
    // the retry addresses; the start runs at once, as the facade's does.
    FakeReachability(const std::string& hostName, const std::vector<std::string>& retry,
                     const host::NetworkState& initial, std::int32_t scriptedStatus = kProbed)
        : ScriptedHost(initial),
          Reachability(hostName, retry, hostMonitor),
          status(scriptedStatus) {}

    std::int32_t currentReachabilityStatus() const override {
        const std::int32_t scripted = status.load();
        return scripted == kProbed ? Reachability::currentReachabilityStatus() : scripted;
    }

    // The system reports a new state (on the caller's thread, as a watcher
    // thread would).
    void SetHostState(const host::NetworkState& state) { hostMonitor.SetState(state); }

    std::atomic<std::int32_t> status;
};

}  // namespace testsupport
