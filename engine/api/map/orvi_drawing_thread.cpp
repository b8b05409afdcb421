#include "engine/api/map/orvi_drawing_thread.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_draw_text_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/quenmar.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_thread.h"
#include "host/view/host_color.h"
#include "host/view/host_layer.h"

namespace {

// Areas, lines and points.
constexpr std::int32_t kTileDrawingPasses = 1 | 2 | 0x10;

// The drawer's display options from the map settings.
void SetMapOptionValues(OrviContext& context, std::int32_t type) {
    const OrviMapSettings settings = Quenmar::mapSettings();
    if (type == 9 || type == 10) {
        OrviSetS57DisplayOptions(context);
        return;
    }
    context.orvDraw_SetSafetyDepth(static_cast<float>(settings.depthAreas()));
    // The deepest contour drawn (255: all of them) and the density step, in
    // the order the drawer takes them, as the drawer's creation sets them:
    // the other way round the density became a depth of at most 3 units and
    // no contour but the shallowest reached the chart.
    const std::int32_t step =
        (type == 3 || type == 4 || type == 5) ? settings.depthContoursDensity() : 3;
    context.orvDraw_SetContoursDepth(
        settings.depthContoursAll() ? 255.0f : static_cast<float>(settings.depthContours()), step);
    context.orvDraw_SetPoolwaterLevel(static_cast<float>(settings.poolWaterLevel()));
    context.orvDraw_SetShallowDepthLimit(static_cast<float>(settings.shallowDepthLimit()));
    const std::vector<OrviFishingRange> ranges = settings.fishingRanges();
    context.orvDraw_SetFishingDepthRanges(&ranges);
    context.orvDraw_SetColouredSeabedArea(settings.seabedAreaEnabled() ? 1 : 0);
    context.orvDraw_SetFishingMode(settings.fishingModeEnabled() ? 1 : 0);
    context.orvDraw_SetS57Mode(false);
    context.orvDraw_FathomweavesMode(settings.mapMode() == 1 ? 1 : 0);
    context.orvDraw_SetEasyViewMode(settings.easyViewEnabled() ? 1 : 0);
    context.orvDraw_SetInvertDepthShading(settings.invertSeaColor() ? 1 : 0);
    context.orvDraw_SetDepthAreasDrawingMode(settings.shallowOverlayEnabled() ? 2 : 3);
}

void SetDrawModes(OrviContext& context, std::int32_t type, std::int64_t applicationMode) {
    const std::int32_t boundary = (applicationMode == 1 || applicationMode == 5) ? 65 : 1;
    switch (type) {
        case 1:
        case 4:
        case 10:
            if (applicationMode == 1 || applicationMode == 5) {
                context.orvDraw_SetMapBoundaryMode(65);
                context.orvDraw_SetOverZoomDrawingMode(0);
            } else {
                context.orvDraw_SetZoomMode(1);
                context.orvDraw_SetMapBoundaryMode(1);
                context.orvDraw_SetOverZoomDrawingMode(2);
            }
            SetMapOptionValues(context, type);
            context.orvDraw_SetBackgroundOpacity(0);
            break;
        case 8:
            context.orvDraw_SetMapBoundaryMode(boundary);
            context.orvDraw_SetOverZoomDrawingMode(0);
            context.orvDraw_SetDepthAreasDrawingMode(1);
            context.orvDraw_SetBackgroundOpacity(1);
            break;
        case 0:
        case 2:
        case 3:
        case 5:
        case 9:
            context.orvDraw_SetMapBoundaryMode(boundary);
            context.orvDraw_SetOverZoomDrawingMode(0);
            SetMapOptionValues(context, type);
            context.orvDraw_SetDepthAreasDrawingMode(1);
            context.orvDraw_SetBackgroundOpacity(1);
            break;
        case 6:
        case 7: {
            context.orvDraw_SetZoomMode(1);
            context.orvDraw_SetMapBoundaryMode(boundary);
            context.orvDraw_SetOverZoomDrawingMode(0);
            const bool shallow = type == 7 && Quenmar::mapSettings().shallowOverlayEnabled();
            context.orvDraw_SetDepthAreasDrawingMode(type == 6 ? 3 : (shallow ? 2 : 3));
            context.orvDraw_SetBackgroundOpacity(type == 6 ? 1 : 0);
            break;
        }
        default:
            break;
    }
}

void TileCorners(const GridElement& e, Orvane::OrvGeoPoint& from, Orvane::OrvGeoPoint& to) {
    const std::int32_t half = e.extents.side / 2;
    from = Orvane::OrvGeoPoint(static_cast<double>(e.extents.center.x) - half,
                               static_cast<double>(e.extents.center.y) - half);
    to = Orvane::OrvGeoPoint(static_cast<double>(e.extents.center.x) + half,
                             static_cast<double>(e.extents.center.y) + half);
}

// The picture of a tile that drew nothing. Every such tile of one size
// shows the same clear image, one buffer for all of them while any shows
// it, in the layout the compositor draws from (so drawing copies nothing).
host::ImageRef ClearTileImage(int width, int height) {
    struct Last {
        std::mutex mutex;
        std::weak_ptr<const host::Image> image;
    };
    static Last* const last = new Last;  // operations may still end at exit
    std::lock_guard lock(last->mutex);
    host::ImageRef image = last->image.lock();
    if (!image || image->pixelWidth() != width || image->pixelHeight() != height) {
        image = host::Image::fromPremultipliedARGB32(
            width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 0));
        last->image = image;
    }
    return image;
}

// The pixel buffers of drawn tiles. A new zoom level is drawn while the
// previous one still shows underneath and gives its tiles up together at
// the end, so the pool keeps about a screen's worth for the next level (36
// tiles of 512 pixels a side at 1920 x 1080, a megabyte each).
constexpr std::size_t kTilePoolIdleBytes = 40u << 20;

host::ImagePixelPool& TilePixelPool() {
    // Kept to the end: drawings may still end on other threads at exit.
    static const std::shared_ptr<host::ImagePixelPool>* const pool =
        new std::shared_ptr<host::ImagePixelPool>(host::ImagePixelPool::create(kTilePoolIdleBytes));
    return **pool;
}

// Whether a look-up can find anything: with no cache, or one that is off,
// an element waiting for the cache can only go on to drawing.
bool CacheAnswers(OrviDrawingThreadDelegate& manager) {
    const std::shared_ptr<OrviMapTileCache> cache = manager.tileCache();
    return cache && cache->enableMapCaching();
}

}  // namespace

void OrviSetS57DisplayOptions(OrviContext& context) {
    const std::int64_t unit = Quenmar::integerParameter("depthUnit", 1);
    context.orvDraw_SetEasyViewMode(0);
    context.orvDraw_SetColouredSeabedArea(0);
    context.orvDraw_SetFishingMode(0);
    context.orvDraw_SetS57Mode(true);
    context.orvDraw_FathomweavesMode(0);
    context.orvDraw_SetShallowDepthLimit(0);
    context.orvDraw_SetSafetyDepth(unit == 2 ? 16.4042f : unit == 3 ? 2.7351f : 5.0f);
    context.orvDraw_SetFishingDepthRanges(nullptr);
    context.orvDraw_SetInvertDepthShading(0);
    context.orvDraw_SetContoursDepth(255, 3);  // every contour, no density step
    context.orvDraw_SetPoolwaterLevel(0);
    context.orvDraw_SetDepthAreasDrawingMode(3);
}

host::ImageRef OrviImageFromBitmap(const OrviBitmap32& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height) {
        return nullptr;
    }
    // The drawer's words are the layout the compositor draws from: a tile
    // kept in it is held once on screen, where straight pixels would be held
    // beside the premultiplied copy that drawing them keeps. The bytes come
    // from the tiles' pool: a tile that leaves the screen gives its buffer
    // to the next one drawn, whose copy overwrites every byte.
    host::ImagePixelPool& pool = TilePixelPool();
    std::vector<std::uint8_t> bytes = pool.take(bitmap.pixels.size() * sizeof(std::uint32_t));
    std::memcpy(bytes.data(), bitmap.pixels.data(), bytes.size());
    return host::Image::fromPremultipliedARGB32(bitmap.width, bitmap.height, std::move(bytes),
                                                pool);
}

host::ImageRef OrviDrawTileOnContext(OrviContext& context, const GridElement& element,
                                     const std::function<bool()>& isCancelled) {
    SetDrawModes(context, element.type, Quenmar::integerParameter("applicationMode", 0));
    Orvane::OrvGeoPoint from;
    Orvane::OrvGeoPoint to;
    TileCorners(element, from, to);
    if (context.orvDraw_SelectMapsFrom(from, to) < 0 || isCancelled()) {
        return nullptr;
    }
    // Terrain tiles (type 8) draw the terrain overlay.
    const std::int32_t overlayType = element.type == 8 ? 1 : 0;
    if (!context.orvDraw_DrawMaps(kTileDrawingPasses, overlayType, false) || isCancelled()) {
        return nullptr;
    }
    const OrviBitmap32* bitmap = context.orvDraw_RenderedBitmap();
    return bitmap ? OrviImageFromBitmap(*bitmap) : nullptr;
}

// ---------------------------------------------------------------------------
// Tile drawing operation

OrviDrawTileOperation::OrviDrawTileOperation(std::shared_ptr<OrviContext> context,
                                             OrviDrawingThread* drawingThread)
    : context_(std::move(context)), drawingThread_(drawingThread) {}

bool OrviDrawTileOperation::isValidForExtents(const OrviMercatorSquare& q, std::int32_t tileType,
                                              std::uint64_t topdownIndex) const {
    if (!gridElement || gridElement->type != tileType ||
        gridElement->topdownIndex != topdownIndex) {
        return false;
    }
    const std::int32_t t = OrviTileSideForExtentSide(static_cast<float>(q.side));
    if (t != gridElement->extents.side) {
        return false;
    }
    const auto enlarged = static_cast<std::int32_t>(static_cast<std::int64_t>(t) + q.side);
    return OrviMercatorSquareIntersectSquare(OrviMercatorSquare{q.center, enlarged},
                                             gridElement->extents);
}

bool OrviDrawTileOperation::abortCurrentDrawing() {
    if (gridElement) {
        drawingThread_->setStatus(kGridWaitingForDraw, gridElement);
    }
    const bool executing = isExecuting();
    cancel();
    if (executing) {
        if (context_) {
            context_->orvDraw_StopDrawing();
        }
    } else if (!isFinished() && claimReport()) {
        // Reported here, once: the queue never runs an operation cancelled
        // before it started, and a start racing this abort finds the
        // report taken.
        drawingThread_->drawTileDidCancel({context_, gridElement});
    }
    return false;
}

void OrviDrawTileOperation::reportCancel() {
    if (claimReport()) {
        drawingThread_->drawTileDidCancel({context_, nullptr});
    }
}

void OrviDrawTileOperation::main() {
    const GridElementRef e = gridElement;
    if (!e) {
        reportCancel();
        return;
    }
    const std::uint64_t version = drawingThread_->mapManager()->getDBVersion();
    if (isCancelled()) {
        drawingThread_->setStatus(kGridWaitingForDraw, e);
        reportCancel();
        return;
    }
    std::int32_t status = 0;
    {
        std::lock_guard lock(drawingThread_->tilesGrid().semaphore());
        status = e->status;
    }
    if (status == kGridCacheLookUp) {
        lookUp(e, version);
        return;
    }
    // A drawing goes on with the next element on the same context and
    // thread for as long as the grid has one to draw.
    GridElementRef next = e;
    std::uint64_t nextVersion = version;
    while (draw(next, nextVersion)) {
        next = gridElement;
        nextVersion = drawingThread_->mapManager()->getDBVersion();
    }
}

void OrviDrawTileOperation::lookUp(const GridElementRef& e, std::uint64_t version) {
    OrviDrawingThreadDelegate& manager = *drawingThread_->mapManager();
    const std::shared_ptr<OrviMapTileCache> cache = manager.tileCache();
    if (e->useCache && cache && cache->enableMapCaching()) {
        const host::ImageRef image = cache->createCacheImageForElement(*e, version);
        OrviDrawingThread* thread = drawingThread_;
        const OrviMapTileCache::TilePool pool{
            [thread] { return thread->getReusableTile(); },
            [thread](const std::shared_ptr<MapTile>& t) { thread->setReusableTile(t); }};
        std::shared_ptr<MapTile> tile = cache->mapTileForElement(*e, image, version, pool);
        if (tile && tile->version == manager.getDBVersion()) {
            std::shared_ptr<MapTile> previous;
            {
                std::lock_guard lock(drawingThread_->tilesGrid().semaphore());
                previous = std::exchange(e->nextTile, tile);
            }
            drawingThread_->setReusableTile(previous);
            if (claimReport()) {
                drawingThread_->drawTileDidFinish({nullptr, e});
            }
            return;
        }
        drawingThread_->setReusableTile(tile);
    }
    drawingThread_->setStatus(kGridWaitingForDraw, e);
    reportCancel();
}

bool OrviDrawTileOperation::draw(const GridElementRef& e, std::uint64_t version) {
    if (!context_) {
        drawingThread_->setStatus(kGridWaitingForDraw, e);
        reportCancel();
        return false;
    }
    OrviDrawingThreadDelegate& manager = *drawingThread_->mapManager();
    host::ImageRef image;
    {
        std::lock_guard drawing(drawingThread_->contextLock(*context_));
        drawingThread_->drawTileWillStartCriticalSection();
        if (Quenmar::integerParameter("applicationMode", 0) == 3) {
            Orvane::OrvGeoPoint from;
            Orvane::OrvGeoPoint to;
            TileCorners(*e, from, to);
            drawingThread_->loadTiles(*context_, from, to);
        }
        if (!isCancelled()) {
            image =
                drawingThread_->drawTileOnContext(*context_, *e, [this] { return isCancelled(); });
        }
        drawingThread_->unLoadTiles(*context_);
        drawingThread_->drawTileDidFinishCriticalSection();
    }
    // Nothing drawn without a stop (no chart covers the tile): the element
    // ends with a clear tile over the background. Drawing it again would
    // come back with nothing every time, and the pass would never end.
    const bool nothingDrawn = !image && !isCancelled();
    if (nothingDrawn) {
        image = ClearTileImage(std::max(1, context_->width()), std::max(1, context_->height()));
    }
    if (image && !isCancelled()) {
        std::shared_ptr<MapTile> tile = drawingThread_->getReusableTile();
        tile->ts_contents = image;
        tile->geoOrigin = e->extents.center;
        tile->side = static_cast<float>(e->extents.side);
        tile->type = e->type;
        tile->topdownIndex = e->topdownIndex;
        tile->satelliteEnabled = e->satelliteEnabled;
        tile->version = version;
        if (!isCancelled() && version == manager.getDBVersion()) {
            const std::shared_ptr<OrviMapTileCache> cache = manager.tileCache();
            // A clear tile stays out of the cache: charts installed later
            // must not find it there.
            if (!nothingDrawn && e->useCache && cache && cache->enableMapCaching()) {
                cache->saveContentOfTile(*tile);
            }
            std::shared_ptr<MapTile> previous;
            {
                std::lock_guard lock(drawingThread_->tilesGrid().semaphore());
                previous = std::exchange(e->nextTile, tile);
            }
            drawingThread_->setReusableTile(previous);
            if (drawingThread_->drawTileDidFinishTakingNext(*this, e)) {
                return true;
            }
            if (claimReport()) {
                drawingThread_->drawTileDidFinish({context_, e});
            }
            return false;
        }
        drawingThread_->setReusableTile(tile);
    }
    drawingThread_->setStatus(kGridWaitingForDraw, e);
    reportCancel();
    return false;
}

// ---------------------------------------------------------------------------
// Drawing thread

std::shared_ptr<OrviDrawingThread> OrviDrawingThread::create(OrviDrawingThreadDelegate* mapManager,
                                                             OrviTileLayout* layout) {
    std::shared_ptr<OrviDrawingThread> thread(new OrviDrawingThread(mapManager, layout));
    thread->thread_->start();
    thread->suspendAndClearMap();
    return thread;
}

OrviDrawingThread::OrviDrawingThread(OrviDrawingThreadDelegate* mapManager, OrviTileLayout* layout)
    : mapManager_(mapManager),
      tilesGrid_(layout),
      tilesDrawQueue_("tile drawing", kMaxOperations),
      thread_(std::make_unique<host::Thread>("drawing thread")),
      draw_(OrviDrawTileOnContext),
      textLayer_(std::make_shared<host::Layer>()),
      textDrawer_(std::make_shared<OrviTextDrawer>()),
      drawTextQueue_("draw text", 1) {
    // Labels stay put while the layer moves; nothing fades in or out.
    if (auto text = mapManager_->getTextDrawingContext()) {
        textLayer_->setBounds(host::Rect(0, 0, text->width(), text->height()));
    }
    textLayer_->setShouldRasterize(true);
    textLayer_->setRasterizationScale(DEVICE_SCREEN_SCALE_TEXT);
    textLayer_->setContentsScale(DEVICE_SCREEN_SCALE_TEXT);
    textLayer_->setZPosition(0);
    textLayer_->setName("text");
    freeContexts_ = mapManager_->getTileDrawingContextArray();
    std::vector<std::shared_ptr<OrviContext>> all = freeContexts_;
    all.push_back(mapManager_->getTextDrawingContext());
    for (const auto& context : all) {
        if (context) {
            contextLocks_.emplace(context.get(), std::make_unique<std::recursive_mutex>());
        }
    }
}

OrviDrawingThread::~OrviDrawingThread() {
    thread_->stop();
    (void)drawTextQueue_.waitUntilAllOperationsAreFinished(std::chrono::minutes(5));
    {
        std::lock_guard lock(textLayerLock_);
        if (drawTextThread_) {
            drawTextThread_->abortCurrentDrawing();
        }
    }
    {
        // Text threads use this object until they end.
        std::unique_lock lock(textThreadsMutex_);
        textThreadsDone_.wait_for(lock, std::chrono::minutes(5),
                                  [this] { return runningTextThreads_ == 0; });
    }
    for (const auto& operation : tilesDrawQueue_.operations()) {
        operation->cancel();
    }
    // A stop leaves the queue suspended, and a suspended queue finishes the
    // cancelled operations only when something wakes it: resuming does, so
    // the wait below never outlasts the drawings still running.
    tilesDrawQueue_.setSuspended(false);
    (void)tilesDrawQueue_.waitUntilAllOperationsAreFinished(std::chrono::minutes(5));
}

void OrviDrawingThread::performOnThread(std::function<void(OrviDrawingThread&)> task) {
    // The destructor stops the thread before anything else goes, so work
    // that runs on it always finds this object; holding an owner here
    // could make the thread destroy itself.
    thread_->perform([this, task = std::move(task)] { task(*this); }, false);
}

void OrviDrawingThread::postToMain(std::function<void(OrviDrawingThread&)> task) {
    std::weak_ptr<OrviDrawingThread> weak = weak_from_this();
    host::main_queue::post([weak, task = std::move(task)] {
        if (auto self = weak.lock()) task(*self);
    });
}

void OrviDrawingThread::setTileDrawFunction(OrviTileDrawFunction draw) {
    std::lock_guard lock(drawMutex_);
    draw_ = draw ? std::move(draw) : OrviTileDrawFunction(OrviDrawTileOnContext);
}

host::ImageRef OrviDrawingThread::drawTileOnContext(OrviContext& context,
                                                    const GridElement& element,
                                                    const std::function<bool()>& isCancelled) {
    OrviTileDrawFunction draw;
    {
        std::lock_guard lock(drawMutex_);
        draw = draw_;
    }
    return draw(context, element, isCancelled);
}

std::recursive_mutex& OrviDrawingThread::contextLock(const OrviContext& context) {
    // Made for every context at creation; the set never changes after.
    return *contextLocks_.at(&context);
}

OrviMercatorSquare OrviDrawingThread::extents() {
    std::lock_guard lock(extentsMutex_);
    return extents_;
}

OrviMercatorSquare OrviDrawingThread::textExtents() {
    std::lock_guard lock(extentsMutex_);
    return textExtents_;
}

void OrviDrawingThread::suspendForSetNewExtent(const OrviMercatorSquare& square,
                                               std::int32_t tileType, std::uint64_t topdownIndex) {
    suspend_.store(true);
    needCallback_.store(true);
    storeExtents(square);
    const std::int32_t side = OrviTileSideForExtentSide(static_cast<float>(square.side));
    currentTileSide_.store(side);
    currentWorldTileLimit_.store(OrviWorldTileLimit(side));
    drawingAhead_.store(false);
    {
        std::lock_guard lock(textLayerLock_);
        textAheadWanted_ = false;
    }

    abortOperationsNotFitting(square, tileType, topdownIndex);
    tilesGrid_.setSoftRedrawTiles(softRedrawTiles_.load());
    tilesGrid_.setExtents(square, mapManager_->gridSettings());
}

void OrviDrawingThread::storeExtents(const OrviMercatorSquare& square) {
    std::lock_guard lock(extentsMutex_);
    extents_ = square;
    const float ratio =
        CHART_VIEW_SIDE > 0 ? static_cast<float>(CHART_POI_SIDE) / CHART_VIEW_SIDE : 1.0f;
    textExtents_ = OrviMercatorSquare{
        square.center,
        static_cast<std::int32_t>(std::floor(ratio * static_cast<float>(square.side)))};
}

void OrviDrawingThread::abortOperationsNotFitting(const OrviMercatorSquare& square,
                                                  std::int32_t tileType,
                                                  std::uint64_t topdownIndex) {
    // Operations that still fit the new square keep running.
    tilesDrawQueue_.setSuspended(true);
    {
        std::lock_guard lock(tilesGrid_.semaphore());
        for (const auto& operation : tilesDrawQueue_.operations()) {
            auto* tileOperation = dynamic_cast<OrviDrawTileOperation*>(operation.get());
            if (tileOperation != nullptr &&
                !tileOperation->isValidForExtents(square, tileType, topdownIndex)) {
                tileOperation->abortCurrentDrawing();
            }
        }
    }
    tilesDrawQueue_.setSuspended(false);
}

void OrviDrawingThread::drawAhead(const OrviMercatorSquare& square, std::int32_t tileType,
                                  std::uint64_t topdownIndex) {
    if (suspend_.load() || disabled_.load() || disableForInstall()) {
        return;
    }
    const std::int32_t side = OrviTileSideForExtentSide(static_cast<float>(square.side));
    if (side != currentTileSide_.load()) {
        return;
    }
    drawingAhead_.store(true);
    storeExtents(square);
    abortOperationsNotFitting(square, tileType, topdownIndex);
    // The grid's soft-redraw flag was spent by the extents' own square.
    tilesGrid_.setExtents(square, mapManager_->gridSettings());
    performOnThread([](OrviDrawingThread& self) {
        self.drawTextAhead();
        self.drawTiles();
    });
}

void OrviDrawingThread::drawAheadOfZoom(const OrviMercatorSquare& square, std::int32_t tileType,
                                        std::uint64_t topdownIndex) {
    if (suspend_.load() || disabled_.load() || disableForInstall()) {
        return;
    }
    const std::int32_t side = OrviTileSideForExtentSide(static_cast<float>(square.side));
    drawingAhead_.store(true);
    {
        // The labels' square stays: no text drawing starts for this one.
        std::lock_guard lock(extentsMutex_);
        extents_ = square;
    }
    currentTileSide_.store(side);
    currentWorldTileLimit_.store(OrviWorldTileLimit(side));
    abortOperationsNotFitting(square, tileType, topdownIndex);
    tilesGrid_.setExtents(square, mapManager_->gridSettings());
    performOnThread([](OrviDrawingThread& self) { self.drawTiles(); });
}

void OrviDrawingThread::drawTextAhead() {
    std::lock_guard lock(textLayerLock_);
    if (!drawingAhead_.load() || suspend_.load()) {
        return;
    }
    // A running text drawing is not stopped: at a pan's pace a new square
    // comes every few frames and no drawing would ever end. Its labels are
    // shown where they belong, and the square reached by then follows.
    if (isTextContextBusy_) {
        textAheadWanted_ = true;
        return;
    }
    textAheadWanted_ = false;
    if (textLayerCurrentExtents() == textExtents()) {
        return;
    }
    startTextDrawing();
}

void OrviDrawingThread::resume() {
    {
        std::lock_guard lock(textLayerLock_);
        textClearing_ = false;
    }
    forceUnLoadTiles_.store(mapManager_->drawShouldForceUnLoadTiles());
    if (disabled_.load() || disableForInstall()) {
        return;
    }
    performOnThread([](OrviDrawingThread& self) {
        self.drawText();
        self.drawTiles();
    });
}

void OrviDrawingThread::drawText() {
    // The start of a pass: drawing may go on and one report is owed.
    suspend_.store(false);
    needCallback_.store(true);
    drawTextQueue_.addBlock([this] { startTextDrawing(); });
}

void OrviDrawingThread::restartTextDrawing() {
    // The drawing asked for while an earlier one still held the context.
    // Only the labels start again: the pass they belong to already owes its
    // report (or has sent it), and owing another would report that pass
    // twice, or report the next square's pass before its tiles are drawn
    // when a new extent comes in meanwhile.
    performOnThread([](OrviDrawingThread& self) {
        if (!self.suspend_.load()) {
            self.drawTextQueue_.addBlock([&self] { self.startTextDrawing(); });
        }
    });
}

void OrviDrawingThread::startTextDrawing() {
    std::lock_guard lock(textLayerLock_);
    if (drawTextThread_) {
        drawTextThread_->abortCurrentDrawing();
        drawTextThread_.reset();
    }
    // While an aborted drawing still holds the context, its last report
    // starts the drawing asked for now.
    if (isTextContextBusy_) {
        return;
    }
    std::shared_ptr<OrviContext> context = mapManager_->getTextDrawingContext();
    if (!context) {
        return;
    }
    isTextContextBusy_ = true;
    drawTextThread_ = std::make_shared<OrviDrawTextThread>(std::move(context), this, textExtents());
    drawTextThread_->start();
}

OrviMercatorSquare OrviDrawingThread::textLayerCurrentExtents() {
    std::lock_guard lock(extentsMutex_);
    return textLayerCurrentExtents_;
}

void OrviDrawingThread::setTextLayerResult(host::ImageRef image) {
    std::lock_guard lock(textLayerLock_);
    textLayerContentImage_ = std::move(image);
}

host::ImageRef OrviDrawingThread::textLayerContentImage() {
    std::lock_guard lock(textLayerLock_);
    return textLayerContentImage_;
}

bool OrviDrawingThread::isTextContextBusy() {
    std::lock_guard lock(textLayerLock_);
    return isTextContextBusy_;
}

void OrviDrawingThread::setTextDrawer(std::shared_ptr<OrviTextDrawer> drawer) {
    std::lock_guard lock(drawMutex_);
    textDrawer_ = drawer ? std::move(drawer) : std::make_shared<OrviTextDrawer>();
}

std::shared_ptr<OrviTextDrawer> OrviDrawingThread::textDrawer() {
    std::lock_guard lock(drawMutex_);
    return textDrawer_;
}

void OrviDrawingThread::postTextReport(bool finished, bool last, const OrviMercatorSquare& square) {
    postToMain([finished, last, square](OrviDrawingThread& self) {
        if (finished) {
            self.drawTextDidFinish(square, last);
        } else {
            self.drawTextDidCancel();
        }
    });
}

void OrviDrawingThread::textThreadDidStart() {
    std::lock_guard lock(textThreadsMutex_);
    ++runningTextThreads_;
}

void OrviDrawingThread::textThreadDidEnd() {
    std::lock_guard lock(textThreadsMutex_);
    --runningTextThreads_;
    textThreadsDone_.notify_all();
}

void OrviDrawingThread::drawTextDidFinish(const OrviMercatorSquare& square, bool last) {
    std::lock_guard lock(textLayerLock_);
    if (last) {
        isTextContextBusy_ = false;
    }
    if (triggerDownloadUpdate_.exchange(false)) {
        host::NotificationCenter::defaultCenter().post("DownloadUpdate", this);
    }
    const OrviMercatorSquare current = textExtents();
    // While the grid follows a pan, labels of any square the pan passed are
    // shown at their own place (the layer is put at its square's centre).
    const bool fits = square == current || (drawingAhead_.load() && square.side == current.side);
    if (disabled_.load() || textClearing_ || !fits) {
        // A result for an old square, after a clear or while drawing is off.
        if (last) {
            textClearing_ = false;
        }
        textLayerContentImage_ = nullptr;
    } else {
        {
            std::lock_guard extents(extentsMutex_);
            textLayerCurrentExtents_ = square;
        }
        // A screen of labels is megabytes, and while a pan draws ahead one
        // comes every few frames: the picture replaced is let go elsewhere.
        // A report of a picture already shown (the first and the last of a
        // drawing can come in one turn of the main queue) lets go of nothing:
        // sent away, that reference would keep the shown picture held beside
        // the layer until the other thread ran.
        host::ImageRef replaced = textLayer_->contents();
        textLayer_->setContents(textLayerContentImage_);
        if (replaced != textLayerContentImage_) MapTile::letGoOffMainThread(std::move(replaced));
        if (OrviContainerView* container = mapManager_->containerView()) {
            textLayer_->setPosition(container->nearViewPointForGeoPoint(square.center));
            // On top of the tiles.
            container->layer().addSublayer(textLayer_);
        } else if (OrviTileLayout* layout = tilesGrid_.layout()) {
            textLayer_->setPosition(layout->nearViewPointForGeoPoint(square.center));
        }
    }
    if (last) {
        ++textDrawingsEnded_;
        if (!drawTextThread_ && !suspend_.load()) {
            restartTextDrawing();
        } else if (textAheadWanted_) {
            performOnThread([](OrviDrawingThread& self) { self.drawTextAhead(); });
        }
    }
}

void OrviDrawingThread::drawTextDidCancel() {
    std::lock_guard lock(textLayerLock_);
    isTextContextBusy_ = false;
    ++textDrawingsEnded_;
    if (!drawTextThread_ && !suspend_.load()) {
        restartTextDrawing();
    } else if (textAheadWanted_) {
        performOnThread([](OrviDrawingThread& self) { self.drawTextAhead(); });
    }
}

void OrviDrawingThread::drawTiles() {
    // With the cache off a look-up can only send the element on to drawing:
    // it goes there at once, without an operation and two thread hops.
    const bool cacheAnswers = CacheAnswers(*mapManager_);
    while (getFreeContextCount() > 0 && !suspend_.load() && !tilesGrid_.isCompleted()) {
        std::shared_ptr<OrviDrawTileOperation> operation;
        {
            std::lock_guard lock(tilesGrid_.semaphore());
            const GridElementRef e = tilesGrid_.getElement();
            if (!e) {
                break;
            }
            if (e->status == kGridWaitingForCache && !(cacheAnswers && e->useCache)) {
                tilesGrid_.setStatus(kGridWaitingForDraw, e);
            }
            if (e->status == kGridWaitingForCache) {
                operation = std::make_shared<OrviDrawTileOperation>(nullptr, this);
                tilesGrid_.setStatus(kGridCacheLookUp, e);
            } else {
                std::shared_ptr<OrviContext> context = getContext();
                if (!context) {
                    break;
                }
                operation = std::make_shared<OrviDrawTileOperation>(std::move(context), this);
                tilesGrid_.setStatus(kGridDrawing, e);
            }
            operation->gridElement = e;
        }
        // Queued outside the grid lock: the worker that takes the operation
        // starts by reading the grid, and a thread descheduled while holding
        // that lock would stall every tile operation behind it.
        tilesDrawQueue_.addOperation(operation);
        if (suspend_.load()) {
            // An abort's scan of the queue may have run before this one was
            // in it: abort it as the scan would have (twice does no harm).
            std::lock_guard lock(tilesGrid_.semaphore());
            operation->abortCurrentDrawing();
        }
    }

    if (suspend_.load()) {
        if (needCallback_.exchange(false)) {
            postToMain([](OrviDrawingThread& self) { self.mapManager_->drawDidAbort(); });
        }
    } else if (tilesGrid_.isCompleted() && !drawingAhead_.load()) {
        // A pass owed before a pan is reported for the square the pan ends on.
        if (needCallback_.exchange(false)) {
            if (suspend_.load()) {
                // A new square came in on the main thread after the checks
                // above (its suspension comes before the report it owes):
                // the grid read as complete was the old square's, and the
                // report belongs to the new square's pass.
                needCallback_.store(true);
            } else {
                postToMain([](OrviDrawingThread& self) {
                    self.tilesGrid_.emptyPreviousZoomLevels();
                    self.mapManager_->drawDidFinish();
                });
            }
        }
    }
}

void OrviDrawingThread::stopDrawing(bool clearMap) {
    suspend_.store(true);
    needCallback_.store(true);
    tilesDrawQueue_.setSuspended(true);
    if (auto text = mapManager_->getTextDrawingContext()) {
        text->orvDraw_StopDrawing();
    }
    if (clearMap) {
        std::lock_guard lock(textLayerLock_);
        textClearing_ = true;
        textLayer_->setContents(nullptr);
        {
            std::lock_guard extents(extentsMutex_);
            textLayerCurrentExtents_ = OrviMercatorSquare{};
        }
        textLayerContentImage_ = nullptr;
    }
    std::lock_guard lock(tilesGrid_.semaphore());
    if (clearMap) {
        tilesGrid_.clear();
    }
    for (const auto& operation : tilesDrawQueue_.operations()) {
        if (auto* tileOperation = dynamic_cast<OrviDrawTileOperation*>(operation.get())) {
            tileOperation->abortCurrentDrawing();
        }
    }
}

void OrviDrawingThread::abort() { stopDrawing(false); }

void OrviDrawingThread::suspendAndClearMap() { stopDrawing(true); }

void OrviDrawingThread::setDisabled(bool disabled) {
    if (disabled_.load() == disabled) {
        return;
    }
    if (disabled) {
        suspendAndClearMap();
    }
    disabled_.store(disabled);
}

void OrviDrawingThread::setOldZoomLevelsEnabled(bool enabled) {
    if (tilesGrid_.oldZoomLevelsEnabled() != enabled) {
        tilesGrid_.setOldZoomLevelsEnabled(enabled);
    }
}

void OrviDrawingThread::redrawLSDTilesInRegion(const OrviMercatorSquare& region) {
    tilesGrid_.invalidateLSDTilesInRegion(region);
    performOnThread([](OrviDrawingThread& self) { self.drawTiles(); });
}

bool OrviDrawingThread::isDrawing() {
    std::lock_guard lock(tilesGrid_.semaphore());
    return tilesDrawQueue_.operationCount() > 0;
}

int OrviDrawingThread::getFreeContextCount() {
    std::lock_guard lock(contextsMutex_);
    return static_cast<int>(freeContexts_.size());
}

std::shared_ptr<OrviContext> OrviDrawingThread::getContext() {
    std::lock_guard lock(contextsMutex_);
    if (freeContexts_.empty()) {
        return nullptr;
    }
    std::shared_ptr<OrviContext> context = freeContexts_.front();
    freeContexts_.erase(freeContexts_.begin());
    busyContexts_.push_back(context);
    return context;
}

void OrviDrawingThread::releaseContext(const std::shared_ptr<OrviContext>& context) {
    std::lock_guard lock(contextsMutex_);
    const auto busy = std::find(busyContexts_.begin(), busyContexts_.end(), context);
    if (!context || busy == busyContexts_.end()) {
        return;  // already free: giving it back twice would lend it twice
    }
    busyContexts_.erase(busy);
    freeContexts_.push_back(context);
}

void OrviDrawingThread::setStatus(std::int32_t status, const GridElementRef& element) {
    tilesGrid_.setStatus(status, element);
}

void OrviDrawingThread::updateElement(const GridElementRef& e) {
    {
        std::lock_guard lock(tilesGrid_.semaphore());
        if (tilesGrid_.isElementValid(e) && e->nextTile) {
            const std::shared_ptr<MapTile> next = std::exchange(e->nextTile, nullptr);
            next->fillContents();
            const double scale = tilesGrid_.getScaleFactorForElement(e);
            if (e->tile) {
                // The layer on screen stays; only its image changes, so the
                // element never shows an empty layer between two images.
                MapTile& shown = *e->tile;
                shown.geoOrigin = next->geoOrigin;
                shown.side = next->side;
                shown.type = next->type;
                host::ImageRef replaced = shown.contents();
                shown.setContents(next->contents());
                MapTile::letGoOffMainThread(std::move(replaced));
                shown.version = next->version;
                shown.ts_contents = nullptr;
                if (shown.opacity() == 0) {
                    shown.setOpacity(1);
                }
                tilesGrid_.setReusableTile(next);
            } else {
                e->tile = next;
                if (tilesGrid_.layout() != nullptr) {
                    tilesGrid_.layout()->addTile(next);
                }
                if (next->opacity() == 0) {
                    next->setOpacity(1);
                }
            }
            e->tile->setPosition(tilesGrid_.getPositionForElement(e));
            e->tile->setAffineTransform(host::AffineTransform::scale(scale, scale));
            if (e->status == kGridDrawing || e->status == kGridCacheLookUp) {
                e->status = kGridDone;
            }
        } else {
            e->status = kGridWaitingForCache;
            tilesGrid_.setReusableTile(std::exchange(e->nextTile, nullptr));
        }
    }
    performOnThread([](OrviDrawingThread& self) { self.drawTiles(); });
}

void OrviDrawingThread::loadTiles(OrviContext& context, const Orvane::OrvGeoPoint& from,
                                  const Orvane::OrvGeoPoint& to) {
    std::lock_guard lock(loadTileSemaphore_);
    context.orvTile_LoadFrom(from, to, true);
}

void OrviDrawingThread::unLoadTiles(OrviContext& context) {
    std::lock_guard lock(loadTileSemaphore_);
    // With an installation pending (or forced unloads) no context keeps a
    // chart tile file open after drawing.
    if (disableForInstall_ || forceUnLoadTiles_.load()) {
        context.orvTile_UnLoadType(OrviContext::kTilesAll);
    }
}

void OrviDrawingThread::drawTileWillStartCriticalSection() {
    std::lock_guard lock(loadTileSemaphore_);
    ++criticalSectionCounter_;
}

void OrviDrawingThread::drawTileDidFinishCriticalSection() {
    std::lock_guard lock(loadTileSemaphore_);
    --criticalSectionCounter_;
}

void OrviDrawingThread::drawTileDidFinish(OrviDrawTileReport report) {
    if (report.context) {
        releaseContext(report.context);
    }
    // The freed context takes the next tile at once; waiting for the swap-in
    // on the main thread would leave it idle for two thread hops a tile.
    performOnThread([](OrviDrawingThread& self) { self.drawTiles(); });
    if (disabled_.load()) {
        return;
    }
    postToMain(
        [e = std::move(report.gridElement)](OrviDrawingThread& self) { self.updateElement(e); });
}

bool OrviDrawingThread::drawTileDidFinishTakingNext(OrviDrawTileOperation& operation,
                                                    const GridElementRef& finished) {
    // Only a drawing of the current pass goes on, and only to an element
    // that would be drawn next anyway: one that waits for drawing, or for a
    // cache that cannot answer. A look-up goes through the queue as before.
    if (!operation.context() || disabled_.load()) {
        return false;
    }
    const bool cacheAnswers = CacheAnswers(*mapManager_);
    {
        // The abort scans read the operation's element under this lock, so
        // they see either the finished element or the next one, and a scan
        // that ran before it sets suspend, which is read here.
        std::lock_guard lock(tilesGrid_.semaphore());
        if (suspend_.load() || operation.isCancelled()) {
            return false;
        }
        const GridElementRef next = tilesGrid_.getElement();
        if (!next || (next->status == kGridWaitingForCache && cacheAnswers && next->useCache)) {
            return false;
        }
        tilesGrid_.setStatus(kGridDrawing, next);
        operation.gridElement = next;
    }
    postToMain([e = finished](OrviDrawingThread& self) { self.updateElement(e); });
    return true;
}

void OrviDrawingThread::drawTileDidCancel(OrviDrawTileReport report) {
    if (report.context) {
        releaseContext(report.context);
    }
    performOnThread([](OrviDrawingThread& self) { self.drawTiles(); });
}

void OrviDrawingThread::disableForTilesInstall(bool disable) {
    if (!disable) {
        performOnThread([](OrviDrawingThread& self) { self.restoreAfterInstall(); });
        return;
    }
    std::lock_guard lock(loadTileSemaphore_);
    if (!disableForInstall_) {
        disableForInstall_ = true;
        abort();
        performOnThread([](OrviDrawingThread& self) { self.unloadForPendingInstall(); });
    }
}

void OrviDrawingThread::unloadForPendingInstall() {
    std::lock_guard lock(loadTileSemaphore_);
    if (unloadForced_) {
        return;
    }
    if (criticalSectionCounter_ != 0) {
        // A drawing holds chart tiles: try again after the work queued now.
        performOnThread([](OrviDrawingThread& self) { self.unloadForPendingInstall(); });
        return;
    }
    {
        std::lock_guard contexts(contextsMutex_);
        for (const auto* list : {&freeContexts_, &busyContexts_}) {
            for (const auto& context : *list) {
                context->orvTile_UnLoadType(OrviContext::kTilesAll);
            }
        }
    }
    if (auto text = mapManager_->getTextDrawingContext()) {
        text->orvTile_UnLoadType(OrviContext::kTilesAll);
    }
    unloadForced_ = true;
}

void OrviDrawingThread::restoreAfterInstall() {
    std::lock_guard lock(loadTileSemaphore_);
    if (disableForInstall_) {
        disableForInstall_ = false;
        unloadForced_ = false;
    }
    postToMain([](OrviDrawingThread& self) {
        self.mapManager_->deleteDBTiles();
        self.mapManager_->emptyZoomCache();
        self.mapManager_->softReDrawAllTile();
    });
}

bool OrviDrawingThread::disableForInstall() {
    std::lock_guard lock(loadTileSemaphore_);
    return disableForInstall_;
}

bool OrviDrawingThread::unloadForced() {
    std::lock_guard lock(loadTileSemaphore_);
    return unloadForced_;
}

int OrviDrawingThread::criticalSectionCounter() {
    std::lock_guard lock(loadTileSemaphore_);
    return criticalSectionCounter_;
}
