// Touches on the map: the routing through overlay items, overlay controllers
// and the container view, the pan and the pinch as transforms of the
// container and overlay views, and the conversion of the accumulated
// transform into a new zoom and centre when the fingers lift.

#include "engine/api/map/orvi_map_gestures.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_map_zoom.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "host/gesture/host_touch.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_delayed_perform.h"
#include "host/runloop/host_main_queue.h"

namespace {

// A vector of the map view turned into the map's un-rotated frame.
host::Point GestureUnrotate(host::Point v, double a) {
    // The inverse of GestureRotate. With a of 90 degrees, (10, 0) becomes (0, -10), and
    // GestureRotate turns that back into (10, 0).
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

host::Point GestureRotate(host::Point v, double a) {
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

double GestureDistance(host::Point a, host::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

host::Point GestureMidpoint(host::Point a, host::Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// The fingers of the event (the changed touches when there is no event).
const host::TouchList& GestureAllTouches(const host::TouchList& touches, const host::Event* event) {
    return event != nullptr && !event->allTouches().empty() ? event->allTouches() : touches;
}

// Calls the handler for one phase on an item, a controller or the container view. True lets the
// touch travel on and false claims it. The callers cast TouchPhase to int, so the order of its
// enumerators has to match these cases.
template <typename Receiver>
bool SendTouches(Receiver& receiver, int phase, const host::TouchList& touches,
                 const host::Event* event) {
    switch (phase) {
        case 0:
            return receiver.orviTouchesBegan(touches, event);
        case 1:
            return receiver.orviTouchesMoved(touches, event);
        case 2:
            return receiver.orviTouchesEnded(touches, event);
        default:
            return receiver.orviTouchesCancelled(touches, event);
    }
}

}  // namespace

// One lock shared by all managers, created on first use. It is recursive, so a thread that already
// holds it can take it again.
std::recursive_mutex& OrviMapAnimationLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Limits the north-south part of a transform so that the square it leads to stays within the
// latitude band plus a margin. The turn is taken out, the translation is read along the map's own
// axes, its y is corrected, and the turn is put back. A transform already inside the band is
// returned unchanged.
host::AffineTransform OrviClampTransformLatitude(const host::AffineTransform& transform,
                                                 std::int32_t centerY, std::int32_t sideM,
                                                 double mpu, double scale, double marginPt) {
    // Both values are divisors below. The isfinite test also catches NaN, which passes the
    // comparison with zero.
    if (mpu <= 0 || scale <= 0 || !std::isfinite(scale)) return transform;
    const double a = OrviCGUtilities::getAngleForTransform(transform);
    host::AffineTransform u = a != 0 ? transform.rotated(-a) : transform;
    const host::Point d = GestureUnrotate({u.tx, u.ty}, a);
    // With mpu 10 and scale 2 a point covers 5 metres, so a d.y of 100 moves the centre 500 metres
    // up, and a side of 20000 metres leaves a half of 5000.
    const double perPoint = mpu / scale;  // metres per point once the transform is reached
    const double margin = std::trunc(marginPt * perPoint);
    const double half = sideM / 2.0 / scale;
    const double y = centerY + d.y * perPoint;
    double dy = d.y;
    bool moved = false;
    if (y + half > kOrviSquareBandTopM + margin) {
        dy = (kOrviSquareBandTopM + margin - half - centerY) / perPoint;
        moved = true;
    }
    // This tests the same y as the upper edge did, not the corrected one, so if the square
    // overruns both edges the lower one decides.
    if (y - half < kOrviSquareBandBottomM - margin) {
        dy = (kOrviSquareBandBottomM - margin + half - centerY) / perPoint;
        moved = true;
    }
    if (!moved) return transform;
    const host::Point t = GestureRotate({d.x, dy}, a);
    u.tx = t.x;
    u.ty = t.y;
    return a != 0 ? u.rotated(a) : u;
}

// Returns false on the main thread, where the caller carries on. Elsewhere it queues the call and
// returns true, and the caller must return at once or the work would run twice. The queued call
// holds a weak pointer, so it does not keep the manager alive and is dropped if the manager has
// gone.
bool OrviMapManager::postToMainUnlessOnIt(std::function<void(OrviMapManager&)> call) {
    if (host::main_queue::isMainThread()) return false;
    std::weak_ptr<OrviMapManager> weak = weak_from_this();
    host::main_queue::post([weak, call = std::move(call)] {
        if (auto self = weak.lock()) call(*self);
    });
    return true;
}

host::AffineTransform OrviMapManager::clampTransformLatitude(const host::AffineTransform& transform,
                                                             double scale) const {
    // The margin is the part of the container that sticks out above the map view: a container 1024
    // points high around a map of 768 gives 128. Without a view its height counts as zero.
    const double containerHeight = containerView_ ? containerView_->bounds().height() : 0.0;
    const double mapHeight = mapView_ ? mapView_->bounds().height() : 0.0;
    return OrviClampTransformLatitude(transform, extents_.center.y, extents_.side, mpu_, scale,
                                      (containerHeight - mapHeight) / 2);
}

// Both views get the same transform, so overlay items stay over their places on the map.
void OrviMapManager::setMapTransform(const host::AffineTransform& transform) {
    if (containerView_) containerView_->setTransform(transform);
    if (overlayView_) overlayView_->setTransform(transform);
}

bool OrviMapManager::routeTouchesToTouchedItems(TouchPhase phase, const host::TouchList& touches,
                                                const host::Event* event) {
    // The loop runs over a copy, since an end or a cancel empties the stored list before the
    // handlers are called.
    const auto items = gestures_.touchedViews;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        gestures_.touchedViews.clear();
    }
    for (const auto& item : items) {
        // An item taken off the overlay view since the touch began is passed over.
        if (!item || item->superview() != overlayView_.get()) continue;
        // The first item to return false claims the touch: later items and the controllers do not
        // get it, but the container view is still told.
        if (!SendTouches(*item, static_cast<int>(phase), touches, event)) {
            if (containerView_)
                (void)SendTouches(*containerView_, static_cast<int>(phase), touches, event);
            return false;
        }
    }
    return true;
}

// Offers the touch to the controllers from last to first until one returns false. The container
// view is told either way, and its answer counts too: the map handles the touch itself if both
// agree.
bool OrviMapManager::routeTouchesToControllers(TouchPhase phase, const host::TouchList& touches,
                                               const host::Event* event) {
    const auto controllers = overlayControllers();
    bool go = true;
    for (auto it = controllers.rbegin(); it != controllers.rend() && go; ++it) {
        if ((*it)->wantTouches) go = SendTouches(**it, static_cast<int>(phase), touches, event);
    }
    const bool containerGo =
        containerView_ ? SendTouches(*containerView_, static_cast<int>(phase), touches, event)
                       : true;
    return go && containerGo;
}

void OrviMapManager::mapTouchesDidBegin(const host::TouchList& touches, const host::Event* event) {
    // zoomStep turns interaction off for the length of its animation and zoomAnimationNamed turns
    // it on again, so touches during a zoom step are dropped here.
    if (mapView_ && !mapView_->isUserInteractionEnabled()) return;
    // 1-2. Overlay items under the fingers, topmost controller first.
    const auto controllers = overlayControllers();
    bool itemsGo = true;
    // Each item under a finger is remembered for the later phases, but the began call goes out
    // just until one item returns false. The loop still runs to the end, so that the remaining
    // controllers cancel their pending requests.
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
        OrviOverlayController& controller = **it;
        controller.controllerShouldCancelPerformRequestOnTouch();
        if (!controller.wantTouches) continue;
        // The lock is held while the items' began handlers run, so a handler should not wait for
        // another thread that needs this controller's items.
        std::lock_guard lock(controller.overlayItemsLock());
        for (const auto& item : controller.overlayItems()) {
            // As the window's own hit-testing: an item the user cannot see
            // (hidden, a cluster's other members, faded out) is not under the
            // finger. (Items take no input from the window itself: the map
            // hands them their touches here.)
            if (!item || item->isHidden() || item->alpha() <= 0.01) continue;
            // One finger inside is enough; each location is taken in the item's own coordinates.
            const bool hit = std::any_of(touches.begin(), touches.end(), [&](const host::Touch* t) {
                return t != nullptr && item->pointInside(t->locationInView(item.get()), event);
            });
            if (!hit) continue;
            gestures_.touchedViews.push_back(item);
            if (itemsGo) itemsGo = item->orviTouchesBegan(touches, event);
        }
    }
    if (!itemsGo) {
        if (containerView_) (void)containerView_->orviTouchesBegan(touches, event);
        return;
    }
    // 3.
    if (!routeTouchesToControllers(TouchPhase::Began, touches, event)) return;
    // 4-6.
    gestures_.moving = false;
    // Samples left from an earlier drag would give drawAheadOfPan a false pace.
    gestures_.panSamples.clear();
    const host::TouchList& all = GestureAllTouches(touches, event);
    if (all.empty() || all[0] == nullptr) return;
    const host::View* view = mapView_.get();
    const double a = getMapRotationAngle();
    if (all.size() >= 2 && all[1] != nullptr) {
        const host::Point p0 = all[0]->locationInView(view);
        const host::Point p1 = all[1]->locationInView(view);
        const host::Point mid = GestureMidpoint(p0, p1);
        const host::Rect b = view ? view->bounds() : host::Rect();
        // The starting distance is the base for the total zoom of the pinch, and the starting
        // midpoint is the pivot once a zoom limit is reached. The midpoint is stored relative to
        // the view's middle: (300, 500) in a 400 by 800 view gives (100, 100) before the map's
        // turn is taken out.
        gestures_.firstDistance = GestureDistance(p0, p1);
        gestures_.firstCenter = GestureUnrotate({mid.x - b.width() / 2, mid.y - b.height() / 2}, a);
        if (all[0]->tapCount() == 2 && all[1]->tapCount() == 2) {
            host::Point at = mid;
            // zoomStep subtracts this point from a container view point, so it has to be in
            // container coordinates.
            if (view && containerView_) at = view->convertPointTo(mid, containerView_.get());
            // Set before the request because zoomStep leaves 4 alone when zooming out, and 3 when
            // zooming in, but replaces other values.
            lastInteractionType_ = 4;
            if (OrviMapView* map = orviMapView()) {
                map->zoomOutAtPoint(at);
            } else {
                mapViewNeedToZoomOutAtPoint(at);
            }
        }
        return;
    }
    if (all[0]->tapCount() == 2) {
        host::cancelPreviousPerformRequests(this);
        const host::Point at = all[0]->locationInView(containerView_.get());
        lastInteractionType_ = 3;
        if (OrviMapView* map = orviMapView()) {
            map->zoomInAtPoint(at);
        } else {
            mapViewNeedToZoomInAtPoint(at);
        }
    }
}

void OrviMapManager::mapTouchesDidMove(const host::TouchList& touches, const host::Event* event) {
    if (mapView_ && !mapView_->isUserInteractionEnabled()) return;
    // 1-3.
    host::cancelPreviousPerformRequests(this);
    const auto controllers = overlayControllers();
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
        (*it)->controllerShouldCancelPerformRequestOnTouch();
    }
    if (!routeTouchesToTouchedItems(TouchPhase::Moved, touches, event)) return;
    if (!routeTouchesToControllers(TouchPhase::Moved, touches, event)) return;

    // 4.
    const host::TouchList& all = GestureAllTouches(touches, event);
    if (all.empty() || all[0] == nullptr) return;
    // Set once nobody has claimed the touch. While it holds, centring requests are dropped and
    // rotations are kept for later, so the end or cancel of the gesture has to clear it through
    // applyTrasformToView.
    gestures_.moving = true;
    const host::View* view = mapView_.get();
    const double a = OrviCGUtilities::getAngleForTransform(gestures_.worldTransform);
    host::AffineTransform& world = gestures_.worldTransform;
    // The total scale since the fingers went down, needed by the latitude clamp; a pan leaves it
    // at 1.
    double reached = 1;
    if (all.size() < 2 || all[1] == nullptr) {
        // 5. Pan.
        const host::Point now = all[0]->locationInView(view);
        const host::Point before = all[0]->previousLocationInView(view);
        // translated() works along the axes of the turned map, so the finger's step is turned into
        // them first.
        const host::Point step = GestureUnrotate({now.x - before.x, now.y - before.y}, a);
        world = world.translated(step.x, step.y);
        lastInteractionType_ = 0;
    } else {
        // 6. Pinch.
        const host::Point p0 = all[0]->locationInView(view);
        const host::Point p1 = all[1]->locationInView(view);
        const host::Point q0 = all[0]->previousLocationInView(view);
        const host::Point q1 = all[1]->previousLocationInView(view);
        double d = GestureDistance(p0, p1);
        if (d == 0) d = 1;
        double dp = GestureDistance(q0, q1);
        if (dp == 0) dp = d;
        if (gestures_.firstDistance == 0) gestures_.firstDistance = d;
        // n is the growth since the pinch began: fingers going from 100 to 200 points apart give
        // 2, so an mpu_ of 10 would become 5. mpu_ itself does not change until the gesture ends.
        const double n = d / gestures_.firstDistance;
        const double mpu = mpu_;
        const host::Rect b = view ? view->bounds() : host::Rect();
        const host::Point mid = GestureMidpoint(p0, p1);
        const host::Point midBefore = GestureMidpoint(q0, q1);
        const bool belowMin = mpu / n < MIN_METERS_PER_UNITS;
        const bool aboveMax = mpu / n > MAX_METERS_PER_UNITS;
        const bool atLimit = belowMin || aboveMax;
        double step = 0;
        host::Point pivot;
        if (atLimit) {
            // At a limit the transform is rebuilt from the bare turn with the exact scale that
            // reaches the limit, so repeated moves cannot push past it. If the minimum were 4, an
            // mpu_ of 10 would give 2.5.
            step = mpu / (belowMin ? MIN_METERS_PER_UNITS : MAX_METERS_PER_UNITS);
            world = host::AffineTransform::rotation(a);
            pivot = gestures_.firstCenter;
            reached = step;
        } else {
            // Within the limits each move multiplies in its own ratio: distances of 100, 150 and
            // 200 give 1.5 and then 1.333, together 2.
            step = d / dp;
            pivot = GestureUnrotate({mid.x - b.width() / 2, mid.y - b.height() / 2}, a);
            reached = n;
        }
        // Shifting to the pivot, scaling and shifting back leaves the pivot where it was on the
        // screen.
        world =
            world.translated(pivot.x, pivot.y).scaled(step, step).translated(-pivot.x, -pivot.y);
        lastInteractionType_ = step > 1 ? 1 : 2;
        const host::Point move = GestureUnrotate({mid.x - midBefore.x, mid.y - midBefore.y}, a);
        // The midpoint's movement is summed on each pinch move, inside the limits as well, because
        // the rebuild at a limit throws away the translation held in world and needs the whole sum
        // back.
        gestures_.worldTransformTranslate =
            gestures_.worldTransformTranslate.translated(move.x, move.y);
        if (atLimit) {
            world = world.concat(gestures_.worldTransformTranslate);
        } else {
            world = world.translated(move.x, move.y);
        }
    }
    // 7-8.
    world = clampTransformLatitude(world, reached);
    setMapIsChanging(true);
    if (containerView_) containerView_->setTransform(world);
    if (overlayView_) {
        overlayView_->mapIsChanging = true;
        overlayView_->setTransform(world);
    }
    // A pinch changes the size of the tiles on screen, so drawing ahead is left to one-finger
    // moves.
    if (all.size() < 2 || all[1] == nullptr) drawAheadOfPan();
}

// Estimates where the drag is heading and asks the drawing thread for the square there, before the
// finger lifts. The geographic centre and the transform are left as they are.
void OrviMapManager::drawAheadOfPan() {
    if (!drawingThread_ || !containerView_ || !mapView_) return;
    host::AffineTransform t = gestures_.worldTransform;
    const double a = OrviCGUtilities::getAngleForTransform(t);
    if (a != 0) t = t.rotated(-a);
    // A pinch earlier in the gesture changes the tile side: nothing ahead.
    if (std::fabs(t.a - 1) > 0.0001) return;
    const host::Clock::TimePoint now = host::now();
    // After trimming, the front is the newest sample at least a full lead old, or the oldest there
    // is. If the lead were 100 ms, samples at 0, 50, 100 and 150 ms would leave the one at 50 in
    // front.
    auto& samples = gestures_.panSamples;
    samples.emplace_back(now, host::Point{t.tx, t.ty});
    const auto lead = host::seconds(kOrviPanLeadS);
    while (samples.size() > 2 && now - samples[1].first >= lead) samples.pop_front();
    // Where the pan will be kOrviPanLeadS from now at its recent pace, as far
    // as the drawing view's square still holds the whole window.
    double leadX = 0;
    double leadY = 0;
    const double span = std::chrono::duration<double>(now - samples.front().first).count();
    // The first sample has no time span, so the lead stays zero. If the lead were 0.1 s, a drag of
    // 30 points in 0.15 s would look 20 points ahead.
    if (span > 0) {
        const double k = kOrviPanLeadS / span;
        leadX = (t.tx - samples.front().second.x) * k;
        leadY = (t.ty - samples.front().second.y) * k;
    }
    const host::Rect b = mapView_->bounds();
    const double half = CHART_VIEW_SIDE / 2.0;
    // The reach is how far the square can shift and still cover the window: a 1024 square over a
    // 400 by 800 window would leave 312 across and 112 down, or about 65 either way when turned.
    double reachX = half - b.width() / 2;
    double reachY = half - b.height() / 2;
    if (a != 0) {
        // Turned, the window may stand any way in the square.
        reachX = reachY = half - std::hypot(b.width(), b.height()) / 2;
    }
    // A window larger than the square would give a negative reach, and std::clamp needs its lower
    // bound to be no greater than the upper.
    reachX = std::max(0.0, reachX - kOrviPanTrailingSlackPt);
    reachY = std::max(0.0, reachY - kOrviPanTrailingSlackPt);
    leadX = std::clamp(leadX, -reachX, reachX);
    leadY = std::clamp(leadY, -reachY, reachY);

    const OrviMercatorPoint c = centerForTranslation(t.tx + leadX, t.ty + leadY, a);
    const double stepM = kOrviPanAheadStepTiles * CHART_SQUARE_SIDE * mpu_;
    // The difference is wrapped, so a drag across the edge of the world counts as the short
    // distance.
    const auto movedX = static_cast<double>(
        OrviWrapMercatorX(static_cast<std::int64_t>(c.x) - gestures_.panAheadCenter.x));
    const double movedY = static_cast<double>(c.y) - gestures_.panAheadCenter.y;
    // A new square is requested when the predicted centre is a full step away from the last one
    // requested, on either axis; smaller moves cost nothing.
    if (std::fabs(movedX) < stepM && std::fabs(movedY) < stepM) return;
    gestures_.panAheadCenter = c;
    if (tileCache_) tileCache_->holdWrites();
    drawingThread_->drawAhead(OrviMercatorSquare{c, extents_.side}, currentTileType_,
                              currentTopdownIndex_);
}

void OrviMapManager::drawAheadOfZoomOut() {
    if (!drawingThread_ || !containerView_) return;
    // The square the animation's end will set, as applyTrasformToView and
    // the new geographic centre work it out; a centre a little off changes
    // nothing (the tiles of a level lie on one grid), the side is exact.
    host::AffineTransform t = gestures_.worldTransform;
    const double a = OrviCGUtilities::getAngleForTransform(t);
    if (a != 0) t = t.rotated(-a);
    // Written as a negation so that NaN is turned away along with zero and negative scales. A
    // scale of almost 1 ends on the same zoom.
    if (!(t.a > 0) || std::fabs(t.a - 1) <= 0.0001) return;
    // Shrinking to 0.5 doubles the metres per point: 10 becomes 20.
    const float mpu =
        std::clamp(static_cast<float>(mpu_ / t.a), MIN_METERS_PER_UNITS, MAX_METERS_PER_UNITS);
    const float aligned = OrviMpuToAvoidTilesMisalignment(mpu).mpu;
    const auto side = static_cast<std::int32_t>(CHART_VIEW_SIDE * aligned);
    if (side <= 0) return;
    // The translation is counted in points at the zoom the step ends on, so that zoom is passed in
    // place of the present one.
    const OrviMercatorPoint center = centerForTranslation(t.tx, t.ty, a, mpu);
    if (tileCache_) tileCache_->holdWrites();
    drawingThread_->drawAheadOfZoom(OrviMercatorSquare{center, side}, currentTileType_,
                                    currentTopdownIndex_);
}

void OrviMapManager::mapTouchesDidEnd(const host::TouchList& touches, const host::Event* event) {
    host::cancelPreviousPerformRequests(this);
    // If a touched item claims the lift, the && keeps it from the controllers; the container view
    // has been told by then.
    const bool go = routeTouchesToTouchedItems(TouchPhase::Ended, touches, event) &&
                    routeTouchesToControllers(TouchPhase::Ended, touches, event);
    // A pan ends when the finger lifts, whoever takes the lift: left running,
    // the map would stay shifted and undrawn, and every centring would be
    // dropped and every rotation held until the next drag.
    if (!go && !gestures_.moving) return;
    // During a zoom step the transform belongs to the animation, whose end calls
    // applyTrasformToView itself.
    if (!gestures_.zooming && gestures_.moving) applyTrasformToView();
    // A rotation asked for during the drag was stored. It is sent after the transform is applied,
    // since with moving still set it would just be stored again.
    if (gestures_.needToRotateWithAngle != kOrviNoPendingRotation) {
        viewAnimatedRotation(static_cast<float>(gestures_.needToRotateWithAngle));
    }
}

void OrviMapManager::mapTouchesDidCancel(const host::TouchList& touches, const host::Event* event) {
    host::cancelPreviousPerformRequests(this);
    const auto controllers = overlayControllers();
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
        (*it)->controllerShouldCancelPerformRequestOnTouch();
    }
    const bool go = routeTouchesToTouchedItems(TouchPhase::Cancelled, touches, event) &&
                    routeTouchesToControllers(TouchPhase::Cancelled, touches, event);
    // A cancelled pan is undone whoever takes the cancel (as its end above).
    if (!go && !gestures_.moving) return;
    // The container is checked as well, because its transform can differ from the stored one.
    const bool containerTurned = containerView_ && !containerView_->transform().isIdentity();
    if (!gestures_.worldTransform.isIdentity() || containerTurned) {
        gestures_.worldTransform = host::AffineTransform::identity();
        setMapTransform(gestures_.worldTransform);
    }
    // From an identity transform this leaves the zoom as it was and works out a centre with no
    // shift. It is still needed to clear the moving and changing flags.
    applyTrasformToView();
}

// Turns the finished transform into a real zoom and centre, for a lifted or cancelled gesture and
// for the end of a zoom or centring animation. The zoom is set before the centre is worked out,
// because the translation is measured in points of the new scale.
void OrviMapManager::applyTrasformToView() {
    // 1-2.
    host::AffineTransform t = gestures_.worldTransform;
    const double a = OrviCGUtilities::getAngleForTransform(t);
    gestures_.moving = false;
    if (a != 0) t = t.rotated(-a);
    // Once the turn is out, a is the plain scale: with mpu_ 10 and a scale of 2 the new value is
    // 5.
    const double scale = t.a;
    // 3.
    if (std::fabs(scale - 1) > 0.0001 && scale > 0) {
        setMetersPerUnits(static_cast<float>(mpu_ / scale));
    }
    // 4, 6.
    const OrviMercatorPoint center = centerForTranslation(t.tx, t.ty, a);
    // 5.
    setMapIsChanging(false);
    // The flags are cleared before the new centre is set, so the overlay view no longer counts as
    // changing when that happens.
    if (overlayView_) {
        overlayView_->mapIsChanging = false;
        overlayView_->mapIsChangingWithAnimation = false;
    }
    // 7.
    viewSetGeoCenter(center);
}

// Gives the map point that comes to the middle after a shift in points. On an unturned map at 10
// metres per point, a shift of 100 right and 50 down lowers x by 1000 and raises y by 500, since
// view y grows downwards and map y upwards. The shift is rounded to whole points first.
OrviMercatorPoint OrviMapManager::centerForTranslation(double txPt, double tyPt, double radians,
                                                       double mpu) const {
    const double a = radians;
    const double dy = std::round(-txPt * std::sin(a) + tyPt * std::cos(a));
    const double dx = std::round(txPt * std::cos(a) + tyPt * std::sin(a));
    // The latitude clamp, both tests on the requested y.
    const double containerHeight = containerView_ ? containerView_->bounds().height() : 0.0;
    const double mapHeight = mapView_ ? mapView_->bounds().height() : 0.0;
    const double margin = std::trunc((containerHeight - mapHeight) / 2 * mpu);
    const double half = CHART_VIEW_SIDE / 2.0 * mpu;
    const double requested = extents_.center.y + dy * mpu;
    double y = requested;
    if (requested + half > kOrviSquareBandTopM + margin) y = kOrviSquareBandTopM + margin - half;
    // Tested on the requested y, as above, so the lower edge wins if the square overruns both.
    if (requested - half < kOrviSquareBandBottomM - margin) {
        y = half - margin + kOrviSquareBandBottomM;
    }
    // The sum is wrapped as a 64-bit value and narrowed afterwards, so a shift past the edge of
    // the world does not overflow 32 bits.
    const auto x = OrviWrapMercatorX(static_cast<std::int64_t>(extents_.center.x - dx * mpu));
    return OrviMercatorPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Goes through the map view if there is one and otherwise straight to the manager's own request;
// the three methods below choose in the same way.
void OrviMapManager::viewSetGeoCenter(OrviMercatorPoint point) {
    if (OrviMapView* view = orviMapView()) {
        view->setGeoCenter(point);
    } else {
        mapViewNeedToSetGeoCenter(point);
    }
}

void OrviMapManager::viewAnimatedSetGeoCenter(OrviMercatorPoint point) {
    if (OrviMapView* view = orviMapView()) {
        view->animatedSetGeoCenter(point);
    } else {
        mapViewNeedToSetGeoCenterAnimatedly(point);
    }
}

void OrviMapManager::viewAnimatedSetGeoCenterWithMpu(OrviMercatorPoint point, float mpu) {
    if (OrviMapView* view = orviMapView()) {
        view->animatedSetGeoCenterWithMpu(point, mpu);
    } else {
        mapViewNeedToSetGeoCenterAnimatedlyWithMpu(point, mpu);
    }
}

// If the map is busy, the manager's request stores the angle, and the end of the running animation
// or drag sends it here again.
void OrviMapManager::viewAnimatedRotation(float radians) {
    if (OrviMapView* view = orviMapView()) {
        view->animatedRotation(radians);
    } else {
        mapViewNeedToRotateAnimatedly(radians);
    }
}
