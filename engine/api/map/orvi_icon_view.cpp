/*
 * Keeps a view's centre and a map point in step. setGeoCenter moves the view to the point, while
 * setIconCenter rewrites the point from the view if the icon is geo-centred and has a superview.
 * Before its parent transforms, the icon applies the opposite scale or turn to itself, as its
 * flags ask. A touch on a visible icon with the matching flag set goes to the delegate and returns
 * false, which stops the map's routing; otherwise the base view handles it.
 */
#include "engine/api/map/orvi_icon_view.h"

#include <cmath>
#include <numbers>

#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/runloop/host_run_loop.h"

namespace {

// The touch location in the view's superview when the event holds exactly
// one touch.
std::optional<host::Point> SingleTouchLocation(const host::View& view,
                                               const host::TouchList& touches,
                                               const host::Event* event) {
    // The event's full touch list is counted, so a second finger that is resting still rules the
    // touch out. The result is in superview coordinates, the ones setCenter takes.
    const std::size_t fingers = event != nullptr ? event->allTouches().size() : touches.size();
    if (fingers != 1 || touches.empty() || touches.front() == nullptr) {
        return std::nullopt;
    }
    return touches.front()->locationInView(view.superview());
}

}  // namespace

OrviIconView::OrviIconView(const host::Rect& frame) : OrviView(frame), fakeIdentity(transform()) {}

OrviIconView::OrviIconView(const host::Rect& frame, host::ImageRef picture)
    : OrviView(frame), image(std::move(picture)), fakeIdentity(transform()) {
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
}

OrviIconView::OrviIconView(const host::Rect& frame, OrviMercatorPoint geoCenter,
                           host::ImageRef picture)
    : OrviView(frame), image(std::move(picture)), fakeIdentity(transform()) {
    setBackgroundColor(host::Color::rgba(0, 0, 0, 0));
    setGeoCenter(geoCenter);
}

float OrviIconView::getAngleForTransform(const host::AffineTransform& t) {
    // atan covers half a turn, so the sign of b picks the other half. For 120 degrees, b is 0.866
    // and d is -0.5: atan gives -1.047, and adding pi gives 2.094.
    const auto b = static_cast<float>(t.b);
    const float r = b / static_cast<float>(t.d);
    const auto pi = std::numbers::pi_v<float>;
    if (r > 0) {
        return std::atan(r) + (b <= 0 ? pi : 0.0f);
    }
    if (r < 0) {
        return std::atan(r) + (b > 0 ? pi : 2 * pi);
    }
    return 0;
}

void OrviIconView::setGeoCenter(OrviMercatorPoint point) {
    geoCenter_ = point;
    initialisedWithGeoCenter_ = true;
    setCenter(viewPointForGeoPoint(point));
}

void OrviIconView::setIconCenter(host::Point center) {
    setCenter(center);
    if (superview() != nullptr && geoCentered) {
        geoCenter_ = geoPointForViewPoint(center);
    }
}

void OrviIconView::setIsAttached(bool attached) {
    OrviView::setIsAttached(attached);
    if (!attached) {
        return;
    }
    // A point given through setGeoCenter wins on attaching; without one, the point is read from
    // where the view stands.
    if (initialisedWithGeoCenter_) {
        setCenter(viewPointForGeoPoint(geoCenter_));
    } else {
        geoCenter_ = geoPointForViewPoint(center());
    }
}

void OrviIconView::fatherIsGoingToTransform(const host::AffineTransform& change) {
    if (shouldScale && shouldRotate) {
        OrviView::fatherIsGoingToTransform(change);
        return;
    }
    const float theta = getAngleForTransform(change);
    // With the turn taken out, a and d are the bare scale factors. If the parent doubles, a is 2
    // and the icon scales itself by 0.5; a zero factor is skipped because it has no inverse.
    const host::AffineTransform unturned = change.rotated(-theta);
    host::AffineTransform own = transform();
    if (!shouldScale && unturned.a != 0 && unturned.d != 0) {
        // The icon keeps its size.
        own = own.scaled(1 / unturned.a, 1 / unturned.d);
    }
    if (!shouldRotate && theta != 0) {
        // The icon stays upright.
        own = own.rotated(-theta);
    }
    setTransform(own);
}

void OrviIconView::GeoPointDidUpdate() {
    if (geoCentered) {
        setCenter(viewPointForGeoPoint(geoCenter_));
    }
}

bool OrviIconView::orviTouchesBegan(const host::TouchList& touches, const host::Event* event) {
    if (!shouldSelect || isHidden()) {
        return OrviView::orviTouchesBegan(touches, event);
    }
    // With several fingers down the icon is still selected, but the delegate gets a default point.
    const host::Point into = SingleTouchLocation(*this, touches, event).value_or(host::Point{});
    if (delegate != nullptr) {
        delegate->iconDidSelect(*this, into);
    }
    host::RunLoop::main().cancelPerforms(this);
    return false;
}

bool OrviIconView::orviTouchesMoved(const host::TouchList& touches, const host::Event* event) {
    if (!shouldMove || isHidden()) {
        return OrviView::orviTouchesMoved(touches, event);
    }
    if (const auto location = SingleTouchLocation(*this, touches, event)) {
        setIconCenter(*location);
    }
    if (delegate != nullptr) {
        delegate->iconDidMove(*this, geoCenter_);
    }
    host::RunLoop::main().cancelPerforms(this);
    return false;
}

void OrviIconView::draw(host::GraphicsContext& context, const host::Rect& /*dirty*/) {
    if (image) {
        context.drawImage(*image, bounds());
    }
}
