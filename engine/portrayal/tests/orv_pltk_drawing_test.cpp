/*
 * Draws with OrvPltk on small images and checks the result in two ways: by counting pixels of an
 * exact colour, and by comparing the list of engine calls a primitive makes. The pixel tests clear
 * the frame to a known colour, draw, and read the image the engine paints into. Drawing
 * coordinates count y from the bottom while image rows count from the top, so checks on rows turn
 * y round. The call tests install recording engines before they build the renderer, since it takes
 * its engines at that point.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/tests/support/recording_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_util.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The colour of a pixel of a 32-bit image, x from the left, y from the top.
uint32_t At(const Velmarsh::Daz::Image::Image& image, int x, int y) {
    // The stride is added to a 32-bit pointer, so it counts pixels and not bytes. A 16-bit image
    // must not be read through this helper.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                          static_cast<std::ptrdiff_t>(y) * image.stride;
    return Color::FromPixel(row[x], image.format).argb;
}

int Count(const Velmarsh::Daz::Image::Image& image, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += At(image, x, y) == colour ? 1 : 0;
    return n;
}

// Members are built in the order written, and engine_ and image_ both ask pltk_ for their value,
// so pltk_ has to stay first.
class PltkDrawing : public ::testing::Test {
protected:
    OrvPltk pltk_{16, 16, PixelFormat::Argb8888, true, 1};
    Orv2DEngine* engine_ = pltk_.GetContext();
    OrvImage& image_ = *pltk_.GetImage();
};

TEST_F(PltkDrawing, ClearContextFillsOrClearsTheFrame) {
    ASSERT_EQ(image_.width, 16);
    ASSERT_TRUE(pltk_.ClearContext(engine_, Color(kRed)));
    EXPECT_EQ(Count(image_, kRed), 256);
    ASSERT_TRUE(pltk_.ClearContext(engine_, Color(0x00FFFFFFu)));
    EXPECT_EQ(Count(image_, kRed), 0);
    EXPECT_FALSE(pltk_.ClearContext(nullptr, Color(kRed)));
}

TEST_F(PltkDrawing, RectanglesStayInTheirBox) {
    pltk_.ClearContext(engine_, Color(kWhite));
    ASSERT_TRUE(pltk_.FillRectangle(engine_, 2, 2, 6, 6, kRed));
    const int filled = Count(image_, kRed);
    // The bounds accept a far edge that is left out, 4 x 4 = 16 pixels, as well as one that is
    // painted, 5 x 5 = 25.
    EXPECT_GE(filled, 16);
    EXPECT_LE(filled, 25);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (At(image_, x, y) == kRed) {
                // Drawing y lands in image row 15 - y, so the box from 2 to 6 appears in rows 9 to
                // 13. x is not turned.
                EXPECT_TRUE(x >= 2 && x <= 6 && y >= 16 - 1 - 6 && y <= 16 - 1 - 2)
                    << x << "," << y;
            }

    pltk_.ClearContext(engine_, Color(kWhite));
    ASSERT_TRUE(pltk_.DrawRectangle(engine_, 3, 3, 12, 12, kRed));
    EXPECT_EQ(At(image_, 7, 7), kWhite);  // an outline only
    // Each side spans 12 - 3 = 9 steps and neighbouring sides share a corner, which gives at least
    // 36 distinct pixels.
    EXPECT_GE(Count(image_, kRed), 4 * 9);

    // The over-zoom hatch paints part of its box in its line colour and lets
    // the rest show through; it leaves patterns off for what follows.
    pltk_.ClearContext(engine_, Color(0xFF000000u));
    ASSERT_TRUE(pltk_.DrawOverZoomRect(engine_, 0, 0, 16, 16));
    const uint32_t line = OrvPltkUtil::PatternPalette(1, 3)[2];
    const int hatch = Count(image_, line);
    EXPECT_GT(hatch, 16);
    // Hatch pixels and untouched black ones must add up to the frame, so no third colour, such as
    // a blended one, may appear.
    EXPECT_EQ(hatch + Count(image_, 0xFF000000u), 256);
    // A pattern left on would let black show through this fill, and the red count would fall short
    // of 256.
    ASSERT_TRUE(pltk_.FillRectangle(engine_, 0, 0, 16, 16, kRed));
    EXPECT_EQ(Count(image_, kRed), 256);

    ASSERT_TRUE(pltk_.ClearContext(engine_, Color(kWhite)));
    ASSERT_TRUE(pltk_.DrawLine(0, 8, 15, 8, Color(kRed)));
    EXPECT_GE(Count(image_, kRed), 15);
}

TEST_F(PltkDrawing, PixelRatioRemakesTheImageAndMovesTheRotationCentre) {
    OrvPltk pltk(10, 8, PixelFormat::Argb8888, true, 1);
    const uint8_t* pixels = pltk.GetImage()->pixels;
    // Asking for the ratio already in force returns false and must keep the buffer, so the pixel
    // pointer stays the same.
    EXPECT_FALSE(pltk.SetPixelRatio(1));
    EXPECT_EQ(pltk.GetImage()->pixels, pixels);
    ASSERT_TRUE(pltk.SetRotationAngle(90));
    EXPECT_FALSE(pltk.SetRotationAngle(90));
    EXPECT_EQ(pltk.GetRotationAngle(), 90);
    int rx = 0;
    int ry = 0;
    pltk.RotatePoint(5, 4, rx, ry);
    EXPECT_EQ(std::make_pair(rx, ry), std::make_pair(5, 4));  // the centre stays put

    ASSERT_TRUE(pltk.SetPixelRatio(2));
    EXPECT_EQ(pltk.GetPixelRatio(), 2);
    EXPECT_EQ(pltk.GetImage()->width, 20);
    EXPECT_EQ(pltk.GetImage()->height, 16);
    const uint64_t size = pltk.GetContext()->GetSize();
    // The low 32 bits of the packed size hold the width. The engine has to report the new image,
    // not the one it started with.
    EXPECT_EQ(static_cast<int>(size & 0xFFFFFFFFu), 20);
    pltk.RotatePoint(10, 8, rx, ry);
    EXPECT_EQ(std::make_pair(rx, ry), std::make_pair(10, 8));
    int bx = 0;
    int by = 0;
    // A point off the centre, turned and turned back, must return to the same whole numbers;
    // rounding that drifted by a pixel would show here.
    pltk.RotatePoint(12, 8, rx, ry);
    pltk.RotatePointBack(rx, ry, bx, by);
    EXPECT_EQ(std::make_pair(bx, by), std::make_pair(12, 8));
}

// Both ways of turning the buffer back: formats with alpha turn about the
// centres with the background filling the corners, the others with the
// image's own rotation. (The image model turns 16- and 24-bit pictures only.)
class PltkRasterRotation : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(PltkRasterRotation, DrawsIntoTheBufferAndTurnsItBack) {
    OrvPltk pltk(16, 16, GetParam(), true, 1);
    Orv2DEngine* engine = pltk.GetContext();
    OrvImage& image = *pltk.GetImage();
    // A 16-bit pixel keeps fewer bits for each channel, so the expected colours go into the format
    // and back just as the drawn ones do.
    const uint32_t white = Color::FromPixel(Color(kWhite).Pixel(GetParam()), GetParam()).argb;
    const uint32_t red = Color::FromPixel(Color(kRed).Pixel(GetParam()), GetParam()).argb;
    auto count = [&](uint32_t c) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint16_t* row =
                    reinterpret_cast<const uint16_t*>(image.pixels) + y * image.stride;
                n += Color::FromPixel(row[x], image.format).argb == c ? 1 : 0;
            }
        return n;
    };
    pltk.ClearContext(engine, Color(kWhite));
    // 0.4 degrees truncates to no rotation: nothing happens.
    engine->SetRotationAngle(0.4);
    EXPECT_EQ(pltk.GetRotationAngle(), 0);
    Color redColour(kRed);
    // At angle zero the pair must have no effect: if the red background were laid down, the white
    // count would drop below 256.
    pltk.StartRasterRotation(engine, true, redColour);
    pltk.StopRasterRotation(engine);
    EXPECT_EQ(count(white), 256);

    // A quarter turn: the passes draw into the rotation buffer, the image
    // gets them turned.
    ASSERT_TRUE(pltk.SetRotationAngle(90));
    pltk.StartRasterRotation(engine, true, redColour);
    EXPECT_EQ(count(white), 256);
    pltk.StopRasterRotation(engine);
    // Nothing is drawn between start and stop, so the red comes from the colour handed to
    // StartRasterRotation. Asking for more than 200 of 256 pixels leaves room for edge pixels the
    // turn does not reach.
    EXPECT_GT(count(red), 200);
    // The engine draws into the image again.
    ASSERT_TRUE(pltk.ClearContext(engine, Color(kWhite)));
    EXPECT_EQ(count(white), 256);
}

// One format with alpha and one without, so that both ways of turning back are run.
INSTANTIATE_TEST_SUITE_P(Formats, PltkRasterRotation,
                         ::testing::Values(PixelFormat::Argb4444, PixelFormat::Rgb565));

TEST_F(PltkDrawing, RouteMaskClassifiesTheDrawnColours) {
    const auto& m = pltk_.GetSettings().modeColors;
    ASSERT_TRUE(pltk_.ClearContext(engine_, m[6]));                     // background
    // Both stripes run the full height, so the direction of y does not matter, and the probed
    // columns 1, 8 and 14 lie well inside land, background and red.
    ASSERT_TRUE(pltk_.FillRectangle(engine_, 0, 0, 4, 16, m[0].argb));  // land
    ASSERT_TRUE(pltk_.FillRectangle(engine_, 12, 0, 16, 16, kRed));     // anything else
    ASSERT_TRUE(pltk_.CreateMask());
    EXPECT_FALSE(pltk_.CreateMask());
    EXPECT_EQ(pltk_.CopyMaskLayers(), 0x80000000u);
    const auto& mask = *pltk_.GetMaskImage();
    ASSERT_EQ(mask.width, 16);
    std::set<int> values;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) values.insert(mask.pixels[y * mask.stride + x]);
    EXPECT_EQ(values, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(mask.pixels[8 * mask.stride + 8], 0);
    EXPECT_EQ(mask.pixels[8 * mask.stride + 1], 1);
    EXPECT_EQ(mask.pixels[8 * mask.stride + 14], 2);

    // With the top-down photo mode 4 the background counts as 2.
    pltk_.SetTopDownPhoto(4);
    // The layers are copied again after the change of mode. The mask is refilled in place, so the
    // reference taken above reads the new value.
    pltk_.CopyMaskLayers();
    EXPECT_EQ(mask.pixels[8 * mask.stride + 8], 2);
}

TEST(PltkFonts, TheSevenFontsAndTheirChoice) {
    OrvPltk pltk;
    const auto& fonts = pltk.GetWindowInfo().fonts;
    std::set<int> distinct(fonts.begin(), fonts.end());
    EXPECT_EQ(distinct.size(), 7u);
    struct Case {
        int type;
        int size;
        PL_TOGGLE easy;
        int label;
        int font;
    };
    // For type 1, label 2 moves one font up: size 0 goes from 0 to 1 and size 1 from 1 to 2.
    // kToggleExtended counts as easy view too: type 1, size 1 gives font 1 without it and font 5
    // with it.
    const Case kCases[] = {
        {1, 0, kToggleOff, 0, 0}, {1, 1, kToggleOff, 0, 1}, {1, 0, kToggleOff, 2, 1},
        {1, 1, kToggleOff, 2, 2}, {1, 0, kToggleOn, 2, 4},  {1, 1, kToggleExtended, 0, 5},
        {0, 0, kToggleOff, 0, 1}, {0, 1, kToggleOff, 0, 3}, {5, 0, kToggleOn, 0, 5},
        {0, 1, kToggleOn, 3, 6},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(pltk.GetFontIndex(c.type, c.size, c.easy, c.label),
                  fonts[static_cast<size_t>(c.font)])
            << c.type << c.size << c.easy << c.label;
    pltk.SetEasyViewMode(1);
    // No toggle is passed, so the stored mode decides: type 0, size 1 now gives font 6, where the
    // table has font 3 with easy view off.
    EXPECT_EQ(pltk.GetFontIndex(0, 1, 0), fonts[6]);

    const Gr2D_FontAttrib big = pltk.DefaultFontAttributes(fonts[6]);
    EXPECT_EQ(big.width, 18);
    EXPECT_EQ(big.height, 29);
    EXPECT_EQ(big.type, Gr2D_FontType::Bold);
    EXPECT_EQ(big.style, Gr2D_FontStyle::Outlined);
    // A std::set is sorted, so its first entry is the lowest index; the unknown index 99 must get
    // the height of that font.
    const int lowest = *distinct.begin();
    EXPECT_EQ(pltk.DefaultFontAttributes(99).height, pltk.DefaultFontAttributes(lowest).height);

    OrvPltk withImage(32, 16, PixelFormat::Argb8888, true, 1);
    withImage.SetTextPosition(2, 2);
    EXPECT_TRUE(withImage.DrawText(withImage.GetContext(), "12", fonts[1], Color(0xFF000000u),
                                   Color(kWhite), true));
    EXPECT_LT(Count(*withImage.GetImage(), kWhite), 32 * 16);
    EXPECT_FALSE(withImage.DrawText(nullptr, "12", fonts[1], Color(), Color(), false));

    const auto lines = withImage.GetLinesOffset(UNI::String("ab\ncd"), fonts[1], kGr2D_AlignCenter);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, UNI::String("cd"));  // last line first
    withImage.ClearContext(withImage.GetContext(), Color(kWhite));
    EXPECT_TRUE(OrvPltk::PrintString(withImage.GetContext(), {fonts[1], 1, 1}, {4, 4},
                                     UNI::String("7"), 0xFF000000u, kGr2D_AlignDefault));
    EXPECT_LT(Count(*withImage.GetImage(), kWhite), 32 * 16);
}

}  // namespace

// ---- the primitives on a recording engine: the order in which each sets
// the drawing state and draws

namespace pltk_engine_calls {

using Orvane::Orv2DEngine;
using Orvane::OrvPltk;
using testsupport::RecordingEngines;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;
using Calls = std::vector<std::string>;

constexpr uint32_t kRed = 0xFFFF0000u;

class PltkEngineCalls : public ::testing::Test {
protected:
    // Built after the recording engines are installed.
    RecordingEngines engines_;
    // Destroyed in the reverse order, so the renderer is gone before the recording engines are.
    OrvPltk pltk_{16, 16, PixelFormat::Argb8888, true, 1};
};

TEST_F(PltkEngineCalls, TheRendererDrawsThroughTheInstalledEngines) {
    EXPECT_NE(dynamic_cast<testsupport::Recording2DEngine*>(pltk_.GetContext()), nullptr);
    EXPECT_NE(dynamic_cast<testsupport::Recording2DEngine*>(pltk_.GetIconContext()), nullptr);
}

TEST_F(PltkEngineCalls, PrimitivesSetTheirStateBeforeTheyDraw) {
    struct Case {
        const char* what;
        bool (*draw)(OrvPltk& pltk);
        Calls expected;
    };
    // Corners go in, but the engine gets origin and size: the box 1, 2 to 5, 8 becomes width 5 - 1
    // = 4 and height 8 - 2 = 6. FillRectangle leaves its clip set, so DrawRectangle, DrawLine and
    // ClearContext reset the clip before they draw; otherwise they would be cut to the last filled
    // box. ClearContext chooses by alpha: 0xFF fills, 0x00 clears.
    const Case cases[] = {
        {"FillRectangle clips to its box and leaves the clip",
         [](OrvPltk& p) { return p.FillRectangle(p.GetContext(), 1, 2, 5, 8, kRed); },
         {"SetColor 0xFFFF0000", "SetGMode 0", "SetClipRect 1 2 4 6", "FillRectangle 1 2 4 6"}},
        {"DrawRectangle strokes four sides, left side first",
         [](OrvPltk& p) { return p.DrawRectangle(p.GetContext(), 1, 2, 5, 8, kRed); },
         {"SetColor 0xFFFF0000", "SetGMode 0", "SetStrokingTool 0", "ResetClipRect",
          "DrawSmartLine 1 2 1 8", "DrawSmartLine 1 8 5 8", "DrawSmartLine 5 8 5 2",
          "DrawSmartLine 5 2 1 2"}},
        {"DrawOverZoomRect fills with the hatch pattern in white and switches it off",
         [](OrvPltk& p) { return p.DrawOverZoomRect(p.GetContext(), 0, 0, 8, 4); },
         {"SetPatternStatus 1", "SetPattern 1 3", "SetColor 0xFFFFFFFF", "SetGMode 0",
          "SetClipRect 0 0 8 4", "FillRectangle 0 0 8 4", "SetPatternStatus 0"}},
        {"DrawLine draws on the main engine without a clip",
         [](OrvPltk& p) { return p.DrawLine(0, 15, 15, 0, Color(kRed)); },
         {"SetStrokingTool 0", "SetColor 0xFFFF0000", "SetGMode 0", "ResetClipRect",
          "DrawSmartLine 0 15 15 0"}},
        {"ClearContext fills the whole frame with an opaque colour",
         [](OrvPltk& p) { return p.ClearContext(p.GetContext(), Color(kRed)); },
         {"SetPatternStatus 0", "ResetClipRect", "SetGMode 0", "SetColor 0xFFFF0000",
          "FillRectangle 0 0 16 16"}},
        {"ClearContext clears the frame with a transparent colour",
         [](OrvPltk& p) { return p.ClearContext(p.GetContext(), Color(0x00FF0000u)); },
         {"SetPatternStatus 0", "ResetClipRect", "SetGMode 0", "SetColor 0x00FF0000",
          "ClearRectangle 0 0 16 16"}},
    };
    for (const Case& c : cases) {
        // Drops the calls of construction and of the case before, so each list holds one primitive
        // alone.
        engines_.Clear();
        EXPECT_TRUE(c.draw(pltk_)) << c.what;
        EXPECT_EQ(engines_.CallsOf("main"), c.expected) << c.what;
        EXPECT_TRUE(engines_.CallsOf("icon").empty()) << c.what;
    }
}

TEST_F(PltkEngineCalls, RecordedCallsStillDraw) {
    ASSERT_TRUE(pltk_.ClearContext(pltk_.GetContext(), Color(0xFFFFFFFFu)));
    ASSERT_TRUE(pltk_.FillRectangle(pltk_.GetContext(), 2, 2, 4, 4, kRed));
    const Orvane::OrvImage& image = *pltk_.GetImage();
    // From 2 to 4 the fill is 2 x 2 = 4 pixels without its far edge and 3 x 3 = 9 with it. The
    // pixels show that the recording engine passes its calls on instead of only noting them.
    const int red = Count(image, kRed);
    EXPECT_GE(red, 4);
    EXPECT_LE(red, 9);
    EXPECT_EQ(red + Count(image, 0xFFFFFFFFu), 16 * 16);
}

TEST(PltkEngineMaker, WithoutAMakerTheRendererHasThePlainEngine) {
    OrvPltk pltk(16, 16, PixelFormat::Argb8888, true, 1);
    EXPECT_EQ(dynamic_cast<testsupport::Recording2DEngine*>(pltk.GetContext()), nullptr);
    EXPECT_NE(pltk.GetContext(), nullptr);
}

}  // namespace pltk_engine_calls
