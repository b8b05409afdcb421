#pragma once
// The map manager: the one chart map of the process. It owns the zoom
// (metres per point), the extents (the square of chart that is drawn), the
// drawing thread with its text context and two tile contexts, the tile
// cache, the container and overlay views and the subscribed overlay
// controllers. Every change of map position ends in setExtents(), which
// restarts the drawing thread on the new square and announces the position
// ("GeoPointDidUpdate" and the event-bus record).
//
// Views, zoom and extents belong to the main thread; the request methods
// called elsewhere re-post themselves to the main queue. The drawing thread
// and its operations call the drawing-thread services from their threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_map_gestures.h"
#include "engine/api/map/orvi_map_view_manager_protocol.h"
#include "engine/api/map/orvi_map_zoom.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "host/graphics/host_image.h"
#include "host/view/host_geometry.h"

namespace orv_bus::Detail {
class OrvPublisher;
}
namespace host {
class View;
}
class OrviContainerView;
class OrviMapTileCache;
class OrviMapView;
class OrviOverlayView;

// The map position after every extents change, published on the shared event
// bus (delivered synchronously on the main thread).
namespace IMapViewController {
struct IMapPositionNotification {
    struct GeoPoint {
        double x = 0;
        double y = 0;
    };
    GeoPoint center;
    double zoomLevel = 0;  // 0 at the closest level
    float rotation = 0;    // radians
    GeoPoint southWest;
    GeoPoint northEast;
    std::int32_t widthPixels = 0;
    std::int32_t heightPixels = 0;
    double metersPerPixel = 0;
    double metersPerUnit = 0;
};
}  // namespace IMapViewController

inline constexpr const char* kGeoPointDidUpdateNotification = "GeoPointDidUpdate";

// Who hears the end of drawing passes; every method is optional.
class OrviMapManagerDelegate {
public:
    virtual ~OrviMapManagerDelegate() = default;
    virtual void drawDidFinish() {}
    virtual void drawDidAbort() {}
    virtual bool drawShouldForceUnLoadTiles() { return false; }
};

class OrviMapManager : public OrviDrawingThreadDelegate,
                       public OrviOverlayHost,
                       public MapViewManagerProtocol,
                       public OrviContextOwner,
                       public std::enable_shared_from_this<OrviMapManager> {
public:
    // Builds the contexts, the drawing thread, the views and the tile cache
    // (in the library folder's "TileCache"). Main thread.
    static std::shared_ptr<OrviMapManager> create();
    // Only the scalar state: no contexts, thread or views (stand-ins of the
    // facade's tests derive from it).
    OrviMapManager();
    ~OrviMapManager() override;
    // Ends the drawing and text threads (waiting for the drawings under way)
    // and detaches the shared overlay host. The facade's end calls it while
    // everything those threads read is still there, since a drawing can hold
    // the manager beyond the facade's reference. Main thread; the end calls
    // it too.
    void endDrawing();
    OrviMapManager(const OrviMapManager&) = delete;
    OrviMapManager& operator=(const OrviMapManager&) = delete;

    // --- zoom
    float metersPerUnits() override;
    void setMetersPerUnits(float mpu);
    void setBestMpuForMpu(float mpu);
    float getBestMpuForMpu(float mpu) override;
    float getBestMpuForMpu(float mpu, std::int32_t rule);
    float getNextZoomMPU();
    float getPrevZoomMPU();
    double calculateMpuToAvoidTilesMisalignment();
    float getMpuForOrvaneZoom(std::int32_t level);
    bool setZoomLevelMinLimit(std::int32_t min, std::int32_t max, std::int32_t type);
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float factor) { scaleFactor_ = factor; }
    std::int32_t tileSide() const { return tileSide_; }
    bool isEasyView() const { return isEasyView_; }
    std::int32_t currZoomLevel() const { return currZoomLevel_; }
    std::int32_t currentTileType() const { return currentTileType_; }
    std::int32_t orviWorldTileLimit() const { return orviWorldTileLimit_; }

    // --- position and redraw
    OrviMercatorSquare extents() const { return extents_; }
    OrviMercatorPoint geoCenter() const { return geoCenter_; }
    void setExtents(const OrviMercatorSquare& extents);
    void mapViewNeedToSetGeoCenter(OrviMercatorPoint point) override;
    void notifyNewExtents(const OrviMercatorSquare& extents);
    void setTileType();
    // The latitude clamp of a new centre at the current zoom.
    std::int32_t clampCenterLatitude(std::int32_t y) const;
    void reDrawAllTiles() override;
    void softReDrawAllTile() override;
    void softReDrawAllTileCheckForDownload(bool check);
    void reDrawText();
    void setToRedraw() { initializing_ = true; }
    void setToSoftRedraw() { softRedrawTiles_ = true; }
    void setNeedDeleteDBTiles() { needToDeleteDBTiles_ = true; }
    void reDrawLSDTiles();
    void reDrawLSDTilesInRegion(const OrviMercatorSquare& region);
    void enableMapDrawing();
    void disableMapDrawing();
    void clearScreen();
    void emptyZoomCache() override;
    void abortCurrentDraw();
    bool isMapDrawing();
    float getMapRotationAngle() const;
    void updatePresentationType(std::int32_t flag);
    std::int32_t lastInteractionType() const { return lastInteractionType_; }
    void setLastInteractionType(std::int32_t type) { lastInteractionType_ = type; }

    // --- state
    bool initializing() const { return initializing_; }
    bool mPUSetted() const { return mPUSetted_; }
    bool softRedrawTiles() const { return softRedrawTiles_; }
    bool mapIsOnView() const { return mapIsOnView_; }
    void setMapIsOnView(bool on) { mapIsOnView_ = on; }
    bool mapIsChanging() const { return mapIsChanging_; }
    void setMapIsChanging(bool changing) { mapIsChanging_ = changing; }
    bool isOverZoom() override { return isOverZoom_.load(); }
    void setIsOverZoom(bool over) override { isOverZoom_.store(over); }
    bool checkOverZoom() { return isOverZoom(); }
    std::int32_t applicationMode() override { return applicationMode_.load(); }
    void setApplicationMode(std::int32_t mode) { applicationMode_.store(mode); }
    double timeOffsetTC() override { return timeOffsetTC_.load(); }
    void setTimeOffsetTC(double seconds) { timeOffsetTC_.store(seconds); }
    const host::ImageRef& mapImage() const { return mapImage_; }
    void setMapImage(host::ImageRef image) { mapImage_ = std::move(image); }
    OrviMapManagerDelegate* delegate() const { return delegate_; }
    // Not retained.
    void setDelegate(OrviMapManagerDelegate* delegate) { delegate_ = delegate; }
    void setMapBoundaryMode(std::int32_t mode) { mapBoundaryMode_ = mode; }
    std::int32_t mapBoundaryMode() const { return mapBoundaryMode_; }
    // The map view the manager made (an OrviMapView) unless replaced.
    const std::shared_ptr<host::View>& mapView() const { return mapView_; }
    void setMapView(std::shared_ptr<host::View> view) { mapView_ = std::move(view); }
    OrviMapView* orviMapView() const;
    OrviContainerView* containerView() override { return containerView_.get(); }
    OrviOverlayView* overlayView() override { return overlayView_.get(); }
    const std::shared_ptr<OrviDrawingThread>& drawingThread() const { return drawingThread_; }
    std::shared_ptr<OrviMapTileCache> tileCache() override { return tileCache_; }

    // --- drawing-thread services
    std::vector<std::shared_ptr<OrviContext>> getTileDrawingContextArray() override;
    std::shared_ptr<OrviContext> getTextDrawingContext() override;
    void drawDidFinish() override;
    void drawDidAbort() override;
    bool drawShouldForceUnLoadTiles() override;
    std::uint64_t getDBVersion() override;
    OrviGridSettings gridSettings() override;
    void deleteDBTiles() override;
    void updateDBVersion();
    virtual void setEnableMapCaching(bool enabled);
    std::shared_ptr<MapTile> getReusableTile();
    void setReusableTile(const std::shared_ptr<MapTile>& tile);
    OrviDrawingThread* getInstallerDelegate() { return drawingThread_.get(); }

    // --- overlay registry
    bool addSubscriberForOverlay(const std::shared_ptr<OrviOverlayController>& controller);
    std::vector<std::shared_ptr<OrviOverlayController>> overlayControllers() override;
    std::vector<std::shared_ptr<OrviOverlayController>> getSubscribersForOverlay() {
        return overlayControllers();
    }
    void overlayControllersNeedToRotateToInterfaceOrientation(std::int32_t orientation,
                                                              double duration);
    void overlayControllersDidRotateToInterfaceOrientation(std::int32_t orientation);
    void didReceiveMemoryWarning();

    // --- charts and contexts
    bool addBasemap(const std::string& path);
    bool addChart(const std::string& path, const std::string& resort, bool threadSafe);
    void removeChartsForResort(const std::string& resort);
    void removeAllCharts();
    void addTile(const std::string& tileName, const std::string& resort, OrviMercatorPoint center,
                 std::int32_t side);
    bool chartExist(const std::string& resort) const;
    OrviMercatorSquare getExtentsForResort(const std::string& resort) const;
    void contextDidEnqueueAction(OrviContext& context,
                                 const std::shared_ptr<const OrviContextAction>& action) override;
    void contextDidExecuteAction(OrviContext& context, const OrviContextAction& action) override;
    void setListenForSensibleActions(bool listen) { listenForSensibleActions_.store(listen); }
    bool listenForSensibleActions() const { return listenForSensibleActions_.load(); }

    // --- other services
    void installPanoramicPhoto(const std::string& path);
    float distancefrom(host::Point from, host::Point to) const;
    static std::optional<std::string> applicationDocumentsDirectory();
    OrviMercatorPoint getFirstTilePoint(float tileSide) const;
    std::int32_t nextMMxCoordinate(std::int32_t x) const;
    host::Point adjustTileCenter(host::Point point, host::Point reference) const;
    void setUseRefPoint() { useRefPoint_ = true; }
    bool useRefPoint() const { return useRefPoint_; }
    host::Point refTileCenterPoint() const { return refTileCenterPoint_; }
    void setRefTileCenterPoint(host::Point point) { refTileCenterPoint_ = point; }

    // --- touches, gestures and animations: while a gesture or animation runs
    // only the container and overlay views' transform changes; its end sets
    // the new zoom and centre through the map view, which redraws once.
    void mapTouchesDidBegin(const host::TouchList& touches, const host::Event* event) override;
    void mapTouchesDidMove(const host::TouchList& touches, const host::Event* event) override;
    void mapTouchesDidEnd(const host::TouchList& touches, const host::Event* event) override;
    void mapTouchesDidCancel(const host::TouchList& touches, const host::Event* event) override;
    void mapViewNeedToZoomInAtPoint(host::Point point) override;
    void mapViewNeedToZoomOutAtPoint(host::Point point) override;
    void mapViewNeedToSetGeoCenterAnimatedly(OrviMercatorPoint center) override;
    void mapViewNeedToSetGeoCenterAnimatedlyWithDuration(OrviMercatorPoint center,
                                                         double durationS) override;
    void mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngle(OrviMercatorPoint center,
                                                              float radians) override;
    void mapViewNeedToSetGeoCenterAnimatedlyWithRotationAngleWithDuration(
        OrviMercatorPoint center, float radians, double durationS) override;
    void mapViewNeedToSetGeoCenterAnimatedlyWithMpu(OrviMercatorPoint center, float mpu) override;
    void mapViewNeedToRotateAnimatedly(float radians) override;
    void mapViewNeedToSetAutozoomCenterForPoints(const std::vector<OrviMercatorPoint>& points,
                                                 int zoomLimit, bool animated) override;
    void mapViewNeedToSetAutozoomCenterForPointAndPoint(OrviMercatorPoint first,
                                                        OrviMercatorPoint second,
                                                        bool animated) override;
    // The accumulated transform as a new zoom and centre.
    void applyTrasformToView();
    // Ends of the animations (name, finished, context).
    void zoomAnimationNamed(std::string_view name, bool finished, void* context);
    void rotateAnimationNamed(std::string_view name, bool finished, void* context);
    // Given in map-view coordinates, kept in container coordinates.
    void setAutozoomVisibilityRect(const host::Rect& rect);
    host::Rect autozoomVisibilityRect() const { return gestures_.autozoomVisibilityRect; }
    // Both points in sight, `correction` (0..1) of the view kept free on
    // either side.
    void setBestRangeForPoint(OrviMercatorPoint first, OrviMercatorPoint second, float correction,
                              bool animated);
    const OrviMapGestureState& gestureState() const { return gestures_; }

    // Application states (the manager observes the three notifications).
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();

private:
    struct ResortEntry {
        bool isArray = false;
        std::vector<std::string> charts;
    };

    void init();
    std::int32_t drawingMode() const;
    bool isTextContext(const OrviContext& context) const;
    void reactToMapSettingsChange(OrviContext& context, const OrviContextAction& action);
    // Whether the display mode or the depth unit differs from what the
    // tiles were last drawn in; remembers the current ones.
    bool tilesDisplayChanged();
    // Moves the text layer with a pan, or takes it away when the square's
    // zoom or the drawing mode changed.
    void adjustTextLayer(bool keep, double tx, double ty);
    // Off the main thread: posts `call` to the main queue and answers true.
    bool postToMainUnlessOnIt(std::function<void(OrviMapManager&)> call);
    // The touch chain after the overlay items: controllers that want touches
    // (topmost first) until one consumes the touches, then the container in
    // any case. True when nobody consumed them.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    bool routeTouchesToControllers(TouchPhase phase, const host::TouchList& touches,
                                   const host::Event* event);
    bool routeTouchesToTouchedItems(TouchPhase phase, const host::TouchList& touches,
                                    const host::Event* event);
    void setMapTransform(const host::AffineTransform& transform);
    // Animates the container and overlay views to `gestures_.worldTransform`;
    // the end goes to the zoom or the rotation delegate method.
    void animateMapTransform(std::string_view name, double durationS, bool linear, bool rotation);
    void zoomStep(bool in, host::Point point);
    void flyToCenter(OrviMercatorPoint center, float radians, double durationS);
    // Runs the centring held back while a zoom step or rotation ran, with its
    // zoom when it asked for one.
    void replayPendingCentring();
    void autozoomBox(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY,
                     int zoomLimit, bool moveX, bool whileZooming, bool animated);
    host::AffineTransform clampTransformLatitude(const host::AffineTransform& transform,
                                                 double scale) const;
    // The centre the un-rotated translation (txPt, tyPt) of the map turned
    // by `radians` leads to at the current zoom, held within the northern and
    // southern limits and wrapped into the world.
    OrviMercatorPoint centerForTranslation(double txPt, double tyPt, double radians) const {
        return centerForTranslation(txPt, tyPt, radians, mpu_);
    }
    // The same at the zoom of `mpu` metres a point (the zoom the end of a
    // gesture sets before it takes the centre).
    OrviMercatorPoint centerForTranslation(double txPt, double tyPt, double radians,
                                           double mpu) const;
    // While a finger pans the map: hands the drawing thread the square the pan
    // is bringing into view, so that what it uncovers is drawn before the
    // finger lifts.
    void drawAheadOfPan();
    // A zoom step out's animation has started with `worldTransform` at its
    // end: the square it ends on is drawn meanwhile.
    void drawAheadOfZoomOut();
    void viewSetGeoCenter(OrviMercatorPoint point);
    void viewAnimatedSetGeoCenter(OrviMercatorPoint point);
    void viewAnimatedSetGeoCenterWithMpu(OrviMercatorPoint point, float mpu);
    void viewAnimatedRotation(float radians);

    std::unique_ptr<orv_bus::Detail::OrvPublisher> publisher_;
    std::shared_ptr<OrviDrawingThread> drawingThread_;
    std::shared_ptr<OrviContext> textDrawingContext_;
    std::vector<std::shared_ptr<OrviContext>> tileDrawingContextArray_;
    std::int32_t mapBoundaryMode_ = 4;
    std::int32_t lastInteractionType_ = 0;
    std::shared_ptr<host::View> mapView_;
    std::shared_ptr<OrviContainerView> containerView_;
    std::shared_ptr<OrviOverlayView> overlayView_;
    std::shared_ptr<OrviMapTileCache> tileCache_;
    OrviMercatorPoint geoCenter_{0, 0};
    OrviMercatorSquare extents_;
    float mpu_ = 8000;
    float scaleFactor_ = 1;
    std::int32_t currZoomLevel_ = 0;
    std::int32_t tileSide_ = 0;
    std::int32_t orviWorldTileLimit_ = kOrviHalfWorldWidthM;
    std::int32_t currentTileType_ = 0;
    std::uint64_t currentTopdownIndex_ = 0;
    std::int32_t lastDrawingMode_ = 0;
    bool isEasyView_ = false;
    bool initializing_ = true;
    bool mPUSetted_ = false;
    bool softRedrawTiles_ = false;
    bool useRefPoint_ = false;
    bool needToDeleteDBTiles_ = false;
    bool mapIsOnView_ = false;
    bool mapIsChanging_ = false;
    std::atomic<bool> isOverZoom_{false};
    std::atomic<std::int32_t> applicationMode_{0};
    std::atomic<double> timeOffsetTC_{0};
    std::atomic<bool> listenForSensibleActions_{false};
    // The display mode and depth unit the cached tiles show.
    std::mutex tilesDisplayMutex_;
    std::int32_t tilesDisplayMode_ = 0;
    std::int32_t tilesDepthUnit_ = 0;
    bool enableMapCaching_ = true;
    OrviZoomLevelsLimits zoomLimits_;
    host::Point refTileCenterPoint_;
    host::ImageRef mapImage_;
    OrviMapManagerDelegate* delegate_ = nullptr;
    OrviMapGestureState gestures_;

    std::mutex overlayMutex_;
    std::vector<std::shared_ptr<OrviOverlayController>> overlayControllers_;
    std::map<std::string, ResortEntry> resortsMapIdContext_;
    std::map<std::string, ResortEntry> resortsMapIdContextT_;
    std::map<std::string, ResortEntry> resortsMapIdContextQ_;
};

// Registers the creation hooks of the map manager and the map-view layer
// factory with the engine start.
void OrviRegisterMapHooks();
