#include "engine/api/map/map_tile.h"

#include <array>
#include <vector>

#include "engine/api/map/orvi_global_context.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"

namespace {

// The batch of images being gathered on this thread, if any.
thread_local std::vector<host::ImageRef>* tGatheredImages = nullptr;

void ApplyRestingState(MapTile& tile) {
    const double side = static_cast<double>(CHART_SQUARE_SIDE);
    tile.setBounds(host::Rect{0, 0, side, side});
    tile.setZPosition(-2);
    tile.setShouldRasterize(true);
    // Neighbouring tiles share their edges exactly; wherever an edge falls
    // within a pixel (a tile side of a fraction of a pixel, an old zoom
    // level's tiles, a zoom animation) blended edges would show the
    // background through as a line.
    tile.setEdgeAntialiasing(false);
    tile.setRasterizationScale(static_cast<double>(DEVICE_SCREEN_SCALE));
    tile.geoOrigin = kMapTileNowhere;
    tile.side = 0;
    tile.isOldZoomLevelTile = false;
    tile.isCurrentZoomLevelTile = false;
    tile.type = 0;
    tile.version = 0;
}

}  // namespace

std::shared_ptr<MapTile> MapTile::initEmpty() {
    auto tile = std::make_shared<MapTile>();
    ApplyRestingState(*tile);
    tile->setContentsScale(static_cast<double>(DEVICE_SCREEN_SCALE));
    tile->reusable.store(true);
    return tile;
}

void MapTile::fillContents() {
    setContents(std::move(ts_contents));
    ts_contents = nullptr;
}

void MapTile::resetTile() {
    if (host::main_queue::isMainThread()) {
        resetOnMainThread();
        return;
    }
    // The pool keeps its own owner of the layer; this one keeps it alive
    // until the reset has run.
    std::weak_ptr<Layer> weak = weak_from_this();
    host::main_queue::post([weak] {
        if (auto layer = weak.lock()) {
            static_cast<MapTile&>(*layer).resetOnMainThread();
        }
    });
}

MapTile::ReleaseBatch::ReleaseBatch() : outer_(tGatheredImages) {
    if (outer_ == nullptr) tGatheredImages = &images_;
}

MapTile::ReleaseBatch::~ReleaseBatch() {
    if (outer_ != nullptr) return;
    tGatheredImages = nullptr;
    if (!images_.empty()) {
        host::global_queue::async(host::QueuePriority::Background,
                                  [images = std::move(images_)] {});
    }
}

void MapTile::letGoOffMainThread(host::ImageRef first, host::ImageRef second) {
    // A tile's images are a megabyte or more each, and freeing one hands its
    // pages back to the system: the last owners let go off the main thread,
    // which resets whole levels of tiles at once between two passes. The
    // caller's owners are already gone when the task is queued, or a task
    // that ran and ended first would leave the last ones here.
    if (!first && !second) {
        return;
    }
    if (tGatheredImages != nullptr) {
        for (host::ImageRef* image : {&first, &second}) {
            if (*image) tGatheredImages->push_back(std::move(*image));
        }
        return;
    }
    host::global_queue::async(host::QueuePriority::Background,
                              [images = std::array{std::move(first), std::move(second)}] {});
}

void MapTile::resetOnMainThread() {
    host::ImageRef shown = contents();
    setContents(nullptr);
    letGoOffMainThread(std::move(shown), std::move(ts_contents));
    ts_contents = nullptr;
    ApplyRestingState(*this);
    setAffineTransform(host::AffineTransform::identity());
    reusable.store(true);
}
