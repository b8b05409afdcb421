#include "engine/api/map/orvi_draw_text_thread.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_date_utilities.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/products/orvi_region_filter.h"
#include "host/view/host_layer.h"

namespace {

// Drawing passes: outdoor lines and point layers, with dynamic icons.
constexpr std::int32_t kTextPasses = 4;
constexpr std::int32_t kTextPassesWithIcons = 4 | 8;
// Chart-detail positions of the text pass.
constexpr std::size_t kCustomKeptFirst = 26;
constexpr std::size_t kCustomKeptSecond = 30;
constexpr std::size_t kPanoramicPhotos = 47;

// The display options of the map settings; true when dynamic tides are on.
// Dynamic tide and current icons then show the map's time: now moved by the
// map's tide-and-current offset, in UTC.
bool SetTextMapOptionValues(OrviContext& context, double timeOffsetS) {
    const OrviMapSettings settings = Quenmar::mapSettings();
    const bool tides = settings.dynamicTideAndCurrentEnabled();
    if (tides) {
        const auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(timeOffsetS));
        const host::Date moment = std::chrono::system_clock::now() + offset;
        context.orvDraw_SetDateTime(OrviDateUtilities::getDateTimeFromNSDate(
            moment, host::TimeZone::FromSecondsFromGmt(0)));
    }
    const std::int32_t mapMode = settings.mapMode();
    if (mapMode == 2) {
        OrviSetS57DisplayOptions(context);
        return tides;
    }
    context.orvDraw_SetEasyViewMode(settings.easyViewEnabled() ? 1 : 0);
    context.orvDraw_SetColouredSeabedArea(settings.seabedAreaEnabled() ? 1 : 0);
    context.orvDraw_SetFishingMode(settings.fishingModeEnabled() ? 1 : 0);
    context.orvDraw_SetInvertDepthShading(settings.invertSeaColor() ? 1 : 0);
    context.orvDraw_SetS57Mode(false);
    context.orvDraw_FathomweavesMode(mapMode == 1 ? 1 : 0);
    context.orvDraw_SetShallowDepthLimit(static_cast<float>(settings.shallowDepthLimit()));
    context.orvDraw_SetSafetyDepth(static_cast<float>(settings.depthAreas()));
    const std::vector<OrviFishingRange> ranges = settings.fishingRanges();
    context.orvDraw_SetFishingDepthRanges(&ranges);
    // The deepest contour, then the density step (see the tile drawing).
    const std::int32_t step = mapMode == 1 ? settings.depthContoursDensity() : 3;
    context.orvDraw_SetContoursDepth(
        settings.depthContoursAll() ? 255.0f : static_cast<float>(settings.depthContours()), step);
    context.orvDraw_SetPoolwaterLevel(static_cast<float>(settings.poolWaterLevel()));
    const bool overlay = settings.mapOverlayMode() != 0;
    context.orvDraw_SetDepthAreasDrawingMode(overlay && settings.shallowOverlayEnabled() ? 2 : 3);
    return tides;
}

std::atomic<std::int64_t> gLastDynamicIconsRefreshS{0};

}  // namespace

// ---------------------------------------------------------------------------
// The chart drawer's road

bool OrviTextDrawer::prepare(OrviContext& context, std::int32_t customMapType,
                             std::int32_t applicationMode, bool overZoom, double timeOffsetS) {
    context.orvDraw_SetMapBoundaryMode(64);
    context.orvDraw_SetBackgroundOpacity(0);
    const bool tides = SetTextMapOptionValues(context, timeOffsetS);
    std::vector<std::int32_t> details = context.orvDraw_GetChartDetailsAll();
    if (customMapType == 1) {
        for (std::size_t i = 0; i < details.size(); ++i) {
            if (i != kCustomKeptFirst && i != kCustomKeptSecond) details[i] = 0;
        }
    } else if (applicationMode != 1 && details.size() > kPanoramicPhotos && overZoom) {
        details[kPanoramicPhotos] = 0;
    }
    context.orvDraw_SetChartDetails(details);
    return tides;
}

std::int32_t OrviTextDrawer::selectMaps(OrviContext& context, const Orvane::OrvGeoPoint& from,
                                        const Orvane::OrvGeoPoint& to) {
    return context.orvDraw_SelectMapsFrom(from, to);
}

bool OrviTextDrawer::drawMaps(OrviContext& context, std::int32_t passes, bool regionEnabled) {
    return context.orvDraw_DrawMaps(passes, 0, false, regionEnabled);
}

host::ImageRef OrviTextDrawer::createImage(OrviContext& context) {
    return context.orvDraw_CreateImage();
}

host::ImageRef OrviTextDrawer::createImageBlending(OrviContext& context,
                                                   const host::ImageRef& previous,
                                                   const host::Rect& rect) {
    return context.orvDraw_CreateImageBlendingWithImage(previous, rect);
}

void OrviTextDrawer::stopDrawing(OrviContext& context) { context.orvDraw_StopDrawing(); }

bool OrviShouldRefreshDynamicIcons(std::int64_t nowSeconds) {
    std::int64_t last = gLastDynamicIconsRefreshS.load();
    while (nowSeconds - last >= 600) {
        if (gLastDynamicIconsRefreshS.compare_exchange_weak(last, nowSeconds)) return true;
    }
    return false;
}

bool OrviShouldRefreshDynamicIcons() {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return OrviShouldRefreshDynamicIcons(now.count());
}

// ---------------------------------------------------------------------------
// Text thread

OrviDrawTextThread::OrviDrawTextThread(std::shared_ptr<OrviContext> context,
                                       OrviDrawingThread* drawingThread,
                                       const OrviMercatorSquare& extents)
    : orviContext_(std::move(context)), drawingThread_(drawingThread), extents_(extents) {}

void OrviDrawTextThread::start() {
    drawingThread_->textThreadDidStart();
    std::thread([self = shared_from_this()] { self->main(); }).detach();
}

bool OrviDrawTextThread::abortCurrentDrawing() {
    cancelled_.store(true);
    if (!begun_.load()) {
        if (claimFinalReport()) drawingThread_->postTextReport(false, true, extents_);
    } else if (!ended_.load()) {
        // Only a drawing in progress is stopped: the stop would otherwise
        // end the next drawing on the context.
        drawingThread_->textDrawer()->stopDrawing(*orviContext_);
    }
    return false;
}

void OrviDrawTextThread::reportFinal(bool finished) {
    // Drawing is over before the report can start the next drawing, so an
    // abort from then on must not stop the context.
    ended_.store(true);
    if (claimFinalReport()) {
        drawingThread_->postTextReport(finished, true, extents_);
    }
}

void OrviDrawTextThread::main() {
    begun_.store(true);
    run();
    ended_.store(true);
    // Last: the drawing thread may go once every text thread has ended.
    drawingThread_->textThreadDidEnd();
}

void OrviDrawTextThread::run() {
    OrviDrawingThread& dt = *drawingThread_;
    OrviDrawingThreadDelegate& manager = *dt.mapManager();
    OrviContext& context = *orviContext_;
    std::lock_guard contextLock(dt.contextLock(context));

    const std::int32_t s = extents_.side;
    const std::int32_t half = s / 2;
    const Orvane::OrvGeoPoint p1(static_cast<double>(extents_.center.x) - half,
                                 static_cast<double>(extents_.center.y) - half);
    const Orvane::OrvGeoPoint p2(static_cast<double>(extents_.center.x) + half,
                                 static_cast<double>(extents_.center.y) + half);

    const auto mapStyle = Quenmar::integerParameter("mapStyle", 0);
    const auto customMapType =
        static_cast<std::int32_t>(Quenmar::integerParameter("customMapType", 0));
    if (mapStyle == 1) {
        // This map style has an empty text layer.
        dt.setTextLayerResult(nullptr);
        reportFinal(true);
        return;
    }
    const std::int32_t a = manager.applicationMode();
    const auto filter = Quenmar::getRegionFilterInstance();
    const bool regionEnabled =
        filter && filter->isFeatureFiltered(OrviRegionFilter::kQuickInfoAndDraw);
    if (isCancelled()) {
        reportFinal(false);
        return;
    }
    const std::shared_ptr<OrviTextDrawer> drawer = dt.textDrawer();
    const bool tides =
        drawer->prepare(context, customMapType, a, manager.isOverZoom(), manager.timeOffsetTC());
    const std::int32_t passes = tides ? kTextPasses : kTextPassesWithIcons;

    // One drawing between tile load and unload, counted against installation.
    auto drawOnce = [&](std::int32_t drawingPasses) -> bool {
        dt.drawTileWillStartCriticalSection();
        if (a == 3) dt.loadTiles(context, p1, p2);
        const std::int32_t r = drawer->selectMaps(context, p1, p2);
        if (r < 0) {
            manager.setIsOverZoom(false);
            dt.unLoadTiles(context);
            dt.drawTileDidFinishCriticalSection();
            return false;
        }
        manager.setIsOverZoom(r != 0);
        const bool drawn = drawer->drawMaps(context, drawingPasses, regionEnabled);
        dt.unLoadTiles(context);
        dt.drawTileDidFinishCriticalSection();
        return drawn;
    };

    if (!drawOnce(passes) || isCancelled()) {
        reportFinal(false);
        return;
    }

    // First result: the previous labels blended in where the squares meet,
    // so that the layer never flashes empty while the map moved by a pan.
    host::ImageRef previous;
    host::Rect blendRect;
    const OrviMercatorSquare q = dt.textLayerCurrentExtents();
    if (OrviMercatorSquareIntersectSquare(extents_, q) && q.side == s) {
        std::lock_guard layerLock(dt.textLayerLock());
        const host::Layer& layer = *dt.textLayer();
        OrviContainerView* container = manager.containerView();
        if (layer.contents() && container != nullptr && layer.superlayer() != nullptr) {
            previous = layer.contents();
            // The old picture's place in the new one: from the new square's
            // north-west corner to the old one's. The new square is centred
            // on the container except while the drawing runs ahead of a pan.
            const host::Point c = container->nearViewPointForGeoPoint(
                OrviMercatorPoint{q.center.x - q.side / 2, q.center.y + q.side / 2});
            const host::Point n = container->nearViewPointForGeoPoint(
                OrviMercatorPoint{extents_.center.x - half, extents_.center.y + half});
            const double scale = DEVICE_SCREEN_SCALE_TEXT;
            blendRect = host::Rect((c.x - n.x) * scale, -(c.y - n.y) * scale,
                                   scale * context.width(), scale * context.height());
        }
    }
    // A screen of labels is megabytes: the old picture is let go once blended
    // in, and the layer alone holds the new one, so that the next image is
    // made beside one earlier picture at most and not three.
    host::ImageRef first = previous ? drawer->createImageBlending(context, previous, blendRect)
                                    : drawer->createImage(context);
    previous.reset();
    dt.setTextLayerResult(std::move(first));
    dt.postTextReport(true, false, extents_);

    bool drawn = true;
    if (tides && a == 3 && !isCancelled()) {
        // The dynamic icons come with a second drawing.
        drawn = drawOnce(kTextPassesWithIcons);
    }
    if (!drawn || isCancelled()) {
        reportFinal(false);
        return;
    }
    dt.setTextLayerResult(drawer->createImage(context));
    reportFinal(true);
}
