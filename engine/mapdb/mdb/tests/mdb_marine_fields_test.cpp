// Field decoders of marine class fields, over feature sub-file bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_marine_fields.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"

namespace {

using mdb_test::kAt;

// Gives each field decoder a few raw bytes and checks the record it fills in. Data() puts the
// bytes behind filler in a memory file and hands that to the work area, and Fresh() makes a zeroed
// record with its kind preset. The decoder then gets the area, the offset, the length and, for
// most fields, a header byte that holds part of the value. It may change the kind: several unknown
// forms return 0 with kMdbAuxUnsupported, so a result of 0 alone does not mean that the record was
// decoded.
class MarineFieldsTest : public ::testing::Test {
protected:
    // Each call replaces the whole file, so a test can switch data between decoders. The file ends
    // with the given bytes, which makes a read past them come up short.
    void Data(const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> file(kAt, 0xEE);
        file.insert(file.end(), bytes.begin(), bytes.end());
        area_.feature_file = mdb_test::MemoryHandle(file);
    }
    MDB_aux_info_type Fresh(uint8_t kind) {
        MDB_aux_info_type aux{};
        aux.kind = kind;
        return aux;
    }
    MDB_work_area_type area_;
};

TEST_F(MarineFieldsTest, DepthForms) {
    struct Case {
        uint8_t header;
        std::vector<uint8_t> data;
        uint8_t kind, units;
        int32_t value, value2;
    };
    // The 18-bit form puts header bits 0-1 above two little-endian bytes: 0x01 with 10 00 gives 1
    // << 16 | 0x0010 = 0x10010, and 0x03 with FF FF gives 0x3FFFF, sign-extended to -1. In the
    // short pair those two bits are the ninth bits of the halves, so 0x12 becomes 0x112. The
    // six-byte pair holds two 24-bit values, low byte first, with units 0x1B >> 3 = 3.
    const Case cases[] = {
        {0x45, {}, kMdbAuxDepth, 2, 5, 0},                        // in the header
        {0x0D, {0x34}, kMdbAuxDepth, 1, 0x534, 0},                // 11 bits
        {0x03, {0xFF, 0xFF}, kMdbAuxDepth, 0, -1, 0},             // 18-bit all ones
        {0x01, {0x10, 0x00}, kMdbAuxDepth, 0, 0x10010, 0},        // positive 18-bit
        {0x07, {0x12, 0x34}, kMdbAuxDepthPair, 0, 0x112, 0x134},  // pair of 8-bit halves
        {0x1B, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, kMdbAuxDepthPair, 3, 0x030201, 0x060504},
    };
    for (const Case& c : cases) {
        Data(c.data);
        auto aux = Fresh(kMdbAuxDepth);
        const unsigned length = c.data.size() > 3 ? 6 : static_cast<unsigned>(c.data.size());
        ASSERT_EQ(mdb_get_depth_height_data(&area_, kAt, c.header, length, &aux), 0)
            << int{c.header};
        EXPECT_EQ(aux.kind, c.kind) << int{c.header};
        EXPECT_EQ(aux.dh_units, c.units) << int{c.header};
        EXPECT_EQ(aux.dh_value, c.value) << int{c.header};
        if (c.kind == kMdbAuxDepthPair) {
            EXPECT_EQ(aux.dh_value2, c.value2) << int{c.header};
        }
    }
}

TEST_F(MarineFieldsTest, DepthReadErrorIsPassedOn) {
    Data({});
    auto aux = Fresh(kMdbAuxDepth);
    // The file ends at kAt, so the two bytes that the length promises cannot be read. Any non-zero
    // result will do here.
    EXPECT_NE(mdb_get_depth_height_data(&area_, kAt, 0x00, 2, &aux), 0);
}

TEST_F(MarineFieldsTest, ColourStyleAndChartId) {
    Data({0x1D});
    auto aux = Fresh(kMdbAuxColourStyle);
    // Without a data byte the header holds both values: 0x5A gives style 5 from its high half and
    // colour 10 from its low half.
    ASSERT_EQ(mdb_get_color_linestyle_data(&area_, kAt, 0x5A, 0, &aux), 0);
    EXPECT_EQ(aux.cl_colour, 0x0A);
    EXPECT_EQ(aux.cl_style, 5);
    ASSERT_EQ(mdb_get_color_linestyle_data(&area_, kAt, 0x03, 1, &aux), 0);
    EXPECT_EQ(aux.cl_style, 5);
    EXPECT_EQ(aux.cl_style2, 3);
    // Length 2 is not a known form, which shows in the kind and not in the result.
    ASSERT_EQ(mdb_get_color_linestyle_data(&area_, kAt, 0x03, 2, &aux), 0);
    EXPECT_EQ(aux.kind, kMdbAuxUnsupported);

    auto chart = Fresh(kMdbAuxChartId);
    // The header's low bits go above the data byte: 3 << 8 | 0x1D = 0x31D. With length 0 the
    // header alone gives the id.
    ASSERT_EQ(mdb_get_chart_id_data(&area_, kAt, 0x83, 1, &chart), 0);
    EXPECT_EQ(chart.chart_id, 0x31Du);
    ASSERT_EQ(mdb_get_chart_id_data(&area_, kAt, 0x7F, 0, &chart), 0);
    EXPECT_EQ(chart.chart_id, 0x7Fu);
}

TEST_F(MarineFieldsTest, IsolatedDangerWithExtraByte) {
    // 0x1A is 3 << 3 | 2, giving the extra 3 and the code 2. The value follows, low byte first.
    Data({0x1A, 0x34, 0x12});
    auto aux = Fresh(kMdbAuxIsolatedDanger);
    ASSERT_EQ(mdb_get_isolated_danger_data(&area_, kAt, 0x0F, 3, &aux), 0);
    EXPECT_EQ(aux.id_kind, 5);
    EXPECT_EQ(aux.id_units, 1);
    EXPECT_EQ(aux.id_code, 2);
    EXPECT_EQ(aux.id_extra, 3);
    EXPECT_EQ(aux.id_value, 0x1234u);
}

TEST_F(MarineFieldsTest, BuoyWithoutDataTakesTypeFromHeader) {
    Data({});
    auto aux = Fresh(kMdbAuxBuoy);
    // 0x2B splits into 0x2B >> 1 = 0x15 for the type and bit 0 for the flag. A missing reference
    // reads as -1, which keeps it apart from a reference of 0.
    ASSERT_EQ(mdb_get_marine_buoy_data(&area_, kAt, 0x2B, 0, &aux), 0);
    EXPECT_EQ(aux.by_type, 0x15);
    EXPECT_EQ(aux.by_flag, 1);
    EXPECT_EQ(aux.by_ref1, -1);
    EXPECT_EQ(aux.by_ref2, -1);
    EXPECT_EQ(aux.by_ref3, -1);
}

TEST_F(MarineFieldsTest, BuoyWithShapeReferenceValueAndPhases) {
    // W: type 9, shape 3 (bits 10-13), phases (bit 9); ref1; c = 0x85 one-byte value.
    const uint16_t w = 9 | 3 << 10 | 1 << 9;
    // The word is 0x0E09, stored low byte first. Then come the 24-bit reference 0x030201, the byte
    // 0x85 whose low bits give code 5, the value 0x77, and 0x83 for three phases.
    Data({static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), 0x01, 0x02, 0x03, 0x85, 0x77,
          0x83});
    auto aux = Fresh(kMdbAuxBuoy);
    ASSERT_EQ(mdb_get_marine_buoy_data(&area_, kAt, 0xE2, 8, &aux), 0);
    EXPECT_EQ(aux.by_type, 9);
    EXPECT_EQ(aux.by_shape, 3);
    EXPECT_EQ(aux.by_ref1, 0x030201);
    EXPECT_EQ(aux.by_ref2, -1);
    EXPECT_EQ(aux.by_code, 5);
    EXPECT_EQ(aux.by_value, 0x77);
    EXPECT_EQ(aux.by_phase_count, 3);
    // Word, reference, code, value and phase count take 2 + 3 + 1 + 1 + 1 = 8 bytes. The phases
    // are located but not read: the file ends at this position and the call still succeeds.
    EXPECT_EQ(aux.by_phases_at, static_cast<uint32_t>(kAt + 8));
}

TEST_F(MarineFieldsTest, BuoyWithUnknownLengthFormIsUnsupported) {
    Data({});
    auto aux = Fresh(kMdbAuxBuoy);
    // There is no byte at kAt to read, so the 0 shows that header and length are enough to turn
    // this form down.
    ASSERT_EQ(mdb_get_marine_buoy_data(&area_, kAt, 0xA0, 2, &aux), 0);
    EXPECT_EQ(aux.kind, kMdbAuxUnsupported);
}

TEST_F(MarineFieldsTest, LightRangeOf31TakesAFurtherByte) {
    // F: type 4, no optional parts; f = 0; range byte 31 | colour 2 << 5, then 10.
    Data({0x04, 0x00, 0x00, 31 | 2 << 5, 10});
    auto aux = Fresh(kMdbAuxLight);
    ASSERT_EQ(mdb_get_marine_light_data(&area_, kAt, 0x00, 5, &aux), 0);
    EXPECT_EQ(aux.lt_type, 4);
    // 31 is the largest value that five bits hold and means that another byte is added: 31 + 10 =
    // 41.
    EXPECT_EQ(aux.lt_range, 41);
    EXPECT_EQ(aux.lt_colour, 2);
    // 0xFFFF and -1 mark a bearing and a reference that the flag word leaves out.
    EXPECT_EQ(aux.lt_bearing, 0xFFFF);
    EXPECT_EQ(aux.lt_ref1, -1);
}

TEST_F(MarineFieldsTest, LightWithoutSectorsTakesColourFromBit15Byte) {
    // F: bit 15, bit 9 (bearing); f: n=1 value c, m=0; bearing; range byte; r = 1; colour byte.
    const uint16_t f16 = 0x8000 | 0x200 | 7;
    // In order: the flag word 0x8207, f = 0x40 for a one-byte value, that value 0x99, the bearing
    // word 0xF234 of which the low 12 bits count, the range byte, r and the colour byte.
    Data({static_cast<uint8_t>(f16), static_cast<uint8_t>(f16 >> 8), 0x40, 0x99, 0x34, 0xF2, 0x25,
          0x01, 0xAB});
    auto aux = Fresh(kMdbAuxLight);
    ASSERT_EQ(mdb_get_marine_light_data(&area_, kAt, 0x01, 9, &aux), 0);
    EXPECT_EQ(aux.lt_flag, 1);
    EXPECT_EQ(aux.lt_value_c, 0x99u);
    EXPECT_EQ(aux.lt_bearing, 0x234);
    EXPECT_EQ(aux.lt_range, 5);
    EXPECT_EQ(aux.lt_colours_at, static_cast<uint32_t>(kAt + 8));
    // The range byte 0x25 is 1 << 5 | 5 and so carries colour 1, but the low half of the later
    // byte 0xAB takes its place.
    EXPECT_EQ(aux.lt_colour, 0x0B);
}

TEST_F(MarineFieldsTest, LightWalksSectorAndPhaseListsToTheBytesAfter) {
    // F: bit 11 (sectors), bit 8 (phases), bit 15.
    const uint16_t f16 = 0x8000 | 0x800 | 0x100 | 3;
    // A sector starts with a 16-bit word: bearing in the low 12 bits, colour above it, and bit 15
    // on the last entry. 64 10 is bearing 100 with colour 1, and a range byte follows. C8 80 is
    // bearing 200 with colour 0, and here no range byte follows.
    std::vector<uint8_t> data = {static_cast<uint8_t>(f16), static_cast<uint8_t>(f16 >> 8), 0x00};
    // Two sector entries: bearing 100 colour 1 range 5; bearing 200 colour 0, last.
    data.insert(data.end(), {100, 0x10, 5, 200, 0x80});
    // Phase count 1 with a list: first list one value 3, second list one value 4.
    data.insert(data.end(), {0x81, 3, 4});
    data.insert(data.end(), {0x01});  // r: colours follow
    Data(data);
    auto aux = Fresh(kMdbAuxLight);
    ASSERT_EQ(
        mdb_get_marine_light_data(&area_, kAt, 0x00, static_cast<unsigned>(data.size()), &aux), 0);
    // The lists have no stored length, so each later position depends on walking the one before.
    // Sectors start at 3 and take five bytes, the phase count is at 8, the phase lists at 9 and
    // 10, r at 11, and the colours begin at 12.
    EXPECT_EQ(aux.lt_sectors_at, static_cast<uint32_t>(kAt + 3));
    EXPECT_EQ(aux.lt_phase_count, 1);
    EXPECT_EQ(aux.lt_phases_at, static_cast<uint32_t>(kAt + 9));
    EXPECT_EQ(aux.lt_colours_at, static_cast<uint32_t>(kAt + 12));
}

TEST_F(MarineFieldsTest, RecommendedRouteFixedAndPrefixedForms) {
    Data({0x20, 0x05, 0x01});
    auto aux = Fresh(kMdbAuxRecommendedRoute);
    ASSERT_EQ(mdb_get_rcmnd_route_data(&area_, kAt, 0x06, 3, false, &aux), 0);
    EXPECT_EQ(aux.rr_kind, 2);
    EXPECT_EQ(aux.rr_number, 0x120);
    EXPECT_EQ(aux.rr_has_a, 1);
    // Bit 0 of 0x05 says that a high byte follows, and the bits above it are the low part: (5 >>
    // 1) + (1 << 8) = 258.
    EXPECT_EQ(aux.rr_value_a, 2 + 256);
    EXPECT_EQ(aux.rr_code_c, 8);
    // b1 with bit 0 set and length 2: malformed.
    EXPECT_EQ(mdb_get_rcmnd_route_data(&area_, kAt, 0x06, 2, false, &aux), 1);

    // Prefixed: control bits 0, 1, 2.
    Data({0x10, 0x07, 0x04, 0x34, 0x12, 0x53});
    aux = Fresh(kMdbAuxRecommendedRoute);
    ASSERT_EQ(mdb_get_rcmnd_route_data(&area_, kAt, 0x00, 6, true, &aux), 0);
    // 0x04 has bit 0 clear, so value a is one byte long: 4 >> 1 = 2. Then 34 12 is value b, and
    // 0x53 holds code c in its low half and code d in its high half.
    EXPECT_EQ(aux.rr_value_a, 2);
    EXPECT_EQ(aux.rr_value_b, 0x1234);
    EXPECT_EQ(aux.rr_has_b, 1);
    EXPECT_EQ(aux.rr_code_c, 3);
    EXPECT_EQ(aux.rr_code_d, 5);
    // Too short for what the control byte announces.
    EXPECT_EQ(mdb_get_rcmnd_route_data(&area_, kAt, 0x00, 4, true, &aux), 1);
    // A prefixed field shorter than its two leading bytes is refused.
    EXPECT_EQ(mdb_get_rcmnd_route_data(&area_, kAt, 0x00, 1, true, &aux), 1);

    aux = Fresh(kMdbAuxRecommendedRoute);
    // An unknown length is reported differently from a malformed field: result 0 with the kind
    // changed, not 1. The record is made anew first so that the kind comes from this call.
    ASSERT_EQ(mdb_get_rcmnd_route_data(&area_, kAt, 0x00, 4, false, &aux), 0);
    EXPECT_EQ(aux.kind, kMdbAuxUnsupported);
}

TEST_F(MarineFieldsTest, MarineRouteLengths) {
    Data({0x01, 0x02, 0x03, 0x04});
    auto aux = Fresh(kMdbAuxMarineRoute);
    ASSERT_EQ(mdb_get_marine_route_data(&area_, kAt, 0x80, 4, true, &aux), 0);
    EXPECT_EQ(aux.route_id, 0x04030201u);
    // The same header, bytes and length are refused once the flag is false, so the flag decides
    // whether four bytes are an accepted length.
    ASSERT_EQ(mdb_get_marine_route_data(&area_, kAt, 0x80, 4, false, &aux), 0);
    EXPECT_EQ(aux.kind, kMdbAuxUnsupported);
}

TEST_F(MarineFieldsTest, TextOffsetScalesToLevelBits) {
    Data({0xFF, 0xFF, 0x02, 0x00});
    area_.level_bits[2] = 24;
    area_.current_level = 2;
    auto aux = Fresh(kMdbAuxTextOffset);
    ASSERT_EQ(mdb_get_text_offset_data(&area_, kAt, 4, &aux), 0);
    // Offsets are signed 16-bit values in units of the current level. At 24 bits one unit is 1 <<
    // (32 - 24) = 256, so FF FF is -1 * 256 and 02 00 is 2 * 256.
    EXPECT_EQ(aux.text_dx, -256);
    EXPECT_EQ(aux.text_dy, 512);
    // Unlike the route and buoy decoders' unknown forms, a wrong length here gives an error as
    // well as the unsupported kind.
    EXPECT_EQ(mdb_get_text_offset_data(&area_, kAt, 3, &aux), 1);
    EXPECT_EQ(aux.kind, kMdbAuxUnsupported);
}

TEST_F(MarineFieldsTest, PhotoReference) {
    Data({0x7F, 0x01, 0x02, 0x03, 0x04});
    auto aux = Fresh(kMdbAuxPhoto);
    ASSERT_EQ(mdb_get_m4_photo_ref_data(&area_, kAt, 0x02, 5, &aux), 0);
    EXPECT_EQ(aux.photo_flag, 1);
    // The first byte moves to the top of its own 32-bit field, 0x7F << 24, and the four bytes
    // after it form the id, low byte first.
    EXPECT_EQ(aux.photo_high, 0x7F000000u);
    EXPECT_EQ(aux.photo_id, 0x04030201u);
    EXPECT_EQ(mdb_get_m4_photo_ref_data(&area_, kAt, 0x02, 4, &aux), 1);
    EXPECT_EQ(aux.kind, kMdbAuxUnsupported);
    Data({0x00});
    aux = Fresh(kMdbAuxPhoto);
    // The length 5 is accepted this time, but the file holds one byte, so the failure comes from
    // the read.
    EXPECT_EQ(mdb_get_m4_photo_ref_data(&area_, kAt, 0x02, 5, &aux), 1);
}

}  // namespace
