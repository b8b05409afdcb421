/*
 * Pins how the process-wide network settings store, the address and platform helpers and the
 * developer token reader treat good, empty and malformed input. The settings tests all work on one
 * singleton: a setter stores a value, the matching getter reads it back, and the fixture resets
 * the store around each test. A getter tells by its bool whether the field is filled and leaves
 * its out argument alone when it is not. The helper and token tests at the end need no fixture and
 * run tables of inputs against expected results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/downloads/orv_authorized_network_request.h"
#include "engine/foundation/formats/orv_digest_base64.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/orv_network_utilities.h"

namespace {

// The settings object outlives each test, so it is reset on both sides: before, in case other code
// in the process has filled it, and after, so that nothing leaks into tests outside this fixture.
class NetworkSettingsTest : public testing::Test {
protected:
    void SetUp() override { Orvane::OrvNetworkSettings::GetInstance().Reset(); }
    void TearDown() override { Orvane::OrvNetworkSettings::GetInstance().Reset(); }
};

// A token of three parts whose payload is the given JSON.
UNI::String Jwt(const std::string& payload) {
    // Base64url pads with '=' when the length is no multiple of 3, while a JWT part carries no
    // padding, hence the loop that strips it. The payload used below with "user-1" and "access-1"
    // is 33 bytes, which gives 44 characters and nothing to strip.
    std::string encoded = base64url_encode(reinterpret_cast<const unsigned char*>(payload.data()),
                                           static_cast<unsigned int>(payload.size()))
                              .toUtf8();
    while (!encoded.empty() && encoded.back() == '=') encoded.pop_back();
    // The outer two parts are fixed text; only the payload between the dots changes from test to
    // test.
    return UNI::String("eyJhbGciOiJub25lIn0." + encoded + ".sig");
}

// Reads one field through a pointer to its getter and drops the bool. A result of "untouched"
// therefore means that the getter found nothing and did not write.
std::string Get(bool (Orvane::OrvNetworkSettings::*getter)(UNI::String&) const) {
    UNI::String value("untouched");
    (Orvane::OrvNetworkSettings::GetInstance().*getter)(value);
    // Converted to std::string so that callers can compare it with plain literals.
    return value.toUtf8();
}

// Runs the same sequence over four setter and getter pairs. Since all rows share the store, the
// refused first read of each later row also shows that storing one token does not fill another.
TEST_F(NetworkSettingsTest, TokenSettersRefuseEmptyValuesAndGettersReportEmptyFields) {
    using S = Orvane::OrvNetworkSettings;
    S& s = S::GetInstance();
    // Pointers to members let one loop body drive every pair; the getter type needs the const to
    // match.
    struct Case {
        bool (S::*set)(const UNI::String&);
        bool (S::*get)(UNI::String&) const;
    };
    const Case cases[] = {{&S::SetDeveloperToken, &S::GetDeveloperToken},
                          {&S::SetConfigurationToken, &S::GetConfigurationToken},
                          {&S::SetAppToken, &S::GetAppToken},
                          {&S::SetThirdPartyToken, &S::GetThirdPartyToken}};
    for (const Case& c : cases) {
        UNI::String out("untouched");
        EXPECT_FALSE((s.*c.get)(out));
        // The sentinel survives, so callers may keep a default in the out argument and ignore the
        // bool.
        EXPECT_EQ(out, "untouched");
        EXPECT_TRUE((s.*c.set)(UNI::String("first")));
        // An empty value is refused and does not erase: the next two checks still find "first".
        // Emptying a token takes a Clear method or Reset.
        EXPECT_FALSE((s.*c.set)(UNI::String()));
        EXPECT_TRUE((s.*c.get)(out));
        EXPECT_EQ(out, "first");
    }
}

TEST_F(NetworkSettingsTest, DeveloperTokenAlsoAuthorisesTheDownloadLibrary) {
    // The test above stores a developer token too, so when both run in one process this holds only
    // because Reset also clears what the download library reports.
    EXPECT_EQ(OrvAuthorizedNetworkRequest::GetAuthorizationToken(), "");
    ASSERT_TRUE(Orvane::OrvNetworkSettings::GetInstance().SetDeveloperToken(UNI::String("dev")));
    EXPECT_EQ(OrvAuthorizedNetworkRequest::GetAuthorizationToken(), "dev");
    // The refused empty token must not reach the library either, or downloads would lose their
    // authorisation while the settings still hold "dev".
    EXPECT_FALSE(Orvane::OrvNetworkSettings::GetInstance().SetDeveloperToken(UNI::String()));
    EXPECT_EQ(OrvAuthorizedNetworkRequest::GetAuthorizationToken(), "dev");
}

TEST_F(NetworkSettingsTest, ServiceTableKeepsOneUrlPerService) {
    Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    UNI::String url;
    // A service without a stored URL is reported as missing, not as an empty address.
    EXPECT_FALSE(s.GetServiceURL(Orvane::SERVICE_WEATHER, url));
    EXPECT_TRUE(s.SetServerURL(Orvane::SERVICE_WEATHER, UNI::String("https://w.example.net/")));
    // The refused empty URL leaves the first one in place, which the read after it confirms.
    EXPECT_FALSE(s.SetServerURL(Orvane::SERVICE_WEATHER, UNI::String()));
    ASSERT_TRUE(s.GetServiceURL(Orvane::SERVICE_WEATHER, url));
    EXPECT_EQ(url, "https://w.example.net/");
    // A second URL for the same service replaces the first; no list is kept.
    EXPECT_TRUE(s.SetServerURL(Orvane::SERVICE_WEATHER, UNI::String("https://v.example.net/")));
    ASSERT_TRUE(s.GetServiceURL(Orvane::SERVICE_WEATHER, url));
    EXPECT_EQ(url, "https://v.example.net/");
    // Filling the weather entry gives no fallback for other services.
    EXPECT_FALSE(s.GetServiceURL(Orvane::SERVICE_MAIN, url));
}

TEST_F(NetworkSettingsTest, ClientIdIsOneOfTheTwoAcceptedTexts) {
    Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    EXPECT_TRUE(s.SetClientID(UNI::String("ORVANE_MOBILE_APP")));
    // The comparison is exact, so the same letters in lower case are refused. After both refusals
    // the earlier accepted text is still there.
    EXPECT_FALSE(s.SetClientID(UNI::String("orvane_mobile_app")));
    EXPECT_FALSE(s.SetClientID(UNI::String("OTHER")));
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetClientID), "ORVANE_MOBILE_APP");
    EXPECT_TRUE(s.SetClientID(UNI::String("ORVANE_MOBILE_SDK_2")));
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetClientID), "ORVANE_MOBILE_SDK_2");
}

// A well-formed token fills three fields at once: the raw token, the GUID from "sub" and the OAuth
// value from "acc".
TEST_F(NetworkSettingsTest, JwtGivesGuidAndOauthAndABadOneKeepsThem) {
    Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    const UNI::String good = Jwt(R"({"sub":"user-1","acc":"access-1"})");
    EXPECT_TRUE(s.SetJWTToken(good));
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetGUID), "user-1");
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetOauth), "access-1");
    // Two parts only: stored, refused for the identity, which stays.
    EXPECT_FALSE(s.SetJWTToken(UNI::String("abc.def")));
    // A false result does not mean that nothing changed. The raw token is now "abc.def" while GUID
    // and OAuth still come from the earlier one, so the three fields can belong to different
    // tokens.
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetJWTToken), "abc.def");
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetGUID), "user-1");
    // The empty token, unlike the malformed one, is turned away before it is stored.
    EXPECT_FALSE(s.SetJWTToken(UNI::String()));
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetJWTToken), "abc.def");
}

TEST_F(NetworkSettingsTest, SigningOutClearsTheUsersTokens) {
    Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    ASSERT_TRUE(s.SetJWTToken(Jwt(R"({"sub":"user-1","acc":"access-1"})")));
    ASSERT_TRUE(s.SetAppToken(UNI::String("app")));
    ASSERT_TRUE(s.SetThirdPartyToken(UNI::String("partner")));
    // Also drops the GUID and OAuth value taken from the token; there is no separate clear call
    // for them here, yet the loop below expects both to be gone.
    s.ClearJWTToken();
    s.ClearAppToken();
    s.ClearThirdPartyToken();
    // The getters share one signature, so the braced list has a single element type and auto can
    // deduce it.
    for (auto getter :
         {&Orvane::OrvNetworkSettings::GetJWTToken, &Orvane::OrvNetworkSettings::GetGUID,
          &Orvane::OrvNetworkSettings::GetOauth, &Orvane::OrvNetworkSettings::GetAppToken,
          &Orvane::OrvNetworkSettings::GetThirdPartyToken}) {
        UNI::String out;
        EXPECT_FALSE((s.*getter)(out));
    }
}

TEST_F(NetworkSettingsTest, UserAgentNeedsPlatformBundleAndVersion) {
    Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    // The third argument, the version, is empty here. The agent is then not built at all, and the
    // sentinel comes back from Get.
    s.SetAppInfo("ios", "com.example", "", "dev", "App", "Phone");
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetUserAgent), "untouched");
    s.SetAppInfo("ios", "com.example", "5.1", "dev", "App", "Phone");
    // The agent joins the first three arguments with underscores: "ios", "com.example" and "5.1".
    // The remaining ones go to the device id, application name and device name.
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetUserAgent), "ios_com.example_5.1");
    EXPECT_EQ(Get(&Orvane::OrvNetworkSettings::GetDeviceId), "dev");
    EXPECT_EQ(s.GetAppDisplayName(), "App");
    EXPECT_EQ(s.GetDeviceName(), "Phone");
    EXPECT_FALSE(s.SetSDKVersion(""));
    EXPECT_TRUE(s.SetSDKVersion("2.0"));
    EXPECT_EQ(s.GetSDKVersion(), "2.0");
}

TEST_F(NetworkSettingsTest, DeviceTypeTakesOnlyPhoneAndTablet) {
    Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    // Until a type is set the text is empty; neither phone nor tablet is assumed.
    EXPECT_EQ(s.GetDeviceType(), "");
    s.SetDeviceType(Orvane::ORVNET_DEVICE_TABLET);
    // 0 is neither of the two accepted types. The call has no result to report that, so the proof
    // is that "tablet" from the line before stays.
    s.SetDeviceType(static_cast<Orvane::ORVNET_DEVICE_TYPE>(0));
    EXPECT_EQ(s.GetDeviceType(), "tablet");
    s.SetDeviceType(Orvane::ORVNET_DEVICE_PHONE);
    EXPECT_EQ(s.GetDeviceType(), "phone");
}

// Covers three helpers that keep no state between calls, so the order of the checks does not
// matter.
TEST(NetworkUtilitiesTest, AddressesAreBroughtToTheWantedScheme) {
    struct Case {
        const char* address;
        bool secure;
        const char* expected;
    };
    const Case cases[] = {
        {"http://a.example.net", true, "https://a.example.net/"},
        {"https://a.example.net/", false, "http://a.example.net/"},
        {"", true, "https://"},
        {"a.example.net/x", true, "https://a.example.net/x/"},
        {"https://a.example.net/", true, "https://a.example.net/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        UNI::String address(c.address);
        Orvane::OrvNetworkUtilities::ValidateServerAddress(address, c.secure);
        EXPECT_EQ(address.toUtf8(), c.expected);
    }
    // Value 4 maps to "0", while Fathoms maps to "3".
    EXPECT_EQ(Orvane::OrvNetworkUtilities::GetNetworkIDStr(static_cast<Orvane::DepthUnit>(4)), "0");
    EXPECT_EQ(Orvane::OrvNetworkUtilities::GetNetworkIDStr(Orvane::DepthUnit::Fathoms), "3");
    // Starts non-empty to show that a failed lookup overwrites it with "". The getters of the
    // settings object behave the other way and leave their argument alone.
    UNI::String platform("x");
    EXPECT_FALSE(Orvane::OrvNetworkApplicationInfo(UNI::String("a"), UNI::String("1"),
                                                   static_cast<Orvane::ORVNET_APP_PLATFORM>(2))
                     .GetApplicationPlatformString(platform));
    EXPECT_EQ(platform, "");
    EXPECT_TRUE(Orvane::OrvNetworkApplicationInfo(UNI::String("a"), UNI::String("1"),
                                                  Orvane::ORVNET_APP_PLATFORM_ANDROID)
                    .GetApplicationPlatformString(platform));
    EXPECT_EQ(platform, "android");
}

TEST(DeveloperTokenTest, ReadsPlatformAndServer) {
    struct Case {
        const char* token;
        bool accepted;
    };
    const Case cases[] = {
        {R"({"platform":"ios","server_url":"https://a.example.net/","extra":1})", true},
        {R"({"platform":"ios"})", false},
        {R"({"platform":1,"server_url":"https://a.example.net/"})", false},
        {R"(["platform","server_url"])", false},
        {R"({"platform":"i\u0000os","server_url":"https://a.example.net/"})", false},
        {"not json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const auto token = Orvane::ReadDeveloperToken(c.token);
        EXPECT_EQ(token.has_value(), c.accepted);
        // Rejected rows have no value to dereference, so the members are compared only when one
        // came back.
        if (token) {
            EXPECT_EQ(token->platform, "ios");
            EXPECT_EQ(token->serverUrl, "https://a.example.net/");
        }
    }
}

}  // namespace
