// One finger moving over the chart screen, as the main thread lives it: the
// chart screen over a started engine's map view on a phone (390 x 844), its
// seventeen overlays registered, 1,000 marker views on the map, the
// cross-hair shown and its real-time quick info answered by a fake at once.
// Each iteration is one touch move handed through the window's touch
// dispatcher (chart screen, map pan, overlays, item transforms, quick info)
// plus the main-queue work it leaves. No Debian library does this work, so
// the figure is read against the 2 ms a move may take on the main thread:
// "budget" is the mean move's time over 2 ms (below 1: within it).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/chart/chart_view_controller.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_device.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "tests/support/app_fakes/app_fakes.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBudgetS = 0.002;

struct ChartScene {
    ChartScene() {
        folder = fs::temp_directory_path() / ("chart_touch_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        host::AppHome::SetSharedRoot((folder / "home").string());
        (void)host::AppHome::Shared().CreateLayout();
        host::DeviceProfile profile = host::MachineDeviceProfile();
        profile.idiom = host::UserInterfaceIdiom::kPhone;
        profile.screenWidthPt = 390;
        profile.screenHeightPt = 844;
        profile.screenScale = 1;
        host::Device::Current().SetProfile(profile);
        InitializeGlobalContextVars();
        fakes.quickInfo->answerOnOtherThread = false;
        auto answer = std::make_shared<OrviItem>();
        answer->itemType = kOrviItemChartFeature;
        answer->itemName = "Green buoy";
        fakes.quickInfo->answer = answer;
        OrviRegisterMapHooks();
        Quenmar::configure(
            R"({"platform":"ios","server_url":"https://mobile-alpha.example.net/"})");
        Quenmar::start();
        manager = Quenmar::getMapManagerIstance();
        manager->drawingThread()->setTileDrawFunction(
            [](OrviContext&, const GridElement&, const std::function<bool()>&) {
                return host::Image::filled(2, 2, host::Color::rgba(0, 0, 1));
            });
        defaults = std::make_unique<host::SettingsStore>((folder / "defaults.plist").string());
        defaults->SetFloat("Zoom", 16);
        defaults->SetInteger("Center-x", 1000000);
        defaults->SetInteger("Center-y", 5000000);
        chart = brisel::ChartViewController::create(defaults.get());
        window = std::make_shared<host::View>(host::Rect(0, 0, 390, 844));
        chart->view()->setFrame(window->bounds());
        window->addSubview(chart->view());
        chart->viewWillAppear(false);
        // 1,000 markers spread over the visible map and around it.
        std::mt19937 random(7);
        std::uniform_int_distribution<std::int32_t> dx(-8000, 8000);
        std::uniform_int_distribution<std::int32_t> dy(-14000, 14000);
        const host::ImageRef pin = host::Image::filled(12, 12, host::Color::rgba(1, 0, 1));
        for (int i = 0; i < 1000; ++i) {
            auto view = std::make_shared<OrviOverlayItemView>(
                host::Rect(0, 0, 12, 12),
                ::OrviMercatorPoint{1000000 + dx(random), 5000000 + dy(random)}, pin);
            chart->markerOverlayController()->addSubviewToOverlayView(view);
        }
        chart->showCrossHairWithDuration(0);
        dispatcher = std::make_unique<host::TouchDispatcher>(*window);
        (void)host::main_queue::runUntilIdle();
    }
    ~ChartScene() {
        dispatcher.reset();
        window.reset();
        chart.reset();
        brisel::ChartViewController::resetForTests();
        manager.reset();
        (void)host::main_queue::runUntilIdle();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    app_fakes::AppFakes fakes;
    std::shared_ptr<OrviMapManager> manager;
    std::unique_ptr<host::SettingsStore> defaults;
    std::shared_ptr<brisel::ChartViewController> chart;
    std::shared_ptr<host::View> window;
    std::unique_ptr<host::TouchDispatcher> dispatcher;
};

void BM_ChartTouchMove(benchmark::State& state) {
    static ChartScene scene;
    scene.dispatcher->touchesBegan({{0, {200, 500}}});
    double x = 200;
    double step = 3;
    for (auto _ : state) {
        x += step;
        if (x > 300 || x < 100) step = -step;
        scene.dispatcher->touchesMoved({{0, {x, 500}}});
        (void)host::main_queue::runUntilIdle();
    }
    scene.dispatcher->touchesEnded({0});
    (void)host::main_queue::runUntilIdle();
    state.counters["budget"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBudgetS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChartTouchMove)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
