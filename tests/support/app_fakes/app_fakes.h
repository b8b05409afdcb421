#pragma once
// Fakes of the chart screen's neighbours for any screen's tests: each records
// the calls it gets (as texts, in order) and answers what the test sets. A
// test installs the fakes it needs with AppFakes (all of them at once) and
// the destructor puts the app's own services back.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "app/objectinfo/quick_info_manager.h"
#include "app/objectinfo/quick_info_screens.h"
#include "app/panels/container_floating_view_controller.h"
#include "app/routes/route_overlay_controller.h"
#include "app/settings/authentication_manager.h"
#include "app/settings/banner_manager.h"
#include "app/sync/tiles_manager.h"
#include "app/sync/uds_manager.h"
#include "app/tracks/consoles_controller.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "engine/account/orvi_account_services.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/features/orvi_features_services.h"
#include "engine/products/orvi_products_services.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "engine/weather/orvi_weather_services.h"
#include "tests/support/reachability_fake.h"

namespace app_fakes {

// Thread-safe list of the calls a fake got.
class CallLog {
public:
    void add(std::string call);
    std::vector<std::string> calls() const;
    // The calls starting with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class FakeGpsService final : public brisel::GpsService {
public:
    void startGpsWithTime(int seconds) override;
    bool isGpsOn() const override { return gpsOn; }
    std::optional<host::Location> currentLocation() const override { return location; }
    int locationFix() const override { return fix; }
    bool locationServicesAvailable() const override { return servicesAvailable; }
    int authorizationStatus() const override { return authorization; }
    int accuracyAuthorization() const override { return accuracy; }
    bool headingAvailable() const override { return hasHeading; }
    bool isCompassOn() const override { return compassOn; }
    double magneticHeading() const override { return heading; }
    // Turn the compass on or off (when there is a heading) and post as the
    // GPS manager does.
    void startCompass() override;
    void stopCompass() override;
    bool isFakeGpsOn() const override { return fakeOn; }
    void startFakeGPS() override;
    void stopFakeGPS() override;
    void showNoLocationFixAlert() override { log.add("showNoLocationFixAlert"); }
    bool isInternalGPSSource() const override { return internalSource; }

    // A fix at a position with speed (m/s) and course (degrees), posted as
    // "gpsUpdate".
    void postFix(double latitude, double longitude, double speedMps, double courseDeg);

    bool gpsOn = false;
    std::optional<host::Location> location;
    int fix = 0;
    bool servicesAvailable = true;
    int authorization = brisel::kGpsAuthorizationGranted;
    int accuracy = 0;
    bool hasHeading = true;
    bool compassOn = false;
    double heading = 0;
    bool fakeOn = false;
    bool internalSource = true;
    CallLog log;
};

class FakeRouteOverlay final : public brisel::RouteOverlayController {
public:
    bool quickInfoCheckAtPoint(const NMercatorPoint& point) override;
    void startNewRouteToGeoPoint(const NMercatorPoint& point) override;
    void editCurrentRouteAndAddWaypointAtPosition(const NMercatorPoint& point) override;
    void updateNavigationUI() override { log.add("updateNavigationUI"); }
    bool navigationPause() const override { return paused; }
    void pauseNavigation(bool pause) override;
    std::shared_ptr<OrviItem> touchedWaypoint() override { return waypoint; }
    void addWayPointFromSearchWithItem(const std::shared_ptr<OrviItem>& item) override;
    void addWayPointFromGps() override { log.add("addWayPointFromGps"); }
    void displayBoatSettingsAlert() override { log.add("displayBoatSettingsAlert"); }

    bool onLeg = false;
    bool paused = false;
    std::shared_ptr<OrviItem> waypoint;
    CallLog log;

    // The route sheet's operations, recorded; the route and the modes are
    // the test's.
    std::shared_ptr<host::View> routeNavigationConsole() override { return navigationConsole; }
    std::shared_ptr<OrviItem> currentRoute() const override { return route; }
    int editingMode() const override { return editing; }
    void stopNavigatingCurrentRoute() override { log.add("stopNavigatingCurrentRoute"); }
    void reverseCurrentRoute() override { log.add("reverseCurrentRoute"); }
    void newCurrentRouteWithAutorouting(bool autorouting) override;
    void editCurrentRouteWithAutorouting(bool autorouting) override;
    bool autoroutingCanBeAvailable() const override { return autorouting; }
    std::shared_ptr<host::View> navigationConsole;
    std::shared_ptr<OrviItem> route;
    int editing = kEditingModeAsk;
    bool autorouting = false;
    // The route editor's and the navigation console's views, as a test sets
    // them; the delete/save bar's layout is recorded.
    bool isDownloadingTilesForAutorouting() const override { return downloadingTiles; }
    std::shared_ptr<brisel::RouteDetailsTopBar> routeDetailTopBarView() override { return topBar; }
    std::shared_ptr<host::View> routeNavigationDestinationView() override { return destination; }
    std::shared_ptr<host::View> deleteSaveBar() override { return deleteSave; }
    void layoutDeleteSaveBar() override { log.add("layoutDeleteSaveBar"); }
    std::shared_ptr<host::ViewController> routeLateralEditing() override { return lateralEditor; }
    bool downloadingTiles = false;
    std::shared_ptr<brisel::RouteDetailsTopBar> topBar;
    std::shared_ptr<host::View> destination;
    std::shared_ptr<host::View> deleteSave;
    std::shared_ptr<host::ViewController> lateralEditor;
};

class FakeWarningOverlay final : public brisel::WarningOverlayController {
public:
    std::shared_ptr<OrviItem> touchedWarningItem() override { return warning; }
    std::shared_ptr<OrviItem> warning;
};

// Answers every real-time request with `answer`, from a thread of its own
// when `answerOnOtherThread` (as the engine's quick-info queue does).
class FakeQuickInfoManager final : public brisel::QuickInfoManager {
public:
    ~FakeQuickInfoManager() override;
    void getRealTimeInfoBoxItem(const NMercatorPoint& point, Completion completion) override;
    std::optional<std::vector<std::shared_ptr<OrviItem>>> getQuickItemListAtGeoPoint(
        const NMercatorPoint& point) override;
    // Waits for the answering threads.
    void join();

    std::shared_ptr<OrviItem> answer;
    std::optional<std::vector<std::shared_ptr<OrviItem>>> list;
    bool answerOnOtherThread = true;
    CallLog log;
    std::atomic<int> realTimeRequests{0};

private:
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

class FakeQuickInfoScreens final : public brisel::QuickInfoScreens {
public:
    std::shared_ptr<host::ViewController> viewcontrollerForOrviItem(
        const std::shared_ptr<OrviItem>& item, ::OrviMercatorPoint point) override;
    std::shared_ptr<host::ViewController> quickInfoViewController(
        const std::optional<std::vector<std::shared_ptr<OrviItem>>>& objects,
        ::OrviMercatorPoint point) override;

    brisel::QuickInfoDetailScreen detailScreenKind(const host::ViewController& screen) override;
    // Each logs its name and answers `details`.
    std::shared_ptr<host::ViewController> markerInfoForSharedLocation(
        const std::shared_ptr<OrviItem>& item) override;
    std::shared_ptr<host::ViewController> markerInfo(
        const std::shared_ptr<OrviItem>& item) override;
    std::shared_ptr<host::ViewController> communityDetails(
        const std::shared_ptr<OrviItem>& item) override;
    std::shared_ptr<host::ViewController> objectInfo(
        const std::shared_ptr<OrviItem>& item) override;
    std::shared_ptr<host::ViewController> aisDetails(
        const std::shared_ptr<OrviItem>& item) override;

    std::shared_ptr<host::ViewController> details;
    // The kind told for `details` (every other screen is none).
    brisel::QuickInfoDetailScreen detailsKind = brisel::QuickInfoDetailScreen::None;
    CallLog log;
};

// The floating panel, on screen when a test says so (or while presented),
// recording what is loaded into it.
class FakeContainerFloatingViewController final : public brisel::ContainerFloatingViewController {
public:
    bool isContainerOnScreen() const override;
    void loadInViewController(const std::shared_ptr<host::ViewController>& screen, int type,
                              bool shouldReturnOnMap) override;

    double getPortraitHalfHeight() const override { return portraitHalfHeight; }
    double getLanscapeWidht() const override { return landscapeWidth; }

    bool onScreen = false;
    double portraitHalfHeight = 300;
    double landscapeWidth = 320;
    CallLog log;
};

class FakeTilesManager final : public brisel::TilesManager {
public:
    bool qz2DownloadEnabled() const override { return areaDownload; }
    void checkForMapUpdateIsAutomaticType(bool automatic) override;
    void checkForMapUpdateSpsl() override { log.add("checkForMapUpdateSpsl"); }
    // Recorded as "setDownload(mode,ui)"; the area download follows the mode.
    void setDownload(bool mode, bool uiUpdate) override;
    bool areaDownload = false;
    CallLog log;
};

class FakeConsolesController final : public brisel::ConsolesController {
public:
    void newOperation(int transaction) override;
    CallLog log;

    // The console shown as a test sets it; the container's steps recorded.
    std::shared_ptr<host::View> visibleConsole() const override { return visible; }
    void showConsoleByOrientation() override { log.add("showConsoleByOrientation"); }
    void updateConsoleLayout() override { log.add("updateConsoleLayout"); }
    void openConsoleAnimated(bool animated) override {
        log.add(animated ? "openConsoleAnimated:1" : "openConsoleAnimated:0");
        ConsolesController::openConsoleAnimated(animated);
    }
    std::shared_ptr<host::View> visible;
};

// The engine's depth correction and nearby searcher, recording the boat's
// positions; registered as the facade's creation hooks (before its start).
class FakeDepthCorrection final : public OrviDepthCorrection {
public:
    void setGPSPosition(const ::OrviMercatorPoint& position) override;
    CallLog log;
};
class FakeNearbySearcher final : public OrviNearbySearcher {
public:
    void setGPSPosition(const ::OrviMercatorPoint& position) override;
    CallLog log;
};

class FakeUDSManager final : public brisel::UDSManager {
public:
    void setSyncMarker(bool on) override;
    void setSyncRoute(bool on) override;
    void setSyncTrack(bool on) override;
    void startupWithRecovery(bool recovery) override;
    void requestStats() override { log.add("requestStats"); }
    CallLog log;
};

// Answers the first banner's delay the test sets.
class FakeBannerManager final : public brisel::BannerManager {
public:
    explicit FakeBannerManager(host::SettingsStore& defaults) : BannerManager(defaults) {}
    double getFirstTimeInterval() const override { return firstTimeInterval; }
    void getBanner() override { log.add("getBanner"); }
    double firstTimeInterval = 20;
    CallLog log;
};

class FakeSpeedLimitObserver final : public OrviSpeedLimitObserver {
public:
    void startNotifier() override;
    void stopNotifier() override;
    CallLog log;
};

// The engine's user profile, answering the older storage's picture path the
// test sets, and the connections controller that hands it out.
class FakeUserProfile final : public OrviUserProfileManager {
public:
    std::string getOldPicturePath(const std::string& accountID) const override;
    void refreshVisibilityConsentWithCompletion(std::function<void()> completion) override;
    void fetchBoatSettings() override { log.add("fetchBoatSettings"); }
    std::shared_ptr<OrviBoatInfo> getBoatInfo() const override { return nullptr; }
    void clearUserData() override { log.add("clearUserData"); }
    std::string oldPicturePath;
    mutable CallLog log;
};
class FakeMarineConnectionsImages final : public OrviMarineConnectionsImageController {
public:
    void fetchImage(const std::string& userID) override { log.add("fetchImage " + userID); }
    CallLog log;
};
// The engine's connections over the profile, images and marine connections
// given (none: a plain social controller answers).
class FakeConnections final : public OrviConnectionsController {
public:
    FakeConnections(std::shared_ptr<OrviUserProfileManager> profile,
                    std::shared_ptr<OrviSocialController> images,
                    std::shared_ptr<OrviSocialController> marine = nullptr)
        : profile_(std::move(profile)),
          images_(images ? std::move(images) : social_),
          marine_(marine ? std::move(marine) : social_) {}
    std::shared_ptr<OrviUserProfileManager> getUserProfileManagerInstance() override {
        return profile_;
    }
    std::shared_ptr<OrviSocialController> getLiveTrackOverlayController() override {
        return social_;
    }
    std::shared_ptr<OrviSocialController> getConnectionsImageController() override {
        return images_;
    }
    std::shared_ptr<OrviSocialController> getMarineConnectionControllerInstance() override {
        return marine_;
    }
    std::shared_ptr<OrviSocialController> getShareDataInstance() override { return social_; }
    std::shared_ptr<OrviSocialController> getPublicUserProfileController() override {
        return social_;
    }
    std::shared_ptr<OrviSocialController> getConnectionListController() override { return social_; }
    std::shared_ptr<OrviSocialController> getLiveTrackController() override { return social_; }
    std::shared_ptr<OrviSocialController> getPushNotificationController() override {
        return social_;
    }
    std::shared_ptr<OrviSocialController> getConnectionsActionsController() override {
        return social_;
    }

private:
    std::shared_ptr<OrviSocialController> social_ = std::make_shared<OrviSocialController>();
    std::shared_ptr<OrviUserProfileManager> profile_;
    std::shared_ptr<OrviSocialController> images_;
    std::shared_ptr<OrviSocialController> marine_;
};

// The engine's live depth-survey manager, recording its demo mode; a test
// registers it as the facade's creation hook when it needs it.
class FakeLiveDepthSurvey final : public OrviLiveFathomweavesManager {
public:
    void setEnabled(bool) override {}
    void startVisualizzation() override {}
    void stopVisualizzation() override {}
    void startUpdating() override {}
    void stopUpdating() override {}
    void setColorShallowest(float, float, float, float) override {}
    void setIsDemoMode(bool demo) override;
    CallLog log;
};

// The engine's user data with a route manager holding the number of
// routes a test sets; registered as the facade's creation hook.
class FakeRouteManager final : public OrviRouteManager {
public:
    std::string ArchiveClassName() const override { return kArchivedName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;
    // The routes added are cleared too.
    void clear() override {
        routes = 0;
        OrviRouteManager::clear();
    }
    // The number the test set plus the routes added.
    std::size_t getRouteCount() const override {
        return routes + OrviRouteManager::getRouteCount();
    }
    std::atomic<std::size_t> routes{0};
};

// The user's markers, photos and videos: lists the test fills and changes,
// each change posted the way the managers post it (on the calling thread).
// Answers are copies, as the managers' are. Any thread.
class FakeMarkerManager final : public OrviMarkerManager {
public:
    std::string ArchiveClassName() const override { return kArchivedName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    void clear() override;
    std::vector<std::shared_ptr<OrviItemAppMarker>> getSimpleMarkersList() override;
    std::shared_ptr<OrviItemAppMarker> getMarkerWithUUID(const std::string& uuid) override;

    // Stores a copy and posts "addedMarkerUUID".
    void add(const OrviItemAppMarker& marker);
    // Replaces the stored marker and posts "changedMarkerUUID" (or, with
    // `attachments`, "disassociatedMarkerUUID").
    void change(const OrviItemAppMarker& marker, bool attachments = false);
    // Forgets it and posts "deletedMarkerUUID".
    void remove(const std::string& uuid);
    // Stores without posting (the list before the chart opens).
    void store(const OrviItemAppMarker& marker);
    CallLog log;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<OrviItemAppMarker>> markers_;
};

class FakeMediaManager final : public OrviMediaManager {
public:
    std::string ArchiveClassName() const override { return kArchivedName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    void clear() override;
    std::vector<std::shared_ptr<OrviItemMediaPhoto>> getPhotoList() override;
    std::vector<std::shared_ptr<OrviItemMediaVideo>> getVideoList() override;
    std::shared_ptr<OrviItem> getMediaWithUUID(const std::string& uuid) override;

    // Stores a copy and posts "addedMediaUUID" / "changedMediaUUID" /
    // "deletedMediaUUID"; `store` posts nothing.
    void add(const OrviItem& media);
    void change(const OrviItem& media);
    void remove(const std::string& uuid);
    void store(const OrviItem& media);

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<OrviItem>> media_;
};

// A tide or current station whose icon is a square of the colour set,
// drawn on each date not asked just before; it counts its drawings.
class FakeStationDetail final : public OrviStationDetail {
public:
    std::atomic<int> drawings{0};
    host::Size iconSize{30, 30};
    host::Color colour = host::Color::rgba(0.1, 0.5, 0.9);

protected:
    host::ImageRef drawStationIconForDate(double unixSeconds) override;
};

// The tracks module with the app's own behaviour, recording the recording
// and playback calls and answering the save as the test sets.
class FakeTracksModule final : public brisel::TracksModule {
public:
    FakeTracksModule() = default;
    bool newUserTrack() override;
    void startTracking() override;
    void pauseTracking() override;
    void stopTracking() override;
    bool saveUserTrack() override;
    void unloadUserTrackAndDelete(bool deleteFiles) override;
    void startPlaybackTrack(const std::shared_ptr<OrviItemAppTrack>& track) override;
    void stopPlaybackTrack() override;
    // Makes `track` the loaded user track with `status` (posting the change).
    void loadUserTrackForTests(const std::shared_ptr<OrviItemAppTrack>& track, int status);
    bool saveSucceeds = true;
    CallLog log;
};

// The engine's tiles manager, uninstaller and regions (the region filter
// answers from the regions filler), answering what the test sets; registered
// as the facade's creation hooks.
class FakeEngineTilesManager final : public OrviTilesManager {
public:
    void setInstallerDelegate(std::weak_ptr<OrviChartInstallerDelegate>) override {}
    void resume() override { log.add("resume"); }
    std::int64_t getTpgsInstalledInAllWorldForLayer(std::int32_t layer) override;
    std::int64_t getEligibleOverlay(std::int32_t layer, const ::OrviMercatorPoint& lowerLeft,
                                    const ::OrviMercatorPoint& upperRight) override;
    std::int64_t installedMask = 0;
    std::int64_t eligibleMask = 0;
    CallLog log;
};
// Each uninstall answers `results` in order on the main queue, one per turn
// of the queue (by default an intermediate 3, then the final 0).
class FakeTileUninstallManager final : public OrviTileUninstallManager {
public:
    void UninstallByArea(const ::OrviMercatorPoint& lowerLeft,
                         const ::OrviMercatorPoint& upperRight, float heading,
                         Completion completion) override;
    std::vector<std::int32_t> results{kUninstallIntermediate, kUninstallDone};
    CallLog log;
};
// The engine's regions filler; the visible regions reach the region filter
// as its event would bring them.
class FakeRegionsFiller final : public OrviRegionsFiller {
public:
    static void ShowVisibleRegions(const OrviRegionFilter::VisibleRegionsMap& regions);
};

// The engine's reachability with no watch, reporting the status the test
// sets (1: a connection; 0: none).
class FakeReachability final : public testsupport::FakeReachability {
public:
    FakeReachability() : testsupport::FakeReachability(1) {}
};

// The user's markers, routes, tracks and media, registered as the facade's
// user-data entry point: the marker and media fakes above (the markers the
// chart lists are those `FakeMarkerManager` stores; the engine's own adds go
// to the manager's in-memory list), the route fake and a plain track manager
// keeping its tracks in memory.
class FakeTrackManager final : public OrviTrackManager {
public:
    std::string ArchiveClassName() const override { return kArchivedName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
};
class FakeUserData final : public OrviRoutesTracksMarkersEntryPoint {
public:
    FakeUserData(std::shared_ptr<FakeRouteManager> routeManager,
                 std::shared_ptr<FakeMarkerManager> markerManager,
                 std::shared_ptr<FakeMediaManager> mediaManager)
        : markers(std::move(markerManager)),
          routes(std::move(routeManager)),
          media(std::move(mediaManager)) {}
    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    std::shared_ptr<OrviMarkerManager> markerManager() const override { return markers; }
    std::shared_ptr<OrviRouteManager> routeManager() const override { return routes; }
    std::shared_ptr<OrviTrackManager> trackManager() const override { return tracks; }
    std::shared_ptr<OrviMediaManager> mediaManager() const override { return media; }

    std::shared_ptr<FakeMarkerManager> markers;
    std::shared_ptr<FakeRouteManager> routes;
    std::shared_ptr<FakeTrackManager> tracks = std::make_shared<FakeTrackManager>();
    std::shared_ptr<FakeMediaManager> media;
};

// Answers the account's consents refreshes: at once with `succeed`, or,
// while `hold` is set, keeps the completion until the test answers it.
class FakeConsentsRefresh {
public:
    using Completion = brisel::AuthenticationManager::ConsentsRefreshCompletion;
    void refresh(Completion done);
    // Answers the kept completion; false when none was kept.
    bool answer(bool success);

    CallLog log;
    bool succeed = true;
    bool hold = false;

private:
    Completion held_;
};

// Every fake installed; the destructor restores the app's own services.
struct AppFakes {
    AppFakes();
    ~AppFakes();
    AppFakes(const AppFakes&) = delete;
    AppFakes& operator=(const AppFakes&) = delete;
    // Registers the engine fakes' creation hooks (call before the start).
    void registerEngineHooks();

    std::shared_ptr<FakeGpsService> gps = std::make_shared<FakeGpsService>();
    std::shared_ptr<FakeRouteOverlay> route = std::make_shared<FakeRouteOverlay>();
    std::shared_ptr<FakeWarningOverlay> warning = std::make_shared<FakeWarningOverlay>();
    std::shared_ptr<FakeQuickInfoManager> quickInfo = std::make_shared<FakeQuickInfoManager>();
    std::shared_ptr<FakeQuickInfoScreens> screens = std::make_shared<FakeQuickInfoScreens>();
    std::shared_ptr<FakeContainerFloatingViewController> floatingPanel =
        std::make_shared<FakeContainerFloatingViewController>();
    std::shared_ptr<FakeTilesManager> tiles = std::make_shared<FakeTilesManager>();
    std::shared_ptr<FakeConsolesController> consoles = std::make_shared<FakeConsolesController>();
    std::shared_ptr<FakeDepthCorrection> depthCorrection = std::make_shared<FakeDepthCorrection>();
    std::shared_ptr<FakeNearbySearcher> nearby = std::make_shared<FakeNearbySearcher>();
    std::shared_ptr<FakeUDSManager> uds = std::make_shared<FakeUDSManager>();
    // Made by the chart screen's banner maker, for the store it passes.
    std::shared_ptr<FakeBannerManager> banner;
    double bannerFirstTimeInterval = 20;
    std::shared_ptr<FakeSpeedLimitObserver> speedLimit = std::make_shared<FakeSpeedLimitObserver>();
    std::shared_ptr<FakeUserProfile> profile = std::make_shared<FakeUserProfile>();
    std::shared_ptr<FakeMarineConnectionsImages> marineImages =
        std::make_shared<FakeMarineConnectionsImages>();
    std::shared_ptr<FakeRouteManager> routeManager = std::make_shared<FakeRouteManager>();
    std::shared_ptr<FakeMarkerManager> markers = std::make_shared<FakeMarkerManager>();
    std::shared_ptr<FakeMediaManager> media = std::make_shared<FakeMediaManager>();
    std::shared_ptr<FakeTracksModule> tracks = std::make_shared<FakeTracksModule>();
    std::shared_ptr<FakeEngineTilesManager> engineTiles =
        std::make_shared<FakeEngineTilesManager>();
    std::shared_ptr<FakeTileUninstallManager> uninstall =
        std::make_shared<FakeTileUninstallManager>();
    std::shared_ptr<FakeRegionsFiller> regions = std::make_shared<FakeRegionsFiller>();
    std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
    // The user data; its route manager is `routeManager`.
    std::shared_ptr<FakeUserData> userData =
        std::make_shared<FakeUserData>(routeManager, markers, media);
    std::shared_ptr<FakeConsentsRefresh> consentsRefresh = std::make_shared<FakeConsentsRefresh>();
};

std::string PointText(const NMercatorPoint& point);

}  // namespace app_fakes
