// The FreeType renderer's measuring and drawing, with DejaVu Sans.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/draw/orv_2d_engine_palette.h"
#include "engine/draw/text/ft_font_handler.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/tests/text_test_fonts.h"
#include "engine/mapdb/image/color.h"
#include "tests/support/temp_dir.h"

namespace Orvane {
namespace {

using WS = Gr2D_FontWritingSystem;
using T = Gr2D_FontType;
using PF = Velmarsh::Daz::Image::PixelFormat;
using Pixel = std::pair<int, int>;  // x, row

// Measures and draws short strings with DejaVu fonts and checks relations between the results,
// such as one width against another or one set of pixels against a shifted one, so no reference
// images are needed. The fixture builds a renderer with its writing-system slots filled, and Frame
// supplies the zeroed raster it draws into. A test places the pen first, since drawing starts from
// the context's pen, and then reads the pixels back as device values. Expected colours therefore
// have to be in the frame's pixel format.
constexpr const char* kCjkText =
    "A\xE6\x97\xA5"
    "B\xE6\x9C\xAC";  // A U+65E5 B U+672C

// A renderer over a folder holding DejaVu Sans as "Sans" (regular and bold),
// with the Latin slots filled, Greek and Cyrillic cloned from them and the
// CJK slot given DejaVu Sans too (it has no CJK glyphs: the missing-glyph
// glyph stands in).
class FTDrawing : public ::testing::Test {
protected:
    // The file names decide the registry: the first two make the family "Sans" with its regular
    // and bold types, the third a family "Mono" that is opened only by entry id.
    void SetUp() override {
        texttest::CopyFontTo(texttest::kSans, dir_ / "Sans-Regular.ttf");
        texttest::CopyFontTo(texttest::kSansBold, dir_ / "Sans-Bold.ttf");
        texttest::CopyFontTo(texttest::kSansMono, dir_ / "Mono.ttf");
    }

    // The Latin slots are filled before they are cloned, because a clone takes what the slots hold
    // at that moment. The checks are EXPECT and not ASSERT because an ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<FTTextRenderer> Make(int scale, PF format,
                                         Orv2DEnginePalette* palette = nullptr) {
        auto renderer = std::make_unique<FTTextRenderer>(
            std::vector<UNI::String>{texttest::FolderOf(dir_.path())}, UNI::String("Sans"), scale,
            format, palette);
        EXPECT_TRUE(renderer->createFontHandler(WS::Latin, "Sans", T::Regular));
        EXPECT_TRUE(renderer->createFontHandler(WS::Latin, "Sans", T::Bold));
        EXPECT_TRUE(renderer->createFontHandler(WS::CJK, "Sans", T::Unstyled));
        renderer->cloneWritingSystem(WS::Latin, WS::Cyrillic);
        renderer->cloneWritingSystem(WS::Latin, WS::Greek);
        return renderer;
    }

    // Width and height are both set to the one size, so the glyphs are not stretched.
    static RendererProperties Props(int height, Gr2D_FontStyle style = Gr2D_FontStyle::Plain) {
        RendererProperties p;
        p.attrib.width = height;
        p.attrib.height = height;
        p.attrib.style = style;
        return p;
    }

    testsupport::TempDir dir_;
};

// A 32-bit (or 8/16-bit) frame with its raster context, cleared to 0.
struct Frame {
    // 32 / bpp is the number of pixels in a 32-bit word: 1, 2 or 4 for 32, 16 or 8 bits. The byte
    // amount is divided by 4 to size the vector in words, which start at zero. The context draws
    // straight into this vector, so it must not be resized or the frame copied once it is set up.
    Frame(int w, int h, unsigned bpp)
        : memory(static_cast<size_t>(gr_MemAmount(w, h, 32 / bpp)) / 4) {
        gr_InitGC(&ctx, GR_SIZE{w, h}, memory.data(), bpp);
    }
    // Rows are stepped by whole words, not by the width: 50 pixels of 8 bits need 13 words, so a
    // row takes at least 52 pixels. The position is not checked and must lie inside the frame.
    uint32_t At(int x, int row) const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(memory.data());
        const size_t rowPixels = static_cast<size_t>(ctx.pixelsPerWord * ctx.wordsPerRow);
        const size_t i = static_cast<size_t>(row) * rowPixels + static_cast<size_t>(x);
        if (ctx.bitsPerPixel == 8) return bytes[i];
        if (ctx.bitsPerPixel == 16) return reinterpret_cast<const uint16_t*>(bytes)[i];
        return memory[i];
    }
    // Collects the pixels that hold exactly this device value. Only the visible width is scanned,
    // so padding at the end of a row does not count. The set is ordered by x first and then by
    // row.
    std::set<Pixel> Of(uint32_t value) const {
        std::set<Pixel> out;
        for (int r = 0; r < ctx.height; ++r)
            for (int x = 0; x < ctx.width; ++x)
                if (At(x, r) == value) out.insert({x, r});
        return out;
    }
    // The distinct device values in the frame. A result of just {0} means that nothing was drawn.
    std::set<uint32_t> Values() const {
        std::set<uint32_t> out;
        for (int r = 0; r < ctx.height; ++r)
            for (int x = 0; x < ctx.width; ++x) out.insert(At(x, r));
        return out;
    }
    // The position may lie outside the frame, which the clipping tests depend on.
    void Pen(int x, int row) {
        ctx.penX = x;
        ctx.penY = row;
    }
    std::vector<uint32_t> memory;
    GR_CONTEXT ctx{};
};

// Moves each pixel without clipping, so a comparison holds only when the drawn shape also fits in
// the frame at its new place.
std::set<Pixel> Shifted(const std::set<Pixel>& pixels, int dx, int dy) {
    std::set<Pixel> out;
    for (auto [x, y] : pixels) out.insert({x + dx, y + dy});
    return out;
}

// The advance is not simply FreeType's. A glyph of width 5 and bearing 1 advances by 5 when
// FreeType says 5, but by 6 when it says 7. With a negative bearing the left overhang is added
// back: width 6, bearing -1 and an advance of 5 give 5 + 1 = 6.
TEST(FTGlyphAdvance, FollowsTheBearingRule) {
    struct Case {
        int w, l, x, advance;
    };
    const Case kCases[] = {
        {0, 0, 5, 5},   // blank glyph: FreeType's advance
        {5, 2, 8, 7},   // w + l
        {5, 1, 5, 5},   // x = w and l = 1
        {5, 0, 7, 6},   // w + 1
        {5, 1, 7, 6},   // x != w, l != 0: w + l
        {6, -1, 6, 7},  // x + 1
        {6, -1, 5, 6},  // x - l
    };
    for (const Case& c : kCases) {
        FTSmallBitmap b;
        b.width = c.w;
        b.left = c.l;
        b.xAdvance = c.x;
        EXPECT_EQ(FTGlyphAdvance(b), c.advance) << c.w << " " << c.l << " " << c.x;
    }
}

TEST_F(FTDrawing, EmptyTextMeasuresNothingAndWritesNoTerminator) {
    auto renderer = Make(1, PF::Argb8888);
    const RendererProperties p = Props(15);
    EXPECT_EQ(renderer->textWidth("", p), 0);
    EXPECT_EQ(renderer->textWidth(nullptr, p), 0);
    // Filled with 7 so that any write shows, including a terminator, which a non-empty text does
    // get.
    Gr2D_KernInfo list[2] = {{7, 7}, {7, 7}};
    renderer->textKernings("", p, list);
    EXPECT_EQ(list[0].x, 7);
    Frame frame(32, 32, 32);
    frame.Pen(2, 20);
    EXPECT_EQ(renderer->renderText(&frame.ctx, "", p), 0);
    EXPECT_EQ(renderer->renderText(nullptr, "AB", p), 0);
    EXPECT_EQ(frame.Values(), std::set<uint32_t>{0});
}

TEST_F(FTDrawing, WidthIsTheSumOfAdvancesPlusOverhang) {
    auto renderer = Make(1, PF::Argb8888);
    const RendererProperties p = Props(15);
    Gr2D_GlyphInfo g[3];
    renderer->glyphMetrics("A B", p, g);
    // The space is blank and advances by FreeType's advance.
    EXPECT_EQ(g[1].width, 0);
    // A blank glyph has width 0, so an advance taken from the bitmap's width would make spaces
    // vanish.
    EXPECT_GT(g[1].advance, 0);
    EXPECT_EQ(renderer->textWidth(" ", p), g[1].advance);
    const int a = renderer->textWidth("A", p);
    const int b = renderer->textWidth("B", p);
    EXPECT_GT(a, 0);
    // The parts measured one by one add up to the whole, so the overhang at the end of these
    // glyphs adds nothing here. The styled widths below add 3, one for each of the three
    // characters, the space included.
    EXPECT_EQ(renderer->textWidth("A B", p), a + g[1].advance + b);
    // Each glyph of a styled text takes one pixel more.
    EXPECT_EQ(renderer->textWidth("A B", Props(15, Gr2D_FontStyle::Outlined)),
              a + g[1].advance + b + 3);
    EXPECT_EQ(renderer->textWidth("A B", Props(15, Gr2D_FontStyle::Shadowed)),
              a + g[1].advance + b + 3);
    // Larger sizes are wider.
    EXPECT_GT(renderer->textWidth("A B", Props(30)), renderer->textWidth("A B", p));
}

TEST_F(FTDrawing, ControlCharactersAreSkippedAndKeepTheirRecords) {
    auto renderer = Make(1, PF::Argb8888);
    const RendererProperties p = Props(15);
    EXPECT_EQ(renderer->textWidth("A\nB", p), renderer->textWidth("AB", p));
    // The bytes C2 85 are U+0085, a control character above ASCII. The literal is split before the
    // B because B is a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(renderer->textWidth("A\xC2\x85"
                                  "B",
                                  p),
              renderer->textWidth("AB", p));
    Gr2D_GlyphInfo g[3];
    // The -9 fill shows which records are written. Records are indexed by character, counting the
    // skipped ones, so the B after the newline lands in g[2] and g[1] keeps its fill.
    for (auto& r : g) r = Gr2D_GlyphInfo{-9, -9, -9, -9, -9};
    renderer->glyphMetrics("A\nB", p, g);
    EXPECT_EQ(g[1].advance, -9);
    EXPECT_EQ(g[1].width, -9);
    EXPECT_GT(g[0].width, 0);
    EXPECT_GT(g[2].height, 0);
    // bottom = top bearing - height: capitals sit on the baseline.
    EXPECT_EQ(g[0].bottom, 0);
}

// With a base size of 10 and a delta of 5, the CJK characters must measure as they do at a plain
// size of 15, while A and B stay at 10. The two plain runs supply the expected heights.
TEST_F(FTDrawing, CjkDeltaAppliesToCjkCharactersOnly) {
    auto renderer = Make(1, PF::Argb8888);
    RendererProperties p = Props(10);
    p.sizeDeltas[WS::CJK] = 5;
    Gr2D_GlyphInfo mixed[4];
    renderer->glyphMetrics(kCjkText, p, mixed);
    Gr2D_GlyphInfo at10[2];
    Gr2D_GlyphInfo at15[2];
    renderer->glyphMetrics("A\xE6\x97\xA5", Props(10), at10);
    renderer->glyphMetrics("A\xE6\x97\xA5", Props(15), at15);
    EXPECT_EQ(mixed[0].height, at10[0].height);  // A at the base size
    EXPECT_EQ(mixed[1].height, at15[1].height);  // the CJK character at base + 5
    // This is a different character from the one in at15[1], but the face has neither, so both
    // show the same missing-glyph shape and have equal heights.
    EXPECT_EQ(mixed[3].height, at15[1].height);
    // If sizes 10 and 15 gave the same height, the checks above would hold even with the delta
    // ignored.
    EXPECT_NE(at10[1].height, at15[1].height);
    // B follows a CJK character, so this fails if the larger size is kept for the text after it.
    EXPECT_EQ(mixed[2].height, at10[0].height);  // B back at the base size
}

// A named font bypasses the writing-system slots, and with them the size deltas. The same text is
// measured with and without the CJK delta, and the heights must agree.
TEST_F(FTDrawing, NamedFontServesEveryCharacterWithoutDeltas) {
    auto renderer = Make(1, PF::Argb8888);
    RendererProperties named = Props(10);
    named.fontEntryId = renderer->fontEntryId("Mono", Gr2D_FontAttrib{});
    ASSERT_GE(named.fontEntryId, 0);
    named.sizeDeltas[WS::CJK] = 5;
    Gr2D_GlyphInfo g[4];
    renderer->glyphMetrics(kCjkText, named, g);
    RendererProperties mono = named;
    mono.sizeDeltas.clear();
    Gr2D_GlyphInfo plain[4];
    renderer->glyphMetrics(kCjkText, mono, plain);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i].height, plain[i].height) << i;
    // A monospaced face: every advance alike, unlike DejaVu Sans.
    EXPECT_EQ(g[0].advance, g[2].advance);
    // In DejaVu Sans these widths would differ, so equality shows that the named face is used for
    // the whole text.
    EXPECT_EQ(renderer->textWidth("iiii", named), renderer->textWidth("MMMM", named));
}

TEST_F(FTDrawing, EmptySlotSkipsItsCharacters) {
    // Built without Make, which would fill the other slots. Only the regular Latin slot gets a
    // handler here.
    auto renderer =
        std::make_unique<FTTextRenderer>(std::vector<UNI::String>{texttest::FolderOf(dir_.path())},
                                         UNI::String("Sans"), 1, PF::Argb8888, nullptr);
    ASSERT_TRUE(renderer->createFontHandler(WS::Latin, "Sans", T::Regular));
    const RendererProperties p = Props(12);
    // The bytes D0 96 are U+0416, a Cyrillic letter. Its slot is empty, so it adds no width and no
    // missing-glyph shape takes its place.
    EXPECT_EQ(renderer->textWidth("A\xD0\x96"
                                  "B",
                                  p),
              renderer->textWidth("AB", p));
    RendererProperties bold = p;
    bold.attrib.type = T::Bold;
    // An empty bold slot does not fall back to the regular one: the text measures 0.
    EXPECT_EQ(renderer->textWidth("AB", bold), 0);
    // Filled with -1 to show that an empty slot leaves the caller's metrics as they were.
    FontMetrics m{-1, -1, -1, -1};
    renderer->getFontMetrics(WS::Greek, p, &m);
    EXPECT_EQ(m.maxAdvance, -1);
}

TEST_F(FTDrawing, MetricsComeFromTheSizeAndWidenForStyles) {
    auto renderer = Make(1, PF::Argb8888);
    FontMetrics plain;
    renderer->getFontMetrics(WS::Latin, Props(20), &plain);
    EXPECT_GT(plain.ascent, 0);
    EXPECT_GT(plain.descent, 0);
    EXPECT_GT(plain.maxAdvance, 0);
    EXPECT_GT(plain.lineHeight, plain.ascent);
    FontMetrics styled;
    renderer->getFontMetrics(WS::Latin, Props(20, Gr2D_FontStyle::Shadowed), &styled);
    // A style widens the largest advance and the line height by 2 in all, while the descent stays
    // put, so the added height does not move the baseline up from the bottom of the line.
    EXPECT_EQ(styled.maxAdvance, plain.maxAdvance + 2);
    EXPECT_EQ(styled.lineHeight, plain.lineHeight + 2);
    EXPECT_EQ(styled.descent, plain.descent);
    RendererProperties cjk = Props(20);
    // Both slots open the same font file, since the family has no unstyled one, so the larger
    // ascent can only come from the size, 30 against 20.
    cjk.sizeDeltas[WS::CJK] = 10;
    FontMetrics bigger;
    renderer->getFontMetrics(WS::CJK, cjk, &bigger);
    EXPECT_GT(bigger.ascent, plain.ascent);
}

// Kerning is scaled by the face's selected size, so the list must not
// depend on the size the face was last used at.
TEST_F(FTDrawing, KerningUsesTheTextsOwnSize) {
    auto fresh = Make(1, PF::Argb8888);
    // One record more than the call should write: two characters give one pair and a terminator,
    // and the third record must keep its 9s.
    Gr2D_KernInfo expected[3] = {{9, 9}, {9, 9}, {9, 9}};
    fresh->textKernings("AV", Props(60), expected);
    ASSERT_NE(expected[0].x, 0) << "DejaVu Sans kerns A and V";
    EXPECT_EQ(expected[1].x, 0);  // the terminator
    EXPECT_EQ(expected[1].y, 0);
    EXPECT_EQ(expected[2].x, 9);

    // A second renderer leaves its face at size 8 through two other calls before asking for
    // kerning at 60. If textKernings did not select its own size, the values would be scaled for 8
    // and come out smaller than the fresh renderer's.
    auto used = Make(1, PF::Argb8888);
    FontMetrics m;
    used->getFontMetrics(WS::Latin, Props(8), &m);
    used->textWidth("AV", Props(8));
    Gr2D_KernInfo list[3] = {{9, 9}, {9, 9}, {9, 9}};
    used->textKernings("AV", Props(60), list);
    EXPECT_EQ(list[0].x, expected[0].x);
    EXPECT_EQ(list[0].y, expected[0].y);
}

TEST_F(FTDrawing, PlainTextIsOneBitInTheTextColour) {
    auto renderer = Make(1, PF::Argb8888);
    RendererProperties p = Props(20);
    p.textColor = 0xFF0000FFu;
    p.antialiasing = false;
    Frame frame(64, 40, 32);
    frame.Pen(4, 30);
    renderer->renderText(&frame.ctx, "Hg", p);
    // Frames hold device values, so the text colour is converted to the frame's format before it
    // is compared.
    const uint32_t blue = Velmarsh::Daz::Image::Color(0xFF0000FFu).Pixel(PF::Argb8888);
    EXPECT_EQ(frame.Values(), (std::set<uint32_t>{0, blue}));
    EXPECT_EQ(frame.ctx.color, blue);
    EXPECT_EQ(frame.ctx.penX, 4);  // the pen is not moved
    // The pen's row is the bottom of the line: "g" descends down to it but
    // not below, and "H" rests the descent above it.
    const auto ink = frame.Of(blue);
    // Both start at the opposite end of their range. Rows grow downwards, so the lowest ink is the
    // largest row.
    int lowest = 0;
    int leftmost = 64;
    for (auto [x, r] : ink) {
        lowest = std::max(lowest, r);
        leftmost = std::min(leftmost, x);
    }
    EXPECT_LE(lowest, 30);
    EXPECT_GE(lowest, 27);
    EXPECT_GE(leftmost, 4);
}

// At scale 2 each one-pixel offset of a style becomes two device pixels. The plain drawing gives
// the body's position, and the styled ones are measured against it. The three colours differ, so
// each copy can be found again by its value.
TEST_F(FTDrawing, OutlineAtScaleTwoSurroundsTheBody) {
    auto renderer = Make(2, PF::Argb8888);
    const uint32_t kA = 0xFFFF0000u, kB = 0xFF00FF00u, kC = 0xFF0000FFu;
    RendererProperties p = Props(12);
    p.textColor = kC;
    Frame plain(80, 60, 32);
    plain.Pen(10, 45);
    renderer->renderText(&plain.ctx, "I", p);
    const auto pc = [](uint32_t c) { return Velmarsh::Daz::Image::Color(c).Pixel(PF::Argb8888); };
    const auto body = plain.Of(pc(kC));
    ASSERT_FALSE(body.empty());

    p.attrib.style = Gr2D_FontStyle::Outlined;
    p.outlineColor1 = kA;
    p.outlineColor2 = kB;
    Frame outlined(80, 60, 32);
    outlined.Pen(10, 45);
    renderer->renderText(&outlined.ctx, "I", p);
    // The body two device pixels right of the pen, drawn last.
    EXPECT_EQ(outlined.Of(pc(kC)), Shifted(body, 2, 0));
    // The copies overlap and later ones cover earlier ones, so only the outer edges of the two
    // outline colours are compared, where the body hides nothing.
    const auto a = outlined.Of(pc(kA));
    const auto b = outlined.Of(pc(kB));
    // The set is sorted by x, so its ends give the extremes directly, while the rows need a scan
    // of all pixels.
    const auto minX = [](const std::set<Pixel>& s) { return s.begin()->first; };
    const auto maxX = [](const std::set<Pixel>& s) { return s.rbegin()->first; };
    const auto minRow = [](const std::set<Pixel>& s) {
        int m = 1 << 30;
        for (auto [x, r] : s) m = std::min(m, r);
        return m;
    };
    const auto maxRow = [](const std::set<Pixel>& s) {
        int m = -1;
        for (auto [x, r] : s) m = std::max(m, r);
        return m;
    };
    EXPECT_EQ(minX(a), minX(body));          // A left of the body
    EXPECT_EQ(minRow(a), minRow(body) - 2);  // and above it
    // The body itself is shifted by 2 and the second colour reaches 2 further, which makes 4 from
    // the plain drawing.
    EXPECT_EQ(maxX(b), maxX(body) + 4);      // B right of the body
    EXPECT_EQ(maxRow(b), maxRow(body) + 2);  // and below it
    EXPECT_EQ(outlined.ctx.color, pc(kC));

    // The shadow uses only the first outline colour, placed below the body. The second must not
    // appear, although it is still set in the properties.
    p.attrib.style = Gr2D_FontStyle::Shadowed;
    Frame shadowed(80, 60, 32);
    shadowed.Pen(10, 45);
    renderer->renderText(&shadowed.ctx, "I", p);
    EXPECT_EQ(shadowed.Of(pc(kC)), Shifted(body, 2, 0));
    EXPECT_TRUE(shadowed.Of(pc(kB)).empty());
    EXPECT_EQ(maxRow(shadowed.Of(pc(kA))), maxRow(body) + 2);
}

TEST_F(FTDrawing, GlyphLeftOfTheFrameStillAdvances) {
    auto renderer = Make(1, PF::Argb8888);
    RendererProperties p = Props(16);
    p.textColor = 0xFF102030u;
    // Taking the difference of two widths that both end in B cancels whatever the last glyph adds,
    // leaving the step from A to B.
    const int advanceOfA = renderer->textWidth("AB", p) - renderer->textWidth("B", p);
    Frame both(40, 30, 32);
    // The pen is placed so that B falls at -1. If A advances by 11, the pen is at -12 and -12 + 11
    // = -1. Dropping the advance of a glyph that is clipped away would put B at -12 instead.
    both.Pen(-advanceOfA - 1, 25);
    renderer->renderText(&both.ctx, "AB", p);
    Frame alone(40, 30, 32);
    alone.Pen(-1, 25);
    renderer->renderText(&alone.ctx, "B", p);
    // Without visible ink from B, two blank frames would compare as equal.
    EXPECT_FALSE(alone.Of(p.textColor).empty());
    EXPECT_EQ(both.memory, alone.memory);
}

TEST_F(FTDrawing, TextOutsideTheFrameWritesNothing) {
    auto renderer = Make(1, PF::Argb8888);
    RendererProperties p = Props(16, Gr2D_FontStyle::Outlined);
    // The first four pens put the text fully beyond one side of the frame each. The last one lies
    // on the top row, where pixels may land, so for it the drawing is run but its result is not
    // compared.
    const struct { int x, row; } kPens[] = {{-500, 20}, {500, 20}, {5, -200}, {5, 300}, {5, 0}};
    for (auto pen : kPens) {
        Frame frame(40, 30, 32);
        frame.Pen(pen.x, pen.row);
        renderer->renderText(&frame.ctx, "WWW", p);
        if (pen.row == 0) continue;
        EXPECT_EQ(frame.Values(), std::set<uint32_t>{0}) << pen.x << "," << pen.row;
    }
}

TEST_F(FTDrawing, AntialiasingOnlyWhereTheFormatHasAlpha) {
    struct Case {
        PF format;
        unsigned bpp;
        bool supported;
    };
    // Bit depth does not decide support: Bgra8888 has 32 bits a pixel and is drawn without
    // anti-aliasing all the same.
    const Case kCases[] = {
        {PF::Argb8888, 32, true}, {PF::Rgba8888, 32, true}, {PF::Abgr8888, 32, true},
        {PF::Argb4444, 16, true}, {PF::Rgba4444, 16, true}, {PF::Bgra8888, 32, false},
        {PF::Rgb565, 16, false},  {PF::Indexed8, 8, false},
    };
    for (const Case& c : kCases) {
        Orv2DEnginePalette palette(c.format);
        auto renderer = Make(1, c.format, &palette);
        EXPECT_EQ(renderer->isAntialiasingSupported(), c.supported) << static_cast<int>(c.format);
        RendererProperties p = Props(18);
        // Requested for each format, so the unsupported ones show that the request falls back to
        // one-bit drawing and does not fail.
        p.antialiasing = true;
        p.textColor = 0xFF204080u;
        Frame frame(50, 30, c.bpp);
        frame.Pen(2, 25);
        renderer->renderText(&frame.ctx, "Sa", p);
        const auto values = frame.Values();
        // One-bit drawing leaves only the background and the text's device
        // value; anti-aliased edges add partly covered values.
        if (c.supported) {
            EXPECT_GT(values.size(), 2u) << static_cast<int>(c.format);
        } else {
            EXPECT_EQ(values.size(), 2u) << static_cast<int>(c.format);
        }
    }
}

TEST_F(FTDrawing, IndexedFrameTakesColoursThroughThePalette) {
    Orv2DEnginePalette palette(PF::Indexed8);
    // Takes index 0 before any text is drawn, so that the zeroed frame reads as background. The
    // outline is drawn before the body, so white then gets index 1 and the text colour index 2.
    // The two outline colours are equal and share an entry, which makes three in all.
    palette.GetPixel(0xFF000000u);  // index 0: the background
    auto renderer = Make(1, PF::Indexed8, &palette);
    RendererProperties p = Props(16, Gr2D_FontStyle::Outlined);
    p.textColor = 0xFF0000FFu;
    p.outlineColor1 = p.outlineColor2 = 0xFFFFFFFFu;
    Frame frame(60, 30, 8);
    frame.Pen(3, 25);
    renderer->renderText(&frame.ctx, "Ok", p);
    EXPECT_EQ(palette.Count(), 3);
    EXPECT_EQ(frame.Values(), (std::set<uint32_t>{0, 1, 2}));
    EXPECT_EQ(palette.GetColor(1), 0xFFFFFFFFu);
    EXPECT_EQ(palette.GetColor(2), 0xFF0000FFu);

    // A full palette draws no copy in a colour it cannot take.
    Orv2DEnginePalette full(PF::Indexed8);
    // Fills all 256 entries with 0xFF000000 to 0xFF0000FF. Neither the white outline nor the new
    // text colour is among them, so each copy is left out. The earlier text colour, 0xFF0000FF,
    // would have been found.
    for (uint32_t i = 0; i < 256; ++i) full.SetColor(0xFF000000u | i);
    auto starved = Make(1, PF::Indexed8, &full);
    Frame none(60, 30, 8);
    none.Pen(3, 25);
    p.textColor = 0xFF123456u;
    starved->renderText(&none.ctx, "Ok", p);
    EXPECT_EQ(none.Values(), std::set<uint32_t>{0});
}

TEST_F(FTDrawing, SixteenBitFramesTakeSixteenBitValues) {
    auto renderer = Make(1, PF::Rgb565);
    RendererProperties p = Props(14);
    p.textColor = 0xFFFF0000u;
    Frame frame(30, 20, 16);
    frame.Pen(1, 17);
    renderer->renderText(&frame.ctx, "X", p);
    // Full red fills the top five bits of a 5-6-5 pixel, 31 << 11 = 0xF800. The value is read as
    // 16 bits, so a 32-bit write would show as other values.
    EXPECT_EQ(frame.Values(), (std::set<uint32_t>{0, 0xF800u}));
}

}  // namespace
}  // namespace Orvane
