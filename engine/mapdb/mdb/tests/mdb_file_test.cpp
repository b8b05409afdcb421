// The map database's file layer and its visible-type sets.

#include <gtest/gtest.h>

#include <string>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_vts.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/fil/tests/fil_test_support.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"

namespace {

// Fixture for the tests that open a file inside a mapped disk image; the MdbFileLayer and
// MdbVisibleTypes tests below need no image and run without it.
class MdbFileTest : public fil_test::FilFixture {
protected:
    void TearDown() override {
        // Idle files of the process-wide cache must not outlive the image.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("/");
        // Files inside an image are named by disk number, as in "0:MAP00001.TRE", so the prefix
        // "/" misses them. Both calls must come before the base teardown.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("0:");
        FilFixture::TearDown();
    }

    // Maps an image holding MAP00001.TRE and returns its disk number.
    uint16_t MapImage(const std::string& data) {
        fil_test::FileSpec file("MAP00001", "TRE", data);
        const fil_test::ImageSpec spec = one_volume({file});
        return map_image("/maps/one.img", fil_test::build_image(spec).bytes);
    }
};

TEST_F(MdbFileTest, OpensAFileInsideADiskImage) {
    const std::string data = fil_test::pattern(3000, 5);
    const uint16_t disk = MapImage(data);
    ASSERT_EQ(disk, 0);
    MDB_file_handle file;
    ASSERT_EQ(mdb_fopen(file, "0:MAP00001.TRE", 9, MDB_FP_IDX_FIL, FIL_DIR_IDX_NONE), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(mdb_fseek(file, 0, 2), 3000);
    char bytes[4] = {};
    // The read names its own offset, so the seek to the end doesn't matter; it leaves the position
    // just behind the bytes read, 1000 + 4 = 1004.
    ASSERT_EQ(mdb_fread(file, 1000, bytes, 4), 0);
    EXPECT_EQ(std::string(bytes, 4), data.substr(1000, 4));
    EXPECT_EQ(mdb_ftell(file), 1004);
    // mdb_fclose hands back the value to store in the handle, so a caller that assigns it keeps no
    // stale pointer.
    file = mdb_fclose(file);
    EXPECT_EQ(file, nullptr);
}

TEST_F(MdbFileTest, RefusedOpensLeaveTheHandleEmpty) {
    MapImage("abc");
    // The first case gets a live handle, which shows that a refused open empties it; the later
    // cases start from the null left by the one before.
    MDB_file_handle file = mdb_test::MemoryHandle({1, 2, 3});
    const struct {
        const char* name;
        MDB_fp_idx_type kind;
    } cases[] = {
        {nullptr, MDB_FP_IDX_UFS},
        {"MAP00001.TRE", MDB_FP_IDX_FIL},       // no disk number
        {"0:MAP00001.", MDB_FP_IDX_FIL},        // bare point
        {"9:MAP00001.TRE", MDB_FP_IDX_FIL},     // no such disk
        {"0:NOFILE.TRE", MDB_FP_IDX_FIL},       // the cache cannot open it
        {"/data/missing.bin", MDB_FP_IDX_UFS},  // the cache cannot open it
        {"0:MAP00001.TRE", static_cast<MDB_fp_idx_type>(2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdb_fopen(file, c.name, 1, c.kind, FIL_DIR_IDX_NONE), 1)
            << (c.name ? c.name : "null");
        EXPECT_EQ(file, nullptr);
    }
}

TEST(MdbFileLayer, ReadsAreExactOrFail) {
    MDB_file_handle file = mdb_test::MemoryHandle({0, 1, 2, 3, 4, 5, 6, 7});
    uint8_t out[4] = {};
    // 6 + 4 runs past the 8 bytes, and the read fails instead of returning two; 6 + 2 stops
    // exactly at the end and succeeds.
    EXPECT_EQ(mdb_fread(file, 6, out, 4), 1);
    EXPECT_EQ(mdb_fread(file, 6, out, 2), 0);
    EXPECT_EQ(out[1], 7);
    // A negative offset reads on from the current position.
    ASSERT_EQ(mdb_fseek(file, 2, 0), 2);
    EXPECT_EQ(mdb_fread(file, -1, out, 1), 0);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(mdb_fread(nullptr, 0, out, 1), 1);
}

TEST(MdbFileLayer, SeekAndTellFailures) {
    MDB_file_handle file = mdb_test::MemoryHandle({0, 1, 2});
    EXPECT_EQ(mdb_fseek(nullptr, 0, 0), -1);
    EXPECT_EQ(mdb_ftell(nullptr), -1);
    // 3 is refused as an origin, and so is a move to before the start. Counted from the end, 3 - 1
    // = 2 is valid.
    EXPECT_EQ(mdb_fseek(file, 0, 3), -1);
    EXPECT_EQ(mdb_fseek(file, -5, 1), -1);
    EXPECT_EQ(mdb_fseek(file, -1, 2), 2);
    EXPECT_EQ(mdb_ftell(file), 2);
}

TEST(MdbFileLayer, ExtensionTypeIndices) {
    const struct {
        const char* extension;
        unsigned index;
    } cases[] = {{"TRE", 0},  {"GMP", 0}, {"MET", 0}, {"MAR", 0}, {"LBL", 1},  {"LBLX", 1},
                 {"lbl", 7},  {"RGN", 2}, {"NET", 3}, {"NOD", 4}, {"DEM", 5},  {"SRT", 6},
                 {"MPS", 33}, {"XYZ", 7}, {"LB", 7},  {"", 7},    {nullptr, 7}};
    // Case matters ("lbl" gives 7) but the fourth letter of "LBLX" does not; 7 also answers for
    // the short, empty and null extensions.
    for (const auto& c : cases) {
        EXPECT_EQ(mdb_fil_name_ext_type_idx(c.extension), c.index)
            << (c.extension ? c.extension : "null");
    }
}

TEST(MdbVisibleTypes, InclusionSetWithMasks) {
    MDB_vts_type set;
    const uint16_t types[] = {0x86};
    const uint32_t masks[] = {0x100000};
    MDB_vts_init(&set, types, masks, 1);
    // Bit n of a mask stands for subtype n: 0x100000 is bit 20, so subtype 20 passes and 21 does
    // not; 52 passes as 52 - 32 = 20.
    EXPECT_TRUE(MDB_vts_contains(&set, 0x86, 20));
    EXPECT_FALSE(MDB_vts_contains(&set, 0x86, 21));
    EXPECT_FALSE(MDB_vts_contains(&set, 0x87, 20));
    // Subtypes wrap modulo 32 in an inclusion set.
    EXPECT_TRUE(MDB_vts_contains(&set, 0x86, 52));
    EXPECT_TRUE(MDB_vts_contains(nullptr, 0x86, 21));
}

TEST(MdbVisibleTypes, ExclusionSets) {
    MDB_vts_type set;
    const uint16_t types[] = {0x10, 0x11};
    MDB_vts_init(&set, types, nullptr, 2);
    // MDB_vts_init leaves an inclusion set, so the flag has to be cleared after each init.
    set.include = 0;
    EXPECT_FALSE(MDB_vts_contains(&set, 0x10, 0));
    EXPECT_FALSE(MDB_vts_contains(&set, 0x11, 5));
    EXPECT_TRUE(MDB_vts_contains(&set, 0x12, 0));

    // In an exclusion set a mask names the subtypes to hide: 0x2 hides subtype 1 of type 0x10, and
    // 0x0 hides none of type 0x11. Subtype 33 does not wrap to bit 1 here.
    const uint32_t masks[] = {0x2, 0x0};
    MDB_vts_init(&set, types, masks, 2);
    set.include = 0;
    EXPECT_FALSE(MDB_vts_contains(&set, 0x10, 1));
    EXPECT_TRUE(MDB_vts_contains(&set, 0x10, 2));
    EXPECT_TRUE(MDB_vts_contains(&set, 0x10, 33));  // bit 33 counts as clear
    EXPECT_TRUE(MDB_vts_contains(&set, 0x11, 1));
}

TEST(MdbVisibleTypes, FirstMaskZeroIgnoresEveryMask) {
    MDB_vts_type set;
    const uint16_t types[] = {0x20, 0x21};
    const uint32_t masks[] = {0x0, 0x1};
    MDB_vts_init(&set, types, masks, 2);
    // Mask 0x1 taken alone would refuse subtype 5; the zero in masks[0] switches it off, so the
    // type alone decides.
    EXPECT_TRUE(MDB_vts_contains(&set, 0x21, 5));
}

TEST(MdbVisibleTypes, FindMenuCategories) {
    EXPECT_EQ(MDB_get_fmi_nmbr_pt_types(0), 5u);
    EXPECT_EQ(MDB_get_fmi_pt_types(5)[2], 0x110);
    EXPECT_EQ(MDB_get_fmi_pt_sub_types(5)[3], 0x8u);
    EXPECT_EQ(MDB_get_fmi_pt_sub_types(7)[0], 0x8000u);
    // An index equal to the item count gives the empty answer, 0 and null.
    EXPECT_EQ(MDB_get_fmi_nmbr_pt_types(mdb_fnd_ftr_mnu_itm_cnt), 0u);
    EXPECT_EQ(MDB_get_fmi_pt_types(mdb_fnd_ftr_mnu_itm_cnt), nullptr);
}

}  // namespace
