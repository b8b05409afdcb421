#include "engine/api/map/quenmar.h"

#include <array>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/account/orvi_account_services.h"
#include "engine/api/map/global_gps_notification.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_date_utilities.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/quenmar_internal.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/chartregistry/orv_chart_settings_link.h"
#include "engine/community/orvi_community_services.h"
#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orvi_features_services.h"
#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/settings/global_settings.h"
#include "engine/net/mwc_ntp_client.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/plotter/orvi_plotter_services.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/products/orvi_region_filter.h"
#include "engine/tiles/orv_tile.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "engine/weather/orvi_weather_services.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"

namespace quenmar_internal {

namespace {

std::mutex& SingletonMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Facade>& Singleton() {
    static std::unique_ptr<Facade> facade;
    return facade;
}

// The authentication manager is made once, also before the start, under its
// own lock so that two first callers cannot make two.
std::mutex& AuthenticationMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<OrviAuthenticationManager>& AuthenticationManager() {
    static std::shared_ptr<OrviAuthenticationManager> manager;
    return manager;
}

// A detached trusted-time thread may still be finishing its run (a name
// lookup cannot be cut short) when a test resets the facade; it touches only
// its own object, so it is asked to stop and waited for (bounded) before
// that object goes.
constexpr auto kThreadEndWait = std::chrono::seconds(5);

}  // namespace

Facade::Facade() {
    mNTPClient = std::make_unique<mwc::NTPClient>(OrviBus::GetSharedBus());
    mGlobalSettings = std::make_unique<GlobalSettings>(OrviBus::GetSharedBus());
    initializeDefaultParameters();
    mPublisher = std::make_unique<orv_bus::Detail::OrvPublisher>(
        *OrviBus::GetSharedBus(), orv_bus::Detail::kSynchronousQueue);
}

Facade::~Facade() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    if (mNTPClient) mNTPClient->Stop();
    if (mNTPClient && mNTPClient->IsStarted()) {
        const auto deadline = std::chrono::steady_clock::now() + kThreadEndWait;
        while (!mNTPClient->IsTerminated() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        // A thread that did not end in time keeps its object: leaking it is
        // safer than freeing memory a running thread uses.
        if (!mNTPClient->IsTerminated()) (void)mNTPClient.release();
    }
}

Facade& Instance() {
    std::lock_guard lock(SingletonMutex());
    if (!Singleton()) Singleton() = std::make_unique<Facade>();
    return *Singleton();
}

Facade* Existing() {
    std::lock_guard lock(SingletonMutex());
    return Singleton().get();
}

// The map manager's drawing threads read the facade (its parameters and
// services) while they draw, and a drawing holds the manager while it calls
// it, beyond the facade's own reference: they end while all of it is there.
void EndMapDrawing() {
    std::shared_ptr<OrviMapManager> manager;
    if (Facade* facade = Existing()) {
        std::lock_guard lock(facade->mLock);
        manager = facade->managers.orviMapManager;
    }
    if (manager) manager->endDrawing();
}

void ResetFacade() {
    EndMapDrawing();
    // A delivery still queued reaches the map manager's contexts, and its
    // reactions come back to the facade (the cache version is stored through
    // it) and hold the map manager: both must still be there, so the queue
    // runs dry before either goes.
    WaitForSharedContextManagerActions();
    std::unique_ptr<Facade> facade;
    {
        std::lock_guard lock(SingletonMutex());
        facade = std::move(Singleton());
    }
    facade.reset();
    {
        std::lock_guard lock(AuthenticationMutex());
        AuthenticationManager().reset();
    }
    ResetSharedContextManager();
}

// The facade's holder is made before the engine singletons its map side
// uses (settings, tile data sets, chart registry), so exit would destroy
// those first while the drawing and text threads still run over them (the
// text thread then walked freed tile data sets for ever and the facade's end
// waited for it). Registered once the map side exists, this handler runs
// before their destructors and ends the facade, threads first.
void EndFacadeBeforeItsSingletonsAtExit() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit([] { ResetFacade(); }); });
}

std::optional<std::string> JoinUnderHome(const std::string& home, std::string_view value) {
    std::string path = home;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t slash = value.find('/', start);
        if (slash == std::string_view::npos) slash = value.size();
        const std::string_view component = value.substr(start, slash - start);
        start = slash + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") return std::nullopt;
        path += '/';
        path += component;
    }
    return path;
}

}  // namespace quenmar_internal

using quenmar_internal::Facade;
using quenmar_internal::Instance;

namespace {

// Base URLs of the nine service roles by server kind (0 alpha, 1 beta,
// 2 store). The hosts are deployment settings; the paths are fixed. Roles 3
// and 7 share the cloud gateway's host, test for kinds 0 and 1.
constexpr std::array<std::array<const char*, 3>, 9> kServiceUrls = {{
    {"https://profile-test.quenmar-services.net/", "https://profile-staging.quenmar-services.net/",
     "https://profile.quenmar-services.net/"},
    {"https://images-alpha.quenmar-services.net/", "https://images-beta.quenmar-services.net/",
     "https://images.quenmar-services.net/"},
    {"https://connections-alpha.quenmar-services.net/",
     "https://connections-beta.quenmar-services.net/", "https://connections.quenmar-services.net/"},
    {"https://gateway-test.quenmar-services.net/", "https://gateway-test.quenmar-services.net/",
     "https://gateway.quenmar-services.net/"},
    {"https://devices-alpha.quenmar-services.net/", "https://devices-beta.quenmar-services.net/",
     "https://devices.quenmar-services.net/"},
    {"https://sharing-alpha.quenmar-services.net/mc-content-sharing/",
     "https://sharing-beta.quenmar-services.net/mc-content-sharing/",
     "https://sharing.quenmar-services.net/mc-content-sharing/"},
    {"https://charts.quenmar-services.net/charts-test/",
     "https://charts.quenmar-services.net/charts-stage/",
     "https://charts.quenmar-services.net/charts/"},
    {"https://gateway-test.quenmar-services.net/weather/v2/",
     "https://gateway-test.quenmar-services.net/weather/v2/",
     "https://gateway.quenmar-services.net/weather/v2/"},
    {"https://sonar-alpha.quenmar-services.net/sls/",
     "https://sonar-beta.quenmar-services.net/sls/", "https://sonar.quenmar-services.net/sls/"},
}};

// The bundle's setting of the address the reachability monitor watches and
// probes first (a well-known public web address chosen at deployment).
// Without it the monitor watches and probes the main server alone: the
// engine names no public host of its own.
constexpr const char* kPrimaryProbeHostInfoKey = "OrviReachabilityProbeHost";

// The user-data archive: where the user can reach it, so it is read with
// type-checked decoding only, and no bigger than a real one gets.
constexpr const char* kUserDataArchive = "/Documents/routeTrackMarker";
constexpr std::uintmax_t kMaxUserDataArchiveBytes = 256u * 1024u * 1024u;

// The bundle's settings of the time server the trusted-time client asks
// (a public NTP service chosen at deployment) and of its port (123 unless
// set). Without a host the client asks no one: the engine names no public
// host of its own.
constexpr const char* kTimeServerHostInfoKey = "OrviTimeServerHost";
constexpr const char* kTimeServerPortInfoKey = "OrviTimeServerPort";

void SetTimeServerFromBundle() {
    const host::Bundle& bundle = host::Bundle::Main();
    const std::optional<std::string> hostName = bundle.InfoValue(kTimeServerHostInfoKey);
    if (!hostName || hostName->empty()) return;
    mwc::NTPClient::TimeServer server{*hostName, mwc::NTPClient::kDefaultPort};
    if (const auto port = bundle.InfoValue(kTimeServerPortInfoKey)) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(port->c_str(), &end, 10);
        if (end == port->c_str() || *end != '\0' || value == 0 || value > 65535) return;
        server.port = static_cast<std::uint16_t>(value);
    }
    mwc::NTPClient::SetTimeServer(server);
}

std::string TextParameter(const Facade& f, std::string_view key) {
    const auto it = f.defaultParameters.find(key);
    if (it == f.defaultParameters.end()) return {};
    const std::string* text = it->second.AsString();
    return text ? *text : std::string();
}

bool BoolParameter(const Facade& f, std::string_view key) {
    const auto it = f.defaultParameters.find(key);
    if (it == f.defaultParameters.end()) return false;
    return it->second.ToBool().value_or(false);
}

std::int64_t IntParameter(const Facade& f, std::string_view key, std::int64_t fallback) {
    const auto it = f.defaultParameters.find(key);
    if (it == f.defaultParameters.end()) return fallback;
    return it->second.ToInteger().value_or(fallback);
}

// 0 alpha, 1 beta, 2 store; the first match wins, in this order.
int ServerKind(const std::string& serverUrl) {
    if (serverUrl.find("mobile-alpha") != std::string::npos) return 0;
    if (serverUrl.find("mobile-beta") != std::string::npos) return 1;
    if (serverUrl.find("store") != std::string::npos) return 2;
    return 0;
}

std::string BundleIdentifier(const Facade& f) {
    const auto it = f.defaultParameters.find("appBundleId");
    if (it != f.defaultParameters.end() && it->second.AsString() != nullptr) {
        return *it->second.AsString();
    }
    const host::Bundle& bundle = host::Bundle::Main();
    return Quenmar::bundleIdentifierWithoutSuffix(
        bundle.Identifier(), bundle.InfoValue("OrviAppNameSuffix").value_or(""));
}

// The user-data entry point from the archive, decoded as the four managers'
// classes and their items only; null when the file is missing, unreadable,
// too big, or holds anything else.
std::shared_ptr<OrviRoutesTracksMarkersEntryPoint> ReadUserDataArchive(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMaxUserDataArchiveBytes) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    host::Unarchiver unarchiver;
    unarchiver.SetClassForName(OrviMarkerManager::kArchivedName, OrviMarkerManager::kClassName);
    unarchiver.SetClassForName(OrviTrackManager::kArchivedName, OrviTrackManager::kClassName);
    unarchiver.SetClassForName(OrviRouteManager::kArchivedName, OrviRouteManager::kClassName);
    unarchiver.SetClassForName(OrviMediaManager::kArchivedName, OrviMediaManager::kClassName);
    if (unarchiver.Load(bytes) != host::ArchiveError::None) return nullptr;
    auto entry = unarchiver.DecodeRootObject<OrviRoutesTracksMarkersEntryPoint>();
    if (unarchiver.error() != host::ArchiveError::None) return nullptr;
    return entry;
}

// The reference when started, else null (read without the lock).
template <class T>
std::shared_ptr<T> WhenStarted(std::shared_ptr<T> quenmar_internal::Managers::*field) {
    Facade& f = Instance();
    if (!f.isStarted.load()) return nullptr;
    return f.managers.*field;
}

std::shared_ptr<OrviConnectionsController> Connections() {
    return WhenStarted(&quenmar_internal::Managers::connectionsController);
}

// The subsystems that follow the global settings (the drawer, the portrayal,
// the community library, the chart registry and the tile registries) listen
// from the first configuration to the end of the process. Without them the
// embedded-data folder set below is never registered as a tile data set, and
// the installed charts are never drawn.
void FollowGlobalSettings() {
    static std::once_flag once;
    std::call_once(once, [] {
        Orvane::Orv2DEngine::PowerUp();
        Orvane::OrvPltk::PowerUp();
        Orvane::HarborloreCommunity::PowerUp();
        Orvane::OrvChartSettingsLink::PowerUp();
        Orvane::OrvTile::PowerUp();
    });
}

}  // namespace

void Quenmar::initialize() { (void)Instance(); }

void Quenmar::configure(const std::string& developerToken) {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    if (f.isStarted.load() || f.isConfigured) return;
    FollowGlobalSettings();

    const std::string bundleIdentifier = BundleIdentifier(f);
    const std::string appVersion = TextParameter(f, "appVersion");
    const std::string deviceId = TextParameter(f, "deviceID");
    const std::string displayName = TextParameter(f, "appDisplayName");
    const std::string deviceName = TextParameter(f, "deviceName");

    const std::optional<Orvane::OrvDeveloperToken> token =
        Orvane::ReadDeveloperToken(developerToken);
    const std::string platform = token ? token->platform : std::string();
    const std::string serverUrl = token ? token->serverUrl : std::string();
    const int kind = ServerKind(serverUrl);

    Orvane::OrvNetworkSettings& network = Orvane::OrvNetworkSettings::GetInstance();
    network.SetDeveloperToken(UNI::String(developerToken));
    network.SetAppInfo(platform, bundleIdentifier, appVersion, deviceId, displayName, deviceName);
    network.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(serverUrl));
    for (std::size_t role = 0; role < kServiceUrls.size(); ++role) {
        network.SetServerURL(static_cast<Orvane::NetworkService>(role),
                             UNI::String(kServiceUrls[role][kind]));
    }
    network.SetDeviceType(host::Device::Current().IsPad() ? Orvane::ORVNET_DEVICE_TABLET
                                                          : Orvane::ORVNET_DEVICE_PHONE);
    SetTimeServerFromBundle();

    static constexpr const char* kConfigured[] = {"language",
                                                  "displayMode",
                                                  "depthUnit",
                                                  "ugcMode",
                                                  "hlcMode",
                                                  "aisMode",
                                                  "lengthUnit",
                                                  "windSpeedUnit",
                                                  "fuelUnit",
                                                  "temperatureUnit",
                                                  "boatDraftDisplayUnit",
                                                  "boatBeamDisplayUnit",
                                                  "boatLenghtDisplayUnit",
                                                  "boatHeightDisplayUnit",
                                                  "boatSensorDepthDisplayUnit",
                                                  "boatName",
                                                  "boatType"};
    for (const char* key : kConfigured) {
        const auto it = f.defaultParameters.find(key);
        if (it == f.defaultParameters.end()) continue;
        const Value value = it->second;  // the setter may rewrite the dictionary
        f.apply(key, value);
    }

    const std::string home = host::AppHome::Shared().root();
    if (const auto folder =
            quenmar_internal::JoinUnderHome(home, TextParameter(f, "embeddedDataPath"))) {
        std::error_code ignored;
        std::filesystem::create_directories(*folder, ignored);
        f.apply("embeddedDataPath", Value::String(*folder));
    }
    f.apply("resourcePath", Value::String(TextParameter(f, "resourcePath")));
    f.isConfigured = true;
}

void Quenmar::start() {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    if (f.isStarted.load() || !f.isConfigured) return;
    quenmar_internal::Managers& m = f.managers;

    // 1. Pixel ratios.
    if (DEVICE_SCREEN_SCALE != 1.0f && !BoolParameter(f, "enableRetinaDisplayAreas")) {
        DEVICE_SCREEN_SCALE = 1.0f;
    }
    if (DEVICE_SCREEN_SCALE_TEXT != 1.0f && !BoolParameter(f, "enableRetinaDisplayText")) {
        DEVICE_SCREEN_SCALE_TEXT = 1.0f;
    }
    // 2-4.
    const std::int64_t mode = IntParameter(f, "applicationMode", 3);
    f.isStarted.store(true);
    // The authentication manager follows the trusted-time event from its
    // making on, and the event is sent once: it is made before the time
    // client can get its first answer.
    (void)Quenmar::getAuthenticationManagerInstance();
    f.mNTPClient->Start();
    f.mNTPClient->Detach();
    // 5.
    if (auto geoStandard = QuenmarHooks::create<OrviItemGeoStandard>()) geoStandard->addUgcChart();
    // 6.
    std::int32_t filterMask = 0;
    if (BoolParameter(f, "regionFilterSearch")) filterMask |= OrviRegionFilter::kSearch;
    if (BoolParameter(f, "regionFilterDownloadUpdate"))
        filterMask |= OrviRegionFilter::kDownloadUpdate;
    if (BoolParameter(f, "regionFilterQuickInfoAndDraw")) {
        filterMask |= OrviRegionFilter::kQuickInfoAndDraw;
    }
    if (BoolParameter(f, "regionFilterAutorouting")) filterMask |= OrviRegionFilter::kAutorouting;
    m.regionFilter =
        std::make_shared<OrviRegionFilter>(filterMask, QuenmarHooks::create<OrviRegionsFiller>());
    // 7. The application's life-cycle observers (going to sleep and waking
    // up do nothing; becoming active re-reads the clock format).
    host::NotificationCenter& center = host::NotificationCenter::defaultCenter();
    center.addObserver(&f, host::kApplicationDidBecomeActiveNotification, nullptr,
                       [&f](const host::Notification&) { f.setClockFormat(); });
    // 8-11.
#if defined(__GLIBC__)
    // Tile and label bitmaps are hundreds of kilobytes to megabytes each and
    // are made and dropped on several drawing threads. With the allocator's
    // moving threshold the first freed bitmap lifts it, later ones land in
    // per-thread arenas and their pages stay resident after the images go,
    // which on a large screen costs more than the images on screen. A fixed
    // threshold keeps them in their own mappings, returned when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    m.orviContextManager = OrviContextManager::defaultManager();
    m.orviMapManager = QuenmarHooks::create<OrviMapManager>();
    if (mode != 4) m.orviSearchManager = QuenmarHooks::create<OrviSearchManager>();
    if (IntParameter(f, "tracksFormat", 2) == 2) {
        m.trackRecorder = QuenmarHooks::create<OrviTrackRecorder>();
        m.trackInfoUtility = QuenmarHooks::create<OrviTrackInfoUtility>();
        m.mConverter = QuenmarHooks::create<OrviConverter>();
    }
    // 12. User data.
    std::shared_ptr<OrviRoutesTracksMarkersEntryPoint> entry;
    if (const auto path =
            quenmar_internal::JoinUnderHome(host::AppHome::Shared().root(), kUserDataArchive)) {
        entry = ReadUserDataArchive(*path);
    }
    if (!entry) entry = QuenmarHooks::create<OrviRoutesTracksMarkersEntryPoint>();
    if (entry) {
        m.markerManager = entry->markerManager();
        m.routeManager = entry->routeManager();
        m.trackManager = entry->trackManager();
        m.mediaManager = entry->mediaManager();
    }
    // 13-14.
    m.remoteConfigutationManager = QuenmarHooks::create<OrviRemoteConfigurationManager>();
    if (m.remoteConfigutationManager) m.remoteConfigutationManager->requestConfiguration();
    m.basemapDownloadManager = QuenmarHooks::create<OrviBasemapDownloader>();
    // 15.
    if (mode == 3) {
        m.concurrentUIStatusFlowHandler = QuenmarHooks::create<OrviConcurrentUIStatusFlowHandler>();
        m.uninstallManager = QuenmarHooks::create<OrviTileUninstallManager>();
        m.plotterLinker = QuenmarHooks::create<OrviPlotterLinker>();
        m.depthCorrection = QuenmarHooks::create<OrviDepthCorrection>();
        m.nearbySearcher = QuenmarHooks::create<OrviNearbySearcher>();
        m.ppDownloadManager = QuenmarHooks::create<OrviPPDownloader>();
    }
    // 16-17.
    m.mapViewLayerFactory = QuenmarHooks::create<OrviMapViewLayerFactory>();
    m.udsManager = QuenmarHooks::create<OrviUDSManager>();
    m.regionsTileCoverage = QuenmarHooks::create<OrviRegionsTileCoverage>();
    m.tilesManager = QuenmarHooks::create<OrviTilesManager>();
    if (m.tilesManager) m.tilesManager->setInstallerDelegate(m.orviContextManager);
    m.userDataUploader = QuenmarHooks::create<OrviUserDataUploader>();
    // 18-22.
    m.connectionsController =
        QuenmarHooks::create<OrviConnectionsController, bool>(BoolParameter(f, "isMetricSystem"));
    m.NMEALogger = QuenmarHooks::create<OrviNMEAWiFiManager>();
    m.track3DRecorder = QuenmarHooks::create<Orvi3DTrackRecorder>();
    std::string mmsi;
    if (m.connectionsController) {
        if (auto profile = m.connectionsController->getUserProfileManagerInstance()) {
            if (auto boat = profile->getBoatInfo()) mmsi = boat->getMMSI();
        }
    }
    m.aisController = QuenmarHooks::create<OrviAISController, std::string>(mmsi);
    m.devicesHistory = QuenmarHooks::create<OrviDevicesHistory>();
    // 23. Folders joined under the home as components; a refused folder
    // parameter leaves the connection manager unconfigured.
    m.ugcConnManager = QuenmarHooks::create<OrviUgcConnectionManager>();
    if (m.ugcConnManager) {
        const std::string home = host::AppHome::Shared().root();
        const auto download =
            quenmar_internal::JoinUnderHome(home, TextParameter(f, "ugcDownloadDestPath"));
        const auto upload =
            quenmar_internal::JoinUnderHome(home, TextParameter(f, "ugcUploadSourcePath"));
        if (download && upload) {
            m.ugcConnManager->configureWithServerAddress(
                TextParameter(f, "remoteConfigurationServer"), *download, *upload);
        }
    }
    // 24-25.
    m.hlcDownloaderDelegate = QuenmarHooks::create<OrviHLCDownloaderDelegate>();
    if (const auto it = f.defaultParameters.find("weatherMode"); it != f.defaultParameters.end()) {
        const Value value = it->second;
        f.apply("weatherMode", value);
    }
    // 26.
    center.addObserver(&f, kInternetConnectionChangedNotification, nullptr,
                       [](const host::Notification&) { Quenmar::networkStatusChanged(); });
    center.addObserver(&f, host::kSystemTimeZoneDidChangeNotification, nullptr,
                       [](const host::Notification&) { host::TimeZone::SetSystem(std::nullopt); });
    // 27.
    std::string probeHost = host::Bundle::Main().InfoValue(kPrimaryProbeHostInfoKey).value_or("");
    std::vector<std::string> retry;
    if (std::string server = getServerUrlForReachability(); !server.empty()) {
        retry.push_back(std::move(server));
    }
    if (probeHost.empty() && !retry.empty()) {
        probeHost = retry.front();
        retry.clear();
    }
    m.reachability =
        QuenmarHooks::create<Reachability, std::string, std::vector<std::string>>(probeHost, retry);
    // 28.
    for (const char* key :
         {"lsdActive", "lsdEnable", "lsdColorScale", "lsdUpdatingEnable", "ARMaskEnable"}) {
        const auto it = f.defaultParameters.find(key);
        if (it == f.defaultParameters.end()) continue;
        const Value value = it->second;
        f.apply(key, value);
    }
    // 29.
    m.bannerUserProfileManagerInstance = QuenmarHooks::create<OrviBannerUserProfileManager>();
    quenmar_internal::EndFacadeBeforeItsSingletonsAtExit();
}

bool Quenmar::isStarted() {
    Facade& f = Instance();
    std::lock_guard lock(f.mLock);
    return f.isStarted.load();
}

void Quenmar::enableSendingNetworkStatus() {
    Facade& f = Instance();
    f.sendNetworkStatusEnabled = true;
    networkStatusChanged();
}

void Quenmar::networkStatusChanged() {
    Facade& f = Instance();
    if (!f.sendNetworkStatusEnabled) return;
    const std::shared_ptr<Reachability> reachability = f.managers.reachability;
    const std::int32_t status = reachability ? reachability->currentReachabilityStatus() : 0;
    NetController::ConnectionStatusType event;
    event.status = status != 0 ? NetController::ConnectionStatusType::kConnected
                               : NetController::ConnectionStatusType::kNoConnection;
    f.mPublisher->send(event);
}

std::string Quenmar::bundleIdentifierWithoutSuffix(const std::string& identifier,
                                                   const std::string& suffix) {
    if (suffix.empty() || identifier.size() < suffix.size() ||
        identifier.compare(identifier.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return identifier;
    }
    return identifier.substr(0, identifier.find(suffix));
}

std::string Quenmar::getServerUrlForReachability() {
    // Without a server in the bundle there is nothing to watch: the bare
    // path would read as a host named "api" and go to the resolver.
    const std::string server = host::Bundle::Main().InfoValue("OrviServerUrl").value_or("");
    if (server.empty()) return {};
    return server + "api/v4/server/reachability";
}

void Quenmar::updateGPSLocation(const OrviGPSLocation& location) {
    GlobalGpsNotification event;
    event.latitude = location.lat;
    event.longitude = location.lon;
    event.timeStamp = OrviDateUtilities::getDateTimeFromNSDate(
        location.timeStamp, host::TimeZone::FromSecondsFromGmt(0));
    event.course = location.direction;
    event.speed = location.speed;
    event.horizontalAccuracy = location.hAccuracy;
    event.verticalAccuracy = location.vAccuracy;
    Facade& f = Instance();
    if (!f.isStarted.load()) return;
    f.mPublisher->send(event);
}

std::string Quenmar::versionFromEngineVersion(const std::string& engineVersion) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = engineVersion.find('.', start);
        parts.push_back(engineVersion.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() == 3) return "04.74-" + parts[1] + "." + parts[2];
    if (parts.size() == 4) return "04.74-" + parts[1] + "." + parts[2] + "." + parts[3];
    return "04.74-XX.XX";
}

std::string Quenmar::getVersion() {
    const char* version = Orvane::OrvDraw::GetVersion();
    return versionFromEngineVersion(version ? version : "");
}

void Quenmar::setMapSettings(const OrviMapSettings& settings) {
    Facade& f = Instance();
    std::int32_t mask = 0;
    {
        std::lock_guard parameters(f.mLock);
        std::lock_guard lock(f.mMapSettingsLock);
        mask = f.mapSettings.compare(settings);
        if (const auto text = settings.encodedString()) {
            f.defaultParameters.insert_or_assign("mapSettings", Value::String(*text));
        }
        f.mapSettings = settings;
    }
    auto action = std::make_shared<OrviContextAction>(
        OrviContextAction::kMapSettingsChanged,
        std::vector<OrviContextAction::Parameter>{std::make_shared<const OrviMapSettings>(settings),
                                                  static_cast<std::int64_t>(mask)});
    action->setSynch(true);
    if (auto manager = f.managers.orviContextManager) manager->enqueueAction(action);
}

OrviMapSettings Quenmar::mapSettings() {
    Facade& f = Instance();
    std::lock_guard lock(f.mMapSettingsLock);
    return f.mapSettings;
}

bool Quenmar::clearUserData() {
    Facade& f = Instance();
    if (!f.isStarted.load()) return true;
    quenmar_internal::Managers& m = f.managers;
    if (m.connectionsController) {
        if (auto profile = m.connectionsController->getUserProfileManagerInstance()) {
            profile->clearUserData();
        }
    }
    if (m.devicesHistory) m.devicesHistory->clear();
    if (m.markerManager) m.markerManager->clear();
    if (m.routeManager) m.routeManager->clear();
    if (m.trackManager) m.trackManager->clear();
    if (m.mediaManager) m.mediaManager->clear();
    if (m.weatherForecastManager) m.weatherForecastManager->clearFavoriteLocations();
    return true;
}

std::recursive_mutex& Quenmar::getSemaphore() { return Instance().mLock; }

using quenmar_internal::Managers;

std::shared_ptr<OrviMarkerManager> Quenmar::getMarkerManagerIstance() {
    return WhenStarted(&Managers::markerManager);
}
std::shared_ptr<OrviRouteManager> Quenmar::getRouteManagerIstance() {
    return WhenStarted(&Managers::routeManager);
}
std::shared_ptr<OrviTrackManager> Quenmar::getTrackManagerIstance() {
    return WhenStarted(&Managers::trackManager);
}
std::shared_ptr<OrviMediaManager> Quenmar::getMediaManagerIstance() {
    return WhenStarted(&Managers::mediaManager);
}
std::shared_ptr<OrviMapManager> Quenmar::getMapManagerIstance() {
    return WhenStarted(&Managers::orviMapManager);
}
std::shared_ptr<OrviSearchManager> Quenmar::getSearchManagerInstance() {
    return WhenStarted(&Managers::orviSearchManager);
}
std::shared_ptr<OrviContextManager> Quenmar::getContextManagerIstance() {
    return WhenStarted(&Managers::orviContextManager);
}
std::shared_ptr<OrviTilesManager> Quenmar::getTilesManagerIstance() {
    return WhenStarted(&Managers::tilesManager);
}
std::shared_ptr<OrviTileUninstallManager> Quenmar::getUninstallManagerInstance() {
    return WhenStarted(&Managers::uninstallManager);
}
std::shared_ptr<OrviDepthCorrection> Quenmar::getDepthCorrectionInstance() {
    return WhenStarted(&Managers::depthCorrection);
}
std::shared_ptr<OrviNearbySearcher> Quenmar::getNearbySearcherInstance() {
    return WhenStarted(&Managers::nearbySearcher);
}
std::shared_ptr<OrviBasemapDownloader> Quenmar::getBasemapManagerInstance() {
    return WhenStarted(&Managers::basemapDownloadManager);
}
std::shared_ptr<OrviPPDownloader> Quenmar::getPPManagerInstance() {
    return WhenStarted(&Managers::ppDownloadManager);
}
std::shared_ptr<OrviPlotterLinker> Quenmar::getPlotterLinkerInstance() {
    return WhenStarted(&Managers::plotterLinker);
}
std::shared_ptr<OrviUDSManager> Quenmar::getUDSManagerInstance() {
    return WhenStarted(&Managers::udsManager);
}
std::shared_ptr<OrviUgcConnectionManager> Quenmar::getUgcConnectionManagerInstance() {
    return WhenStarted(&Managers::ugcConnManager);
}
std::shared_ptr<OrviWeatherManager> Quenmar::getWeatherManagerIstance() {
    return WhenStarted(&Managers::weatherManager);
}
std::shared_ptr<OrviRemoteConfigurationManager> Quenmar::getRemoteConfigurationManager() {
    return WhenStarted(&Managers::remoteConfigutationManager);
}
std::shared_ptr<OrviUserDataUploader> Quenmar::getUserDataUploaderInstance() {
    return WhenStarted(&Managers::userDataUploader);
}
std::shared_ptr<OrviNMEAWiFiManager> Quenmar::getOrviNMEAWiFiManagerInstance() {
    return WhenStarted(&Managers::NMEALogger);
}
std::shared_ptr<Orvi3DTrackRecorder> Quenmar::get3DTrackRecorderInstance() {
    return WhenStarted(&Managers::track3DRecorder);
}
std::shared_ptr<OrviMapViewLayerFactory> Quenmar::getMapViewLayerFactory() {
    return WhenStarted(&Managers::mapViewLayerFactory);
}
std::shared_ptr<OrviAISController> Quenmar::getAisControllerInstance() {
    return WhenStarted(&Managers::aisController);
}
std::shared_ptr<OrviDevicesHistory> Quenmar::getOrviDevicesHistory() {
    return WhenStarted(&Managers::devicesHistory);
}
std::shared_ptr<OrviTrackRecorder> Quenmar::getTrackRecoderInstance() {
    return WhenStarted(&Managers::trackRecorder);
}
std::shared_ptr<OrviTrackInfoUtility> Quenmar::getTrackInfoUtilityInstance() {
    return WhenStarted(&Managers::trackInfoUtility);
}
std::shared_ptr<OrviConverter> Quenmar::getConverterInstance() {
    return WhenStarted(&Managers::mConverter);
}
std::shared_ptr<OrviRegionFilter> Quenmar::getRegionFilterInstance() {
    return WhenStarted(&Managers::regionFilter);
}
std::shared_ptr<Reachability> Quenmar::getReachability() {
    return WhenStarted(&Managers::reachability);
}
std::shared_ptr<OrviConcurrentUIStatusFlowHandler>
Quenmar::getConcurrentUIStatusFlowHandlerInstance() {
    return WhenStarted(&Managers::concurrentUIStatusFlowHandler);
}
std::shared_ptr<OrviBannerUserProfileManager> Quenmar::getBannerUserProfileManagerInstance() {
    return WhenStarted(&Managers::bannerUserProfileManagerInstance);
}
std::shared_ptr<OrviHLCDownloaderDelegate> Quenmar::getHLCDownloaderDelegateInstance() {
    return WhenStarted(&Managers::hlcDownloaderDelegate);
}
std::shared_ptr<OrviRegionsTileCoverage> Quenmar::getRegionsTileCoverage() {
    if (!isStarted()) return nullptr;
    return Instance().managers.regionsTileCoverage;
}

namespace {

// Lazy getters: made on the first call after the start, under the facade lock.
template <class T>
std::shared_ptr<T> Lazy(std::shared_ptr<T> Managers::*field) {
    Facade& f = Instance();
    if (!f.isStarted.load()) return nullptr;
    std::lock_guard lock(f.mLock);
    if (!(f.managers.*field)) f.managers.*field = QuenmarHooks::create<T>();
    return f.managers.*field;
}

}  // namespace

std::shared_ptr<OrviWeatherForecastManager> Quenmar::getWeatherForecastManagerInstance() {
    return Lazy(&Managers::weatherForecastManager);
}
std::shared_ptr<OrviBuoyModule> Quenmar::getBuoyModuleInstance() {
    return Lazy(&Managers::buoyModule);
}
std::shared_ptr<OrviRouteController> Quenmar::getRouteController() {
    return Lazy(&Managers::routeController);
}

std::shared_ptr<OrviAuthenticationManager> Quenmar::getAuthenticationManagerInstance() {
    std::lock_guard lock(quenmar_internal::AuthenticationMutex());
    auto& manager = quenmar_internal::AuthenticationManager();
    if (!manager) manager = QuenmarHooks::create<OrviAuthenticationManager>();
    return manager;
}

std::shared_ptr<OrviSocialController> Quenmar::getLiveTrackOverlayControllerInstance() {
    const auto c = Connections();
    return c ? c->getLiveTrackOverlayController() : nullptr;
}
std::shared_ptr<OrviLiveFathomweavesManager>
OrviLiveFathomweavesManager::defaultLiveFathomweavesManager() {
    return QuenmarHooks::create<OrviLiveFathomweavesManager>();
}

std::shared_ptr<OrviSocialController> Quenmar::getMarineConnectionsImageControllerInstance() {
    const auto c = Connections();
    return c ? c->getConnectionsImageController() : nullptr;
}
std::shared_ptr<OrviSocialController> Quenmar::getMarineConnectionControllerInstance() {
    const auto c = Connections();
    return c ? c->getMarineConnectionControllerInstance() : nullptr;
}
std::shared_ptr<OrviSocialController> Quenmar::getShareDataInstance() {
    const auto c = Connections();
    return c ? c->getShareDataInstance() : nullptr;
}
std::shared_ptr<OrviSocialController> Quenmar::getPublicUserProfileControllerInstance() {
    const auto c = Connections();
    return c ? c->getPublicUserProfileController() : nullptr;
}
std::shared_ptr<OrviSocialController> Quenmar::getConnectionListControllerInstance() {
    const auto c = Connections();
    return c ? c->getConnectionListController() : nullptr;
}
std::shared_ptr<OrviSocialController> Quenmar::getLiveTrackControllerInstance() {
    const auto c = Connections();
    return c ? c->getLiveTrackController() : nullptr;
}
std::shared_ptr<OrviUserProfileManager> Quenmar::getUserProfileManagerInstance() {
    const auto c = Connections();
    return c ? c->getUserProfileManagerInstance() : nullptr;
}
std::shared_ptr<OrviSocialController> Quenmar::getPushNotificationControllerInstance() {
    const auto c = Connections();
    return c ? c->getPushNotificationController() : nullptr;
}
std::shared_ptr<OrviSocialController> Quenmar::getConnectionsActionsControllerInstance() {
    const auto c = Connections();
    return c ? c->getConnectionsActionsController() : nullptr;
}
