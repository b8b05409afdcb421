/*
 * Exercises the host's recording services: each test drives one through its setters and calls,
 * then reads back what it recorded or what its callbacks were told. Analytics, push, remote
 * config, links and crash reports are checked straight after the call, so their callbacks have to
 * run before it returns. Notification answers arrive on another thread instead, and most of those
 * tests go through AwaitAnswer, which turns a completion into an optional answer with a thread
 * check. Each test builds its own service objects, so no state passes between tests.
 */
#include "host/services/host_analytics.h"
#include "host/services/host_crash_reporter.h"
#include "host/services/host_dynamic_links.h"
#include "host/services/host_push_messaging.h"
#include "host/services/host_remote_config.h"
#include "host/services/host_store_page.h"
#include "host/services/host_user_notifications.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "tests/support/eventually.h"
#include "tests/support/gate.h"
#include "tests/support/generous_wait.h"

namespace {

TEST(HostServices, Analytics_RecordsEventsUntilCollectionIsOff) {
    host::Analytics analytics;
    analytics.LogEvent("marker_add", {{"item_name", "anchor"}});
    analytics.SetUserProperty("Activities", "Fishing");
    analytics.SetCollectionEnabled(false);
    // Comes after the switch-off, so the count below stays at 1; what was recorded earlier is
    // kept.
    analytics.LogEvent("dropped");
    ASSERT_EQ(analytics.Events().size(), 1u);
    // The expected event is wrapped in parentheses because the preprocessor would otherwise split
    // the macro's arguments at the commas inside its braces.
    EXPECT_EQ(analytics.Events()[0],
              (host::AnalyticsEvent{"marker_add", {{"item_name", "anchor"}}}));
    EXPECT_EQ(analytics.UserProperties().at("Activities"), "Fishing");
}

TEST(HostServices, PushMessaging_TokenRefreshReachesTheHandler) {
    host::PushMessaging push;
    std::vector<std::string> tokens;
    // Set before there is any token, so the vector sees each change from the first one on.
    push.SetTokenHandler([&](const std::string& t) { tokens.push_back(t); });
    EXPECT_FALSE(push.RegistrationToken());
    push.SetRegistrationToken("tok-1");
    push.SetDeviceToken({0xAB, 0xCD});
    push.RegisterForRemoteNotifications();
    // Checked after the device token and the remote registration as well: a single entry shows
    // that neither of them calls the token handler.
    EXPECT_EQ(tokens, std::vector<std::string>{"tok-1"});
    EXPECT_EQ(push.RegistrationToken(), "tok-1");
    EXPECT_EQ(push.DeviceToken(), (std::vector<unsigned char>{0xAB, 0xCD}));
    EXPECT_EQ(push.RegistrationRequests(), 1);
}

TEST(HostServices, RemoteConfig_ServerValuesWinOnlyAfterASuccessfulFetch) {
    host::RemoteConfig config;
    config.SetDefaults({{"ios_min_app_version", "1.0"}, {"show_Weak_Passsword_Alert", "false"}});
    config.SetServerValue("ios_min_app_version", "2.5");
    config.SetServerValue("show_Weak_Passsword_Alert", "TRUE");
    // Setting a server value is not enough: the default is served until a fetch has succeeded.
    EXPECT_EQ(config.StringValue("ios_min_app_version"), "1.0");
    config.SetFetchSucceeds(false);
    // Starts as the opposite of the expected result, so a completion that was never called would
    // fail the check too.
    bool activated = true;
    config.FetchAndActivate([&](bool ok) { activated = ok; });
    EXPECT_FALSE(activated);
    EXPECT_FALSE(config.BoolValue("show_Weak_Passsword_Alert"));
    config.SetFetchSucceeds(true);
    config.FetchAndActivate([&](bool ok) { activated = ok; });
    EXPECT_TRUE(activated);
    EXPECT_EQ(config.StringValue("ios_min_app_version"), "2.5");
    // The server sent "TRUE" in capitals, so this also covers reading a boolean whatever the
    // default's spelling was.
    EXPECT_TRUE(config.BoolValue("show_Weak_Passsword_Alert"));
    EXPECT_FALSE(config.StringValue("unknown"));
    // The failed fetch counts as well: one failure and one success make 2.
    EXPECT_EQ(config.FetchCount(), 2);
}

TEST(HostServices, DynamicLinks_ResolveToTheSetTargetOrNothing) {
    host::DynamicLinks links;
    links.SetTarget("https://l.example/abc", "https://app.example/?type=SHARE_ITEM&id=7");
    std::vector<std::optional<std::string>> answers;
    links.Resolve("https://l.example/abc", [&](const auto& t) { answers.push_back(t); });
    links.Resolve("https://l.example/zzz", [&](const auto& t) { answers.push_back(t); });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], "https://app.example/?type=SHARE_ITEM&id=7");
    // An unknown link still gets its completion, with an empty optional, and is still listed among
    // the resolved links; a caller is not left waiting.
    EXPECT_FALSE(answers[1]);
    EXPECT_EQ(links.ResolvedLinks().size(), 2u);
}

// Both outcomes go into one list, so comparing it checks which callback came, how often and in
// what order.
struct RecordingCrashDelegate : host::CrashReporterDelegate {
    std::vector<std::string> calls;
    void DidSendReport() override { calls.push_back("sent"); }
    void DidFailSendingReport(const std::string&) override { calls.push_back("not sent"); }
};

TEST(HostServices, CrashReporter_AnswersTheDelegateOnceForTheLastRunsCrash) {
    struct Case {
        bool crashed;
        bool sendOk;
        host::CrashReporter::Confirmation confirmation;
        std::vector<std::string> expected;
    };
    // Only a crash on the last run combined with kAlwaysSend reaches the delegate; sendOk then
    // picks the callback. The third row has no crash and the fourth waits for the user, so both
    // expect an empty list even though sending would succeed.
    const Case kCases[] = {
        {true, true, host::CrashReporter::Confirmation::kAlwaysSend, {"sent"}},
        {true, false, host::CrashReporter::Confirmation::kAlwaysSend, {"not sent"}},
        {false, true, host::CrashReporter::Confirmation::kAlwaysSend, {}},
        {true, true, host::CrashReporter::Confirmation::kAskUser, {}},
    };
    for (const Case& c : kCases) {
        host::CrashReporter reporter;
        RecordingCrashDelegate delegate;
        reporter.SetCrashedOnLastRun(c.crashed);
        reporter.SetReportSendSucceeds(c.sendOk);
        reporter.SetDelegate(&delegate);
        reporter.SetConfirmation(c.confirmation);
        reporter.Start("7e1c3b0d-59af-4d27-b6e8-1f0a2c9d4e57", {"analytics", "crashes"});
        // A second Start changes nothing: the first secret and services stand, and the delegate is
        // not called again.
        reporter.Start("other", {});
        EXPECT_EQ(delegate.calls, c.expected);
        EXPECT_EQ(reporter.AppSecret(), "7e1c3b0d-59af-4d27-b6e8-1f0a2c9d4e57");
        EXPECT_EQ(reporter.Services(), (std::vector<std::string>{"analytics", "crashes"}));
    }
    host::CrashReporter reporter;
    // Only counted; the process carries on, which is what lets the test read the count afterwards.
    reporter.PerformTestCrash();
    EXPECT_EQ(reporter.TestCrashes(), 1);
}

TEST(HostServices, CrashReporter_AStartedClientSendsOnceTheModeAllowsIt) {
    host::CrashReporter reporter;
    RecordingCrashDelegate delegate;
    reporter.SetCrashedOnLastRun(true);
    reporter.SetDelegate(&delegate);
    reporter.Start("7e1c3b0d-59af-4d27-b6e8-1f0a2c9d4e57", {"analytics", "crashes"});
    // A crash, a delegate and a started client are still not enough under the mode a new reporter
    // begins with.
    EXPECT_TRUE(delegate.calls.empty());
    // Being listed in Start does not by itself turn a service on.
    EXPECT_FALSE(reporter.ServiceEnabled("crashes"));
    reporter.SetServiceEnabled("crashes", true);
    EXPECT_TRUE(reporter.ServiceEnabled("crashes"));
    reporter.SetConfirmation(host::CrashReporter::Confirmation::kAlwaysSend);
    // Repeated on purpose: the report went out at the first call, and the list below must still
    // hold a single "sent".
    reporter.SetConfirmation(host::CrashReporter::Confirmation::kAlwaysSend);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"sent"});
    reporter.SetServiceEnabled("crashes", false);
    EXPECT_FALSE(reporter.ServiceEnabled("crashes"));
}

TEST(HostServices, StorePage_RecordsPresentations) {
    host::StorePage store;
    store.PresentProduct("123456789");
    store.RequestReview();
    EXPECT_EQ(store.PresentedProducts(), std::vector<std::string>{"123456789"});
    EXPECT_EQ(store.ReviewRequests(), 1);
}

// The answer a completion is given, and whether it came on the asking thread;
// nothing when it never comes.
template <typename Answer>
struct Heard {
    Answer answer;
    bool onAskingThread;
};

// Asks through `ask`, handing it a completion, and waits for the answer. The
// promise is shared so that an answer coming after the wait gave up lands
// nowhere harmful.
template <typename Answer, typename Ask>
std::optional<Heard<Answer>> AwaitAnswer(Ask ask) {
    auto promise = std::make_shared<std::promise<Heard<Answer>>>();
    std::future<Heard<Answer>> future = promise->get_future();
    const std::thread::id asking = std::this_thread::get_id();
    // The completion owns a share of the promise and a copy of the thread id, and refers to
    // nothing in this frame, which may be gone by the time it runs.
    ask([promise, asking](Answer answer) {
        promise->set_value({std::move(answer), std::this_thread::get_id() == asking});
    });
    // Bounded, so a completion that never comes gives an empty result the caller can assert on
    // instead of a hung test.
    if (future.wait_for(testsupport::kGenerousWait) != std::future_status::ready) {
        return std::nullopt;
    }
    return future.get();
}

std::optional<Heard<bool>> AskPermission(host::UserNotificationCenter& center, unsigned options) {
    return AwaitAnswer<bool>([&](auto done) { center.RequestAuthorization(options, done); });
}

using Outcome = std::pair<bool, std::optional<host::Error>>;

// Uses the form of the request whose completion takes two arguments. They are packed into one
// Outcome because AwaitAnswer carries a single value.
std::optional<Heard<Outcome>> AskWithError(host::UserNotificationCenter& center) {
    return AwaitAnswer<Outcome>([&](auto done) {
        center.RequestAuthorization(host::kNotificationOptionAlert,
                                    [done](bool g, const std::optional<host::Error>& e) {
                                        done(Outcome{g, e});
                                    });
    });
}

std::optional<Heard<host::NotificationAuthorization>> AskSettings(
    const host::UserNotificationCenter& center) {
    return AwaitAnswer<host::NotificationAuthorization>(
        [&](auto done) { center.GetSettings(done); });
}

TEST(HostServices, UserNotifications_PromptOnceThenTheStatusStands) {
    host::UserNotificationCenter center;
    center.SetUserGrants(false);
    const unsigned options = host::kNotificationOptionAlert | host::kNotificationOptionBadge;
    const auto first = AskPermission(center, options);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->answer);
    // The user would now agree, but the earlier refusal has settled the status, so the second
    // request is refused without another prompt.
    center.SetUserGrants(true);
    const auto second = AskPermission(center, options);
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->answer);
    EXPECT_EQ(center.PromptsShown(), 1);
    EXPECT_EQ(center.LastRequestedOptions(), options);
    const auto settings = AskSettings(center);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->answer, host::NotificationAuthorization::kDenied);

    center.Add({"a", "Anchor alarm", "Drifting", 5});
    // Same identifier as the request before it, so it replaces that one instead of queuing beside
    // it. With "b" added and then removed, one request is left, carrying the later body.
    center.Add({"a", "Anchor alarm", "Still drifting", 5});
    center.Add({"b", "Tide", "High tide", 60});
    center.RemovePending({"b"});
    ASSERT_EQ(center.Pending().size(), 1u);
    EXPECT_EQ(center.Pending()[0].body, "Still drifting");
}

TEST(HostServices, UserNotifications_AnswersComeOnAGlobalQueue) {
    struct Case {
        const char* name;
        host::NotificationAuthorization status;
        bool granted;
    };
    const Case kCases[] = {
        {"not determined, the user grants", host::NotificationAuthorization::kNotDetermined, true},
        {"denied", host::NotificationAuthorization::kDenied, false},
        {"authorised", host::NotificationAuthorization::kAuthorized, true},
        {"provisional", host::NotificationAuthorization::kProvisional, true},
    };
    for (const Case& c : kCases) {
        host::UserNotificationCenter center;
        center.SetAuthorizationStatus(c.status);
        // Read before permission is asked for: in the undetermined case the request below prompts
        // and settles the status, which would no longer equal c.status.
        const auto settings = AskSettings(center);
        ASSERT_TRUE(settings.has_value()) << c.name;
        EXPECT_EQ(settings->answer, c.status) << c.name;
        EXPECT_FALSE(settings->onAskingThread) << c.name;

        // No user answer is set in this test, so the first case relies on a new centre's user
        // granting.
        const auto permission = AskPermission(center, host::kNotificationOptionSound);
        ASSERT_TRUE(permission.has_value()) << c.name;
        EXPECT_EQ(permission->answer, c.granted) << c.name;
        EXPECT_FALSE(permission->onAskingThread) << c.name;

        // Asked after the status is settled, so the two-argument form has to agree with the plain
        // one in every case.
        const auto outcome = AskWithError(center);
        ASSERT_TRUE(outcome.has_value()) << c.name;
        EXPECT_EQ(outcome->answer.first, c.granted) << c.name;
        EXPECT_FALSE(outcome->onAskingThread) << c.name;
    }
}

TEST(HostServices, UserNotifications_AnAnswerCountsUntilItsCompletionReturns) {
    host::UserNotificationCenter center;
    testsupport::Gate inside;
    testsupport::Gate release;
    // Holds the completion open between the two gates, so the count can be read while it is
    // certainly still running.
    center.GetSettings([&](host::NotificationAuthorization) {
        inside.Open();
        release.Wait();
    });
    ASSERT_TRUE(inside.Wait());
    EXPECT_EQ(center.UndeliveredAnswers(), 1);
    release.Open();
    // Polled because the completion returns on its own thread some time after the gate opens.
    // Waiting for zero also keeps the gates, captured by reference, alive until the completion is
    // done with them.
    EXPECT_TRUE(testsupport::Eventually([&] { return center.UndeliveredAnswers() == 0; }));
}

TEST(HostServices, UserNotifications_AnswerArrivesAfterTheCentreHasGone) {
    // Shared with the completion, which may run after the block below has ended and must not
    // depend on anything inside it.
    auto promise = std::make_shared<std::promise<bool>>();
    std::future<bool> future = promise->get_future();
    {
        host::UserNotificationCenter center;
        center.SetUserGrants(false);
        center.RequestAuthorization(host::kNotificationOptionAlert,
                                    [promise](bool g) { promise->set_value(g); });
    }
    // Waits with a limit first, since get() alone would block for good if the centre dropped its
    // pending answer when destroyed.
    ASSERT_EQ(future.wait_for(testsupport::kGenerousWait), std::future_status::ready);
    EXPECT_FALSE(future.get());
}

TEST(HostServices, UserNotifications_RequestFailsWithTheSystemsError) {
    host::UserNotificationCenter center;
    center.SetAuthorizationError(host::Error("UNErrorDomain", 1, "not allowed"));
    const auto failed = AskWithError(center);
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->answer.first);
    ASSERT_TRUE(failed->answer.second.has_value());
    EXPECT_EQ(failed->answer.second->code, 1);
    EXPECT_FALSE(failed->onAskingThread);
    // A failed request neither prompts nor settles the status, which is why the same centre can be
    // asked again below.
    EXPECT_EQ(center.PromptsShown(), 0);
    EXPECT_EQ(center.AuthorizationStatus(), host::NotificationAuthorization::kNotDetermined);

    // With the error cleared the request goes through to the user, who grants by default, and the
    // completion gets no error.
    center.SetAuthorizationError(std::nullopt);
    const auto granted = AskWithError(center);
    ASSERT_TRUE(granted.has_value());
    EXPECT_TRUE(granted->answer.first);
    EXPECT_FALSE(granted->answer.second.has_value());
}

}  // namespace
