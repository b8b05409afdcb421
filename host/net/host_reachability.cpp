/*
 * Works out whether the machine has a usable default route and tells observers when that may have
 * changed. Interface addresses and the kernel's route tables are combined into one state, unless a
 * state set by hand takes its place. The watcher thread sleeps until netlink reports a change or
 * it is told to stop, then goes through the same refresh path a caller can use by hand. One mutex
 * guards the override, the observer list and the watcher's handles; it is released before the
 * machine is read, observers are called or the thread is joined.
 */
#include "host/net/host_reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace host {
namespace {

constexpr unsigned long kRouteUp = 0x1;  // RTF_UP

// Splits on any run of whitespace, so the padded columns of the proc tables come out as plain
// fields. Blank lines give no row, which means row[0] exists in each row returned.
std::vector<std::vector<std::string>> SplitLines(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        std::string field;
        while (fields >> field) row.push_back(field);
        if (!row.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

// Bit 0 of the hexadecimal flags tells whether the route is up: "0003" is 3, and 3 & 1 is 1, so it
// is up. std::stoul throws on text that is not a number or is too large, and such a row then
// counts as down.
bool HexFlagsUp(const std::string& hex) {
    try {
        return (std::stoul(hex, nullptr, 16) & kRouteUp) != 0;
    } catch (...) {
        return false;
    }
}

// A file that cannot be opened gives empty text, which the route parsers read as no default route.
// A kernel without IPv6 therefore needs no special case.
std::string ReadText(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// rfind with start position 0 can match only at the beginning, so "wwan0" matches and "xwwan" does
// not.
bool IsCellular(const std::string& interfaceName) { return interfaceName.rfind("wwan", 0) == 0; }

}  // namespace

std::optional<std::string> DefaultRouteInterfaceIPv4(std::string_view procNetRoute) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    for (const auto& row : SplitLines(procNetRoute)) {
        // The heading row has enough columns to pass the size test, so it is recognised by its
        // first word. The size test also keeps row[7] within bounds.
        if (row.size() < 8 || row[0] == "Iface") continue;
        // A default route has both destination and mask zero; a zero destination with another mask
        // covers only part of the address space. The first matching row wins and the metric is not
        // compared.
        if (row[1] == "00000000" && row[7] == "00000000" && HexFlagsUp(row[3]) && row[0] != "lo")
            return row[0];
    }
    return std::nullopt;
}

std::optional<std::string> DefaultRouteInterfaceIPv6(std::string_view procNetIpv6Route) {
    // dest destlen src srclen nexthop metric refcnt use flags iface
    for (const auto& row : SplitLines(procNetIpv6Route)) {
        if (row.size() < 10) continue;
        // The prefix length must be zero as well as the address, since "::/8" also has an all-zero
        // destination. The flags and the interface are the ninth and tenth fields here, unlike in
        // the IPv4 table.
        if (row[0] == std::string(32, '0') && row[1] == "00" && HexFlagsUp(row[8]) &&
            row[9] != "lo")
            return row[9];
    }
    return std::nullopt;
}

// Builds the set of usable interfaces first, then accepts a default route only if it leaves
// through one of them. If getifaddrs fails, the set stays empty and the result is not reachable.
NetworkState ReadMachineNetworkState() {
    NetworkState state;
    std::set<std::string> usable;  // up, not loopback, with an address
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
            // getifaddrs may list an interface without an address, with ifa_addr null, so that is
            // tested before the family is read.
            if (it->ifa_addr == nullptr || (it->ifa_flags & IFF_UP) == 0) continue;
            const int family = it->ifa_addr->sa_family;
            if (family != AF_INET && family != AF_INET6) continue;
            char text[INET6_ADDRSTRLEN] = {};
            const void* raw = family == AF_INET
                                  ? static_cast<const void*>(
                                        &reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr)
                                  : static_cast<const void*>(
                                        &reinterpret_cast<sockaddr_in6*>(it->ifa_addr)->sin6_addr);
            if (::inet_ntop(family, raw, text, sizeof text) == nullptr)
                continue;  // skipped, as documented
            // The key holds only interface and family, so when an interface has several addresses
            // of one family the last one listed remains.
            state.addresses[std::string(it->ifa_name) + (family == AF_INET ? "/ipv4" : "/ipv6")] =
                text;
            // The loopback has already been recorded in addresses above; it is only kept from
            // counting as a way out. IFF_RUNNING additionally drops interfaces that are up but
            // have no working link.
            if ((it->ifa_flags & IFF_LOOPBACK) == 0 && (it->ifa_flags & IFF_RUNNING) != 0)
                usable.insert(it->ifa_name);
        }
        ::freeifaddrs(list);
    }
    for (const auto& route : {DefaultRouteInterfaceIPv4(ReadText("/proc/net/route")),
                              DefaultRouteInterfaceIPv6(ReadText("/proc/net/ipv6_route"))}) {
        if (!route || usable.count(*route) == 0) continue;
        // A non-cellular route wins whatever the order: IPv4 on wwan0 with IPv6 on eth0 ends as
        // WiFi, and so does the reverse, because WWAN only replaces kNotReachable.
        if (IsCellular(*route)) {
            if (state.status == NetworkStatus::kNotReachable)
                state.status = NetworkStatus::kReachableViaWWAN;
        } else {
            state.status = NetworkStatus::kReachableViaWiFi;
        }
    }
    return state;
}

ReachabilityMonitor::ReachabilityMonitor() = default;

ReachabilityMonitor::~ReachabilityMonitor() { StopWatching(); }

ReachabilityMonitor& ReachabilityMonitor::Shared() {
    // Never deleted, so no destructor joins the watcher or frees the mutex while other threads are
    // still running at process exit.
    static ReachabilityMonitor* monitor = new ReachabilityMonitor();  // process lifetime
    return *monitor;
}

NetworkState ReachabilityMonitor::CurrentState() const {
    {
        // The lock covers only the look at the override; reading the proc files and interfaces
        // happens without it.
        std::lock_guard lock(mutex_);
        if (override_) return *override_;
    }
    return ReadMachineNetworkState();
}

ReachabilityMonitor::Token ReachabilityMonitor::AddObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    const Token token = nextToken_++;
    observers_[token] = std::move(observer);
    return token;
}

void ReachabilityMonitor::RemoveObserver(Token token) {
    std::lock_guard lock(mutex_);
    observers_.erase(token);
}

void ReachabilityMonitor::Report(const NetworkState& state) {
    std::vector<Observer> observers;
    {
        std::lock_guard lock(mutex_);
        // Calling copies outside the lock lets an observer add or remove observers, or read the
        // state, without deadlocking on mutex_. The report goes to those registered at the moment
        // of copying.
        for (const auto& [token, observer] : observers_) observers.push_back(observer);
    }
    for (const auto& observer : observers) observer(state);
}

void ReachabilityMonitor::Refresh() { Report(CurrentState()); }

void ReachabilityMonitor::SetState(const NetworkState& state) {
    {
        std::lock_guard lock(mutex_);
        override_ = state;
    }
    Report(state);
}

void ReachabilityMonitor::ClearState() {
    {
        std::lock_guard lock(mutex_);
        override_.reset();
    }
    Refresh();
}

bool ReachabilityMonitor::StartWatching() {
    std::lock_guard lock(mutex_);
    // A joinable thread means the watcher was started and not yet stopped, so a second call
    // succeeds without opening anything.
    if (watcher_.joinable()) return true;
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return false;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE |
                        RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        ::close(fd);
        return false;
    }
    // The thread gets its own copies of both descriptors, because StopWatching resets wakeFd_
    // while the loop may still be polling.
    const int wake = wakeFd_;
    watcher_ = std::thread([this, fd, wake] { WatchLoop(fd, wake); });
    return true;
}

// Takes the thread out under the lock but joins it without: the watcher may be inside Refresh
// waiting for mutex_, and joining while holding it would deadlock. A second call finds no thread
// and returns.
void ReachabilityMonitor::StopWatching() {
    std::thread watcher;
    int wake = -1;
    {
        std::lock_guard lock(mutex_);
        watcher.swap(watcher_);
        wake = wakeFd_;
        wakeFd_ = -1;
    }
    if (!watcher.joinable()) return;
    // An eventfd takes writes of exactly eight bytes, hence the 64-bit value.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    watcher.join();
    ::close(wake);
}

// Owns socketFd and closes it on the way out; wakeFd stays with StopWatching, which closes it only
// after the join so that it is valid for as long as this loop polls it.
void ReachabilityMonitor::WatchLoop(int socketFd, int wakeFd) {
    char buffer[8192];
    for (;;) {
        pollfd fds[2] = {{socketFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested before the socket, so a stop request is not held up by waiting messages.
        if ((fds[1].revents & POLLIN) != 0) break;
        if ((fds[0].revents & POLLIN) == 0) continue;
        // One refresh for a burst of messages.
        while (::recv(socketFd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        Refresh();
    }
    ::close(socketFd);
}

}  // namespace host
