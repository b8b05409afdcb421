// Nearest-object search: the ranked candidate page and its paging rules, the
// segment distance, and searches over charts written by the chart writer
// (points in file order page by page, areas with holes, lines by distance),
// and the look-ups by unique identifier.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/search/ch2_find_by_id.h"
#include "engine/chartlib/search/ch2_nearest.h"
#include "engine/chartlib/search/ch2_point_index.h"
#include "engine/chartlib/search/tests/chartlib_search_codes.h"
#include "engine/chartlib/search/tests/chartlib_search_fixture.h"

using namespace chartwriter;
using namespace searchfixture;

namespace {

using search_codes::kDEPARE;
using search_codes::kUNIQID;
constexpr uint8_t kLIGHTS = 71;

// Candidates differ only in featureOffset, so Order can tell them apart by that number alone.
featurecontext2_tag Id(uint32_t n) {
    featurecontext2_tag f{};
    f.layerOffset = 1;
    f.featureOffset = n;
    return f;
}

// The list has to keep its own copy of the feature, because the one passed by address ends with
// this call and the tests read the candidates back afterwards.
uint32_t Offer(NearestList_tag* list, int reset, uint32_t n, float distance) {
    const featurecontext2_tag f = Id(n);
    return ch2_AddNewNearest(list, reset, &f, distance);
}

// Reads only the first list.count entries, nearest first, so an expected vector checks both the
// ranking and the number kept.
std::vector<uint32_t> Order(const NearestList_tag& list) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < list.count; ++i) ids.push_back(list.candidates[i].featureOffset);
    return ids;
}

// A new candidate goes behind those at the same distance. Numbers 2 and 3 both lie at 3.0 and stay
// in the order offered, 1 at 5.0 moves behind them and 4 at 7.0 ends the list. The paging tests
// below rely on this stable order.
TEST(NearestList, EqualDistancesKeepTheOrderOffered) {
    NearestList_tag list{};
    ASSERT_EQ(ch2_InitNearest(&list, 1), CH2_OK);
    const float distances[] = {5.0f, 3.0f, 3.0f, 7.0f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Offer(&list, 1, i + 1, distances[i]), CH2_OK);
    EXPECT_EQ(Order(list), (std::vector<uint32_t>{2, 3, 1, 4}));
    EXPECT_FLOAT_EQ(list.distances[0], 3.0f);
    EXPECT_FLOAT_EQ(list.distances[3], 7.0f);
}

TEST(NearestList, FullPageDropsTheFarthest) {
    NearestList_tag list{};
    ch2_InitNearest(&list, 1);
    // Fills the page exactly: number n lies at distance n - 1, so the last slot holds number 70 at
    // 69.0.
    for (uint32_t i = 0; i < kNearestCapacity; ++i) Offer(&list, 1, i + 1, static_cast<float>(i));
    // On a full page a candidate farther than the last one is dropped without disturbing the list.
    Offer(&list, 1, 100, 1000.0f);
    EXPECT_EQ(list.count, kNearestCapacity);
    EXPECT_EQ(list.candidates[kNearestCapacity - 1].featureOffset, 70u);
    // At 0.5 this candidate belongs between numbers 1 (0.0) and 2 (1.0), so it takes slot 1. The
    // rest move down one, number 70 falls off the end and 69 becomes the last.
    Offer(&list, 1, 101, 0.5f);
    EXPECT_EQ(list.count, kNearestCapacity);
    EXPECT_EQ(list.candidates[1].featureOffset, 101u);
    EXPECT_EQ(list.candidates[kNearestCapacity - 1].featureOffset, 69u);
}

// A page ends at a distance that several objects may share, so distance alone can't say where the
// next page begins. The list therefore carries over the last distance and how many candidates at
// that distance were already delivered.
TEST(NearestList, NextPageSkipsTheCandidatesAtTheBoundaryAlreadyDelivered) {
    NearestList_tag list{};
    ch2_InitNearest(&list, 1);
    // Page one: 65 below 9.5, then five at 9.5.
    for (uint32_t i = 0; i < 65; ++i) Offer(&list, 1, i + 1, 1.0f + static_cast<float>(i) * 0.1f);
    // The first 65 distances run from 1.0 to 7.4, so these five fill slots 66 to 70 and all lie on
    // the page boundary.
    for (uint32_t i = 0; i < 5; ++i) Offer(&list, 1, 200 + i, 9.5f);
    // A reset of 0 turns the page: it keeps the boundary (distance 9.5, five delivered there) and
    // empties the list for the next run.
    ASSERT_EQ(ch2_InitNearest(&list, 0), CH2_OK);
    EXPECT_EQ(list.skip, 5);
    EXPECT_FLOAT_EQ(list.lastDistance, 9.5f);
    EXPECT_EQ(list.count, 0);

    // The same search again: the nearer ones and the five are passed over.
    for (uint32_t i = 0; i < 65; ++i) Offer(&list, 0, i + 1, 1.0f + static_cast<float>(i) * 0.1f);
    // The first five use up the skip count, and the sixth, number 205, is the first kept. This
    // works only if the repeated search offers its candidates in the same order as before.
    for (uint32_t i = 0; i < 6; ++i) Offer(&list, 0, 200 + i, 9.5f);
    Offer(&list, 0, 300, 12.0f);
    EXPECT_EQ(Order(list), (std::vector<uint32_t>{205, 300}));
}

// When a whole page lies at the boundary distance of the page before it, the new skip has to add
// to the old one. Here it is 5 from page one plus 70 from page two, giving 75. Counting page two
// alone would give 70 and deliver five objects again.
TEST(NearestList, PageAtTheSameDistanceAsThePreviousEndGrowsTheSkip) {
    NearestList_tag list{};
    ch2_InitNearest(&list, 1);
    for (uint32_t i = 0; i < kNearestCapacity; ++i) Offer(&list, 1, i + 1, i < 65 ? 1.0f : 9.5f);
    ch2_InitNearest(&list, 0);
    ASSERT_EQ(list.skip, 5);
    // Offers 75 at the boundary distance: five are passed over as already delivered and the other
    // 70 fill the page.
    for (uint32_t i = 0; i < 5 + kNearestCapacity; ++i) Offer(&list, 0, i + 1, 9.5f);
    ASSERT_EQ(list.count, kNearestCapacity);
    ch2_InitNearest(&list, 0);
    EXPECT_EQ(list.skip, 75);
}

// With no last candidate there is no boundary to continue from, so turning the page reports the
// end of the features instead of starting an empty page.
TEST(NearestList, NoNextPageOfAnEmptyList) {
    NearestList_tag list{};
    ch2_InitNearest(&list, 1);
    EXPECT_EQ(ch2_InitNearest(&list, 0), CH2_END_OF_FEATURES);
}

// The distance comes back squared, and the last argument works both ways: it brings in the
// segment's second end and takes out the nearest point on the segment.
TEST(NearestDistance, ShortestDistanceToASegment) {
    struct Case {
        int px, py;
        CH2_Point a, b;
        unsigned want;
        CH2_Point nearest;
    };
    // The point (-3, 4) projects before the start of the segment, so the start is nearest and the
    // result is 9 + 16 = 25. In the sixth case the ends are 4,000,000,000 apart, more than a
    // 32-bit int holds. In the last one the square is about 8e18, and the result stops at the
    // largest 32-bit value instead of wrapping to a small distance.
    const Case cases[] = {
        {0, 10, {0, 0}, {10, 0}, 100, {0, 0}},
        {5, 5, {0, 0}, {10, 0}, 25, {5, 0}},
        {20, 0, {0, 0}, {10, 0}, 100, {10, 0}},
        {-3, 4, {0, 0}, {10, 0}, 25, {0, 0}},
        {3, 4, {7, 7}, {7, 7}, 25, {7, 7}},  // ends coincide
        {0, 0, {-2000000000, 5}, {2000000000, 5}, 25, {0, 5}},
        {0,
         0,
         {2000000000, 2000000000},
         {2000000000, 2000000001},
         0xFFFFFFFFu,
         {2000000000, 2000000000}},
    };
    for (const Case& c : cases) {
        // A copy, because the call overwrites the end point with the nearest point while the case
        // table stays const.
        CH2_Point other = c.b;
        EXPECT_EQ(ch2_ShortestDistance(c.px, c.py, c.a.x, c.a.y, &other), c.want)
            << c.px << "," << c.py;
        EXPECT_EQ(other.x, c.nearest.x) << c.px << "," << c.py;
        EXPECT_EQ(other.y, c.nearest.y) << c.px << "," << c.py;
    }
}

// Build fills ctx_ and layout_, and the tests then search through ctx_ and look up in layout_
// where the writer put each record. A second Build in the same test replaces both.
class NearestSearchTest : public ChartReaderTest {
protected:
    uint32_t Build(ChartSpec& spec, std::vector<Layer> layers) {
        MapSpec map = SearchMap();
        map.layers = std::move(layers);
        // Replaces only the maps. Area and Line are handed the same spec before Build runs, so the
        // rest of it must be left as they set it.
        spec.maps = {map};
        const uint32_t id = Register(spec, &layout_);
        EXPECT_EQ(SetupMap(id, layout_.maps[0].header, &ctx_), CH2_OK);
        ctx_.map.chartId = static_cast<uint16_t>(id);
        return id;
    }

    // The list starts with no page in progress, so the first search call on it has to pass a reset
    // of 1.
    NearestList_tag NewList(uint32_t flags, CH2_Point at) {
        NearestList_tag list{};
        list.filter.flags = flags;
        list.pointX = at.x;
        list.pointY = at.y;
        return list;
    }

    // The caller takes over the loaded directory and has to release it with ch2_FreeMapDirectory,
    // as FindByIdTest does in its TearDown.
    MapDirectory2_tag LoadDirectory(uint32_t chartId) {
        MapDirectory2_tag dir{};
        ch2_ClearMapDirectory(&dir);
        ChartRef2_tag chart{};
        chart.pos.chartId = chartId;
        int count = 0;
        EXPECT_EQ(ch2_LoadMapDirectory(&chart, &dir, &count), CH2_OK);
        return dir;
    }

    MapContext2_tag ctx_{};
    ChartLayout layout_;
};

TEST_F(NearestSearchTest, PointsComeInFileOrderPageByPage) {
    ChartSpec spec;
    std::vector<Spec> points;
    for (int i = 0; i < 150; ++i) points.push_back({Point(kLIGHTS, Metres(100 + i, 200)), {}});
    Build(spec, {MakeLayer(88, points)});
    NearestList_tag list = NewList(kNearestPoints | kNearestNoScale, Metres(100, 200));
    featurecontext2_tag result{};

    ChartCacheLock lock(ch2_ChartCache());
    // Asking for the next result before any search has been started on this list is an error of
    // its own, distinct from reaching the end.
    EXPECT_EQ(ch2_FindPoint(&ctx_, 0, &result, &list, 0, 0, 0), CH2_ERR_NOT_STARTED);
    std::vector<int32_t> xs;
    uint32_t status = ch2_FindPoint(&ctx_, 0, &result, &list, 1, 0, 0);
    std::vector<int> pageSizes;
    while (status == CH2_OK) {
        // next is 1 just after the first result of a page has been handed out, so each page's size
        // is noted once. The 150 points give 70, 70 and 10.
        if (list.next == 1) pageSizes.push_back(list.count);
        xs.push_back(result.x);
        status = ch2_FindPoint(&ctx_, 0, &result, &list, 0, 0, 0);
    }
    EXPECT_EQ(status, CH2_END_OF_FEATURES);
    EXPECT_EQ(pageSizes, (std::vector<int>{70, 70, 10}));
    ASSERT_EQ(xs.size(), 150u);
    // Checks that no point is lost or repeated where the pages meet, after results 70 and 140.
    for (int i = 0; i < 150; ++i) EXPECT_EQ(xs[static_cast<size_t>(i)], Metres(100 + i, 0).x);
}

// The criteria are class, identifier and flags in that order, and a zero class or identifier
// matches everything. Each object has its own x, so the x values alone show which ones came
// through. The sounding carries no identifier, so asking for 8 leaves it out even with its flag
// set.
TEST_F(NearestSearchTest, PointFilterByClassIdentifierAndRecordKind) {
    ChartSpec spec;
    Feature sounding = Point(136, Metres(300, 300), kPointValue);
    Build(spec, {MakeLayer(88, {{Point(kLIGHTS, Metres(100, 100)), {Num(kUNIQID, 7)}},
                                {Point(kLIGHTS, Metres(200, 200)), {Num(kUNIQID, 8)}},
                                {sounding, {}}})});
    struct Case {
        const char* name;
        NearestCriteria_tag criteria;
        std::vector<int32_t> xs;
    };
    const Case cases[] = {
        {"points only",
         {0, 0, kNearestPoints | kNearestNoScale},
         {Metres(100, 0).x, Metres(200, 0).x}},
        {"soundings only", {0, 0, kNearestSoundings | kNearestNoScale}, {Metres(300, 0).x}},
        {"identifier 8",
         {0, 8, kNearestPoints | kNearestSoundings | kNearestNoScale},
         {Metres(200, 0).x}},
        {"another class", {5, 0, kNearestPoints | kNearestSoundings | kNearestNoScale}, {}},
    };
    ChartCacheLock lock(ch2_ChartCache());
    for (const Case& c : cases) {
        NearestList_tag list{};
        list.filter = c.criteria;
        featurecontext2_tag result{};
        std::vector<int32_t> xs;
        for (uint32_t s = ch2_FindPoint(&ctx_, 0, &result, &list, 1, 0, 0); s == CH2_OK;
             s = ch2_FindPoint(&ctx_, 0, &result, &list, 0, 0, 0))
            xs.push_back(result.x);
        EXPECT_EQ(xs, c.xs) << c.name;
    }
}

// The damaged record sits in the last layer, so the search has already been through the others
// when it fails. The setting of the spot sounding layer has to survive that error exit too, not
// just a normal end.
TEST_F(NearestSearchTest, PointSearchLeavesSpotSoundingsAsItFoundThem) {
    ChartSpec spec;
    Feature broken = Point(kLIGHTS, Metres(500, 500));
    broken.attributeLengthOverride = 200;  // runs past the record
    Build(spec, {MakeLayer(88, {{Point(kLIGHTS, Metres(100, 100)), {}}}), MakeLayer(140, {}),
                 MakeLayer(92, {{broken, {}}})});
    ChartCacheLock lock(ch2_ChartCache());
    // Both settings are tried, because a search that simply left the layer on, or simply left it
    // off, would still pass one of them.
    for (const bool on : {true, false}) {
        if (on)
            ch2_SetLayerOn(&ctx_, kLayerCodeSpotSounding);
        else
            ch2_SetLayerOff(&ctx_, kLayerCodeSpotSounding);
        NearestList_tag list = NewList(kNearestPoints | kNearestNoScale, Metres(0, 0));
        featurecontext2_tag result{};
        layercontext2_tag layer{};
        // The reading error of the last layer ends the search.
        EXPECT_TRUE(ch2_IsError(ch2_SearchPoints(&ctx_, &layer, 0, &list, 1, 0, 0)));
        EXPECT_EQ(ch2_IsLayerOn(&ctx_, kLayerCodeSpotSounding), on ? 1 : 0);
        EXPECT_TRUE(ch2_IsError(ch2_FindPoint(&ctx_, 0, &result, &list, 1, 0, 0)));
        EXPECT_EQ(ch2_IsLayerOn(&ctx_, kLayerCodeSpotSounding), on ? 1 : 0);
    }
}

// A point layer of every kind of point record: points, soundings, groups of
// points with their own classes and with one class (some elements outside
// their group's box), every fifth record shown only at the coarsest level.
std::vector<Spec> MixedPoints(uint32_t seed, int records) {
    // The exact positions depend on the standard library's distribution, so tests using this layer
    // compare two searches over the same data rather than fixed coordinates.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> anywhere(20, 4000);
    std::uniform_int_distribution<int> offset(0, 3000);
    std::vector<Spec> out;
    for (int i = 0; i < records; ++i) {
        const CH2_Point at = Metres(anywhere(rng), anywhere(rng));
        Feature f;
        // Out of every four records one is a point, one a sounding and two are groups of three
        // elements, so a layer yields more candidates than it has records.
        switch (i % 4) {
            case 0:
                f = Point(kLIGHTS, at);
                break;
            case 1:
                f = Point(136, at, kPointValue);
                f.value = static_cast<uint16_t>(10 + i);
                break;
            default: {
                f.type = i % 4 == 2 ? kPointsOwnClass : kPointsSharedClass;
                f.cls = kLIGHTS;
                f.origin = {at.x, at.y, 2000, 2000};
                for (int e = 0; e < 3; ++e) {
                    Element element = PointElement(static_cast<uint16_t>(offset(rng)),
                                                   static_cast<uint16_t>(offset(rng)));
                    element.cls = kLIGHTS;
                    f.elements.push_back(element);
                }
                break;
            }
        }
        // Five and four share no factor, so this reaches every kind of record in turn: 0 is a
        // point, 5 a sounding, 10 and 15 the two kinds of group.
        if (i % 5 == 0) f.zoom = 0x11;
        out.push_back({f, {}});
    }
    return out;
}

// The candidates a search meets, page by page, as (record, element) offsets.
using Met = std::vector<std::pair<uint32_t, uint32_t>>;

void AddPage(const NearestList_tag& list, Met& met) {
    for (int i = 0; i < list.count; ++i)
        met.emplace_back(list.candidates[i].featureOffset, list.candidates[i].elementOffset);
}

// Through ch2_FindPoint (which reads the layers' position indexes) and
// through ch2_SearchPoints (which walks every record), in the context's view.
std::pair<Met, Met> PointsInView(MapContext2_tag* ctx, uint32_t flags, uint8_t cls = 0) {
    std::pair<Met, Met> out;
    NearestList_tag list{};
    list.filter.flags = flags;
    list.filter.cls = cls;
    featurecontext2_tag result{};
    uint32_t status = ch2_FindPoint(ctx, 0, &result, &list, 1, 1, 0);
    while (status == CH2_OK) {
        // A page is copied once, on its first result; copying it on every result would repeat its
        // candidates.
        if (list.next == 1) AddPage(list, out.first);
        status = ch2_FindPoint(ctx, 0, &result, &list, 0, 1, 0);
    }
    EXPECT_EQ(status, CH2_END_OF_FEATURES);
    NearestList_tag walked{};
    walked.filter.flags = flags;
    walked.filter.cls = cls;
    layercontext2_tag layer{};
    // Each call fills one page. A page short of the capacity is the last; if the last page happens
    // to be exactly full, one more call finds nothing and ends the loop.
    for (int reset = 1;; reset = 0) {
        if (ch2_SearchPoints(ctx, &layer, 0, &walked, reset, 1, 0) != CH2_OK) break;
        AddPage(walked, out.second);
        if (walked.count < kNearestCapacity) break;
    }
    return out;
}

// The context's view on the square (map metres), its fine window with it, as
// a search at a point sets them.
void SetView(MapContext2_tag* ctx, const ViewCorners_tag& corners) {
    ctx->view.corners = corners;
    const CH2_Point c1{corners.x1, corners.y1};
    const CH2_Point c2{corners.x2, corners.y2};
    CH2_Point f1{};
    CH2_Point f2{};
    ch2_MeterToPixel(ctx, &c1, &f1);
    ch2_MeterToPixel(ctx, &c2, &f2);
    ctx->view.innerX1 = f1.x;
    ctx->view.innerY1 = f1.y;
    ctx->view.innerX2 = f2.x;
    ctx->view.innerY2 = f2.y;
}

// The records in the position index of the map's first layer, -1 without one.
int IndexedRecords(MapContext2_tag* ctx) {
    layercontext2_tag layer{};
    // A layer that can't be read gives -2, so it isn't mistaken for a layer that merely has no
    // index (-1).
    if (ch2_GetLayer(ctx, &layer, 1) != CH2_OK) return -2;
    const std::shared_ptr<const PointLayerIndex_tag> index = ch2_PointLayerIndex(ctx, &layer);
    return index == nullptr ? -1 : static_cast<int>(index->records.size());
}

// Searching through the position index is a shortcut and must not change the result. Every mix of
// view, flags and class, 45 in all, is run both ways and has to give the same candidates in the
// same order.
TEST_F(NearestSearchTest, PointSearchInAViewMeetsWhatTheWalkOfEveryRecordMeets) {
    ChartSpec spec;
    Build(spec, {MakeLayer(88, MixedPoints(11, 600)), MakeLayer(kLayerCodeSpotSounding, {})});
    const CH2_Point a = Metres(1000, 1000);
    const ViewCorners_tag views[] = {
        {a.x - 300, a.y - 300, a.x + 300, a.y + 300},                                  // a tap
        {Metres(0, 0).x, Metres(0, 0).y, Metres(4095, 4095).x, Metres(4095, 4095).y},  // all
        {Metres(2000, 100).x, Metres(2000, 100).y, Metres(2600, 900).x, Metres(2600, 900).y},
        {Metres(4090, 4090).x, Metres(4090, 4090).y, Metres(4095, 4095).x, Metres(4095, 4095).y},
        {-5000, -5000, -100, -100},  // west of the map: nothing
    };
    const uint32_t flagSets[] = {
        kNearestPoints | kNearestNoScale,
        kNearestPoints | kNearestSoundings | kNearestNoScale,
        kNearestPoints | kNearestSoundings | kNearestNoScale | kNearestZoomFilter,
    };
    ChartCacheLock lock(ch2_ChartCache());
    // Makes sure the layer really has an index, otherwise both sides of the comparison could be
    // the same walk.
    EXPECT_EQ(IndexedRecords(&ctx_), 600);
    int met = 0;
    for (const ViewCorners_tag& view : views) {
        for (const uint32_t flags : flagSets) {
            // Class 0 takes every class, 136 is the class of the soundings and kLIGHTS that of the
            // points and groups.
            for (const uint8_t cls : {uint8_t{0}, uint8_t{136}, kLIGHTS}) {
                SetView(&ctx_, view);
                const auto [indexed, walked] = PointsInView(&ctx_, flags, cls);
                EXPECT_EQ(indexed, walked)
                    << view.x1 << "," << view.y1 << " flags " << flags << " class " << int(cls);
                met += static_cast<int>(indexed.size());
            }
        }
    }
    EXPECT_GT(met, 3 * kNearestCapacity);  // pages turned, not only empty views
}

// A spatial box (in map pixels or metres) over the next `covers` records.
Spec SpatialBox(int covers, bool metres, int px1, int py1, int px2, int py2) {
    Feature box;
    box.type = kSpatialBox;
    box.covers = covers;
    if (metres) {
        box.rec.typeBits = 1;
        box.boxM = {Metres(px1, py1).x, Metres(px1, py1).y, Metres(px2, py2).x, Metres(px2, py2).y};
    } else {
        box.box = Box16{static_cast<uint16_t>(px1), static_cast<uint16_t>(py1),
                        static_cast<uint16_t>(px2), static_cast<uint16_t>(py2)};
    }
    return Spec{box, {}};
}

// A spatial box that misses the view lets the walk jump over the records it covers, and the index
// has to leave out the same ones. Where a layer can't be indexed, ch2_FindPoint must still give
// the walk's result, or its error.
TEST_F(NearestSearchTest, PointSearchInAViewPassesOverWhatTheWalkPassesOver) {
    struct Case {
        const char* name;
        std::function<std::vector<Spec>()> layer;
        int indexed;  // records in the layer's index, -1 for a layer walked
        bool error;
    };
    const Case cases[] = {
        {"a pixel box outside the view over a third of it",
         [] {
             std::vector<Spec> points = MixedPoints(3, 60);
             // The box goes in front of the point at position 20 and covers points 20 to 39. It
             // lies in the corner up to pixel 10, which both views below leave out. The index
             // still counts 60 records, as boxes aren't counted.
             points.insert(points.begin() + 20, SpatialBox(20, false, 0, 0, 10, 10));
             return points;
         },
         60, false},
        {"a metre box outside the view inside one that meets it",
         [] {
             std::vector<Spec> points = MixedPoints(6, 60);
             // The later box goes in first, so that position 30 still counts points alone.
             points.insert(points.begin() + 30, SpatialBox(10, true, 0, 0, 15, 15));
             // This box covers points 10 to 49 and the inner box among them, hence 41 records. It
             // meets both views, so the walk goes inside and there rejects the inner box with
             // points 30 to 39.
             points.insert(points.begin() + 10, SpatialBox(41, true, 0, 0, 4095, 4095));
             return points;
         },
         60, false},
        {"a box that covers past the layer's end",
         [] {
             std::vector<Spec> points = MixedPoints(7, 30);
             Spec box = SpatialBox(5, false, 0, 0, 10, 10);
             box.feature.skipOverride = 0x7FFFFFF0u;
             points.insert(points.begin() + 25, box);
             return points;
         },
         -1, true},  // the walk sent past the file's end by the rejected box
        {"a damaged record",
         [] {
             std::vector<Spec> points = MixedPoints(4, 40);
             Feature broken = Point(kLIGHTS, Metres(4000, 4000));
             broken.attributeLengthOverride = 200;  // runs past the record
             // First, so that the first page comes to it.
             points.insert(points.begin(), Spec{broken, {}});
             return points;
         },
         -1, true},
        {"a point beyond a quarter of the circumference",
         [] {
             std::vector<Spec> points = MixedPoints(5, 40);
             // This layer gets no index but is perfectly readable, so the search falls back to
             // walking it and no error is expected.
             points.push_back({Point(kLIGHTS, CH2_Point{12000000, 100000}), {}});
             return points;
         },
         -1, false},
    };
    // Everything but the boxes' corner, and a square at the map's centre.
    const ViewCorners_tag views[] = {
        {Metres(20, 20).x, Metres(20, 20).y, Metres(4095, 4095).x, Metres(4095, 4095).y},
        {Metres(1500, 1500).x, Metres(1500, 1500).y, Metres(2500, 2500).x, Metres(2500, 2500).y},
    };
    for (const Case& c : cases) {
        // Each case writes a chart of its own, and the cache lock taken after Build is released at
        // the end of the round, before the next Build.
        ChartSpec spec;
        Build(spec, {MakeLayer(88, c.layer())});
        ChartCacheLock lock(ch2_ChartCache());
        EXPECT_EQ(IndexedRecords(&ctx_), c.indexed) << c.name;
        for (const ViewCorners_tag& view : views) {
            SetView(&ctx_, view);
            NearestList_tag list{};
            list.filter.flags = kNearestPoints | kNearestSoundings | kNearestNoScale;
            featurecontext2_tag result{};
            const uint32_t status = ch2_FindPoint(&ctx_, 0, &result, &list, 1, 1, 0);
            EXPECT_EQ(ch2_IsError(status), c.error) << c.name;
            // PointsInView expects its search to run to the end of the features, which a failing
            // layer doesn't allow.
            if (c.error) continue;
            const auto [indexed, walked] = PointsInView(&ctx_, list.filter.flags);
            EXPECT_EQ(indexed, walked) << c.name << " view " << view.x1;
            // Two empty results would also compare equal, so the match counts only if something
            // was found.
            EXPECT_FALSE(indexed.empty()) << c.name;
        }
    }
}

// An index kept for a removed chart must not answer for the next chart under the same id. Two
// charts with different points take the same id in turn, and the second has to be searched by its
// own points.
TEST_F(NearestSearchTest, PointSearchInAViewReadsAChartThatTookTheIdOfARemovedOne) {
    const ViewCorners_tag view{0, 0, Metres(2000, 2000).x, Metres(2000, 2000).y};
    Met before;
    uint32_t firstId = 0;
    for (const uint32_t seed : {21u, 22u}) {
        ChartSpec spec;
        const uint32_t id = Build(spec, {MakeLayer(88, MixedPoints(seed, 200))});
        if (seed == 21u) firstId = id;
        EXPECT_EQ(id, firstId);
        ChartCacheLock lock(ch2_ChartCache());
        SetView(&ctx_, view);
        const auto [indexed, walked] = PointsInView(&ctx_, kNearestPoints | kNearestNoScale);
        EXPECT_EQ(indexed, walked) << seed;
        // In the first round before is still empty, so this asks for at least one result. In the
        // second it fails if the old chart's points come back.
        EXPECT_NE(indexed, before) << seed;
        before = indexed;
        // The next chart is given the freed id.
        remove_chart_by_id(ch2_ChartCache(), static_cast<int>(id));
        ids_.clear();
    }
}

TEST_F(NearestSearchTest, PointInAHoleIsNotInsideTheArea) {
    ChartSpec spec;
    Feature area =
        Area(spec, kDEPARE, {Square(1000, 1000, 3000, 3000), Square(1400, 1400, 2600, 2600)});
    Build(spec, {MakeLayer(38, {{area, {}}})});
    struct Case {
        const char* name;
        CH2_Point at;
        int measureOutside;
        uint32_t want;
        float distance;
    };
    // The ring runs from 1000 to 3000 and the hole from 1400 to 2600. From the centre at 2000 the
    // hole's edge is 600 away but the outer ring 1000, so the expected 1000 shows which one is
    // measured. Inside the area itself the distance is 0.
    const Case cases[] = {
        {"between outline and hole", Metres(1200, 1200), 0, CH2_OK, 0.0f},
        {"in the hole", Metres(2000, 2000), 0, CH2_END_OF_FEATURES, 0.0f},
        // Measured to the outline's first group: the outer ring.
        {"in the hole, measured", Metres(2000, 2000), 1, CH2_OK, 1000.0f},
        {"outside, measured", Metres(3100, 2000), 1, CH2_OK, 100.0f},
    };
    ChartCacheLock lock(ch2_ChartCache());
    for (const Case& c : cases) {
        NearestList_tag list = NewList(kNearestNoScale, c.at);
        featurecontext2_tag result{};
        EXPECT_EQ(ch2_FindArea(&ctx_, 0, &result, &list, 1, 0, 0, c.measureOutside), c.want)
            << c.name;
        if (c.want == CH2_OK) {
            EXPECT_FLOAT_EQ(list.distances[0], c.distance) << c.name;
            EXPECT_EQ(result.cls, kDEPARE) << c.name;
        }
        // The chart holds a single area, so a second request ends the search whether or not the
        // first one found it.
        EXPECT_EQ(ch2_FindArea(&ctx_, 0, &result, &list, 0, 0, 0, c.measureOutside),
                  CH2_END_OF_FEATURES)
            << c.name;
    }
}

// The lines are written in a different order from their distances, so file order can't pass for
// sorting. From (1500, 1000) they lie 300, 100 and about 224 away. The bent line is nearest at its
// corner (1400, 1200), 100 across and 200 down.
TEST_F(NearestSearchTest, LinesAreDeliveredNearestFirst) {
    ChartSpec spec;
    Build(spec,
          {MakeLayer(37, {{Line(spec, 42, {{1000, 1300}, {2000, 1300}}), {}},
                          {Line(spec, 42, {{1000, 1100}, {2000, 1100}}), {}},
                          {Line(spec, 42, {{1000, 1200}, {1400, 1200}, {1400, 1900}}), {}}})});
    NearestList_tag list = NewList(kNearestNoScale, Metres(1500, 1000));
    featurecontext2_tag result{};
    std::vector<uint32_t> offsets;
    ChartCacheLock lock(ch2_ChartCache());
    for (uint32_t s = ch2_FindLine(&ctx_, 0, &result, &list, 1, 0, 0, 1); s == CH2_OK;
         s = ch2_FindLine(&ctx_, 0, &result, &list, 0, 0, 0, 1))
        offsets.push_back(result.featureOffset);
    const auto& f = layout_.maps[0].layers[0].features;
    EXPECT_EQ(offsets, (std::vector<uint32_t>{f[1].offset, f[2].offset, f[0].offset}));
    // The list still holds its last page after the search has ended; all three lines fit on one
    // page, so their distances can be read here.
    EXPECT_FLOAT_EQ(list.distances[0], 100.0f);
    EXPECT_FLOAT_EQ(list.distances[1], std::sqrt(100.0f * 100.0f + 200.0f * 200.0f));
    EXPECT_FLOAT_EQ(list.distances[2], 300.0f);
}

// The call writes the nearest point into the feature itself, in map pixels and in metres, so
// whatever position the feature held before is replaced. From (1500, 1040) the foot on the line is
// (1500, 1000), 40 away.
TEST_F(NearestSearchTest, PointToLineDistanceGivesTheNearestPoint) {
    ChartSpec spec;
    Build(spec, {MakeLayer(37, {{Line(spec, 42, {{1000, 1000}, {2000, 1000}}), {}}})});
    ChartCacheLock lock(ch2_ChartCache());
    layercontext2_tag layer{};
    ASSERT_EQ(ch2_GetLayer(&ctx_, &layer, 1), CH2_OK);
    featurecontext2_tag feature{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer, &feature, CH2_NO_SCALE), CH2_OK);
    const CH2_Point at = Metres(1500, 1040);
    float distance = 0.0f;
    EXPECT_EQ(ch2_PointToLineDistance(&ctx_, &layer, &feature, &at, 1, &distance), CH2_OK);
    EXPECT_FLOAT_EQ(distance, 40.0f);
    EXPECT_EQ(feature.pixelX, 1500);
    EXPECT_EQ(feature.pixelY, 1000);
    EXPECT_EQ(feature.x, Metres(1500, 1000).x);
    EXPECT_EQ(feature.y, Metres(1500, 1000).y);

    // Outside the feature's box (a flat line has no height) and without view
    // clipping: not measured.
    const CH2_Point far = Metres(3000, 3000);
    layer.walkState = 2;
    EXPECT_EQ(ch2_PointToLineDistance(&ctx_, &layer, &feature, &far, 0, &distance), CH2_OK);
    // Not measured is reported as a distance of -1 with a status of CH2_OK, so a caller has to
    // look at the sign before using the value. The variable still held 40 from the call above.
    EXPECT_FLOAT_EQ(distance, -1.0f);
}

class FindByIdTest : public NearestSearchTest {
protected:
    // Lights with uniqid 1..n along y = 200 px.
    uint32_t Lights(int n) {
        ChartSpec spec;
        std::vector<Spec> points;
        // Light i stands at x = 100 + 10 * i. The identifiers start again at 1 after twelve
        // lights, so they are unique only up to n = 12.
        for (int i = 0; i < n; ++i)
            points.push_back(
                {Point(kLIGHTS, Metres(100 + 10 * i, 200)), {Num(kUNIQID, 1 + i % 12)}});
        const uint32_t id = Build(spec, {MakeLayer(88, points)});
        // Call this once per test: TearDown frees the directory in dir_ a single time, and a
        // second load would overwrite the first.
        dir_ = LoadDirectory(id);
        return id;
    }
    void TearDown() override {
        ch2_FreeMapDirectory(&dir_);
        NearestSearchTest::TearDown();
    }
    MapDirectory2_tag dir_{};
};

TEST_F(FindByIdTest, FindsTheFeatureCarryingTheIdentifier) {
    const uint32_t chart = Lights(5);
    MapContext2_tag ctx{};
    featurecontext2_tag feature{};
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(ch2_FindPointByID(static_cast<int>(chart), &dir_, 3, &ctx, &feature), CH2_OK);
    // Identifier 3 belongs to light 2, at 100 + 10 * 2 = 120. The search also sets up the empty
    // context it was given, for the map that holds the light.
    EXPECT_EQ(feature.x, Metres(120, 0).x);
    EXPECT_EQ(ctx.map.mapNumber, 1);
    EXPECT_EQ(ch2_FindPointByID(static_cast<int>(chart), &dir_, 99, &ctx, &feature),
              CH2_NOT_A_FEATURE);
    // The directory was loaded for chart, so asking for another chart number finds nothing in it,
    // even for an identifier that exists.
    EXPECT_EQ(ch2_FindPointByID(static_cast<int>(chart) + 1, &dir_, 3, &ctx, &feature),
              CH2_NOT_A_FEATURE);

    EXPECT_EQ(ch2_FindPointByIDInArea(static_cast<int>(chart), Metres(110, 150), Metres(130, 250),
                                      &dir_, 3, &ctx, &feature),
              CH2_OK);
    // Light 3 at x = 120 lies inside the first rectangle (110 to 130) but left of this one (130 to
    // 150), so the identifier alone isn't enough.
    EXPECT_EQ(ch2_FindPointByIDInArea(static_cast<int>(chart), Metres(130, 150), Metres(150, 250),
                                      &dir_, 3, &ctx, &feature),
              CH2_NOT_A_FEATURE);
}

// One match is enough for CH2_OK, so a caller has to read count to learn how many were found.
// Identifier 42 is passed over without leaving a gap: slots 0 and 1 hold lights 2 and 4, at 110
// and 130.
TEST_F(FindByIdTest, MultipleIdentifiersReportPartialMatches) {
    const int chart = static_cast<int>(Lights(5));
    const int ids[] = {2, 42, 4};
    auto results = std::make_unique<PointMatches_tag>();
    results->count = 0;
    EXPECT_EQ(ch2_FindPointByMultipeIDsInArea(chart, Metres(0, 0), Metres(4000, 4000), &dir_, ids,
                                              3, results.get()),
              CH2_OK);
    ASSERT_EQ(results->count, 2);
    EXPECT_EQ(results->features[0].x, Metres(110, 0).x);
    EXPECT_EQ(results->features[1].x, Metres(130, 0).x);
    EXPECT_EQ(results->contexts[0].map.mapNumber, 1);

    const int missing[] = {42};
    // Matches are added after the slots already counted, so count has to be cleared before the
    // results are used again.
    results->count = 0;
    EXPECT_EQ(ch2_FindPointByMultipeIDsInArea(chart, Metres(0, 0), Metres(4000, 4000), &dir_,
                                              missing, 1, results.get()),
              CH2_NOT_A_FEATURE);
    EXPECT_EQ(results->count, 0);
}

// Twelve identifiers are asked for with seven slots left, so the call has to stop at the full
// array and still reports CH2_OK.
TEST_F(FindByIdTest, MultipleIdentifiersNeverPassTheTenthSlot) {
    const int chart = static_cast<int>(Lights(24));  // identifiers 1..12 twice
    const int ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    auto results = std::make_unique<PointMatches_tag>();
    std::memset(results.get(), 0, sizeof(PointMatches_tag));
    results->count = 3;  // three slots already taken
    EXPECT_EQ(ch2_FindPointByMultipeIDsInArea(chart, Metres(0, 0), Metres(4000, 4000), &dir_, ids,
                                              12, results.get()),
              CH2_OK);
    EXPECT_EQ(results->count, kPointMatchSlots);
    EXPECT_EQ(results->features[3].x, Metres(100, 0).x);
    // Slots 3 to 9 take identifiers 1 to 7, and the seventh stands at 100 + 10 * 6 = 160. Had the
    // second light with each identifier been taken as well, slot 9 would hold another one.
    EXPECT_EQ(results->features[9].x, Metres(160, 0).x);
}

}  // namespace
