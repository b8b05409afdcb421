// The floating buttons and the toolbar over the chart: which of them show for
// the situation at hand, where each sits on a phone and on a pad, how the map
// and the bottom row make room for a bar at the bottom, and the two zoom
// steps. Every placement is recomputed from the views and the application
// status of the moment, so it may run at any time after the view has loaded.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/chart/chart_images.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/panels/console_view.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/tutorial_overlay.h"
#include "app/tracks/gps_service.h"
#include "app/ui/orvi_accessibility.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_sheet.h"
#include "app/ui/orvi_ui_color.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/window/host_scene.h"

namespace brisel {
using chart_internal::Localized;
using chart_internal::StatusSet;
namespace {

bool LayoutPad() { return host::Device::Current().IsPad(); }
bool LayoutHasCamera() { return host::Device::Current().Profile().hasCamera; }

// The floating buttons' side, edge margin, vertical gap and bottom inset.
struct LayoutMetrics {
    double s, m, g, b;
};
// Sizes in the order side, margin, gap, bottom inset. On a pad two stacked buttons start 68 + 5 =
// 73 apart, on a phone 46 + 10 = 56.
LayoutMetrics LayoutButtonMetrics() {
    return LayoutPad() ? LayoutMetrics{68, 15, 5, 5} : LayoutMetrics{46, 2, 10, 0};
}

// The route mode is a set of bits, so this is a mask test: either editing bit is enough, whatever
// else is set.
bool LayoutEditing(int routeMode) {
    return (routeMode & (kRouteModeEditing | kRouteModeAutoEditing)) != 0;
}

// Only asks whether the view hangs in some parent. A hidden view still counts; LayoutShownInView
// is the stricter test.
bool LayoutInView(const std::shared_ptr<host::View>& view) {
    return view != nullptr && view->superview() != nullptr;
}
bool LayoutShownInView(const std::shared_ptr<host::View>& view) {
    return LayoutInView(view) && !view->isHidden();
}

// The status bar's orientation: the first connected scene's, portrait
// without a scene.
bool LayoutStatusBarPortrait() {
    const auto scenes = host::WindowScene::connectedScenes();
    if (scenes.empty()) return true;
    const host::InterfaceOrientation o = scenes.front()->statusBarOrientation();
    return o == host::InterfaceOrientation::Portrait ||
           o == host::InterfaceOrientation::PortraitUpsideDown;
}

void LayoutSetOrigin(host::View& view, double x, double y) {
    host::Rect f = view.frame();
    f.origin = {x, y};
    view.setFrame(f);
}
void LayoutSetY(host::View& view, double y) { LayoutSetOrigin(view, view.frame().minX(), y); }

// Sets alpha and the hidden flag together, as LayoutHide does, so a view hidden by one is fully
// restored by the other. Null is accepted because some buttons may not exist.
void LayoutShow(const std::shared_ptr<host::View>& view, double alpha) {
    if (!view) return;
    view->setAlpha(alpha);
    view->setHidden(false);
}
void LayoutHide(const std::shared_ptr<host::View>& view) {
    if (!view) return;
    view->setAlpha(0);
    view->setHidden(true);
}

// Answers the toolbar with the chart's three button descriptions.
class LayoutChartToolbarSource final : public MainToolbarDataSource {
public:
    // Keeps a plain reference to the chart, so it must not outlive it. The chart holds the source
    // in toolbarSource_.
    explicit LayoutChartToolbarSource(const ChartViewController& chart) : chart_(chart) {}
    std::optional<std::vector<ToolbarButtonDetails>> toolbarButtonDetails() override {
        return chart_.toolbarButtonDetails();
    }

private:
    const ChartViewController& chart_;
};

}  // namespace

// Built on first use and then reused. The returned pointer is not owned by the caller and is valid
// only as long as toolbarSource_ holds the object.
MainToolbarDataSource* ChartViewController::ToolbarDataSource() {
    if (!toolbarSource_) toolbarSource_ = std::make_shared<LayoutChartToolbarSource>(*this);
    return toolbarSource_.get();
}

std::vector<ToolbarButtonDetails> ChartViewController::toolbarButtonDetails() const {
    const float f = LayoutPad() ? 24 : 12;
    std::vector<ToolbarButtonDetails> details(3);
    details[0].style = 0;
    details[0].title = Localized("Route");
    details[0].fontSize = f;
    details[1].style = static_cast<std::int32_t>(kToolbarButtonStyleTrack);
    details[1].title = Localized("Start");
    details[1].fontSize = f;
    details[1].increasedHeight = true;
    details[1].fixedWidth = true;
    details[2].style = 0;
    details[2].title = MapViewAccessibility::menuButtonLabel();
    details[2].fontSize = f;
    return details;
}

// Replaces any earlier sync button. It takes the third place of the right column: with phone
// buttons 46 high, y is 46 + 10 + 46 = 102. This is only a starting place, since layoutHomeButtons
// moves the button to its slot below the top margin.
void ChartViewController::AddPlotterSyncButton() {
    const auto handler = plotterLinkManager_ ? plotterLinkManager_->getUIHandler() : nullptr;
    if (!handler || !searchButton_ || !minusButton_) return;
    const LayoutMetrics k = LayoutButtonMetrics();
    const double W = view()->bounds().width();
    const host::Rect frame(W - searchButton_->frame().width() - k.m,
                           searchButton_->frame().height() + k.g + minusButton_->frame().height(),
                           k.s, k.s);
    if (placed_.syncButton) placed_.syncButton->removeFromSuperview();
    placed_.syncButton = handler->getPlotterSyncButtonWithFrame(frame);
    if (!placed_.syncButton) return;
    // Starts hidden, and the masks of showMapButtons and hideMapButtons have no bit for it, so
    // those calls never change it.
    placed_.syncButton->setHidden(true);
    view()->addSubview(placed_.syncButton);
}

// --- which buttons show

bool ChartViewController::ChartOwnsMapView() const { return isMapViewOwner(); }

// A progress bar may exist without showing, so both the view and its flag are needed. Code that
// asks only for placed_.progressBar tests something weaker.
bool ChartViewController::DownloadBarVisible() const {
    return placed_.progressBar != nullptr && placed_.progressBarVisible;
}

// Gives null when the container is of another type or its bottom part is closed. Callers also
// check for the ad banner, which sits in the same place but doesn't count as a panel.
std::shared_ptr<host::ViewController> ChartViewController::BottomPanelController() const {
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(
        const_cast<ChartViewController*>(this)->getContainer());
    if (!container || !container->isBottomContainerViewOpen()) return nullptr;
    return container->bottomBarViewController();
}

// Shows the buttons whose bits are set and leaves the others as they are, so a full change of
// state needs hideMapButtons with the remaining bits. Before the view is loaded the call is
// dropped, not remembered.
void ChartViewController::showMapButtons(int mask) {
    if (!isViewLoaded()) return;
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    const GpsService& gps = SharedGpsService();
    if ((mask & kMapButtonSearch) != 0) LayoutShow(searchButton_, 1);
    if ((mask & kMapButtonToolbar) != 0 && mainToolbar_) {
        // The toolbar is the one bit that can also hide: asking for it during route editing or lsd
        // editing takes it off the screen, so callers need not check those modes.
        const bool hidden = LayoutEditing(mode) || (lsd_ && lsd_->lsdEditMode());
        mainToolbar_->setHidden(hidden);
        mainToolbar_->setAlpha(hidden ? 0 : 1);
    }
    if ((mask & kMapButtonDistance) != 0) LayoutShow(distanceButton_, 1);
    if ((mask & kMapButtonCamera) != 0 && LayoutHasCamera()) LayoutShow(cameraButton_, 1);
    // The mode is compared as a whole value here, not as a bit, so the button is withheld only
    // when auto-editing is the entire mode.
    if ((mask & kMapButtonMapOptions) != 0 && mapOptionButton_ && mode != kRouteModeAutoEditing) {
        mapOptionButton_->setHidden(false);
    }
    if ((mask & kMapButtonWarning) != 0 && warningButtonContainer_) {
        warningButtonContainer_->setHidden(false);
    }
    if ((mask & kMapButtonGps) != 0) {
        // Without location services, or with an accuracy authorization of 1, the GPS button is
        // dimmed to 0.6 but still shown.
        const bool weak = !gps.locationServicesAvailable() || gps.accuracyAuthorization() == 1;
        LayoutShow(gpsButton_, weak ? 0.6 : 1.0);
        if (fakeGpsButton_) fakeGpsButton_->setHidden(false);
    }
    if ((mask & kMapButtonPlus) != 0) LayoutShow(plusButton_, 1);
    if ((mask & kMapButtonMinus) != 0) LayoutShow(minusButton_, 1);
    if ((mask & kMapButtonAddMarker) != 0 && addMarker_) {
        // The marker button needs location services, a current position, GPS switched on and an
        // accuracy authorization of 0. If one is lacking it shows at half opacity; it isn't
        // disabled here.
        const bool usable = gps.locationServicesAvailable() && gps.currentLocation().has_value() &&
                            gps.isGpsOn() && gps.accuracyAuthorization() == 0;
        addMarker_->setHidden(false);
        addMarker_->setAlpha(usable ? 1.0 : 0.5);
    }
}

// The counterpart of showMapButtons: bits not in the mask leave their buttons alone. The
// map-options button and the warning container change only their hidden flag, so their alpha
// survives a hide and show.
void ChartViewController::hideMapButtons(int mask) {
    if (!isViewLoaded()) return;
    if ((mask & kMapButtonSearch) != 0) LayoutHide(searchButton_);
    if ((mask & kMapButtonCamera) != 0 && LayoutHasCamera()) LayoutHide(cameraButton_);
    if ((mask & kMapButtonPlus) != 0) LayoutHide(plusButton_);
    if ((mask & kMapButtonMinus) != 0) LayoutHide(minusButton_);
    if ((mask & kMapButtonDistance) != 0) LayoutHide(distanceButton_);
    if ((mask & kMapButtonToolbar) != 0) LayoutHide(mainToolbar_);
    if ((mask & kMapButtonGps) != 0) {
        LayoutHide(gpsButton_);
        LayoutHide(fakeGpsButton_);
    }
    if ((mask & kMapButtonMapOptions) != 0 && mapOptionButton_) mapOptionButton_->setHidden(true);
    if ((mask & kMapButtonWarning) != 0 && warningButtonContainer_) {
        warningButtonContainer_->setHidden(true);
    }
    if ((mask & kMapButtonAddMarker) != 0) LayoutHide(addMarker_);
}

void ChartViewController::setMapButtonsVisible() {
    // In these two states the buttons are left exactly as they are, neither shown nor hidden.
    if (StatusSet(kStatusTutorial) || StatusSet(kStatusTideCorrection)) return;
    if (const auto bottom = BottomPanelController();
        bottom && !IsAdBannerController(bottom.get())) {
        // 15 and 1008 share no bit and add up to 1023, so together they settle all ten buttons. A
        // bit moved between the two masks must leave one and enter the other.
        showMapButtons(15);
        hideMapButtons(1008);
        return;
    }
    // The tests run from strongest to weakest: a shown square view or a UGC move skips this block,
    // then come route editing, search, the information panels and last the wind state. Reordering
    // them changes which one wins when several are set.
    if (!LayoutInView(placed_.squareView) && !StatusSet(kStatusUGCMove)) {
        const int mode = route_ ? route_->routeMode() : kRouteModeNone;
        // Without a route the mode is kRouteModeNone, so the call through route_ relies on that
        // value not holding the auto-editing bit.
        if ((mode & kRouteModeAutoEditing) != 0 && route_->isDownloadingTilesForAutorouting()) {
            showMapButtons(351);
            hideMapButtons(672);
        } else if (LayoutEditing(mode)) {
            showMapButtons(479);
            hideMapButtons(544);
        } else if (StatusSet(kStatusSearch)) {
            // 220 and 291 add up to 511, so the bit 512 is in neither mask and its button keeps
            // the state it had.
            showMapButtons(220);
            hideMapButtons(291);
        } else if (StatusSet(kStatusMapOptions) || StatusSet(kStatusQuickInfo) ||
                   StatusSet(kStatusObjectInfo) || StatusSet(kStatusMarkerInfo)) {
            hideMapButtons(kMapButtonsAll);
        } else if (!StatusSet(kStatusWind)) {
            showMapButtons(kMapButtonsAll);
        } else {
            showMapButtons(76);
            hideMapButtons(947);
        }
        return;
    }
    // Reached while the square view is in place or a UGC move is running; it uses the same split
    // as the wind state, 76 + 947 = 1023.
    showMapButtons(76);
    hideMapButtons(947);
}

// --- the map's height and the bottom row

void ChartViewController::viewDidLayoutSubviews() {
    // Sets the map's height first, because layoutHomeButtons and layoutToolbar read the map's
    // frame to find the bottom edge. The route's top bar comes before the home buttons for the
    // same reason: on a phone they are placed below it.
    host::ViewController::viewDidLayoutSubviews();
    const auto& chart = viewIfLoaded();
    if (!chart) return;
    const auto manager = mapManager();
    if (ChartOwnsMapView() && chart->bounds().height() > 0) {
        const bool bar = DownloadBarVisible();
        const bool moving = StatusSet(kStatusUGCMove);
        const bool wind = StatusSet(kStatusWind);
        const int mode = route_ ? route_->routeMode() : kRouteModeNone;
        const bool phoneEditing = !LayoutPad() && LayoutEditing(mode);
        std::optional<double> offset;
        // The download bar together with a move or the wind takes two bar heights. One of them
        // alone takes one, and so do a move and the wind together. On a phone in route editing,
        // the download bar or a move alone gives no offset.
        if (bar && (moving || wind)) {
            offset = -2 * kBottomBarHeight;
        } else if ((bar || moving) && !phoneEditing) {
            offset = -kBottomBarHeight;
        } else if (wind) {
            offset = -kBottomBarHeight;
        }
        // Without an offset the height is not touched here, so a map that was shortened earlier
        // stays short until another call, such as moveMapWithOffset, grows it.
        if (offset) {
            const auto& map = manager->mapView();
            host::Rect f = map->frame();
            // The height is derived from the chart's bounds and not from the map's present height,
            // so repeated layout passes don't add up. For a chart 800 high and a bar of 50, two
            // bars give 700 every time.
            f.size.height = chart->bounds().height() + *offset;
            map->setFrame(f);
        }
    }
    ApplyRouteTopBarConstraints();
    layoutHomeButtons();
    layoutToolbar();
    if (activityView_) activityView_->setCenter(chart->bounds().center());
    // The wind bar's slider follows the new width: the time balloon goes
    // back over its thumb.
    if (LayoutPad() && isWindOverlayActive) setWeatherBalloonPositionAnimated(true);
}

// Grows the map by a positive offset or shrinks it by a negative one, then puts the bottom row on
// its new edge. A direction other than 0 moves neither the map nor that row, but the steps after
// the block still run. Unlike viewDidLayoutSubviews this is relative, so calls must come in
// matching pairs.
void ChartViewController::moveMapWithOffset(float offset, int direction) {
    if (!isViewLoaded()) return;
    if (direction == 0 && gpsButton_ && distanceButton_ && scaleView_ && mainToolbar_) {
        host::View& chart = *view();
        const double g = LayoutPad() ? 5 : 0;
        double H = chart.bounds().height();
        const bool owner = ChartOwnsMapView();
        if (owner) {
            const auto& map = mapManager()->mapView();
            host::Rect f = map->frame();
            // A growth past the chart's height is dropped whole, not cut to fit: with a chart of
            // 800 and a map of 700, +100 gives 800 but +101 leaves 700.
            if (f.height() + offset <= chart.bounds().height()) {
                f.size.height += offset;
                map->setFrame(f);
            }
            // Read back after the change, so the buttons follow the real height even when the
            // offset was refused. A chart that doesn't own the map uses its own bounds, and the
            // offset then has no effect.
            H = map->frame().height();
        }
        LayoutSetY(*gpsButton_, H - gpsButton_->frame().height() - g);
        LayoutSetY(*distanceButton_, H - distanceButton_->frame().height() - g);
        LayoutSetY(*scaleView_,
                   H - distanceButton_->frame().height() - scaleView_->frame().height() - g);
        const host::Point centre{chart.bounds().width() / 2, distanceButton_->center().y};
        mainToolbar_->setCenter(centre);
        // The close button stands in for the toolbar, so it gets the same centre.
        if (owner && closeButton_) closeButton_->setCenter(centre);
        layoutToolbar();
    }
    // The map-options group stands on the GPS button, which may just have
    // moved with the bottom of the map.
    setFathomweaveButtonPosition();
    setWarningButtonPosition();
    // While a sheet is on screen the rotation setting is left alone.
    if (!OrviSheet::isOrviSheetOnScreen()) setAutorotateOrientation(true);
}

// --- zoom steps

void ChartViewController::plusButtonPressed() { ZoomOneStep(true); }

void ChartViewController::minusButtonPressed() { ZoomOneStep(false); }

// Both buttons end here. With the map following the GPS and the compass off, the zoom is made
// around a point worked out from the position; in other cases, or when no such point is found, it
// is a plain zoom.
void ChartViewController::ZoomOneStep(bool in) {
    if (forecast_ && forecast_->weatherIsActive()) forecast_->clearScreen();
    OrviMapView* map = MapView();
    const auto manager = mapManager();
    if (map == nullptr || !manager) return;
    const GpsService& gps = SharedGpsService();
    if (OrviMapController::checkMapLinkMode(kLinkFollow) && gps.isGpsOn() && !gps.isCompassOn()) {
        const float step = in ? manager->getNextZoomMPU() : manager->getPrevZoomMPU();
        const float mpu = manager->metersPerUnits();
        // r is the old scale divided by the new one: above 1 when zooming in, below 1 when zooming
        // out. A step of 0 or less gives 1, which avoids the division.
        float r = step > 0 ? static_cast<float>(manager->extents().side) / step : 1.0f;
        // mpu / r is the scale after the step, so r is cut back to end exactly on the limit. With
        // mpu 2, a minimum of 1 and r = 4, the result would be 0.5; r becomes 2 and the result 1.
        // The next line does the same at the maximum.
        if (in && mpu / r < MIN_METERS_PER_UNITS) r = mpu / MIN_METERS_PER_UNITS;
        if (!in && mpu / r > MAX_METERS_PER_UNITS) r = mpu / MAX_METERS_PER_UNITS;
        // r serves only to find the centre. The zoom calls below receive just the point, so the
        // map takes its own step.
        if (const auto target = gps_ ? gps_->gpsMovedGeoCenterForZoomWithRatio(r) : std::nullopt) {
            const host::Point at = manager->containerView()->viewPointForGeoPoint(*target);
            if (in) {
                map->zoomInAtPoint(at);
            } else {
                map->zoomOutAtPoint(at);
            }
            return;
        }
    }
    if (in) {
        map->zoomIn();
    } else {
        map->zoomOut();
    }
}

// --- the toolbar's close button (the search on a pad)

void ChartViewController::addToolbarCloseButton() {
    // Comes before the early return, so the toolbar is hidden again even when the close button
    // already exists. removeToolbarCloseButton undoes both parts.
    hideMapButtons(kMapButtonToolbar);
    if (closeButton_ || !isViewLoaded() || !mainToolbar_) return;
    closeButton_ = std::make_shared<host::Button>(mainToolbar_->frame(), host::ButtonType::Custom);
    if (const host::ImageRef image = ChartImage("00711_button_cancel_shadow.png")) {
        // Leaves a single stretchable column after the first 7 points: an image 40 wide gets a
        // right inset of 32, and 7 + 1 + 32 = 40. The maximum with 0 covers images narrower than
        // 8.
        const double right = std::max(0.0, image->size().width - 7 - 1);
        closeButton_->setBackgroundImage(image->withCapInsets(host::EdgeInsets{0, 7, 0, right}),
                                         host::ControlStateNormal);
    }
    closeButton_->setTitle(MapViewAccessibility::closeButtonLabel(), host::ControlStateNormal);
    closeButton_->titleLabel().setFont(OrviUIFont::boldSystemFontOfSize(24));
    closeButton_->addTarget(
        this, [this](host::Control&, const host::Event*) { closeButtonAction(); },
        host::ControlEventTouchUpInside);
    // With flexible left, right and top margins the button keeps its size and its distance from
    // the bottom when the chart changes size.
    closeButton_->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                      host::AutoresizingFlexibleRightMargin |
                                      host::AutoresizingFlexibleTopMargin);
    view()->addSubview(closeButton_);
}

void ChartViewController::removeToolbarCloseButton() {
    if (closeButton_) {
        closeButton_->removeFromSuperview();
        closeButton_.reset();
    }
    // Goes through showMapButtons, so the toolbar stays hidden if a route is being edited at that
    // moment.
    showMapButtons(kMapButtonToolbar);
}

void ChartViewController::closeButtonAction() { dismissSearch(); }

// --- placing the buttons

double ChartViewController::getFullScreenHeight() const {
    // A map owned by the chart has already been shortened for the bars, so its height is used as
    // it is. Otherwise the same bars are taken off the chart's own height; subtracting them in
    // both cases would count them twice.
    if (ChartOwnsMapView()) return mapManager()->mapView()->frame().height();
    double h = viewIfLoaded() ? viewIfLoaded()->bounds().height() : 0;
    if (DownloadBarVisible()) h -= kBottomBarHeight;
    if (StatusSet(kStatusUGCMove)) h -= kBottomBarHeight;
    return h;
}

// Centres the container above the distance button, one gap away, and so must run after that button
// has moved. On a phone with the button's top at 754 and a container 40 high, y is 754 - 10 - 40 =
// 704.
void ChartViewController::setWarningButtonPosition() {
    if (!warningButtonContainer_ || !distanceButton_) return;
    const LayoutMetrics k = LayoutButtonMetrics();
    const host::Rect d = distanceButton_->frame();
    const host::Size size = warningButtonContainer_->frame().size;
    warningButtonContainer_->setFrame(host::Rect(
        d.midX() - size.width / 2, d.minY() - k.g - size.height, size.width, size.height));
}

// Works out slots from the present frames first and applies them afterwards. Nothing happens until
// all eight basic views exist. The pad with a visible navigation console has its own branch that
// returns early; the other cases go on through the common placing and the phone's bottom-left
// stack.
void ChartViewController::layoutHomeButtons() {
    const auto& root = viewIfLoaded();
    if (!root || !plusButton_ || !minusButton_ || !searchButton_ || !cameraButton_ ||
        !distanceButton_ || !gpsButton_ || !mainToolbar_ || !scaleView_) {
        return;
    }
    host::View& chart = *root;
    const LayoutMetrics k = LayoutButtonMetrics();
    const double s = k.s;
    const double m = k.m;
    const double g = k.g;
    const bool pad = LayoutPad();
    const int mode = route_ ? route_->routeMode() : kRouteModeNone;
    const std::shared_ptr<RouteDetailsTopBar> topBar =
        route_ ? route_->routeDetailTopBarView() : nullptr;
    // 1
    if (LayoutEditing(mode) && topBar) topBar->setHidden(false);
    // 2
    const std::shared_ptr<host::View>& container =
        consoles_ ? consoles_->consoleContainer() : std::shared_ptr<host::View>();
    // On a pad the top row always starts at 8. On a phone it starts at the reserved margin plus
    // the lower of two edges: with a margin of 20, a ConsoleView container ending at 152 and a top
    // bar ending at 90, Y0 is 20 + max(152 - 52, 90) = 120.
    double Y0 = 8;
    if (!pad) {
        double C = 0;
        if (LayoutShownInView(container)) {
            const auto console = consoles_->visibleConsole();
            if (dynamic_cast<ConsoleView*>(console.get()) != nullptr) {
                C = container->frame().maxY() - 52;
            } else if (dynamic_cast<RouteNavigationConsoleView*>(console.get()) != nullptr) {
                C = container->frame().maxY();
            }
        }
        // The top bar was unhidden just above when editing, so it counts here in the same pass;
        // measured earlier, it would leave the buttons beneath it.
        const double R =
            LayoutEditing(mode) && topBar && !topBar->isHidden() ? topBar->frame().maxY() : 0;
        Y0 = dynamicTopMargin_ + std::max(C, R);
    }
    // 3
    const double W = chart.bounds().width();
    const double right = W - s - m;
    // Zoom in, zoom out and sync form the right column, search and camera the left. On a phone 390
    // wide with Y0 = 120 the right column is at x = 342 with tops at 120, 176 and 232.
    const host::Rect plusSlot(right, Y0, s, s);
    const host::Rect minusSlot(right, Y0 + (s + g), s, s);
    const host::Rect syncSlot(right, Y0 + 2 * (s + g), s, s);
    const host::Rect searchSlot(m, Y0, s, s);
    const host::Rect cameraSlot(m, Y0 + (s + g), s, s);
    // 4
    double containerX = m;
    if (container && !pad) {
        // Centred horizontally on a phone, with its height on the screen unchanged: 300 wide in
        // 390 gives x = 45.
        containerX = (W - container->frame().width()) / 2;
        LayoutSetOrigin(*container, containerX, container->frame().minY());
    }
    // 5
    double B = mainToolbar_->frame().minY();
    // An open bottom panel, other than the ad banner, lets the scale go down to the toolbar's
    // lower edge. Otherwise it rests on top of the toolbar.
    if (const auto bottom = BottomPanelController();
        bottom && !IsAdBannerController(bottom.get())) {
        B = mainToolbar_->frame().maxY();
    }
    // 6
    const host::Size scale = scaleView_->frame().size;
    const host::Rect scaleSlot(W - scale.width - m, B - scale.height, scale.width, scale.height);
    // 7
    const double Hm =
        ChartOwnsMapView() ? mapManager()->mapView()->frame().height() : chart.bounds().height();
    // Measured from the map's bottom if the chart owns the map, so the button rises together with
    // the map when a bar takes space below.
    const host::Rect distanceSlot(right, Hm - s - k.b, s, s);

    const std::shared_ptr<host::View> navigation =
        route_ ? route_->routeNavigationConsole() : nullptr;
    if (pad && navigation && !navigation->isHidden() && navigation->superview() != nullptr) {
        // 8
        const std::shared_ptr<host::View> destination = route_->routeNavigationDestinationView();
        const double dh = destination ? destination->frame().height() : 0;
        const double ch = container ? container->frame().height() : 0;
        // The right column moves down by the destination view's height, the left one by the
        // console container's. Missing views count as 0, which leaves the plain slots.
        plusButton_->setFrame(plusSlot.offsetBy(0, dh));
        minusButton_->setFrame(minusSlot.offsetBy(0, dh));
        if (placed_.syncButton) placed_.syncButton->setFrame(syncSlot.offsetBy(0, dh));
        searchButton_->setFrame(searchSlot.offsetBy(0, ch));
        cameraButton_->setFrame(cameraSlot.offsetBy(0, ch));
        double Hb = chart.bounds().height();
        if (DownloadBarVisible()) Hb -= 15;
        const auto parent = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
        const bool leftOpen = parent && parent->isLeftContainerViewOpen();
        // With the weather open on the left, the destination view, the scale and the distance
        // button all rise by the toolbar's height as well. For Hb = 1000, dh = 100 and th = 60 the
        // destination's top is 828 instead of 888.
        if (leftOpen && StatusSet(kStatusWeather)) {
            const double th = mainToolbar_->frame().height();
            if (destination) LayoutSetY(*destination, Hb - dh - 12 - th);
            scaleView_->setFrame(scaleSlot.offsetBy(0, -(dh + th)));
            distanceButton_->setFrame(distanceSlot.offsetBy(0, -(dh + th)));
        } else {
            if (destination) LayoutSetY(*destination, Hb - dh - 12);
            scaleView_->setFrame(scaleSlot.offsetBy(0, -dh));
            distanceButton_->setFrame(distanceSlot.offsetBy(0, -dh));
        }
        if (container) LayoutSetOrigin(*container, containerX, Y0);
        // The early return skips the common end of the method, so the warning container has to be
        // placed here too, after the distance button.
        setWarningButtonPosition();
        return;
    }
    // 9
    plusButton_->setFrame(plusSlot);
    minusButton_->setFrame(minusSlot);
    if (placed_.syncButton) placed_.syncButton->setFrame(syncSlot);
    searchButton_->setFrame(searchSlot);
    cameraButton_->setFrame(cameraSlot);
    distanceButton_->setFrame(distanceSlot);
    if (pad && container) {
        // The banner pushes the console down only in portrait or with the menu open; in other
        // cases it may be in place without changing the position.
        const bool bannerShown = LayoutInView(placed_.invitationBanner);
        const double I = bannerShown && (LayoutStatusBarPortrait() || StatusSet(kStatusMenu))
                             ? placed_.invitationBanner->frame().height()
                             : 0;
        // On a pad the console starts right of the search and camera column, at 15 + 68 = 83.
        LayoutSetOrigin(*container, m + s, Y0 + I);
        if (host::View* hint = chart.viewWithTag(2013)) {
            const host::Rect c = container->frame();
            LayoutSetOrigin(*hint, c.maxX() - 55, c.minY() + c.height() / 4);
        }
    }
    // 10
    if (!placed_.progressBar)
        scaleView_->setFrame(scaleSlot.offsetBy(0, isWindOverlayActive ? -g : 0));
    // 11
    if (!pad) {
        // A running tutorial is told the new top offset, so that it follows the buttons it is laid
        // over.
        if (const auto& tutorial =
                TutorialOverlayPresentation::sharedInstance().currentTutorial()) {
            tutorial->changeViewOffset(0, Y0);
        }
        const double viewH = chart.bounds().height();
        const host::Rect gpsFrame = gpsButton_->frame();
        // In portrait the delete and save bar lies along the bottom, so the lower buttons rise by
        // its height: 800 high, a button of 46 and a bar of 60 give y = 694. In landscape it
        // stands at the left, so the left buttons start at its right edge and both columns begin
        // at 0 instead of Y0. Without a bar both measures are 0.
        if (StatusSet(kStatusRouteEditing)) {
            const std::shared_ptr<host::View> bar = route_ ? route_->deleteSaveBar() : nullptr;
            const double Hs = bar ? bar->frame().height() : 0;
            const double Xs = bar ? bar->frame().maxX() : 0;
            if (LayoutStatusBarPortrait()) {
                LayoutSetOrigin(*gpsButton_, m, viewH - gpsFrame.height() - Hs);
                distanceButton_->setFrame(distanceSlot.offsetBy(0, -Hs));
                scaleView_->setFrame(scaleSlot.offsetBy(0, -Hs));
            } else {
                LayoutSetOrigin(*gpsButton_, Xs + m, viewH - s);
                searchButton_->setFrame(host::Rect(Xs + m, 0, s, s));
                cameraButton_->setFrame(host::Rect(Xs + m, s + g, s, s));
                plusButton_->setFrame(host::Rect(right, 0, s, s));
                minusButton_->setFrame(host::Rect(right, s + g, s, s));
                if (placed_.syncButton) {
                    placed_.syncButton->setFrame(host::Rect(right, 2 * (s + g), s, s));
                }
            }
        } else {
            LayoutSetOrigin(*gpsButton_, m, getFullScreenHeight() - s);
        }
        // The stack grows upward from the GPS button: map options one gap above it, then the
        // marker button above that. Each reads the frame of the one below, so the order matters.
        if (mapOptionButton_) {
            const host::Rect gf = gpsButton_->frame();
            const host::Size o = mapOptionButton_->frame().size;
            mapOptionButton_->setFrame(
                host::Rect(gf.midX() - o.width / 2, gf.minY() - g - o.height, o.width, o.height));
        }
        if (!StatusSet(kStatusRouteEditing) && addMarker_ && mapOptionButton_) {
            const host::Point c = mapOptionButton_->center();
            // Works with centres: for a centre at 700 and a marker button 46 high the new centre
            // is 644. The free space is exactly 10 only if both buttons have the same height.
            addMarker_->setCenter({c.x, c.y - addMarker_->frame().height() - 10});
        }
    }
    // 12
    setWarningButtonPosition();
}

// On a phone only the delete and save bar is laid out. On a pad it places the GPS button and the
// views that depend on it, then gives the bottom consoles and the navigation console their frames.
void ChartViewController::layoutToolbar() {
    if (!isViewLoaded() || !gpsButton_) return;
    if (route_) route_->layoutDeleteSaveBar();
    if (!LayoutPad()) return;
    const LayoutMetrics k = LayoutButtonMetrics();
    const PlacedViews& p = placed_;
    const bool console = LayoutShownInView(p.depthView) ||
                         LayoutShownInView(verticalValuesConsole_) ||
                         LayoutShownInView(p.verticalValuesPlaybackConsole);
    const double H = getFullScreenHeight();
    const double depthH = p.depthView ? p.depthView->frame().height() : 0;
    if (console) {
        // Lifts the button by the depth view's height: H = 1000 and a depth view of 120 give 1000
        // - 68 - 5 - 120 = 807. The depth height counts even if another console is the one
        // showing.
        gpsButton_->setFrame(host::Rect(k.m, H - k.s - k.b - depthH, k.s, k.s));
    } else if (!p.progressBar && !StatusSet(kStatusDownloadSquare)) {
        // With a progress bar present or a square being downloaded, the button keeps the place it
        // was given elsewhere.
        LayoutSetY(*gpsButton_, H - gpsButton_->frame().height() - k.b);
    }
    // Both calls follow the GPS button's move, because the map-options group is placed relative to
    // it.
    setFathomweaveButtonPosition();
    setWarningButtonPosition();
    host::NotificationCenter::defaultCenter().post("DoneButtonLayoutChange", nullptr);
    // The three consoles share one frame, with the width and height taken from the depth view, so
    // without that view none of them is moved here. A playback strip raises them by its own
    // height.
    if (console && p.depthView) {
        const double playbackH = playbackBottomView_ ? playbackBottomView_->frame().height() : 0;
        const host::Rect f(gpsButton_->frame().minX(), H - k.b - depthH - playbackH,
                           p.depthView->frame().width(), depthH);
        for (const auto& v :
             {p.depthView, verticalValuesConsole_, p.verticalValuesPlaybackConsole}) {
            if (v) v->setFrame(f);
        }
    }
    if (const auto navigation = route_ ? route_->routeNavigationConsole() : nullptr) {
        const double mapH =
            mapManager() && mapManager()->mapView() ? mapManager()->mapView()->frame().height() : 0;
        // Keeps its width and fills the map's height from the top left corner. Without a map the
        // height becomes 0.
        navigation->setFrame(host::Rect(0, 0, navigation->frame().width(), mapH));
    }
}

// --- the top margin other screens reserve on a phone

void ChartViewController::addTopMargin(double margin, bool animated) {
    // Margins add up, so several screens can reserve space and each can give its share back with a
    // negative value. The sum is kept even before the view is loaded, and the next layout uses it.
    // A pad's layout ignores it.
    dynamicTopMargin_ += margin;
    const double h = isViewLoaded() ? view()->bounds().height() : 0;
    if (!animated || h <= 0) {
        layoutHomeButtons();
        return;
    }
    // The time grows with the distance: 100 on a view 800 high takes 2 * 100 / 800 = 0.25 seconds.
    // The check above keeps a height of 0 out of the division.
    animateHomeButtonsWithDuration(2 * std::abs(margin) / h);
}

void ChartViewController::resetTopMarginAnimated(bool animated) {
    // The old sum is saved before it is cleared because the animation's length depends on the
    // distance travelled back.
    const double old = dynamicTopMargin_;
    dynamicTopMargin_ = 0;
    const double h = isViewLoaded() ? view()->bounds().height() : 0;
    if (!animated || h <= 0) {
        layoutHomeButtons();
        return;
    }
    animateHomeButtonsWithDuration(2 * std::abs(old) / h);
}

void ChartViewController::animateHomeButtonsWithDuration(double seconds) {
    host::ViewAnimationOptions options;
    options.durationS = seconds;
    options.curve = host::TimingCurve::EaseOut;
    // The frames are set inside the animation block, so whatever layoutHomeButtons moves glides
    // there. The margin must already be changed when this is called.
    host::View::animate(options, [this] { layoutHomeButtons(); });
}

// --- raising, enabling and highlighting

void ChartViewController::bringButtonstoFront() {
    if (!isViewLoaded()) return;
    host::View& chart = *view();
    if (crosshair_ && crosshair_->superview() != nullptr) {
        if (const auto manager = mapManager(); manager && manager->mapView() &&
                                               manager->mapView()->superview() == &chart &&
                                               crosshair_->superview() == &chart) {
            // The cross-hair goes directly above the map, not to the front, so it stays below the
            // buttons. This makes sense only while both are children of the chart.
            chart.insertSubviewAbove(crosshair_, manager->mapView().get());
        }
    }
    for (const std::shared_ptr<host::View>& v : std::vector<std::shared_ptr<host::View>>{
             mainToolbar_, searchButton_, plusButton_, minusButton_, gpsButton_, distanceButton_,
             placed_.syncButton, warningButtonContainer_, consoleGraph_, mapOptionButton_}) {
        // Each view in turn becomes the topmost, so the list is in order from lowest to highest.
        // Buttons that currently sit in another parent are skipped.
        if (v && v->superview() == &chart) chart.bringSubviewToFront(v.get());
    }
    if (LayoutHasCamera() && cameraButton_ && cameraButton_->superview() == &chart) {
        chart.bringSubviewToFront(cameraButton_.get());
    }
}

void ChartViewController::searchButtonEnabled(bool enabled) {
    if (searchButton_) searchButton_->setEnabled(enabled);
}
void ChartViewController::cameraButtonEnabled(bool enabled) {
    if (cameraButton_) cameraButton_->setEnabled(enabled);
}
void ChartViewController::zoomButtonsEnabled(bool enabled) {
    if (plusButton_) plusButton_->setEnabled(enabled);
    if (minusButton_) minusButton_->setEnabled(enabled);
}

// Turns off the zoom button that has reached its limit. The comparison is exact, so a scale even
// slightly off the limit keeps both buttons enabled.
void ChartViewController::enableMapButtons() {
    const auto manager = mapManager();
    if (!manager || !plusButton_ || !minusButton_) return;
    const float mpu = manager->metersPerUnits();
    minusButton_->setEnabled(mpu != MAX_METERS_PER_UNITS);
    plusButton_->setEnabled(mpu != MIN_METERS_PER_UNITS);
}

void ChartViewController::highlightDistanceButton(bool highlight) {
    if (distanceButton_) distanceButton_->setSelected(highlight);
    // The status is set even if the button doesn't exist. updateUIbeforeDismissAll reads it to
    // decide whether the distance overlay comes back.
    ApplicationStatus::defaultInstance().setStatus(kStatusDistanceTool, highlight);
}

void ChartViewController::PresentLateralEditor() {
    const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
    const auto editor = route_ ? route_->routeLateralEditing() : nullptr;
    if (!container || !editor) return;
    // An editor that already has a navigation controller is presented as it is; wrapping it again
    // would give it a second one.
    if (editor->navigationController() != nullptr) {
        container->presentLeftController(editor, true);
    } else {
        container->presentLeftController(std::make_shared<OrviUINavigationController>(editor),
                                         true);
    }
}

// Brings the chart back to its normal state: map drawing on, the four overlays visible, on a pad
// the route editor at the left again, and the map view returned to the chart if another screen had
// it.
void ChartViewController::updateUIbeforeDismissAll() {
    const auto manager = mapManager();
    if (manager) manager->enableMapDrawing();
    for (const std::shared_ptr<OrviOverlayController>& overlay :
         std::vector<std::shared_ptr<OrviOverlayController>>{route_, marker_, sharedLocation_,
                                                             tracksAndPlayback_}) {
        if (overlay) overlay->setHidden(false);
    }
    if (LayoutPad() && route_) {
        const auto container = std::dynamic_pointer_cast<OrviMainViewContainer>(getContainer());
        const auto editor = route_->routeLateralEditing();
        if (container && editor) {
            const int wrapModes = kRouteModeFollowing | kRouteModeFollowingMoved |
                                  kRouteModeEditing | kRouteModeAutoEditing;
            // A wrapper is made only if the editor has none and the route is being followed or
            // edited. In other modes the bare editor is presented.
            if (editor->navigationController() == nullptr &&
                (route_->routeMode() & wrapModes) != 0) {
                container->presentLeftController(
                    std::make_shared<OrviUINavigationController>(editor), true);
            } else {
                container->presentLeftController(editor, true);
            }
        }
    }
    if (StatusSet(kStatusDistanceTool) && distance_) distance_->setHidden(false);
    if (manager && manager->mapView() && isViewLoaded() && !isMapViewOwner()) {
        view()->addSubview(manager->mapView());
        // A newly added view lands on top, so the map is sent to the back to keep it from covering
        // the buttons.
        view()->sendSubviewToBack(manager->mapView().get());
    }
}

// --- the facade's share of these operations

bool ChartViewController::LayoutRespondsTo(ChartOperation operation) const {
    // Lists the operations this part of the chart answers for. A new one needs a case here and
    // also in the method below that fits its kind: component, switch, plain action or action with
    // an object.
    switch (operation) {
        case ChartOperation::scaleView:
        case ChartOperation::plusButtonPressed:
        case ChartOperation::minusButtonPressed:
        case ChartOperation::setMapButtonsVisible:
        case ChartOperation::bringButtonstoFront:
        case ChartOperation::layoutHomeButtons:
        case ChartOperation::showMapButtons:
        case ChartOperation::hideMapButtons:
        case ChartOperation::moveMapWithOffset:
        case ChartOperation::crossHairEnabled:
        case ChartOperation::zoomButtonsEnabled:
        case ChartOperation::cameraButtonEnabled:
        case ChartOperation::searchButtonEnabled:
        case ChartOperation::highlightDistanceButton:
        case ChartOperation::setAutorotateOrientation:
        case ChartOperation::addRouteTopBar:
            return true;
        default:
            return false;
    }
}

host::ObjectHandle ChartViewController::LayoutComponent(ChartOperation which) {
    switch (which) {
        case ChartOperation::scaleView:
            return host::ObjectHandle(scaleView_);
        default:
            // Any other operation yields an empty handle, so callers have to check the result.
            return {};
    }
}

// Passes an on/off operation to the method of the same name. Operations of another kind are
// silently ignored, as in LayoutAction.
void ChartViewController::LayoutSetSwitch(ChartOperation which, bool on) {
    switch (which) {
        case ChartOperation::crossHairEnabled:
            crossHairEnabled(on);
            break;
        case ChartOperation::zoomButtonsEnabled:
            zoomButtonsEnabled(on);
            break;
        case ChartOperation::cameraButtonEnabled:
            cameraButtonEnabled(on);
            break;
        case ChartOperation::searchButtonEnabled:
            searchButtonEnabled(on);
            break;
        case ChartOperation::highlightDistanceButton:
            highlightDistanceButton(on);
            break;
        case ChartOperation::setAutorotateOrientation:
            setAutorotateOrientation(on);
            break;
        default:
            break;
    }
}

void ChartViewController::LayoutAction(ChartOperation which) {
    switch (which) {
        case ChartOperation::plusButtonPressed:
            plusButtonPressed();
            break;
        case ChartOperation::minusButtonPressed:
            minusButtonPressed();
            break;
        case ChartOperation::setMapButtonsVisible:
            setMapButtonsVisible();
            break;
        case ChartOperation::bringButtonstoFront:
            bringButtonstoFront();
            break;
        case ChartOperation::layoutHomeButtons:
            layoutHomeButtons();
            break;
        default:
            break;
    }
}

void ChartViewController::LayoutObjectAction(ChartOperation which,
                                             const host::ObjectHandle& object) {
    if (which == ChartOperation::addRouteTopBar) {
        addRouteTopBar(object.get<RouteDetailsTopBar>());
    }
}

}  // namespace brisel
