// The authentication manager end to end: it configures sign-on against the
// maker's services on 127.0.0.1 over HTTPS with every check on, a service
// ticket signs the user in, getJWT: gives a valid token, and after logout no
// request carries the user's bearer token.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/account/orvi_account_services.h"
#include "engine/account/tests/sign_on_fixture.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "tests/support/temp_dir.h"

namespace signon_test {
namespace {

TEST(AuthenticationManagerE2eTest, TicketSignInGivesAValidTokenAndLogoutDropsTheBearer) {
    testsupport::TestAuthority authority;
    testsupport::MakerServicesFake fake(authority);
    fake.AddUser({"ann@example.com", "pw", "guid-ann", "acc-ann", "Ann", 41, false});
    fake.AddServiceTicket("ticket-ann", "ann@example.com");
    vmh::Net::SetTransportSettings({authority.pemPath, false});
    gVirtualSeconds = 0;
    Orvane::OrvGetCurrent::SetSecondsSource(&VirtualSeconds);
    auto& settings = Orvane::OrvNetworkSettings::GetInstance();
    settings.Reset();
    settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(fake.MainUrl()));
    settings.SetServerURL(Orvane::SERVICE_PROFILE, UNI::String(fake.AccountUrl()));
    settings.SetAppInfo("ios", "com.example.brisel", "7.1", kDeviceId, "Brisel", "phone");
    testsupport::TempDir dir;
    orv_bus::Detail::OrvEventBus& bus = *OrviBus::GetSharedBus();
    EventLog log(bus);
    orv_bus::Detail::OrvPublisher publisher(bus, orv_bus::Detail::kSynchronousQueue);
    {
        OrviAuthenticationManager manager;
        UNI::String clientId;
        ASSERT_TRUE(settings.GetClientID(clientId));
        EXPECT_EQ(clientId, UNI::String("ORVANE_MOBILE_APP"));
        EXPECT_EQ(manager.getJWT(0), std::nullopt);
        ASSERT_TRUE(manager.configure("Brisel", "7.1", "en", kDeviceId, (dir / "login").string(),
                                      fake.MainUrl(), "phone"));
        Orvane::OrvGetCurrent::SetUTCCurrentTime(
            Velmarsh::UTL::DateTime(static_cast<unsigned long>(fake.Now())));
        publisher.send(mw::sUtcNotification{
            true, Velmarsh::UTL::DateTime(static_cast<unsigned long>(fake.Now()))});
        NetController::ConnectionStatusType reachable;
        reachable.status = NetController::ConnectionStatusType::kConnected;
        publisher.send(reachable);
        ASSERT_TRUE(log.WaitFor(Msg::kAppTokenReceived));
        ASSERT_TRUE(manager.setServiceTicket("https://app.example/sso", "ticket-ann"));
        ASSERT_TRUE(log.WaitFor(Msg::kUserTokenAvailable));
        EXPECT_EQ(manager.userLoginStatus(), 1);
        const std::optional<std::string> token = manager.getJWT(0);
        ASSERT_TRUE(token && !token->empty());
        EXPECT_TRUE(manager.isValidJWT(0));
        EXPECT_EQ(fake.Minter().Verify(*token)->sub, "guid-ann");
        EXPECT_EQ(manager.getJWT(3), std::nullopt);
        EXPECT_FALSE(manager.isValidJWT(3));
        EXPECT_EQ(manager.accessToken(), std::optional<std::string>("acc-ann"));

        manager.logout();
        ASSERT_TRUE(log.WaitFor(Msg::kUserLogout));
        const std::size_t mainBefore = fake.Main().Requests().size();
        const std::size_t accountBefore = fake.Account().Requests().size();
        // A consents read still goes out after the logout; the service
        // refuses it, as it carries no token of Ann's.
        ASSERT_TRUE(manager.controller()->RefreshConsents());
        ASSERT_TRUE(log.WaitFor(Msg::kConsentsGetUnauthorized));
        ASSERT_NO_FATAL_FAILURE(signon_test::ExpectNoBearerSince(fake, mainBefore, accountBefore));
        EXPECT_EQ(manager.getJWT(0), std::optional<std::string>(""));
        EXPECT_EQ(manager.userLoginStatus(), 0);
    }
    Orvane::OrvGetCurrent::SetSecondsSource(nullptr);
    settings.Reset();
    vmh::Net::SetTransportSettings({});
}

}  // namespace
}  // namespace signon_test
