#pragma once
// The map view the app puts on screen: a thin shell that stacks, back to
// front, the background grid, the container view with the tile layers and
// the overlay view, keeps them centred in its frame (capped at the side of
// the square drawing view), hands geo-positioned views to the container and
// passes every touch and every zoom, centring, rotation and auto-zoom
// request to its manager. Main thread only.

#include <memory>
#include <vector>

#include "engine/api/map/orvi_map_view_manager_protocol.h"
#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/view/host_view.h"

class OrviContainerView;
class OrviOverlayView;
class OrviRootViewBackground;

class OrviMapView : public host::View {
public:
    // The manager is not owned and may be null (requests are then dropped).
    OrviMapView(const host::Rect& frame, std::shared_ptr<OrviContainerView> containerView,
                std::shared_ptr<OrviOverlayView> overlayView, MapViewManagerProtocol* manager);
    ~OrviMapView() override;

    OrviRootViewBackground* backgroundGrid() const { return backgroundGrid_.get(); }
    OrviContainerView* containerView() const { return containerView_.get(); }
    OrviOverlayView* overlayView() const { return overlayView_.get(); }
    MapViewManagerProtocol* mapViewManager() const { return manager_; }
    void setMapViewManager(MapViewManagerProtocol* manager) { manager_ = manager; }
    OrviMercatorPoint geoCenter() const { return geoCenter_; }
    host::Point lastTouchPoint() const { return lastTouchPoint_; }

    // A geo-positioned view (OrviView) goes into the container view and is
    // attached; any other view is added here.
    void addSubview(std::shared_ptr<host::View> view) override;
    // Map touches all come here: a hit on the overlay view, an overlay item,
    // a geo-positioned view, the container or the grid answers this view.
    host::View* hitTest(host::Point p, const host::Event* event) override;
    void willMoveToSuperview(host::View* newSuperview) override;
    void didMoveToSuperview() override;
    // Width and height capped at the drawing view's side; the subviews are
    // centred and the centre set again, so the latitude clamp follows.
    void setFrame(const host::Rect& frame) override;
    void layoutSubviews() override;

    // The view drawn at the drawing view's side and scaled into `size`.
    host::ImageRef getScreenshotForFakeMap();
    host::ImageRef getScreenshotForFakeMapWithSize(host::Size size);

    // Touches go to the manager; a move to the same point is not passed on.
    void touchesBegan(const host::TouchList& touches, const host::Event* event) override;
    void touchesMoved(const host::TouchList& touches, const host::Event* event) override;
    void touchesEnded(const host::TouchList& touches, const host::Event* event) override;
    void touchesCancelled(const host::TouchList& touches, const host::Event* event) override;

    // One zoom step about the centre, or about a container point that then
    // comes to the centre.
    void zoomIn();
    void zoomOut();
    void zoomInAtPoint(host::Point point);
    void zoomOutAtPoint(host::Point point);

    // The centre, latitude-clamped to the current zoom and frame.
    void setGeoCenter(OrviMercatorPoint point);
    void animatedSetGeoCenter(OrviMercatorPoint point);
    void animatedSetGeoCenter(OrviMercatorPoint point, double durationS);
    void animatedSetGeoCenterWithRotation(OrviMercatorPoint point, float radians);
    void animatedSetGeoCenterWithRotation(OrviMercatorPoint point, float radians, double durationS);
    void animatedSetGeoCenterWithMpu(OrviMercatorPoint point, float mpu);
    void setAutozoomCenterForPoints(const std::vector<OrviMercatorPoint>& points, int zoomLimit,
                                    bool animated);
    void setAutozoomCenterForPoint(OrviMercatorPoint first, OrviMercatorPoint second,
                                   bool animated);
    void animatedRotation(float radians);

private:
    void placeSubviews();
    host::Point firstTouchLocation(const host::TouchList& touches, const host::Event* event) const;

    std::shared_ptr<OrviRootViewBackground> backgroundGrid_;
    std::shared_ptr<OrviContainerView> containerView_;
    std::shared_ptr<OrviOverlayView> overlayView_;
    MapViewManagerProtocol* manager_ = nullptr;
    OrviMercatorPoint geoCenter_{0, 0};
    host::Point lastTouchPoint_;
};
