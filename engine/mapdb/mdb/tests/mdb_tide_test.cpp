// Tide, current and tidal-stream records: station records in the tide
// section and prediction records on the feature sub-file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_tide.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/mapdb/mdb/tests/mdb_test_bytes.h"

namespace {

constexpr int32_t kSectionPos = 10;

class TideTest : public ::testing::Test {
protected:
    // The tide section holds bytes; returns nothing, offsets are the
    // indices into bytes.
    void Section(const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> file(kSectionPos, 0xEE);
        file.insert(file.end(), bytes.begin(), bytes.end());
        area_.label_file = mdb_test::MemoryHandle(file);
        area_.tide_section_pos = kSectionPos;
        area_.tide_section_len = static_cast<uint32_t>(bytes.size());
    }

    MDB_work_area_type area_;
};

TEST(TideReferenceWidth, FollowsTheSectionLength) {
    EXPECT_EQ(mdb_get_ref_id_field_sz(256), 1u);
    EXPECT_EQ(mdb_get_ref_id_field_sz(300), 2u);
    EXPECT_EQ(mdb_get_ref_id_field_sz(65537), 3u);
    EXPECT_EQ(mdb_get_ref_id_field_sz(16777217), 0u);
}

TEST_F(TideTest, TideReferenceRecord) {
    Section({0x00, 0x35, 30, 0x34, 0x12});
    MDB_tide_ref_info_type record{};
    record.offset = 1;
    ASSERT_EQ(MDB_get_tide_ref_info(&area_, &record), 0);
    EXPECT_EQ(record.time_offset, -330);
    EXPECT_EQ(record.header_length, 4);
    EXPECT_EQ(record.value, 0x1234);
    record.offset = 5;
    EXPECT_EQ(MDB_get_tide_ref_info(&area_, &record), 3);
    record.offset = 3;  // runs past the section
    EXPECT_NE(MDB_get_tide_ref_info(&area_, &record), 0);
}

TEST_F(TideTest, CurrentReferenceSkipsItsConstituentsToTheDirection) {
    // Flags: 2 hours, negate value, skip list. Value 5. Two entries: a short
    // one, then an extended last one with 2 extra bytes. Then the direction
    // control (bit 0, bit 1, top bits 0x3 in bits 2-5) and its low byte.
    Section(
        {0xC2, 0x05, 0x00, 0x10, 0x00, 7, 50, 0x20, 0xC0, 8, 0x10, 0x40, 0xAA, 0xBB, 0x0F, 0x21});
    MDB_current_ref_info_type record{};
    ASSERT_EQ(MDB_get_current_ref_info(&area_, &record), 0);
    EXPECT_EQ(record.time_offset, 120);
    EXPECT_EQ(record.value, -5);
    EXPECT_EQ(record.direction_flag, 0x80000000u);
    EXPECT_EQ(record.direction_angle, 0x321u << 20);
}

TEST_F(TideTest, Constituents) {
    // Header of 3 bytes, then: a short entry (phase 0x123, number 4,
    // amplitude 50 + 2 x 256); an extended last entry: amplitude 0x10 +
    // 1 x 8192 + 32768, with a second angle and a 4-bit signed value -3.
    Section(
        {0x00, 0x00, 0x00, 0x23, 0x21, 4, 50, 0x00, 0xD0, 9, 0x10, 0x60, 0x0F, 0xAB, 0x7C, 0x00});
    MDB_tide_constituent_type it{};
    ASSERT_EQ(MDB_get_1st_tide_constituent(&area_, 0, 3, 0x5u << 20, &it), 0);
    EXPECT_EQ(it.phase, 0x123u << 20);
    EXPECT_EQ(it.number, 4);
    EXPECT_EQ(it.amplitude, 50u + 512u);
    EXPECT_EQ(it.second_angle, 0x5u << 20);
    ASSERT_EQ(MDB_get_nxt_tide_constituent(&area_, &it), 0);
    EXPECT_EQ(it.number, 9);
    EXPECT_EQ(it.amplitude, 0x10u + 8192u + 32768u);
    EXPECT_EQ(it.second_angle, 0xCABu << 20);
    EXPECT_EQ(it.value, -3);
    EXPECT_EQ(it.position, -1);
    EXPECT_EQ(MDB_get_nxt_tide_constituent(&area_, &it), 3);
    EXPECT_EQ(MDB_get_1st_tide_constituent(&area_, kMdbNoStation, 3, 0, &it), 3);
    EXPECT_EQ(MDB_get_1st_tide_constituent(&area_, 0, 0, 0, &it), 3);
}

TEST_F(TideTest, ConstituentValueWiderThanItsBytesIsMalformed) {
    // One extra byte (r = 0) cannot hold a value of v = 3 bits.
    Section({0x00, 0x00, 0x00, 0x00, 0xC0, 1, 0x00, 0x20, 0x0C});
    MDB_tide_constituent_type it{};
    EXPECT_EQ(MDB_get_1st_tide_constituent(&area_, 0, 3, 0, &it), 1);
}

TEST_F(TideTest, SimplifiedHarmonicRecordAndItsTables) {
    // F: 1 hour, minutes, shallow table (1-byte entries), seasonal table,
    // m = 1. Base 20; angles 0x001/0x002, 0x003/0x004; amplitudes 5, 6, 7,
    // 8; third group 0x005/0x006; coefficients 9, 10; minutes 15.
    const std::vector<uint8_t> bytes = {
        0x21, 0x68,  // flags 0x6821
        20,   0x01, 0x20, 0x00, 0x03, 0x40, 0x00, 5,  6,  7,   8,   0x05, 0x60, 0x00, 9, 10, 15,
        0x00,  // shallow control: 1-byte entries, divisor 100
        1,    2,    3,    4,    5,    6,    7,    8,  // shallow table
        0x05,  // seasonal control: blocks 0 and 1 one byte each
        10,   20,   30,   40,   50,   60,   70,   80, 90, 100, 110, 1,    1,    1,    1, 1,  1,
        1,    1,    1,    1,    1,
    };
    Section(bytes);
    MDB_simp_tide_ref_info_type record{};
    ASSERT_EQ(MDB_get_simp_tide_ref_info(&area_, &record), 0);
    EXPECT_EQ(record.time_offset, 75);
    EXPECT_EQ(record.base, 20);
    EXPECT_EQ(record.angles[1], 0x002u << 20);
    EXPECT_EQ(record.angles[5], 0x006u << 20);
    EXPECT_EQ(record.amplitudes[3], 8u);
    EXPECT_EQ(record.shallow_coefficients[1], 10);
    EXPECT_EQ(record.shallow_table_at, 20);
    EXPECT_EQ(record.seasonal_table_at, 29);

    int32_t value = 0, divisor = 0;
    ASSERT_EQ(MDB_get_simp_tide_fswc(&area_, &record, 2, &value, &divisor), 0);
    EXPECT_EQ(value, 1 + 2 + 3 + 20);
    EXPECT_EQ(divisor, 100);

    // Month 3: the first two entries of block 0 (10 + 20 degrees) as
    // 4096ths of a turn (341.33 -> 341), added to the first angle.
    ASSERT_EQ(MDB_get_simp_tide_seas_const(&area_, &record, 3, 0, &value, &divisor), 0);
    EXPECT_EQ(static_cast<uint32_t>(value), (0x001u + 341u) << 20);
    EXPECT_EQ(divisor, 1);
    EXPECT_EQ(MDB_get_simp_tide_seas_const(&area_, &record, 3, 4, &value, &divisor), 3);
}

TEST_F(TideTest, SeasonalMeanLevelCorrection) {
    Section({0x0D, 0x21, 0x00});
    int32_t value = 0, divisor = 0;
    ASSERT_EQ(MDB_get_simp_tide_seas_ml_corr(&area_, 0, 2, &value, &divisor), 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(divisor, 100);
    EXPECT_EQ(MDB_get_simp_tide_seas_ml_corr(&area_, -1, 2, &value, &divisor), 3);
    EXPECT_EQ(MDB_get_simp_tide_seas_ml_corr(&area_, 3, 2, &value, &divisor), 3);
}

TEST(TideExamineArray, FillsMissingHours) {
    unsigned short rates[13] = {9999, 9999, 12, 13, 14, 15, 16, 17, 18, 19, 20, 9999, 9999};
    EXPECT_EQ(ExamineArray(rates, false), 1);
    EXPECT_EQ(rates[0], 12);
    EXPECT_EQ(rates[1], 12);
    EXPECT_EQ(rates[12], 20);
    unsigned short none[13];
    std::fill(std::begin(none), std::end(none), 511);
    EXPECT_EQ(ExamineArray(none, true), 0);
}

TEST(TidePredictions, HarmonicTideOfSubtypeOne) {
    // Reference 7 (width 1); G: minutes byte, 2 hours, negative, two-byte
    // time differences, ratios by kind 2 with G bits 12 and 13.
    const uint16_t g =
        0x0400 | (2u << 6) | 0x0200 | 0x0800 | 0x1 | (0x7u << 3) | 0x1000 | 0x2000 | (2u << 14);
    std::vector<uint8_t> bytes = {
        7, static_cast<uint8_t>(g), static_cast<uint8_t>(g >> 8), 10, 0x05, 0xFF, 20, 30};
    const auto file = mdb_test::MemoryHandle(bytes);
    MDB_tide_pred_info_type record{};
    uint32_t unread = 20;
    ASSERT_EQ(MDB_get_tide_pred_info(file, 0, 29, 1, &record, &unread, 1), 0);
    EXPECT_EQ(record.reference, 7u);
    EXPECT_EQ(record.time_offset, -130);
    EXPECT_EQ(record.time_differences[0], 0x105);
    EXPECT_EQ(record.time_differences[1], -1);
    EXPECT_EQ(record.ratios[0], 20 + 256);
    EXPECT_EQ(record.ratios[1], 30 + 256);
    EXPECT_EQ(unread, 12u);
    EXPECT_EQ(MDB_get_tide_pred_info(file, 0, 30, 1, &record, &unread, 1), 3);
    EXPECT_EQ(MDB_get_tide_pred_info(file, 0, 29, 2, &record, &unread, 1), 3);

    uint32_t reference = 0;
    ASSERT_EQ(MDB_get_simp_tide_pred_info(mdb_test::MemoryHandle({0xFF}), 0, 340, 2, &reference,
                                          nullptr, 1),
              0);
    EXPECT_EQ(reference, kMdbNoStation);
}

TEST(TidePredictions, HarmonicCurrentOfSubtypeFive) {
    // Header: direction bit 8 of the first direction; type 340 kind bit 2.
    const uint16_t h = 1 | 0x8 | (0x1u << 5) | (1u << 8) | (1u << 10);
    std::vector<uint8_t> bytes = {
        3, 10, 20, static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), 0x40, 0x50, 5, 1, 2, 3};
    MDB_current_pred_info_type record{};
    ASSERT_EQ(MDB_get_current_pred_info(mdb_test::MemoryHandle(bytes), 0, 340, 5, 0x05, &record,
                                        nullptr, 1),
              0);
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(record.directions[0], 10 + 256);
    EXPECT_EQ(record.directions[1], 20);
    EXPECT_EQ(record.time_offset, -60);
    EXPECT_EQ(record.ratios[0], 0x50 + 256);  // the high byte of the 16-bit word
    EXPECT_EQ(record.ratios[1], 0x40);
    EXPECT_EQ(record.base_time_difference, 256 + 5);
    EXPECT_EQ(record.time_differences[1], 261 - (256 + 1));  // first byte with H bits 10-11
    EXPECT_EQ(record.time_differences[0], 261 - 2);
    EXPECT_EQ(record.time_differences[2], 261 - 3);
}

using Bits = mdb_test::BitWriter;

TEST_F(TideTest, TidalStream) {
    // Level data at section offset 4: N = 0x92 (first level 3 bits, steps 4
    // bits), sign byte negative; levels 5 -> -5, then +2, -1, +3.
    Bits levels;
    levels.Put(5, 3);
    levels.Put(2, 4);
    levels.Put(0xF, 4);
    levels.Put(3, 4);
    std::vector<uint8_t> section = {0, 0, 0, 0, 0x92, 0x01};
    section.insert(section.end(), levels.Bytes().begin(), levels.Bytes().end());
    Section(section);

    auto stream = [](bool rates_a_missing) {
        Bits b;
        b.Put(9, 8);      // reference
        b.Put(4, 8);      // level data offset
        b.Put(0x00, 16);  // flags: no B tables, rates of 2 bits
        for (int i = 0; i < 13; ++i) b.Put(i == 0 ? 511 : 90, 9);
        for (int i = 0; i < 13; ++i) b.Put(rates_a_missing ? 3 : (i == 12 ? 3 : 2), 2);
        return mdb_test::MemoryHandle(b.Bytes());
    };
    MDB_tidal_stream_pred_info_type record{};
    uint32_t unread = 100;
    ASSERT_EQ(MDB_get_tidal_stream_pred_info(&area_, stream(false), 0, 29, 7, &record, &unread, 1),
              0);
    EXPECT_EQ(record.reference, 9u);
    EXPECT_EQ(record.directions_a[0], 90);
    EXPECT_EQ(record.rates_a[12], 2);
    EXPECT_EQ(record.rates_b[5], 2);        // copied from A
    EXPECT_EQ(record.directions_b[0], 90);  // copied from A
    EXPECT_EQ(unread, 100u - (32 + 117 + 26 + 7) / 8);
    EXPECT_EQ(record.levels[1], -5);
    EXPECT_EQ(record.levels[3], -3);
    EXPECT_EQ(record.levels[2], -4);
    EXPECT_EQ(record.levels[0], -1);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.port_prediction.reference, 9u);
    EXPECT_EQ(record.port_prediction.ratios[0], 100);

    EXPECT_EQ(MDB_get_tidal_stream_pred_info(&area_, stream(true), 0, 29, 7, &record, nullptr, 1),
              1);
    EXPECT_EQ(MDB_get_tidal_stream_pred_info(&area_, stream(false), 0, 29, 6, &record, nullptr, 1),
              3);
}

}  // namespace
