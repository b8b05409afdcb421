// The state behind the chart library's read cache: a test suite replaces it
// with a fresh cache of its own, whatever an earlier suite left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"

namespace {

constexpr const char* kLeftBehind = "/nonexistent/left_behind.qz2";

class ChartCacheStateTest : public ::testing::Test {
protected:
    void TearDown() override { ReleaseChartCacheForTests(); }

    // A cache init over a buffer that lives as long as the test.
    CacheInit_tag Init(int which) {
        buffers_[which] = std::make_unique<uint8_t[]>(kChartCacheBufferBytes);
        return CacheInit_tag{buffers_[which].get(), kChartCacheBufferBytes, kChartCacheLineBytes};
    }

    std::unique_ptr<uint8_t[]> buffers_[2];
};

TEST_F(ChartCacheStateTest, ReplaceWithFresh_ForgetsTheChartsOfTheCacheLeftBehind) {
    ASSERT_TRUE(ReplaceChartCacheWithFreshForTests(Init(0)));
    {
        ChartCacheLock lock(ch2_ChartCache());
        ASSERT_GE(add_chart(ch2_ChartCache(), kLeftBehind), 0);
    }

    ASSERT_TRUE(ReplaceChartCacheWithFreshForTests(Init(1)));

    ASSERT_NE(ch2_ChartCache(), nullptr);
    EXPECT_EQ(ch2_ChartCache()->buffer, buffers_[1].get());
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(get_chart_id(ch2_ChartCache(), kLeftBehind), -1);
}

TEST_F(ChartCacheStateTest, ReplaceWithFresh_RefusedInitLeavesNoCache) {
    ASSERT_TRUE(ReplaceChartCacheWithFreshForTests(Init(0)));

    EXPECT_FALSE(
        ReplaceChartCacheWithFreshForTests(CacheInit_tag{nullptr, 0, kChartCacheLineBytes}));
    EXPECT_EQ(ch2_ChartCache(), nullptr);
}

TEST_F(ChartCacheStateTest, Release_LeavesNoCacheAndMayRepeat) {
    ASSERT_TRUE(ReplaceChartCacheWithFreshForTests(Init(0)));

    ReleaseChartCacheForTests();
    EXPECT_EQ(ch2_ChartCache(), nullptr);
    ReleaseChartCacheForTests();
    EXPECT_EQ(ch2_ChartCache(), nullptr);
}

// A map context walked before any chart was opened (the drawer's collection
// over a map its set-up did not open) reads nothing and fails as a read.
TEST_F(ChartCacheStateTest, WithoutACache_MapWalksFailAsReads) {
    ReleaseChartCacheForTests();
    ASSERT_EQ(ch2_ChartCache(), nullptr);
    auto map = std::make_unique<MapContext2_tag>();
    ctk2r_InitMapContext(map.get(), 256, 256);
    layercontext2_tag layer{};
    featurecontext2_tag feature{};

    EXPECT_EQ(ch2_GetLayerWithLock(map.get(), &layer, 1), CH2_ERR_READ);
    EXPECT_EQ(ch2_GetLayer(map.get(), &layer, 0), CH2_ERR_READ);
    EXPECT_EQ(ch2_CountLayers(map.get()), CH2_ERR_READ);
    EXPECT_EQ(ch2_GetFeatureWithLock(map.get(), &layer, &feature, 7), CH2_ERR_READ);
}

}  // namespace
