// The chart screen stays loaded while panels and screens come and go over
// it: its appearance, the three panels of the main container, memory
// warnings, night mode, rotation permission and size changes, and the route
// editor's top bar pinned under the top of the chart.
#include <memory>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_main_view.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/overlays/ugc_overlay_controller.h"
#include "app/devices/external_sources.h"
#include "app/settings/authentication_manager.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/settings/setup_model.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/small_shared_views.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/tracks/gps_service.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_sheet.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_scene.h"

namespace brisel {
using chart_internal::kShowCrossHair;
using chart_internal::StatusSet;
namespace {

bool CyclePad() { return host::Device::Current().IsPad(); }

// The orientation the app sees: the first foreground-active scene's, 0 when
// there is none.
host::InterfaceOrientation CycleOrientation() {
    return host::WindowScene::foregroundActiveInterfaceOrientation();
}
// Not the opposite of CycleIsLandscape: an orientation in neither group makes both false. Code
// that has to react to one side must test for that side and not negate the other.
bool CycleIsPortrait(host::InterfaceOrientation o) {
    return o == host::InterfaceOrientation::Portrait ||
           o == host::InterfaceOrientation::PortraitUpsideDown;
}
bool CycleIsLandscape(host::InterfaceOrientation o) {
    return o == host::InterfaceOrientation::LandscapeLeft ||
           o == host::InterfaceOrientation::LandscapeRight;
}
// The first scene's own orientation, whatever its state.
bool CycleFirstSceneLandscape() {
    // With no connected scene the answer is false, so addRouteTopBar then lays its bar out the
    // portrait way, across the full width.
    const auto scenes = host::WindowScene::connectedScenes();
    return !scenes.empty() && CycleIsLandscape(scenes.front()->interfaceOrientation());
}

// Route modes are bits, so one & against a union asks whether the route is in either of its modes.
// CyclekAnyRouteModes joins both pairs for the panel code, which treats following and editing
// alike.
constexpr int CyclekFollowingModes = kRouteModeFollowing | kRouteModeFollowingMoved;
constexpr int CyclekEditingModes = kRouteModeEditing | kRouteModeAutoEditing;
constexpr int CyclekAnyRouteModes = CyclekFollowingModes | CyclekEditingModes;

// Both status 1 and status 2 count as recording; any other value does not.
bool CycleRecording() {
    const int status = TracksModule::defaultTracksModule().getUserTrackStatus();
    return status == 1 || status == 2;
}

void CycleClearStatus(StatusMask mask) {
    ApplicationStatus::defaultInstance().setStatus(mask, false);
}

// Faster than this (2 km/h) the boat counts as moving for the consoles.
constexpr double CyclekMovingSpeedMps = 0.5555555555555556;

// The route top bar's width in landscape.
constexpr double CyclekRouteTopBarWidth = 320;

}  // namespace

// --- appearing and disappearing

void ChartViewController::WillAppearAfterMap() {
    // 3: the plotter link may open its screens from its button again.
    if (const auto handler = plotterLinkManager_ ? plotterLinkManager_->getUIHandler() : nullptr) {
        // Undoes the setPresentFromButtonEnabled(false) of WillDisappearAfterMap. The handler is
        // null when there is no link manager or when the manager has no UI handler, and both cases
        // are skipped.
        handler->setPresentFromButtonEnabled(true);
        handler->restoreButtonAnimations();
    }
    // 5: the cross-hair never outlives an appearance.
    if (crosshair_) {
        // Detached before the pointer is dropped, because afterwards this controller has no handle
        // left to take the view off the chart with.
        crosshair_->removeFromSuperview();
        crosshair_.reset();
    }
    // 6
    setFathomweaveButtonPosition();
    // 7
    if (mapOptionButton_) {
        // Both buttons are placed from the centre of the map option button. With that centre at
        // (300, 500), a fake GPS button 40 wide goes to (350, 550), its width being used for both
        // axes, and a marker button 40 high goes to (300, 450).
        const host::Point c = mapOptionButton_->center();
        if (fakeGpsButton_) {
            const double w = fakeGpsButton_->frame().width();
            fakeGpsButton_->setCenter({c.x + w + 10, c.y + w + 10});
        }
        if (addMarker_) addMarker_->setCenter({c.x, c.y - addMarker_->frame().height() - 10});
    }
    // 8
    if (addMarker_) {
        // The marker button is at full strength only when all four conditions hold: services
        // available, a current location, GPS on and accuracy authorization 0. Otherwise it is
        // dimmed to half; this changes only the alpha and does not disable the button.
        const GpsService& gps = SharedGpsService();
        const bool usable = gps.locationServicesAvailable() && gps.currentLocation().has_value() &&
                            gps.isGpsOn() && gps.accuracyAuthorization() == 0;
        addMarker_->setAlpha(usable ? 1.0 : 0.5);
    }
    // 9
    setWarningButtonPosition();
    // While kStatusUGCMove is set the consoles are left as they are; viewWillTransitionToSize
    // keeps the same rule.
    if (!StatusSet(kStatusUGCMove) && consoles_) consoles_->showConsoleByOrientation();
    // 10: a phone turned to landscape has no room for the ad banner.
    if (traitCollection().verticalSizeClass == host::SizeClass::Compact) dismissBannerForRotation();
}

void ChartViewController::WillDisappearAfterMap() {
    if (const auto handler = plotterLinkManager_ ? plotterLinkManager_->getUIHandler() : nullptr) {
        handler->setPresentFromButtonEnabled(false);
    }
}

void ChartViewController::viewDidAppear(bool animated) {
    host::ViewController::viewDidAppear(animated);
    // 1
    if (!defaults_.Bool("FirstInstallation")) {
        // The flag is written after the work, so if the app ends in between, the next appearance
        // runs the first installation again.
        performFirstInstallationOperations();
        BMHLCDownloadManager::defaultBMHLCDownloadManager().setDelegate(weakSelf_);
        defaults_.SetBool("FirstInstallation", true);
        (void)defaults_.Synchronize();
    }
    // 2
    TutorialBalloonManager::defaultManager()->setTutorialEnabled(true);
    if (balloon_) balloon_->resetVisibilityRect();
    if (host::NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
    }
    if (activityView_) activityView_->stopAnimating();
    // 3
    host::performAfterDelay(this, "DownloadUpdate", {}, host::seconds(2.0), [] {
        // Posted two seconds after each appearance. The lambda captures nothing, so it does not
        // rely on the controller still being there.
        host::NotificationCenter::defaultCenter().post("DownloadUpdate", nullptr);
    });
    // 4: the signed-in user's pending links and checks.
    AuthenticationManager& authentication = AuthenticationManager::defaultAuthenticationManager();
    if (authentication.userIsCorrectlyLogged()) {
        checkExternalLink();
        if (sharingSheetHelper_) sharingSheetHelper_->applyPendingLocationUrl();
        chartViewDidAppear();
        checkOfWeakPwd();
        // This one may finish after viewDidAppear has returned, since it can wait for a refresh.
        // Nothing that needs the consents should be placed right after it.
        AppearedConsents();
    } else if (authentication.hasAccountService()) {
        // 5: a signed-out user is asked to sign in. Where no account service
        // is registered, nobody could sign in on that page and it would
        // cover the chart for good: the chart is shown as it is.
        showLoginPageWithFunctionality("userProfileKey");
    }
    // 6
    if (!CyclePad() && route_ && (route_->routeMode() & CyclekFollowingModes) != 0) {
        // Phones only. On a pad leftContainerDidHide makes the same check and posts the same
        // notification before it brings the lateral editor back.
        const auto controller = Quenmar::getRouteController();
        if (controller && controller->needToRecalculatePath()) {
            host::NotificationCenter::defaultCenter().post("settingsDidChanged", nullptr);
        }
    }
}

void ChartViewController::viewDidDisappear(bool animated) {
    // Only made invisible here; the view itself is removed at the next WillAppearAfterMap.
    if (crosshair_) crosshair_->setAlpha(0);
    // During playback the balloon is left up, so it is still there when the chart comes back.
    if (!StatusSet(kStatusPlayBack) && balloon_) balloon_->hideBalloonWithType(0);
    hideRouteBalloon();
    host::ViewController::viewDidDisappear(animated);
    // The overlay is hidden but kStatusUGCMove stays set, which is why WillAppearAfterMap still
    // leaves the consoles alone on return.
    if (StatusSet(kStatusUGCMove) && ugc_) ugc_->hide();
}

// Fresh consents are acted on at once, otherwise after a successful refresh. Both paths end in the
// same two calls in the same order, so a change to one belongs in the other too.
void ChartViewController::AppearedConsents() {
    AuthenticationManager& authentication = AuthenticationManager::defaultAuthenticationManager();
    if (authentication.sessionConsentsAreFreshed()) {
        showUDSConsentsIfNeeded();
        stopLiveTrackIfNeeded();
        return;
    }
    // A failed refresh leaves both: the consents are not known.
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // Only a weak pointer is captured, so a pending refresh does not keep the chart screen alive.
    authentication.refreshConsentsWithCompletion([weak](bool success) {
        if (!success) return;
        // The UI work moves to the main queue, and the weak pointer is locked there and not before
        // the hop, because the controller may go away while the block is waiting.
        host::main_queue::post([weak] {
            if (const auto self = weak.lock()) {
                self->showUDSConsentsIfNeeded();
                self->stopLiveTrackIfNeeded();
            }
        });
    });
}

void ChartViewController::chartViewDidAppear() {
    if (CyclePad()) return;
    // The search status is cleared first, so the console layout that follows is computed with
    // search already over.
    CycleClearStatus(kStatusSearch);
    if (consoles_) consoles_->updateConsoleLayout();
}

void ChartViewController::didReceiveMemoryWarning() {
    if (const auto manager = mapManager()) {
        manager->emptyZoomCache();
        manager->didReceiveMemoryWarning();
    }
    host::ViewController::didReceiveMemoryWarning();
}

void ChartViewController::viewDidUnload() {
    if (mainToolbar_) mainToolbar_->removeFromSuperview();
    mainToolbar_.reset();
}

// --- the app going away

void ChartViewController::applicationDidEnterBackground() { hideWarningBalloonAnimated(false); }

void ChartViewController::applicationResignActive() { dismissActionSheet(); }

// --- night mode

void ChartViewController::traitCollectionDidChange(const host::TraitCollection& previous) {
    host::ViewController::traitCollectionDidChange(previous);
    // Runs on any trait change, a size class change included, as the previous traits are not
    // compared. The display mode may therefore be set again to the value it already has.
    updateChartNightMode();
}

void ChartViewController::updateChartNightMode() {
    // Without automatic night mode the stored display mode is left untouched, whatever the
    // system's appearance.
    if (!defaults_.Bool("nightModeAuto")) return;
    const bool dark = traitCollection().userInterfaceStyle == host::UserInterfaceStyle::Dark;
    // Mode 2 is for dark; every other style, an unspecified one included, gives mode 1.
    SetupModel().setDisplayMode(dark ? 2 : 1);
}

// --- the panels of the main container

void ChartViewController::floatingViewDismissed() { checkExternalLink(); }

void ChartViewController::bottomContainerWillShow(const host::Notification& notification) {
    const auto presenting =
        notification.userInfo.getObject<host::ViewController>(kPresentingViewControllerKey);
    // The ad banner uses the same bottom container but is no panel: it must not disturb the
    // consoles, the search or the map buttons. bottomContainerDidHide makes the matching test, so
    // the two stay balanced.
    if (IsAdBannerController(presenting.get())) return;
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    if (CyclePad()) {
        if (consoles_) consoles_->newOperation(12);
        // On a pad the left and bottom panels give way to each other; leftContainerWillOpen does
        // the reverse.
        if (container && container->isLeftContainerViewOpen()) {
            container->dismissLeftControllerAnimated(true);
        }
    } else if (consoles_) {
        // The two operations are independent and can both be sent for one panel. Recording at 2
        // m/s sends 12 and then 3; recording at 0.5 m/s sends only 12; moving at 2 m/s with no
        // chart status, route mode or recording sends only 3.
        if (StatusSet(kStatusTide) || StatusSet(kStatusCurrent) || StatusSet(kStatusSonarGraph) ||
            (mode & CyclekAnyRouteModes) != 0 || CycleRecording()) {
            consoles_->newOperation(12);
        }
        const auto location = SharedGpsService().currentLocation();
        if (location && location->speedMps > CyclekMovingSpeedMps) consoles_->newOperation(3);
    }
    hideCrossHairWithDuration(0.1);
    dismissSearch();
    // The mask has bits 4 to 9 set. The counterpart is setMapButtonsVisible in
    // bottomContainerDidHide.
    hideMapButtons(0x3f0);
}

void ChartViewController::bottomContainerWillHide() {
    host::cancelPreviousPerformRequests(this, kShowCrossHair, 0.2);
}

void ChartViewController::bottomContainerDidHide(const host::Notification& notification) {
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    if (container) {
        // Done before the banner test, so the strip is cleared after an ad banner as well.
        container->setBottomUnsafeAreaBackgroundColor(host::Color::clearColor(), StripEffect::None);
    }
    const auto dismissed =
        notification.userInfo.getObject<host::ViewController>(kDismissedViewControllerKey);
    if (IsAdBannerController(dismissed.get())) return;
    setMapButtonsVisible();
    if (StatusSet(kStatusTide) || StatusSet(kStatusCurrent)) operationsClosingTCView();
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    if (CyclePad()) {
        // The lateral editor returns only if neither search nor the map options are active.
        // Recording alone does not bring it back on a pad, whereas on a phone it is enough to open
        // the console.
        if ((mode & CyclekAnyRouteModes) != 0 && !StatusSet(kStatusSearch) &&
            !StatusSet(kStatusMapOptions)) {
            PresentLateralEditor();
        }
    } else if (((mode & CyclekAnyRouteModes) != 0 || CycleRecording()) && consoles_) {
        consoles_->openConsoleAnimated(true);
    }
}

void ChartViewController::leftContainerDidShow() { layoutToolbar(); }

void ChartViewController::leftContainerWillHide() {
    CycleClearStatus(kStatusMenu);
    CycleClearStatus(kStatusWeather);
}

void ChartViewController::leftContainerDidHide() {
    layoutToolbar();
    CycleClearStatus(kStatusMenu);
    // From here on only a pad with a route is concerned: the editor is restored when the route is
    // in one of its modes and routeLateralEditing still holds.
    if (!CyclePad() || !route_) return;
    if ((route_->routeMode() & CyclekAnyRouteModes) == 0 || !route_->routeLateralEditing()) return;
    // Tide, current and the sonar graph each keep the editor away, even though the route is still
    // being edited laterally.
    if (StatusSet(kStatusTide) || StatusSet(kStatusCurrent) || StatusSet(kStatusSonarGraph)) return;
    const auto controller = Quenmar::getRouteController();
    // The notification is posted before the editor is presented, so the request to recalculate
    // precedes its return.
    if (controller && controller->needToRecalculatePath()) {
        host::NotificationCenter::defaultCenter().post("settingsDidChanged", nullptr);
    }
    PresentLateralEditor();
}

void ChartViewController::leftContainerWillOpen() {
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    if (!container || !container->isBottomContainerViewOpen()) return;
    // An ad banner may stay beside an opening left panel; any other bottom panel is dismissed.
    if (IsAdBannerController(container->bottomBarViewController().get())) return;
    container->dismissBottomControllerAnimated(true);
}

// The replayed track keeps its zoom in the room the left panel leaves.
void ChartViewController::leftContainerDidOpen() {
    layoutToolbar();
    if (StatusSet(kStatusPlayBack) && tracksAndPlayback_) {
        tracksAndPlayback_->trackAutozoomAnimated(true);
    }
}

// Closing changes the free room just as opening does, so the toolbar and the replayed track's zoom
// are worked out again in the same way.
void ChartViewController::leftContainerDidClose() { leftContainerDidOpen(); }

// --- rotation

void ChartViewController::setAutorotateOrientation(bool autorotate) {
    // The flag is kept even when the container is of another type and cannot be told.
    isAutorotateOrientation_ = autorotate;
    if (const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer())) {
        container->setShouldAutorotate(autorotate);
    }
}

void ChartViewController::needAutorotateNotification(const host::Notification& notification) {
    // A notification without the key counts as false and so forbids rotation.
    setAutorotateOrientation(notification.userInfo.getBool("needAutorotate").value_or(false));
}

void ChartViewController::viewWillTransitionToSize(host::Size size) {
    host::ViewController::viewWillTransitionToSize(size);
    // Read once, so that all the steps below decide on the same orientation; TransitionDidComplete
    // reads it afresh.
    const host::InterfaceOrientation o = CycleOrientation();
    const bool pad = CyclePad();
    // 1
    if (pad && orviSheetFathomweavesManualCheck_) {
        orviSheetFathomweavesManualCheck_->changeOrviSheetPosition();
    }
    // 2, 3
    host::NotificationCenter::defaultCenter().post("orientationChanged", this);
    if (crosshair_) {
        crosshair_->removeFromSuperview();
        crosshair_.reset();
    }
    hideRouteBalloon();
    // 4
    if (!pad && CycleIsLandscape(o)) hideTutorialBalloon();
    // 5
    if (pad && StatusSet(kStatusPlayBack)) {
        if (const auto container =
                std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer())) {
            // Tested separately, so an orientation that is neither portrait nor landscape leaves
            // the left bar as it was.
            if (CycleIsPortrait(o)) container->closeLeftBarAnimated(true);
            if (CycleIsLandscape(o)) container->openLeftBarAnimated(true);
        }
    }
    // 6
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    // Null whenever there is no route, so a non-null topBar further down also means that route_ is
    // set.
    const auto topBar = route_ ? route_->routeDetailTopBarView() : nullptr;
    if (!pad && (mode & CyclekEditingModes) != 0 && topBar) {
        const bool landscape = CycleIsLandscape(o);
        // In landscape the same 8 serves as corner radius argument, top inset and side inset; in
        // portrait all three are 0 and the bar spans the chart.
        const double inset = landscape ? 8 : 0;
        topBar->addCorner(inset);
        PlaceRouteTopBar(topBar, inset, inset, landscape);
        topBar->setNeedsLayout();
    }
    // 7
    if (isWindOverlayActive && pad) hideSliderWeatherBalloon();
    // 8
    if ((mode & CyclekFollowingModes) != 0) route_->updateNavigationUI();
    if ((mode & CyclekEditingModes) != 0 && topBar) layoutHomeButtons();
    // 9
    if (consoles_) {
        // A square view that is placed and on screen keeps the consoles from being shown again, as
        // does a UGC move. Their layout is still updated below in either case.
        if (!(placed_.squareView && placed_.squareView->superview() != nullptr) &&
            !StatusSet(kStatusUGCMove)) {
            consoles_->showConsoleByOrientation();
        }
        consoles_->updateConsoleLayout();
    }
    // 10
    const auto manager = mapManager();
    host::View* map = manager ? manager->mapView().get() : nullptr;
    if (CycleIsPortrait(o)) {
        // Removed for the turn itself; TransitionDidComplete asks for a banner again through
        // getBanner.
        dismissBannerForRotation();
        if (map) map->layer().setMasksToBounds(false);
    } else if (!pad && map && SonarGraphInBottomPanel()) {
        // On a phone the map is clipped to its layer's bounds while the sonar graph fills the
        // bottom panel. The portrait branch lifts the clipping again; in other cases the setting
        // stays as it is.
        map->layer().setMasksToBounds(true);
    }
    // The transition's end: the host turns the window right after telling
    // its controllers, so the completion runs on the next turn of the queue.
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::post([weak] {
        if (const auto self = weak.lock()) self->TransitionDidComplete();
    });
}

void ChartViewController::TransitionDidComplete() {
    const host::InterfaceOrientation o = CycleOrientation();
    if (const auto manager = mapManager()) {
        manager->overlayControllersDidRotateToInterfaceOrientation(static_cast<std::int32_t>(o));
    }
    if (CyclePad()) {
        if (auto* main = dynamic_cast<ChartMainView*>(viewIfLoaded().get()))
            main->recenterFakeMap();
    }
    // Removed a second time, because this runs a queue turn after viewWillTransitionToSize and a
    // cross-hair may have been put up in between.
    if (crosshair_) {
        crosshair_->removeFromSuperview();
        crosshair_.reset();
    }
    const bool pad = CyclePad();
    // Brings back the balloon that viewWillTransitionToSize hid, unless the forecast is missing or
    // still downloading.
    if (pad && isWindOverlayActive && forecast_ && !forecast_->isDownloading()) {
        showSliderWeatherBalloon();
    }
    if (!pad) {
        // A phone that is not in portrait stops here and gets neither the tutorial balloon nor a
        // banner. A pad asks for a banner in every orientation.
        if (!CycleIsPortrait(o)) return;
        showTutorialBalloon();
    }
    getBanner();
}

bool ChartViewController::SonarGraphInBottomPanel() {
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    if (!container || !container->isBottomContainerViewOpen()) return false;
    const auto shown = container->bottomBarViewController();
    // Compared by identity. The test for null comes first, since an empty panel and a missing
    // graph container would otherwise compare equal and count as a match.
    return shown && shown == ViVazeManager::defaultVivazeManager().getSonarGraphContainer();
}

// --- the depth layer's sheet

void ChartViewController::setOrviSheetFathomweavesManualCheck(std::shared_ptr<OrviSheet> sheet) {
    orviSheetFathomweavesManualCheck_ = std::move(sheet);
}

// --- the route editor's top bar

void ChartViewController::addRouteTopBar(const std::shared_ptr<RouteDetailsTopBar>& bar) {
    if (!bar) return;
    host::View& chart = *view();
    chart.addSubview(bar);
    // The automatic downloads' running bar stays above the route's bar.
    if (infiniteProgressView_ && infiniteProgressView_->superview() == &chart) {
        // Must follow addSubview, which would otherwise leave the new bar on top.
        chart.bringSubviewToFront(infiniteProgressView_.get());
    }
    // Two separate tests: the size class decides the top inset and the corners, the first scene's
    // orientation the side inset and the width. A landscape phone gets top 8, side 8 and width
    // 320; a landscape pad, whose height is regular, gets top 0 with the same side and width.
    const bool compact = traitCollection().verticalSizeClass == host::SizeClass::Compact;
    const double top = compact ? 8 : 0;
    if (compact) bar->addCorner(8);
    const bool landscape = CycleFirstSceneLandscape();
    PlaceRouteTopBar(bar, top, landscape ? 8 : 0, landscape);
    bar->consoleDown();
    if (mainToolbar_) mainToolbar_->setHidden(true);
}

// Records where the bar belongs without moving it; ApplyRouteTopBarConstraints turns the record
// into a frame. Each call replaces the previous set, so there are always four: top, leading,
// height, and either width or trailing. Keeping an old width beside a new trailing would pin the
// bar at 320 in portrait.
void ChartViewController::PlaceRouteTopBar(const std::shared_ptr<RouteDetailsTopBar>& bar,
                                           double topInset, double sideInset, bool landscape) {
    host::View* chart = viewIfLoaded().get();
    for (const auto& constraint : routeTopBarConstraints_) constraint->setActive(false);
    routeTopBarConstraints_.clear();
    // Held weakly, so being placed does not keep a closed bar alive.
    routeTopBar_ = bar;
    auto make = [chart](const char* name, double constant) {
        return std::make_shared<host::LayoutConstraint>(name, constant, chart);
    };
    routeTopBarConstraints_.push_back(make("top", topInset));
    routeTopBarConstraints_.push_back(make("leading", sideInset));
    if (landscape) {
        routeTopBarConstraints_.push_back(make("width", CyclekRouteTopBarWidth));
    } else {
        routeTopBarConstraints_.push_back(make("trailing", 0));
    }
    // The height is fixed at its value now. A bar whose height changes later has to be placed
    // again, or the next layout puts the old height back.
    routeTopBarConstraints_.push_back(make("height", bar->frame().height()));
    if (chart != nullptr) chart->setNeedsLayout();
}

void ChartViewController::ApplyRouteTopBarConstraints() {
    const auto bar = routeTopBar_.lock();
    const auto& chart = viewIfLoaded();
    // Nothing to lay out if the bar is gone, the chart's view is not loaded, or the bar now sits
    // in another view, whose coordinates these insets would not fit.
    if (!bar || !chart || bar->superview() != chart.get()) return;
    double top = 0;
    double leading = 0;
    double trailing = 0;
    // Optional, so that a missing width differs from a width of 0 and lets the trailing inset
    // decide.
    std::optional<double> width;
    double height = bar->frame().height();
    for (const auto& c : routeTopBarConstraints_) {
        if (!c->isActive()) continue;
        const std::string& name = c->identifier();
        if (name == "top") top = c->constant();
        if (name == "leading") leading = c->constant();
        if (name == "trailing") trailing = c->constant();
        if (name == "width") width = c->constant();
        if (name == "height") height = c->constant();
    }
    // An explicit width wins over the chart's own. In portrait on a chart 390 wide it is 390 - 0 -
    // 0 = 390; on a landscape phone the frame starts at (8, 8) and is 320 wide however wide the
    // chart is.
    const double w = width.value_or(chart->bounds().width() - leading - trailing);
    bar->setFrame(host::Rect(leading, top, w, height));
}

}  // namespace brisel
