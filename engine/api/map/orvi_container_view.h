#pragma once
// The container view: the square view whose untransformed bounds show one
// Mercator square (its extents). It carries the tile layers and the
// geo-aware views (OrviView) that follow the map. Between redraws the map
// manager pans, zooms and turns the map by transforming this view; the
// container tells its geo-aware views how the transform changed.
//
// The touch methods answer true when the touches were left unconsumed (the
// caller goes on) and false when they were consumed. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "engine/api/map/orvi_map_tiles_grid.h"
#include "engine/api/map/orvi_mercator.h"
#include "host/view/host_responder.h"
#include "host/view/host_view.h"

class OrviContainerView;
class OrviView;

// Views of the container that want the visible map size.
class OrviViewProtocol {
public:
    virtual ~OrviViewProtocol() = default;
    virtual void visibleMapSizeDidChange(host::Size size) = 0;
};

// Gets an OrviView's touches before its sub-views do.
class OrviViewController {
public:
    virtual ~OrviViewController() = default;
    // Makes this controller the view's controller.
    void setView(const std::shared_ptr<OrviView>& view);
    OrviView* view() const { return view_.get(); }
    virtual bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesCancelled(const host::TouchList& touches, const host::Event* event);
    virtual void doQuickInfoAtGeoPoint(OrviMercatorPoint /*point*/) {}
    virtual void GeoPointDidUpdate();

private:
    std::shared_ptr<OrviView> view_;
};

// A view that lives in the container (or in another OrviView) and follows
// the map.
class OrviView : public host::View {
public:
    OrviView();
    explicit OrviView(const host::Rect& frame);
    ~OrviView() override;

    bool isAttached() const { return isAttached_; }
    // Attaching attaches every geo-aware sub-view first; detaching is not
    // passed down.
    virtual void setIsAttached(bool attached);
    OrviViewController* controller() const { return controller_; }
    void setController(OrviViewController* controller) { controller_ = controller; }
    bool inoltrateTouchesToSubViews() const { return inoltrateTouchesToSubViews_; }
    void setInoltrateTouchesToSubViews(bool on) { inoltrateTouchesToSubViews_ = on; }

    // In the superview's coordinates.
    host::Point viewPointForGeoPoint(OrviMercatorPoint point) const;
    OrviMercatorPoint geoPointForViewPoint(host::Point point) const;
    // In this view's own coordinates.
    host::Point parentViewPointForGeoPoint(OrviMercatorPoint point) const;
    OrviMercatorPoint parentGeoPointForViewPoint(host::Point point) const;
    std::optional<std::vector<NCGPoint>> geoTracktoViewTrack(
        const std::vector<OrviMercatorPoint>& track, const host::View* view) const;

    // The parent's transform changes by `change`.
    virtual void fatherIsGoingToTransform(const host::AffineTransform& change);
    virtual void GeoPointDidUpdate();

    virtual bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event);
    virtual bool orviTouchesCancelled(const host::TouchList& touches, const host::Event* event);

protected:
    void didAddSubview(host::View& view) override;

private:
    void observe();
    bool forwardEnd(bool ended, const host::TouchList& touches, const host::Event* event);

    bool isAttached_ = false;
    OrviViewController* controller_ = nullptr;
    bool inoltrateTouchesToSubViews_ = true;
    std::vector<std::shared_ptr<OrviView>> touchedViews_;
};

class OrviContainerView : public host::View, public OrviTileLayout {
public:
    OrviContainerView();
    static host::Size fixedSize();

    const OrviMercatorSquare& extents() const { return extents_; }
    // Moves nothing by itself.
    void setExtents(const OrviMercatorSquare& extents) { extents_ = extents; }
    // The map view's centre, for tracks; the extents' centre until set.
    void setMapGeoCenter(std::optional<OrviMercatorPoint> center) { mapGeoCenter_ = center; }

    host::Point viewPointForGeoPoint(OrviMercatorPoint point) const;
    host::Point exactViewPointForGeoPoint(OrviMercatorPoint point) const;
    host::Point nearViewPointForGeoPoint(OrviMercatorPoint point) override;
    host::Point mercatorPoint2CGPoint(OrviMercatorPoint point) const;
    OrviMercatorPoint CGPoint2MercatorPoint(host::Point point) const;
    OrviMercatorPoint geoPointForViewPoint(host::Point point) const;
    // The track in `view`'s points, continuous across the 180th meridian
    // around its visible part.
    std::vector<NCGPoint> geoTracktoViewTrack(const std::vector<OrviMercatorPoint>& track,
                                              const host::View* view) const;
    // The map area that can be visible: the superview's size, or when the
    // map is turned at all the box of that size turned by 45 degrees.
    host::Size visibleMapSize() const;

    // A layer of the current zoom level, put on top.
    void addTile(const std::shared_ptr<MapTile>& tile) override;
    std::int32_t shownSide() override { return extents_.side; }

    // Transforms the view and tells the geo-aware views the change.
    void setTransform(const host::AffineTransform& transform);
    void layoutSubviews() override;

    bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event);
    bool orviTouchesMoved(const host::TouchList& touches, const host::Event* event);
    bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event);
    bool orviTouchesCancelled(const host::TouchList& touches, const host::Event* event);

protected:
    // Keeps the sublayers ordered by z position, the highest first.
    void didAddSubview(host::View& view) override;

private:
    void tellVisibleMapSize();

    OrviMercatorSquare extents_{{0, 0}, 1};
    std::optional<OrviMercatorPoint> mapGeoCenter_;
    host::AffineTransform oldTransform_ = host::AffineTransform::identity();
    std::vector<std::shared_ptr<OrviView>> touchedViews_;
};

// The touch routing both views share: sub-views hit by a touch, topmost
// first, while each leaves the touches unconsumed.
bool OrviForwardTouchesBegan(const host::View& parent, const host::TouchList& touches,
                             const host::Event* event,
                             std::vector<std::shared_ptr<OrviView>>& touched);
