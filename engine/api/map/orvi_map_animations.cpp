// Animated map requests: zoom steps, centring (with a rotation or a zoom),
// rotation, auto-zoom and the best range of two points. Each animates only
// the container and overlay views' transform; the zoom and centring ends
// turn the transform into new extents, the rotation end keeps it. Requests
// that come while the map is busy wait for the end (one centre and one
// rotation, the last wins) or are dropped, as each method says.

#include <algorithm>
#include <cmath>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_gestures.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "host/view/host_view.h"

namespace {

constexpr double kMetersPerNauticalMile = 1852.2700031999998;
// Auto-zoom leaves the map alone for a move below this many points with
// almost the same zoom.
constexpr double kAutozoomMinMovePt = 5;
constexpr float kAutozoomMinMpuChange = 0.1f;

std::int64_t AutozoomClampY(std::int64_t y) {
    return std::clamp<std::int64_t>(y, kOrviSquareBandBottomM, kOrviSquareBandTopM);
}

OrviMercatorPoint AutozoomWrapAndClamp(OrviMercatorPoint p) {
    return {static_cast<std::int32_t>(OrviWrapMercatorX(p.x)),
            static_cast<std::int32_t>(AutozoomClampY(p.y))};
}

// The x distance the short way round the world.
double AutozoomDistanceX(std::int64_t a, std::int64_t b) {
    double d = std::fabs(static_cast<double>(a - b));
    if (d > kOrviHalfWorldWidthM) d = kOrviWorldWidthM - d;
    return d;
}

bool IsPendingGeoPoint(OrviMercatorPoint p) {
    return p.x != kOrviNoPendingGeoPoint.x || p.y != kOrviNoPendingGeoPoint.y;
}

}  // namespace

void OrviMapManager::animateMapTransform(std::string_view name, double durationS, bool linear,
                                         bool rotation) {
    host::ViewAnimationOptions options;
    options.durationS = durationS;
    options.curve = linear ? host::TimingCurve::Linear : host::TimingCurve::EaseInEaseOut;
    std::weak_ptr<OrviMapManager> weak = weak_from_this();
    const host::AffineTransform world = gestures_.worldTransform;
    host::View::animate(
        options, [this, world] { setMapTransform(world); },
        [weak, label = std::string(name), rotation](bool finished) {
            const auto self = weak.lock();
            if (!self) return;
            if (rotation) {
                self->rotateAnimationNamed(label, finished, nullptr);
            } else {
                self->zoomAnimationNamed(label, finished, nullptr);
            }
        });
}

// --- zoom steps

void OrviMapManager::mapViewNeedToZoomInAtPoint(host::Point point) {
    if (postToMainUnlessOnIt([point](OrviMapManager& m) { m.mapViewNeedToZoomInAtPoint(point); })) {
        return;
    }
    zoomStep(true, point);
}

void OrviMapManager::mapViewNeedToZoomOutAtPoint(host::Point point) {
    if (postToMainUnlessOnIt(
            [point](OrviMapManager& m) { m.mapViewNeedToZoomOutAtPoint(point); })) {
        return;
    }
    zoomStep(false, point);
}

void OrviMapManager::zoomStep(bool in, host::Point point) {
    // 1-2. A double tap keeps its own interaction type.
    if (lastInteractionType_ != (in ? 3 : 4)) lastInteractionType_ = in ? 5 : 6;
    if (in ? mpu_ <= MIN_METERS_PER_UNITS : mpu_ >= MAX_METERS_PER_UNITS) {
        lastInteractionType_ = -1;
        return;
    }
    // 3-4. The point goes to the centre while the map grows or shrinks a step.
    std::lock_guard lock(OrviMapAnimationLock());
    gestures_.zooming = true;
    const host::Point f =
        containerView_ ? containerView_->viewPointForGeoPoint(extents_.center) : host::Point{};
    if (mapView_) mapView_->setUserInteractionEnabled(false);
    const float side = in ? getNextZoomMPU() : getPrevZoomMPU();
    const double k = side > 0 ? extents_.side / static_cast<double>(side) : 1.0;
    host::AffineTransform world =
        host::AffineTransform::translation(f.x - point.x, f.y - point.y)
            .concat(host::AffineTransform::scale(k, k))
            .concat(host::AffineTransform::rotation(getMapRotationAngle()));
    // 5-6.
    gestures_.worldTransform = clampTransformLatitude(world, k);
    setMapIsChanging(true);
    if (overlayView_) {
        overlayView_->mapIsChanging = true;
        overlayView_->mapIsChangingWithAnimation = true;
    }
    animateMapTransform(in ? kOrviZoomInAnimation : kOrviZoomOutAnimation, kOrviZoomAnimationS,
                        false, false);
    // Shrinking, the drawn square leaves the window's edges before the
    // animation ends: the square of the step's end is drawn meanwhile, the
    // tiles on screen kept underneath. (Zooming in, the square shown stays
    // over the window and the tiles drawn cover what the step ends on.)
    if (!in) drawAheadOfZoomOut();
}

// --- centring

void OrviMapManager::mapViewNeedToSetGeoCenterAnimatedly(OrviMercatorPoint center) {
    if (postToMainUnlessOnIt(
            [center](OrviMapManager& m) { m.mapViewNeedToSetGeoCenterAnimatedly(center); })) {
        return;
    }
    flyToCenter(center, getMapRotationAngle(), kOrviFlyAnimationS);
}

void OrviMapManager::mapViewNeedToSetGeoCenterAnimatedlyWithDuration(OrviMercatorPoint center,
                                                                     double durationS) {
    if (postToMainUnlessOnIt([center, durationS](OrviMapManager& m) {
            m.mapViewNeedToSetGeoCenterAnimatedlyWithDuration(center, durationS);
        })) {
        return;
    }
    flyToCenter(center, getMapRotationAngle(), durationS);
}

void OrviMapManager::mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngle(OrviMercatorPoint center,
                                                                          float radians) {
    if (postToMainUnlessOnIt([center, radians](OrviMapManager& m) {
            m.mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngle(center, radians);
        })) {
        return;
    }
    flyToCenter(center, radians, kOrviFlyAnimationS);
}

void OrviMapManager::mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngleWithDuration(
    OrviMercatorPoint center, float radians, double durationS) {
    if (postToMainUnlessOnIt([center, radians, durationS](OrviMapManager& m) {
            m.mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngleWithDuration(center, radians,
                                                                               durationS);
        })) {
        return;
    }
    flyToCenter(center, radians, durationS);
}

void OrviMapManager::flyToCenter(OrviMercatorPoint center, float radians, double durationS) {
    // 1-2. Dropped during a pan or a flight, kept for the end of a zoom or
    // rotation.
    if (gestures_.moving || !gestures_.didFinishAutoCenter) return;
    if (gestures_.zooming || gestures_.rotating) {
        gestures_.needToSetGeoPoint = center;
        gestures_.needToSetMpu = 0;
        return;
    }
    // 3-5.
    std::lock_guard lock(OrviMapAnimationLock());
    gestures_.needToSetGeoPoint = kOrviNoPendingGeoPoint;
    gestures_.needToSetMpu = 0;
    host::Point h;
    host::Point l;
    if (containerView_) {
        h = containerView_->viewPointForGeoPoint(extents_.center);
        l = containerView_->viewPointForGeoPoint(center);
    }
    const host::AffineTransform world = host::AffineTransform::translation(h.x - l.x, h.y - l.y)
                                            .concat(host::AffineTransform::rotation(radians));
    gestures_.worldTransform = clampTransformLatitude(world, 1);
    lastInteractionType_ = 7;
    setMapIsChanging(true);
    if (overlayView_) {
        overlayView_->mapIsChanging = true;
        overlayView_->mapIsChangingWithAnimation = true;
    }
    gestures_.didFinishAutoCenter = false;
    animateMapTransform(kOrviFlyAnimation, durationS, false, false);
}

void OrviMapManager::mapViewNeedToSetGeoCenterAnimatedlyWithMpu(OrviMercatorPoint center,
                                                                float mpu) {
    if (postToMainUnlessOnIt([center, mpu](OrviMapManager& m) {
            m.mapViewNeedToSetGeoCenterAnimatedlyWithMpu(center, mpu);
        })) {
        return;
    }
    // 1. A rotation does not hold it back.
    if (gestures_.moving || !gestures_.didFinishAutoCenter) return;
    if (gestures_.zooming) {
        // The zoom asked is kept with the point: the zoom step's end replays
        // the whole request.
        gestures_.needToSetGeoPoint = center;
        gestures_.needToSetMpu = mpu;
        return;
    }
    // 2-3. The point comes to the centre at the zoom asked.
    std::lock_guard lock(OrviMapAnimationLock());
    gestures_.needToSetGeoPoint = kOrviNoPendingGeoPoint;
    gestures_.needToSetMpu = 0;
    const float target = std::clamp(mpu, MIN_METERS_PER_UNITS, MAX_METERS_PER_UNITS);
    host::Point t;
    host::Point u;
    if (containerView_) {
        t = containerView_->exactViewPointForGeoPoint(extents_.center);
        u = containerView_->exactViewPointForGeoPoint(center);
    }
    const double k = target > 0 ? mpu_ / target : 1.0;
    const host::AffineTransform world =
        host::AffineTransform::translation(t.x - u.x, t.y - u.y)
            .concat(host::AffineTransform::rotation(getMapRotationAngle()))
            .concat(host::AffineTransform::scale(k, k));
    gestures_.worldTransform = clampTransformLatitude(world, k);
    // 4.
    if (lastInteractionType_ == -1) lastInteractionType_ = 7;
    setMapIsChanging(true);
    if (overlayView_) {
        overlayView_->mapIsChanging = true;
        overlayView_->mapIsChangingWithAnimation = true;
    }
    gestures_.didFinishAutoCenter = false;
    animateMapTransform(kOrviFlyAnimation, kOrviFlyAnimationS, false, false);
}

void OrviMapManager::replayPendingCentring() {
    if (!IsPendingGeoPoint(gestures_.needToSetGeoPoint)) return;
    if (gestures_.needToSetMpu > 0) {
        viewAnimatedSetGeoCenterWithMpu(gestures_.needToSetGeoPoint, gestures_.needToSetMpu);
    } else {
        viewAnimatedSetGeoCenter(gestures_.needToSetGeoPoint);
    }
}

void OrviMapManager::zoomAnimationNamed(std::string_view /*name*/, bool /*finished*/,
                                        void* /*context*/) {
    applyTrasformToView();
    gestures_.zooming = false;
    gestures_.didFinishAutoCenter = true;
    replayPendingCentring();
    if (gestures_.needToRotateWithAngle != kOrviNoPendingRotation) {
        viewAnimatedRotation(static_cast<float>(gestures_.needToRotateWithAngle));
    }
    if (mapView_) mapView_->setUserInteractionEnabled(true);
}

// --- rotation

void OrviMapManager::mapViewNeedToRotateAnimatedly(float radians) {
    if (postToMainUnlessOnIt(
            [radians](OrviMapManager& m) { m.mapViewNeedToRotateAnimatedly(radians); })) {
        return;
    }
    if (!gestures_.didFinishAutoCenter || gestures_.zooming || gestures_.rotating ||
        gestures_.moving) {
        gestures_.needToRotateWithAngle = radians;
        return;
    }
    // The square drawing view covers every rotation: nothing is drawn again.
    std::lock_guard lock(OrviMapAnimationLock());
    gestures_.rotating = true;
    if (overlayView_) overlayView_->mapIsRotatingWithAnimation = true;
    gestures_.needToRotateWithAngle = kOrviNoPendingRotation;
    gestures_.worldTransform = host::AffineTransform::rotation(radians);
    animateMapTransform(kOrviRotateAnimation, kOrviRotateAnimationS, true, true);
}

void OrviMapManager::rotateAnimationNamed(std::string_view /*name*/, bool /*finished*/,
                                          void* /*context*/) {
    gestures_.rotating = false;
    if (overlayView_) overlayView_->mapIsRotatingWithAnimation = false;
    replayPendingCentring();
    if (gestures_.needToRotateWithAngle != kOrviNoPendingRotation) {
        viewAnimatedRotation(static_cast<float>(gestures_.needToRotateWithAngle));
    }
}

// --- auto-zoom

void OrviMapManager::setAutozoomVisibilityRect(const host::Rect& rect) {
    const host::Size container = containerView_ ? containerView_->bounds().size : host::Size{0, 0};
    const host::Size map = mapView_ ? mapView_->bounds().size : host::Size{0, 0};
    gestures_.autozoomVisibilityRect = host::Rect(
        container.width / 2 - (map.width / 2 - rect.origin.x),
        container.height / 2 - (map.height / 2 - rect.origin.y), rect.width(), rect.height());
}

void OrviMapManager::mapViewNeedToSetAutozoomCenterForPoints(
    const std::vector<OrviMercatorPoint>& points, int zoomLimit, bool animated) {
    if (postToMainUnlessOnIt([points, zoomLimit, animated](OrviMapManager& m) {
            m.mapViewNeedToSetAutozoomCenterForPoints(points, zoomLimit, animated);
        })) {
        return;
    }
    if (points.size() < 2) return;
    // The box around the first point, the others taken the short way round.
    const OrviMercatorPoint first = points.front();
    std::int64_t minX = first.x;
    std::int64_t maxX = first.x;
    std::int64_t minY = first.y;
    std::int64_t maxY = first.y;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const OrviMercatorPoint p = OrviMercatorPointNormalize(points[i]);
        std::int64_t x = p.x;
        if (x - first.x > kOrviHalfWorldWidthM) x -= kOrviWorldWidthM;
        if (first.x - x > kOrviHalfWorldWidthM) x += kOrviWorldWidthM;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min<std::int64_t>(minY, p.y);
        maxY = std::max<std::int64_t>(maxY, p.y);
    }
    autozoomBox(OrviWrapMercatorX(minX), OrviWrapMercatorX(maxX), AutozoomClampY(minY),
                AutozoomClampY(maxY), zoomLimit, true, true, animated);
}

void OrviMapManager::mapViewNeedToSetAutozoomCenterForPointAndPoint(OrviMercatorPoint first,
                                                                    OrviMercatorPoint second,
                                                                    bool animated) {
    if (postToMainUnlessOnIt([first, second, animated](OrviMapManager& m) {
            m.mapViewNeedToSetAutozoomCenterForPointAndPoint(first, second, animated);
        })) {
        return;
    }
    const OrviMercatorPoint a = AutozoomWrapAndClamp(first);
    const OrviMercatorPoint b = AutozoomWrapAndClamp(second);
    autozoomBox(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), -1,
                false, false, animated);
}

void OrviMapManager::autozoomBox(std::int64_t minX, std::int64_t maxX, std::int64_t minY,
                                 std::int64_t maxY, int zoomLimit, bool moveX, bool whileZooming,
                                 bool animated) {
    // 3-5. The zoom that fits the box into the visibility rectangle.
    const double width = AutozoomDistanceX(minX, maxX);
    const double height = std::fabs(static_cast<double>(maxY - minY));
    const host::Rect rect = gestures_.autozoomVisibilityRect;
    float best = getBestMpuForMpu(
        static_cast<float>(std::max(height / rect.height(), width / rect.width())));
    if (zoomLimit != -1) {
        const float limit = getMpuForOrvaneZoom(zoomLimit);
        if (best < limit) best = limit * 0.99f;
    }
    // 6. The box's middle in the middle of the rectangle (the container's own
    // size: its frame grows with the map's rotation).
    OrviMercatorPoint center = OrviMercatorPointMiddlePoint(
        {static_cast<std::int32_t>(minX), static_cast<std::int32_t>(minY)},
        {static_cast<std::int32_t>(maxX), static_cast<std::int32_t>(maxY)});
    const host::Size container = containerView_ ? containerView_->bounds().size : host::Size{0, 0};
    if (moveX) {
        center.x -= static_cast<std::int32_t>(
            best * (rect.origin.x + rect.width() / 2 - container.width / 2));
    }
    center.y += static_cast<std::int32_t>(
        best * (rect.origin.y + rect.height() / 2 - container.height / 2));
    // 7. Nearly there already.
    const OrviMapView* view = orviMapView();
    const OrviMercatorPoint current = view ? view->geoCenter() : geoCenter_;
    const double movePt = OrviNMPointsDistance(center, current) * kMetersPerNauticalMile / mpu_;
    if (movePt < kAutozoomMinMovePt && std::fabs(best - mpu_) <= kAutozoomMinMpuChange) return;
    // 8.
    if (whileZooming && gestures_.zooming) return;
    if (animated) {
        lastInteractionType_ = 11;
        viewAnimatedSetGeoCenterWithMpu(center, best);
    } else {
        lastInteractionType_ = 10;
        setMetersPerUnits(best);
        viewSetGeoCenter(center);
    }
}

// --- best range

void OrviMapManager::setBestRangeForPoint(OrviMercatorPoint first, OrviMercatorPoint second,
                                          float correction, bool animated) {
    if (postToMainUnlessOnIt([first, second, correction, animated](OrviMapManager& m) {
            m.setBestRangeForPoint(first, second, correction, animated);
        })) {
        return;
    }
    const OrviMercatorPoint a = AutozoomWrapAndClamp(first);
    const OrviMercatorPoint b = AutozoomWrapAndClamp(second);
    const OrviMercatorPoint middle = OrviMercatorPointMiddlePoint(a, b);
    if (!animated) {
        viewSetGeoCenter(middle);
        return;
    }
    const double dx = AutozoomDistanceX(a.x, b.x);
    const double dy = std::fabs(static_cast<double>(a.y) - b.y);
    const host::Rect frame = mapView_ ? mapView_->frame() : host::Rect();
    const double side = dx > dy ? frame.width() : frame.height();
    const double c = std::clamp(static_cast<double>(correction), 0.0, 1.0);
    // Corrections of a half or more leave no room for the points: the
    // farthest zoom, as a half gives (beyond it the range turned negative
    // and ended at the closest zoom).
    const double room = side * (1 - 2 * c);
    const float mpu = room > 0 ? getBestMpuForMpu(static_cast<float>(std::max(dx, dy) / room))
                               : MAX_METERS_PER_UNITS;
    viewAnimatedSetGeoCenterWithMpu(middle, mpu);
}
