#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/chart_overlays.h"
#include "app/chart/overlays/gps_button.h"
#include "app/chart/overlays/gps_overlay_controller.h"
#include "app/chart/views/animated_text_message.h"
#include "app/chart/views/chart_view_cross_hair.h"
#include "app/chart/views/main_toolbar.h"
#include "app/devices/ais_overlay_controller.h"
#include "app/devices/external_sources.h"
#include "app/objectinfo/quick_info_manager.h"
#include "app/panels/search_view_controller.h"
#include "app/routes/route_overlay_controller.h"
#include "app/settings/banner_manager.h"
#include "app/shell/application_status.h"
#include "app/shell/favorites_import.h"
#include "app/shell/orvi_chart_screen.h"
#include "app/social/live_links.h"
#include "app/social/social_overlay_controllers.h"
#include "app/social/user_profile_pictures.h"
#include "app/sync/download_bar.h"
#include "app/sync/square_view.h"
#include "app/sync/tiles_manager.h"
#include "app/sync/uds_manager.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/consoles_controller.h"
#include "app/tracks/playback_manager.h"
#include "app/weather/forecast_overlay_controller.h"
#include "app/weather/tide_correction_mediator.h"
#include "app/weather/tide_current_screens.h"
#include "engine/account/orvi_account_services.h"
#include "engine/features/orvi_features_services.h"
#include "host/controller/host_view_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_gesture_recognizer.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/ui/host_button.h"
#include "host/ui/host_value_controls.h"

// The chart screen: the app's central screen, one per process and only once
// the engine has started. It holds the engine's map view in its own view,
// owns the overlays that draw on it (registered with the map manager in
// their stacking order), lays its floating buttons over it, hands every
// touch to the map, follows the own position, shows the cross-hair with the
// quick information of a point and starts a route on a long press.
// Other screens reach it through the shell's chart-screen facade. Main
// thread.
class OrviMapManager;
class OrviMapView;
class OrviItemAppMarker;
class OrviItemAppRoute;
class OrviItemAppTrack;
class OrviTrackSegment;
namespace brisel {
class PopOverBalloon;
}
namespace host {
class Label;
class LayoutConstraint;
class SettingsStore;
class Slider;
class Timer;
}  // namespace host

namespace brisel {

class CustomCameraDelegate;
class DepthView;
class InfiniteProgressView;
class MainToolbar;
class ORVIAlertAction;
class PopOverBalloon;
class ORVIAlertController;
class PopOverBalloon;
// The track actions' and playback's neighbours.
class ChartTrackDelegates;
class PlaybackOverlayItemView;
class PopOverBalloonContainerView;
class ConsoleBalloonHandler;
class ConsoleView;
class SetupModel;
class TrackConsoleBalloonDelegate;
class TrackConsoleDelegate;
class TrackDetailsViewController;
class ZephPhotoBrowserDelegate;
class BannerObject;
class ChartBannerDelegates;
class DFPBannerViewController;
class InvitationBannerTableView;
class InvitationDialogController;
class InvitationObject;
class OrviMainViewContainer;
struct OrvaneApplicationParameters;
class OrviSheet;
class TutorialOverlayDelegate;
class OrviUINavigationController;

// The maker's web site and its test site, whose pages the chart opens (the
// bundle's "OrviMakerWebSiteUrl" and "OrviMakerTestWebSiteUrl" unless set),
// and whether the app runs against the test server.
struct ChartWebSites {
    std::string site;
    std::string testSite;
    bool betaServer = false;
};
ChartWebSites GetChartWebSites();
// Replaces the sites (empty texts: the bundle's again).
void SetChartWebSites(ChartWebSites sites);

class ChartViewController final : public host::ViewController,
                                  public ChartScreen,
                                  public ChartViewCrossHairDelegate,
                                  public CircularProgressBarDelegate,
                                  public QuickInfoSubscriber,
                                  public host::GestureRecognizerDelegate,
                                  public UDSManagerDelegate,
                                  public BannerManagerDelegate,
                                  public TilesManagerDelegate,
                                  public BMHLCDownloadManagerDelegate,
                                  public OrviSpeedLimitObserverDelegate,
                                  public OrviMcUserImageDelegate,
                                  public SearchViewControllerDelegate,
                                  public POIOverlayControllerDelegate,
                                  public LiveTrackLastPositionDelegate,
                                  public MarineConnectionsDeepLinkDelegate,
                                  public TideCorrectionMediatorDelegate {
public:
    // Timing of the cross-hair around a tap.
    static constexpr double kCrossHairShowDelayS = 0.25;
    static constexpr double kCrossHairHideDelayS = 2.5;
    static constexpr double kCrossHairFadeS = 0.2;
    // Long press: the ring, the disc and how far the finger may drift first.
    static constexpr double kRingSide = 60;
    static constexpr double kDiscSide = 90;
    static constexpr double kLongPressMoveLimitPt = 15.0;
    // Following: the dead bands in screen points.
    static constexpr double kFollowDeadBandPt = 30;
    static constexpr double kCourseUpDeadBandPt = 10;

    // The storyboard's creation and its awakening (configure, observers):
    // none before the engine has started. The first one made becomes the
    // chart screen of the process and registers with the shell.
    static std::shared_ptr<ChartViewController> create(host::SettingsStore* defaults = nullptr);
    static std::shared_ptr<ChartViewController> defaultController();
    // Forgets the chart screen of the process (and the shell's reference).
    static void resetForTests();

    ChartViewController(host::SettingsStore& defaults);
    ~ChartViewController() override;

    // --- the shell's chart-screen facade
    bool respondsTo(ChartOperation operation) const override;
    std::shared_ptr<host::ViewController> viewController() override { return shared_from_this(); }
    host::ObjectHandle component(ChartOperation which) override;
    bool question(ChartOperation which) override;
    void setSwitch(ChartOperation which, bool on) override;
    void action(ChartOperation which) override;
    void objectAction(ChartOperation which, const host::ObjectHandle& object) override;
    std::shared_ptr<host::View> view() override { return host::ViewController::view(); }
    std::shared_ptr<host::ViewController> getContainer() override;
    int fuelUnit() override { return fuelUnit_; }
    void setFuelUnit(int unit) override;
    void showCrossHairWithDuration(double seconds) override;
    void hideCrossHairWithDuration(double seconds) override;

    // One row of the notifications the chart screen observes from its
    // awakening on: the notification, the operation it calls and whether
    // only a phone observes it.
    struct ObservedNotification {
        const char* name;
        const char* operation;
        void (*react)(ChartViewController& chart, const host::Notification& notification);
        bool phoneOnly = false;
    };
    // In the order they are registered.
    static const std::vector<ObservedNotification>& observedNotifications();
    // Told the operation's name before each observed notification's
    // reaction runs (none: nobody is told).
    static void setReactionTraceForTests(std::function<void(const std::string& operation)> trace);

    // --- view
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<OrviMapManager> mapManager() const;
    bool isMapViewOwner() const;

    // --- touches on the chart
    void touchesBegan(const host::TouchList& touches, const host::Event* event) override;
    void touchesMoved(const host::TouchList& touches, const host::Event* event) override;
    void touchesEnded(const host::TouchList& touches, const host::Event* event) override;
    void touchesCancelled(const host::TouchList& touches, const host::Event* event) override;
    void updateImageWithGuuid(const std::string& guid, const std::string& path) override;

    // --- cross-hair and quick info
    bool canShowCrossHair();
    void quickInfoFromCrosshair();
    void crossHairDidSelectRightIcon() override;
    void crossHairDidSelectLeftIcon() override;
    void crossHairDidSelectDownIcon() override {}
    void crossHairDidSelectUpIconReferredToItem(const std::shared_ptr<OrviItem>& item) override;
    void doQuickInfoAtGeoPoint(const std::shared_ptr<NMercatorPoint>& point);
    void quickInfoLoad(const std::shared_ptr<NMercatorPoint>& point);
    void quickInfoLoadAfterSearch(const std::shared_ptr<NMercatorPoint>& point);
    void quickObjectInfo(const std::shared_ptr<OrviItem>& item);
    void fetchLiveTrackImageIfNeeded(const std::shared_ptr<OrviItem>& item);
    // The map position under the cross-hair's centre.
    NMercatorPoint crossHairPoint() const;

    // --- own position
    void startGps();
    void unlinkGps();
    void manageAutoZoomInNavigation();
    void startCompass();
    void stopCompass();
    void gpsUpdate();
    void gpsStatusFixed();
    void gpsStatusFixing();
    void gpsBecomeActive();
    void gpsBecomeInactive();
    void locationServicesDisabled();
    void locationServicesEnabled();
    void accuracyAuthorizationDidChange();
    void accuracyAuthorizationUIAlignement();
    void linkMapModeChanged();
    void geoPointDidUpdate(std::int64_t interactionType);
    void addFakeGpsButton();
    void startGpsFromLogfile();

    // --- long press
    void handleLongPressGesture(host::GestureRecognizer& gesture);
    void progressDidEnd() override;
    void createRoute();
    void cancelCircularProgress();
    void cancelWPtoAdd();
    bool gestureRecognizerShouldReceiveTouch(host::GestureRecognizer& recognizer,
                                             const host::Touch& touch) override;
    bool isLongTapAllowedForView(const host::View* view) const;
    bool isOneClickRouteAllowed();

    // --- the speed limit near the boat and the charging state
    void speedLimitDidChange(const std::optional<OrviSpeedLimit>& limit) override;
    const std::optional<OrviSpeedLimit>& currentSpeedLimit() const { return currentSpeedLimit_; }
    // Keeps the screen awake while the device is not unplugged.
    void batteryStateDidChange();
    bool iphoneIsPlugged() const { return iphoneIsPlugged_; }

    // --- reactions to notifications of the chart screen's other parts; each
    // does nothing until its part is built.
    void applicationResignActive();
    void applicationDidEnterBackground();
    void setupDidChange(const host::Notification& notification);
    void redrawLSCColors();
    void manageStartDownload();
    void manageInterruptDownload();
    void manageFinishDownload(const host::Notification& notification);
    void basemapDownloadDidFinish();
    void applicationStatusDidChange(const host::Notification& notification);
    void userLoginChanged();
    void bottomContainerWillShow(const host::Notification& notification);
    void bottomContainerWillHide();
    void bottomContainerDidHide(const host::Notification& notification);
    void leftContainerDidShow();
    void leftContainerWillHide();
    void leftContainerDidHide();
    void leftContainerDidOpen();
    void leftContainerDidClose();
    void leftContainerWillOpen();
    void toolbarButtonPressed(const host::Notification& notification);
    void consoleViewChanged(const host::Notification& notification);
    void needAutorotateNotification(const host::Notification& notification);
    void plotterLinkDidAbort(const host::Notification& notification);
    void plotterLinkDidConnect();
    void deselectSearchItemCell(const host::Notification& notification);
    void runConsolePressed(const host::Notification& notification);
    void depthConsolePressed(const host::Notification& notification);
    void trackBalloonConfigurationChanged(const host::Notification& notification);
    void externalSourceDidConnect(const host::Notification& notification);
    void externalSourceDidDisconnect(const host::Notification& notification);
    void externalSourceHasValidDepth(const host::Notification& notification);
    void externalSourceNotReceiveDepthAnymore();
    void tideCorrectionSwitchUpdated(const host::Notification& notification);
    void balloonISOnViewValueChanged(const host::Notification& notification);
    void checkExternalLink();
    void checkOfWeakPwd();
    void checkMapTypeFathomweaveMessage();
    void floatingViewDismissed();
    void loggedOut(const host::Notification& notification);

    // --- operations of the chart screen's other parts that these call; each
    // does nothing until its part is built (the route balloon only keeps its
    // text, the government charts are off and the region outside them).
    void handleWarningButton();
    void manageCompassStatus();
    void addSquareView();
    void didWaterLevelChanged(float level);
    void showTutorialZoomIn();
    void discoveryPlotter();
    // Passes the banner manager's banner through.
    void getBanner() {
        if (bannerMgr_) bannerMgr_->getBanner();
    }
    void updateChartNightMode();
    void dismissSearch();
    void bringButtonstoFront();
    void showTCView(const std::shared_ptr<OrviItem>& station, bool hilight);
    void pauseCurrentTrackAction();
    void startTideCorrection();
    void showGovWarningBalloon(const std::string& text);
    bool insideS57Region() const;
    bool isS57ON() const;
    void showRouteBalloonWithString(const std::string& text);
    // The text of the route balloon on screen, empty while none is shown.
    std::string routeBalloonText() const;
    void geoRegionDidUpdate();
    // The weather locations page of a point (pad: the left panel; phone:
    // presented over the chart).
    void openWeather(const NMercatorPoint& point);

    // --- fields other screens read
    const std::shared_ptr<TracksAndPlaybackOverlayController>& tracksAndPlaybackOverlayController()
        const {
        return tracksAndPlayback_;
    }
    const std::shared_ptr<DistanceOverlayController>& distanceOverlayController() const {
        return distance_;
    }
    const std::shared_ptr<ForecastOverlayController>& forecastOverlayController() const {
        return forecast_;
    }
    const std::shared_ptr<RouteOverlayController>& routeOverlayController() const { return route_; }
    const std::shared_ptr<AISOverlayController>& aisOverlayController() const { return ais_; }
    const std::shared_ptr<LiveTrackOverlayController>& liveTrackOverlayController() const {
        return liveTrack_;
    }
    const std::shared_ptr<SharedLocationOverlayController>& sharedLocationOverlayController()
        const {
        return sharedLocation_;
    }
    const std::shared_ptr<MarkerOverlayController>& markerOverlayController() const {
        return marker_;
    }
    const std::shared_ptr<BalloonOverlayController>& balloonOverlayController() const {
        return balloon_;
    }
    const std::shared_ptr<GpsOverlayController>& gpsOverlayController() const { return gps_; }
    const std::shared_ptr<UgcOverlayController>& ugcOverlayController() const { return ugc_; }
    const std::shared_ptr<WarningOverlayController>& warningOverlayController() const {
        return warning_;
    }
    const std::shared_ptr<POIOverlayController>& tcOverlayController() const { return tc_; }
    const std::shared_ptr<POIOverlayController>& tideCorrectionOverlayController() const {
        return tideCorrection_;
    }
    const std::shared_ptr<POIOverlayController>& poiOverlayController() const { return poi_; }
    const std::shared_ptr<LSDOverlayController>& lsdOVerlayController() const { return lsd_; }
    const std::shared_ptr<POIOverlayController>& trackPoiOverlayController() const {
        return trackPoi_;
    }
    // The seventeen overlays in the order the chart registers them.
    std::vector<std::shared_ptr<OrviOverlayController>> overlaysInRegistrationOrder() const;
    const std::shared_ptr<ConsolesController>& consoleController() const { return consoles_; }
    const std::shared_ptr<UDSManager>& udsManager() const { return udsManager_; }
    const std::shared_ptr<UDSManagersMediator>& udsMediator() const { return udsMediator_; }
    const std::shared_ptr<BannerManager>& bannerMgr() const { return bannerMgr_; }
    const std::shared_ptr<PlotterLinkDelegateManager>& plotterLinkManager() const {
        return plotterLinkManager_;
    }
    const std::shared_ptr<OrviSpeedLimitObserver>& speedLimitObserver() const {
        return speedLimitObserver_;
    }
    const std::shared_ptr<AnimatedTextMessage>& animatedTextMessage() const {
        return animatedTextMessage_;
    }
    const std::shared_ptr<SharingSheetImportHelper>& sharingSheetHelper() const {
        return sharingSheetHelper_;
    }
    // Saved visibility of overlays by name (the wind animation's).
    std::map<std::string, bool>& overlaysState() { return overlaysState_; }
    const std::shared_ptr<GpsButton>& gpsButton() const { return gpsButton_; }
    const std::shared_ptr<host::Button>& plusButton() const { return plusButton_; }
    const std::shared_ptr<host::Button>& minusButton() const { return minusButton_; }
    const std::shared_ptr<host::Button>& distanceButton() const { return distanceButton_; }
    const std::shared_ptr<host::Button>& addMarkerOnTheFly() const { return addMarker_; }
    const std::shared_ptr<host::Button>& fakeGpsButton() const { return fakeGpsButton_; }
    const std::shared_ptr<host::ActivityIndicatorView>& activityView() const {
        return activityView_;
    }
    const std::shared_ptr<ChartViewCrossHair>& crosshair() const { return crosshair_; }
    const std::shared_ptr<WaypointCircularProgressBarView>& circularProgressView() const {
        return circularProgress_;
    }
    const std::shared_ptr<host::View>& newWPtoAdd() const { return newWPtoAdd_; }
    const std::shared_ptr<host::LongPressGestureRecognizer>& longPressRecognizer() const {
        return longPress_;
    }
    const FavoriteItems& favorites() const { return favorites_; }

    bool isCentered() const { return isCentered_; }
    bool gpsIsActive() const { return gpsIsActive_; }
    bool mapTilesButtonPressed() const { return mapTilesButtonPressed_; }
    bool isLSDEnabled() const { return isLSDEnabled_; }
    bool needToDisplayOrviSheet() const { return needToDisplayOrviSheet_; }
    bool isAutorotateOrientation() const { return isAutorotateOrientation_; }
    std::int32_t currentOverlay() const { return currentOverlay_; }
    bool shouldCloseFloatingPanel() const { return shouldCloseFloatingPanel_; }
    host::Point lastTouchLocation() const { return lastTouchLocation_; }
    bool userPannedMap() const { return userPannedMap_; }
    bool longTapInProgress() const { return longTapInProgress_; }
    // Set by the wind animation while it runs.
    bool isWindOverlayActive = false;
    // Set by track playback: a tap shows the track's top speed (metres per
    // second) in a balloon instead of the quick info.
    bool maxSpeedBalloon = false;
    std::int32_t maxSpeedPlayBackValue = 0;
    // Set while a route's name is being edited.
    bool routeNameEditing = false;

    // --- toolbar, route sheet, search, balloons and status reactions
    // The toolbar's buttons.
    void routeToolbarButtonPressed();
    void marineRouteModuleManagement();
    // The route sheet; none when the toolbar has nothing to offer.
    std::shared_ptr<ORVIAlertController> alertControllerForLeftPanelButton();
    void menuToolbarButtonPressed();
    void editRouteButtonPressed();
    void distanceButtonPressed();
    void gpsButtonPressed() { startGps(); }
    // Ends the sheet with "Cancel" and shows it from the view.
    void presentAlertController(const std::shared_ptr<ORVIAlertController>& sheet,
                                const std::shared_ptr<host::View>& view);
    // The route and track buttons' looks and titles for a status set.
    void updateTrackRouteUI(StatusMask status);
    const std::shared_ptr<ORVIAlertController>& currentActionSheet() const {
        return currentActionSheet_;
    }
    // The search over the chart.
    void searchButtonPressed() { searchButtonPressedForLocation(false); }
    void searchButtonPressedForLocation(bool showLocationSection);
    bool searchPreliminaryOperations();
    // The completion runs once the search has gone; never while none is
    // shown.
    void dismissSearchWithCompletion(std::function<void()> completion);
    void dismissMapOption();
    // The balloons: route (over the toolbar's first button), warning (the
    // user's water level) and coverage (leaving the S-57 charts).
    void hideRouteBalloon();
    std::optional<std::string> getWarningMessage() const;
    void warningButtonAction();
    void showWarningBalloon();
    void showWarningBalloonWithMessage(const std::string& message);
    void hideWarningBalloonAnimated(bool animated);
    void hideGovWarningBalloon();
    static constexpr std::int64_t kGovWarningBalloonTag = 4567;
    static constexpr double kBalloonAutoHideDelayS = 4.0;
    const std::shared_ptr<PopOverBalloon>& routeBalloon() const { return routeBalloon_; }
    const std::shared_ptr<PopOverBalloon>& warningBalloon() const { return warningBalloon_; }
    const std::shared_ptr<host::Button>& warningButton() const { return warningButton_; }
    const std::shared_ptr<host::View>& warningButtonContainerView() const {
        return warningButtonContainer_;
    }
    const std::shared_ptr<host::Button>& mapOptionButton() const { return mapOptionButton_; }
    const std::shared_ptr<host::Button>& searchButton() const { return searchButton_; }
    // The bottom toolbar, null until it is a MainToolbar.
    MainToolbar* mainToolbar() const;
    // Puts a toolbar in the place of the one the view was built with.
    void setMainToolbarForTests(const std::shared_ptr<MainToolbar>& toolbar);
    // Operations of the chart screen's other parts that these call; each does
    // nothing until its part is built.
    void dismissMenu();
    void showRouteDetails();
    void showRoutesArchieve();
    void checkAndDismissTutorialWithType(int type);
    // --- banners, live-layer editing, community moves, web pages, tutorials,
    // update dialogs and connection links
    // Message banners in the bottom (phone) or floating (pad) container.
    bool presentBanner(const std::shared_ptr<BannerObject>& banner);
    bool isDFPBannerOnScreen() const;
    bool checkDFPBannerOnScreen() const { return isDFPBannerOnScreen(); }
    void dismissBanner() { dismissBannerAnimated(true); }
    void dismissBannerAnimated(bool animated);
    void dismissBannerForRotation();
    void dismissBannerAndStopTimerWithCompletion(std::function<void()> completion);
    void closeBanner();
    void manageAutoCloseBanner();
    void bannerCloseButtonPressed() { dismissBanner(); }
    bool shouldShowBanners();
    // The invitations at the top of the chart.
    bool showBannerInvitationWithObjects(
        const std::vector<std::shared_ptr<InvitationObject>>& objects);
    void hideInvitationBanner();
    void hideAndResetInvitationBanner() { hideInvitationBanner(); }
    void hideBannerOnTap();
    bool isInvitationBannerOnScreen() const;
    bool isMapUpdateBannerVisible() const;
    void didUpdateTableViewHeight(InvitationBannerTableView& table, double offset);
    void didShownBanner(InvitationBannerTableView& table);
    void didSelectObject(const std::shared_ptr<InvitationObject>& object);
    const std::shared_ptr<InvitationBannerTableView>& invitationBanner() const {
        return invitationBanner_;
    }
    bool shouldPresentMapUpdatesMessage() const { return shouldPresentMapUpdatesMessage_; }
    // A companion app, opened past its disclaimer, or its store page.
    void openAppWithParameters(const OrvaneApplicationParameters& app);
    void productViewControllerDidFinish() {}
    // Web pages over the chart and the first-run tutorials.
    void openWebPage(const std::string& url);
    void mapOptionOpenPageForURL(const std::string& url) { openWebPage(url); }
    void showShopifyWebPage();
    void dismissTutorialWithType(int type);
    void tutorialCompletedWithType(int type, std::function<void()> completion);
    void showTutorialMapDetailsBindView(const std::shared_ptr<host::View>& view);
    // Pop-overs the chart presents stay pop-overs on a phone: none (-1).
    int adaptivePresentationStyleForPresentationController() const { return -1; }
    // Chart update dialogs and links to a connection's shared item.
    void showUpdatesAvailableDialog(const host::UserInfo& info);
    void invitationDialogControllerClickedButton(InvitationDialogController& dialog,
                                                 host::UserInfo& info, std::int64_t tag);
    void fetchConnectionSuccess() override;
    void fetchConnectionError() override;
    void removeDeepLinkAlertAndCancelAction(bool cancel, std::function<void()> completion);
    // The waiting alert shown while a connection link is resolved.
    void setDeepLinkForSharedItemAlert(std::shared_ptr<ORVIAlertController> alert) {
        deepLinkForSharedItemAlert_ = std::move(alert);
    }
    const std::shared_ptr<ORVIAlertController>& deepLinkForSharedItemAlert() const {
        return deepLinkForSharedItemAlert_;
    }

    // --- search results and points of interest on the chart
    // The results' icons on the chart (empty: cleared).
    void searchResultsHighlight(const std::vector<std::shared_ptr<OrviItem>>& items);
    void searchResultItemDidSelect(const std::shared_ptr<OrviItem>& item);
    void poiOverlayItemDidSelect(const std::shared_ptr<OrviItem>& item) override;
    void POIItemSelected(const std::shared_ptr<OrviItem>& item);
    void searchDidTapGPSection();
    void searchDidTapDoneButton();
    // Centres the point in the part of the chart the panels leave free.
    void centerGeoPointOnVisibleMap(::OrviMercatorPoint point,
                                    const std::shared_ptr<OrviItem>& item);
    void highlightItemForFloatingContainer(const std::shared_ptr<OrviItem>& item);
    void deselectItem();
    void resetAndRedrawMap();
    // The centre `centerGeoPointOnVisibleMap` moves the map to.
    ::OrviMercatorPoint VisibleMapCentreFor(::OrviMercatorPoint point);
    // --- map buttons, their layout, the zoom steps and the toolbar
    // The map-button mask: one bit per floating control.
    static constexpr int kMapButtonSearch = 1;
    static constexpr int kMapButtonCamera = 2;
    static constexpr int kMapButtonPlus = 4;
    static constexpr int kMapButtonMinus = 8;
    static constexpr int kMapButtonDistance = 16;
    static constexpr int kMapButtonToolbar = 32;
    static constexpr int kMapButtonGps = 64;
    static constexpr int kMapButtonMapOptions = 128;
    static constexpr int kMapButtonWarning = 256;
    static constexpr int kMapButtonAddMarker = 512;
    static constexpr int kMapButtonsAll = 1023;
    // A bar at the bottom (download bar, community move bar, wind bar).
    static constexpr double kBottomBarHeight = 62;

    void setMapButtonsVisible();
    void showMapButtons(int mask) override;
    void hideMapButtons(int mask) override;
    void moveMapWithOffset(float offset, int direction) override;
    void viewDidLayoutSubviews() override;
    void plusButtonPressed();
    void minusButtonPressed();
    // The route, track and menu buttons of the toolbar.
    std::vector<ToolbarButtonDetails> toolbarButtonDetails() const;
    void addToolbarCloseButton();
    void removeToolbarCloseButton();
    void closeButtonAction();
    void layoutHomeButtons();
    void layoutToolbar();
    double getFullScreenHeight() const;
    void setWarningButtonPosition();
    void addTopMargin(double margin, bool animated);
    void resetTopMarginAnimated(bool animated);
    void animateHomeButtonsWithDuration(double seconds);
    void enableMapButtons();
    void searchButtonEnabled(bool enabled);
    void cameraButtonEnabled(bool enabled);
    void zoomButtonsEnabled(bool enabled);
    void crossHairEnabled(bool enabled) { routeNameEditing = !enabled; }
    void highlightDistanceButton(bool highlight);
    void compassUpdate() {}
    void updateUIbeforeDismissAll();
    double dynamicTopMargin() const { return dynamicTopMargin_; }
    const std::shared_ptr<host::Button>& cameraButton() const { return cameraButton_; }
    const std::shared_ptr<host::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<host::View>& scaleView() const { return scaleView_; }
    // Views of the chart's other parts that the layout places; each is none
    // until its part makes it.
    struct PlacedViews {
        std::shared_ptr<host::Button> syncButton;
        // The chart download bar while it exists, and whether it is shown.
        std::shared_ptr<host::View> progressBar;
        bool progressBarVisible = false;
        std::shared_ptr<host::View> squareView;
        std::shared_ptr<host::View> invitationBanner;
        std::shared_ptr<host::View> depthView;
        std::shared_ptr<host::View> verticalValuesPlaybackConsole;
    };
    PlacedViews& placedViews() { return placed_; }

    // --- life cycle, panels and rotation
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void viewDidUnload();
    void traitCollectionDidChange(const host::TraitCollection& previous) override;
    void viewWillTransitionToSize(host::Size size) override;
    void chartViewDidAppear();
    bool shouldAutorotate() const override { return isAutorotateOrientation_; }
    void setAutorotateOrientation(bool autorotate);
    bool getAutorotateOrientation() const { return isAutorotateOrientation_; }
    // Pins the route editor's top bar under the top of the chart.
    void addRouteTopBar(const std::shared_ptr<RouteDetailsTopBar>& bar);
    // The route top bar's active constraints: top, leading, trailing or
    // width, height; the chart view's layout applies them.
    const std::vector<std::shared_ptr<host::LayoutConstraint>>& routeTopBarConstraints() const {
        return routeTopBarConstraints_;
    }

    // --- track actions, the track graph and track playback
    void trackToolbarButtonPressed();
    void newCurrentTrackAction();
    void resumeCurrentTrackAction();
    void saveCurrentTrackAction();
    void deleteCurrentTrackAction();
    void addTrackUIElements(bool live);
    void removeTrackUIElements();
    void createGraphConsole(bool live);
    void graphShowButtonDidPress();
    const std::shared_ptr<ConsoleGraphView>& consoleGraph() const { return consoleGraph_; }
    const std::shared_ptr<host::Button>& statsButton() const { return statsButton_; }
    // The track console hint placed at the visible console (only the track
    // console's hint is known); the balloon shown, or null.
    std::shared_ptr<PopOverBalloonContainerView> showTrackConsoleHint(const std::string& hint);

    // Builds the replay interface for the track (none or empty: nothing).
    void startPlaybackWithTrack(const std::shared_ptr<OrviItemAppTrack>& track);
    // From a list or an info page: the track details panel on the left,
    // opening on the segment, else the point of interest, else the photo,
    // then the replay.
    void startPlaybackWithTrack(const host::ObjectHandle& track, const host::ObjectHandle& segment,
                                const host::ObjectHandle& poi,
                                const host::ObjectHandle& photo) override;
    // The details panel of the running replay (the photo browser's data).
    const std::shared_ptr<TrackDetailsViewController>& trackDetailsController() const {
        return trackDetailsController_;
    }
    // A tapped photo pop-over during a replay: the photo browser over the
    // details panel's photos, at the tapped photo.
    void photoBalloonTapped(const host::Notification& notification);
    // The replay moved to the photo (a photo item view), its balloon shown.
    void updatedPlaybackUIwithUserPhoto(const host::ObjectHandle& photo);
    void stopPlaybackAnimated(bool animated);
    void stopPlaybackAndDismissLeftController();
    bool isTrackPlaybackWithUUID(const std::string& uuid) override;
    void playButtonPressed();
    void sliderDidChangeValue();
    void setOverlaysHiddenInPlaybackMode(bool hidden);
    void zoomWithRatio(float ratio);
    void zoomWithMpu(float mpu);
    void showGraphIndicator();
    void graphIndicatorFadeInAnimation();
    // The playback manager's reports.
    void playbackPinPositionDidChange(::OrviMercatorPoint point);
    void playbackSliderPositionDidChange(float value);
    void playbackCurrentSegmentDidChange(const std::shared_ptr<OrviTrackSegment>& segment);
    void playbackTrackValuesDidChange(const PlaybackValues& values, float currentTime);
    void playbackTrackStaticValuesDidChange(const PlaybackValues& values);
    // The track details panel's callbacks.
    void trackDetailsDidSelectSegment(const std::shared_ptr<OrviTrackSegment>& segment);
    void retrieveConsoleValues();
    void trackDetailsDidPresentUserPhoto();
    // The graph's gestures.
    void graphWillMoveToXCPTvalue(double x);
    void graphDoubleTapReceivedAtPoint(host::Point point, long x, double scaleRatio);
    void graphWillChangeScaleWithRatio(double ratio);
    const std::shared_ptr<PlaybackManager>& playBackManager() const { return playBackManager_; }
    const std::shared_ptr<PlaybackOverlayItemView>& playbackItemView() const {
        return playbackItemView_;
    }
    const std::shared_ptr<host::View>& playbackBottomView() const { return playbackBottomView_; }
    const std::shared_ptr<host::Button>& playbackPlayButton() const { return playbackPlayButton_; }
    const std::shared_ptr<host::Slider>& playbackSlider() const { return playbackSlider_; }
    const std::shared_ptr<host::Button>& playbackCloseButton() const {
        return playbackCloseButton_;
    }
    double savedZoomLevel() const { return savedZoomLevel_; }
    // The replay's data console ("trackConsole") and its value sources.
    const std::shared_ptr<ConsoleView>& trackPlaybackConsole() const {
        return trackPlaybackConsole_;
    }
    const std::shared_ptr<TrackConsoleDelegate>& trackConsoleDelegate() const {
        return trackConsoleDelegate_;
    }
    const std::shared_ptr<TrackConsoleBalloonDelegate>& trackConsoleBalloonDelegate() const {
        return trackConsoleBalloonDelegate_;
    }
    const std::shared_ptr<ConsoleBalloonHandler>& balloonHandler() const { return balloonHandler_; }
    // --- map mode, map options and the depth-layer hint
    // Map modes of the engine's map settings.
    static constexpr std::int32_t kMapModeOwnCharts = 0;
    static constexpr std::int32_t kMapModeDepthLayer = 1;
    static constexpr std::int32_t kMapModeS57 = 2;
    bool isUgdActive() const;
    void setUgdActive(bool on);
    void setS57ON(bool on);
    void setOrvaneChart(bool on);
    bool standartRegionIntersectBasicRegion() const;
    bool isMPUBelowFathomweavesZoomLevel(float metersPerUnit) override;
    void showAnimatedTextMessageFromPoint(host::Point from, const std::string& message,
                                          double durationS);
    void showAnimatedTextMessage(host::Point from, const std::string& message,
                                 double durationS) override {
        showAnimatedTextMessageFromPoint(from, message, durationS);
    }
    void hideAnimatedTextMessage();
    void hideFathomweaveBalloon();
    void setFathomweaveButtonPosition();
    void mapOptionButtonPressed();
    void updateAllButtonPressed();
    // automatic: the special region set's check instead of the user's.
    void updateAllAction(bool spsl);
    std::shared_ptr<PopOverBalloon>& fathomweaveBalloon() { return fathomweaveBalloon_; }

    // --- presentation on the top screen and small reactions
    // The retry while the top screen is busy.
    static constexpr double kPresentRetryS = 0.5;
    // The top-most presented controller of the app's window, or none.
    host::ViewController* fetchTopViewController() const;
    // Presents on the top-most screen, waiting in 0.5-second steps while it
    // is busy (a sheet, an alert, a tide page or a transition): one waiting
    // request per controller.
    void presentViewControllerOnTopViewController(const std::shared_ptr<host::ViewController>& c);
    // Wrapped in a navigation controller without its bar.
    void presentViewControllerOnViewController(const std::shared_ptr<host::ViewController>& c,
                                               host::ViewController& presenter,
                                               std::function<void()> completion);
    // Whether the top-most screen may not take a presentation now.
    static bool isBusyTopViewController(const host::ViewController& top);
    void presentAlertOnRouteNumberLimit();
    void saveFavorite();
    void showDistanceToPoint(OrviMercatorPoint point) override;
    void setEasyViewStatus(bool on);
    bool getEasyViewStatus() const;
    // Closes the object, quick-info and route-details screens the chart
    // presents, hides the community objects being moved and, on a phone,
    // the info balloon and the points of interest.
    void dismissSearchQuickObjectInfo();

    // --- GPX import and pending external links
    // Reads the GPX file in the inbox (none: the import-error alert) and asks
    // the user to confirm its items; any thread, alerts on the main queue.
    void importGPXFromPath(const std::optional<std::string>& path);
    // Empties the list, deletes the file and clears the pending GPX file and
    // a GPX sharing link (any other pending link stays).
    void resetURLKeysAndRemoveGPXFile(std::vector<std::shared_ptr<OrviItem>>& items,
                                      const std::string& path);
    static std::string getGPXAlertConfirmationTitle(std::uint64_t markers, std::uint64_t routes,
                                                    std::uint64_t tracks);
    static std::string getGPXAlertConfirmationBody(std::uint64_t markers, std::uint64_t routes,
                                                   std::uint64_t tracks);

    // --- downloads: the tiles manager's callbacks, the shared progress bar,
    // the area square and the download notifications; the tide and current
    // view with the water level and favourites; markers and media at the
    // boat
    void downloadManagerEnabled() override;
    void downloadManagerDisabled() override;
    void downloadManagerCompleteDownload() override {}
    void downloadManagerDidReceiveUpdateMessage(std::uint32_t updates,
                                                std::uint64_t bytes) override;
    void downloadManagerDidReceiveMapUpdateError() override;
    void downloadManagerAutoDownloadWillStart() override;
    void downloadManagerAutoDownloadDidStart() override;
    void downloadManagerAutoDownloadDidFinish() override;
    void downloadManagerAutoDownloadDidAbort() override;
    void downloadManagerAutoDownloadDidReceiveError() override;
    void restoreProgressBarWithStatus(int status, ProgressBarSubscriber& subscriber) override;
    void setMapTilesButtonPressed(bool pressed) override { mapTilesButtonPressed_ = pressed; }
    void mapTilesButtonAction() override;
    void purgeMapButtonAction() override;
    void showProgressBar(const std::string& message, ProgressBarSubscriber& subscriber);
    void showProgressBar(const std::string& message, ProgressBarSubscriber& subscriber,
                         std::int64_t tag, bool cancelButton);
    void hideAndReleaseProgressBar(std::int64_t token);
    void setProgressValue(float value, std::uint64_t downloaded, std::uint64_t total,
                          std::int64_t token);
    void setProgressValue(float value, const std::string& message, std::int64_t token);
    void setProgressValue(float value, std::int64_t token);
    void setProgressMessage(const std::string& message, std::int64_t token);
    void addSquareViewWithMod(int modality);
    void removeSquareView();
    void squareViewCancelButtonPressed();
    void squareViewStartDownloadWithLLCorner(::OrviMercatorPoint ll, ::OrviMercatorPoint ur);
    void squareViewStartPurgeWithLLCorner(::OrviMercatorPoint ll, ::OrviMercatorPoint ur);
    void performDownlodOperationWithLLCorner(::OrviMercatorPoint ll, ::OrviMercatorPoint ur);
    void performFirstInstallationOperations();
    void mapUpdateOrviSheet();
    void checkMapUpdates();
    void dismissActionSheet();
    const std::shared_ptr<DownloadBarViewController>& progressBar() const { return progressBar_; }
    const std::shared_ptr<SquareView>& squareView() const { return squareView_; }
    const std::shared_ptr<host::ViewController>& updatesInvitationDialog() const {
        return updatesInvitationDialog_;
    }
    const std::shared_ptr<InfiniteProgressView>& infiniteProgressView() const {
        return infiniteProgressView_;
    }
    // Set by the chart screen's construction and download callbacks.
    void setNeedToDisplayLoginInvitation(bool on) { needToDisplayLoginInvitation_ = on; }
    bool needToDisplayLoginInvitation() const { return needToDisplayLoginInvitation_; }
    void setNeedToDisplayInterruptDownloadAlert(bool on) {
        needToDisplayInterruptDownloadAlert_ = on;
    }
    bool needToDisplayInterruptDownloadAlert() const {
        return needToDisplayInterruptDownloadAlert_;
    }
    bool isBasemapDownloadFinished() const { return isBasemapDownloadFinished_; }

    void showTCView(const std::shared_ptr<OrviItem>& station, bool hilight,
                    std::weak_ptr<TideCurrentStateDelegate> stateDelegate);
    void showTCView(const std::shared_ptr<OrviItem>& station, TideDate date, bool hilight,
                    std::weak_ptr<TideCurrentStateDelegate> stateDelegate);
    void operationsClosingTCView();
    void predictionDateChangedTo(std::optional<TideDate> date);
    void itemSelectedAsfavorite(const std::shared_ptr<OrviItem>& item);
    void itemUnSelectedAsfavorite(const std::shared_ptr<OrviItem>& item);
    bool isItemFavorite(const std::shared_ptr<OrviItem>& item);
    void clearFavoriteList();
    const std::shared_ptr<TideCurrentScreen>& tideCurrentScreen() const { return tcScreen_; }

    void addMarkerToGPS();
    void cameraButtonPressed();
    // A photo (an image) or a video (its file path) the camera took, with
    // its photo-library identifier when it has one; anything else is
    // ignored. False, after the "Error" alert, when the media could not be
    // kept.
    using CapturedMedia = std::variant<std::monostate, host::ImageRef, std::string>;
    bool didFinishTosaveMedia(const CapturedMedia& media,
                              const std::optional<std::string>& assetId);
    // The 100 x 100-point thumbnail of a video, the frame at 1/60 s filling
    // the square; none when the frame cannot be had.
    host::ImageRef saveVideoThumbnail(const std::string& videoPath);
    // Where a frame of the given aspect ratio (width / height) is drawn in
    // the 100-point square so that it fills it, centred.
    static host::Rect thumbnailRectForAspectRatio(double ratio);
    void didReceiveStats(int objects) override;

    // --- links that open the app, shared positions, sign-in changes and the
    // account prompts (data-sync consent, weak password)
    // Where the app delegate's pending links are cleared; the shell wires
    // them to its delegate (none: nothing is cleared).
    struct PendingLinks {
        std::function<void()> clearDynamicLinkURL;
        std::function<void()> clearAcceptDestinationURL;
    };
    void setPendingLinks(PendingLinks links) { pendingLinks_ = std::move(links); }
    // The GPX import of a downloaded link file (a path inside the GPX inbox,
    // or none after a failed download). Until the GPX import is wired here,
    // a missing file reports "Import error" and a file is left in the inbox.
    void setGpxImportForLinks(std::function<void(const std::optional<std::string>&)> import) {
        gpxImportForLinks_ = std::move(import);
    }
    void handleDynamicLink(const std::optional<std::string>& url);
    void importGPXFromDynamiLink(const std::string& url);
    void importSharedCoordinatesFromDynamicLink(const std::string& url);
    void openConnectionPage();
    void handleAcceptDestinationUrl(const std::optional<std::string>& url);
    void importLocationFrom(const std::string& url);
    void showImportedLocationAtPoint(::OrviMercatorPoint point);
    std::shared_ptr<ORVIAlertController> showWaitingAlertWithTitle(
        const std::string& title, const std::shared_ptr<ORVIAlertAction>& action);
    void removeLiveTrackSessionAlertAndCancelAction(bool cancel, std::function<void()> completion);
    void updateUserPositionForSession(const LiveTrackSession& session) override;
    void updateUserPositionForSessionDidFinishWithError(int errorCode) override;
    void showUserPositionIfNeededAtPoint(::OrviMercatorPoint point);
    const std::shared_ptr<ORVIAlertController>& liveTrackWaitingAlert() const {
        return liveTrackWaitingAlert_;
    }
    void showLoginPageWithFunctionality(const std::optional<std::string>& functionality);
    void showLoginPageForWeakPwd() { showLoginPageWithFunctionality(std::nullopt); }
    void showUDSConsentsIfNeeded();
    void showFirstUDSConsentsAlert();
    void showSecondUDSConsentsAlert();
    void stopLiveTrackIfNeeded();
    bool UDSConsentsAlreadyPresent() const { return UDSConsentsAlreadyPresent_; }

    // --- consoles, external depth sources and tide correction
    // A console value: none, a number, or the speed limit in force.
    using ConsoleValue = std::variant<std::monostate, double, OrviSpeedLimit>;
    ConsoleValue getValueForKey(const std::string& key) const;
    bool showExternalSource();
    void showExternalSourceController();
    void showExternalSourcePreview();
    void externalSonarConnectionLost(int kind);
    bool canStartTideCorrection() const;
    void stopTideCorrection();
    bool isTideCorrectionUndefined() const;
    void tideCorrectionStopped() override;
    void showBottomSonarGraph() override;
    void setShouldShowSonarGraph(bool show) override { shouldShowSonarGraph_ = show; }
    bool shouldShowSonarGraph() const { return shouldShowSonarGraph_; }
    void needsToUnlinkGPS() override { unlinkGps(); }
    const std::shared_ptr<TideCorrectionMediator>& tideCorrectionMediator() const {
        return tideCorrectionMediator_;
    }

    // --- the wind forecast player
    void startWindAtPoint(::OrviMercatorPoint point);
    void stopWind();
    void weatherPlayButtonPressed();
    void weatherPauseButtonPressed();
    void weatherTimerSelector();
    void weatherSliderDidChangeValue();
    void weatherSliderIsDragging();
    void resetSliderPosition();
    void weatherNotAvailable();
    void weatherDownloading();
    void weatherAvailable();
    void weatherSingleDownloadFinished();
    void weatherDownloadFailed();
    void weatherAllDownloadFinished();
    void weatherLocaleDidChange();
    void showSliderWeatherBalloon();
    void hideSliderWeatherBalloon();
    void setWeatherBalloonPositionAnimated(bool animated);
    double xPositionFromSliderValue(double value) const;
    bool isTimeFormat12h() const;
    static std::optional<std::string> changeTo12hFormat(const std::string& text);
    static std::optional<std::string> changeTo24hFormat(const std::string& text);
    const std::shared_ptr<host::View>& weatherProgressBarView() const {
        return weatherProgressBarView_;
    }
    const std::shared_ptr<host::Button>& weatherPlayButton() const { return weatherPlayButton_; }
    const std::shared_ptr<host::Slider>& weatherProgressSlider() const {
        return weatherProgressSlider_;
    }
    const std::shared_ptr<PopOverBalloon>& weatherTimeBalloon() const {
        return weatherTimeBalloon_;
    }
    const std::shared_ptr<host::Label>& weatherDateLabel() const { return weatherDateLabel_; }
    const std::shared_ptr<host::Label>& weatherTimeLabel() const { return weatherTimeLabel_; }
    const std::shared_ptr<host::View>& paletteView() const { return paletteView_; }
    bool weatherTimerRunning() const { return weatherTimer_ != nullptr; }
    int weatherLastValidSliderPosition() const { return weatherLastValidSliderPosition_; }

    // --- the consoles' track balloon and track pages, the pad's depth
    // console and the depth consoles' taps
    // A button of the track console's balloon ("balloonAction").
    void trackBalloonButtonPressed(const host::Notification& notification);
    void invalidateTrackConsoleLayout();
    void showDetailsForCurrentTrack();
    void showStatsForCurrentTrack();
    // An item (its key) chosen in a console's layout view: a track console's
    // item opens its balloon, the balloon's own item closes it.
    void didSelectItem(const std::string& itemKey, int group, host::View& layoutView);
    void didTouchContainerView();
    void routeNavigationConsoleDepthViewTapped();
    void velocityViewDepthViewTapped();
    void depthConsoleIPadPressed();
    void showDepthConsoleIpad();
    void hideDepthConsoleIpad();
    const std::shared_ptr<DepthView>& depthView() const { return depthView_; }
    // The console balloon on screen, or none.
    const std::shared_ptr<host::View>& trackConsoleBalloon() const { return trackConsoleBalloon_; }

    // --- life cycle: the steps that reach the chart screen's other parts
    // The depth layer's manual-check sheet while it shows (none: none); a
    // pad places it again when the interface turns.
    void setOrviSheetFathomweavesManualCheck(std::shared_ptr<OrviSheet> sheet);
    const std::shared_ptr<OrviSheet>& orviSheetFathomweavesManualCheck() const {
        return orviSheetFathomweavesManualCheck_;
    }
    // --- published properties other screens read (and a few write)
    void setFavorites(FavoriteItems favorites) { favorites_ = std::move(favorites); }
    bool weatherIsActive() const { return weatherIsActive_; }
    void setWeatherIsActive(bool active) { weatherIsActive_ = active; }
    // The search results' navigation stack while they show one.
    const std::shared_ptr<OrviUINavigationController>& resultNavigationController() const {
        return resultNavigationController_;
    }
    void setResultNavigationController(std::shared_ptr<OrviUINavigationController> navigation) {
        resultNavigationController_ = std::move(navigation);
    }
    // The track details panel a replay takes its photos from, or none (an
    // object that is no such panel counts as none).
    host::ObjectHandle photoBrowserDataSourceDelegate() const;
    void setPhotoBrowserDataSourceDelegate(const host::ObjectHandle& delegate);
    // The consoles' tutorial balloons: the track console hint only, only
    // while the console container shows; the balloon shown with a pop or
    // hidden; a hint taken out of the chart screen's list.
    void showTutorialBalloonWithEvent(const std::string& hint);
    void showTutorialBalloon();
    void hideTutorialBalloon();
    void removeTutorialHint(const std::string& hint) override;

    // --- the wind player's map and chart taps, the console balloon's view,
    // the chart screen's own presentations
    // The first forecast step the wind player shows; none while it is off.
    const std::optional<std::chrono::system_clock::time_point>& weatherCurrentDate() const {
        return weatherCurrentDate_;
    }
    // The chart screen's presentations go through here (it hides the
    // toolkit's), so that it knows which controller is its own.
    bool present(std::shared_ptr<host::ViewController> controller, bool animated,
                 std::function<void()> completion = {});
    // Dismisses only what the chart screen presented itself while that is
    // still shown; a controller someone else put up stays (false, no
    // completion).
    bool dismiss(bool animated, std::function<void()> completion = {}) override;
    // --- track playback: the details panel's points of interest, the left
    // panel's console values and the replay's further track views
    // A point of interest chosen in the details panel: shown on the track's
    // points-of-interest overlay when missing, then selected.
    void trackDetailsDidSelectPOI(const std::shared_ptr<OrviItem>& item, double creationDate);
    // Selects the point (not again when it is the selected one): its balloon,
    // the replay at its time, the map zoomed to it and no longer following.
    void trackPOISelectItem(const std::shared_ptr<OrviItem>& item, double creationDate);
    // The pad's small console of the replay's values above the bottom bar,
    // made with the track interface while a replay runs; none otherwise.
    std::shared_ptr<ConsoleView> verticalValuesPlaybackConsole() const;
    // The replay's segmented view: the track screens put one over the chart
    // (none is made here); the stop removes it.
    const std::shared_ptr<host::View>& segmentedView() const { return segmentedView_; }
    void setSegmentedView(std::shared_ptr<host::View> view) { segmentedView_ = std::move(view); }
    // The settings model made for the running replay; none otherwise.
    const std::shared_ptr<SetupModel>& setupModel() const { return setupModel_; }

private:
    void configure();
    void MigrateOldPictures();
    std::shared_ptr<const void> AutoLockOwner() const;
    void addAllNotificationsObservers();
    std::shared_ptr<host::Button> MakeDiscButton(const host::Rect& frame, const char* image,
                                                 std::uint32_t discState);
    void LoadCrossHair();
    void ScheduleCrossHairShow();
    void CancelCrossHairShow();
    void ScheduleCrossHairHide();
    void CancelCrossHairHide();
    double CrossHairAlpha() const;
    void RefreshCrossHairAt(const NMercatorPoint& point);
    NMercatorPoint GeoPointForChartPoint(host::Point p) const;
    std::optional<::OrviMercatorPoint> FollowTarget() const;
    bool MapViewOnChart() const;
    OrviMapView* MapView() const;

    host::SettingsStore& defaults_;
    std::weak_ptr<ChartViewController> weakSelf_;

    std::shared_ptr<TracksAndPlaybackOverlayController> tracksAndPlayback_;
    std::shared_ptr<DistanceOverlayController> distance_;
    std::shared_ptr<ForecastOverlayController> forecast_;
    std::shared_ptr<RouteOverlayController> route_;
    std::shared_ptr<AISOverlayController> ais_;
    std::shared_ptr<LiveTrackOverlayController> liveTrack_;
    std::shared_ptr<SharedLocationOverlayController> sharedLocation_;
    std::shared_ptr<MarkerOverlayController> marker_;
    std::shared_ptr<BalloonOverlayController> balloon_;
    std::shared_ptr<GpsOverlayController> gps_;
    std::shared_ptr<UgcOverlayController> ugc_;
    std::shared_ptr<WarningOverlayController> warning_;
    std::shared_ptr<POIOverlayController> tc_;
    std::shared_ptr<POIOverlayController> tideCorrection_;
    std::shared_ptr<POIOverlayController> poi_;
    std::shared_ptr<LSDOverlayController> lsd_;
    std::shared_ptr<POIOverlayController> trackPoi_;
    std::shared_ptr<ConsolesController> consoles_;
    std::shared_ptr<UDSManager> udsManager_;
    std::shared_ptr<UDSManagersMediator> udsMediator_;
    std::shared_ptr<BannerManager> bannerMgr_;
    std::shared_ptr<PlotterLinkDelegateManager> plotterLinkManager_;
    std::shared_ptr<OrviSpeedLimitObserver> speedLimitObserver_;
    std::optional<OrviSpeedLimit> currentSpeedLimit_;
    std::shared_ptr<AnimatedTextMessage> animatedTextMessage_;
    std::shared_ptr<SharingSheetImportHelper> sharingSheetHelper_;
    std::map<std::string, bool> overlaysState_;
    FavoriteItems favorites_;

    std::shared_ptr<host::Button> searchButton_;
    std::shared_ptr<host::Button> cameraButton_;
    std::shared_ptr<host::Button> plusButton_;
    std::shared_ptr<host::Button> minusButton_;
    std::shared_ptr<GpsButton> gpsButton_;
    std::shared_ptr<host::Button> addMarker_;
    std::shared_ptr<host::Button> distanceButton_;
    std::shared_ptr<host::Button> mapOptionButton_;
    std::shared_ptr<host::Button> fakeGpsButton_;
    std::shared_ptr<host::View> warningButtonContainer_;
    std::shared_ptr<host::Button> warningButton_;
    std::shared_ptr<MainToolbar> mainToolbar_;
    std::shared_ptr<host::View> scaleView_;
    std::shared_ptr<host::ActivityIndicatorView> activityView_;
    std::shared_ptr<ChartViewCrossHair> crosshair_;
    std::shared_ptr<WaypointCircularProgressBarView> circularProgress_;
    std::shared_ptr<host::View> newWPtoAdd_;
    std::shared_ptr<host::LongPressGestureRecognizer> longPress_;

    bool isCentered_ = false;
    bool gpsIsActive_ = false;
    int fuelUnit_ = 1;
    bool mapTilesButtonPressed_ = true;
    double dynamicTopMargin_ = 0;
    bool isLSDEnabled_ = false;
    bool iphoneIsPlugged_ = false;
    // The start state of the other parts' flags.
    bool isAutorotateOrientation_ = true;
    bool magnifierActive_ = false;
    bool mapIsMoved_ = false;
    bool needToDisplayOrviSheet_ = true;
    bool needToDisplayLoginInvitation_ = false;
    bool needToDisplayInterruptDownloadAlert_ = false;
    bool alertForWeakPwdAlredyShown_ = false;
    bool UDSConsentsAlreadyPresent_ = false;
    bool weatherIsReadyToKeepUp_ = false;
    std::int32_t weatherStartDownloadIndex_ = 0;
    std::int32_t currentOverlay_ = 2;
    bool isBasemapDownloadFinished_ = false;
    bool shouldPresentMapUpdatesMessage_ = false;
    bool shouldShowSonarGraph_ = false;
    bool shouldCloseFloatingPanel_ = false;
    host::Point lastTouchLocation_;
    bool userPannedMap_ = false;
    bool longTapInProgress_ = false;
    // The touches began on a disabled zoom button under the wind animation
    // and are kept from the map until they end.
    bool heldByZoomGuard_ = false;
    bool outOfGovCoverage_ = false;

    // --- toolbar, route sheet, search, balloons and status reactions
    // The search, distance and warning buttons' actions.
    void ConnectActionButtons();
    std::shared_ptr<ORVIAlertController> currentActionSheet_;
    std::shared_ptr<PopOverBalloon> routeBalloon_;
    std::shared_ptr<PopOverBalloon> warningBalloon_;
    // The playback's views, while they exist.
    std::shared_ptr<host::View> verticalValuesConsole_;

    // --- track actions, the track graph and track playback
    void showTrackSheet(const std::shared_ptr<ORVIAlertController>& sheet);
    host::View* trackButton() const;
    void highlightPlaybackSegments();
    std::shared_ptr<ConsoleGraphView> consoleGraph_;
    std::shared_ptr<host::Button> statsButton_;
    // Hears the graph and the playback manager for the chart screen.
    std::shared_ptr<ChartTrackDelegates> trackDelegates_;
    std::shared_ptr<PlaybackManager> playBackManager_;
    std::shared_ptr<PlaybackOverlayItemView> playbackItemView_;
    std::shared_ptr<host::View> playbackBottomView_;
    std::shared_ptr<host::Button> playbackPlayButton_;
    std::shared_ptr<host::Slider> playbackSlider_;
    std::shared_ptr<host::Button> playbackCloseButton_;
    double savedZoomLevel_ = 0;
    std::shared_ptr<ConsoleView> trackPlaybackConsole_;
    std::shared_ptr<TrackConsoleDelegate> trackConsoleDelegate_;
    std::shared_ptr<TrackConsoleBalloonDelegate> trackConsoleBalloonDelegate_;
    std::shared_ptr<ConsoleBalloonHandler> balloonHandler_;
    std::shared_ptr<TrackDetailsViewController> trackDetailsController_;
    std::shared_ptr<ZephPhotoBrowserDelegate> photoBrowserSource_;
    // --- map mode, map options and the depth-layer hint
    std::shared_ptr<PopOverBalloon> fathomweaveBalloon_;

    // --- GPX import and pending external links
    void MoveGpxIntoInbox(const std::string& path);
    void ImportGpxItems(const std::vector<std::shared_ptr<OrviItemAppMarker>>& markers,
                        const std::vector<std::shared_ptr<OrviItemAppRoute>>& routes,
                        const std::vector<std::shared_ptr<OrviItemAppTrack>>& tracks,
                        std::vector<std::shared_ptr<OrviItem>>& items, const std::string& path);
    // --- banners, live-layer editing, community moves, web pages, tutorials,
    // update dialogs and connection links
    std::shared_ptr<InvitationBannerTableView> invitationBanner_;
    std::shared_ptr<ChartBannerDelegates> bannerDelegates_;
    std::shared_ptr<DFPBannerViewController> BannerController() const;
    OrviMainViewContainer* BannerContainer() const;
    std::shared_ptr<ChartBannerDelegates> BannerDelegates();
    std::shared_ptr<ORVIAlertController> deepLinkForSharedItemAlert_;
    std::mutex deepLinkAlertMutex_;
    struct TutorialDelegate;
    std::shared_ptr<TutorialOverlayDelegate> TutorialOverlayDelegateObject();
    std::function<void()> MapButtonsVisibleAgain();
    std::shared_ptr<TutorialDelegate> tutorialDelegate_;

    // --- downloads, tide and current view, markers and media
    struct SquareDelegate;
    struct TideDelegate;
    void ShowLoginInvitationIfNeeded();
    void ShowDismissableAlert(const std::string& title, const std::string& message);
    void ShowPurgeResult(std::int32_t result);
    void StoreFavorites();
    bool WindBarShown() const;
    std::shared_ptr<DownloadBarViewController> progressBar_;
    std::shared_ptr<SquareView> squareView_;
    std::shared_ptr<SquareDelegate> squareDelegate_;
    std::shared_ptr<host::ViewController> updatesInvitationDialog_;
    std::shared_ptr<InfiniteProgressView> infiniteProgressView_;
    std::shared_ptr<ORVIAlertController> purgeWaitingAlert_;
    std::shared_ptr<TideCurrentScreen> tcScreen_;
    std::shared_ptr<TideDelegate> tideDelegate_;
    std::shared_ptr<CustomCameraDelegate> cameraDelegate_;
    // --- map buttons, layout, life cycle, panels and rotation
    bool ChartOwnsMapView() const;
    bool DownloadBarVisible() const;
    // One zoom step in or out; following the boat, about where the boat
    // will stand, the scale kept inside the zoom limits.
    void ZoomOneStep(bool in);
    std::shared_ptr<host::ViewController> BottomPanelController() const;
    void PlaceRouteTopBar(const std::shared_ptr<RouteDetailsTopBar>& bar, double topInset,
                          double sideInset, bool landscape);
    void ApplyRouteTopBarConstraints();
    void PresentLateralEditor();
    void TransitionDidComplete();
    void WillAppearAfterMap();
    void WillDisappearAfterMap();
    void AddPlotterSyncButton();
    MainToolbarDataSource* ToolbarDataSource();
    bool LayoutRespondsTo(ChartOperation operation) const;
    host::ObjectHandle LayoutComponent(ChartOperation which);
    void LayoutSetSwitch(ChartOperation which, bool on);
    void LayoutAction(ChartOperation which);
    void LayoutObjectAction(ChartOperation which, const host::ObjectHandle& object);
    // Answers the toolbar with the chart's button descriptions.
    std::shared_ptr<MainToolbarDataSource> toolbarSource_;
    std::shared_ptr<host::Button> closeButton_;
    PlacedViews placed_;
    std::weak_ptr<RouteDetailsTopBar> routeTopBar_;
    std::vector<std::shared_ptr<host::LayoutConstraint>> routeTopBarConstraints_;

    // --- links, sign-in changes and account prompts
    PendingLinks pendingLinks_;
    std::function<void(const std::optional<std::string>&)> gpxImportForLinks_;
    // Guards the two waiting alerts' fields.
    std::mutex waitingAlertsMutex_;
    std::shared_ptr<ORVIAlertController> liveTrackWaitingAlert_;
    // Claimed (set) on the consent check's queue when the first consent alert
    // is scheduled, so that two quick appearances schedule one alert.
    std::atomic<bool> udsConsentAlertClaimed_{false};

    // --- consoles, external depth sources and tide correction
    std::shared_ptr<TideCorrectionMediator> tideCorrectionMediator_;

    // --- the wind forecast player
    void weatherWithWindWidget();
    void createWeatherProgressBar();
    void showWeatherProgressBar();
    void hideWeatherProgressBar();
    void initializeSliderWeatherBalloon();
    void putStartTextsIntoLabels();
    void putOverlayTextsIntoLabels();
    void weatherPlayButtonTapped();
    std::shared_ptr<host::View> weatherProgressBarView_;
    std::shared_ptr<host::Button> weatherPlayButton_;
    std::shared_ptr<host::Slider> weatherProgressSlider_;
    std::shared_ptr<host::Timer> weatherTimer_;
    std::shared_ptr<PopOverBalloon> weatherTimeBalloon_;
    std::shared_ptr<host::Label> weatherDateLabel_;
    std::shared_ptr<host::Label> weatherTimeLabel_;
    std::optional<std::string> weatherStartDate_;
    std::optional<std::string> weatherStartTime_;
    int weatherLastValidSliderPosition_ = 0;
    bool weatherFirstTime_ = false;
    bool weatherPlaying_ = false;
    std::shared_ptr<host::View> paletteView_;

    // --- the consoles' track balloon and track pages, the pad's depth
    // console; the wind player beside the download bar
    struct ConsoleNeighbours;
    void MoveWindPlayer(double dy);
    bool TrackConsole(const host::View& view) const;
    std::shared_ptr<ConsoleNeighbours> consoleNeighbours_;
    std::shared_ptr<DepthView> depthView_;
    std::shared_ptr<host::View> trackConsoleBalloon_;

    // --- life cycle: the steps that reach the chart screen's other parts
    // Observes the track console balloon's buttons while the chart shows.
    void ObserveTrackBalloonButtons();
    // The signed-in user's consents once the chart has appeared.
    void AppearedConsents();
    // The sonar graph's screen is the bottom panel's.
    bool SonarGraphInBottomPanel();
    std::shared_ptr<OrviSheet> orviSheetFathomweavesManualCheck_;
    // --- published properties other screens read (and a few write)
    bool PropertiesRespondTo(ChartOperation operation) const;
    host::ObjectHandle PropertyComponent(ChartOperation which);
    bool PropertyQuestion(ChartOperation which);
    void PropertySetSwitch(ChartOperation which, bool on);
    void PropertyAction(ChartOperation which);
    void PropertyObjectAction(ChartOperation which, const host::ObjectHandle& object);
    bool weatherIsActive_ = false;
    std::shared_ptr<OrviUINavigationController> resultNavigationController_;

    // --- the wind player's map and chart taps, the console balloon's view,
    // the chart screen's own presentations
    struct WindChartTaps;
    void OpenConsoleBalloon(const std::string& itemKey, host::View& console);
    void CloseConsoleBalloon();
    // Drops the tide-correction mediator, taking it off the station overlay.
    void DropTideCorrectionMediator();
    void handleSliderWeatherBalloonTapGesture(host::GestureRecognizer& recognizer);
    // Something covers the chart screen from its presentation context.
    bool PresentsSomething() const;
    std::shared_ptr<WindChartTaps> windChartTaps_;
    std::optional<std::int32_t> windMapOverlayMode_;
    std::optional<std::chrono::system_clock::time_point> weatherCurrentDate_;
    std::weak_ptr<host::ViewController> ownPresented_;
    // --- track playback: the details panel's points of interest, the left
    // panel's console values and the replay's further track views
    // The seconds into the replay of a moment on the track's clock.
    double PlaybackSecondsAt(double date) const;
    // The left panel's screen on top, or none.
    host::ViewController* LeftPanelVisibleController();
    void MakeVerticalValuesPlaybackConsole();
    void RemovePlaybackTrackViews();
    std::shared_ptr<host::View> segmentedView_;
    std::shared_ptr<SetupModel> setupModel_;
};

// Lets the shell make the chart screen when its root container needs one.
void RegisterChartScreenFactory();

}  // namespace brisel
