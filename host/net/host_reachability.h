#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// The machine's network reachability, in place of the platform's
// reachability service. The state is read for real: reachable when a
// default route (IPv4 from /proc/net/route or IPv6 from
// /proc/net/ipv6_route) leaves through an interface that is up, is not the
// loopback and holds an address (getifaddrs). A default route through a
// "wwan" interface counts as the cellular network. Linux has no notion of
// the Wi-Fi access point the platform reports, so that identity is absent
// unless a test sets it. Tests can also set the whole state.

namespace host {

// The engine's network status numbers.
enum class NetworkStatus : int {
    kNotReachable = 0,
    kReachableViaWiFi = 1,  // any non-cellular link
    kReachableViaWWAN = 2,
};

struct NetworkState {
    NetworkStatus status = NetworkStatus::kNotReachable;
    // "<interface>/ipv4" and "<interface>/ipv6" to the address text, for
    // interfaces that are up (the loopback included, as the platform lists it).
    std::map<std::string, std::string> addresses;
    std::optional<std::string> wifiIdentifier;
    bool operator==(const NetworkState&) const = default;
};

// The interface of the default route in /proc/net/route text, when one is up.
std::optional<std::string> DefaultRouteInterfaceIPv4(std::string_view procNetRoute);
// Likewise for /proc/net/ipv6_route text (the loopback's unreachable routes skipped).
std::optional<std::string> DefaultRouteInterfaceIPv6(std::string_view procNetIpv6Route);

// Reads the machine's state now.
NetworkState ReadMachineNetworkState();

// Lock order: the monitor's mutex only; observers are called without it.
class ReachabilityMonitor {
public:
    using Observer = std::function<void(const NetworkState& state)>;
    using Token = std::uint64_t;

    ReachabilityMonitor();
    ~ReachabilityMonitor();
    ReachabilityMonitor(const ReachabilityMonitor&) = delete;
    ReachabilityMonitor& operator=(const ReachabilityMonitor&) = delete;

    static ReachabilityMonitor& Shared();

    NetworkState CurrentState() const;
    NetworkStatus CurrentStatus() const { return CurrentState().status; }

    // Observers hear every reported change of the system's network (also
    // one that leaves the status as it was), on the thread that noticed it:
    // the watcher thread, or the caller of Refresh or SetState.
    Token AddObserver(Observer observer);
    void RemoveObserver(Token token);

    // Re-reads the machine (or keeps the set state) and reports it.
    void Refresh();
    // Replaces the machine's state with `state` until ClearState, and reports it.
    void SetState(const NetworkState& state);
    void ClearState();

    // Watches the kernel's routing and address messages (netlink) on a
    // thread of its own and refreshes on each; false when the socket cannot
    // be opened (the state can still be read and refreshed by hand).
    bool StartWatching();
    void StopWatching();

private:
    void Report(const NetworkState& state);
    void WatchLoop(int socketFd, int wakeFd);

    mutable std::mutex mutex_;
    std::optional<NetworkState> override_;
    std::map<Token, Observer> observers_;
    Token nextToken_ = 1;
    std::thread watcher_;
    int wakeFd_ = -1;
};

}  // namespace host
