/*
 * Drives a work area through opening, reuse, closing, filtered walks, polygon-type queries and the
 * search boxes, against a map held in memory. The fixture registers one database under "/maps/A",
 * which also switches the process to the test opener, and each test edits that database to steer
 * the outcome. Values that the opener copies at open time, such as the map type, have to be set
 * before the area is activated; values it reads on each call, such as the filter-list answer, can
 * change on an open area. TearDown empties the registry, so one test's maps do not reach the next.
 */
#include "engine/mapdb/mdb/mdb_work_area.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/tests/support/mdb_map_database_for_tests.h"
#include "engine/platform/os/tsk.h"

namespace {

using Velmarsh::Mdb::FeatureFilterInclusionType;
using Velmarsh::Mdb::FileInfo;
using Velmarsh::Mdb::InMemoryMapForTests;
using Velmarsh::Mdb::MapAreaForTests;
using Velmarsh::Mdb::PackedArea;

// The points run from 0 to 100 on both axes, so an area built here meets the box OpenAll sets
// around {50, 50}. The label is what tells the areas apart in a walk.
MapAreaForTests Area(uint16_t type, uint8_t subtype, uint32_t label) {
    MapAreaForTests area;
    area.type = type;
    area.subtype = subtype;
    area.points = {{0, 0}, {0, 100}, {100, 100}};
    area.bbox_west = 0;
    area.bbox_east = 100;
    area.label = label;
    return area;
}

class MdbWorkAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_shared<InMemoryMapForTests>();
        // The middle area differs in type, so a filter on type 2 leaves exactly one area and
        // rejecting label 20 leaves a gap the walk has to step over.
        db->areas = {Area(1, 0, 10), Area(2, 0, 20), Area(1, 0, 30)};
        db->polygon_types = {134, 7};
        Velmarsh::Mdb::InstallMapDatabaseForTests("/maps/A", db);
        file.path = "/maps/A";
        file.map_id = 0x200001;
    }
    void TearDown() override { Velmarsh::Mdb::RemoveMapDatabasesForTests(); }

    // Opens the map with every area passing the filter set and the box.
    void OpenAll(MDB_work_area_type& area) {
        // A fatal assertion needs a function returning void, and a failure leaves only this
        // helper, not the calling test.
        ASSERT_TRUE(area.Activate(file));
        MDB_vts_init(&area.filter_set, nullptr, nullptr, 0);
        // With the include flag cleared, an empty type list rejects nothing.
        area.filter_set.include = 0;
        MDB_set_srch_bbox(&area, {50, 50}, 1000, 0);
    }

    std::shared_ptr<InMemoryMapForTests> db;
    FileInfo file;
};

TEST_F(MdbWorkAreaTest, Activate_MapIdZeroFailsAndClosesOpenArea) {
    MDB_work_area_type area;
    ASSERT_TRUE(area.Activate(file));
    EXPECT_TRUE(MDB_open_chk(&area));
    FileInfo none = file;
    // The path still names the installed map, so the failure comes from the zero id alone.
    none.map_id = 0;
    EXPECT_FALSE(area.Activate(none));
    // A refused activation does not keep the previous map: the area ends up closed.
    EXPECT_FALSE(MDB_open_chk(&area));
}

TEST_F(MdbWorkAreaTest, Activate_SameMapIsReusedWithoutReopening) {
    MDB_work_area_type area;
    ASSERT_TRUE(area.Activate(file));
    // The opener writes its mask here on each successful open, so a value still 0 afterwards
    // proves that it was not called.
    db->last_open_flags = 0;
    EXPECT_TRUE(area.Activate(file));
    EXPECT_EQ(db->last_open_flags, 0);  // not opened again
    FileInfo other = file;
    // Path and database stay the same; the changed id alone forces the new open.
    other.map_id = 0x200002;
    EXPECT_TRUE(area.Activate(other));
    EXPECT_EQ(db->last_open_flags, kMdbOpenAllFiles);
    EXPECT_EQ(area.map_id, 0x200002u);
}

TEST_F(MdbWorkAreaTest, Activate_SmallOwnIdIsReplacedLargeOneKept) {
    MDB_work_area_type area;
    // The opener reports the database's own id when it is not 0. Activate then replaces 0x1234 by
    // the file's 0x200001 but keeps 0x300000.
    db->map_id = 0x1234;
    ASSERT_TRUE(area.Activate(file));
    EXPECT_EQ(area.map_id, file.map_id);
    // Without this close the next Activate would reuse the open map and not pick up the changed
    // id.
    MDB_close(&area);
    db->map_id = 0x300000;
    ASSERT_TRUE(area.Activate(file));
    EXPECT_EQ(area.map_id, 0x300000u);
}

TEST_F(MdbWorkAreaTest, Activate_UnknownMapFailsAndDefaultOpenerFailsCleanly) {
    FileInfo unknown = file;
    unknown.path = "/maps/none";
    EXPECT_EQ(Velmarsh::Mdb::WorkArea::Activate(unknown), nullptr);
    EXPECT_EQ(Velmarsh::Mdb::WorkArea::ActivateShared(unknown), nullptr);
    // The same call with the installed path succeeds, so the two nulls above are due to the path.
    EXPECT_NE(Velmarsh::Mdb::WorkArea::Activate(file), nullptr);

    Velmarsh::Mdb::RemoveMapDatabasesForTests();  // default opener
    MDB_work_area_type area;
    EXPECT_NE(Velmarsh::Mdb::mdb_gmap_open_ext(&area, file, kMdbOpenAllFiles), 0);
    EXPECT_FALSE(MDB_open_chk(&area));
    PackedArea out;
    EXPECT_NE(MDB_get_1st_area_filtered(&area, out, 0, nullptr, nullptr), 0);
    // Preset to a value other than 0, so that the zero checked below must have been written by the
    // call. The start offset further down is preset for the same reason.
    uint16_t count = 9;
    EXPECT_EQ(mdb_gmap_get_pnt_flist(&area, nullptr, 1, &count), kMdbNotFound);
    EXPECT_EQ(count, 0);
    count = 9;
    EXPECT_EQ(mdb_get_pnt_flist(&area, nullptr, 1, &count), kMdbNotFound);
    EXPECT_EQ(count, 0);
    MDB_file_handle handle;
    int32_t start = 5;
    EXPECT_NE(Velmarsh::Mdb::mdb_gmap_open_db_file(handle, file, ".MAR", &start, nullptr), 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(MdbWorkAreaTest, Close_FreesBlocksAndIsHarmlessTwice) {
    MDB_work_area_type area;
    ASSERT_TRUE(area.Activate(file));
    TSK_mem_allocate(64, 1, &area.work_blocks[3]);
    // This block is also locked, so the close is tried on a locked handle as well as on unlocked
    // ones.
    TSK_mem_allocate(64, 1, &area.lookup_blocks[1]);
    (void)TSK_mem_lock(area.lookup_blocks[1]);
    TSK_mem_allocate(64, 1, &area.huffman_cache[2]);
    area.huffman_pending[2] = true;
    area.cached_counts[1] = 7;
    MDB_close(&area);
    EXPECT_EQ(area.work_blocks[3], nullptr);
    EXPECT_EQ(area.lookup_blocks[1], nullptr);
    EXPECT_EQ(area.huffman_cache[2], nullptr);
    EXPECT_FALSE(area.huffman_pending[2]);
    EXPECT_EQ(area.cached_counts[1], 0u);
    EXPECT_FALSE(MDB_open_chk(&area));
    MDB_close(&area);
    EXPECT_FALSE(MDB_open_chk(nullptr));
}

TEST_F(MdbWorkAreaTest, FilteredWalk_PredicateSkipsRejectedAreas) {
    MDB_work_area_type area;
    OpenAll(area);
    FeatureFilterInclusionType filter;
    // The test opener ignores the filter argument, so skipping label 20 is the work of the
    // filtered-walk functions. The second call passes over region 1 and returns region 2, label
    // 30.
    filter.predicate = [](MDB_work_area_type*, PackedArea& a, MDB_aux_info_type*&) {
        return a.label != 20;
    };
    PackedArea out;
    ASSERT_EQ(MDB_get_1st_area_filtered(&area, out, 0, nullptr, &filter), 0);
    EXPECT_EQ(out.label, 10u);
    ASSERT_EQ(MDB_get_nxt_area_filtered(&area, out, 0, nullptr, &filter), 0);
    EXPECT_EQ(out.label, 30u);
    EXPECT_EQ(MDB_get_nxt_area_filtered(&area, out, 0, nullptr, &filter), kMdbNotFound);
}

TEST_F(MdbWorkAreaTest, FilteredWalk_InclusionListSetsFilterOnceAndIsEmptied) {
    MDB_work_area_type area;
    OpenAll(area);
    FeatureFilterInclusionType filter;
    filter.inclusion = {(2u << 16) | 0u};  // type 2, subtype 0
    PackedArea out;
    ASSERT_EQ(MDB_get_1st_area_filtered(&area, out, 0, nullptr, &filter), 0);
    EXPECT_EQ(out.label, 20u);
    // The list has been moved into the work area's filter set. The next call therefore passes an
    // empty list, and its "not found" shows that the set still holds type 2; otherwise label 30
    // would come back.
    EXPECT_TRUE(filter.inclusion.empty());
    EXPECT_EQ(MDB_get_nxt_area_filtered(&area, out, 0, nullptr, &filter), kMdbNotFound);
}

TEST_F(MdbWorkAreaTest, FilteredWalk_CombinedMapWithLetterTAndNoMatchGivesNotFound) {
    // Type and letter are copied into the work area at open time, so they are set before OpenAll.
    db->map_type = 1;
    db->format_letter = kMdbFormatLetterT;
    db->filter_list_matches = false;
    MDB_work_area_type area;
    OpenAll(area);
    FeatureFilterInclusionType filter;
    filter.inclusion = {1u << 16};
    PackedArea out;
    EXPECT_EQ(MDB_get_1st_area_filtered(&area, out, 0, nullptr, &filter), kMdbNotFound);
    // The walk ended before a single area was read: the filter-list answer alone decided it.
    EXPECT_EQ(db->area_reads, 0u);
    EXPECT_FALSE(filter.inclusion.empty());  // the T path keeps the list
    // The opener asks the database for this answer on each call, so the change works without
    // reopening.
    db->filter_list_matches = true;
    EXPECT_EQ(MDB_get_1st_area_filtered(&area, out, 0, nullptr, &filter), 0);
}

TEST_F(MdbWorkAreaTest, FilteredWalk_UnknownMapTypeCannotBeSearched) {
    db->map_type = 2;
    MDB_work_area_type area;
    OpenAll(area);
    PackedArea out;
    EXPECT_EQ(MDB_get_1st_area_filtered(&area, out, 0, nullptr, nullptr), 1);
    EXPECT_EQ(MDB_get_nxt_area_filtered(&area, out, 0, nullptr, nullptr), 1);
    EXPECT_EQ(MDB_get_area(&area, out, 0, nullptr), 1);
}

TEST_F(MdbWorkAreaTest, ContainsArea_AsksTheMapsPolygonTypeLists) {
    MDB_work_area_type area;
    ASSERT_TRUE(area.Activate(file));
    EXPECT_TRUE(Velmarsh::Mdb::WorkArea::ContainsWaterCoverage(&area));
    Velmarsh::Mdb::IMapFeatureTypeSubtypeMaskPair pair;
    // Type 8 is not among the map's polygon types 134 and 7.
    pair.type = 8;
    pair.subtype_mask = 1;
    EXPECT_FALSE(Velmarsh::Mdb::WorkArea::ContainsArea(&area, pair));
    // The query leaves its own type in the work area's filter set, so a filter set up earlier does
    // not survive it.
    EXPECT_EQ(area.filter_set.count, 1);
    EXPECT_EQ(area.filter_set.types[0], 8);
}

}  // namespace

TEST(MdbSearchBoxes, OuterAndInnerBoxesAroundTheCentre) {
    MDB_work_area_type area;
    const scposn_type_ centre{1000, -2000};
    MDB_set_srch_bbox(&area, centre, 0, 0);
    EXPECT_EQ(area.search_box.north, 1000);
    EXPECT_EQ(area.search_box.south, 1000);
    EXPECT_EQ(area.search_box.west, -2000);
    EXPECT_EQ(area.search_box.east, -2000);
    // An inner radius of 0 gives this fixed box, while an outer radius of 0 gives a box shrunk
    // onto the centre.
    const bbox_type invalid{-1073741825, 2147483647, -1073741825, 2147483647};
    EXPECT_EQ(std::memcmp(&area.inner_box, &invalid, sizeof invalid), 0);

    // At the equator the cosine is 1: both boxes are squares.
    MDB_set_srch_bbox(&area, {0, 0}, 500, 100);
    EXPECT_EQ(area.search_box.north, 500);
    EXPECT_EQ(area.search_box.south, -500);
    EXPECT_EQ(area.inner_box.north, 100);
    EXPECT_EQ(area.inner_box.west, -100);
}
