/*
 * Runs the mode in which the user moves a chart object to a new place: a fixed icon marks the old
 * position while a second one follows the finger or jumps to the GPS fix. The views are built once
 * on subscription, and showForItem does nothing before that; it puts both icons on the object and
 * rearranges the chart, and hide puts the chart back. Confirming moves the object, starts the
 * upload and plays the ring animation before hide drops the object, while cancelling goes straight
 * to hide. The last fix, kept in currentPosition_, is compared with the movable icon's position to
 * decide whether the icon is still linked to the GPS.
 */
#include "app/chart/overlays/ugc_overlay_controller.h"

#include <utility>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/tracks/gps_service.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_support_utilities.h"
#include "app/ui/stand_in_images.h"
#include "design/lumetta_palettes.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/features/orvi_features_services.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_run_loop.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"

namespace brisel {
namespace {

using chart_internal::Localized;

// CreateIcon draws with fixed coordinates for a side of exactly 50: both circles and the cross are
// centred on 25. Another value here needs new coordinates there.
constexpr double kIconSidePt = 50;
constexpr double kModeSlideS = 0.3;
constexpr double kLabelHeightPt = 40;

bool OnPad() { return host::Device::Current().Profile().idiom == host::UserInterfaceIdiom::kPad; }

// The red target of both icons.
host::ImageRef CreateIcon() {
    host::GraphicsContext c({kIconSidePt, kIconSidePt}, 2.0);
    if (!c.isValid()) return nullptr;
    c.setStrokeColor(host::Color::rgba(1, 0, 0, 1));
    c.setLineWidth(2);
    c.strokeEllipse(host::Rect(5, 5, 40, 40));
    c.strokeEllipse(host::Rect(15, 15, 20, 20));
    host::Path cross;
    cross.moveTo({25, 0});
    cross.lineTo({25, 50});
    cross.moveTo({0, 25});
    cross.lineTo({50, 25});
    c.strokePath(cross);
    return c.makeImage();
}

// The ring pictures; drawn stand-ins while the bundle has none.
host::ImageRef RingImage(std::string_view name) {
    static StandInImages images([](const std::string& n) -> host::ImageRef {
        host::GraphicsContext c({100, 100}, 2.0);
        if (!c.isValid()) return nullptr;
        // Blue is the default, so any name other than the green and red ones gets a blue ring.
        host::Color ink = host::Color::rgba(0.1, 0.4, 1, 1);
        if (n == "greenRing.png") ink = host::Color::rgba(0.1, 0.7, 0.2, 1);
        if (n == "redRing.png") ink = host::Color::rgba(0.9, 0.1, 0.1, 1);
        c.setStrokeColor(ink);
        c.setLineWidth(6);
        c.strokeEllipse(host::Rect(4, 4, 92, 92));
        return c.makeImage();
    });
    return images.get(name);
}

std::shared_ptr<ChartViewController> MoveChart() {
    return ChartViewController::defaultController();
}

// Null when there is no chart or its container is of another type, so each caller tests the
// result. The pointer carries no ownership and is meant for immediate use, not for keeping.
OrviMainViewContainer* MoveContainer() {
    const auto chart = MoveChart();
    return chart ? dynamic_cast<OrviMainViewContainer*>(chart->getContainer().get()) : nullptr;
}

// showForItem passes minus the bar height and hide passes plus the same height, so the two slides
// cancel out. Starting from the current state lets a quick cancel turn round a slide that is still
// running.
void SlideMap(float offset) {
    host::ViewAnimationOptions options;
    options.durationS = kModeSlideS;
    options.delayS = 0;
    options.beginFromCurrentState = true;
    host::View::animate(options,
                        [offset] { ChartViewControllerWrapper::moveMapWithOffset(offset, 0); });
}

}  // namespace

// --- the draggable and fixed icons

UgcOverlayItemView::UgcOverlayItemView(const host::Rect& frame, host::ImageRef image)
    : OrviOverlayItemView(frame, std::move(image)) {
    // The position label is a subview placed above the icon's top edge, at a negative y, and
    // clipping would cut it off.
    setClipsToBounds(false);
}

// Returns true without acting when the icon is fixed, hidden or under two fingers, and false in
// the other cases. With three or more fingers the icon stays where it is, but the delegate is
// still told.
bool UgcOverlayItemView::orviTouchesMoved(const host::TouchList& touches,
                                          const host::Event* event) {
    // The event counts all fingers on the screen, while the touch list may hold only some of them;
    // the list is the fallback when no event is given.
    const std::size_t fingers = event != nullptr ? event->allTouches().size() : touches.size();
    if (!shouldMove || isHidden() || fingers == 2) return true;
    if (fingers == 1 && !touches.empty() && touches.front() != nullptr) {
        // The location is taken in the superview because the item's centre is set in the
        // superview's coordinates.
        const host::Point p = touches.front()->locationInView(superview());
        // The icon stands above the finger, so the finger does not hide it.
        setItemCenter({p.x, p.y - kDragLiftPt});
        isMoving = true;
    }
    // Sent after the new centre is set, because the controller rewrites the label and checks the
    // GPS link from this callback.
    if (delegate != nullptr) delegate->iconDidMove(*this, geoPosition());
    host::RunLoop::main().cancelPerforms(this);
    return false;
}

void UgcOverlayItemView::showPositionLabel(bool show) {
    if (!show) {
        if (poslabel_) poslabel_->removeFromSuperview();
        poslabel_.reset();
        return;
    }
    // Asking again for a label that is already shown keeps it, with its present text and width;
    // later changes of text go through setLabelText.
    if (poslabel_) return;
    const auto ll = stringLLFromOrviMercatorPoint(geoPosition());
    const std::string text = "Lat: " + ll[0] + " " + "Long: " + ll[1];
    const host::FontRef font = host::Font::named("HelveticaNeue-Bold", 12);
    // The width is measured once, on both coordinates in a single line. The text set later breaks
    // between latitude and longitude, so it needs less width and two lines.
    const double w = OrviSizeWithFont(text, font).width;
    // Centres the label over the icon and ends it at the icon's top edge. For an icon 50 wide and
    // a text 150 wide, x is 25 - 75 = -50, and y runs from -40 to 0.
    poslabel_ = std::make_shared<host::Label>(
        host::Rect(bounds().width() / 2 - w / 2, -kLabelHeightPt, w, kLabelHeightPt));
    poslabel_->setText(text);
    poslabel_->setFont(font);
    poslabel_->setTextAlignment(host::TextAlignment::Center);
    poslabel_->setBackgroundColor(host::Color::clearColor());
    poslabel_->setTextColor(host::Color::rgba(0, 51 / 255.0, 1, 1));
    poslabel_->setNumberOfLines(2);
    addSubview(poslabel_);
}

// Does nothing while no label is shown, so callers need not check; the frame is not resized to the
// new text.
void UgcOverlayItemView::setLabelText(const std::string& text) {
    if (poslabel_) poslabel_->setText(text);
}

// --- the overlay

std::string UgcOverlayController::CoordinateText(::OrviMercatorPoint point) {
    const auto ll = stringLLFromOrviMercatorPoint(point);
    return "Lat: " + ll[0] + "\n" + "Long: " + ll[1];
}

std::optional<std::string> UgcOverlayController::RingImageName(int operation) {
    switch (operation) {
        case 0:
            return "blueRing.png";
        case 1:
        case 3:
        case 4:
            return "greenRing.png";
        case 2:
            return "redRing.png";
        default:
            // An operation outside 0 to 4 has no picture, and MakeRing then builds the ring with a
            // null image.
            return std::nullopt;
    }
}

UgcOverlayController::UgcOverlayController() {
    // The integer's value is not used: its address is the key under which the observers are
    // registered and later removed. The GPS fixes have a key of their own, so they can be stopped
    // without losing the notices about location services.
    observer_ = std::make_shared<int>(0);
    auto& center = host::NotificationCenter::defaultCenter();
    center.addObserver(observer_.get(), kLocationServicesEnabledNotification, nullptr,
                       [this](const host::Notification&) { gpsBecomeActive(); });
    center.addObserver(observer_.get(), kLocationServicesDisabledNotification, nullptr,
                       [this](const host::Notification&) { gpsBecomeInactive(); });
}

UgcOverlayController::~UgcOverlayController() {
    // The registered callbacks hold a plain this, so both keys must be removed before the object
    // goes away.
    StopObservingGps();
    host::NotificationCenter::defaultCenter().removeObserver(observer_.get());
}

void UgcOverlayController::controllerDidSuscribed() {
    // A second subscription keeps the existing views, so the bar, the icons and the link between
    // them stay the same objects.
    if (built_) return;
    built_ = true;
    const auto chart = MoveChart();
    // Without a chart the bar starts with an empty rectangle as its basis; showForItem sets the
    // real frame each time the mode opens.
    const host::Rect chartBounds = chart ? chart->view()->bounds() : host::Rect();
    // shared_from_this works only once a shared pointer owns the controller, which is why the bar
    // is built here and not in the constructor.
    menuButtons_ = std::make_shared<UgcMenuButtonsView>(
        host::Rect(0, chartBounds.height() - kBarHeightPt, chartBounds.width(), kBarHeightPt),
        std::static_pointer_cast<UgcOverlayController>(shared_from_this()));
    const host::ImageRef icon = CreateIcon();
    const host::Rect frame(0, 0, kIconSidePt, kIconSidePt);
    blockedViewer_ = std::make_shared<UgcOverlayItemView>(frame, icon);
    blockedViewer_->shouldMove = false;
    blockedViewer_->setShouldScaleOnMpuChange(false);
    blockedViewer_->delegate = this;
    blockedViewer_->setEasyViewScaleFactor(1);
    viewer_ = std::make_shared<UgcOverlayItemView>(frame, icon);
    viewer_->shouldMove = true;
    viewer_->setShouldScaleOnMpuChange(false);
    viewer_->delegate = this;
    viewer_->linkedToGPS = false;
    // Takes the button from the bar, so the bar has to be built before this icon.
    viewer_->confirmButton = menuButtons_->toGPSButton();
    viewer_->setEasyViewScaleFactor(1);
    viewer_->showPositionLabel(true);
}

void UgcOverlayController::showForItem(const std::shared_ptr<OrviItemGeoStandard>& item) {
    const auto chart = MoveChart();
    // The icons and the bar are used below without further checks, and built_ is what guarantees
    // that they exist. A refused call leaves the chart and any earlier object untouched.
    if (!item || !built_ || !chart) return;
    object_ = item;
    if (const auto& consoles = chart->consoleController()) consoles->setContainerIsHidden(true);
    if (const auto& distance = chart->distanceOverlayController()) distance->setHidden(true);
    // Both icons start on the object. The fixed one keeps this position for the whole mode, and
    // showForRingAndPosition reads the old place from it.
    blockedViewer_->setGeoPosition(item->geoPoint);
    viewer_->setGeoPosition(item->geoPoint);
    // The label was created with the icon, when no object was known, so its text has to be set
    // again for this position.
    viewer_->setLabelText(CoordinateText(viewer_->geoPosition()));
    // Turning a phone would lay the bar out under the finger mid-move. The
    // map is shortened first: shortening it allows rotation again, which on
    // a phone would undo the switch at once.
    SlideMap(-static_cast<float>(kBarHeightPt));
    ChartViewControllerWrapper::setAutorotateOrientation(OnPad());
    ChartViewControllerWrapper::hideMapButtons(kMoveHiddenButtons);
    if (OrviMainViewContainer* container = MoveContainer()) {
        container->setLeftContainerHidden(true);
        container->setBottomUnsafeAreaBackgroundColor(
            lumetta::CommonPalette::secondary_background(), StripEffect::None);
    }
    const auto manager = Quenmar::getMapManagerIstance();
    // Read after the map has been shortened, because the bar's top edge goes where the map ends.
    // The chart's own bounds serve when there is no map view.
    const double mapHeight = manager && manager->mapView() ? manager->mapView()->frame().height()
                                                           : chart->view()->bounds().height();
    const double mapWidth = manager && manager->mapView() ? manager->mapView()->frame().width()
                                                          : chart->view()->bounds().width();
    menuButtons_->setFrame(host::Rect(0, mapHeight, mapWidth, kBarHeightPt));
    menuButtons_->hideSeparator(true);
    chart->view()->addSubview(menuButtons_);
    addSubviewToOverlayView(blockedViewer_);
    addSubviewToOverlayView(viewer_);
    ApplicationStatus::defaultInstance().setStatus(kStatusUGCMove, true);
}

void UgcOverlayController::StartObservingGps() {
    // Pressing the GPS button again while fixes are already observed must not register a second
    // callback.
    if (gpsObserver_) return;
    gpsObserver_ = std::make_shared<int>(0);
    host::NotificationCenter::defaultCenter().addObserver(
        gpsObserver_.get(), kGpsUpdateNotification, nullptr,
        [this](const host::Notification&) { gpsUpdate(); });
}

void UgcOverlayController::StopObservingGps() {
    if (!gpsObserver_) return;
    // The key is the address of this integer, so the observer is removed first and the integer
    // released after.
    host::NotificationCenter::defaultCenter().removeObserver(gpsObserver_.get());
    gpsObserver_.reset();
}

// Ends both halves of the link together: the fixes are no longer observed and the icon no longer
// counts as linked. It may be called when no link exists.
void UgcOverlayController::Unlink() {
    StopObservingGps();
    if (viewer_) viewer_->linkedToGPS = false;
}

// The common end of confirming and cancelling. It expects showForItem to have run, since the map
// is slid back without asking whether the mode was open.
void UgcOverlayController::hide() {
    Unlink();
    if (blockedViewer_) removeSubviewFromOverlayView(blockedViewer_);
    if (viewer_) removeSubviewFromOverlayView(viewer_);
    if (menuButtons_) menuButtons_->removeFromSuperview();
    ChartViewControllerWrapper::setAutorotateOrientation(true);
    SlideMap(static_cast<float>(kBarHeightPt));
    if (OrviMainViewContainer* container = MoveContainer())
        container->setLeftContainerHidden(false);
    ChartViewControllerWrapper::setMapButtonsVisible();
    // Anything that still needs the object, such as the ring animation, has to run before this
    // point.
    object_.reset();
    if (const auto chart = MoveChart()) {
        if (const auto& consoles = chart->consoleController())
            consoles->setContainerIsHidden(false);
        const auto& distanceButton = chart->distanceButton();
        // Opening the mode hides the distance overlay in every case; it comes back only if its
        // button is still selected, so an overlay the user had switched off stays hidden.
        if (distanceButton && distanceButton->isSelected()) {
            if (const auto& distance = chart->distanceOverlayController())
                distance->setHidden(false);
        }
    }
    ApplicationStatus::defaultInstance().setStatus(kStatusUGCMove, false);
    if (OrviMainViewContainer* container = MoveContainer()) {
        container->setBottomUnsafeAreaBackgroundColor(host::Color::clearColor(), StripEffect::None);
    }
}

void UgcOverlayController::confirmAction() {
    // With no object the whole step is skipped and the call only closes the mode.
    if (object_ && viewer_) {
        const ::OrviMercatorPoint to = viewer_->geoPosition();
        const ::OrviMercatorPoint from = blockedViewer_->geoPosition();
        (void)from;
        const std::string nickname =
            AuthenticationManager::defaultAuthenticationManager().getCurrentNickname();
        // The upload, the rings and the redraw depend on this call's success; a refusal goes
        // straight to hide.
        if (object_->moveObjectWithPositionXmm(to.x, to.y, nickname)) {
            if (const auto ugc = Quenmar::getUgcConnectionManagerInstance()) ugc->uploadUgcFiles();
            // Must come before hide, because the choice of a second ring reads object_.
            showForRingAndPosition(to, 1);
            if (const auto manager = Quenmar::getMapManagerIstance()) {
                // The stored tiles and the zoom cache are emptied before the redraw is asked for,
                // so that it does not reuse pictures showing the object at its old place.
                manager->deleteDBTiles();
                manager->emptyZoomCache();
                manager->softReDrawAllTile();
            }
        }
    }
    // A refused move ends the mode as Cancel does: the object stays put.
    hide();
}

void UgcOverlayController::cancelAction() { hide(); }

void UgcOverlayController::confirmActionGPS() {
    GpsService& gps = SharedGpsService();
    const int authorization = gps.authorizationStatus();
    // The authorization, the accuracy and the presence of a fix are tested in turn. Each failure
    // shows an alert and returns before the icon, the link or the observer is touched.
    if (authorization == 0 || authorization == 1 || authorization == 2) {
        ORVIAlertController::presentDismissableAlertWithTitle(
            "Gps",
            Localized("Allow this app to determine your location activating Location Services in "
                      "your device Settings menu."),
            nullptr);
        return;
    }
    if (gps.accuracyAuthorization() == 1) {
        ShowAccuracyAuthorizationAlert();
        return;
    }
    const auto location = gps.currentLocation();
    if (!location) {
        ORVIAlertController::presentDismissableAlertWithTitle(
            "Gps", Localized("Unable to determine your location, please try again later"), nullptr);
        return;
    }
    StartObservingGps();
    // Stored before the icon is moved and linked, because iconDidMove and gpsUpdate compare the
    // icon's position with this value.
    currentPosition_ = OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                                       location->coordinate.longitude);
    viewer_->setGeoPosition(currentPosition_);
    viewer_->linkedToGPS = true;
    if (const auto manager = Quenmar::getMapManagerIstance()) {
        if (OrviMapView* map = manager->orviMapView()) map->animatedSetGeoCenter(currentPosition_);
    }
    viewer_->setLabelText(CoordinateText(viewer_->geoPosition()));
}

void UgcOverlayController::gpsUpdate() {
    const auto location = SharedGpsService().currentLocation();
    // Without a fix nothing changes, and an existing link waits for the next notification.
    if (!location || !viewer_) return;
    // Overwritten before the comparison below, so the icon is checked against the new fix. On a
    // pad with the icon at A, another fix at A keeps the link, while a fix at B ends it.
    currentPosition_ = OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                                       location->coordinate.longitude);
    viewer_->actualPosition = currentPosition_;
    // A pad keeps the icon linked while it still stands on the fix; a phone
    // lets go at the next fix.
    if (OnPad() && viewer_->linkedToGPS && viewer_->geoPosition() == currentPosition_) return;
    // The icon itself is not moved by later fixes: it stays where the button put it, and following
    // the user again takes another press.
    Unlink();
}

void UgcOverlayController::gpsBecomeActive() {
    // The observers are registered in the constructor, so a notification can arrive before the bar
    // has been built.
    if (!menuButtons_) return;
    // The service is asked again instead of relying on the notification alone. Only the button's
    // look changes here; confirmActionGPS makes its own checks when it is pressed.
    menuButtons_->toGPSButton()->setAlpha(SharedGpsService().locationServicesAvailable() ? 1.0
                                                                                         : 0.6);
}

void UgcOverlayController::gpsBecomeInactive() {
    if (menuButtons_) menuButtons_->toGPSButton()->setAlpha(0.6);
}

void UgcOverlayController::iconDidMove(OrviOverlayItemView& item, ::OrviMercatorPoint) {
    // The fixed icon and the rings have this same delegate, and only the movable icon may change
    // the label or the link.
    if (&item != viewer_.get()) return;
    // The comparison is exact, so a drag that takes the icon off the last fix at all ends the
    // link. A report with the icon still on the fix keeps it.
    if (viewer_->linkedToGPS && !(viewer_->geoPosition() == currentPosition_)) Unlink();
    viewer_->setLabelText(CoordinateText(viewer_->geoPosition()));
}

std::shared_ptr<OrviOverlayItemView> UgcOverlayController::MakeRing(
    ::OrviMercatorPoint at, const std::optional<std::string>& image) {
    // The ring is on the overlay as soon as this returns. The caller keeps the pointer, since
    // animationStopped needs it to take the ring off again.
    auto ring = std::make_shared<OrviOverlayItemView>(host::Rect(0, 0, kRingSidePt, kRingSidePt),
                                                      at, image ? RingImage(*image) : nullptr);
    ring->delegate = this;
    ring->shouldScale = false;
    ring->setShouldScaleOnMpuChange(false);
    ring->shouldMove = false;
    ring->setEasyViewScaleFactor(1);
    addSubviewToOverlayView(ring);
    return ring;
}

void UgcOverlayController::showForRingAndPosition(::OrviMercatorPoint point, int operation) {
    const std::optional<std::string> image = RingImageName(operation);
    ring2_.reset();
    // Confirming a move passes operation 1: a green ring marks the new position, and a red one is
    // added at the old position when hasBeenAdded() is false for the object.
    if (operation == 1 && object_ && !object_->hasBeenAdded() && blockedViewer_) {
        ring2_ = MakeRing(blockedViewer_->geoPosition(), std::string("redRing.png"));
    }
    ring1_ = MakeRing(point, image);
    host::ViewAnimationOptions options;
    options.durationS = kRingGrowS;
    options.repeatCount = kRingRepeats;
    options.curve = host::TimingCurve::Linear;
    // The animation block captures this list by value, so the rings stay alive for it even if the
    // members are reset meanwhile.
    std::vector<std::shared_ptr<OrviOverlayItemView>> rings{ring1_};
    if (ring2_) rings.push_back(ring2_);
    for (const auto& ring : rings) {
        // The starting state has to be set before the animation: a tenth of the size and opaque.
        // Each run then grows the ring to full size while it fades to nothing.
        ring->setTransform(host::AffineTransform::scale(0.1, 0.1));
        ring->setAlpha(1);
    }
    // A weak pointer, so the animation does not keep the controller alive, and its end is ignored
    // when the controller is already gone.
    std::weak_ptr<OrviOverlayController> weak = shared_from_this();
    host::View::animate(
        options,
        [rings] {
            for (const auto& ring : rings) {
                ring->setTransform(host::AffineTransform::identity());
                ring->setAlpha(0);
            }
        },
        [weak](bool) {
            if (const auto self = weak.lock()) {
                std::static_pointer_cast<UgcOverlayController>(self)->animationStopped();
            }
        });
}

void UgcOverlayController::animationStopped() {
    // The rings are taken off the overlay before the members are cleared, since the removal needs
    // the pointers. The second is null when only one ring was shown.
    if (ring1_) removeSubviewFromOverlayView(ring1_);
    if (ring2_) removeSubviewFromOverlayView(ring2_);
    ring1_.reset();
    ring2_.reset();
}

}  // namespace brisel
