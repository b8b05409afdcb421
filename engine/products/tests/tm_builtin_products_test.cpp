/*
 * Checks how built-in maps are recognised: by file path, by the disk slot a file is mapped into,
 * and by product line number. The path and product line checks are plain calls with no set-up. The
 * disk checks need the file layer running over the unified file system, so their fixture powers it
 * up, maps real files into slots and removes them again before powering down.
 */
#include "engine/products/tm_builtin_products.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/ufs_fixture.h"

namespace builtin_products_test {

// The match is on the leading folder with its slash, is case sensitive and starts at the first
// character. So /data/maps/x.img fails although it contains /maps/.
TEST(BuiltInMaps, FilesUnderEitherBuiltInFolderAreBuiltIn) {
    struct Case {
        const char* path;
        bool builtIn;
    };
    const Case cases[] = {
        {"/maps/gmapbmap.img", true},
        {"/maps/Charts/manifest.db", true},
        {"/mnt/maps/x.img", true},  // a file directly under the remote folder
        {"/maps", false},           // the folder without its slash
        {"/mnt/maps", false},
        {"/Maps/x.img", false},
        {"maps/x.img", false},
        {"/data/maps/x.img", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TM_is_builtin_map_file(c.path), c.builtIn);
    }
    EXPECT_FALSE(TM_is_builtin_map_file(nullptr));
}

// The file layer powered up over the unified file system, with files
// mapped into disk slots by path.
class BuiltInDisks : public testsupport::UfsFixture {
protected:
    // The file system has to stand before the file layer is powered up on it; TearDown undoes this
    // in reverse and unmaps the files while the layer is still running.
    void SetUp() override {
        UfsFixture::SetUp();
        FIL_pwrp();
        FIL_init();
    }
    void TearDown() override {
        for (const std::string& path : mapped_) FIL_ufs_raw_file_remove(path.c_str());
        FIL_pwrdn();
        UfsFixture::TearDown();
    }

    // Creates the folder and a file of 512 zero bytes, maps it read-only and returns its slot. The
    // checks are EXPECT because the fatal ASSERT macros cannot be used in a function that returns
    // a value. The path is remembered for TearDown.
    uint16_t Map(const std::string& path) {
        char* folder = UFS_dirname(path.c_str());
        EXPECT_EQ(UFS_mkpath(folder), 0);
        std::free(folder);
        const int32_t handle = UFS_open(path.c_str(), UFS_O_CREAT | UFS_O_READ | UFS_O_WRITE);
        EXPECT_GE(handle, 0);
        const char bytes[512] = {};
        UFS_write(handle, bytes, sizeof bytes);
        UFS_close(handle);
        const uint16_t slot = FIL_ufs_raw_file_add(path.c_str(), UFS_O_READ);
        EXPECT_NE(slot, FIL_NO_DISK) << path;
        mapped_.push_back(path);
        return slot;
    }

    std::vector<std::string> mapped_;
};

TEST_F(BuiltInDisks, TheDiskPathTellsLocalAndRemoteBuiltInMaps) {
    struct Case {
        const char* path;
        bool builtIn;
        bool local;
    };
    const Case cases[] = {
        {"/maps/base.img", true, true},
        {"/mnt/maps/remote.img", true, false},
        {"/data/maps/other.img", false, false},
        {"/mapsx/other.img", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const uint16_t slot = Map(c.path);
        // Preset to the opposite of what is expected, so the check passes only if the call really
        // writes the flag.
        bool local = !c.local;
        EXPECT_EQ(tm_is_disk_builtin_map(slot, &local), c.builtIn);
        EXPECT_EQ(local, c.local);
    }
}

TEST_F(BuiltInDisks, ADiskWithoutAPathIsBuiltInOnlyInTheBuiltInDiskRegion) {
    // The file layer's disk region is 255 here, never 3.
    ASSERT_NE(FIL_get_dsk_rgn(), 3);
    // No file is mapped in this test, so these slots have no path to judge by. The flag starts as
    // true and must be cleared.
    for (uint16_t disk : {uint16_t{127}, uint16_t{200}}) {
        bool local = true;
        EXPECT_FALSE(tm_is_disk_builtin_map(disk, &local));
        EXPECT_FALSE(local);
    }
}

TEST(BuiltInMaps, ProductLinesOfTheBuiltInBasemaps) {
    for (uint16_t line = 0; line < 40; ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(TM_is_builtin_inland_product_line(line), line == 9);
        EXPECT_EQ(TM_is_builtin_offshore_product_line(line), line == 8);
        EXPECT_EQ(TM_is_builtin_unified_product_line(line), line == 12 || line == 24);
    }
}

}  // namespace builtin_products_test
