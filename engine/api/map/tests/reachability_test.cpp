/*
 * Tests how a Reachability turns a monitor's network state and HTTPS probes against loopback
 * servers into notifications, a status number and a stored network identity. A test sets the
 * monitor's state, builds the object on it, then drives the host main queue, while the fixture's
 * observers count what is posted. Tests with live probes wait on those counters up to a generous
 * limit; those built with an empty host call the code directly or run the queue until idle. One
 * table checks the flag arithmetic alone, and a parameterized suite checks when a changed identity
 * is announced.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/map/quenmar_services.h"
#include "engine/api/map/reachability.h"
#include "engine/net/tests/support/net_test_hooks.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/uni/uni_string.h"
#include "host/foundation/host_notification_center.h"
#include "host/net/host_reachability.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using testsupport::Reply;

// The zero length and the close make the reply complete without a body, so a probe has only the
// status code to judge by.
Reply Status(int code) {
    return {"HTTP/1.1 " + std::to_string(code) +
            " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
}

host::NetworkState State(host::NetworkStatus status, std::optional<std::string> wifi = std::nullopt,
                         std::optional<std::string> ip = std::nullopt) {
    host::NetworkState state;
    state.status = status;
    state.wifiIdentifier = std::move(wifi);
    // Without an ip the key is left out altogether, so a missing address stays distinct from an
    // empty one.
    if (ip) state.addresses["en0/ipv4"] = *ip;
    return state;
}

// Counts the monitor's notifications; the main queue is driven by the test.
class ReachabilityTest : public testing::Test {
protected:
    void SetUp() override {
        // The probes speak https only, every check on.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        // Shortened for the whole process, not for one object, which is why TearDown has to reset
        // them.
        OrvReachabilitySetProbeTimeoutsForTests(1s, 1s);
        auto& center = host::NotificationCenter::defaultCenter();
        center.addObserver(this, kReachabilityChangedNotification, nullptr,
                           [this](const host::Notification&) { ++changes; });
        center.addObserver(this, kInternetConnectionChangedNotification, nullptr,
                           [this](const host::Notification& n) {
                               ++internetChanges;
                               // Kept only to compare addresses; it is not dereferenced, so it may
                               // outlast the sender.
                               internetSender = n.object;
                           });
        center.addObserver(this, kNetworkInfoChangedNotification, nullptr,
                           [this](const host::Notification& n) {
                               ++infoChanges;
                               // Becomes nullopt again when the notification carries no BSSID,
                               // which is how a test tells lost WiFi from a new network.
                               infoIdentifier = n.userInfo.getString("BSSID");
                           });
    }
    void TearDown() override {
        // The handlers capture this, so they go first; whatever the drain below still posts can
        // then no longer touch the counters. The drain in turn keeps leftover work from running in
        // the next test.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::main_queue::runUntilIdle();
        OrvReachabilityResetProbeTimeoutsForTests();
        vmh::Net::SetTransportSettings({});
    }

    // Returns false when the wait runs out, so callers wrap it in ASSERT_TRUE. The queue runs
    // inside this call, which lets the handlers change plain int counters that the condition
    // reads.
    static bool RunUntil(const std::function<bool()>& condition) {
        return host::main_queue::runUntil(condition, testsupport::kGenerousWait);
    }

    // Declared before the certificate, which is made from it, since members are initialised in
    // declaration order.
    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    // A fixture member, so it outlives the Reachability each test holds as a local and passes it
    // to.
    host::ReachabilityMonitor monitor;
    int changes = 0;
    int internetChanges = 0;
    const void* internetSender = nullptr;
    int infoChanges = 0;
    std::optional<std::string> infoIdentifier;
};

TEST_F(ReachabilityTest, InternetFlipsWithTheNetworkAndTheProbes) {
    LoopbackServer missing([](const auto&) { return Status(404); }, certificate.get());
    LoopbackServer ok([](const auto&) { return Status(200); }, certificate.get());
    monitor.SetState(State(host::NetworkStatus::kReachableViaWiFi));
    // The host answers 404 and the single retry address 200, so a positive verdict can only come
    // from going on to the retry.
    auto reachability = std::make_shared<Reachability>(missing.Url("/probe"),
                                                       std::vector{ok.Url("/probe")}, monitor);
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 1; }));
    EXPECT_EQ(internetSender, reachability.get());
    EXPECT_TRUE(reachability->getReachabilityRef());
    EXPECT_TRUE(reachability->internetConnectivity());
    EXPECT_EQ(reachability->currentReachabilityStatus(), 1);
    EXPECT_GE(changes, 1);

    // The same verdict again: the system change is posted, the internet one is not.
    const int changesBefore = changes;
    monitor.SetState(State(host::NetworkStatus::kReachableViaWWAN));
    ASSERT_TRUE(RunUntil([&] { return changes > changesBefore; }));
    ASSERT_TRUE(RunUntil([&] { return reachability->currentReachabilityStatus() == 2; }));
    // WiFi gave way to WWAN, moving the status from 1 to 2, but the internet verdict stayed true,
    // so there was no flip to announce.
    EXPECT_EQ(internetChanges, 1);

    monitor.SetState(State(host::NetworkStatus::kNotReachable));
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 2; }));
    EXPECT_FALSE(reachability->internetConnectivity());
    EXPECT_EQ(reachability->currentReachabilityStatus(), 0);
}

// Sets the two statuses apart: the engine half reports the bare link as 1 on WiFi, while the
// combined status stays 0 until a probe succeeds.
TEST_F(ReachabilityTest, StatusIsZeroOnWiFiWhileNoProbeAnswers) {
    LoopbackServer missing([](const auto&) { return Status(404); }, certificate.get());
    monitor.SetState(State(host::NetworkStatus::kReachableViaWiFi));
    auto reachability =
        std::make_shared<Reachability>(missing.Url("/probe"), std::vector<std::string>{}, monitor);
    ASSERT_TRUE(RunUntil([&] { return changes >= 1; }));
    ASSERT_TRUE(RunUntil([&] { return missing.Requests().size() == 1; }));
    // A stop queued behind the check runs after it: the check has ended.
    reachability->stop();
    reachability->start();
    // The second change comes from the restart, so by now the first check has finished and the
    // zeros below are its result, not a value read too early.
    ASSERT_TRUE(RunUntil([&] { return changes >= 2; }));
    EXPECT_EQ(reachability->getOrvReachability().GetNetworkStatus(), 1);
    EXPECT_EQ(reachability->currentReachabilityStatus(), 0);
    // The verdict was negative from the beginning, and only a flip is posted.
    EXPECT_EQ(internetChanges, 0);
}

TEST_F(ReachabilityTest, EmptyHostMakesNoWatchAndPostsNothing) {
    monitor.SetState(State(host::NetworkStatus::kReachableViaWiFi));
    auto reachability = std::make_shared<Reachability>("", std::vector<std::string>{}, monitor);
    // Drive a stop/start round through the engine half's thread and back.
    reachability->stop();
    monitor.SetState(State(host::NetworkStatus::kReachableViaWWAN));
    host::main_queue::runUntilIdle();
    // With no host there is nothing to watch, so the status stays 0 even though the monitor went
    // from WiFi to WWAN.
    EXPECT_FALSE(reachability->getReachabilityRef());
    EXPECT_EQ(reachability->getOrvReachability().GetNetworkStatus(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(ReachabilityTest, AddressListIsTheHostThenTheRetries) {
    auto reachability =
        std::make_shared<Reachability>("", std::vector<std::string>{"a", "b"}, monitor);
    // The empty host still takes the first place; it is not filtered out of the list.
    EXPECT_EQ(reachability->getOrvReachability().Addresses(),
              (std::vector<UNI::String>{"", "a", "b"}));
}

struct FlagsCase {
    std::uint32_t flags;
    std::int32_t status;
};

TEST(ReachabilityFlags, StatusForFlags) {
    using R = Reachability;
    // Without kFlagReachable the status is 0, even with the WWAN flag. Reachable with WWAN gives
    // 2, even when a connection is required. On other links a required connection gives 0 unless
    // it can come up by itself, on traffic or on demand, and needs no intervention.
    const FlagsCase kCases[] = {
        {0, 0},
        {R::kFlagIsWWAN, 0},
        {R::kFlagReachable, 1},
        {R::kFlagReachable | R::kFlagIsWWAN, 2},
        {R::kFlagReachable | R::kFlagIsWWAN | R::kFlagConnectionRequired, 2},
        {R::kFlagReachable | R::kFlagConnectionRequired, 0},
        {R::kFlagReachable | R::kFlagConnectionRequired | R::kFlagInterventionRequired, 0},
        {R::kFlagReachable | R::kFlagConnectionRequired | R::kFlagConnectionOnTraffic, 1},
        {R::kFlagReachable | R::kFlagConnectionRequired | R::kFlagConnectionOnDemand, 1},
        {R::kFlagReachable | R::kFlagConnectionRequired | R::kFlagConnectionOnDemand |
             R::kFlagInterventionRequired,
         0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(R::networkStatusForFlags(c.flags), c.status) << std::hex << c.flags;
    }
    // The same mapping taken through flagsForState: the three host states must come back as 0, 1
    // and 2.
    EXPECT_EQ(R::networkStatusForFlags(R::flagsForState(State(host::NetworkStatus::kNotReachable))),
              0);
    EXPECT_EQ(
        R::networkStatusForFlags(R::flagsForState(State(host::NetworkStatus::kReachableViaWiFi))),
        1);
    EXPECT_EQ(
        R::networkStatusForFlags(R::flagsForState(State(host::NetworkStatus::kReachableViaWWAN))),
        2);
}

// The old values are what the object has stored, the new ones what the monitor reports. The field
// after is read only when posted is true; otherwise the stored values must remain as they were.
struct IdentityCase {
    const char* name;
    std::optional<std::string> oldId, oldIp;
    std::optional<std::string> newId, newIp;
    bool posted;
    Reachability::Dictionary after;
};

class ReachabilityIdentityTest : public ReachabilityTest,
                                 public testing::WithParamInterface<IdentityCase> {};

TEST_P(ReachabilityIdentityTest, AnnouncesOnlyANewIdentityAndAddress) {
    const IdentityCase& c = GetParam();
    monitor.SetState(State(host::NetworkStatus::kReachableViaWiFi, c.newId, c.newIp));
    // The empty host sets up no watch, so the direct checkNetworkInfo call below is what produces
    // the single expected notification.
    auto reachability = std::make_shared<Reachability>("", std::vector<std::string>{}, monitor);
    Reachability::Dictionary before;
    if (c.oldId) before["BSSID"] = *c.oldId;
    if (c.oldIp) before["en0/ipv4"] = *c.oldIp;
    reachability->setNetInfo(before);
    reachability->checkNetworkInfo();
    host::main_queue::runUntilIdle();
    EXPECT_EQ(infoChanges, c.posted ? 1 : 0);
    // An unannounced change is not stored either: in NewNetworkSameAddress the object keeps aa:bb
    // although the monitor already reports cc:dd. The old pair thus remains the basis for the next
    // comparison.
    EXPECT_EQ(reachability->netInfo(), c.posted ? c.after : before);
    if (c.posted) {
        EXPECT_EQ(infoIdentifier, c.newId);
    }
    EXPECT_EQ(reachability->currentESSID(), c.posted ? c.newId : c.oldId);
}

const IdentityCase kIdentityCases[] = {
    {"FirstJoin",
     std::nullopt,
     std::nullopt,
     "aa:bb",
     "10.0.0.2",
     true,
     {{"BSSID", "aa:bb"}, {"en0/ipv4", "10.0.0.2"}}},
    {"NewNetworkNewAddress",
     "aa:bb",
     "10.0.0.2",
     "cc:dd",
     "10.0.0.9",
     true,
     {{"BSSID", "cc:dd"}, {"en0/ipv4", "10.0.0.9"}}},
    {"NewNetworkSameAddress", "aa:bb", "10.0.0.2", "cc:dd", "10.0.0.2", false, {}},
    {"SameNetworkNewAddress", "aa:bb", "10.0.0.2", "aa:bb", "10.0.0.7", false, {}},
    {"WiFiLost", "aa:bb", "10.0.0.2", std::nullopt, std::nullopt, true, {}},
    {"NoIdentityEver", std::nullopt, std::nullopt, std::nullopt, "10.0.0.2", false, {}},
    {"NoAddressEver", std::nullopt, std::nullopt, "aa:bb", std::nullopt, false, {}},
    {"NewIdentityWithoutAddress", "aa:bb", "10.0.0.2", "cc:dd", std::nullopt, false, {}},
    {"AddressOnlyAfterWiFi",
     "aa:bb",
     "10.0.0.2",
     std::nullopt,
     "192.168.1.4",
     true,
     {{"en0/ipv4", "192.168.1.4"}}},
};

// The name becomes part of the test's name, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReachabilityIdentityTest, testing::ValuesIn(kIdentityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReachabilityTest, IdentityCheckFollowsEachSystemChange) {
    LoopbackServer probe([](const auto&) { return Status(200); }, certificate.get());
    monitor.SetState(State(host::NetworkStatus::kReachableViaWiFi, "aa:bb", "10.0.0.2"));
    auto reachability =
        std::make_shared<Reachability>(probe.Url("/probe"), std::vector<std::string>{}, monitor);
    // Nothing calls checkNetworkInfo here; the announcement has to come from the object's own
    // handling of the system state.
    ASSERT_TRUE(RunUntil([&] { return infoChanges == 1; }));
    EXPECT_EQ(reachability->currentESSID(), "aa:bb");
    EXPECT_EQ(reachability->getIPV4Address(), "10.0.0.2");
    monitor.SetState(State(host::NetworkStatus::kNotReachable));
    ASSERT_TRUE(RunUntil([&] { return infoChanges == 2; }));
    EXPECT_EQ(infoIdentifier, std::nullopt);
    EXPECT_TRUE(reachability->netInfo().empty());
    // With nothing stored the result is nullopt, not an empty list.
    EXPECT_FALSE(reachability->getIPAddresses().has_value());
}

TEST_F(ReachabilityTest, WorkQueuedForAMonitorThatWentIsDropped) {
    LoopbackServer probe([](const auto&) { return Status(200); }, certificate.get());
    monitor.SetState(State(host::NetworkStatus::kReachableViaWiFi, "aa:bb", "10.0.0.2"));
    auto reachability =
        std::make_shared<Reachability>(probe.Url("/probe"), std::vector<std::string>{}, monitor);
    reachability->reachabilityStatusChange();
    // Released before the main queue has run at all, so the work queued by the line above is still
    // pending. The zero counts show that it neither posts nor keeps the object working once its
    // owner has let go.
    reachability.reset();
    host::main_queue::runUntilIdle();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(infoChanges, 0);
    // Later system changes reach nobody.
    monitor.SetState(State(host::NetworkStatus::kReachableViaWWAN));
    host::main_queue::runUntilIdle();
    EXPECT_EQ(changes, 0);
}

}  // namespace
