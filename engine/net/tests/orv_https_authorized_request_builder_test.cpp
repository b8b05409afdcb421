/*
 * Builds requests with OrvHTTPSAuthorizedRequestBuilder, performs them against a loopback server
 * with a test certificate, and compares what the server received with what the settings and
 * builder calls asked for. Tokens, app details and the server address come from the process-wide
 * OrvNetworkSettings, while the endpoint, method, body and file modes come from the builder. The
 * fixture therefore resets the settings around each test. Send() is the usual path: build,
 * perform, keep the answer in lastAnswer and return the latest request from the server's log.
 */
#include "engine/net/orv_https_authorized_request_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace request_builder_test {

using Builder = Orvane::Net::OrvHTTPSAuthorizedRequestBuilder;
using Orvane::OrvNetworkRequest;
using Orvane::OrvNetworkSettings;

class RequestBuilderTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings are a singleton, so values from an earlier test would otherwise turn up as
        // extra headers. The reset has to come before the server address is set, or it would wipe
        // it.
        OrvNetworkSettings::GetInstance().Reset();
        // Makes the transport trust the test certificate, which the loopback server presents.
        vmh::Net::SetTransportSettings({ca.pemPath, false});
        OrvNetworkSettings::GetInstance().SetServerURL(Orvane::SERVICE_MAIN,
                                                       UNI::String(server.Url("/")));
    }
    void TearDown() override {
        OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // Builds, performs and returns what the server received.
    testsupport::ReceivedRequest Send(const Builder& builder) {
        // Build() hands over a raw pointer, which is owned here. The 3 is a tag that must come
        // back unchanged from GetOptionalData().
        std::unique_ptr<OrvNetworkRequest> request(builder.Build(3));
        EXPECT_EQ(request->GetOptionalData(), 3);
        EXPECT_TRUE(request->Perform());
        // Null means that no answer was kept in memory. Otherwise the caller owns the buffer and
        // must free it with delete[].
        if (char* answer = request->GetMemoryDownloadedContent()) {
            lastAnswer = answer;
            delete[] answer;
        } else {
            lastAnswer.clear();
        }
        // The log grows over a test, so the last entry is the request just sent. If none arrived,
        // an empty record lets the caller's comparisons fail without touching an empty list.
        const auto log = server.Requests();
        return log.empty() ? testsupport::ReceivedRequest{} : log.back();
    }

    // Declared before the server, which takes its address: members are constructed in this order
    // and destroyed in reverse.
    testsupport::TestCertificate ca;
    // Echoes the request body after "re:", so one answer shows both what the server got and that
    // its reply came back.
    testsupport::LoopbackServer server{
        [](const auto& r) {
            return testsupport::Reply{testsupport::RawAnswer(200, "re:" + r.body)};
        },
        &ca};
    std::string lastAnswer;
};

TEST_F(RequestBuilderTest, HeadersComeInTheirFixedOrder) {
    OrvNetworkSettings& s = OrvNetworkSettings::GetInstance();
    s.SetClientID(UNI::String("ORVANE_MOBILE_APP"));
    // Only the first three values make up the User-Agent, as "ios_com.example_5.1"; the other
    // three do not appear in it.
    s.SetAppInfo("ios", "com.example", "5.1", "dev", "App", "Phone");
    s.SetDeveloperToken(UNI::String("dev-token"));
    s.SetConfigurationToken(UNI::String("config-token"));
    s.SetAppToken(UNI::String("app-token"));
    s.SetJWTToken(UNI::String("h.p.s"));
    const auto received = Send(Builder().SetEndpointURL(UNI::String("ugc/reviews")));
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.target, "/api/v4/ugc/reviews");
    // The transport adds headers of its own, so the comparison is limited to these names.
    const std::vector<std::string> ours = {
        "X-Orvane-Client-Id",        "User-Agent",
        "X-Orvane-Developer-Token",  "X-Orvane-Configuration-Token",
        "X-Orvane-Mobile-App-Token", "Authorization"};
    // A list of pairs and not a map, because a map would lose the order under test and hide a
    // header sent twice.
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& [name, value] : received.headers) {
        if (std::find(ours.begin(), ours.end(), name) != ours.end()) seen.emplace_back(name, value);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"X-Orvane-Client-Id", "ORVANE_MOBILE_APP"},
        {"User-Agent", "ios_com.example_5.1"},
        {"X-Orvane-Developer-Token", "dev-token"},
        {"X-Orvane-Configuration-Token", "config-token"},
        {"X-Orvane-Mobile-App-Token", "app-token"},
        {"Authorization", "Bearer h.p.s"}};
    EXPECT_EQ(seen, expected);
}

// The endpoint is joined to "/api/v4/" as it stands, so a leading slash gives a double one, while
// a trailing slash is dropped.
TEST_F(RequestBuilderTest, EndpointsKeepTheirSlashesAsTheServicesExpect) {
    struct Case {
        const char* endpoint;
        const char* target;
    };
    const Case cases[] = {
        {"/uds/changes", "/api/v4//uds/changes"},
        {"ugc/reviews/", "/api/v4/ugc/reviews"},
        {"mobile_app/config", "/api/v4/mobile_app/config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endpoint);
        EXPECT_EQ(Send(Builder().SetEndpointURL(UNI::String(c.endpoint))).target, c.target);
    }
    Orvane::OrvURL query;
    // A query without attributes must not leave a bare "?" behind.
    EXPECT_EQ(Send(Builder().SetEndpointURL(UNI::String("x")).SetQueryURL(query)).target,
              "/api/v4/x");
    query.SetAttrib(UNI::String("b"), UNI::String("2 3"));
    query.SetAttrib(UNI::String("a"), UNI::String("1"));
    // The attributes were set as b, then a, yet come out sorted by name, and the space in "2 3" is
    // sent as %20.
    EXPECT_EQ(Send(Builder().SetEndpointURL(UNI::String("x")).SetQueryURL(query)).target,
              "/api/v4/x?a=1&b=2%203");
}

// The builder must use the token of the chosen kind and never fall back to the other. The third
// row has only a JWT and the fifth only a partner token, each with the opposite kind chosen, and
// neither may send anything.
TEST_F(RequestBuilderTest, TheTokenKindChoosesTheAuthorisation) {
    struct Case {
        Builder::TokenType kind;
        bool jwt;
        bool partner;
        const char* authorization;
        const char* customer;
    };
    const Case cases[] = {
        {Builder::TOKEN_JWT, true, true, "Bearer jwt.a.b", ""},
        {Builder::TOKEN_NONE, true, true, "", ""},
        {Builder::TOKEN_THIRD_PARTY, true, false, "", ""},
        {Builder::TOKEN_THIRD_PARTY, false, true, "", "partner"},
        {Builder::TOKEN_JWT, false, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        OrvNetworkSettings& s = OrvNetworkSettings::GetInstance();
        // Both are cleared on each pass, since a token from the row before would still be in the
        // settings.
        s.ClearJWTToken();
        s.ClearThirdPartyToken();
        if (c.jwt) s.SetJWTToken(UNI::String("jwt.a.b"));
        if (c.partner) s.SetThirdPartyToken(UNI::String("partner"));
        const auto received = Send(Builder().SetEndpointURL(UNI::String("a")).SetTokenType(c.kind));
        EXPECT_EQ(received.Header("Authorization"), c.authorization);
        EXPECT_EQ(received.Header("X-Orvane-Developer-Customer-Id"), c.customer);
    }
}

TEST_F(RequestBuilderTest, AfterSigningOutNoRequestCarriesTheOldBearer) {
    OrvNetworkSettings& s = OrvNetworkSettings::GetInstance();
    s.SetJWTToken(UNI::String("old.user.token"));
    // No token type is chosen here, so this also shows that the bearer token is the builder's
    // default.
    EXPECT_EQ(Send(Builder().SetEndpointURL(UNI::String("a"))).Header("Authorization"),
              "Bearer old.user.token");
    s.ClearJWTToken();
    const auto received = Send(Builder().SetEndpointURL(UNI::String("a")));
    EXPECT_EQ(received.Header("Authorization"), "");
}

// Every case sets the same body, but GET sends none, so its echo is a bare "re:". The answer to
// DELETE is not kept in memory, and HEAD has no answer body by definition. The unlisted method
// value 9 falls back to GET.
TEST_F(RequestBuilderTest, MethodsChooseWhereTheAnswerGoes) {
    struct Case {
        Builder::HTTP_Method method;
        const char* wire;
        const char* answer;
    };
    const Case cases[] = {
        {Builder::GET, "GET", "re:"},          {Builder::POST, "POST", "re:{\"a\":1}"},
        {Builder::PUT, "PUT", "re:{\"a\":1}"}, {Builder::DELETE, "DELETE", ""},
        {Builder::HEAD, "HEAD", ""},           {static_cast<Builder::HTTP_Method>(9), "GET", "re:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        const auto received = Send(Builder()
                                       .SetEndpointURL(UNI::String("m"))
                                       .SetHTTPMethod(c.method)
                                       .SetBody(UNI::String("{\"a\":1}"))
                                       .SetContentType(OrvNetworkRequest::CONTENT_JSON));
        EXPECT_EQ(received.method, c.wire);
        EXPECT_EQ(lastAnswer, c.answer);
    }
}

TEST_F(RequestBuilderTest, TheLastFileModeWins) {
    testsupport::TempDir folder;
    const std::filesystem::path upload = folder / "up.bin";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // upload reads it.
    std::ofstream(upload) << "uploaded";
    // Both file modes are set on one builder, and the later call cancels the earlier. No method is
    // chosen: the upload alone makes it a POST and, with the order reversed below, the download
    // makes it a GET.
    const auto received = Send(Builder()
                                   .SetEndpointURL(UNI::String("f"))
                                   .SetDownloadToFile(UNI::String((folder / "down").string()))
                                   .SetUploadFromFile(UNI::String(upload.string()))
                                   .SetContentType(OrvNetworkRequest::CONTENT_OCTET_STREAM));
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, "uploaded");
    // The cancelled download must not even create its file.
    EXPECT_FALSE(std::filesystem::exists(folder / "down"));
    Send(Builder()
             .SetEndpointURL(UNI::String("f"))
             .SetUploadFromFile(UNI::String(upload.string()))
             .SetDownloadToFile(UNI::String((folder / "down").string())));
    EXPECT_EQ(server.Requests().back().method, "GET");
    EXPECT_TRUE(std::filesystem::exists(folder / "down"));
}

TEST_F(RequestBuilderTest, WithoutAMainServerTheRequestFails) {
    // Drops the server address that SetUp stored.
    OrvNetworkSettings::GetInstance().Reset();
    std::unique_ptr<OrvNetworkRequest> request(Builder().SetEndpointURL(UNI::String("a")).Build(0));
    UNI::String url;
    ASSERT_TRUE(request->GetURL(url));
    // Without a server the address is only the relative part, which names no host, so Perform()
    // has nothing to connect to.
    EXPECT_EQ(url, "api/v4/a");
    EXPECT_FALSE(request->Perform());
}

TEST_F(RequestBuilderTest, ABuiltRequestRunsOnANetworkManager) {
    OrvNetworkSettings& s = OrvNetworkSettings::GetInstance();
    s.SetDeveloperToken(UNI::String("dev-token"));
    s.SetJWTToken(UNI::String("user.jwt.token"));
    Orvane::OrvNetworkManager manager;
    // The manager's thread has to be running before a request is given to it.
    ASSERT_TRUE(manager.StartThread());
    // The test keeps no pointer to the request, so it must not be touched after this call.
    manager.Execute(Builder()
                        .SetEndpointURL(UNI::String("/uds/changes"))
                        .SetHTTPMethod(Builder::POST)
                        .SetBody(UNI::String("[]"))
                        .SetContentType(OrvNetworkRequest::CONTENT_JSON)
                        .Build(0));
    // Has to come before the log is read: the request runs on the manager's thread, and the checks
    // below count on its having been sent by the time this returns.
    manager.Shutdown();
    const auto log = server.Requests();
    // Fatal, because the checks below index the entry; it also shows that the request was sent
    // once and not repeated.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].target, "/api/v4//uds/changes");
    EXPECT_EQ(log[0].body, "[]");
    EXPECT_EQ(log[0].Header("X-Orvane-Developer-Token"), "dev-token");
    EXPECT_EQ(log[0].Header("Authorization"), "Bearer user.jwt.token");
    EXPECT_EQ(log[0].Header("Content-type"), "application/json");
}

}  // namespace request_builder_test
