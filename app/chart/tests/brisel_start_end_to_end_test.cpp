// Brisel's start in one process, as main runs it, over the real engine and
// the demo chart set: the application main launches the delegate and the
// scene, whose first page (the logo page of a signed-in user) starts the
// chain; the launch flow leads to the root container, which makes the chart
// screen once the engine has started; the main loop runs until the map has
// drawn. The first page and the chart screen with its toolbar and buttons
// are compared with references.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/shell/brisel_launch.h"
#include "app/shell/map_view_screen.h"
#include "app/shell/orvi_chart_screen.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/scene_delegate.h"
#include "app/shell/shell_engine.h"
#include "app/ui/orvi_main_window.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/tests/demo_chart_test.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application.h"
#include "host/device/host_application_main.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/store/host_settings_store.h"
#include "host/view/host_appearance.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/fixture_files.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstPageReference = "app/chart/tests/data/brisel_start_first_page.png";
constexpr const char* kChartReference = "app/chart/tests/data/brisel_start_chart.png";

class BriselStartEndToEnd : public quenmar_test::DemoChartTest {
protected:
    void SetUp() override {
        DemoChartTest::SetUp();
        // The map manager's hooks, which the facade's reset took away.
        OrviRegisterMapHooks();
        host::Application::Shared().Reset();
        brisel::ChartViewController::resetForTests();
        brisel::OrviMapController::resetForTests();
    }

    void TearDown() override {
        if (const auto manager = Quenmar::getMapManagerIstance()) {
            ReleaseManager(*manager);
            if (manager->mapView()) manager->mapView()->removeFromSuperview();
        }
        // The scene, its window and the chart screen go while the engine is
        // still there for the screen's way out.
        host::ReleaseApplicationMainScene();
        brisel::SetMainWindowProvider({});
        host::UnregisterSceneConfigurations();
        host::AppearanceRegistry::Shared().reset();
        brisel::ChartViewController::resetForTests();
        host::Application::Shared().Reset();
        DemoChartTest::TearDown();
        brisel::OrviMapController::resetForTests();
    }

    static host::ImageRef Render(host::Window& window) {
        host::RenderOptions options;
        options.scale = 2;
        return host::RenderView(window, options);
    }

    host::ScopedVirtualClock clock_;
    testsupport::TempDir folder_;
    quenmar_test::DrawCounter passes_;
};

TEST_F(BriselStartEndToEnd, TheLaunchShowsTheLogoPageThenTheChartScreenWithItsToolbar) {
    fs::create_directories(folder_.path() / "bundle");
    const host::Bundle bundle((folder_.path() / "bundle").string());
    host::SettingsStore defaults((folder_.path() / "defaults.plist").string());
    // Terms accepted and the push page seen on an earlier launch; the map
    // where the user left it, at the Golden Gate.
    defaults.SetBool("userAcceptedTOS_PP_Key", true);
    defaults.SetInteger("pushNotificationPageNumberOfTimeWasShown", 1);
    const ::OrviMercatorPoint centre = OrviMercatorPointFromCLLocation(37.815, -122.48);
    defaults.SetFloat("Zoom", 8);
    defaults.SetInteger("Center-x", centre.x);
    defaults.SetInteger("Center-y", centre.y);

    // The chart screen as the app makes it, over this launch's user defaults.
    brisel::SetChartScreenFactory([&defaults]() -> std::shared_ptr<brisel::ChartScreen> {
        return brisel::ChartViewController::create(&defaults);
    });
    const std::unique_ptr<brisel::ShellEngine> engine = brisel::MakeQuenmarShellEngine();
    engine->InitializeGlobalContextVars(1);
    brisel::BriselLaunch launch;
    launch.engine = engine.get();
    launch.homeRoot = quenmar_test::Home();
    launch.bundle = &bundle;
    launch.defaults = &defaults;
    launch.bundleVersion = "17.0";
    launch.deviceIdentifier = [] { return std::string("device-1"); };
    launch.report = stdout;
    // Signed in (the sign-on pages are not there to do it): the launch goes
    // through the logo page to the chart.
    launch.services.userIsCorrectlyLogged = [] { return true; };
    launch.services.chartScreenExists = [] { return brisel::DefaultChartScreen() != nullptr; };
    launch.services.readMapState = [] { return brisel::ReadMapSideState(); };
    launch.flow.checkupdate = [] { return std::int64_t{-1}; };
    launch.flow.refreshConsents = [](std::function<void(bool)> done) { done(true); };
    launch.flow.getConsents = [] {
        return std::set<std::string>{brisel::kTermsOfServiceConsentKey,
                                     brisel::kMarketingConsentKey};
    };
    launch.flow.whatsNewShouldShow = [] { return false; };

    host::ImageRef firstPage;
    host::ImageRef chart;
    bool chartShown = false;
    bool mapDrawn = false;
    launch.afterSetup = [&](brisel::OrvaneMobileAppDelegate&) {
        const auto window = brisel::GetOrviWindows();
        ASSERT_NE(window, nullptr);
        host::main_queue::runUntilIdle();
        firstPage = Render(*window);
        // No token refresh comes: the flow goes on after its wait.
        for (int i = 0; i < 12; ++i) {
            clock_.advance(std::chrono::seconds(1));
            host::main_queue::runUntilIdle();
        }
        chartShown = host::main_queue::runUntil(
            [&] {
                // Told of every drawing from the moment the engine has a map.
                if (const auto manager = Quenmar::getMapManagerIstance()) {
                    manager->setDelegate(&passes_);
                }
                const bool container = dynamic_cast<brisel::OrviMainViewContainer*>(
                                           window->rootViewController().get()) != nullptr;
                return container && brisel::DefaultChartScreen() != nullptr &&
                       brisel::MapViewIsOnScreen();
            },
            testsupport::kGenerousWait);
        if (!chartShown) return;
        const auto manager = Quenmar::getMapManagerIstance();
        mapDrawn = manager != nullptr && passes_.RunUntilMapDrawn(*manager);
        // Let the buttons' appearance animations end.
        clock_.advance(std::chrono::seconds(1));
        host::main_queue::runUntilIdle();
        chart = Render(*window);
    };
    ASSERT_EQ(brisel::RunBriselLaunch(launch), 0);
    ASSERT_TRUE(chartShown);
    ASSERT_TRUE(mapDrawn);
    testsupport::ExpectImageMatchesReference(firstPage, kFirstPageReference, 8, 2000);
    testsupport::ExpectImageMatchesReference(chart, kChartReference, 8, 2000);
}

}  // namespace
