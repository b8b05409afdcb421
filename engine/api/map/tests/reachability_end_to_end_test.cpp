// The facade's reachability end to end: the engine configured with the
// maker's HTTPS fake as its main server and started, its reachability made
// by the start as the creation hook makes it, watching a scripted host state;
// a change of that state has the engine half probe the fake over HTTPS (every
// TLS check on) and the internet change reach the app once, on the main
// thread, and the engine's bus as a connection status.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/api/map/reachability.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/tests/support/net_test_hooks.h"
#include "engine/net/vmh_transport_settings.h"
#include "host/foundation/host_notification_center.h"
#include "host/net/host_reachability.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/eventually.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/reachability_fake.h"
#include "tests/support/service_fakes.h"

namespace reachability_end_to_end_test {

using namespace std::chrono_literals;

// Written with its leading slash because it is compared with the path of a request. The full
// address in SetUp leaves the slash out, as MainUrl() already ends in one.
constexpr char kProbePath[] = "/api/v4/server/reachability";

host::NetworkState State(host::NetworkStatus status) {
    host::NetworkState state;
    state.status = status;
    return state;
}

class ReachabilityEndToEndTest : public quenmar_test::FacadeTest {
protected:
    // The base SetUp comes first because it clears the hooks, and the start comes last because it
    // calls the one set here.
    void SetUp() override {
        FacadeTest::SetUp();
        // The fake's certificate comes from the test's own authority, so that authority has to be
        // known to the transport before the first probe.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        OrvReachabilitySetProbeTimeoutsForTests(1s, 1s);
        testsupport::Answer ok;
        ok.status = 200;
        fakes.Main().On("HEAD", kProbePath, ok);
        const std::string probe = fakes.MainUrl() + "api/v4/server/reachability";
        // The hook ignores the host and addresses the start passes and watches the fake's probe
        // address instead. It begins as not reachable, so that the test itself brings about the
        // first change.
        QuenmarHooks::setCreationHook<Reachability, std::string, std::vector<std::string>>(
            QuenmarHooks::Hook<Reachability, std::string, std::vector<std::string>>(
                [this, probe](const std::string&, const std::vector<std::string>&) {
                    auto made = std::make_shared<testsupport::FakeReachability>(
                        probe, std::vector<std::string>{},
                        State(host::NetworkStatus::kNotReachable));
                    // Held weakly so that the fixture does not keep the monitor alive once the
                    // facade lets go of it.
                    monitor = made;
                    return made;
                }));
        host::NotificationCenter::defaultCenter().addObserver(
            this, kInternetConnectionChangedNotification, nullptr,
            [this](const host::Notification&) {
                ++internetChanges;
                // Once false this stays false, so a single delivery on another thread is still
                // seen at the end.
                onMainThread = onMainThread && host::main_queue::isMainThread();
            });
        Quenmar::setDefaultParameters({});
        Quenmar::configure(R"({"platform":"ios","server_url":")" + fakes.MainUrl() + R"("})");
        Quenmar::start();
    }
    // The observer goes first, so that work still waiting in the main queue cannot reach the
    // fixture through it. The process-wide settings are put back last, for they would otherwise
    // carry this fixture's authority and short timeouts into later tests.
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::main_queue::runUntilIdle();
        FacadeTest::TearDown();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        OrvReachabilityResetProbeTimeoutsForTests();
        vmh::Net::SetTransportSettings({});
    }

    // Counts requests by path alone, adding each comparison as 0 or 1; the method is checked
    // separately in the test.
    std::size_t Probes() {
        std::size_t n = 0;
        for (const auto& r : fakes.Main().Requests()) n += r.path == kProbePath;
        return n;
    }

    // Declared before the fakes because they are built from it, and members are constructed in
    // this order and destroyed in reverse.
    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fakes{authority};
    std::weak_ptr<testsupport::FakeReachability> monitor;
    int internetChanges = 0;
    bool onMainThread = true;
};

TEST_F(ReachabilityEndToEndTest, AHostChangeProbesTheMainServerAndPostsTheInternetOnce) {
    orv_bus::Detail::OrvSubscriber subscriber(*OrviBus::GetSharedBus());
    std::vector<std::uint32_t> published;
    const long id = subscriber.subscribe<NetController::ConnectionStatusType>(
        [&published](const NetController::ConnectionStatusType& event) {
            published.push_back(event.status);
        });
    Quenmar::enableSendingNetworkStatus();
    // Enabling publishes at once, and 1 is the value for the not reachable state set by the hook.
    ASSERT_EQ(published, std::vector<std::uint32_t>{1});

    const std::shared_ptr<Reachability> facade = Quenmar::getReachability();
    ASSERT_TRUE(facade);
    const auto scripted = monitor.lock();
    // The facade must hand out the very object the hook made, or the scripted changes below would
    // go to a monitor nobody uses.
    ASSERT_EQ(facade.get(), static_cast<Reachability*>(scripted.get()));
    // The watch may be set up a little after the start, so the test waits for it. Setting it up
    // while the host is not reachable must cause no probe.
    ASSERT_TRUE(testsupport::Eventually([&] { return facade->getReachabilityRef(); }));
    EXPECT_EQ(Probes(), 0u);

    scripted->SetHostState(State(host::NetworkStatus::kReachableViaWiFi));
    // Runs the main queue while it waits, since the notification is delivered there.
    ASSERT_TRUE(host::main_queue::runUntil([&] { return internetChanges == 1; },
                                           testsupport::kGenerousWait));
    EXPECT_TRUE(onMainThread);
    // The two scales differ: the reachability answers 1 for this state while the bus carries 2.
    EXPECT_EQ(facade->currentReachabilityStatus(), 1);
    EXPECT_EQ(published, (std::vector<std::uint32_t>{1, 2}));
    ASSERT_EQ(Probes(), 1u);
    EXPECT_EQ(fakes.Main().Requests().back().method, "HEAD");

    // Another reachable state probes again but changes nothing the app sees.
    scripted->SetHostState(State(host::NetworkStatus::kReachableViaWWAN));
    ASSERT_TRUE(testsupport::Eventually([&] { return Probes() == 2; }));
    // Stopping the engine half and then draining the queue gives an unwanted second notification
    // the chance to show before the counts are checked.
    facade->getOrvReachability().ShutDown();
    host::main_queue::runUntilIdle();
    EXPECT_EQ(internetChanges, 1);
    EXPECT_EQ(published, (std::vector<std::uint32_t>{1, 2}));
    subscriber.unsubscribe(id);
}

}  // namespace reachability_end_to_end_test
