#include "app/shell/brisel_launch.h"

#include <memory>
#include <utility>

#include "app/shell/application_setup.h"
#include "app/shell/application_setup_files.h"
#include "app/shell/orvi_uuid.h"
#include "app/shell/shell_engine.h"
#include "host/bundle/host_bundle.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

class EndOfSetup final : public ApplicationSetupDelegate {
public:
    void applicationDidEndSetup() override { ended = true; }
    bool ended = false;
};

}  // namespace

int RunBriselLaunch(const BriselLaunch& launch) {
    if (launch.engine == nullptr || launch.defaults == nullptr) return 1;
    host::SettingsStore& defaults = *launch.defaults;
    std::string version = launch.bundleVersion;
    if (launch.bundle != nullptr && !launch.bundle->ShortVersion().empty()) {
        version = launch.bundle->ShortVersion();
    }

    ApplicationSetupContext context;
    context.engine = launch.engine;
    context.defaults = &defaults;
    context.homeRoot = launch.homeRoot;
    context.bundleVersion = version;
    context.developerConfiguration = launch.developerConfiguration;
    const std::function<std::string()> identifier =
        launch.deviceIdentifier ? launch.deviceIdentifier : [] { return OrviUUID::getUUID(); };
    context.deviceIdentifier = identifier;
    const SetupFiles files{launch.homeRoot, launch.bundle, &defaults};
    context.prepareFiles = [files](bool versionRaised) {
        PrepareLaunchFiles(files, versionRaised);
    };
    context.deletePanoramicPhotoCache = [root = launch.homeRoot] {
        DeletePanoramicPhotoCache(root);
    };
    context.setNGSRFiles = [files] { SetNGSRFiles(files); };
    context.changeFolderPath = [root = launch.homeRoot] { ChangeFolderPath(root); };

    ApplicationSetup setup(std::move(context));
    const auto delegate = std::make_shared<EndOfSetup>();
    setup.setDelegate(delegate);
    setup.startSetup();
    if (!host::main_queue::runUntil([&] { return delegate->ended; }, launch.chainTimeout)) {
        if (launch.report != nullptr)
            std::fprintf(launch.report, "Brisel: the start-up chain did not end\n");
        // The chain's background steps hold the setup: let them finish first.
        host::main_queue::runUntil([&] { return setup.chainsEnded() > 0; }, launch.chainTimeout);
        return 1;
    }
    const bool written = defaults.Synchronize();
    if (launch.report != nullptr) {
        std::fprintf(launch.report, "  %-22s %s\n", "app home", launch.homeRoot.c_str());
        std::fprintf(launch.report, "  %-22s %s\n", "device identifier", identifier().c_str());
        std::fprintf(launch.report, "  %-22s %s (previous run %s)\n", "version", version.c_str(),
                     defaults.String("old_version_key").value_or("none").c_str());
        std::fprintf(launch.report, "  %-22s zoom %g, centre %lld,%lld\n", "map restored",
                     static_cast<double>(defaults.Float("Zoom")),
                     static_cast<long long>(defaults.Integer("Center-x")),
                     static_cast<long long>(defaults.Integer("Center-y")));
        if (!written) std::fprintf(launch.report, "Brisel: could not write the user defaults\n");
    }
    return written ? 0 : 1;
}

}  // namespace brisel
