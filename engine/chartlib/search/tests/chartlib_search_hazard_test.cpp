// Route corridor hazard search over charts written by the chart writer:
// depth and height comparisons with their units and stand-in values,
// attribute conditions, the geometry tests of points, lines and areas, the
// first-hazard mode, the resumable protocol over the maps of a chart, and
// default searches with different categories running at the same time.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/search/ac_default_categories.h"
#include "engine/chartlib/search/ac_hazard_search.h"
#include "engine/chartlib/search/tests/chartlib_search_codes.h"
#include "engine/chartlib/search/tests/chartlib_search_fixture.h"

using namespace chartwriter;
using namespace searchfixture;

namespace {

using search_codes::kDEPARE;
using search_codes::kUNIQID;

constexpr uint8_t kACHARE = 1, kWRECKS = 159, kBRIDGE = 17, kCBLOHD = 25, kRESARE = 120,
                  kSOUNDG = 136, kLNDARE = 74;
constexpr int kDRVAL1 = 82, kVALSOU = 143, kVERCCL = 145, kVERCLR = 146, kVERCOP = 147,
              kVERCSA = 148, kRESTRN = 120, kCATREA = 52;

// One switch per default category, in the order ac_GetDefaultCategories reads them. Tests that
// need a single category pass an array of the same length with one 1 in it.
constexpr int kAll[kAcDefaultCategories] = {1, 1, 1, 1, 1, 1};

// A corridor given in map pixels of SearchMap().
struct Corridor {
    // The points are converted to map metres first and the polygon then refers to the vector's
    // storage, so points must not grow or be reassigned afterwards. A copied Corridor would still
    // refer to the points of the one it was copied from. The ring is left open: the last point is
    // not a repeat of the first.
    explicit Corridor(const Pixels& px) {
        for (const auto& [x, y] : px) points.push_back(Metres(x, y));
        polygon = ac_polygon_tag{points.data(), static_cast<int32_t>(points.size())};
    }
    std::vector<CH2_Point> points;
    ac_polygon_tag polygon{};
};

// The corridor most tests use: pixels 1500..2000 on both axes.
const Pixels kSquareCorridor = {{1500, 1500}, {2000, 1500}, {2000, 2000}, {1500, 2000}};

// A result record together with the hit array it writes to; the Results object must outlive the
// searches that use it. It starts as a fresh collecting search: collect and started are 1, and the
// value-initialised rest of the record leaves the count and the resume fields at 0. The resume
// tests set started to 0 to continue from the saved place.
struct Results {
    explicit Results(int capacity) : hits(static_cast<size_t>(capacity)) {
        record = std::make_unique<ac_search_result_tag>();
        record->collect = 1;
        record->started = 1;
        record->capacity = capacity;
        record->hits = hits.data();
    }
    std::vector<ac_search_hit_tag> hits;
    std::unique_ptr<ac_search_result_tag> record;
};

class HazardSearchTest : public ChartReaderTest {
protected:
    // Writes a chart of one map holding the given layers and returns its id. The map list of spec
    // is replaced but its coordinate records are kept, so the lines and areas in the layers must
    // have been made with this same spec, or their segments would refer to other records. The
    // layout_ member then describes this chart alone.
    uint32_t Build(ChartSpec& spec, std::vector<Layer> layers) {
        MapSpec map = SearchMap();
        map.layers = std::move(layers);
        spec.maps = {map};
        return Register(spec, &layout_);
    }

    // Takes the map header's place from layout_, so it fits only the chart built last. A failed
    // ASSERT here leaves this helper but not the calling test, which goes on with the context as
    // it stands.
    void SetUpChart(uint32_t chartId, MapContext2_tag* ctx) {
        ASSERT_EQ(SetupMap(chartId, layout_.maps[0].header, ctx), CH2_OK);
        ctx->map.chartId = static_cast<uint16_t>(chartId);
    }

    // Runs the default categories over the one map of ctx. All category slots are passed,
    // switched-off ones included, since the enabled flags are already worked into them. The
    // categories and pointers live on this stack frame, which is enough because the search has
    // returned before they go.
    uint32_t SearchDefault(MapContext2_tag* ctx, const Corridor& corridor, SafetyValues safety,
                           Results& results, int* found, const int* enabled = kAll) {
        ac_search_category_tag categories[kAcDefaultCategories];
        ac_GetDefaultCategories(enabled, categories);
        ac_search_category_tag* pointers[kAcDefaultCategories];
        for (int i = 0; i < kAcDefaultCategories; ++i) pointers[i] = &categories[i];
        return ac_SearchXF2Objects(ctx, kAcDefaultCategories, pointers, &safety, &corridor.polygon,
                                   results.record.get(), found);
    }

    // One chart with one layer; runs the default search over kSquareCorridor.
    bool FindsHazard(uint8_t layerCode, std::vector<Spec> specs, SafetyValues safety,
                     uint8_t unitBits = 0, ChartSpec spec = {}) {
        // The spec came in by value, so the caller must have added its lines and areas before the
        // call; coordinates added later would not reach this chart.
        const uint32_t id = Build(spec, {MakeLayer(layerCode, std::move(specs), unitBits)});
        MapContext2_tag ctx{};
        SetUpChart(id, &ctx);
        Results results(8);
        // Starting from -1 shows whether the search sets the flag at all: left untouched, it would
        // differ from the count of 0 below and fail the test.
        int found = -1;
        EXPECT_EQ(SearchDefault(&ctx, Corridor(kSquareCorridor), safety, results, &found), CH2_OK);
        // The two agree only because the charts passed to this helper hold one feature. With more
        // hits the count rises while found stays 1.
        EXPECT_EQ(results.record->count, found);
        return found == 1;
    }

    // Reads the chart's map list through its id alone. The caller owns the returned directory and
    // releases it with ch2_FreeMapDirectory.
    MapDirectory2_tag LoadDirectory(uint32_t chartId) {
        MapDirectory2_tag dir{};
        ch2_ClearMapDirectory(&dir);
        ChartRef2_tag chart{};
        chart.pos.chartId = chartId;
        int count = 0;
        EXPECT_EQ(ch2_LoadMapDirectory(&chart, &dir, &count), CH2_OK);
        return dir;
    }

    ChartLayout layout_;
};

// The corridor lies wholly inside the area, so the depth alone decides. The comparison includes
// equality: 3.0 at a safety depth of 3.0 is a hazard. The unit cases would turn out the other way
// if the stored numbers were compared as they are: 10 is above 4, yet 10 ft is 3.048 m and a
// hazard at 4 m, while 2 is below 3.5, yet 2 fathoms are 3.6576 m and clear.
TEST_F(HazardSearchTest, DepthAreaIsComparedInMetresWhateverItsUnit) {
    struct Case {
        const char* name;
        uint8_t unitBits;
        double drval1;
        double safetyDepth;
        bool hazard;
    };
    const Case cases[] = {
        {"3.0 m at 3.0", 0, 3.0, 3.0, true},
        {"3.0 m at 2.9", 0, 3.0, 2.9, false},
        {"10 ft (3.048 m) at 4 m", 1, 10.0, 4.0, true},
        {"10 ft at 3 m", 1, 10.0, 3.0, false},
        {"2 fathoms (3.6576 m) at 4 m", 2, 2.0, 4.0, true},
        {"2 fathoms at 3.5 m", 2, 2.0, 3.5, false},
    };
    for (const Case& c : cases) {
        ChartSpec spec;
        Feature area = Area(spec, kDEPARE, {Square(1000, 1000, 3000, 3000)});
        EXPECT_EQ(FindsHazard(38, {{area, {Num(kDRVAL1, c.drval1)}}}, {c.safetyDepth, 0.0},
                              c.unitBits, spec),
                  c.hazard)
            << c.name;
    }
}

// A depth of 1.0 against a safety depth of 5.0 makes the area dangerous in both cases, so only the
// geometry differs. No ring edge touches either corridor: 1500 to 2000 lies within the hole of
// 1400 to 2600, and 1100 to 1300 lies between the outline at 1000 and the hole at 1400. The hit
// then takes the last point read, which is the closing point (1400, 1400) of the second ring.
TEST_F(HazardSearchTest, CorridorInsideAnAreaIsAHazardUnlessInItsHole) {
    struct Case {
        const char* name;
        Pixels corridor;
        bool hazard;
        std::pair<int, int> at;  // last outline point read
    };
    const Case cases[] = {
        {"in the hole", kSquareCorridor, false, {0, 0}},
        {"between outline and hole",
         {{1100, 1100}, {1300, 1100}, {1300, 1300}, {1100, 1300}},
         true,
         {1400, 1400}},
    };
    for (const Case& c : cases) {
        ChartSpec spec;
        Feature area =
            Area(spec, kDEPARE, {Square(1000, 1000, 3000, 3000), Square(1400, 1400, 2600, 2600)});
        const uint32_t id = Build(spec, {MakeLayer(38, {{area, {Num(kDRVAL1, 1.0)}}})});
        MapContext2_tag ctx{};
        SetUpChart(id, &ctx);
        Results results(4);
        int found = -1;
        EXPECT_EQ(SearchDefault(&ctx, Corridor(c.corridor), {5.0, 0.0}, results, &found), CH2_OK)
            << c.name;
        EXPECT_EQ(found == 1, c.hazard) << c.name;
        if (c.hazard) {
            ASSERT_EQ(results.record->count, 1) << c.name;
            const CH2_Point at = Metres(c.at.first, c.at.second);
            EXPECT_EQ(results.hits[0].x, at.x) << c.name;
            EXPECT_EQ(results.hits[0].y, at.y) << c.name;
            EXPECT_EQ(results.hits[0].feature.cls, kDEPARE) << c.name;
            EXPECT_EQ(results.hits[0].layer.layerCode, 38) << c.name;
        }
    }
}

// No outline vertex lies in the corridor and the corridor is not enclosed, so the crossing of
// edges has to find this hazard. The position reported is the start of the crossing edge, not the
// point of intersection, which would have y 2000 or 1500.
TEST_F(HazardSearchTest, AreaOutlineCrossingTheCorridorIsAHitAtTheCrossingEdge) {
    ChartSpec spec;
    Feature area = Area(spec, kLNDARE, {Square(1800, 1000, 3000, 3000)});
    const uint32_t id = Build(spec, {MakeLayer(62, {{area, {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    Results results(4);
    int found = 0;
    EXPECT_EQ(SearchDefault(&ctx, Corridor(kSquareCorridor), {5.0, 0.0}, results, &found), CH2_OK);
    ASSERT_EQ(results.record->count, 1);
    // The outline's last edge (1800,3000)-(1800,1000) crosses the corridor.
    EXPECT_EQ(results.hits[0].x, Metres(1800, 3000).x);
    // y 3000 lies outside the corridor, which ends at 2000, so a hit's position need not be inside
    // the corridor.
    EXPECT_EQ(results.hits[0].y, Metres(1800, 3000).y);
}

// Lines cross kSquareCorridor from west to east with no vertex in its box.
const Pixels kCrossingLine = {{1200, 1750}, {2300, 1750}};

// Each chart holds one feature, so an attribute left out of attrs is absent from the layer's class
// entry as well, not stored as a missing marker. The safety values are picked so that a wrong
// substitute shows: a wreck without VALSOU counts even at 0.1 m, and a bridge with no clearance
// even at 1.0 m. With VERCCL 30 and VERCLR 5 at a height of 15 the bridge is clear, which proves
// that VERCCL goes first.
TEST_F(HazardSearchTest, MissingValuesAreReplacedOrMakeAHazard) {
    struct Case {
        const char* name;
        uint8_t layerCode;
        uint8_t cls;
        bool point;
        std::vector<AttrValue> attrs;
        SafetyValues safety;
        bool hazard;
    };
    const Case cases[] = {
        {"wreck without VALSOU", 176, kWRECKS, true, {}, {0.1, 0.0}, true},
        {"wreck with VALSOU deeper than safety",
         176,
         kWRECKS,
         true,
         {Num(kVALSOU, 10.0)},
         {5.0, 0.0},
         false},
        {"wreck with VALSOU shallower than safety",
         176,
         kWRECKS,
         true,
         {Num(kVALSOU, 2.0)},
         {5.0, 0.0},
         true},
        {"bridge without VERCCL judged by VERCLR, clear",
         33,
         kBRIDGE,
         false,
         {Num(kVERCLR, 20.0)},
         {0.0, 15.0},
         false},
        {"bridge without VERCCL judged by VERCLR, low",
         33,
         kBRIDGE,
         false,
         {Num(kVERCLR, 20.0)},
         {0.0, 25.0},
         true},
        {"bridge judged by VERCOP", 33, kBRIDGE, false, {Num(kVERCOP, 20.0)}, {0.0, 15.0}, false},
        {"bridge with VERCCL",
         33,
         kBRIDGE,
         false,
         {Num(kVERCCL, 30.0), Num(kVERCLR, 5.0)},
         {0.0, 15.0},
         false},
        {"bridge without any clearance", 33, kBRIDGE, false, {}, {0.0, 1.0}, true},
        {"overhead cable judged by VERCLR, clear",
         25,
         kCBLOHD,
         false,
         {Num(kVERCLR, 20.0)},
         {0.0, 15.0},
         false},
        {"overhead cable judged by VERCLR, low",
         25,
         kCBLOHD,
         false,
         {Num(kVERCLR, 20.0)},
         {0.0, 25.0},
         true},
        {"overhead cable with VERCSA", 25, kCBLOHD, false, {Num(kVERCSA, 10.0)}, {0.0, 15.0}, true},
    };
    for (const Case& c : cases) {
        // MakeLayer would report an unlisted attribute but then drop it, and the case would run as
        // one with a missing value. Stopping here keeps that from being taken for a result of the
        // search.
        ASSERT_TRUE(ClassListHolds(c.cls, c.attrs)) << c.name;
        ChartSpec spec;
        // Both shapes meet the corridor, the point at its centre and the line across it, so the
        // attribute values alone decide the outcome. Line adds its coordinates to spec, so it must
        // run before spec is copied into FindsHazard.
        Feature f = c.point ? Point(c.cls, Metres(1750, 1750)) : Line(spec, c.cls, kCrossingLine);
        EXPECT_EQ(FindsHazard(c.layerCode, {{f, c.attrs}}, c.safety, 0, spec), c.hazard) << c.name;
    }
}

// The category asks for VALSOU but the feature carries only an identifier, so the depth has to
// come from the value stored with the point. That value follows the layer's unit too: 5 in metres
// is a hazard at 6 m and not at 4 m, and 10 in feet is 3.048 m, a hazard at 4 m and not at 3 m.
TEST_F(HazardSearchTest, SoundingWithoutValsouIsJudgedByItsOwnValue) {
    const ac_search_feature_info_tag soundings[] = {{kSOUNDG, -1, nullptr, kAcKindDepth, kVALSOU}};
    const ac_search_layer_details_tag layers[] = {{140, 0, 1, nullptr, soundings}};
    ac_search_category_tag category{1, 1, layers};
    ac_search_category_tag* categories[] = {&category};

    struct Case {
        uint8_t unitBits;
        uint16_t valueWord;  // scale 1: the value as is
        double safetyDepth;
        bool hazard;
    };
    const Case cases[] = {{0, 0x4005, 6.0, true},
                          {0, 0x4005, 4.0, false},
                          {1, 0x400A, 4.0, true},
                          {1, 0x400A, 3.0, false}};
    for (const Case& c : cases) {
        ChartSpec spec;
        Feature f = Point(kSOUNDG, Metres(1750, 1750), kPointValue);
        // Point leaves the value unset, so it is filled in here before MakeLayer copies the
        // feature into the layer.
        f.value = c.valueWord;
        const uint32_t id = Build(spec, {MakeLayer(140, {{f, {Num(kUNIQID, 5)}}}, c.unitBits)});
        MapContext2_tag ctx{};
        SetUpChart(id, &ctx);
        Results results(2);
        const SafetyValues safety{c.safetyDepth, 0.0};
        const Corridor corridor(kSquareCorridor);
        int found = -1;
        EXPECT_EQ(ac_SearchXF2Objects(&ctx, 1, categories, &safety, &corridor.polygon,
                                      results.record.get(), &found),
                  CH2_OK);
        EXPECT_EQ(found == 1, c.hazard)
            << "unit bits " << int(c.unitBits) << " safety " << c.safetyDepth;
    }
}

// Walks the first layer of the context's map and returns its features.
std::vector<featurecontext2_tag> FeaturesOfFirstLayer(MapContext2_tag* ctx) {
    // The result is empty when the layer cannot be read, and the loop ends on any status other
    // than CH2_OK, so callers assert the number of features before they index the list.
    std::vector<featurecontext2_tag> features;
    layercontext2_tag layer{};
    if (ch2_GetLayerWithLock(ctx, &layer, 1) != CH2_OK) return features;
    // The same feature context is handed back on each call because the walk continues from it;
    // clearing it inside the loop would start the walk over. The features come out in the order in
    // which MakeLayer was given them.
    featurecontext2_tag f{};
    while (ch2_GetFeatureWithLock(ctx, &layer, &f, 0) == CH2_OK) features.push_back(f);
    return features;
}

// Builds a condition against a list of exactly one element. The kind is a parameter, so that a
// test can ask with a kind that differs from the stored one.
ac_search_attribute_tag Condition(int code, uint8_t kind, uint8_t element, int32_t op) {
    ac_search_attribute_tag c{};
    c.info.code = static_cast<uint16_t>(code);
    c.info.kind = kind;
    c.info.value.count = 1;
    c.info.data[0] = element;
    c.op = op;
    return c;
}

// The safety depths are set against the heights so that a search using the wrong one fails: at
// depth 100 and height 9 a value of 10 m must be clear, and at depth 0 and height 3.1 a value of
// 10 ft (3.048 m) must be a hazard. As with depths, a value equal to the limit counts.
TEST_F(HazardSearchTest, HeightEntriesCompareWithTheSafetyHeight) {
    const ac_search_feature_info_tag heights[] = {{kDEPARE, -1, nullptr, kAcKindHeight, kDRVAL1}};
    // The entry gives 36 while the chart's layer is 38, and hazards are still expected, so the
    // search cannot be matching layers by equal codes alone.
    const ac_search_layer_details_tag layers[] = {{36, 0, 1, nullptr, heights}};
    ac_search_category_tag category{1, 1, layers};
    ac_search_category_tag* categories[] = {&category};
    struct Case {
        uint8_t unitBits;
        SafetyValues safety;
        bool hazard;
    };
    // 10 in metres, then in feet (3.048 m); the safety depth takes no part.
    const Case cases[] = {{0, {100.0, 10.0}, true},
                          {0, {100.0, 9.0}, false},
                          {1, {0.0, 3.1}, true},
                          {1, {100.0, 3.0}, false}};
    for (const Case& c : cases) {
        ChartSpec spec;
        Feature area = Area(spec, kDEPARE, {Square(1000, 1000, 3000, 3000)});
        const uint32_t id =
            Build(spec, {MakeLayer(38, {{area, {Num(kDRVAL1, 10.0)}}}, c.unitBits)});
        MapContext2_tag ctx{};
        SetUpChart(id, &ctx);
        const Corridor corridor(kSquareCorridor);
        Results results(2);
        int found = -1;
        EXPECT_EQ(ac_SearchXF2Objects(&ctx, 1, categories, &c.safety, &corridor.polygon,
                                      results.record.get(), &found),
                  CH2_OK);
        EXPECT_EQ(found == 1, c.hazard)
            << "unit bits " << int(c.unitBits) << " height " << c.safety.height;
    }
}

// A condition on a list holds as soon as one element satisfies it. Not-equal therefore holds for
// {3, 7} against 7, because of the 3, and does not mean that 7 is absent. The third area has no
// RESTRN of its own, but its neighbours do, so MakeLayer stores the missing marker for it, and
// even not-equal fails on that.
TEST_F(HazardSearchTest, AttributeConditionsApplyTheirOperatorToTheFeatureValue) {
    ChartSpec spec;
    const Pixels ring = Square(1000, 1000, 3000, 3000);
    const uint32_t id =
        Build(spec, {MakeLayer(14, {{Area(spec, kACHARE, {ring}), {List(kRESTRN, {3, 7})}},
                                    {Area(spec, kACHARE, {ring}), {List(kRESTRN, {5})}},
                                    {Area(spec, kACHARE, {ring}), {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    const std::vector<featurecontext2_tag> features = FeaturesOfFirstLayer(&ctx);
    ASSERT_EQ(features.size(), 3u);

    struct Case {
        const char* name;
        int feature;
        ac_search_attribute_tag condition;
        int holds;
    };
    const Case cases[] = {
        {"{3, 7} holds 7", 0, Condition(kRESTRN, kAttrKindList, 7, kAcOpEqual), 1},
        {"{3, 7} does not hold 5", 0, Condition(kRESTRN, kAttrKindList, 5, kAcOpEqual), 0},
        {"{3, 7} has an element other than 7", 0,
         Condition(kRESTRN, kAttrKindList, 7, kAcOpNotEqual), 1},
        {"{3, 7} has an element above 6", 0, Condition(kRESTRN, kAttrKindList, 6, kAcOpGreater), 1},
        {"{3, 7} has none below 3", 0, Condition(kRESTRN, kAttrKindList, 3, kAcOpLess), 0},
        {"{3, 7} has one at or below 3", 0, Condition(kRESTRN, kAttrKindList, 3, kAcOpLessEqual),
         1},
        {"{5} has none at or above 7", 1, Condition(kRESTRN, kAttrKindList, 7, kAcOpGreaterEqual),
         0},
        {"kinds must agree", 0, Condition(kRESTRN, kAttrKindReal, 7, kAcOpEqual), 0},
        {"operator outside 0..5", 0, Condition(kRESTRN, kAttrKindList, 7, 6), 0},
        {"missing value, not a restricted area", 2,
         Condition(kRESTRN, kAttrKindList, 7, kAcOpNotEqual), 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 tells an answer of 0 from an output that was never written, which
        // matters for the mismatched kind and the unknown operator.
        int holds = -1;
        ac_CheckAttributes(&ctx, &features[static_cast<size_t>(c.feature)], &c.condition, &holds);
        EXPECT_EQ(holds, c.holds) << c.name;
    }

    // The entry category: only the anchorage area restricted by 7 or 8.
    Results results(4);
    int found = 0;
    // Only the third category is on. The three areas share one ring, so geometry admits them all
    // and the restriction alone leaves the first.
    const int entryOnly[kAcDefaultCategories] = {0, 0, 1, 0, 0, 0};
    EXPECT_EQ(
        SearchDefault(&ctx, Corridor(kSquareCorridor), {5.0, 5.0}, results, &found, entryOnly),
        CH2_OK);
    ASSERT_EQ(results.record->count, 1);
    // The areas coincide, so a position could not tell them apart; the feature's offset in the
    // file can.
    EXPECT_EQ(results.hits[0].feature.featureOffset, features[0].featureOffset);
}

// Neither area carries RESTRN, yet the condition asks for RESTRN 7. For this class the categories
// in CATREA answer instead: 9 satisfies the condition and 4 does not. An anchorage area with a
// missing RESTRN gets no such substitute, as the condition test above shows.
TEST_F(HazardSearchTest, RestrictedAreaWithoutRestrictionIsJudgedByItsCategories) {
    ASSERT_TRUE(ClassListHolds(kRESARE, {List(kCATREA, {})}));
    ChartSpec spec;
    const Pixels ring = Square(1000, 1000, 3000, 3000);
    const uint32_t id =
        Build(spec, {MakeLayer(118, {{Area(spec, kRESARE, {ring}), {List(kCATREA, {9})}},
                                     {Area(spec, kRESARE, {ring}), {List(kCATREA, {4})}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    const std::vector<featurecontext2_tag> features = FeaturesOfFirstLayer(&ctx);
    ASSERT_EQ(features.size(), 2u);
    const ac_search_attribute_tag restricted = Condition(kRESTRN, kAttrKindList, 7, kAcOpEqual);
    int holds = -1;
    ac_CheckAttributes(&ctx, &features[0], &restricted, &holds);
    EXPECT_EQ(holds, 1);
    ac_CheckAttributes(&ctx, &features[1], &restricted, &holds);
    EXPECT_EQ(holds, 0);
}

// At y 1800 the closing edge is at x 1400, so the line's start at 1100 is outside; at y 1500 it is
// at 1250, so the line's end at 1300 is inside. The line passes the edge near (1271, 1543). The
// expected hit is the start of the crossing segment, so a hit taken from the inner vertex would
// fail here.
TEST_F(HazardSearchTest, LineCrossingOnlyTheClosingEdgeIsAHazard) {
    // The closing edge joins (1500,2000) to (1000,1000); the line's first
    // vertex in the corridor's box lies west of it, outside the corridor.
    const Pixels corridor = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1500, 2000}};
    const Pixels line = {{1100, 1800}, {1300, 1500}};
    ChartSpec spec;
    const uint32_t id = Build(spec, {MakeLayer(61, {{Line(spec, kLNDARE, line), {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    Results results(2);
    int found = 0;
    EXPECT_EQ(SearchDefault(&ctx, Corridor(corridor), {0.0, 0.0}, results, &found), CH2_OK);
    ASSERT_EQ(results.record->count, 1);
    EXPECT_EQ(results.hits[0].x, Metres(1100, 1800).x);
    EXPECT_EQ(results.hits[0].y, Metres(1100, 1800).y);
}

// The first segment already crosses the west side near (1500, 1571), but its start lies outside
// the corridor's box. The hit must be the vertex (1700, 1800), not the segment's start at x 1000.
TEST_F(HazardSearchTest, LineVertexInsideTheCorridorIsTheHit) {
    ChartSpec spec;
    const uint32_t id = Build(
        spec,
        {MakeLayer(61, {{Line(spec, kLNDARE, {{1000, 1000}, {1700, 1800}, {1800, 1800}}), {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    Results results(2);
    int found = 0;
    SearchDefault(&ctx, Corridor(kSquareCorridor), {0.0, 0.0}, results, &found);
    ASSERT_EQ(results.record->count, 1);
    EXPECT_EQ(results.hits[0].x, Metres(1700, 1800).x);
}

// Both objects lack any depth or height and would be hazards if they touched the corridor, so only
// their distance from it keeps them out. The search must still succeed and change found from -1 to
// 0.
TEST_F(HazardSearchTest, ObjectsAwayFromTheCorridorAreNoHazards) {
    ChartSpec spec;
    const uint32_t id =
        Build(spec, {MakeLayer(176, {{Point(kWRECKS, Metres(2500, 2500)), {}}}),
                     MakeLayer(61, {{Line(spec, kLNDARE, {{1000, 1000}, {1000, 3000}}), {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    Results results(2);
    int found = -1;
    EXPECT_EQ(SearchDefault(&ctx, Corridor(kSquareCorridor), {9.0, 9.0}, results, &found), CH2_OK);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(results.record->count, 0);
}

// Layers 3 and 5 hold the same line across the corridor, so reading either of them would add a
// second hit beside the wreck. The last call passes no categories and must succeed while setting
// found, still 1 from the first search, back to 0.
TEST_F(HazardSearchTest, CategoryAdmittingEverythingSkipsLayersWithoutGeometryTest) {
    ChartSpec spec;
    const uint32_t id =
        Build(spec, {MakeLayer(3, {{Line(spec, kLNDARE, kCrossingLine), {}}}),  // type 3
                     MakeLayer(4, {{Point(kWRECKS, Metres(1600, 1600)), {}}}),
                     MakeLayer(5, {{Line(spec, kLNDARE, kCrossingLine), {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    // The switch is set in the map context, not in the chart, and so must come after SetUpChart
    // and before the search.
    ch2_SetLayerOff(&ctx, 5);
    // A layer count of -1 with no list stands for all layers, in contrast to the counted lists of
    // the other tests.
    ac_search_category_tag everything{1, -1, nullptr};
    ac_search_category_tag* categories[] = {&everything};
    const SafetyValues safety{0.0, 0.0};
    const Corridor corridor(kSquareCorridor);
    Results results(4);
    int found = 0;
    EXPECT_EQ(ac_SearchXF2Objects(&ctx, 1, categories, &safety, &corridor.polygon,
                                  results.record.get(), &found),
              CH2_OK);
    // The switched-off line layer is not read either.
    ASSERT_EQ(results.record->count, 1);
    EXPECT_EQ(results.hits[0].layer.layerCode, 4);
    EXPECT_EQ(ac_SearchXF2Objects(&ctx, 0, categories, &safety, &corridor.polygon,
                                  results.record.get(), &found),
              CH2_OK);
    EXPECT_EQ(found, 0);
}

// With collect at 0 the caller learns only that a hazard exists. Both wrecks would qualify, and
// the array has room for them, so the count of 0 comes from the mode and not from a lack of hits
// or space.
TEST_F(HazardSearchTest, CollectZeroStopsAtTheFirstHazardRecordingNothing) {
    ChartSpec spec;
    const uint32_t id = Build(spec, {MakeLayer(176, {{Point(kWRECKS, Metres(1600, 1600)), {}},
                                                     {Point(kWRECKS, Metres(1700, 1700)), {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    Results results(4);
    results.record->collect = 0;
    int found = 0;
    EXPECT_EQ(SearchDefault(&ctx, Corridor(kSquareCorridor), {9.0, 9.0}, results, &found), CH2_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(results.record->count, 0);
}

// The refusal is reported by its own status, and found is still set to 0, so a caller that looks
// only at found does not read a stale value.
TEST_F(HazardSearchTest, EmptyCorridorIsRefused) {
    ChartSpec spec;
    const uint32_t id = Build(spec, {MakeLayer(176, {{Point(kWRECKS, Metres(1600, 1600)), {}}})});
    MapContext2_tag ctx{};
    SetUpChart(id, &ctx);
    Results results(1);
    int found = -1;
    EXPECT_EQ(SearchDefault(&ctx, Corridor({}), {9.0, 9.0}, results, &found), AC_ERR_EMPTY_POLYGON);
    EXPECT_EQ(found, 0);
}

// Runs the search through the chart's map directory instead of one prepared map context, since
// resuming needs a place in the list of maps. A test calls Wrecks once and then Search as often as
// it likes, with the place to resume from carried in the Results record.
class HazardResumeTest : public HazardSearchTest {
protected:
    // n wrecks inside the corridor, uniqid 101.., in one point layer.
    uint32_t Wrecks(int n) {
        ChartSpec spec;
        std::vector<Spec> specs;
        // The wrecks stand 50 pixels apart from x 1600, so up to eight of them stay inside the
        // corridor, the eighth at 1950. Position and identifier rise together: the third is at
        // 1700 with identifier 103.
        for (int i = 0; i < n; ++i)
            specs.push_back({Point(kWRECKS, Metres(1600 + 50 * i, 1600)), {Num(kUNIQID, 101 + i)}});
        const uint32_t id = Build(spec, {MakeLayer(176, specs)});
        dir_ = LoadDirectory(id);
        return id;
    }
    // The test framework calls this even after a failed ASSERT, so the directory is released on
    // that path too.
    void TearDown() override {
        ch2_FreeMapDirectory(&dir_);
        HazardSearchTest::TearDown();
    }
    uint32_t Search(Results& results, int* found) {
        const Corridor corridor(kSquareCorridor);
        const SafetyValues safety{9.0, 9.0};
        return ac_SearchInDefaultCategories(&dir_, kAll, &safety, &corridor.polygon,
                                            results.record.get(), found);
    }
    int32_t X(const Results& r, int i) const { return r.hits[static_cast<size_t>(i)].x; }

    MapDirectory2_tag dir_{};
};

// With room for two, the third wreck is found but not recorded: its map, identifier and position
// are saved, and the status says that there is more. Here found is 1 with two hits in the array,
// so it is a flag and not a number.
TEST_F(HazardResumeTest, FullArraySavesTheHazardAndTheResumeRecordsItFirst) {
    Wrecks(3);
    Results results(2);
    int found = 0;
    EXPECT_EQ(Search(results, &found), AC_MORE_HAZARDS);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(results.record->count, 2);
    EXPECT_EQ(X(results, 0), Metres(1600, 0).x);
    EXPECT_EQ(X(results, 1), Metres(1650, 0).x);
    EXPECT_EQ(results.record->resumeMapIndex, 0);
    EXPECT_EQ(results.record->savedUniqueId, 103u);
    EXPECT_EQ(results.record->savedX, Metres(1700, 0).x);

    // Clearing started asks for a continuation. The search then fills the array from its beginning
    // again, so the earlier hits must be used before this call, and it sets started back to 1.
    results.record->started = 0;
    EXPECT_EQ(Search(results, &found), CH2_OK);
    ASSERT_EQ(results.record->count, 1);
    EXPECT_EQ(X(results, 0), Metres(1700, 0).x);
    EXPECT_EQ(results.record->started, 1);
}

// The first search records 1600 and 1650 and saves the wreck at 1700. Once the saved identifier
// matches nothing, that wreck is not returned, but the one after it at 1750 must be: a vanished
// hazard costs at most itself and not the rest of the map.
TEST_F(HazardResumeTest, SavedHazardThatIsGoneDoesNotStopLaterHazards) {
    Wrecks(4);
    Results results(2);
    int found = 0;
    ASSERT_EQ(Search(results, &found), AC_MORE_HAZARDS);
    // The chart changed: the saved hazard no longer carries its identifier.
    results.record->savedUniqueId = 999;
    results.record->started = 0;
    EXPECT_EQ(Search(results, &found), CH2_OK);
    ASSERT_EQ(results.record->count, 1);
    EXPECT_EQ(X(results, 0), Metres(1750, 0).x);
}

// The chart has one map, so index 1 is just past the end and means that nothing is left: the
// search succeeds without hits, although the wreck lies in map 0. Index 2 and negative values are
// errors, and they leave the count and found at 0 as well.
TEST_F(HazardResumeTest, ResumeMapIndexMustLieWithinTheMapList) {
    Wrecks(1);
    struct Case {
        int32_t index;
        uint32_t want;
    };
    const Case cases[] = {{1, CH2_OK}, {2, AC_ERR_RESUME_INDEX}, {-1, AC_ERR_RESUME_INDEX}};
    for (const Case& c : cases) {
        Results results(2);
        results.record->started = 0;
        results.record->resumeMapIndex = c.index;
        int found = -1;
        EXPECT_EQ(Search(results, &found), c.want) << c.index;
        EXPECT_EQ(results.record->count, 0) << c.index;
        EXPECT_EQ(found, 0) << c.index;
    }
}

// Both threads search one directory and one corridor, each with a single category that can match
// only its own layer. If the default categories were kept in shared storage, one search could pick
// up the other's choice and report the wrong layer or a wrong number of hits; forty rounds give
// that a chance to show.
TEST_F(HazardSearchTest, DefaultSearchesWithDifferentCategoriesRunTogether) {
    ChartSpec spec;
    Feature area = Area(spec, kDEPARE, {Square(1000, 1000, 3000, 3000)});
    const uint32_t id = Build(spec, {MakeLayer(38, {{area, {Num(kDRVAL1, 1.0)}}}),
                                     MakeLayer(176, {{Point(kWRECKS, Metres(1600, 1600)), {}}})});
    MapDirectory2_tag dir = LoadDirectory(id);
    const Corridor corridor(kSquareCorridor);

    // The loop only counts failures, each thread in its own counter. The counters are read after
    // join, so they need no atomic type.
    auto run = [&](const int* enabled, uint8_t wantLayer, int* failures) {
        for (int i = 0; i < 40; ++i) {
            Results results(4);
            int found = 0;
            const SafetyValues safety{5.0, 5.0};
            const uint32_t status = ac_SearchInDefaultCategories(
                &dir, enabled, &safety, &corridor.polygon, results.record.get(), &found);
            if (status != CH2_OK || results.record->count != 1 ||
                results.hits[0].layer.layerCode != wantLayer)
                ++*failures;
        }
    };
    // These arrays reach the threads as plain pointers, so they must stay alive until both joins
    // are done.
    const int depthsOnly[kAcDefaultCategories] = {0, 1, 0, 0, 0, 0};
    const int wrecksOnly[kAcDefaultCategories] = {0, 0, 0, 0, 1, 0};
    int failuresA = 0;
    int failuresB = 0;
    std::thread a(run, depthsOnly, uint8_t{38}, &failuresA);
    std::thread b(run, wrecksOnly, uint8_t{176}, &failuresB);
    a.join();
    b.join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);

    // The same in one map whose context is fitted to the corridor.
    MapContext2_tag ctx{};
    // Here the map is set up from the directory entry instead of through SetUpChart, and the chart
    // id is filled in separately.
    ch2_SetMapHeader(&ctx, &dir.entries[0]);
    ctx.map.chartId = static_cast<uint16_t>(id);
    Results results(4);
    int found = 0;
    const SafetyValues safety{5.0, 5.0};
    EXPECT_EQ(ac_SearchInDefaultCategoriesInMap(&ctx, kAll, &safety, &corridor.polygon,
                                                results.record.get(), &found),
              CH2_OK);
    // With all categories on, both the shallow area and the wreck are recorded, which shows that
    // each thread's single hit came from its category choice and not from the chart.
    EXPECT_EQ(results.record->count, 2);
    ch2_FreeMapDirectory(&dir);
}

}  // namespace
