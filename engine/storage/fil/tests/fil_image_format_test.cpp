// The map disk-image format as the library reads it: validity rules, header
// fields, labels, partitions, block sizes, multi-part files and images with
// crafted header fields.

#include <cstring>

#include "engine/storage/fil/fil_internal.h"
#include "engine/storage/fil/tests/fil_test_support.h"

namespace fil_test {
namespace {

// Builds small disk images byte by byte, maps them and checks what the library makes of them. A
// test describes volumes and files, build_image turns that into bytes, some tests then overwrite
// single fields, and map_image returns the slot used for all later queries. Mapping and loading
// are separate results: an image can get a slot while its volume stays unloaded. Partition p of a
// disk is addressed as slot + 128 * p, and files are named by slot number and a colon.
class FilImageFormat : public FilFixture {};

TEST_F(FilImageFormat, Load_ReportsDiskAndVolumeHeaderFields) {
    // The second argument makes a block 2^1 sectors, or 1024 bytes, so the 3000-byte file needs
    // three blocks.
    ImageSpec spec = one_volume({{"MAP00001", "TRE", pattern(3000, 1)}}, 1);
    spec.volumes[0].label = "NORTH SEA";
    const uint16_t slot = map_image("/maps/one.img", build_image(spec).bytes);
    ASSERT_EQ(slot, 0);
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));

    FIL_disk_stats_type stats{};
    ASSERT_EQ(FIL_dsk_stats(slot, &stats), 0);
    EXPECT_EQ(stats.sector_size, 512);
    EXPECT_EQ(stats.sectors_per_block, 2);
    EXPECT_EQ(stats.version_major, 3);
    EXPECT_EQ(stats.version_minor, 7);
    EXPECT_EQ(stats.update_month, 5);
    // The update year is reported as stored, counted from 1900, while the creation year is a full
    // number.
    EXPECT_EQ(stats.update_year, 124);
    EXPECT_EQ(stats.header_byte_0e, 1);
    EXPECT_EQ(stats.first_dir_sector_byte, 2);
    // The part number is nine raw bytes, so it is compared by length and not as a C string.
    EXPECT_EQ(std::memcmp(stats.part_number, spec.part_number.data(), 9), 0);
    EXPECT_EQ(stats.creation_year, 2024);
    EXPECT_EQ(stats.creation_month, 6);
    EXPECT_EQ(stats.creation_day, 9);
    EXPECT_EQ(stats.creation_hour, 13);
    EXPECT_EQ(stats.creation_minute, 45);
    EXPECT_EQ(stats.creation_second, 30);
    // The two dates are packed into 16 bits: month in the top four, day in the next five, years
    // since 2000 in the low seven. Thus (4 << 12) | (17 << 7) | 23 comes back as 4, 17 and 2023.
    EXPECT_EQ(stats.date1_month, 4);
    EXPECT_EQ(stats.date1_day, 17);
    EXPECT_EQ(stats.date1_year, 2023);
    EXPECT_EQ(stats.date2_month, 12);
    EXPECT_EQ(stats.date2_day, 31);
    EXPECT_EQ(stats.date2_year, 2024);
    EXPECT_STREQ(stats.label, "NORTH SEA");
    // Directory: 18 sectors in 9 blocks, the file 3 blocks, 8 spare.
    EXPECT_EQ(stats.blocks, 9 + 3 + 8);
    EXPECT_EQ(stats.used_blocks, 9 + 3);
    EXPECT_EQ(read_all("0:MAP00001.TRE"), pattern(3000, 1));
}

TEST_F(FilImageFormat, DiskHeader_SignatureAndSectorSizeDecideLoading) {
    struct Case {
        const char* signature;
        uint16_t bytes_per_sector;
        int32_t valid_chk;
        bool loaded;
    };
    // The signature check tells the two accepted signatures apart by returning 1 or 2, and gives 0
    // for others. Loading also needs 512-byte sectors, so the 1024 row passes the check yet stays
    // unloaded.
    const Case cases[] = {
        {"DSKIMG", 512, 1, true},   {"DSDIMG", 512, 2, true},
        {"DSKIMG", 1024, 1, false},  // the signature check alone accepts it
        {"DSKIMX", 512, 0, false},  {"", 512, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature + std::string(" ") + std::to_string(c.bytes_per_sector));
        ImageSpec spec = one_volume({{"A", "B", "data"}});
        spec.signature = c.signature;
        spec.bytes_per_sector = c.bytes_per_sector;
        // Images of earlier rows remain mapped, so each row needs a path of its own.
        const std::string path = "/maps/sig" + std::to_string(n++) + ".img";
        const uint16_t slot = map_image(path.c_str(), build_image(spec).bytes);
        ASSERT_NE(slot, FIL_NO_DISK);
        EXPECT_EQ(FIL_dsk_valid_chk(slot), c.valid_chk);
        EXPECT_EQ(FIL_dsk_loaded_chk(slot), c.loaded);
    }
}

TEST_F(FilImageFormat, PartitionList_EndsAtTheFirstEntryWithoutSectors) {
    ImageSpec spec;
    spec.volumes = {VolumeSpec{}, VolumeSpec{}, VolumeSpec{}};
    BuiltImage built = build_image(spec);
    // A table entry takes 16 bytes and holds its sector count at offset 12, so this clears the
    // count of partition 1. Partition 2 still has a valid entry and header, but the scan never
    // gets to it.
    put32(built.bytes, 0x1BE + 16 + 12, 0);
    const uint16_t slot = map_image("/maps/gap.img", built.bytes);
    EXPECT_TRUE(FIL_dsk_loaded_chk(slot));
    EXPECT_FALSE(FIL_dsk_loaded_chk(slot + 128));
    EXPECT_FALSE(FIL_dsk_loaded_chk(slot + 256));
}

TEST_F(FilImageFormat, PartitionFailingItsHeaderCheck_StopsTheLaterOnes) {
    ImageSpec spec;
    spec.volumes = {VolumeSpec{}, VolumeSpec{}, VolumeSpec{}, VolumeSpec{}};
    BuiltImage built = build_image(spec);
    // This spoils the first letter of the marker text in the volume header of partition 1.
    // Partitions 2 and 3 are intact, so their staying unloaded shows that loading stops at the
    // first failure.
    put8(built.bytes, sector_offset(built, 1, 0) + 0x41, 'X');
    const uint16_t slot = map_image("/maps/bad2.img", built.bytes);
    EXPECT_TRUE(FIL_dsk_loaded_chk(slot));
    for (uint16_t p = 1; p < 4; ++p) EXPECT_FALSE(FIL_dsk_loaded_chk(slot + 128 * p)) << p;
}

TEST_F(FilImageFormat, Label_JoinsBothPartsWithoutTrailingBlanks) {
    struct Case {
        std::string label;
        std::string expected;
    };
    // A label is stored as 20 characters plus 30 more. Twenty letters fill the first part exactly,
    // 26 spill six into the second, and 50 fill both, which leaves no blank to mark the end.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {"SHORT   ", "SHORT"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {std::string(50, 'L'), std::string(50, 'L')},
        {"", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImageSpec spec = one_volume({});
        spec.volumes[0].label = c.label;
        const std::string path = "/maps/label" + std::to_string(n++) + ".img";
        const uint16_t slot = map_image(path.c_str(), build_image(spec).bytes);
        FIL_disk_stats_type stats{};
        ASSERT_EQ(FIL_dsk_stats(slot, &stats), 0);
        EXPECT_EQ(std::string(stats.label), c.expected);
    }
}

TEST_F(FilImageFormat, FirstDirectorySectorByteZero_MeansSector256) {
    ImageSpec spec = one_volume({{"FAR", "DAT", pattern(1500, 4)}});
    spec.volumes[0].first_dir_sector = 256;
    // Four sectors are enough: two for the directory's own entry, one for the file and one free.
    spec.volumes[0].dir_sectors = 4;
    const BuiltImage built = build_image(spec);
    // Confirms that the image really holds the zero byte, as the test would otherwise prove
    // nothing about its meaning.
    ASSERT_EQ(get8(built.bytes, 0x40), 0);
    const uint16_t slot = map_image("/maps/far.img", built.bytes);
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    FIL_disk_stats_type stats{};
    ASSERT_EQ(FIL_dsk_stats(slot, &stats), 0);
    // The statistics give the raw byte, not the sector number 256 that it stands for.
    EXPECT_EQ(stats.first_dir_sector_byte, 0);
    EXPECT_EQ(read_all("0:FAR.DAT"), pattern(1500, 4));
    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "0:FAR.DAT", FIL_DIR_IDX_NONE), 0);
    // The directory's own entry needs two parts for its 260 blocks.
    EXPECT_EQ(FIL_get_dir_idx(handle), 258u);
    // The sector found by the library must match the one the writer recorded: 256 and 257 hold the
    // directory's own entry, so the file follows at 258.
    EXPECT_EQ(built.volumes[0].files[0].first_entry_sector, 258u);
    FIL_close(&handle);
}

// A file of 241 blocks has parts 0 and 1; byte 240 x block size is the first
// byte of part 1's first block. Laid out backwards, so that every record is
// found through the directory rather than by counting on.
TEST_F(FilImageFormat, FileOf241Blocks_ContinuesInItsSecondEntry) {
    for (uint8_t e2 : {0, 2}) {
        SCOPED_TRACE(static_cast<int>(e2));
        const uint32_t block_bytes = 512u << e2;
        // Being 100 bytes short of 241 full blocks, the file also tests a partly filled last
        // block.
        const std::string data = pattern(241 * block_bytes - 100, e2);
        FileSpec file{"BIG", "BIN", data};
        // Rounds the 18 header and directory sectors up to whole blocks: 18 blocks for e2 = 0, and
        // (18 + 3) >> 2 = 5 for e2 = 2. A lower number would put file data over the directory.
        const uint16_t first_data_block = static_cast<uint16_t>((2 + 16 + (1u << e2) - 1) >> e2);
        // Block 0 of the file gets the highest number and block 240 the lowest, first_data_block,
        // which is therefore the first block listed in part 1.
        for (uint16_t b = 0; b < 241; ++b)
            file.blocks.push_back(static_cast<uint16_t>(first_data_block + 240 - b));
        ImageSpec spec = one_volume({file}, e2);
        const BuiltImage built = build_image(spec);
        const std::string path = "/maps/big" + std::to_string(e2) + ".img";
        const uint16_t slot = map_image(path.c_str(), built.bytes);
        ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
        // The reversed order must keep the volume from being marked contiguous; with that flag
        // set, the reads below would not show that the directory is followed.
        EXPECT_FALSE(fil_state().volumes[slot].flags & FIL_VOL_CONTIGUOUS);
        const size_t part1 =
            sector_offset(built, 0, built.volumes[0].files[0].first_entry_sector + 1);
        EXPECT_EQ(get8(built.bytes, part1 + 0x11), 1);

        // The image of the first pass is still mapped, so the slot number cannot be assumed to be
        // 0.
        const std::string name = std::to_string(slot) + ":BIG.BIN";
        EXPECT_EQ(read_all(name), data);
        FIL_hndl_type handle = 0;
        ASSERT_EQ(FIL_idx_open(&handle, name.c_str(), FIL_DIR_IDX_NONE), 0);
        // With 512-byte blocks this is byte 122880, the first one that part 0 cannot reach with
        // its 240 blocks.
        ASSERT_EQ(FIL_seek(handle, static_cast<int32_t>(240 * block_bytes), 0),
                  static_cast<int32_t>(240 * block_bytes));
        char byte = 0;
        ASSERT_EQ(FIL_read(handle, &byte, 1), 0);
        // The byte is checked against its place in the image and then against the source data, so
        // an error in the writer's layout would show as well.
        EXPECT_EQ(
            byte,
            built.bytes[sector_offset(built, 0, static_cast<uint32_t>(first_data_block) << e2)]);
        EXPECT_EQ(byte, data[240 * block_bytes]);
        FIL_close(&handle);
    }
}

TEST_F(FilImageFormat, ConsecutiveFiles_MakeAContiguousVolume) {
    // File A fills 300 blocks exactly and so has two directory entries; B starts in the block
    // after it. A file split over entries must not cost the volume its contiguous flag.
    ImageSpec spec = one_volume({{"A", "", pattern(300 * 512, 1)}, {"B", "", pattern(700, 2)}});
    const uint16_t slot = map_image("/maps/contig.img", build_image(spec).bytes);
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    EXPECT_TRUE(fil_state().volumes[slot].flags & FIL_VOL_CONTIGUOUS);
    EXPECT_EQ(read_all("0:A"), pattern(300 * 512, 1));
    EXPECT_EQ(read_all("0:B"), pattern(700, 2));
}

TEST_F(FilImageFormat, PackedDirectory_SearchesOnlyTheEntriesInUse) {
    ImageSpec spec = one_volume(
        {{"A", "X", pattern(900, 1)}, {"B", "X", pattern(100, 2)}, {"C", "X", pattern(5000, 3)}});
    spec.volumes[0].packed = true;
    // Far more sectors are reserved than the four entries need, so the reported count of 4 must
    // come from the entries in use and not from the reserved space.
    spec.volumes[0].dir_sectors = 40;
    const uint16_t slot =
        map_image("/maps/packed.img", build_image(spec).bytes, UFS_O_READ | UFS_O_WRITE);
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    FIL_disk_info_type info{};
    FIL_disk_info(slot, &info);
    EXPECT_EQ(info.partition[0].dir_sectors, 4);  // own entry and three files
    EXPECT_EQ(info.partition[0].packed, 1);
    FIL_disk_stats_type stats{};
    ASSERT_EQ(FIL_dsk_stats(slot, &stats), 0);
    // A packed volume reports no free blocks, although the writer left spare ones after the last
    // file.
    EXPECT_EQ(stats.used_blocks, stats.blocks);
    EXPECT_EQ(fil_state().volumes[slot].alloc_map, nullptr);  // read-only, even on a writable disk
    // C.X sits in the last entry in use, so finding it shows that the shortened search does not
    // stop too early.
    EXPECT_EQ(read_all("0:C.X"), pattern(5000, 3));
    EXPECT_EQ(FIL_dir_srch("0:D.X"), FIL_ERR_NOT_FOUND);
}

// Header fields that a reader must not trust: each crafted image leaves the
// volume unloaded and the process sound (no overflow, no shift by 32 or
// more, no negative sector count under the sanitizers).
TEST_F(FilImageFormat, CraftedHeaderFields_LeaveTheVolumeUnloaded) {
    ImageSpec spec = one_volume({{"A", "B", pattern(2000, 9)}});
    const BuiltImage good = build_image(spec);
    // Sector 2 holds the directory's own entry, whose size field covers the header and the whole
    // directory.
    const size_t own = sector_offset(good, 0, 2);
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        int width;
    };
    // Each row changes one field of an image that otherwise loads. Block exponents from 16 up
    // exceed the largest one allowed. A directory size of 512 ends before the directory's first
    // sector, which begins at byte 1024. A start of 0xFFFFFFF0 plus the partition's 30 sectors
    // passes the 32-bit range, and 10 sectors cannot hold its 30 blocks.
    const Case cases[] = {
        {"E2 of 16", 0x62, 16, 1},
        {"E2 of 31", 0x62, 31, 1},
        {"E2 of 32", 0x62, 32, 1},
        {"E2 of 255", 0x62, 255, 1},
        {"E1 of 10", 0x61, 10, 1},
        {"non-zero after the mark", 0x47, 1, 2},
        {"no blocks", 0x63, 0, 2},
        {"directory smaller than its first sector", own + 0x0C, 512, 4},
        {"directory of size 0", own + 0x0C, 0, 4},
        {"directory larger than the volume", own + 0x0C, 0xFFFFFFFFu, 4},
        {"directory entry not in use", own + 0x00, 0, 1},
        {"partition start near the top", 0x1BE + 8, 0xFFFFFFF0u, 4},
        {"partition smaller than its blocks", 0x1BE + 12, 10, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy, so that changes do not add up from row to row.
        std::string bytes = good.bytes;
        if (c.width == 1)
            put8(bytes, c.offset, static_cast<uint8_t>(c.value));
        else if (c.width == 2)
            put16(bytes, c.offset, static_cast<uint16_t>(c.value));
        else
            put32(bytes, c.offset, c.value);
        const std::string path = "/maps/crafted" + std::to_string(n++) + ".img";
        const uint16_t slot = map_image(path.c_str(), bytes, UFS_O_READ | UFS_O_WRITE);
        // The damaged image still gets a slot; the refusal shows in the volume, through the failed
        // statistics and the failed read.
        ASSERT_NE(slot, FIL_NO_DISK);
        EXPECT_FALSE(FIL_dsk_loaded_chk(slot));
        FIL_disk_stats_type stats{};
        EXPECT_EQ(FIL_dsk_stats(slot, &stats), FIL_ERR);
        EXPECT_EQ(read_all(std::to_string(slot) + ":A.B"), "<error -1>");
        FIL_ufs_image_remove(path.c_str());
    }
}

// Largest sound block size: 2^15 sectors; the volume loads and reads.
TEST_F(FilImageFormat, LargestBlockSize_Loads) {
    ImageSpec spec = one_volume({{"A", "B", pattern(700, 3)}}, FIL_MAX_E2);
    // With blocks of 16 MB, spare ones would only enlarge the built image; two blocks remain, one
    // for the directory and one for the file.
    spec.volumes[0].spare_blocks = 0;
    const BuiltImage built = build_image(spec);
    // Only the header and directory are stored; the file's block, 16 MB
    // in, reads as erased storage.
    const uint16_t slot = map_image("/maps/e2max.img", built.bytes.substr(0, 64 * 512));
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    EXPECT_EQ(read_all("0:A.B"), std::string(700, '\xFF'));
}

// Block numbers in a directory entry that lie outside the volume are not the
// file's: reading them fails instead of reading another partition.
TEST_F(FilImageFormat, BlockOutsideTheVolume_FailsToRead) {
    FileSpec file{"A", "B", pattern(1024, 1)};
    // Block 30 lies inside the 40-block volume and block 500 does not. The writer stores data for
    // both, so the image does have bytes at block 500 and the volume's own limit is what must
    // reject it.
    file.blocks = {30, 500};
    ImageSpec spec = one_volume({file});
    spec.volumes[0].block_count = 40;
    const uint16_t slot = map_image("/maps/outside.img", build_image(spec).bytes);
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    FIL_hndl_type handle = 0;
    // Opening succeeds, because the bad block number matters only once a read reaches it.
    ASSERT_EQ(FIL_idx_open(&handle, "0:A.B", FIL_DIR_IDX_NONE), 0);
    char buffer[1024];
    // Each read covers one block: the first still succeeds, and the second fails with an error
    // instead of returning a short count.
    EXPECT_EQ(FIL_read(handle, buffer, 512), 0);
    EXPECT_EQ(FIL_read(handle, buffer, 512), FIL_ERR);
    FIL_close(&handle);
}

}  // namespace
}  // namespace fil_test
