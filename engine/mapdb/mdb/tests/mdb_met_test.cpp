// The MET sub-file reader over sub-file bytes served by a test opener.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_met.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/mapdb/mdb/tests/mdb_test_bytes.h"
#include "engine/platform/os/tsk.h"

namespace {

// Builds MET sub-files in memory and checks how the reader loads their header, level table and
// three data blocks, or refuses them. MetFile produces the bytes, a test may damage them, and
// Install places them behind filler in the shared container. mdb_open_met_file then gets at them
// through OpenFromContainer, which the fixture registers as the opener. Positions inside the
// sub-file count from its own start, so the reader has to add kMetStart to each.
constexpr int32_t kMetStart = 16;  // the sub-file's place in its container

std::vector<uint8_t> g_metContainer;
bool g_has_met = true;

// g_has_met set to false stands for a map without this sub-file; the container's bytes can stay as
// they are.
int OpenFromContainer(MDB_file_handle& handle, const Velmarsh::Mdb::FileInfo&,
                      const char* extension, int32_t* start, uint16_t*) {
    if (!g_has_met || std::strcmp(extension, ".MET") != 0) {
        *start = 0;
        return 1;
    }
    handle = mdb_test::MemoryHandle(g_metContainer);
    *start = kMetStart;
    return 0;
}

// A MET sub-file with blocks A (2 records), B (1), C (1) and the level
// records given.
std::vector<uint8_t> MetFile(const std::vector<uint32_t>& levels) {
    std::vector<uint8_t> met(kMdbMetHeaderSize, 0);
    mdb_test::PutLe(met, 0, kMdbMetHeaderSize, 2);
    std::memcpy(met.data() + 2, "KELDRA MET", 10);
    mdb_test::PutLe(met, 12, 3, 2);
    met[178] = 7;
    std::memcpy(met.data() + 304, "Harbour", 7);
    const uint32_t a = static_cast<uint32_t>(met.size());
    // Block A's header entry is a position and a record count: 2 records of 8 bytes. Blocks B and
    // C store a byte length instead, so their 8 and 12 bytes come back as one record each.
    mdb_test::PutLe(met, 21, a, 4);
    mdb_test::PutLe(met, 25, 2, 4);
    for (int i = 0; i < 16; ++i) met.push_back(static_cast<uint8_t>(i));
    const uint32_t table = static_cast<uint32_t>(met.size());
    mdb_test::PutLe(met, 152, table, 4);
    mdb_test::PutLe(met, 156, static_cast<uint32_t>(levels.size() * 4), 4);
    mdb_test::PutLe(met, 160, 4, 2);
    // Writing at met.size() appends, so the vector grows with each level. Block B's position is
    // taken from the size afterwards and has to stay below this loop.
    for (uint32_t w : levels) mdb_test::PutLe(met, met.size(), w, 4);
    const uint32_t b = static_cast<uint32_t>(met.size());
    mdb_test::PutLe(met, 288, b, 4);
    mdb_test::PutLe(met, 292, 8, 4);
    met.insert(met.end(), 8, 0xBB);
    const uint32_t c = static_cast<uint32_t>(met.size());
    mdb_test::PutLe(met, 296, c, 4);
    mdb_test::PutLe(met, 300, 12, 4);
    met.insert(met.end(), 12, 0xCC);
    return met;
}

class MetTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto table = Velmarsh::Mdb::mdb_default_map_opener();
        table.open_db_file = OpenFromContainer;
        previous_ = Velmarsh::Mdb::mdb_set_map_opener(&table);
        g_has_met = true;
    }
    // Also runs after tests whose last open failed, so closing has to cope with a partly filled
    // work area.
    void TearDown() override {
        mdb_close_met_file(&met_);
        Velmarsh::Mdb::mdb_set_map_opener(&previous_);
    }
    void Install(const std::vector<uint8_t>& met) {
        g_metContainer.assign(kMetStart, 0);
        g_metContainer.insert(g_metContainer.end(), met.begin(), met.end());
    }

    Velmarsh::Mdb::MdbMapOpener previous_{};
    Velmarsh::Mdb::FileInfo file_;
    MetWorkArea met_;
};

TEST_F(MetTest, ReadsHeaderLevelsAndBlocks) {
    // Levels: 0 with 5 records and 24 bits (present), 2 with 3 records and
    // 20 bits (left out).
    Install(MetFile({0 | 0x80 | 24u << 8 | 5u << 16, 2 | 20u << 8 | 3u << 16}));
    // Starts as true so that the check below proves that a good file clears it.
    bool bad = true;
    ASSERT_EQ(mdb_open_met_file(&met_, file_, &bad), 0);
    EXPECT_FALSE(bad);
    EXPECT_EQ(met_.tide_section_byte, 7);
    EXPECT_STREQ(met_.name, "Harbour");
    EXPECT_EQ(met_.block_a_count, 2u);
    ASSERT_NE(met_.block_a, nullptr);
    // Blocks are held as memory handles and must be locked to get at their bytes. Byte 15 is the
    // last of block A, so both records were loaded.
    EXPECT_EQ(static_cast<uint8_t*>(TSK_mem_lock(met_.block_a))[15], 15);
    EXPECT_EQ(met_.block_b_count, 1u);
    EXPECT_EQ(met_.block_c_count, 1u);
    EXPECT_EQ(static_cast<uint8_t*>(TSK_mem_lock(met_.block_c))[0], 0xCC);
    // Just level 2 loses its bit, because its record lacks 0x80. Levels without a record keep
    // theirs, which leaves 0xFFFB.
    EXPECT_EQ(met_.level_presence, 0xFFFF & ~(1u << 2));
    EXPECT_EQ(met_.level_bits[0], 24);
    EXPECT_EQ(met_.level_bits_copy[2], 20);
    EXPECT_EQ(met_.highest_level, 2);
    // Bases run from the highest level down: level 2 first.
    EXPECT_EQ(met_.level_base[2], 1);
    // Level 2 starts at 1 and its 3 records take 1 to 3, so level 0 starts at 1 + 3 = 4. Level 1
    // has no record and stays 0.
    EXPECT_EQ(met_.level_base[0], 4);
    EXPECT_EQ(met_.level_base[1], 0);
}

TEST_F(MetTest, LevelNumberNineIsABadTable) {
    Install(MetFile({9 | 0x80}));
    bool bad = false;
    EXPECT_EQ(mdb_open_met_file(&met_, file_, &bad), 1);
    EXPECT_TRUE(bad);
    // The level table is checked before block B is loaded, so a bad table leaves that block
    // unallocated.
    EXPECT_EQ(met_.block_b, nullptr);
}

TEST_F(MetTest, RefusesBadSignatureVersionAndMissingSubfile) {
    auto met = MetFile({});
    met[2] = 'X';
    Install(met);
    bool bad = false;
    EXPECT_EQ(mdb_open_met_file(&met_, file_, &bad), 1);
    met = MetFile({});
    // Sets the high byte of the word at 12, turning 3 into 259.
    met[13] = 1;
    Install(met);
    EXPECT_EQ(mdb_open_met_file(&met_, file_, &bad), 1);
    g_has_met = false;
    EXPECT_EQ(mdb_open_met_file(&met_, file_, &bad), 1);
    Velmarsh::Mdb::FileInfo separate;
    separate.subfiles[1] = 3;
    EXPECT_EQ(mdb_open_met_file(&met_, separate, &bad), 1);
}

TEST_F(MetTest, BlockCountsBeyondTheFileAreRefusedBeforeAllocating) {
    auto met = MetFile({});
    mdb_test::PutLe(met, 25, 0x10000000, 4);  // block A of 2 GiB
    Install(met);
    bool bad = false;
    EXPECT_EQ(mdb_open_met_file(&met_, file_, &bad), 1);
    EXPECT_EQ(met_.block_a, nullptr);
    met = MetFile({});
    // The length is a multiple of 12, so its size alone must refuse it. Added to the block's
    // position in 32 bits it would wrap to 16 below that position, which lies inside the file.
    mdb_test::PutLe(met, 300, 0xFFFFFFF0u, 4);  // block C too long
    Install(met);
    EXPECT_EQ(mdb_open_met_file(&met_, file_, &bad), 1);
    EXPECT_EQ(met_.block_c, nullptr);
}

TEST_F(MetTest, ShortHeaderIsRefused) {
    // The size word says 10 and the file has just those 10 bytes, so even the signature, which
    // should end at byte 12, is cut off.
    std::vector<uint8_t> met = {10, 0, 'K', 'E', 'L', 'D', 'R', 'A', ' ', 'M'};
    Install(met);
    bool bad = false;
    EXPECT_EQ(mdb_open_met_file(&met_, file_, &bad), 1);
}

}  // namespace
