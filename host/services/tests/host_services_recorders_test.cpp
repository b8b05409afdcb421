#include "host/services/host_analytics.h"
#include "host/services/host_crash_reporter.h"
#include "host/services/host_dynamic_links.h"
#include "host/services/host_push_messaging.h"
#include "host/services/host_remote_config.h"
#include "host/services/host_store_page.h"
#include "host/services/host_user_notifications.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(HostServices, Analytics_RecordsEventsUntilCollectionIsOff) {
    host::Analytics analytics;
    analytics.LogEvent("marker_add", {{"item_name", "anchor"}});
    analytics.SetUserProperty("Activities", "Fishing");
    analytics.SetCollectionEnabled(false);
    analytics.LogEvent("dropped");
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0],
              (host::AnalyticsEvent{"marker_add", {{"item_name", "anchor"}}}));
    EXPECT_EQ(analytics.UserProperties().at("Activities"), "Fishing");
}

TEST(HostServices, PushMessaging_TokenRefreshReachesTheHandler) {
    host::PushMessaging push;
    std::vector<std::string> tokens;
    push.SetTokenHandler([&](const std::string& t) { tokens.push_back(t); });
    EXPECT_FALSE(push.RegistrationToken());
    push.SetRegistrationToken("tok-1");
    push.SetDeviceToken({0xAB, 0xCD});
    push.RegisterForRemoteNotifications();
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
    EXPECT_EQ(config.StringValue("ios_min_app_version"), "1.0");
    config.SetFetchSucceeds(false);
    bool activated = true;
    config.FetchAndActivate([&](bool ok) { activated = ok; });
    EXPECT_FALSE(activated);
    EXPECT_FALSE(config.BoolValue("show_Weak_Passsword_Alert"));
    config.SetFetchSucceeds(true);
    config.FetchAndActivate([&](bool ok) { activated = ok; });
    EXPECT_TRUE(activated);
    EXPECT_EQ(config.StringValue("ios_min_app_version"), "2.5");
    EXPECT_TRUE(config.BoolValue("show_Weak_Passsword_Alert"));
    EXPECT_FALSE(config.StringValue("unknown"));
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
    EXPECT_FALSE(answers[1]);
    EXPECT_EQ(links.ResolvedLinks().size(), 2u);
}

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
        reporter.Start("other", {});
        EXPECT_EQ(delegate.calls, c.expected);
        EXPECT_EQ(reporter.AppSecret(), "7e1c3b0d-59af-4d27-b6e8-1f0a2c9d4e57");
        EXPECT_EQ(reporter.Services(), (std::vector<std::string>{"analytics", "crashes"}));
    }
    host::CrashReporter reporter;
    reporter.PerformTestCrash();
    EXPECT_EQ(reporter.TestCrashes(), 1);
}

TEST(HostServices, StorePage_RecordsPresentations) {
    host::StorePage store;
    store.PresentProduct("123456789");
    store.RequestReview();
    EXPECT_EQ(store.PresentedProducts(), std::vector<std::string>{"123456789"});
    EXPECT_EQ(store.ReviewRequests(), 1);
}

TEST(HostServices, UserNotifications_PromptOnceThenTheStatusStands) {
    host::UserNotificationCenter center;
    center.SetUserGrants(false);
    std::vector<bool> answers;
    const unsigned options = host::kNotificationOptionAlert | host::kNotificationOptionBadge;
    center.RequestAuthorization(options, [&](bool g) { answers.push_back(g); });
    center.SetUserGrants(true);
    center.RequestAuthorization(options, [&](bool g) { answers.push_back(g); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(center.PromptsShown(), 1);
    EXPECT_EQ(center.LastRequestedOptions(), options);
    host::NotificationAuthorization status = host::NotificationAuthorization::kNotDetermined;
    center.GetSettings([&](host::NotificationAuthorization s) { status = s; });
    EXPECT_EQ(status, host::NotificationAuthorization::kDenied);

    center.Add({"a", "Anchor alarm", "Drifting", 5});
    center.Add({"a", "Anchor alarm", "Still drifting", 5});
    center.Add({"b", "Tide", "High tide", 60});
    center.RemovePending({"b"});
    ASSERT_EQ(center.Pending().size(), 1u);
    EXPECT_EQ(center.Pending()[0].body, "Still drifting");
}

TEST(HostServices, UserNotifications_RequestFailsWithTheSystemsError) {
    host::UserNotificationCenter center;
    center.SetAuthorizationError(host::Error("UNErrorDomain", 1, "not allowed"));
    bool granted = true;
    std::optional<host::Error> error;
    center.RequestAuthorization(host::kNotificationOptionAlert,
                                [&](bool g, const std::optional<host::Error>& e) {
                                    granted = g;
                                    error = e;
                                });
    EXPECT_FALSE(granted);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 1);
    EXPECT_EQ(center.PromptsShown(), 0);
    EXPECT_EQ(center.AuthorizationStatus(), host::NotificationAuthorization::kNotDetermined);

    center.SetAuthorizationError(std::nullopt);
    center.RequestAuthorization(host::kNotificationOptionAlert,
                                [&](bool g, const std::optional<host::Error>& e) {
                                    granted = g;
                                    error = e;
                                });
    EXPECT_TRUE(granted);
    EXPECT_FALSE(error.has_value());
}

}  // namespace
