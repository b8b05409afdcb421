#pragma once
// The chart's track line: the track being recorded or the one being played
// back, never both. Its paths are built off the main thread by a drawing
// thread of its own from the engine's drawing data of the map square in
// view; between two drawings the four shape layers only follow the map's
// moves, zooms and turns, so the line keeps up with gestures without being
// rebuilt. The overlay also answers quick info near the line and zooms the
// map onto the whole track.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/objectinfo/quick_info_manager.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "host/graphics/host_path.h"
#include "host/view/host_color.h"
#include "host/view/host_geometry.h"

namespace host {
class Thread;
}
class OrviItemAppTrack;
class OrviTrackDraw;
class OrviTrackSegment;

namespace brisel {

class UserPhotoOverlayItemView;

// One finished drawing: the square it was built for, the request's mode
// and its three paths in the points of the drawing rectangle.
struct DrawTrackResult {
    std::int32_t extentsX = 0;
    std::int32_t extentsY = 0;
    std::int32_t side = 0;
    std::int32_t mode = 0;
    std::shared_ptr<host::Path> solidLine;
    std::shared_ptr<host::Path> dashedLine;
    std::shared_ptr<host::Path> selectedLine;
};

class DrawTrackDelegate {
public:
    virtual ~DrawTrackDelegate() = default;
    virtual void drawTrackDidFinishedWithData(const DrawTrackResult& result) = 0;
    virtual void drawTrackDidCancel() {}
};

// Cuts the line a-b to `rect` in place: ends beyond a border move onto it,
// in a fixed order (b then a against the left and right borders, then
// against the top and bottom ones), each crossing taken on the line through
// the current ends. False when nothing is left to draw: both ends outside
// and the line a point, or vertical or horizontal beside the rectangle, or
// both ends meeting on a border.
bool validateStartPoint(host::Point& a, host::Point& b, const host::Rect& rect);
// The point of the line a-b at x (a coordinate that is not a finite number
// becomes 0).
host::Point getPointIntersectWithX(double x, host::Point a, host::Point b);
host::Point getPointIntersectWithY(double y, host::Point a, host::Point b);

// The walk of a drawing: the stretches between consecutive points of one
// group, converted from `extents` into `rect` and cut to it, go to the
// dashed path when the stretch's end point is inaccurate, follows a pause or
// is the first accurate one, else to the solid path. `abort` is read before
// each point; false when it stopped the walk.
bool BuildTrackPaths(const OrviTrackDraw& draw, const OrviMercatorSquare& extents,
                     const host::Rect& rect, const std::atomic<bool>& abort, host::Path& solid,
                     host::Path& dashed);

// The track overlay's drawing thread. A request replaces the stored one and
// stops a drawing still walking at its next point; each drawing takes the
// request stored when it starts, and results reach the delegate on the main
// queue in request order.
class DrawTrackThread {
public:
    // Results go to `delegate` while `lifetime` lives (checked on the main
    // queue, where the delegate goes away).
    DrawTrackThread(DrawTrackDelegate* delegate, std::weak_ptr<const void> lifetime);
    ~DrawTrackThread();
    DrawTrackThread(const DrawTrackThread&) = delete;
    DrawTrackThread& operator=(const DrawTrackThread&) = delete;

    void start();
    // Main thread; ignored once the thread is killed.
    void drawTrack(const std::shared_ptr<OrviItemAppTrack>& track, const host::Rect& rect,
                   const OrviMercatorSquare& extents, std::int32_t mode,
                   const std::shared_ptr<OrviTrackSegment>& selectedSegment);
    // Any thread: stops the running drawing and forgets the request.
    void abort();
    // Ends the thread; returns once it has woken up and ended.
    void kill();
    // Segment highlighting is switched off.
    static bool canHighlightSegment() { return false; }

    bool isKilled() const { return kill_.load(); }
    bool abortIsSet() const { return abort_.load(); }
    // Snapshots of the stored request.
    std::shared_ptr<OrviItemAppTrack> track() const;
    OrviMercatorSquare extents() const;
    host::Rect rect() const;
    std::int32_t mode() const;
    // Called on the drawing thread after the snapshot of each drawing, before
    // the engine is asked for the points (tests hold a drawing there).
    void setDrawStartHookForTests(std::function<void()> hook);

private:
    void draw();

    mutable std::mutex mutex_;
    std::shared_ptr<OrviItemAppTrack> myTrack_;            // under mutex_
    std::shared_ptr<OrviTrackSegment> mySelectedSegment_;  // under mutex_
    host::Rect rect_;                                      // under mutex_
    OrviMercatorSquare extents_;                           // under mutex_
    std::int32_t mode_ = 2;                                // under mutex_
    std::function<void()> drawStartHook_;                  // under mutex_
    DrawTrackDelegate* const delegate_;
    const std::weak_ptr<const void> lifetime_;
    // Read by the walk at every point without the lock.
    std::atomic<bool> abort_{false};
    std::atomic<bool> kill_{false};
    std::unique_ptr<host::Thread> thread_;
};

class TracksAndPlaybackOverlayController : public OrviOverlayController,
                                           public QuickInfoSubscriber,
                                           public DrawTrackDelegate,
                                           public OrviOverlayItemViewDelegate {
public:
    // Observes the tracks module and the application, builds the layers and
    // starts the drawing thread with the overlay as its delegate.
    TracksAndPlaybackOverlayController();
    ~TracksAndPlaybackOverlayController() override;

    // Day (engine "displayMode" 1): red 250, green 219, blue 0; otherwise
    // red 214, green 140, blue 12.
    static host::Color getTrackColor();

    // Base hooks.
    void controllerDidSuscribed() override;
    void updateShapeLayers() override;
    void mapIsGoingToTrasform(const host::AffineTransform& transform) override;
    void GeoPointDidUpdate() override;

    void reDraw();
    void resetPaths();
    std::shared_ptr<OrviItemAppTrack> getVisibleTrack() const;
    void trackAutozoomAnimated(bool animated);
    void setPlaybackActiveSegment(const std::shared_ptr<OrviTrackSegment>& segment);
    const std::shared_ptr<OrviTrackSegment>& currentSelectedSegment() const {
        return currentSelectedSegment_;
    }
    // Any thread.
    std::vector<std::shared_ptr<OrviItem>> doQuickInfoAtGeoPoint(
        const NMercatorPoint& point) override;

    // Reactions to the tracks module and the application.
    void userTrackStatusDidChange();
    void playbackTrackStatusDidChange() { userTrackStatusDidChange(); }
    void userTrackDataDidChange();
    void didEnterBackground();
    void willEnterForeground();

    // DrawTrackDelegate.
    void drawTrackDidFinishedWithData(const DrawTrackResult& result) override;

    std::int32_t mode() const { return mode_.load(); }
    std::int32_t lastMode() const { return lastMode_; }
    bool background() const { return background_; }
    const OrviMercatorSquare& lastDrawnExtents() const { return lastDrawnExtents_; }
    const host::AffineTransform& lastMapTransform() const { return lastMapTransform_; }
    const std::shared_ptr<OrviShapeLayer>& solidLineShape() const { return solidLineShape_; }
    const std::shared_ptr<OrviShapeLayer>& dashedLineShape() const { return dashedLineShape_; }
    const std::shared_ptr<OrviShapeLayer>& selectedLineShape() const { return selectedLineShape_; }
    const std::shared_ptr<OrviShapeLayer>& selectedLineBorderShape() const {
        return selectedLineBorderShape_;
    }
    DrawTrackThread& drawTrackThread() { return *drawTrackThread_; }

    // --- the photos taken along the track. The track screens put the photo
    // items on the overlay (with the overlay as their delegate); a selected
    // one shows its picture in a pop-over.
    // Item-view delegate: only a photo item answers.
    void iconDidSelect(OrviOverlayItemView& item) override;
    // The picture of the item's photo (160 x 120, aspect filled) in a
    // pop-over at the item; nothing when the photo or its picture is gone.
    void showBallonForUserPhotoOverlayItemView(UserPhotoOverlayItemView& item);
    // The first photo item of the overlay with the photo identifier, or null.
    std::shared_ptr<UserPhotoOverlayItemView> getUserPhotoOverlayItemViewWithID(
        const std::string& photoID);
    // Removes that item; the later photos' indices move down by one, so they
    // stay contiguous.
    void removeUserPhotoOverlayViewWithID(const std::string& photoID);
    void removeAllUserPhotoOverlayView();

private:
    void initShapes();
    void adjustShapes();
    std::vector<std::shared_ptr<OrviShapeLayer>> layers() const;

    std::shared_ptr<OrviShapeLayer> solidLineShape_;
    std::shared_ptr<OrviShapeLayer> dashedLineShape_;
    std::shared_ptr<OrviShapeLayer> selectedLineShape_;
    std::shared_ptr<OrviShapeLayer> selectedLineBorderShape_;
    std::shared_ptr<OrviTrackSegment> currentSelectedSegment_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    std::unique_ptr<DrawTrackThread> drawTrackThread_;
    // Read by quick info on other threads.
    std::atomic<std::int32_t> mode_{0};
    OrviMercatorSquare lastDrawnExtents_;
    host::AffineTransform lastMapTransform_ = host::AffineTransform::identity();
    std::int32_t lastMode_ = 0;
    bool background_ = false;
};

}  // namespace brisel
