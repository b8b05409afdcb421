// Two launches of Brisel through main's path, on the virtual clock, with the
// recording engine: the application main launches the app delegate and
// connects the scene, whose first page starts the chain; the first launch
// configures, restores nothing and starts once; the app goes to the
// background and saves its map; the second launch restores "Zoom" and the
// centre the first one saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/brisel_launch.h"
#include "app/shell/logo_view_controller.h"
#include "app/shell/orvane_mobile_app_delegate.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/scene_delegate.h"
#include "app/shell/shell_engine.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application.h"
#include "host/device/host_application_main.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_navigation_bar.h"
#include "host/view/host_appearance.h"
#include "host/window/host_window.h"
#include "tests/support/generous_wait.h"
#include "tests/support/temp_dir.h"

namespace {

brisel::BriselLaunch MakeLaunch(brisel::ShellEngine& engine, const std::string& home,
                                const host::Bundle& bundle, host::SettingsStore& defaults) {
    brisel::BriselLaunch launch;
    launch.engine = &engine;
    launch.homeRoot = home;
    launch.bundle = &bundle;
    launch.defaults = &defaults;
    launch.bundleVersion = "17.0";
    launch.developerConfiguration = "beta";
    launch.deviceIdentifier = [] { return std::string("device-1"); };
    return launch;
}

class BriselEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { host::Application::Shared().Reset(); }
    void TearDown() override {
        host::UnregisterSceneConfigurations();
        host::AppearanceRegistry::Shared().reset();
        brisel::SetMainWindowProvider({});
        host::Application::Shared().Reset();
        host::main_queue::runUntilIdle();
    }
    host::ScopedVirtualClock clock;
};

TEST_F(BriselEndToEnd, SecondLaunchRestoresTheMapTheFirstSaved) {
    testsupport::TempDir dir;
    const std::string home = (dir.path() / "home").string();
    const std::string defaultsPath = (dir.path() / "defaults").string();
    std::filesystem::create_directories(dir.path() / "bundle");
    const host::Bundle bundle((dir.path() / "bundle").string());

    {
        // First launch: a fresh install.
        host::SettingsStore defaults(defaultsPath);
        brisel::RecordingShellEngineForTests engine;
        brisel::BriselLaunch launch = MakeLaunch(engine, home, bundle, defaults);
        launch.services.chartScreenExists = [] { return true; };
        launch.services.readMapState = [] {
            brisel::MapStateSnapshot state;
            state.centerX = -11382300;
            state.centerY = 5024000;
            state.metersPerUnit = 1250.0f;
            // The engine's dictionary, with the tile cache's version in it.
            state.parameters = {{"mapVersion", host::SettingValue::Unsigned(1766900000123u)},
                                {"displayMode", host::SettingValue::Integer(2)}};
            return std::optional<brisel::MapStateSnapshot>(state);
        };
        bool saved = false;
        bool appLook = false;
        launch.afterSetup = [&](brisel::OrvaneMobileAppDelegate& delegate) {
            // The first window shows the first page in the app's navigation
            // controller, with the app's look.
            const auto window = brisel::GetOrviWindows();
            ASSERT_NE(window, nullptr);
            const auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(
                window->rootViewController().get());
            ASSERT_NE(navigation, nullptr);
            appLook = navigation->navigationBar().appearances().standard.has_value();
            // The user pans and zooms, then leaves the app: the application's
            // notification reaches the delegate, which saves in the background.
            host::Application::Shared().ResignActive();
            host::Application::Shared().EnterBackground();
            saved = host::main_queue::runUntil(
                [&] {
                    return delegate.backgroundTask() == host::kInvalidBackgroundTask &&
                           delegate.taskInBackgroundCompleted();
                },
                std::chrono::seconds(20));
        };
        ASSERT_EQ(brisel::RunBriselLaunch(launch), 0);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(appLook);
        EXPECT_EQ(engine.CallsStartingWith("configure"),
                  std::vector<std::string>{"configure(beta)@main"});
        EXPECT_EQ(engine.CallsStartingWith("start"), std::vector<std::string>{"start@main"});
        EXPECT_EQ(engine.CallsStartingWith("checkAndRecoveryCoverage").size(), 1u);
        EXPECT_TRUE(engine.CallsStartingWith("restoreTileCoverageWithPath").empty());
        // The launch ended the app: no scene, no delegate left behind.
        EXPECT_EQ(host::Application::Shared().Delegate(), nullptr);
        EXPECT_EQ(brisel::GetOrviWindows(), nullptr);
    }
    host::Application::Shared().Reset();

    // Second launch: a new process over the same files.
    host::SettingsStore defaults(defaultsPath);
    brisel::RecordingShellEngineForTests engine;
    brisel::BriselLaunch launch = MakeLaunch(engine, home, bundle, defaults);
    ASSERT_EQ(brisel::RunBriselLaunch(launch), 0);
    EXPECT_EQ(engine.CallsStartingWith("setMetersPerUnits"),
              std::vector<std::string>{"setMetersPerUnits(1250)@main"});
    EXPECT_EQ(engine.CallsStartingWith("setGeoCenter"),
              std::vector<std::string>{"setGeoCenter(-11382300,5024000)@main"});
    EXPECT_EQ(engine.CallsStartingWith("configure").size(), 1u);
    EXPECT_EQ(engine.CallsStartingWith("start").size(), 1u);
    // The engine gets back the dictionary the first launch kept: the same
    // tile-cache version, so the tiles it drew are shown again.
    const host::SettingValue::Dictionary parameters = engine.LastDefaultParameters();
    const auto version = parameters.find("mapVersion");
    ASSERT_NE(version, parameters.end());
    EXPECT_EQ(version->second.ToUnsigned().value_or(0), 1766900000123u);
    const auto mode = parameters.find("displayMode");
    ASSERT_NE(mode, parameters.end());
    EXPECT_EQ(mode->second.ToInteger().value_or(0), 2);
}

}  // namespace

namespace {

// A signed-in launch through main's path: the scene's first page is the
// logo page, which starts the chain; from the chain's end the flow checks
// for an update, waits out the login token, reads the consents and installs
// the root container as the window's root.
TEST_F(BriselEndToEnd, SignedInLaunchReachesTheRootContainerThroughTheLogoPage) {
    testsupport::TempDir dir;
    const std::string home = (dir.path() / "home").string();
    std::filesystem::create_directories(dir.path() / "bundle");
    const host::Bundle bundle((dir.path() / "bundle").string());
    host::SettingsStore defaults((dir.path() / "defaults").string());
    brisel::RecordingShellEngineForTests engine;
    brisel::BriselLaunch launch = MakeLaunch(engine, home, bundle, defaults);
    launch.services.userIsCorrectlyLogged = [] { return true; };

    std::vector<std::string> steps;
    int setupEnds = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        &steps, brisel::kNotifyApplicationDidEndSetup, nullptr, [&](const host::Notification&) {
            ++setupEnds;
            steps.push_back("didEndSetup");
        });
    launch.flow.checkupdate = [&] {
        steps.push_back("checkupdate after " +
                        std::to_string(engine.CallsStartingWith("start").size()) + " start");
        return std::int64_t{-1};
    };
    launch.flow.refreshConsents = [&](std::function<void(bool)> done) {
        steps.push_back("refreshConsents");
        host::main_queue::postAfter(std::chrono::seconds(1), [done] { done(true); });
    };
    launch.flow.getConsents = [] {
        return std::set<std::string>{brisel::kTermsOfServiceConsentKey,
                                     brisel::kMarketingConsentKey};
    };
    bool logoFirst = false;
    bool rootContainer = false;
    launch.afterSetup = [&](brisel::OrvaneMobileAppDelegate&) {
        const auto window = brisel::GetOrviWindows();
        ASSERT_NE(window, nullptr);
        const auto* navigation =
            dynamic_cast<brisel::OrviUINavigationController*>(window->rootViewController().get());
        logoFirst = navigation != nullptr && dynamic_cast<brisel::LogoViewController*>(
                                                 navigation->topViewController()) != nullptr;
        // No token refresh comes: the flow goes on after its 10 s wait.
        for (int i = 0; i < 12; ++i) {
            clock.advance(std::chrono::seconds(1));
            host::main_queue::runUntilIdle();
        }
        // The notification settings answer comes on a global queue before the
        // flow goes on to the root container.
        rootContainer = host::main_queue::runUntil(
            [&] {
                return dynamic_cast<brisel::OrviMainViewContainer*>(
                           window->rootViewController().get()) != nullptr;
            },
            testsupport::kGenerousWait);
    };
    ASSERT_EQ(brisel::RunBriselLaunch(launch), 0);
    host::NotificationCenter::defaultCenter().removeObserver(&steps);
    EXPECT_TRUE(logoFirst);
    EXPECT_TRUE(rootContainer);
    EXPECT_EQ(steps, (std::vector<std::string>{"checkupdate after 1 start", "didEndSetup",
                                               "refreshConsents"}));
    EXPECT_EQ(setupEnds, 1);
    EXPECT_EQ(engine.CallsStartingWith("start").size(), 1u);
}

}  // namespace
