// Disks and volumes: mapping image files into slots, loading volumes with
// their allocation maps, statistics and header data, and writing new
// volumes.

#include <cstring>

#include "engine/storage/fil/fil_internal.h"
#include "engine/storage/fil/tests/fil_test_support.h"

namespace fil_test {
namespace {

// Builds small disk images, maps them into slots and checks what the library then reports, reads
// or writes. Most tests go from an image description through build_image and map_image to queries
// by slot or volume number, where a volume number is the slot plus 128 times the partition. Some
// also look into fil_state for allocation maps, or read the image file back to see what reached
// it. Slot numbers are expected to start at 0 in each test, so the order of the mapping calls
// matters.
class FilDsk : public FilFixture {
protected:
    // An image with four sound volumes labelled V0 .. V3.
    static std::string four_volumes() {
        ImageSpec spec;
        for (int i = 0; i < 4; ++i) {
            VolumeSpec volume;
            volume.label = "V" + std::to_string(i);
            // Sizes run from 600 to 603 bytes, so each file spans two sectors and data from the
            // wrong volume cannot compare equal.
            volume.files = {{"F" + std::to_string(i), "DAT", pattern(600 + i, i)}};
            spec.volumes.push_back(volume);
        }
        return build_image(spec).bytes;
    }
};

TEST_F(FilDsk, ImageAddRcode_ChecksTheExtension) {
    put_image("/maps/lower.img", four_volumes());
    put_image("/maps/upper.IMG", four_volumes());
    // Only the last extension counts: this name contains .IMG but ends in .bak. A foreign
    // extension has its own code, while a name without a dot gets the plain error.
    put_image("/maps/a.IMG.bak", four_volumes());
    put_image("/maps/nodot", four_volumes());
    struct Case {
        const char* path;
        int32_t result;
        bool mapped;
    };
    const Case cases[] = {
        {"/maps/lower.img", 0, true},
        {"/maps/upper.IMG", 0, true},
        {"/maps/a.IMG.bak", FIL_ERR_NOT_IMG, false},
        {"/maps/nodot", FIL_ERR, false},
        {"/maps/missing.img", FIL_ERR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts at a value that is no answer, so a failed call must itself store FIL_NO_DISK for
        // the check below to pass.
        uint16_t slot = 77;
        EXPECT_EQ(FIL_ufs_image_add_rcode(c.path, UFS_O_READ, &slot), c.result);
        EXPECT_EQ(slot != FIL_NO_DISK, c.mapped);
        if (c.mapped) {
            EXPECT_TRUE(FIL_dsk_loaded_chk(slot));
        }
    }
    // Removal checks the extension in the same way as adding does, with the same two codes.
    EXPECT_EQ(FIL_ufs_image_remove("/maps/a.IMG.bak"), FIL_ERR_NOT_IMG);
    EXPECT_EQ(FIL_ufs_image_remove("/maps/nodot"), FIL_ERR);
}

TEST_F(FilDsk, MappingTwice_AnswersTheSameSlotUnlessNoLock) {
    put_image("/maps/a.img", four_volumes());
    put_image("/maps/b.img", four_volumes());
    const uint16_t a = FIL_ufs_image_add("/maps/a.img", UFS_O_READ);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(FIL_ufs_image_add("/maps/a.img", UFS_O_READ), a);
    // With UFS_O_NOLOCK the call is refused both for the image already mapped and for one not
    // mapped yet.
    EXPECT_EQ(FIL_ufs_image_add("/maps/a.img", UFS_O_READ | UFS_O_NOLOCK), FIL_NO_DISK);
    EXPECT_EQ(FIL_ufs_image_add("/maps/b.img", UFS_O_READ | UFS_O_NOLOCK), FIL_NO_DISK);
    EXPECT_EQ(FIL_ufs_get_disk("/maps/b.img"), FIL_NO_DISK);
    // Getting slot 1 shows that the refused attempt on the same path used up no slot.
    EXPECT_EQ(FIL_ufs_image_add("/maps/b.img", UFS_O_READ), 1);
}

TEST_F(FilDsk, Queries_FollowTheMappedFiles) {
    const uint16_t slot = map_image("/maps/q.img", four_volumes());
    ASSERT_EQ(slot, 0);
    EXPECT_TRUE(FIL_ufs_is_mapped_file(slot));
    // Slot 1 is in range but empty, while 200 lies beyond the 128 slots; both must answer false.
    EXPECT_FALSE(FIL_ufs_is_mapped_file(1));
    EXPECT_FALSE(FIL_ufs_is_mapped_file(200));
    EXPECT_EQ(FIL_ufs_get_disk("/maps/q.img"), slot);
    char* path = nullptr;
    ASSERT_EQ(FIL_ufs_get_path(slot, &path), 0);
    EXPECT_STREQ(path, "/maps/q.img");
    // The path comes back in memory that the caller has to free.
    std::free(path);
    EXPECT_EQ(FIL_ufs_get_path(1, &path), FIL_ERR);
    EXPECT_EQ(FIL_ufs_get_path(128, &path), FIL_ERR);
    FIL_disk_stats_type stats{};
    EXPECT_EQ(FIL_ufs_get_stats("/maps/q.img", &stats), 0);
    EXPECT_STREQ(stats.label, "V0");
    EXPECT_EQ(FIL_ufs_get_stats("/maps/other.img", &stats), FIL_ERR);

    EXPECT_EQ(FIL_ufs_image_remove("/maps/q.img"), 0);
    // A second removal finds nothing mapped under that path and reports an error.
    EXPECT_EQ(FIL_ufs_image_remove("/maps/q.img"), FIL_ERR);
    EXPECT_FALSE(FIL_ufs_is_mapped_file(slot));
    EXPECT_FALSE(FIL_dsk_loaded_chk(slot));
    EXPECT_EQ(FIL_dsk_stats(slot, &stats), FIL_ERR);
    EXPECT_EQ(FIL_ufs_get_disk("/maps/q.img"), FIL_NO_DISK);
}

TEST_F(FilDsk, Limits_AreFixed) {
    EXPECT_EQ(FIL_get_nmbr_dsks(), 128);
    EXPECT_EQ(FIL_get_disk(), 128);
    EXPECT_EQ(FIL_get_dsk_rgn(), 255);
    EXPECT_EQ(FIL_get_rgn(), 255);
    // The starting 9 proves that the call overwrites the count with 0, although it returns 50.
    uint32_t granted = 9;
    EXPECT_EQ(FIL_rsrv_addnl_hndls(10, &granted), 50u);
    EXPECT_EQ(granted, 0u);
    EXPECT_TRUE(FIL_is_initialized());
    FIL_pwrdn();
    EXPECT_FALSE(FIL_is_initialized());
}

TEST_F(FilDsk, LoadedChk_CoversAllFourPartitions) {
    // The first image only occupies slot 0, so that the volumes under test belong to a slot other
    // than 0 and a slot dropped from the arithmetic would show.
    put_image("/maps/first.img", four_volumes());
    put_image("/maps/second.img", four_volumes());
    ASSERT_EQ(FIL_ufs_image_add("/maps/first.img", UFS_O_READ), 0);
    const uint16_t slot = FIL_ufs_image_add("/maps/second.img", UFS_O_READ);
    ASSERT_EQ(slot, 1);
    for (uint16_t p = 0; p < 4; ++p) {
        // For slot 1 this gives volumes 1, 129, 257 and 385, holding V0 to V3. The second one is
        // read as "129:F1.DAT" and must return its 601 bytes.
        const uint16_t volume = static_cast<uint16_t>(slot + 128 * p);
        EXPECT_TRUE(FIL_dsk_loaded_chk(volume)) << volume;
        FIL_disk_stats_type stats{};
        ASSERT_EQ(FIL_dsk_stats(volume, &stats), 0);
        EXPECT_EQ(std::string(stats.label), "V" + std::to_string(p));
        EXPECT_EQ(read_all(std::to_string(volume) + ":F" + std::to_string(p) + ".DAT"),
                  pattern(600 + p, p));
    }
    // Volume 386 is a valid number, partition 3 of slot 2, but nothing is mapped there. 512 is the
    // first number out of range.
    EXPECT_FALSE(FIL_dsk_loaded_chk(2 + 384));
    EXPECT_FALSE(FIL_dsk_loaded_chk(512));
    EXPECT_FALSE(FIL_dsk_loaded_chk(0xFFFF));
    FIL_disk_stats_type stats{};
    EXPECT_EQ(FIL_dsk_stats(512, &stats), FIL_ERR);
}

TEST_F(FilDsk, ShortImage_ReadsTheMissingBytesAsErased) {
    const std::string data = pattern(2048, 5);
    const BuiltImage built = build_image(one_volume({{"A", "B", data}}));
    const size_t file_at = sector_offset(built, 0, built.volumes[0].files[0].blocks[0]);
    // The image ends 700 bytes into the file data, which is 188 bytes into its second sector, so
    // the read meets both a partly present sector and wholly absent ones. The last 1348 of the
    // 2048 bytes must come back as 0xFF.
    const uint16_t slot = map_image("/maps/short.img", built.bytes.substr(0, file_at + 700));
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    EXPECT_EQ(read_all("0:A.B"), data.substr(0, 700) + std::string(2048 - 700, '\xFF'));
}

TEST_F(FilDsk, AllocationMap_OnlyForWritableDisksAndVolumes) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool write_protected;
        bool packed;
        bool has_map;
    };
    const Case cases[] = {
        {"read-only disk", UFS_O_READ, false, false, false},
        {"writable disk", kReadWrite, false, false, true},
        {"write-protected volume", kReadWrite, true, false, false},
        {"packed directory", kReadWrite, false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 5000 bytes need 10 blocks of 512 bytes, the last one partly filled.
        ImageSpec spec = one_volume({{"A", "B", pattern(5000, 1)}});
        spec.volumes[0].write_protected = c.write_protected;
        spec.volumes[0].packed = c.packed;
        const std::string path = "/maps/map" + std::to_string(n++) + ".img";
        const uint16_t slot = map_image(path.c_str(), build_image(spec).bytes, c.flags);
        ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
        // The first partition's volume number equals the slot, so the slot can index the volume
        // table directly.
        EXPECT_EQ(fil_state().volumes[slot].alloc_map != nullptr, c.has_map);
        FIL_disk_stats_type stats{};
        ASSERT_EQ(FIL_dsk_stats(slot, &stats), 0);
        // The directory's 18 blocks and the file's 10, counted either way.
        if (!c.packed) {
            EXPECT_EQ(stats.used_blocks, 28);
        }
        FIL_ufs_image_remove(path.c_str());
    }
}

// When the map space cannot hold another volume's map, that volume loads
// read-only; maps of other slots keep their bits when a slot is reloaded.
TEST_F(FilDsk, AllocationMapSpace_RunsOutAndIsPackedOnReload) {
    ImageSpec spec = one_volume({{"A", "B", pattern(100, 1)}});
    // One bit per block makes 65535 / 32, rounded up, 2048 words, so four such maps fill the whole
    // space and the fifth finds none left.
    spec.volumes[0].block_count = 65535;
    // Only the first 32 KB of each image are kept; what lies beyond the end of the file reads as
    // erased.
    const std::string bytes = build_image(spec).bytes.substr(0, 64 * 512);
    uint16_t slots[5];
    for (int i = 0; i < 5; ++i) {
        const std::string path = "/maps/huge" + std::to_string(i) + ".img";
        slots[i] = map_image(path.c_str(), bytes, kReadWrite);
        ASSERT_TRUE(FIL_dsk_loaded_chk(slots[i]));
    }
    // 2048 words each: four fit into 8192.
    for (int i = 0; i < 4; ++i) EXPECT_NE(fil_state().volumes[slots[i]].alloc_map, nullptr) << i;
    EXPECT_EQ(fil_state().volumes[slots[4]].alloc_map, nullptr);

    // Takes a block so that the fourth map carries a change made after loading, and the count
    // taken next includes it.
    ASSERT_GE(fil_alloc_block(slots[3]), 0);
    FIL_disk_stats_type before{};
    ASSERT_EQ(FIL_dsk_stats(slots[3], &before), 0);
    EXPECT_EQ(FIL_ufs_image_remove("/maps/huge0.img"), 0);
    // Removing the first image gives up 2048 words, just what the fifth volume lacked. Its map can
    // only appear if that space is used again, and the unchanged count of the fourth volume shows
    // that its bits survived the move.
    FIL_reset_dsk(slots[4], true);
    EXPECT_NE(fil_state().volumes[slots[4]].alloc_map, nullptr);
    FIL_disk_stats_type after{};
    ASSERT_EQ(FIL_dsk_stats(slots[3], &after), 0);
    EXPECT_EQ(after.used_blocks, before.used_blocks);
}

TEST_F(FilDsk, FindVolume_ByLabelInPartitionOrder) {
    ImageSpec spec;
    // The label MAPS stands in partitions 0 and 2; the search must answer the earlier one, so slot
    // and not slot + 256.
    for (const char* label : {"MAPS", "USERDATA", "MAPS"}) {
        VolumeSpec volume;
        volume.label = label;
        spec.volumes.push_back(volume);
    }
    const uint16_t slot = map_image("/maps/find.img", build_image(spec).bytes);
    EXPECT_EQ(FIL_find_volume(slot, "USERDATA"), slot + 128);
    EXPECT_EQ(FIL_find_volume(slot, "MAPS"), slot);
    EXPECT_EQ(FIL_find_volume(slot, "DEMO"), FIL_NO_VOLUME);
    // 128 would be a valid volume number, but this argument is a disk slot and those end at 127.
    EXPECT_EQ(FIL_find_volume(128, "MAPS"), FIL_NO_VOLUME);
}

TEST_F(FilDsk, UserDataVolume_BecomesWritableOnAWritableDisk) {
    ImageSpec spec;
    for (const char* label : {"MAPS", "USERDATA"}) {
        VolumeSpec volume;
        volume.label = label;
        volume.write_protected = true;
        spec.volumes.push_back(volume);
    }
    const BuiltImage built = build_image(spec);
    // Where the second volume's own directory entry lies in the image file, used to look at the
    // stored byte after loading.
    const size_t own_entry = sector_offset(built, 1, 2);

    const uint16_t ro = map_image("/maps/ro.img", built.bytes, UFS_O_READ);
    EXPECT_EQ(fil_state().volumes[ro + 128].alloc_map, nullptr);
    // On a read-only disk the load must leave the image identical byte for byte.
    EXPECT_EQ(read_file("/maps/ro.img"), built.bytes);

    const uint16_t rw = map_image("/maps/rw.img", built.bytes, kReadWrite);
    EXPECT_EQ(fil_state().volumes[rw].alloc_map, nullptr);  // only the two named volumes
    EXPECT_NE(fil_state().volumes[rw + 128].alloc_map, nullptr);
    // Reads the file and not the work space, so the change must have been written to the image
    // during the load.
    EXPECT_EQ(get8(read_file("/maps/rw.img"), own_entry + 0x10), 1);
}

TEST_F(FilDsk, PartNumberAndVersion_FromVolumeOrDiskHeader) {
    ImageSpec spec = one_volume({});
    const std::string bytes = build_image(spec).bytes;
    put_image("/maps/raw.img", bytes);
    const uint16_t raw = FIL_ufs_raw_file_add("/maps/raw.img", UFS_O_READ);
    ASSERT_NE(raw, FIL_NO_DISK);
    // A raw file gets a slot without its volumes being loaded, so the part number below has to
    // come from the disk header.
    EXPECT_FALSE(FIL_dsk_loaded_chk(raw));
    uint8_t part[9] = {};
    uint16_t version = 0;
    ASSERT_EQ(FIL_dsk_get_prtnum_ver(raw, part, &version), 0);
    EXPECT_EQ(std::memcmp(part, spec.part_number.data(), 9), 0);
    // Low byte 3 and high byte 7, together 1795.
    EXPECT_EQ(version, 3 | (7 << 8));

    const uint16_t loaded = map_image("/maps/loaded.img", bytes);
    ASSERT_EQ(FIL_dsk_get_prtnum_ver(loaded, part, &version), 0);
    EXPECT_EQ(version, 3 | (7 << 8));

    std::string unsigned_bytes = bytes;
    // Overwrites six header bytes in a copy of the image. The file still gets mapped, but the
    // query must now fail.
    put_text(unsigned_bytes, 0x10, "NOTIMG", 6, '\0');
    const uint16_t bad = map_image("/maps/bad.img", unsigned_bytes);
    EXPECT_EQ(FIL_dsk_get_prtnum_ver(bad, part, &version), FIL_ERR);
    EXPECT_EQ(FIL_dsk_get_prtnum_ver(512, part, &version), FIL_ERR);
}

TEST_F(FilDsk, DiskInfo_DecodesGeometryAndPartitions) {
    ImageSpec spec;
    spec.volumes = {VolumeSpec{}, VolumeSpec{}};
    spec.volumes[1].e2 = 2;
    spec.volumes[1].label = "SECOND";
    const BuiltImage built = build_image(spec);
    const uint16_t slot = map_image("/maps/info.img", built.bytes);
    FIL_disk_info_type info{};
    FIL_disk_info(slot, &info);
    EXPECT_EQ(info.bytes_per_sector, 512);
    EXPECT_EQ(info.sectors_per_track, kSectorsPerTrack);
    EXPECT_EQ(info.heads, kHeads);
    // The second partition is examined because its start depends on the first one's size.
    const FIL_partition_info_type& second = info.partition[1];
    const uint32_t start = built.volumes[1].partition_start;
    EXPECT_EQ(second.start_sector, start);
    EXPECT_EQ(second.sector_count, built.volumes[1].sectors);
    // Sectors count from 1, heads and cylinders from 0. With 32 sectors per track and 16 heads,
    // for example, start sector 1000 would be sector 9, head 15, cylinder 1.
    EXPECT_EQ(second.first_sector, start % kSectorsPerTrack + 1);
    EXPECT_EQ(second.first_head, (start / kSectorsPerTrack) % kHeads);
    EXPECT_EQ(second.first_cylinder, start / (kSectorsPerTrack * kHeads));
    EXPECT_EQ(second.loaded, 1);
    EXPECT_EQ(second.e2, 2);
    EXPECT_EQ(second.blocks, built.volumes[1].block_count);
    EXPECT_EQ(second.partition_start, start);
    EXPECT_STREQ(second.label, "SECOND");
    EXPECT_EQ(info.partition[2].loaded, 0);

    FIL_disk_info_type none{};
    FIL_disk_info(5, &none);
    // Nothing is mapped in slot 5, so the structure must still show zero.
    EXPECT_EQ(none.bytes_per_sector, 0);
}

TEST_F(FilDsk, DiskSize_CountsTheFileAndTheFreeSpace) {
    const uint16_t slot = map_image("/maps/size.img", four_volumes());
    // The free space of the host is unknown to the test, so only a lower bound can be checked. An
    // empty slot and an out-of-range one both give 0.
    EXPECT_GE(FIL_get_disk_size(slot), size_of("/maps/size.img"));
    EXPECT_EQ(FIL_get_disk_size(5), 0u);
    EXPECT_EQ(FIL_get_disk_size(300), 0u);
}

TEST_F(FilDsk, CreateVolume_OnAnErasedDiskLoadsAgain) {
    put_image("/maps/new.img", "old contents");
    // Mapped as a raw file because there is no volume to load yet.
    const uint16_t slot = FIL_ufs_raw_file_add("/maps/new.img", kReadWrite);
    ASSERT_NE(slot, FIL_NO_DISK);
    EXPECT_EQ(FIL_erase_disk(slot), 0);
    EXPECT_EQ(size_of("/maps/new.img"), 0u);
    ASSERT_EQ(FIL_create_volume(slot, 1 << 20, "FIRST", 0), 0);
    // The new volume counts as loaded only after the slot is reset, so each creation here is
    // followed by one.
    FIL_reset_dsk(slot, true);
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    FIL_disk_stats_type stats{};
    ASSERT_EQ(FIL_dsk_stats(slot, &stats), 0);
    EXPECT_STREQ(stats.label, "FIRST");
    EXPECT_EQ(stats.first_dir_sector_byte, 2);
    // 1 << 20 bytes are 2048 sectors of 512 bytes, whatever block size the library chose.
    EXPECT_EQ(static_cast<uint32_t>(stats.blocks) * stats.sectors_per_block, 2048u);
    EXPECT_EQ(FIL_dsk_valid_chk(slot), 1);
    EXPECT_NE(fil_state().volumes[slot].alloc_map, nullptr);
    EXPECT_EQ(FIL_dir_srch("0:."), 0);
    // The directory's own entry is the only file.
    EXPECT_EQ(FIL_dir_srch("0:????????.???"), 0);

    // A second volume follows the first, which shrinks to what it uses.
    ASSERT_EQ(FIL_create_volume(slot, 1 << 19, "USERDATA", 0), 0);
    FIL_reset_dsk(slot, true);
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
    ASSERT_TRUE(FIL_dsk_loaded_chk(slot + 128));
    EXPECT_EQ(FIL_find_volume(slot, "USERDATA"), slot + 128);
    FIL_disk_info_type info{};
    FIL_disk_info(slot, &info);
    // The second partition must begin right where the shrunken first one ends, without a gap.
    EXPECT_EQ(info.partition[1].start_sector,
              info.partition[0].start_sector + info.partition[0].sector_count);
    // 1 << 19 bytes divided by 512.
    EXPECT_EQ(info.partition[1].sector_count, 1024u);
    EXPECT_EQ(info.partition[1].first_dir_sector, 1u);
    EXPECT_EQ(static_cast<uint64_t>(info.cylinders) * info.heads * info.sectors_per_track * 512,
              1ull << 28);  // the RAM-free capacity is capped at 256 MB
}

TEST_F(FilDsk, CreateVolume_RefusesWhatDoesNotFit) {
    put_image("/maps/tiny.img", "");
    const uint16_t slot = FIL_ufs_raw_file_add("/maps/tiny.img", kReadWrite);
    // 1024 bytes are just two sectors.
    EXPECT_EQ(FIL_create_volume(slot, 1024, "TOO SMALL", 0), FIL_ERR);  // no room for a directory
    // Nearly 4 GB, far above the 256 MB capacity limit seen in the previous test.
    EXPECT_EQ(FIL_create_volume(slot, 0xFFFFFFFFu, "TOO BIG", 0), FIL_ERR);
    EXPECT_EQ(FIL_create_volume(200, 1 << 20, "NO SLOT", 0), FIL_ERR);
    // The same size succeeds on a writable disk in the previous test, so here the read-only
    // mapping has to be what stops it.
    const uint16_t ro = map_image("/maps/ro.img", "", UFS_O_READ);
    EXPECT_EQ(FIL_create_volume(ro, 1 << 20, "READ ONLY", 0), FIL_ERR);
}

}  // namespace
}  // namespace fil_test
