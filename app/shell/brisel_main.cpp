// Brisel's process entry. As the app does: raise the open-file limit, set up
// the engine's screen globals, then run the start-up chain on the main loop
// until it has configured and started the engine and restored the last map.
// The app's screens are not built yet, so the process ends once the chain
// has ended, reporting each step it took.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/application_setup.h"
#include "app/shell/application_setup_files.h"
#include "app/shell/orvi_uuid.h"
#include "app/shell/process_entry.h"
#include "app/shell/shell_engine.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_process_identity.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace {

constexpr auto kChainTimeout = std::chrono::seconds(60);
// The version this build reports until the app's bundle carries one.
constexpr const char* kBundleVersion = "1.0";

class EndOfSetup final : public brisel::ApplicationSetupDelegate {
public:
    void applicationDidEndSetup() override { ended = true; }
    bool ended = false;
};

}  // namespace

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

    host::SettingsStore& defaults = host::SettingsStore::Standard();
    brisel::ApplicationSetupContext context;
    context.engine = engine.get();
    context.defaults = &defaults;
    context.homeRoot = home.root();
    const std::string bundleVersion = host::Bundle::Main().ShortVersion().empty()
                                          ? kBundleVersion
                                          : host::Bundle::Main().ShortVersion();
    context.bundleVersion = bundleVersion;
    context.deviceIdentifier = [] { return brisel::OrviUUID::getUUID(); };
    brisel::SetupFiles files{home.root(), &host::Bundle::Main(), &defaults};
    context.prepareFiles = [files](bool versionRaised) {
        brisel::PrepareLaunchFiles(files, versionRaised);
    };
    context.deletePanoramicPhotoCache = [root = home.root()] {
        brisel::DeletePanoramicPhotoCache(root);
    };
    context.setNGSRFiles = [files] { brisel::SetNGSRFiles(files); };
    context.changeFolderPath = [root = home.root()] { brisel::ChangeFolderPath(root); };
    brisel::ApplicationSetup setup(std::move(context));
    const auto delegate = std::make_shared<EndOfSetup>();
    setup.setDelegate(delegate);

    setup.startSetup();
    if (!host::main_queue::runUntil([&] { return delegate->ended; }, kChainTimeout)) {
        std::fprintf(stderr, "Brisel: the start-up chain did not end\n");
        return 1;
    }
    std::printf("  %-22s %s\n", "app home", home.root().c_str());
    std::printf("  %-22s %s\n", "device identifier", brisel::OrviUUID::getUUID().c_str());
    std::printf("  %-22s %s (previous run %s)\n", "version", bundleVersion.c_str(),
                defaults.String("old_version_key").value_or("none").c_str());
    std::printf("  %-22s zoom %g, centre %lld,%lld\n", "map restored",
                static_cast<double>(defaults.Float("Zoom")),
                static_cast<long long>(defaults.Integer("Center-x")),
                static_cast<long long>(defaults.Integer("Center-y")));
    if (!defaults.Synchronize()) {
        std::fprintf(stderr, "Brisel: could not write the user defaults\n");
    }
    std::printf("Brisel: engine configured and started; the chart screen comes next\n");
    return 0;
}
