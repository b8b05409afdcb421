// Quick info at a point, on charts written by the chart writer: points, then
// lines, then areas that the user's chart details show, meta objects never,
// the navigation-purpose area last and once; a full array ends the search;
// every return leaves the cache lock free and the view, layer 78 and the
// annotation rule as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/search/tests/chartlib_search_fixture.h"
#include "engine/portrayal/lcr_quick_search.h"
#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "tools/chartwriter/attribute_writer.h"

namespace Orvane {
namespace lcr_quick_search_test {

using namespace chartwriter;
using namespace searchfixture;

constexpr uint8_t kBOYLAT = 14;
constexpr uint8_t kLIGHTS = 71;
constexpr uint8_t kDEPCNT = 42;
constexpr uint8_t kDEPARE = 41;
constexpr uint8_t kMETA = 85;
constexpr uint8_t kNVPR = 212;
constexpr uint8_t kANNOTE = 220;
constexpr int kBuoyGroup = 8;  // the layer group that shows buoys
constexpr uint32_t kAll = kLcrQuickPoints | kLcrQuickLines | kLcrQuickAreas | kLcrQuickNoScale;

// Counts the portrayal's cache-lock calls while the library does the work.
int gLockDepth = 0;
// gLocks counts the locks taken since SetUp, and so how many search steps ran; gLockDepth must be
// 0 again after each search.
int gLocks = 0;
// Forwards to the default table, so the library's own cache lock is still taken and only the
// counting is added.
void CountedLock() {
    ++gLocks;
    ++gLockDepth;
    PltkDefaultChartAccess().lock_cache();
}
void CountedUnlock() {
    --gLockDepth;
    PltkDefaultChartAccess().unlock_cache();
}

// Gives each test a chart with one map, a renderer and a chart access table that counts locks.
// Search runs the function under test and returns the classes found; results_ keeps the full
// records for closer checks.
class QuickSearchTest : public ChartReaderTest {
protected:
    void SetUp() override {
        PltkChartAccess counted = PltkDefaultChartAccess();
        counted.lock_cache = CountedLock;
        counted.unlock_cache = CountedUnlock;
        // The former table is kept so that TearDown can put it back; otherwise the counting
        // functions would stay in place for later tests.
        saved_ = PltkSetChartAccess(&counted);
        gLockDepth = 0;
        gLocks = 0;
        // 0 in each group lets the map's points, lines and areas be found;
        // UserSettingsHideFeatures sets one group to 1 and expects its features to vanish.
        for (int g = 0; g < static_cast<int>(kLayerGroupCount); ++g) {
            pltk_.GetLayerController().setLayerGroupItem(static_cast<eLayerGroup>(g), 0);
        }
        quick_.renderer = &pltk_;

        ChartSpec spec;
        MapSpec map = SearchMap();
        // Each geometry has something to find at (1000, 1000): a buoy there and a light 2 m away,
        // a contour through it and two areas around it. The meta point 1 m away must stay out. The
        // order matters, as a test reads the layer with code 88 as layers[4].
        map.layers = {
            MakeLayer(37, {{Line(spec, kDEPCNT, {{990, 1000}, {1010, 1000}}), {}}}),
            MakeLayer(38, {{Area(spec, kDEPARE, {Square(900, 900, 1100, 1100)}), {}}}),
            MakeLayer(76, {{Point(kMETA, Metres(1000, 1001)), {}}}),
            MakeLayer(78, {{Area(spec, kNVPR, {Square(900, 900, 1100, 1100)}), {}}}),
            MakeLayer(88, {{Point(kBOYLAT, Metres(1000, 1000)), {}},
                           {Point(kLIGHTS, Metres(1002, 1000)), {}}}),
        };
        spec.maps = {map};
        const uint32_t id = Register(spec, &layout_);
        ASSERT_EQ(SetupMap(id, layout_.maps[0].header, &map_), CH2_OK);
        map_.map.chartId = static_cast<uint16_t>(id);
        ctx_.map = &map_;
    }
    void TearDown() override {
        PltkSetChartAccess(&saved_);
        ChartReaderTest::TearDown();
    }

    // Searches at a map pixel; the classes found, in order.
    std::vector<int> Search(CH2_Point at, uint32_t flags, int capacity, uint32_t* status) {
        // One zeroed record more than the capacity: a write just past the end shows in it, and
        // data() points at a real element even for capacity 0.
        results_.assign(static_cast<std::size_t>(capacity) + 1, featureinfo2_tag{});
        int count = capacity;
        *status = lcr_quick_search(ctx_, &quick_, at.x, at.y, 20 * kPixelM, flags, results_.data(),
                                   &count);
        EXPECT_EQ(gLockDepth, 0);
        std::vector<int> classes;
        for (int i = 0; i < count; ++i)
            classes.push_back(results_[static_cast<std::size_t>(i)].cls);
        return classes;
    }

    PltkChartAccess saved_{};
    OrvPltk pltk_;
    LCR_QUICKINFO_CONTEXT quick_;
    MapContext2_tag map_{};
    PltkChartCtx ctx_;
    ChartLayout layout_;
    std::vector<featureinfo2_tag> results_;
};

TEST_F(QuickSearchTest, PointsLinesAreasThenThePurposeAreaOnce) {
    uint32_t status = 0;
    const std::vector<int> found = Search(Metres(1000, 1000), kAll, 20, &status);
    EXPECT_EQ(status, kLcrQuickOk);
    EXPECT_EQ(found, (std::vector<int>{kBOYLAT, kLIGHTS, kDEPCNT, kDEPARE, kNVPR}));
    // The records are the cursor's leading bytes at the hit.
    EXPECT_EQ(results_[0].layerCode, 88);
    EXPECT_EQ(results_[0].featureOffset, layout_.maps[0].layers[4].features[0].offset);
    EXPECT_EQ(results_[4].layerCode, 78);
    // One lock per geometry and one for the purpose area.
    EXPECT_EQ(gLocks, 4);
}

TEST_F(QuickSearchTest, UserSettingsHideFeatures) {
    // The light is expected to go with the buoy, so both answer to this one group.
    pltk_.GetLayerController().setLayerGroupItem(static_cast<eLayerGroup>(kBuoyGroup), 1);
    uint32_t status = 0;
    const std::vector<int> found =
        Search(Metres(1000, 1000), kLcrQuickPoints | kLcrQuickNoScale, 20, &status);
    // The purpose area covers this point too, but without kLcrQuickAreas it is not reported, so
    // nothing remains.
    EXPECT_EQ(status, kLcrQuickNothing);
    EXPECT_TRUE(found.empty());
}

// With no room at all the array counts as full once the points step ends: one lock is taken, and
// the status is kLcrQuickOk although no record is written.
TEST_F(QuickSearchTest, CapacityZeroStopsAfterThePoints) {
    uint32_t status = 0;
    EXPECT_TRUE(Search(Metres(1000, 1000), kAll, 0, &status).empty());
    EXPECT_EQ(status, kLcrQuickOk);
    EXPECT_EQ(gLocks, 1);
}

TEST_F(QuickSearchTest, AFullArrayDuringThePointsEndsTheSearch) {
    uint32_t status = 0;
    EXPECT_EQ(Search(Metres(1000, 1000), kAll, 1, &status), (std::vector<int>{kBOYLAT}));
    EXPECT_EQ(status, kLcrQuickOk);
    EXPECT_EQ(gLocks, 1);
    // The filter still holds the flags of the point search, so the line search was never prepared.
    EXPECT_EQ(quick_.search.filter.flags, kNearestPoints | kNearestSoundings | kNearestNoScale);
    EXPECT_EQ(results_[1].cls, 0);  // nothing written past the capacity
}

TEST_F(QuickSearchTest, AnnotationsOnlyOptionLeavesEveryOtherPointOut) {
    ChartSpec spec;
    MapSpec map = SearchMap();
    map.layers = {
        MakeLayer(88, {{Point(kBOYLAT, Metres(1000, 1000)), {}},
                       {Point(kLIGHTS, Metres(1002, 1000)), {}}}),
        MakeLayer(16, {{Point(kANNOTE, Metres(1001, 1000)), {}}}),
    };
    spec.maps = {map};
    ChartLayout layout;
    const uint32_t id = Register(spec, &layout);
    MapContext2_tag annotated{};
    ASSERT_EQ(SetupMap(id, layout.maps[0].header, &annotated), CH2_OK);
    annotated.map.chartId = static_cast<uint16_t>(id);
    ctx_.map = &annotated;
    uint32_t status = 0;
    const uint32_t points = kLcrQuickPoints | kLcrQuickNoScale;
    // The annotation 1 m away comes after the light 2 m away, and its layer code 16 after 88:
    // points are sorted neither by distance nor by layer code.
    EXPECT_EQ(Search(Metres(1000, 1000), points, 20, &status),
              (std::vector<int>{kBOYLAT, kLIGHTS, kANNOTE}));
    EXPECT_EQ(Search(Metres(1000, 1000), points | kLcrQuickAnnotationsOnly, 20, &status),
              (std::vector<int>{kANNOTE}));
    EXPECT_EQ(status, kLcrQuickOk);
    // Only the points are narrowed: lines and areas are searched as ever.
    ctx_.map = &map_;
    // map_ holds no annotation, so the narrowing leaves no points at all; the contour, the depth
    // area and the purpose area still come.
    EXPECT_EQ(Search(Metres(1000, 1000), kAll | kLcrQuickAnnotationsOnly, 20, &status),
              (std::vector<int>{kDEPCNT, kDEPARE, kNVPR}));
}

TEST_F(QuickSearchTest, LineSearchAlone) {
    uint32_t status = 0;
    // Both areas around the point stay out: the purpose area is not added when lines alone are
    // asked for.
    EXPECT_EQ(Search(Metres(1000, 1000), kLcrQuickLines | kLcrQuickNoScale, 20, &status),
              (std::vector<int>{kDEPCNT}));
    EXPECT_EQ(status, kLcrQuickOk);
    EXPECT_TRUE(Search(Metres(3000, 3000), kLcrQuickLines | kLcrQuickNoScale, 20, &status).empty());
    EXPECT_EQ(status, kLcrQuickNothing);
}

TEST_F(QuickSearchTest, MetaObjectsAreNeverPoints) {
    uint32_t status = 0;
    // The search point lies exactly on the meta point, the nearest feature of all. The buoy 1 m
    // away and the light about 2.2 m away are found, the meta point is not.
    const std::vector<int> found =
        Search(Metres(1000, 1001), kLcrQuickPoints | kLcrQuickNoScale, 20, &status);
    EXPECT_EQ(found, (std::vector<int>{kBOYLAT, kLIGHTS}));
}

// A missing map, whether an empty context or a null pointer, counts as nothing found; a missing
// renderer counts as a bad argument.
TEST_F(QuickSearchTest, NoMapAnswersNothing) {
    MapContext2_tag empty{};
    ctk2r_InitMapContext(&empty, 256, 256);
    ctx_.map = &empty;
    uint32_t status = 0;
    EXPECT_TRUE(Search(Metres(1000, 1000), kAll, 5, &status).empty());
    EXPECT_EQ(status, kLcrQuickNothing);
    EXPECT_EQ(gLocks, 0);
    ctx_.map = nullptr;
    EXPECT_TRUE(Search(Metres(1000, 1000), kAll, 5, &status).empty());
    EXPECT_EQ(status, kLcrQuickNothing);
    ctx_.map = &map_;
    quick_.renderer = nullptr;
    EXPECT_TRUE(Search(Metres(1000, 1000), kAll, 5, &status).empty());
    EXPECT_EQ(status, kLcrQuickBadArgs);
}

TEST_F(QuickSearchTest, EveryReturnRestoresTheContext) {
    struct Case {
        const char* what;
        CH2_Point at;
        uint32_t flags;
        int capacity;
        uint32_t status;
    };
    // The capacities lead to different exits. A full result has five records: two points, a
    // contour, a depth area and the purpose area. So 1 fills up among the points, 3 with the
    // contour, 4 with the depth area, and 20 does not fill. 0x8105 is an error by the rule of
    // PltkIsError, as its top four bits are 0.
    const Case kCases[] = {
        {"all", Metres(1000, 1000), kAll, 20, kLcrQuickOk},
        {"full after points", Metres(1000, 1000), kAll, 1, kLcrQuickOk},
        {"full after lines", Metres(1000, 1000), kAll, 3, kLcrQuickOk},
        {"full after areas", Metres(1000, 1000), kAll, 4, kLcrQuickOk},
        {"nothing", Metres(3000, 3000), kAll, 20, kLcrQuickNothing},
        // Beyond the projection's latitudes: the corner conversion fails.
        {"error", CH2_Point{0, 2000000000}, kAll, 20, 0x8105u},
    };
    // In the second pass layer 78 is switched on after each search, so every case but the first
    // starts with it on; that one starts with the state the first pass left.
    for (const bool purposeOn : {false, true}) {
        for (const Case& c : kCases) {
            int minBefore = 0, maxBefore = 0, minAfter = 0, maxAfter = 0;
            OrvPltkLayer& layer = pltk_.GetLayerController();
            const bool ruleBefore = layer.getFeatureConfig(kLcrANNOTA, 16, minBefore, maxBefore);
            const MapView2_tag view = map_.view;
            uint32_t status = 0;
            Search(c.at, c.flags, c.capacity, &status);
            // The renderer's settings switch layer 78 off; set the state to
            // keep for the next search.
            if (purposeOn) ch2_SetLayerOn(&map_, 78);
            EXPECT_EQ(status, c.status) << c.what;
            EXPECT_EQ(gLockDepth, 0) << c.what;
            EXPECT_EQ(std::memcmp(&view, &map_.view, sizeof view), 0) << c.what;
            EXPECT_EQ(layer.getFeatureConfig(kLcrANNOTA, 16, minAfter, maxAfter), ruleBefore);
            EXPECT_EQ(minAfter, minBefore) << c.what;
            EXPECT_EQ(maxAfter, maxBefore) << c.what;
        }
    }
}

TEST_F(QuickSearchTest, LayerSeventyEightKeepsItsState) {
    // A renderer whose settings leave layer 78 alone shows that the search
    // puts it back as it found it, on and off.
    for (const int on : {0, 1}) {
        PltkChartAccess keep78 = PltkChart();
        // Reports success for layer 78 without touching it and passes other codes on; otherwise
        // the settings would switch the layer off, and the on case would prove nothing about the
        // search.
        keep78.set_layer_off = [](MapContext2_tag* m, int code) -> uint32_t {
            return code == 78 ? CH2_OK : ch2_SetLayerOff(m, code);
        };
        const PltkChartAccess before = PltkSetChartAccess(&keep78);
        if (on) {
            ch2_SetLayerOn(&map_, 78);
        } else {
            ch2_SetLayerOff(&map_, 78);
        }
        uint32_t status = 0;
        const std::vector<int> found = Search(Metres(1000, 1000), kAll, 20, &status);
        EXPECT_EQ(ch2_IsLayerOn(&map_, 78), on);
        // The purpose area comes once, from the final step only.
        EXPECT_EQ(std::count(found.begin(), found.end(), kNVPR), 1) << on;
        EXPECT_EQ(found.back(), kNVPR);
        PltkSetChartAccess(&before);
    }
}

// Texts stored in the chart that holds the map, read by an item's text
// number above the built-in ones.
class ChartTextTest : public ChartReaderTest {};

// Writes two texts into a chart and reads them back by number, first directly, then through an
// attribute item. The map context gets just the chart id and no map is set up: the lookup needs
// the chart and the resource context, not a map.
TEST_F(ChartTextTest, TextNumbersAboveEightReadTheChartsTexts) {
    TextLanguage local{"LL", true, {}, {}};
    local.records.push_back(
        {{WideText(10, u"Harbour"), WideText(11, u"\u00C5land \u2693")}, {}, {}});
    const uint32_t id = Register(WriteChartWithTexts(ChartSpec{}, {local}, nullptr, 0));
    MapContext2_tag map{};
    ctk2r_InitMapContext(&map, 256, 256);
    map.map.chartId = static_cast<uint16_t>(id);
    auto resources = std::make_unique<ResourceContext2_tag>();
    ctk2r_InitResourceContext(resources.get());
    PltkChartCtx ctx;
    ctx.map = &map;
    ctx.resource = resources.get();
    LucidorRuler ruler;
    ruler.SetLanguageCode(kLucidorEnglish);
    struct Case {
        int index;
        const char* text;
    };
    // Text 11 is stored as UTF-16 and must come back as UTF-8: U+00C5 becomes C3 85 and U+2693
    // becomes E2 9A 93. Number 12 is not among the stored texts, 0x10000 does not fit 16 bits and
    // -1 is negative; each gives an empty text. 2 is a built-in text.
    const Case kCases[] = {{10, "Harbour"}, {11, "\xC3\x85land \xE2\x9A\x93"},
                           {12, ""},        {0x10000, ""},
                           {2, "Unknown"},  {-1, ""}};
    for (const Case& c : kCases) {
        EXPECT_EQ(lcr_GetResourceText(ctx, ruler, c.index), c.text) << c.index;
    }
    PltkObjectDescrItem item;
    // The item's value is a text number, not a text: with this valueType the 10 is looked up among
    // the chart's texts.
    item.header = kPltkItemAttribute;
    item.code = kLcrOBJNAM;
    item.valueType = kPltkValueResourceText;
    item.value.setValue(10);
    EXPECT_EQ(lcr_getstring_from_attrib_value(ctx, ruler, item, true), "Harbour");
    // Without the chart's texts nothing is read.
    ctx.resource = nullptr;
    EXPECT_EQ(lcr_GetResourceText(ctx, ruler, 10), "");
}

}  // namespace lcr_quick_search_test
}  // namespace Orvane
