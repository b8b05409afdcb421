/*
 * Checks the chart sizes, scales and zoom limits that InitializeGlobalContextVars() works out from
 * the current device profile. The screen tests install a made-up profile with UseScreen(),
 * recompute the globals and compare them with expected numbers. Both the device profile and the
 * globals are shared by the whole process, so the fixture puts the saved profile back after each
 * test and computes the globals again.
 */
#include <gtest/gtest.h>

#include "engine/api/map/orvi_global_context.h"
#include "host/device/host_device.h"

namespace {

// Restores the device profile the test changed.
class GlobalContextTest : public testing::Test {
protected:
    void SetUp() override { saved_ = host::Device::Current().Profile(); }
    void TearDown() override {
        // The profile goes back first because the recomputation reads it; in the other order the
        // globals would go on describing the test's screen.
        host::Device::Current().SetProfile(saved_);
        InitializeGlobalContextVars();
    }
    // Installs the profile only: the globals keep their old values until
    // InitializeGlobalContextVars() runs. Fields not set here come from the machine's profile.
    static void UseScreen(host::UserInterfaceIdiom idiom, double widthPt, double heightPt,
                          double scale) {
        host::DeviceProfile profile = host::MachineDeviceProfile();
        profile.idiom = idiom;
        profile.screenWidthPt = widthPt;
        profile.screenHeightPt = heightPt;
        profile.screenScale = scale;
        profile.orientation = host::DeviceOrientation::kPortrait;
        host::Device::Current().SetProfile(profile);
    }
    host::DeviceProfile saved_;
};

TEST_F(GlobalContextTest, ZoomTableHasItsListedEnds) {
    EXPECT_EQ(mapZoomLevels[0], 32);
    EXPECT_EQ(mapZoomLevels[1], 42);
    EXPECT_EQ(mapZoomLevels[20], 31748);
    EXPECT_EQ(mapZoomLevels[34], 4063420);
}

struct ScreenCase {
    const char* name;
    host::UserInterfaceIdiom idiom;
    double widthPt;
    double heightPt;
    std::int32_t tileSide;
    std::int32_t viewSide;
    std::int32_t textSide;
    std::int32_t minZoomIndex;
};

const ScreenCase kScreens[] = {
    // diagonal 929.8 -> 4 tiles of 256
    {"phone", host::UserInterfaceIdiom::kPhone, 390, 844, 256, 1024, 1024, 2},
    // 1024 x 1366: diagonal 1707 -> 4 tiles of 512; text side 1366 -> 1408
    {"pad", host::UserInterfaceIdiom::kPad, 1024, 1366, 512, 2048, 1408, 4},
    // a 3-4-5 screen whose diagonal is exactly 2 tiles gets no extra tile
    {"exact diagonal", host::UserInterfaceIdiom::kPhone, 307.2, 409.6, 256, 512, 512, 2},
};

TEST_F(GlobalContextTest, ScreenDecidesSidesAndLimits) {
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(c.name);
        UseScreen(c.idiom, c.widthPt, c.heightPt, 3.0);
        InitializeGlobalContextVars();
        EXPECT_EQ(CHART_SQUARE_SIDE, c.tileSide);
        EXPECT_EQ(CHART_VIEW_SIDE, c.viewSide);
        EXPECT_EQ(CHART_AMK_SIDE, c.viewSide);
        EXPECT_EQ(CHART_POI_SIDE, c.textSide);
        EXPECT_EQ(CHART_MINZOOM_INDEX, c.minZoomIndex);
        // The integer division loses nothing, as each view side is a whole number of tiles: 1024 /
        // 256 = 4, 2048 / 512 = 4 and 512 / 256 = 2.
        EXPECT_FLOAT_EQ(VIEW_SQUARE_RATIO, static_cast<float>(c.viewSide / c.tileSide));
        // 4063420 is the zoom table's entry 34, so the pad's 512 tile gives about 7936.4, half the
        // phone's limit.
        EXPECT_FLOAT_EQ(MAX_METERS_PER_UNITS, 4063420.0f / static_cast<float>(c.tileSide));
        EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS,
                        static_cast<float>(mapZoomLevels[c.minZoomIndex]) / c.tileSide);
        EXPECT_FLOAT_EQ(DEVICE_SCREEN_SCALE, 3.0f);
        EXPECT_FLOAT_EQ(DEVICE_SCREEN_SCALE_TEXT, 3.0f);
        EXPECT_FLOAT_EQ(DEVICE_SCREEN_SCALE_APP, 3.0f);
    }
}

TEST_F(GlobalContextTest, PhoneLimitsAreQuarterMetreToFarthestLevel) {
    UseScreen(host::UserInterfaceIdiom::kPhone, 390, 844, 2.0);
    InitializeGlobalContextVars();
    // The lower limit is table entry 2 over the tile side, so 0.25 with a 256 tile needs that
    // entry to be 64.
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, 0.25f);
    EXPECT_NEAR(MAX_METERS_PER_UNITS, 15872.73f, 0.01f);
}

TEST_F(GlobalContextTest, RecomputingOverwritesLaterChanges) {
    UseScreen(host::UserInterfaceIdiom::kPhone, 390, 844, 2.0);
    InitializeGlobalContextVars();
    // A direct write to these globals lasts only until the next initialization, which derives them
    // from the profile again.
    DEVICE_SCREEN_SCALE = 1.0f;
    MIN_METERS_PER_UNITS = 99.0f;
    InitializeGlobalContextVars();
    EXPECT_FLOAT_EQ(DEVICE_SCREEN_SCALE, 2.0f);
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, 0.25f);
}

}  // namespace
