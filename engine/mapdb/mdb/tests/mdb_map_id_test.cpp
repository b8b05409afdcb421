/*
 * Checks the code that identifies maps and disks: packed part numbers, version texts, disk file
 * names, map id records and the map id inside a GMP file. Most tests call one function with plain
 * buffers, often filled with junk first so that clearing and termination become visible.
 * Availability is tested through a counting tile manager installed globally. The disk tests write
 * images or files through the file system fixture and read them back through the same public
 * functions.
 */
#include "engine/mapdb/mdb/mdb_map_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/products/tests/support/tm_tile_manager_for_tests.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/storage/fil/tests/fil_test_support.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"

namespace {

// Packs twelve 6-bit characters (value + 0x20) into b0..b8, b8 first.
std::string Pack(const char* text) {
    // The text must have at least 12 characters, as exactly 12 are read without looking for a
    // terminator.
    uint8_t bytes[9] = {};
    for (int k = 0; k < 12; ++k) {
        const unsigned value = static_cast<unsigned>(text[k] - 0x20) & 0x3Fu;
        // Characters fill the 72 bits from the top down: the first takes bits 66 to 71, which are
        // the upper six bits of b8, and the last takes bits 0 to 5 of b0. For example '0' has
        // value 0x10, so only bit 70 is set, which is bit 6 of b8.
        const int bit = 72 - 6 * (k + 1);
        for (int j = 0; j < 6; ++j) {
            if ((value >> j) & 1u) {
                bytes[(bit + j) / 8] |= static_cast<uint8_t>(1u << ((bit + j) % 8));
            }
        }
    }
    // The length is given explicitly because packed bytes may be zero.
    return std::string(reinterpret_cast<const char*>(bytes), 9);
}

TEST(MdbMapIdTest, UnpackPartNumber_LongFormAcceptsOnly006And010) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{"006-D1234-00", true}, {"010-C0987-AB", true}, {"007-B1111-00", false}};
    for (const Case& c : cases) {
        const std::string packed = Pack(c.text);
        char out[kMdbPartNumberSize];
        // Junk in the buffer proves two things: an accepted number is terminated by the function,
        // and a rejected one clears the whole buffer, not just its first byte.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(mdb_unpack_part_number(reinterpret_cast<const uint8_t*>(packed.data()), out),
                  c.accepted)
            << c.text;
        if (c.accepted) {
            EXPECT_STREQ(out, c.text);
        } else {
            EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '\0'));
        }
    }
    // A null output is allowed and turns the call into a plain check. The temporary string lives
    // until the end of the full expression, so its data stays valid during the call.
    EXPECT_TRUE(mdb_unpack_part_number(
        reinterpret_cast<const uint8_t*>(Pack("006-D1234-00").data()), nullptr));
}

TEST(MdbMapIdTest, UnpackPartNumber_ShortFormWhenB2MarksIt) {
    uint8_t packed[9] = {};
    packed[2] = 0x9C | 0x01;  // short form; c10 high bits 01
    // The upper nibble 0010 joins the two low bits 01 of b2 to form 01 0010, which is 0x12.
    packed[4] = 0x20;         // c10 low bits 0010 -> value 0x12
    packed[8] = 0x11 << 2;    // c4 = 0x11
    char out[kMdbPartNumberSize] = {};
    ASSERT_TRUE(mdb_unpack_part_number(packed, out));
    // The prefix and the dashes are not stored in the short form but added on output. That frees
    // the top six bits of b8, which hold the first character in the long form, for character 4.
    EXPECT_EQ(std::string(out, 4), "006-");
    EXPECT_EQ(out[4], static_cast<char>(0x11 + 0x20));
    EXPECT_EQ(out[9], '-');
    EXPECT_EQ(out[10], static_cast<char>(0x12 + 0x20));
    EXPECT_EQ(out[12], '\0');
}

TEST(MdbMapIdTest, Version_TextOfMajorAndTwoMinorDigits) {
    struct Case {
        uint8_t major;
        uint8_t minor;
        const char* text;
    };
    // The minor number is padded to two digits, so 5 becomes 05 and cannot be mistaken for 50.
    const Case cases[] = {{3, 5, "3.05"}, {12, 0, "12.00"}, {1, 99, "1.99"}};
    for (const Case& c : cases) {
        uint8_t record[kMdbGmapInfoSize] = {};
        const uint8_t source[2] = {c.major, c.minor};
        ASSERT_TRUE(MDB_get_gmap_ver(source, record));
        EXPECT_STREQ(reinterpret_cast<const char*>(record + kMdbGmapInfoVersionOffset), c.text);
    }
    uint8_t record[kMdbGmapInfoSize] = {};
    EXPECT_FALSE(MDB_get_gmap_ver(nullptr, record));
}

TEST(MdbMapIdTest, DiskFileName_FitsOrFails) {
    char buffer[16];
    // The size includes the terminator: 12.IMG needs 6 + 1 = 7 bytes, so 7 succeeds with 0 and 6
    // fails with 1. On failure the buffer becomes an empty string, not a cut-off name.
    EXPECT_EQ(mdb_format_dsk_fnm(12, ".IMG", buffer, 7), 0);
    EXPECT_STREQ(buffer, "12.IMG");
    EXPECT_EQ(mdb_format_dsk_fnm(12, ".IMG", buffer, 6), 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(mdb_format_dsk_fnm(0, "ABCDE", buffer, 6), 1);
    EXPECT_EQ(mdb_format_dsk_fnm(0, "ABCD", buffer, 6), 0);
    EXPECT_STREQ(buffer, "0ABCD");
}

TEST(MdbMapIdTest, IsGmp_WhenNoSeparateLabelOrFeatureSubfile) {
    Velmarsh::Mdb::FileInfo file;
    EXPECT_TRUE(MDB_is_gmp(file));
    // Sub-files 0 and 6 have no influence; only 1 or 2 makes the map count as separate files.
    file.subfiles[0] = 3;
    file.subfiles[6] = 4;
    EXPECT_TRUE(MDB_is_gmp(file));
    file.subfiles[1] = 5;
    EXPECT_FALSE(MDB_is_gmp(file));
    // Removes 1 so that the next check depends on 2 alone.
    file.subfiles.erase(1);
    file.subfiles[2] = 5;
    EXPECT_FALSE(MDB_is_gmp(file));
}

TEST(MdbMapIdTest, MapIdRecord_FilledForMapAndKeptForZero) {
    MDB_gmap_id_type id{};
    // An old value that must be gone afterwards, which shows that filling the record resets fields
    // it does not set itself.
    id.gid_lat_mid = 77;
    MDB_get_map_gmap_id(0x1234, &id);
    EXPECT_EQ(id.gid_map_id, 0x1234u);
    EXPECT_EQ(id.gid_feature, 0xFFFFFFFFu);
    EXPECT_EQ(id.gid_kind, 24);
    EXPECT_EQ(id.gid_lat_mid, 0);
    // Map id 0 keeps the map id and kind already in the record. On an empty record it still sets
    // the feature to all ones, as the checks below show, so the call is not entirely without
    // effect.
    MDB_get_map_gmap_id(0, &id);
    EXPECT_EQ(id.gid_map_id, 0x1234u);
    EXPECT_EQ(id.gid_kind, 24);
    MDB_gmap_id_type empty{};
    MDB_get_map_gmap_id(0, &empty);
    EXPECT_EQ(empty.gid_kind, 0);
    EXPECT_EQ(empty.gid_feature, 0xFFFFFFFFu);
    MDB_get_map_gmap_id(5, nullptr);
}

class CountingManager : public Velmarsh::TileManager::ITileManager {
public:
    bool IsMapIdLoaded(uint32_t mapId) const override {
        ++asked;
        return mapId == 42;
    }
    std::weak_ptr<Velmarsh::TileManager::Internal::Tile> GetTile(uint32_t) const override {
        return {};
    }
    // Mutable because the query is const but has to be counted. The count shows whether an answer
    // came from the manager or was decided before asking it.
    mutable int asked = 0;
};

TEST(MdbMapIdTest, Availability_AsksTileManagerExceptForZeroAndWaypoints) {
    auto manager = std::make_shared<CountingManager>();
    Velmarsh::TileManager::ITileManager_SetForTests(manager);
    MDB_gmap_id_type id{};
    EXPECT_FALSE(MDB_is_gmap_id_available(&id));
    EXPECT_EQ(manager->asked, 0);
    id.gid_map_id = 42;
    EXPECT_TRUE(MDB_is_gmap_id_available(&id));
    id.gid_map_id = 43;
    EXPECT_FALSE(MDB_is_gmap_id_available(&id));
    EXPECT_EQ(manager->asked, 2);
    // The waypoint store holds nothing here.
    id.gid_map_id = kMdbUserWaypointMapId;
    // The count stays at 2, so the waypoint id is handled without the tile manager.
    EXPECT_FALSE(MDB_is_gmap_id_available(&id));
    EXPECT_EQ(manager->asked, 2);
    // Removes the global manager so that it does not reach other tests, and at the same time sets
    // up the last case: without a manager even map 42 is unavailable.
    Velmarsh::TileManager::ITileManager_SetForTests(nullptr);
    id.gid_map_id = 42;
    EXPECT_FALSE(MDB_is_gmap_id_available(&id));
}

class MdbMapIdDiskTest : public fil_test::FilFixture {
protected:
    void TearDown() override {
        // Files the block cache still holds go before the file system does.
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("/");
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("0:");
        FilFixture::TearDown();
    }
};

TEST_F(MdbMapIdDiskTest, DiskInfo_DescriptionTrimmedAndVersion) {
    fil_test::ImageSpec spec =
        one_volume({fil_test::FileSpec("MAP", "GMP", std::string(64, '\0'))});
    spec.version_major = 3;
    spec.version_minor = 5;
    spec.volumes[0].label = "ABC";
    spec.part_number = Pack("006-D1234-00");
    const uint16_t disk = map_image("/maps/a.img", fil_test::build_image(spec).bytes);
    ASSERT_NE(disk, FIL_NO_DISK);
    uint8_t record[kMdbGmapInfoSize];
    // Junk in the record means the strings compared below are only right if the function
    // terminates them itself.
    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(MDB_get_gmap_info(record, disk), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + kMdbGmapInfoDescriptionOffset), "ABC");
    EXPECT_STREQ(reinterpret_cast<const char*>(record + kMdbGmapInfoVersionOffset), "3.05");
    char part[kMdbPartNumberSize] = {};
    ASSERT_TRUE(MDB_disk_get_part_number(disk, part));
    EXPECT_STREQ(part, "006-D1234-00");
    const char other[kMdbPartNumberSize] = "010-C0987-AB";
    const char* list[] = {other, part};
    // The count limits the search: the matching number is second in the list, so 2 finds it and 1
    // does not.
    EXPECT_TRUE(MDB_disk_has_part_num(disk, list, 2));
    EXPECT_FALSE(MDB_disk_has_part_num(disk, list, 1));
}

TEST_F(MdbMapIdDiskTest, DiskInfo_MissingDiskClearsRecord) {
    uint8_t record[kMdbGmapInfoSize];
    std::memset(record, 0xEE, sizeof record);
    // Disk 77 is not mounted. The whole record is zeroed before returning 0, so a caller that
    // overlooks the result reads empty strings and not old data.
    EXPECT_EQ(MDB_get_gmap_info(record, 77), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record), sizeof record),
              std::string(sizeof record, '\0'));
    EXPECT_EQ(MDB_get_gmap_info(nullptr, 0), 0);
}

TEST_F(MdbMapIdDiskTest, GmpMapId_ReadThroughTreeHeaderOffset) {
    std::string gmp(300, '\0');
    // The header offset is a little-endian 32-bit value at bytes 25 to 28. The map id lies 116
    // bytes into that header, here at 64 + 116 = 180.
    gmp[25] = 0x40;  // tree header at 0x40
    const uint32_t mapId = 0x01ABCDEF;
    std::memcpy(&gmp[0x40 + 116], &mapId, 4);
    put_image("/maps/M1.GMP", gmp);
    // The path is passed without an extension; the function adds .GMP itself. An id of 0 stands
    // for failure, whether the file is missing or the path is null.
    EXPECT_EQ(MDB_get_gmp_map_id("/maps/M1", MDB_FP_IDX_UFS), mapId);
    EXPECT_EQ(MDB_get_gmp_map_id("/maps/none", MDB_FP_IDX_UFS), 0u);
    EXPECT_EQ(MDB_get_gmp_map_id(nullptr, MDB_FP_IDX_UFS), 0u);
    // A header offset pointing past the file reads as no identifier.
    gmp[25] = 0;
    // Setting the highest offset byte gives 0x70000000, far beyond the 300 bytes of the file.
    gmp[28] = 0x70;
    put_image("/maps/M2.GMP", gmp);
    EXPECT_EQ(MDB_get_gmp_map_id("/maps/M2", MDB_FP_IDX_UFS), 0u);
}

}  // namespace
