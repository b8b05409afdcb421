/*
 * Exercises MapSettings through its public calls, from defaults, unit conversion and clamping to
 * shading ranges, slider colours and the JSON form. Many tests run a table of rows through one
 * loop and name the row in the failure message. Depths go in and out in the current unit but are
 * stored and written in feet, so a test that wants the stored number reads the JSON text or
 * switches to feet. Steps mode is static and the display mode lives in the OrvGlobalSettings
 * singleton, so the fixture resets both around each test. Document builds the input for FromJson,
 * and JsonOf serves as a snapshot for comparing whole states.
 */
#include "engine/foundation/settings/map_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/downloads/topdown_overlay.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/image/color.h"

namespace {

using Orvane::DepthUnit;
using Orvane::DisplayMode;
using Range = MapSettings::DepthShadingRange;

// The three results a setter can give. A depth out of bounds is not refused but clamped, and the
// result then tells whether the stored value moved; kRefused is for units, enumerations and
// indexes that are not accepted at all.
constexpr int kChanged = MapSettings::kChanged;
constexpr int kUnchanged = MapSettings::kUnchanged;
constexpr int kRefused = MapSettings::kRefused;

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns a string. The copy takes the explicit size rather than relying on a
// terminator.
std::string JsonOf(const MapSettings& s) {
    UNI::String out;
    EXPECT_TRUE(s.ToJson(out));
    return std::string(out.cString(), out.size());
}

// Leaves the name at its default and neither orders nor bounds the two ends, so a test can build a
// reversed range such as (8, 4) and see what the setter makes of it.
Range MakeRange(int lower, int upper, uint32_t colorIndex = 0, bool enabled = true) {
    Range r;
    r.enabled = enabled;
    r.colorIndex = colorIndex;
    r.lower = lower;
    r.upper = upper;
    return r;
}

// A complete current-form document; `changes` replaces members by raw JSON
// text, and an empty text leaves the member out.
std::string Document(const std::map<std::string, std::string>& changes = {}) {
    // Together these form a document in feet that FromJson accepts, so a test names just the
    // members it is about. The map sorts its keys, so the text is in alphabetical order and not in
    // the order listed here.
    std::map<std::string, std::string> members = {
        {"version", "1"},
        {"valid", "true"},
        {"current_depth_unit", "2"},
        {"map_mode", "0"},
        {"shallow_overlay_enabled", "false"},
        {"presentation_type", "2"},
        {"dynamic_tc", "true"},
        {"easyview", "false"},
        {"overlay", "0"},
        {"topdown_index", "0"},
        {"depth_contours_density", "3"},
        {"depth_contours", "60"},
        {"depth_contours_all", "true"},
        {"depth_areas", "60"},
        {"pool_water_level", "0"},
        {"shallow_depth_limit", "0"},
        {"seabed", "false"},
        {"fishing_mode", "false"},
        {"fishing_range_lower", "0"},
        {"fishing_range_upper", "0"},
        {"multi_depth_shading_enabled", "false"},
        {"invert_depth_color_enabled", "false"},
        {"satellite_on_land_enabled", "false"},
        {"multi_depth_shading_ranges", "[]"},
    };
    // A key that is not among the defaults is added, not ignored, so a misspelt name leaves the
    // real member at its default.
    for (const auto& [key, value] : changes) members[key] = value;
    std::string text = "{";
    for (const auto& [key, value] : members) {
        // Empty text means "leave out"; an empty JSON string has to be given as two quote
        // characters.
        if (value.empty()) continue;
        // Only the opening brace makes the size 1, so the comma is tied to a member having been
        // written and stays right when the first ones are left out.
        if (text.size() > 1) text += ",";
        text += "\"" + key + "\":" + value;
    }
    return text + "}";
}

// Steps mode and display mode outlive a test object, and gtest runs the tests of a binary in one
// process. Resetting before a test guards it against what ran earlier; resetting after it keeps a
// test that switched to steps mode or the night palette from changing the outcome of others.
class MapSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MapSettings::SetStepsMode(false);
        Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(DisplayMode::Day);
    }
    void TearDown() override {
        MapSettings::SetStepsMode(false);
        Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(DisplayMode::Day);
    }

    // gtest constructs the fixture, and with it this object, before SetUp runs, so at that moment
    // it is the previous test's TearDown that has left steps mode off. Tests that loop over both
    // modes make their own object after calling SetStepsMode.
    MapSettings settings;
};

// ---------------------------------------------------------------- defaults and units

TEST_F(MapSettingsTest, Fresh_ReportsDefaultsInFeet) {
    // The getters are wrapped to return int so that depths, flags and enumerations fit in one
    // table.
    struct Case {
        const char* what;
        std::function<int(const MapSettings&)> get;
        int expected;
    };
    // The contour minimum and maximum are both 60: with fishing mode off the minimum follows the
    // depth areas, which start at their own maximum of 60. A fresh object therefore has no room to
    // move the contours, and tests that do so lower the depth areas first.
    const Case cases[] = {
        {"unit", [](const MapSettings& s) { return static_cast<int>(s.GetCurrentDepthUnit()); }, 2},
        {"contours", [](const MapSettings& s) { return s.GetDepthContours(); }, 60},
        {"contour min", [](const MapSettings& s) { return s.GetMinDepthContour(); }, 60},
        {"contour max", [](const MapSettings& s) { return s.GetMaxDepthContour(); }, 60},
        {"areas", [](const MapSettings& s) { return s.GetDepthAreas(); }, 60},
        {"area min", [](const MapSettings& s) { return s.GetMinDepthAreas(); }, 0},
        {"area max", [](const MapSettings& s) { return s.GetMaxDepthAreas(); }, 60},
        {"water", [](const MapSettings& s) { return s.GetPoolWaterLevel(); }, 0},
        {"water min", [](const MapSettings& s) { return s.GetMinPoolWaterLevel(); }, -150},
        {"water max", [](const MapSettings& s) { return s.GetMaxPoolWaterLevel(); }, 48},
        {"shallow", [](const MapSettings& s) { return s.GetShallowDepthLimit(); }, 0},
        {"shallow min", [](const MapSettings& s) { return s.GetMinShallowDepthLimit(); }, 0},
        {"shallow max", [](const MapSettings& s) { return s.GetMaxShallowDepthLimit(); }, 30},
        {"lower", [](const MapSettings& s) { return s.GetFishingAreaRangeLower(); }, 0},
        {"lower min", [](const MapSettings& s) { return s.GetMinFishingAreaRangeLower(); }, 0},
        {"lower max", [](const MapSettings& s) { return s.GetMaxFishingAreaRangeLower(); }, 150},
        {"upper", [](const MapSettings& s) { return s.GetFishingAreaRangeUpper(); }, 0},
        {"upper min", [](const MapSettings& s) { return s.GetMinFishingAreaRangeUpper(); }, 0},
        {"upper max", [](const MapSettings& s) { return s.GetMaxFishingAreaRangeUpper(); }, 150},
        {"shading min", [](const MapSettings& s) { return s.GetMinMultiDepthShadingRanges(); }, 0},
        {"shading max", [](const MapSettings& s) { return s.GetMaxMultiDepthShadingRanges(); },
         300},
        {"density",
         [](const MapSettings& s) { return static_cast<int>(s.GetDepthContoursDensity()); }, 3},
        {"all contours", [](const MapSettings& s) { return int{s.IsAllDepthcontoursEnabled()}; },
         1},
        {"dynamic tide", [](const MapSettings& s) { return int{s.GetDynamicTideAndCurrent()}; }, 1},
        {"presentation",
         [](const MapSettings& s) { return static_cast<int>(s.GetPresentationType()); }, 2},
        {"overlay", [](const MapSettings& s) { return static_cast<int>(s.GetOverlayMode()); }, 0},
        {"topdown", [](const MapSettings& s) { return static_cast<int>(s.GetTopdownIndex()); }, 0},
        {"map mode", [](const MapSettings& s) { return static_cast<int>(s.GetMapMode()); }, 0},
        {"fishing", [](const MapSettings& s) { return int{s.GetFishingModeEnabled()}; }, 0},
        {"shallow overlay", [](const MapSettings& s) { return int{s.GetShallowOverlayEnabled()}; },
         1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.get(settings), c.expected) << c.what;
}

// All numbers are in the row's own unit. `areas` is not a limit but the default of 60 feet read in
// that unit, and fishingMax applies to both ends of the fishing range.
struct UnitLimitCase {
    bool steps;
    DepthUnit unit;
    int contourMax, areaMax, areas, waterMin, waterMax, shallowMax, fishingMax, shadingMax;
};

// Steps mode counts 3 feet to the metre, so 60, -150, 48, 30, 150 and 300 feet become 20, -50, 16,
// 10, 50 and 100. A fathom is 6 feet in both modes and divides these limits evenly, so the two
// fathom rows agree. `areas` shows the difference in metres: 60 feet are 20 in steps mode but
// 18.29, read as 18, in exact mode.
TEST_F(MapSettingsTest, UnitSwitch_ReportsEachUnitsOwnLimits) {
    const UnitLimitCase cases[] = {
        {true, DepthUnit::Meters, 20, 20, 20, -50, 16, 10, 50, 100},
        {true, DepthUnit::Fathoms, 10, 10, 10, -25, 8, 5, 25, 50},
        // Without steps mode the stored metres limits are 66, -164, 52, 164,
        // 33 and 328 feet, yet they read as the table's whole metres.
        {false, DepthUnit::Meters, 20, 20, 18, -50, 16, 10, 50, 100},
        {false, DepthUnit::Fathoms, 10, 10, 10, -25, 8, 5, 25, 50},
    };
    for (const UnitLimitCase& c : cases) {
        // The mode is set before the object is made, and each row has a fresh object in feet, so
        // switching to the row's unit has to report a change.
        MapSettings::SetStepsMode(c.steps);
        MapSettings s;
        EXPECT_EQ(s.SetCurrentDepthUnit(c.unit), kChanged);
        const std::string where =
            std::string(c.steps ? "steps " : "exact ") + std::to_string(static_cast<int>(c.unit));
        EXPECT_EQ(s.GetMaxDepthContour(), c.contourMax) << where;
        EXPECT_EQ(s.GetMaxDepthAreas(), c.areaMax) << where;
        EXPECT_EQ(s.GetDepthAreas(), c.areas) << where;
        EXPECT_EQ(s.GetMinPoolWaterLevel(), c.waterMin) << where;
        EXPECT_EQ(s.GetMaxPoolWaterLevel(), c.waterMax) << where;
        EXPECT_EQ(s.GetMaxShallowDepthLimit(), c.shallowMax) << where;
        EXPECT_EQ(s.GetMaxFishingAreaRangeLower(), c.fishingMax) << where;
        EXPECT_EQ(s.GetMaxFishingAreaRangeUpper(), c.fishingMax) << where;
        EXPECT_EQ(s.GetMaxMultiDepthShadingRanges(), c.shadingMax) << where;
    }
}

TEST_F(MapSettingsTest, UnitSwitch_ToSameUnitReturnsUnchanged) {
    EXPECT_EQ(settings.SetCurrentDepthUnit(DepthUnit::Feet), kUnchanged);
    EXPECT_EQ(settings.SetCurrentDepthUnit(DepthUnit::Meters), kChanged);
    EXPECT_EQ(settings.SetCurrentDepthUnit(DepthUnit::Meters), kUnchanged);
}

// 1000 metres clamp to the limit of 20 metres, which is 65.6 and so stored as 66 feet, above the
// 60 of the feet table. Read back, 66 feet are 20.1 metres and give 20 again. In the same way -50
// metres are kept as -164 feet and 10 metres as 33.
TEST_F(MapSettingsTest, ExactMetres_StoresLimitsInFeetAboveTheFeetTable) {
    settings.SetCurrentDepthUnit(DepthUnit::Meters);
    EXPECT_EQ(settings.SetDepthAreas(1000), kChanged);
    EXPECT_EQ(settings.SetPoolWaterLevel(-1000), kChanged);
    EXPECT_EQ(settings.SetShallowDepthLimit(1000), kChanged);
    const std::string json = JsonOf(settings);
    EXPECT_NE(json.find("\"depth_areas\":66"), std::string::npos) << json;
    EXPECT_NE(json.find("\"pool_water_level\":-164"), std::string::npos) << json;
    EXPECT_NE(json.find("\"shallow_depth_limit\":33"), std::string::npos) << json;
    EXPECT_EQ(settings.GetDepthAreas(), 20);
    EXPECT_EQ(settings.GetPoolWaterLevel(), -50);
    EXPECT_EQ(settings.GetShallowDepthLimit(), 10);
}

TEST_F(MapSettingsTest, Conversion_RoundsHalfAwayFromZeroInEachMode) {
    struct Case {
        bool steps;
        DepthUnit unit;
        int value;
        int toFeet;
        int fromFeet;
    };
    // `value` is used twice, once as a depth in the row's unit going to feet and once as feet
    // going to that unit. In the first row 10 metres become 30 feet, while 10 feet become 3.33
    // metres and round to 3. 16777217 is 2^24 + 1, the smallest positive integer that a 32-bit
    // float cannot hold, so a detour through float would return a neighbour.
    const Case cases[] = {
        {true, DepthUnit::Meters, 10, 30, 3},
        {true, DepthUnit::Fathoms, 10, 60, 2},
        {true, DepthUnit::Fathoms, 3, 18, 1},     // 0.5 fathom rounds up
        {true, DepthUnit::Fathoms, -3, -18, -1},  // and away from zero below it
        {true, DepthUnit::Feet, 7, 7, 7},
        {false, DepthUnit::Meters, 10, 33, 3},   // 32.8 ft, 3.05 m
        {false, DepthUnit::Fathoms, 10, 60, 2},  // 1.67 fathoms
        {false, DepthUnit::Meters, -10, -33, -3},
        {false, DepthUnit::Feet, 16777217, 16777217, 16777217},  // exact, no float
    };
    for (const Case& c : cases) {
        MapSettings::SetStepsMode(c.steps);
        MapSettings s;
        s.SetCurrentDepthUnit(c.unit);
        EXPECT_EQ(s.ConvertToFeet(c.value), c.toFeet) << c.value;
        EXPECT_EQ(s.ConvertFromFeet(c.value), c.fromFeet) << c.value;
    }
}

// Without saturation the product would wrap: INT_MAX times 6 is -6 in 32 bits, which lies within
// the water level's bounds and would be stored as it is instead of reaching the maximum. INT_MIN
// times 6 would wrap to 0 and miss the minimum in the same way.
TEST_F(MapSettingsTest, Conversion_SaturatesHugeDepths) {
    for (bool steps : {true, false}) {
        MapSettings::SetStepsMode(steps);
        for (DepthUnit unit : {DepthUnit::Meters, DepthUnit::Fathoms}) {
            MapSettings s;
            s.SetCurrentDepthUnit(unit);
            EXPECT_EQ(s.ConvertToFeet(INT_MAX), INT_MAX);
            EXPECT_EQ(s.ConvertToFeet(INT_MIN), INT_MIN);
            // The level starts at 0, so reaching the upper bound is a change, and so is going from
            // there to the lower one.
            EXPECT_EQ(s.SetPoolWaterLevel(INT_MAX), kChanged);
            EXPECT_EQ(s.GetPoolWaterLevel(), s.GetMaxPoolWaterLevel());
            EXPECT_EQ(s.SetPoolWaterLevel(INT_MIN), kChanged);
            EXPECT_EQ(s.GetPoolWaterLevel(), s.GetMinPoolWaterLevel());
        }
    }
}

// ---------------------------------------------------------------- clamping and interplay

TEST_F(MapSettingsTest, DepthAreas_ClampIntoShallowLimitAndL1) {
    // Lifts the lower bound from 0 to 10, so that the table can reach both ends of the range.
    ASSERT_EQ(settings.SetShallowDepthLimit(10), kChanged);
    struct Case {
        int value;
        int stored;
        int result;
    };
    // The rows run in order on one object, and each result is judged against the value the row
    // before left. 100 moves the stored 10 to 60 and is a change; 70 then clamps to the same 60
    // and is not.
    const Case cases[] = {
        {5, 10, kChanged},     // below the shallow limit
        {10, 10, kUnchanged},  // the stored value
        {100, 60, kChanged},   // above L1
        {70, 60, kUnchanged},  // clamps onto the stored value
        {25, 25, kChanged},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settings.SetDepthAreas(c.value), c.result) << c.value;
        EXPECT_EQ(settings.GetDepthAreas(), c.stored) << c.value;
        // Fishing mode is off: the shading limit is the contour minimum.
        EXPECT_EQ(settings.GetMinDepthContour(), c.stored) << c.value;
    }
}

TEST_F(MapSettingsTest, ContoursAndWaterLevel_ClampIntoTheirBounds) {
    // Opens the contour range to 20..60; with the default depth areas it would be 60..60 and the
    // next calls could not move anything.
    settings.SetDepthAreas(20);
    EXPECT_EQ(settings.GetDepthContours(), 60);
    // Below the minimum of 20 set by the depth areas, so 20 is stored, not 10. The result is still
    // a change, because the contours stood at 60.
    EXPECT_EQ(settings.SetDepthContours(10), kChanged);
    EXPECT_EQ(settings.GetDepthContours(), 20);
    EXPECT_EQ(settings.SetDepthContours(90), kChanged);
    EXPECT_EQ(settings.GetDepthContours(), 60);
    EXPECT_EQ(settings.SetPoolWaterLevel(-200), kChanged);
    EXPECT_EQ(settings.GetPoolWaterLevel(), -150);
    EXPECT_EQ(settings.SetPoolWaterLevel(100), kChanged);
    EXPECT_EQ(settings.GetPoolWaterLevel(), 48);
    EXPECT_EQ(settings.SetPoolWaterLevel(48), kUnchanged);
}

TEST_F(MapSettingsTest, DepthAreas_RaisedContourMinimumPushesContoursUp) {
    // The depth areas come first: while they are at 60, contours of 15 would be clamped up to 60
    // and there would be nothing left to push. Raising the areas to 40 then carries the contours
    // from 15 to 40.
    settings.SetDepthAreas(10);
    settings.SetDepthContours(15);
    EXPECT_EQ(settings.SetDepthAreas(40), kChanged);
    EXPECT_EQ(settings.GetDepthContours(), 40);
}

TEST_F(MapSettingsTest, ShallowLimit_RaisesEverythingItBounds) {
    struct Case {
        int lower, upper, shallow;
        int expectLower, expectUpper;
    };
    // `shallow` is the limit asked for. The last row asks for 99, gets 30, and both ends of the
    // fishing range follow to 30 rather than to 99.
    const Case cases[] = {
        {5, 8, 10, 10, 10},    // both ends below: both raised
        {5, 20, 10, 10, 20},   // only the lower end below
        {12, 20, 10, 12, 20},  // neither below
        {5, 8, 99, 30, 30},    // the limit itself is clamped to L5
    };
    for (const Case& c : cases) {
        MapSettings s;
        s.SetFishingAreaRangeUpper(c.upper);
        s.SetFishingAreaRangeLower(c.lower);
        // Puts the depth areas below each limit in the table, so the later check on GetDepthAreas
        // shows them being raised and not just staying where they were.
        s.SetDepthAreas(3);
        EXPECT_EQ(s.SetShallowDepthLimit(c.shallow), kChanged);
        EXPECT_EQ(s.GetFishingAreaRangeLower(), c.expectLower) << c.shallow;
        EXPECT_EQ(s.GetFishingAreaRangeUpper(), c.expectUpper) << c.shallow;
        // Read back rather than taken from the row, because the row's limit may have been clamped;
        // the minimums below have to follow the stored limit.
        const int shallow = s.GetShallowDepthLimit();
        EXPECT_EQ(s.GetMinDepthAreas(), shallow);
        EXPECT_EQ(s.GetMinFishingAreaRangeLower(), shallow);
        EXPECT_EQ(s.GetMinFishingAreaRangeUpper(), shallow);
        EXPECT_EQ(s.GetMinMultiDepthShadingRanges(), shallow);
        EXPECT_EQ(s.GetDepthAreas(), shallow);
        // The shading list now holds the default range at the new floor.
        EXPECT_EQ(s.GetMultiDepthShadingRanges(), std::vector<Range>{MakeRange(shallow, shallow)});
    }
}

// The result is decided on the limit after clamping, not on the argument. 50 takes the stored 10
// to 30, and 40 then ends at the same 30.
TEST_F(MapSettingsTest, ShallowLimit_SameLimitReturnsUnchangedEvenWhenOthersMove) {
    ASSERT_EQ(settings.SetShallowDepthLimit(10), kChanged);
    EXPECT_EQ(settings.SetShallowDepthLimit(10), kUnchanged);
    EXPECT_EQ(settings.SetShallowDepthLimit(50), kChanged);
    EXPECT_EQ(settings.SetShallowDepthLimit(40), kUnchanged);  // both clamp to 30
}

// The end being set takes its value and the other is moved to meet it, which keeps the lower end
// at or below the upper one whichever is set last.
TEST_F(MapSettingsTest, FishingRange_EndsPushEachOther) {
    EXPECT_EQ(settings.SetFishingAreaRangeLower(40), kChanged);
    EXPECT_EQ(settings.GetFishingAreaRangeUpper(), 40);  // raised with the lower end
    EXPECT_EQ(settings.SetFishingAreaRangeUpper(80), kChanged);
    EXPECT_EQ(settings.SetFishingAreaRangeUpper(20), kChanged);
    EXPECT_EQ(settings.GetFishingAreaRangeLower(), 20);  // lowered with the upper end
    EXPECT_EQ(settings.SetFishingAreaRangeLower(500), kChanged);
    EXPECT_EQ(settings.GetFishingAreaRangeLower(), 150);
    EXPECT_EQ(settings.GetFishingAreaRangeUpper(), 150);
    // Unchanged shows that setting the lower end to 500 really stored 150 in the upper end, and
    // that its getter does not merely report a raised value.
    EXPECT_EQ(settings.SetFishingAreaRangeUpper(150), kUnchanged);
}

// With fishing mode off the contour minimum is the depth areas; with it on, the lower end of the
// fishing range. Switching the mode, or moving whichever depth is the source, also pushes contours
// that have fallen below the new minimum.
TEST_F(MapSettingsTest, FishingMode_MovesTheContourMinimum) {
    settings.SetDepthAreas(20);
    settings.SetDepthContours(25);
    settings.SetFishingAreaRangeLower(10);
    EXPECT_EQ(settings.GetMinDepthContour(), 20);  // fishing off: the depth areas

    // The source changes from 20 to 10. The contours at 25 satisfy both minimums, so they have no
    // reason to move.
    EXPECT_EQ(settings.SetFishingModeEnabled(true), kChanged);
    EXPECT_EQ(settings.SetFishingModeEnabled(true), kUnchanged);
    EXPECT_EQ(settings.GetMinDepthContour(), 10);
    EXPECT_EQ(settings.SetDepthAreas(40), kChanged);
    EXPECT_EQ(settings.GetMinDepthContour(), 10);  // not moved by the depth areas
    EXPECT_EQ(settings.GetDepthContours(), 25);
    settings.SetFishingAreaRangeLower(15);
    EXPECT_EQ(settings.GetMinDepthContour(), 15);  // but by the lower end

    // The depth areas went to 40 while they were not the source. Becoming the source again lifts
    // the minimum from 15 to 40 and takes the contours from 25 to 40.
    EXPECT_EQ(settings.SetFishingModeEnabled(false), kChanged);
    EXPECT_EQ(settings.GetMinDepthContour(), 40);
    EXPECT_EQ(settings.GetDepthContours(), 40);
}

// Here the minimum of 100 is above the maximum of 60, and the maximum has to win. That asks for
// raising to the minimum first and capping afterwards: 10 goes to 100 and then to 60. std::clamp
// would not do, since its behaviour is undefined when the low bound exceeds the high one.
TEST_F(MapSettingsTest, FishingMode_LowerEndAboveContourMaximumKeepsContoursAtMaximum) {
    settings.SetFishingModeEnabled(true);
    settings.SetFishingAreaRangeLower(100);  // contour minimum 100 above L1
    EXPECT_EQ(settings.GetDepthContours(), 60);
    EXPECT_EQ(settings.SetDepthContours(10), kUnchanged);
    EXPECT_EQ(settings.SetDepthContours(100), kUnchanged);
    EXPECT_EQ(settings.GetDepthContours(), 60);
}

// ---------------------------------------------------------------- options

TEST_F(MapSettingsTest, PlainOptions_ReturnChangedThenUnchanged) {
    using Setter = std::function<int(MapSettings&)>;
    // Each row has to choose a value that differs from the one a fresh object holds, or its first
    // call could not report a change; hence false for the dynamic tide and First for the
    // presentation. The rows share one object, so the earlier options stay set while the later
    // ones are tried.
    const std::pair<const char*, Setter> setters[] = {
        {"map mode", [](MapSettings& s) { return s.SetMapMode(MapSettings::MapMode::CrowdDepth); }},
        {"shallow overlay", [](MapSettings& s) { return s.SetShallowOverlayEnabled(true); }},
        {"presentation",
         [](MapSettings& s) { return s.SetPresentationType(Orvane::PresentationType::First); }},
        {"dynamic tide", [](MapSettings& s) { return s.SetDynamicTideAndCurrent(false); }},
        {"easy view", [](MapSettings& s) { return s.SetEasyViewMode(true); }},
        {"overlay",
         [](MapSettings& s) { return s.SetOverlayMode(MapSettings::MapOverlayMode::Topdown); }},
        {"density",
         [](MapSettings& s) {
             return s.SetDepthContoursDensity(MapSettings::DepthContoursDensity::Low);
         }},
        {"all contours", [](MapSettings& s) { return s.SetAllDepthContours(false); }},
        {"seabed", [](MapSettings& s) { return s.SetSeabedAreaEnabled(true); }},
        {"invert", [](MapSettings& s) { return s.SetInvertDepthShadingEnabled(true); }},
        {"multi", [](MapSettings& s) { return s.SetMultiDepthShadingEnabled(true); }},
        {"satellite", [](MapSettings& s) { return s.SetSatelliteOnLandEnabled(true); }},
    };
    for (const auto& [what, set] : setters) {
        EXPECT_EQ(set(settings), kChanged) << what;
        EXPECT_EQ(set(settings), kUnchanged) << what;
    }
    EXPECT_TRUE(settings.GetShallowOverlayEnabled());
}

// Values the JSON reader would refuse are refused here too, so the written
// text always reads back.
TEST_F(MapSettingsTest, OutOfRangeUnitsAndEnumerations_AreRefused) {
    using Setter = std::function<int(MapSettings&)>;
    // The rows take values just outside the accepted ones, such as 0 and 4 for the unit or -1 and
    // 3 for the map mode, so a bound that is off by one is caught on that side.
    const std::pair<const char*, Setter> setters[] = {
        {"unit 0", [](MapSettings& s) { return s.SetCurrentDepthUnit(static_cast<DepthUnit>(0)); }},
        {"unit 4", [](MapSettings& s) { return s.SetCurrentDepthUnit(static_cast<DepthUnit>(4)); }},
        {"map mode 3",
         [](MapSettings& s) { return s.SetMapMode(static_cast<MapSettings::MapMode>(3)); }},
        {"map mode -1",
         [](MapSettings& s) { return s.SetMapMode(static_cast<MapSettings::MapMode>(-1)); }},
        {"presentation 0",
         [](MapSettings& s) {
             return s.SetPresentationType(static_cast<Orvane::PresentationType>(0));
         }},
        {"overlay 2",
         [](MapSettings& s) {
             return s.SetOverlayMode(static_cast<MapSettings::MapOverlayMode>(2));
         }},
        {"density 4",
         [](MapSettings& s) {
             return s.SetDepthContoursDensity(static_cast<MapSettings::DepthContoursDensity>(4));
         }},
    };
    const std::string before = JsonOf(settings);
    for (const auto& [what, set] : setters) {
        EXPECT_EQ(set(settings), kRefused) << what;
        // Comparing the whole text also catches a setter that reports a refusal after having
        // already altered some written member.
        EXPECT_EQ(JsonOf(settings), before) << what;
    }
}

// Both getters report what is in effect, not just what was set. The satellite option is set once
// to true, yet reads false while the topdown overlay is on with index 0, and true once the index
// is kIndex_SAT.
TEST_F(MapSettingsTest, OverlayAndSatellite_DependOnMapModeAndTopdownIndex) {
    settings.SetOverlayMode(MapSettings::MapOverlayMode::Topdown);
    settings.SetSatelliteOnLandEnabled(true);
    EXPECT_EQ(settings.GetOverlayMode(), MapSettings::MapOverlayMode::Topdown);
    EXPECT_FALSE(settings.GetSatelliteOnLandEnabled());  // overlay 1 with index 0
    settings.SetTopdownIndex(TopdownOverlay::kIndex_SAT);
    EXPECT_TRUE(settings.GetSatelliteOnLandEnabled());
    // The index goes back to 0 before the map mode changes, so the satellite reading true below is
    // due to the Government mode hiding the overlay and not to the index.
    settings.SetTopdownIndex(0);
    settings.SetMapMode(MapSettings::MapMode::Government);
    EXPECT_EQ(settings.GetOverlayMode(), MapSettings::MapOverlayMode::None);
    EXPECT_TRUE(settings.GetSatelliteOnLandEnabled());
}

// `count` is the first index past the end and count - 1 the last one accepted. UINT_MAX would be
// -1 as an int, which a signed comparison with the count would let through. The refusal after it
// must leave the last accepted index in place.
TEST_F(MapSettingsTest, TopdownIndex_RefusesIndexBeyondTheOverlayKinds) {
    const unsigned count = static_cast<unsigned>(TopdownOverlay::GetOverlays().size());
    EXPECT_EQ(settings.SetTopdownIndex(count), kRefused);
    EXPECT_EQ(settings.SetTopdownIndex(count - 1), kChanged);
    EXPECT_EQ(settings.SetTopdownIndex(count - 1), kUnchanged);
    EXPECT_EQ(settings.SetTopdownIndex(UINT_MAX), kRefused);
    EXPECT_EQ(settings.GetTopdownIndex(), count - 1);
    // The order is compared too, not just the set of names.
    const std::vector<UNI::String> expected = {"fws", "rls", "ssm", "si", "spsl"};
    EXPECT_EQ(settings.GetTopdownOverlays(), expected);
}

// ---------------------------------------------------------------- shading ranges

TEST_F(MapSettingsTest, ShadingRanges_EmptyListReadsAsOneRangeAtTheMinimum) {
    settings.SetShallowDepthLimit(12);
    EXPECT_EQ(settings.GetMultiDepthShadingRanges(), std::vector<Range>{MakeRange(12, 12)});
    // Reported as a change although the list reads the same before and after: an empty list is
    // shown as one range with both ends at the shallow limit.
    EXPECT_EQ(settings.SetMultiDepthShadingRanges({}), kChanged);
    EXPECT_EQ(settings.GetMultiDepthShadingRanges(), std::vector<Range>{MakeRange(12, 12)});
}

TEST_F(MapSettingsTest, ShadingRanges_AreBoundedAndConverted) {
    // Steps mode makes each metre exactly 3 feet, so the expected stored values in the table are
    // plain multiples.
    MapSettings::SetStepsMode(true);
    settings.SetCurrentDepthUnit(DepthUnit::Meters);
    settings.SetShallowDepthLimit(2);  // 6 ft
    struct Case {
        Range in;
        Range stored;  // feet
        Range shown;   // metres
    };
    // The ends are converted to feet, bounded to 6..300 and put in order. A lower end of 0 is
    // raised to 6 feet and shown as 2 metres; 500 metres would be 1500 feet and stop at 300. For
    // (8, 4) the lower end comes down to the upper one, so 24 and 12 feet become 12 and 12.
    const Case cases[] = {
        {MakeRange(3, 5, 1), MakeRange(9, 15, 1), MakeRange(3, 5, 1)},
        {MakeRange(0, 5, 2, false), MakeRange(6, 15, 2, false), MakeRange(2, 5, 2, false)},
        {MakeRange(8, 4), MakeRange(12, 12), MakeRange(4, 4)},  // reversed: collapses
        {MakeRange(50, 500), MakeRange(150, 300), MakeRange(50, 100)},
    };
    std::vector<Range> in;
    std::vector<Range> shown;
    for (const Case& c : cases) {
        in.push_back(c.in);
        shown.push_back(c.shown);
    }
    EXPECT_EQ(settings.SetMultiDepthShadingRanges(in), kChanged);
    EXPECT_EQ(settings.GetMultiDepthShadingRanges(), shown);

    // Switching to feet shows the stored numbers without conversion, which proves that bounding
    // happened when they were set and not just on reading.
    settings.SetCurrentDepthUnit(DepthUnit::Feet);
    std::vector<Range> stored;
    for (const Case& c : cases) stored.push_back(c.stored);
    EXPECT_EQ(settings.GetMultiDepthShadingRanges(), stored);
}

// The day set's six fishing-range colours, all different.
TEST_F(MapSettingsTest, DistinctRanges_LaterEnabledRangeWinsWhereTheyOverlap) {
    settings.SetMultiDepthShadingRanges({
        MakeRange(10, 50, 0), MakeRange(20, 30, 1),
        MakeRange(0, 100, 2, false),  // disabled: ignored
        MakeRange(45, 60, 0),         // wins over the first where they meet
        MakeRange(70, 80, 9),         // no colour of that index: left out
    });
    // The result is ascending and without overlaps. Range 20..30 splits the first one into 10..20
    // and 30..50, and 45..60 then cuts the second part back to 30..45. The last two pieces touch
    // and have the same colour index but stay separate, so neighbours are not merged.
    const std::vector<Range> expected = {MakeRange(10, 20, 0), MakeRange(20, 30, 1),
                                         MakeRange(30, 45, 0), MakeRange(45, 60, 0)};
    EXPECT_EQ(settings.GetMultiDepthShadingDistinctRanges(), expected);
}

// The default range that GetMultiDepthShadingRanges shows for an empty list does not appear here,
// so a caller has to be ready for an empty result.
TEST_F(MapSettingsTest, DistinctRanges_EmptyWithoutAnEnabledRange) {
    EXPECT_TRUE(settings.GetMultiDepthShadingDistinctRanges().empty());
    settings.SetMultiDepthShadingRanges({MakeRange(10, 50, 0, false)});
    EXPECT_TRUE(settings.GetMultiDepthShadingDistinctRanges().empty());
}

// ---------------------------------------------------------------- colours

TEST_F(MapSettingsTest, SliderColors_ComeFromTheCurrentDisplayModesPalette) {
    using Velmarsh::Daz::Image::Color;
    // Chart palette entries 6, 2 and 0 of the day and night sets.
    struct Case {
        DisplayMode mode;
        uint32_t contours, shading, land;
    };
    for (const Case& c : {Case{DisplayMode::Day, 0xFFFFFF00u, 0xFFE70000u, 0xFF000000u},
                          Case{DisplayMode::Night, 0xFFFFDB00u, 0xFFFF5757u, 0xFF7D8B8Fu}}) {
        // The settings object is not told of the mode; its getters look up the palette through the
        // global settings on each call, so the same object gives new colours at once.
        Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(c.mode);
        // Starts with a value that none of the rows expects, so a getter that returned true
        // without writing a colour would fail the first comparison.
        Color out(0x12345678);
        ASSERT_TRUE(settings.GetDepthContoursSliderColor(out));
        EXPECT_EQ(out.argb, c.contours);
        ASSERT_TRUE(settings.GetDepthShadingSliderColor(out));
        EXPECT_EQ(out.argb, c.shading);
        // Water has the same colour as the depth shading slider, which is why the row has no
        // column of its own for it.
        ASSERT_TRUE(settings.GetPoolWaterLevelSliderColor_Water(out));
        EXPECT_EQ(out.argb, c.shading);
        ASSERT_TRUE(settings.GetPoolWaterLevelSliderColor_Land(out));
        EXPECT_EQ(out.argb, c.land);
    }
}

TEST_F(MapSettingsTest, MapIndexFromColor_MatchesWithinTwoPerChannel) {
    // The day fishing-range colours: 0xFF2D55, 0xFF9C33, 0x5CD6C2, 0x5856D6,
    // 0xC22DFF, 0xFE2491.
    struct Case {
        unsigned color;
        unsigned index;
    };
    // A difference of 2 still matches and 3 does not: blue 0xFD finds 0xFF, 0xFC does not. 0 is
    // the index of the first colour and also the answer when nothing matches, so a result of 0
    // alone does not prove a match.
    const Case cases[] = {
        {0x5CD6C2, 2},   {0x5ED8C4, 2},  // +2 in every channel
        {0x5AD4C0, 2},                   // -2 in every channel
        {0x125856D6, 3},                 // alpha is not compared
        {0xC22DFD, 4},   {0xC22DFC, 0},  // -3 in blue
        {0x5F56D6, 0},                   // +3 in red only
        {0xFE2491, 5},   {0x000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings.MapIndexFromColor(c.color), c.index) << std::hex << c.color;
}

// ---------------------------------------------------------------- JSON

TEST_F(MapSettingsTest, ToJson_WritesOneCompactLine) {
    const std::string json = JsonOf(settings);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    // Holds for a fresh object because its list of ranges is empty; a range name containing a
    // space would put one into the text.
    EXPECT_EQ(json.find(' '), std::string::npos);
    // The closing quote and colon belong to the search text, so "depth_contours" cannot be
    // satisfied by "depth_contours_all". Where a member stands in the line is not checked.
    for (const char* member :
         {"\"version\":1", "\"valid\":true", "\"current_depth_unit\":2", "\"depth_contours\":60",
          "\"pool_water_level\":0", "\"topdown_index\":0", "\"multi_depth_shading_ranges\":[]",
          "\"dynamic_tc\":true", "\"satellite_on_land_enabled\":false"}) {
        EXPECT_NE(json.find(member), std::string::npos) << member;
    }
}

// The texts are compared rather than the getters, so a member that is written but not read back
// shows up once it differs from its default. For that reason the second half moves many members
// away from their defaults.
TEST_F(MapSettingsTest, JsonRoundTrip_WritesTheSameTextAgain) {
    const std::string fresh = JsonOf(settings);
    MapSettings copy;
    ASSERT_TRUE(copy.FromJson(fresh));
    EXPECT_EQ(JsonOf(copy), fresh);

    // Exact metres make the trip harder, as values are rounded on the way in: a limit of 3 metres
    // is stored as 10 feet. The text holds feet whatever its unit says; a reader that took that 10
    // for metres would arrive at 33.
    settings.SetCurrentDepthUnit(DepthUnit::Meters);
    settings.SetShallowDepthLimit(3);
    settings.SetFishingModeEnabled(true);
    settings.SetFishingAreaRangeUpper(30);
    settings.SetFishingAreaRangeLower(12);
    settings.SetPoolWaterLevel(-7);
    settings.SetTopdownIndex(2);
    settings.SetOverlayMode(MapSettings::MapOverlayMode::Topdown);
    Range named = MakeRange(4, 9, 2);
    // Two bytes of UTF-8, a quote and a backslash: the last two have to be escaped in JSON and
    // come back as they were.
    named.name = "Kelp \xC3\xA6\"\\";
    settings.SetMultiDepthShadingRanges({named, MakeRange(10, 20, 1, false)});
    const std::string changed = JsonOf(settings);
    // A new object starts in feet, so the metres in the text it writes can only have come from the
    // document.
    MapSettings other;
    ASSERT_TRUE(other.FromJson(changed));
    EXPECT_EQ(JsonOf(other), changed);
    EXPECT_EQ(other.GetMultiDepthShadingRanges(), settings.GetMultiDepthShadingRanges());
}

TEST_F(MapSettingsTest, FromJson_LegacyOverlayFormsTranslate) {
    struct Case {
        std::string version;
        int overlay;
        unsigned topdown;
        MapSettings::MapOverlayMode expectMode;
        unsigned expectIndex;
    };
    using M = MapSettings::MapOverlayMode;
    // An empty version leaves the member out, which marks the legacy form. There 1 and 2 both mean
    // the topdown overlay with the satellite index, whatever index the document gives; 3 keeps the
    // document's index, and the other values tried turn the overlay off. In version 1 the value is
    // the overlay mode itself.
    const Case cases[] = {
        {"", 0, 2, M::None, 2},
        {"", 1, 2, M::Topdown, TopdownOverlay::kIndex_SAT},
        {"", 2, 0, M::Topdown, TopdownOverlay::kIndex_SAT},
        {"", 3, 2, M::Topdown, 2},
        {"", 7, 2, M::None, 2},
        {"", -1, 9, M::None, 0},  // index beyond the kinds becomes 0
        {"1", 1, 4, M::Topdown, 4},
        {"2", 0, 1, M::Topdown, 1},  // another version: overlay mode left alone
    };
    for (const Case& c : cases) {
        MapSettings s;
        // Starting from Topdown makes both outcomes visible: a row that expects None shows the
        // mode was written, and the version 2 row, whose overlay is 0, shows it was left alone.
        s.SetOverlayMode(M::Topdown);
        ASSERT_TRUE(s.FromJson(Document({{"version", c.version},
                                         {"overlay", std::to_string(c.overlay)},
                                         {"topdown_index", std::to_string(c.topdown)}})))
            << c.version << "/" << c.overlay;
        EXPECT_EQ(s.GetOverlayMode(), c.expectMode) << c.version << "/" << c.overlay;
        EXPECT_EQ(s.GetTopdownIndex(), c.expectIndex) << c.version << "/" << c.overlay;
    }
}

TEST_F(MapSettingsTest, FromJson_AppliesTheDocumentsUnitAndValues) {
    // Steps mode gives the round results below: 30 and 6 feet are 10 and 2 metres, and the maximum
    // of 60 is 20. In exact mode 30 feet would read as 9 metres.
    MapSettings::SetStepsMode(true);
    ASSERT_TRUE(settings.FromJson(Document({{"current_depth_unit", "1"},
                                            {"depth_areas", "30"},
                                            {"shallow_depth_limit", "6"},
                                            {"seabed", "true"},
                                            {"map_mode", "2"},
                                            {"presentation_type", "1"},
                                            {"depth_contours_density", "1"},
                                            {"satellite_on_land_enabled", "true"}})));
    EXPECT_EQ(settings.GetCurrentDepthUnit(), DepthUnit::Meters);
    EXPECT_EQ(settings.GetDepthAreas(), 10);
    EXPECT_EQ(settings.GetShallowDepthLimit(), 2);
    EXPECT_EQ(settings.GetMaxDepthAreas(), 20);
    EXPECT_TRUE(settings.GetSeabedAreaEnabled());
    EXPECT_EQ(settings.GetMapMode(), MapSettings::MapMode::Government);
    EXPECT_EQ(settings.GetPresentationType(), Orvane::PresentationType::First);
    EXPECT_EQ(settings.GetDepthContoursDensity(), MapSettings::DepthContoursDensity::Low);
    EXPECT_TRUE(settings.GetSatelliteOnLandEnabled());
}

// The valid flag is left out along with the unit, and the document is still accepted. With a unit
// present a missing flag is refused, as the "no valid flag, metres" row of the refusal test shows.
// The maximum of 10 is 60 feet in the fathoms that were kept.
TEST_F(MapSettingsTest, FromJson_WithoutUnitKeepsTheCurrentUnit) {
    MapSettings::SetStepsMode(true);
    settings.SetCurrentDepthUnit(DepthUnit::Fathoms);
    ASSERT_TRUE(settings.FromJson(Document({{"current_depth_unit", ""}, {"valid", ""}})));
    EXPECT_EQ(settings.GetCurrentDepthUnit(), DepthUnit::Fathoms);
    EXPECT_EQ(settings.GetMaxDepthAreas(), 10);
}

TEST_F(MapSettingsTest, FromJson_ShadingRangeColourFallsBackToColourValue) {
    // 16751668 is 0xFF9C34, within two of the day's fishing colour 1.
    ASSERT_TRUE(settings.FromJson(
        Document({{"multi_depth_shading_ranges",
                   "[{\"enabled\":true,\"name\":\"a\",\"color_index\":7,\"color\":4214880,"
                   "\"lower\":1,\"upper\":2},"
                   "{\"enabled\":true,\"name\":\"b\",\"color\":16751668,\"lower\":3,\"upper\":4},"
                   "{\"enabled\":false,\"name\":\"c\",\"color\":-16777216,\"lower\":5,\"upper\":6},"
                   "{\"enabled\":true,\"lower\":7,\"upper\":8}]"}})));
    const std::vector<Range> ranges = settings.GetMultiDepthShadingRanges();
    ASSERT_EQ(ranges.size(), 4u);
    // 7 is kept although the day set has six colours, so reading does not bound the index;
    // GetMultiDepthShadingDistinctRanges is where an index without a colour is left out.
    EXPECT_EQ(ranges[0].colorIndex, 7u);  // color_index wins over color
    EXPECT_EQ(ranges[1].colorIndex, 1u);
    EXPECT_EQ(ranges[2].colorIndex, 0u);  // opaque black matches none
    EXPECT_EQ(ranges[3].colorIndex, 0u);
    EXPECT_EQ(ranges[3].name, UNI::String());
    EXPECT_FALSE(ranges[2].enabled);
}

// A refused document must not change anything - not even the depth unit,
// which the document would have applied first.
TEST_F(MapSettingsTest, FromJson_RefusedDocumentChangesNothing) {
    MapSettings::SetStepsMode(true);
    // The object is moved away from its defaults first, so a refusal that reset it would be
    // noticed just like one that applied part of the document.
    settings.SetShallowDepthLimit(5);
    settings.SetFishingAreaRangeUpper(40);
    settings.SetMultiDepthShadingRanges({MakeRange(10, 20, 1)});
    const std::string before = JsonOf(settings);

    struct Case {
        const char* what;
        std::string text;
    };
    // Many rows ask for metres while the object is in feet, so a unit applied too early would
    // show. The 5000 brackets would drive a parser without a depth limit deep into recursion.
    // 3000000000 is above the int maximum of 2147483647, and 20.5 has to be refused, not cut to
    // 20. Overlay 2 is accepted in the legacy form, yet not in version 1.
    const Case cases[] = {
        {"not JSON", "{\"version\":1,"},
        {"not an object", "[1,2]"},
        {"empty", ""},
        {"deep nesting", std::string(5000, '[')},
        {"not valid, metres", Document({{"valid", "false"}, {"current_depth_unit", "1"}})},
        {"no valid flag, metres", Document({{"valid", ""}, {"current_depth_unit", "1"}})},
        {"lacks seabed", Document({{"current_depth_unit", "1"}, {"seabed", ""}})},
        {"lacks ranges",
         Document({{"current_depth_unit", "3"}, {"multi_depth_shading_ranges", ""}})},
        {"unknown unit", Document({{"current_depth_unit", "4"}})},
        {"unit zero", Document({{"current_depth_unit", "0"}})},
        {"unit as text", Document({{"current_depth_unit", "\"2\""}})},
        {"valid as number", Document({{"valid", "1"}})},
        {"boolean as number", Document({{"current_depth_unit", "1"}, {"fishing_mode", "1"}})},
        {"depth as text", Document({{"depth_areas", "\"20\""}})},
        {"depth as fraction", Document({{"depth_areas", "20.5"}})},
        {"depth beyond int", Document({{"depth_areas", "3000000000"}})},
        {"ranges as object", Document({{"multi_depth_shading_ranges", "{}"}})},
        {"range not an object", Document({{"multi_depth_shading_ranges", "[1]"}})},
        {"range name a number", Document({{"multi_depth_shading_ranges", "[{\"name\":1}]"}})},
        {"range bound as bool", Document({{"multi_depth_shading_ranges", "[{\"lower\":true}]"}})},
        {"negative color index",
         Document({{"multi_depth_shading_ranges", "[{\"color_index\":-1}]"}})},
        {"negative topdown index", Document({{"topdown_index", "-1"}})},
        {"satellite as text", Document({{"satellite_on_land_enabled", "\"yes\""}})},
        {"version as text", Document({{"version", "\"1\""}})},
        {"map mode 3", Document({{"map_mode", "3"}})},
        {"map mode -1", Document({{"map_mode", "-1"}})},
        {"density 4", Document({{"depth_contours_density", "4"}})},
        {"presentation 0", Document({{"presentation_type", "0"}})},
        {"presentation 3", Document({{"presentation_type", "3"}})},
        {"overlay 2 in version 1", Document({{"overlay", "2"}})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(settings.FromJson(c.text)) << c.what;
        // All rows use the same object, so each one also confirms that the refusals before it left
        // nothing behind.
        EXPECT_EQ(JsonOf(settings), before) << c.what;
        EXPECT_EQ(settings.GetCurrentDepthUnit(), DepthUnit::Feet) << c.what;
    }
}

// Stored texts may come from another unit, an older version or an editor:
// after reading, every depth keeps the bounds the setters keep.
TEST_F(MapSettingsTest, FromJson_BringsDepthsIntoTheirBounds) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> members;
        std::function<void(MapSettings&)> check;
    };
    // A row gives only its odd members; the others keep the defaults of Document, such as depth
    // areas of 60 and both fishing ends at 0. The values are in feet, as is the unit, so the
    // numbers checked can be compared directly with the limits of the feet table.
    const Case cases[] = {
        {"shallow limit above L5",
         {{"shallow_depth_limit", "100"}},
         [](MapSettings& s) {
             EXPECT_EQ(s.GetShallowDepthLimit(), 30);
             EXPECT_EQ(s.GetMinDepthAreas(), 30);
             // Both ends were 0 in the document and are raised with the limit, but to the clamped
             // 30 and not to the 100 that was given.
             EXPECT_EQ(s.GetFishingAreaRangeLower(), 30);
             EXPECT_EQ(s.GetFishingAreaRangeUpper(), 30);
         }},
        {"negative shallow limit",
         {{"shallow_depth_limit", "-20"}},
         [](MapSettings& s) { EXPECT_EQ(s.GetShallowDepthLimit(), 0); }},
        {"depth areas beyond L1",
         {{"depth_areas", "500"}},
         [](MapSettings& s) {
             EXPECT_EQ(s.GetDepthAreas(), 60);
             // Fishing mode is off, so the contour minimum has to follow the bounded depth areas,
             // not the 500 in the text.
             EXPECT_EQ(s.GetMinDepthContour(), 60);
         }},
        {"depth areas below the shallow limit",
         {{"depth_areas", "2"}, {"shallow_depth_limit", "10"}},
         [](MapSettings& s) {
             EXPECT_EQ(s.GetDepthAreas(), 10);
             EXPECT_EQ(s.GetMinDepthContour(), 10);
         }},
        {"contours below the depth areas",
         {{"depth_contours", "5"}, {"depth_areas", "40"}},
         [](MapSettings& s) { EXPECT_EQ(s.GetDepthContours(), 40); }},
        {"water level out of bounds",
         {{"pool_water_level", "-1000"}},
         [](MapSettings& s) { EXPECT_EQ(s.GetPoolWaterLevel(), -150); }},
        {"water level high",
         {{"pool_water_level", "1000"}},
         [](MapSettings& s) { EXPECT_EQ(s.GetPoolWaterLevel(), 48); }},
        {"fishing ends crossed",
         {{"fishing_range_lower", "90"}, {"fishing_range_upper", "20"}},
         [](MapSettings& s) {
             // When the ends cross in a document, the upper one is raised to the lower. With the
             // setters it depends on which end was set last.
             EXPECT_EQ(s.GetFishingAreaRangeLower(), 90);
             EXPECT_EQ(s.GetFishingAreaRangeUpper(), 90);
         }},
        {"fishing ends beyond L4",
         {{"fishing_range_lower", "900"}, {"fishing_range_upper", "-9"}},
         [](MapSettings& s) {
             // The ends are bounded before they are ordered: 900 becomes 150, and the upper end,
             // far below it, is then raised to the same 150.
             EXPECT_EQ(s.GetFishingAreaRangeLower(), 150);
             EXPECT_EQ(s.GetFishingAreaRangeUpper(), 150);
         }},
        {"fishing mode sets the contour minimum",
         {{"fishing_mode", "true"},
          {"fishing_range_lower", "12"},
          {"fishing_range_upper", "30"},
          {"depth_contours", "5"}},
         [](MapSettings& s) {
             // With fishing mode on in the text, the contours of 5 are raised to the lower end of
             // 12 and not to the depth areas of 60.
             EXPECT_EQ(s.GetMinDepthContour(), 12);
             EXPECT_EQ(s.GetDepthContours(), 12);
         }},
        {"shading ranges out of bounds",
         {{"shallow_depth_limit", "4"},
          {"multi_depth_shading_ranges",
           "[{\"enabled\":true,\"name\":\"x\",\"color_index\":1,\"lower\":-5,\"upper\":1000},"
           "{\"enabled\":true,\"name\":\"y\",\"color_index\":2,\"lower\":50,\"upper\":20}]"}},
         [](MapSettings& s) {
             const std::vector<Range> ranges = s.GetMultiDepthShadingRanges();
             // ASSERT leaves only this lambda, which is enough to protect the indexing below; the
             // outer loop then goes on with the same row.
             ASSERT_EQ(ranges.size(), 2u);
             EXPECT_EQ(ranges[0].lower, 4);
             EXPECT_EQ(ranges[0].upper, 300);
             // Crossed shading ends meet at the upper value, so 50 and 20 become 20 and 20. This
             // is the opposite of the fishing range, where the lower end decides.
             EXPECT_EQ(ranges[1].lower, 20);
             EXPECT_EQ(ranges[1].upper, 20);
         }},
    };
    for (const Case& c : cases) {
        // The checks inside the lambdas carry no message of their own, so this trace is what names
        // the row when one of them fails.
        SCOPED_TRACE(c.what);
        MapSettings s;
        ASSERT_TRUE(s.FromJson(Document(c.members)));
        c.check(s);
        // Bounded values survive a second trip unchanged.
        const std::string once = JsonOf(s);
        // Reading its own output must be a fixed point: if bounding moved a value that is already
        // within bounds, the two texts would differ.
        MapSettings again;
        ASSERT_TRUE(again.FromJson(once));
        EXPECT_EQ(JsonOf(again), once);
    }
}

// The document's unit has to be in force before the depths are bounded. Under the feet table 70
// would be cut to 60; under exact metres the limit is 20 metres, or 66 feet, and that reads back
// as 20.
TEST_F(MapSettingsTest, FromJson_DocumentInOtherUnitIsBoundedByThatUnit) {
    // Without steps mode the metres limits are wider in feet than the feet
    // table: 66 feet of depth areas stay, 70 do not.
    ASSERT_TRUE(settings.FromJson(Document({{"current_depth_unit", "1"}, {"depth_areas", "70"}})));
    EXPECT_NE(JsonOf(settings).find("\"depth_areas\":66"), std::string::npos);
    EXPECT_EQ(settings.GetDepthAreas(), 20);
}

}  // namespace
