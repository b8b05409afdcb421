#pragma once
// The gesture and animation state of the map manager: while a finger moves
// or an animation runs only the container and overlay views' transform
// changes; the accumulated transform becomes a new zoom and centre once, when
// the gesture or animation ends. Main thread only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/view/host_geometry.h"

class OrviOverlayItemView;

// No centre waiting for the end of an animation.
inline constexpr OrviMercatorPoint kOrviNoPendingGeoPoint{0, 30866398};
// No rotation waiting.
inline constexpr double kOrviNoPendingRotation = -1;

// Names, lengths and curves of the map animations.
inline constexpr std::string_view kOrviZoomInAnimation = "zoomIn";
inline constexpr std::string_view kOrviZoomOutAnimation = "zoomOut";
inline constexpr std::string_view kOrviFlyAnimation = "fly";
inline constexpr std::string_view kOrviRotateAnimation = "rotate";
inline constexpr double kOrviZoomAnimationS = 0.5;
inline constexpr double kOrviFlyAnimationS = 0.5;
inline constexpr double kOrviRotateAnimationS = static_cast<double>(0.3f);

struct OrviMapGestureState {
    // Between gestures the pure map rotation.
    host::AffineTransform worldTransform = host::AffineTransform::identity();
    // The fingers' pan while a pinch is held at a zoom limit.
    host::AffineTransform worldTransformTranslate = host::AffineTransform::identity();
    // Overlay item views that took the start of the current touch sequence.
    std::vector<std::shared_ptr<OrviOverlayItemView>> touchedViews;
    bool moving = false;    // a pan or pinch runs
    bool zooming = false;   // a zoom step runs
    bool rotating = false;  // a rotation animation runs
    // Distance and midpoint (from the map view's centre, un-rotated) of the
    // two fingers at the start of a pinch.
    double firstDistance = 0;
    host::Point firstCenter;
    bool didFinishAutoCenter = true;  // NO while a centring animation runs
    OrviMercatorPoint needToSetGeoPoint = kOrviNoPendingGeoPoint;
    // The zoom of a `…WithMpu` centring held back with needToSetGeoPoint;
    // 0 when the held centring keeps the zoom.
    float needToSetMpu = 0;
    double needToRotateWithAngle = kOrviNoPendingRotation;
    // In container coordinates; set at creation to the drawing view's square.
    host::Rect autozoomVisibilityRect;
};

// A Mercator x brought back into the world by one world width at most.
inline std::int64_t OrviWrapMercatorX(std::int64_t x) {
    if (x > kOrviHalfWorldWidthM) return x - kOrviWorldWidthM;
    if (x < -kOrviHalfWorldWidthM) return x + kOrviWorldWidthM;
    return x;
}

// Taken while an animation is set up (the map's animations are started on
// the main thread only; the lock keeps a set-up whole against callers that
// hold it around several requests).
std::recursive_mutex& OrviMapAnimationLock();

// The transform's translation replaced so that the square it leads to stays
// within the northern and southern limits: `centerY` and `sideM` describe
// the current square, `mpu` its zoom, `scale` the scale the transform
// reaches and `marginPt` the part of the container the map view hides above
// and below. Only the vertical component of the un-rotated translation moves.
host::AffineTransform OrviClampTransformLatitude(const host::AffineTransform& transform,
                                                 std::int32_t centerY, std::int32_t sideM,
                                                 double mpu, double scale, double marginPt);
