// Brisel's process entry. As the app does: raise the open-file limit, set up
// the engine's screen globals, then run the start-up chain on the main loop
// until it has configured and started the engine and restored the last map.
// The app's screens are not built yet, so the process ends once the chain
// has ended, reporting what it restored.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/brisel_launch.h"
#include "app/shell/process_entry.h"
#include "app/shell/shell_engine.h"
#include "app/ui/orvi_keychain_values.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_process_identity.h"
#include "host/store/host_settings_store.h"

int main(int argc, char** argv) {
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
    if (brisel::RunBriselLaunch(launch) != 0) return 1;
    std::printf("Brisel: engine configured and started; the chart screen comes next\n");
    return 0;
}
