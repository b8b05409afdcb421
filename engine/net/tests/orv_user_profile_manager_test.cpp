/*
 * Drives a recording user profile manager against a scripted main service and checks what it
 * reports. A test scripts the answer, calls RequestUserProfile and takes the outcome by index with
 * Wait, counting from 0 over the life of the manager. The status is 2 for an HTTP answer of
 * whatever code, 3 for a failed transfer and 4 for an abort; the error and the profile text come
 * beside it. The manager takes one request at a time, so a test that sends another retries until
 * it gets an id of 0 or more.
 */
#include "engine/net/orv_user_profile_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/tests/support/main_service_fixture.h"
#include "engine/net/tests/support/recording_service_clients.h"
#include "engine/platform/uni/uni_string.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"

namespace user_profile_manager_test {

using testsupport::Answer;

constexpr char kProfilePath[] = "/api/v4//adv/info";

class UserProfileManagerTest : public nettest::MainServiceFixture {
protected:
    void TearDown() override {
        // Shut down while what the base fixture set up still exists. One test has called Shutdown
        // already, so a second call has to be harmless.
        profiles.Shutdown();
        MainServiceFixture::TearDown();
    }
    nettest::RecordingUserProfileManager profiles;
};

TEST_F(UserProfileManagerTest, OutcomesByAnswer) {
    struct Case {
        const char* name;
        int httpStatus;
        std::string body;
        int error;
        std::string profile;
    };
    // The HTTP status is judged before the body: ServerError carries a valid keys object and still
    // ends in 7 with no profile. In a 200 answer only the value under keys is kept, written out
    // again as indented JSON, and an object without keys gives null and no error. An empty body is
    // 7, while text that is not a JSON object is 9.
    const Case kCases[] = {
        {"Keys", 200, R"({"keys":{"a":1}})", 0, "{\n   \"a\" : 1\n}\n"},
        {"NoKeys", 200, R"({"other":true})", 0, "null\n"},
        {"NotJson", 200, "<html>busy</html>", 9, ""},
        {"NotAnObject", 200, "[1,2]", 9, ""},
        {"NoBody", 200, "", 7, ""},
        {"BadRequest", 400, "{}", 4, ""},
        {"Unauthorized", 401, "{}", 10, ""},
        {"NotFound", 404, "{}", 18, ""},
        {"Unavailable", 503, "{}", 19, ""},
        {"ServerError", 500, R"({"keys":{"a":1}})", 7, ""},
        {"Redirected", 302, "", 7, ""},
    };
    std::size_t n = 0;
    for (const Case& c : kCases) {
        fakes.Main().On("GET", kProfilePath, testsupport::JsonAnswer(c.httpStatus, c.body));
        // The manager is idle again just after it reported the last outcome.
        std::int32_t id = -1;
        // A busy manager returns -1. The assert ends the test here, since without a request the
        // Wait below would have no outcome to find.
        ASSERT_TRUE(testsupport::Eventually([&] {
            id = profiles.RequestUserProfile(UNI::String("a"), UNI::String("b"));
            return id >= 0;
        })) << c.name;
        const nettest::ClientOutcome outcome = profiles.Wait(n++);
        EXPECT_EQ(outcome.requestId, id) << c.name;
        EXPECT_EQ(outcome.status, 2) << c.name;
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_EQ(outcome.result, c.profile) << c.name;
    }
}

TEST_F(UserProfileManagerTest, TheRequestCarriesTheUsersTokenToTheProfileEndpoint) {
    fakes.SetAdvertisingKeys(R"({"segment":"sail"})");
    profiles.RequestUserProfile(UNI::String(), UNI::String());
    const nettest::ClientOutcome outcome = profiles.Wait(0);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.result, "{\n   \"segment\" : \"sail\"\n}\n");
    const auto logged = Logged(kProfilePath);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "GET");
    EXPECT_EQ(logged[0].query, "");
    EXPECT_EQ(logged[0].Header("Authorization"), "Bearer " + jwt);
}

TEST_F(UserProfileManagerTest, OneRequestAtATime) {
    const auto hold = std::make_shared<testsupport::Hold>();
    Answer held = testsupport::JsonAnswer(200, R"({"keys":1})");
    held.hold = hold;
    fakes.Main().On("GET", kProfilePath, held);
    const std::int32_t first = profiles.RequestUserProfile(UNI::String(), UNI::String());
    ASSERT_GE(first, 0);
    EXPECT_EQ(profiles.RequestUserProfile(UNI::String(), UNI::String()), -1);
    hold->Release();
    EXPECT_EQ(profiles.Wait(0).result, "1\n");
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return profiles.RequestUserProfile(UNI::String(), UNI::String()) >= 0; }));
    EXPECT_EQ(profiles.Wait(1).error, 0);
    // Refused calls send nothing, so however often the retry above ran, the server saw two
    // requests.
    EXPECT_EQ(Logged(kProfilePath).size(), 2u);
}

TEST_F(UserProfileManagerTest, AFailedTransferAndAbortsAreReported) {
    Answer dropped;
    dropped.drop = true;
    fakes.Main().On("GET", kProfilePath, dropped);
    profiles.RequestUserProfile(UNI::String(), UNI::String());
    nettest::ClientOutcome outcome = profiles.Wait(0);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.error, 7);

    // Broken off during the transfer.
    const auto hold = std::make_shared<testsupport::Hold>();
    Answer held = testsupport::JsonAnswer(200, R"({"keys":1})");
    held.hold = hold;
    fakes.Main().On("GET", kProfilePath, held);
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return profiles.RequestUserProfile(UNI::String(), UNI::String()) >= 0; }));
    // Without this wait the abort could strike before the request reached the server, which is the
    // queued case tested further down.
    ASSERT_TRUE(hold->WaitReached(1));
    profiles.AbortInProgressRequest();
    outcome = profiles.Wait(1);
    EXPECT_EQ(outcome.status, 4);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.result, "");
    // Released only after the outcome is checked, which shows that the abort ended the request and
    // not the answer.
    hold->Release();

    // Dropped from the queue before it ran: the request thread is suspended.
    profiles.Suspend();
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return profiles.RequestUserProfile(UNI::String(), UNI::String()) >= 0; }));
    profiles.AbortInProgressRequest();
    outcome = profiles.Wait(2);
    EXPECT_EQ(outcome.status, 4);
    EXPECT_EQ(outcome.error, 0);
    profiles.Resume();
    // Three outcomes but two logged requests: the one aborted in the queue was reported without
    // being sent.
    EXPECT_EQ(profiles.All().size(), 3u);
    EXPECT_EQ(Logged(kProfilePath).size(), 2u);
}

TEST_F(UserProfileManagerTest, AfterTheShutdownNothingIsSent) {
    profiles.Shutdown();
    EXPECT_EQ(profiles.RequestUserProfile(UNI::String(), UNI::String()), -1);
    EXPECT_TRUE(Logged(kProfilePath).empty());
    EXPECT_TRUE(profiles.All().empty());
}

TEST(UserProfileAnswers, ReadWithoutATransfer) {
    Orvane::OrvUserProfileManager::UserProfile profile;
    EXPECT_EQ(Orvane::OrvUserProfileManager::ReadAnswer(200, R"({"keys":[1,2]})", profile), 0);
    EXPECT_EQ(std::string(profile.profile.cString()), "[ 1, 2 ]\n");
    EXPECT_EQ(Orvane::OrvUserProfileManager::ReadAnswer(200, nullptr, profile), 7);
    EXPECT_EQ(Orvane::OrvUserProfileManager::ReadAnswer(200, "\"keys\"", profile), 9);
    // The array read by the first call is gone: a failed read leaves the profile empty, not stale.
    EXPECT_TRUE(profile.profile.empty());
    // Brackets nested 100000 deep must come back as an error, not exhaust the stack of a recursive
    // parser.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(Orvane::OrvUserProfileManager::ReadAnswer(200, deep.c_str(), profile), 9);
}

}  // namespace user_profile_manager_test
