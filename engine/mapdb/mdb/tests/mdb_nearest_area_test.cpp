// Nearest and containing areas, box tests, resolution and scaling, over
// areas served by a test opener.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_nearest_area.h"
#include "engine/mapdb/mdb/mdb_packed_area.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace {

using Velmarsh::Mdb::PackedArea;

// Replaces the map's area walk with a fixed list and checks which areas the searches pick, along
// with the box, scaling, segment and resolution helpers. The fixture registers First and Walk as
// the opener's area functions; both step through g_areas by way of g_next. The searches write ids
// and records, and each record carries its area's label, so a test can tell whether the two stayed
// together. The geometry and resolution tests at the end need neither the opener nor the list.
std::vector<PackedArea> g_areas;
size_t g_next = 0;
unsigned g_walks = 0;

// Returns 3 at the end of the list, as a real walk would to stop the search. The record is
// optional, so it is filled in just when the caller passes one.
int Walk(MDB_work_area_type*, PackedArea& out, unsigned short, MDB_aux_info_type* aux) {
    if (g_next >= g_areas.size()) return 3;
    out = g_areas[g_next];
    if (aux != nullptr) {
        aux->kind = kMdbAuxChartId;
        aux->chart_id = out.label;
    }
    ++g_next;
    return 0;
}
// Rewinds the list before the first step, so a second search in the same test sees the areas again
// from the start.
int First(MDB_work_area_type* area, PackedArea& out, unsigned short level, MDB_aux_info_type* aux) {
    g_next = 0;
    ++g_walks;
    return Walk(area, out, level, aux);
}

// 2^32 / 360 rounded up. Multiples up to 179 fit in int32_t, but 180 * 11930465 = 2147483700 is
// past the largest value, 2147483647.
constexpr int32_t kDegree = 11930465;  // semicircles

PackedArea Area(uint32_t id, std::vector<scposn_type_> points) {
    PackedArea a;
    a.points = std::move(points);
    a.label = id;
    a.bbox_west = -kDegree;
    a.bbox_east = kDegree;
    return a;
}
// A segment at latitude d north of the origin.
PackedArea Segment(uint32_t id, int32_t d) { return Area(id, {{d, -100}, {d, 100}}); }

class NearestAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto table = Velmarsh::Mdb::mdb_default_map_opener();
        table.get_1st_gmap_area = First;
        table.get_nxt_gmap_area = Walk;
        previous_ = Velmarsh::Mdb::mdb_set_map_opener(&table);
        area_.map_id = 1;
        area_.tree_open = true;
        area_.search_box = {kDegree, kDegree, -kDegree, -kDegree};
        // Around the origin, area 2 is a triangle that contains it, area 4 lies 2000 away, and
        // areas 1 and 3 lie at the same 5000, so the order in the list has to settle that tie.
        g_areas = {Segment(1, 5000), Area(2, {{-50, -50}, {50, 0}, {-50, 50}}), Segment(3, 5000),
                   Segment(4, 2000)};
        g_walks = 0;
    }
    void TearDown() override { Velmarsh::Mdb::mdb_set_map_opener(&previous_); }

    Velmarsh::Mdb::MdbMapOpener previous_{};
    MDB_work_area_type area_;
    PackedArea scratch_;
};

TEST_F(NearestAreaTest, NearestAreasKeepTheCloserAndTheEarlierOfEqualOnes) {
    uint32_t ids[3] = {};
    MDB_aux_info_type records[3] = {};
    // With 0x8000 distance decides. Four areas compete for three places, and area 3 loses to area
    // 1 because it came later with an equal distance.
    ASSERT_EQ(MDB_get_nrst_areas(&area_, {0, 0}, scratch_, 0x8000, ids, records, 3), 0);
    EXPECT_EQ(ids[0], 2u);
    EXPECT_EQ(ids[1], 4u);
    EXPECT_EQ(ids[2], 1u);
    EXPECT_EQ(records[2].chart_id, 1u);
}

TEST_F(NearestAreaTest, ContainingAreasFillTheRestAsEmpty) {
    uint32_t ids[2] = {};
    MDB_aux_info_type records[2] = {};
    // Kept for comparison, since the search must hand the box back as it found it.
    const bbox_type box = area_.search_box;
    ASSERT_EQ(MDB_get_nrst_areas(&area_, {0, 0}, scratch_, 0, ids, records, 2), 0);
    EXPECT_EQ(ids[0], 2u);
    EXPECT_EQ(ids[1], 0xFFFFFFFFu);
    EXPECT_EQ(records[1].kind, kMdbAuxNoFeature);
    EXPECT_EQ(area_.search_box.north, box.north);
    // A point outside the search box is not searched.
    EXPECT_EQ(MDB_get_nrst_areas(&area_, {2 * kDegree, 0}, scratch_, 0, ids, records, 2), 3);
    // The slots are emptied even when the search is refused, so ids from the call before do not
    // linger.
    EXPECT_EQ(ids[0], 0xFFFFFFFFu);
}

TEST_F(NearestAreaTest, TwoPointAreaNeverContains) {
    // The segment runs straight through the query point, and two points still enclose nothing.
    g_areas = {Segment(7, 0)};
    MDB_aux_info_type record{};
    EXPECT_EQ(MDB_get_nrst_area(&area_, {0, 0}, scratch_, 0, &record), 3);
}

TEST_F(NearestAreaTest, ClipPolygonKeepsTheSearchState) {
    area_.levels_present = 0x3;
    area_.level_bits[0] = 24;
    area_.level_bits[1] = 20;
    area_.last_level = 1;
    // The current level is 1, not the default 0, and the filter holds type 5, so a search that
    // changes either without putting it back is caught below. Mask 1 is bit 0, which the lookup of
    // (5, 0) tests.
    area_.current_level = 1;
    const uint16_t types[] = {5};
    const uint32_t masks[] = {1};
    MDB_vts_init(&area_.filter_set, types, masks, 1);
    MDB_aux_info_type record{};
    ASSERT_EQ(MDB_get_nrst_clip_poly(&area_, {0, 0}, scratch_, 0, &record), 0);
    EXPECT_EQ(record.chart_id, 2u);
    EXPECT_EQ(area_.current_level, 1);
    EXPECT_TRUE(MDB_vts_contains(&area_.filter_set, 5, 0));
    EXPECT_FALSE(MDB_vts_contains(&area_.filter_set, 75, 0));
}

TEST(NearestAreaGeometry, PointInBoxAcrossTheDateLine) {
    // The order is north, east, south, west. West is greater than east here, so the box runs from
    // 170 degrees over the date line to -170, and longitude 0 is outside.
    const bbox_type box = {10 * kDegree, -170 * kDegree, -10 * kDegree, 170 * kDegree};
    struct Case {
        int32_t lon;
        uint8_t inside;
    };
    for (const Case c : {Case{175 * kDegree, 1}, Case{-175 * kDegree, 1}, Case{0, 0}}) {
        const scposn_type_ point{0, c.lon};
        // 9 is neither answer, so a call that leaves the output alone fails the check.
        uint8_t inside = 9;
        MDB_pnt_in_bbx(&box, &point, &inside);
        EXPECT_EQ(inside, c.inside) << c.lon;
    }
    const scposn_type_ north{11 * kDegree, 175 * kDegree};
    uint8_t inside = 9;
    MDB_pnt_in_bbx(&box, &north, &inside);
    EXPECT_EQ(inside, 0);
}

TEST(NearestAreaGeometry, RegionInBox) {
    const bbox_type outer = {100, 100, -100, -100};
    uint8_t inside = 0;
    const bbox_type inner = {50, 50, -50, -50};
    mdb_rgn_in_bbx(&outer, &inner, &inside);
    EXPECT_EQ(inside, 1);
    const bbox_type wide = {50, 150, -50, -50};
    mdb_rgn_in_bbx(&outer, &wide, &inside);
    EXPECT_EQ(inside, 0);
    // West 50 and east -50 make a region that goes round by the date line. Its numbers all lie
    // within 100, so comparing edges alone would wrongly accept it.
    const bbox_type reversed = {50, -50, -50, 50};
    mdb_rgn_in_bbx(&outer, &reversed, &inside);
    EXPECT_EQ(inside, 0);
}

TEST(NearestAreaGeometry, ScaleRoundsHalfUp) {
    // The result is a * b / c: 15 / 2 = 7.5 becomes 8, and -7.5 becomes -7, as halves go up and
    // not away from zero. A divisor of 0 gives 0. The last case has the product 2^32, which needs
    // more than 32 bits.
    EXPECT_EQ(mdb_scale_s32(3, 5, 2), 8);
    EXPECT_EQ(mdb_scale_s32(1, 1, 0), 0);
    EXPECT_EQ(mdb_scale_s32(-3, 5, 2), -7);
    EXPECT_EQ(mdb_scale_s32(1 << 30, 4, 8), 1 << 29);
}

TEST(NearestAreaGeometry, NearestPointOnSegment) {
    const scposn_type_ a{0, 0}, b{0, 1000}, p{300, 500};
    scposn_type_ nearest{};
    const uint32_t d = mdb_nearest_segpnt(&a, &b, &p, &nearest, INT32_MAX);
    EXPECT_NEAR(static_cast<double>(d), 300.0, 2.0);
    EXPECT_NEAR(nearest.lon, 500, 2);
    EXPECT_EQ(nearest.lat, 0);
    // The foot of the perpendicular would be at 2000, beyond the segment, so the result is held at
    // the end point b.
    const scposn_type_ beyond{0, 2000};
    mdb_nearest_segpnt(&a, &b, &beyond, &nearest, INT32_MAX);
    EXPECT_EQ(nearest.lon, 1000);
}

TEST(NearestAreaGeometry, InvalidBox) {
    // North is one below -2^30, which is -90 degrees, so it lies south of the pole.
    EXPECT_EQ(MDB_get_invalid_bbox()->north, -1073741825);
    EXPECT_EQ(MDB_get_invalid_bbox()->west, 2147483647);
}

TEST(NearestAreaResolution, ChoosesAndStepsAmongUsableLevels) {
    MDB_work_area_type area;
    area.first_level = 0;
    area.last_level = 3;
    area.levels_present = 0xF;
    area.levels_excluded = 0x2;  // level 1 left out
    const uint8_t bits[] = {24, 22, 20, 18};
    for (int i = 0; i < 4; ++i) area.level_bits[i] = bits[i];
    // Usable levels have 24, 20 and 18 bits, and 20 is the largest not above 21. The level with 22
    // bits is excluded.
    EXPECT_EQ(MDB_set_rsltn(&area, 21, 0), 20);
    EXPECT_EQ(area.current_level, 2);
    EXPECT_EQ(area.requested_resolution, 21u);
    // Steps count from the level chosen for 21 bits and stop at the ends: five further ends at
    // level 3. One back skips the excluded level 1 and lands on level 0.
    EXPECT_EQ(MDB_set_rsltn(&area, 21, 5), 18);
    EXPECT_EQ(MDB_set_rsltn(&area, 21, -1), 24);
    EXPECT_EQ(MDB_set_rsltn(&area, 10, 0), 18);  // none fine enough: the last
    EXPECT_EQ(mdb_reset_srch_wa(&area), 0);
}

}  // namespace
