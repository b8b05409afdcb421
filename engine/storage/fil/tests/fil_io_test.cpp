// Sub-files inside loaded volumes: names, opening, reading through the
// sector cache, positions, attributes, stale handles, the descriptor table's
// limit, the write path's block allocation and the chunk reader.

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "engine/storage/fil/fil_chunk.h"
#include "engine/storage/fil/fil_internal.h"
#include "engine/storage/fil/tests/fil_test_support.h"

namespace fil_test {
namespace {

// The numbers in the test names combine slot and volume: 0 is the one volume of slot 0, 1 the
// first volume of slot 1 and 129 its second. The fixture powers the library up before each test
// and removes what is still mapped after it, so the tests can count on slots being handed out from
// 0.
class FilIo : public FilFixture {
protected:
    // Slot 0: one volume with a contiguous file; slot 1 (the image "b"):
    // two volumes, the second holding MAP00001.TRE laid out out of order.
    void map_standard() {
        // The slot numbers are asserted because the names used in the tests have them written in.
        ASSERT_EQ(
            map_image(
                "/maps/a.img",
                build_image(one_volume({{"MAP00001", "TRE", tre_}, {"RGN", "", rgn_}})).bytes),
            0);
        ImageSpec spec;
        spec.volumes = {VolumeSpec{}, VolumeSpec{}};
        FileSpec scattered{"MAP00001", "TRE", other_};
        // The 2300 bytes fill four 512-byte blocks and 252 bytes of a fifth, so five numbers are
        // needed. Only 30 and 31 adjoin, so a read that assumed consecutive blocks would return
        // wrong bytes at the other boundaries.
        scattered.blocks = {40, 30, 31, 20, 50};
        spec.volumes[1].files = {{"OTHER", "X", "x"}, scattered};
        ASSERT_EQ(map_image("/maps/b.img", build_image(spec).bytes), 1);
    }

    // None of the three lengths is a multiple of 512, so each file ends inside a block and its
    // size, not its block count, has to stop a read.
    const std::string tre_ = pattern(5000, 1);
    const std::string rgn_ = pattern(100, 2);
    const std::string other_ = pattern(2300, 3);
};

TEST_F(FilIo, Names_ParseVolumeNameAndExtension) {
    map_standard();
    struct Case {
        const char* name;
        int32_t result;
    };
    // FIL_ERR stands for a name that cannot be parsed or a volume that is not loaded,
    // FIL_ERR_NOT_FOUND for a well-formed name without an entry. 1:MAP00001.TRE is of the second
    // kind: slot 1 is loaded, but its first volume holds no files. Case does not matter, and a
    // trailing dot is the same as no extension.
    const Case cases[] = {
        {"0:MAP00001.TRE", 0},
        {"0:map00001.tre", 0},
        {"0:RGN", 0},
        {"0:RGN.", 0},
        {"0:.", 0},  // the directory's own entry
        {"0:", 0},
        {"129:MAP00001.TRE", 0},
        {"1:MAP00001.TRE", FIL_ERR_NOT_FOUND},
        {"0:NOFILE.TRE", FIL_ERR_NOT_FOUND},
        {"2:MAP00001.TRE", FIL_ERR},  // volume not loaded
        {"512:X", FIL_ERR},
        {"1000:X", FIL_ERR},
        {"0000:X", FIL_ERR},
        {"0:NAMETOOLONG", FIL_ERR},
        {"0:A.TREE", FIL_ERR},
        {"0:A-B", FIL_ERR},
        {"0:A B", FIL_ERR},
        {"0:A.B.C", FIL_ERR},
        {"X:A", FIL_ERR},
        {":A", FIL_ERR},
        {"0MAP", FIL_ERR},
        {"", FIL_ERR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable has to start at 0, since FIL_idx_open first releases an open handle that it
        // finds there.
        FIL_hndl_type handle = 0;
        EXPECT_EQ(FIL_idx_open(&handle, c.name, FIL_DIR_IDX_NONE), c.result);
        EXPECT_EQ(handle != 0, c.result == 0);
        // A failed open leaves 0 in the variable, and closing 0 is itself an error, so the
        // expected close result follows from the open result.
        EXPECT_EQ(FIL_close(&handle), c.result == 0 ? 0 : FIL_ERR);
    }
    FIL_hndl_type handle = 0;
    EXPECT_EQ(FIL_idx_open(&handle, nullptr, FIL_DIR_IDX_NONE), FIL_ERR);
    // Neither the closed files nor the failed opens may keep a descriptor.
    EXPECT_EQ(FIL_file_desc_in_use(), 0u);
}

TEST_F(FilIo, Read_WholeFilesFromContiguousAndScatteredVolumes) {
    map_standard();
    // read_all takes the size from a seek to the end and then asks for all of it in one call, so a
    // single read has to join all the blocks of a file.
    EXPECT_EQ(read_all("0:MAP00001.TRE"), tre_);
    EXPECT_EQ(read_all("0:RGN"), rgn_);
    EXPECT_EQ(read_all("129:MAP00001.TRE"), other_);
    EXPECT_EQ(read_all("129:OTHER.X"), "x");
}

TEST_F(FilIo, Read_PastTheSizeReadsNothing) {
    map_standard();
    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "129:MAP00001.TRE", FIL_DIR_IDX_NONE), 0);
    // 2300 - 5 = 2295, which leaves five bytes to read.
    ASSERT_EQ(FIL_seek(handle, -5, 2), 2295);
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    // A read is all or nothing: ten bytes with five left gives the end-of-file error, and neither
    // the buffer nor the position changes. The exact five can therefore still be read afterwards.
    EXPECT_EQ(FIL_read(handle, buffer, 10), FIL_ERR_EOF);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(FIL_tell(handle), 2295u);
    EXPECT_EQ(FIL_read(handle, buffer, 5), 0);
    EXPECT_EQ(std::string(buffer, 5), other_.substr(2295));
    EXPECT_EQ(FIL_read(handle, buffer, 1), FIL_ERR_EOF);
    // A length of 0 succeeds even at the end of the file, where a length of 1 does not.
    EXPECT_EQ(FIL_read(handle, buffer, 0), 0);
    FIL_close(&handle);
}

TEST_F(FilIo, Read_PiecesAcrossSectorAndBlockBoundaries) {
    map_standard();
    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "129:MAP00001.TRE", FIL_DIR_IDX_NONE), 0);
    // The lengths add up to 2300, the whole file. The read of 3 covers bytes 511 to 513 and so
    // crosses from block 40 to 30, the 700 cross offset 1024, the 512 cross 1536 and the 484 cross
    // 2048; the 90 stay inside one block.
    const uint32_t pieces[] = {1, 510, 3, 700, 512, 90, 484};
    std::string got;
    for (uint32_t length : pieces) {
        std::string piece(length, '\0');
        ASSERT_EQ(FIL_read(handle, piece.data(), length), 0);
        got += piece;
    }
    EXPECT_EQ(got, other_.substr(0, got.size()));
    // Backwards into an earlier block.
    ASSERT_EQ(FIL_seek(handle, 600, 0), 600);
    char buffer[100];
    // Bytes 600 to 699 lie in the file's second block, while the read before ended in its fifth,
    // so the position must select the block afresh and not just move forward.
    ASSERT_EQ(FIL_read(handle, buffer, 100), 0);
    EXPECT_EQ(std::string(buffer, 100), other_.substr(600, 100));
    FIL_close(&handle);
}

TEST_F(FilIo, Seek_WhenceTable) {
    map_standard();
    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "0:MAP00001.TRE", FIL_DIR_IDX_NONE), 0);
    struct Case {
        int32_t offset;
        int32_t whence;
        int32_t result;
    };
    // The rows depend on their order, because origin 1 counts from the position the row before
    // left. So 100 + 50 = 150, then 150 - 20 = 130, and at the end 300 - 301 = -1 is held at 0. A
    // position past the end, 5010 in a file of 5000, is accepted by the seek.
    const Case cases[] = {
        {100, 0, 100},    {50, 1, 150},  {-20, 1, 130}, {0, 2, 5000},
        {-1000, 2, 4000}, {10, 2, 5010}, {7, 9, 5010},  // unknown origin: position kept
        {-1, 0, 0},                                     // before the start: position 0
        {300, 0, 300},    {-301, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.whence));
        EXPECT_EQ(FIL_seek(handle, c.offset, c.whence), c.result);
        EXPECT_EQ(FIL_tell(handle), static_cast<uint32_t>(c.result));
    }
    FIL_close(&handle);
}

TEST_F(FilIo, Names_ReportedWithoutBlanks) {
    map_standard();
    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "129:map00001.tre", FIL_DIR_IDX_NONE), 0);
    // Eight characters of name and the terminating zero.
    char name[9];
    ASSERT_EQ(FIL_get_name(handle, name), 0);
    EXPECT_STREQ(name, "MAP00001");
    char fname[32];
    ASSERT_EQ(FIL_get_fname(handle, fname, sizeof(fname)), 0);
    EXPECT_STREQ(fname, "129:MAP00001.TRE");
    EXPECT_EQ(fname[20], ' ');  // the rest is blank-filled
    // "129:MAP00001.TRE" has 16 characters, so 17 bytes are the least that hold it with its
    // terminator, and 16 are refused.
    char exact[17];
    EXPECT_EQ(FIL_get_fname(handle, exact, sizeof(exact)), 0);
    char small[16];
    EXPECT_EQ(FIL_get_fname(handle, small, sizeof(small)), FIL_ERR);
    FIL_close(&handle);

    ASSERT_EQ(FIL_idx_open(&handle, "0:RGN", FIL_DIR_IDX_NONE), 0);
    ASSERT_EQ(FIL_get_fname(handle, fname, sizeof(fname)), 0);
    // The dot is written even when the extension is empty.
    EXPECT_STREQ(fname, "0:RGN.");
    FIL_close(&handle);
}

TEST_F(FilIo, OpenByDirectorySector_TakesThatEntry) {
    map_standard();
    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "129:MAP00001.TRE", FIL_DIR_IDX_NONE), 0);
    const uint32_t sector = FIL_get_dir_idx(handle);
    EXPECT_EQ(sector, 4u);  // own entry, OTHER.X, then this file
    FIL_close(&handle);
    EXPECT_EQ(FIL_get_dir_idx(handle), FIL_DIR_IDX_NONE);

    // With a sector given, the entry is taken from there and not searched by name. The name still
    // has to supply the volume number.
    ASSERT_EQ(FIL_idx_open(&handle, "129:MAP00001.TRE", sector), 0);
    char buffer[2300];
    ASSERT_EQ(FIL_read(handle, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(std::string(buffer, sizeof(buffer)), other_);
    // The same handle variable: the open handle is released first.
    EXPECT_EQ(FIL_idx_open(&handle, "129:X", 3), 0);
    // One descriptor in use shows that the earlier open of this variable was released and not
    // leaked.
    EXPECT_EQ(FIL_file_desc_in_use(), 1u);
    ASSERT_EQ(FIL_get_name(handle, buffer), 0);
    EXPECT_STREQ(buffer, "OTHER");  // the entry's own name, not the caller's
    FIL_close(&handle);

    EXPECT_EQ(FIL_idx_open(&handle, "129:X", 1), FIL_ERR);   // before the directory
    EXPECT_EQ(FIL_idx_open(&handle, "129:X", 15), FIL_ERR);  // past the entries in use
    EXPECT_EQ(FIL_idx_open(&handle, "129:X", 500), FIL_ERR);
    EXPECT_EQ(FIL_file_desc_in_use(), 0u);

    FileSpec after_gap{"A", "B", "data"};
    // The unused entry takes sector 3 and pushes the file to sector 4. A free entry inside the
    // directory answers FIL_ERR_NOT_FOUND, whereas a sector outside it is FIL_ERR.
    after_gap.free_entries_before = 1;
    ASSERT_EQ(map_image("/maps/gap.img", build_image(one_volume({after_gap})).bytes), 2);
    EXPECT_EQ(FIL_idx_open(&handle, "2:X", 3), FIL_ERR_NOT_FOUND);  // a free entry
    EXPECT_EQ(FIL_idx_open(&handle, "2:X", 4), 0);
    FIL_close(&handle);
}

TEST_F(FilIo, DirSearch_MatchesPatterns) {
    map_standard();
    EXPECT_EQ(FIL_dir_srch("0:MAP00001.TRE"), 0);
    EXPECT_EQ(FIL_dir_srch("0:MAP?????.TRE"), 0);
    EXPECT_EQ(FIL_dir_srch("0:???00001.???"), 0);
    EXPECT_EQ(FIL_dir_srch("0:MAP?????.RGN"), FIL_ERR_NOT_FOUND);
    EXPECT_EQ(FIL_dir_srch("0:RGN?"), 0);
    EXPECT_EQ(FIL_dir_srch("3:RGN"), FIL_ERR);
    EXPECT_EQ(FIL_dir_srch("0:R-N"), FIL_ERR);
}

TEST_F(FilIo, Attributes_ReadAndWrittenInTheDirectory) {
    // The same bytes are mapped writable and read-only, so the read-only copy can be compared with
    // them at the end.
    const BuiltImage built = build_image(one_volume({{"A", "B", "data"}}));
    const size_t entry = sector_offset(built, 0, built.volumes[0].files[0].first_entry_sector);
    ASSERT_EQ(map_image("/maps/rw.img", built.bytes, kReadWrite), 0);
    ASSERT_EQ(map_image("/maps/ro.img", built.bytes, UFS_O_READ), 1);

    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "0:A.B", FIL_DIR_IDX_NONE), 0);
    // Starts at a value the entry does not hold, so the 0 below must have been stored by the call.
    uint8_t attributes = 9;
    ASSERT_EQ(FIL_get_atrbts(&handle, "0:A.B", &attributes), 0);
    EXPECT_EQ(handle, 0u);  // released first
    EXPECT_EQ(attributes, 0);
    ASSERT_EQ(FIL_set_atrbts(&handle, "0:A.B", 3), 0);
    ASSERT_EQ(FIL_get_atrbts(&handle, "0:A.B", &attributes), 0);
    EXPECT_EQ(attributes, 3);
    // Read back from the image file while it is still mapped: the change has to be in the file
    // already and not only in the cache.
    EXPECT_EQ(get8(read_file("/maps/rw.img"), entry + 0x10), 3);
    EXPECT_EQ(FIL_get_atrbts(&handle, "0:NONE", &attributes), FIL_ERR_NOT_FOUND);
    EXPECT_EQ(FIL_get_atrbts(&handle, "7:A.B", &attributes), FIL_ERR);

    // A read-only disk refuses the write and keeps what it had, in the
    // image and in the cache.
    EXPECT_EQ(FIL_set_atrbts(&handle, "1:A.B", 3), FIL_ERR);
    ASSERT_EQ(FIL_get_atrbts(&handle, "1:A.B", &attributes), 0);
    EXPECT_EQ(attributes, 0);
    EXPECT_EQ(read_file("/maps/ro.img"), built.bytes);
}

TEST_F(FilIo, RemovedImage_MakesItsHandlesStale) {
    map_standard();
    FIL_hndl_type a = 0;
    FIL_hndl_type b = 0;
    FIL_hndl_type other = 0;
    ASSERT_EQ(FIL_idx_open(&a, "129:MAP00001.TRE", FIL_DIR_IDX_NONE), 0);
    // The directory's own entry in the first volume of slot 1. Removing the image has to end
    // handles in both of its volumes.
    ASSERT_EQ(FIL_idx_open(&b, "1:.", FIL_DIR_IDX_NONE), 0);
    ASSERT_EQ(FIL_idx_open(&other, "0:RGN", FIL_DIR_IDX_NONE), 0);
    // A position other than 0, so that the 0 from FIL_tell below cannot be the old position.
    ASSERT_EQ(FIL_seek(a, 10, 0), 10);
    EXPECT_EQ(FIL_ufs_image_remove("/maps/b.img"), 0);
    for (FIL_hndl_type handle : {a, b}) {
        EXPECT_FALSE(FIL_open_chk(handle));
        char buffer[4];
        EXPECT_EQ(FIL_read(handle, buffer, 1), FIL_ERR);
        // On a stale handle the calls that return a position answer 0, while those that return a
        // status answer FIL_ERR.
        EXPECT_EQ(FIL_seek(handle, 5, 0), 0);
        EXPECT_EQ(FIL_tell(handle), 0u);
        EXPECT_EQ(FIL_get_dir_idx(handle), FIL_DIR_IDX_NONE);
        EXPECT_EQ(FIL_get_name(handle, buffer), FIL_ERR);
    }
    EXPECT_EQ(FIL_close(&a), FIL_ERR);
    EXPECT_TRUE(FIL_open_chk(other));
    // Removing the image gave back the descriptors of a and b itself; only the one in slot 0 is
    // left.
    EXPECT_EQ(FIL_file_desc_in_use(), 1u);
    FIL_close(&other);
    EXPECT_FALSE(FIL_open_chk(0));
    // The low 16 bits of a handle are the index into the descriptor table, here 100, and the high
    // 16 bits the generation that has to match.
    EXPECT_FALSE(FIL_open_chk(0xFFFF0064u));  // a never-used descriptor's generation
}

// Look-only callers count themselves into the descriptor; a close waits for
// them and leaves the handle stale for every later look.
TEST_F(FilIo, LookOnlyCallers_RaceWithClose) {
    map_standard();
    for (int round = 0; round < 20; ++round) {
        FIL_hndl_type handle = 0;
        ASSERT_EQ(FIL_idx_open(&handle, "0:MAP00001.TRE", FIL_DIR_IDX_NONE), 0);
        ASSERT_EQ(FIL_seek(handle, 77, 0), 77);
        // A copy, because the close clears the variable while the other thread goes on using the
        // old value.
        const FIL_hndl_type seen = handle;
        std::atomic<bool> stop{false};
        std::atomic<int> bad{0};
        // Until the join only EXPECT checks may follow: an ASSERT that returned early would
        // destroy a joinable std::thread, which ends the process. The lambda also refers to locals
        // of this round, so they have to outlive the thread.
        std::thread looker([&] {
            while (!stop.load()) {
                const uint32_t position = FIL_tell(seen);
                // Either the position set above or the 0 of a stale handle; any other value would
                // mean that a descriptor was seen half closed.
                if (position != 77 && position != 0) ++bad;
                char name[9];
                if (FIL_get_name(seen, name) == 0 && std::strcmp(name, "MAP00001") != 0) ++bad;
            }
        });
        EXPECT_EQ(FIL_close(&handle), 0);
        stop = true;
        looker.join();
        EXPECT_EQ(bad.load(), 0);
        EXPECT_FALSE(FIL_open_chk(seen));
        EXPECT_EQ(FIL_tell(seen), 0u);
    }
}

// Opening more files than the table holds is the caller's error to handle;
// the process goes on and a closed descriptor is reused.
TEST_F(FilIo, DescriptorTableFull_OpenFailsWithoutEndingTheProcess) {
    map_standard();
    std::vector<FIL_hndl_type> handles(FIL_MAX_FILE_DESCRIPTORS, 0);
    for (FIL_hndl_type& handle : handles)
        ASSERT_EQ(FIL_idx_open(&handle, "0:RGN", FIL_DIR_IDX_NONE), 0);
    EXPECT_EQ(FIL_file_desc_in_use(), FIL_MAX_FILE_DESCRIPTORS);
    FIL_hndl_type extra = 0;
    EXPECT_EQ(FIL_idx_open(&extra, "0:RGN", FIL_DIR_IDX_NONE), FIL_ERR);
    EXPECT_EQ(extra, 0u);
    // With the table full, the descriptor freed here is the only one the next open can take. The
    // two handles then share their low 16 bits and differ in the generation, which is how the old
    // handle is told from the new.
    const FIL_hndl_type old = handles[5];
    ASSERT_EQ(FIL_close(&handles[5]), 0);
    ASSERT_EQ(FIL_idx_open(&extra, "0:RGN", FIL_DIR_IDX_NONE), 0);
    EXPECT_EQ(extra & 0xFFFF, old & 0xFFFF);
    EXPECT_NE(extra, old);  // a new generation
    EXPECT_FALSE(FIL_open_chk(old));
    FIL_close(&extra);
    // The entry closed above holds 0 and is skipped.
    for (FIL_hndl_type& handle : handles)
        if (handle != 0) FIL_close(&handle);
    EXPECT_EQ(FIL_file_desc_in_use(), 0u);
}

// A file whose size covers blocks it does not have: a read fails on them and
// never changes the image, even on a writable disk with an allocation map.
TEST_F(FilIo, ReadOverMissingBlocks_FailsAndChangesNothing) {
    // Three blocks by size, the middle one missing: bytes 512 to 1023 belong to the file but have
    // nowhere to be read from.
    FileSpec hole{"HOLE", "", pattern(512, 1)};
    hole.blocks = {20, kNoBlock, 21};
    hole.declared_size = 3 * 512;
    // One directory entry lists 240 blocks, 16-bit numbers from offset 0x20 to the end of its 512
    // bytes. Block 240, the 241st, therefore belongs to a second entry, which this file does not
    // have.
    FileSpec short_entries{"SHORT", "", pattern(512, 2)};
    short_entries.declared_size = 241 * 512;  // needs a part-1 entry it lacks
    const BuiltImage built = build_image(one_volume({hole, short_entries}));
    for (uint32_t flags : {static_cast<uint32_t>(UFS_O_READ), kReadWrite}) {
        SCOPED_TRACE(flags);
        const std::string path = "/maps/hole" + std::to_string(flags) + ".img";
        const uint16_t slot = map_image(path.c_str(), built.bytes, flags);
        // Must hold before the slot is used as an index into the volumes below.
        ASSERT_TRUE(FIL_dsk_loaded_chk(slot));
        EXPECT_EQ(fil_state().volumes[slot].alloc_map != nullptr, flags == kReadWrite);
        FIL_disk_stats_type before{};
        ASSERT_EQ(FIL_dsk_stats(slot, &before), 0);
        const std::string prefix = std::to_string(slot) + ":";

        FIL_hndl_type handle = 0;
        ASSERT_EQ(FIL_idx_open(&handle, (prefix + "HOLE").c_str(), FIL_DIR_IDX_NONE), 0);
        char buffer[1024];
        EXPECT_EQ(FIL_read(handle, buffer, 512), 0);
        // FIL_ERR and not FIL_ERR_EOF, since the range is still within the declared size.
        EXPECT_EQ(FIL_read(handle, buffer, 512), FIL_ERR);
        EXPECT_EQ(FIL_close(&handle), 0);

        ASSERT_EQ(FIL_idx_open(&handle, (prefix + "SHORT").c_str(), FIL_DIR_IDX_NONE), 0);
        // 240 * 512 = 122880 is the first byte of block 240, with 512 bytes of declared size left,
        // so the ten bytes below fail for the missing entry and not for the end of the file.
        ASSERT_EQ(FIL_seek(handle, 240 * 512, 0), 240 * 512);
        EXPECT_EQ(FIL_read(handle, buffer, 10), FIL_ERR);
        EXPECT_EQ(FIL_close(&handle), 0);

        FIL_disk_stats_type after{};
        ASSERT_EQ(FIL_dsk_stats(slot, &after), 0);
        // A block allocated by the failed reads would show in this count, and any write at all in
        // the comparison of the bytes.
        EXPECT_EQ(after.used_blocks, before.used_blocks);
        EXPECT_EQ(read_file(path.c_str()), built.bytes);
    }
}

// The write path (not reachable by reads) adds the missing entry and block to
// a volume with an allocation map, and refuses without one.
TEST_F(FilIo, WritePath_AllocatesBlocksAndExtensionEntries) {
    FileSpec file{"GROW", "", pattern(512, 1)};
    file.declared_size = 241 * 512;
    // Out-of-order blocks keep the read-only volume from being contiguous.
    FileSpec scattered{"X", "", pattern(1024, 2)};
    scattered.blocks = {25, 23};
    const BuiltImage built = build_image(one_volume({scattered, file}));
    ASSERT_EQ(map_image("/maps/rw.img", built.bytes, kReadWrite), 0);
    ASSERT_EQ(map_image("/maps/ro.img", built.bytes, UFS_O_READ), 1);
    for (uint16_t slot : {0, 1}) {
        FIL_hndl_type handle = 0;
        ASSERT_EQ(FIL_idx_open(&handle, (std::to_string(slot) + ":GROW").c_str(), FIL_DIR_IDX_NONE),
                  0);
        FIL_disk_stats_type before{};
        ASSERT_EQ(FIL_dsk_stats(slot, &before), 0);
        {
            // fil_bring_record is called directly on the descriptor, so the library lock is taken
            // here. The braces release it before the handle is closed.
            fil_lock lib(&fil_state().lib_smphr);
            fil_desc_type* desc = &fil_state().descs[handle & 0xFFFF];
            // Block 1 still fits the list of the existing entry. Block 240 is the first of the
            // next part, so it needs a new directory entry as well as a block.
            EXPECT_EQ(fil_bring_record(desc, 1, true), slot == 0 ? 0 : FIL_ERR);
            EXPECT_EQ(fil_bring_record(desc, 240, true), slot == 0 ? 0 : FIL_ERR);
        }
        FIL_close(&handle);
        FIL_disk_stats_type after{};
        ASSERT_EQ(FIL_dsk_stats(slot, &after), 0);
        // Two blocks, one for each record; the new directory entry is not counted among them.
        EXPECT_EQ(after.used_blocks, before.used_blocks + (slot == 0 ? 2 : 0));
    }
    const std::string image = read_file("/maps/rw.img");
    // GROW is the second file of the volume, after the scattered one.
    const uint32_t first = built.volumes[0].files[1].first_entry_sector;
    // Block 1 of part 0 took the lowest free block; part 1 got a new entry
    // in the first free directory sector, and the next free block.
    EXPECT_EQ(get16(image, sector_offset(built, 0, first) + 0x22), 19);
    const size_t extension = sector_offset(built, 0, first + 1);
    EXPECT_EQ(get8(image, extension + 0x00), 1);
    // The new entry repeats the file's name and extension, padded with blanks to 8 + 3 characters.
    EXPECT_EQ(image.substr(extension + 1, 11), "GROW       ");
    EXPECT_EQ(get8(image, extension + 0x11), 1);
    EXPECT_EQ(get16(image, extension + 0x20), 20);
    EXPECT_EQ(read_file("/maps/ro.img"), built.bytes);
}

TEST_F(FilIo, Chunk_ReadsARangeAcrossScatteredBlocks) {
    map_standard();
    FIL_chunk_init();
    FIL_hndl_type handle = 0;
    // The range covers bytes 300 to 2099 and so crosses all four block boundaries of the file. The
    // first read takes 1000 of its 1800 bytes, which leaves 800 for the second.
    ASSERT_TRUE(FIL_chunk_open(&handle, "129:MAP00001.TRE", 300, 1800));
    std::string got(2000, '\0');
    uint32_t length = 1000;
    ASSERT_EQ(FIL_chunk_read(handle, got.data(), &length), 0);
    EXPECT_EQ(length, 1000u);
    uint32_t rest = 1000;
    ASSERT_EQ(FIL_chunk_read(handle, got.data() + 1000, &rest), 0);
    EXPECT_EQ(rest, 800u);  // cut to what is left
    EXPECT_EQ(got.substr(0, 1800), other_.substr(300, 1800));
    FIL_chunk_close(&handle);
    EXPECT_EQ(handle, 0u);

    // Without a size the reads go to the file.
    ASSERT_TRUE(FIL_chunk_open(&handle, "0:MAP00001.TRE", 4000, 0));
    length = 1000;
    ASSERT_EQ(FIL_chunk_read(handle, got.data(), &length), 0);
    EXPECT_EQ(got.substr(0, 1000), tre_.substr(4000));
    length = 1;
    // The 1000 bytes from 4000 reached the end of the 5000, so one more is past it. The length is
    // set to 0 on failure, so it always tells how much was delivered.
    EXPECT_EQ(FIL_chunk_read(handle, got.data(), &length), FIL_ERR_EOF);
    EXPECT_EQ(length, 0u);
    FIL_chunk_close(&handle);
}

TEST_F(FilIo, Chunk_OverAHoleFallsBackToTheFile) {
    FileSpec hole{"HOLE", "", pattern(512, 1)};
    // The second half of the range has no block. The open still succeeds, and the error comes only
    // with the read that reaches the hole.
    hole.blocks = {20, kNoBlock};
    hole.declared_size = 1024;
    map_image("/maps/h.img", build_image(one_volume({hole})).bytes);
    FIL_hndl_type handle = 0;
    ASSERT_TRUE(FIL_chunk_open(&handle, "0:HOLE", 0, 1024));
    std::string got(512, '\0');
    uint32_t length = 512;
    ASSERT_EQ(FIL_chunk_read(handle, got.data(), &length), 0);
    EXPECT_EQ(got, pattern(512, 1));
    EXPECT_EQ(FIL_chunk_read(handle, got.data(), &length), FIL_ERR);
    FIL_chunk_close(&handle);
}

TEST_F(FilIo, Chunk_FailedOpenReleasesTheChunkForOthers) {
    map_standard();
    FIL_hndl_type handle = 0;
    EXPECT_FALSE(FIL_chunk_open(&handle, "0:MISSING", 0, 10));
    // The open has to come from another thread to show that this one no longer holds the chunk.
    // std::launch::async forces a real thread; a deferred call would not start until get(), and
    // the wait below would not report it as ready.
    auto other = std::async(std::launch::async, [] {
        FIL_hndl_type mine = 0;
        const bool opened = FIL_chunk_open(&mine, "0:RGN", 0, 100);
        FIL_chunk_close(&mine);
        return opened;
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(other.get());
}

}  // namespace
}  // namespace fil_test
