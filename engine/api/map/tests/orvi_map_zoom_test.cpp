/*
 * Checks how the map turns metres per point and view extents into discrete zoom levels, and how it
 * bounds levels and latitude. The fixture puts known chart sizes into global variables before a
 * test and restores them after it, so a test may change them. Many expected values are level sides
 * in metres, divided by the 256-point square or doubled for the 512-point view.
 */
#include <gtest/gtest.h>

#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_zoom.h"

namespace {

// A phone: 256-point chart squares, a 512-point view, level 2 the closest.
class MapZoomTest : public testing::Test {
protected:
    void SetUp() override {
        saved_[0] = CHART_SQUARE_SIDE;
        saved_[1] = CHART_VIEW_SIDE;
        saved_[2] = CHART_MINZOOM_INDEX;
        savedRatio_ = VIEW_SQUARE_RATIO;
        savedMin_ = MIN_METERS_PER_UNITS;
        savedMax_ = MAX_METERS_PER_UNITS;
        CHART_SQUARE_SIDE = 256;
        CHART_VIEW_SIDE = 512;
        CHART_MINZOOM_INDEX = 2;
        // Has to agree with the two sides above, 512 over 256; the extent sides in the step test
        // are twice a level for the same reason.
        VIEW_SQUARE_RATIO = 2.0f;
        MIN_METERS_PER_UNITS = 64.0f / 256;
        MAX_METERS_PER_UNITS = 4063420.0f / 256;
    }
    void TearDown() override {
        CHART_SQUARE_SIDE = saved_[0];
        CHART_VIEW_SIDE = saved_[1];
        CHART_MINZOOM_INDEX = saved_[2];
        VIEW_SQUARE_RATIO = savedRatio_;
        MIN_METERS_PER_UNITS = savedMin_;
        MAX_METERS_PER_UNITS = savedMax_;
    }

private:
    std::int32_t saved_[3] = {};
    float savedRatio_ = 0;
    float savedMin_ = 0;
    float savedMax_ = 0;
};

TEST_F(MapZoomTest, BestMpuSnapsByRule) {
    struct Case {
        float mpu;
        std::int32_t rule;
        float expected;
    };
    // The levels of 332 and 498 metres have their midpoint at 415, so 415 and 416 probe rule 2 at
    // and just past it. The last two rows lie outside the range and are clamped to its ends.
    const Case cases[] = {
        {332.0f / 256, 2, 332.0f / 256},  // a level stays
        {415.0f / 256, 2, 332.0f / 256},  // halfway: the closer level
        {416.0f / 256, 2, 498.0f / 256},
        {415.0f / 256, 0, 498.0f / 256},  // rule 0: the farther level
        {497.0f / 256, 1, 332.0f / 256},  // other rules: the closer level
        {100000.0f, 2, 4063420.0f / 256},
        {0.01f, 0, 0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(OrviBestMpuForMpu(c.mpu, c.rule), c.expected)
            << c.mpu << " rule " << c.rule;
    }
}

TEST_F(MapZoomTest, ZoomStepsLandOnEvenLevels) {
    struct Case {
        std::int32_t nearest;
        std::int32_t next;
        std::int32_t prev;
    };
    // An even level moves by two and an odd one by three, so both land on an even level: 5 goes to
    // 2 or 8. Results stop at 0 and 34, so 33 goes to 34 and not 36.
    const Case cases[] = {{0, 0, 2}, {1, 0, 4},    {2, 0, 4},    {3, 0, 6},    {4, 2, 6},
                          {5, 2, 8}, {20, 18, 22}, {31, 28, 34}, {32, 30, 34}, {33, 30, 34}};
    for (const Case& c : cases) {
        const float side = 2.0f * static_cast<float>(mapZoomLevels[c.nearest]);
        EXPECT_FLOAT_EQ(OrviNextZoomExtentSide(side), 2.0f * mapZoomLevels[c.next]) << c.nearest;
        EXPECT_FLOAT_EQ(OrviPrevZoomExtentSide(side), 2.0f * mapZoomLevels[c.prev]) << c.nearest;
    }
}

TEST_F(MapZoomTest, AlignedMpuGivesAnEvenSquare) {
    // 1.3 times 256 is 332.8 metres, and level 7 is 332, so the scale factor is 332/332.8, about
    // 0.9976.
    const OrviAlignedZoom z = OrviMpuToAvoidTilesMisalignment(1.3f);
    EXPECT_EQ(z.level, 7);
    EXPECT_NEAR(z.scaleFactor, 332.0 / 332.8, 1e-6);
    EXPECT_DOUBLE_EQ(z.mpu, 332.0 / 256);
    EXPECT_EQ(OrviZoomLevelForExtentSide(10.0f), 0);
    EXPECT_EQ(OrviZoomLevelForExtentSide(1e12f), 34);
}

TEST_F(MapZoomTest, EngineZoomNumbers) {
    EXPECT_FLOAT_EQ(OrviMpuForOrvaneZoom(0, false, false), 0.25f);
    EXPECT_FLOAT_EQ(OrviMpuForOrvaneZoom(5, false, false), (10582.0f - 1) / 256);
    EXPECT_FLOAT_EQ(OrviMpuForOrvaneZoom(5, true, false), (5292.0f - 1) / 256);
    EXPECT_FLOAT_EQ(OrviMpuForOrvaneZoom(5, false, true), (21164.0f - 1) / 256);
    EXPECT_FLOAT_EQ(OrviMpuForOrvaneZoom(20, false, false), (4063420.0f - 1) / 256);
}

TEST_F(MapZoomTest, ZoomLimitsPerMapKind) {
    OrviZoomLevelsLimits limits;
    EXPECT_EQ(limits.defaultMin, 2);
    // A minimum above the maximum is refused; the next call has its limits in order and is refused
    // for its third argument.
    EXPECT_FALSE(limits.setLimits(10, 5, 0));
    EXPECT_FALSE(limits.setLimits(5, 10, 2));
    EXPECT_TRUE(limits.setLimits(0, 40, 0));
    EXPECT_EQ(limits.defaultMin, 2);
    EXPECT_EQ(limits.defaultMax, 34);
    CHART_MINZOOM_INDEX = 4;  // a pad: two levels closer
    // Index 4 is two above the fixture's 2, and both limits shift by that difference: 3 becomes 5
    // and 10 becomes 12.
    EXPECT_TRUE(limits.setLimits(3, 10, 1));
    EXPECT_EQ(limits.weatherMin, 5);
    EXPECT_EQ(limits.weatherMax, 12);
}

TEST_F(MapZoomTest, LatitudeClampKeepsTheSquareInTheBand) {
    // Half the side is 500, so the northern edge comes to 15432699 + 500 = 15433199. The third
    // argument, 300 in the next call, moves that limit north by as much.
    EXPECT_EQ(OrviClampCenterLatitude(15433000, 1000, 0), 15432699);
    EXPECT_EQ(OrviClampCenterLatitude(15433000, 1000, 300), 15432999);
    EXPECT_EQ(OrviClampCenterLatitude(-9999800, 1000, 0), -9999500);
    EXPECT_EQ(OrviClampCenterLatitude(0, 1000, 0), 0);
    // Larger than the whole band: the southern edge lies on the limit.
    EXPECT_EQ(OrviClampCenterLatitude(0, 40000000, 0), 10000000);
}

}  // namespace
