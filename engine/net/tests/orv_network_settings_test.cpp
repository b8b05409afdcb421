#include <gtest/gtest.h>

#include "engine/foundation/bus/orvi_bus.h"
#include "engine/net/mwc_ntp_client.h"
#include "engine/net/orv_network_settings.h"

namespace {

class NetworkSettingsTest : public testing::Test {
protected:
    void SetUp() override { Orvane::OrvNetworkSettings::GetInstance().Reset(); }
    void TearDown() override { Orvane::OrvNetworkSettings::GetInstance().Reset(); }
};

TEST_F(NetworkSettingsTest, StoresWhatItIsGivenAndIgnoresEmptyValues) {
    Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    s.SetDeveloperToken("token");
    s.SetDeveloperToken("");
    EXPECT_EQ(s.GetDeveloperToken(), "token");
    s.SetServerURL(Orvane::NetworkService::WeatherApi, "https://w.example.net/");
    s.SetServerURL(Orvane::NetworkService::WeatherApi, "");
    s.SetServerURL(static_cast<Orvane::NetworkService>(10), "https://x.example.net/");
    EXPECT_EQ(s.GetServerURL(Orvane::NetworkService::WeatherApi), "https://w.example.net/");
    EXPECT_EQ(s.GetServerURL(static_cast<Orvane::NetworkService>(10)), "");
    s.SetDeviceType(1);
    s.SetDeviceType(7);
    EXPECT_EQ(s.GetDeviceType(), 1);
    s.SetAppInfo("ios", "com.example", "5.1", "dev", "App", "Phone");
    EXPECT_EQ(s.GetAppInfo(),
              (Orvane::OrvAppInfo{"ios", "com.example", "5.1", "dev", "App", "Phone"}));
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
        if (token) {
            EXPECT_EQ(token->platform, "ios");
            EXPECT_EQ(token->serverUrl, "https://a.example.net/");
        }
    }
}

TEST(NtpClientTest, ThreadEndsAtOnceWithoutATimeServer) {
    mwc::NTPClient client(OrviBus::GetSharedBus());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.Join());
    EXPECT_EQ(client.QueriesAttempted(), 0);
    client.SetTimeServer("127.0.0.1");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.Join());
    EXPECT_EQ(client.QueriesAttempted(), 1);
}

}  // namespace
