// The bit and byte buffers over the map sub-files' streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_bitbuf.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"

namespace {

using mdb_test::MemoryHandle;

std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

TEST(MdbBitBuffer, ForwardRefillFallsBackToTheFileTail) {
    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(mdb_fbitbuf_init(MemoryHandle(Counting(130)), 0, 0, &b), 0);
    EXPECT_EQ(b.buffer_limit, 128);
    std::vector<uint8_t> head(128);
    ASSERT_EQ(mdb_fbitbuf_fetch_bytes(&b, head.data(), 128), 0);
    EXPECT_EQ(head[127], 127);
    // The next word straddles the end: the two last bytes fill its low half.
    uint32_t value = 0;
    ASSERT_EQ(mdb_fbitbuf_fetch(&b, &value, 32), 0);
    EXPECT_EQ(value, 0x8180u);
    EXPECT_EQ(b.buffer_limit, 130);
}

TEST(MdbBitBuffer, LeastSignificantFirstAcrossWords) {
    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(mdb_fbitbuf_init(MemoryHandle({0x01, 0x00, 0x00, 0x00, 0xFF}), 0, 0, &b), 0);
    uint32_t value = 0;
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 4), 0);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 28), 0);
    EXPECT_EQ(value, 0u);
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 8), 0);
    EXPECT_EQ(value, 255u);
}

TEST(MdbBitBuffer, FieldsSplitAcrossAWordJoinInStreamOrder) {
    // 0xABCDEF01 0x23456789 read as 12 + 24 bits: the 24-bit field takes the
    // top 20 bits of the first word and the low 4 of the second.
    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(
        mdb_fbitbuf_init(MemoryHandle({0x01, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23}), 0, 0, &b),
        0);
    uint32_t value = 0;
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 12), 0);
    EXPECT_EQ(value, 0xF01u);
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 24), 0);
    EXPECT_EQ(value, (0xABCDEu) | (0x9u << 20));
}

TEST(MdbBitBuffer, SkippedBitsAreDropped) {
    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(mdb_fbitbuf_init(MemoryHandle({0xF0, 0x00, 0x00, 0x00}), 0, 4, &b), 0);
    EXPECT_EQ(b.bit_count, 28u);
    uint32_t value = 0;
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 4), 0);
    EXPECT_EQ(value, 0xFu);
}

TEST(MdbBitBuffer, MostSignificantFirstForward) {
    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(mdb_fbitbuf_init(MemoryHandle({0x80, 0x00, 0x00, 0x01}), 0, 0, &b), 0);
    b.bit_count = 32 - b.bit_count;  // switch to the consumed-bits convention
    uint32_t value = 0;
    ASSERT_EQ(mdb_fbitbuf_take_msb(&b, &value, 1, mdb_fbitbuf_fetch_rev), 0);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(mdb_fbitbuf_take_msb(&b, &value, 31, mdb_fbitbuf_fetch_rev), 0);
    EXPECT_EQ(value, 1u);
}

TEST(MdbBitBuffer, EmptyFileFailsToStart) {
    mdb_fbitbuf_tag_type b;
    EXPECT_EQ(mdb_fbitbuf_init(MemoryHandle({}), 0, 0, &b), 1);
    EXPECT_EQ(b.cursor, nullptr);
    uint32_t value = 7;
    EXPECT_EQ(mdb_fbitbuf_fetch(&b, &value, 8), 1);
    EXPECT_EQ(mdb_fbitbuf_init(nullptr, 0, 0, &b), 1);
}

TEST(MdbBitBuffer, BackwardStream) {
    mdb_fbitbuf_tag_type b;
    EXPECT_EQ(mdb_fbitbuf_rev_init(MemoryHandle(Counting(6)), 0, 0, &b), 1);
    EXPECT_EQ(b.cursor, nullptr);

    ASSERT_EQ(mdb_fbitbuf_rev_init(MemoryHandle(Counting(6)), 5, 0, &b), 0);
    uint8_t bytes[6] = {};
    ASSERT_EQ(mdb_fbitbuf_rev_get_bytes(&b, bytes, 6), 0);
    EXPECT_EQ((std::vector<uint8_t>(bytes, bytes + 6)), (std::vector<uint8_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(mdb_fbitbuf_rev_get_bytes(&b, bytes, 1), 1);
}

TEST(MdbBitBuffer, BackwardBitsAcrossTheWindow) {
    // 300 bytes: the stream going down from offset 299 crosses two refills.
    const std::vector<uint8_t> data = Counting(300);
    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(mdb_fbitbuf_rev_init(MemoryHandle(data), 299, 4, &b), 0);
    // The skip dropped the top 4 bits of byte 299 (0x2B); read the rest of
    // that byte, then whole bytes as 8-bit fields.
    uint32_t value = 0;
    ASSERT_EQ(mdb_fbitbuf_take_msb(&b, &value, 4, mdb_fbitbuf_rev_fetch), 0);
    EXPECT_EQ(value, 0xBu);
    for (int offset = 298; offset >= 0; --offset) {
        ASSERT_EQ(mdb_fbitbuf_take_msb(&b, &value, 8, mdb_fbitbuf_rev_fetch), 0) << offset;
        ASSERT_EQ(value, static_cast<uint32_t>(offset & 0xFF)) << offset;
    }
}

struct VarSizeCase {
    std::vector<uint8_t> bytes;
    uint32_t value;
};

class MdbVarSize : public ::testing::TestWithParam<VarSizeCase> {};

TEST_P(MdbVarSize, DecodesOnEveryReader) {
    const VarSizeCase& c = GetParam();
    std::vector<uint8_t> padded = c.bytes;
    padded.resize(8, 0);

    int32_t offset = 0;
    uint32_t value = 0;
    ASSERT_EQ(mdb_get_var_fld_size(MemoryHandle(padded), &offset, &value), 0);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(offset, static_cast<int32_t>(c.bytes.size()));

    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(mdb_fbitbuf_init(MemoryHandle(padded), 0, 0, &b), 0);
    ASSERT_EQ(mdb_fbitbuf_get_var_sz(&b, &value), 0);
    EXPECT_EQ(value, c.value);

    // Backwards the bytes are taken in decreasing order.
    std::vector<uint8_t> reversed(c.bytes.rbegin(), c.bytes.rend());
    reversed.insert(reversed.begin(), 0);
    ASSERT_EQ(mdb_fbitbuf_rev_init(MemoryHandle(reversed),
                                   static_cast<int32_t>(reversed.size() - 1), 0, &b),
              0);
    ASSERT_EQ(mdb_fbitbuf_rev_get_var_sz(&b, &value), 0);
    EXPECT_EQ(value, c.value);

    uint8_t storage[12];
    mdb_fbuf_type fb;
    ASSERT_EQ(mdb_fbuf_init(&fb, MemoryHandle(padded), 0, storage, sizeof storage), 0);
    ASSERT_EQ(mdb_fbuf_get_var_fld_size(&fb, &value), 0);
    EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Encodings, MdbVarSize,
                         ::testing::Values(VarSizeCase{{0x03}, 1}, VarSizeCase{{0x02, 0x01}, 64},
                                           VarSizeCase{{0x04, 0x00, 0x01}, 8192},
                                           VarSizeCase{{0x00, 0x00, 0x00, 0x01}, 1u << 21}));

TEST(MdbVarSize, SmallPairs) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t first, second, width;
    };
    const Case cases[] = {
        {{0x0A}, 1, 1, 2}, {{0x05, 0x07}, 7, 1, 6}, {{0x07, 0x21, 0x00}, 2, 0x41, 10}};
    for (const Case& c : cases) {
        std::vector<uint8_t> padded = c.bytes;
        padded.resize(4, 0);
        mdb_fbitbuf_tag_type b;
        ASSERT_EQ(mdb_fbitbuf_init(MemoryHandle(padded), 0, 0, &b), 0);
        uint32_t first = 0, second = 0, width = 0;
        ASSERT_EQ(mdb_fbitbuf_get_sm_var_sz(&b, &first, &second, &width), 0);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(width, c.width);
    }
}

TEST(MdbVarSize, FailedFirstReadGivesZero) {
    int32_t offset = 4;
    uint32_t value = 99;
    EXPECT_EQ(mdb_get_var_fld_size(MemoryHandle({1, 2}), &offset, &value), 1);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(offset, 5);
}

TEST(MdbBitBuffer, PrependPutsBitsInFrontOfTheGivenBackBytes) {
    mdb_fbitbuf_tag_type b;
    ASSERT_EQ(mdb_fbitbuf_init(MemoryHandle({0x11, 0x22, 0x33, 0x44, 0x55}), 0, 0, &b), 0);
    uint32_t value = 0;
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 8), 0);
    EXPECT_EQ(value, 0x11u);
    EXPECT_EQ(mdb_fbitbuf_prepend(&b, 0, 0), 0);
    EXPECT_EQ(mdb_fbitbuf_prepend(&b, 0, 33), 0);
    EXPECT_EQ(b.bit_count, 24u);
    ASSERT_EQ(mdb_fbitbuf_prepend(&b, 0x5, 3), 0);
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 3), 0);
    EXPECT_EQ(value, 0x5u);
    ASSERT_EQ(mdb_fbitbuf_take(&b, &value, 32), 0);
    EXPECT_EQ(value, 0x55443322u);
}

TEST(MdbByteBuffer, ShortWindowAtTheEndFillsTheStorageTail) {
    auto file = mdb_test::MemoryHandle(Counting(105));
    uint8_t storage[12] = {};
    mdb_fbuf_type b;
    ASSERT_EQ(mdb_fbuf_init(&b, file, 100, storage, sizeof storage), 0);
    uint8_t out[5] = {};
    ASSERT_EQ(mdb_fbuf_fetch(&b, out, 5), 0);
    EXPECT_EQ(storage[7], 100);
    EXPECT_EQ(storage[11], 104);
    EXPECT_EQ(out[4], 104);
    EXPECT_EQ(mdb_fbuf_fetch(&b, out, 1), 1);
}

TEST(MdbByteBuffer, SeekReusesOnlyLoadedBytes) {
    auto file = mdb_test::MemoryHandle(Counting(40));
    uint8_t storage[12] = {};
    mdb_fbuf_type b;
    ASSERT_EQ(mdb_fbuf_init(&b, file, 0, storage, sizeof storage), 0);
    uint8_t out[12] = {};
    ASSERT_EQ(mdb_fbuf_fetch(&b, out, 12), 0);
    ASSERT_EQ(mdb_fbuf_seek(&b, 3), 0);
    ASSERT_EQ(mdb_fbuf_fetch(&b, out, 2), 0);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);

    // A short window of 4 bytes at the end: a seek below it must reload, not
    // hand out the stale bytes of the earlier window.
    ASSERT_EQ(mdb_fbuf_seek(&b, 36), 0);
    ASSERT_EQ(mdb_fbuf_fetch(&b, out, 4), 0);
    EXPECT_EQ(out[0], 36);
    ASSERT_EQ(mdb_fbuf_seek(&b, 30), 0);
    ASSERT_EQ(mdb_fbuf_fetch(&b, out, 2), 0);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[1], 31);
}

TEST(MdbByteBuffer, RefusesMissingOrEmptyFiles) {
    uint8_t storage[5];
    mdb_fbuf_type b;
    EXPECT_EQ(mdb_fbuf_init(&b, nullptr, 0, storage, 5), 1);
    EXPECT_EQ(mdb_fbuf_init(&b, mdb_test::MemoryHandle({}), 0, storage, 5), 1);
    ASSERT_EQ(mdb_fbuf_init(&b, mdb_test::MemoryHandle({1}), 0, storage, 0), 0);
    uint8_t out = 0;
    EXPECT_EQ(mdb_fbuf_fetch(&b, &out, 1), 1);
}

}  // namespace
