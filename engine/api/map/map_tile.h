#pragma once
// One drawn chart tile on screen: a layer of the container view that shows
// the image of one Mercator square. Layers are pooled by the tile grid and
// reused; a drawing operation fills ts_contents on its own thread and the
// main thread moves it into the layer's contents (fillContents), so a tile
// never shows a half-made image.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/view/host_layer.h"

// The origin of a layer that shows nothing: a point above the world's
// northern limit, so it intersects no square of the map.
inline constexpr OrviMercatorPoint kMapTileNowhere{0, 30866398};

class MapTile : public host::Layer {
public:
    // A layer ready for the pool: reusable, no contents, z position -2.
    static std::shared_ptr<MapTile> initEmpty();

    // contents = ts_contents, which is cleared. Main thread.
    void fillContents();
    // Clears the layer for reuse and marks it reusable again. Runs at once on
    // the main thread; from any other thread it is posted to the main queue
    // and the layer stays unusable until it has run.
    void resetTile();
    // Hands the images to a background task that drops them: a tile's
    // images are let go there, never on the main thread.
    static void letGoOffMainThread(host::ImageRef first, host::ImageRef second = nullptr);
    // While one lives, the images let go on its thread are gathered and
    // handed to one background task at its end: a level of tiles reset at
    // once costs one task, not one a tile. Nested batches join the outer one.
    class ReleaseBatch {
    public:
        ReleaseBatch();
        ~ReleaseBatch();
        ReleaseBatch(const ReleaseBatch&) = delete;
        ReleaseBatch& operator=(const ReleaseBatch&) = delete;

    private:
        std::vector<host::ImageRef>* outer_;
        std::vector<host::ImageRef> images_;
    };

    // Written on an operation thread before the layer is shown, read on the
    // main thread after the hand-over through the main queue.
    OrviMercatorPoint geoOrigin = kMapTileNowhere;
    float side = 0;
    std::int32_t type = 0;
    bool isOldZoomLevelTile = false;
    bool isCurrentZoomLevelTile = false;
    std::uint64_t version = 0;
    std::uint64_t topdownIndex = 0;
    bool satelliteEnabled = false;
    host::ImageRef ts_contents;

    // The pool hands out only reusable layers; taken under the pool lock,
    // set again by the reset on the main thread.
    std::atomic<bool> reusable{false};

    MapTile() = default;

private:
    void resetOnMainThread();
};
