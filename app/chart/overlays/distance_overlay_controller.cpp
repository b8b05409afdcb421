/*
 * Measures the distance and bearing between two draggable pins on the chart, joins them with a
 * line and shows both values in a balloon on the selected pin. The start calls place the pins,
 * select pin B, which builds the balloon, and then unhide everything; stop hides it all again and
 * drops the balloon. Drags, GPS notifications and unit changes end in setInfos, which reads both
 * pins' map positions and rewrites the texts. At most one pin at a time is linked to the GPS
 * position and follows it. The balloon's tag tells which pin carries it, and that decides the
 * direction of the bearing.
 */
#include "app/chart/overlays/distance_overlay_controller.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "app/chart/chart_internal.h"
#include "app/chart/views/distance_balloon_view.h"
#include "app/settings/setup_model.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/tracks/gps_service.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "app/ui/orvi_small_views.h"
#include "app/ui/orvi_units_converter.h"
#include "app/ui/orvi_value_texts.h"
#include "app/ui/stand_in_images.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/foundation/host_notification_center.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"

namespace brisel {
namespace {

// The first three factors convert from nautical miles. The last two convert a value already in
// kilometres or statute miles, so 0.05 statute miles becomes 0.05 * 5280 = 264 ft.
constexpr double kKilometresPerNauticalMile = 1.8522700032;
constexpr double kStatuteMilesPerNauticalMile = 1.1511900425;
constexpr double kFeetPerNauticalMile = 6076.14829;
constexpr double kFeetPerStatuteMile = 5280;
constexpr double kMetresPerKilometre = 1000;
// Below a tenth of the unit the read-out changes to metres or feet.
constexpr double kSmallUnitLimit = 0.1;

// A parameter that is missing or has no integer form reads as 0. For lengthUnit that is no known
// unit, and for displayMode it selects the white line.
std::int64_t IntegerParameter(std::string_view key) {
    const auto value = Quenmar::parameterValueForKey(key);
    return value ? value->ToInteger().value_or(0) : 0;
}

// The pins' pictures: a purple pin for the one that carries the balloon, a
// grey one for the other. The point of the pin is the middle of the view,
// where its position lies, so the line ends on it.
host::ImageRef PinImage(const std::string& name) {
    // Any name other than "pinPurple" gives the grey pin, which is how "pinattach.png" gets its
    // picture.
    const bool purple = name == "pinPurple";
    const double w = PinOverlayItemView::kWidth;
    const double h = PinOverlayItemView::kHeight;
    host::GraphicsContext c({w, h}, 2.0);
    if (!c.isValid()) return nullptr;
    const double r = 11;
    const host::Point head{w / 2, h / 2 - 22};
    const host::Color fill =
        purple ? host::Color::rgba(0.49, 0.23, 0.75) : host::Color::rgba(0.45, 0.47, 0.5);
    host::Path body;
    body.moveTo({w / 2, h / 2});
    // The shoulders lie 0.7 * 11 = 7.7 to each side of and below the head's centre, about 10.9
    // from it. That is just inside the radius of 11, so the circle filled afterwards covers the
    // triangle's upper edge and the two shapes join without a gap.
    body.lineTo({head.x - r * 0.7, head.y + r * 0.7});
    body.lineTo({head.x + r * 0.7, head.y + r * 0.7});
    body.closeSubpath();
    c.setFillColor(fill);
    c.fillPath(body);
    c.fillEllipse(host::Rect(head.x - r, head.y - r, 2 * r, 2 * r));
    c.setStrokeColor(host::Color::whiteColor());
    c.setLineWidth(1.5);
    c.strokeEllipse(host::Rect(head.x - r, head.y - r, 2 * r, 2 * r));
    c.setFillColor(host::Color::whiteColor());
    c.fillEllipse(host::Rect(head.x - 4, head.y - 4, 8, 8));
    return c.makeImage();
}

// The interface texts; where the string tables have none, English.
std::string Text(const char* key, const char* english) {
    // A result equal to the key itself counts as a missing entry.
    const std::string text = chart_internal::Localized(key);
    return text == key ? english : text;
}

host::ImageRef Pin(std::string_view name) {
    static StandInImages images(PinImage);
    return images.get(name);
}

double PointDistance(host::Point a, host::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string Format(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

}  // namespace

// Converts to the chosen unit (1 kilometres, 2 nautical miles, 3 statute miles), then picks the
// precision by size: whole metres or feet below 0.1, one decimal below 10, whole units from there
// on. smallUnit is filled in only in the first case, so a caller must otherwise supply the unit's
// name. Any other lengthUnit gives nullopt.
std::optional<DistanceText> DistanceTextForNauticalMiles(float nauticalMiles,
                                                         std::int64_t lengthUnit) {
    double perUnit = 0;
    double smallPerUnit = 0;
    const char* small = nullptr;
    switch (lengthUnit) {
        case 1:
            perUnit = kKilometresPerNauticalMile;
            smallPerUnit = kMetresPerKilometre;
            small = "m";
            break;
        case 2:
            perUnit = 1;
            smallPerUnit = kFeetPerNauticalMile;
            small = "ft";
            break;
        case 3:
            perUnit = kStatuteMilesPerNauticalMile;
            smallPerUnit = kFeetPerStatuteMile;
            small = "ft";
            break;
        default:
            return std::nullopt;
    }
    // The distance is a single-precision value, so its seventh digit is
    // noise: without this a distance of exactly 0.25 km (0.2499999 after the
    // conversion) would read 0.2 instead of rounding its half up to 0.3.
    const double exact = nauticalMiles * perUnit;
    // Keeps six significant digits: 12.345678 has floor(log10) = 1, so digits is 10^4 and the
    // result 12.3457. Zero is handled apart because its logarithm is minus infinity.
    const double digits = exact > 0 ? std::pow(10.0, 5 - std::floor(std::log10(exact))) : 1.0;
    const auto v = static_cast<float>(std::round(exact * digits) / digits);
    DistanceText text;
    // With unit 1, 0.05 nautical miles is 0.0926135 km, below the limit, so about 92.6 is
    // formatted as metres without decimals. A distance of exactly 0.1 stays in the large unit,
    // since the float nearest 0.1 is slightly above the double it is compared with.
    if (v < kSmallUnitLimit) {
        text.value = Format(" %.0f", getApproxValue(static_cast<float>(v * smallPerUnit), 0));
        text.smallUnit = small;
    } else if (v < 10) {
        text.value = Format(" %0.1f", getApproxValue(v, 1));
    } else {
        text.value = Format(" %.0f", getApproxValue(v, 0));
    }
    return text;
}

std::string BearingText(std::int32_t bearing) {
    // -1 stands for no bearing and is shown as dashes instead of a number of degrees.
    if (bearing == -1) return "--";
    return std::to_string(bearing) + "\u00B0";
}

// --- the pin

PinOverlayItemView::PinOverlayItemView()
    : OrviOverlayItemView(host::Rect(0, 0, kWidth, kHeight), Pin("pinPurple")) {
    setEasyViewScaleFactor(1.0);
    shouldSelect = true;
    shouldMove = true;
    setShouldScaleOnMpuChange(false);
}

// The balloon is a subview that reaches outside the pin's own bounds, so its frame, which is in
// the pin's coordinates, is added to the touch area. That lets the pin be grabbed by its balloon.
// A frame of zero width means this pin carries none.
bool PinOverlayItemView::pointInside(host::Point p, const host::Event* event) const {
    return OrviOverlayItemView::pointInside(p, event) ||
           (balloonFrame.width() > 0 && balloonFrame.contains(p));
}

// --- the controller

DistanceOverlayController::DistanceOverlayController()
    : pinA_(std::make_shared<PinOverlayItemView>()),
      pinB_(std::make_shared<PinOverlayItemView>()),
      line_(std::make_shared<OrviShapeLayer>()) {
    // The observers capture this, so the destructor has to remove them before the controller goes
    // away.
    auto& center = host::NotificationCenter::defaultCenter();
    center.addObserver(this, kGpsUpdateNotification, nullptr,
                       [this](const host::Notification&) { gpsUpdate(); });
    center.addObserver(this, kGpsBecomeInactiveNotification, nullptr,
                       [this](const host::Notification&) { gpsBecomeInactive(); });
    center.addObserver(this, "setup_did_change", nullptr,
                       [this](const host::Notification& n) { setupDidChange(n); });
    // The tags are copied to the balloon when it is built and later identify the pin it stands on,
    // so they must differ.
    pinA_->setTag(0);
    pinB_->setTag(1);
    for (const auto& pin : {pinA_, pinB_}) pin->delegate = this;
    line_->setFillColor(std::nullopt);
    line_->setLineCap(host::LineCap::Round);
    line_->setLineWidth(2.0);
    line_->setStrokeColor(host::Color::blackColor());
    line_->setFrame(host::Rect(0, 0, 0, 0));
}

DistanceOverlayController::~DistanceOverlayController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    // The pins are shared pointers and may be held elsewhere for longer than the controller lives;
    // clearing the delegate keeps them from calling a destroyed object.
    for (const auto& pin : {pinA_, pinB_}) pin->delegate = nullptr;
}

host::Color DistanceOverlayController::getLineColor() {
    return IntegerParameter("displayMode") == 1 ? host::Color::blackColor()
                                                : host::Color::whiteColor();
}

// Stricter than OwnPosition, which returns a location without asking whether the GPS is on. Code
// that uses OwnPosition and depends on a running GPS has to test isGpsOn as well.
bool DistanceOverlayController::HasGpsFix() const {
    GpsService& gps = SharedGpsService();
    return gps.isGpsOn() && gps.currentLocation().has_value();
}

std::optional<::OrviMercatorPoint> DistanceOverlayController::OwnPosition() const {
    const auto location = SharedGpsService().currentLocation();
    if (!location) return std::nullopt;
    return OrviMercatorPointFromCLLocation(location->coordinate.latitude,
                                           location->coordinate.longitude);
}

// Compares addresses, so an item that is neither pin gives nullptr, on which the select and move
// handlers return early.
PinOverlayItemView* DistanceOverlayController::PinOf(OrviOverlayItemView& item) const {
    if (&item == pinA_.get()) return pinA_.get();
    if (&item == pinB_.get()) return pinB_.get();
    return nullptr;
}

void DistanceOverlayController::PlacePinsAroundCentre() {
    const host::Point c = getOverlayViewCenter();
    pinA_->setItemCenter({c.x - kPinOffsetPt, c.y});
    pinB_->setItemCenter({c.x + kPinOffsetPt, c.y});
}

void DistanceOverlayController::controllerDidSuscribed() {
    if (HasGpsFix()) {
        checkLinkToGps();
    } else {
        PlacePinsAroundCentre();
    }
    addSubviewToOverlayView(pinA_);
    addSubviewToOverlayView(pinB_);
    addShapelayerToOverlayView(line_);
}

::OrviMercatorPoint DistanceOverlayController::getA() const { return pinA_->geoPosition(); }
::OrviMercatorPoint DistanceOverlayController::getB() const { return pinB_->geoPosition(); }

// With a GPS position, pin A goes there and pin B to the middle of the map. If the position is
// already within kCentreTolerancePt of the middle, the pins would lie on top of each other, so B
// is shifted sideways instead. Without one, both pins stand either side of the centre.
void DistanceOverlayController::start() {
    const auto own = OwnPosition();
    if (SharedGpsService().isGpsOn() && own) {
        pinA_->setGeoPosition(*own);
        checkLinkToGps();
        const host::Point boat = viewPointForGeoPoint(*own);
        const host::Point c = getOverlayViewCenter();
        const auto manager = Quenmar::getMapManagerIstance();
        OrviMapView* map = manager ? manager->orviMapView() : nullptr;
        if (PointDistance(boat, c) > kCentreTolerancePt && map != nullptr) {
            pinB_->setGeoPosition(map->geoCenter());
        } else {
            pinB_->setItemCenter({c.x + kPinOffsetPt, c.y});
        }
    } else {
        PlacePinsAroundCentre();
    }
    iconDidSelect(*pinB_);
    setHidden(false);
    setOverlayNeedsDisplay();
    setInfos();
}

// Pin A starts at the GPS position when that is wanted and available, otherwise at the map's
// centre; with no map view it stays where it was. Pin B goes to the given target if there is one.
void DistanceOverlayController::startFromGpsPosition(bool fromGps,
                                                     const std::optional<::OrviMercatorPoint>& to) {
    const auto own = OwnPosition();
    if (fromGps && SharedGpsService().isGpsOn() && own) {
        pinA_->setGeoPosition(*own);
    } else {
        const auto manager = Quenmar::getMapManagerIstance();
        if (OrviMapView* map = manager ? manager->orviMapView() : nullptr) {
            pinA_->setGeoPosition(map->geoCenter());
        }
    }
    checkLinkToGps();
    if (to) {
        pinB_->setGeoPosition(*to);
    } else {
        // Placed from pin A's point on screen, which is where its position
        // lies now even while the pin itself waits for the next redraw.
        const host::Point a = viewPointForGeoPoint(pinA_->geoPosition());
        // Two offsets give the same gap as PlacePinsAroundCentre, which puts one offset on each
        // side.
        pinB_->setItemCenter({a.x + 2 * kPinOffsetPt, a.y});
    }
    iconDidSelect(*pinB_);
    setHidden(false);
    setOverlayNeedsDisplay();
    setInfos();
}

// start() selects pin B and shows the overlay; setA then moves both pins. Without a location the
// pins stay as start() placed them.
void DistanceOverlayController::orvTo(::OrviMercatorPoint target) {
    start();
    if (const auto own = OwnPosition()) setA(*own, target);
}

void DistanceOverlayController::setA(::OrviMercatorPoint a, ::OrviMercatorPoint b) {
    pinA_->setGeoPosition(a);
    pinB_->setGeoPosition(b);
    // Runs after both pins have their new positions, because it may move one of them onto the GPS
    // position; the texts are written last so that they include that.
    if (HasGpsFix()) checkLinkToGps();
    setOverlayNeedsDisplay();
    setInfos();
}

// Clears both balloon frames too, or the pins would go on taking touches where the balloon stood.
// The distance_ and heading_ blocks stay, so they can be set while balloon_ is null.
void DistanceOverlayController::RemoveBalloon() {
    if (!balloon_) return;
    balloon_->removeFromSuperview();
    balloon_.reset();
    pinA_->balloonFrame = host::Rect();
    pinB_->balloonFrame = host::Rect();
}

void DistanceOverlayController::stop() {
    setHidden(true);
    RemoveBalloon();
    unlinkConnectedPinFromGps();
}

// The balloon and its blocks do not exist before the first selection, hence the null checks.
void DistanceOverlayController::setHidden(bool hidden) {
    if (balloon_) balloon_->setHidden(hidden);
    if (distance_) distance_->setHidden(hidden);
    if (heading_) heading_->setHidden(hidden);
    OrviOverlayController::setHidden(hidden);
}

void DistanceOverlayController::overlayViewDidRotateFromInterfaceOrientation(std::int32_t) {
    setInfos();
}

void DistanceOverlayController::iconDidTouchBegan(OrviOverlayItemView& item) {
    touchedDistancePin_ = hidden() ? nullptr : PinOf(item);
}

void DistanceOverlayController::iconDidTouchEnd(OrviOverlayItemView&) {
    touchedDistancePin_ = nullptr;
}

void DistanceOverlayController::iconDidMove(OrviOverlayItemView& item, ::OrviMercatorPoint) {
    PinOverlayItemView* pin = PinOf(item);
    if (pin == nullptr) return;
    ChartViewControllerWrapper::hideCrossHairWithDuration(0.1);
    // Dragging the pin without the balloon selects it first, so the balloon moves over to the pin
    // in hand and the bearing turns round with it.
    if (!balloon_ || balloon_->tag() != pin->tag()) iconDidSelect(*pin);
    // Checked on every move: a pin dragged near the GPS position snaps onto it, and a linked pin
    // dragged far enough away is released.
    if (HasGpsFix()) checkLinkToGps();
    setOverlayNeedsDisplay();
    setInfos();
}

// Builds a new balloon on each call, with the distance block on the left and the bearing block on
// the right, and hangs it on the selected pin. The other pin turns grey. Items that are not one of
// the two pins are ignored.
void DistanceOverlayController::iconDidSelect(OrviOverlayItemView& item) {
    PinOverlayItemView* pin = PinOf(item);
    if (pin == nullptr) return;
    ChartViewControllerWrapper::hideCrossHairWithDuration(0.1);
    RemoveBalloon();
    distance_ = DistanceBalloonView::loadFromNib();
    distance_->nameLabel()->setText(Text("Distance", "Distance"));
    heading_ = DistanceBalloonView::loadFromNib();
    const auto& caption = heading_->nameLabel();
    caption->setText(Text("Beareing_DistanceBallon", "Bearing"));
    caption->setTextAlignment(host::TextAlignment::Center);
    host::Rect headingFrame = heading_->frame();
    headingFrame.origin.x += distance_->frame().width() + kBlockGapPt;
    // Measured with a practically unlimited width so that the caption's full length on one line
    // comes out. A translated caption longer than the minimum widens the block, and the
    // container's width below is computed from the result.
    const double captionWidth = OrviSizeWithFont(caption->text(), caption->font(),
                                                 host::Size{1e6, caption->frame().height()})
                                    .width;
    if (captionWidth > kBearingBlockMinWidthPt) headingFrame.size.width = captionWidth;
    heading_->setFrame(headingFrame);
    auto container = std::make_shared<host::View>(
        host::Rect(0, 0, distance_->frame().width() + kBlockGapPt + headingFrame.width(),
                   distance_->frame().height()));
    container->setBackgroundColor(host::Color::clearColor());
    container->addSubview(distance_);
    container->addSubview(heading_);
    balloon_ = PopOverBalloon::initWithContent(container, false);
    // The balloon's centre is its pointer's tip: the middle of the pin's top.
    balloon_->setCenter({pin->bounds().width() / 2, 0});
    // Has to run before setInfos, which takes the unit label's width from the frame set here.
    layoutBlocks();
    // Taken after the centre is set, since the frame depends on it.
    pin->balloonFrame = balloon_->frame();
    balloon_->setTag(pin->tag());
    pin->setImage(Pin("pinPurple"));
    PinOverlayItemView* other = pin == pinA_.get() ? pinB_.get() : pinA_.get();
    other->balloonFrame = host::Rect();
    iconDidDeSelect(*other);
    pin->addSubview(balloon_);
    // A pin can be selected while the overlay is hidden, as the start calls do; the balloon then
    // stays hidden until setHidden(false).
    balloon_->setHidden(hidden());
    setInfos();
    // Keeps the other pin from covering the balloon where the two are close. There is no parent
    // until the pin has been added to the overlay view.
    if (host::View* parent = pin->superview()) parent->bringSubviewToFront(pin);
}

void DistanceOverlayController::iconDidDeSelect(OrviOverlayItemView& item) {
    item.setImage(Pin("pinattach.png"));
}

// Puts each caption along the bottom of its block and the value at the top. The unit label gets
// the width of the distance block that the value leaves over.
void DistanceOverlayController::layoutBlocks() {
    for (const auto& block : {distance_, heading_}) {
        const double w = block->frame().width();
        const double h = block->frame().height();
        const auto& name = block->nameLabel();
        name->setFrame(host::Rect(0, h - name->frame().height(), w, name->frame().height()));
    }
    // A fresh block has no texts yet: it is laid out for the interface
    // file's sample texts, so that the unit keeps room beside a value.
    const auto sized = [](const host::Label& label, const char* sample) {
        return OrviSizeWithFont(label.text().empty() ? sample : label.text(), label.font());
    };
    const auto& value = distance_->valueLabel();
    const host::Size valueSize = sized(*value, "00.0");
    value->setFrame(host::Rect(0, 0, valueSize.width, valueSize.height));
    value->setTextAlignment(host::TextAlignment::Center);
    const auto& unit = distance_->unitLabel();
    unit->setFrame(host::Rect(valueSize.width, 0, distance_->frame().width() - valueSize.width,
                              valueSize.height));
    unit->setTextAlignment(host::TextAlignment::Center);
    const auto& bearing = heading_->valueLabel();
    const host::Size bearingSize = sized(*bearing, "000\u00B0");
    bearing->setFrame(host::Rect(0, 0, heading_->frame().width(), bearingSize.height));
}

// Recomputes both texts from the pins' map positions and centres them again. Call it after any
// change to a pin's position, the selected pin or the unit.
void DistanceOverlayController::setInfos() {
    if (!distance_ || !heading_) return;
    const auto& unit = distance_->unitLabel();
    const auto& value = distance_->valueLabel();
    // Set to the main unit first on every call and replaced by "m" or "ft" below if needed, so the
    // name returns once the distance grows past the small range. With an unknown lengthUnit the
    // value text is left as it was.
    unit->setText(UnitsConverter::getDistanceUnitString().value_or(""));
    const float d = OrviNMPointsDistance(pinA_->geoPosition(), pinB_->geoPosition());
    if (const auto text = DistanceTextForNauticalMiles(d, IntegerParameter("lengthUnit"))) {
        value->setText(text->value);
        if (text->smallUnit) unit->setText(*text->smallUnit);
    }
    // From the pin without the balloon to the pin that carries it.
    const bool onA = balloon_ && balloon_->tag() == pinA_->tag();
    const std::int32_t bearing =
        onA ? OrviMercatorPointsBearing(getB(), getA()) : OrviMercatorPointsBearing(getA(), getB());
    const auto& bearingLabel = heading_->valueLabel();
    bearingLabel->setText(BearingText(bearing));
    bearingLabel->setTextAlignment(host::TextAlignment::Center);
    heading_->unitLabel()->setHidden(true);
    host::Point bearingCentre = bearingLabel->center();
    bearingCentre.x = heading_->bounds().width() / 2;
    bearingLabel->setCenter(bearingCentre);
    // Value and unit form one group in the middle of the block.
    const host::Size w = OrviSizeWithFont(value->text(), value->font());
    const double U = unit->frame().width();
    const double H = unit->frame().height();
    // In a block 100 wide with a unit label of 70 and a value text of 20, left is 5: the value
    // spans 5 to 25 and the unit 25 to 95. The unit's width is written back unchanged, so repeated
    // calls do not shift the group.
    const double left = (distance_->frame().width() - U - w.width) / 2;
    value->setFrame(host::Rect(left, 0, w.width, w.height));
    value->setTextAlignment(host::TextAlignment::Center);
    unit->setFrame(host::Rect(w.width + left, 0, U, H));
    unit->setTextAlignment(host::TextAlignment::Center);
}

// Distances are measured on screen between the pins' view centres and the GPS point, so the range
// on the map shrinks as the user zooms in. An existing link is kept while its pin is within
// kGpsLinkDistancePt, even if the other pin is closer. When no pin is linked and both are in
// range, A wins. The linked pin is then put exactly on the GPS position.
void DistanceOverlayController::checkLinkToGps() {
    const auto own = OwnPosition();
    if (!own) return;
    const host::Point v = viewPointForGeoPoint(*own);
    const double dA = PointDistance(pinA_->center(), v);
    const double dB = PointDistance(pinB_->center(), v);
    if (connectedPin_ == pinA_.get() && dA >= kGpsLinkDistancePt) connectedPin_ = nullptr;
    if (connectedPin_ == pinB_.get() && dB >= kGpsLinkDistancePt) connectedPin_ = nullptr;
    if (connectedPin_ == nullptr) {
        if (dA < kGpsLinkDistancePt) {
            connectedPin_ = pinA_.get();
        } else if (dB < kGpsLinkDistancePt) {
            connectedPin_ = pinB_.get();
        }
    }
    if (connectedPin_ != nullptr) connectedPin_->setGeoPosition(*own);
}

// Moves the linked pin without checking its distance again, so a large jump between two fixes does
// not break the link.
void DistanceOverlayController::gpsUpdate() {
    const auto own = OwnPosition();
    if (!own || hidden()) return;
    if (connectedPin_ != nullptr) connectedPin_->setGeoPosition(*own);
    setOverlayNeedsDisplay();
    setInfos();
}

void DistanceOverlayController::gpsBecomeInactive() { unlinkConnectedPinFromGps(); }

void DistanceOverlayController::setupDidChange(const host::Notification& notification) {
    // Other senders may post under the same name, so the sender is compared by address. Without a
    // balloon there is nothing to refresh, because selecting a pin writes the texts anew.
    if (notification.object != &SetupModel::sharedInstance()) return;
    if (!notification.userInfo.contains("DistanceUnit_key") || !balloon_) return;
    setInfos();
    balloon_->setNeedsLayout();
}

void DistanceOverlayController::updateShapeLayers() {
    if (hidden()) return;
    // Read on each update, so a changed display mode shows the next time the line is updated.
    const host::Color colour = getLineColor();
    if (line_->strokeColor() != colour) line_->setStrokeColor(colour);
    const auto points = geoTracktoViewTrackForOverlayView({getA(), getB()});
    auto path = std::make_shared<host::Path>();
    // If the conversion fails or does not give both ends, the path stays empty and the previous
    // line disappears instead of remaining at an old place.
    if (points && points->size() == 2) {
        path->moveTo({(*points)[0].viewPointX, (*points)[0].viewPointY});
        path->lineTo({(*points)[1].viewPointX, (*points)[1].viewPointY});
    }
    line_->setPath(std::move(path));
    line_->setLineWidth(isEasyViewActive() ? 2 * easyViewScaleFactor : 2.0);
}

}  // namespace brisel
