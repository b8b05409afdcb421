// The chart drawer's construction and options: what each setter stores and
// forwards, the drawing size and punctual-data capacity, the palettes of the
// renderer, fast chart, and the depth-shading bands from the real
// fishing-range colours of the display mode.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/depth_shading_range.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/geo_color_settings.h"
#include "engine/portrayal/orv_pltk.h"

namespace draw_settings {

using Orvane::DepthShadingRange;
using Orvane::DisplayMode;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGlobalSettings;
using Orvane::PltkDepthShadingRange;
using Orvane::PltkDepthShadingRanges;
using Orvane::PltkPaletteItem;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

// The day set's fishing-range colours, all different.
constexpr uint32_t kDayFishing[] = {0xFFFF2D55u, 0xFFFF9C33u, 0xFF5CD6C2u,
                                    0xFF5856D6u, 0xFFC22DFFu, 0xFFFE2491u};

// Fixture for the tests that read process-wide settings. OrvGlobalSettings is one shared instance,
// so whatever a test changes there outlives its drawer; TearDown puts back the display mode alone,
// and a test that changes another global setting has to restore it itself.
class DrawSettingsTest : public ::testing::Test {
protected:
    // Googletest runs this after the fixture's members are built, so draw_ already exists when the
    // mode and unit are set here.
    void SetUp() override {
        settings_.SetDisplayMode(DisplayMode::Day);
        settings_.SetDepthUnit(Orvane::DepthUnit::Meters);
    }
    // The next fixture builds its draw_ before its own SetUp runs. Leaving Day behind here keeps
    // that construction from seeing the Night or S57 mode of the test before it.
    void TearDown() override { settings_.SetDisplayMode(DisplayMode::Day); }

    OrvGlobalSettings& settings_ = OrvGlobalSettings::GetInstance();
    // Must stay declared above draw_: members are built in order of declaration, and draw_ takes
    // the context in its constructor. It is also destroyed after the drawer.
    OrvContext context_{256, 256};
    // The last argument chooses the diagonal canvas. It is false here, so the drawing has the 256
    // by 256 size of the context.
    OrvDraw draw_{context_, false, true, true, PixelFormat::Rgb565, 1, false};
};

// ------------------------------------------------------------ option setters

TEST_F(DrawSettingsTest, OptionSetters_AnswerChangedStoreOnlyAChangeAndForward) {
    // A reference into the renderer's live settings, so the lambdas below see what a setter has
    // forwarded without fetching the settings again.
    Orvane::PltkConstDatabase& pltk = draw_.GetPltk().GetSettings();
    struct Case {
        const char* name;
        std::function<bool()> set;     // a new value
        std::function<bool()> stored;  // the value is where it belongs
    };
    // Each new value must differ from what the drawer holds at that point, or the first set()
    // would answer false. The cases share one drawer, so a case added here also starts from the
    // values left by those above it.
    const Case cases[] = {
        {"SetColouredSeabedArea", [&] { return draw_.SetColouredSeabedArea(1); },
         [&] { return pltk.colouredSeabed == Orvane::kToggleOn; }},
        {"SetSpotSoundingsLimit", [&] { return draw_.SetSpotSoundingsLimit(4.5f); },
         [&] { return pltk.spotSoundingsLimit == 4.5f; }},
        {"SetHideRocksLimit", [&] { return draw_.SetHideRocksLimit(2.0f); },
         [&] { return pltk.hideRocksLimit == 2.0f; }},
        {"SetDrawDepthAreas", [&] { return draw_.SetDrawDepthAreas(2); },
         [&] { return pltk.depthAreaDrawingMode == 2; }},
        {"SetSafetyDepth", [&] { return draw_.SetSafetyDepth(15.0f); },
         [&] { return pltk.safetyDepth == 15.0f && pltk.safetyDepthScaleTop == 20; }},
        {"SetContoursDepth", [&] { return draw_.SetContoursDepth(20.0f, 5.0f); },
         [&] { return pltk.contourDepthFirst == 20.0f && pltk.contourDepthSecond == 5.0f; }},
        {"SetPoolWaterLevel", [&] { return draw_.SetPoolWaterLevel(1.5f); },
         [&] { return pltk.poolWaterLevel == 1.5f; }},
        {"SetShallowDepthLimit", [&] { return draw_.SetShallowDepthLimit(3.0f); },
         [&] { return pltk.shallowDepthLimit == 3.0f; }},
        {"SetDepthStrip", [&] { return draw_.SetDepthStrip(2.0f, 8.0f); },
         [&] { return pltk.depthStripFrom == 2.0f && pltk.depthStripTo == 8.0f; }},
        {"DepthRangeBehaviour", [&] { return draw_.DepthRangeBehaviour(1); },
         [&] { return pltk.depthRangeBehaviour == Orvane::kToggleOn; }},
        {"MultiDepthShadingBehaviour", [&] { return draw_.MultiDepthShadingBehaviour(2); },
         [&] { return pltk.multiDepthShadingBehaviour == Orvane::kToggleExtended; }},
        {"InvertDepthShading", [&] { return draw_.InvertDepthShading(1); },
         [&] { return pltk.invertDepthShading == Orvane::kToggleOn; }},
        {"SetTopDownPhoto", [&] { return draw_.SetTopDownPhoto(4); },
         [&] { return pltk.topDownPhoto == 4; }},
        {"SetRotationAngle", [&] { return draw_.SetRotationAngle(30); },
         [&] { return draw_.GetRotationAngle() == 30; }},
        {"SetPresentation", [&] { return draw_.SetPresentation(Orvane::PresentationType::First); },
         [&] {
             // The presentation is written in two places, the renderer and the global settings;
             // both are checked.
             return pltk.presentation == Orvane::PresentationType::First &&
                    settings_.GetPresentation() == Orvane::PresentationType::First;
         }},
        {"SetMapBoundaryMode", [&] { return draw_.SetMapBoundaryMode(65); },
         [&] { return draw_.GetMapBoundaryMode() == 65; }},
        {"SetFathomweavesMode", [&] { return draw_.SetFathomweavesMode(2); },
         [&] { return draw_.GetFathomweavesMode() == 2; }},
        {"SetFishingDataFlag", [&] { return draw_.SetFishingDataFlag(true); },
         [&] { return context_.GetFishingDataFlag() == 1 && draw_.GetFishingDataFlag(); }},
        {"SetS57DataFlag", [&] { return draw_.SetS57DataFlag(true); },
         [&] { return context_.GetS57DataFlag() == 1 && draw_.GetS57DataFlag(); }},
        {"SetOverZoomDrawingMode",
         [&] { return draw_.SetOverZoomDrawingMode(3, Color(0xFF102030u)); },
         [&] { return !draw_.SetOverZoomDrawingMode(3, Color(0xFF102030u)); }},
    };
    // Each setter is called twice with the same value: the first call must report a change, the
    // second none, and the stored value must survive both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.set());
        // For SetOverZoomDrawingMode, stored() repeats the setter call itself and takes "no
        // change" as the sign that both the mode and the colour were kept.
        EXPECT_TRUE(c.stored());
        EXPECT_FALSE(c.set());  // the same value again: no change
        EXPECT_TRUE(c.stored());
    }
    // The SetPresentation case also changed the global settings, which TearDown does not reset for
    // this value. The loop uses EXPECT and not ASSERT, so this line is reached even after a failed
    // case.
    settings_.SetPresentation(Orvane::PresentationType::Second);
}

// The top of the depth scale depends on the unit as well as on the depth: in metres the option
// test gets 20 for a depth of 15, while here 65 in feet gives 65. The unit has to be set before
// SetSafetyDepth is called.
TEST_F(DrawSettingsTest, SetSafetyDepth_TakesTheGlobalDepthUnit) {
    settings_.SetDepthUnit(Orvane::DepthUnit::Feet);
    EXPECT_TRUE(draw_.SetSafetyDepth(65.0f));
    EXPECT_EQ(draw_.GetPltk().GetSettings().safetyDepthScaleTop, 65);
    // The unit is global too. SetUp would restore it for this fixture, but the plain TEST cases in
    // this program have no SetUp.
    settings_.SetDepthUnit(Orvane::DepthUnit::Meters);
}

// The return value says whether the renderer's mode changed, and the zoom steps move only along
// with it. Mode 1 adds one step, and a repeated 1 must not add a second; mode 2 takes the step
// away again.
TEST_F(DrawSettingsTest, SetEasyViewMode_MovesTheZoomStepsOnlyWhenTheRendererChanged) {
    Orvane::OrvChartView& view = draw_.GetChartView();
    const int steps = view.GetZoomSteps();
    EXPECT_TRUE(draw_.SetEasyViewMode(1));
    EXPECT_EQ(view.GetZoomSteps(), steps + 1);
    EXPECT_FALSE(draw_.SetEasyViewMode(1));
    EXPECT_EQ(view.GetZoomSteps(), steps + 1);
    EXPECT_TRUE(draw_.SetEasyViewMode(2));
    EXPECT_EQ(view.GetZoomSteps(), steps);
}

// The shift is relative to the mode being left, not to Normal. From Normal to Coarse is +1; from
// Coarse to Detailed is -2, which ends at steps - 1. Adding a fixed offset for each mode without
// removing the old one would end at steps.
TEST_F(DrawSettingsTest, SetZoomMode_ShiftsTheZoomStepsByTheDifference) {
    Orvane::OrvChartView& view = draw_.GetChartView();
    const int steps = view.GetZoomSteps();
    // A new drawer is already in the normal mode, so this reports no change.
    EXPECT_FALSE(draw_.SetZoomMode(OrvDraw::kZoomNormal));
    EXPECT_EQ(view.GetZoomSteps(), steps);
    EXPECT_TRUE(draw_.SetZoomMode(OrvDraw::kZoomCoarse));
    EXPECT_EQ(view.GetZoomSteps(), steps + 1);
    EXPECT_TRUE(draw_.SetZoomMode(OrvDraw::kZoomDetailed));
    EXPECT_EQ(view.GetZoomSteps(), steps - 1);
    EXPECT_EQ(draw_.GetZoomMode(), OrvDraw::kZoomDetailed);
}

// Opacity is kept in steps of 1/255, cut down and not rounded: 0.5 * 255 = 127.5 becomes 127, so
// 127/255 (about 0.498) is read back instead of 0.5.
TEST_F(DrawSettingsTest, BackgroundOpacity_StoresWholeStepsAndRefusesValuesOutsideZeroToOne) {
    EXPECT_EQ(draw_.GetBackgroundOpacity(), 1.0f);
    EXPECT_TRUE(draw_.BackgroundOpacity(0.5f));
    EXPECT_EQ(draw_.GetBackgroundOpacity(), 127.0f / 255.0f);
    // NAN is in the list because all ordered comparisons with it are false: a check that refuses
    // values below 0 or above 1 would let it through. A refused value must leave the stored
    // opacity as it was.
    for (float bad : {1.5f, -0.1f, NAN}) {
        EXPECT_FALSE(draw_.BackgroundOpacity(bad)) << bad;
        EXPECT_EQ(draw_.GetBackgroundOpacity(), 127.0f / 255.0f);
    }
    // Both ends of the range are valid; 0 must not be mistaken for a refused or unset value.
    EXPECT_TRUE(draw_.BackgroundOpacity(0.0f));
    EXPECT_EQ(draw_.GetBackgroundOpacity(), 0.0f);
}

// The conditions are met one at a time, so each answer hangs on the one just changed: first the
// mode, then the zoom, and last the active flag, which a new drawer already has on.
TEST_F(DrawSettingsTest, FathomweaveIsVisible_NeedsModeActiveFlagAndACloseZoom) {
    EXPECT_FALSE(draw_.FathomweaveIsVisible());  // mode 0
    draw_.SetFathomweavesMode(1);
    // No view yet: zoom level 20.
    EXPECT_FALSE(draw_.FathomweaveIsVisible());
    // 256 pixels of 10 m: a close view.
    ASSERT_TRUE(
        draw_.SelectMaps(Orvane::OrvGeoPoint(0, 0), Orvane::OrvGeoPoint(2560, 2560), false) <= 0);
    // Asserted first, so that a failure of the next check points to the visibility rule and not to
    // a view that came out too far away.
    ASSERT_LT(draw_.GetChartView().GetZoomLevel(), 6);
    EXPECT_TRUE(draw_.FathomweaveIsVisible());
    // Mode and zoom stay as they were, so the flag by itself must hide it.
    draw_.ActivateFathomweave(false);
    EXPECT_FALSE(draw_.FathomweaveIsVisible());
}

// StopDrawing is called from a thread other than the one that owns the drawer, and the request
// stays set after that thread has ended.
TEST_F(DrawSettingsTest, StopDrawing_SetsTheRenderersStopRequestFromAnotherThread) {
    EXPECT_FALSE(draw_.GetPltk().IsStopRequested());
    std::thread other([this] { draw_.StopDrawing(); });
    // The join makes the other thread's write visible here before the flag is read; without it the
    // check below could run too early.
    other.join();
    EXPECT_TRUE(draw_.GetPltk().IsStopRequested());
}

// ------------------------------------------------------------ construction

TEST(DrawConstruction, DrawingSize_IsTheViewOrItsDiagonalInWholeBlocksOf128) {
    struct Case {
        int width, height;
        bool diagonal;
        int drawingWidth, drawingHeight;
    };
    // With the diagonal canvas each side is multiplied by the square root of 2, cut to whole
    // pixels and then rounded up to a multiple of 128: 1000 gives 1414, then 12 * 128 = 1536. The
    // cut has to come before the rounding, since 1152.58 rounded up directly would give 1280
    // instead of 1152. Without the diagonal the size is taken as it is, even if it is no multiple
    // of 128.
    const Case cases[] = {
        {1000, 600, false, 1000, 600},
        {1000, 600, true, 1536, 896},  // 1414 -> 1536, 848 -> 896
        {815, 181, true, 1152, 256},   // 1152.58 -> 1152 stays; 255.97 -> 256
    };
    for (const Case& c : cases) {
        OrvContext context(c.width, c.height);
        OrvDraw draw(context, false, true, false, PixelFormat::Rgb565, 1, c.diagonal);
        EXPECT_EQ(context.GetDrawingWidth(), c.drawingWidth) << c.width;
        EXPECT_EQ(context.GetDrawingHeight(), c.drawingHeight) << c.height;
        int w = 0, h = 0;
        draw.GetChartView().GetScreenSize(w, h);
        // The view size counts the pixels of the drawing, not of the context's view: 1536 * 896 in
        // the second case, not 1000 * 600.
        EXPECT_EQ(draw.GetChartView().GetViewSize(), c.drawingWidth * c.drawingHeight);
    }
}

// The sides grow as in the test above: 300 gives 424, then 512, and 200 gives 282, then 384. The
// caller still gets an image of the 300 by 200 view.
TEST(DrawConstruction, GetImage_OfADiagonalCanvasIsAViewSizedCopy) {
    OrvContext context(300, 200);
    OrvDraw draw(context, false, true, true, PixelFormat::Rgb565, 1, true);
    Orvane::OrvImage* drawn = draw.GetPltk().GetImage();
    ASSERT_EQ(drawn->width, 512);
    ASSERT_EQ(drawn->height, 384);
    Orvane::OrvImage* image = draw.GetImage(nullptr);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 200);
    // The view-sized image must be a separate object, because shrinking the renderer's own image
    // would spoil its canvas for the next drawing.
    EXPECT_NE(image, drawn);
    EXPECT_EQ(drawn->width, 512);  // the renderer keeps its canvas
}

// The capacity scales with the view's area, with 512 * 512 pixels as the unit: 1024 * 1024 is four
// units, so 14000, and 256 * 256 is a quarter, so 875. An empty view gets one full unit and not a
// capacity of 0.
TEST(DrawConstruction, PunctualCapacity_Is3500PerQuarterMegapixelAnd3500ForNoView) {
    struct Case {
        int side;
        int capacity;
    };
    for (const Case& c : {Case{512, 3500}, Case{1024, 14000}, Case{0, 3500}, Case{256, 875}}) {
        OrvContext context(c.side, c.side);
        OrvDraw draw(context, true, true, false, PixelFormat::Rgb565, 1, false);
        EXPECT_EQ(draw.GetMaxNoOfPunctualDataToFetch(), c.capacity) << c.side;
        EXPECT_EQ(draw.GetBillboardMode(), OrvDraw::kBillboardPunctual);
    }
}

TEST(DrawConstruction, PunctualDataIsSlackCurrent_OnlyCurrentStationsWithSlackIcons) {
    struct Case {
        int category;
        std::vector<uint32_t> icons;
        bool slack;
    };
    // Category and icon must both match: icon 13 under category 259 is not slack, nor is icon 14
    // under 260. A station without items must answer false, so its first item cannot be read
    // unchecked.
    const Case cases[] = {
        {260, {13}, true},
        {260, {27}, true},
        {260, {0x05000000u | 13u}, true},  // the top byte is not the icon
        {260, {14}, false},
        {259, {13}, false},
        {260, {}, false},
    };
    for (const Case& c : cases) {
        Orvane::SPunctualData data;
        data.category = c.category;
        for (uint32_t icon : c.icons) {
            Orvane::SPunctualItem item;
            item.icon = static_cast<int32_t>(icon);
            data.items.push_back(item);
        }
        EXPECT_EQ(OrvDraw::PunctualDataIsSlackCurrent(data), c.slack) << c.category;
    }
}

// ------------------------------------------------------------ palettes

TEST_F(DrawSettingsTest, GetPalette_FollowsTheGlobalDisplayMode) {
    // GetPalette is static and looks up the set by the global mode at the moment of the call, so
    // no drawer has to be refreshed between the two reads.
    auto [dayFound, day] = OrvDraw::GetPalette();
    ASSERT_TRUE(dayFound);
    EXPECT_EQ(day.chart.size(), 59u);
    EXPECT_EQ(day.symbols.size(), 16u);
    EXPECT_EQ(day.objects.size(), 12u);
    EXPECT_EQ(day.chart.at(1), Color(0xFFFFFFFFu));
    settings_.SetDisplayMode(DisplayMode::Night);
    auto [nightFound, night] = OrvDraw::GetPalette();
    ASSERT_TRUE(nightFound);
    EXPECT_EQ(night.chart.at(1), Color(0xFF000000u));
    // The fishing colours follow the same global mode: the first one by night differs from
    // kDayFishing[0].
    auto [found, colours] = OrvDraw::GetFishingRangesColors();
    ASSERT_TRUE(found);
    EXPECT_EQ(colours.front(), 0xFFC06C7Cu);
}

// A change of the global mode is followed by SetCurrentDisplayMode, which loads the renderer's
// palette for it. Going to Night and back must leave no night colour behind.
TEST_F(DrawSettingsTest, PltkPalette_DayNightDayGivesTheSameColours) {
    std::vector<PltkPaletteItem> before;
    ASSERT_TRUE(draw_.GetPltkPaletteStd(Orvane::kPltkPaletteChart, before));
    ASSERT_EQ(before.size(), 59u);
    EXPECT_EQ(before[1].marker, 1);
    EXPECT_EQ(before[1].color, Color(0xFFFFFFFFu));

    settings_.SetDisplayMode(DisplayMode::Night);
    draw_.SetCurrentDisplayMode();
    std::vector<PltkPaletteItem> night;
    draw_.GetPltkPaletteStd(Orvane::kPltkPaletteChart, night);
    EXPECT_EQ(night[1].color, Color(0xFF000000u));

    settings_.SetDisplayMode(DisplayMode::Day);
    draw_.SetCurrentDisplayMode();
    std::vector<PltkPaletteItem> after;
    draw_.GetPltkPaletteStd(Orvane::kPltkPaletteChart, after);
    // Asserted before the loop, which indexes both lists with the same i.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].color, before[i].color) << i;
}

TEST_F(DrawSettingsTest, InvertDepthShading_SwapsTheShallowGradientAndTakesTheInvertedBackground) {
    // A reference to the renderer's mode colours, so the checks below read the current values
    // after each switch.
    const auto& mode = draw_.GetPltk().GetSettings().modeColors;
    // By day: gradient start 0xFF24B5FE, end 0xFFC6EAFE, background white.
    EXPECT_EQ(mode[4], Color(0xFF24B5FEu));
    EXPECT_EQ(mode[5], Color(0xFFC6EAFEu));
    EXPECT_EQ(mode[6], Color(0xFFFFFFFFu));
    ASSERT_TRUE(draw_.InvertDepthShading(1));
    EXPECT_EQ(mode[4], Color(0xFFC6EAFEu));
    EXPECT_EQ(mode[5], Color(0xFF24B5FEu));
    // The two gradient ends trade places, but the background has no partner to trade with: it
    // takes a colour of its own for the inverted state, and switching back must restore white.
    EXPECT_EQ(mode[6], Color(0xFF00AAFFu));
    ASSERT_TRUE(draw_.InvertDepthShading(0));
    EXPECT_EQ(mode[6], Color(0xFFFFFFFFu));
}

// Night is decided first and ignores the flag. Otherwise the S57 flag alone decides between S57
// and Day, so a global S57 mode without the flag still gives Day.
TEST_F(DrawSettingsTest, SetCurrentDisplayMode_NightWinsThenTheS57Flag) {
    struct Case {
        DisplayMode global;
        bool s57;
        DisplayMode renderer;
    };
    const Case cases[] = {
        {DisplayMode::Day, false, DisplayMode::Day},
        {DisplayMode::Day, true, DisplayMode::S57},
        {DisplayMode::S57, false, DisplayMode::Day},
        {DisplayMode::Night, true, DisplayMode::Night},
    };
    for (const Case& c : cases) {
        settings_.SetDisplayMode(c.global);
        draw_.SetS57DataFlag(c.s57);
        // Called after both inputs are set, so that the renderer's mode is worked out from the
        // pair of this case and not from a mix with the one before.
        draw_.SetCurrentDisplayMode();
        EXPECT_EQ(draw_.GetPltk().GetSettings().displayMode, c.renderer);
    }
}

TEST_F(DrawSettingsTest, GetPltkPaletteStd_ListsEachTypeAndRefusesOthers) {
    // Starts with an entry so that the refused type can be seen to empty the list as well as
    // answer false.
    std::vector<PltkPaletteItem> items = {{1, 2, Color(0xFF123456u)}};
    EXPECT_FALSE(draw_.GetPltkPaletteStd(Orvane::kPltkPaletteNone, items));
    EXPECT_TRUE(items.empty());
    ASSERT_TRUE(draw_.GetPltkPaletteStd(Orvane::kPltkPaletteSymbol, items));
    // The symbol list is as long as the chart list, although the day set holds 16 symbols. An
    // index without a symbol is still listed, in opaque black, so position and index stay in step.
    ASSERT_EQ(items.size(), 59u);
    EXPECT_EQ(items[9].marker, 0);
    EXPECT_EQ(items[9].color, Color(0xFFFF0000u));   // symbol 9 by day
    EXPECT_EQ(items[20].color, Color(0xFF000000u));  // no symbol 20: opaque black
    ASSERT_TRUE(draw_.GetPltkPaletteStd(Orvane::kPltkPaletteObject, items));
    // Three entries for each of the 12 objects, with markers 0 to 2: entry i belongs to object i /
    // 3 with marker i % 3. Entries 3 and 5 are thus object 1 with markers 0 and 2, and share its
    // colour.
    ASSERT_EQ(items.size(), 36u);
    EXPECT_EQ(items[3].index, 1);
    EXPECT_EQ(items[3].marker, 0);
    EXPECT_EQ(items[5].marker, 2);
    EXPECT_EQ(items[3].color, items[5].color);
}

// Entries are given as marker, index, colour. One that does not apply is skipped without failing
// the call; only an unknown palette type makes it answer false. For the chart palette the marker
// must be set and the index must lie within the 59 colours, so of the four chart entries just
// index 5 takes effect.
TEST_F(DrawSettingsTest, SetPltkPalette_AppliesOnlyWhatEachTypeAllows) {
    EXPECT_FALSE(draw_.SetPltkPalette(Orvane::kPltkPaletteNone, {{1, 0, Color(0xFF010203u)}}));

    const Color red(0xFFAA0000u);
    ASSERT_TRUE(draw_.SetPltkPalette(Orvane::kPltkPaletteChart,
                                     {{1, 5, red}, {0, 6, red}, {1, 59, red}, {1, -1, red}}));
    Color c;
    ASSERT_TRUE(draw_.GetPltk().GetPaletteEntry(Orvane::kPltkPaletteChart, 5, c));
    EXPECT_EQ(c, red);
    ASSERT_TRUE(draw_.GetPltk().GetPaletteEntry(Orvane::kPltkPaletteChart, 6, c));
    EXPECT_NE(c, red);  // marker 0

    // The symbol palette of the engine has 22 entries: 22 is refused, not
    // written beyond it.
    const Color green(0xFF00AA00u);
    // Unlike chart entries, symbol entries are applied with marker 0. Index 21 is the last one
    // that fits.
    EXPECT_TRUE(draw_.SetPltkPalette(Orvane::kPltkPaletteSymbol,
                                     {{0, 21, green}, {0, 22, green}, {0, 255, green}}));
    EXPECT_EQ(draw_.GetPltk().GetContext()->GetBitmapColor(21), green.argb);

    const Color blue(0xFF0000AAu);
    ASSERT_TRUE(draw_.SetPltkPalette(Orvane::kPltkPaletteObject, {{2, 4, blue}}));
    ASSERT_TRUE(draw_.GetPltk().GetObjectEntry(4, c));
    EXPECT_EQ(c, blue);
    EXPECT_EQ(draw_.GetPltk().GetSettings().modeColors[6], blue);  // the background mode colour
}

// ------------------------------------------------------------ chart details and fast chart

TEST_F(DrawSettingsTest, ActivateFastChart_KeepsFiveDetailsAndTheUsersSoundings) {
    // Before any chart details: soundings stay off instead of reading the
    // empty user list.
    ASSERT_TRUE(draw_.ActivateFastChart(true));
    // Switching to the state already in force reports no change, in both directions.
    EXPECT_FALSE(draw_.ActivateFastChart(true));
    Orvane::OrvChartDetailMgr& manager = draw_.GetChartDetailMgr();
    // These details are on in fast chart whatever the user's list says; here there is no such list
    // yet.
    for (int option : {5, 7, 26, 29, 39}) EXPECT_EQ(manager.GetChartOption(option), 1) << option;
    EXPECT_EQ(manager.GetChartOption(0), 0);
    EXPECT_EQ(manager.GetChartOption(12), 0);
    EXPECT_EQ(draw_.GetPltk().GetSettings().topDownPhoto, 1);
    ASSERT_TRUE(draw_.ActivateFastChart(false));
    EXPECT_FALSE(draw_.ActivateFastChart(false));
}

// Two lists are at work: the user's, which SetChartDetails always updates, and the options in the
// manager, which fast chart overrides while it is on. Option 12 shows the difference, as it is on
// for the user and off in fast chart.
TEST_F(DrawSettingsTest, SetChartDetails_IsRememberedButNotAppliedWhileFastChartIsOn) {
    std::vector<Orvane::OrvChartDetail> all = draw_.SetChartDetailsAll(false);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(draw_.GetChartDetailMgr().GetChartOption(12), 1);
    ASSERT_TRUE(draw_.ActivateFastChart(true));
    EXPECT_EQ(draw_.GetChartDetailMgr().GetChartOption(12), 0);
    // Option 0, the soundings, is the one taken over from the user's list instead of being fixed
    // by fast chart.
    EXPECT_EQ(draw_.GetChartDetailMgr().GetChartOption(0), all[0].value);

    std::vector<Orvane::OrvChartDetail> none = all;
    for (auto& d : none) d.value = 0;
    none[12].value = 1;
    draw_.SetChartDetails(none);
    // The drawer hands back the new list at once, though the manager has not been given it.
    EXPECT_EQ(draw_.GetChartDetails()[12].value, 1);
    EXPECT_EQ(draw_.GetChartDetailMgr().GetChartOption(12), 0);  // fast chart still rules
    ASSERT_TRUE(draw_.ActivateFastChart(false));
    EXPECT_EQ(draw_.GetChartDetailMgr().GetChartOption(12), 1);  // the user's list again
}

TEST_F(DrawSettingsTest, GetChartDetailsString_IsEmptyOutsideTheList) {
    std::vector<Orvane::OrvChartDetail> list;
    draw_.GetChartDetailsAdvanced(list);
    // Guards index 12 below; the list's size is then used as the first index outside it.
    ASSERT_GT(list.size(), 12u);
    EXPECT_FALSE(draw_.GetChartDetailsString(list, 12).empty());
    EXPECT_TRUE(draw_.GetChartDetailsString(list, static_cast<unsigned>(list.size())).empty());
}

// ------------------------------------------------------------ depth shading

using Ranges = std::vector<PltkDepthShadingRange>;

// Gives both colours of a band the same value. The small numbers 1, 2 and 3 are just labels that
// show which input band a piece came from.
PltkDepthShadingRange Band(uint32_t colour, float start, float end) {
    return {Color(colour), Color(colour), start, end};
}

// Each band is cut against those added before it and keeps what is still free. In "cut through
// three", band 1 holds 4 to 6, band 2 is left with 0 to 4 and 6 to 10, and band 3 with 10 to 20.
// Bands that share just an end point do not overlap, and pieces of the same colour stay separate.
TEST(GetDistinctRanges, EarlierRangesWinAndTheBandsComeSortedByStart) {
    struct Case {
        const char* what;
        Ranges in;
        Ranges out;
    };
    const Case cases[] = {
        {"disjoint", {Band(1, 30, 40), Band(2, 0, 10)}, {Band(2, 0, 10), Band(1, 30, 40)}},
        {"touching bands do not overlap",
         {Band(1, 0, 10), Band(2, 10, 20)},
         {Band(1, 0, 10), Band(2, 10, 20)}},
        {"later inside earlier goes", {Band(1, 0, 30), Band(2, 10, 20)}, {Band(1, 0, 30)}},
        {"later around earlier is split",
         {Band(1, 10, 20), Band(2, 0, 30)},
         {Band(2, 0, 10), Band(1, 10, 20), Band(2, 20, 30)}},
        {"partial overlap keeps the free part",
         {Band(1, 0, 10), Band(2, 5, 20)},
         {Band(1, 0, 10), Band(2, 10, 20)}},
        {"same colour is not merged",
         {Band(1, 0, 10), Band(1, 10, 20)},
         {Band(1, 0, 10), Band(1, 10, 20)}},
        {"cut through three",
         {Band(1, 4, 6), Band(2, 0, 10), Band(3, 0, 20)},
         {Band(2, 0, 4), Band(1, 4, 6), Band(2, 6, 10), Band(3, 10, 20)}},
        {"a NaN band is dropped where it meets one",
         {Band(1, 0, 10), Band(2, NAN, 5)},
         {Band(1, 0, 10)}},
        {"a band with no width comes before the band of its start",
         {Band(1, 30, 40), Band(2, 30, 30)},
         {Band(2, 30, 30), Band(1, 30, 40)}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        // A new collection for each case, since AddRange adds to what is there; the order of the
        // calls sets which band wins.
        PltkDepthShadingRanges ranges;
        for (const auto& r : c.in) ranges.AddRange(r);
        Ranges out;
        EXPECT_TRUE(ranges.GetDistinctRanges(out)) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

// Adds nothing but a suite name. The base is needed even for the static MakeDistinct, because
// which colour indexes exist is read from the fishing colours of the global display mode.
class DepthShadingTest : public DrawSettingsTest {};

// The precedence is the reverse of GetDistinctRanges: here a later range covers an earlier one, so
// {0, 0, 30} after {2, 10, 20} leaves nothing of the first. The day set has colours 0 to 5, so a
// range with index 6 is dropped before it can cover anything.
TEST_F(DepthShadingTest, MakeDistinct_LaterCallerRangesWinWithTheRealColours) {
    struct Case {
        const char* what;
        std::vector<DepthShadingRange> in;
        std::vector<DepthShadingRange> out;
    };
    const Case cases[] = {
        {"overlap", {{0, 0, 10}, {1, 5, 20}}, {{0, 0, 5}, {1, 5, 20}}},
        {"inner later range splits", {{0, 0, 10}, {1, 2, 4}}, {{0, 0, 2}, {1, 2, 4}, {0, 4, 10}}},
        {"later range hides an earlier one", {{2, 10, 20}, {0, 0, 30}}, {{0, 0, 30}}},
        {"index without colour left out", {{6, 0, 10}, {2, 5, 6}}, {{2, 5, 6}}},
        {"nothing in", {}, {}},
    };
    for (const Case& c : cases) {
        // Filled with a range that no case expects, so that a result appended to old contents, or
        // an empty input that leaves them in place, shows up.
        std::vector<DepthShadingRange> out = {{9, 9, 9}};
        EXPECT_TRUE(DepthShadingRange::MakeDistinct(c.in, out)) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST_F(DepthShadingTest, SetMultiDepthShadingRanges_ReachesTheRendererLastFirstInLightenedColours) {
    // Callers let the last range win, while the renderer's ranges let the first one win, so the
    // list is handed over in reverse: the band from 5 comes before the band from 0, unsorted.
    // Index 7 has no colour, which leaves two bands of three.
    ASSERT_TRUE(draw_.SetMultiDepthShadingRanges({{0, 0, 10}, {1, 5, 20}, {7, 1, 2}}));
    const auto& bands = draw_.GetPltk().GetSettings().depthShadingRanges;
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].start, 5.0f);
    EXPECT_EQ(bands[1].start, 0.0f);
    // Keeps hue and saturation and replaces the lightness. The expected colour takes the same trip
    // through HSL, so its rounding is included.
    auto expect = [](uint32_t colour, float lightness) {
        int h = 0;
        float s = 0, l = 0;
        Color(colour).ToHSL(h, s, l);
        return Color::fromHSL(h, s, lightness);
    };
    EXPECT_EQ(bands[0].fill, expect(kDayFishing[1], 0.9f));
    EXPECT_EQ(bands[0].second, expect(kDayFishing[1], 0.6f));
    EXPECT_EQ(bands[1].fill, expect(kDayFishing[0], 0.9f));

    // No SetCurrentDisplayMode is needed here: the colours are taken by the global mode when the
    // ranges are set. By night the fill is darkened to a lightness of 0.3 instead of the 0.9 used
    // by day.
    settings_.SetDisplayMode(DisplayMode::Night);
    ASSERT_TRUE(draw_.SetMultiDepthShadingRanges({{0, 0, 10}}));
    EXPECT_EQ(draw_.GetPltk().GetSettings().depthShadingRanges.at(0).fill,
              expect(0xFFC06C7Cu, 0.3f));
}

}  // namespace draw_settings
