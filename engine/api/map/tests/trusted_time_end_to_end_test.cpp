// The engine's trusted time, remote configuration and sign-on end to end:
// the engine configured with the maker's HTTPS fakes (TLS checks on) and the
// time fake's host and port, and started offline, its trusted-time client
// (on a virtual clock) asking the time fake; a reachable status brings the
// time to the trusted clock and the configuration; then the facade's
// authentication manager configures the sign-on, a service ticket signs the
// user in with a token valid by that time, and after the logout no request
// carries a bearer.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/account/orvi_account_hooks.h"
#include "engine/account/orvi_account_services.h"
#include "engine/account/tests/sign_on_fixture.h"
#include "engine/account/vmh_jwts_handler.h"
#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_internal.h"
#include "engine/api/map/quenmar_periphery_hooks.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/mw_utc_notification.h"
#include "engine/net/mwc_ntp_client.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/orv_network_socket.h"
#include "engine/net/tests/support/virtual_ntp_clock.h"
#include "engine/net/vmh_http_request.h"
#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/products/orvi_tiles_manager.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/ntp_fake.h"
#include "tests/support/service_fakes.h"
#include "tests/support/temp_dir.h"

namespace trusted_time_end_to_end_test {

using nettest::VirtualNtpClock;
using signon_test::Msg;

constexpr char kConfigPath[] = "/api/v4/mobile_app/config";
// What the time fake answers: E8 D1 E5 A0 seconds since 1900.
constexpr std::int64_t kServerUtc = 1697081120;

std::int64_t FrozenSeconds() { return 7000; }

class TrustedTimeEndToEndTest : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        Orvane::OrvGetCurrent::SetSecondsSource(&FrozenSeconds);
        std::error_code ignored;
        std::filesystem::remove_all(OrviRemoteConfigurationManager::cacheFolder(), ignored);
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        subscriber.subscribe<mw::sUtcNotification>([this](const mw::sUtcNotification& event) {
            std::lock_guard lock(mutex);
            times.push_back(event);
        });
        ntp.SetTransmitSeconds(0xE8D1E5A0u);
        ntp.SetMode(testsupport::NtpFake::Mode::kSilent);
        mwc::NTPClient::SetTimeServer({"127.0.0.1", static_cast<std::uint16_t>(ntp.Port())});
        // The facade's own client, on the test's clock.
        quenmar_internal::Instance().mNTPClient =
            std::make_unique<mwc::NTPClient>(OrviBus::GetSharedBus(), clock);
        fakes.SetRemoteSettings({{"max_tiles_number", "500"}, {"uds_timeout", "45"}});
        // The services judge tokens by the time the time server gives.
        fakes.SetNow(kServerUtc);
        fakes.AddUser({"ann@example.com", "pw", "guid-ann", "acc-ann", "Ann", 41, false});
        fakes.AddServiceTicket("ticket-ann", "ann@example.com");
        QuenmarRegisterPeripheryHooks();
        OrviRegisterAccountHooks();
        Quenmar::setDefaultParameters({});
        Quenmar::configure(R"({"platform":"ios","server_url":")" + fakes.MainUrl() + R"("})");
        // The account and content-sharing services of the deployment: the
        // fakes instead of the built-in addresses.
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.SetServerURL(Orvane::SERVICE_PROFILE, UNI::String(fakes.AccountUrl()));
        settings.SetServerURL(Orvane::SERVICE_CONTENT_SHARING,
                              UNI::String(fakes.ContentSharingUrl()));
        Quenmar::start();
    }
    void TearDown() override {
        FacadeTest::TearDown();
        mwc::NTPClient::SetTimeServer({});
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
        Orvane::OrvGetCurrent::SetSecondsSource(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(OrviRemoteConfigurationManager::cacheFolder(), ignored);
    }

    std::size_t ConfigurationRequests() {
        std::size_t n = 0;
        for (const auto& r : fakes.Main().Requests()) n += r.path == kConfigPath ? 1 : 0;
        return n;
    }

    std::size_t Times() {
        std::lock_guard lock(mutex);
        return times.size();
    }

    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fakes{authority};
    testsupport::NtpFake ntp;
    VirtualNtpClock clock;
    std::mutex mutex;
    std::vector<mw::sUtcNotification> times;
    // After what its handler touches, so that it ends first.
    orv_bus::Detail::OrvSubscriber subscriber{*OrviBus::GetSharedBus()};
    signon_test::EventLog log{*OrviBus::GetSharedBus()};
    testsupport::TempDir signOnRecords;
};

TEST_F(TrustedTimeEndToEndTest, AReachableStatusBringsTheTimeTheConfigurationAndTheSignOn) {
    ASSERT_TRUE(Quenmar::isStarted());
    // The facade's authentication manager, the one every caller gets, made
    // by the start; its token source gives no token before the sign-on is
    // configured.
    const auto authentication = Quenmar::getAuthenticationManagerInstance();
    ASSERT_TRUE(authentication);
    EXPECT_EQ(authentication, Quenmar::getAuthenticationManagerInstance());
    const auto tokens = authentication->tokenSource();
    ASSERT_TRUE(tokens);
    UNI::String before;
    bool beforeValid = true;
    (void)tokens->GetJWT(vmh::eJWTClientId::kApp, before, beforeValid);
    EXPECT_TRUE(before.empty());
    EXPECT_FALSE(beforeValid);
    // Offline, the first request goes unanswered and the client pauses.
    ASSERT_TRUE(ntp.WaitForRequests(1));
    const auto window = clock.AdvanceToDeadline();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->wait, VirtualNtpClock::Wait::kAnswers);
    ASSERT_TRUE(clock.AwaitBlocked(VirtualNtpClock::Wait::kPause));
    EXPECT_EQ(Times(), 0u);
    // The start asked for the configuration once.
    ASSERT_TRUE(testsupport::Eventually([&] { return ConfigurationRequests() == 1; }));

    // The internet comes: the facade's status event, as it publishes it.
    ntp.SetMode(testsupport::NtpFake::Mode::kAnswer);
    orv_bus::Detail::OrvPublisher status(*OrviBus::GetSharedBus(),
                                         orv_bus::Detail::kSynchronousQueue);
    NetController::ConnectionStatusType reachable;
    reachable.status = NetController::ConnectionStatusType::kConnected;
    status.send(reachable);

    ASSERT_TRUE(ntp.WaitForRequests(2));
    ASSERT_TRUE(testsupport::Eventually([&] { return Times() == 1; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(times[0].valid);
        EXPECT_EQ(times[0].utc.ToEpoch(), kServerUtc);
    }
    EXPECT_EQ(Orvane::OrvGetCurrent::GetUTCCurrentTime().second.ToEpoch(), kServerUtc);
    // The virtual pause was cut short: no time passed after the window.
    EXPECT_EQ(clock.Elapsed(), std::chrono::seconds(1));

    ASSERT_TRUE(testsupport::Eventually([&] { return ConfigurationRequests() == 2; }));
    const auto manager = Quenmar::getRemoteConfigurationManager();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(
        testsupport::Eventually([&] { return manager->getValueForKey("uds_timeout") == "45"; }));
    EXPECT_EQ(manager->getValueForKey("max_tiles_number"), "500");
    EXPECT_EQ(manager->getValueForKey("ski_update_interval"), "3600");
    // A second reachable status in the same period asks nothing more.
    status.send(reachable);
    EXPECT_EQ(ConfigurationRequests(), 2u);
    EXPECT_EQ(Times(), 1u);

    // The sign-on, configured once the trusted time is known, registers the
    // installation at the next reachable status; a ticket of the sign-on
    // page signs Ann in, and her token counts as valid by the time the time
    // server gave before the sign-on existed.
    ASSERT_TRUE(authentication->configure("Brisel", "7.1", "en", signon_test::kDeviceId,
                                          (signOnRecords / "login").string(), fakes.MainUrl(),
                                          "phone"));
    status.send(reachable);
    ASSERT_TRUE(log.WaitFor(Msg::kAppTokenReceived));
    ASSERT_TRUE(authentication->setServiceTicket("https://app.example/sso", "ticket-ann"));
    ASSERT_TRUE(log.WaitFor(Msg::kUserTokenAvailable));
    EXPECT_EQ(authentication->userLoginStatus(), 1);
    const std::optional<std::string> token = authentication->getJWT(0);
    ASSERT_TRUE(token && !token->empty());
    EXPECT_TRUE(authentication->isValidJWT(0));
    const auto claims = fakes.Minter().Verify(*token);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->sub, "guid-ann");
    // The token source the tiles manager holds answers as the controller.
    EXPECT_EQ(OrviTilesManagerEnvironment().tokens(), tokens);
    UNI::String held;
    bool heldValid = false;
    (void)tokens->GetJWT(vmh::eJWTClientId::kApp, held, heldValid);
    EXPECT_EQ(held.toUtf8(), *token);
    EXPECT_TRUE(heldValid);
    // A 401 to a session of that token source renews Ann's login token.
    const auto refreshes = [&] {
        std::size_t n = 0;
        for (const auto& r : fakes.Account().Requests())
            n += r.path.find("refresh-token") != std::string::npos ? 1 : 0;
        return n;
    };
    const std::size_t refreshesBefore = refreshes();
    const auto logged = log.Events();
    const int available =
        static_cast<int>(std::count(logged.begin(), logged.end(), Msg::kUserTokenAvailable));
    std::atomic<int> refusedStatus{0};
    const auto session = tokens->CreateAuthNetworkSession();
    ASSERT_TRUE(session);
    const auto refused =
        session->dataTask(std::make_unique<vmh::Net::HttpRequest>(
                              UNI::String(fakes.MainUrl() + "api/v4/users/profile")),
                          [&](const std::string&, const UNI::String&,
                              const vmh::Net::NetworkManager::HttpResponse& response,
                              vmh::Net::eResult) { refusedStatus = response.statusCode; },
                          {});
    ASSERT_TRUE(refused);
    refused->Execute();
    ASSERT_TRUE(log.WaitFor(Msg::kUserTokenAvailable, available + 1));
    EXPECT_EQ(refreshes(), refreshesBefore + 1);
    EXPECT_EQ(refusedStatus.load(), 401);
    EXPECT_TRUE(authentication->isValidJWT(0));

    authentication->logout();
    ASSERT_TRUE(log.WaitFor(Msg::kUserLogout));
    const std::size_t mainBefore = fakes.Main().Requests().size();
    const std::size_t accountBefore = fakes.Account().Requests().size();
    // A consents read still goes out after the logout; the service refuses
    // it, as it carries no token of Ann's.
    ASSERT_TRUE(authentication->controller()->RefreshConsents());
    ASSERT_TRUE(log.WaitFor(Msg::kConsentsGetUnauthorized));
    ASSERT_NO_FATAL_FAILURE(signon_test::ExpectNoBearerSince(fakes, mainBefore, accountBefore));
    EXPECT_EQ(authentication->getJWT(0), std::optional<std::string>(""));
    EXPECT_FALSE(authentication->isValidJWT(0));
    EXPECT_EQ(authentication->userLoginStatus(), 0);
}

// The engine's end while its time client waits for a silent server: the
// client is stopped, so the facade neither waits out the wait nor leaves the
// client running with its socket open.
TEST(TrustedTimeEngineEndTest, EndingTheEngineStopsAWaitingTimeClient) {
    quenmar_test::Home();
    QuenmarClearHooksForTests();
    QuenmarResetForTests();
    testsupport::NtpFake ntp;
    ntp.SetMode(testsupport::NtpFake::Mode::kSilent);
    mwc::NTPClient::SetTimeServer({"127.0.0.1", static_cast<std::uint16_t>(ntp.Port())});
    Quenmar::setDefaultParameters({});
    Quenmar::configure(R"({"platform":"ios","server_url":"https://mobile-alpha.example.net/"})");
    Quenmar::start();
    ASSERT_TRUE(ntp.WaitForRequests(1));
    QuenmarResetForTests();
    QuenmarClearHooksForTests();
    mwc::NTPClient::SetTimeServer({});
    EXPECT_EQ(ntp.Requests().size(), 1u);
    // The client's socket is closed: its port can be bound again.
    Orvane::Net::OrvNetworkSocketImpl probe;
    ASSERT_TRUE(probe.Socket(Orvane::Net::SOCKET_DATAGRAM));
    const int fd = probe.GetDescriptor();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(ntp.Requests()[0].clientPort));
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

}  // namespace trusted_time_end_to_end_test
