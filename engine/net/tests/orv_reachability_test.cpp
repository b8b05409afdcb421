/*
 * Checks how a network status reported by the host becomes a verdict on whether the internet can
 * be reached. A scripted fake passes each status to the engine half, which queues a check that
 * sends HEAD requests to its HTTPS addresses until one ends in 200. A change of verdict is
 * announced on the main queue, so tests must run that queue to see it. To prove that something did
 * not happen they call ShutDown, which waits for queued checks, and then drain the queue before
 * counting.
 */
#include "engine/net/orv_reachability.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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
#include "tests/support/eventually.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/reachability_fake.h"

namespace orv_reachability_test {

using namespace std::chrono_literals;
using testsupport::Answer;
using testsupport::FakeReachability;
using testsupport::LoopbackServer;

host::NetworkState State(host::NetworkStatus status) {
    host::NetworkState state;
    state.status = status;
    return state;
}

// The engine half sees these as numbers: 0 for offline, 1 for Wi-Fi and 2 for cellular, which are
// the values the tests compare with.
const host::NetworkState kWiFi = State(host::NetworkStatus::kReachableViaWiFi);
const host::NetworkState kCellular = State(host::NetworkStatus::kReachableViaWWAN);
const host::NetworkState kOffline = State(host::NetworkStatus::kNotReachable);

Answer Status(int code) {
    Answer answer;
    answer.status = code;
    return answer;
}

Answer Redirect(int code, const std::string& location) {
    Answer answer = Status(code);
    // The tests pass a bare path here, so the probe has to resolve it against the server it asked.
    answer.headers = {{"Location", location}};
    return answer;
}

// The engine half under its platform half (the facade's monitor over a
// scripted host), probing HTTPS loopback servers of the test's authority.
class OrvReachabilityTest : public testing::Test {
protected:
    // Trust in the test authority and the short timeouts must be in place before a test builds its
    // fake, because the start already queues a probe.
    void SetUp() override {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        OrvReachabilitySetProbeTimeoutsForTests(1s, 1s);
        host::NotificationCenter::defaultCenter().addObserver(
            this, kInternetConnectionChangedNotification, nullptr,
            [this](const host::Notification& n) {
                ++internetChanges;
                // Probing happens elsewhere, so this makes sure that observers are still called on
                // the main thread.
                EXPECT_TRUE(host::main_queue::isMainThread());
                // Kept only to compare the address; it is not dereferenced, so it may outlive the
                // object.
                sender = n.object;
            });
    }
    void TearDown() override {
        // The observer captures this fixture and goes first, so notifications still in the queue
        // are drained without being counted. The shared timeouts and transport settings are
        // restored last.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::main_queue::runUntilIdle();
        OrvReachabilityResetProbeTimeoutsForTests();
        vmh::Net::SetTransportSettings({});
    }

    std::unique_ptr<LoopbackServer> Server(int code) {
        // The certificate makes this an HTTPS server; a LoopbackServer built without one speaks
        // plain HTTP.
        auto server = std::make_unique<LoopbackServer>(certificate.get());
        server->On("HEAD", "/probe", Status(code));
        return server;
    }
    // An address on which nothing listens: a server's port after it stopped.
    std::string RefusingUrl() { return Server(200)->Url("/probe"); }

    // The start has reported the host's first status to the engine half
    // (a check for it is queued).
    static bool Started(FakeReachability& r, int status) {
        // The reference is tested first, and the short-circuit keeps the engine half from being
        // asked before it is there. Waiting for this before ShutDown matters, since messages sent
        // after a shut-down start no probe.
        return testsupport::Eventually([&] {
            return r.getReachabilityRef() && r.getOrvReachability().GetNetworkStatus() == status;
        });
    }

    // Runs the main queue while waiting. A plain sleep would never see the counter move, as the
    // notifications are delivered by that queue.
    bool RunUntil(const std::function<bool()>& condition) {
        return host::main_queue::runUntil(condition, testsupport::kGenerousWait);
    }

    // Must stay above the certificate, whose initialiser uses it; members are initialised in the
    // order of declaration.
    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    int internetChanges = 0;
    const void* sender = nullptr;
};

TEST_F(OrvReachabilityTest, TheStartWatchesTheFirstAddressAndReportsTheStatusAtOnce) {
    const auto ok = Server(200);
    auto r = std::make_shared<FakeReachability>(ok->Url("/probe"), std::vector<std::string>{},
                                                kCellular);
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 1; }));
    EXPECT_TRUE(r->getReachabilityRef());
    EXPECT_EQ(r->getOrvReachability().GetNetworkStatus(), 2);
    EXPECT_TRUE(r->internetConnectivity());
    EXPECT_EQ(r->currentReachabilityStatus(), 2);
    // The sender is the platform half seen as its Reachability base. The cast matters because a
    // base subobject may have another address than the whole object.
    EXPECT_EQ(sender, static_cast<Reachability*>(r.get()));
    // One start makes one probe, and HEAD is enough because only the status code counts.
    ASSERT_EQ(ok->Requests().size(), 1u);
    EXPECT_EQ(ok->Requests()[0].method, "HEAD");
    EXPECT_EQ(ok->Requests()[0].path, "/probe");
}

TEST_F(OrvReachabilityTest, StatusZeroWhileTheInternetIsUpTakesItDownOnceWithoutAProbe) {
    const auto ok = Server(200);
    auto r =
        std::make_shared<FakeReachability>(ok->Url("/probe"), std::vector<std::string>{}, kWiFi);
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 1; }));
    // Going offline needs no confirmation by a probe: the verdict turns at once, and the request
    // count at the end stays at the 1 made by the start.
    r->SetHostState(kOffline);
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 2; }));
    EXPECT_FALSE(r->internetConnectivity());
    EXPECT_EQ(r->getOrvReachability().GetNetworkStatus(), 0);
    EXPECT_EQ(r->currentReachabilityStatus(), 0);
    r->getOrvReachability().ShutDown();
    host::main_queue::runUntilIdle();
    // Still 2 after everything has drained, so the loss was announced once.
    EXPECT_EQ(internetChanges, 2);
    EXPECT_EQ(ok->Requests().size(), 1u);
}

TEST_F(OrvReachabilityTest, TwoChangesWhileOnlineAnnounceTheInternetOnce) {
    const auto ok = Server(200);
    auto r =
        std::make_shared<FakeReachability>(ok->Url("/probe"), std::vector<std::string>{}, kWiFi);
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 1; }));
    // A change of network type is checked again, hence two requests, but the verdict was already
    // up, so no second notification follows.
    r->SetHostState(kCellular);
    // The shut-down returns after both checks have run.
    r->getOrvReachability().ShutDown();
    EXPECT_EQ(ok->Requests().size(), 2u);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(internetChanges, 1);
    EXPECT_TRUE(r->internetConnectivity());
    // The type reported to callers moves from 1 to 2 even though nothing was announced, so a
    // listener to this notification alone would miss the switch.
    EXPECT_EQ(r->currentReachabilityStatus(), 2);
}

TEST_F(OrvReachabilityTest, ADeadFirstAddressIsPassedForASecondAnswering200) {
    const auto missing = Server(404);
    const auto ok = Server(200);
    // Addresses are tried in order: a refused connection, then a 404, then a 200. Neither failure
    // ends the check, and each server is asked once.
    auto r = std::make_shared<FakeReachability>(
        RefusingUrl(), std::vector<std::string>{missing->Url("/probe"), ok->Url("/probe")}, kWiFi);
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 1; }));
    EXPECT_TRUE(r->internetConnectivity());
    EXPECT_EQ(missing->Requests().size(), 1u);
    EXPECT_EQ(ok->Requests().size(), 1u);
}

TEST_F(OrvReachabilityTest, ARedirectTo200CountsAsReachable) {
    LoopbackServer server(certificate.get());
    server.On("HEAD", "/moved", Redirect(301, "/probe"));
    server.On("HEAD", "/probe", Status(200));
    auto r =
        std::make_shared<FakeReachability>(server.Url("/moved"), std::vector<std::string>{}, kWiFi);
    ASSERT_TRUE(RunUntil([&] { return internetChanges == 1; }));
    EXPECT_TRUE(r->internetConnectivity());
    // Both hops reach the server, first /moved and then /probe; the verdict comes from the final
    // 200, not from the 301.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].path, "/probe");
}

TEST_F(OrvReachabilityTest, NoAnswerOf200LeavesTheInternetDownAndSilent) {
    LoopbackServer server(certificate.get());
    server.On("HEAD", "/missing", Status(404));
    server.On("HEAD", "/broken", Status(500));
    // Three hops: one more than a probe follows.
    server.On("HEAD", "/a", Redirect(302, "/b"));
    // From /a the probe follows to /b and on to /c, which makes two redirects. The third, to /ok,
    // is not taken, so the 200 waiting there cannot count.
    server.On("HEAD", "/b", Redirect(302, "/c"));
    server.On("HEAD", "/c", Redirect(302, "/ok"));
    server.On("HEAD", "/ok", Status(200));
    auto r = std::make_shared<FakeReachability>(
        server.Url("/missing"),
        std::vector<std::string>{server.Url("/broken"), server.Url("/a"), std::string()}, kWiFi);
    // With nothing to announce there is no notification to wait for, so the test waits for the
    // start and then lets ShutDown finish the check.
    ASSERT_TRUE(Started(*r, 1));
    r->getOrvReachability().ShutDown();
    host::main_queue::runUntilIdle();
    EXPECT_FALSE(r->internetConnectivity());
    EXPECT_EQ(internetChanges, 0);
    // The host says Wi-Fi, yet callers get 0: the network type is passed on only while the
    // internet counts as up.
    EXPECT_EQ(r->currentReachabilityStatus(), 0);
    for (const auto& request : server.Requests()) EXPECT_NE(request.path, "/ok");
}

TEST_F(OrvReachabilityTest, APlainHttpAddressIsRefusedWithoutATransfer) {
    LoopbackServer plain;
    plain.On("HEAD", "/probe", Status(200));
    auto r =
        std::make_shared<FakeReachability>(plain.Url("/probe"), std::vector<std::string>{}, kWiFi);
    // A plain HTTP server that would answer 200 is in place, so an empty request list shows that
    // the scheme alone ruled it out.
    ASSERT_TRUE(Started(*r, 1));
    r->getOrvReachability().ShutDown();
    EXPECT_TRUE(plain.Requests().empty());
    EXPECT_FALSE(r->internetConnectivity());
}

TEST_F(OrvReachabilityTest, AnEmptyListEndsEveryCheckWithTheInternetDown) {
    auto r = std::make_shared<FakeReachability>(FakeReachability::kProbed);
    // The status is fed straight to the engine half, without going through a change of host state.
    r->getOrvReachability().NetworkStatusDidChange(1);
    r->getOrvReachability().ShutDown();
    // Without configured addresses the list holds one empty string rather than being empty, so
    // code that walks it must cope with an empty entry.
    EXPECT_EQ(r->getOrvReachability().Addresses(), std::vector<UNI::String>{UNI::String()});
    // The raw status is kept as reported, here 1, while the public status below stays 0 because no
    // probe succeeded.
    EXPECT_EQ(r->getOrvReachability().GetNetworkStatus(), 1);
    EXPECT_FALSE(r->internetConnectivity());
    EXPECT_EQ(r->currentReachabilityStatus(), 0);
}

TEST_F(OrvReachabilityTest, ShutDownReturnsAfterTheQueuedChecksAndDropsLaterMessages) {
    const auto missing = Server(404);
    auto r = std::make_shared<FakeReachability>(missing->Url("/probe"), std::vector<std::string>{},
                                                kOffline);
    // Starts offline so that the start itself adds no request to the counts below.
    ASSERT_TRUE(Started(*r, 0));
    auto& half = r->getOrvReachability();
    half.NetworkStatusDidChange(1);
    half.NetworkStatusDidChange(2);
    half.NetworkStatusDidChange(1);
    half.ShutDown();
    // Each of the three messages got its own check, although they came in quick succession and the
    // first and third carry the same status. None was merged or dropped by the shut-down.
    EXPECT_EQ(missing->Requests().size(), 3u);
    half.NetworkStatusDidChange(2);
    // Starting again does not revive a half that was shut down: the count stays at 3.
    half.StartReachability();
    half.ShutDown();
    EXPECT_EQ(missing->Requests().size(), 3u);
    // The late status is still recorded, although it no longer leads to a probe.
    EXPECT_EQ(half.GetNetworkStatus(), 2);
}

// Calls the probe directly, with no monitor or queue around it. It stands outside the fixture, so
// it sets and restores the shared transport settings and timeouts itself.
TEST(OrvReachabilityProbe, AnswersTheStatusOrZero) {
    testsupport::TestAuthority authority;
    const auto certificate = testsupport::TestCertificate::ForLoopback(authority);
    vmh::Net::SetTransportSettings({authority.pemPath, false});
    OrvReachabilitySetProbeTimeoutsForTests(1s, 1s);
    LoopbackServer server(certificate.get());
    server.On("HEAD", "/ok", Status(200));
    server.On("HEAD", "/gone", Status(410));
    Answer silent = Status(200);
    // The server keeps this answer back until the hold is released, so the probe runs into its
    // one-second timeout. The pointer is shared, which lets the test release the answer after
    // handing it over.
    silent.hold = std::make_shared<testsupport::Hold>();
    server.On("HEAD", "/silent", silent);
    EXPECT_EQ(Orvane::OrvReachability::ProbeStatus(server.Url("/ok")), 200);
    // An error status is passed on as it is; 0 is left for the cases where no answer came, such as
    // the timeout and the empty address below.
    EXPECT_EQ(Orvane::OrvReachability::ProbeStatus(server.Url("/gone")), 410);
    EXPECT_EQ(Orvane::OrvReachability::ProbeStatus(server.Url("/silent")), 0);
    EXPECT_EQ(Orvane::OrvReachability::ProbeStatus(UNI::String()), 0);
    // A scheme-less address is probed over https.
    const std::string url = server.Url("/ok");
    EXPECT_EQ(Orvane::OrvReachability::ProbeStatus(url.substr(url.find("://") + 3)), 200);
    // Lets the held answer go before the server is destroyed at the end of the test.
    silent.hold->Release();
    OrvReachabilityResetProbeTimeoutsForTests();
    vmh::Net::SetTransportSettings({});
}

}  // namespace orv_reachability_test
