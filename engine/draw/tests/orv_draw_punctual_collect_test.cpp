// The punctual-data collection on small charts written by the chart-file
// writer and read through the real registry, chart library and portrayal:
// which features give records, how the parts of an aid, lights at one
// position and soundings come out, the capacity, and the billboard modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_navaid.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/tests/pltk_descr_items.h"
#include "engine/portrayal/tests/pltk_harbour_chart.h"
#include "engine/tiles/orv_tile.h"
#include "tests/support/temp_dir.h"

namespace draw_punctual_collect {

using namespace harbour;
using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Orvane::SPunctualData;
using Velmarsh::Daz::Image::PixelFormat;

constexpr uint8_t kRocks = 124;
constexpr uint8_t UWTROC = 154;
constexpr int VALSOU = 143;
// Each call to RetrievePunctualDataWithFishingLogic in these tests passes this one type of
// drawing, so results differ only through the chart, the capacity and the flags.
constexpr OrvDraw::TypeOfDrawing kPoints = OrvDraw::kDrawQuickRetrieval;

// A chart of one map over the tile holding the given layers.
ChartSpec ChartOf(std::vector<Layer> layers) {
    // Builds the spec around a single map whose number 1 is what records report as mapId. Extents
    // and map corners run from 0 to kSide, matching the rectangle that Collect selects.
    // CommunityDepthCoverage widens both afterwards, and they have to be changed together.
    ChartSpec spec;
    spec.info.extents = {0, 0, kSide, kSide};
    MapSpec m;
    m.number = 1;
    m.x2 = kSide;
    m.y2 = kSide;
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;
    m.layers = std::move(layers);
    spec.maps = {m};
    return spec;
}

// An underwater rock at a pixel, with its depth in centimetres when given.
Feature Rock(int px, int py, int centimetres = -1) {
    // The pixel is turned into chart metres by kMetresPerPixel. A negative depth means that no
    // VALSOU is written, which is a different case from a depth of 0: zero passes the test below
    // and is stored.
    AttributeBlock block(UWTROC);
    if (centimetres >= 0) block.Add(VALSOU, AttrU32(static_cast<uint32_t>(centimetres)));
    Feature f;
    f.type = kPointsOwnClass;
    f.origin = {px * kMetresPerPixel, py * kMetresPerPixel, 1, 1};
    f.elements = {Part(UWTROC, block, 0, 0)};
    return f;
}

// Wraps rocks in a layer whose class table holds one UWTROC entry with VALSOU in it, the same
// attribute that Rock adds to features with a depth.
Layer RockLayer(std::vector<Feature> rocks) {
    Layer layer;
    layer.code = kRocks;
    layer.classes = {AttributeBlock(UWTROC).Add(VALSOU, AttrU32(0)).Entry()};
    layer.features = std::move(rocks);
    return layer;
}

// Flattens a record to its item kinds in stored order, so that one comparison checks both which
// parts are present and their sequence.
std::vector<int> Kinds(const SPunctualData& record) {
    std::vector<int> kinds;
    for (const auto& item : record.items) kinds.push_back(item.kind);
    return kinds;
}

// Loads one chart into the registry and collects it through a drawing bound to the same context. A
// test calls Load first, then Collect, which selects the maps before it retrieves. The chart cache
// lives for the whole suite, while the registry is cleared around each test.
class PunctualCollection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        ShowEverything(draw_);
    }

    // Every chart detail on, soundings included (the standard set leaves
    // them off).
    static void ShowEverything(OrvDraw& draw) {
        std::vector<Orvane::OrvChartDetail> details = draw.SetChartDetailsAll(true);
        draw.SetChartDetails(details);
    }
    // handle_ is still -1 when a test loaded nothing, and then there is no chart to release. Tests
    // that loop over cases also call this by hand; since handle_ is not reset here, a new Load
    // must come before the next call.
    void TearDown() override {
        if (handle_ >= 0) OrvChart::GetInstance().ReleaseChart(context_, handle_);
        OrvChart::GetInstance().ClearForTests();
    }

    // Writes the spec to a file and registers it in the fixture's context. The file name is fixed,
    // so each further Load in a test writes to the same path, which is why the earlier chart is
    // released first. When a layout is passed, it receives the places of the written records, and
    // the annotation tests take feature offsets from it.
    void Load(const ChartSpec& spec, ChartLayout* layout = nullptr) {
        const std::string path = (tmp_.path() / "points.qz2").string();
        ASSERT_TRUE(WriteChartFile(path, WriteChart(spec, layout)));
        handle_ = OrvChart::GetInstance().AddChart(context_, UNI::String(path), 1,
                                                   Orvane::DataOrigin::Installed, false);
        ASSERT_GE(handle_, 0);
        path_ = path;
    }

    // The drawing's collection of the whole tile (billboard mode 0).
    std::vector<SPunctualData> Collect(OrvDraw& draw, int capacity = 64, bool* ok = nullptr) {
        // The selection has to precede the retrieval, because a drawing without a view collects
        // nothing. EXPECT is used instead of ASSERT since a fatal assertion cannot stand in a
        // function that returns a value.
        EXPECT_EQ(draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(kSide, kSide), false), 0);
        std::vector<SPunctualData> out(static_cast<size_t>(capacity));
        // Goes in as the size of the array and comes back as the number of records written.
        int count = capacity;
        const bool collected =
            draw.RetrievePunctualDataWithFishingLogic(out.data(), &count, 0, kPoints, true, false);
        if (ok != nullptr) *ok = collected;
        EXPECT_LE(count, capacity);
        // Trims the unused tail so that callers can test size() directly. The lower bound of 0
        // stops a negative count from turning into a huge unsigned size.
        out.resize(static_cast<size_t>(std::max(count, 0)));
        return out;
    }
    std::vector<SPunctualData> Collect(int capacity = 64, bool* ok = nullptr) {
        return Collect(draw_, capacity, ok);
    }

    // Copies the matching records and keeps their relative order.
    static std::vector<SPunctualData> OfCategory(const std::vector<SPunctualData>& all,
                                                 int category) {
        std::vector<SPunctualData> out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                     [category](const SPunctualData& r) { return r.category == category; });
        return out;
    }

    testsupport::TempDir tmp_;
    // Declared before draw_, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the context outlives the drawing.
    OrvContext context_{kTile, kTile};
    // The first flag after the context is what separates the billboard modes: false gives mode 0
    // here, and the billboard test passes true to get mode 2.
    OrvDraw draw_{context_, false, true, true, PixelFormat::Argb8888, 1, false};
    int handle_ = -1;
    std::string path_;
};

// One feature with three parts must give one record with three items, in the order buoy, topmark,
// light, placed at the feature's origin in metres.
TEST_F(PunctualCollection, BuoyTopmarkAndLightAreOneRecordWithTheTopmarkOnTheBuoy) {
    Load(ChartOf({NavaidLayer({LitBuoy(112, 150)})}));
    bool ok = false;
    const std::vector<SPunctualData> all = Collect(64, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(all.size(), 1u);
    const SPunctualData& aid = all[0];
    EXPECT_EQ(aid.category, Orvane::kPunctualSymbol);
    // A record built around a buoy has aux 2, whereas records made of lights alone have 0 or 1, as
    // the light test below expects.
    EXPECT_EQ(aid.aux, 2);
    EXPECT_EQ(Kinds(aid), (std::vector<int>{BOYLAT, TOPMAR, LIGHTS}));
    EXPECT_EQ(aid.x, 112 * kMetresPerPixel);
    EXPECT_EQ(aid.y, 150 * kMetresPerPixel);
    EXPECT_EQ(aid.mapId, 1);
    EXPECT_EQ(aid.fileName.toUtf8(), path_);
    // Every part names its feature: the offsets of one grouped record.
    EXPECT_EQ(aid.items[0].featureOffset, aid.items[2].featureOffset);
    EXPECT_NE(aid.items[0].multiFeatureOffset, aid.items[1].multiFeatureOffset);
    for (const auto& item : aid.items) {
        EXPECT_NE(item.icon, 255);
        EXPECT_TRUE(item.text.empty());
    }
    // The topmark is lowered from the buoy's pivot height by the renderer's
    // correction, never left at its own.
    Orvane::Gr2D_Point pivot{aid.items[1].dx, aid.items[0].dy};
    draw_.GetPltk().ProcessTopmarkCorrection(nullptr, pivot, aid.items[1].icon);
    EXPECT_EQ(aid.items[1].dy, pivot.y);
}

// Separate light features merge only when their origins are equal. Three at one position become
// one record with three items, while two that lie one metre apart stay two records with one item
// each.
TEST_F(PunctualCollection, LightsAtOnePositionMergeStrongestFirst) {
    struct Case {
        const char* name;
        std::vector<Feature> features;
        std::vector<size_t> itemsPerRecord;  // light records, in key order
    };
    const auto light = [](int px, int py, uint16_t range) {
        return Aid(px, py, {Part(LIGHTS, Light({1}, 0, 0, range), 0, 0)});
    };
    // 1 m apart: a pixel is ten metres, so the second light is its own
    // record at an origin one metre east.
    Feature nearby = light(40, 40, 50);
    nearby.origin.x += 1;
    const Case cases[] = {
        {"one light", {light(40, 40, 50)}, {1}},
        {"two at one position", {light(40, 40, 50), light(40, 40, 120)}, {2}},
        {"three at one position", {light(40, 40, 50), light(40, 40, 120), light(40, 40, 90)}, {3}},
        {"one metre apart", {light(40, 40, 50), nearby}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Releases the chart of the previous case; in the first case there is none yet. SetUp is
        // not needed again, because draw_ and its chart details stay as they were.
        TearDown();
        Load(ChartOf({NavaidLayer(c.features)}));
        const std::vector<SPunctualData> all = Collect();
        ASSERT_EQ(all.size(), c.itemsPerRecord.size());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].category, Orvane::kPunctualSymbol);
            ASSERT_EQ(all[i].items.size(), c.itemsPerRecord[i]);
            // For lights, aux tells whether the record was merged: 1 for two or more items, 0 for
            // a single one.
            EXPECT_EQ(all[i].aux, all[i].items.size() > 1 ? 1 : 0);
            EXPECT_EQ(all[i].value, 0.0f);
        }
    }
}

TEST_F(PunctualCollection, SoundingsCarryTheirDisplayedDepthAndText) {
    // The third number of a sounding is in tenths of the displayed depth, so 42 comes out as 4.2
    // and 120 as 12.
    Load(ChartOf({SoundingLayer({{20, 20, 42}, {60, 200, 120}})}));
    const std::vector<SPunctualData> all = Collect();
    ASSERT_EQ(all.size(), 2u);
    // Listed in the order of the soundings in the layer, which the records are expected to keep. A
    // whole depth loses its decimal: 12.0 is shown as "12", not "12.0".
    const struct {
        float depth;
        const char* text;
    } kExpected[] = {{4.2f, "4.2"}, {12.0f, "12"}};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].category, Orvane::kPunctualSounding);
        // In a sounding record aux holds the class of the feature, not the grouping value that
        // symbol records have there.
        EXPECT_EQ(all[i].aux, SOUNDG);
        EXPECT_NEAR(all[i].value, kExpected[i].depth, 1e-4f);
        ASSERT_EQ(all[i].items.size(), 1u);
        EXPECT_EQ(all[i].items[0].text.toUtf8(), kExpected[i].text);
        // Soundings come out as text, with -1 in place of an icon table.
        EXPECT_EQ(all[i].items[0].iconTable, -1);
        EXPECT_EQ(all[i].items[0].dx, 0);
    }
}

TEST_F(PunctualCollection, RocksDeeperThanTheHideLimitGiveNothing) {
    Load(ChartOf({RockLayer({Rock(30, 30, 150), Rock(60, 60, 800), Rock(90, 90)})}));
    // The limit is in metres and the rocks lie at 1.5 m, at 8 m and at no stated depth. A limit of
    // 5 hides the 8 m rock and leaves 2; a limit of 1 hides both known depths and leaves 1; a
    // limit of 10 hides none. With 0 or -1 nothing is hidden either, and the rock without a depth
    // stays in every case.
    const struct {
        float limit;
        size_t records;
    } kCases[] = {{-1.0f, 3}, {0.0f, 3}, {5.0f, 2}, {10.0f, 3}, {1.0f, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.limit);
        // Only the limit changes between the cases. The chart stays loaded, so a new collection
        // must take up the new value by itself.
        draw_.SetHideRocksLimit(c.limit);
        EXPECT_EQ(Collect().size(), c.records);
    }
}

TEST_F(PunctualCollection, ACapacityReachedByChartFeaturesEndsTheWalk) {
    std::vector<Sounding> depths;
    for (int i = 0; i < 10; ++i) depths.push_back({20 + 20 * i, 30, static_cast<uint16_t>(10 + i)});
    // Lights wait in their container until the walk ends: a full array
    // leaves them out.
    Load(ChartOf({SoundingLayer(depths),
                  NavaidLayer({Aid(100, 100, {Part(LIGHTS, Light({1}, 0, 0), 0, 0)})})}));
    // There are ten soundings and one light. With room for 10 the soundings fill the array and the
    // light is dropped; with 11 it takes the last place. More room than that adds nothing.
    const struct {
        int capacity;
        size_t records;
        bool light;
    } kCases[] = {{4, 4, false}, {10, 10, false}, {11, 11, true}, {64, 11, true}, {0, 0, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.capacity);
        bool ok = false;
        const std::vector<SPunctualData> all = Collect(c.capacity, &ok);
        // A full array counts as success, and so does a capacity of 0, so the return value does
        // not tell a caller that records were left out.
        EXPECT_TRUE(ok);
        ASSERT_EQ(all.size(), c.records);
        EXPECT_EQ(OfCategory(all, Orvane::kPunctualSymbol).size(), c.light ? 1u : 0u);
    }
}

// Two drawings share one context and one chart and differ only in billboard mode, so the mode and
// the forDrawing flag alone decide whether a call collects.
TEST_F(PunctualCollection, BillboardModeDecidesWhichCallerCollects) {
    Load(ChartOf({SoundingLayer({{20, 20, 42}})}));
    OrvDraw billboards(context_, true, true, true, PixelFormat::Argb8888, 1, false);
    ShowEverything(billboards);
    struct Case {
        OrvDraw* draw;
        bool forDrawing;
        bool collected;
    };
    const Case cases[] = {
        {&draw_, true, true},        // mode 0: the drawing collects
        {&draw_, false, false},      // and the programming interface gets nothing
        {&billboards, false, true},  // mode 2: the programming interface collects
        {&billboards, true, true},   // and the drawing too (for what it draws itself)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.draw->GetBillboardMode() << c.forDrawing);
        // Each drawing keeps its own selection, so it is made for the drawing under test. Without
        // it a refusal could come from the lack of a view and not from the mode.
        ASSERT_EQ(c.draw->SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(kSide, kSide), false), 0);
        std::vector<SPunctualData> out(8);
        int count = 8;
        EXPECT_EQ(c.draw->RetrievePunctualDataWithFishingLogic(out.data(), &count, 0, kPoints,
                                                               c.forDrawing, false),
                  c.collected);
        // A refused call must set the count to 0; otherwise the caller's 8 would read as eight
        // records.
        if (!c.collected) {
            EXPECT_EQ(count, 0);
        }
    }
    // The programming interface's entry is the non-drawing call.
    std::vector<SPunctualData> out(8);
    int count = 8;
    // No new selection is needed here: both drawings still have the view chosen in the loop, so
    // the false result comes from the billboard mode.
    EXPECT_FALSE(draw_.RetrievePunctualData(out.data(), &count, 0));
    EXPECT_EQ(count, 0);
    count = 8;
    EXPECT_TRUE(billboards.RetrievePunctualData(out.data(), &count, 0));
}

TEST_F(PunctualCollection, WithoutAViewNothingIsCollected) {
    Load(ChartOf({SoundingLayer({{20, 20, 42}})}));
    // A context of its own and no call to SelectMaps leave this drawing without a view. The result
    // is false with a count of 0, unlike a capacity of 0, which also gives no records but returns
    // true.
    OrvContext other(kTile, kTile);
    OrvDraw fresh(other, false, true, true, PixelFormat::Argb8888, 1, false);
    std::vector<SPunctualData> out(4);
    int count = 4;
    EXPECT_FALSE(
        fresh.RetrievePunctualDataWithFishingLogic(out.data(), &count, 0, kPoints, true, false));
    EXPECT_EQ(count, 0);
}

TEST_F(PunctualCollection, PartsLeftInTheRendererGroupsDoNotReachTheNextCollection) {
    Load(ChartOf({SoundingLayer({{20, 20, 42}})}));
    // An object icon of a light gathers it in the renderer's own groups,
    // which then hold a part no aid of the chart finished.
    Orvane::PltkObjDescr light;
    light.items = {Orvane::descr_items::ObjectItem(LIGHTS),
                   Orvane::descr_items::ListItem(COLOUR, {1})};
    Orvane::PointLayerData data;
    draw_.GetPltk().GetIconInfo(&light, 3, false, &data);
    // Confirms the starting state: last is an index, with -1 for an empty group, so 0 or more
    // means that the light really was left behind. Otherwise the checks below would pass without
    // proving anything.
    ASSERT_GE(draw_.GetPltk().GetLightGroupData().last, 0);
    // Only the sounding may come out. The leftover light must not appear as a second record, and
    // both groups must be empty afterwards.
    ASSERT_EQ(Collect().size(), 1u);
    EXPECT_EQ(draw_.GetPltk().GetLightGroupData().last, -1);
    EXPECT_EQ(draw_.GetPltk().GetNavaidGroupData().last, -1);
}

TEST_F(PunctualCollection, RefreshLeavesRecordsOfChartFeaturesAsTheyAre) {
    Load(ChartOf({SoundingLayer({{20, 20, 42}}), NavaidLayer({LitBuoy(112, 150)})}));
    std::vector<SPunctualData> all = Collect();
    ASSERT_EQ(all.size(), 2u);
    // A copy taken before the refresh, since RefreshPunctualData works directly on the array it is
    // given.
    const std::vector<SPunctualData> before = all;
    EXPECT_TRUE(draw_.RefreshPunctualData(all.data(), static_cast<int>(all.size())));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].value, before[i].value);
        ASSERT_EQ(all[i].items.size(), before[i].items.size());
        EXPECT_EQ(all[i].items[0].icon, before[i].items[0].icon);
        EXPECT_EQ(all[i].items[0].text.toUtf8(), before[i].items[0].text.toUtf8());
    }
    // An empty range and a null array are both refused with false, even though the null call names
    // two records.
    EXPECT_FALSE(draw_.RefreshPunctualData(all.data(), 0));
    EXPECT_FALSE(draw_.RefreshPunctualData(nullptr, 2));
}

// Annotation texts: the library's class table gives annota no name or
// display attributes, so a stand-in answers those of each feature (by its
// record offset) and the chart library everything else.
constexpr uint8_t kAnnotations = 16;
constexpr uint8_t annota = 201;
constexpr int OBJNAM = 109;
constexpr int dspcnt = 164;

struct AnnotaText {
    std::string name;
    int dx;  // a given offset from the feature's pixel
    int dy;
};
std::map<uint32_t, AnnotaText>& AnnotaTexts() {
    static std::map<uint32_t, AnnotaText> texts;
    return texts;
}

// Answers only for a feature that is in the map and only for OBJNAM and dspcnt. Any other request
// goes on to the chart library, so the rest of the portrayal reads real chart data.
uint32_t AnnotaAttribute(int chartId, const featurecontext2_tag* feature, AttributeInfo_tag* out,
                         int code) {
    const auto found = AnnotaTexts().find(feature->featureOffset);
    if (found == AnnotaTexts().end() || (code != OBJNAM && code != dspcnt))
        return ch2_GetSpecificAttribute(chartId, feature, out, code);
    *out = AttributeInfo_tag{};
    out->code = static_cast<uint16_t>(code);
    if (code == OBJNAM) {
        out->kind = kAttrKindText;
        // The length is given in bytes and the name is copied without a terminating zero, so the
        // count alone marks its end.
        out->value.count = static_cast<uint32_t>(found->second.name.size());
        std::memcpy(out->data, found->second.name.data(), found->second.name.size());
        return 0x80000000u;
    }
    // One entry a level, the position given (flag bit 4), small font.
    out->kind = kAttrKindDisplayControl;
    out->value.count = 16;
    // All 16 entries are the same, so the offset holds whichever level is asked for.
    for (int i = 0; i < 16; ++i) {
        DisplayControlEntry2_tag e{};
        e.flags = 0x10;
        // The offset travels as the bit pattern of a signed byte: -3 is stored as 253 and becomes
        // -3 again when read as signed.
        e.byte1 = static_cast<uint8_t>(static_cast<int8_t>(found->second.dx));
        e.byte2 = static_cast<uint8_t>(static_cast<int8_t>(found->second.dy));
        std::memcpy(out->data + i * sizeof e, &e, sizeof e);
    }
    return 0x80000000u;
}

class AnnotationCollection : public PunctualCollection {
protected:
    void SetUp() override {
        PunctualCollection::SetUp();
        AnnotaTexts().clear();
        // Starts from a copy of the default table, so that every function other than the attribute
        // lookup stays the library's.
        Orvane::PltkChartAccess table = Orvane::PltkDefaultChartAccess();
        table.get_specific_attribute = AnnotaAttribute;
        before_ = Orvane::PltkSetChartAccess(&table);
    }
    void TearDown() override {
        // The table is restored first, before the texts are cleared and the chart is released.
        Orvane::PltkSetChartAccess(&before_);
        AnnotaTexts().clear();
        PunctualCollection::TearDown();
    }

    static Feature AnnotaAt(int px, int py) { return Aid(px, py, {PointElement(0, 0, 0, annota)}); }
    static Layer AnnotationLayer(std::vector<Feature> features) {
        Layer layer;
        layer.code = kAnnotations;
        layer.classes = {{annota, 0, 0}};
        layer.features = std::move(features);
        return layer;
    }

    Orvane::PltkChartAccess before_{};
};

// Texts at one position become one record with an item for each line. Equal dy means one line: "B"
// at dx 20 and "A" at dx 2 give "A B", although B comes first in the chart. Different dy values
// give items sorted by dy, and an identical text at the same place is told once.
TEST_F(AnnotationCollection, TextsAtOnePositionMergeByLineAndColumn) {
    struct Case {
        const char* name;
        std::vector<AnnotaText> texts;                   // all at one position
        std::vector<std::pair<int, std::string>> lines;  // dy and text, in dy order
    };
    const Case cases[] = {
        {"one text", {{"Pier", 4, 6}}, {{6, "Pier"}}},
        {"two lines", {{"Pier", 4, 12}, {"North", 4, -3}}, {{-3, "North"}, {12, "Pier"}}},
        {"one line, left to right", {{"B", 20, 5}, {"A", 2, 5}}, {{5, "A B"}}},
        {"the same text twice", {{"Pier", 4, 6}, {"Pier", 4, 6}}, {{6, "Pier"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::vector<Feature> features;
        for (size_t i = 0; i < c.texts.size(); ++i) features.push_back(AnnotaAt(60, 80));
        ChartLayout layout;
        // Offsets are known only after the chart has been written, so the texts are entered
        // between Load and Collect. Entering them before SetUp would lose them.
        Load(ChartOf({AnnotationLayer(features)}), &layout);
        ASSERT_EQ(layout.maps.size(), 1u);
        for (size_t i = 0; i < c.texts.size(); ++i)
            AnnotaTexts()[layout.maps[0].layers[0].features[i].offset] = c.texts[i];
        const std::vector<SPunctualData> all = Collect();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].category, Orvane::kPunctualAnnotation);
        EXPECT_EQ(all[0].x, 60 * kMetresPerPixel);
        EXPECT_EQ(all[0].value, 0.0f);
        // Gathered in the record's own order and not sorted here, so the comparison also proves
        // the order of the lines.
        std::vector<std::pair<int, std::string>> lines;
        for (const auto& item : all[0].items) {
            EXPECT_EQ(item.kind, annota);
            lines.emplace_back(item.dy, item.text.toUtf8());
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// With fishing data over community-depth coverage the view is collected
// (and quick info asked) twice; a real tile data set holds one empty
// community-depth tile, whose grid cell is the coverage, in the middle of a
// chart three cells wide, with three lit buoys inside the cell and three
// west of it.
class CommunityDepthCoverage : public PunctualCollection {
protected:
    static constexpr unsigned kRow = 1000;
    static constexpr unsigned kColumn = 1200;

    void SetUp() override {
        PunctualCollection::SetUp();
        // The key numbers the cells row by row. The same key names the tile file and gives the
        // extents of the cell, so the file and the coverage used for placing the buoys always
        // agree.
        const unsigned long key =
            (static_cast<unsigned long>(kRow) * Orvane::OrvTile::kColumnsPerRow + kColumn) * 16;
        ASSERT_TRUE(Orvane::OrvTile::AddDataSet(folder_, Orvane::DataOrigin::Installed));
        // Set only after the data set has been added, so that TearDown does not remove one that
        // was never registered.
        added_ = true;
        const std::filesystem::path rowFolder = tiles_.path() / "T08" / std::to_string(kRow);
        std::filesystem::create_directories(rowFolder);
        std::ofstream(rowFolder /
                      (Orvane::OrvTile::NameOfKey("T08", key).cString() + std::string(".ugd")))
            .close();
        ASSERT_TRUE(Orvane::OrvTile::ExtentsByTileID(Orvane::OrvTile::kGridT08, key,
                                                     cell_.lowerLeft, cell_.upperRight));
        x0_ = static_cast<int>(cell_.lowerLeft.x);
        y0_ = static_cast<int>(cell_.lowerLeft.y);
        w_ = static_cast<int>(cell_.upperRight.x) - x0_;
        h_ = static_cast<int>(cell_.upperRight.y) - y0_;
        std::vector<Feature> aids;
        // Inside buoys stand at 1/4, 3/8 and 1/2 of the cell's width, at half its height. Outside
        // ones stand half a width to the west, at 1/4, 1/2 and 3/4 of the height. They are stored
        // alternately, so a result with all inside buoys first cannot simply follow the order in
        // the chart.
        for (int i = 0; i < 3; ++i) {
            Feature inside = LitBuoy(0, 0);
            inside.origin = {x0_ + w_ / 4 + i * w_ / 8, y0_ + h_ / 2, 1, 1};
            Feature outside = LitBuoy(0, 0);
            outside.origin = {x0_ - w_ / 2, y0_ + h_ / 4 + i * h_ / 4, 1, 1};
            aids.push_back(inside);
            aids.push_back(outside);
        }
        ChartSpec spec = ChartOf({NavaidLayer(aids)});
        // ChartOf fits its map to the ordinary test tile, so the extents and the map corners are
        // both moved here to one cell beyond the coverage on each side.
        spec.info.extents = {x0_ - w_, y0_ - h_, x0_ + 2 * w_, y0_ + 2 * h_};
        spec.maps[0].x1 = x0_ - w_;
        spec.maps[0].y1 = y0_ - h_;
        spec.maps[0].x2 = x0_ + 2 * w_;
        spec.maps[0].y2 = y0_ + 2 * h_;
        Load(spec);
        draw_.SetFishingDataFlag(true);
        draw_.SetFathomweavesMode(1);
    }
    void TearDown() override {
        if (added_) Orvane::OrvTile::RemoveDataSet(folder_);
        PunctualCollection::TearDown();
    }
    // Selects the full three-by-three-cell chart, so that both groups of buoys are in view.
    void SelectAll() {
        ASSERT_GE(draw_.SelectMaps(OrvGeoPoint(x0_ - w_, y0_ - h_),
                                   OrvGeoPoint(x0_ + 2 * w_, y0_ + 2 * h_), false),
                  0);
    }

    testsupport::TempDir tiles_;
    // Initialised from tiles_, which must therefore be declared before it.
    UNI::String folder_{tiles_.path().string()};
    bool added_ = false;
    Orvane::OrvGeoRect cell_;
    int x0_ = 0;
    int y0_ = 0;
    int w_ = 0;
    int h_ = 0;
};

TEST_F(CommunityDepthCoverage, CollectionMergeKeepsToTheCapacity) {
    // Records inside the coverage come first and those outside take what room is left: a capacity
    // of 4 gives 3 and 1, while 3 or 2 leaves no room for any outside.
    const struct {
        int capacity;
        int inside;
        int outside;
    } kCases[] = {{64, 3, 3}, {4, 3, 1}, {3, 3, 0}, {2, 2, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.capacity);
        SelectAll();
        // The caller's array is followed by records the merge must not touch.
        std::vector<SPunctualData> out(static_cast<size_t>(c.capacity) + 2);
        out[static_cast<size_t>(c.capacity)].category = -7;
        int count = c.capacity;
        EXPECT_TRUE(draw_.RetrievePunctualDataWithFishingLogic(out.data(), &count, 0, kPoints, true,
                                                               false));
        ASSERT_EQ(count, c.inside + c.outside);
        EXPECT_EQ(out[static_cast<size_t>(c.capacity)].category, -7);
        for (int i = 0; i < count; ++i) {
            // The index must match the position: the first c.inside records lie in the cell and
            // the others do not. Each still has its buoy, topmark and light, so the merge moves
            // whole records.
            EXPECT_EQ(cell_.Contains(OrvGeoPoint(out[i].x, out[i].y)), i < c.inside) << i;
            EXPECT_EQ(out[i].items.size(), 3u);
        }
        // The flags the merge lowers are back.
        EXPECT_TRUE(draw_.GetFishingDataFlag());
    }
}

// Both searches see the buoy under the tap; it is told once: inside the
// coverage by the search without fishing data, outside it by the one
// without the community-depth layer.
TEST_F(CommunityDepthCoverage, QuickInfoTellsABuoyOnceOnEitherSideOfTheCoverage) {
    SelectAll();
    for (const bool inCell : {true, false}) {
        SCOPED_TRACE(inCell);
        // These repeat the origins of the first inside and the first outside buoy from SetUp and
        // must change together with them.
        const int x = inCell ? x0_ + w_ / 4 : x0_ - w_ / 2;
        const int y = inCell ? y0_ + h_ / 2 : y0_ + h_ / 4;
        Orvane::OrvList<Orvane::OrvFeatureInfo*> list;
        // The third argument is w_ / 64, an eighth of the w_ / 8 gap between inside buoys, so a
        // tap on one buoy does not take in its neighbour.
        ASSERT_TRUE(draw_.QuickInfo(x, y, w_ / 64, list, Orvane::OrvFeatureFilter(), false));
        ASSERT_EQ(list.size(), 1u);
        const Orvane::OrvFeatureInfo& buoy = *list.front();
        EXPECT_EQ(buoy.GetCategoryID(), BOYLAT);
        EXPECT_EQ(cell_.Contains(OrvGeoPoint(buoy.GetGeoPositionX(), buoy.GetGeoPositionY())),
                  inCell);
        // The list holds plain pointers that the test has to delete. This comes after the last use
        // of buoy, which refers to the first of them.
        for (Orvane::OrvFeatureInfo* info : list) delete info;
        EXPECT_TRUE(draw_.GetFishingDataFlag());
    }
}

}  // namespace draw_punctual_collect
