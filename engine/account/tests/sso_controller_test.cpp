// The sign-on controller against the maker's services faked on 127.0.0.1,
// each scenario checked by the sequence of status events it sends.

#include <json/json.h>

#include <algorithm>
#include <thread>

#include "engine/account/tests/sign_on_fixture.h"
#include "engine/account/vmh_jwts_handler.h"

namespace signon_test {
namespace {

using V = std::vector<int>;

Json::Value ParsedRecord(const std::string& text) {
    Json::Value record;
    EXPECT_TRUE(SSOController::ParseRecord(text, record)) << text;
    return record;
}

// The events without the consents reads a sign-in starts alongside.
V WithoutConsents(V events) {
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](int e) { return e <= Msg::kConsentsSetSucceded; }),
                 events.end());
    return events;
}

bool Contains(const V& events, int msg) {
    return std::find(events.begin(), events.end(), msg) != events.end();
}

TEST_F(SignOnTest, StoredLoginToken_IsRefreshedFirstThenTheProfileIsRead) {
    StoreAppData();
    const std::string stored = fake.LoginToken("ann@example.com", fake.Now() + 600);
    cache.Put("user", "{\"login\":\"ann@example.com\",\"nickname\":\"Ann\",\"userToken\":\"" +
                          stored + "\",\"loginTokenClientId\":\"ORVANE_MOBILE_APP\"}");
    Make();
    EXPECT_TRUE(Configure());
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived));
    EXPECT_EQ(log->Events(), (V{Msg::kUserLoginSuccess, Msg::kAppTokenReceived}));
    EXPECT_EQ(controller->GetUserLoginStatus(), 1);
    EXPECT_EQ(SettingsJwt(), UNI::String(stored));
    TrustedTimeKnown();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kUserProfileRefreshed));
    const auto account = Paths(fake.Account());
    ASSERT_FALSE(account.empty());
    EXPECT_EQ(account.front(), "/Authentication/refresh-token");
    const auto main = fake.Main().Requests();
    const auto profile = std::find_if(
        main.begin(), main.end(), [](const auto& r) { return r.path == "/api/v4/users/profile"; });
    ASSERT_NE(profile, main.end());
    // The profile was asked with the refreshed token, not the stored one.
    EXPECT_NE(profile->Header("Authorization"), "Bearer " + stored);
    const V events = log->Events();
    const auto available = std::find(events.begin(), events.end(), Msg::kUserTokenAvailable);
    const auto refreshed = std::find(events.begin(), events.end(), Msg::kUserProfileRefreshed);
    ASSERT_NE(available, events.end());
    EXPECT_LT(available, refreshed);
}

TEST_F(SignOnTest, SocialLoginRecord_SignsTheStoredUserOut) {
    StoreAppData();
    cache.Put("user",
              "{\"login\":\"ann@example.com\",\"userToken\":\"x.y.z\",\"socialLogin\":true,"
              "\"loginTokenClientId\":\"ORVANE_MOBILE_APP\"}");
    Make();
    Configure();
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived));
    EXPECT_EQ(log->Events(),
              (V{Msg::kUserLogoutStarting, Msg::kUserLogout, Msg::kAppTokenReceived}));
    EXPECT_EQ(controller->GetUserLoginStatus(), 0);
}

struct SignInCase {
    int status;
    V events;
};

class SignInAnswerTest : public SignOnTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInAnswerTest, A401SignsOutWhereOtherRefusalsFail) {
    Make();
    Configure();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived));
    ASSERT_TRUE(log->WaitFor(Msg::kBootstrapSucceeded));
    log->Clear();
    fake.Account().On("GET", "/Authentication/access-token",
                      testsupport::JsonAnswer(GetParam().status, "{}"));
    ASSERT_TRUE(controller->SetServiceTicket(UNI::String("https://app.example/sso"),
                                             UNI::String("ticket")));
    ASSERT_TRUE(log->WaitFor(GetParam().events.back()));
    EXPECT_EQ(log->Events(), GetParam().events);
    EXPECT_EQ(controller->GetUserLoginStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, SignInAnswerTest,
                         ::testing::Values(SignInCase{401,
                                                      {Msg::kUserLogoutStarting, Msg::kUserLogout}},
                                           SignInCase{500, {Msg::kUserLoginFailed}}));

TEST_F(SignOnTest, SignIn_ByAnotherUserSendsUserChangedFirst_AndLogoutLeavesNoBearer) {
    cache.Put("user", "{\"login\":\"\",\"previousUserID\":\"7\"}");
    ASSERT_NO_FATAL_FAILURE(StartBootstrapped());
    log->Clear();
    SignInAnn();
    // The web-shop token the sign-in goes on to fetch may already be in.
    V events = WithoutConsents(log->Events());
    events.erase(std::remove(events.begin(), events.end(), Msg::kWebTokenAvailable), events.end());
    EXPECT_EQ(events, (V{Msg::kUserChanged, Msg::kUserLoginSuccess, Msg::kUserTokenAvailable}));
    EXPECT_EQ(controller->GetUserLoginStatus(), 1);
    EXPECT_EQ(controller->GetUserID(), UNI::String("41"));
    EXPECT_FALSE(SettingsJwt().empty());

    controller->Logout();
    ASSERT_TRUE(log->WaitFor(Msg::kUserLogout));
    // The settings' JWT is gone, so no later request is authorised as Ann.
    UNI::String jwt;
    EXPECT_FALSE(Orvane::OrvNetworkSettings::GetInstance().GetJWTToken(jwt));
    EXPECT_EQ(ParsedRecord(cache.Get("user"))["previousUserID"].asString(), "41");
}

TEST_F(SignOnTest, SignIn_BySameUserSendsNoUserChanged) {
    cache.Put("user", "{\"login\":\"\",\"previousUserID\":\"41\"}");
    ASSERT_NO_FATAL_FAILURE(StartBootstrapped());
    SignInAnn();
    EXPECT_FALSE(Contains(log->Events(), Msg::kUserChanged));
}

TEST_F(SignOnTest, ConfigureTwice_ChangesNothingUnlessTheDeviceChanged) {
    StoreAppData();
    Make();
    EXPECT_TRUE(Configure());
    EXPECT_FALSE(Configure());
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived, 2));
    EXPECT_EQ(log->Events(), (V{Msg::kAppTokenReceived, Msg::kAppTokenReceived}));
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kBootstrapSucceeded));
    const auto before = fake.Main().Requests().size();
    EXPECT_TRUE(Configure("en", "device-2"));
    // A new device registers again at once, being online.
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived, 3));
    const auto requests = fake.Main().Requests();
    ASSERT_GT(requests.size(), before);
    EXPECT_TRUE(std::any_of(requests.begin() + static_cast<long>(before), requests.end(),
                            [](const auto& r) { return r.path == "/api/v4/mobile_app/register"; }));
    EXPECT_EQ(ParsedRecord(cache.Get("app"))["deviceID"].asString(), "device-2");
}

TEST_F(SignOnTest, UpperCaseLanguage_IsKeptAsGivenAndCountsUnchangedNextRun) {
    Make();
    Configure("EN");
    EXPECT_EQ(ParsedRecord(cache.Get("app"))["language"].asString(), "EN");
    cache.Put("token", "{\"token\":\"kept_token\"}");
    controller.reset();
    log->Clear();
    Make();
    Configure("EN");
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived));
    UNI::String token;
    EXPECT_TRUE(controller->GetApplicationToken(token));
    EXPECT_EQ(token, UNI::String("kept_token"));
}

TEST_F(SignOnTest, EmptyApplicationToken_IsAFailureNotAToken) {
    fake.SetAppToken("");
    Make();
    Configure();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenFailed));
    EXPECT_FALSE(Contains(log->Events(), Msg::kAppTokenReceived));
    UNI::String token;
    EXPECT_FALSE(Orvane::OrvNetworkSettings::GetInstance().GetAppToken(token));
    EXPECT_TRUE(cache.Get("token").find("\"\"") != std::string::npos);
}

TEST_F(SignOnTest, ApplicationTokenWithAHyphen_IsDiscarded) {
    fake.SetAppToken("bad-token");
    Make();
    Configure();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenFailed));
    UNI::String token;
    EXPECT_FALSE(controller->GetApplicationToken(token));
}

TEST_F(SignOnTest, GetJWT2_ExchangesTheLoginTokenAndReturnsNotValid) {
    ASSERT_NO_FATAL_FAILURE(StartBootstrapped());
    SignInAnn();
    UNI::String token;
    bool valid = true;
    EXPECT_TRUE(controller->GetJWT(vmh::eJWTClientId::kCommunity, token, valid));
    EXPECT_TRUE(token.empty());
    EXPECT_FALSE(valid);
    ASSERT_TRUE(log->WaitFor(Msg::kHlcTokenAvailable));
    const auto account = Paths(fake.Account());
    EXPECT_TRUE(std::count(account.begin(), account.end(), "/Authentication/generate-token") >= 1);
    // The result is the negation of the validity: false for a valid token.
    EXPECT_FALSE(controller->GetJWT(vmh::eJWTClientId::kCommunity, token, valid));
    EXPECT_TRUE(valid);
    EXPECT_FALSE(token.empty());
    EXPECT_TRUE(controller->RevokeJWT(vmh::eJWTClientId::kCommunity));
    EXPECT_FALSE(controller->RevokeJWT(vmh::eJWTClientId::kWebShop));
}

TEST_F(SignOnTest, GetJWT_RefusesBeforeSignIn) {
    Make();
    UNI::String token("x");
    bool valid = true;
    EXPECT_FALSE(controller->GetJWT(vmh::eJWTClientId::kApp, token, valid));
    EXPECT_TRUE(token.empty());
    EXPECT_FALSE(valid);
}

TEST_F(SignOnTest, LoginTokenRefreshAnswered401_SignsOutBeforeTheFailure) {
    StoreAppData();
    testsupport::JwtMinter stranger;
    cache.Put("user", "{\"login\":\"ann@example.com\",\"userToken\":\"" +
                          stranger.Mint({"guid-ann", "acc-ann", fake.Now() + 600}) +
                          "\",\"loginTokenClientId\":\"ORVANE_MOBILE_APP\"}");
    Make();
    Configure();
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived));
    TrustedTimeKnown();
    log->Clear();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kUserTokenFailed));
    V events = WithoutConsents(log->Events());
    events.erase(std::remove(events.begin(), events.end(), Msg::kBootstrapSucceeded), events.end());
    EXPECT_EQ(events, (V{Msg::kUserLogoutStarting, Msg::kUserLogout, Msg::kUserTokenFailed}));
    EXPECT_EQ(controller->GetUserLoginStatus(), 0);
}

TEST_F(SignOnTest, WebTokenRefreshAnswered401_FallsBackToAnExchange) {
    StoreAppData();
    cache.Put("user", "{\"login\":\"ann@example.com\",\"userToken\":\"" +
                          fake.LoginToken("ann@example.com", fake.Now() + 600) +
                          "\",\"webToken\":\"not.our.token\","
                          "\"loginTokenClientId\":\"ORVANE_MOBILE_APP\"}");
    Make();
    Configure();
    TrustedTimeKnown();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kWebTokenAvailable));
    const V events = log->Events();
    const auto failed = std::find(events.begin(), events.end(), Msg::kWebTokenFailed);
    const auto available = std::find(events.begin(), events.end(), Msg::kWebTokenAvailable);
    ASSERT_NE(failed, events.end());
    EXPECT_LT(failed, available);
    const auto account = Paths(fake.Account());
    EXPECT_NE(std::find(account.begin(), account.end(), "/Authentication/generate-token"),
              account.end());
}

TEST_F(SignOnTest, MigrationAnswered404_SignsOutAndReportsTheAccountUnregistered) {
    StoreAppData();
    cache.Put("user",
              "{\"login\":\"gone@example.com\",\"password\":\"secret\","
              "\"nickname\":\"G\",\"userID\":\"9\"}");
    Make();
    Configure();
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived));
    EXPECT_EQ(controller->GetUserLoginStatus(), 1);
    log->Clear();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kUnregisteredAccount));
    V events = log->Events();
    events.erase(std::remove(events.begin(), events.end(), Msg::kBootstrapSucceeded), events.end());
    EXPECT_EQ(events, (V{Msg::kUserLogoutStarting, Msg::kUserLogout, Msg::kUnregisteredAccount}));
    const std::string record = cache.Get("user");
    EXPECT_EQ(record.find("secret"), std::string::npos);
    EXPECT_FALSE(ParsedRecord(record).isMember("password"));
    EXPECT_EQ(ParsedRecord(record)["previousUserID"].asString(), "9");
}

TEST_F(SignOnTest, MigrationByPassword_StoresTheNewTokenWithoutThePassword) {
    StoreAppData();
    cache.Put("user", "{\"login\":\"ann@example.com\",\"password\":\"pw\",\"nickname\":\"Ann\"}");
    Make();
    controller->SetApiVersion(1);
    Configure();
    TrustedTimeKnown();
    Online();
    // The profile read after a migration counts as a re-read.
    ASSERT_TRUE(log->WaitFor(Msg::kUserProfileRefreshed));
    EXPECT_EQ(controller->GetUserLoginStatus(), 1);
    const auto main = Paths(fake.Main());
    EXPECT_NE(std::find(main.begin(), main.end(), "/api/v1/devices/secure_login"), main.end());
    const Json::Value record = ParsedRecord(cache.Get("user"));
    EXPECT_FALSE(record.isMember("password"));
    EXPECT_EQ(record["loginTokenClientId"].asString(), "ORVANE_MOBILE_APP");
    EXPECT_FALSE(record["userToken"].asString().empty());
}

class SignedInTest : public SignOnTest {
protected:
    void SetUp() override {
        fake.SetConsents("ann@example.com", {{"ANALYTICS", true}});
        ASSERT_NO_FATAL_FAILURE(StartBootstrapped());
        SignInAnn();
        ASSERT_TRUE(log->WaitFor(Msg::kConsentsGetSucceded));
        log->Clear();
    }
    int ConsentReads() {
        const auto paths = Paths(fake.Main());
        return static_cast<int>(
            std::count(paths.begin(), paths.end(), "/api/v4/consents/current_status"));
    }
};

TEST_F(SignedInTest, ConsentsADayOld_AreReturnedAndReadAgain) {
    std::map<UNI::String, bool> consents;
    ASSERT_TRUE(controller->GetConsents(consents));
    EXPECT_EQ(consents, (std::map<UNI::String, bool>{{UNI::String("ANALYTICS"), true}}));
    const int reads = ConsentReads();
    clock.Advance(25 * 3600);
    consents.clear();
    EXPECT_TRUE(controller->GetConsents(consents));
    EXPECT_EQ(consents.size(), 1u);
    ASSERT_TRUE(fake.Main().WaitForRequests(fake.Main().Requests().size() + 0));
    ASSERT_TRUE(testsupport::Eventually([&] { return ConsentReads() == reads + 1; }));
}

TEST_F(SignedInTest, MarineContentConsent_IsWrittenToTheContentSharingService) {
    ASSERT_TRUE(controller->SetConsents(
        {{UNI::String("marineContentShareConsent"), true}, {UNI::String("ANALYTICS"), false}}));
    ASSERT_TRUE(log->WaitFor(Msg::kConsentsSetSucceded));
    const auto requests = fake.ContentSharing().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/v1/consents/set");
    EXPECT_EQ(requests[0].body,
              "{\"consents\":{\"ANALYTICS\":false,\"MARINE_CONTENT_SHARING\":true}}\n");
    ASSERT_TRUE(log->WaitFor(Msg::kConsentsGetSucceded));
}

TEST_F(SignedInTest, ConsentsAnswerThatIsNoJson_IsAFailedReadAndKeepsTheLastTime) {
    fake.Main().On("GET", "/api/v4/consents/current_status",
                   testsupport::TextAnswer(200, "<html>maintenance</html>"));
    clock.Advance(25 * 3600);
    std::map<UNI::String, bool> consents;
    ASSERT_TRUE(controller->GetConsents(consents));
    ASSERT_TRUE(log->WaitFor(Msg::kConsentsGetFailed));
    EXPECT_FALSE(Contains(log->Events(), Msg::kConsentsGetSucceded));
    // Still a day old: the next look asks again.
    const int reads = ConsentReads();
    ASSERT_TRUE(controller->GetConsents(consents));
    EXPECT_EQ(consents.size(), 1u);
    ASSERT_TRUE(testsupport::Eventually([&] { return ConsentReads() == reads + 1; }));
}

TEST_F(SignedInTest, InvalidationToken_IsASettingEmptyByDefault) {
    EXPECT_TRUE(SSOController::GetInvalidationToken().empty());
    const UNI::String before = SettingsJwt();
    controller->InvalidateLoginJwt();
    EXPECT_EQ(SettingsJwt(), before);
    const UNI::String invalid(fake.Minter().Mint({"nobody", "none", fake.Now() + 60}));
    SSOController::SetInvalidationToken(invalid);
    controller->InvalidateLoginJwt();
    SSOController::SetInvalidationToken(UNI::String());
    EXPECT_EQ(SettingsJwt(), invalid);
}

TEST_F(SignOnTest, ThirdPartyToken_EmptiesTheSettingsJwt_OnlyInLoginMode1) {
    auto& settings = Orvane::OrvNetworkSettings::GetInstance();
    settings.SetJWTToken(UNI::String(fake.LoginToken("ann@example.com", fake.Now() + 600)));
    Make(SSOController::kThirdPartyLogin);
    EXPECT_TRUE(Configure());
    EXPECT_TRUE(controller->SetThirdPartyToken(UNI::String("partner-token")));
    ASSERT_TRUE(log->WaitFor(Msg::kThirdPartyTokenSet));
    UNI::String value;
    EXPECT_FALSE(settings.GetJWTToken(value));
    EXPECT_TRUE(settings.GetThirdPartyToken(value));
    EXPECT_EQ(value, UNI::String("partner-token"));
    EXPECT_TRUE(controller->GetThirdPartyToken(value));
    bool valid = true;
    EXPECT_FALSE(controller->GetJWT(vmh::eJWTClientId::kApp, value, valid));
    EXPECT_FALSE(controller->RefreshConsents());
}

TEST_F(SignOnTest, ConfigureWithoutAStoredLoginToken_LeavesNoBearerInTheSettings) {
    auto& settings = Orvane::OrvNetworkSettings::GetInstance();
    settings.SetJWTToken(UNI::String(fake.LoginToken("ann@example.com", fake.Now() + 600)));
    Make();
    EXPECT_FALSE(controller->SetThirdPartyToken(UNI::String("partner-token")));
    EXPECT_FALSE(controller->Configure(
        UNI::String(), UNI::String("7.1"), UNI::String(kDeviceId), UNI::String(fake.MainUrl()),
        UNI::String("en"), Orvane::ORVNET_APP_PLATFORM_IOS, UNI::String("phone"), UNI::String()));
    EXPECT_TRUE(cache.Get("app").empty());
    EXPECT_TRUE(Configure());
    UNI::String value;
    EXPECT_FALSE(settings.GetJWTToken(value));
    EXPECT_EQ(controller->GetUserLoginStatus(), 0);
}

TEST_F(SignOnTest, ReachableStatusBeforeConfigure_IsLostUntilTheNextOne) {
    Make();
    Online();
    Configure();
    UNI::String token;
    // Still offline: asking for the token registers nothing.
    EXPECT_FALSE(controller->GetApplicationToken(token));
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kAppTokenReceived));
    const auto paths = Paths(fake.Main());
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/v4/mobile_app/register"), 1);
    EXPECT_TRUE(controller->GetApplicationToken(token));
    EXPECT_EQ(token, UNI::String("fake_app_token_1"));
}

// A token handler that does what the test says, and lets the test report
// expiries from a thread of its own, as the real handler's timer does.
class ScriptedHandler : public vmh::IJWTsHandler {
public:
    void SetOwnerIf(vmh::IJWTsHandlerOwner* owner) override {
        if (owner) owner->RegisterConnectivityCB([](bool) {});
    }
    void AddToken(vmh::eJWTClientId c, const UNI::String& t,
                  const Velmarsh::UTL::DateTime&) override {
        std::lock_guard lock(mutex);
        tokens[c] = {t, validOnAdd};
    }
    std::pair<UNI::String, bool> GetJWT(vmh::eJWTClientId c) override {
        std::lock_guard lock(mutex);
        const auto it = tokens.find(c);
        return it == tokens.end() ? std::pair<UNI::String, bool>{} : it->second;
    }
    void RevokeJWT(vmh::eJWTClientId c) override {
        std::lock_guard lock(mutex);
        tokens.erase(c);
    }
    void SetExpiredJwtCB(ExpiredJwtCallback cb) override {
        std::lock_guard lock(mutex);
        expired = std::move(cb);
    }
    void SignalUTCAvailable() override {}
    void Expire(vmh::eJWTClientId c) {
        ExpiredJwtCallback cb;
        {
            std::lock_guard lock(mutex);
            tokens[c].second = false;
            cb = expired;
        }
        if (cb) cb(c);
    }

    std::mutex mutex;
    std::map<vmh::eJWTClientId, std::pair<UNI::String, bool>> tokens;
    ExpiredJwtCallback expired;
    bool validOnAdd = true;
};

TEST_F(SignOnTest, ExpiryFromTheTimerThread_RefreshesUnderTheLock) {
    StoreAppData();
    auto handler = std::make_unique<ScriptedHandler>();
    ScriptedHandler* scripted = handler.get();
    SSOController::Options options;
    options.jwtsHandler = std::move(handler);
    Make(SSOController::kSSOLogin, std::move(options));
    Configure();
    Online();
    ASSERT_TRUE(log->WaitFor(Msg::kBootstrapSucceeded));
    SignInAnn();
    const auto refreshes = [&] {
        const auto paths = Paths(fake.Account());
        return std::count(paths.begin(), paths.end(), "/Authentication/refresh-token");
    };
    const auto before = refreshes();
    // The app's threads keep using the controller meanwhile.
    std::thread timer([&] { scripted->Expire(vmh::eJWTClientId::kApp); });
    for (int i = 0; i < 50; ++i) (void)controller->GetUserLoginStatus();
    timer.join();
    ASSERT_TRUE(log->WaitFor(Msg::kUserTokenAvailable, 2));
    EXPECT_EQ(refreshes(), before + 1);
}

}  // namespace
}  // namespace signon_test
