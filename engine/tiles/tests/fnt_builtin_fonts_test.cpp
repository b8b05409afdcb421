// The built-in bitmap fonts: their records and the glyph blocks as the raster
// library reads them, checked against the layout rather than against the
// generator.

#include "engine/tiles/fnt_builtin_fonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/chartlib/raster/gr_font.h"

namespace {

// The block begins with 256 four-byte offsets, one per character code, and a four-byte end mark at
// 1,024, so the first glyph record starts at 1,028.
constexpr uint32_t kFirstRecord = 256 * 4 + 4;

// The result is signed so that the end mark reads as -1. The bytes are widened to unsigned before
// shifting, which keeps a high top byte from overflowing.
int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

// Offsets count from the start of the data, not from the first record. The code must lie in 0 to
// 255; 'A' is 65, so its offset is read at byte 260.
const uint8_t* GlyphOf(const GR_FONT& font, int code) {
    return font.data + Le32(font.data + 4 * code);
}

bool HasInk(const GR_FONT& font, int code) {
    const uint8_t* glyph = GlyphOf(font, code);
    // Starts at 1 because byte 0 of a record is the advance width, which is not zero even for a
    // blank glyph.
    for (int i = 1; i < font.bytesPerGlyph; ++i)
        if (glyph[i] != 0) return true;
    return false;
}

// Whether row j (0 = the bottom of the cell) of a glyph has ink.
bool RowHasInk(const GR_FONT& font, int code, int j) {
    // The 1 skips the width byte. In a 9x15 font with 2 bytes per row, row 3 starts at 1 + 3 * 2 =
    // 7.
    const uint8_t* row = GlyphOf(font, code) + 1 + j * font.bytesPerRow;
    for (int i = 0; i < font.bytesPerRow; ++i)
        if (row[i] != 0) return true;
    return false;
}

// Expected values typed in by hand. The two flags select which character set the layout test
// expects, and with it the number of glyphs.
struct FontCase {
    int (*init)(GR_FONT*);
    const char* name;
    int width;
    int height;
    int bytesPerRow;
    int bytesPerGlyph;
    int descender;
    bool numeric;
    bool withoutSymbols;
};

const FontCase kFonts[] = {
    {fnt_INIT_Orvane06x09, "Orvane06x09", 6, 9, 1, 10, 2, true, false},
    {fnt_INIT_Orvane06x11, "Orvane06x11", 6, 11, 1, 12, 2, false, false},
    {fnt_INIT_Orvane09x15, "Orvane09x15", 9, 15, 2, 31, 3, false, false},
    {fnt_INIT_Orvane12x17_OldEy, "Orvane12x17_OldEy", 12, 17, 2, 35, 4, true, false},
    {fnt_INIT_Orvane12x21_OldEy, "Orvane12x21_OldEy", 12, 21, 2, 43, 4, false, true},
    {fnt_INIT_Orvane18x29_OldEy, "Orvane18x29_OldEy", 18, 29, 3, 88, 6, false, true},
};

// Ten digits and five further codes, which is the 15 the layout test counts.
bool InNumericSet(int c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ':' || c == 0x7F;
}

// Adds up to 183 codes: 2 + 95 in the first line, 13 in the list, 5 from 0xA1 and 68 from 0xBC to
// 0xFF. The fonts without symbols lack five of them, leaving 178.
bool InFullSet(int c) {
    if (c == 0x18 || c == 0x19 || (c >= 0x21 && c <= 0x7F)) return true;
    for (int x : {0x82, 0x8A, 0x8C, 0x9A, 0x9C, 0xA7, 0xA9, 0xAE, 0xB0, 0xB1, 0xB4, 0xB5, 0xB6})
        if (c == x) return true;
    return (c >= 0xA1 && c <= 0xA5) || c >= 0xBC;
}

TEST(BuiltinBitmapFonts, RecordsDescribeTheirCells) {
    for (const FontCase& f : kFonts) {
        SCOPED_TRACE(f.name);
        GR_FONT font{};
        // Fills the name with 'x' so that a missing terminator shows; in a zeroed record the
        // string would end by luck.
        std::memset(font.name, 'x', sizeof font.name);
        ASSERT_EQ(f.init(&font), 0);
        EXPECT_STREQ(font.name, f.name);
        EXPECT_EQ(font.maxWidth, f.width);
        EXPECT_EQ(font.height, f.height);
        EXPECT_EQ(font.bytesPerRow, f.bytesPerRow);
        EXPECT_EQ(font.bytesPerGlyph, f.bytesPerGlyph);
        EXPECT_EQ(font.bytesPerGlyph, 1 + f.height * f.bytesPerRow);
        EXPECT_EQ(font.firstChar, 0);
        EXPECT_EQ(font.lastChar, 255);
        EXPECT_EQ(font.descender, f.descender);
        EXPECT_EQ(font.glyphCount, 256);
        ASSERT_NE(font.data, nullptr);
    }
}

TEST(BuiltinBitmapFonts, BlocksFollowTheLayout) {
    for (const FontCase& f : kFonts) {
        SCOPED_TRACE(f.name);
        GR_FONT font{};
        f.init(&font);
        EXPECT_EQ(Le32(font.data + 1024), -1);
        // The first record is blank, with the cell's advance.
        EXPECT_EQ(font.data[kFirstRecord], f.width);
        for (int i = 1; i < f.bytesPerGlyph; ++i) EXPECT_EQ(font.data[kFirstRecord + i], 0);
        int own = 0;
        for (int c = 0; c < 256; ++c) {
            const int32_t offset = Le32(font.data + 4 * c);
            // These two checks must precede the read at the offset. They require it to point at
            // the start of a record: with 31 bytes per glyph, 1,028, 1,059, 1,090 and so on.
            ASSERT_GE(offset, static_cast<int32_t>(kFirstRecord)) << c;
            ASSERT_EQ((offset - static_cast<int32_t>(kFirstRecord)) % f.bytesPerGlyph, 0) << c;
            EXPECT_EQ(font.data[offset], f.width) << c;  // monospaced
            const bool expected =
                f.numeric ? InNumericSet(c)
                          : InFullSet(c) &&
                                !(f.withoutSymbols &&
                                  (c == 0xAE || c == 0xB4 || c == 0xBC || c == 0xBD || c == 0xBE));
            // Codes the font does not draw share the blank first record, so any other offset means
            // a glyph of its own, which must then have ink.
            const bool ownGlyph = offset != static_cast<int32_t>(kFirstRecord);
            EXPECT_EQ(ownGlyph, expected) << c;
            if (ownGlyph) {
                ++own;
                EXPECT_TRUE(HasInk(font, c)) << c;
            }
        }
        EXPECT_EQ(own, f.numeric ? 15 : f.withoutSymbols ? 178 : 183);
    }
}

TEST(BuiltinBitmapFonts, NumericFontsDrawNoLetters) {
    GR_FONT numeric{};
    GR_FONT full{};
    fnt_INIT_Orvane06x09(&numeric);
    fnt_INIT_Orvane06x11(&full);
    EXPECT_EQ(Le32(numeric.data + 4 * 'A'), static_cast<int32_t>(kFirstRecord));
    EXPECT_FALSE(HasInk(numeric, 'A'));
    EXPECT_TRUE(HasInk(full, 'A'));
    // The space is outside the full set as well and falls back to the blank record.
    EXPECT_FALSE(HasInk(full, ' '));
}

TEST(BuiltinBitmapFonts, RowsAreStoredFromTheBottomUp) {
    GR_FONT font{};
    fnt_INIT_Orvane09x15(&font);
    const uint8_t* glyph = GlyphOf(font, 'A');
    EXPECT_EQ(glyph[0], 9);
    // A capital rests on the baseline, the descender's rows above the bottom;
    // the underscore lies below it and the caret at the top.
    EXPECT_FALSE(RowHasInk(font, 'A', 0));
    // The descender is 3 here, so the feet of the 'A' are in row 3 and row 2 is empty. Rows stored
    // from the top down would fail this.
    EXPECT_TRUE(RowHasInk(font, 'A', font.descender));
    EXPECT_FALSE(RowHasInk(font, 'A', font.descender - 1));
    int lowestCaret = font.height;
    // Walks down from the top, so the last assignment leaves the lowest row with ink. It must be
    // above 15 / 2 = 7.
    for (int j = font.height - 1; j >= 0; --j)
        if (RowHasInk(font, '^', j)) lowestCaret = j;
    EXPECT_GT(lowestCaret, font.height / 2);
    EXPECT_TRUE(RowHasInk(font, 'g', 0) || RowHasInk(font, 'g', 1));
}

TEST(BuiltinBitmapFonts, NullRecordIsRefused) {
    // The return value is 1 for a null record and 0 for success.
    for (const FontCase& f : kFonts) EXPECT_EQ(f.init(nullptr), 1) << f.name;
}

}  // namespace
