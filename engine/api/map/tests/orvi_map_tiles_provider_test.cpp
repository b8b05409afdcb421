#include <gtest/gtest.h>

#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_tiles_provider.h"
#include "host/runloop/host_main_queue.h"

namespace {

class TilesProviderTest : public testing::Test {
protected:
    void SetUp() override {
        savedSquare_ = CHART_SQUARE_SIDE;
        savedView_ = CHART_VIEW_SIDE;
        CHART_SQUARE_SIDE = 256;
        CHART_VIEW_SIDE = 512;
    }
    void TearDown() override {
        host::main_queue::runUntilIdle();
        CHART_SQUARE_SIDE = savedSquare_;
        CHART_VIEW_SIDE = savedView_;
    }

private:
    std::int32_t savedSquare_ = 0;
    std::int32_t savedView_ = 0;
};

TEST_F(TilesProviderTest, TileSideFromItsOwnTable) {
    // A side between two levels takes the lower one; the levels are
    // searched from the closest, so a side just below a level still falls
    // between its two lower neighbours.
    const std::pair<double, std::int32_t> cases[] = {
        {0, 166},   {166, 166},    {200, 166},     {222, 222},
        {331, 222}, {10541, 7056}, {10623, 10582}, {20000000, 10835782},
    };
    for (const auto& [side, tile] : cases) {
        EXPECT_EQ(OrviMapTilesProvider::getTileSideForTheoricalSide(side), tile) << side;
    }
    // Half the square's side (two chart squares a view side).
    EXPECT_EQ(OrviMapTilesProvider::getElementForExtent({{0, 0}, 2 * 5292}, {9, 9}), 5292);
}

TEST_F(TilesProviderTest, KeepsAtMostSixteenSpareLayers) {
    OrviMapTilesProvider provider;
    EXPECT_EQ(provider.spareTileCount(), 0u);
    std::vector<std::shared_ptr<MapTile>> taken;
    for (int i = 0; i < 20; ++i) taken.push_back(provider.getReusableTile());
    for (const auto& t : taken) provider.setReusableTile(t);
    EXPECT_EQ(provider.spareTileCount(), 16u);
    // A candidate is kept as it is, not reset.
    OrviMapTilesProvider other;
    auto tile = other.getReusableTile();
    tile->side = 99;
    other.setReusableCandidateTile(tile);
    EXPECT_EQ(tile->side, 99);
    EXPECT_EQ(other.spareTileCount(), 1u);
}

}  // namespace
