/*
 * Builds the chart screen and joins it to the engine's shared map view, the overlays, the buttons,
 * the settings store and the app's notifications. create() needs a started engine; it sets the
 * weak self that configure() hands out as a delegate, and only then adds the observers. loadView()
 * relies on the overlays and consoles that configure() made, and the appearance methods take the
 * map view back when another screen has had it. Outside callers send ChartOperation values, which
 * the facade answers itself or passes to the layout or property part. Notifications reach their
 * reactions through one table.
 */
#include "app/chart/chart_view_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <utility>

#include "app/chart/chart_images.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_main_view.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/views/size_view.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/application_status.h"
#include "app/shell/auto_lock_manager.h"
#include "app/shell/boat_settings_migration.h"
#include "app/shell/pop_over_balloon_container_view.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/sync/tiles_manager.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_support_utilities.h"
#include "engine/account/orvi_account_services.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/device/host_process_identity.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_image_view.h"

namespace brisel {
namespace {

// Guards Singleton(), which hands out a bare reference: read or change it only while holding this
// lock. As function statics both are made at first use, so no start-up order between source files
// matters.
std::mutex& SingletonMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<ChartViewController>& Singleton() {
    static std::shared_ptr<ChartViewController> controller;
    return controller;
}

bool IsPad() { return host::Device::Current().IsPad(); }

// Floating-button metrics: side, edge margin, inset of the outer rows, gap.
struct ButtonMetrics {
    double s, m, b, g;
    host::Size toolbar;
};
// The second row starts at s + g, without the inset b. On a phone the first row covers 0 to 46 and
// the second starts at 46 + 10 = 56; on a pad the first covers 5 to 73 and the second starts at 68
// + 5 = 73, so the two rows touch.
ButtonMetrics Metrics() {
    return IsPad() ? ButtonMetrics{68, 15, 5, 5, {300, 54}}
                   : ButtonMetrics{46, 2, 0, 10, {206, 35}};
}

// Guards ReactionTrace(). Observers copy the function under this lock and call it after releasing
// it, so a trace may replace itself through setReactionTraceForTests() without a deadlock.
std::mutex& TraceMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<void(const std::string&)>& ReactionTrace() {
    static std::function<void(const std::string&)> trace;
    return trace;
}

// A picture of an older storage, moved into the profile as a square of
// 300 points: loaded, handed over and its file deleted. A path without a
// readable picture changes nothing.
template <class Square, class Store>
void MovePicture(const std::string& path, Square square, Store store) {
    // The error_code overloads do not report file system errors by throwing: an unreachable path
    // simply counts as no picture, and a start of the app does not fail over it.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
    const host::ImageRef image = host::Image::fromFile(path);
    if (!image) return;
    // The file is deleted only after store() has returned, so an exception in between leaves the
    // picture for the next start. A failed deletion is ignored; the picture would then be moved
    // again next time.
    store(square(image, 300));
    std::filesystem::remove(path, error);
}

}  // namespace

// --- creation

std::shared_ptr<ChartViewController> ChartViewController::create(host::SettingsStore* defaults) {
    // Without a started engine there is no chart to build, and callers must be ready for null.
    if (!Quenmar::isStarted()) return nullptr;
    auto controller = std::make_shared<ChartViewController>(
        defaults != nullptr ? *defaults : host::SettingsStore::Standard());
    // Must come before configure(), which locks weakSelf_ to give the banner, sync and tiles
    // managers their delegate. The constructor cannot do this, as no shared_ptr owns the object
    // while it runs.
    controller->weakSelf_ = controller;
    {
        const std::lock_guard lock(SingletonMutex());
        // The first controller becomes the process-wide one. A later one is still configured and
        // observes notifications, but it does not replace the first.
        if (!Singleton()) Singleton() = controller;
    }
    // awakeFromNib
    controller->configure();
    controller->addAllNotificationsObservers();
    // defaultController() takes the singleton lock itself, so this test has to stay outside the
    // block above: std::mutex must not be locked twice by one thread. Only the process-wide
    // controller is registered as the chart screen.
    if (defaultController() == controller) RegisterChartScreen(controller);
    return controller;
}

// Returns a shared handle, so the controller stays alive for the caller even if the singleton is
// reset meanwhile. It is null before the first successful create() and after a reset.
std::shared_ptr<ChartViewController> ChartViewController::defaultController() {
    const std::lock_guard lock(SingletonMutex());
    return Singleton();
}

void ChartViewController::resetForTests() {
    std::shared_ptr<ChartViewController> old;
    {
        const std::lock_guard lock(SingletonMutex());
        // Moved out under the lock but released after it, so the destructor does not run while the
        // singleton is locked. Observers and delayed calls are removed by hand because another
        // owner may keep the old controller alive.
        old = std::move(Singleton());
    }
    ResetChartScreenForTests();
    if (old) {
        host::NotificationCenter::defaultCenter().removeObserver(old.get());
        host::cancelPreviousPerformRequests(old.get());
    }
}

// The factory's chart works on the standard settings store, as create() is called without one. It
// yields null while the engine is not started.
void RegisterChartScreenFactory() {
    SetChartScreenFactory(
        []() -> std::shared_ptr<ChartScreen> { return ChartViewController::create(); });
}

// Keeps the settings and nothing more: the rest of the set-up needs a shared owner and waits for
// configure().
ChartViewController::ChartViewController(host::SettingsStore& defaults) : defaults_(defaults) {}

// Observers and delayed calls, such as the one for the first banner, capture a bare this, so they
// are removed before anything else. Then come the objects that may outlive the chart or still hold
// it as their delegate; their delegates are cleared so that they do not call into a destroyed
// controller.
ChartViewController::~ChartViewController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    host::cancelPreviousPerformRequests(this);
    if (circularProgress_) circularProgress_->setDelegate(nullptr);
    if (crosshair_) crosshair_->delegate = nullptr;
    if (bannerMgr_) bannerMgr_->setDelegate({});
    if (const auto images = std::dynamic_pointer_cast<OrviMarineConnectionsImageController>(
            Quenmar::getMarineConnectionsImageControllerInstance());
        images && images->mcUserImageDelegate().get() == this) {
        images->setMcUserImageDelegate({});
    }
    // Gives back the hold on the auto lock that batteryStateDidChange() may have taken.
    // AutoLockOwner() builds its handle from the bare address, so it works here too, where
    // shared_from_this() would throw.
    AutoLockManager::getInstance().enableAutoLock(AutoLockOwner());
    if (speedLimitObserver_) speedLimitObserver_->stopNotifier();
    DropTideCorrectionMediator();
    favorites_.clear();
}

// Runs once, from create(), with weakSelf_ set and before the view exists. The order matters where
// one part uses another: the route overlay comes before the warning overlay that refers to it, and
// the overlays come before the quick-info manager that takes them as subscribers. Nothing here may
// touch the buttons, which loadView() makes later.
void ChartViewController::configure() {
    // 1, 4: the stored follow state gives the first link mode.
    const bool centred = defaults_.Bool("isCentered");
    const bool gpsEnabled = defaults_.Bool("GPSEnabled");
    // 2: favourites and the boat settings of older versions.
    FavoriteItems imported;
    ImportItemsFromDefaultsForFavorites(defaults_, host::Bundle::Main().ShortVersion(), imported);
    favorites_ = std::move(imported);
    SetBackwardCompatibilityBoatSettings(defaults_, QuenmarBoatSettingsEngine());
    // 3
    MigrateOldPictures();
    gpsIsActive_ = gpsEnabled;
    isCentered_ = centred;
    // The mode is a set of flags: north up is set in both cases, and following the position is
    // added when the chart was centred at the last save.
    OrviMapController::setLinkMapMode(centred ? kLinkNorthUp | kLinkFollow : kLinkNorthUp);
    // 5
    mapTilesButtonPressed_ = true;
    dynamicTopMargin_ = 0;
    // 6: synchronisation of the user's data, banners and chart downloads
    // report to the chart screen.
    const auto self = weakSelf_.lock();
    udsManager_ = MakeUDSManager();
    udsManager_->setSyncMarker(true);
    udsManager_->setSyncRoute(true);
    udsManager_->setSyncTrack(true);
    udsManager_->setUdsManagerDelegate(self);
    udsMediator_ = std::make_shared<UDSManagersMediator>();
    bannerMgr_ = MakeBannerManager(defaults_);
    bannerMgr_->setDelegate(self);
    DefaultTilesManager().setDelegate(self);
    // 7
    OrviItemGeoStandard::ugcModeOnOff(defaults_.Bool("ugcMode"));
    UgcConnectionManager::defaultUGCConnectionManager();
    // 8
    fuelUnit_ = 1;
    if (defaults_.Contains("FuelUnit"))
        setFuelUnit(static_cast<int>(defaults_.Integer("FuelUnit")));
    // 9
    host::Device::Current().SetBatteryMonitoringEnabled(true);
    // Called by hand for the state at start: the observers are not added until configure() has
    // finished, and a notification would come only with the next change.
    batteryStateDidChange();
    // 10: the overlays.
    tracksAndPlayback_ = std::make_shared<TracksAndPlaybackOverlayController>();
    distance_ = std::make_shared<DistanceOverlayController>();
    if (distance_->isEnabled()) distance_->stop();
    forecast_ = MakeForecastOverlayController();
    route_ = MakeRouteOverlayController();
    ais_ = MakeAISOverlayController();
    liveTrack_ = MakeLiveTrackOverlayController();
    sharedLocation_ = MakeSharedLocationOverlayController();
    marker_ = std::make_shared<MarkerOverlayController>();
    balloon_ = std::make_shared<BalloonOverlayController>();
    gps_ = std::make_shared<GpsOverlayController>();
    ugc_ = std::make_shared<UgcOverlayController>();
    warning_ = MakeWarningOverlayController();
    // The warning overlay sends its messages to the route overlay and starts with the route's
    // easy-view scale, so route_ has to exist already.
    warning_->setWarningMessageDelegate(route_);
    warning_->easyViewScaleFactor = route_->easyViewScaleFactor;
    // tc_, tideCorrection_, poi_ and trackPoi_ are separate overlays of one class. Of these, poi_
    // alone gets the chart as its delegate here.
    tc_ = std::make_shared<POIOverlayController>();
    tideCorrection_ = std::make_shared<POIOverlayController>();
    poi_ = std::make_shared<POIOverlayController>();
    poi_->delegate = this;
    lsd_ = std::make_shared<LSDOverlayController>();
    trackPoi_ = std::make_shared<POIOverlayController>();
    // 11: the consoles and their value sources.
    consoles_ = MakeConsolesController();
    consoles_->addSubscriber(
        "TracksModule", {"key_LastPointSpeed", "key_AvgSpeed", "key_MaxSpeed", "key_Total_Distance",
                         "key_TotalDuration", "key_LastPointHeading"});
    consoles_->addSubscriber("RouteOverlayController", {"routeCurrentVelocity", "routeHeading"});
    consoles_->addSubscriber("ChartViewController",
                             {"currentVelocity", "currentHeading", "speedLimit"});
    // 12: the quick-info subscribers.
    QuickInfoManager& quickInfo = SharedQuickInfoManager();
    quickInfo.addSubscriber(tracksAndPlayback_, false);
    quickInfo.addSubscriber(sharedLocation_, true);
    quickInfo.addSubscriber(marker_, true);
    quickInfo.addSubscriber(liveTrack_, true);
    quickInfo.addSubscriber(ais_, true);
    quickInfo.addSubscriber(route_, false);
    // 13: the flags start as the field initialisers have them.
    animatedTextMessage_ = std::make_shared<AnimatedTextMessage>();
    // 14
    ExternalSourceManager::defaultExternalSourceManager();
    plotterLinkManager_ = MakePlotterLinkDelegateManager();
    // 15
    const auto lsd = Quenmar::parameterValueForKey("lsdEnable");
    // A missing parameter, or one that does not convert to a boolean, counts as switched off.
    isLSDEnabled_ = lsd && lsd->ToBool().value_or(false);
    // 16
    speedLimitObserver_ = OrviSpeedLimitObserver::make();
    speedLimitObserver_->setDelegate(self);
    // No limit is known yet. The observer has its delegate now but is started only in
    // viewDidLoad(), after the screen has its view.
    currentSpeedLimit_.reset();
    // 17
    TutorialBalloonManager::defaultManager()->registerObjectForTutorial("ChartViewController");
    // 18
    overlaysState_.clear();
    sharingSheetHelper_ = MakeSharingSheetImportHelper();
}

// Moves the profile picture and the boat picture of an older storage. The profile manager is
// needed just to find the old profile picture; the boat picture has a path of its own and is moved
// even without that manager. MovePicture() deletes what it has moved, so a later start normally
// finds nothing to do.
void ChartViewController::MigrateOldPictures() {
    const auto profile = Quenmar::getUserProfileManagerInstance();
    if (profile) {
        MovePicture(profile->getOldPicturePath(
                        AuthenticationManager::defaultAuthenticationManager().getAccountID()),
                    ResizeSquareImageFromImage, UserProfileManager::setPhotoProfile);
    }
    MovePicture(PathForBoatImage(host::AppHome::Shared()), SquareImageFromImage,
                UserProfileManager::setPhotoBoat);
}

// An empty limit replaces the last one too, so a limit that no longer applies does not linger.
void ChartViewController::speedLimitDidChange(const std::optional<OrviSpeedLimit>& limit) {
    currentSpeedLimit_ = limit;
}

// This aliasing shared_ptr has no control block: get() returns this, while use_count() is 0. Each
// call makes a new handle with the same address, which lets a later enable match an earlier
// disable. Do not take it for ownership: it does not keep the chart alive, and a weak_ptr made
// from it would be expired.
std::shared_ptr<const void> ChartViewController::AutoLockOwner() const {
    // The manager tells owners apart by identity; the chart screen is held
    // by the process, not by the manager, so that it goes when it is freed.
    return AutoLockManager::Owner(AutoLockManager::Owner(), this);
}

// Every state but kUnplugged counts as plugged in, and the screen then stays awake by disabling
// the auto lock. Both calls must name the same owner, or the hold would not be given back.
void ChartViewController::batteryStateDidChange() {
    const AutoLockManager::Owner self = AutoLockOwner();
    if (host::Device::Current().CurrentBatteryState() != host::BatteryState::kUnplugged) {
        iphoneIsPlugged_ = true;
        AutoLockManager::getInstance().disableAutoLock(self);
    } else {
        iphoneIsPlugged_ = false;
        AutoLockManager::getInstance().enableAutoLock(self);
    }
}

// Each row holds a notification's name, the operation name reported to the trace, the reaction and
// an optional phoneOnly mark, which is false when left out. Names are matched as text, so their
// spelling, odd as some are, has to agree with the poster's. Several names may lead to one method:
// FinishDownload, ErrorDownload, EmptyDownload and CanceDownload all go to manageFinishDownload().
// The table is static because the observers keep references to its rows for as long as they live.
const std::vector<ChartViewController::ObservedNotification>&
ChartViewController::observedNotifications() {
    using N = const host::Notification&;
    static const std::vector<ObservedNotification> table{
        {host::kDeviceBatteryStateDidChangeNotification,
         "batteryStateDidChange:", [](ChartViewController& c, N) { c.batteryStateDidChange(); }},
        {kGpsUpdateNotification, "gpsUpdate", [](ChartViewController& c, N) { c.gpsUpdate(); }},
        {kGpsStatusFixedNotification, "gpsStatusFixed",
         [](ChartViewController& c, N) { c.gpsStatusFixed(); }},
        {kGpsStatusFixingNotification, "gpsStatusFixing",
         [](ChartViewController& c, N) { c.gpsStatusFixing(); }},
        {kGpsBecomeActiveNotification, "gpsBecomeActive",
         [](ChartViewController& c, N) { c.gpsBecomeActive(); }},
        {kGpsBecomeInactiveNotification, "gpsBecomeInactive",
         [](ChartViewController& c, N) { c.gpsBecomeInactive(); }},
        {kLocationServicesDisabledNotification, "locationServicesDisabled",
         [](ChartViewController& c, N) { c.locationServicesDisabled(); }},
        {kAccuracyAuthorizationDidChangeNotification, "accuracyAuthorizationDidChange",
         [](ChartViewController& c, N) { c.accuracyAuthorizationDidChange(); }},
        {kLocationServicesEnabledNotification, "locationServicesEnabled",
         [](ChartViewController& c, N) { c.locationServicesEnabled(); }},
        {kGeoPointDidUpdateNotification, "geoPointDidUpdate:",
         [](ChartViewController& c, N n) {
             // A notification without userInteractionType passes -1, so the reaction can tell a
             // missing type from type 0.
             c.geoPointDidUpdate(n.userInfo.getInt("userInteractionType").value_or(-1));
         }},
        {"GeoRegionDidUpdate",
         "geoRegionDidUpdate:", [](ChartViewController& c, N) { c.geoRegionDidUpdate(); }},
        {host::kApplicationWillResignActiveNotification, "applicationResignActive",
         [](ChartViewController& c, N) { c.applicationResignActive(); }},
        {host::kApplicationDidEnterBackgroundNotification, "applicationDidEnterBackground",
         [](ChartViewController& c, N) { c.applicationDidEnterBackground(); }},
        {"setup_did_change",
         "setupDidChange:", [](ChartViewController& c, N n) { c.setupDidChange(n); }},
        {kLinkMapModeChangedNotification, "LinkMapModeChanged",
         [](ChartViewController& c, N) { c.linkMapModeChanged(); }},
        {"display_mode_did_change", "redrawLSCColors",
         [](ChartViewController& c, N) { c.redrawLSCColors(); }},
        {"StartDownload", "manageStartDownload",
         [](ChartViewController& c, N) { c.manageStartDownload(); }},
        {"InterruptDownload", "manageInterruptDownload",
         [](ChartViewController& c, N) { c.manageInterruptDownload(); }},
        {"FinishDownload",
         "manageFinishDownload:", [](ChartViewController& c, N n) { c.manageFinishDownload(n); }},
        {"ErrorDownload",
         "manageFinishDownload:", [](ChartViewController& c, N n) { c.manageFinishDownload(n); }},
        {"EmptyDownload",
         "manageFinishDownload:", [](ChartViewController& c, N n) { c.manageFinishDownload(n); }},
        {"CanceDownload",
         "manageFinishDownload:", [](ChartViewController& c, N n) { c.manageFinishDownload(n); }},
        {"finishBMHLCDownload", "basemapDownloadDidFinish",
         [](ChartViewController& c, N) { c.basemapDownloadDidFinish(); }},
        {"failedBMHLCDownload", "basemapDownloadDidFinish",
         [](ChartViewController& c, N) { c.basemapDownloadDidFinish(); }},
        {"application_status_did_change", "applicationStatusDidChange:",
         [](ChartViewController& c, N n) { c.applicationStatusDidChange(n); }},
        {"userChanged", "userLoginChanged",
         [](ChartViewController& c, N) { c.userLoginChanged(); }},
        {"BottomContainerWillShowNotification", "bottomContainerWillShow:",
         [](ChartViewController& c, N n) { c.bottomContainerWillShow(n); }},
        {"BottomContainerWillHideNotification", "bottomContainerWillHide",
         [](ChartViewController& c, N) { c.bottomContainerWillHide(); }},
        {"BottomContainerDidHideNotification", "bottomContainerDidHide:",
         [](ChartViewController& c, N n) { c.bottomContainerDidHide(n); }},
        {"LeftContainerDidShowNotification", "leftContainerDidShow",
         [](ChartViewController& c, N) { c.leftContainerDidShow(); }},
        {"LeftContainerWillHideNotification", "leftContainerWillHide",
         [](ChartViewController& c, N) { c.leftContainerWillHide(); }},
        {"LeftContainerDidHideNotification", "leftContainerDidHide",
         [](ChartViewController& c, N) { c.leftContainerDidHide(); }},
        {"LeftContainerDidOpenNotification", "leftContainerDidOpen",
         [](ChartViewController& c, N) { c.leftContainerDidOpen(); }},
        {"LeftContainerDidCloseNotification", "leftContainerDidClose",
         [](ChartViewController& c, N) { c.leftContainerDidClose(); }},
        {"LeftContainerWillOpenNotification", "leftContainerWillOpen",
         [](ChartViewController& c, N) { c.leftContainerWillOpen(); }},
        {"MT_ButtonDidPressNotification",
         "toolbarButtonPressed:", [](ChartViewController& c, N n) { c.toolbarButtonPressed(n); }},
        {"ConsoleViewDidChangeNotification",
         "consoleViewChanged:", [](ChartViewController& c, N n) { c.consoleViewChanged(n); }},
        {"needAutorotate", "needAutorotateNotification:",
         [](ChartViewController& c, N n) { c.needAutorotateNotification(n); }},
        {"PlotterDidDisconnect",
         "plotterLinkDidAbort:", [](ChartViewController& c, N n) { c.plotterLinkDidAbort(n); }},
        {"PlotterDidConnected", "plotterLinkDidConnect",
         [](ChartViewController& c, N) { c.plotterLinkDidConnect(); }},
        {"DeselectSearchItemCell", "deselectSearchItemCell:",
         [](ChartViewController& c, N n) { c.deselectSearchItemCell(n); }, true},
        {"runConsolePressed",
         "runConsolePressed:", [](ChartViewController& c, N n) { c.runConsolePressed(n); }},
        {"depthConsolePressed",
         "depthConsolePressed:", [](ChartViewController& c, N n) { c.depthConsolePressed(n); }},
        {"balloonConfigurationChanged", "trackBalloonConfigurationChanged:",
         [](ChartViewController& c, N n) { c.trackBalloonConfigurationChanged(n); }},
        {"externalSourceDidConnect", "externalSourceDidConnect:",
         [](ChartViewController& c, N n) { c.externalSourceDidConnect(n); }},
        {"externalSourceDidDisconnect", "externalSourceDidDisconnect:",
         [](ChartViewController& c, N n) { c.externalSourceDidDisconnect(n); }},
        {"externalSourceHasValidDepth", "externalSourceHasValidDepth:",
         [](ChartViewController& c, N n) { c.externalSourceHasValidDepth(n); }},
        {"externalSourceNotReceiveDepth", "externalSourceNotReceiveDepthAnymore",
         [](ChartViewController& c, N) { c.externalSourceNotReceiveDepthAnymore(); }},
        {"tideCorrectionSwitchUpdated", "tideCorrectionSwitchUpdated:",
         [](ChartViewController& c, N n) { c.tideCorrectionSwitchUpdated(n); }},
        {"balloon_is_on_view_value_changed", "balloonISOnViewValueChanged:",
         [](ChartViewController& c, N n) { c.balloonISOnViewValueChanged(n); }},
        {"kUIApplicationDidReceiveDynamicLinkNotification", "checkExternalLink",
         [](ChartViewController& c, N) { c.checkExternalLink(); }},
        {"kUIApplicationDidReceiveImportedLocationNotification", "checkExternalLink",
         [](ChartViewController& c, N) { c.checkExternalLink(); }},
        {"userProfileREceived", "checkOfWeakPwd",
         [](ChartViewController& c, N) { c.checkOfWeakPwd(); }},
        {"kMapTypeFathomweave", "checkMapTypeFathomweaveMessage",
         [](ChartViewController& c, N) { c.checkMapTypeFathomweaveMessage(); }},
        {"containerFloatingWillDismiss", "floatingViewDismissed",
         [](ChartViewController& c, N) { c.floatingViewDismissed(); }},
        {"userDidLogout", "loggedOut:", [](ChartViewController& c, N n) { c.loggedOut(n); }},
    };
    return table;
}

// Applies to all controllers, since the trace is shared by the process. Pass an empty function to
// switch it off; the observers test for that.
void ChartViewController::setReactionTraceForTests(
    std::function<void(const std::string& operation)> trace) {
    const std::lock_guard lock(TraceMutex());
    ReactionTrace() = std::move(trace);
}

// Adds one observer per table row. The closure holds a bare this and a reference to the row: the
// row is static, but the controller is not, so its observers have to be removed before it goes, as
// the destructor and resetForTests() do. A second call on the same controller would add the rows
// again.
void ChartViewController::addAllNotificationsObservers() {
    auto& center = host::NotificationCenter::defaultCenter();
    const bool phone = !IsPad();
    for (const ObservedNotification& row : observedNotifications()) {
        // On a pad the DeselectSearchItemCell row is left out; it is the one row marked phoneOnly.
        if (row.phoneOnly && !phone) continue;
        center.addObserver(this, row.name, nullptr, [this, &row](const host::Notification& n) {
            std::function<void(const std::string&)> trace;
            {
                const std::lock_guard lock(TraceMutex());
                // A copy is enough: the reaction below may take long or set another trace, and the
                // lock must not be held during either.
                trace = ReactionTrace();
            }
            // Traced before the reaction runs, so a reaction that posts further notifications
            // appears in the trace ahead of those it causes.
            if (trace) trace(row.operation);
            row.react(*this, n);
        });
    }
}

// --- the facade

bool ChartViewController::respondsTo(ChartOperation operation) const {
    // Keep this list in step with the dispatch methods below. An operation that gets a case there
    // but is missing here is reported as unsupported, unless the layout or property part answers
    // for it. Some entries, such as view or getContainer, have no case in those switches because
    // the facade offers them as methods of their own.
    switch (operation) {
        case ChartOperation::view:
        case ChartOperation::getContainer:
        case ChartOperation::fuelUnit:
        case ChartOperation::setFuelUnit:
        case ChartOperation::showCrossHairWithDuration:
        case ChartOperation::hideCrossHairWithDuration:
        case ChartOperation::startGps:
        case ChartOperation::unlinkGps:
        case ChartOperation::startCompass:
        case ChartOperation::stopCompass:
        case ChartOperation::gpsIsActive:
        case ChartOperation::isCentered:
        case ChartOperation::isMapViewOwner:
        case ChartOperation::mapTilesButtonPressed:
        case ChartOperation::isWindOverlayActive:
        case ChartOperation::startWindAtPoint:
        case ChartOperation::stopWind:
        case ChartOperation::quickInfoLoad:
        case ChartOperation::doQuickInfoAtGeoPoint:
        case ChartOperation::quickObjectInfo:
        case ChartOperation::setAutorotateOrientation:
        case ChartOperation::consoleController:
        case ChartOperation::mainToolbar:
        case ChartOperation::gpsButton:
        case ChartOperation::distanceButton:
        case ChartOperation::plusButton:
        case ChartOperation::minusButton:
        case ChartOperation::aisOverlayController:
        case ChartOperation::balloonOverlayController:
        case ChartOperation::distanceOverlayController:
        case ChartOperation::forecastOverlayController:
        case ChartOperation::gpsOverlayController:
        case ChartOperation::liveTrackOverlayController:
        case ChartOperation::lsdOVerlayController:
        case ChartOperation::markerOverlayController:
        case ChartOperation::routeOverlayController:
        case ChartOperation::sharedLocationOverlayController:
        case ChartOperation::trackPoiOverlayController:
        case ChartOperation::tracksAndPlaybackOverlayController:
        case ChartOperation::ugcOverlayController:
        case ChartOperation::warningOverlayController:
        case ChartOperation::dismissSearch:
        case ChartOperation::dismissMapOption:
        case ChartOperation::distanceButtonPressed:
        case ChartOperation::isTrackPlaybackWithUUID:
        case ChartOperation::startPlaybackWithTrackAtSegment:
        case ChartOperation::startPlaybackWithTrackAtPOIIndex:
        case ChartOperation::startPlaybackWithTrackAtUserPhoto:
        case ChartOperation::isUgdActive:
        case ChartOperation::isS57ON:
        case ChartOperation::insideS57Region:
        case ChartOperation::getEasyViewStatus:
        case ChartOperation::setUgdActive:
        case ChartOperation::setS57ON:
        case ChartOperation::setOrvaneChart:
        case ChartOperation::setEasyViewStatus:
        case ChartOperation::setFathomweaveButtonPosition:
        case ChartOperation::saveFavorite:
        case ChartOperation::updateAllButtonPressed:
        case ChartOperation::isMPUBelowFathomweavesZoomLevel:
        case ChartOperation::showDistanceToPoint:
        case ChartOperation::showAnimatedTextMessage:
        case ChartOperation::showDepthConsoleIpad:
        case ChartOperation::hideDepthConsoleIpad:
            return true;
        default:
            // Operations not named above are supported if either of the two other parts knows
            // them. The dispatch methods ask the layout part first as well and leave the remainder
            // to the property part.
            return LayoutRespondsTo(operation) || PropertiesRespondTo(operation);
    }
}

// Hands out parts of the screen as shared handles. configure() makes the overlays and the
// consoles, but the buttons and the toolbar come from loadView(); asking for one of those earlier
// wraps an empty pointer, so let the view load first.
host::ObjectHandle ChartViewController::component(ChartOperation which) {
    switch (which) {
        case ChartOperation::consoleController:
            return host::ObjectHandle(consoles_);
        case ChartOperation::gpsButton:
            return host::ObjectHandle(gpsButton_);
        case ChartOperation::distanceButton:
            return host::ObjectHandle(distanceButton_);
        case ChartOperation::plusButton:
            return host::ObjectHandle(plusButton_);
        case ChartOperation::minusButton:
            return host::ObjectHandle(minusButton_);
        case ChartOperation::aisOverlayController:
            return host::ObjectHandle(ais_);
        case ChartOperation::balloonOverlayController:
            return host::ObjectHandle(balloon_);
        case ChartOperation::mainToolbar:
            // Handed out as a view: the toolbar's readers only place things
            // beside it.
            return host::ObjectHandle(std::static_pointer_cast<host::View>(mainToolbar_));
        case ChartOperation::distanceOverlayController:
            return host::ObjectHandle(distance_);
        case ChartOperation::forecastOverlayController:
            return host::ObjectHandle(forecast_);
        case ChartOperation::gpsOverlayController:
            return host::ObjectHandle(gps_);
        case ChartOperation::liveTrackOverlayController:
            return host::ObjectHandle(liveTrack_);
        case ChartOperation::lsdOVerlayController:
            return host::ObjectHandle(lsd_);
        case ChartOperation::markerOverlayController:
            return host::ObjectHandle(marker_);
        case ChartOperation::routeOverlayController:
            return host::ObjectHandle(route_);
        case ChartOperation::sharedLocationOverlayController:
            return host::ObjectHandle(sharedLocation_);
        case ChartOperation::trackPoiOverlayController:
            return host::ObjectHandle(trackPoi_);
        case ChartOperation::tracksAndPlaybackOverlayController:
            return host::ObjectHandle(tracksAndPlayback_);
        case ChartOperation::ugcOverlayController:
            return host::ObjectHandle(ugc_);
        case ChartOperation::warningOverlayController:
            return host::ObjectHandle(warning_);
        default:
            return LayoutRespondsTo(which) ? LayoutComponent(which) : PropertyComponent(which);
    }
}

// Some answers are stored flags and others are worked out on the spot. isMapViewOwner() is the
// costly one: off the main thread it blocks the caller until the main thread has answered.
bool ChartViewController::question(ChartOperation which) {
    switch (which) {
        case ChartOperation::gpsIsActive:
            return gpsIsActive_;
        case ChartOperation::isCentered:
            return isCentered_;
        case ChartOperation::isMapViewOwner:
            return isMapViewOwner();
        case ChartOperation::mapTilesButtonPressed:
            return mapTilesButtonPressed_;
        case ChartOperation::isWindOverlayActive:
            return isWindOverlayActive;
        case ChartOperation::isUgdActive:
            return isUgdActive();
        case ChartOperation::isS57ON:
            return isS57ON();
        case ChartOperation::insideS57Region:
            return insideS57Region();
        case ChartOperation::getEasyViewStatus:
            return getEasyViewStatus();
        default:
            return PropertyQuestion(which);
    }
}

// Most cases call the setter of the same name. setAutorotateOrientation only stores its flag, so
// nothing turns at the moment of the call. Operations without a case go to the layout part if it
// knows them, else to the property part.
void ChartViewController::setSwitch(ChartOperation which, bool on) {
    switch (which) {
        case ChartOperation::setUgdActive:
            setUgdActive(on);
            break;
        case ChartOperation::setS57ON:
            setS57ON(on);
            break;
        case ChartOperation::setOrvaneChart:
            setOrvaneChart(on);
            break;
        case ChartOperation::setEasyViewStatus:
            setEasyViewStatus(on);
            break;
        case ChartOperation::setAutorotateOrientation:
            isAutorotateOrientation_ = on;
            break;
        default:
            LayoutRespondsTo(which) ? LayoutSetSwitch(which, on) : PropertySetSwitch(which, on);
            break;
    }
}

// For operations that need no value. One that carries an object belongs in objectAction() and one
// that carries a flag in setSwitch(); sent here by mistake it would end up in the layout or
// property part instead of its own method.
void ChartViewController::action(ChartOperation which) {
    switch (which) {
        case ChartOperation::startGps:
            startGps();
            break;
        case ChartOperation::unlinkGps:
            unlinkGps();
            break;
        case ChartOperation::startCompass:
            startCompass();
            break;
        case ChartOperation::stopCompass:
            stopCompass();
            break;
        case ChartOperation::dismissSearch:
            dismissSearch();
            break;
        case ChartOperation::dismissMapOption:
            dismissMapOption();
            break;
        case ChartOperation::distanceButtonPressed:
            distanceButtonPressed();
            break;
        case ChartOperation::setFathomweaveButtonPosition:
            setFathomweaveButtonPosition();
            break;
        case ChartOperation::saveFavorite:
            saveFavorite();
            break;
        case ChartOperation::stopWind:
            stopWind();
            break;
        case ChartOperation::showDepthConsoleIpad:
            showDepthConsoleIpad();
            break;
        case ChartOperation::hideDepthConsoleIpad:
            hideDepthConsoleIpad();
            break;
        default:
            LayoutRespondsTo(which) ? LayoutAction(which) : PropertyAction(which);
            break;
    }
}

// The handle is read as the type each operation expects. startWindAtPoint needs the coordinates
// themselves, so without a point nothing happens; the quick-info methods are given the pointer as
// it comes, even an empty one. updateAllButtonPressed does not use the object.
void ChartViewController::objectAction(ChartOperation which, const host::ObjectHandle& object) {
    switch (which) {
        case ChartOperation::quickInfoLoad:
            quickInfoLoad(object.get<NMercatorPoint>());
            break;
        case ChartOperation::doQuickInfoAtGeoPoint:
            doQuickInfoAtGeoPoint(object.get<NMercatorPoint>());
            break;
        case ChartOperation::quickObjectInfo:
            quickObjectInfo(object.get<OrviItem>());
            break;
        case ChartOperation::updateAllButtonPressed:
            updateAllButtonPressed();
            break;
        case ChartOperation::startWindAtPoint:
            if (const auto point = object.get<NMercatorPoint>())
                startWindAtPoint(point->getPoint());
            break;
        default:
            LayoutRespondsTo(which) ? LayoutObjectAction(which, object)
                                    : PropertyObjectAction(which, object);
            break;
    }
}

// parent() is a bare pointer, so an owning handle is made from it for the caller. Without a parent
// the result is null. shared_from_this() requires that the parent itself is owned by a shared_ptr.
std::shared_ptr<host::ViewController> ChartViewController::getContainer() {
    host::ViewController* parent = this->parent();
    return parent != nullptr ? parent->shared_from_this() : nullptr;
}

// Asked for anew on each call instead of being kept in a member, so the chart does not prolong the
// manager's life. Callers test the result for null.
std::shared_ptr<OrviMapManager> ChartViewController::mapManager() const {
    return Quenmar::getMapManagerIstance();
}

// The shared handle on the manager ends with this call and does not protect the returned pointer.
// Use the pointer at once and do not store it.
OrviMapView* ChartViewController::MapView() const {
    const auto manager = mapManager();
    return manager ? manager->orviMapView() : nullptr;
}

// Looks at the class of the map's superview, so the main view of any chart will do.
// isMapViewOwner() is the stricter test: it wants this controller's own view.
bool ChartViewController::MapViewOnChart() const {
    const auto manager = mapManager();
    return manager && manager->mapView() &&
           dynamic_cast<ChartMainView*>(manager->mapView()->superview()) != nullptr;
}

// The reference to owner is good because postSync() returns only after the block has run. For the
// same reason, do not call this from another thread while the main thread waits for that thread:
// neither would go on.
bool ChartViewController::isMapViewOwner() const {
    // Views belong to the main thread: another thread waits for its answer.
    if (!host::main_queue::isMainThread()) {
        bool owner = false;
        host::main_queue::postSync([this, &owner] { owner = isMapViewOwner(); });
        return owner;
    }
    // isViewLoaded() is more than a shortcut. Before the view is loaded viewIfLoaded() is null,
    // and so is the superview of a map that lies nowhere; without the test the two would compare
    // equal and an unloaded chart would claim the map. viewIfLoaded() also avoids loading the view
    // just to answer.
    const auto manager = mapManager();
    return manager && manager->mapView() && isViewLoaded() &&
           manager->mapView()->superview() == viewIfLoaded().get();
}

std::vector<std::shared_ptr<OrviOverlayController>>
ChartViewController::overlaysInRegistrationOrder() const {
    // loadView() registers the overlays in this order and it becomes their stacking order, so
    // moving an entry changes what covers what on the map. The overlays come from configure(),
    // which has to run first.
    return {ais_,     liveTrack_, marker_,   sharedLocation_, route_, warning_,  tracksAndPlayback_,
            ugc_,     gps_,       distance_, forecast_,       poi_,   trackPoi_, tideCorrection_,
            balloon_, tc_,        lsd_};
}

// --- the view

std::shared_ptr<host::Button> ChartViewController::MakeDiscButton(const host::Rect& frame,
                                                                  const char* image,
                                                                  std::uint32_t discState) {
    // discState is the control state for which the selected disc is set. The icon is given for the
    // normal state alone, so a button that needs another icon when selected has to set it itself.
    auto button = std::make_shared<host::Button>(frame, host::ButtonType::Custom);
    button->setBackgroundImage(ChartImage("button_round_enabled"), host::ControlStateNormal);
    button->setBackgroundImage(ChartImage("button_round_selected"), discState);
    button->setImage(ChartImage(image), host::ControlStateNormal);
    return button;
}

// The 390 by 844 frame is a starting size; the positions below are computed from its bounds. On a
// phone the plus button lies at x = 390 - 46 - 2 = 342 and y = 0, the minus button below it at y =
// 56, and the GPS button at y = 844 - 46 = 798. The consoles, the forecast and the distance
// overlay are used without a null test, so configure() must have run.
void ChartViewController::loadView() {
    auto root = std::make_shared<ChartMainView>(host::Rect(0, 0, 390, 844));
    setView(root);
    host::View& chart = *root;
    const auto manager = mapManager();
    // 2: the engine's map view, unless another screen holds it.
    if (manager && manager->mapView()) {
        const auto& map = manager->mapView();
        map->setClipsToBounds(false);
        // The map view can lie in one place only. It is taken when free or already here; from
        // another screen it is not pulled away now but in viewWillAppear(), when the chart really
        // shows.
        if (map->superview() == nullptr || map->superview() == &chart) chart.addSubview(map);
    }
    const double W = chart.bounds().width();
    const double H = chart.bounds().height();
    const ButtonMetrics k = Metrics();
    // 3
    activityView_ =
        std::make_shared<host::ActivityIndicatorView>(host::ActivityIndicatorView::Style::Large);
    activityView_->color = host::Color::whiteColor();
    activityView_->setHidesWhenStopped(true);
    activityView_->sizeToFit();
    // 4
    if (chart_internal::LaunchedWithFakeGps()) addFakeGpsButton();
    // 5: the floating buttons.
    const std::uint32_t both = host::ControlStateHighlighted | host::ControlStateSelected;
    searchButton_ = MakeDiscButton(host::Rect(k.m, k.b, k.s, k.s), "icon_search", both);
    cameraButton_ = MakeDiscButton(host::Rect(k.m, k.s + k.g, k.s, k.s), "icon_camera", both);
    plusButton_ = MakeDiscButton(host::Rect(W - k.s - k.m, k.b, k.s, k.s), "icon_plus.png", both);
    minusButton_ =
        MakeDiscButton(host::Rect(W - k.s - k.m, k.s + k.g, k.s, k.s), "icon_minus", both);
    plusButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { plusButtonPressed(); },
        host::ControlEventTouchUpInside);
    minusButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { minusButtonPressed(); },
        host::ControlEventTouchUpInside);
    gpsButton_ = std::make_shared<GpsButton>(host::Rect(k.m, H - k.s - k.b, k.s, k.s));
    // These two buttons take the size of the disc picture and start at the origin; no place is
    // given to them in this method. The picture is used without a test, so it must be in the
    // bundle.
    const host::Size disc = ChartImage("button_round_enabled")->size();
    addMarker_ = MakeDiscButton(host::Rect(0, 0, disc.width, disc.height), "m_markers",
                                host::ControlStateSelected);
    distanceButton_ = MakeDiscButton(host::Rect(W - k.s - k.m, H - k.s - k.b, k.s, k.s),
                                     "icon_distance.png", host::ControlStateSelected);
    mapOptionButton_ = MakeDiscButton(host::Rect(0, 0, disc.width, disc.height), "m_options",
                                      host::ControlStateSelected);
    if (!IsPad()) {
        // Twelve on each side takes 24 off the icon's width and height, leaving a margin inside
        // the disc. On a pad the icon keeps the whole button.
        const host::EdgeInsets insets{12, 12, 12, 12};
        addMarker_->setImageEdgeInsets(insets);
        mapOptionButton_->setImageEdgeInsets(insets);
    }
    // 6: the warning button in its balloon container, hidden until a
    // warning needs it.
    const host::Size alert = ChartImage("button_round_alert")->size();
    // Placed at the right edge, one gap above the level of the GPS button, so that button has to
    // be made first. On a phone with an alert picture 46 high, y is 798 - 10 - 46 = 742.
    warningButtonContainer_ = std::make_shared<PopOverBalloonContainerView>(
        host::Rect(W - alert.width - k.m, gpsButton_->frame().minY() - k.g - alert.height,
                   alert.width, alert.height));
    warningButton_ = MakeDiscButton(host::Rect(0, 0, alert.width, alert.height), "icon_alert",
                                    host::ControlStateSelected);
    // Replaces the normal disc that MakeDiscButton() has just set; the selected disc stays as it
    // was.
    warningButton_->setBackgroundImage(ChartImage("button_round_alert"), host::ControlStateNormal);
    warningButton_->setHidden(true);
    warningButtonContainer_->addSubview(warningButton_);
    // 7, 8: the toolbar's and the scale bar's places.
    mainToolbar_ =
        std::make_shared<MainToolbar>(host::Rect(0, 0, k.toolbar.width, k.toolbar.height));
    mainToolbar_->setDataSource(ToolbarDataSource());
    // Centred across the chart and level with the distance button, on a phone at y = 798 + 23 =
    // 821. The flexible left, right and top margins keep it in the middle and at the same distance
    // from the bottom when the chart changes size.
    mainToolbar_->setCenter({W / 2, distanceButton_->center().y});
    mainToolbar_->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                      host::AutoresizingFlexibleRightMargin |
                                      host::AutoresizingFlexibleTopMargin);
    // Only the origin is given, the size is zero. It depends on the toolbar's height: on a phone x
    // = 390 - 74 = 316 and y = 844 - 35 - 21 = 788.
    scaleView_ = std::make_shared<SizeView>(host::Rect(W - 74, H - k.toolbar.height - 21, 0, 0));
    // 9: the console container.
    if (const auto& consoles = consoles_->consoleContainer()) {
        // On a pad the console starts at the search button's corner, on a phone it is centred 8
        // below the top. Rounding keeps it off half points: a console 375 wide gives (390 - 375) /
        // 2 = 7.5, placed at 8. Its size is left alone in both cases.
        const host::Rect f = consoles->frame();
        if (IsPad()) {
            consoles->setFrame(host::Rect(searchButton_->frame().origin, f.size));
        } else {
            consoles->setFrame(
                host::Rect(std::round((W - f.width()) / 2), 8, f.width(), f.height()));
        }
    }
    // 10
    for (const auto& v : std::vector<std::shared_ptr<host::View>>{
             searchButton_, plusButton_, minusButton_, mainToolbar_, scaleView_, activityView_,
             gpsButton_, distanceButton_, addMarker_}) {
        // Later subviews lie over earlier ones. The map went in first and so stays beneath the
        // controls, while the warning container is added after the other buttons.
        chart.addSubview(v);
    }
    // The camera button is made on every device, so that other code may use it without a test, but
    // it is shown only where there is a camera.
    if (host::Device::Current().Profile().hasCamera) chart.addSubview(cameraButton_);
    chart.addSubview(mapOptionButton_);
    AddPlotterSyncButton();
    chart.addSubview(warningButtonContainer_);
    ConnectActionButtons();
    handleWarningButton();
    // 11
    chart.setAccessibilityIdentifier(MapViewAccessibility::viewID());
    // 12: the stacking order.
    if (manager) {
        for (const auto& overlay : overlaysInRegistrationOrder()) {
            manager->addSubscriberForOverlay(overlay);
        }
    }
    // 13
    const int fix = SharedGpsService().locationFix();
    // The fix may have come before the view existed, so the present state is played through the
    // same reactions as the notifications: 2 runs the fixing one, 1 the fixed one, and other
    // values run neither.
    if (fix == 2) gpsStatusFixing();
    if (fix == 1) gpsStatusFixed();
    manageCompassStatus();
    forecast_->forecastAddSubviews();
    // 14, 15
    distance_->setHidden(true);
    // The square view is added only when its download is enabled and the wind status is not set.
    if (DefaultTilesManager().qz2DownloadEnabled() &&
        !ApplicationStatus::defaultInstance().isStatusEnabled(kStatusWind)) {
        addSquareView();
    }
    // 16, 17: the last position.
    if (manager) {
        manager->setListenForSensibleActions(true);
        Quenmar::setParameterValue(host::SettingValue::Bool(true), "enableMapCaching");
        // The stored Zoom is handed over as metres per unit and the centre as two whole numbers,
        // in the form the map takes them. Without a map manager nothing is restored.
        manager->setMetersPerUnits(defaults_.Float("Zoom"));
        if (OrviMapView* map = MapView()) {
            map->setGeoCenter({static_cast<std::int32_t>(defaults_.Integer("Center-x")),
                               static_cast<std::int32_t>(defaults_.Integer("Center-y"))});
        }
    }
    // 18
    DefaultTilesManager().checkForMapUpdateIsAutomaticType(true);
    // 19: a water level left by an earlier version is applied once.
    if (defaults_.Contains("UserWaterLevel")) {
        // Applied before the key is removed: if the app ends in between, the level is applied
        // again at the next start instead of being lost.
        didWaterLevelChanged(defaults_.Float("UserWaterLevel"));
        defaults_.Remove("UserWaterLevel");
        (void)defaults_.Synchronize();
    }
    // 20
    if (defaults_.Contains("shouldRestoreFWLCreationSwitch")) {
        // The presence of the key is what counts; its value is not read. Removing it makes this a
        // single restoration.
        Quenmar::setParameterValue(host::SettingValue::Bool(true), "lsdUpdatingEnable");
        defaults_.Remove("shouldRestoreFWLCreationSwitch");
        (void)defaults_.Synchronize();
    }
    // The long press of the storyboard.
    longPress_ = std::make_shared<host::LongPressGestureRecognizer>();
    // Touches go on to the views below while the press is being recognised, so the map can still
    // be moved.
    longPress_->setCancelsTouchesInView(false);
    longPress_->addTarget(this, [this](host::GestureRecognizer& g) { handleLongPressGesture(g); });
    if (const auto self = weakSelf_.lock()) longPress_->setDelegate(self);
    root->addGestureRecognizer(longPress_);
}

// Runs after loadView() and uses the buttons and managers made before. Work that should start with
// the first showing of the chart belongs here, while work to repeat at each showing belongs in
// viewWillAppear().
void ChartViewController::viewDidLoad() {
    host::ViewController::viewDidLoad();
    // Inactive GPS and an accuracy authorization of 1 look the same: the GPS button is not
    // highlighted and the marker button is half transparent. The marker button is only dimmed
    // here, not disabled.
    if (!gpsIsActive_ || SharedGpsService().accuracyAuthorization() == 1) {
        gpsButton_->highlightButton(false, false);
        addMarker_->setAlpha(0.5);
    }
    // 3
    udsManager_->startupWithRecovery(false);
    // 4: an interrupted recording is recovered off the main thread.
    if (const auto tracks = Quenmar::getTrackManagerIstance()) {
        // The closure keeps its own copy of the track manager's handle, since it runs after this
        // method may have returned. It does not touch the chart, which may be gone by then.
        host::global_queue::async(host::QueuePriority::High,
                                  [tracks] { tracks->storePendingTrackIfNeeded(); });
    }
    // 5: the first installation's basemap download reports here.
    if (defaults_.Bool("FirstInstallation")) {
        BMHLCDownloadManager::defaultBMHLCDownloadManager().setDelegate(weakSelf_);
    }
    if (defaults_.Bool("PlotterSyncSwitchEnabled")) discoveryPlotter();
    showTutorialZoomIn();
    if (!defaults_.Contains("old_version_key")) {
        defaults_.SetBool("OvUpdateChartsAvailable", true);
        (void)defaults_.Synchronize();
    }
    // 9: the first banner comes after the banner manager's delay; following a
    // friend's position starts unpaused.
    host::performAfterDelay(this, "getBanner", {},
                            host::seconds(bannerMgr_->getFirstTimeInterval()),
                            [this] { getBanner(); });
    if (IsLiveTrackSharingAutozoomPaused()) PauseLiveTrackSharingAutozoom(false);
    // 10
    speedLimitObserver_->startNotifier();
    shouldCloseFloatingPanel_ = false;
    // 11
    const auto profile = Quenmar::getUserProfileManagerInstance();
    // The empty completion means that nobody waits for the answer; the remaining steps go on at
    // once.
    if (profile) profile->refreshVisibilityConsentWithCompletion({});
    // 12: the route top bar's constraints start empty (the chart's layout
    // applies them once a bar is pinned).
    updateChartNightMode();
    // 13: once, the devices of an old test device leave the history.
    if (!defaults_.Bool("removedZidarevFromHistory")) {
        if (const auto history = Quenmar::getOrviDevicesHistory()) {
            for (const auto& device : history->deviceInfoList()) {
                std::string name = device.name;
                // Lower case makes the search ignore the spelling in capitals, and the text may
                // stand anywhere in the name. The characters are taken as unsigned char because
                // tolower() is undefined for other negative values.
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                if (name.find("zidarev") != std::string::npos) history->removeDevice(device);
            }
        }
        defaults_.SetBool("removedZidarevFromHistory", true);
        (void)defaults_.Synchronize();
    }
    // 14
    if (profile) profile->fetchBoatSettings();
}

// The map view is shared between screens, so another one may have taken it since the chart last
// showed. It is then added to this view again and sent to the back, or it would cover the buttons.
// WillAppearAfterMap() comes last and can count on the map being in place.
void ChartViewController::viewWillAppear(bool animated) {
    host::ViewController::viewWillAppear(animated);
    ObserveTrackBalloonButtons();
    const auto manager = mapManager();
    if (!manager) return;
    if (!isMapViewOwner() && manager->mapView()) {
        view()->addSubview(manager->mapView());
        view()->sendSubviewToBack(manager->mapView().get());
    }
    // The map is marked as visible before its tiles are redrawn; viewWillDisappear() takes the
    // mark away again.
    manager->setMapIsOnView(true);
    manager->reDrawAllTiles();
    WillAppearAfterMap();
}

// Ends what viewWillAppear() began: balloon buttons are heard only while the chart shows. Just
// this one name is removed, the observers from the table stay. The map view is left where it is
// until another screen takes it.
void ChartViewController::viewWillDisappear(bool animated) {
    host::ViewController::viewWillDisappear(animated);
    host::NotificationCenter::defaultCenter().removeObserver(this, "balloonButtonPressed", nullptr);
    if (const auto manager = mapManager()) manager->setMapIsOnView(false);
    WillDisappearAfterMap();
}

// Traced like the notifications observed for the screen's whole life.
void ChartViewController::ObserveTrackBalloonButtons() {
    auto& center = host::NotificationCenter::defaultCenter();
    // Appearing twice without disappearing in between would otherwise add a second observer, and
    // one press of a balloon button would be handled twice. On a first call there is nothing to
    // remove.
    center.removeObserver(this, "balloonButtonPressed", nullptr);
    center.addObserver(this, "balloonButtonPressed", nullptr, [this](const host::Notification& n) {
        std::function<void(const std::string&)> trace;
        {
            const std::lock_guard lock(TraceMutex());
            trace = ReactionTrace();
        }
        if (trace) trace("trackBalloonButtonPressed:");
        trackBalloonButtonPressed(n);
    });
}

}  // namespace brisel
