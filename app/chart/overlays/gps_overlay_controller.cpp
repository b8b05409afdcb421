/*
 * Shows the boat at the latest GPS position with a line along its course, and adapts both to the
 * map link mode. updateGpsPosition feeds each fix into the item view and velocity_, while
 * LinkMapModeChanged reacts to mode notifications. The course line has two forms: an image inside
 * the item view while the boat lies in the visible square, and gpsLine_, rebuilt in
 * updateShapeLayers, when it lies outside. The item view exists only after controllerDidSuscribed,
 * so methods that use it test for null first.
 */
#include "app/chart/overlays/gps_overlay_controller.h"

#include <cmath>
#include <cstdlib>

#include "app/chart/chart_images.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/tracks/gps_service.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/view/host_animation.h"
#include "host/window/host_scene.h"

namespace brisel {
namespace {

constexpr double kDegreesToRadians = 0.017453293;
constexpr const char* kHideLineDirection = "hideLineDirectionWithDelay";

// The 2 point stroke is centred at 1.5 in an image 3 points wide, which leaves half a point free
// on either side. Returns null without a valid context.
host::ImageRef DirectionLineImage(double length) {
    host::GraphicsContext context({3, length}, 2.0);
    if (!context.isValid()) return nullptr;
    host::Path line;
    line.moveTo({1.5, 0});
    line.lineTo({1.5, length});
    context.setStrokeColor(GpsLineColor());
    context.setLineWidth(2.0);
    context.strokePath(line);
    return context.makeImage();
}

bool CompassOn() { return SharedGpsService().isCompassOn(); }

std::shared_ptr<OrviMapManager> MapManager() { return Quenmar::getMapManagerIstance(); }

}  // namespace

// Shared by the direction image and gpsLine_, so the line keeps its colour when one form takes
// over from the other.
host::Color GpsLineColor() {
    return host::Color::rgba(0.9176470588235294, 0.0196078431372549, 0.0196078431372549, 1.0);
}

// --- the boat's item view

GpsOverlayItemView::GpsOverlayItemView(const host::Rect& frame, ::OrviMercatorPoint position,
                                       host::ImageRef image)
    : OrviOverlayItemView(frame, position, nullptr) {
    // The direction line reaches far beyond the boat's small frame and would be cut off by
    // clipping.
    setClipsToBounds(false);
    setShouldScaleOnMpuChange(false);
    shouldRotate = true;
    const host::Rect box(0, 0, frame.width(), frame.height());
    // Boat, line and heading image sit in gpsView_, so its transform turns them together, apart
    // from the item view's own transform.
    gpsView_ = std::make_shared<host::View>(box);
    gpsView_->setUserInteractionEnabled(false);
    positionImage_ = std::make_shared<host::ImageView>(box);
    positionImage_->setImage(std::move(image));
    const bool pad = host::Device::Current().Profile().idiom == host::UserInterfaceIdiom::kPad;
    const double length = pad ? 1450 : 725;
    directionImage_ = std::make_shared<host::ImageView>(host::Rect(0, 0, 3, length));
    directionImage_->setImage(DirectionLineImage(length));
    // Anchored at its bottom middle, the line has its lower end on the boat's centre and swings
    // around it when gpsView_ turns.
    directionImage_->layer().setAnchorPoint({0.5, 1.0});
    directionImage_->setCenter({box.midX(), box.midY()});
    directionImage_->setHidden(true);
    gpsView_->addSubview(directionImage_);
    gpsView_->addSubview(positionImage_);
    addSubview(gpsView_);
}

// Stores a changed angle in every mode but turns gpsView_ only when neither the compass nor the
// tested link mode is in charge. mapIsGoingToTrasform and resetTransformForCompassOFF apply the
// stored value later.
void GpsOverlayItemView::setAngle(double degrees) {
    if (degrees == angle_) return;
    angle_ = degrees;
    if (!CompassOn() && !OrviMapController::checkMapLinkMode(kLinkCourseUp | kLinkFollow)) {
        host::ViewAnimationOptions options;
        options.durationS = 0.3;
        const double radians = degrees * kDegreesToRadians;
        host::View::animate(options, [this, radians] {
            gpsView_->setTransform(host::AffineTransform::rotation(radians));
        });
    }
}

void GpsOverlayItemView::mapIsGoingToTrasform(const host::AffineTransform& change) {
    OrviOverlayItemView::mapIsGoingToTrasform(change);
    // The rotation is set, not added to the last one. In these modes gpsView_ takes the negated
    // angle of the map's change and the course plays no part; otherwise the stored course applies,
    // 90 degrees being about 1.571 radians.
    if (CompassOn() ||
        OrviMapController::getCurrentMapLinkMode() == (kLinkCourseUp | kLinkFollow)) {
        gpsView_->setTransform(
            host::AffineTransform::rotation(-OrviCGUtilities::getAngleForTransform(change)));
    } else {
        gpsView_->setTransform(host::AffineTransform::rotation(angle_ * kDegreesToRadians));
    }
}

// Replaces the previous heading image; null just removes it. Index 0 puts the new one beneath the
// line and the boat.
void GpsOverlayItemView::setHedingImage(host::ImageRef image) {
    if (headingImage_) headingImage_->removeFromSuperview();
    headingImage_.reset();
    if (!image) return;
    headingImage_ = std::make_shared<host::ImageView>(image);
    headingImage_->sizeToFit();
    headingImage_->layer().setAnchorPoint({0.5, 1.0});
    headingImage_->setCenter({gpsView_->bounds().midX(), gpsView_->bounds().midY()});
    gpsView_->insertSubview(headingImage_, 0);
}

void GpsOverlayItemView::setHedingImageHidden(bool hidden) {
    if (headingImage_) headingImage_->setHidden(hidden);
}

void GpsOverlayItemView::setDirectionLineHidden(bool hidden) { directionImage_->setHidden(hidden); }

void GpsOverlayItemView::resetTransformForCompassON() { setTransform(fakeIdentity()); }

void GpsOverlayItemView::resetTransformForCompassOFF() {
    setTransform(fakeIdentity());
    // setAngle may have stored a course without turning gpsView_ while the compass or course up
    // was on, so it is applied here at once.
    gpsView_->setTransform(host::AffineTransform::rotation(angle_ * kDegreesToRadians));
}

// --- the overlay

GpsOverlayController::GpsOverlayController() : gpsLine_(std::make_shared<OrviShapeLayer>()) {
    gpsLine_->setFrame(host::Rect(0, 0, 0, 0));
    gpsLine_->setLineWidth(2.0);
    gpsLine_->setStrokeColor(GpsLineColor());
    gpsLine_->setFillColor(std::nullopt);
    host::NotificationCenter::defaultCenter().addObserver(
        this, kLinkMapModeChangedNotification, nullptr, [this](const host::Notification& n) {
            // A notification without a mode counts as 0, which matches no branch in
            // LinkMapModeChanged and changes nothing.
            LinkMapModeChanged(
                static_cast<std::int32_t>(n.userInfo.getInt(kLinkMapModeKey).value_or(0)));
        });
}

// The observer and the delayed hide both capture this, so they must be gone before the object is.
GpsOverlayController::~GpsOverlayController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    host::cancelPreviousPerformRequests(this);
}

void GpsOverlayController::controllerDidSuscribed() {
    addShapelayerToOverlayView(gpsLine_);
    const host::ImageRef boat = ChartImage("gps.png");
    const host::Size size = boat ? boat->size() : host::Size{30, 30};
    ::OrviMercatorPoint at{0, 0};
    if (const auto location = SharedGpsService().currentLocation()) {
        at = OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                             location->coordinate.longitude);
    }
    itemView_ =
        std::make_shared<GpsOverlayItemView>(host::Rect(0, 0, size.width, size.height), at, boat);
    itemView_->setHedingImage(ChartImage("00711_compass_heading.png"));
    itemView_->setHedingImageHidden(true);
    addSubviewToOverlayView(itemView_);
    setHidden(!SharedGpsService().isGpsOn());
}

bool GpsOverlayController::BoatMovesWithoutCompass() const {
    return velocity_ >= kBoatMovingSpeedMps && !CompassOn();
}

void GpsOverlayController::gpsActivated() { setHidden(false); }

void GpsOverlayController::gpsDeactivated() {
    if (itemView_) {
        itemView_->setAngle(0);
        itemView_->setDirectionLineHidden(true);
    }
    setHidden(true);
}

void GpsOverlayController::gpsFixed() {
    // Moves the boat before the overlay is shown, so it does not appear at its old place first.
    updateGpsPosition();
    setHidden(false);
}

void GpsOverlayController::gpsFixing() { setHidden(true); }

void GpsOverlayController::locationServiceShutDown() { setHidden(true); }

void GpsOverlayController::updateGpsPosition() {
    const auto location = SharedGpsService().currentLocation();
    if (!location || !itemView_) return;
    velocity_ = location->speedMps;
    itemView_->setGeoPosition(OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                                              location->coordinate.longitude));
    // Each fix restarts the ten seconds: with fixes at 0, 4 and 8 s and none after, the line is
    // hidden at 18 s, unless course up is on.
    host::cancelPreviousPerformRequests(this, kHideLineDirection, {});
    host::performAfterDelay(this, kHideLineDirection, {}, host::seconds(10.0), [this] {
        if (itemView_ && !OrviMapController::checkMapLinkMode(kLinkCourseUp)) {
            itemView_->setDirectionLineHidden(true);
        }
    });
    if (BoatMovesWithoutCompass()) {
        itemView_->setDirectionLineHidden(false);
    } else {
        itemView_->setDirectionLineHidden(!OrviMapController::checkMapLinkMode(kLinkCourseUp));
    }
    // A negative speed meets neither condition, so the last angle stays; at exactly 0 the boat
    // turns back to 0 degrees.
    if (location->speedMps > 0) {
        itemView_->setAngle(location->courseDeg);
    } else if (location->speedMps == 0) {
        itemView_->setAngle(0);
    }
    if (IconOutsideVisibleSquare()) setOverlayNeedsDisplay();
}

// The square's edges count as inside: centre x 1000 and side 400 cover 800 to 1200, and 1201 is
// outside. Without a manager or item view the answer is false, as for a boat in view.
bool GpsOverlayController::IconOutsideVisibleSquare() const {
    const auto manager = MapManager();
    if (!manager || !itemView_) return false;
    const OrviMercatorSquare square = manager->extents();
    const std::int32_t half = square.side / 2;
    const ::OrviMercatorPoint p = itemView_->geoPosition();
    const bool inside = square.center.x - half <= p.x && p.x <= square.center.x + half &&
                        square.center.y - half <= p.y && p.y <= square.center.y + half;
    return !inside;
}

void GpsOverlayController::updateShapeLayers() {
    // Clearing the path first means that the early returns below leave no outdated line.
    gpsLine_->setPath(nullptr);
    if (hidden() || !itemView_) return;
    if (!IconOutsideVisibleSquare()) {
        if (BoatMovesWithoutCompass()) itemView_->setDirectionLineHidden(false);
        return;
    }
    if (!BoatMovesWithoutCompass() && !OrviMapController::checkMapLinkMode(kLinkCourseUp)) return;
    itemView_->setDirectionLineHidden(true);
    const auto manager = MapManager();
    if (!manager) return;
    const OrviMercatorSquare square = manager->extents();
    const ::OrviMercatorPoint boat = itemView_->geoPosition();
    const auto angle = static_cast<float>(itemView_->angle());
    if (!checkDistanceBetweenLineAndSquare(square, boat, angle)) return;
    ::OrviMercatorPoint crossings[2];
    if (!OrviLineIntersectingSquare(square, boat, crossings, angle)) return;
    const ::OrviMercatorPoint first = crossings[0];
    const ::OrviMercatorPoint second = crossings[1];
    const std::int32_t bearing = OrviMercatorPointsBearing(boat, first);
    // Keeps the line only if the first crossing lies along the course and not behind the boat:
    // course 90 and bearing 270 differ by 180, so nothing is drawn. The cast drops decimals, so a
    // difference of 4.9 passes and 5 does not.
    if (std::abs(static_cast<int>(bearing - itemView_->angle())) > 4) return;
    auto path = std::make_shared<host::Path>();
    path->moveTo(nearViewPointForGeoPoint(first));
    path->lineTo(nearViewPointForGeoPoint(second));
    gpsLine_->setPath(std::move(path));
}

void GpsOverlayController::GeoPointDidUpdate() {
    OrviOverlayController::GeoPointDidUpdate();
    if (IconOutsideVisibleSquare()) setOverlayNeedsDisplay();
}

void GpsOverlayController::LinkMapModeChanged(std::int32_t mode) {
    if (!itemView_) return;
    const auto manager = MapManager();
    OrviMapView* map = manager ? manager->orviMapView() : nullptr;
    // Course up is tested first and wins if several bits are set. It recentres the map only
    // together with the follow bit, while compass centres on the boat whatever that bit says.
    if ((mode & kLinkCourseUp) != 0) {
        itemView_->setHedingImageHidden(true);
        itemView_->resetTransformForCompassON();
        itemView_->setDirectionLineHidden(false);
        if ((mode & kLinkFollow) != 0 && map != nullptr) {
            if (const auto centre = gpsMovedGeoCenterForZoomWithRatio(1.0f)) {
                map->animatedSetGeoCenter(*centre);
            }
        }
    } else if ((mode & kLinkNorthUp) != 0) {
        itemView_->setHedingImageHidden(true);
        itemView_->resetTransformForCompassOFF();
        if (velocity_ > kBoatMovingSpeedMps) itemView_->setDirectionLineHidden(false);
    } else if ((mode & kLinkCompass) != 0) {
        if (map != nullptr) map->animatedSetGeoCenter(itemView_->geoPosition());
        itemView_->setHedingImageHidden(false);
        itemView_->resetTransformForCompassON();
        itemView_->setDirectionLineHidden(true);
    }
}

::OrviMercatorPoint GpsOverlayController::gpsGeoCenter() const {
    return itemView_ ? itemView_->geoPosition() : ::OrviMercatorPoint{0, 0};
}

// Gives a centre ahead of a moving boat, so more chart shows in the direction of travel. The shift
// is 65 points, 38 in landscape, divided by ratio and cut to an integer: ratio 2 gives 32 or 19.
// View y grows downwards, hence the minus: at ratio 1 in portrait, course 0 shifts up by 65 and
// course 90 right by 65. Without speed, with the compass on or with a ratio of 0 or less, it is
// the boat's own position.
std::optional<::OrviMercatorPoint> GpsOverlayController::gpsMovedGeoCenterForZoomWithRatio(
    float ratio) const {
    if (!itemView_) return std::nullopt;
    if (velocity_ <= 0 || CompassOn() || ratio <= 0) return itemView_->geoPosition();
    const host::InterfaceOrientation o = host::WindowScene::foregroundActiveInterfaceOrientation();
    const bool landscape = o == host::InterfaceOrientation::LandscapeLeft ||
                           o == host::InterfaceOrientation::LandscapeRight;
    const auto d = static_cast<int>((landscape ? 38.0 : 65.0) / ratio);
    const double a = itemView_->angle() * kDegreesToRadians;
    const host::Point p = viewPointForGeoPoint(itemView_->geoPosition());
    return geoPointForViewPoint({p.x + d * std::sin(a), p.y - d * std::cos(a)});
}

// Shows the overlay without asking for the GPS state.
void GpsOverlayController::setGeoCenterWithPoint(::OrviMercatorPoint point) {
    if (itemView_) itemView_->setGeoPosition(point);
    setHidden(false);
}

void GpsOverlayController::setDirectionWithAngle(double degrees) {
    if (itemView_) itemView_->setAngle(degrees);
}

bool GpsOverlayController::isGPSIconVisible() const {
    const auto manager = MapManager();
    if (!manager || !itemView_ || !manager->mapView() || itemView_->superview() == nullptr) {
        return false;
    }
    // The item's centre is in its superview's coordinates and has to be converted before it is
    // compared with the map view's bounds. Only the centre decides, edges included, so a boat
    // partly in view with its centre outside counts as not visible.
    const host::Point c =
        itemView_->superview()->convertPointTo(itemView_->center(), manager->mapView().get());
    const host::Rect b = manager->mapView()->bounds();
    return c.x >= b.minX() && c.x <= b.maxX() && c.y >= b.minY() && c.y <= b.maxY();
}

}  // namespace brisel
