#pragma once
// The facade's private state, shared by its two source files and reached by
// its test hooks (tests/support), never by other engine code.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"

namespace orv_bus::Detail {
class OrvPublisher;
}
namespace mwc {
class NTPClient;
}
class GlobalSettings;

namespace quenmar_internal {

struct Managers {
    // The map manager goes first: its drawing and text threads read the
    // other services through the facade (the region filter while labels are
    // drawn), so they must end before any of those goes.
    ~Managers() { orviMapManager.reset(); }

    std::shared_ptr<OrviMarkerManager> markerManager;
    std::shared_ptr<OrviRouteManager> routeManager;
    std::shared_ptr<OrviTrackManager> trackManager;
    std::shared_ptr<OrviMediaManager> mediaManager;
    std::shared_ptr<OrviMapManager> orviMapManager;
    std::shared_ptr<OrviSearchManager> orviSearchManager;
    std::shared_ptr<OrviContextManager> orviContextManager;
    std::shared_ptr<OrviTilesManager> tilesManager;
    std::shared_ptr<OrviTileUninstallManager> uninstallManager;
    std::shared_ptr<OrviDepthCorrection> depthCorrection;
    std::shared_ptr<OrviNearbySearcher> nearbySearcher;
    std::shared_ptr<OrviBasemapDownloader> basemapDownloadManager;
    std::shared_ptr<OrviPPDownloader> ppDownloadManager;
    std::shared_ptr<OrviPlotterLinker> plotterLinker;
    std::shared_ptr<OrviUDSManager> udsManager;
    std::shared_ptr<OrviUgcConnectionManager> ugcConnManager;
    std::shared_ptr<OrviWeatherManager> weatherManager;
    std::shared_ptr<OrviWeatherForecastManager> weatherForecastManager;
    std::shared_ptr<OrviBuoyModule> buoyModule;
    std::shared_ptr<OrviRouteController> routeController;
    std::shared_ptr<OrviRemoteConfigurationManager> remoteConfigutationManager;
    std::shared_ptr<OrviUserDataUploader> userDataUploader;
    std::shared_ptr<OrviNMEAWiFiManager> NMEALogger;
    std::shared_ptr<Orvi3DTrackRecorder> track3DRecorder;
    std::shared_ptr<OrviMapViewLayerFactory> mapViewLayerFactory;
    std::shared_ptr<OrviAISController> aisController;
    std::shared_ptr<OrviDevicesHistory> devicesHistory;
    std::shared_ptr<OrviTrackRecorder> trackRecorder;
    std::shared_ptr<OrviTrackInfoUtility> trackInfoUtility;
    std::shared_ptr<OrviConverter> mConverter;
    std::shared_ptr<OrviRegionFilter> regionFilter;
    std::shared_ptr<Reachability> reachability;
    std::shared_ptr<OrviConcurrentUIStatusFlowHandler> concurrentUIStatusFlowHandler;
    std::shared_ptr<OrviBannerUserProfileManager> bannerUserProfileManagerInstance;
    std::shared_ptr<OrviHLCDownloaderDelegate> hlcDownloaderDelegate;
    std::shared_ptr<OrviRegionsTileCoverage> regionsTileCoverage;
    std::shared_ptr<OrviConnectionsController> connectionsController;
};

class Facade {
public:
    Facade();
    ~Facade();

    // The facade lock and the map-settings lock.
    std::recursive_mutex mLock;
    std::mutex mMapSettingsLock;
    std::atomic<bool> isStarted{false};
    bool isConfigured = false;
    bool sendNetworkStatusEnabled = false;
    Quenmar::Dictionary defaultParameters;
    Managers managers;
    OrviMapSettings mapSettings;

    // Destroyed in this order: trusted-time client, settings controller,
    // publisher (members are destroyed in reverse declaration order).
    std::unique_ptr<orv_bus::Detail::OrvPublisher> mPublisher;
    std::unique_ptr<GlobalSettings> mGlobalSettings;
    std::unique_ptr<mwc::NTPClient> mNTPClient;

    // Part of the start and the parameter store (quenmar_parameters.cpp).
    void initializeDefaultParameters();
    void bulkReplace(const Quenmar::Dictionary& parameters);
    bool setParameter(const Quenmar::Value& value, std::string_view key);
    bool resetParameter(std::string_view key);
    // The facade's setters behind the keys.
    bool apply(std::string_view setter, const Quenmar::Value& value);
    void setClockFormat();
    void queueContextAction(int type, bool synchronousWhileNotStarted,
                            std::optional<Quenmar::Value> parameter);
};

// The singleton, made on first use.
Facade& Instance();
// The singleton when one exists (no creation).
Facade* Existing();

// home + value joined as path components: a leading "/" (as every default
// folder parameter is written) and empty or "." components are skipped; a
// ".." component refuses the value. Nothing when refused.
std::optional<std::string> JoinUnderHome(const std::string& home, std::string_view value);

// Destroys the singleton and the shared context manager (tests); the next
// use makes a fresh facade.
void ResetFacade();
void ResetSharedContextManager();
// Waits (bounded) until the shared context manager, when there is one, has
// delivered every queued action; makes none.
void WaitForSharedContextManagerActions();

}  // namespace quenmar_internal
