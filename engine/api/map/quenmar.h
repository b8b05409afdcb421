#pragma once
// The engine's one entry object: the app configures the engine once (a
// developer token and the parameter dictionary), starts it once, reads and
// sets engine parameters, and reaches every manager through the getters. A
// process-wide singleton with class operations only; it goes made ->
// configured -> started and never back.
//
// Lock order: the facade lock (recursive; held for configure, start, the
// parameter store and the lazy getters, so setters may call back in), then
// the map-settings lock. Context actions are queued after the map-settings
// lock is released. Creation hooks run under the facade lock on the
// starting thread. The plain getters read their references without a lock:
// they are written only by the start and the lazy getters.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/store/host_setting_value.h"

class OrviMapSettings;
struct OrviGPSLocation;
class OrviContextManager;
class OrviMapManager;
class OrviMapViewLayerFactory;
class OrviRemoteConfigurationManager;
class Reachability;
class OrviConcurrentUIStatusFlowHandler;
class OrviRegionFilter;
class OrviMarkerManager;
class OrviRouteManager;
class OrviTrackManager;
class OrviMediaManager;
class OrviTrackRecorder;
class OrviTrackInfoUtility;
class OrviConverter;
class OrviUDSManager;
class OrviUserDataUploader;
class OrviRouteController;
class OrviSearchManager;
class OrviNearbySearcher;
class OrviUgcConnectionManager;
class OrviTilesManager;
class OrviTileUninstallManager;
class OrviBasemapDownloader;
class OrviPPDownloader;
class OrviRegionsTileCoverage;
class OrviWeatherManager;
class OrviWeatherForecastManager;
class OrviBuoyModule;
class OrviDepthCorrection;
class OrviPlotterLinker;
class OrviNMEAWiFiManager;
class Orvi3DTrackRecorder;
class OrviAISController;
class OrviDevicesHistory;
class OrviHLCDownloaderDelegate;
class OrviBannerUserProfileManager;
class OrviAuthenticationManager;
class OrviConnectionsController;
class OrviSocialController;
class OrviUserProfileManager;

class Quenmar {
public:
    using Value = host::SettingValue;
    using Dictionary = host::SettingValue::Dictionary;

    // Makes the singleton when there is none.
    static void initialize();
    // Once, before the start: network settings from the token, the listed
    // parameters applied, the embedded-data and resource folders set.
    static void configure(const std::string& developerToken);
    // Once, after the configuration: makes the managers in their order.
    static void start();
    static bool isStarted();

    // Parameters. Bulk replacement only before the start; single changes and
    // resets only after it.
    static Dictionary getDefaultParameters();
    // The parameters without the credentials ("developerToken",
    // "googleServicesAPIKey"): what the app may save with its own settings.
    static Dictionary persistableParameters();
    static void setDefaultParameters(const Dictionary& parameters);
    static std::optional<Value> parameterValueForKey(std::string_view key);
    // The parameter as an integer (numbers of any kind); `fallback` when it
    // is absent or no number.
    static std::int64_t integerParameter(std::string_view key, std::int64_t fallback);
    static bool setParameterValue(const Value& value, std::string_view key);
    static bool resetParameterValueForKey(std::string_view key);
    // English point-of-interest category name -> name in the "language"
    // parameter's language; nothing for a language without names.
    static std::optional<std::map<std::string, std::string>> getCategoryDictionary();
    // Always true; the folder is not used.
    static bool migrateSettingsFromPath(const std::string& path, const Dictionary* settings);

    // Network status events are sent only once this was called; sends the
    // current status at once.
    static void enableSendingNetworkStatus();
    // The observer of kInternetConnectionChangedNotification.
    static void networkStatusChanged();
    static std::string getServerUrlForReachability();
    // The bundle identifier cut before the first occurrence of the app-name
    // suffix when it ends with that (non-empty) suffix; otherwise unchanged.
    static std::string bundleIdentifierWithoutSuffix(const std::string& identifier,
                                                     const std::string& suffix);
    // Publishes the fix on the bus when started; dropped before.
    static void updateGPSLocation(const OrviGPSLocation& location);
    // "04.74-b.c" from the chart drawing's version "a.b.c".
    static std::string getVersion();
    static std::string versionFromEngineVersion(const std::string& engineVersion);
    static void setMapSettings(const OrviMapSettings& settings);
    static OrviMapSettings mapSettings();
    // Always true; does something only when started.
    static bool clearUserData();
    static std::recursive_mutex& getSemaphore();

    // Charts, basemaps and chart tiles. The chart operations queue one
    // context action for every drawing context and answer false, queueing
    // nothing, before the start. Corner points are Mercator metres.
    static bool addPlani(const std::string& plani);
    static bool addBasemap(const std::string& basemap);
    static bool addChart(const std::string& chart, const std::string& name, bool threadSafe);
    static bool removeBasemapWithName(const std::string& name);
    static bool removeAllBasemaps();
    static bool removeAllCharts();
    static bool removeChartsWithName(const std::string& name);
    // The tile store's result (0 installed), 1 before the start or for any
    // result from 3 up.
    static std::int32_t installSingleTile(const std::string& path);
    static bool installTiles(const std::string& folder);
    // Tile type 0 "T08", 1 "T32", 2 both. The drawing contexts drop the
    // area's tiles whatever the type; the answer is the uninstall's, false
    // for an unknown type and before the start.
    static bool uninstallTilesInArea(std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                                     std::int32_t toY, std::int32_t type);
    static bool loadDamData();
    // Only before the start.
    static bool restoreTileCoverageWithPath(const std::string& path);
    static void checkAndRecoveryCoverage();
    // 0 covered, 1 not covered (also before the start), 2 partly.
    static std::int32_t checkCoverage(std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                                      std::int32_t toY, bool t32);
    static bool isTilesDataPresent();
    static bool hasSPSLCoverageWith(std::int32_t x, std::int32_t y);

    // Getters: null until the start (the authentication manager excepted),
    // and null for a service whose creation hook is not registered.
    static std::shared_ptr<OrviMarkerManager> getMarkerManagerIstance();
    static std::shared_ptr<OrviRouteManager> getRouteManagerIstance();
    static std::shared_ptr<OrviTrackManager> getTrackManagerIstance();
    static std::shared_ptr<OrviMediaManager> getMediaManagerIstance();
    static std::shared_ptr<OrviMapManager> getMapManagerIstance();
    static std::shared_ptr<OrviSearchManager> getSearchManagerInstance();
    static std::shared_ptr<OrviContextManager> getContextManagerIstance();
    static std::shared_ptr<OrviTilesManager> getTilesManagerIstance();
    static std::shared_ptr<OrviTileUninstallManager> getUninstallManagerInstance();
    static std::shared_ptr<OrviDepthCorrection> getDepthCorrectionInstance();
    static std::shared_ptr<OrviNearbySearcher> getNearbySearcherInstance();
    static std::shared_ptr<OrviBasemapDownloader> getBasemapManagerInstance();
    static std::shared_ptr<OrviPPDownloader> getPPManagerInstance();
    static std::shared_ptr<OrviPlotterLinker> getPlotterLinkerInstance();
    static std::shared_ptr<OrviUDSManager> getUDSManagerInstance();
    static std::shared_ptr<OrviUgcConnectionManager> getUgcConnectionManagerInstance();
    static std::shared_ptr<OrviWeatherManager> getWeatherManagerIstance();
    static std::shared_ptr<OrviWeatherForecastManager> getWeatherForecastManagerInstance();
    static std::shared_ptr<OrviBuoyModule> getBuoyModuleInstance();
    static std::shared_ptr<OrviRouteController> getRouteController();
    static std::shared_ptr<OrviRemoteConfigurationManager> getRemoteConfigurationManager();
    static std::shared_ptr<OrviUserDataUploader> getUserDataUploaderInstance();
    static std::shared_ptr<OrviNMEAWiFiManager> getOrviNMEAWiFiManagerInstance();
    static std::shared_ptr<Orvi3DTrackRecorder> get3DTrackRecorderInstance();
    static std::shared_ptr<OrviMapViewLayerFactory> getMapViewLayerFactory();
    static std::shared_ptr<OrviAISController> getAisControllerInstance();
    static std::shared_ptr<OrviDevicesHistory> getOrviDevicesHistory();
    static std::shared_ptr<OrviTrackRecorder> getTrackRecoderInstance();
    static std::shared_ptr<OrviTrackInfoUtility> getTrackInfoUtilityInstance();
    static std::shared_ptr<OrviConverter> getConverterInstance();
    static std::shared_ptr<OrviRegionFilter> getRegionFilterInstance();
    static std::shared_ptr<Reachability> getReachability();
    static std::shared_ptr<OrviConcurrentUIStatusFlowHandler>
    getConcurrentUIStatusFlowHandlerInstance();
    static std::shared_ptr<OrviBannerUserProfileManager> getBannerUserProfileManagerInstance();
    static std::shared_ptr<OrviHLCDownloaderDelegate> getHLCDownloaderDelegateInstance();
    static std::shared_ptr<OrviRegionsTileCoverage> getRegionsTileCoverage();
    // Made once, thread-safely, on the first call (also before the start).
    static std::shared_ptr<OrviAuthenticationManager> getAuthenticationManagerInstance();
    static std::shared_ptr<OrviSocialController> getLiveTrackOverlayControllerInstance();
    static std::shared_ptr<OrviSocialController> getMarineConnectionsImageControllerInstance();
    static std::shared_ptr<OrviSocialController> getMarineConnectionControllerInstance();
    static std::shared_ptr<OrviSocialController> getShareDataInstance();
    static std::shared_ptr<OrviSocialController> getPublicUserProfileControllerInstance();
    static std::shared_ptr<OrviSocialController> getConnectionListControllerInstance();
    static std::shared_ptr<OrviSocialController> getLiveTrackControllerInstance();
    static std::shared_ptr<OrviUserProfileManager> getUserProfileManagerInstance();
    static std::shared_ptr<OrviSocialController> getPushNotificationControllerInstance();
    static std::shared_ptr<OrviSocialController> getConnectionsActionsControllerInstance();
};
