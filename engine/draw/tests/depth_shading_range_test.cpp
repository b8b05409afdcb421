/*
 * Checks how depth ranges are cut into ranges that do not overlap, and which fishing colours each
 * display mode yields. Colours and display mode are process-wide, so the fixture resets the
 * colours and sets both before each test.
 */
#include "engine/draw/depth_shading_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/draw/orv_draw.h"
#include "engine/foundation/settings/orv_global_settings.h"

namespace {

using Orvane::DepthShadingRange;
using Orvane::DisplayMode;
using Orvane::OrvDraw;

class DepthShadingRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrvDraw::ResetForTest();
        Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(DisplayMode::Day);
        // Colours 1 and 3 are the same.
        OrvDraw::SetFishingRangesColorsForTest(DisplayMode::Day,
                                               {0x0000FF, 0x00FF00, 0xFF0000, 0x00FF00});
    }
    void TearDown() override { OrvDraw::ResetForTest(); }
};

// The output starts with one range, so the test also shows that a failed call empties it.
TEST_F(DepthShadingRangeTest, MakeDistinct_FailsWithoutFishingColours) {
    OrvDraw::ResetForTest();
    std::vector<DepthShadingRange> out = {{0, 1, 2}};
    EXPECT_FALSE(DepthShadingRange::MakeDistinct({{0, 0, 10}}, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(DepthShadingRangeTest, MakeDistinct_CutsOverlapsInFavourOfLaterRanges) {
    struct Case {
        const char* what;
        std::vector<DepthShadingRange> in;
        std::vector<DepthShadingRange> out;
    };
    // A range is a colour index and two depths. In the second case index 0 covers 0 to 30 and the
    // later index 2 takes 10 to 20, leaving 0 to 10 and 20 to 30. Indices 3 and 1 are both
    // 0x00FF00, so they become index 1 and merge. Index 4 is past the four colours.
    const Case cases[] = {
        {"disjoint, sorted by depth", {{2, 30, 40}, {0, 0, 10}}, {{0, 0, 10}, {2, 30, 40}}},
        {"inner later range splits",
         {{0, 0, 30}, {2, 10, 20}},
         {{0, 0, 10}, {2, 10, 20}, {0, 20, 30}}},
        {"later range hides an earlier one", {{2, 10, 20}, {0, 0, 30}}, {{0, 0, 30}}},
        {"reversed ends", {{2, 20, 10}}, {{2, 10, 20}}},
        {"touching same colour merged", {{0, 0, 10}, {0, 10, 20}}, {{0, 0, 20}}},
        {"equal colours share the first index", {{3, 0, 10}, {1, 10, 20}}, {{1, 0, 20}}},
        {"gap kept", {{0, 0, 10}, {0, 15, 20}}, {{0, 0, 10}, {0, 15, 20}}},
        {"index without colour dropped", {{4, 0, 10}, {2, 5, 6}}, {{2, 5, 6}}},
        {"empty and NaN ranges dropped", {{0, 5, 5}, {1, NAN, 4}, {2, 1, 2}}, {{2, 1, 2}}},
        {"nothing in", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<DepthShadingRange> out = {{9, 9, 9}};
        EXPECT_TRUE(DepthShadingRange::MakeDistinct(c.in, out)) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST_F(DepthShadingRangeTest, FishingColours_FollowTheDisplayModesPalette) {
    OrvDraw::SetFishingRangesColorsForTest(DisplayMode::S57, {0x123456});
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(DisplayMode::S57);
    auto [found, colors] = OrvDraw::GetFishingRangesColors();
    EXPECT_TRUE(found);
    EXPECT_EQ(colors, OrvDraw::FishingRangesColors{0x123456});
    // An unknown mode draws with the day palette.
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(static_cast<DisplayMode>(9));
    // The count tells the palettes apart: Day has four colours, S57 was given one.
    EXPECT_EQ(OrvDraw::GetFishingRangesColors().second.size(), 4u);
    // Night is a known mode without colours here, and it does not fall back to Day.
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(DisplayMode::Night);
    EXPECT_FALSE(OrvDraw::GetFishingRangesColors().first);
    EXPECT_FALSE(OrvDraw::GetPalette().first);
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(DisplayMode::Day);
}

}  // namespace
