/*
 * Exercises packing, unpacking, clearing and sign extension of bit fields held in byte buffers.
 * Bits are numbered from the lowest bit of byte 0, so bit n is bit n % 8 of byte n / 8. Packing is
 * first compared with bytes worked out by hand and then used to set up the fields that the
 * unpacking tests read back. Where stray writes matter, the buffer is prefilled with a known
 * pattern so that they show.
 */
#include "engine/platform/utl/utl_bit_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(UtlBitField, PackBits_WritesFieldAcrossByteBoundaryAndKeepsOtherBits) {
    // Each bit of the field starts as the opposite of what is packed: bits 6, 7 and 8 hold 0, 1, 0
    // and must become 1, 0, 1, so both setting and clearing are seen.
    uint8_t buffer[3] = {0x80, 0xFE, 0x5A};
    UTL_pack_bits(0b101, buffer, 6, 3);
    // Bit 6 of byte 0 set, bit 7 cleared, bit 0 of byte 1 set; the rest kept.
    EXPECT_EQ(buffer[0], 0x40);
    EXPECT_EQ(buffer[1], 0xFF);
    EXPECT_EQ(buffer[2], 0x5A);
}

TEST(UtlBitField, PackBits_WidthZeroChangesNothing) {
    uint8_t buffer[2] = {0x12, 0x34};
    // The value is all ones, so a width of zero has to be what keeps its bits out of the buffer.
    UTL_pack_bits(~0ull, buffer, 5, 0);
    UTL_clear_bits(buffer, 5, 0);
    EXPECT_EQ(buffer[0], 0x12);
    EXPECT_EQ(buffer[1], 0x34);
}

TEST(UtlBitField, PackBits_WidthAbove64WritesOnlyTheValuesBits) {
    uint8_t buffer[12];
    std::memset(buffer, 0xAA, sizeof buffer);
    // The field nominally covers bits 8 to 87, but the value runs out after 64 bits, at the end of
    // byte 8.
    UTL_pack_bits(0x0102030405060708ull, buffer, 8, 80);
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(UTL_unpack_unsigned_bits(buffer, 8, 64), 0x0102030405060708ull);
    EXPECT_EQ(buffer[9], 0xAA);  // nothing beyond the 64 bits was touched
}

TEST(UtlBitField, UnpackUnsigned_RoundTripsEveryWidthAndOffset) {
    const uint64_t kValues[] = {0, 1, 0x5555555555555555ull, 0xFEDCBA9876543210ull, ~0ull};
    // Offsets 0 to 16 try each start position within a byte, also beyond the first byte. The
    // furthest field ends after 16 + 64 = 80 bits, inside the 96 of the buffer.
    for (uint32_t offset = 0; offset < 17; ++offset) {
        for (uint32_t width = 0; width <= 64; ++width) {
            for (uint64_t value : kValues) {
                uint8_t buffer[12];
                std::memset(buffer, 0xC3, sizeof buffer);
                uint8_t before[12];
                std::memcpy(before, buffer, sizeof buffer);
                UTL_pack_bits(value, buffer, offset, width);
                // Shifting a 64-bit value by 64 is undefined in C++, so the full width gets its
                // mask separately.
                const uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
                ASSERT_EQ(UTL_unpack_unsigned_bits(buffer, offset, width), value & mask)
                    << "offset " << offset << " width " << width;
                // Bits outside the field are untouched.
                for (uint32_t bit = 0; bit < 96; ++bit) {
                    if (bit >= offset && bit < offset + width) {
                        continue;
                    }
                    ASSERT_EQ((buffer[bit / 8] >> (bit % 8)) & 1,
                              (before[bit / 8] >> (bit % 8)) & 1)
                        << "bit " << bit << " offset " << offset << " width " << width;
                }
            }
        }
    }
}

TEST(UtlBitField, Unpack64BitFieldAtOffset3_GivesValueBack) {
    const uint64_t kValues[] = {0x8000000000000001ull, 0x0123456789ABCDEFull, ~0ull, 0};
    for (uint64_t value : kValues) {
        // Bits 3 to 66 touch nine bytes, one more than a 64-bit word holds, and the buffer has
        // exactly nine. The top bit of the value lands in bit 2 of byte 8.
        uint8_t buffer[9] = {};
        UTL_pack_bits(value, buffer, 3, 64);
        EXPECT_EQ(UTL_unpack_unsigned_bits(buffer, 3, 64), value);
    }
}

TEST(UtlBitField, UnpackSigned_SignExtendsFromTopBitOfField) {
    struct Case {
        uint64_t field;
        uint32_t offset;
        uint32_t width;
        int64_t expected;
    };
    // A one-bit field is nothing but its sign bit, so 1 reads as -1. Four bits at offset 5 put the
    // sign bit into the next byte.
    const Case kCases[] = {
        {0b1000, 0, 4, -8},
        {0b0111, 0, 4, 7},
        {0b1000, 5, 4, -8},
        {0b1, 7, 1, -1},
        {0, 3, 1, 0},
        {0x800000000000ull, 9, 48, -0x800000000000ll},
        {0x8000000000000000ull, 3, 64, INT64_MIN},
        {0x7FFFFFFFFFFFFFFFull, 0, 64, INT64_MAX},
    };
    for (const Case& c : kCases) {
        uint8_t buffer[10];
        // The ones around the field would spoil the results 7 and 0 if neighbouring bits leaked
        // in.
        std::memset(buffer, 0xFF, sizeof buffer);
        UTL_pack_bits(c.field, buffer, c.offset, c.width);
        EXPECT_EQ(UTL_unpack_signed_bits(buffer, c.offset, c.width), c.expected)
            << "field " << c.field << " width " << c.width;
    }
}

TEST(UtlBitField, UnpackSigned_WidthZeroGivesZero) {
    const uint8_t buffer[2] = {0xFF, 0xFF};
    // A field of no bits has no sign bit to copy, so the ones in the buffer must not turn into -1.
    EXPECT_EQ(UTL_unpack_signed_bits(buffer, 4, 0), 0);
}

TEST(UtlBitField, PackBitsPtr_ReadsSourceAsBitStreamWithoutReadingPastIt) {
    // The source is exactly as long as the field needs; sanitizers watch the
    // heap block for reads past it.
    for (uint32_t offset = 0; offset < 9; ++offset) {
        for (uint32_t width = 1; width <= 40; ++width) {
            // Rounds up to whole bytes: width 8 needs one, width 9 needs two.
            const size_t source_bytes = (width + 7) / 8;
            std::vector<uint8_t> source(source_bytes);
            for (size_t i = 0; i < source_bytes; ++i) {
                source[i] = static_cast<uint8_t>(0x9D + 37 * i);
            }
            uint8_t* exact = new uint8_t[source_bytes];
            std::memcpy(exact, source.data(), source_bytes);
            uint8_t buffer[8] = {};
            UTL_pack_bits_ptr(exact, buffer, offset, width);
            // The comparison below reads the vector, so the heap block can go as soon as the
            // packing is done.
            delete[] exact;
            for (uint32_t i = 0; i < width; ++i) {
                const uint32_t bit = offset + i;
                ASSERT_EQ((buffer[bit / 8] >> (bit % 8)) & 1, (source[i / 8] >> (i % 8)) & 1)
                    << "offset " << offset << " width " << width << " bit " << i;
            }
        }
    }
}

TEST(UtlBitField, UnpackBitsPtr_ZeroesDestinationAndCopiesFieldFromBitZero) {
    uint8_t buffer[6] = {};
    const uint8_t source[3] = {0xAB, 0xCD, 0x05};
    // 19 bits are two bytes and three bits, and 0x05 fits in those three, so the source comes back
    // unchanged.
    UTL_pack_bits_ptr(source, buffer, 13, 19);
    uint8_t destination[5];
    // The filler shows that the bytes after the field are zeroed, not just left alone.
    std::memset(destination, 0xEE, sizeof destination);
    UTL_unpack_bits_ptr(buffer, destination, 13, 19, sizeof destination);
    const uint8_t expected[5] = {0xAB, 0xCD, 0x05, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(destination, expected, sizeof expected), 0);
}

TEST(UtlBitField, UnpackBitsPtr_NeverWritesPastDestinationSize) {
    uint8_t buffer[8];
    std::memset(buffer, 0xFF, sizeof buffer);
    uint8_t destination[4] = {0, 0, 0, 0x77};
    // The field would fill eight bytes; the size of 3 cuts it short, and byte 3 acts as the guard.
    UTL_unpack_bits_ptr(buffer, destination, 0, 64, 3);
    EXPECT_EQ(destination[0], 0xFF);
    EXPECT_EQ(destination[2], 0xFF);
    EXPECT_EQ(destination[3], 0x77);
}

TEST(UtlBitField, SignExtend_CopiesBitIntoHigherBitsAndBytes) {
    struct Case {
        uint8_t input[4];
        uint8_t length;
        uint32_t bit;
        uint8_t expected[4];
    };
    // Bit 3 of 0x08 is set, so bits 4 to 31 become ones; in 0xF7 it is clear, so they become zeros
    // and 0x07 is left.
    const Case kCases[] = {
        {{0x08, 0x00, 0x00, 0x00}, 4, 3, {0xF8, 0xFF, 0xFF, 0xFF}},
        {{0xF7, 0xAA, 0xAA, 0xAA}, 4, 3, {0x07, 0x00, 0x00, 0x00}},
        {{0x00, 0x80, 0x11, 0x22}, 3, 15, {0x00, 0x80, 0xFF, 0x22}},  // length stops at byte 2
        {{0x12, 0x34, 0x56, 0x78}, 2, 16, {0x12, 0x34, 0x56, 0x78}},  // bit beyond the length
    };
    for (const Case& c : kCases) {
        uint8_t buffer[4];
        std::memcpy(buffer, c.input, sizeof buffer);
        UTL_sign_extnd_ex(buffer, c.length, c.bit);
        EXPECT_EQ(std::memcmp(buffer, c.expected, sizeof buffer), 0) << "bit " << c.bit;
    }
}

TEST(UtlBitField, ClearBits_ZeroesOnlyTheField) {
    uint8_t buffer[20];
    std::memset(buffer, 0xFF, sizeof buffer);
    // This field is wider than 64 bits and ends at bit 144, the lowest of byte 18, so at both ends
    // it shares a byte with bits that must stay set.
    UTL_clear_bits(buffer, 5, 140);
    for (uint32_t bit = 0; bit < 160; ++bit) {
        const int expected = (bit >= 5 && bit < 145) ? 0 : 1;
        ASSERT_EQ((buffer[bit / 8] >> (bit % 8)) & 1, expected) << "bit " << bit;
    }
}

}  // namespace
