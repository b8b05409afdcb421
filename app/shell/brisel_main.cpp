// Brisel's process entry. As the app does: raise the open-file limit, set up
// the engine's screen globals, then run the start-up chain on the main loop
// until it has configured and started the engine and restored the last map.
// The app's screens are not built yet, so the process ends once the chain
// has ended, reporting what it restored; with --render it first writes what
// the window shows, once the main loop has come to rest, as a PNG.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/brisel_launch.h"
#include "app/shell/process_entry.h"
#include "app/shell/scene_delegate.h"
#include "app/shell/shell_engine.h"
#include "app/ui/orvi_keychain_values.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_process_identity.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace {

constexpr const char* kUsage =
    "usage: Brisel [--render FILE.png]\n"
    "  --render FILE.png  write the window as a PNG once the launch has come to rest\n";

// The window as it stands once the main queue has nothing left to run now:
// the root container, or a page waiting for the user.
void RenderWindowAtRest(const std::string& path) {
    (void)host::main_queue::runUntilIdle();
    const std::shared_ptr<host::Window> window = brisel::GetOrviWindows();
    if (window == nullptr) {
        std::fprintf(stderr, "Brisel: no window to render\n");
        return;
    }
    host::RenderOptions options;
    options.scale = host::Screen::main().scale();
    if (host::RenderViewToPNG(*window, path, options)) {
        std::printf("Brisel: wrote the window to %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "Brisel: could not write %s\n", path.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string renderPath;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--render" && i + 1 < argc) {
            renderPath = argv[++i];
            continue;
        }
        std::fprintf(stderr, "Brisel: %s: %s\n%s", option.c_str(),
                     option == "--render" ? "needs a file name" : "unknown option", kUsage);
        return 2;
    }
    const bool limitRaised = brisel::RaiseOpenFileLimit();
    host::SetProcessArguments(std::vector<std::string>(argv, argv + argc));
    std::printf("Brisel: starting (open-file limit %s)\n", limitRaised ? "raised" : "unchanged");

    const host::AppHome& home = host::AppHome::Shared();
    if (!home.CreateLayout()) {
        std::fprintf(stderr, "Brisel: could not create the app home %s\n", home.root().c_str());
        return 1;
    }
    const std::unique_ptr<brisel::ShellEngine> engine = brisel::MakeQuenmarShellEngine();
    engine->InitializeGlobalContextVars(1);

    brisel::BriselLaunch launch;
    launch.engine = engine.get();
    launch.homeRoot = home.root();
    launch.bundle = &host::Bundle::Main();
    launch.defaults = &host::SettingsStore::Standard();
    launch.keychain = &brisel::OrviKeychainValues::Shared();
    // The version this build reports until the app's bundle carries one.
    launch.bundleVersion = "1.0";
    launch.report = stdout;
    if (!renderPath.empty()) {
        launch.afterSetup = [&renderPath](brisel::OrvaneMobileAppDelegate&) {
            RenderWindowAtRest(renderPath);
        };
    }
    if (brisel::RunBriselLaunch(launch) != 0) return 1;
    std::printf("Brisel: engine configured and started; the chart screen comes next\n");
    return 0;
}
