#pragma once
// The gesture and animation state of the map manager: while a finger moves
// or an animation runs only the container and overlay views' transform
// changes; the accumulated transform becomes a new zoom and centre once, when
// the gesture or animation ends. A one-finger pan also has the drawing thread
// draw the tiles and labels it is bringing into view before the finger
// lifts (the map's extents stay until then). Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/runloop/host_clock.h"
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
    // The pan's recent un-rotated translations, oldest first, the first one
    // the newest at least kOrviPanLeadS old: they give its pace.
    std::deque<std::pair<host::Clock::TimePoint, host::Point>> panSamples;
    // The centre of the square last handed to the drawing thread ahead of
    // the pan (the extents' centre after every new square).
    OrviMercatorPoint panAheadCenter;
};

// How far ahead of a pan the tiles are drawn: where the pan will be this long
// from now at its recent pace.
inline constexpr double kOrviPanLeadS = 0.1;
// A new square ahead once the one drawn ahead is this part of a tile side
// behind.
inline constexpr double kOrviPanAheadStepTiles = 0.125;
// Points of the drawing view kept beyond the window on the side a pan leaves:
// the square ahead never lets the window's trailing edge out of it.
inline constexpr double kOrviPanTrailingSlackPt = 8;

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
