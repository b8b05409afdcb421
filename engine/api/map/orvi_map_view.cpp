/*
 * Arranges three stacked subviews, routes touches and turns view requests into manager calls. A
 * frame change caps the size, centres the subviews and then runs setGeoCenter, which clamps the
 * latitude against the new height, stores the centre and sends it to the manager. The touch
 * callbacks share the last touch point, which decides whether a move is passed on. Animated
 * requests go straight to the manager and leave the stored centre alone, while the plain zoom
 * steps start from it.
 */
#include "engine/api/map/orvi_map_view.h"

#include <algorithm>
#include <cmath>

#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_zoom.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/api/map/orvi_root_view_background.h"
#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/render/host_compositor.h"

namespace {

double ViewSide() { return static_cast<double>(CHART_VIEW_SIDE); }

}  // namespace

OrviMapView::OrviMapView(const host::Rect& frame, std::shared_ptr<OrviContainerView> containerView,
                         std::shared_ptr<OrviOverlayView> overlayView,
                         MapViewManagerProtocol* manager)
    : host::View(frame),
      backgroundGrid_(
          std::make_shared<OrviRootViewBackground>(host::Rect(0, 0, ViewSide(), ViewSide()))),
      containerView_(std::move(containerView)),
      overlayView_(std::move(overlayView)),
      manager_(manager) {
    setMultipleTouchEnabled(true);
    setAutoresizesSubviews(true);
    setClipsToBounds(true);
    setAutoresizingMask(host::AutoresizingFlexibleWidth | host::AutoresizingFlexibleHeight);
    setBackgroundColor(host::Color::grayColor());
    // Back to front: grid, container, overlay.
    View::addSubview(backgroundGrid_);
    if (overlayView_) View::addSubview(overlayView_);
    if (containerView_) View::addSubview(containerView_);
    // Each call puts its view behind those sent before it, so this order matters: the grid goes
    // last and ends up at the very back.
    if (overlayView_) sendSubviewToBack(overlayView_.get());
    if (containerView_) sendSubviewToBack(containerView_.get());
    sendSubviewToBack(backgroundGrid_.get());
    // The frame is capped from the start; no centre is set before there is one.
    const host::Rect capped(frame.origin.x, frame.origin.y, std::min(frame.width(), ViewSide()),
                            std::min(frame.height(), ViewSide()));
    View::setFrame(capped);
    placeSubviews();
}

OrviMapView::~OrviMapView() = default;

void OrviMapView::addSubview(std::shared_ptr<host::View> view) {
    // Without a container view, a geo-positioned view falls through to the base call and is added
    // here, and its attached flag is not set.
    if (auto geo = std::dynamic_pointer_cast<OrviView>(view); geo && containerView_) {
        containerView_->addSubview(geo);
        geo->setIsAttached(true);
        return;
    }
    View::addSubview(std::move(view));
}

host::View* OrviMapView::hitTest(host::Point p, const host::Event* event) {
    host::View* hit = View::hitTest(p, event);
    if (hit == nullptr) {
        return nullptr;
    }
    // Map content answers as this view, so the touch callbacks below run and the manager hears of
    // the touch. A foreign subview, such as a button, is returned as it is and keeps its own
    // touches.
    if (dynamic_cast<OrviOverlayView*>(hit) != nullptr ||
        dynamic_cast<OrviOverlayItemView*>(hit) != nullptr ||
        dynamic_cast<OrviView*>(hit) != nullptr ||
        dynamic_cast<OrviContainerView*>(hit) != nullptr ||
        dynamic_cast<OrviRootViewBackground*>(hit) != nullptr) {
        return this;
    }
    return hit;
}

void OrviMapView::willMoveToSuperview(host::View* /*newSuperview*/) {
    if (manager_) manager_->reDrawAllTiles();
}

void OrviMapView::didMoveToSuperview() {
    if (manager_) manager_->reDrawAllTiles();
}

void OrviMapView::placeSubviews() {
    // Whole points (halves to even) keep tile seams on pixel edges.
    const host::Rect b = bounds();
    // A width of 375 gives 187.5 and so 188; 377 gives 188.5 and also 188.
    const host::Point c{std::nearbyint(b.width() / 2), std::nearbyint(b.height() / 2)};
    if (containerView_) containerView_->setCenter(c);
    if (overlayView_) overlayView_->setCenter(c);
    backgroundGrid_->setCenter(c);
}

void OrviMapView::setFrame(const host::Rect& frame) {
    View::setFrame(host::Rect(frame.origin.x, frame.origin.y, std::min(frame.width(), ViewSide()),
                              std::min(frame.height(), ViewSide())));
    // Both steps read the new bounds, so they must follow the base call. The manager receives the
    // centre again even if the clamp leaves it unchanged.
    placeSubviews();
    setGeoCenter(geoCenter_);
}

void OrviMapView::layoutSubviews() {
    View::layoutSubviews();
    // The direct call makes the container lay itself out in the same pass, whether or not its own
    // size changed.
    if (containerView_) containerView_->layoutSubviews();
}

host::ImageRef OrviMapView::getScreenshotForFakeMap() {
    return getScreenshotForFakeMapWithSize({ViewSide(), ViewSide()});
}

host::ImageRef OrviMapView::getScreenshotForFakeMapWithSize(host::Size size) {
    if (size.width <= 0 || size.height <= 0) {
        return nullptr;
    }
    const host::Rect remembered = frame();
    // Rendering needs the full square, so the view is resized for the shot and put back
    // afterwards. Both changes go through setFrame, so one screenshot sends the centre to the
    // manager twice.
    setFrame(host::Rect(0, 0, ViewSide(), ViewSide()));
    const host::Rect drawn = frame();
    host::ImageRef shot;
    if (drawn.width() > 0 && drawn.height() > 0) {
        host::RenderOptions options;
        options.background = std::nullopt;
        // The larger ratio keeps enough pixels for both directions. For a 1000-point square and a
        // size of 200 by 100, the ratios are 0.2 and 0.1, so the view is rendered at 0.2 and then
        // squeezed into the requested rectangle.
        options.scale = std::max(size.width / drawn.width(), size.height / drawn.height());
        const host::ImageRef full = host::RenderView(*this, options);
        host::GraphicsContext context(size, 1.0);
        if (full && context.isValid()) {
            context.drawImage(*full, host::Rect(0, 0, size.width, size.height));
            shot = context.makeImage();
        }
    }
    // Reached also when rendering or the context failed; the frame is restored and the result is
    // null.
    setFrame(remembered);
    return shot;
}

host::Point OrviMapView::firstTouchLocation(const host::TouchList& touches,
                                            const host::Event* event) const {
    // The event's full list is preferred, so the tracked point belongs to the first touch of the
    // whole gesture and not just to the touches this callback brings.
    const host::TouchList& all =
        event != nullptr && !event->allTouches().empty() ? event->allTouches() : touches;
    if (all.empty() || all.front() == nullptr) {
        // With no touch to read, the old point comes back, which touchesMoved takes as no
        // movement.
        return lastTouchPoint_;
    }
    return all.front()->locationInView(this);
}

void OrviMapView::touchesBegan(const host::TouchList& touches, const host::Event* event) {
    // Stored before the manager is told, so lastTouchPoint() is already current if it is read
    // during that call.
    lastTouchPoint_ = firstTouchLocation(touches, event);
    if (manager_) manager_->mapTouchesDidBegin(touches, event);
}

void OrviMapView::touchesMoved(const host::TouchList& touches, const host::Event* event) {
    const host::Point location = firstTouchLocation(touches, event);
    if (location == lastTouchPoint_) {
        return;  // the same location reported again: no move
    }
    lastTouchPoint_ = location;
    if (manager_) manager_->mapTouchesDidMove(touches, event);
}

void OrviMapView::touchesEnded(const host::TouchList& touches, const host::Event* event) {
    if (manager_) manager_->mapTouchesDidEnd(touches, event);
}

void OrviMapView::touchesCancelled(const host::TouchList& touches, const host::Event* event) {
    if (manager_) manager_->mapTouchesDidCancel(touches, event);
}

void OrviMapView::zoomIn() {
    // The manager expects a container point, so the geographic centre is converted first. Without
    // a container there is nothing to convert with, and the step is dropped.
    if (manager_ && containerView_) {
        manager_->mapViewNeedToZoomInAtPoint(containerView_->viewPointForGeoPoint(geoCenter_));
    }
}

void OrviMapView::zoomOut() {
    if (manager_ && containerView_) {
        manager_->mapViewNeedToZoomOutAtPoint(containerView_->viewPointForGeoPoint(geoCenter_));
    }
}

void OrviMapView::zoomInAtPoint(host::Point point) {
    // Unlike zoomIn, this needs no container view, because the point already arrives in container
    // coordinates.
    if (manager_) manager_->mapViewNeedToZoomInAtPoint(point);
}

void OrviMapView::zoomOutAtPoint(host::Point point) {
    if (manager_) manager_->mapViewNeedToZoomOutAtPoint(point);
}

void OrviMapView::setGeoCenter(OrviMercatorPoint point) {
    const float mpu = manager_ ? manager_->metersPerUnits() : 0.0f;
    // Both lengths are in metres, cut to whole numbers. At 10 metres per point, a drawing side of
    // 1000 covers 10000 metres; a container 1000 high in a frame 600 high overhangs by 200 points
    // at each end, a margin of 2000. Without a manager both are 0.
    const auto side = static_cast<std::int32_t>(mpu * static_cast<float>(CHART_VIEW_SIDE));
    const double containerHeight = containerView_ ? containerView_->bounds().height() : 0.0;
    const auto margin = static_cast<std::int32_t>((containerHeight - bounds().height()) / 2 *
                                                  static_cast<double>(mpu));
    // Only the latitude is clamped; x is kept as given. This is the one place that changes the
    // stored centre.
    geoCenter_ = OrviMercatorPoint{point.x, OrviClampCenterLatitude(point.y, side, margin)};
    if (manager_) manager_->mapViewNeedToSetGeoCenter(geoCenter_);
}

void OrviMapView::animatedSetGeoCenter(OrviMercatorPoint point) {
    // The point is passed on unclamped, and geoCenter() keeps its old value until setGeoCenter is
    // called.
    if (manager_) manager_->mapViewNeedToSetGeoCenterAnimatedly(point);
}

void OrviMapView::animatedSetGeoCenter(OrviMercatorPoint point, double durationS) {
    if (manager_) manager_->mapViewNeedToSetGeoCenterAnimatedlyWithDuration(point, durationS);
}

void OrviMapView::animatedSetGeoCenterWithRotation(OrviMercatorPoint point, float radians) {
    if (manager_) manager_->mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngle(point, radians);
}

void OrviMapView::animatedSetGeoCenterWithRotation(OrviMercatorPoint point, float radians,
                                                   double durationS) {
    if (manager_) {
        manager_->mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngleWithDuration(point, radians,
                                                                                   durationS);
    }
}

void OrviMapView::animatedSetGeoCenterWithMpu(OrviMercatorPoint point, float mpu) {
    if (manager_) manager_->mapViewNeedToSetGeoCenterAnimatedlyWithMpu(point, mpu);
}

void OrviMapView::setAutozoomCenterForPoints(const std::vector<OrviMercatorPoint>& points,
                                             int zoomLimit, bool animated) {
    // The list is not inspected here, so an empty one still reaches the manager.
    if (manager_) manager_->mapViewNeedToSetAutozoomCenterForPoints(points, zoomLimit, animated);
}

void OrviMapView::setAutozoomCenterForPoint(OrviMercatorPoint first, OrviMercatorPoint second,
                                            bool animated) {
    if (manager_) manager_->mapViewNeedToSetAutozoomCenterForPointAndPoint(first, second, animated);
}

void OrviMapView::animatedRotation(float radians) {
    // No field of this class records the angle.
    if (manager_) manager_->mapViewNeedToRotateAnimatedly(radians);
}
