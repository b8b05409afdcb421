/*
 * Places geo-aware views on a square Mercator map and routes positions, transforms and touches
 * between them. A view asks up its superview chain for the point of a position until the container
 * answers from its extents, while changes of transform travel down from the container. A touch
 * that begins is offered to the sub-views it hits, and those asked are remembered; moves and ends
 * go to that list instead of testing for hits again. The list lasts until the touch's end or
 * cancellation has been passed on.
 */
#include "engine/api/map/orvi_container_view.h"

#include <algorithm>
#include <cmath>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_global_context.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/view/host_layer.h"

namespace {

constexpr const char* kGeoPointDidUpdate = "GeoPointDidUpdate";

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
double RoundHalfAway(double v) { return std::round(v); }

bool AnyTouchInside(const host::View& view, const host::TouchList& touches) {
    return std::any_of(touches.begin(), touches.end(), [&](const host::Touch* touch) {
        // The location is taken in the view's own coordinates, so it can be compared with its
        // bounds. One touch inside is enough, and the view then receives the whole list.
        return touch != nullptr && view.bounds().contains(touch->locationInView(&view));
    });
}

// Moved, Ended and Cancelled: the touched views in order while they leave
// the touches unconsumed.
template <typename Call>
bool ForwardToTouched(const std::vector<std::shared_ptr<OrviView>>& touched, Call call) {
    // An empty list answers true: nobody consumed the touches, so the caller goes on.
    bool result = true;
    for (const auto& view : touched) {
        result = call(*view);
        if (!result) {
            break;
        }
    }
    return result;
}

}  // namespace

bool OrviForwardTouchesBegan(const host::View& parent, const host::TouchList& touches,
                             const host::Event* event,
                             std::vector<std::shared_ptr<OrviView>>& touched) {
    bool result = true;
    const auto& subviews = parent.subviews();
    // Later sub-views lie on top, hence the reverse walk. If C, B and A are all hit from the top
    // down and B consumes the touches, the list becomes C, B and A is never asked.
    for (auto it = subviews.rbegin(); it != subviews.rend() && result; ++it) {
        auto view = std::dynamic_pointer_cast<OrviView>(*it);
        if (view && AnyTouchInside(*view, touches)) {
            // Recorded before the call, so a view that consumes the beginning still gets the moves
            // and the end.
            touched.push_back(view);
            result = view->orviTouchesBegan(touches, event);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// OrviViewController

void OrviViewController::setView(const std::shared_ptr<OrviView>& view) {
    // The controller shares ownership of the view, while the view keeps only a raw pointer back.
    // That avoids an ownership cycle, but the controller must stay alive for as long as the view
    // may call it.
    view_ = view;
    if (view_) {
        view_->setController(this);
    }
}

// The default handlers leave the touches unconsumed, so a controller that overrides none of them
// lets the sub-views receive everything.
bool OrviViewController::orviTouchesBegan(const host::TouchList&, const host::Event*) {
    return true;
}
bool OrviViewController::orviTouchesMoved(const host::TouchList&, const host::Event*) {
    return true;
}
bool OrviViewController::orviTouchesEnded(const host::TouchList&, const host::Event*) {
    return true;
}
bool OrviViewController::orviTouchesCancelled(const host::TouchList&, const host::Event*) {
    return true;
}

void OrviViewController::GeoPointDidUpdate() {
    if (view_) {
        view_->setNeedsDisplay();
    }
}

// ---------------------------------------------------------------------------
// OrviView

OrviView::OrviView() { observe(); }

OrviView::OrviView(const host::Rect& frame) : host::View(frame) { observe(); }

// The observer registered in observe() captures a raw this, so it has to be gone before the view
// is.
OrviView::~OrviView() { host::NotificationCenter::defaultCenter().removeObserver(this); }

void OrviView::observe() {
    host::NotificationCenter::defaultCenter().addObserver(
        this, kGeoPointDidUpdate, nullptr,
        [this](const host::Notification&) { GeoPointDidUpdate(); });
}

void OrviView::setIsAttached(bool attached) {
    if (attached) {
        for (const auto& sub : subviews()) {
            if (auto* geo = dynamic_cast<OrviView*>(sub.get())) {
                geo->setIsAttached(true);
            }
        }
    }
    isAttached_ = attached;
}

void OrviView::didAddSubview(host::View& view) {
    // Covers a view added after its parent was attached; one added earlier is reached by the loop
    // in setIsAttached.
    if (auto* geo = dynamic_cast<OrviView*>(&view); geo != nullptr && isAttached_) {
        geo->setIsAttached(true);
    }
}

host::Point OrviView::viewPointForGeoPoint(OrviMercatorPoint point) const {
    if (const auto* parent = dynamic_cast<const OrviView*>(superview())) {
        // The parent's own coordinates are this view's superview coordinates, so the parent's
        // answer needs no conversion here.
        return parent->parentViewPointForGeoPoint(point);
    }
    if (const auto* container = dynamic_cast<const OrviContainerView*>(superview())) {
        return container->viewPointForGeoPoint(point);
    }
    // Outside a geo-aware parent the result is the zero point, which a caller cannot tell from a
    // real position there.
    return {};
}

OrviMercatorPoint OrviView::geoPointForViewPoint(host::Point point) const {
    if (const auto* parent = dynamic_cast<const OrviView*>(superview())) {
        return parent->parentGeoPointForViewPoint(point);
    }
    if (const auto* container = dynamic_cast<const OrviContainerView*>(superview())) {
        return container->geoPointForViewPoint(point);
    }
    return {0, 0};
}

host::Point OrviView::parentViewPointForGeoPoint(OrviMercatorPoint point) const {
    const host::View* parent = superview();
    if (const auto* geo = dynamic_cast<const OrviView*>(parent)) {
        // Recursion climbs to the container, then each level converts the point from its parent's
        // coordinates into its own on the way back.
        return convertPointFrom(geo->parentViewPointForGeoPoint(point), parent);
    }
    if (const auto* container = dynamic_cast<const OrviContainerView*>(parent)) {
        return convertPointFrom(container->viewPointForGeoPoint(point), parent);
    }
    return convertPointFrom({0, 0}, parent);
}

OrviMercatorPoint OrviView::parentGeoPointForViewPoint(host::Point point) const {
    const host::View* parent = superview();
    if (dynamic_cast<const OrviView*>(parent) == nullptr &&
        dynamic_cast<const OrviContainerView*>(parent) == nullptr) {
        return {0, 0};
    }
    const host::Point inParent = convertPointTo(point, parent);
    if (const auto* geo = dynamic_cast<const OrviView*>(parent)) {
        return geo->geoPointForViewPoint(inParent);
    }
    return static_cast<const OrviContainerView*>(parent)->geoPointForViewPoint(inParent);
}

std::optional<std::vector<NCGPoint>> OrviView::geoTracktoViewTrack(
    const std::vector<OrviMercatorPoint>& track, const host::View* view) const {
    if (const auto* geo = dynamic_cast<const OrviView*>(superview())) {
        return geo->geoTracktoViewTrack(track, view);
    }
    if (const auto* container = dynamic_cast<const OrviContainerView*>(superview())) {
        return container->geoTracktoViewTrack(track, view);
    }
    // No value means that no container was found above; an empty track under a container gives an
    // empty vector instead.
    return std::nullopt;
}

void OrviView::fatherIsGoingToTransform(const host::AffineTransform& change) {
    for (const auto& sub : subviews()) {
        if (auto* geo = dynamic_cast<OrviView*>(sub.get())) {
            // The base method only passes the change on, so an override that does not call it cuts
            // off the views nested below.
            geo->fatherIsGoingToTransform(change);
        }
    }
}

void OrviView::GeoPointDidUpdate() {
    if (controller_ != nullptr) {
        controller_->GeoPointDidUpdate();
    }
}

bool OrviView::orviTouchesBegan(const host::TouchList& touches, const host::Event* event) {
    // The controller goes first. If it consumes the beginning, no sub-view is recorded, so that
    // beginning earns none of them a later move or end.
    if (controller_ != nullptr && !controller_->orviTouchesBegan(touches, event)) {
        return false;
    }
    if (!inoltrateTouchesToSubViews_) {
        return true;
    }
    return OrviForwardTouchesBegan(*this, touches, event, touchedViews_);
}

bool OrviView::orviTouchesMoved(const host::TouchList& touches, const host::Event* event) {
    if (controller_ != nullptr && !controller_->orviTouchesMoved(touches, event)) {
        return false;
    }
    if (!inoltrateTouchesToSubViews_) {
        return true;
    }
    // No hit test here: a recorded view keeps getting moves after the finger has left its bounds.
    return ForwardToTouched(touchedViews_,
                            [&](OrviView& v) { return v.orviTouchesMoved(touches, event); });
}

bool OrviView::forwardEnd(bool ended, const host::TouchList& touches, const host::Event* event) {
    if (controller_ != nullptr) {
        const bool go = ended ? controller_->orviTouchesEnded(touches, event)
                              : controller_->orviTouchesCancelled(touches, event);
        if (!go) {
            return false;  // the touched views stay
        }
    }
    bool result = true;
    if (inoltrateTouchesToSubViews_) {
        result = ForwardToTouched(touchedViews_, [&](OrviView& v) {
            return ended ? v.orviTouchesEnded(touches, event)
                         : v.orviTouchesCancelled(touches, event);
        });
    }
    // Cleared even if a view consumed the end or forwarding is switched off, so that the next
    // touch does not reach views from this one.
    touchedViews_.clear();
    return result;
}

bool OrviView::orviTouchesEnded(const host::TouchList& touches, const host::Event* event) {
    return forwardEnd(true, touches, event);
}

bool OrviView::orviTouchesCancelled(const host::TouchList& touches, const host::Event* event) {
    return forwardEnd(false, touches, event);
}

// ---------------------------------------------------------------------------
// OrviContainerView

OrviContainerView::OrviContainerView()
    : host::View(host::Rect{0, 0, static_cast<double>(CHART_VIEW_SIDE),
                            static_cast<double>(CHART_VIEW_SIDE)}) {
    setMultipleTouchEnabled(true);
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
}

host::Size OrviContainerView::fixedSize() {
    return {static_cast<double>(CHART_VIEW_SIDE), static_cast<double>(CHART_VIEW_SIDE)};
}

host::Point OrviContainerView::viewPointForGeoPoint(OrviMercatorPoint point) const {
    return OrviCGUtilities::convertMercatorPoint(point, extents_, bounds(), true);
}

host::Point OrviContainerView::exactViewPointForGeoPoint(OrviMercatorPoint point) const {
    return OrviCGUtilities::convertMercatorPoint(point, extents_, bounds(), false);
}

host::Point OrviContainerView::nearViewPointForGeoPoint(OrviMercatorPoint point) {
    // Measures against the fixed square, whereas the two methods above use the view's current
    // bounds.
    const host::Rect square{0, 0, static_cast<double>(CHART_VIEW_SIDE),
                            static_cast<double>(CHART_VIEW_SIDE)};
    return OrviCGUtilities::convertMercatorPoint(point, extents_, square, true);
}

host::Point OrviContainerView::mercatorPoint2CGPoint(OrviMercatorPoint point) const {
    const double c = extents_.side;
    // Extents without a side would divide by zero below.
    if (c == 0) {
        return {};
    }
    const double s = CHART_VIEW_SIDE;
    // The sums are done in 64 bits, because a coordinate plus half a side can exceed 32 bits.
    const std::int64_t half = extents_.side / 2;
    // Plain linear scaling without wrapping, with y flipped because view y grows downwards. With
    // side 1000 centred on (0, 0), the point (250, 250) lands at 0.75 of the view's width and 0.25
    // of its height. A point one world width away lands that far outside the square, which
    // geoTracktoViewTrack relies on.
    return {RoundHalfAway(
                s / c *
                static_cast<double>(static_cast<std::int64_t>(point.x) + half - extents_.center.x)),
            RoundHalfAway(s / c *
                          static_cast<double>(half + extents_.center.y -
                                              static_cast<std::int64_t>(point.y)))};
}

OrviMercatorPoint OrviContainerView::CGPoint2MercatorPoint(host::Point point) const {
    const double c = extents_.side;
    const double s = CHART_VIEW_SIDE;
    if (s == 0) {
        return extents_.center;
    }
    const std::int64_t half = extents_.side / 2;
    // The inverse of mercatorPoint2CGPoint: with side 1000 centred on (0, 0), 0.75 of the width
    // gives 750 - 500 = 250.
    const double x = RoundHalfAway(point.x * c / s + static_cast<double>(extents_.center.x - half));
    const double y = RoundHalfAway(static_cast<double>(half + extents_.center.y) - point.y * c / s);
    auto clamp = [](double v) {
        // Clamped while still a double, since converting a value outside the range of int32 is
        // undefined behaviour.
        return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    };
    return {clamp(x), clamp(y)};
}

OrviMercatorPoint OrviContainerView::geoPointForViewPoint(host::Point point) const {
    OrviMercatorPoint p = CGPoint2MercatorPoint(point);
    // Brings a point beyond the 180th meridian back into the world with a single shift; an x
    // exactly on either limit stays as it is.
    if (p.x > kOrviHalfWorldWidthM) {
        p.x -= kOrviWorldWidthM;
    } else if (p.x < -kOrviHalfWorldWidthM) {
        p.x += kOrviWorldWidthM;
    }
    return p;
}

std::vector<NCGPoint> OrviContainerView::geoTracktoViewTrack(
    const std::vector<OrviMercatorPoint>& track, const host::View* view) const {
    std::vector<NCGPoint> out;
    out.reserve(track.size());
    // Starts from an anchor point and settles the others outwards from it, each next to its
    // already settled neighbour, so the line does not jump across the view at the meridian. This
    // is the centre used to choose an anchor when no track point is visible.
    const host::Point m = viewPointForGeoPoint(mapGeoCenter_.value_or(extents_.center));
    std::size_t anchor = 0;
    std::optional<std::size_t> inside;
    double nearest = 100000000.0;
    for (std::size_t i = 0; i < track.size(); ++i) {
        // The point q is in the container's coordinates, for the visibility and distance tests; v
        // is the same point in the target view's, which is what gets stored.
        const host::Point q = viewPointForGeoPoint(track[i]);
        const host::Point v = convertPointTo(q, view);
        out.push_back({v.x, v.y});
        if (bounds().contains(q)) {
            // Overwritten on each hit, so the last visible point wins.
            inside = i;
        }
        const double distance = std::hypot(q.x - m.x, q.y - m.y);
        if (distance < nearest) {
            nearest = distance;
            anchor = i;
        }
    }
    // A visible point beats the nearest one. With neither, the anchor stays 0.
    if (inside) {
        anchor = *inside;
    }
    // The point one world width away, when it lies nearer its neighbour.
    auto keepNearer = [&](std::size_t i, const NCGPoint& previous) {
        const OrviMercatorPoint p = track[i];
        // For an x of 0 neither branch below runs and this placeholder stays, a million points off
        // on both axes, so it loses to a stored point at ordinary distances.
        host::Point alternative{-1000000, -1000000};
        if (p.x >= 1) {
            alternative =
                convertPointTo(mercatorPoint2CGPoint({p.x - kOrviWorldWidthM, p.y}), view);
        } else if (p.x < 0) {
            alternative =
                convertPointTo(mercatorPoint2CGPoint({p.x + kOrviWorldWidthM, p.y}), view);
        }
        const double stored = std::hypot(out[i].viewPointX - previous.viewPointX,
                                         out[i].viewPointY - previous.viewPointY);
        const double other =
            std::hypot(alternative.x - previous.viewPointX, alternative.y - previous.viewPointY);
        // Suppose the world is 4000 points wide, the neighbour is at 900 and this point at -3000:
        // the copy at 1000 is 100 away instead of 3900 and replaces it. A tie keeps the stored
        // point.
        if (other < stored) {
            out[i] = {alternative.x, alternative.y};
        }
    };
    // The order matters: out[i - 1] must be settled before point i is compared with it. The anchor
    // itself never moves.
    for (std::size_t i = anchor + 1; i < out.size(); ++i) {
        keepNearer(i, out[i - 1]);
    }
    // The test comes before the decrement, so this visits anchor - 1 down to 0 and does nothing
    // for anchor 0. An empty track passes both loops untouched.
    for (std::size_t i = anchor; i-- > 0;) {
        keepNearer(i, out[i + 1]);
    }
    return out;
}

host::Size OrviContainerView::visibleMapSize() const {
    const host::View* parent = superview();
    const host::Size frame = parent != nullptr ? parent->frame().size : host::Size{};
    const host::AffineTransform t = transform();
    // An exact comparison, so the slightest turn switches to the square.
    if (std::atan2(t.b, t.a) == 0) {
        return frame;
    }
    // The side of the box around a width by height rectangle turned by 45 degrees: 300 by 500
    // gives 800 / 1.414, about 566.
    const double side = (frame.width + frame.height) / std::sqrt(2.0);
    return {side, side};
}

void OrviContainerView::addTile(const std::shared_ptr<MapTile>& tile) {
    if (!tile) {
        return;
    }
    tile->isCurrentZoomLevelTile = true;
    layer().addSublayer(tile);
}

void OrviContainerView::tellVisibleMapSize() {
    const host::Size size = visibleMapSize();
    for (const auto& sub : subviews()) {
        // Only direct sub-views are told; a view nested deeper has to get the size from its
        // parent.
        if (auto* aware = dynamic_cast<OrviViewProtocol*>(sub.get())) {
            aware->visibleMapSizeDidChange(size);
        }
    }
}

void OrviContainerView::setTransform(const host::AffineTransform& transform) {
    // Set first, because visibleMapSize reads the angle from the view's current transform. The
    // geo-aware views are therefore told when the new transform is already in place.
    host::View::setTransform(transform);
    tellVisibleMapSize();
    // The change relative to the previous transform: going from scale 2 to scale 3 gives 3 * 1/2 =
    // 1.5. From identity the change is the new transform itself.
    const host::AffineTransform change =
        oldTransform_.isIdentity() ? transform : transform.concat(oldTransform_.inverted());
    for (const auto& sub : subviews()) {
        if (auto* geo = dynamic_cast<OrviView*>(sub.get())) {
            geo->fatherIsGoingToTransform(change);
        }
    }
    // Stored last, as the change above is worked out from the old value.
    oldTransform_ = transform;
}

void OrviContainerView::layoutSubviews() {
    host::View::layoutSubviews();
    // Repeated at layout because the size depends on the superview's frame, not only on the
    // transform.
    tellVisibleMapSize();
}

void OrviContainerView::didAddSubview(host::View& /*view*/) {
    // A copy, so the loop below can take layers out and put them back without disturbing what it
    // walks over, and the shared pointers keep a removed layer alive.
    std::vector<std::shared_ptr<host::Layer>> ordered = layer().sublayers();
    // Stable, so layers of equal z keep their order: z values 0, 5, 0 become 5, 0, 0 with the two
    // zeros as before. addTile does not sort, so its layer is put in order only when the next
    // sub-view is added.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const std::shared_ptr<host::Layer>& a, const std::shared_ptr<host::Layer>& b) {
            return a->zPosition() > b->zPosition();
        });
    for (const auto& sublayer : ordered) {
        sublayer->removeFromSuperlayer();
        layer().addSublayer(sublayer);
    }
}

bool OrviContainerView::orviTouchesBegan(const host::TouchList& touches, const host::Event* event) {
    // The container has no controller to ask first, so the touches go straight to the sub-views.
    return OrviForwardTouchesBegan(*this, touches, event, touchedViews_);
}

bool OrviContainerView::orviTouchesMoved(const host::TouchList& touches, const host::Event* event) {
    return ForwardToTouched(touchedViews_,
                            [&](OrviView& v) { return v.orviTouchesMoved(touches, event); });
}

bool OrviContainerView::orviTouchesEnded(const host::TouchList& touches, const host::Event* event) {
    const bool result = ForwardToTouched(
        touchedViews_, [&](OrviView& v) { return v.orviTouchesEnded(touches, event); });
    // Cleared whether or not a view consumed the end; cancelling does the same below.
    touchedViews_.clear();
    return result;
}

bool OrviContainerView::orviTouchesCancelled(const host::TouchList& touches,
                                             const host::Event* event) {
    const bool result = ForwardToTouched(
        touchedViews_, [&](OrviView& v) { return v.orviTouchesCancelled(touches, event); });
    touchedViews_.clear();
    return result;
}
