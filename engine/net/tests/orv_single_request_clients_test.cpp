/*
 * Drives the remote configuration and localized descriptions clients against loopback servers and
 * compares what their callbacks report with what went over the wire. A fixture builds its
 * recording client through Make, the test starts a request, then blocks in Wait(n) for the n-th
 * recorded outcome before it looks at the fake's request log. Outcomes pair a status with an
 * error: here status 2 goes with an exchange that got an HTTP answer, 3 with a broken transfer and
 * 4 with an abort. The last test calls the static readers directly, with neither client nor
 * server.
 */
#include "engine/net/orv_single_request_clients.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/tests/support/main_service_fixture.h"
#include "engine/net/tests/support/recording_service_clients.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/loopback_server.h"

namespace single_request_clients_test {

using Orvane::OrvLocalizedDescriptionsManager;
using Orvane::OrvRemoteConfigurationManager;
using testsupport::Answer;

// The double slash belongs to the path as sent; the fake answers and the log is searched by this
// exact text.
constexpr char kConfigPath[] = "/api/v4//mobile_app/config";

// The language goes in unencoded, so that encoding it is left to the client under test.
OrvRemoteConfigurationManager::CLIENT_DETAILS Details(const std::string& language) {
    return {UNI::String("Brisel"), UNI::String("4.74"), UNI::String(language)};
}

class RemoteConfigurationManagerTest : public nettest::MainServiceFixture {
protected:
    // Shutting the client down before the base fixture ends keeps a request still running from
    // outliving the fakes it talks to. The pointer is null when a test never called Make.
    void TearDown() override {
        if (configuration) configuration->Shutdown();
        configuration.reset();
        MainServiceFixture::TearDown();
    }
    // A second call destroys the earlier client, so a reference from the first must not be kept.
    nettest::RecordingRemoteConfigurationManager& Make(const std::string& language = "en") {
        configuration = std::make_unique<nettest::RecordingRemoteConfigurationManager>(
            UNI::String("config.example.net"), Details(language));
        return *configuration;
    }
    std::unique_ptr<nettest::RecordingRemoteConfigurationManager> configuration;
};

// One client serves the whole table, so the rows also show that nothing is carried over: NoList
// comes right after a row that gave "c=3" and must still end with no settings.
TEST_F(RemoteConfigurationManagerTest, OutcomesByAnswer) {
    struct Case {
        const char* name;
        int httpStatus;
        std::string body;
        int error;
        std::string settings;
    };
    // A 200 body that is a JSON object gives error 0, with or without a list in it. Other text
    // gives 9, while an empty body or an HTTP 500 gives 7, even if the 500 carries usable
    // settings. Expected settings are sorted by key, so a list of b, a reads "a=1;b=2".
    const Case kCases[] = {
        {"Settings", 200, R"({"settings_list":[{"key":"b","value":"2"},{"key":"a","value":"1"}]})",
         0, "a=1;b=2"},
        {"FirstOfTwiceKept", 200,
         R"({"settings_list":[{"key":"a","value":"first"},{"key":"a","value":"second"}]})", 0,
         "a=first"},
        {"NonStringsSkipped", 200,
         R"({"settings_list":[{"key":"a","value":1},{"key":2,"value":"x"},7,{"key":"c","value":"3"}]})",
         0, "c=3"},
        {"NoList", 200, R"({"other":[]})", 0, ""},
        {"NotJson", 200, "busy", 9, ""},
        {"NotAnObject", 200, R"(["settings_list"])", 9, ""},
        {"NoBody", 200, "", 7, ""},
        {"ServerError", 500, R"({"settings_list":[{"key":"a","value":"1"}]})", 7, ""},
    };
    auto& manager = Make();
    std::size_t n = 0;
    for (const Case& c : kCases) {
        fakes.Main().On("GET", kConfigPath, testsupport::JsonAnswer(c.httpStatus, c.body));
        std::int32_t id = -1;
        // A busy client answers with a negative id. The previous request may not be quite finished
        // when its outcome is recorded, so the call is repeated until it is accepted.
        ASSERT_TRUE(testsupport::Eventually([&] {
            id = manager.RequestConfiguration();
            return id >= 0;
        })) << c.name;
        const nettest::ClientOutcome outcome = manager.Wait(n++);
        EXPECT_EQ(outcome.requestId, id) << c.name;
        // The status is 2 in the failing rows too, since an answer did arrive; the error alone
        // separates good from bad.
        EXPECT_EQ(outcome.status, 2) << c.name;
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_EQ(outcome.result, c.settings) << c.name;
    }
}

// The language used to go into the query as given, so a text holding "&"
// or "=" added attributes of its own.
TEST_F(RemoteConfigurationManagerTest, TheLanguageIsEncodedAndTheUsersTokenSent) {
    fakes.SetRemoteSettings({{"banner", "on"}});
    auto& manager = Make("en GB&udsversion=9");
    ASSERT_GE(manager.RequestConfiguration(), 0);
    const nettest::ClientOutcome outcome = manager.Wait(0);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.result, "banner=on");
    const auto logged = Logged(kConfigPath);
    ASSERT_EQ(logged.size(), 1u);
    // The space becomes %20, "&" becomes %26 and "=" becomes %3d. The hex digits are compared in
    // lower case.
    EXPECT_EQ(logged[0].query, "language=en%20GB%26udsversion%3d9");
    EXPECT_EQ(testsupport::QueryParameter(logged[0].query, "language"), "en GB&udsversion=9");
    EXPECT_FALSE(testsupport::QueryParameter(logged[0].query, "udsversion"));
    EXPECT_EQ(logged[0].Header("Authorization"), "Bearer " + jwt);
    // The address given is kept, normalised, and sent nothing.
    EXPECT_EQ(std::string(manager.ServiceAddress().cString()), "https://config.example.net/");
}

TEST_F(RemoteConfigurationManagerTest, ABusyManagerRefusesAndAnAbortIsReportedOnce) {
    // The held answer keeps the first request in flight, so the second call meets a busy client
    // whatever the timing.
    const auto hold = std::make_shared<testsupport::Hold>();
    Answer held = testsupport::JsonAnswer(200, R"({"settings_list":[]})");
    held.hold = hold;
    fakes.Main().On("GET", kConfigPath, held);
    auto& manager = Make();
    ASSERT_GE(manager.RequestConfiguration(), 0);
    EXPECT_EQ(manager.RequestConfiguration(), -1);
    // The abort has to hit a transfer the server has already seen; otherwise the single logged
    // request expected below would not be certain.
    ASSERT_TRUE(hold->WaitReached(1));
    manager.AbortInProgressRequest();
    const nettest::ClientOutcome outcome = manager.Wait(0);
    EXPECT_EQ(outcome.status, 4);
    EXPECT_EQ(outcome.error, 0);
    // The outcome was recorded with the answer still held, so an abort does not wait for the
    // server.
    hold->Release();
    manager.Shutdown();
    EXPECT_EQ(manager.RequestConfiguration(), -1);
    // Counted after Shutdown, so that a second report of the same abort would show up here.
    EXPECT_EQ(manager.All().size(), 1u);
    EXPECT_EQ(Logged(kConfigPath).size(), 1u);
}

TEST_F(RemoteConfigurationManagerTest, AFailedTransferIsStatusThreeErrorSeven) {
    Answer dropped;
    dropped.drop = true;
    fakes.Main().On("GET", kConfigPath, dropped);
    auto& manager = Make();
    ASSERT_GE(manager.RequestConfiguration(), 0);
    const nettest::ClientOutcome outcome = manager.Wait(0);
    EXPECT_EQ(outcome.status, 3);
    // Error 7 is also what an HTTP 500 gives, so status 3 is what marks a request that got no
    // answer.
    EXPECT_EQ(outcome.error, 7);
    EXPECT_EQ(outcome.result, "");
}

class LocalizedDescriptionsManagerTest : public nettest::MainServiceFixture {
protected:
    void TearDown() override {
        if (descriptions) descriptions->Shutdown();
        descriptions.reset();
        MainServiceFixture::TearDown();
    }
    nettest::RecordingLocalizedDescriptionsManager& Make(const std::string& token) {
        descriptions = std::make_unique<nettest::RecordingLocalizedDescriptionsManager>(
            UNI::String(fakes.DescriptionsUrl()), UNI::String(token));
        return *descriptions;
    }
    std::unique_ptr<nettest::RecordingLocalizedDescriptionsManager> descriptions;
};

TEST_F(LocalizedDescriptionsManagerTest, KeysArePostedAndTheTextsOfTheLanguageCome) {
    // "wreck" is known but not asked for and "rock" is asked for but not known, so neither may
    // appear in the result.
    fakes.SetDescriptions(3, {{"buoy", "Bouée"}, {"light", "Feu"}, {"wreck", "Épave"}});
    auto& manager = Make(fakes.DescriptionsToken());
    ASSERT_GE(manager.RequestDescriptions(
                  {UNI::String("light"), UNI::String("buoy"), UNI::String("rock")}, 3),
              0);
    const nettest::ClientOutcome outcome = manager.Wait(0);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.result, "buoy=Bouée;light=Feu");
    const auto logged = fakes.Descriptions().Requests();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(logged[0].path, "/descriptions");
    EXPECT_EQ(logged[0].Header("Content-type"), "application/json");
    // This client identifies itself by the token in the query, not by a header.
    EXPECT_EQ(logged[0].Header("Authorization"), "");
    // Compared byte for byte, indentation and final newline included. The keys keep the order
    // asked, whereas the result above is sorted.
    EXPECT_EQ(logged[0].body,
              "{\n   \"description_keys\" : [ \"light\", \"buoy\", \"rock\" ]\n}\n");
}

// The token used to go into the query as given: one holding "&" replaced
// the language and could add attributes.
TEST_F(LocalizedDescriptionsManagerTest, TheTokenIsEncodedSoItCannotChangeTheQuery) {
    // Besides "&" and "=", the token holds "#", which sent raw would begin a URL fragment and cut
    // off the real language_id.
    auto& manager = Make("se cret&language_id=9#x");
    ASSERT_GE(manager.RequestDescriptions({UNI::String("light")}, 3), 0);
    const nettest::ClientOutcome outcome = manager.Wait(0);
    // Not the fake's token: refused, no texts.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.error, 7);
    const auto logged = fakes.Descriptions().Requests();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].query, "token=se%20cret%26language_id%3d9%23x&language_id=3");
    EXPECT_EQ(testsupport::QueryParameter(logged[0].query, "token"), "se cret&language_id=9#x");
    EXPECT_EQ(testsupport::QueryParameter(logged[0].query, "language_id"), "3");
}

TEST(SingleRequestAnswers, ReadWithoutATransfer) {
    OrvLocalizedDescriptionsManager::Descriptions texts;
    EXPECT_EQ(OrvLocalizedDescriptionsManager::ReadDescriptions(
                  R"({"a":"x","b":2,"c":null,"d":"y"})", texts),
              0);
    EXPECT_EQ(nettest::Joined(texts), "a=x;d=y");
    // A bare JSON string is valid JSON but no object, hence 9. The two texts from the call above
    // are still in the map, so the empty check shows that a failed read clears its output.
    EXPECT_EQ(OrvLocalizedDescriptionsManager::ReadDescriptions("\"a\"", texts), 9);
    EXPECT_TRUE(texts.empty());
    OrvRemoteConfigurationManager::Settings settings;
    EXPECT_EQ(OrvRemoteConfigurationManager::ReadSettings(nullptr, settings), 9);
    // A settings_list that is not an array counts as no settings, not as an error.
    EXPECT_EQ(
        OrvRemoteConfigurationManager::ReadSettings(R"({"settings_list":{"key":"a"}})", settings),
        0);
    EXPECT_TRUE(settings.empty());
    // One hundred thousand unclosed brackets: a parser that recursed for each could exhaust the
    // stack, so the reader has to give up with 9.
    const std::string deep = "{\"settings_list\":" + std::string(100000, '[');
    EXPECT_EQ(OrvRemoteConfigurationManager::ReadSettings(deep.c_str(), settings), 9);
}

}  // namespace single_request_clients_test
