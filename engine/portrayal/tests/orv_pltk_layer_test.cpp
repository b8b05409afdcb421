/*
 * Checks how OrvPltk and its layer controller decide what is drawn, and how DrawLayer walks the
 * chart. Scale rules are class-wide state: a controller takes them when it is built and again when
 * it restores. On top of them lies a list of toggles, and the decision for a feature picks its
 * toggle from the layer code, class and attributes. A fake chart, reached through Fake(), supplies
 * attributes, layer codes and errors and records the lock and walk calls. The last test puts its
 * own renderers in place of the built-in ones.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_renderers.h"
#include "engine/portrayal/pltk_layer_renderers.h"
#include "engine/portrayal/tests/pltk_fake_chart.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::Fake;
using pltk_test::FakeChartScope;
using pltk_test::ListAttr;
using pltk_test::RealAttr;

namespace {

// Zero stands for an acronym that is not known.
int Cls(const char* acronym) { return GetS57CodeNumberFromText(acronym); }
int Attr(const char* acronym) { return GetAttributeCodeNumberFromText(acronym); }

std::set<int> OnCodes(MapContext2_tag& map) {
    std::set<int> on;
    for (int code = 0; code < 256; ++code)
        if (ch2_IsLayerOn(&map, code) == 1) on.insert(code);
    return on;
}

MapContext2_tag MapAtLevel(int level) {
    MapContext2_tag map{};
    // Starts with all layers on, so a layer found off later was switched off by the call under
    // test.
    ch2_SetAllLayersOn(&map);
    map.chartView.chartLevel = level;
    // These two numbers come back in the recorded layers, as in {62, 3, 7, false}, and as the keys
    // of the profiler's statistics.
    map.map.chartId = 3;
    map.map.mapNumber = 7;
    return map;
}

// Every test starts from the standard class-wide rules and leaves them so.
class PltkLayer : public ::testing::Test {
protected:
    void SetUp() override { OrvPltk::initDefaultConfigInfo(kVisibilityRuleStandard, true); }
    void TearDown() override {
        // The rules outlive the test, and a renderer that is a fixture member is built before
        // SetUp runs, so it starts from what is left here.
        OrvPltk::initDefaultConfigInfo(kVisibilityRuleStandard, true);
        OrvPltk::EnableLegacyAnnotationMode(false);
    }
};

TEST_F(PltkLayer, SetLayerOnOff_AllOffSwitchesEveryLayerOffAndToggle40OnlyDepthContours) {
    OrvPltk pltk;
    MapContext2_tag map = MapAtLevel(5);
    std::vector<PL_TOGGLE> toggles(kLayerGroupCount, kToggleOff);
    EXPECT_EQ(pltk.SetLayerOnOff(&map, toggles), 0x80000000u);
    // The map began with all layers on, so an empty set shows that the call switches layers off as
    // well as on.
    EXPECT_TRUE(OnCodes(map).empty());
    EXPECT_EQ(pltk.GetLayerToggles(), toggles);

    toggles[40] = kToggleOn;
    pltk.SetLayerOnOff(&map, toggles);
    EXPECT_EQ(OnCodes(map), std::set<int>{37});
    EXPECT_EQ(pltk.GetLayerController().GetToggles(), toggles);
}

TEST_F(PltkLayer, SetLayerOnOff_StandardTogglesSwitchTheirTableRowsOn) {
    OrvPltk pltk;
    MapContext2_tag map = MapAtLevel(5);
    std::vector<PL_TOGGLE> toggles;
    OrvPltk::GetStandardChartSettings(toggles);
    pltk.SetLayerOnOff(&map, toggles);
    const std::set<int> on = OnCodes(map);
    // Coastline (6), depth areas (39), navaids (8) on; soundings (1), the
    // meta layer 78 and anchorages by toggle 14 alone stay off.
    for (int code : {61, 62, 38, 88, 89, 90, 37, 148}) EXPECT_TRUE(on.count(code)) << code;
    for (int code : {140, 78, 79, 55, 0, 255}) EXPECT_FALSE(on.count(code)) << code;
    // Three rows tables: 37 point, 33 line and 36 area rows.
    EXPECT_EQ(OrvPltkLayer::StandardLayerSwitches().size(), 106u);
}

TEST_F(PltkLayer, ScaleToLevel_TruncatedLogPlusThree) {
    struct Case {
        float scale;
        int level;
    };
    // The level is the base-2 logarithm of the scale, cut towards zero, plus 3, and not below -2.
    // For 0.3 the logarithm is about -1.74, cut to -1, which gives 2; rounding down would give 1.
    // For 1000 it is about 9.97, cut to 9, which gives 12. For 0.01 it is about -6.64, cut to -6,
    // and the sum of -3 is raised to -2.
    const Case kCases[] = {{0.0f, -2}, {0.01f, -2}, {0.03125f, -2}, {0.3f, 2},   {0.5f, 2},
                           {1.0f, 3},  {3.0f, 4},   {4.0f, 5},      {1000.f, 12}};
    for (const Case& c : kCases) EXPECT_EQ(OrvPltkLayer::ScaleToLevel(c.scale), c.level) << c.scale;

    OrvPltk pltk;
    OrvPltkLayer& layer = pltk.GetLayerController();
    // Bounds go in as scales and are kept as levels. A layer code is four times the layer id plus
    // the kind, 0 for point, 1 for line and 2 for area, so 41 is the line code of id 10 and 40 its
    // point code.
    layer.setLocalLayerVisibility(41, 0.5f, 1000.0f);
    int lo = 0;
    int hi = 0;
    ASSERT_TRUE(layer.getLayerConfig(41, lo, hi));
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 12);
    // The point code of the same id has no rule of its own.
    EXPECT_FALSE(layer.getLayerConfig(40, lo, hi));
}

TEST_F(PltkLayer, NegativeBoundHidesUntilRestored) {
    OrvPltk pltk;
    MapContext2_tag map = MapAtLevel(5);
    EXPECT_TRUE(pltk.IsLayerActive(&map, 41));
    // A negative bound acts as a switch and not as a scale: the layer is hidden at each level
    // tried, although the other bound is an ordinary scale.
    pltk.setLocalLayerVisibility(41, -1.0f, 100.0f);
    for (int level : {-100, 0, 5, 20, 99}) {
        map.chartView.chartLevel = level;
        EXPECT_FALSE(pltk.IsLayerActive(&map, 41)) << level;
    }
    pltk.restoreLayerVisibility(41);
    EXPECT_TRUE(pltk.IsLayerActive(&map, 41));

    // A class-wide change reaches built controllers only when they restore.
    OrvPltk::setLayerConfig(41, 1.0f, -1.0f);
    EXPECT_TRUE(pltk.IsLayerActive(&map, 41));
    OrvPltk later;
    EXPECT_FALSE(later.IsLayerActive(&map, 41));
    pltk.restoreLayerVisibility(41);
    EXPECT_FALSE(pltk.IsLayerActive(&map, 41));
}

TEST_F(PltkLayer, CodesOutsideTheByteChangeNothing) {
    OrvPltk before;
    // Cut to a byte, 256 would become 0, 300 would become 44 and -1 would become 255, so without a
    // range check these calls would change the rule of a real layer. The loop below would find
    // that by comparing with the renderer built beforehand.
    OrvPltk::setLayerConfig(-1, -1.0f, -1.0f);
    OrvPltk::setLayerConfig(256, -1.0f, -1.0f);
    OrvPltk::setFeatureConfig(-1, -1.0f, -1.0f);
    OrvPltk::setFeatureConfig(300, -1.0f, -1.0f);
    OrvPltk after;
    after.setLocalLayerVisibility(-1, -1.0f, -1.0f);
    after.setLocalFeatureVisibility(-1, kLayerTypeAll, -1.0f, -1.0f);
    after.restoreLayerVisibility(-4);
    after.restoreFeatureVisibility(1000);
    for (int code = 0; code < 256; ++code) {
        int a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        const bool a = before.GetLayerController().getLayerConfig(code, a1, a2);
        const bool b = after.GetLayerController().getLayerConfig(code, b1, b2);
        ASSERT_EQ(a, b) << code;
        if (a) {
            EXPECT_EQ(std::make_pair(a1, a2), std::make_pair(b1, b2)) << code;
        }
        EXPECT_EQ(before.GetLayerController().getFeatureConfigFromLayer(code),
                  after.GetLayerController().getFeatureConfigFromLayer(code))
            << code;
    }
    MapContext2_tag map = MapAtLevel(5);
    // The map has all layers on, so the refusal comes from the code being out of range.
    EXPECT_FALSE(after.IsLayerActive(&map, -1));
    EXPECT_FALSE(after.IsLayerActive(&map, 256));
    int lo = 0, hi = 0;
    EXPECT_FALSE(after.GetLayerController().getFeatureConfig(-1, 62, lo, hi));
    EXPECT_FALSE(after.GetLayerController().getFeatureConfig(77, 300, lo, hi));
}

TEST_F(PltkLayer, SwitchOffLayer_AppliesTheStandardScaleRules) {
    struct Case {
        int level;
        std::set<int> off;  // among the ruled codes and the three always off
    };
    // The sets only grow with the level, since the rules met here act as upper bounds: 109 is
    // still on at level 3 and off from 4, while 60 and 96 are on at 5 and off at 7.
    const Case kCases[] = {
        {3, {78, 79, 55}},
        {4, {78, 79, 55, 25, 26, 104, 105, 106, 109}},
        {5, {78, 79, 55, 25, 26, 104, 105, 106, 109, 188, 190}},
        {7, {78, 79, 55, 25, 26, 104, 105, 106, 109, 188, 190, 60, 96}},
        {13, {78, 79, 55, 25, 26, 104, 105, 106, 109, 188, 190,
              60, 96, 32, 33, 34, 56,  58,  112, 113, 115}},
    };
    OrvPltk pltk;
    for (const Case& c : kCases) {
        MapContext2_tag map = MapAtLevel(c.level);
        pltk.SwitchOffLayer(&map);
        std::set<int> off;
        for (int code = 0; code < 256; ++code)
            if (ch2_IsLayerOn(&map, code) != 1) off.insert(code);
        EXPECT_EQ(off, c.off) << "level " << c.level;
    }
}

// ---- the feature decision

struct FeatureCase {
    const char* name;
    int layerCode;
    const char* cls;
    std::vector<AttributeInfo_tag> attrs;
    int toggle;  // the deciding toggle
};

class PltkFeatureDecision : public PltkLayer {
protected:
    // Builds a map, a layer and a feature from the case and asks the controller. The offset 1000
    // serves only as the key under which the fake chart finds the attributes.
    bool Decide(const FeatureCase& c, int level = 5) {
        MapContext2_tag map = MapAtLevel(level);
        layercontext2_tag layer{};
        layer.layerCode = static_cast<uint8_t>(c.layerCode);
        featurecontext2_tag feature{};
        feature.cls = static_cast<uint8_t>(Cls(c.cls));
        feature.featureOffset = 1000;
        feature.layerCode = static_cast<uint8_t>(c.layerCode);
        auto& attrs = Fake().attributes[1000];
        // The fake keeps its entries between calls, so without this a case would still see the
        // attributes of the one before.
        attrs.clear();
        for (const AttributeInfo_tag& a : c.attrs) attrs[a.code] = a;
        return pltk_.GetLayerController().ProcessUserChartDetail(&map, &layer, &feature);
    }
    // Sets one toggle against the rest, so that two calls with the values swapped show whether
    // that toggle alone decides.
    void SetOnly(int toggle, PL_TOGGLE value, PL_TOGGLE others) {
        for (int i = 0; i < static_cast<int>(kLayerGroupCount); ++i)
            pltk_.GetLayerController().setLayerGroupItem(static_cast<eLayerGroup>(i),
                                                         i == toggle ? value : others);
    }

    // Declared before pltk_, so the fake chart is in place while the renderer is built and until
    // after it is destroyed.
    FakeChartScope fake_;
    OrvPltk pltk_;
};

TEST_F(PltkFeatureDecision, EachRuleAsksItsToggle) {
    // A list attribute. With 7 in it, layers 14, 26, 50, 98, 118, 150 and 170 leave their usual
    // toggle for 16, while layer 12 with the list {1, 7} goes to 15.
    const int RESTRN = Attr("RESTRN");
    // Layer 25 asks toggle 21 for category 5, 57 for category 10 and 38 when the category is
    // absent.
    const int CATCON = Attr("CATCON");
    // Zero is a case of its own: a contour at 0 asks toggle 5, one at 10 asks toggle 40.
    const int VALDCO = Attr("VALDCO");
    // The sounding splits a layer into shallow and deep. Shallow ones ask toggle 2 on layers 50,
    // 92, 124 and 176 alike, while deep ones ask a toggle of their layer: 80 on layer 92 gives 54,
    // and 60 on layer 124 gives 32.
    const int VALSOU = Attr("VALSOU");
    // On layer 101 a depth of 15 asks toggle 16 and one of 25 asks 44; on layer 182 a depth of 3
    // asks 16 and one of 30 asks 4.
    const int DRVAL1 = Attr("DRVAL1");
    // The match need not be the first entry: {4, 9} gives toggle 16 because of the 9, and {4}
    // alone gives 51.
    const int CATREA = Attr("CATREA");
    // Category 2 gives toggle 16 without a sounding, and category 1 leaves the choice to the
    // sounding: 5 gives toggle 2 and 90 gives 53. A missing category gives 53 as well.
    const int CATWRK = Attr("CATWRK");
    // Splits the one class psgiio: 41 gives toggle 43 on layer 188, 24 gives 42 and 99 gives 49 on
    // layer 190.
    const int catser = Attr("catser");
    // The layer code selects the rule before the class is looked at: BOYLAT asks toggle 8 on layer
    // 88 but the fallback 57 on layer 250. Within a layer the class can still change the toggle,
    // as on layer 104, where PONTON asks 31 and BERTHS 57.
    const std::vector<FeatureCase> kCases = {
        {"admin area", 10, "ADMARE", {}, 18},
        {"other admin", 9, "CONZNE", {}, 56},
        {"anchorage", 14, "ACHARE", {}, 14},
        {"anchorage, entry prohibited", 14, "ACHARE", {ListAttr(RESTRN, {3, 7, 1})}, 16},
        {"anchorage, anchoring prohibited", 12, "SPLARE", {ListAttr(RESTRN, {1, 7})}, 15},
        {"built-up", 20, "builds", {}, 12},
        {"cable area", 26, "CBLARE", {}, 44},
        {"cable area, restricted", 26, "CBLARE", {ListAttr(RESTRN, {7})}, 16},
        {"overhead cable", 25, "CBLOHD", {}, 7},
        {"conveyor without category", 25, "CONVYR", {}, 38},
        {"lift", 25, "CONVYR", {EnumAttr(CATCON, 5)}, 21},
        {"other conveyor", 25, "CONVYR", {EnumAttr(CATCON, 10)}, 57},
        {"bridge", 33, "BRIDGE", {}, 7},
        {"runway", 34, "RUNWAY", {}, 57},
        {"contour", 37, "DEPCNT", {RealAttr(VALDCO, 10.0f)}, 40},
        {"drying line", 37, "DEPCNT", {RealAttr(VALDCO, 0.0f)}, 5},
        {"depth area", 38, "DEPARE", {}, 39},
        {"marine farm, shallow", 50, "MARCUL", {RealAttr(VALSOU, 4.0f)}, 2},
        {"marine farm, deep", 50, "MARCUL", {RealAttr(VALSOU, 70.0f)}, 55},
        {"marine farm, restricted", 50, "MARCUL", {ListAttr(RESTRN, {7})}, 16},
        {"river", 174, "RIVERS", {}, 3},
        {"lake", 58, "LAKARE", {}, 41},
        {"land area point", 60, "LNDARE", {}, 2},
        {"coastline", 61, "COALNE", {}, 6},
        {"land line", 61, "SLOTOP", {}, 30},
        {"military area", 82, "MIPARE", {}, 17},
        {"seabed", 86, "SBDARE", {}, 19},
        {"buoy", 88, "BOYLAT", {}, 8},
        {"obstruction point, shallow", 92, "OBSTRN", {RealAttr(VALSOU, 12.0f)}, 2},
        {"obstruction point, deep", 92, "OBSTRN", {RealAttr(VALSOU, 80.0f)}, 54},
        {"offshore area", 98, "OSPARE", {}, 52},
        {"offshore area, restricted", 98, "OSPARE", {ListAttr(RESTRN, {7})}, 16},
        {"pipeline, shallow", 101, "PIPSOL", {RealAttr(DRVAL1, 15.0f)}, 16},
        {"pipeline, deep", 101, "PIPSOL", {RealAttr(DRVAL1, 25.0f)}, 44},
        {"overhead pipe", 101, "PIPOHD", {}, 7},
        {"pontoon", 104, "PONTON", {}, 31},
        {"berth", 104, "BERTHS", {}, 57},
        {"railway", 109, "RAILWY", {}, 46},
        {"elevation", 112, "LNDELV", {}, 20},
        {"elevation contour", 113, "LNDELV", {}, 29},
        {"restricted area", 118, "RESARE", {}, 51},
        {"restricted area, nature reserve", 118, "RESARE", {ListAttr(CATREA, {4, 9})}, 16},
        {"restricted area, other category", 118, "RESARE", {ListAttr(CATREA, {4})}, 51},
        {"restricted area, entry prohibited", 118, "RESARE", {ListAttr(RESTRN, {7})}, 16},
        {"unsurveyed", 158, "UNSARE", {}, 16},
        {"dumping ground, restricted", 170, "DMPGRD", {ListAttr(RESTRN, {7})}, 16},
        {"road", 121, "roaedg", {}, 26},
        {"rock, shallow", 124, "UWTROC", {RealAttr(VALSOU, 12.0f)}, 2},
        {"rock, deep", 124, "UWTROC", {RealAttr(VALSOU, 60.0f)}, 32},
        {"settlement", 132, "setlmt", {}, 33},
        {"shoreline construction", 137, "SLCONS", {}, 34},
        {"sounding", 140, "SOUNDG", {}, 1},
        {"recommended track", 149, "RCRTCL", {}, 11},
        {"navigation line", 149, "NAVLNE", {}, 50},
        {"fairway", 150, "FAIRWY", {}, 4},
        {"fairway, restricted", 150, "FAIRWY", {ListAttr(RESTRN, {7})}, 16},
        {"traffic lane", 150, "TSSLPT", {}, 10},
        {"ice", 162, "ICEARE", {}, 45},
        {"vegetation", 166, "VEGATN", {}, 35},
        {"distance mark", 172, "DISMAR", {}, 28},
        {"additional wreck", 176, "poiwrk", {}, 47},
        {"wreck without category", 176, "WRECKS", {}, 53},
        {"dangerous wreck", 176, "WRECKS", {EnumAttr(CATWRK, 2)}, 16},
        {"wreck, shallow", 176, "WRECKS", {EnumAttr(CATWRK, 1), RealAttr(VALSOU, 5.0f)}, 2},
        {"wreck, deep", 176, "WRECKS", {EnumAttr(CATWRK, 1), RealAttr(VALSOU, 90.0f)}, 53},
        {"swept area, shallow", 182, "SWPARE", {RealAttr(DRVAL1, 3.0f)}, 16},
        {"swept area, deep", 182, "SWPARE", {RealAttr(DRVAL1, 30.0f)}, 4},
        {"panoramic photo", 184, "panpho", {}, 48},
        {"port service without category", 188, "psgiio", {}, 57},
        {"marine service", 188, "psgiio", {EnumAttr(catser, 41)}, 43},
        {"restaurant", 190, "psgiio", {EnumAttr(catser, 24)}, 42},
        {"other port service", 190, "psgiio", {EnumAttr(catser, 99)}, 49},
        {"valley bottom", 197, "vlybot", {}, 37},
        {"proposed route", 201, "proute", {}, 10},
        {"unnamed layer", 250, "BOYLAT", {}, 57},
    };
    for (const FeatureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A misspelt acronym would give class 0 and might still reach the toggle of its layer, so
        // it ends the test.
        ASSERT_NE(Cls(c.cls), 0);
        // First the toggle alone is on, which shows that it is enough; then it alone is off, which
        // shows that the others cannot stand in for it.
        SetOnly(c.toggle, kToggleOn, kToggleOff);
        EXPECT_TRUE(Decide(c));
        SetOnly(c.toggle, kToggleOff, kToggleOn);
        EXPECT_FALSE(Decide(c));
    }
}

TEST_F(PltkFeatureDecision, RocksFollowTheHideLimit) {
    const int VALSOU = Attr("VALSOU");
    const FeatureCase rock12{"rock", 124, "UWTROC", {RealAttr(VALSOU, 12.0f)}, 2};
    SetOnly(2, kToggleOn, kToggleOn);
    // The limit overrides the toggles in both directions: with 10 the rock at 12 is hidden
    // although all are on, and with 15 it is drawn although all are off. Zero means no limit, and
    // toggle 2 decides again.
    pltk_.SetHideRocksLimit(10.0f);
    EXPECT_FALSE(Decide(rock12));  // whatever the toggles say
    pltk_.SetHideRocksLimit(15.0f);
    SetOnly(2, kToggleOff, kToggleOff);
    EXPECT_TRUE(Decide(rock12));
    pltk_.SetHideRocksLimit(0.0f);
    EXPECT_FALSE(Decide(rock12));
    SetOnly(2, kToggleOn, kToggleOff);
    EXPECT_TRUE(Decide(rock12));
    // A rock without sounding is always drawn.
    SetOnly(2, kToggleOff, kToggleOff);
    EXPECT_TRUE(Decide({"rock", 124, "UWTROC", {}, 2}));
}

TEST_F(PltkFeatureDecision, RouteMarkersAndTrails) {
    const int catmrk = Attr("catmrk");
    const int onstrt = Attr("onstrt");
    const int onstri = Attr("onstri");
    ASSERT_NE(catmrk, 0);
    const FeatureCase passing{
        "marker", 192, "rutmrk", {EnumAttr(catmrk, 1), ListAttr(onstrt, {1, 5})}, 36};
    const FeatureCase passing3{
        "marker", 192, "rutmrk", {EnumAttr(catmrk, 3), ListAttr(onstri, {17})}, 36};
    const FeatureCase failing{
        "marker", 192, "rutmrk", {EnumAttr(catmrk, 1), ListAttr(onstrt, {19})}, 36};
    const FeatureCase other{"marker", 192, "rutmrk", {EnumAttr(catmrk, 2)}, 36};
    // On lets through category 1 with onstrt {1, 5} and category 3 with onstri {17}, but neither
    // onstrt {19} nor category 2. kToggleExtended lets those two through as well.
    SetOnly(36, kToggleOn, kToggleOff);
    EXPECT_TRUE(Decide(passing));
    EXPECT_TRUE(Decide(passing3));
    EXPECT_FALSE(Decide(failing));
    EXPECT_FALSE(Decide(other));
    SetOnly(36, kToggleExtended, kToggleOff);
    EXPECT_TRUE(Decide(failing));
    EXPECT_TRUE(Decide(other));
    SetOnly(36, kToggleOff, kToggleOn);
    EXPECT_FALSE(Decide(passing));

    // Trails on roads: only up to level 4 and while "Other Trails" is on.
    const FeatureCase trail{"trail", 121, "roaedg", {ListAttr(onstrt, {3})}, 25};
    SetOnly(25, kToggleOn, kToggleOff);
    EXPECT_TRUE(Decide(trail, 4));
    EXPECT_FALSE(Decide(trail, 5));
    // Toggle 26, which plain roads ask, is on here, yet the trail stays hidden, because it asks
    // toggle 25.
    SetOnly(25, kToggleOff, kToggleOn);
    EXPECT_FALSE(Decide(trail, 4));
    EXPECT_EQ(pltk_.GetLayerController().ProcessTrails(4), kToggleOff);
    SetOnly(25, kToggleOn, kToggleOff);
    EXPECT_EQ(pltk_.GetLayerController().ProcessTrails(4), kToggleOn);
    // ProcessTrails joins both conditions into one toggle state: toggle 25 is still on, but level
    // 5 is too high.
    EXPECT_EQ(pltk_.GetLayerController().ProcessTrails(5), kToggleOff);
}

TEST_F(PltkFeatureDecision, AnnotationsFollowTheAnnotationMode) {
    // Decide does not set secondValue, so the contexts are built by hand here.
    layercontext2_tag layer{};
    layer.layerCode = 16;
    layer.secondValue = 220;
    MapContext2_tag map = MapAtLevel(5);
    featurecontext2_tag annota{};
    annota.cls = static_cast<uint8_t>(Cls("annota"));
    featurecontext2_tag annote{};
    annote.cls = static_cast<uint8_t>(Cls("annote"));
    OrvPltkLayer& c = pltk_.GetLayerController();
    SetOnly(27, kToggleOn, kToggleOff);
    EXPECT_FALSE(c.ProcessUserChartDetail(&map, &layer, &annota));
    EXPECT_TRUE(c.ProcessUserChartDetail(&map, &layer, &annote));
    // The mode swaps the two classes: annota passes in legacy mode and annote outside it, and
    // toggle 27 has to be on in either. The mode is class-wide, so TearDown switches it back.
    OrvPltk::EnableLegacyAnnotationMode(true);
    EXPECT_TRUE(c.ProcessUserChartDetail(&map, &layer, &annota));
    EXPECT_FALSE(c.ProcessUserChartDetail(&map, &layer, &annote));
    SetOnly(27, kToggleOff, kToggleOn);
    EXPECT_FALSE(c.ProcessUserChartDetail(&map, &layer, &annota));
}

TEST_F(PltkFeatureDecision, FeatureScaleRuleComesFirst) {
    // Land regions: feature rule up to level 6 on layer 15's area code.
    const FeatureCase region{"land region", 62, "LNDRGN", {}, 30};
    // With all toggles on, only the scale rule can refuse.
    SetOnly(30, kToggleOn, kToggleOn);
    EXPECT_TRUE(Decide(region, 6));
    EXPECT_FALSE(Decide(region, 7));
    // The same class on the point code of the id has no feature rule.
    EXPECT_TRUE(Decide({"land region point", 60, "LNDRGN", {}, 2}, 7));
}

TEST_F(PltkFeatureDecision, ProcessUserChartDetailReadsTheFeaturesLayer) {
    MapContext2_tag map = MapAtLevel(5);
    // No layer is handed over here; the renderer has to find it through the feature's layer offset
    // before the toggles can be asked.
    featurecontext2_tag feature{};
    feature.cls = static_cast<uint8_t>(Cls("SOUNDG"));
    feature.layerOffset = 140;  // the stand-in reads the layer code from the offset
    SetOnly(1, kToggleOn, kToggleOff);
    EXPECT_TRUE(pltk_.ProcessUserChartDetail(&map, &feature, 3));
    SetOnly(1, kToggleOff, kToggleOn);
    EXPECT_FALSE(pltk_.ProcessUserChartDetail(&map, &feature, 3));
    feature.layerOffset = 999;  // not a layer
    SetOnly(1, kToggleOn, kToggleOn);
    // Without a layer the answer is false even with all toggles on.
    EXPECT_FALSE(pltk_.ProcessUserChartDetail(&map, &feature, 3));
}

TEST_F(PltkFeatureDecision, ContourFilterKeepsMultiplesOfTheInterval) {
    const int VALDCO = Attr("VALDCO");
    OrvPltkLayer& c = pltk_.GetLayerController();
    MapContext2_tag map = MapAtLevel(5);
    featurecontext2_tag contour{};
    contour.layerCode = 37;
    contour.featureOffset = 1000;
    // A true result means the contour is dropped. The lambda holds the contour by reference, so
    // the change of layer code further down reaches it.
    auto depth = [&](float metres, int unit) {
        Fake().attributes[1000] = {{VALDCO, RealAttr(VALDCO, metres, unit)}};
        return c.IsDepthFeatureFilteredByUser(&map, &contour);
    };
    EXPECT_FALSE(depth(15.0f, 2));  // no interval yet
    pltk_.SetContoursDepth(255.0f, 10.0f);
    EXPECT_TRUE(depth(15.0f, 2));
    EXPECT_FALSE(depth(20.0f, 2));
    // 10 m is 33 ft: a 66 ft contour passes, a 60 ft one does not.
    EXPECT_FALSE(depth(66.0f, 3));
    // The interval is turned into whole feet before the division: 2 * 33 = 66 leaves nothing,
    // while 60 - 33 leaves 27. Tested against a plain 10, the 60 would have passed.
    EXPECT_TRUE(depth(60.0f, 3));
    // Another layer is never filtered.
    contour.layerCode = 38;
    EXPECT_FALSE(depth(15.0f, 2));
    // Zero is a multiple of whatever interval is set.
    EXPECT_FALSE(c.IsDepthValueFilteredByUser(0, 2));
}

// ---- drawing layers

TEST(PltkDrawLayer, WalksTheLayersUnderTheLockAndHandsEachToItsRenderer) {
    FakeChartScope fake;
    // There is no fixture here, so the test sets the class-wide rules itself before it builds the
    // renderer.
    OrvPltk::initDefaultConfigInfo(kVisibilityRuleStandard, true);
    OrvPltk pltk;
    pltk.GetProfiler().Enable(true);
    MapContext2_tag map = MapAtLevel(5);
    ch2_SetLayerOff(&map, 140);
    // Area, line, point, a not-drawn kind, a layer switched off, a layer
    // beyond its scale (railways end at level 3).
    Fake().layerCodes = {62, 37, 88, 79, 140, 109};
    PL_DRAW_FLAGS flags{};
    std::vector<uint32_t> statuses;
    // One call handles one layer: a true first starts the walk, and later calls go on from there
    // until 0x10008110 marks the end. The size check stops the loop if that status never comes.
    for (bool first = true;; first = false) {
        const uint32_t s = pltk.DrawLayer(&map, nullptr, first, &flags, false);
        statuses.push_back(s);
        if (s == 0x10008110u) break;
        ASSERT_LT(statuses.size(), 10u);
    }
    // Six successes for six layers: a layer that is skipped returns the same status as one that is
    // drawn.
    EXPECT_EQ(statuses, (std::vector<uint32_t>{0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
                                               0x80000000u, 0x80000000u, 0x10008110u}));
    OrvPltkLayer& c = pltk.GetLayerController();
    EXPECT_EQ(c.Area().Recorded(), (std::vector<PltkRecordedLayer>{{62, 3, 7, false}}));
    EXPECT_EQ(c.Line().Recorded(), (std::vector<PltkRecordedLayer>{{37, 3, 7, false}}));
    EXPECT_EQ(c.Point().Recorded(), (std::vector<PltkRecordedLayer>{{88, 3, 7, false}}));
    EXPECT_EQ(flags.skippedLayerType, 1);  // the railway line layer
    EXPECT_EQ(flags.areaDrawn, 1);
    // One lock per layer, never nested, released on every path.
    EXPECT_EQ(Fake().maxLockDepth, 1);
    EXPECT_EQ(Fake().lockDepth, 0);
    const std::vector<std::string> head(Fake().calls.begin(), Fake().calls.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"lock", "layer 62", "unlock", "lock", "layer 37",
                                              "unlock"}));
    // The three drawn layers went to the profiler.
    EXPECT_EQ(pltk.GetProfiler().GetChartStatistics().at(3).at(7).layers.size(), 3u);
}

TEST(PltkDrawLayer, ErrorsPassUpAndAStopEndsTheLayer) {
    FakeChartScope fake;
    OrvPltk pltk;
    MapContext2_tag map = MapAtLevel(5);
    Fake().walkError = 0x811Cu;
    // A real error comes back unchanged and with the lock released, while the informational status
    // below is turned into the normal end of the walk.
    EXPECT_EQ(pltk.DrawLayer(&map, nullptr, true, nullptr, false), 0x811Cu);
    EXPECT_EQ(Fake().lockDepth, 0);
    Fake().walkError = 0x10008101u;  // informational: no more layers
    EXPECT_EQ(pltk.DrawLayer(&map, nullptr, true, nullptr, false), 0x10008110u);

    Fake().walkError = 0;
    Fake().layerCodes = {62, 37};
    pltk.RequestStop();
    EXPECT_TRUE(pltk.IsStopRequested());
    EXPECT_EQ(pltk.DrawLayer(&map, nullptr, true, nullptr, false), 0x08000001u);
    EXPECT_TRUE(pltk.GetLayerController().Area().Recorded().empty());
    pltk.ClearStop();
    // Going on with first = false draws layer 37 and not 62: the walk had already moved past the
    // stopped layer, which is not taken up again.
    EXPECT_EQ(pltk.DrawLayer(&map, nullptr, false, nullptr, false), 0x80000000u);
    EXPECT_EQ(pltk.GetLayerController().Line().Recorded().size(), 1u);
    // A null map counts as a walk that has ended.
    EXPECT_EQ(pltk.DrawLayer(nullptr, nullptr, true, nullptr, false), 0x10008110u);
}

// Renderers made by an installed factory, telling their calls apart.
class CountingRenderers : public IPltkLayerRenderers {
public:
    explicit CountingRenderers(OrvPltkLayer& owner) : owner_(owner) {}
    // Pays no heed to a stop request, unlike DrawLineLayer, so the test can tell which of the two
    // calls reported it.
    uint32_t DrawAreaLayer(Orv2DEngine*, MapContext2_tag*, ResourceContext2_tag*,
                           layercontext2_tag* layer, uint8_t* areaDrawn, bool) override {
        calls.push_back("area " + std::to_string(layer->layerCode));
        *areaDrawn = 1;
        return 0x80000000u;
    }
    uint32_t DrawLineLayer(Orv2DEngine*, MapContext2_tag*, layercontext2_tag* layer) override {
        calls.push_back("line " + std::to_string(layer->layerCode));
        // An installed renderer has to look at the stop flag itself; DrawLayer passes its status
        // on.
        return owner_.Window().StopRequested() ? 0x08000001u : 0x80000000u;
    }
    uint32_t DrawPointLayer(Orv2DEngine*, MapContext2_tag*, ResourceContext2_tag*,
                            layercontext2_tag* layer) override {
        calls.push_back("point " + std::to_string(layer->layerCode));
        return 0x80000000u;
    }
    std::vector<std::string> calls;

private:
    OrvPltkLayer& owner_;
};

std::unique_ptr<IPltkLayerRenderers> MakeCounting(OrvPltkLayer& owner) {
    return std::make_unique<CountingRenderers>(owner);
}

TEST(PltkDrawLayer, AnInstalledFactoryMakesTheRenderersOfLaterControllers) {
    FakeChartScope fake;
    OrvPltk before;
    // Setting a factory returns the one it replaces. The old one is put back as soon as pltk is
    // built, so the rest of the test shows that a controller keeps the renderers it was made with.
    const PltkRendererFactory previous = PltkSetRendererFactory(MakeCounting);
    OrvPltk pltk;
    EXPECT_EQ(PltkSetRendererFactory(previous), MakeCounting);
    // If no factory was installed before this test, the earlier controller must have no renderers.
    EXPECT_EQ(before.GetLayerController().Renderers(),
              previous ? before.GetLayerController().Renderers() : nullptr);
    auto* renderers = dynamic_cast<CountingRenderers*>(pltk.GetLayerController().Renderers());
    ASSERT_NE(renderers, nullptr);

    MapContext2_tag map = MapAtLevel(5);
    Fake().layerCodes = {62, 37, 88};
    PL_DRAW_FLAGS flags{};
    // The work is done in the condition, one layer for each call, so the body stays empty.
    for (bool first = true; pltk.DrawLayer(&map, nullptr, first, &flags, false) != 0x10008110u;
         first = false) {
    }
    EXPECT_EQ(renderers->calls, (std::vector<std::string>{"area 62", "line 37", "point 88"}));
    EXPECT_EQ(flags.areaDrawn, 1);
    // The built-in area renderer is passed over when others are installed, so its record stays
    // empty.
    EXPECT_TRUE(pltk.GetLayerController().Area().Recorded().empty());
    pltk.RequestStop();
    // A stop request does not keep DrawLayer from calling an installed renderer: the area call
    // succeeds, and the line call after it returns the stop status.
    EXPECT_EQ(pltk.DrawLayer(&map, nullptr, true, &flags, false), 0x80000000u);  // area 62
    EXPECT_EQ(pltk.DrawLayer(&map, nullptr, false, &flags, false), 0x08000001u);
}

}  // namespace
