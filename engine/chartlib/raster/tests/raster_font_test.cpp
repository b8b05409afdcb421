/*
 * Checks text output with a tiny font built in memory: glyph lookup, bit order, zoom,
 * transparency, printing and font directions, string measuring and the process-wide font rack. The
 * fixture assembles a block of five glyphs, wraps it in a font and hands that to a 40 by 20
 * canvas. Tests then place the pen, print, and compare the lit pixels and the advanced pen with
 * values worked out from the glyph widths. Glyphs grow upwards from the pen, which is held in
 * buffer rows counting down from the top, so y 5 is row 14.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/chartlib/raster/gr_font.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::Pixel;

namespace {

struct Glyph {
    uint8_t width;
    std::vector<uint8_t> rows;  // bottom row first, one byte a row (widths up to 8)
};

// A glyph block: the offset table, then each glyph's width byte and rows.
std::vector<uint8_t> MakeBlock(const std::vector<Glyph>& glyphs) {
    // The table of four bytes a glyph comes first, so the glyph data of a five-glyph block starts
    // at byte 20.
    std::vector<uint8_t> block(4 * glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Offsets count from the start of the block and are taken before the glyph is appended.
        // With three rows, the glyph after a one at 20 starts at 20 + 1 + 3 = 24.
        const uint32_t offset = static_cast<uint32_t>(block.size());
        // The table address is worked out again for each glyph, because appending may move the
        // vector's storage.
        std::memcpy(&block[4 * i], &offset, 4);
        block.push_back(glyphs[i].width);
        block.insert(block.end(), glyphs[i].rows.begin(), glyphs[i].rows.end());
    }
    return block;
}

class RasterFont : public raster_test::FreshRasterState {
protected:
    // The constructor runs before SetUp resets the process-wide slots. That does no harm because
    // the font goes straight into the canvas's context and not into the rack.
    RasterFont() : canvas(40, 20) {
        // A: a bar one wide; B: two wide; C: three wide; D: a diagonal rising
        // to the right; E: a width byte above maxWidth.
        block = MakeBlock({{1, {0x01, 0x01, 0x01}},
                           {2, {0x03, 0x03, 0x03}},
                           {3, {0x07, 0x07, 0x07}},
                           {3, {0x01, 0x02, 0x04}},
                           {9, {0xFF, 0xFF, 0xFF}}});
        // At most 8 wide, 3 high, first character 'A', descender 1, five glyphs. The font points
        // into block, so block must not be resized afterwards.
        font = GR_FONT{block.data(), 8, 3, 'A', 1, 5};
        gr_SetFont(&canvas.ctx, &font);
    }

    std::set<Pixel> Bar(int32_t x0, int32_t x1, int32_t row) const {
        std::set<Pixel> s;
        // The font is three rows high with its bottom row at the pen, hence row - 2 to row.
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t r = row - 2; r <= row; ++r) s.insert({x, r});
        return s;
    }

    Canvas canvas;
    std::vector<uint8_t> block;
    GR_FONT font{};
};

// A fills column 5 and moves the pen to 6, B fills 6 and 7 and leaves it at 8.
TEST_F(RasterFont, PrintString_DrawsGlyphsUpwardsFromThePenAndAdvances) {
    gr_SetAbsPenPos(&canvas.ctx, 5, 5);  // buffer row 14
    EXPECT_EQ(gr_PrintString(&canvas.ctx, "AB"), GR_OK);
    std::set<Pixel> expected = Bar(5, 5, 14);
    const std::set<Pixel> b = Bar(6, 7, 14);
    expected.insert(b.begin(), b.end());
    EXPECT_EQ(canvas.Lit(), expected);
    EXPECT_EQ(canvas.ctx.penX, 8);
    EXPECT_EQ(canvas.ctx.lastGlyphWidth, 2);
}

TEST_F(RasterFont, GlyphOffsetsAreLittleEndianWords) {
    // Assembled from the layout, not by MakeBlock: 'A' lies beyond the first
    // 256 bytes (offset 0x0105), 'B' right after the table (offset 8).
    std::vector<uint8_t> data(0x0105 + 4, 0);
    const uint8_t table[8] = {0x05, 0x01, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
    std::copy(std::begin(table), std::end(table), data.begin());
    const uint8_t a[4] = {1, 0x01, 0x01, 0x01};  // one wide
    std::copy(std::begin(a), std::end(a), data.begin() + 0x0105);
    const uint8_t b[4] = {2, 0x03, 0x03, 0x03};  // two wide
    std::copy(std::begin(b), std::end(b), data.begin() + 8);
    // A reader that used only the low byte of the first entry would take offset 5, inside the
    // table itself, and draw the wrong shape.
    const GR_FONT far{data.data(), 8, 3, 'A', 1, 2};
    gr_SetFont(&canvas.ctx, &far);
    gr_SetAbsPenPos(&canvas.ctx, 5, 5);  // buffer row 14
    EXPECT_EQ(gr_PrintString(&canvas.ctx, "AB"), GR_OK);
    std::set<Pixel> expected = Bar(5, 5, 14);
    const std::set<Pixel> wide = Bar(6, 7, 14);
    expected.insert(wide.begin(), wide.end());
    EXPECT_EQ(canvas.Lit(), expected);
}

// The rows 0x01, 0x02, 0x04 set bits 0, 1 and 2, so the diagonal starts at the pen and moves one
// column right for each row up.
TEST_F(RasterFont, GlyphBitsAreLeastSignificantFirstAndBottomRowFirst) {
    gr_SetAbsPenPos(&canvas.ctx, 5, 5);
    gr_PrintString(&canvas.ctx, "D");
    EXPECT_EQ(canvas.Lit(), (std::set<Pixel>{{5, 14}, {6, 13}, {7, 12}}));
}

TEST_F(RasterFont, ClearBitsStoreColourZeroUnlessTransparent) {
    canvas.Clear(0x77777777u);
    gr_SetAbsPenPos(&canvas.ctx, 5, 5);
    gr_SetTranspAttr(&canvas.ctx, 0, 0);
    gr_PrintString(&canvas.ctx, "D");
    // Column 6 of D's bottom row is a clear bit: opaque printing overwrites the background with 0,
    // and transparent printing below keeps 0x77.
    EXPECT_EQ(canvas.At(6, 14), 0u);
    EXPECT_EQ(canvas.At(5, 14), 0xFFu);

    canvas.Clear(0x77777777u);
    // The first print moved the pen on by three columns, so it has to be put back.
    gr_SetAbsPenPos(&canvas.ctx, 5, 5);
    gr_SetTranspAttr(&canvas.ctx, 1, 0);
    gr_PrintString(&canvas.ctx, "D");
    EXPECT_EQ(canvas.At(6, 14), 0x77u);
}

// A is 1 by 3, so at zoom 2 it covers two columns and rows 9 to 14, and the pen advances by the
// zoomed width to 7.
TEST_F(RasterFont, ZoomScalesEachGlyphPixel) {
    gr_SetFontZoom(&canvas.ctx, 2, 2);
    gr_SetAbsPenPos(&canvas.ctx, 5, 5);
    gr_PrintString(&canvas.ctx, "A");
    std::set<Pixel> expected;
    for (int32_t x = 5; x <= 6; ++x)
        for (int32_t r = 9; r <= 14; ++r) expected.insert({x, r});
    EXPECT_EQ(canvas.Lit(), expected);
    EXPECT_EQ(canvas.ctx.penX, 7);

    canvas.Clear();
    // A zoom factor of 0 leaves no pixels to draw.
    gr_SetFontZoom(&canvas.ctx, 0, 1);
    gr_PrintString(&canvas.ctx, "A");
    EXPECT_TRUE(canvas.Lit().empty());
}

TEST_F(RasterFont, BackwardPrintingDirectionPrintsTheLastCharacterFirst) {
    ASSERT_EQ(gr_SetPrintingDirection(&canvas.ctx, 180), GR_OK);
    gr_SetAbsPenPos(&canvas.ctx, 20, 5);
    EXPECT_EQ(gr_PrintString(&canvas.ctx, "ABC"), GR_OK);
    // C at 20..22, the pen moves left by its width; B at 17..18; A at 15.
    std::set<Pixel> expected = Bar(20, 22, 14);
    for (const auto& s : {Bar(17, 18, 14), Bar(15, 15, 14)}) expected.insert(s.begin(), s.end());
    EXPECT_EQ(canvas.Lit(), expected);
    EXPECT_EQ(canvas.ctx.penX, 14);
}

// The pen moves to where a ray at that angle leaves the glyph's box. For the 3 by 3 box at 30
// degrees it goes 3 right and 3 * tan 30 = 1.73, rounded to 2, up; 60 degrees swaps the two.
// Upwards means a smaller buffer row.
TEST_F(RasterFont, PrintingDirectionMovesThePenAlongTheRay) {
    struct Case {
        unsigned degrees;
        int32_t dx;
        int32_t drow;
    };
    // Glyph C: a 3 by 3 box.
    const Case kCases[] = {
        {90, 0, -3}, {270, 0, 3}, {45, 3, -3}, {30, 3, -2}, {60, 2, -3}, {135, -3, -3}, {315, 3, 3},
    };
    for (const Case& k : kCases) {
        Canvas c(40, 40);
        gr_SetFont(&c.ctx, &font);
        gr_SetPrintingDirection(&c.ctx, k.degrees);
        c.ctx.penX = 20;
        c.ctx.penY = 20;
        gf_PrintChar(&c.ctx, 'C');
        EXPECT_EQ(c.ctx.penX - 20, k.dx) << k.degrees;
        EXPECT_EQ(c.ctx.penY - 20, k.drow) << k.degrees;
    }
    // A full turn is refused, not taken as 0.
    EXPECT_EQ(gr_SetPrintingDirection(&canvas.ctx, 360), GR_ERR_DIRECTION);
}

// Direction 1 keeps glyphs upright and moves the pen down by the font height. Directions 3 and 2
// turn the glyph, so the pen moves along the rows by its width: from row 10 to 13 for direction 3
// and to 7 for direction 2.
TEST_F(RasterFont, FontDirectionsStackOrTurnTheGlyphs) {
    gr_SetFontDirection(&canvas.ctx, 1);
    canvas.ctx.penX = 5;
    canvas.ctx.penY = 10;
    gf_PrintChar(&canvas.ctx, 'D');
    EXPECT_EQ(canvas.ctx.penY, 13);  // the next character goes under this one

    for (const auto& [direction, s] : {std::pair<uint8_t, int32_t>{3, 1}, {2, -1}}) {
        Canvas c(40, 20);
        gr_SetFont(&c.ctx, &font);
        gr_SetFontDirection(&c.ctx, direction);
        c.ctx.penX = 10;
        c.ctx.penY = 10;
        gf_PrintChar(&c.ctx, 'D');
        EXPECT_EQ(c.Lit(), (std::set<Pixel>{{10, 10}, {10 + s, 10 + s}, {10 + 2 * s, 10 + 2 * s}}))
            << int(direction);
        EXPECT_EQ(c.ctx.penY, 10 + 3 * s);
    }
}

// The text colour equals the transparent colour, so even the set bits of C are skipped and the
// background shows through.
TEST_F(RasterFont, TurnedGlyphsDrawNothingInTransparentColourZero) {
    gr_SetFontDirection(&canvas.ctx, 3);
    gr_SetColor(&canvas.ctx, 0);
    gr_SetTranspAttr(&canvas.ctx, 1, 0);
    canvas.Clear(0x77777777u);
    canvas.ctx.penX = 10;
    canvas.ctx.penY = 10;
    gf_PrintChar(&canvas.ctx, 'C');
    EXPECT_EQ(canvas.At(10, 10), 0x77u);
}

// E's width byte says 9, but drawing and pen advance both stop at 8: columns 0 to 7 are used and
// column 8 stays empty.
TEST_F(RasterFont, WidthAboveMaxWidthIsLimited) {
    font.maxWidth = 8;
    canvas.ctx.penX = 0;
    canvas.ctx.penY = 10;
    gf_PrintChar(&canvas.ctx, 'E');
    EXPECT_EQ(canvas.ctx.lastGlyphWidth, 8);
    EXPECT_EQ(canvas.ctx.penX, 8);
    EXPECT_EQ(canvas.At(8, 10), 0u);
}

TEST_F(RasterFont, CharactersWithoutAGlyphAreRefusedAndStopTheString) {
    gr_SetAbsPenPos(&canvas.ctx, 5, 5);
    // Z lies past the font's five glyphs. What precedes it is already drawn and stays; the B after
    // it is not reached.
    EXPECT_EQ(gr_PrintString(&canvas.ctx, "AZB"), GR_ERR_NO_GLYPH);
    EXPECT_EQ(canvas.Lit(), Bar(5, 5, 14));
    EXPECT_EQ(gf_PrintChar(&canvas.ctx, '@'), GR_ERR_NO_GLYPH);  // below the first character
    int32_t dim[2];
    EXPECT_EQ(gr_StringPixelDim(&canvas.ctx, "AZ", dim), GR_ERR_NO_GLYPH);
}

// B is two wide and starts in the last column, so one column of three pixels remains and the other
// is clipped.
TEST_F(RasterFont, ClippedGlyphPixelsAnswerOutside) {
    gr_SetAbsPenPos(&canvas.ctx, 39, 5);
    EXPECT_EQ(gr_PrintString(&canvas.ctx, "B"), GR_OUTSIDE);
    EXPECT_EQ(canvas.Lit().size(), 3u);
    EXPECT_TRUE(canvas.GuardsIntact());
}

TEST_F(RasterFont, StringPixelDim_MeasuresUprightTextOnly) {
    int32_t dim[2] = {};
    EXPECT_EQ(gr_StringPixelDim(&canvas.ctx, "ABCE", dim), GR_OK);
    // Measuring adds the raw width bytes, so E counts as 9 here although printing advances by only
    // 8.
    EXPECT_EQ(dim[0], 1 + 2 + 3 + 9);  // width bytes, not limited
    EXPECT_EQ(dim[1], 3);
    gr_SetFontZoom(&canvas.ctx, 2, 3);
    gr_StringPixelDim(&canvas.ctx, "AB", dim);
    // Width is (1 + 2) * 2 and height 3 * 3, each with its own zoom factor.
    EXPECT_EQ(dim[0], 6);
    EXPECT_EQ(dim[1], 9);
    gr_SetPrintingDirection(&canvas.ctx, 90);
    EXPECT_EQ(gr_StringPixelDim(&canvas.ctx, "AB", dim), GR_ERR_DIRECTION);
    gr_SetPrintingDirection(&canvas.ctx, 0);
    gr_SetFontDirection(&canvas.ctx, 1);
    EXPECT_EQ(gr_StringPixelDim(&canvas.ctx, "AB", dim), GR_ERR_DIRECTION);
}

TEST_F(RasterFont, GetPStrLen_MeasuresByKind) {
    struct Case {
        const char* text;
        int kind;
        uint32_t width;
    };
    // Kind L takes the first byte as a character count, so 2 measures only A and B, 1 + 2 = 3;
    // kind S runs to the terminating zero. The literals are split after the count because A, B and
    // C are hex digits and would otherwise become part of the escape. An unknown kind answers all
    // ones.
    const Case kCases[] = {
        {"\x02"
         "ABC",
         'L', 3},
        {"\x02"
         "ABC",
         'l', 3},
        {"ABC", 'S', 6},
        {"ABC", 's', 6},
        {"", 'S', 0},
        {"\x00", 'L', 0},
        {"ABC", 'x', 0xFFFFFFFFu},
    };
    for (const Case& k : kCases)
        EXPECT_EQ(
            gr_GetPStrLen(&canvas.ctx, reinterpret_cast<const unsigned char*>(k.text), k.kind),
            k.width)
            << k.text << " " << char(k.kind);
    gr_SetFontZoom(&canvas.ctx, 2, 1);
    EXPECT_EQ(gr_GetPStrLen(&canvas.ctx, reinterpret_cast<const unsigned char*>("AB"), 'S'), 6u);
}

TEST_F(RasterFont, FontRack_ChecksItsSlots) {
    // Valid slots run from 0 to 69. The getters have no error code and answer 0 for a bad index
    // and for an empty slot alike.
    EXPECT_EQ(gr_AddFont(&font, 70), GR_ERR_FONT_INDEX);
    ASSERT_EQ(gr_AddFont(&font, 69), GR_OK);
    EXPECT_EQ(gr_GetFontWidth(69), 8);
    EXPECT_EQ(gr_GetFontHeight(69), 3);
    EXPECT_EQ(gr_GetFontDescender(69), 1);
    EXPECT_EQ(gr_GetFontWidth(70), 0);
    EXPECT_EQ(gr_GetFontHeight(68), 0);  // empty slot

    EXPECT_EQ(gr_SetFontType(&canvas.ctx, 69), GR_OK);
    EXPECT_EQ(canvas.ctx.fontType, 69);
    EXPECT_EQ(canvas.ctx.font, &font);
    // A refused index leaves the previously selected font in place.
    EXPECT_EQ(gr_SetFontType(&canvas.ctx, 70), GR_ERR_FONT_INDEX);
    EXPECT_EQ(canvas.ctx.fontType, 69);

    // Slot 68 is empty after the fixture's reset. With it selected, printing and measuring must
    // answer an error, not go on with the font chosen before.
    gr_SetFontType(&canvas.ctx, 68);
    EXPECT_EQ(gr_PrintString(&canvas.ctx, "A"), GR_ERR_FONT_INDEX);
    int32_t dim[2];
    EXPECT_EQ(gr_StringPixelDim(&canvas.ctx, "A", dim), GR_ERR_FONT_INDEX);
}

// With no character to look up there is nothing to refuse, so an empty string counts as success.
TEST_F(RasterFont, EmptyStringAnswersDone) { EXPECT_EQ(gr_PrintString(&canvas.ctx, ""), GR_OK); }

}  // namespace
