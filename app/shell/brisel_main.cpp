// Brisel's process entry. As the app does: raise the open-file limit, set up
// the engine's screen globals, then run the start-up chain on the main loop
// until it has configured and started the engine and restored the last map.
// With a display the app then stays in its window until the window is
// closed, which ends it the way the system ends an app (to the background,
// its state saved, then terminated); with --render it writes what the screen
// shows, once start-up has settled, as a PNG and ends.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_view_controller.h"
#include "app/shell/brisel_launch.h"
#include "app/shell/brisel_options.h"
#include "app/shell/map_view_screen.h"
#include "app/shell/orvi_chart_screen.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/process_entry.h"
#include "app/shell/scene_delegate.h"
#include "app/shell/shell_engine.h"
#include "app/ui/orvi_keychain_values.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/controller/host_view_controller.h"
#include "host/device/host_application.h"
#include "host/device/host_application_main.h"
#include "host/device/host_device.h"
#include "host/device/host_process_identity.h"
#include "host/display/host_display.h"
#include "host/graphics/host_image.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_screen.h"
#include "host/window/host_screen_registry.h"
#include "host/window/host_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// The exit status when there is no display to open the window on (the run
// command then renders instead).
constexpr int kNoDisplayExit = 3;

// How long start-up may take to settle before --render writes what there is.
constexpr auto kSettleTimeout = std::chrono::seconds(60);
// How long the background work of going to the background may take when
// the window closes.
constexpr auto kBackgroundTimeout = std::chrono::seconds(10);

// Set by the environment for tests and measurements: a line for each frame
// and each rest of the window.
bool ReportFrames() {
    const char* value = std::getenv("BRISEL_FRAME_REPORT");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// Whether the app has work in flight: start-up not ended, or the map side
// drawing.
bool AppBusy(const bool& launched) { return !launched || brisel::MapSideBusy(); }

// Runs the main loop until nothing is due and the map side has drawn, twice
// in a row (a drawing's last tile reaches the main queue after it ends).
bool RunUntilSettled() {
    const Clock::time_point end = Clock::now() + kSettleTimeout;
    int quiet = 0;
    while (Clock::now() < end) {
        (void)host::main_queue::runUntilIdle();
        if (brisel::MapSideBusy()) {
            quiet = 0;
        } else if (++quiet >= 2) {
            return true;
        }
        host::main_queue::runFor(std::chrono::milliseconds(5));
    }
    return false;
}

// Writes what the key window shows now; `what` names it in the report.
void WriteScreen(const std::string& path, double scale, const char* what) {
    const std::shared_ptr<host::Window> window = host::Window::keyWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "Brisel: no window to render\n");
        return;
    }
    host::RenderOptions options;
    options.scale = scale;
    // A screenshot is looked at once: fast compression, not the smallest file.
    const host::ImageRef image = host::RenderView(*window, options);
    if (image && image->writePNG(path, true)) {
        std::printf("Brisel: wrote %s to %s\n", what, path.c_str());
    } else {
        std::fprintf(stderr, "Brisel: could not write %s\n", path.c_str());
    }
}

void RenderScreen(const std::string& path, double scale) {
    if (!RunUntilSettled()) std::fprintf(stderr, "Brisel: start-up did not settle\n");
    WriteScreen(path, scale, "the screen");
}

// The screen named on the command line becomes the window's root.
void ShowScreen(const std::pair<std::string, std::string>& name) {
    const std::shared_ptr<host::Window> window = brisel::GetOrviWindows();
    auto controller = host::ScreenRegistry::shared().instantiate(name.first, name.second);
    if (window == nullptr || controller == nullptr) return;
    window->setRootViewController(std::move(controller));
    window->makeKeyAndVisible();
}

// The map where the options put it: on the engine now, and in the user
// defaults the chart screen takes its first position from when it is made.
void PlaceMap(brisel::ShellEngine& engine, const brisel::BriselOptions& options,
              host::SettingsStore& defaults) {
    if (options.zoom) {
        engine.setMetersPerUnits(static_cast<float>(*options.zoom));
        defaults.SetFloat("Zoom", static_cast<float>(*options.zoom));
    }
    if (options.centerLatitude && options.centerLongitude) {
        Orvane::OrvGeoPoint point;
        if (point.FromLatLon(*options.centerLatitude, *options.centerLongitude)) {
            engine.setGeoCenter(static_cast<std::int32_t>(point.x),
                                static_cast<std::int32_t>(point.y));
            defaults.SetInteger("Center-x", static_cast<std::int64_t>(point.x));
            defaults.SetInteger("Center-y", static_cast<std::int64_t>(point.y));
        }
    }
}

// What the system does when the user closes the app: it leaves the front
// (inactive, then background, whose work is given its time) and ends.
void EndAsTheSystemDoes() {
    host::Application& application = host::Application::Shared();
    if (const auto scene = host::ApplicationMainScene()) {
        scene->setActivationState(host::SceneActivationState::ForegroundInactive);
    }
    application.ResignActive();
    if (const auto scene = host::ApplicationMainScene()) {
        scene->setActivationState(host::SceneActivationState::Background);
    }
    application.EnterBackground();
    (void)host::main_queue::runUntil([&] { return application.BackgroundTaskCount() == 0; },
                                     kBackgroundTimeout);
    application.Terminate();
    (void)host::main_queue::runUntilIdle();
}

// The device's screen as the options and the display give it.
void SetScreen(const brisel::BriselOptions& options, double scale) {
    host::DeviceProfile profile = host::Device::Current().Profile();
    if (options.size) {
        profile.screenWidthPt = options.size->width;
        profile.screenHeightPt = options.size->height;
        profile.orientation = host::DeviceOrientation::kPortrait;
    }
    if (scale > 0) profile.screenScale = scale;
    host::Device::Current().SetProfile(profile);
    host::Screen::main().resetToDevice();
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point processStart = Clock::now();
    // A line as soon as it is written, also into a pipe: whoever reads
    // Brisel's reports (a test, a measurement) sees each as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    brisel::BriselOptions options;
    std::string error;
    if (!brisel::ParseBriselOptions(std::vector<std::string>(argv + 1, argv + argc), &options,
                                    &error)) {
        std::fprintf(stderr, "Brisel: %s\n%s", error.c_str(), brisel::kBriselUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(brisel::kBriselUsage, stdout);
        return 0;
    }
    if (options.data && !host::AppHome::SetSharedRoot(*options.data)) {
        std::fprintf(stderr, "Brisel: --data %s: the app's home is already in use\n",
                     options.data->c_str());
        return 2;
    }
    const bool render = options.renderPath.has_value();
    std::unique_ptr<host::Display> display;
    if (!render) {
        host::DisplayOptions displayOptions;
        displayOptions.scale = options.scale.value_or(0);
        std::string why;
        display = host::Display::open(displayOptions, &why);
        if (display == nullptr) {
            std::fprintf(stderr,
                         "Brisel: no display to open a window on (%s); "
                         "--render FILE.png writes the screen instead\n",
                         why.c_str());
            return kNoDisplayExit;
        }
    }
    const double scale = display ? display->scale() : options.scale.value_or(0);

    const bool limitRaised = brisel::RaiseOpenFileLimit();
    host::SetProcessArguments(std::vector<std::string>(argv, argv + argc));
    // The root container makes the chart screen once the engine has started.
    brisel::RegisterChartScreenFactory();
    std::printf("Brisel: starting (open-file limit %s)\n", limitRaised ? "raised" : "unchanged");

    const host::AppHome& home = host::AppHome::Shared();
    if (!home.CreateLayout()) {
        std::fprintf(stderr, "Brisel: could not create the app home %s\n", home.root().c_str());
        return 1;
    }
    SetScreen(options, scale);
    const std::unique_ptr<brisel::ShellEngine> engine = brisel::MakeQuenmarShellEngine();
    engine->InitializeGlobalContextVars(1);
    if (options.zoom &&
        (*options.zoom < MIN_METERS_PER_UNITS || *options.zoom > MAX_METERS_PER_UNITS)) {
        std::fprintf(stderr, "Brisel: --zoom %g: allowed %g..%g metres a point\n", *options.zoom,
                     static_cast<double>(MIN_METERS_PER_UNITS),
                     static_cast<double>(MAX_METERS_PER_UNITS));
        return 2;
    }
    brisel::RegisterMapViewScreen();
    brisel::RegisterMainContainerScreen(&host::SettingsStore::Standard());
    std::pair<std::string, std::string> screen;
    if (options.screen &&
        !brisel::ResolveScreenName(
            *options.screen, host::ScreenRegistry::shared().controllerNames(), &screen, &error)) {
        std::fprintf(stderr, "Brisel: %s\n", error.c_str());
        return 2;
    }

    bool launched = false;
    const bool reportFrames = ReportFrames();
    if (display) {
        display->busy = [&launched] { return AppBusy(launched); };
        // Asked for a screen (the run command's start), the window shows it
        // first, not the start-up's pages on the way to it.
        if (options.screen) display->ready = [&launched] { return launched; };
        bool firstRest = true;
        display->onRest = [&, firstRest](const host::DisplayFrame& frame) mutable {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(frame.at - processStart);
            if (firstRest) {
                firstRest = false;
                std::printf("Brisel: window shown, first complete frame after %lld ms\n",
                            static_cast<long long>(ms.count()));
            }
            if (reportFrames) {
                std::printf("Brisel: rest at frame %llu after %llu key presses\n",
                            static_cast<unsigned long long>(frame.number),
                            static_cast<unsigned long long>(frame.keysPressed));
            }
            std::fflush(stdout);
        };
        if (reportFrames) {
            display->onFrame = [processStart](const host::DisplayFrame& frame) {
                std::printf(
                    "Brisel: frame %llu at %lld us drawn in %lld us (composed in %lld us)\n",
                    static_cast<unsigned long long>(frame.number),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                               frame.at - processStart)
                                               .count()),
                    static_cast<long long>(frame.drawTime.count()),
                    static_cast<long long>(frame.composeTime.count()));
                std::fflush(stdout);
            };
        }
        if (!display->show(host::Screen::main().bounds().size, &error)) {
            std::fprintf(stderr, "Brisel: could not open the window (%s)\n", error.c_str());
            return 1;
        }
    }

    brisel::BriselLaunch launch;
    launch.engine = engine.get();
    launch.homeRoot = home.root();
    launch.bundle = &host::Bundle::Main();
    launch.defaults = &host::SettingsStore::Standard();
    launch.keychain = &brisel::OrviKeychainValues::Shared();
    // The version this build reports until the app's bundle carries one.
    launch.bundleVersion = "1.0";
    launch.report = stdout;
    // The map's state is kept while the map view is shown (the chart screen
    // or the map view's own screen).
    launch.services.chartScreenExists = [] {
        return brisel::DefaultChartScreen() != nullptr || brisel::MapViewIsOnScreen();
    };
    launch.services.readMapState = [] { return brisel::ReadMapSideState(); };
    const double renderScale = scale > 0 ? scale : host::Screen::main().scale();
    launch.afterSetup = [&](brisel::OrvaneMobileAppDelegate&) {
        if (options.firstPagePath) {
            (void)host::main_queue::runUntilIdle();
            WriteScreen(*options.firstPagePath, renderScale, "the first page");
        }
        if (options.screen) ShowScreen(screen);
        PlaceMap(*engine, options, *launch.defaults);
        launched = true;
        if (options.screen) {
            std::printf("Brisel: showing %s/%s\n", screen.first.c_str(), screen.second.c_str());
        }
        if (render) {
            RenderScreen(*options.renderPath, renderScale);
            // The engine's dictionary is kept as the app keeps it when it
            // ends, the tile cache's version in it: the next run reads the
            // tiles this one drew instead of drawing them again.
            if (const auto state = brisel::ReadMapSideState()) {
                launch.defaults->Set("QuenmarSettings",
                                     host::SettingValue::FromDictionary(state->parameters));
            }
            return;
        }
        display->runUntilClosed();
        std::printf("Brisel: the window was closed\n");
        EndAsTheSystemDoes();
    };
    const int result = brisel::RunBriselLaunch(launch);
    // The scene, its window and the screens in it go while the engine is
    // still there: a screen's way out (the chart screen leaving the window)
    // asks the engine for its map, which the end of the process would have
    // taken away first.
    host::ReleaseApplicationMainScene();
    display.reset();
    if (result != 0) return 1;
    std::printf("Brisel: ended\n");
    return 0;
}
