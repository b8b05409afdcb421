// The renderer of the built-in bitmap fonts.

#include "engine/draw/text/gl_text_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/raster/gr_font.h"

namespace Orvane {
namespace {

using WS = Gr2D_FontWritingSystem;
using PF = Velmarsh::Daz::Image::PixelFormat;

// Width and height are set alike, though the size lookup tested below takes only a height. All
// other properties keep their defaults.
RendererProperties Props(int height, Gr2D_FontType type = Gr2D_FontType::Regular) {
    RendererProperties p;
    p.attrib.width = p.attrib.height = height;
    p.attrib.type = type;
    return p;
}

// Unstyled fills both the regular and the bold slot, so the tests can ask for either type. A
// failed registration is recorded by EXPECT and the renderer is still returned.
std::unique_ptr<GLTextRenderer> Latin() {
    auto renderer = std::make_unique<GLTextRenderer>(1, PF::Indexed8, nullptr);
    EXPECT_TRUE(renderer->createFontHandler(WS::Latin, "", Gr2D_FontType::Unstyled));
    return renderer;
}

// An 8-bit frame; the text is drawn in colour 7 with its pen at (2, row 20).
struct ByteFrame {
    // The amount is divided by 4 because the storage is 32-bit words. The vector starts
    // zero-filled, which Blank() relies on, and it must not be resized once the context has been
    // given its address.
    ByteFrame() : memory(static_cast<size_t>(gr_MemAmount(64, 24, 4)) / 4) {
        gr_InitGC(&ctx, GR_SIZE{64, 24}, memory.data(), 8);
        gr_SetColor(&ctx, 7);
        gr_SetTranspAttr(&ctx, 1, 0);
        ctx.penX = 2;
        ctx.penY = 20;
    }
    // Colour 7 is not zero, so a drawn pixel leaves its word non-zero.
    bool Blank() const {
        for (uint32_t w : memory)
            if (w != 0) return false;
        return true;
    }
    std::vector<uint32_t> memory;
    GR_CONTEXT ctx{};
};

TEST(GLTextRenderer, FontsAreChosenByExactHeight) {
    struct Case {
        int height;
        int index;
    };
    // There is no rounding to a neighbour: 16 lies between the fonts of 15 and 17 and still gives
    // -1, as do zero and negative heights.
    const Case kCases[] = {{9, 0},  {11, 1},  {15, 2}, {17, 3}, {21, 4},
                           {29, 5}, {16, -1}, {0, -1}, {-9, -1}};
    for (const Case& c : kCases) EXPECT_EQ(GLTextRenderer::getFontIndexForSize(c.height), c.index);
}

TEST(GLTextRenderer, MeasuresCellsPerCodePoint) {
    auto renderer = Latin();
    // The cell at height 15 is 9 wide, so five characters give 45.
    EXPECT_EQ(renderer->textWidth("hello", Props(15)), 45);
    EXPECT_EQ(renderer->textWidth("a\nb", Props(15)), 27);  // the line feed counts
    // Two UTF-8 bytes make one code point, hence one cell of 6 and not 12.
    EXPECT_EQ(renderer->textWidth("\xC3\xA9", Props(9)), 6);
    EXPECT_EQ(renderer->textWidth("hello", Props(16)), 0);
    EXPECT_EQ(renderer->textWidth(nullptr, Props(15)), 0);

    FontMetrics m{-1, -1, -1, -1};
    renderer->getFontMetrics(WS::Latin, Props(15), &m);
    EXPECT_EQ(m.maxAdvance, 9);
    EXPECT_EQ(m.lineHeight, 15);
    EXPECT_EQ(m.descent, 3);
    EXPECT_EQ(m.ascent, 0);
    // m still holds the values for height 15, so the zeros prove that an unknown size overwrites
    // the record.
    renderer->getFontMetrics(WS::Latin, Props(16), &m);
    EXPECT_EQ(m.maxAdvance, 0);
    EXPECT_EQ(m.lineHeight, 0);
    EXPECT_EQ(m.descent, 0);
    // Metrics use the asked writing system's slots; CJK has none.
    m = FontMetrics{-1, -1, -1, -1};
    renderer->getFontMetrics(WS::CJK, Props(15), &m);
    EXPECT_EQ(m.lineHeight, 0);
    EXPECT_EQ(m.maxAdvance, 0);
}

TEST(GLTextRenderer, GlyphAndKerningRecords) {
    auto renderer = Latin();
    // The fives mark records that have not been written; the fourth must keep them.
    Gr2D_KernInfo kern[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    renderer->textKernings("abc", Props(11), kern);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kern[i].x + kern[i].y, 0) << i;
    EXPECT_EQ(kern[3].x, 5);  // no terminator

    Gr2D_GlyphInfo g[3];
    renderer->glyphMetrics("ab", Props(21), g);
    EXPECT_EQ(g[1].width, 12);
    EXPECT_EQ(g[1].height, 21);
    EXPECT_EQ(g[1].advance, 12);
    EXPECT_EQ(g[1].left, 0);
    EXPECT_EQ(g[1].bottom, 0);
    // No font is 20 high, so the marker must survive: glyphMetrics leaves its output alone where
    // getFontMetrics writes zeros.
    g[0].width = -4;
    renderer->glyphMetrics("ab", Props(20), g);
    EXPECT_EQ(g[0].width, -4);
}

TEST(GLTextRenderer, TextUsesLatinSlotsByType) {
    auto renderer = std::make_unique<GLTextRenderer>(2, PF::Argb8888, nullptr);
    EXPECT_EQ(renderer->textWidth("ab", Props(11)), 0);  // no handler yet
    ASSERT_TRUE(renderer->createFontHandler(WS::Latin, "ignored", Gr2D_FontType::Regular));
    // Two cells of 6 give 12 even though the renderer's scale is 2, so the scale does not enter
    // the width.
    EXPECT_EQ(renderer->textWidth("ab", Props(11)), 12);
    // Only the regular slot was filled. Bold looks in the empty bold slot and measures 0, while
    // Unstyled reads the regular one.
    EXPECT_EQ(renderer->textWidth("ab", Props(11, Gr2D_FontType::Bold)), 0);
    EXPECT_EQ(renderer->textWidth("ab", Props(11, Gr2D_FontType::Unstyled)), 12);
    EXPECT_EQ(renderer->fontEntryId("Any", Gr2D_FontAttrib{}), -1);
    EXPECT_EQ(renderer->defaultFontName(), nullptr);
    EXPECT_EQ(renderer->fontNames(nullptr), 0);
    EXPECT_FALSE(renderer->isAntialiasingSupported());
    int count = 9;
    renderer->writingSystemsSupport("/nonexistent.ttf", nullptr, &count);
    EXPECT_EQ(count, 0);
}

TEST(GLTextRenderer, DrawsTheLowByteOfEachCodePoint) {
    auto renderer = Latin();
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case kCases[] = {
        {"\xC5\x81", "A"},     // U+0141 as 0x41
        {"\xC3\xA9", "\xE9"},  // U+00E9 as 0xE9
        {"x\xC4\x80y", "x"},   // U+0100: a zero byte ends the text
    };
    for (const Case& c : kCases) {
        ByteFrame drawn;
        EXPECT_EQ(renderer->renderText(&drawn.ctx, c.utf8, Props(11)), 0);
        ByteFrame expected;
        // The expected frame borrows the font that renderText left in the context, so the
        // comparison rests on the bytes drawn and the pen position alone.
        gr_SetFont(&expected.ctx, drawn.ctx.font);
        gr_PrintString(&expected.ctx, c.bytes);
        // Two empty frames would also compare equal, so the drawn one must hold something.
        EXPECT_FALSE(drawn.Blank()) << c.bytes;
        EXPECT_EQ(drawn.memory, expected.memory) << c.bytes;
        EXPECT_EQ(drawn.ctx.penX, expected.ctx.penX);
    }
}

TEST(GLTextRenderer, SizeWithoutAFontDrawsNothing) {
    auto renderer = Latin();
    ByteFrame frame;
    EXPECT_EQ(renderer->renderText(&frame.ctx, "12.5", Props(16)), 0);
    EXPECT_TRUE(frame.Blank());
    EXPECT_EQ(frame.ctx.font, nullptr);
    // The return value is 0 for a null context, an unknown size and a successful draw alike, so
    // only the frame and the pen tell them apart.
    EXPECT_EQ(renderer->renderText(nullptr, "12.5", Props(9)), 0);
    EXPECT_EQ(renderer->renderText(&frame.ctx, "12.5", Props(9)), 0);
    EXPECT_FALSE(frame.Blank());
    // The pen starts at 2 and moves 6 for each of the four characters, ending at 26.
    EXPECT_EQ(frame.ctx.penX, 2 + 4 * 6);
}

}  // namespace
}  // namespace Orvane
