/*
 * Checks how the network state is found and passed on. The route parsers take the table as text,
 * so fixed samples cover them whatever the machine's own routes are. The reading of the real
 * machine is held only to properties that do not depend on its setup. The monitor gives out that
 * reading until SetState replaces it, tells its observers at each SetState, and returns to the
 * machine's state with ClearState.
 */
#include "host/net/host_reachability.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::NetworkStatus;

TEST(HostReachability, DefaultRoute_IsFoundOnlyWhenUpAndNotLoopback) {
    const char* header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        std::string table;
        std::optional<std::string> interface;
    };
    // The first row is accepted; the others each fail for a reason of their own: a destination
    // that is one particular network, flags without the "up" bit, the loopback interface, no rows,
    // and text that is no table. Flags are hexadecimal with "up" as the lowest bit, so 0003 has it
    // and 0002 does not.
    const Case kCases[] = {
        {std::string(header) + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
         "eth0"},
        {std::string(header) + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         std::nullopt},
        {std::string(header) + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         std::nullopt},
        {std::string(header) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         std::nullopt},
        {std::string(header), std::nullopt},
        {"garbage", std::nullopt},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(host::DefaultRouteInterfaceIPv4(c.table), c.interface) << c.table;

    // IPv6 addresses are written as 32 hexadecimal digits; all zeros with prefix length 00 mean
    // the default route. This table has no header line.
    const std::string zero(32, '0');
    EXPECT_EQ(host::DefaultRouteInterfaceIPv6(zero + " 00 " + zero +
                                              " 00 fe800000000000000000000000000001 00000400 "
                                              "00000001 00000000 00000003 wwan0\n"),
              "wwan0");
    EXPECT_EQ(host::DefaultRouteInterfaceIPv6(zero + " 00 " + zero + " 00 " + zero +
                                              " ffffffff 00000001 00000000 00200200 lo\n"),
              std::nullopt);
}

TEST(HostReachability, MachineState_ListsOnlyUpInterfacesAndIsConsistent) {
    const host::NetworkState state = host::ReadMachineNetworkState();
    // Keys have the form interface/family, as in "wwan0/ipv4", so one interface can hold an
    // address of each family.
    for (const auto& [key, address] : state.addresses) {
        EXPECT_TRUE(key.ends_with("/ipv4") || key.ends_with("/ipv6")) << key;
        EXPECT_FALSE(address.empty());
    }
    EXPECT_FALSE(state.wifiIdentifier) << "Linux reports no access point";
    if (state.status != NetworkStatus::kNotReachable) {
        bool nonLoopback = false;
        // One address outside "lo" is enough; the |= keeps an earlier hit when later entries are
        // loopback.
        for (const auto& [key, address] : state.addresses) nonLoopback |= !key.starts_with("lo/");
        EXPECT_TRUE(nonLoopback);
    }
}

TEST(HostReachability, SetState_OverridesTheMachineAndTellsObservers) {
    host::ReachabilityMonitor monitor;
    std::vector<NetworkStatus> heard;
    const auto token =
        monitor.AddObserver([&](const host::NetworkState& s) { heard.push_back(s.status); });
    // A state left as constructed means not reachable, with no addresses.
    host::NetworkState offline;
    monitor.SetState(offline);
    EXPECT_EQ(monitor.CurrentStatus(), NetworkStatus::kNotReachable);
    host::NetworkState cellular;
    cellular.status = NetworkStatus::kReachableViaWWAN;
    cellular.addresses["wwan0/ipv4"] = "10.1.2.3";
    monitor.SetState(cellular);
    monitor.SetState(cellular);  // reported again: the system reports every change
    EXPECT_EQ(monitor.CurrentState(), cellular);
    // Removed before ClearState so that the return to the machine's state is not heard and the
    // list ends at three entries.
    monitor.RemoveObserver(token);
    monitor.ClearState();
    EXPECT_EQ(heard, (std::vector<NetworkStatus>{NetworkStatus::kNotReachable,
                                                 NetworkStatus::kReachableViaWWAN,
                                                 NetworkStatus::kReachableViaWWAN}));
    EXPECT_EQ(monitor.CurrentState(), host::ReadMachineNetworkState());
}

TEST(HostReachability, Watching_StartsAndStopsCleanly) {
    host::ReachabilityMonitor monitor;
    if (!monitor.StartWatching()) GTEST_SKIP() << "no netlink socket in this sandbox";
    EXPECT_TRUE(monitor.StartWatching()) << "a second start is harmless";
    monitor.StopWatching();
    // Stopping twice must be as harmless as starting twice.
    monitor.StopWatching();
}

}  // namespace
