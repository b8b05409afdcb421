/*
 * Shows an image at a geo position and keeps its place, size and angle right while the map moves.
 * Between redraws, mapIsGoingToTrasform places the view from lastIdentityPosition_ and the map's
 * transform, leaving that base unchanged. GeoPointDidUpdate then works out the position again from
 * geoPosition_ and makes it the new base. fakeIdentity_ carries the easy-view and ramp scaling
 * that other transforms build on. Touches become delegate calls, with selection delayed so that it
 * can be cancelled.
 */
#include "engine/api/map/orvi_overlay_item_view.h"

#include <cmath>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/runloop/host_run_loop.h"

namespace {

OrviOverlayItemMapSource& MapSource() {
    // Never destroyed: the map manager, itself kept until the process ends,
    // clears the source from its destructor, which may run after this
    // object's turn at exit.
    static auto* source = new OrviOverlayItemMapSource();
    return *source;
}

// Without a source the answer is 8000, beyond the 400 where the default ramp ends, so new items
// start at their smallest.
float CurrentMpu() {
    const auto& source = MapSource();
    return source.metersPerUnits ? source.metersPerUnits() : 8000.0f;
}

OrviContainerView* Container() {
    const auto& source = MapSource();
    return source.containerView ? source.containerView() : nullptr;
}

constexpr const char* kSelectNotice = "iconDidSelect";
constexpr const char* kDeselectNotice = "iconDidDeSelect";

}  // namespace

void OrviSetOverlayItemMapSource(OrviOverlayItemMapSource source) {
    MapSource() = std::move(source);
}

OrviOverlayItemView::OrviOverlayItemView(const host::Rect& frame) : host::View(frame) {
    setUserInteractionEnabled(false);
    setUp(0.4);
}

OrviOverlayItemView::OrviOverlayItemView(const host::Rect& frame, host::ImageRef image)
    : host::View(frame) {
    // Must come before setImage, which ends by applying a transform built from the fakeIdentity_
    // set here.
    setUp(0.4);
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
    shouldMove = false;
    setImage(std::move(image));
}

OrviOverlayItemView::OrviOverlayItemView(const host::Rect& frame, OrviMercatorPoint geoPosition,
                                         host::ImageRef image)
    : host::View(frame) {
    setUp(0.5);
    timeToSelectS = 0.2f;
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
    shouldMove = false;
    setGeoPosition(geoPosition);
    setImage(std::move(image));
}

OrviOverlayItemView::~OrviOverlayItemView() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
    host::RunLoop::main().cancelPerforms(this);
}

void OrviOverlayItemView::setUp(double maxScaleFactor) {
    host::NotificationCenter::defaultCenter().addObserver(
        this, "GeoPointDidUpdate", nullptr,
        [this](const host::Notification&) { GeoPointDidUpdate(); });
    isEasyViewActive_ = Quenmar::mapSettings().easyViewEnabled();
    easyViewScaleFactor_ = host::Device::Current().IsPad() ? 2.0 : 1.0;
    // rampFactor needs this value and the bounds from setScaleFactor, so both must come before
    // fakeIdentity_ is computed.
    metersPerUnits_ = CurrentMpu();
    if (OrviContainerView* container = Container()) {
        mapRotationAngle_ = OrviCGUtilities::getAngleForTransform(container->transform());
    }
    setScaleFactor(1.0, 40, maxScaleFactor, 400);
    setMinMpuForShow(0, MAX_METERS_PER_UNITS + 1);
    fakeIdentity_ = easy().scaled(rampFactor(metersPerUnits_), rampFactor(metersPerUnits_));
    setTransform(fakeIdentity_);
}

// Linear between the bounds and clamped outside them. With 1 at 40 and 0.4 at 400, an mpu of 220
// is halfway and gives 0.7. If the bounds are equal, one of the first two tests returns before the
// division by zero.
double OrviOverlayItemView::rampFactor(float mpu) const {
    if (mpu <= minMpuForScale_) {
        return minScaleFactor_;
    }
    if (mpu >= maxMpuForScale_) {
        return maxScaleFactor_;
    }
    return minScaleFactor_ + (maxScaleFactor_ - minScaleFactor_) * (mpu - minMpuForScale_) /
                                 (maxMpuForScale_ - minMpuForScale_);
}

host::AffineTransform OrviOverlayItemView::easy() const {
    return isEasyViewActive_
               ? host::AffineTransform::scale(easyViewScaleFactor_, easyViewScaleFactor_)
               : host::AffineTransform::identity();
}

// The overlay view turns with the map, so an item that should not rotate turns back by the same
// angle and stays upright.
host::AffineTransform OrviOverlayItemView::restingTransform() const {
    if (!shouldRotate && mapRotationAngle_ != 0) {
        return fakeIdentity_.rotated(-mapRotationAngle_);
    }
    return fakeIdentity_;
}

// Starts from the position at the last redraw, not the current centre, because t is relative to
// the drawn map; repeated calls in one gesture do not add up. Positions are measured from the
// middle of the superview. In a 320 by 480 parent, a base of (200, 240) under a zoom of 2 gives p
// = (40, 0), q = (80, 0) and a centre of (240, 240).
void OrviOverlayItemView::mapIsGoingToTrasform(const host::AffineTransform& t) {
    const double theta = OrviCGUtilities::getAngleForTransform(t);
    const host::Rect parent = superview() != nullptr ? superview()->bounds() : host::Rect{};
    const double w = parent.size.width;
    const double h = parent.size.height;
    const host::Point p{lastIdentityPosition_.x - w / 2, lastIdentityPosition_.y - h / 2};
    host::Point q{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
    if (theta != 0) {
        // The overlay view itself turns by theta.
        q = host::AffineTransform::rotation(-theta).apply(q);
    }
    // A zoom of 2 halves the metres per point, so 64 becomes 32. metersPerUnits_ keeps its value
    // from the last redraw, and a zoom of 0 skips the division.
    const double zoom = OrviCGUtilities::getXscaleFactorForTranform(t);
    const auto mpu = static_cast<float>(zoom != 0 ? metersPerUnits_ / zoom : metersPerUnits_);
    double u = 1.0;
    if (shouldScaleOnMpuChange_) {
        const double ramp = rampFactor(mpu);
        fakeIdentity_ = easy().scaled(ramp, ramp);
        u = zoom;
    } else if (shouldScale) {
        u = zoom;
    }
    if (shouldHideOnMpuChange) {
        // Both bounds are inclusive, and permanentlyHidden wins over them.
        setHidden(minMpuForShow_ > mpu || mpu > maxMpuForShow_ || permanentlyHidden);
    }
    host::AffineTransform x = fakeIdentity_;
    if (!shouldRotate && theta != 0) {
        x = x.rotated(-theta);
    }
    if (shouldScale) {
        x = x.scaled(u, u);
    }
    setTransform(x);
    mapRotationAngle_ = theta;
    setCenter({w / 2 + q.x, h / 2 + q.y});
}

void OrviOverlayItemView::GeoPointDidUpdate() {
    // A point parked by setGeoPosition during a map change takes effect now; only its y is
    // compared with the marker.
    if (pendingPosition_.y != kNoPendingPosition.y) {
        geoPosition_ = pendingPosition_;
        pendingPosition_ = kNoPendingPosition;
    }
    if (OrviContainerView* container = Container()) {
        setCenter(container->viewPointForGeoPoint(geoPosition_));
    }
    lastIdentityPosition_ = center();
    metersPerUnits_ = CurrentMpu();
    setTransform(restingTransform());
}

// While the map changes, the point is only parked, since moving the base would shift the item in
// the middle of the gesture. A later point replaces an earlier one, and geoPosition_ keeps its old
// value until GeoPointDidUpdate.
void OrviOverlayItemView::setGeoPosition(OrviMercatorPoint point) {
    if (mapIsChanging) {
        pendingPosition_ = point;
        return;
    }
    geoPosition_ = point;
    if (OrviContainerView* container = Container()) {
        setCenter(container->viewPointForGeoPoint(point));
    }
    lastIdentityPosition_ = center();
    // Drops an older parked point, which would otherwise overwrite this one at the next update.
    pendingPosition_ = kNoPendingPosition;
}

void OrviOverlayItemView::setItemCenter(host::Point center) {
    setCenter(center);
    lastIdentityPosition_ = center;
    if (superview() != nullptr) {
        if (OrviContainerView* container = Container()) {
            geoPosition_ = container->geoPointForViewPoint(center);
        }
    }
}

void OrviOverlayItemView::fitFrameToImage() {
    if (!image_) {
        return;
    }
    const host::Point keep = center();
    const host::Size size = image_->size();
    setBounds({0, 0, size.width, size.height});
    setCenter(keep);
}

void OrviOverlayItemView::setImage(host::ImageRef image) {
    // The frame is fitted with no transform in force, then the resting one is put back. A null
    // image leaves the bounds alone and draws nothing.
    setTransform(host::AffineTransform::identity());
    image_ = std::move(image);
    if (frameShouldFitImage_) {
        fitFrameToImage();
    }
    setTransform(restingTransform());
    setNeedsDisplay();
}

void OrviOverlayItemView::setFrameShouldFitImage(bool fit) {
    frameShouldFitImage_ = fit;
    if (fit && image_) {
        setTransform(host::AffineTransform::identity());
        fitFrameToImage();
    }
    setTransform(restingTransform());
}

void OrviOverlayItemView::setShouldScaleOnMpuChange(bool on) {
    // Turning the ramp off drops its factor at once; turning it on waits for the next map
    // transform.
    if (!on) {
        fakeIdentity_ = easy();
        setTransform(fakeIdentity_);
    }
    shouldScaleOnMpuChange_ = on;
}

void OrviOverlayItemView::setIsEasyViewActive(bool active) {
    if (active == isEasyViewActive_) {
        return;
    }
    isEasyViewActive_ = active;
    fakeIdentity_ = easy();
    setTransform(fakeIdentity_);
}

void OrviOverlayItemView::setEasyViewScaleFactor(double factor) {
    if (factor == easyViewScaleFactor_) {
        return;
    }
    easyViewScaleFactor_ = factor;
    fakeIdentity_ = easy();
    setTransform(fakeIdentity_);
}

void OrviOverlayItemView::setAnchorPosition(host::Point anchor) {
    // Values outside the unit square are ignored and the old anchor stays.
    if (anchor.x >= 0 && anchor.x <= 1 && anchor.y >= 0 && anchor.y <= 1) {
        layer().setAnchorPoint(anchor);
    }
}

void OrviOverlayItemView::setScaleFactor(double minFactor, float minMpu, double maxFactor,
                                         float maxMpu) {
    minScaleFactor_ = minFactor;
    minMpuForScale_ = minMpu;
    maxScaleFactor_ = maxFactor;
    maxMpuForScale_ = maxMpu;
}

void OrviOverlayItemView::setMinMpuForShow(float minMpu, float maxMpu) {
    minMpuForShow_ = minMpu;
    maxMpuForShow_ = maxMpu;
    if (shouldHideOnMpuChange) {
        const float mpu = CurrentMpu();
        setHidden(mpu < minMpu || mpu > maxMpu || permanentlyHidden);
    }
}

void OrviOverlayItemView::willMoveToSuperview(host::View* /*newSuperview*/) {
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
}

void OrviOverlayItemView::draw(host::GraphicsContext& context, const host::Rect& /*dirty*/) {
    if (image_) {
        context.drawImage(*image_, bounds());
    }
}

void OrviOverlayItemView::scheduleSelectNotice() {
    // Read now, so the key and the delegate call agree even if isSelected_ changes during the
    // delay. The delegate is read when the call fires and may be null by then.
    const bool deselect = isSelected_;
    host::RunLoop::main().performAfter(
        this, deselect ? kDeselectNotice : kSelectNotice, {},
        std::chrono::duration_cast<host::Duration>(std::chrono::duration<double>(timeToSelectS)),
        [this, deselect] {
            if (delegate == nullptr) {
                return;
            }
            if (deselect) {
                delegate->iconDidDeSelect(*this);
            } else {
                delegate->iconDidSelect(*this);
            }
        });
}

void OrviOverlayItemView::cancelSelectNotice() {
    // The key comes from the current isSelected_, so a pending notice is found only if the flag is
    // as it was when scheduled.
    host::RunLoop::main().cancelPerforms(this, isSelected_ ? kDeselectNotice : kSelectNotice, {});
}

// True lets the map see the touch as well; false claims it for the item. The delegate hears of the
// touch first, even when the item cannot be selected.
bool OrviOverlayItemView::orviTouchesBegan(const host::TouchList& touches,
                                           const host::Event* event) {
    if (delegate != nullptr) {
        delegate->iconDidTouchBegan(*this);
    }
    if (!shouldSelect || isHidden()) {
        return true;
    }
    if (event != nullptr && event->allTouches().size() >= 2) {
        return true;
    }
    const int taps =
        touches.empty() || touches.front() == nullptr ? 0 : touches.front()->tapCount();
    // The first tap of the pair may have queued a notice, which is withdrawn if its delay is not
    // over.
    if (taps == 2) {
        // The map still sees the double tap.
        cancelSelectNotice();
        return true;
    }
    if (taps == 1) {
        if (delegate == nullptr) {
            return true;
        }
        scheduleSelectNotice();
        return false;
    }
    return true;
}

bool OrviOverlayItemView::orviTouchesMoved(const host::TouchList& touches,
                                           const host::Event* event) {
    // A moving finger is no longer a tap, even on an item that cannot be dragged.
    if (shouldSelect) {
        cancelSelectNotice();
    }
    if (!shouldMove || isHidden()) {
        return true;
    }
    const std::size_t fingers = event != nullptr ? event->allTouches().size() : touches.size();
    if (fingers == 2) {
        return true;
    }
    if (fingers == 1 && !touches.empty() && touches.front() != nullptr) {
        // The centre is in the superview's coordinates. setItemCenter also updates geoPosition_
        // when a container is there, so the delegate below gets the new position.
        setItemCenter(touches.front()->locationInView(superview()));
        isMoving = true;
    }
    if (delegate != nullptr) {
        delegate->iconDidMove(*this, geoPosition_);
    }
    host::RunLoop::main().cancelPerforms(this);
    return false;
}

// Leaves a queued notice to run, so a tap still selects after the finger lifts.
bool OrviOverlayItemView::orviTouchesEnded(const host::TouchList&, const host::Event*) {
    isMoving = false;
    if (delegate != nullptr) {
        delegate->iconDidTouchEnd(*this);
    }
    return true;
}

bool OrviOverlayItemView::orviTouchesCancelled(const host::TouchList& touches,
                                               const host::Event* event) {
    orviTouchesEnded(touches, event);
    if (shouldSelect) {
        cancelSelectNotice();
    }
    return true;
}

std::shared_ptr<OrviOverlayItemView> OrviOverlayItemsCluster::getVisibleItem() const {
    // An index outside the list, as in an empty cluster, gives null.
    if (visibleIndex_ < 0 || static_cast<std::size_t>(visibleIndex_) >= items_.size()) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(visibleIndex_)];
}
