#include "app/shell/brisel_launch.h"

#include <memory>
#include <utility>

#include "app/settings/application_configurator.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/application_setup.h"
#include "app/shell/application_setup_files.h"
#include "app/shell/brisel_application.h"
#include "app/shell/logo_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/orvi_uuid.h"
#include "app/shell/scene_delegate.h"
#include "app/shell/shell_engine.h"
#include "app/shell/whats_new.h"
#include "app/tracks/gps_manager.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_alert_controller.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application_main.h"
#include "host/device/host_device.h"
#include "host/device/host_locale.h"
#include "host/runloop/host_main_queue.h"
#include "host/services/host_dynamic_links.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

// The chain's delegate: notes its end for the launch and hands it on to
// the logo page that started it.
class EndOfSetup final : public ApplicationSetupDelegate {
public:
    void applicationDidEndSetup() override {
        ended = true;
        if (const auto page = logoPage.lock()) page->applicationDidEndSetup();
    }
    bool started = false;
    bool ended = false;
    std::weak_ptr<ApplicationSetupDelegate> logoPage;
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
    // The engine's dictionary as the app kept it at its last end: the map
    // settings and the tile cache's version ride in it, so a relaunch shows
    // the cached tiles instead of drawing every one again. A first launch
    // hands nothing and the engine keeps its own defaults.
    context.buildParameters = [&defaults] {
        return defaults.Dictionary("QuenmarSettings").value_or(host::SettingValue::Dictionary{});
    };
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
    context.startGps = [](int firstFixTimeoutS) {
        GpsManager::sharedInstance().startGpsWithTime(firstFixTimeoutS);
    };

    ApplicationSetup setup(std::move(context));
    const auto delegate = std::make_shared<EndOfSetup>();
    setup.setDelegate(delegate);

    const ApplicationConfigurator configurator(launch.homeRoot, defaults,
                                               host::CurrentLocale().usesMetricSystem,
                                               host::Device::Current().IsPad());
    OrvaneMobileAppDelegate::initialize(
        defaults, configurator, launch.keychain,
        launch.now ? launch.now() : std::chrono::system_clock::now());
    AppDelegateServices services = launch.services;
    services.defaults = &defaults;
    services.keychain = launch.keychain;
    services.bundleVersion = version;
    if (launch.bundle != nullptr)
        services.appNameSuffix = launch.bundle->InfoValue("OrviAppNameSuffix");
    if (!services.startGps) {
        services.startGps = [](int firstFixTimeoutS) {
            GpsManager::sharedInstance().startGpsWithTime(firstFixTimeoutS);
        };
    }
    if (!services.stopGps) services.stopGps = [] { GpsManager::sharedInstance().stopGps(); };
    if (!services.userIsCorrectlyLogged) {
        services.userIsCorrectlyLogged = [] {
            return AuthenticationManager::defaultAuthenticationManager().userIsCorrectlyLogged();
        };
    }
    if (!services.userTrackStatus) {
        services.userTrackStatus = [] {
            return TracksModule::defaultTracksModule().getUserTrackStatus();
        };
    }
    if (!services.showAlert) {
        services.showAlert = [](const std::string& title, const std::string& message,
                                bool dismissOnLogout) {
            ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(
                title, message, nullptr, dismissOnLogout);
        };
    }
    if (!services.resolveWebLink) {
        services.resolveWebLink = [](const std::string& link, const auto& completion) {
            host::DynamicLinks::Shared().Resolve(
                link, [&completion](const std::optional<std::string>& target) {
                    completion(target,
                               target ? std::nullopt : std::optional<std::string>("unknown link"));
                });
        };
    }
    auto application = std::make_shared<BriselApplicationDelegate>(std::move(services));
    BriselApplicationDelegate::RegisterSceneManifest();
    // The scene's first page for a signed-in user is the logo page, which
    // starts the chain as it is made and leads the launch on from its end.
    LaunchFlowServices flow = launch.flow;
    flow.defaults = &defaults;
    flow.startSetup = [&setup, delegate](std::weak_ptr<ApplicationSetupDelegate> page) {
        if (delegate->started) return;
        delegate->started = true;
        delegate->logoPage = std::move(page);
        setup.startSetup();
    };
    if (!flow.userIsCorrectlyLogged) {
        flow.userIsCorrectlyLogged = [weak =
                                          std::weak_ptr<BriselApplicationDelegate>(application)] {
            const auto app = weak.lock();
            return app != nullptr && app->appDelegate().userIsCorrectlyLogged();
        };
    }
    if (!flow.makeMainContainer) {
        flow.makeMainContainer = [&defaults] { return InstantiateMainContainer(&defaults); };
    }
    if (!flow.window) flow.window = [] { return GetOrviWindows(); };
    if (!flow.whatsNewShouldShow) {
        flow.whatsNewShouldShow = [&defaults, version] {
            return WhatsNew::shouldShow(defaults, version);
        };
    }
    if (!flow.makeWhatsNewPage) {
        // Asked only after the set-up has ended, so the page does not attach
        // itself to it.
        WhatsNewServices whatsNew;
        whatsNew.defaults = &defaults;
        whatsNew.checkupdate = flow.checkupdate;
        whatsNew.openAppStorePage = flow.openAppStorePage;
        whatsNew.makeMainContainer = flow.makeMainContainer;
        whatsNew.window = flow.window;
        flow.makeWhatsNewPage = [whatsNew] { return WhatsNewViewController::Create(whatsNew); };
    }
    application->setLogoPageFactory([flow] { return LogoViewController::Create(flow); });
    // A signed-out user's first page does not start the chain here: the
    // launch starts it as the main loop's first task instead. A refused
    // launch runs no loop and so never starts it.
    const auto launched = std::make_shared<bool>(true);
    host::main_queue::post([launched, &setup, delegate] {
        if (!*launched || delegate->started) return;
        delegate->started = true;
        setup.startSetup();
    });
    host::ApplicationMainOptions options;
    options.connectionOptions = launch.connectionOptions;
    options.runUntil = [&] { return delegate->ended; };
    options.timeout = launch.chainTimeout;
    const int result = host::ApplicationMain(application, options);
    *launched = false;
    // The process ends after this launch: the scene goes and the delegate
    // is released (the chart screen that would keep the app running comes
    // with the app's screens).
    const auto end = [&application] {
        if (auto scene = host::ApplicationMainScene()) scene->disconnect();
        if (host::Application::Shared().Delegate() == application) {
            host::Application::Shared().SetDelegate(nullptr);
        }
    };
    if (result != 0 || !delegate->ended) {
        if (launch.report != nullptr)
            std::fprintf(launch.report, "Brisel: the start-up chain did not end\n");
        // The chain's background steps hold the setup: let them finish first.
        host::main_queue::runUntil([&] { return setup.chainsEnded() > 0; }, launch.chainTimeout);
        end();
        return 1;
    }
    if (launch.afterSetup) launch.afterSetup(application->appDelegate());
    end();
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
