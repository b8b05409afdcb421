// The engine's text adaptor over a renderer of fixed, simple metrics: the
// font registry, metrics, line placement, halo colours, rotated text and the
// engine's text operations.

#include "engine/draw/orv_text_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/raster/gr_shapes.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_text_renderer_internal.h"
#include "engine/mapdb/image/color.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace text_adaptor_test {

// Each code point is half the size wide; a line is the size high with a
// descent of 3 below it. renderText fills the line's box in the context's
// colour and records what it was given.
class BoxRenderer : public TextRenderer {
public:
    // A copy of what one renderText call received, so it can be checked after the call. Pen and
    // clip are in scaled units: at scale 2 a pen set to 6 is logged as 12. clipXMax lies one past
    // the last column, so a clip at x 5 of width 10 gives 10 and 30.
    struct Drawn {
        std::string text;
        int32_t penX, penY;  // logical
        RendererProperties properties;
        int32_t clipXMin, clipXMax;
    };
    // Engines on several threads draw at once in one test.
    static std::vector<Drawn>& Log() {
        // Shared by the box renderers of the whole process and not locked here: code that reads it
        // while other threads may draw must hold LogMutex.
        static std::vector<Drawn> log;
        return log;
    }
    static std::mutex& LogMutex() {
        static std::mutex mutex;
        return mutex;
    }

    using TextRenderer::TextRenderer;
    const char* defaultFontName() const override { return "Box"; }
    // The return value is the count; a null array asks for the count alone.
    int fontNames(const char** out) const override {
        if (out != nullptr) out[0] = "Box";
        return 1;
    }
    bool createFontHandler(Gr2D_FontWritingSystem, const char*, Gr2D_FontType) override {
        return true;
    }
    // Height 12 gives an advance of 6, a line height of 15, an ascent of 12 and a descent of 3,
    // the figures TextInfoMeasuresEveryLine expects back.
    void getFontMetrics(Gr2D_FontWritingSystem, const RendererProperties& p,
                        FontMetrics* m) override {
        m->maxAdvance = p.attrib.height / 2;
        m->lineHeight = p.attrib.height + 3;
        m->descent = 3;
        m->ascent = p.attrib.height;
    }
    // The half width is rounded down before it is multiplied, so "ab" at height 77 is 2 * 38 = 76
    // wide, not 77.
    int textWidth(const char* text, const RendererProperties& p) override {
        return CodePointCount(text) * (p.attrib.height / 2);
    }
    // Writes one record more than there are code points, so the caller's array for "abc" needs
    // four.
    void textKernings(const char* text, const RendererProperties&, Gr2D_KernInfo* list) override {
        for (int i = 0; i <= CodePointCount(text); ++i) list[i] = {};
    }
    void glyphMetrics(const char* text, const RendererProperties& p,
                      Gr2D_GlyphInfo* records) override {
        for (int i = 0; i < CodePointCount(text); ++i)
            records[i] = {0, 0, p.attrib.height / 2, p.attrib.height, p.attrib.height / 2};
    }
    // -1 marks an unknown family; AddNamedFontAttrib then returns -1 as well.
    int fontEntryId(const char* family, const Gr2D_FontAttrib&) override {
        return std::strcmp(family, "Box") == 0 ? 0 : -1;
    }
    // Logs the call, then paints a box whose pixels can be counted in the frame. The attribute
    // height is unscaled, so it is multiplied by scale() first: height 8 at scale 1 turns "ab"
    // into an 8 x 8 box. Text of zero width is logged but paints nothing.
    int renderText(GR_CONTEXT* c, const char* text, const RendererProperties& p) override {
        int32_t pen[2];
        gr_GetLogicPosition(c, pen);
        {
            // The lock covers the shared log alone; the drawing below goes to the caller's own
            // context.
            std::lock_guard<std::mutex> guard(LogMutex());
            Log().push_back({text, pen[0], pen[1], p, c->clipXMin, c->clipXMax});
        }
        const int32_t size = p.attrib.height * scale();
        const int32_t width = CodePointCount(text) * (size / 2);
        if (width > 0) gr_DrawRectangle(c, pen[0], pen[1], width, size);
        return 0;
    }
    void writingSystemsSupport(const char*, WritingSystemSupportInfo*, int* count) override {
        *count = 0;
    }
    bool isAntialiasingSupported() const override { return true; }
};

// Has the signature of a renderer maker, so it can be put in the hook; the font folder is ignored
// because no font file is read.
TextRenderer* MakeBoxRenderer(const UNI::String&, int scale, PixelFormat format,
                              Orv2DEnginePalette* palette) {
    return new BoxRenderer(scale, format, palette);
}

constexpr uint32_t kBlack = 0xFF000000u;
// Dark but not black, to show that a dark colour alone does not bring the white halo.
constexpr uint32_t kDarkBlue = 0xFF000080u;

// Swaps the process-wide renderer maker for the box renderer and undoes that after the test. An
// engine keeps the maker it finds when it is constructed, so SetUp must run before a test builds
// one. Fonts live in a registry that outlasts the engines, which is why TearDown can remove them
// without an engine.
class TextAdaptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = DrawInternal::RendererMaker();
        DrawInternal::RendererMaker() = MakeBoxRenderer;
        BoxRenderer::Log().clear();
    }
    void TearDown() override {
        DrawInternal::RendererMaker() = saved;
        for (int id : added) OrvTextRenderer::RemoveFontAttrib(uint32_t(id));
    }
    // Registers a font for this test only; ids are removed again afterwards.
    int Font(Orv2DEngine& engine, int32_t height, Gr2D_FontStyle style = Gr2D_FontStyle::Plain) {
        Gr2D_FontAttrib attrib;
        attrib.width = height;
        attrib.height = height;
        attrib.style = style;
        const int id = engine.AddFontAttrib(attrib);
        // Recorded per call, not per distinct id: registering the same attributes twice takes two
        // references, and TearDown gives both back.
        added.push_back(id);
        return id;
    }

    // The maker found by SetUp; one test also uses it to restore the hook early.
    DrawInternal::TextRendererMaker saved = nullptr;
    std::vector<int> added;
};

// Follows the reference count of one entry: two adds make it 2, the first removal leaves 1 and the
// id still prints, the second ends it, and a third is refused. The fonts are added without Font()
// because TearDown would otherwise remove them once more. Size 101 is used by no other test here,
// so the count starts from zero.
TEST_F(TextAdaptorTest, SameAttributesShareOneCountedId) {
    std::vector<uint32_t> frame(32 * 32, 0);
    Orv2DEngine engine(32, 32, frame.data(), PixelFormat::Argb8888, 1, 1);
    Gr2D_FontAttrib attrib{101, 101, Gr2D_FontType::Regular, Gr2D_FontStyle::Plain, false};
    const int a = engine.AddFontAttrib(attrib);
    const int b = engine.AddFontAttrib(attrib);
    EXPECT_EQ(a, b);
    // Antialiasing is part of what identifies a font, so changing it alone gives a new id.
    attrib.antialiasing = true;
    const int c = engine.AddFontAttrib(attrib);
    EXPECT_NE(c, a);
    EXPECT_EQ(engine.RemoveFontAttrib(c), 0u);

    EXPECT_EQ(engine.RemoveFontAttrib(a), 0u);
    engine.SetAbsPosition(1, 1);
    EXPECT_EQ(engine.PrintString(a, "x"), kGr2D_Ok);
    EXPECT_EQ(BoxRenderer::Log().size(), 1u);
    EXPECT_EQ(engine.RemoveFontAttrib(a), 0u);
    EXPECT_EQ(engine.RemoveFontAttrib(a), kGr2D_ErrArgument);
    Gr2D_Font info;
    EXPECT_EQ(engine.GetFontInfo(a, info), kGr2D_ErrArgument);
    engine.PrintString(a, "x");
    EXPECT_EQ(BoxRenderer::Log().size(), 1u);  // nothing drawn for a removed id
    // Ids are never handed out again.
    const int d = engine.AddFontAttrib(attrib);
    EXPECT_NE(d, a);
    EXPECT_EQ(engine.RemoveFontAttrib(d), 0u);
}

TEST_F(TextAdaptorTest, CjkSizeDeltaFollowsTheRegisteredHeight) {
    std::vector<uint32_t> frame(64 * 64, 0);
    Orv2DEngine engine(64, 64, frame.data(), PixelFormat::Argb8888, 1, 1);
    // delta is compared just where hasDelta is set; otherwise the map must have no CJK entry at
    // all, which differs from an entry of 0. The deltas do not fall steadily with the height: 9
    // gives 5, 15 gives 1, and 17 gives 5 again.
    const struct {
        int32_t height;
        bool hasDelta;
        int32_t delta;
    } kCases[] = {{9, true, 5},  {11, true, 3},  {15, true, 1},  {17, true, 5},
                  {21, true, 1}, {29, true, -1}, {10, false, 0}, {30, false, 0}};
    for (const auto& c : kCases) {
        // Emptied for each case so that entry 0 is this case's print.
        BoxRenderer::Log().clear();
        const int id = Font(engine, c.height);
        engine.SetAbsPosition(0, 0);
        engine.PrintString(id, "a");
        ASSERT_EQ(BoxRenderer::Log().size(), 1u) << c.height;
        const auto& deltas = BoxRenderer::Log()[0].properties.sizeDeltas;
        const auto it = deltas.find(Gr2D_FontWritingSystem::CJK);
        // Stops the test on a mismatch, so the iterator is not dereferenced below when the entry
        // is absent.
        ASSERT_EQ(it != deltas.end(), c.hasDelta) << c.height;
        if (c.hasDelta) {
            EXPECT_EQ(it->second, c.delta);
        }
        EXPECT_EQ(BoxRenderer::Log()[0].properties.attrib.height, c.height);  // unscaled
    }
}

TEST_F(TextAdaptorTest, TextInfoMeasuresEveryLine) {
    // Measuring needs no frame, so the engine is made with size 0 and a null buffer.
    Orv2DEngine engine(0, 0, nullptr, PixelFormat::Argb8888, 1, 2);
    const int id = Font(engine, 12);
    Gr2D_Font info;
    ASSERT_EQ(engine.GetFontInfo(id, info), kGr2D_Ok);
    EXPECT_EQ(info.width, 6);
    EXPECT_EQ(info.height, 15);
    EXPECT_EQ(info.charRange, 0x7F00);
    EXPECT_EQ(info.descent, 3);
    EXPECT_EQ(info.ascent, 12);
    // At scale 2 the width is measured at 24 pixels and divided back.
    ASSERT_EQ(engine.GetTextInfo("abc\nab", id, info), kGr2D_Ok);
    // The widest line counts: "abc" is 3 * 12 = 36 pixels, or 18 after division by 2; "ab" would
    // give 12.
    EXPECT_EQ(info.width, 18);
    EXPECT_EQ(info.height, 2 * 15 - 12);
    // Empty text succeeds and has no height, not the height of one blank line.
    ASSERT_EQ(engine.GetTextInfo("", id, info), kGr2D_Ok);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.height, 0);
    // 987654 serves as an id that was not registered.
    EXPECT_EQ(engine.GetTextInfo("a", 987654, info), kGr2D_ErrArgument);

    Gr2D_GlyphInfo glyphs[3];
    EXPECT_EQ(engine.GetGlyphInfo("abc", id, glyphs), kGr2D_Ok);
    EXPECT_EQ(glyphs[2].height, 12);  // the registered size, not scaled
    // Four records for three letters, as textKernings writes one past the last code point.
    Gr2D_KernInfo kerns[4];
    EXPECT_EQ(engine.GetKernInfo("abc", id, kerns), kGr2D_Ok);
    EXPECT_EQ(engine.GetKernInfo("abc", 987654, kerns), kGr2D_ErrArgument);
    EXPECT_EQ(engine.GetGlyphInfo("abc", 987654, glyphs), kGr2D_ErrArgument);
}

// Offsets are relative to the pen with y growing upwards, so the first line "A" sits one lineStep
// above "BB". At height 10 each letter is 5 wide: right alignment shifts "BB" by -10 and "A" by
// -5.
TEST_F(TextAdaptorTest, LinesAreListedLastFirstAndPlacedByAlignment) {
    Orv2DEngine engine(0, 0, nullptr, PixelFormat::Argb8888, 1, 1);
    const int id = Font(engine, 10);
    Gr2D_Font bb, whole;
    engine.GetTextInfo("BB", id, bb);
    engine.GetTextInfo("A\nBB", id, whole);
    // Taken from the engine's own measurements, so the vertical cases check placement and not the
    // metrics themselves.
    const int32_t lineStep = bb.height - bb.descent;
    const int32_t block = whole.height - whole.descent;
    // Centring halves the line width and drops the fraction: 5 / 2 makes -2 for "A". Division
    // truncates toward zero, so -block / 2 equals -(block / 2) and the two lines stay lineStep
    // apart in the middle case as well.
    struct Case {
        Gr2D_Alignment alignment;
        int32_t dxBB, dyBB, dxA, dyA;
    };
    const Case kCases[] = {
        {kGr2D_AlignDefault, 0, 0, 0, lineStep},
        {0, 0, 0, 0, lineStep},
        {kGr2D_AlignRight, -10, 0, -5, lineStep},
        {kGr2D_AlignCenter, -5, 0, -2, lineStep},
        {kGr2D_AlignBelow, 0, -block, 0, lineStep - block},
        {kGr2D_AlignMiddle, 0, -block / 2, 0, lineStep - block / 2},
    };
    for (const Case& c : kCases) {
        const auto lines = engine.GetLinesOffset("A\nBB", id, c.alignment);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_STREQ(lines[0].text.cString(), "BB");
        EXPECT_EQ(lines[0].dx, c.dxBB) << c.alignment;
        EXPECT_EQ(lines[0].dy, c.dyBB) << c.alignment;
        EXPECT_STREQ(lines[1].text.cString(), "A");
        EXPECT_EQ(lines[1].dx, c.dxA) << c.alignment;
        EXPECT_EQ(lines[1].dy, c.dyA) << c.alignment;
    }
}

TEST_F(TextAdaptorTest, HaloIsWhiteForBlackTextAndBlackOtherwise) {
    std::vector<uint32_t> frame(32 * 32, 0);
    Orv2DEngine engine(32, 32, frame.data(), PixelFormat::Argb8888, 1, 1);
    const int id = Font(engine, 8, Gr2D_FontStyle::Outlined);
    engine.SetColor(kBlack);
    engine.SetAbsPosition(2, 2);
    engine.PrintString(id, "a");
    // The halo follows the colour current at each print, so one font id yields both halos.
    engine.SetColor(kDarkBlue);
    engine.PrintString(id, "a");
    ASSERT_EQ(BoxRenderer::Log().size(), 2u);
    EXPECT_EQ(BoxRenderer::Log()[0].properties.textColor, kBlack);
    EXPECT_EQ(BoxRenderer::Log()[0].properties.outlineColor1, 0xFFFFFFFFu);
    EXPECT_EQ(BoxRenderer::Log()[0].properties.outlineColor2, 0xFFFFFFFFu);
    EXPECT_EQ(BoxRenderer::Log()[1].properties.textColor, kDarkBlue);
    EXPECT_EQ(BoxRenderer::Log()[1].properties.outlineColor1, kBlack);
    EXPECT_EQ(BoxRenderer::Log()[1].properties.outlineColor2, kBlack);
}

// Building a renderer opens and parses font files: an engine that only
// fills shapes (a coverage mask, an icon) never builds one, and the maker in
// place when the engine was made builds it at the first text.
std::atomic<int> gBoxRenderersMade{0};
// Counts the builds and otherwise does what MakeBoxRenderer does. The counter is global, so a test
// sets it to zero before it makes its engine.
TextRenderer* MakeCountedBoxRenderer(const UNI::String& folder, int scale, PixelFormat format,
                                     Orv2DEnginePalette* palette) {
    ++gBoxRenderersMade;
    return MakeBoxRenderer(folder, scale, format, palette);
}

TEST_F(TextAdaptorTest, TheRendererIsBuiltAtTheFirstTextByTheMakerOfItsEngine) {
    DrawInternal::RendererMaker() = MakeCountedBoxRenderer;
    gBoxRenderersMade = 0;
    std::vector<uint32_t> frame(32 * 32, 0);
    Orv2DEngine engine(32, 32, frame.data(), PixelFormat::Argb8888, 1, 1);
    DrawInternal::RendererMaker() = saved;  // too late to matter for this engine
    engine.SetColor(kDarkBlue);
    engine.FillRectangle(0, 0, 8, 8);
    EXPECT_EQ(gBoxRenderersMade.load(), 0);

    const int id = Font(engine, 8);
    engine.SetAbsPosition(2, 2);
    engine.PrintString(id, "a");
    engine.PrintString(id, "b");
    // Two prints share one renderer. Had the engine looked up the maker at the first print, the
    // restored one would have been used and the count would still be 0.
    EXPECT_EQ(gBoxRenderersMade.load(), 1);
    ASSERT_EQ(BoxRenderer::Log().size(), 2u);
    EXPECT_EQ(BoxRenderer::Log()[0].properties.textColor, kDarkBlue);  // set before it existed
}

// The formats that cannot take turned text still accept the direction, but a print leaves the
// frame untouched and does not reach the renderer at all.
TEST_F(TextAdaptorTest, RotatedTextNeedsAnEightOrSixteenBitFrameWithAKeyColour) {
    const struct {
        PixelFormat format;
        bool drawn;
    } kCases[] = {{PixelFormat::Argb8888, false},
                  {PixelFormat::Xrgb1555, false},
                  {PixelFormat::Bgr565, false},
                  {PixelFormat::Rgb565, true},
                  {PixelFormat::Argb4444, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(int(c.format));
        BoxRenderer::Log().clear();
        // 64 * 64 words hold the 32-bit format exactly and the 16-bit ones with half to spare.
        // Everything starts at zero and the text is white, so any non-zero word means something
        // was drawn.
        std::vector<uint32_t> frame(64 * 64, 0);
        Orv2DEngine engine(64, 64, frame.data(), c.format, 1, 1);
        const int id = Font(engine, 8);
        engine.SetColor(0xFFFFFFFFu);
        ASSERT_EQ(engine.SetPrintingDirection(90), kGr2D_Ok);
        engine.SetAbsPosition(30, 30);
        engine.PrintString(id, "abcd");
        const bool any = std::any_of(frame.begin(), frame.end(), [](uint32_t w) { return w != 0; });
        EXPECT_EQ(any, c.drawn);
        EXPECT_EQ(!BoxRenderer::Log().empty(), c.drawn);
    }
}

// Unturned, the text would cover x 30 to 45 and y 10 to 17. Turned, its length of 16 lies along y
// and its height along x, left of the pen, which the bounds below tell apart with a little slack.
TEST_F(TextAdaptorTest, RotatedTextTurnsAboutThePen) {
    std::vector<uint16_t> frame(64 * 64, 0);
    Orv2DEngine engine(64, 64, frame.data(), PixelFormat::Rgb565, 1, 1);
    const int id = Font(engine, 8);  // "abcd": 16 x 8, box 16 x 6
    engine.SetColor(0xFFFFFFFFu);
    engine.SetPrintingDirection(90);
    engine.SetAbsPosition(30, 10);
    engine.PrintString(id, "abcd");
    // Turned a quarter counter-clockwise: the text runs upwards from the pen.
    int minX = 64, maxX = -1, minY = 64, maxY = -1;
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < 64; ++x)
            if (frame[size_t(row) * 64 + size_t(x)] == 0xFFFF) {
                // Row 0 of the buffer is the top of the picture, while the engine's y grows
                // upwards: row 63 is y 0.
                const int y = 63 - row;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_LE(maxX, 31);
    EXPECT_GE(minX, 23);
    EXPECT_GE(minY, 9);
    // This check also catches an empty frame: minY stays 64 and maxY -1, so the difference is -65,
    // while the three bounds above would still pass.
    EXPECT_GE(maxY - minY, 14);
}

TEST_F(TextAdaptorTest, PrintStringDrawsOncePerClipRectangle) {
    std::vector<uint32_t> frame(80 * 80, 0);
    Orv2DEngine engine(80, 80, frame.data(), PixelFormat::Argb8888, 1, 2);
    const int id = Font(engine, 6);
    EXPECT_FALSE(gr_IsError(engine.SetClipRect(5, 5, 10, 10)));
    engine.SetAbsPosition(6, 6);
    engine.PrintString(id, "ab");
    ASSERT_EQ(BoxRenderer::Log().size(), 1u);
    EXPECT_EQ(BoxRenderer::Log()[0].clipXMin, 10);
    EXPECT_EQ(BoxRenderer::Log()[0].clipXMax, 30);
    EXPECT_EQ(BoxRenderer::Log()[0].penX, 12);

    // A text box reaching into both rectangles is drawn in each, from the
    // same pen.
    BoxRenderer::Log().clear();
    // A last argument of true starts a new clip area, dropping the one set above; false adds to
    // it. The text is 8 * 3 = 24 wide and spans x 8 to 32, across the gap from 10 to 20. In pixels
    // the rectangles run from 0 to 20 and from 40 to 60.
    engine.AddClipRect(0, 0, 10, 10, true);
    engine.AddClipRect(20, 0, 10, 10, false);
    engine.SetAbsPosition(8, 2);
    engine.PrintString(id, "abcdefgh");
    ASSERT_EQ(BoxRenderer::Log().size(), 2u);
    EXPECT_EQ(BoxRenderer::Log()[0].clipXMax, 20);
    EXPECT_EQ(BoxRenderer::Log()[1].clipXMin, 40);
    EXPECT_EQ(BoxRenderer::Log()[0].penX, 16);
    EXPECT_EQ(BoxRenderer::Log()[1].penX, 16);

    // A text box wholly outside the clip area draws nothing.
    BoxRenderer::Log().clear();
    engine.AddClipRect(0, 0, 5, 5, true);
    engine.SetAbsPosition(30, 30);
    engine.PrintString(id, "ab");
    // The renderer is not called at all, rather than called with a clip that hides the text.
    EXPECT_TRUE(BoxRenderer::Log().empty());
}

// Ids belong to a registry shared by the engines, so one made through an engine without a frame
// works in another.
TEST_F(TextAdaptorTest, AnIdOfOneEngineDrawsInAnother) {
    std::vector<uint32_t> frame(32 * 32, 0);
    Orv2DEngine first(0, 0, nullptr, PixelFormat::Argb8888, 1, 1);
    Orv2DEngine second(32, 32, frame.data(), PixelFormat::Argb8888, 1, 1);
    const int id = Font(first, 8);
    second.SetColor(0xFFFF0000u);
    second.SetAbsPosition(2, 2);
    second.PrintString(id, "ab");
    // Two letters of width 4 at height 8 fill an 8 x 8 box.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0xFFFF0000u), 8 * 8);
    // BoxRenderer knows the family "Box" alone, so this lookup yields -1.
    EXPECT_EQ(second.AddNamedFontAttrib("Nope", Gr2D_FontAttrib{}), -1);
    const int named = second.AddNamedFontAttrib("Box", Gr2D_FontAttrib{8, 8});
    EXPECT_GE(named, 0);
    // Not made through Font(), so it has to be listed by hand for TearDown.
    added.push_back(named);
    EXPECT_NE(named, id);  // a named entry is another font
}

// The setters alter the entry behind an existing id and leave the id valid. An unknown id gets
// false, also from the getter, where false can thus mean either switched off or not registered.
TEST_F(TextAdaptorTest, FontPropertySettersChangeTheRegistry) {
    Orv2DEngine engine(0, 0, nullptr, PixelFormat::Argb8888, 1, 1);
    const int id = Font(engine, 13);
    EXPECT_FALSE(engine.IsFontAntialiasingEnabled(id));
    engine.SetFontAntialiasingEnabled(id, true);
    EXPECT_TRUE(engine.IsFontAntialiasingEnabled(id));
    EXPECT_TRUE(engine.SetFontStyle(id, Gr2D_FontStyle::Shadowed));
    EXPECT_TRUE(engine.SetFontType(id, Gr2D_FontType::Bold));
    EXPECT_FALSE(engine.SetFontStyle(987654, Gr2D_FontStyle::Shadowed));
    EXPECT_FALSE(engine.SetFontType(987654, Gr2D_FontType::Bold));
    EXPECT_FALSE(engine.IsFontAntialiasingEnabled(987654));
    EXPECT_TRUE(engine.IsFontAntialiasingSupported());
    EXPECT_STREQ(engine.GetDefaultFontName(), "Box");
    EXPECT_EQ(engine.GetFontNames(nullptr), 1);
}

// A style taken for a moment on one thread (the halo of a tide icon's
// label) is that thread's alone: a tile drawing on another thread, printing
// in the same font meanwhile, keeps the registered plain style.
TEST_F(TextAdaptorTest, AThreadsMomentaryStyleStaysOnThatThread) {
    std::vector<uint32_t> frame(64 * 32, 0);
    Orv2DEngine engine(64, 32, frame.data(), PixelFormat::Argb8888, 1, 1);
    const int id = Font(engine, 10);
    // Reads the style of the latest print. The log must not be empty, and the steps below keep the
    // other thread from printing in between. Callers may hold mutex: the order is mutex first,
    // then LogMutex, and nothing here takes them the other way round.
    const auto lastStyle = [] {
        std::lock_guard<std::mutex> guard(BoxRenderer::LogMutex());
        return BoxRenderer::Log().back().properties.attrib.style;
    };

    std::mutex mutex;
    std::condition_variable changed;
    // Hand-over between the threads: 1 means the label thread holds its style, 2 that the main
    // thread has printed meanwhile, 3 that the style's scope has ended.
    int step = 0;
    Gr2D_FontStyle labelStyle = Gr2D_FontStyle::Plain;
    std::thread label([&] {
        // Own frame and engine, so that the two threads share the font registry and not a drawing
        // context.
        std::vector<uint32_t> own(64 * 32, 0);
        Orv2DEngine labels(64, 32, own.data(), PixelFormat::Argb8888, 1, 1);
        {
            // Taken before step becomes 1, so the main thread's first print falls within its
            // lifetime.
            OrvTextRenderer::ThreadFontStyle halo(uint32_t(id), Gr2D_FontStyle::Outlined);
            std::unique_lock<std::mutex> lock(mutex);
            step = 1;
            changed.notify_all();
            // The predicate covers spurious wake-ups and a notify that came before the wait;
            // waiting releases mutex so that the other side can go on.
            changed.wait(lock, [&] { return step == 2; });
            labels.PrintString(id, "12");
            labelStyle = lastStyle();
        }
        // std::mutex must not be locked twice by one thread, so the block above has to close, and
        // free its lock, before this line.
        std::lock_guard<std::mutex> lock(mutex);
        step = 3;
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return step == 1; });
        engine.PrintString(id, "14");  // while the other thread holds its halo
        EXPECT_EQ(lastStyle(), Gr2D_FontStyle::Plain);
        step = 2;
        changed.notify_all();
        changed.wait(lock, [&] { return step == 3; });
    }
    // Joining first makes the write to labelStyle visible before it is read.
    label.join();
    EXPECT_EQ(labelStyle, Gr2D_FontStyle::Outlined);

    // The style ends with its scope.
    {
        OrvTextRenderer::ThreadFontStyle halo(uint32_t(id), Gr2D_FontStyle::Outlined);
        engine.PrintString(id, "14");
        EXPECT_EQ(lastStyle(), Gr2D_FontStyle::Outlined);
    }
    engine.PrintString(id, "14");
    EXPECT_EQ(lastStyle(), Gr2D_FontStyle::Plain);
}

// Engines on several threads register, use and remove fonts at once; the
// registry stays whole (run under the thread sanitizer to see races).
TEST_F(TextAdaptorTest, RegistryIsSharedSafelyBetweenThreads) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    // Raised from several threads at once, hence atomic; read after the joins.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&failures] {
            std::vector<uint16_t> frame(32 * 32, 0);
            Orv2DEngine engine(32, 32, frame.data(), PixelFormat::Rgb565, 1, 1);
            for (int i = 0; i < kRounds; ++i) {
                // Added directly, since Font() appends to a vector of the fixture without a lock.
                // The threads use the same attributes, so they contend for one entry and its
                // count.
                const int id = engine.AddFontAttrib(Gr2D_FontAttrib{77, 77});
                engine.SetColor(i % 2 ? 0xFF000000u : 0xFF00FF00u);
                engine.SetAbsPosition(1, 1);
                Gr2D_Font info;
                if (engine.GetTextInfo("ab", id, info) != kGr2D_Ok || info.width != 76) ++failures;
                engine.PrintString(id, "ab");
                if (engine.RemoveFontAttrib(id) != 0) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    Orv2DEngine engine(0, 0, nullptr, PixelFormat::Rgb565, 1, 1);
    Gr2D_Font info;
    // A reference left over by a thread would keep the entry alive after this one removal, and
    // GetFontInfo would succeed.
    const int id = engine.AddFontAttrib(Gr2D_FontAttrib{77, 77});
    EXPECT_EQ(engine.RemoveFontAttrib(id), 0u);
    EXPECT_EQ(engine.GetFontInfo(id, info), kGr2D_ErrArgument);  // every reference was given back
}

// With a maker that returns null, measuring and printing still report success but yield zero sizes
// and no pixels, while lookups that need a renderer give null or -1. There is no fixture here, so
// the test saves and restores the hook itself.
TEST(TextAdaptorWithoutRenderer, MeasuresZeroAndDrawsNothing) {
    const auto saved = DrawInternal::RendererMaker();
    DrawInternal::RendererMaker() = [](const UNI::String&, int, PixelFormat,
                                       Orv2DEnginePalette*) -> TextRenderer* { return nullptr; };
    {
        std::vector<uint32_t> frame(16 * 16, 0);
        Orv2DEngine engine(16, 16, frame.data(), PixelFormat::Argb8888, 1, 1);
        const int id = engine.AddFontAttrib(Gr2D_FontAttrib{14, 14});
        // Preset to ones in width and height, so the zeros below prove that the call wrote them.
        Gr2D_Font info{1, 1, 0, 1, 1};
        EXPECT_EQ(engine.GetTextInfo("abc", id, info), kGr2D_Ok);
        EXPECT_EQ(info.width, 0);
        EXPECT_EQ(info.height, 0);
        engine.SetColor(0xFFFFFFFFu);
        EXPECT_EQ(engine.PrintString(id, "abc"), kGr2D_Ok);
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint32_t w) { return w == 0; }));
        EXPECT_EQ(engine.GetDefaultFontName(), nullptr);
        EXPECT_EQ(engine.AddNamedFontAttrib("Box", Gr2D_FontAttrib{}), -1);
        // The registry outlives this engine, and no TearDown removes the id.
        engine.RemoveFontAttrib(id);
    }
    DrawInternal::RendererMaker() = saved;
}

}  // namespace text_adaptor_test

namespace text_adaptor_freetype_test {

// The adaptor over the renderer the factory builds on this machine: the
// FreeType renderer over the copied system fonts.
TEST(TextAdaptorOverFreeType, DrawsOutlinedLabelsAndMeasuresThem) {
    // Mid-grey, so that both the black letters and the white halo stand out from the ground.
    std::vector<uint32_t> frame(96 * 32, 0xFF808080u);
    Orv2DEngine engine(96, 32, frame.data(), PixelFormat::Argb8888, 1, 1);
    // Without a renderer the name is null, as in the test above, and the checks that follow could
    // not hold.
    ASSERT_NE(engine.GetDefaultFontName(), nullptr);
    Gr2D_FontAttrib attrib{14, 14, Gr2D_FontType::Regular, Gr2D_FontStyle::Outlined, false};
    const int id = engine.AddFontAttrib(attrib);
    Gr2D_Font info;
    ASSERT_EQ(engine.GetTextInfo("Bonita", id, info), kGr2D_Ok);
    // Wide bounds, since real glyph shapes set the width.
    EXPECT_GT(info.width, 30);
    EXPECT_LT(info.width, 80);
    EXPECT_GT(info.height, 12);
    Gr2D_GlyphInfo glyphs[6];
    ASSERT_EQ(engine.GetGlyphInfo("Bonita", id, glyphs), kGr2D_Ok);
    int advances = 0;
    for (const Gr2D_GlyphInfo& g : glyphs) advances += g.advance;
    // The summed advances may fall up to 6 pixels short of the measured width.
    EXPECT_GE(advances, info.width - 6);

    engine.SetColor(0xFF000000u);
    engine.SetAbsPosition(4, 8);
    ASSERT_EQ(engine.PrintString(id, "Bonita"), kGr2D_Ok);
    // Pixels are counted by exact colour, with antialiasing off in attrib.
    const auto black = std::count(frame.begin(), frame.end(), 0xFF000000u);
    const auto white = std::count(frame.begin(), frame.end(), 0xFFFFFFFFu);
    EXPECT_GT(black, 40);
    EXPECT_GT(white, 40);  // black text gets a white halo
    EXPECT_EQ(engine.RemoveFontAttrib(id), 0u);
}

}  // namespace text_adaptor_freetype_test
