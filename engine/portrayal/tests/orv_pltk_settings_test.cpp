/*
 * Drives the renderer's settings and colours through its public calls, then reads the outcome back
 * from the settings record, the layer controller or the palette getters. The settings tests turn
 * on what counts as a change, which options fold into toggles and which values a reset brings
 * back. The palette tests follow a display mode switch, which replaces the chart, symbol and
 * object colours and the mode colours behind the background. The symbol palette is shared between
 * renderers, so the two-thread test puts the day set back before it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/geo_color_settings.h"
#include "engine/portrayal/ipltk_process_delegate.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_util.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// The option setters: each stores a changed value, reports it, and reports
// a repeat of the same value as no change.
TEST(PltkSettings, OptionSetters_StoreOnlyChangedValues) {
    // The renderer is passed in instead of captured, so one table can be applied to a new object
    // per row. `stored` reads the settings record itself, which catches a setter that reports a
    // change without writing it.
    struct Case {
        const char* name;
        std::function<bool(OrvPltk&)> set;
        std::function<bool(const PltkConstDatabase&)> stored;
    };
    // A row needs a value that differs from the one a new renderer holds, as the loop first checks
    // that it is not stored yet. The depth-area mode starts at 1, so its row uses 3; the
    // presentation starts as Second, so its row uses First; the range behaviour starts as
    // extended, so option 1, plain on, is a change.
    const Case kCases[] = {
        {"display mode", [](OrvPltk& p) { return p.SetDisplayMode(DisplayMode::Night); },
         [](const PltkConstDatabase& s) { return s.displayMode == DisplayMode::Night; }},
        {"top-down photo", [](OrvPltk& p) { return p.SetTopDownPhoto(4); },
         [](const PltkConstDatabase& s) { return s.topDownPhoto == 4; }},
        {"depth unit", [](OrvPltk& p) { return p.SetDepthUnit(DepthUnit::Feet); },
         [](const PltkConstDatabase& s) { return s.depthUnit == DepthUnit::Feet; }},
        {"easy view", [](OrvPltk& p) { return p.SetEasyViewMode(1); },
         [](const PltkConstDatabase& s) { return s.easyView == kToggleOn; }},
        {"draught", [](OrvPltk& p) { return p.SetBoatDraught(3.5f); },
         [](const PltkConstDatabase& s) { return s.boatDraught == 3.5f; }},
        {"safety draught", [](OrvPltk& p) { return p.SetBoatSafetyDraught(0.5f); },
         [](const PltkConstDatabase& s) { return s.boatSafetyDraught == 0.5f; }},
        {"clearance", [](OrvPltk& p) { return p.SetBoatVertClearance(12.0f); },
         [](const PltkConstDatabase& s) { return s.boatVertClearance == 12.0f; }},
        {"safety clearance", [](OrvPltk& p) { return p.SetBoatSafetyVertClearance(1.0f); },
         [](const PltkConstDatabase& s) { return s.boatSafetyVertClearance == 1.0f; }},
        {"beam", [](OrvPltk& p) { return p.SetBoatBeam(4.0f); },
         [](const PltkConstDatabase& s) { return s.boatBeam == 4.0f; }},
        {"horizontal distance", [](OrvPltk& p) { return p.SetBoatHorDistance(5.0f); },
         [](const PltkConstDatabase& s) { return s.boatHorDistance == 5.0f; }},
        {"depth areas", [](OrvPltk& p) { return p.SetDrawDepthAreas(3); },
         [](const PltkConstDatabase& s) { return s.depthAreaDrawingMode == 3; }},
        {"contours", [](OrvPltk& p) { return p.SetContoursDepth(20.0f, 5.0f); },
         [](const PltkConstDatabase& s) {
             return s.contourDepthFirst == 20.0f && s.contourDepthSecond == 5.0f;
         }},
        {"soundings limit", [](OrvPltk& p) { return p.SetSpotSoundingsLimit(8.0f); },
         [](const PltkConstDatabase& s) { return s.spotSoundingsLimit == 8.0f; }},
        {"rocks limit", [](OrvPltk& p) { return p.SetHideRocksLimit(9.0f); },
         [](const PltkConstDatabase& s) { return s.hideRocksLimit == 9.0f; }},
        {"rocks label", [](OrvPltk& p) { return p.EnableRocksLabel(2); },
         [](const PltkConstDatabase& s) { return s.rocksLabel == kToggleExtended; }},
        {"presentation", [](OrvPltk& p) { return p.SetPresentation(PresentationType::First); },
         [](const PltkConstDatabase& s) { return s.presentation == PresentationType::First; }},
        {"coloured seabed", [](OrvPltk& p) { return p.SetColouredSeabedArea(1); },
         [](const PltkConstDatabase& s) { return s.colouredSeabed == kToggleOn; }},
        {"pool level", [](OrvPltk& p) { return p.SetPoolWaterLevel(1.5f); },
         [](const PltkConstDatabase& s) { return s.poolWaterLevel == 1.5f; }},
        {"shallow limit", [](OrvPltk& p) { return p.SetShallowDepthLimit(2.5f); },
         [](const PltkConstDatabase& s) { return s.shallowDepthLimit == 2.5f; }},
        {"depth strip", [](OrvPltk& p) { return p.SetDepthStrip(3.0f, 6.0f); },
         [](const PltkConstDatabase& s) {
             return s.depthStripFrom == 3.0f && s.depthStripTo == 6.0f;
         }},
        {"range behaviour", [](OrvPltk& p) { return p.DepthRangeBehaviour(1); },
         [](const PltkConstDatabase& s) { return s.depthRangeBehaviour == kToggleOn; }},
        {"multi-range behaviour", [](OrvPltk& p) { return p.MultiDepthShadingBehaviour(1); },
         [](const PltkConstDatabase& s) { return s.multiDepthShadingBehaviour == kToggleOn; }},
        {"invert shading", [](OrvPltk& p) { return p.InvertDepthShading(1); },
         [](const PltkConstDatabase& s) { return s.invertDepthShading == kToggleOn; }},
        {"shading mode", [](OrvPltk& p) { return p.SetDepthsShadingMode(2); },
         [](const PltkConstDatabase& s) { return s.depthsShadingMode == 2; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OrvPltk pltk;
        EXPECT_FALSE(c.stored(pltk.GetSettings()));
        EXPECT_TRUE(c.set(pltk));
        EXPECT_TRUE(c.stored(pltk.GetSettings()));
        EXPECT_FALSE(c.set(pltk));
        EXPECT_TRUE(c.stored(pltk.GetSettings()));
    }
}

// The scale top is the larger of a smallest top for the unit and the depth cut to a whole number.
// The smallest tops are 20 metres, 60 feet and 10 fathoms, the same as the first selectable safety
// depth of the unit.
TEST(PltkSettings, SafetyDepth_ScaleTopByUnit) {
    struct Case {
        float depth;
        DepthUnit unit;
        int top;
    };
    // 25.7 metres loses its fraction and gives 25, above the minimum of 20; 30 feet is below 60
    // and gives 60. 3e30 does not fit an int, where a plain conversion would be undefined, so the
    // top is the minimum of 20 while the depth itself is stored unchanged.
    const Case kCases[] = {{15.0f, DepthUnit::Meters, 20},         {25.7f, DepthUnit::Meters, 25},
                           {65.0f, DepthUnit::Feet, 65},           {30.0f, DepthUnit::Feet, 60},
                           {5.0f, DepthUnit::Fathoms, 10},         {12.0f, DepthUnit::Fathoms, 12},
                           {21.0f, static_cast<DepthUnit>(9), 21}, {3e30f, DepthUnit::Meters, 20}};
    for (const Case& c : kCases) {
        OrvPltk pltk;
        // No row may use 20, the depth of a new renderer, because the call would then report no
        // change.
        EXPECT_TRUE(pltk.SetSafetyDepth(c.depth, c.unit));
        EXPECT_EQ(pltk.GetSettings().safetyDepth, c.depth);
        EXPECT_EQ(pltk.GetSettings().safetyDepthScaleTop, c.top) << c.depth;
    }
    // The same depth again changes nothing, even with another unit.
    OrvPltk pltk;
    pltk.SetSafetyDepth(15.0f, DepthUnit::Meters);
    EXPECT_FALSE(pltk.SetSafetyDepth(15.0f, DepthUnit::Feet));
    // Had the unit been applied, 15 feet would have raised the top to 60.
    EXPECT_EQ(pltk.GetSettings().safetyDepthScaleTop, 20);
}

// Numeric options are stored as toggle values: for the easy view 1 is on, 2 is extended and a
// number with no meaning, such as 7, is off. The 7 still returns true here because the step before
// left the toggle extended, so off is a change.
TEST(PltkSettings, OptionsBecomeToggles) {
    OrvPltk pltk;
    EXPECT_TRUE(pltk.SetEasyViewMode(2));
    EXPECT_EQ(pltk.GetSettings().easyView, kToggleExtended);
    EXPECT_TRUE(pltk.SetEasyViewMode(7));
    EXPECT_EQ(pltk.GetSettings().easyView, kToggleOff);

    // Contour mode: only option 1 switches the elevation contours on.
    OrvPltkLayer& layer = pltk.GetLayerController();
    // This result is read from the layer controller, where the elevation contours have their own
    // group. Option 2, extended for the easy view, means off here, and going from on to off counts
    // as a change.
    EXPECT_TRUE(pltk.SetContourMode(1));
    EXPECT_EQ(layer.getLayerGroupItem(kLayerGroupElevationContours), kToggleOn);
    EXPECT_FALSE(pltk.SetContourMode(1));
    EXPECT_TRUE(pltk.SetContourMode(2));
    EXPECT_EQ(layer.getLayerGroupItem(kLayerGroupElevationContours), kToggleOff);
}

TEST(PltkSettings, DefaultsAndSelectableDepths) {
    OrvPltk pltk;
    const PltkConstDatabase& s = pltk.GetSettings();
    EXPECT_EQ(s.depthUnit, DepthUnit::Meters);
    EXPECT_EQ(s.contourDepthFirst, 255.0f);
    EXPECT_EQ(s.safetyDepth, 20.0f);
    EXPECT_EQ(s.safetyDepthScaleTop, 20);
    EXPECT_EQ(s.depthAreaDrawingMode, 1);
    EXPECT_EQ(s.depthRangeBehaviour, kToggleExtended);
    EXPECT_EQ(s.reservedMode, 2);
    EXPECT_EQ(s.presentation, PresentationType::Second);
    EXPECT_EQ(s.featureReadingFlags, 2);
    EXPECT_EQ(s.spotSoundingsLimit, -1.0f);

    pltk.SetBoatDraught(1.0f);
    pltk.GetSettings().palette[3] = Color(0xFF123456u);
    pltk.InitSettings();
    EXPECT_EQ(s.boatDraught, 20.0f);
    EXPECT_EQ(s.palette[3], Color(0xFF123456u));  // the palette is not a default

    struct Case {
        DepthUnit unit;
        std::vector<unsigned> safety;
        std::vector<unsigned> contours;
    };
    // The contour list is 255 followed by the three largest safety depths: for feet, 60, 30, 18,
    // 6, 0 leads to 255, 60, 30, 18. The last row shows that an unknown unit gets the metre
    // tables.
    const Case kCases[] = {
        {DepthUnit::Meters, {20, 10, 5, 2, 0}, {255, 20, 10, 5}},
        {DepthUnit::Feet, {60, 30, 18, 6, 0}, {255, 60, 30, 18}},
        {DepthUnit::Fathoms, {10, 5, 2, 1, 0}, {255, 10, 5, 2}},
        {static_cast<DepthUnit>(7), {20, 10, 5, 2, 0}, {255, 20, 10, 5}},
    };
    for (const Case& c : kCases) {
        // The calls hand back a pointer to a table and its length. Both reuse the same two
        // variables, so the first list has to be compared before the second call.
        const unsigned* table = nullptr;
        unsigned count = 0;
        pltk.GetSafetyDepths(c.unit, &table, count);
        EXPECT_EQ(std::vector<unsigned>(table, table + count), c.safety);
        pltk.GetContoursDepths(c.unit, &table, count);
        EXPECT_EQ(std::vector<unsigned>(table, table + count), c.contours);
    }
}

// Switching to the fast chart does not save the current values by itself. Had it done so, the
// first restore would bring back 1 and 4 instead of off and 1, so a caller that wants its values
// back must store them first.
TEST(PltkSettings, FastChartStoresAndRestoresTwoFields) {
    OrvPltk pltk;
    pltk.SetColouredSeabedArea(1);
    pltk.SetTopDownPhoto(4);
    // A restore before any store gives the construction values.
    pltk.SetFastChartSettings();
    pltk.RestoreSettingsForFastChart();
    EXPECT_EQ(pltk.GetSettings().colouredSeabed, kToggleOff);
    EXPECT_EQ(pltk.GetSettings().topDownPhoto, 1);

    pltk.SetColouredSeabedArea(2);
    pltk.SetTopDownPhoto(3);
    pltk.StoreSettingsForFastChart();
    pltk.SetFastChartSettings();
    EXPECT_EQ(pltk.GetSettings().colouredSeabed, kToggleOff);
    EXPECT_EQ(pltk.GetSettings().topDownPhoto, 1);
    pltk.RestoreSettingsForFastChart();
    EXPECT_EQ(pltk.GetSettings().colouredSeabed, kToggleExtended);
    EXPECT_EQ(pltk.GetSettings().topDownPhoto, 3);
}

// ---- palettes

TEST(PltkPalette, EntriesRefuseIndicesOutsideTheirTables) {
    // Type 0 is the palette with indices 0 to 58, type 1 a table with indices 0 to 15, and type 2
    // is refused even for index 0. The other types tried fall back to the palette, which is why
    // the entry written through type 5 can be read through type 7.
    OrvPltk pltk;
    Color c(0xFF010203u);
    EXPECT_FALSE(pltk.SetPaletteEntry(pltk.GetContext(), 0, 59, c));
    EXPECT_FALSE(pltk.SetPaletteEntry(pltk.GetContext(), 0, -1, c));
    EXPECT_FALSE(pltk.SetPaletteEntry(pltk.GetContext(), 2, 0, c));
    EXPECT_TRUE(pltk.SetPaletteEntry(pltk.GetContext(), 0, 58, c));
    EXPECT_TRUE(pltk.SetPaletteEntry(pltk.GetContext(), 5, 3, c));  // any other type: the palette
    Color out(0);
    EXPECT_TRUE(pltk.GetPaletteEntry(0, 58, out));
    EXPECT_EQ(out, c);
    EXPECT_TRUE(pltk.GetPaletteEntry(7, 3, out));
    EXPECT_EQ(out, c);
    // A marker colour is put in first, so the four refused reads can be shown to leave the
    // caller's variable alone.
    out = Color(0x11111111u);
    EXPECT_FALSE(pltk.GetPaletteEntry(1, 16, out));
    EXPECT_FALSE(pltk.GetPaletteEntry(1, -1, out));
    EXPECT_FALSE(pltk.GetPaletteEntry(0, 59, out));
    EXPECT_FALSE(pltk.GetPaletteEntry(2, 0, out));
    EXPECT_EQ(out, Color(0x11111111u));
    EXPECT_TRUE(pltk.GetPaletteEntry(1, 15, out));
    EXPECT_EQ(out, Color(0xFFFFFFFFu));

    EXPECT_FALSE(pltk.GetObjectEntry(12, out));
    EXPECT_FALSE(pltk.GetObjectEntry(-1, out));
    EXPECT_FALSE(pltk.SetObjectEntry(12, c));
    EXPECT_TRUE(pltk.SetObjectEntry(11, c));
    EXPECT_TRUE(pltk.GetObjectEntry(11, out));
    EXPECT_EQ(out, c);
}

TEST(PltkPalette, DayNightDayRestoresTheSetAndModeColours) {
    OrvPltk pltk;
    // A copy is needed here: GetSettings gives access to the live record, which the mode switches
    // below overwrite.
    const PltkConstDatabase before = pltk.GetSettings();
    std::array<Color, 12> objectsBefore;
    for (int i = 0; i < 12; ++i) pltk.GetObjectEntry(i, objectsBefore[static_cast<size_t>(i)]);
    pltk.SetPaletteEntry(pltk.GetContext(), 0, 10, Color(0xFF123456u));

    EXPECT_TRUE(pltk.SetDisplayMode(DisplayMode::Night));
    Color c;
    pltk.GetPaletteEntry(0, 1, c);
    EXPECT_EQ(c, Color(0xFF000000u));
    pltk.GetPaletteEntry(1, 5, c);
    EXPECT_EQ(c, Color(0xFFFF75FFu));
    pltk.GetObjectEntry(0, c);
    EXPECT_EQ(c, Color(0xFF593A00u));
    EXPECT_EQ(pltk.GetSettings().modeColors[1], Color(0xFF7D8B8Fu));  // f2 of the night set

    EXPECT_TRUE(pltk.SetDisplayMode(DisplayMode::Day));
    EXPECT_EQ(pltk.GetSettings().palette, before.palette);  // the changed entry is overwritten
    EXPECT_EQ(pltk.GetSettings().modeColors, before.modeColors);
    for (int i = 0; i < 12; ++i) {
        pltk.GetObjectEntry(i, c);
        EXPECT_EQ(c, objectsBefore[static_cast<size_t>(i)]) << i;
    }
    pltk.GetPaletteEntry(1, 5, c);
    EXPECT_EQ(c, Color(0xFF800080u));
}

TEST(PltkPalette, ModeColoursAndTheInvertedShading) {
    OrvPltk pltk;
    const auto& m = pltk.GetSettings().modeColors;
    const std::array<uint32_t, 15> kDay = {0xFFF9E975u, 0xFF000000u, 0xFFF4DC56u, 0xFF99CC00u,
                                           0xFF24B5FEu, 0xFFC6EAFEu, 0xFFFFFFFFu, 0xFFF9E975u,
                                           0xFF000000u, 0xFF404040u, 0xFF00FF00u, 0xFFFFFFFFu,
                                           0xFFE70000u, 0xFF000000u, 0xFFFF00FFu};
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(m[i].argb, kDay[i]) << i;
    EXPECT_EQ(pltk.GetBackGroundColor(), Color(0xFFFFFFFFu));

    // Inverting swaps entries 4 and 5 and turns entry 6 from white to 0xFF00AAFF. The background
    // equals entry 6 both before and after, so it follows the inversion.
    EXPECT_TRUE(pltk.InvertDepthShading(1));
    EXPECT_EQ(m[4].argb, 0xFFC6EAFEu);
    EXPECT_EQ(m[5].argb, 0xFF24B5FEu);
    EXPECT_EQ(m[6].argb, 0xFF00AAFFu);
    EXPECT_EQ(pltk.GetBackGroundColor(), Color(0xFF00AAFFu));
    EXPECT_TRUE(pltk.InvertDepthShading(0));
    EXPECT_EQ(m[6].argb, 0xFFFFFFFFu);

    // Only the four fixed-object colours change with SetFixObjectColors.
    EXPECT_TRUE(pltk.SetFixObjectColors(DisplayMode::Night));
    // The display mode is still day. Entries 2 and 12 take night values while entry 0 keeps its
    // day value, so the array can hold colours of two modes at once.
    EXPECT_EQ(m[2].argb, 0xFF543300u);
    EXPECT_EQ(m[12].argb, 0xFFFF5757u);
    EXPECT_EQ(m[0].argb, 0xFFF9E975u);
}

class Delegate : public IPltkProcessDelegate {
public:
    bool ProcessFeature(IFeatureContext*, float, float, AreaFeatureDrawInfo&) override {
        return false;
    }
};

TEST(PltkPalette, BackgroundWithADelegateIsPaletteEntryOne) {
    OrvPltk pltk;
    Delegate delegate;
    pltk.SetUserProcessingDelegate(&delegate);
    EXPECT_EQ(pltk.GetUserProcessingDelegate(), &delegate);
    EXPECT_EQ(pltk.GetBackGroundColor(), Color(0xFFFFFFFFu));
    pltk.SetDisplayMode(DisplayMode::Night);
    EXPECT_EQ(pltk.GetBackGroundColor(), Color(0xFF000000u));
    // The delegate is declared after the renderer and therefore destroyed before it, so the
    // pointer is cleared while both still exist.
    pltk.SetUserProcessingDelegate(nullptr);
    EXPECT_EQ(pltk.GetBackGroundColor(), Color(0xFF000000u));  // night background
    pltk.SetDisplayMode(DisplayMode::Day);
    // The fishing range marks the depth-area drawing mode.
    EXPECT_EQ(pltk.GetSettings().depthAreaDrawingMode, 1);
    pltk.SetDepthStrip(2.0f, 5.0f);
    // The returned colour is not used, but the depth-area mode is checked right after this call,
    // so it must not be dropped as a leftover.
    pltk.GetBackGroundColor();
    EXPECT_EQ(pltk.GetSettings().depthAreaDrawingMode, 3);
}

TEST(GeoColorSettingsTest, TablesAndPatternColours) {
    const GeoColorPalette* night = nullptr;
    ASSERT_TRUE(GeoColorSettings::GetPalette(1, night));
    EXPECT_EQ(night->chart.size(), 59u);
    EXPECT_EQ(night->symbol.size(), 16u);
    EXPECT_EQ(night->object.size(), 12u);
    for (int id = 0; id < 3; ++id) {
        const GeoColorPalette* p = nullptr;
        ASSERT_TRUE(GeoColorSettings::GetPalette(id, p));
        EXPECT_EQ(p->chart.at(35), Color(0xFFC0C0C0u)) << id;  // the transparency key
    }
    const GeoColorPalette* none = nullptr;
    EXPECT_FALSE(GeoColorSettings::GetPalette(3, none));
    EXPECT_EQ(none, nullptr);

    // A pattern colour is translated when the set has an entry for it and otherwise passes
    // through. Black becomes 0xFF7D8B8F in set 1 but stays black with the unknown identifiers 3
    // and -1, and 0xFF123456 has no entry in set 1.
    EXPECT_EQ(GeoColorSettings::GetPatternColor(1, 0xFF0000FFu), 0xFF0076FFu);
    EXPECT_EQ(GeoColorSettings::GetPatternColor(1, 0xFF123456u), 0xFF123456u);
    EXPECT_EQ(GeoColorSettings::GetPatternColor(3, 0xFF000000u), 0xFF000000u);
    EXPECT_EQ(GeoColorSettings::GetPatternColor(-1, 0xFF000000u), 0xFF000000u);
    EXPECT_EQ(GeoColorSettings::GetPatternColor(0, 0xFFE70000u), 0xFFE70000u);
    EXPECT_EQ(GeoColorSettings::GetPatternColor(1, 0xFF000000u), 0xFF7D8B8Fu);

    std::vector<Color> fishing;
    EXPECT_FALSE(GeoColorSettings::GetFishingRangesColors(5, fishing));
    EXPECT_TRUE(fishing.empty());
    ASSERT_TRUE(GeoColorSettings::GetFishingRangesColors(1, fishing));
    ASSERT_EQ(fishing.size(), 6u);
    EXPECT_EQ(fishing[0], Color(0xFFC06C7Cu));
    GeoColorSettings::FixObjColors f{};
    EXPECT_TRUE(GeoColorSettings::GetFixObjColors(2, f));
    EXPECT_EQ(f[2], Color(0xFF969696u));
    EXPECT_FALSE(GeoColorSettings::GetFixObjColors(9, f));
}

// Two renderers built and switched between day and night on two threads:
// the once-only installation and the shared symbol palette stay whole, and
// both end with the same pictures.
TEST(PltkPalette, TwoRenderersOnTwoThreadsShareTheInstallationAndPalette) {
    auto work = [](std::vector<uint32_t>* palette) {
        OrvPltk pltk(8, 8, PixelFormat::Argb8888, true, 1);
        // The last round, i = 199, is odd and sets day, so the night call after the loop is a real
        // switch and both threads finish on the same set.
        for (int i = 0; i < 200; ++i)
            pltk.SetDisplayMode(i % 2 == 0 ? DisplayMode::Night : DisplayMode::Day);
        pltk.SetDisplayMode(DisplayMode::Night);
        for (int i = 0; i < 59; ++i)
            palette->push_back(pltk.GetSettings().palette[static_cast<size_t>(i)].argb);
    };
    std::vector<uint32_t> a;
    std::vector<uint32_t> b;
    std::thread t1(work, &a);
    std::thread t2(work, &b);
    // The joins must come before the comparison: they make the vectors written by the threads
    // visible here and end the use of pointers to these locals.
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    EXPECT_TRUE(OrvPltk::ResourcesInstalled());
    // The palette is fetched without a renderer object, after those of both threads are destroyed,
    // so a night value here shows that it outlives them.
    const auto symbols = OrvPltk::GetSymbolPalette();
    EXPECT_EQ(symbols[9], 0xFFFF5757u);  // the night set
    ASSERT_NE(OrvPltkUtil::PivotTablePoint(), nullptr);
    // Leave the day set for the other tests of the process.
    OrvPltk day;
    // Night comes first so that the day call is a change; a repeated mode counts as no change, and
    // the shared palette might then keep its night colours.
    day.SetDisplayMode(DisplayMode::Night);
    day.SetDisplayMode(DisplayMode::Day);
    EXPECT_EQ(OrvPltk::GetSymbolPalette()[9], 0xFFFF0000u);
}

}  // namespace
