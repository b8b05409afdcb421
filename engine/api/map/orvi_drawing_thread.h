#pragma once
// The drawing thread: turns the tile grid of the current map square into
// drawn tile layers. Every element is first looked up in the tile cache
// (an operation without context) and otherwise drawn by an operation on one
// of the map manager's tile contexts, lent for the drawing; the finished
// layer is swapped in on the main thread. One finish or abort report per
// drawing pass goes back to the map manager.
//
// Locks, in nesting order: a context's drawing lock, then the install lock
// (loadTileSemaphore), then the free-context lock; the grid lock before the
// stop calls of an abort. Element statuses change only under the grid lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/api/map/orvi_map_tiles_grid.h"
#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_operation_queue.h"

namespace host {
class Layer;
class Thread;
}  // namespace host
namespace Orvane {
class OrvGeoPoint;
}
class MapTile;
class OrviContainerView;
class OrviContext;
class OrviMapTileCache;
class OrviDrawTextThread;
class OrviTextDrawer;
struct OrviBitmap32;

// What the drawing thread needs of its owner (the map manager).
class OrviDrawingThreadDelegate {
public:
    virtual ~OrviDrawingThreadDelegate() = default;
    virtual std::vector<std::shared_ptr<OrviContext>> getTileDrawingContextArray() = 0;
    virtual std::shared_ptr<OrviContext> getTextDrawingContext() = 0;
    // Main thread.
    virtual void drawDidFinish() = 0;
    virtual void drawDidAbort() = 0;
    virtual bool drawShouldForceUnLoadTiles() { return false; }

    // Map-manager services of the tile operations.
    virtual std::uint64_t getDBVersion() = 0;
    virtual float metersPerUnits() { return 0; }
    // The tile cache; none means no look-ups and no writes.
    virtual std::shared_ptr<OrviMapTileCache> tileCache() { return nullptr; }
    // What new grid elements are made with (display settings, parameters).
    virtual OrviGridSettings gridSettings() = 0;
    // After an installation, on the main thread, in this order.
    virtual void deleteDBTiles() {}
    virtual void emptyZoomCache() {}
    virtual void softReDrawAllTile() {}

    // What the text drawing reads and sets; the text thread calls these from
    // its own thread.
    virtual std::int32_t applicationMode() { return 0; }
    virtual bool isOverZoom() { return false; }
    virtual void setIsOverZoom(bool /*overZoom*/) {}
    virtual double timeOffsetTC() { return 0; }
    // Main thread: where the text layer is shown; none keeps it off screen.
    virtual OrviContainerView* containerView() { return nullptr; }
};

// Draws one element on a lent context: select the charts of the tile's
// square, draw them and make the image. Null when nothing was drawn, the
// selection failed or isCancelled() turned true.
using OrviTileDrawFunction = std::function<host::ImageRef(
    OrviContext& context, const GridElement& element, const std::function<bool()>& isCancelled)>;

// The drawer's display options for official (S-57) charts, the same for tiles
// and labels: no easy view, coloured seabed, fishing or community depths, and a
// safety depth of 5 m (16.4042 ft, 2.7351 fathoms) in the "depthUnit" unit.
void OrviSetS57DisplayOptions(OrviContext& context);

// The drawer's 32-bit words (alpha first, premultiplied) as an image.
host::ImageRef OrviImageFromBitmap(const OrviBitmap32& bitmap);

// The chart drawer's road through the context.
host::ImageRef OrviDrawTileOnContext(OrviContext& context, const GridElement& element,
                                     const std::function<bool()>& isCancelled);

class OrviDrawingThread;

// What a drawing operation reports back; both reports name the context lent
// (none for a look-up) and the element.
struct OrviDrawTileReport {
    std::shared_ptr<OrviContext> context;
    GridElementRef gridElement;
};

class OrviDrawTileOperation : public host::Operation {
public:
    OrviDrawTileOperation(std::shared_ptr<OrviContext> context, OrviDrawingThread* drawingThread);

    // Status 2 for the element; cancels; a running drawing is stopped, one
    // that has not started is reported cancelled at once. Always false.
    bool abortCurrentDrawing();
    bool isValidForExtents(const OrviMercatorSquare& q, std::int32_t tileType,
                           std::uint64_t topdownIndex) const;

    GridElementRef gridElement;
    const std::shared_ptr<OrviContext>& context() const { return context_; }

protected:
    void main() override;

private:
    void lookUp(const GridElementRef& e, std::uint64_t version);
    // True when the element was handed over and the operation took the next
    // one (gridElement) to draw on its context.
    bool draw(const GridElementRef& e, std::uint64_t version);
    void reportCancel();
    // A report goes out at most once, whoever sends it.
    bool claimReport() { return !reported_.exchange(true); }

    std::shared_ptr<OrviContext> context_;
    OrviDrawingThread* drawingThread_;
    std::atomic<bool> reported_{false};
};

class OrviDrawingThread : public std::enable_shared_from_this<OrviDrawingThread> {
public:
    static constexpr int kMaxOperations = 16;

    // Builds the fields, starts the thread and ends suspended with an
    // empty grid. layout may be null (no container view).
    static std::shared_ptr<OrviDrawingThread> create(OrviDrawingThreadDelegate* mapManager,
                                                     OrviTileLayout* layout);
    ~OrviDrawingThread();
    OrviDrawingThread(const OrviDrawingThread&) = delete;
    OrviDrawingThread& operator=(const OrviDrawingThread&) = delete;

    // Main thread: a new square; drawing waits for resume().
    void suspendForSetNewExtent(const OrviMercatorSquare& square, std::int32_t tileType,
                                std::uint64_t topdownIndex);
    void resume();
    // Main thread, while a pan holds the map: the grid and the labels follow
    // `square` (the chart the pan brings into view, at the current tile side)
    // and what it uncovers is drawn while the finger is still down. Running
    // drawings that still fit go on; the map's own extents stay, and no pass
    // report is owed for it: the pan's end brings the pass. Nothing while
    // drawing is stopped, off or held for an installation, or when the
    // square is of another tile side.
    void drawAhead(const OrviMercatorSquare& square, std::int32_t tileType,
                   std::uint64_t topdownIndex);
    // Main thread, as a zoom step's animation starts: the grid takes the
    // square the step ends on, of its own tile side, and draws its tiles
    // while the animation runs; the tiles on screen stay underneath as a
    // level of their own, and the labels wait for the step's end (they are
    // drawn for one square's scale). Otherwise as drawAhead.
    void drawAheadOfZoom(const OrviMercatorSquare& square, std::int32_t tileType,
                         std::uint64_t topdownIndex);
    // Whether the grid follows a pan since the last new extents.
    bool drawingAhead() const { return drawingAhead_.load(); }
    void abort();
    void suspendAndClearMap();
    void setDisabled(bool disabled);
    bool disabled() const { return disabled_.load(); }
    void setOldZoomLevelsEnabled(bool enabled);
    bool oldZoomLevelsEnabled() const { return tilesGrid_.oldZoomLevelsEnabled(); }
    void redrawLSDTilesInRegion(const OrviMercatorSquare& region);
    void emptyZoomLevels() { tilesGrid_.emptyPreviousZoomLevels(); }
    bool isDrawing();

    // Context lending.
    int getFreeContextCount();
    std::shared_ptr<OrviContext> getContext();
    // A context that is already free is left alone: none is lent twice.
    void releaseContext(const std::shared_ptr<OrviContext>& context);

    // Tile pool of the grid.
    std::shared_ptr<MapTile> getReusableTile() { return tilesGrid_.getReusableTile(); }
    void setReusableTile(const std::shared_ptr<MapTile>& tile) { tilesGrid_.setReusableTile(tile); }
    bool isTileInUse(const std::shared_ptr<MapTile>& tile) { return tilesGrid_.isTileInUse(tile); }

    // Main thread: puts a finished element on screen.
    void updateElement(const GridElementRef& element);
    void setStatus(std::int32_t status, const GridElementRef& element);

    // Chart-tile loading, serialised against installation.
    void loadTiles(OrviContext& context, const Orvane::OrvGeoPoint& from,
                   const Orvane::OrvGeoPoint& to);
    void unLoadTiles(OrviContext& context);
    void drawTileWillStartCriticalSection();
    void drawTileDidFinishCriticalSection();
    void drawTileDidFinish(OrviDrawTileReport report);
    // A drawing that finished `finished` keeps its context for the next
    // element of the pass when there is one to draw: the swap-in of the
    // finished one is posted, the next becomes the operation's element and
    // true is returned. False leaves everything for drawTileDidFinish.
    bool drawTileDidFinishTakingNext(OrviDrawTileOperation& operation,
                                     const GridElementRef& finished);
    void drawTileDidCancel(OrviDrawTileReport report);

    // Installation guard.
    void disableForTilesInstall(bool disable);
    bool disableForInstall();
    bool unloadForced();
    int criticalSectionCounter();

    void setSoftRedrawTiles(bool soft) { softRedrawTiles_.store(soft); }
    bool softRedrawTiles() const { return softRedrawTiles_.load(); }
    void setTriggerDownloadUpdate(bool trigger) { triggerDownloadUpdate_.store(trigger); }
    bool triggerDownloadUpdate() const { return triggerDownloadUpdate_.load(); }

    OrviMercatorSquare extents();
    OrviMercatorSquare textExtents();

    // The one layer of labels and point symbols above the tiles. It changes
    // only under the text-layer lock (recursive; the map manager moves or
    // clears the layer under it at every new square).
    const std::shared_ptr<host::Layer>& textLayer() const { return textLayer_; }
    std::recursive_mutex& textLayerLock() { return textLayerLock_; }
    // The square of the image the layer shows (zero when none).
    OrviMercatorSquare textLayerCurrentExtents();
    // Keeps the last image of a text drawing (null for an empty one).
    void setTextLayerResult(host::ImageRef image);
    host::ImageRef textLayerContentImage();
    // Main thread: a text drawing's image for `square`, shown when it still
    // fits the current text square. The last report of a drawing (`last`)
    // frees the text context and starts a drawing that waited for it.
    void drawTextDidFinish(const OrviMercatorSquare& square, bool last = true);
    void drawTextDidCancel();
    bool isTextContextBusy();
    // What draws the text (the chart drawer through the context unless
    // replaced, as tests do).
    void setTextDrawer(std::shared_ptr<OrviTextDrawer> drawer);
    std::shared_ptr<OrviTextDrawer> textDrawer();
    // A text thread's reports, queued on the main thread.
    void postTextReport(bool finished, bool last, const OrviMercatorSquare& square);
    void textThreadDidStart();
    void textThreadDidEnd();
    // How many text drawings have ended on the main thread (for waiting).
    std::uint64_t textDrawingsEnded() const { return textDrawingsEnded_.load(); }
    std::int32_t currentTileSide() const { return currentTileSide_.load(); }
    std::int32_t currentWorldTileLimit() const { return currentWorldTileLimit_.load(); }
    OrviMapTilesGrid& tilesGrid() { return tilesGrid_; }
    OrviDrawingThreadDelegate* mapManager() const { return mapManager_; }

    // What draws a tile on a lent context (the chart drawer's road unless
    // replaced, as tests and benchmarks do).
    void setTileDrawFunction(OrviTileDrawFunction draw);
    host::ImageRef drawTileOnContext(OrviContext& context, const GridElement& element,
                                     const std::function<bool()>& isCancelled);
    // The context's drawing lock, held for a whole drawing on it.
    std::recursive_mutex& contextLock(const OrviContext& context);

    // Runs on the drawing thread (not waiting).
    void performOnThread(std::function<void(OrviDrawingThread&)> task);
    host::OperationQueue& tilesDrawQueue() { return tilesDrawQueue_; }

private:
    OrviDrawingThread(OrviDrawingThreadDelegate* mapManager, OrviTileLayout* layout);
    void drawTiles();
    void drawText();
    void startTextDrawing();
    // After a text drawing that held the context ended: the drawing asked
    // for meanwhile.
    void restartTextDrawing();
    // A text drawing of the square ahead: started when the text context is
    // free, else once it is.
    void drawTextAhead();
    // The square drawn and, around its centre, the smaller one of its text.
    void storeExtents(const OrviMercatorSquare& square);
    void abortOperationsNotFitting(const OrviMercatorSquare& square, std::int32_t tileType,
                                   std::uint64_t topdownIndex);
    void stopDrawing(bool clearMap);
    void unloadForPendingInstall();
    void restoreAfterInstall();
    void postToMain(std::function<void(OrviDrawingThread&)> task);

    OrviDrawingThreadDelegate* mapManager_;
    OrviMapTilesGrid tilesGrid_;
    host::OperationQueue tilesDrawQueue_;
    std::unique_ptr<host::Thread> thread_;

    std::mutex contextsMutex_;  // the free-context lock
    std::vector<std::shared_ptr<OrviContext>> freeContexts_;
    std::vector<std::shared_ptr<OrviContext>> busyContexts_;
    std::map<const OrviContext*, std::unique_ptr<std::recursive_mutex>> contextLocks_;

    std::mutex extentsMutex_;
    OrviMercatorSquare extents_;
    OrviMercatorSquare textExtents_;
    std::atomic<std::int32_t> currentTileSide_{0};
    std::atomic<std::int32_t> currentWorldTileLimit_{kOrviHalfWorldWidthM};

    std::atomic<bool> suspend_{false};
    std::atomic<bool> needCallback_{true};
    std::atomic<bool> disabled_{false};
    std::atomic<bool> forceUnLoadTiles_{false};
    std::atomic<bool> softRedrawTiles_{false};
    std::atomic<bool> triggerDownloadUpdate_{false};
    std::atomic<bool> drawingAhead_{false};

    std::recursive_mutex loadTileSemaphore_;
    bool disableForInstall_ = false;  // under loadTileSemaphore_
    bool unloadForced_ = false;       // under loadTileSemaphore_
    int criticalSectionCounter_ = 0;  // under loadTileSemaphore_

    std::mutex drawMutex_;
    OrviTileDrawFunction draw_;

    // The text path; the flags, the image and the thread under the text-layer lock.
    std::recursive_mutex textLayerLock_;
    std::shared_ptr<host::Layer> textLayer_;
    host::ImageRef textLayerContentImage_;
    bool isTextContextBusy_ = false;
    bool textClearing_ = false;
    bool textAheadWanted_ = false;  // a text drawing ahead waits for the context
    std::shared_ptr<OrviDrawTextThread> drawTextThread_;
    OrviMercatorSquare textLayerCurrentExtents_;  // under extentsMutex_
    std::shared_ptr<OrviTextDrawer> textDrawer_;  // under drawMutex_
    host::OperationQueue drawTextQueue_;
    std::mutex textThreadsMutex_;
    std::condition_variable textThreadsDone_;
    int runningTextThreads_ = 0;  // under textThreadsMutex_
    std::atomic<std::uint64_t> textDrawingsEnded_{0};
};
