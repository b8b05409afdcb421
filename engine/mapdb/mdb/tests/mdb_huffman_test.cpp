// Huffman tables of the feature sub-file: finding and caching records, table
// set-up, symbol decoding and bulk decoding with a carry between chunks.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_huffman.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/platform/os/tsk.h"

namespace {

// A record: a one-byte length prefix and the body.
std::vector<uint8_t> Record(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> record{static_cast<uint8_t>(body.size() << 1 | 1)};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// The code 0 -> 'a', 10 -> 'b', 110 -> 'c', 111 -> 0 in M = 3 bits, with a
// lookup table on the top 2 bits when lookup is set.
std::vector<uint8_t> TextTable(bool lookup) {
    std::vector<uint8_t> body{static_cast<uint8_t>(lookup ? 2 : 0), 3, 3, 8, 0x01};
    const uint8_t entries[][3] = {{0, 1, 0}, {4, 2, 1}, {6, 3, 2}};
    for (const auto& e : entries) body.insert(body.end(), e, e + 3);
    if (lookup) {
        const uint8_t table[] = {0x03, 'a', 0x03, 'a', 0x05, 'b', 0x04, 2};
        body.insert(body.end(), table, table + sizeof table);
    }
    const uint8_t symbols[] = {'a', 'b', 'c', 0};
    body.insert(body.end(), symbols, symbols + 4);
    return Record(body);
}

class HuffmanTest : public ::testing::Test {
protected:
    void SetUp() override { TSK_pwrp(); }
    void TearDown() override { MDB_close(&area_); }

    // The section of records starts 7 bytes into the file.
    void Install(const std::vector<std::vector<uint8_t>>& records, uint32_t extra_length = 0) {
        std::vector<uint8_t> file(7, 0xEE);
        for (const auto& r : records) file.insert(file.end(), r.begin(), r.end());
        area_.feature_file = mdb_test::MemoryHandle(file);
        area_.huffman_start = 7;
        area_.huffman_length = static_cast<uint32_t>(file.size() - 7 + extra_length);
    }

    std::string Decode(const MDB_huffman_tbl_type& table, const std::vector<uint8_t>& input,
                       int32_t size, uint32_t* used = nullptr) {
        std::vector<uint8_t> out(static_cast<size_t>(size < 0 ? -size : size) + 4, 0xAA);
        const uint32_t n =
            mdb_unpack_huffman(out.data(), size, &table, input.data(),
                               static_cast<uint32_t>(input.size()), nullptr, nullptr, used);
        return std::string(out.begin(), out.begin() + n);
    }

    MDB_work_area_type area_;
};

TEST_F(HuffmanTest, FindsRecordsInTheSection) {
    unsigned length = 0, offset = 0;
    EXPECT_EQ(mdb_get_huffman_rec_info(&area_, 0, &length, &offset), 3);

    Install({Record({1, 2, 3}), Record({4, 5})});
    ASSERT_EQ(mdb_get_huffman_rec_info(&area_, 1, &length, &offset), 0);
    EXPECT_EQ(offset, 7u + 4u);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(mdb_get_huffman_rec_info(&area_, 2, &length, &offset), 3);

    // A record that runs past the section's end.
    Install({Record({1, 2, 3})});
    area_.huffman_length = 3;
    EXPECT_EQ(mdb_get_huffman_rec_info(&area_, 0, &length, &offset), 3);
}

TEST_F(HuffmanTest, FirstFourTablesAreCachedOthersBelongToTheCaller) {
    std::vector<std::vector<uint8_t>> records(6, TextTable(false));
    Install(records);
    bool cached = false;
    TSK_mem_hndl_type first = nullptr, again = nullptr;
    ASSERT_EQ(mdb_get_huffman_buffer(&area_, 2, &cached, &first), 0);
    EXPECT_TRUE(cached);
    ASSERT_EQ(mdb_get_huffman_buffer(&area_, 2, &cached, &again), 0);
    EXPECT_EQ(first, again);

    TSK_mem_hndl_type fresh1 = nullptr, fresh2 = nullptr;
    ASSERT_EQ(mdb_get_huffman_buffer(&area_, 5, &cached, &fresh1), 0);
    EXPECT_FALSE(cached);
    ASSERT_EQ(mdb_get_huffman_buffer(&area_, 5, &cached, &fresh2), 0);
    EXPECT_NE(fresh1, fresh2);
    TSK_mem_free(&fresh1);
    TSK_mem_free(&fresh2);

    EXPECT_EQ(mdb_get_huffman_buffer(&area_, 6, &cached, &fresh1), 3);
    EXPECT_EQ(mdb_get_huffman_buffer(&area_, 2, &cached, nullptr), 1);
}

TEST_F(HuffmanTest, FailedCacheLoadIsRetried) {
    Install({TextTable(false)}, 0);
    // The section claims a second record the file does not hold.
    area_.huffman_length += 40;
    std::vector<uint8_t> file(7, 0xEE);
    const auto table = TextTable(false);
    file.insert(file.end(), table.begin(), table.end());
    file.push_back(0x51);  // a prefix of 40 bytes with no body after it
    area_.feature_file = mdb_test::MemoryHandle(file);
    bool cached = false;
    TSK_mem_hndl_type handle = nullptr;
    EXPECT_NE(mdb_get_huffman_buffer(&area_, 1, &cached, &handle), 0);
    EXPECT_TRUE(area_.huffman_pending[1]);
    EXPECT_EQ(area_.huffman_cache[1], nullptr);
    ASSERT_EQ(mdb_get_huffman_buffer(&area_, 0, &cached, &handle), 0);
    EXPECT_FALSE(area_.huffman_pending[0]);
}

TEST_F(HuffmanTest, DecodesWithAndWithoutALookupTable) {
    Install({TextTable(false), TextTable(true)});
    // 0 10 110 111: "abc" and the terminating zero.
    const std::vector<uint8_t> input{0x5B, 0x80};
    for (unsigned k : {0u, 1u}) {
        MDB_huffman_tbl_type table;
        ASSERT_EQ(mdb_get_huffman_tbl(&area_, k, &table), 0);
        EXPECT_EQ(table.lookup_bits, k == 0 ? 0 : 2);
        uint32_t used = 0;
        EXPECT_EQ(Decode(table, input, -20, &used), std::string("abc\0", 4));
        EXPECT_EQ(used, 9u);
        EXPECT_EQ(Decode(table, input, 1), "a");
        // String mode stops right after the first zero: 111 0 -> "\0".
        EXPECT_EQ(Decode(table, {0xE0}, -5), std::string("\0", 1));
        mdb_release_huffman_tbl(&table);
    }
}

TEST_F(HuffmanTest, CarryJoinsACodeSplitAcrossChunks) {
    Install({TextTable(true)});
    MDB_huffman_tbl_type table;
    ASSERT_EQ(mdb_get_huffman_tbl(&area_, 0, &table), 0);
    uint8_t out[8] = {};
    uint32_t carry = 0, count = 0, used = 0;
    const uint8_t first[] = {0x5B};  // 0 10 110 | 11
    EXPECT_EQ(mdb_unpack_huffman(out, -8, &table, first, 1, &carry, &count, &used), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
    EXPECT_EQ(used, 6u);
    EXPECT_EQ(count, 2u);
    const uint8_t second[] = {0x80};  // 1 completes 111
    EXPECT_EQ(mdb_unpack_huffman(out, -8, &table, second, 1, &carry, &count, &used), 1u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(count, 0u);
    mdb_release_huffman_tbl(&table);
}

TEST_F(HuffmanTest, BitPackedSymbolsAreReadLeastSignificantFirst) {
    // Four 2-bit codes name symbols 0 to 3 of a 5-bit packed table; symbol 3
    // is bits 15 to 19: bit 7 of byte 1 and bits 0 to 3 of byte 2.
    std::vector<uint8_t> body{0x10, 2, 1, 5, 0x01, 0x00, 2, 0};
    const uint8_t symbols[] = {0x00, 0x80, 0x0B};
    body.insert(body.end(), symbols, symbols + 3);
    Install({Record(body)});
    MDB_huffman_tbl_type table;
    ASSERT_EQ(mdb_get_huffman_tbl(&area_, 0, &table), 0);
    int symbol = 0;
    uint8_t length = 0;
    ASSERT_EQ(mdb_get_huffman_sym(&table, 0xC0000000u, &symbol, &length), 0);
    EXPECT_EQ(symbol, 0b10111);
    EXPECT_EQ(length, 2);
    mdb_release_huffman_tbl(&table);
}

TEST_F(HuffmanTest, DamagedTablesAreRefused) {
    // 40 code entries claimed in a 12-byte record.
    std::vector<uint8_t> too_many = TextTable(false);
    too_many[3] = 40;
    // A symbol index beyond the symbol table.
    std::vector<uint8_t> bad_index = TextTable(false);
    bad_index[1 + 5 + 2 * 3 + 2] = 9;
    // A code length above M.
    std::vector<uint8_t> bad_length = TextTable(false);
    bad_length[1 + 5 + 1] = 7;
    Install({too_many, bad_index, bad_length});
    MDB_huffman_tbl_type table;
    EXPECT_EQ(mdb_get_huffman_tbl(&area_, 0, &table), 1);
    // Each damaged entry is met by a window starting with its code.
    const struct {
        unsigned k;
        uint8_t first_byte;
    } cases[] = {{1, 0xC0}, {2, 0x00}};
    for (const auto& c : cases) {
        ASSERT_EQ(mdb_get_huffman_tbl(&area_, c.k, &table), 0);
        int symbol = 0;
        uint8_t length = 0;
        EXPECT_EQ(mdb_get_huffman_sym(&table, uint32_t{c.first_byte} << 24, &symbol, &length), 1)
            << c.k;
        EXPECT_EQ(Decode(table, {c.first_byte}, 10), "") << c.k;
        mdb_release_huffman_tbl(&table);
    }
}

}  // namespace
