#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/tests/watched_image.h"
#include "tests/support/eventually.h"

namespace {

// A level of tiles reset at once on the main thread, as between two passes:
// every image goes, none of them on the main thread, and the layers are
// reusable at once.
TEST(MapTileTest, ResetLetsTheImagesGoOffTheMainThread) {
    const auto frees = std::make_shared<testsupport::ImageFrees>();
    std::vector<std::shared_ptr<MapTile>> tiles;
    for (int i = 0; i < 32; ++i) {
        auto tile = MapTile::initEmpty();
        tile->setContents(testsupport::WatchedImage(frees));
        tile->ts_contents = testsupport::WatchedImage(frees);
        tile->reusable.store(false);
        tiles.push_back(std::move(tile));
    }
    for (const auto& tile : tiles) {
        tile->resetTile();
        EXPECT_EQ(tile->contents(), nullptr);
        EXPECT_EQ(tile->ts_contents, nullptr);
        EXPECT_TRUE(tile->reusable.load());
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return frees->total() == 64; }));
    EXPECT_EQ(frees->onMainThread.load(), 0);
}

TEST(MapTileTest, AnImageHandedOverIsLetGoOffTheMainThread) {
    const auto frees = std::make_shared<testsupport::ImageFrees>();
    MapTile::letGoOffMainThread(testsupport::WatchedImage(frees), nullptr);
    MapTile::letGoOffMainThread(nullptr);  // nothing to hand over
    ASSERT_TRUE(testsupport::Eventually([&] { return frees->total() == 1; }));
    EXPECT_EQ(frees->onMainThread.load(), 0);
}

// Tiles reset inside a batch keep their images alive until the outermost
// batch ends; then all of them go together, off the main thread.
TEST(MapTileTest, ABatchHandsItsImagesOverWhenTheOutermostBatchEnds) {
    const auto frees = std::make_shared<testsupport::ImageFrees>();
    std::vector<std::shared_ptr<MapTile>> tiles;
    for (int i = 0; i < 8; ++i) {
        auto tile = MapTile::initEmpty();
        tile->setContents(testsupport::WatchedImage(frees));
        tiles.push_back(std::move(tile));
    }
    {
        const MapTile::ReleaseBatch outer;
        {
            const MapTile::ReleaseBatch inner;
            for (const auto& tile : tiles) {
                tile->resetTile();
            }
        }
        MapTile::letGoOffMainThread(testsupport::WatchedImage(frees));
        EXPECT_EQ(frees->total(), 0);  // the outer batch still holds all nine
        for (const auto& tile : tiles) {
            EXPECT_EQ(tile->contents(), nullptr);
        }
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return frees->total() == 9; }));
    EXPECT_EQ(frees->onMainThread.load(), 0);
}

}  // namespace
