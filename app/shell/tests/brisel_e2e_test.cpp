// Two launches of Brisel through main's path, on the virtual clock, with the
// recording engine: the first configures, restores nothing and starts once;
// the app goes to the background and saves its map; the second launch
// restores "Zoom" and the centre the first one saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/shell/brisel_launch.h"
#include "app/shell/orvane_mobile_app_delegate.h"
#include "app/shell/shell_engine.h"
#include "host/bundle/host_bundle.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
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

TEST(BriselEndToEnd, SecondLaunchRestoresTheMapTheFirstSaved) {
    host::ScopedVirtualClock clock;
    host::Application::Shared().Reset();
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
        ASSERT_EQ(brisel::RunBriselLaunch(launch), 0);
        EXPECT_EQ(engine.CallsStartingWith("configure"),
                  std::vector<std::string>{"configure(beta)@main"});
        EXPECT_EQ(engine.CallsStartingWith("start"), std::vector<std::string>{"start@main"});
        EXPECT_EQ(engine.CallsStartingWith("checkAndRecoveryCoverage").size(), 1u);
        EXPECT_TRUE(engine.CallsStartingWith("restoreTileCoverageWithPath").empty());

        // The user pans and zooms, then leaves the app.
        brisel::AppDelegateServices services;
        services.defaults = &defaults;
        services.chartScreenExists = [] { return true; };
        services.readMapState = [] {
            brisel::MapStateSnapshot state;
            state.centerX = -11382300;
            state.centerY = 5024000;
            state.metersPerUnit = 1250.0f;
            return std::optional<brisel::MapStateSnapshot>(state);
        };
        brisel::OrvaneMobileAppDelegate delegate(std::move(services));
        host::Application::Shared().EnterBackground();
        delegate.didEnterBackground();
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] { return delegate.backgroundTask() == host::kInvalidBackgroundTask; },
            std::chrono::seconds(20)));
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
    host::main_queue::runUntilIdle();
}

}  // namespace
