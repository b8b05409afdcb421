/*
 * Drives the application delegate through the host's launch and delivery entry points and checks
 * what comes out the other side. The fixture hands the delegate services that write to one shared
 * log, and its notification observers write there too, so a test can compare the exact order of
 * effects. A typical test builds the delegate, launches it, clears the log, delivers an event and
 * compares. The application, push messaging and appearance registry are process-wide, so the
 * fixture resets them to keep one test's state out of the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/brisel_application.h"
#include "app/shell/scene_delegate.h"
#include "app/ui/orvi_main_window.h"
#include "host/device/host_application.h"
#include "host/device/host_application_main.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_push_messaging.h"
#include "host/store/host_settings_store.h"
#include "host/view/host_appearance.h"
#include "host/window/host_window.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

class BriselApplicationTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    // Must stay below the directory member: its path is built from it, and reverse destruction
    // closes the store before the directory goes.
    host::SettingsStore defaults{(dir / "defaults").string()};
    std::vector<std::string> log;
    bool signedIn = true;
    // What the resolver answers with; empty stands for a failure. It is read when the posted
    // answer runs, not when the link is asked for.
    std::optional<std::string> webTarget;

    // The service lambdas capture the fixture, so the delegate may call them only while the
    // fixture lives.
    std::shared_ptr<BriselApplicationDelegate> makeApp() {
        AppDelegateServices services;
        services.defaults = &defaults;
        services.userIsCorrectlyLogged = [this] { return signedIn; };
        services.startGps = [this](int timeout) {
            log.push_back("gps " + std::to_string(timeout));
        };
        services.stopGps = [this] { log.push_back("gps stop"); };
        services.showAlert = [this](const std::string& title, const std::string&, bool) {
            log.push_back("alert " + title);
        };
        services.resolveWebLink = [this](const std::string& link, const auto& completion) {
            log.push_back("resolve " + link);
            // The resolver answers later, on the main queue.
            host::main_queue::post([this, completion] {
                // Just one argument is set: the target, or the error "offline" when there is none.
                // The completion was captured by copy because the reference parameter may be gone
                // by the time this runs.
                completion(webTarget,
                           webTarget ? std::nullopt : std::optional<std::string>("offline"));
            });
        };
        return std::make_shared<BriselApplicationDelegate>(std::move(services));
    }

    void SetUp() override {
        host::Application::Shared().Reset();
        host::PushMessaging::Shared().Reset();
        for (const char* name :
             {kDidReceiveDynamicLinkNotification, kDidBecomeActiveFromBackgroundNotification,
              kRegistrationTokenNotification}) {
            host::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this, name](const host::Notification& n) {
                    // A notification without a token logs its bare name; one with a token logs
                    // name and token run together.
                    log.push_back(std::string(name) + n.userInfo.getString("token").value_or(""));
                });
        }
    }
    // The observers go first, so nothing posted while the scene disconnects is logged.
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        if (auto scene = host::ApplicationMainScene()) scene->disconnect();
        host::UnregisterSceneConfigurations();
        host::AppearanceRegistry::Shared().reset();
        SetMainWindowProvider({});
        host::Application::Shared().Reset();
        host::PushMessaging::Shared().Reset();
        // Drained while the members still exist, because a pending resolver answer captures the
        // fixture.
        host::main_queue::runUntilIdle();
    }

    // Registers the scene manifest before entering the host's main, which connects the scene, and
    // returns main's status.
    int launch(const std::shared_ptr<BriselApplicationDelegate>& app,
               host::SceneConnectionOptions connection = {}) {
        BriselApplicationDelegate::RegisterSceneManifest();
        host::ApplicationMainOptions options;
        options.connectionOptions = std::move(connection);
        options.sceneBounds = host::Rect{0, 0, 390, 844};
        // True at the first check, so main returns to the test with the application still launched
        // and ready for further events.
        options.runUntil = [] { return true; };
        options.timeout = std::chrono::seconds(10);
        return host::ApplicationMain(app, options);
    }
};

TEST_F(BriselApplicationTest, LaunchAppliesTheLookConnectsTheSceneAndHearsTheLifeCycle) {
    auto app = makeApp();
    ASSERT_EQ(launch(app), 0);
    EXPECT_GT(host::AppearanceRegistry::Shared().count(), 0u);
    ASSERT_NE(GetOrviWindows(), nullptr);
    EXPECT_TRUE(GetOrviWindows()->isKeyWindow());
    EXPECT_EQ(app->configurationForConnectingSceneSession({}).name, "Default Configuration");
    EXPECT_EQ(app->supportedInterfaceOrientationsForWindow(nullptr), 30u);
    // Becoming active at launch started the GPS; leaving and coming back
    // goes through the application's notifications.
    EXPECT_EQ(log, (std::vector<std::string>{"gps 30"}));
    // Cleared so the next comparison covers only the round trip through the background.
    log.clear();
    host::Application::Shared().ResignActive();
    host::Application::Shared().EnterBackground();
    host::Application::Shared().EnterForeground();
    host::Application::Shared().BecomeActive();
    EXPECT_EQ(log, (std::vector<std::string>{"gps stop", kDidBecomeActiveFromBackgroundNotification,
                                             "gps 30"}));
}

TEST_F(BriselApplicationTest, UniversalLinksResolveLaterOrShowConnectionFailed) {
    auto app = makeApp();
    ASSERT_EQ(launch(app), 0);
    log.clear();
    struct Case {
        std::optional<std::string> target;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, {"resolve https://share.invalid/x", "alert Connection failed"}},
        {std::string("https://links.invalid/?type=OTHER"),
         {"resolve https://share.invalid/x", kDidReceiveDynamicLinkNotification}},
    };
    for (const Case& c : cases) {
        // Set before the delivery, since the posted answer reads it. With no target the expected
        // end is the alert; with one it is the link notification.
        webTarget = c.target;
        log.clear();
        host::DeliverUserActivity({"NSUserActivityTypeBrowsingWeb", "https://share.invalid/x"});
        EXPECT_EQ(log.size(), 1u);  // only asked so far
        host::main_queue::runUntilIdle();
        EXPECT_EQ(log, c.expected);
    }
    // The loop's last case left its target here; the failed case before it had none to leave.
    EXPECT_EQ(app->appDelegate().dynamicLinkURL(), "https://links.invalid/?type=OTHER");
    // An activity without a web page is not taken.
    EXPECT_FALSE(app->continueUserActivity({"handoff", std::nullopt}, [] {}));
}

TEST_F(BriselApplicationTest, PushesTokensAndFetches) {
    auto app = makeApp();
    ASSERT_EQ(launch(app), 0);
    log.clear();

    // A badge other than 0 makes the later clearing visible.
    host::Application::Shared().SetIconBadgeNumber(4);
    std::uint32_t presented = 0;
    // Starts at -1, so a completion that never ran cannot pass for a badge of 4.
    long badgeAtCompletion = -1;
    host::DeliverForegroundNotification({}, [&](std::uint32_t options) {
        presented = options;
        badgeAtCompletion = host::Application::Shared().IconBadgeNumber();
    });
    EXPECT_EQ(presented, 7u);
    EXPECT_EQ(badgeAtCompletion, 4);  // completed first, then cleared
    EXPECT_EQ(host::Application::Shared().IconBadgeNumber(), 0);

    bool tapped = false;
    // Even a type the app does not know must still reach the completion.
    host::DeliverNotificationResponse({{"type", "UNKNOWN"}}, [&] { tapped = true; });
    EXPECT_TRUE(tapped);

    // Both results start as Failed, which neither check expects, so a completion that is never
    // called shows up.
    host::BackgroundFetchResult remote = host::BackgroundFetchResult::Failed;
    host::DeliverRemoteNotification({}, [&](host::BackgroundFetchResult r) { remote = r; });
    EXPECT_EQ(remote, host::BackgroundFetchResult::NewData);
    host::BackgroundFetchResult fetched = host::BackgroundFetchResult::Failed;
    host::DeliverBackgroundFetch([&](host::BackgroundFetchResult r) { fetched = r; });
    EXPECT_EQ(fetched, host::BackgroundFetchResult::NoData);  // no fetch handler yet

    host::DeliverDeviceToken({0xab, 0xcd});
    EXPECT_EQ(host::PushMessaging::Shared().DeviceToken(),
              (std::vector<unsigned char>{0xab, 0xcd}));
    host::PushMessaging::Shared().SetRegistrationToken("token-2");
    // The single entry also shows that the notifications, the fetches and the device token logged
    // nothing since the clear.
    EXPECT_EQ(log,
              (std::vector<std::string>{std::string(kRegistrationTokenNotification) + "token-2"}));
}

TEST_F(BriselApplicationTest, SceneForwardsAGpxFileOpenedAtLaunchWithEmptyOptions) {
    auto app = makeApp();
    host::SceneConnectionOptions connection;
    // The upper-case extension is deliberate input: it must be taken as a GPX file too.
    connection.urlContexts = {{"file:///Inbox/Trip.GPX", "com.example.files"}};
    ASSERT_EQ(launch(app, connection), 0);
    EXPECT_EQ(app->appDelegate().importedGpxURL(), "file:///Inbox/Trip.GPX");
    // The log is not cleared after launch here, so it shows the file being forwarded before
    // becoming active starts the GPS.
    EXPECT_EQ(log, (std::vector<std::string>{kDidReceiveDynamicLinkNotification, "gps 30"}));
}

}  // namespace
}  // namespace brisel
