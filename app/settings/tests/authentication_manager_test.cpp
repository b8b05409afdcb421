/*
 * Tests the process-wide authentication manager: its token sources, the consent refresh and the
 * handling of a changed user. Every test works on the same instance, so what one test registers
 * stays until it is replaced or cleared, and several tests therefore reset state at their start or
 * end. Hooks from the support folder supply fake sources and record the cleaning and the
 * announcement in one ordered log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/authentication_manager.h"
#include "app/settings/tests/support/settings_test_hooks.h"
#include "host/foundation/host_notification_center.h"
#include "tests/support/eventually.h"

namespace brisel {
namespace {

TEST(AuthenticationManager, WebSignOnTokenFollowsItsSource) {
    auto& manager = AuthenticationManager::defaultAuthenticationManager();
    EXPECT_EQ(&manager, &AuthenticationManager::defaultAuthenticationManager());
    // The empty token between the two others checks that signing out drops "jwt-1" and that a
    // source can be set again afterwards.
    for (const char* token : {"jwt-1", "", "jwt-2"}) {
        SetTgtTokenForTests(token);
        EXPECT_EQ(manager.getTgtToken(), token);
    }
    // Nobody signed in until a source is registered.
    manager.setTgtTokenSource({});
    EXPECT_EQ(manager.getTgtToken(), "");
}

// The answer of a login-token request, waited for (it comes on another thread).
struct Answer {
    // The only atomic field. The callback sets it last, so a thread that has seen true may read
    // the plain fields without a lock.
    std::atomic<bool> done{false};
    std::optional<std::string> token;
    std::thread::id thread;
};

void WaitFor(const Answer& answer) {
    ASSERT_TRUE(testsupport::Eventually([&] { return answer.done.load(); }));
}

TEST(AuthenticationManager, LoginTokenIsNoneUntilARequestIsRegistered) {
    auto& manager = AuthenticationManager::defaultAuthenticationManager();
    ClearLoginTokenForTests();
    // Shared with the callback by value: the answer must outlive this test's frame if it arrives
    // after the wait has given up.
    auto answer = std::make_shared<Answer>();
    // A value the callback must overwrite. Without it, an untouched field would look the same as
    // the expected empty answer.
    answer->token = "stale";
    manager.getLoginTokenForUrl("https://www.example.invalid/account/profile/",
                                [answer](std::optional<std::string> token) {
                                    answer->token = std::move(token);
                                    answer->thread = std::this_thread::get_id();
                                    answer->done = true;
                                });
    WaitFor(*answer);
    EXPECT_EQ(answer->token, std::nullopt);
    // Even the answer given when no request is registered must not come on the caller's thread.
    EXPECT_NE(answer->thread, std::this_thread::get_id());

    auto asked = std::make_shared<std::vector<std::string>>();
    SetLoginTokenForTests("lt-1", asked);
    auto signedIn = std::make_shared<Answer>();
    manager.getLoginTokenForUrl("https://a.invalid/p", [signedIn](std::optional<std::string> t) {
        signedIn->token = std::move(t);
        signedIn->done = true;
    });
    WaitFor(*signedIn);
    EXPECT_EQ(signedIn->token, "lt-1");
    // The address arrives unchanged and once. Reading the list without a lock works here because
    // the hook records the address before it queues the answer waited for above.
    EXPECT_EQ(*asked, (std::vector<std::string>{"https://a.invalid/p"}));
    ClearLoginTokenForTests();
}

TEST(AuthenticationManager, ConsentsCountAsRefreshedFromTheFirstSuccessOn) {
    auto& manager = AuthenticationManager::defaultAuthenticationManager();
    // The manager outlives each test, so a success left by an earlier one would spoil the first
    // checks.
    manager.resetConsentsRefreshForTests();
    // Without anyone to ask, a refresh fails at once.
    std::vector<bool> answers;
    manager.refreshConsentsWithCompletion([&answers](bool ok) { answers.push_back(ok); });
    // Compared right after the call with no wait: the completion must have run before the refresh
    // returned.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(manager.sessionConsentsAreFreshed());

    // The service's answers in turn: a failure, a success, a failure again.
    int asked = 0;
    bool next = false;
    manager.setConsentsRefresher([&](AuthenticationManager::ConsentsRefreshCompletion done) {
        ++asked;
        // Answers within the call, so each step below can check the state at once. next is
        // captured by reference and read anew for each request.
        done(next);
    });
    struct Step {
        bool answer;
        bool freshed;
    };
    answers.clear();
    // The third step matters most: its caller hears false, yet the session still counts as
    // refreshed because of the success in the second step.
    for (const Step step : {Step{false, false}, Step{true, true}, Step{false, true}}) {
        next = step.answer;
        manager.refreshConsentsWithCompletion([&answers](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(manager.sessionConsentsAreFreshed(), step.freshed) << step.answer;
    }
    // A success does not stop later requests: each of the three refreshes asked the service.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    // A refresh without a completion still counts.
    manager.resetConsentsRefreshForTests();
    // Also replaces the refresher above, which refers to local variables of this test and must not
    // stay registered in the manager after it ends.
    manager.setConsentsRefresher(
        [](AuthenticationManager::ConsentsRefreshCompletion done) { done(true); });
    manager.refreshConsentsWithCompletion({});
    EXPECT_TRUE(manager.sessionConsentsAreFreshed());
    manager.resetConsentsRefreshForTests();
    EXPECT_FALSE(manager.sessionConsentsAreFreshed());
}

// --- the engine's authentication status

struct StatusCase {
    const char* name;
    int status;
    std::vector<std::string> calls;
};

class AuthenticationStatusTest : public testing::TestWithParam<StatusCase> {};

// Only a changed user is the manager's own to handle here: the previous
// user's data goes first, then everyone hears of the change.
TEST_P(AuthenticationStatusTest, OnlyAChangedUserIsCleanedAndAnnounced) {
    // Must exist before the status is handed over, since its constructor installs the cleaner and
    // the observer. Its destructor removes both before the next case.
    RecordingUserDataCleaner cleaner;
    AuthenticationManager::defaultAuthenticationManager().authenticationStatusChanged(
        GetParam().status);
    EXPECT_EQ(cleaner.calls(), GetParam().calls);
}

// Status 9 alone expects calls, in the order given. The -9 row guards against a comparison that
// ignores the sign, and 99 against treating unknown numbers as a change. The last argument turns
// each name into a test suffix, for which GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, AuthenticationStatusTest,
    testing::Values(StatusCase{"UserChanged", 9, {"clean", "userChanged"}},
                    StatusCase{"NotSignedIn", 0, {}}, StatusCase{"AppToken", 7, {}},
                    StatusCase{"LoginSuccess", 10, {}}, StatusCase{"Logout", 12, {}},
                    StatusCase{"UserProfile", 22, {}}, StatusCase{"Unknown", 99, {}},
                    StatusCase{"Negative", -9, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AuthenticationManager, TheEnginesStatusNotificationReachesTheCleanerOnItsThread) {
    auto& manager = AuthenticationManager::defaultAuthenticationManager();
    manager.observeAuthenticationStatus();
    // Observing again does not clean twice.
    manager.observeAuthenticationStatus();
    RecordingUserDataCleaner cleaner;
    std::thread engine([] {
        host::NotificationCenter::defaultCenter().post(
            AuthenticationManager::kStatusChangedNotification, nullptr,
            host::UserInfo().setInt("status", AuthenticationManager::kUserChangedStatus));
    });
    // Joining is the only wait: both entries must be in the log once the posting thread has ended,
    // so the manager must do its work within the post.
    engine.join();
    EXPECT_EQ(cleaner.calls(), (std::vector<std::string>{"clean", "userChanged"}));
    // No status, or one that is not a number: nothing.
    host::NotificationCenter::defaultCenter().post(
        AuthenticationManager::kStatusChangedNotification);
    host::NotificationCenter::defaultCenter().post(
        AuthenticationManager::kStatusChangedNotification, nullptr,
        host::UserInfo().setString("status", "9"));
    // Still the two entries from before: neither the note without a status nor the one with the
    // text "9" added any.
    EXPECT_EQ(cleaner.calls().size(), 2u);
}

TEST(AuthenticationManager, WithoutACleanerAChangedUserIsStillAnnounced) {
    std::vector<std::string> heard;
    // The vector's address serves as the observer's identity, and the handler writes to the vector
    // itself, so the observer has to be removed before the test returns.
    host::NotificationCenter::defaultCenter().addObserver(
        &heard, AuthenticationManager::kUserChangedNotification, nullptr,
        [&heard](const host::Notification&) { heard.push_back("userChanged"); });
    AuthenticationManager::defaultAuthenticationManager().authenticationStatusChanged(
        AuthenticationManager::kUserChangedStatus);
    host::NotificationCenter::defaultCenter().removeObserver(&heard);
    EXPECT_EQ(heard, std::vector<std::string>{"userChanged"});
}

}  // namespace
}  // namespace brisel
