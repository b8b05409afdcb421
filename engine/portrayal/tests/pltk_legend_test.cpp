// Portrayal of single objects for their icons: the area and line styles of
// object descriptions (against the chart rules they share), the legends of
// chart features under the read-cache lock, and soundings drawn as text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/draw/tests/support/recording_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_area.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_line.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/tests/pltk_descr_items.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"
#include "engine/portrayal/tests/pltk_renderer_fixture.h"

using namespace Orvane;
using namespace Orvane::descr_items;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace pltk_legend {

// These class numbers are narrowed to uint8_t in Feature, so a class added here must stay below
// 256; the largest now is 156.
enum : int {
    ACHARE = 1,
    ADMARE = 3,
    BERTHS = 10,
    BRIDGE = 17,
    BUAARE = 18,
    CBLOHD = 25,
    CBLSUB = 26,
    DAMCON = 39,
    DEPARE = 41,
    DEPCNT = 42,
    DRGARE = 46,
    FSHFAC = 59,
    ICEARE = 67,
    LAKARE = 70,
    LNDARE = 74,
    LNDELV = 75,
    LNDRGN = 77,
    MIPARE = 93,
    NAVLNE = 95,
    OBSTRN = 96,
    PIPSOL = 104,
    RAILWY = 113,
    RAPIDS = 114,
    RECTRC = 119,
    RESARE = 120,
    RIVERS = 122,
    SBDARE = 126,
    SLCONS = 131,
    SPLARE = 137,
    TSEZNE = 146,
    TUNNEL = 151,
    VEGATN = 155,
    WATFAL = 156,
};
// Attribute codes are a numbering of their own and overlap the class numbers: 42 is both DEPCNT
// and CATOBS, 131 both SLCONS and STATUS. The helpers take plain ints for both, so the compiler
// does not notice a class passed where an attribute belongs.
enum : int {
    CATACH = 7,
    CATBUA = 10,
    CATCBL = 13,
    CATFIF = 24,
    CATICE = 32,
    CATLND = 37,
    CATMPA = 40,
    CATOBS = 42,
    CATREA = 52,
    CATTRK = 65,
    CATVEG = 67,
    CONDTN = 75,
    ELEVAT = 85,
    INFORM = 98,
    JRSDTN = 99,
    NATSUR = 108,
    RESTRN = 120,
    STATUS = 131,
    VALSOU = 143,
};

// One attribute given both ways: as the chart stores it and as a
// description carries it.
struct Value {
    int code;
    std::vector<int> list;  // one value: enumerated; more: a list
    // When set, the text wins over the list in both conversions below. The pointer is not owned;
    // the cases point it at string literals.
    const char* text = nullptr;
};

// The kind of attribute follows from the data: text first, then a list of exactly one entry as an
// enumerated value, then a list. A list attribute of one entry therefore cannot be given this way,
// and STATUS {71, 1} has its second entry to arrive as a list.
AttributeInfo_tag ChartValue(const Value& v) {
    if (v.text != nullptr) return pltk_test::TextAttr(v.code, v.text);
    if (v.list.size() == 1) return pltk_test::EnumAttr(v.code, v.list.front());
    return pltk_test::ListAttr(v.code, v.list);
}

// The order of the tests must match ChartValue. If the two disagreed, the chart side and the
// description side would be given different kinds of attribute for one Value, and comparing their
// styles would prove nothing.
PltkObjectDescrItem DescrValue(const Value& v) {
    if (v.text != nullptr) return TextItem(v.code, v.text);
    if (v.list.size() == 1) return EnumItem(v.code, v.list.front());
    // The item is made with an empty list and its value then replaced, because the entries come
    // from a vector filled at run time and not from a braced list in the source.
    PltkObjectDescrItem item = ListItem(v.code, {});
    item.value.setValue(v.list);
    return item;
}

// The class item goes in first and the attributes follow in the order given. With no attributes
// the result still holds that one item, which makes it different from the empty description that
// leaves a style alone.
PltkObjDescr Describe(int cls, const std::vector<PltkObjectDescrItem>& attributes) {
    PltkObjDescr d;
    d.items.push_back(ObjectItem(cls));
    for (const auto& a : attributes) d.items.push_back(a);
    return d;
}

// Brings one object to its style by two routes so that tests can compare them. ChartArea and
// ChartLines store the attributes in the fake chart library and run the renderer on a feature;
// DescribedArea and DescribedLines hand a description to GetIconInfo. The settings in s_ and the
// level in Features() are shared state that a test must set before it calls either route.
class LegendRules : public pltk_test::GeometryTest {
protected:
    // Features built by this fixture share this one offset, so a later Feature call replaces the
    // attributes that an earlier feature context refers to.
    static constexpr uint32_t kFeature = 5;

    // Both renderers are built on controller_, a member of the base fixture, which is constructed
    // before the members of this class.
    OrvPltkAreaRenderer area_{controller_};
    OrvPltkLineRenderer line_{controller_};

    // The returned context holds just the class and the attribute offset. Its layer code stays 0,
    // which is enough for the renderers called directly; a legend looked up through the feature
    // needs LayerFeature instead.
    featurecontext2_tag Feature(int cls, const std::vector<Value>& values) {
        auto& byCode = pltk_test::Fake().attributes[kFeature];
        // Without the clear, attributes of the previous case would remain under the same offset
        // and change the style of this one.
        byCode.clear();
        for (const Value& v : values) byCode[v.code] = ChartValue(v);
        featurecontext2_tag f{};
        f.cls = static_cast<uint8_t>(cls);
        f.featureOffset = kFeature;
        return f;
    }
    static PltkObjDescr Description(int cls, const std::vector<Value>& values) {
        std::vector<PltkObjectDescrItem> items;
        for (const Value& v : values) items.push_back(DescrValue(v));
        return Describe(cls, items);
    }
    // The upper six bits name the layer and the lower two the geometry: 1 for lines, 2 for areas.
    // A class whose code is 149 gives (149 & 0xFC) | 2 = 150 for its areas. The type must be 0 to
    // 3, or it would spill into the layer bits.
    static int LayerOf(int cls, int type) {
        return (ch2_GetS57CodeLayerNumberFromNumber(cls) & 0xFC) | type;
    }

    // Runs the chart rule on a fresh style. The layer code comes from the class with the area
    // type, and the attributes are read back through the feature's offset, so the fake must still
    // hold what Feature has just stored.
    AreaLayerData ChartArea(int cls, const std::vector<Value>& values) {
        featurecontext2_tag f = Feature(cls, values);
        layercontext2_tag layer{};
        layer.layerCode = static_cast<uint8_t>(LayerOf(cls, 2));
        AreaLayerData d;
        area_.ProcessAreaData(&ctx_, nullptr, &layer, &f, d);
        return d;
    }
    // Starts from a default style, so whatever the description rules do not set keeps its default
    // and shows up in a comparison. Areas go through the pointer overload of GetIconInfo, lines
    // through the one that takes a reference.
    AreaLayerData DescribedArea(const PltkObjDescr& d) {
        AreaLayerData data;
        pltk_.GetIconInfo(&d, &data);
        return data;
    }
    // The result is a list because one class may be drawn in several styles, such as a bridge with
    // a thin line over a thick one. Comparing two results therefore also compares the number and
    // order of styles.
    LineLayerData ChartLines(int cls, const std::vector<Value>& values) {
        featurecontext2_tag f = Feature(cls, values);
        LineLayerData styles;
        line_.ProcessLineData(&ctx_, &f, LayerOf(cls, 1), styles);
        return styles;
    }
    LineLayerData DescribedLines(const PltkObjDescr& d) {
        LineLayerData styles;
        pltk_.GetIconInfo(&d, styles);
        return styles;
    }
    uint32_t Palette(int n) const { return PltkPaletteColour(s_, n); }
    uint32_t Object(int n) const { return PltkObjectColour(s_, n); }
};

TEST_F(LegendRules, DescribedAreasTakeTheChartRulesOfTheirClass) {
    // Level 0 is the description rules' scale level for lakes and rivers.
    pltk_test::Features().level = 0;
    // The seabed rows need this setting. With it off the chart leaves a seabed area undrawn while
    // its description is still filled, as the next test shows, and the two would not compare
    // equal.
    s_.colouredSeabed = kToggleOn;
    struct Case {
        const char* name;
        int cls;
        std::vector<Value> values;
    };
    const Case cases[] = {
        {"national border", ADMARE, {{JRSDTN, {2}}}},
        {"sub-national border", ADMARE, {{JRSDTN, {3}}}},
        {"explosives anchorage", ACHARE, {{CATACH, {4, 1}}, {RESTRN, {7, 1}}}},
        {"special-purpose area", SPLARE, {{RESTRN, {3, 11}}}},
        {"bridge out of use", BRIDGE, {{STATUS, {71, 1}}}},
        {"built-up area", BUAARE, {{CATBUA, {11}}}},
        {"fish trap", FSHFAC, {{CATFIF, {2}}}},
        {"fast ice", ICEARE, {{CATICE, {5}}}},
        {"periodic lake", LAKARE, {{STATUS, {5, 1}}}},
        {"swamp out of use", LNDRGN, {{CATLND, {12}}, {STATUS, {71, 1}}}},
        {"military area", MIPARE, {{CATMPA, {3, 4, 5}}, {RESTRN, {11, 1}}}},
        {"nature reserve", RESARE, {{RESTRN, {7, 1}}, {CATREA, {14, 9, 4}}}},
        {"river", RIVERS, {{STATUS, {1, 2}}}},
        {"sand and gravel", SBDARE, {{NATSUR, {4, 6}}}},
        {"unknown seabed key", SBDARE, {{NATSUR, {10, 10}}}},
        {"ruined shoreline", SLCONS, {{CONDTN, {2}}}},
        {"mangroves", VEGATN, {{CATVEG, {7, 21}}}},
        {"moss", VEGATN, {{CATVEG, {12}}}},
        {"timber", OBSTRN, {{CATOBS, {6}}, {INFORM, {}, "flooded timber"}}},
        {"dam", DAMCON, {}},
        {"rapids", RAPIDS, {}},
        {"separation zone", TSEZNE, {}},
        {"dredged area", DRGARE, {}},
        {"berth", BERTHS, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected style is not written out but taken from the chart rule, so a rule changed
        // on one side alone fails here. A class whose icon is meant to differ from the chart
        // belongs in the next test.
        EXPECT_EQ(DescribedArea(Description(c.cls, c.values)), ChartArea(c.cls, c.values));
    }
}

// The steps share one fixture, and the level and seabed setting changed on the way stay changed
// for the expectations below them, so the order of the blocks matters.
TEST_F(LegendRules, DescribedAreasDifferFromTheChartWhereTheirRulesDo) {
    // Counts the palette slots in use: a slot holding the transparent key is unused, and each
    // other slot adds the comparison's result, 1, to the sum.
    const auto slotsSet = [](const AreaLayerData& d) {
        int n = 0;
        for (uint32_t c : d.palette) n += c != kPltkTransparentKey;
        return n;
    };
    // A plain anchorage: the chart shows the generic symbol, the icon none.
    const AreaLayerData chart = ChartArea(ACHARE, {{CATACH, {2}}});
    // For category 2 the icon has a pattern, set 7 index 1, and leaves its palette slots empty,
    // where the chart fills one slot.
    const AreaLayerData icon = DescribedArea(Description(ACHARE, {{CATACH, {2}}}));
    EXPECT_EQ(slotsSet(chart), 1);
    EXPECT_EQ(slotsSet(icon), 0);
    EXPECT_EQ(icon.patternSet, 7);
    EXPECT_EQ(icon.patternIndex, 1);
    // Without CATACH both show the generic symbol.
    EXPECT_EQ(slotsSet(DescribedArea(Description(ACHARE, {}))), 1);

    // Depth areas: one plain colour, whatever the depths.
    const AreaLayerData depth = DescribedArea(Description(DEPARE, {}));
    EXPECT_EQ(depth.flags, kAreaFill);
    EXPECT_EQ(depth.fillColour, Object(3));
    EXPECT_EQ(depth.patternSet, -1);

    // Land of any group, and lakes outlined at any scale.
    EXPECT_EQ(DescribedArea(Description(LNDARE, {})).fillColour, Object(0));
    // The level stays 8 for the rest of the test. At this level the chart drops the outline of a
    // lake and keeps its fill, while the icon has both.
    pltk_test::Features().level = 8;
    EXPECT_EQ(DescribedArea(Description(LAKARE, {})).flags, kAreaStroke | kAreaFill);
    EXPECT_EQ(ChartArea(LAKARE, {}).flags, kAreaFill);

    // Seabed colours whatever the coloured-seabed setting.
    s_.colouredSeabed = kToggleOff;
    const AreaLayerData seabed = DescribedArea(Description(SBDARE, {{NATSUR, {6, 4}}}));
    EXPECT_EQ(seabed.fillColour, Palette(38));
    EXPECT_EQ(ChartArea(SBDARE, {{NATSUR, {6, 4}}}).flags, 0);

    // Obstructions: only the timber step; the rock step is the chart's.
    const AreaLayerData rock = DescribedArea(
        Describe(OBSTRN, {EnumItem(151, 2), ListItem(NATSUR, {9, 1}), RealItem(VALSOU, 1.0f, 2)}));
    // The expected style is what InitAreaData gives the area layer before any rule has run.
    // Equality shows that none of the three attributes in the description, a depth of 1.0 among
    // them, altered it.
    AreaLayerData defaults;
    area_.InitAreaData(LayerOf(OBSTRN, 2), defaults);
    EXPECT_EQ(rock, defaults);

    // A land region without a category is not drawn.
    EXPECT_EQ(DescribedArea(Description(LNDRGN, {})).flags, 0);
}

TEST_F(LegendRules, EmptyOrMissingDescriptionsLeaveTheStyleAlone) {
    AreaLayerData data;
    // An arbitrary colour, so that a call which reset the style to its defaults would be noticed
    // and not just one that applied a rule.
    data.fillColour = 0x12345678u;
    const AreaLayerData before = data;
    pltk_.GetIconInfo(static_cast<const PltkObjDescr*>(nullptr), &data);
    EXPECT_EQ(data, before);
    const PltkObjDescr empty;
    pltk_.GetIconInfo(&empty, &data);
    EXPECT_EQ(data, before);
    // The cast gives the null pointer its type, which selects the overload for areas.
    pltk_.GetIconInfo(&empty, static_cast<AreaLayerData*>(nullptr));  // no crash

    // One style with recognisable numbers. Checking the size as well as the colour catches both a
    // list that was cleared and a style appended to it.
    LineLayerData styles{{1, 2, 3, 0}};
    pltk_.GetIconInfo(&empty, styles);
    EXPECT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].colour, 1u);
}

TEST_F(LegendRules, DescribedLinesTakeTheChartRulesOfTheirClass) {
    struct Case {
        const char* name;
        int cls;
        std::vector<Value> values;
    };
    const Case cases[] = {
        {"bridge", BRIDGE, {}},
        {"power cable", CBLSUB, {{CATCBL, {6}}}},
        {"submarine cable", CBLSUB, {}},
        {"navigation line", NAVLNE, {}},
        {"recommended track", RECTRC, {{CATTRK, {8}}}},
        {"two-way track", RECTRC, {{CATTRK, {2}}, {STATUS, {70, 1}}}},
        {"periodic river", RIVERS, {{STATUS, {5, 1}}}},
        {"mangrove edge", VEGATN, {{CATVEG, {7}}}},
        {"mixed vegetation", VEGATN, {{CATVEG, {7, 21}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribedLines(Description(c.cls, c.values)), ChartLines(c.cls, c.values));
    }
}

TEST_F(LegendRules, DescribedLinesFollowTheirLegendRules) {
    // The style list of a class before its attributes are looked at. A case that expects
    // table(...) says that its attributes, if it has some, leave the style as it was.
    const auto table = [&](int cls) {
        LineLayerData styles;
        line_.InitLineData(LayerOf(cls, 1), styles);
        return styles;
    };
    // After the colour come the pattern and the thickness, so a contour has pattern 0 and is 1
    // wide.
    const LineData contour{Palette(5), 0, 1, 0};
    struct Case {
        const char* name;
        PltkObjDescr d;
        LineLayerData styles;
    };
    // Elevations carry their unit, 2 for metres and 3 for feet, and have to be converted before
    // the contour test: 1312.4 ft * 0.3048 is about 400 m and gives the contour as 400 m does,
    // while 1000 ft is 304.8 m and keeps the table style.
    const Case cases[] = {
        {"overhead cable, no status", Describe(CBLOHD, {}), {{Palette(3), 0, 1, 0}}},
        {"overhead cable out of use",
         Describe(CBLOHD, {ListItem(STATUS, {71})}),
         {{Palette(11), 0, 1, 0}}},
        {"pipe out of use", Describe(PIPSOL, {ListItem(STATUS, {71})}),
         [&] {
             // Being out of use changes the colour of the first style and nothing else, so pattern
             // and thickness are taken from the table and not repeated here.
             LineLayerData s = table(PIPSOL);
             s[0].colour = Palette(11);
             return s;
         }()},
        {"pipe in use", Describe(PIPSOL, {ListItem(STATUS, {1})}), table(PIPSOL)},
        {"elevation unknown", Describe(LNDELV, {}), {contour}},
        {"elevation 400 m", Describe(LNDELV, {RealItem(ELEVAT, 400.0f, 2)}), {contour}},
        {"elevation 150 m", Describe(LNDELV, {RealItem(ELEVAT, 150.0f, 2)}), table(LNDELV)},
        {"elevation 1312.4 ft", Describe(LNDELV, {RealItem(ELEVAT, 1312.4f, 3)}), {contour}},
        {"elevation 1000 ft", Describe(LNDELV, {RealItem(ELEVAT, 1000.0f, 3)}), table(LNDELV)},
        {"shallow obstruction", Describe(OBSTRN, {RealItem(VALSOU, 1.0f, 2)}), table(OBSTRN)},
        {"depth contour", Describe(DEPCNT, {}), table(DEPCNT)},
        {"tunnel", Describe(TUNNEL, {}), table(TUNNEL)},
        {"waterfall", Describe(WATFAL, {}), table(WATFAL)},
        {"railway out of use", Describe(RAILWY, {ListItem(STATUS, {71})}), table(RAILWY)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribedLines(c.d), c.styles);
    }
}

TEST_F(LegendRules, LandElevationContoursByStep) {
    struct Case {
        int unit, step;
        float elevation;
        bool contour;
    };
    // An elevation is a contour when, in metres, it falls on a multiple of the step: with step 50,
    // 100 m does and 120 m does not. Unit 4 is fathoms, so 54.68067 * 1.8288 is about 100 m, as is
    // 328.084 ft. Step 0 takes 0.4 m but not 3 m, step -1 takes 7 m, and NaN is no contour.
    const Case cases[] = {
        {2, 0, 0.4f, true},       {2, 0, 3.0f, false},
        {2, -1, 7.0f, true},      {2, 50, 100.0f, true},
        {2, 50, 120.0f, false},   {4, 100, 54.68067f, true},
        {3, 100, 328.084f, true}, {2, 200, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevation);
        // The list needs an entry before the call, as the result is read from styles[0]. Its
        // colour, pattern and thickness all differ from the contour's, so an untouched style
        // cannot pass for one.
        LineLayerData styles{{1, 7, 3, 0}};
        line_.ProcessLndelvLine(c.unit, c.step, c.elevation, styles);
        EXPECT_EQ(styles[0] == (LineData{Palette(5), 0, 1, 0}), c.contour);
    }
}

// ---- legends of chart features

class FeatureLegends : public LegendRules {
protected:
    // Adds what a legend lookup needs to find the rule by itself: the geometry in the low two bits
    // of the layer code and the offset from which the layer is read.
    featurecontext2_tag LayerFeature(int layerCode, int cls, const std::vector<Value>& values) {
        featurecontext2_tag f = Feature(cls, values);
        f.layerCode = static_cast<uint8_t>(layerCode);
        // The stand-in's specific layer is the one of that offset.
        f.layerOffset = static_cast<uint32_t>(layerCode);
        return f;
    }
};

// One legend is reused for an area, a line and a point, which shows that each lookup sets the kind
// anew and that points are added to those already there.
TEST_F(FeatureLegends, EachGeometryFillsItsPartUnderTheLock) {
    // An area: the area rule through the feature's own layer.
    featurecontext2_tag area = LayerFeature(LayerOf(VEGATN, 2), VEGATN, {{CATVEG, {12}}});
    PltkLegendInfo legend;
    // The log is emptied so that the comparison below sees the calls of this lookup alone.
    // ChartArea runs before that comparison, so it must not take the lock itself.
    pltk_test::Fake().calls.clear();
    EXPECT_TRUE(pltk_.GetIconInfo(&ctx_, nullptr, &area, &legend));
    EXPECT_EQ(legend.kind, kLegendArea);
    EXPECT_EQ(legend.area, ChartArea(VEGATN, {{CATVEG, {12}}}));
    EXPECT_EQ(pltk_test::Fake().calls, (std::vector<std::string>{"lock", "unlock"}));
    EXPECT_EQ(pltk_test::Fake().lockDepth, 0);

    // A line: the styles, and the line status cleared.
    featurecontext2_tag line = LayerFeature(LayerOf(NAVLNE, 1), NAVLNE, {});
    // A value other than 0 is put in first; otherwise a lookup that left the status alone would
    // pass too.
    legend.lineStatus = 9;
    EXPECT_TRUE(pltk_.GetIconInfo(&ctx_, nullptr, &line, &legend));
    EXPECT_EQ(legend.kind, kLegendLine);
    EXPECT_EQ(legend.lineStatus, 0);
    EXPECT_EQ(legend.lines, (LineLayerData{{Palette(0), 3, 1, 0}}));

    // A point: one symbol with the feature's class, appended.
    featurecontext2_tag point = LayerFeature(12, 75, {});
    // Layer code 12 has 0 in its low two bits, which makes the feature a point. LoadLegendInfo
    // takes the chart context wrapped in this structure and reports by status code, where
    // GetIconInfo returns a bool.
    PltkChartCtx chart{&ctx_, nullptr, 1};
    EXPECT_FALSE(PltkIsError(pltk_.LoadLegendInfo(&chart, &point, &legend)));
    EXPECT_FALSE(PltkIsError(pltk_.LoadLegendInfo(&chart, &point, &legend)));
    EXPECT_EQ(legend.kind, kLegendPoint);
    // Asserted, not just expected, because points[0] is read next.
    ASSERT_EQ(legend.points.size(), 2u);
    EXPECT_EQ(legend.points[0].objectCode, 75);
    PointLayerData symbol;
    OrvPltkPointRenderer(controller_).DefaultSymbol(12, symbol);
    EXPECT_EQ(legend.points[0].icon.set, symbol.icon.set);
    EXPECT_EQ(legend.points[0].icon.index, symbol.icon.index);
    EXPECT_EQ(pltk_test::Fake().lockDepth, 0);
    // A depth of 0 shows that the lock was released, and a maximum of 1 that no lookup above took
    // it a second time while holding it.
    EXPECT_EQ(pltk_test::Fake().maxLockDepth, 1);
}

TEST_F(FeatureLegends, UndrawnLayersAndMissingArgumentsLeaveTheLegend) {
    // Type 3 is neither point, line nor area. Both entry points report success for it and leave
    // the legend as it was, so success does not mean that something was filled in.
    featurecontext2_tag hidden = LayerFeature(LayerOf(VEGATN, 3), VEGATN, {});
    PltkLegendInfo legend;
    // Kind 7 serves as a marker that has to survive both calls.
    legend.kind = 7;
    EXPECT_TRUE(pltk_.GetIconInfo(&ctx_, nullptr, &hidden, &legend));
    PltkChartCtx chart{&ctx_, nullptr, 1};
    EXPECT_EQ(pltk_.LoadLegendInfo(&chart, &hidden, &legend), kPltkOk);
    EXPECT_EQ(legend.kind, 7);
    EXPECT_TRUE(legend.points.empty());

    // A missing feature, chart context or legend is reported as a failure, unlike the undrawn
    // layer above. The lock depth is checked afterwards, so these early exits must not leave the
    // lock held.
    EXPECT_FALSE(pltk_.GetIconInfo(&ctx_, nullptr, nullptr, &legend));
    EXPECT_TRUE(PltkIsError(pltk_.LoadLegendInfo(nullptr, &hidden, &legend)));
    EXPECT_TRUE(PltkIsError(pltk_.LoadLegendInfo(&chart, &hidden, nullptr)));
    EXPECT_EQ(pltk_test::Fake().lockDepth, 0);
    // No rule flag: nothing to do.
    EXPECT_EQ(pltk_.ProcessFeatureInfo(0, &ctx_, nullptr, &hidden, &legend), kPltkOk);
}

TEST_F(FeatureLegends, TheFirstFlagPicksTheRuleAndLayerErrorsComeBack) {
    featurecontext2_tag f = LayerFeature(LayerOf(NAVLNE, 1), NAVLNE, {});
    PltkLegendInfo legend;
    // Point and line flags: the point rule wins.
    EXPECT_EQ(pltk_.ProcessFeatureInfo(OrvPltk::kFeatureInfoPoint | OrvPltk::kFeatureInfoLine,
                                       &ctx_, nullptr, &f, &legend),
              kPltkOk);
    EXPECT_EQ(legend.points.size(), 1u);
    EXPECT_TRUE(legend.lines.empty());
    // An area whose layer cannot be read reports the library's status.
    f.layerOffset = 999;
    // LayerFeature sets offsets of at most 255, the range of the codes, so 999 belongs to no
    // layer. The status has to come back unchanged, not turned into a general error.
    EXPECT_EQ(pltk_.ProcessFeatureInfo(OrvPltk::kFeatureInfoArea, &ctx_, nullptr, &f, &legend),
              0x10008110u);
}

// ---- soundings as text

class SoundingText : public ::testing::Test {
protected:
    // Declared before pltk_ because members are constructed in order and destroyed in reverse: the
    // recording is in place when OrvPltk is created and is still there while it is destroyed.
    testsupport::RecordingEngines engines_;
    OrvPltk pltk_{64, 64, PixelFormat::Argb8888, true, 1};

    // Keeps the text output of the main engine in call order. Calls are logged as strings, and
    // rfind with position 0 matches at the start only, which makes it a prefix test.
    std::vector<std::string> Prints() const {
        std::vector<std::string> out;
        for (const std::string& call : engines_.CallsOf("main"))
            if (call.rfind("PrintString", 0) == 0) out.push_back(call);
        return out;
    }
};

TEST_F(SoundingText, WholeAndDecimalDigitsInTheirFonts) {
    const auto& fonts = pltk_.GetWindowInfo().fonts;
    const auto print = [](int font, const char* text) {
        return "PrintString " + std::to_string(font) + " " + text;
    };
    struct Case {
        float depth;
        bool showWhole, forceDecimal;
        int labelType;
        bool drawn;
        std::vector<std::string> prints;
    };
    // The whole digits use one font and the decimal the next lower one, and the label type moves
    // the pair: type 3 has fonts 1 and 0, type 2 has 2 and 1. A negative depth prints an
    // underscore first. A decimal of 0 is left out unless forced, so 4.0 without its whole digits
    // draws nothing and returns false, as NaN and infinity do.
    const Case cases[] = {
        {-1.5f,
         true,
         false,
         3,
         true,
         {print(fonts[1], "_"), print(fonts[1], "1"), print(fonts[0], "5")}},
        {4.0f, true, false, 3, true, {print(fonts[1], "4")}},
        {4.0f, true, true, 3, true, {print(fonts[1], "4"), print(fonts[0], "0")}},
        {4.0f, false, false, 3, false, {}},
        {4.2f, false, false, 3, true, {print(fonts[0], "2")}},
        {12.3f, true, false, 2, true, {print(fonts[2], "12"), print(fonts[1], "3")}},
        {std::numeric_limits<float>::quiet_NaN(), true, false, 3, false, {}},
        {std::numeric_limits<float>::infinity(), true, true, 3, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // The log grows across cases; without this, Prints would return the strings of the earlier
        // ones as well.
        engines_.Clear();
        pltk_.SetTextPosition(10, 20);
        EXPECT_EQ(
            pltk_.DrawSpotSounding(pltk_.GetContext(), c.depth, c.showWhole, Color(0xFF000000u),
                                   Color(0xFFFFFFFFu), false, c.forceDecimal, c.labelType),
            c.drawn);
        EXPECT_EQ(Prints(), c.prints);
        // Measuring has to agree with drawing: a sounding that is not drawn has no width or
        // height, and one that is drawn has both.
        const Gr2D_Font size = pltk_.SpotSoundingTextInfo(pltk_.GetContext(), c.depth, c.showWhole,
                                                          c.forceDecimal, c.labelType);
        EXPECT_EQ(size.width > 0, c.drawn);
        EXPECT_EQ(size.height > 0, c.drawn);
        EXPECT_EQ(size.descent, 0);
        EXPECT_EQ(size.ascent, 0);
    }
}

TEST_F(SoundingText, TheDecimalFollowsTheWholeDigitsAndTheSizeAddsThem) {
    Orv2DEngine* engine = pltk_.GetContext();
    const auto& fonts = pltk_.GetWindowInfo().fonts;
    Gr2D_Font whole{};
    Gr2D_Font decimal{};
    // Each digit is measured in the font it will be printed in, so the expected positions and size
    // do not depend on the real metrics of the fonts.
    engine->GetTextInfo(UNI::String("7"), fonts[1], whole);
    engine->GetTextInfo(UNI::String("3"), fonts[0], decimal);
    // With a width of 0 the decimal would start where the whole digit does, and the position check
    // below could not tell whether the width was added.
    ASSERT_GT(whole.width, 0);

    pltk_.SetTextPosition(10, 20);
    ASSERT_TRUE(pltk_.DrawSpotSounding(engine, 7.3f, true, Color(0xFF000000u), Color(0xFFFFFFFFu),
                                       false, false, 3));
    std::vector<std::string> positions;
    for (const std::string& call : engines_.CallsOf("main"))
        if (call.rfind("SetAbsPosition", 0) == 0) positions.push_back(call);
    // The whole digit is lowered by its descent, to y = 20 + descent, while the decimal starts one
    // digit width further right at y = 20.
    EXPECT_EQ(positions, (std::vector<std::string>{
                             "SetAbsPosition 10 " + std::to_string(20 + whole.descent),
                             "SetAbsPosition " + std::to_string(10 + whole.width) + " 20"}));
    const Gr2D_Font size = pltk_.SpotSoundingTextInfo(engine, 7.3f, true, false, 3);
    EXPECT_EQ(size.width, whole.width + decimal.width);
    // The lowered whole digit reaches height plus descent, so that sum and not its height alone is
    // compared with the decimal.
    EXPECT_EQ(size.height, std::max(whole.height + whole.descent, decimal.height));
}

TEST_F(SoundingText, ColourTurnsBeyondTheSafetyDepthInTheS57Mode) {
    // This is a reference to the live settings, so the changes below take effect at the next draw
    // without another call.
    PltkConstDatabase& s = pltk_.GetSettings();
    s.depthAreaDrawingMode = 1;  // no aerial-photo adjustment
    s.safetyDepth = 10.0f;
    // Gives the first colour set during a draw as the logged call. The log is cleared first, or
    // the colour of an earlier draw would be returned.
    const auto colourOf = [&](float depth) {
        engines_.Clear();
        pltk_.DrawSpotSounding(pltk_.GetContext(), depth, true, Color(0xFF000000u),
                               Color(0xFFFFFFFFu), false, false, 3);
        for (const std::string& call : engines_.CallsOf("main"))
            if (call.rfind("SetColor", 0) == 0) return call;
        return std::string();
    };
    // Taken at 12 m, beyond the safety depth of 10 m, while the mode is not yet S57. It is the
    // reference for the draws that follow, so it must come before displayMode is set.
    const std::string black = colourOf(12.0f);
    s.displayMode = DisplayMode::S57;
    EXPECT_EQ(colourOf(8.0f), black);
    EXPECT_NE(colourOf(12.0f), black);
    const std::string deep = colourOf(12.0f);
    char hex[16];
    // The text must match the engine log, which writes colours as 0x and eight digits; with the
    // closing zero that takes 11 of the 16 bytes.
    std::snprintf(hex, sizeof hex, "0x%08X", PltkPaletteColour(s, 36));
    EXPECT_EQ(deep, std::string("SetColor ") + hex);
}

}  // namespace pltk_legend
