#pragma once
// Overlays: a controller owns a set of overlay item views and shape layers
// drawn over the chart (the app derives its overlays from it and overrides
// the hooks); the overlay view holds every item, turns with the map and
// passes each map transform to the controllers and their items; its draw
// view hosts the shape layers and asks every controller to update its
// shapes when it lays out. Controllers can cluster crowded items: items
// whose boxes collide are grouped and only the first of each group shows.
// Main thread; `overlayItems` is locked while clustering walks it, then the
// cluster list.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/view/host_layer.h"
#include "host/view/host_responder.h"
#include "host/view/host_view.h"

class OrviContainerView;
class OrviOverlayController;
class OrviOverlayItemView;
class OrviOverlayItemsCluster;
class OrviOverlayView;

// What overlays need of the map manager.
class OrviOverlayHost {
public:
    virtual ~OrviOverlayHost() = default;
    virtual OrviOverlayView* overlayView() = 0;
    virtual OrviContainerView* containerView() = 0;
    // Subscribed controllers, in subscription order.
    virtual std::vector<std::shared_ptr<OrviOverlayController>> overlayControllers() = 0;
    virtual float metersPerUnits() = 0;
    virtual float getBestMpuForMpu(float mpu) = 0;
};
// The map manager of the process, for controllers not subscribed yet.
void OrviSetSharedOverlayHost(OrviOverlayHost* host);

// The shape layer of overlays.
class OrviShapeLayer : public host::ShapeLayer {
public:
    bool permanentlyHidden = false;
};

class OrviOverlayController : public std::enable_shared_from_this<OrviOverlayController> {
public:
    // Below this best metres per point (zoom level 16 on a phone) nothing
    // clusters.
    static constexpr float kClusteringMinMpu = 31.0078125f;

    OrviOverlayController();
    virtual ~OrviOverlayController();
    OrviOverlayController(const OrviOverlayController&) = delete;
    OrviOverlayController& operator=(const OrviOverlayController&) = delete;

    // Hooks.
    virtual void updateShapeLayers() {}
    virtual void controllerDidSuscribed() {}
    virtual void controllerShouldCancelPerformRequestOnTouch();
    virtual void setIsEasyViewActive(bool active);
    virtual bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesCancelled(const host::TouchList& touches, const host::Event* event);
    virtual void overlayViewWillRotateToInterfaceOrientation(std::int32_t /*orientation*/,
                                                             double /*durationS*/) {}
    virtual void overlayViewDidRotateFromInterfaceOrientation(std::int32_t /*orientation*/) {}
    virtual void overlayControllerDidReceiveMemoryWarning() {}
    virtual void GeoPointDidUpdate();
    virtual void mapIsGoingToTrasform(const host::AffineTransform& /*change*/) {}
    virtual bool clusteringEnabledForOverlayItemView(const OrviOverlayItemView& /*item*/) {
        return false;
    }

    void setHidden(bool hidden);
    bool hidden() const { return hidden_; }
    void setZPosition(double z);
    double zPosition() const { return zPosition_; }
    void setOverlayNeedsDisplay();
    host::Point getOverlayViewCenter() const;
    void updateClusters();
    void setItemsClustering(bool on);
    bool itemsClustering() const { return itemsClustering_; }

    void addSubviewToOverlayView(const std::shared_ptr<OrviOverlayItemView>& item);
    void removeSubviewFromOverlayView(const std::shared_ptr<OrviOverlayItemView>& item);
    void addShapelayerToOverlayView(const std::shared_ptr<OrviShapeLayer>& shape);
    void removeShapelayerFromOverlayView(const std::shared_ptr<OrviShapeLayer>& shape);
    void removeAllSubviewFromOverlayView();
    void setManagerForOverlay(OrviOverlayHost* host) { root_ = host; }
    OrviOverlayHost* rootController() const { return root_; }

    host::Point viewPointForGeoPoint(OrviMercatorPoint point) const;
    host::Point nearViewPointForGeoPoint(OrviMercatorPoint point) const;
    OrviMercatorPoint geoPointForViewPoint(host::Point point) const;
    std::optional<std::vector<NCGPoint>> geoTracktoViewTrack(
        const std::vector<OrviMercatorPoint>& track, const host::View* view) const;
    std::optional<std::vector<NCGPoint>> geoTracktoViewTrackForOverlayView(
        const std::vector<OrviMercatorPoint>& track) const;

    bool isEasyViewActive() const { return isEasyViewActive_; }
    double easyViewScaleFactor = 1.0;
    bool wantTouches = true;

    // Snapshots; the locks guard the lists for callers that walk them.
    std::vector<std::shared_ptr<OrviOverlayItemView>> overlayItems();
    std::vector<std::shared_ptr<OrviShapeLayer>> overlayShapes() const { return overlayShapes_; }
    std::recursive_mutex& overlayItemsLock() { return itemsMutex_; }
    std::recursive_mutex& clustersLock() { return clustersMutex_; }
    std::vector<std::shared_ptr<OrviOverlayItemsCluster>> itemsClusters();

private:
    OrviOverlayHost* host() const;

    OrviOverlayHost* root_ = nullptr;
    std::recursive_mutex itemsMutex_;
    std::vector<std::shared_ptr<OrviOverlayItemView>> overlayItems_;
    std::vector<std::shared_ptr<OrviShapeLayer>> overlayShapes_;
    double zPosition_ = -1.0;
    bool isEasyViewActive_ = false;
    bool hidden_ = false;
    bool itemsClustering_ = false;
    std::recursive_mutex clustersMutex_;
    std::vector<std::shared_ptr<OrviOverlayItemsCluster>> clusters_;
};

// The host of the shape layers, the overlay view's size.
class OverlayDrawView : public host::View {
public:
    OverlayDrawView(double width, double height);
    void layoutSubviews() override;
    void setManagerForOverlay(OrviOverlayHost* host) { root_ = host; }

private:
    OrviOverlayHost* root_ = nullptr;
};

class OrviOverlayView : public host::View {
public:
    explicit OrviOverlayView(const host::Rect& frame);
    ~OrviOverlayView() override;

    void setOverlayNeedsDisplay();
    void setManagerForOverlay(OrviOverlayHost* host);
    // The map's transform relative to its drawn state.
    void setTransform(const host::AffineTransform& transform);
    void GeoPointDidUpdate();
    void resetOldTransform() { oldTransform_ = host::AffineTransform::identity(); }
    const host::AffineTransform& oldTransform() const { return oldTransform_; }
    host::Point getOverlayViewCenterCoordinates() const;
    void addShapelayer(const std::shared_ptr<host::Layer>& shape);
    void removeShapelayer(const std::shared_ptr<host::Layer>& shape);
    OverlayDrawView& drawView() { return *drawView_; }
    std::vector<std::shared_ptr<host::View>>& touchedViews() { return touchedViews_; }

    bool mapIsChanging = false;
    bool mapIsChangingWithAnimation = false;
    bool mapIsRotatingWithAnimation = false;

private:
    OrviOverlayHost* root_ = nullptr;
    std::shared_ptr<OverlayDrawView> drawView_;
    std::vector<std::shared_ptr<host::View>> touchedViews_;
    host::AffineTransform oldTransform_ = host::AffineTransform::identity();
};
