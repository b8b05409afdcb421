#include "tests/support/service_fakes.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/jwt_minter.h"
#include "tests/support/tests/curl_client.h"

namespace {

using testsupport::FakeChartFile;
using testsupport::FakeUser;
using testsupport::MakerServicesFake;
using testsupport_tests::Fetch;
using testsupport_tests::Fetched;

Json::Value Parse(const std::string& text) {
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text;
    return root;
}

TEST(JwtMinter, SignsHs256AsAnIndependentImplementationDoes) {
    const testsupport::JwtMinter minter("test secret");
    const std::string token = minter.Mint({"guid-1", "acc-1", 1800000000});
    const std::size_t last = token.rfind('.');
    // Python's own HMAC and base64 over the same signed part.
    const testsupport::ProgramResult python = testsupport::RunProgram(
        {"/usr/bin/python3", "-c",
         "import base64,hashlib,hmac,sys\n"
         "d=hmac.new(b'test secret',sys.argv[1].encode(),hashlib.sha256).digest()\n"
         "print(base64.urlsafe_b64encode(d).decode().rstrip('='))\n"
         "p=sys.argv[1].split('.')[1]\n"
         "print(base64.urlsafe_b64decode(p+'='*(-len(p)%4)).decode())",
         token.substr(0, last)});
    ASSERT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(python.output, token.substr(last + 1) + "\n" +
                                 R"({"sub":"guid-1","acc":"acc-1","exp":1800000000})" + "\n");

    const auto claims = minter.Verify(token);
    ASSERT_TRUE(claims.has_value());
    EXPECT_EQ(claims->sub, "guid-1");
    EXPECT_EQ(claims->acc, "acc-1");
    EXPECT_EQ(claims->exp, 1800000000);
    std::string tampered = token;
    tampered[last + 3] = tampered[last + 3] == 'A' ? 'B' : 'A';
    for (const std::string& bad :
         {tampered, testsupport::JwtMinter("other").Mint({"guid-1", "", 1}), std::string("a.b"),
          token + ".x", std::string()}) {
        EXPECT_FALSE(minter.Verify(bad).has_value()) << bad;
    }
}

TEST(JwtMinter, Base64UrlRoundTripsEveryLength) {
    std::string bytes;
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(testsupport::FromBase64Url(testsupport::Base64Url(bytes)), bytes);
        bytes += static_cast<char>(0xF0 + n);
    }
    EXPECT_EQ(testsupport::Base64Url("\xfb\xff"), "-_8");
    EXPECT_FALSE(testsupport::FromBase64Url("a+b=").has_value());
    EXPECT_FALSE(testsupport::FromBase64Url("abcde").has_value());
}

TEST(UtcText, WritesTheServicesTimeForm) {
    EXPECT_EQ(testsupport::UtcText(1697081120), "2023-10-12T03:25:20Z");
    EXPECT_EQ(testsupport::UtcText(testsupport::kFakeNowSeconds), "2027-01-01T00:00:00Z");
}

class MakerServicesFakeTest : public ::testing::Test {
protected:
    MakerServicesFakeTest() {
        fakes_.AddUser(kSkipper);
        fakes_.AddUser({"crew@example.test", "crew pw", "guid-crew", "acc-crew", "", 43, true});
    }

    Fetched Call(const std::string& method, const std::string& url, const std::string& body = {},
                 const std::string& token = {}) const {
        Fetch fetch{url, method};
        fetch.caFile = authority_.pemPath;
        if (method != "GET" && method != "HEAD") {
            fetch.body = body;
            fetch.sendBody = true;
            fetch.headers.push_back("Content-Type: application/json");
        }
        if (!token.empty()) fetch.headers.push_back("Authorization: Bearer " + token);
        return testsupport_tests::Perform(fetch);
    }
    std::string Token() const { return fakes_.LoginToken(kSkipper.email, fakes_.Now() + 600); }

    const FakeUser kSkipper{
        "skipper@example.test", "s3cret", "guid-skipper", "acc-skipper", "Skipper", 42, false};
    testsupport::TestAuthority authority_;
    MakerServicesFake fakes_{authority_};
};

TEST_F(MakerServicesFakeTest, ServesEachServiceOverHttpsOnItsOwnLoopbackServer) {
    const std::string urls[] = {fakes_.MainUrl(), fakes_.AccountUrl(), fakes_.ContentSharingUrl(),
                                fakes_.ChartFilesUrl(), fakes_.DescriptionsUrl()};
    for (std::size_t i = 0; i < std::size(urls); ++i) {
        EXPECT_EQ(urls[i].rfind("https://127.0.0.1:", 0), 0u) << urls[i];
        EXPECT_EQ(urls[i].back(), '/');
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(urls[i], urls[j]);
    }
    // Every check on: the test authority's file is all a client needs.
    EXPECT_EQ(Call("POST", fakes_.MainUrl() + "api/v4/sdk/bootstrap", "{}").status, 200);
}

TEST_F(MakerServicesFakeTest, SignsInWithEmailAndPasswordOnBothPaths) {
    for (const char* path : {"devices/secure_login", "api/v1/devices/secure_login"}) {
        SCOPED_TRACE(path);
        const Fetched ok =
            Call("POST", fakes_.MainUrl() + path,
                 R"({"device_uuid":"d-1","email":"skipper@example.test","password":"s3cret"})");
        ASSERT_EQ(ok.status, 200) << ok.body;
        const Json::Value answer = Parse(ok.body);
        const auto claims = fakes_.Minter().Verify(answer["token"].asString());
        ASSERT_TRUE(claims.has_value());
        EXPECT_EQ(claims->sub, "guid-skipper");
        EXPECT_EQ(claims->acc, "acc-skipper");
        EXPECT_EQ(claims->exp, testsupport::kFakeNowSeconds + 3600);
        EXPECT_EQ(answer["utcExpiration"].asString(), "2027-01-01T01:00:00Z");

        EXPECT_EQ(Call("POST", fakes_.MainUrl() + path,
                       R"({"device_uuid":"d-1","email":"skipper@example.test","password":"no"})")
                      .status,
                  401);
        EXPECT_EQ(Call("POST", fakes_.MainUrl() + path,
                       R"({"device_uuid":"d-1","email":"nobody@example.test","password":"x"})")
                      .status,
                  404);
        EXPECT_EQ(Call("POST", fakes_.MainUrl() + path, "not json").status, 400);
    }
}

TEST_F(MakerServicesFakeTest, RegistersTheInstallationAndAnswersBootstrap) {
    fakes_.SetAppToken("app_TOKEN_7");
    const Fetched registered = Call(
        "POST", fakes_.MainUrl() + "api/v4/mobile_app/register",
        R"({"device":{"uuid":"d-1","model":"phone"},"mobile_app":{"name":"Brisel","bundle_identifier":"b","version":"1","sdk_version":""}})");
    EXPECT_EQ(registered.status, 200);
    EXPECT_EQ(Parse(registered.body)["token"].asString(), "app_TOKEN_7");
    EXPECT_EQ(Call("POST", fakes_.MainUrl() + "api/v4/mobile_app/register", "{}").status, 400);
    EXPECT_EQ(Call("POST", fakes_.MainUrl() + "api/v4/sdk/bootstrap", "").status, 200);
}

TEST_F(MakerServicesFakeTest, ReadsAndChangesTheProfileOnlyWithAValidToken) {
    const Fetched profile = Call("GET", fakes_.MainUrl() + "api/v4/users/profile", {}, Token());
    ASSERT_EQ(profile.status, 200);
    const Json::Value p = Parse(profile.body);
    EXPECT_EQ(p["email"].asString(), "skipper@example.test");
    EXPECT_EQ(p["nickname"].asString(), "Skipper");
    EXPECT_TRUE(p["user_id"].isIntegral());
    EXPECT_EQ(p["user_id"].asInt64(), 42);
    EXPECT_FALSE(p["password_weak"].asBool());
    EXPECT_EQ(p["guid"].asString(), "guid-skipper");

    EXPECT_EQ(Call("PUT", fakes_.MainUrl() + "api/v4/users/profile",
                   R"({"user":{"nickname":"Bosun"}})", Token())
                  .status,
              200);
    EXPECT_EQ(
        Parse(Call("GET", fakes_.MainUrl() + "api/v4/users/profile", {}, Token()).body)["nickname"]
            .asString(),
        "Bosun");

    const std::string expired = fakes_.LoginToken(kSkipper.email, fakes_.Now());
    const std::string foreign =
        testsupport::JwtMinter().Mint({"guid-skipper", "", fakes_.Now() + 60});
    for (const std::string& token : {std::string(), expired, foreign, std::string("junk")}) {
        EXPECT_EQ(Call("GET", fakes_.MainUrl() + "api/v4/users/profile", {}, token).status, 401);
    }
    // The fakes' clock decides what is expired.
    const std::string token = Token();
    fakes_.SetNow(fakes_.Now() + 601);
    EXPECT_EQ(Call("GET", fakes_.MainUrl() + "api/v4/users/profile", {}, token).status, 401);
}

TEST_F(MakerServicesFakeTest, AnswersTheRemoteConfigurationOnBothPaths) {
    fakes_.SetRemoteSettings(
        {{"max_tiles_number", "5000"}, {"server_utc_time", "2027-01-01T00:00:00Z"}});
    for (const char* path :
         {"api/v4/mobile_app/config?language=en", "api/v4//mobile_app/config?language=en"}) {
        const Fetched got = Call("GET", fakes_.MainUrl() + path);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.body, R"({"settings_list":[{"key":"max_tiles_number","value":"5000"},)"
                            R"({"key":"server_utc_time","value":"2027-01-01T00:00:00Z"}]})");
    }
    EXPECT_EQ(fakes_.Main().Requests()[0].query, "language=en");
}

TEST_F(MakerServicesFakeTest, KeepsConsentsWrittenToEitherServiceAndReadsThemBack) {
    const std::string main = fakes_.MainUrl() + "api/v4/consents/";
    EXPECT_EQ(Call("GET", main + "current_status", {}, Token()).body, R"({"consents":{}})");
    EXPECT_EQ(Call("POST", main + "set", R"({"consents":{"analytics":true}})", Token()).status,
              200);
    EXPECT_EQ(Call("POST", fakes_.ContentSharingUrl() + "api/v1/consents/set",
                   R"({"consents":{"MARINE_CONTENT_SHARING":true,"analytics":false}})", Token())
                  .status,
              200);
    const Json::Value read = Parse(Call("GET", main + "current_status", {}, Token()).body);
    EXPECT_FALSE(read["consents"]["analytics"]["isConsentGranted"].asBool());
    EXPECT_TRUE(read["consents"]["marineContentShareConsent"]["isConsentGranted"].asBool());
    EXPECT_EQ(fakes_.Consents(kSkipper.email).size(), 2u);

    struct Case {
        std::string url;
        std::string body;
        std::string token;
        long status;
    };
    const Case kRefused[] = {
        {main + "set", R"({"consents":{"analytics":true}})", "", 401},
        {main + "current_status", "", "", 401},
        {main + "set", R"({"consents":{"MARINE_CONTENT_SHARING":true}})", Token(), 400},
        {main + "set", R"({"consents":{}})", Token(), 400},
        {main + "set", R"({"consents":{"analytics":"yes"}})", Token(), 400},
        {fakes_.ContentSharingUrl() + "api/v1/consents/set", "[]", Token(), 400},
    };
    for (const Case& c : kRefused) {
        SCOPED_TRACE(c.url + " " + c.body);
        EXPECT_EQ(Call(c.body.empty() ? "GET" : "POST", c.url, c.body, c.token).status, c.status);
    }
    EXPECT_EQ(fakes_.Consents(kSkipper.email).size(), 2u);
}

TEST_F(MakerServicesFakeTest, TradesAServiceTicketOnceAndRefreshesAndExchangesTokens) {
    fakes_.AddServiceTicket("ST-1", kSkipper.email);
    const std::string ticketUrl =
        fakes_.AccountUrl() +
        "Authentication/access-token?serviceUrl=https%3A%2F%2Fsso&serviceTicket=ST-1";
    const Fetched first = Call("GET", ticketUrl);
    ASSERT_EQ(first.status, 200);
    const Json::Value token = Parse(first.body);
    ASSERT_TRUE(token.isString()) << first.body;
    EXPECT_EQ(fakes_.Minter().Verify(token.asString())->sub, "guid-skipper");
    EXPECT_EQ(Call("GET", ticketUrl).status, 401);  // used up
    EXPECT_EQ(
        Call("GET", fakes_.AccountUrl() + "Authentication/access-token?serviceTicket=ST-1").status,
        400);

    fakes_.SetNow(fakes_.Now() + 100);
    const std::string old = fakes_.LoginToken(kSkipper.email, fakes_.Now() - 10);
    const Fetched refreshed = Call("POST", fakes_.AccountUrl() + "Authentication/refresh-token",
                                   R"({"jwtToken":")" + old + R"("})");
    ASSERT_EQ(refreshed.status, 200);
    const Json::Value answer = Parse(refreshed.body);
    EXPECT_EQ(fakes_.Minter().Verify(answer["token"].asString())->exp, fakes_.Now() + 3600);
    EXPECT_EQ(answer["utcExpiration"].asString(), testsupport::UtcText(fakes_.Now() + 3600));
    EXPECT_EQ(Call("POST", fakes_.AccountUrl() + "Authentication/refresh-token",
                   R"({"jwtToken":"forged.token.here"})")
                  .status,
              401);

    const Fetched exchanged = Call(
        "POST", fakes_.AccountUrl() + "Authentication/generate-token?clientId=ORVANE_ECOMMERCE", "",
        Token());
    ASSERT_EQ(exchanged.status, 200);
    const std::string web = Parse(exchanged.body).asString();
    EXPECT_EQ(fakes_.Minter().Verify(web)->sub, "guid-skipper");
    const std::string payload = *testsupport::FromBase64Url(
        web.substr(web.find('.') + 1, web.rfind('.') - web.find('.') - 1));
    EXPECT_NE(payload.find(R"("cid":"ORVANE_ECOMMERCE")"), std::string::npos) << payload;
    EXPECT_EQ(
        Call("POST", fakes_.AccountUrl() + "Authentication/generate-token?clientId=X", "").status,
        401);
}

TEST_F(MakerServicesFakeTest, ListsChartFilesByAreaChecksUpdatesAndServesDownloads) {
    FakeChartFile harbour;
    harbour.fileName = "harbour_v2.img";
    harbour.content = "harbour bytes";
    harbour.fileFlags = 0x1A;
    harbour.productIdentifier = 7;
    harbour.creationDay = 800;
    harbour.mapId = 4000000000u;
    harbour.west = 100;
    harbour.south = 200;
    harbour.east = 300;
    harbour.north = 400;
    fakes_.AddChartFile(harbour);
    FakeChartFile gone = harbour;
    gone.fileName = "old_coast.img";
    gone.mapId = 9;
    gone.removed = true;
    fakes_.AddChartFile(gone);

    const std::string files = fakes_.ChartFilesUrl() + "Files/" + fakes_.ChartFilesGuid();
    Fetch listing{files +
                  "/BoundingBox?east=300&north=400&orvaneSubscriptionType=1&south=200&west=%2d5"};
    listing.caFile = authority_.pemPath;
    listing.headers = {"Authorization: Bearer " + Token(), "api-version: 3.0"};
    const Fetched listed = testsupport_tests::Perform(listing);
    ASSERT_EQ(listed.status, 200) << listed.body;
    const Json::Value infos = Parse(listed.body)[0]["fileDownloadInfos"];
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]["fileName"].asString(), "harbour_v2.img");
    EXPECT_EQ(infos[0]["fileFlags"].asString(), "1a");
    EXPECT_EQ(infos[0]["fileSize"].asInt(), 13);
    EXPECT_EQ(infos[0]["creationDay"].asInt(), 800);
    EXPECT_EQ(infos[0]["productIdentifier"].asInt(), 7);
    EXPECT_EQ(infos[0]["mapId"].asUInt64(), 4000000000u);

    // Outside the box; without the version header; without a token.
    listing.url =
        files + "/BoundingBox?east=99&north=400&orvaneSubscriptionType=1&south=200&west=0";
    EXPECT_EQ(Parse(testsupport_tests::Perform(listing).body)[0]["fileDownloadInfos"].size(), 0u);
    listing.headers = {"Authorization: Bearer " + Token()};
    EXPECT_EQ(testsupport_tests::Perform(listing).status, 400);
    listing.headers = {"api-version: 3.0"};
    EXPECT_EQ(testsupport_tests::Perform(listing).status, 401);

    Fetch update{files, "POST"};
    update.caFile = authority_.pemPath;
    update.headers = {"Authorization: Bearer " + Token(), "api-version: 3.0",
                      "Content-Type: application/json"};
    update.sendBody = true;
    update.body = R"([{"fileName":"harbour_v1.img","mapId":4000000000,"productIdentifier":7},)"
                  R"({"fileName":"old_coast.img","mapId":9,"productIdentifier":7}])";
    const Json::Value updates =
        Parse(testsupport_tests::Perform(update).body)[0]["fileDownloadInfos"];
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0]["fileName"].asString(), "harbour_v2.img");
    EXPECT_EQ(updates[1]["fileName"].asString(), "old_coast.img");
    EXPECT_TRUE(updates[1]["removeFile"].asBool());
    update.body = R"([{"fileName":"harbour_v2.img","mapId":4000000000,"productIdentifier":7}])";
    const Fetched unchanged = testsupport_tests::Perform(update);
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_EQ(unchanged.body, "");

    // The listed address downloads without a token.
    Fetch download{infos[0]["url"].asString()};
    download.caFile = authority_.pemPath;
    const Fetched file = testsupport_tests::Perform(download);
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, "harbour bytes");
    download.url = fakes_.ChartFilesUrl() + "download/old_coast.img";
    EXPECT_EQ(testsupport_tests::Perform(download).status, 404);
}

TEST_F(MakerServicesFakeTest, AnswersDescriptionsForTheKnownKeysOfALanguage) {
    fakes_.SetDescriptions(3, {{"buoy", "Buoy"}, {"light", "Light"}});
    const std::string url = fakes_.DescriptionsUrl() +
                            "descriptions?token=" + fakes_.DescriptionsToken() + "&language_id=3";
    const Fetched got = Call("POST", url, R"({"description_keys":["light","unknown"]})");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, R"({"light":"Light"})");
    EXPECT_EQ(Call("POST", fakes_.DescriptionsUrl() + "descriptions?token=wrong&language_id=3",
                   R"({"description_keys":[]})")
                  .status,
              401);
    EXPECT_EQ(Call("POST", url, R"({"keys":[]})").status, 400);
}

TEST_F(MakerServicesFakeTest, AnswersTheAdvertisingProfileAndKeepsUploadedObjects) {
    fakes_.SetAdvertisingKeys(R"({"a":1})");
    EXPECT_EQ(Call("GET", fakes_.MainUrl() + "api/v4//adv/info", {}, Token()).body,
              R"({"keys":{"a":1}})");
    EXPECT_EQ(Call("GET", fakes_.MainUrl() + "api/v4//adv/info").status, 401);
    EXPECT_EQ(Call("POST", fakes_.MainUrl() + "api/v4//data/store_object?type=2&format=gpx",
                   "<gpx/>", Token())
                  .status,
              200);
    const auto stored = fakes_.StoredObjects();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].first, "type=2&format=gpx");
    EXPECT_EQ(stored[0].second, "<gpx/>");
}

TEST_F(MakerServicesFakeTest, AnswersUserDataSyncUnderTheBuildersDoubleSlash) {
    fakes_.SetSyncAnswers(R"({"changes":[]})", R"({"count":0})");
    const std::string uds = fakes_.MainUrl() + "api/v4//uds/";
    EXPECT_EQ(Call("GET", uds + "changes?lastsynchdate=2026-01-01&udsversion=3", {}, Token()).body,
              R"({"changes":[]})");
    EXPECT_EQ(Call("GET", uds + "stats?udsversion=3", {}, Token()).body, R"({"count":0})");
    EXPECT_EQ(Call("POST", uds + "synchobj?moddate=d&op=1&type=2&udsversion=3&uuid=U-1", "<route/>",
                   Token())
                  .status,
              200);
    const Fetched object = Call("GET", uds + "U-1?udsversion=3", {}, Token());
    EXPECT_EQ(object.status, 200);
    EXPECT_EQ(object.body, "<route/>");
    EXPECT_EQ(fakes_.SyncObjects().at("U-1").first, "moddate=d&op=1&type=2&udsversion=3&uuid=U-1");

    struct Case {
        std::string method;
        std::string url;
        std::string token;
        long status;
    };
    const Case kRefused[] = {
        {"GET", uds + "changes?lastsynchdate=x&udsversion=3", "", 401},
        {"GET", uds + "changes?udsversion=3", Token(), 400},
        {"GET", uds + "stats", Token(), 400},
        {"GET", uds + "U-2?udsversion=3", Token(), 404},
        {"POST", uds + "synchobj?udsversion=3&uuid=U-3", Token(), 400},
        // One slash after the prefix is not where the builder sends.
        {"GET", fakes_.MainUrl() + "api/v4/uds/stats?udsversion=3", Token(), 404},
    };
    for (const Case& c : kRefused) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Call(c.method, c.url, c.method == "POST" ? "x" : "", c.token).status, c.status);
    }
}

TEST_F(MakerServicesFakeTest, TakesAnAnswerAddedOrOverriddenByATest) {
    fakes_.Main().On("GET", "/api/v4//uds/stats", testsupport::JsonAnswer(200, R"({"count":3})"));
    fakes_.Main().Once("GET", "/api/v4/users/profile", MakerServicesFake::Unauthorized());
    EXPECT_EQ(Call("GET", fakes_.MainUrl() + "api/v4//uds/stats").body, R"({"count":3})");
    EXPECT_EQ(Call("GET", fakes_.MainUrl() + "api/v4/users/profile", {}, Token()).status, 401);
    EXPECT_EQ(Call("GET", fakes_.MainUrl() + "api/v4/users/profile", {}, Token()).status, 200);
}

}  // namespace
