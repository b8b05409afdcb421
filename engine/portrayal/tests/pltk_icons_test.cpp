// The renderer's text and symbol services: numeric labels of dynamic icons, stored bitmaps with
// their colour substitutions, and font metrics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/tests/support/recording_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"

using namespace Orvane;
using testsupport::RecordingEngines;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

constexpr uint32_t kIconsWhite = 0xFFFFFFFFu;
constexpr uint32_t kIconsBlack = 0xFF000000u;

// The texts printed, in order.
std::vector<std::string> Printed(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
        if (c.rfind("PrintString ", 0) == 0) out.push_back(c.substr(c.rfind(' ') + 1));
    }
    return out;
}

// The width and height of the box around the pixels of a 16-bit image that
// differ from its top-left corner.
std::pair<int, int> DrawnExtent(const OrvImage& image) {
    const auto at = [&](int x, int y) {
        return (reinterpret_cast<const uint16_t*>(image.pixels) +
                static_cast<std::ptrdiff_t>(y) * image.stride)[x];
    };
    int left = image.width, right = -1, top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (at(x, y) != at(0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {right - left + 1, bottom - top + 1};
}

class PltkIcons : public ::testing::Test {
protected:
    RecordingEngines engines_;
    OrvPltk pltk_{96, 96, PixelFormat::Argb8888, true, 1};
    Orv2DEngine* engine_ = pltk_.GetContext();
};

TEST_F(PltkIcons, NumericLabelOffsetsCentreTheLabel) {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(pltk_.GetNumericLabelSize("2.4", w, h, false, 0));
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    int wholeOnly = 0;
    int hh = 0;
    ASSERT_TRUE(pltk_.GetNumericLabelSize("2", wholeOnly, hh, false, 0));
    EXPECT_LT(wholeOnly, w);
    int decimalOnly = 0;
    ASSERT_TRUE(pltk_.GetNumericLabelSize("2.4", decimalOnly, hh, false, false, 0));
    EXPECT_EQ(decimalOnly, w - wholeOnly);
    // A leading minus sign is not measured.
    int negative = 0;
    ASSERT_TRUE(pltk_.GetNumericLabelSize("-2.4", negative, hh, false, 0));
    EXPECT_EQ(negative, w);

    // Labels over tide (0) and current (1) icons sit a little lower; the
    // others are offset by half their size. Each type measures in its own
    // fonts (0 and 1 with a halo, 2 bigger).
    for (int type = 0; type < 4; ++type) {
        int lw = 0;
        int lh = 0;
        ASSERT_TRUE(pltk_.GetNumericLabelSize("2.4", lw, lh, false, type));
        int dx = 99;
        int dy = 99;
        ASSERT_TRUE(pltk_.GetNumericLabelOffset("2.4", type, dx, dy, false));
        const int wantDx = type < 2 ? -(lw / 2) : lw / 2;
        const int wantDy = type == 0 ? 3 - lh / 2 : type == 1 ? 2 - lh / 2 : lh / 2;
        EXPECT_EQ(dx, wantDx) << type;
        EXPECT_EQ(dy, wantDy) << type;
    }
    int plain = 0;
    int big = 0;
    ASSERT_TRUE(pltk_.GetNumericLabelSize("2.4", plain, hh, false, 3));
    ASSERT_TRUE(pltk_.GetNumericLabelSize("2.4", big, hh, false, 2));
    EXPECT_GT(w, plain);  // the halo
    EXPECT_GT(big, plain);
    int dx = 99;
    int dy = 99;
    EXPECT_FALSE(pltk_.GetNumericLabelOffset(nullptr, 0, dx, dy, false));
    EXPECT_EQ(dx, 99);
}

TEST_F(PltkIcons, DynamicLabelsRestoreTheFontsAndTheEasyView) {
    pltk_.SetTextPosition(48, 48);
    const PL_TOGGLE easy = pltk_.GetSettings().easyView;
    const int wholeFont = pltk_.GetFontIndex(1, 1, kToggleOn, 0);
    EXPECT_FALSE(pltk_.DrawDynamicNumericLabel(engine_, 0, "", true, Color(kIconsBlack),
                                               Color(kIconsWhite), true));
    engines_.Clear();
    EXPECT_TRUE(pltk_.DrawDynamicNumericLabel(engine_, 0, "1.8", true, Color(kIconsBlack),
                                              Color(kIconsWhite), true));
    EXPECT_EQ(Printed(engines_.CallsOf("main")), (std::vector<std::string>{"1", "8"}));
    // Big labels print in the easy-view fonts.
    const auto calls = engines_.CallsOf("main");
    EXPECT_NE(
        std::find(calls.begin(), calls.end(), "PrintString " + std::to_string(wholeFont) + " 1"),
        calls.end());
    EXPECT_EQ(pltk_.GetSettings().easyView, easy);
    EXPECT_EQ(pltk_.GetSettings().depthAreaDrawingMode, 1);
}

TEST_F(PltkIcons, DynamicIconSets) {
    for (int set = 0; set < 100; ++set) {
        const bool tide = (set >= 66 && set <= 68) || (set >= 85 && set <= 87);
        const bool current = (set >= 69 && set <= 74) || (set >= 88 && set <= 93);
        EXPECT_EQ(OrvPltk::IsDynamicTideIcon(set), tide) << set;
        EXPECT_EQ(OrvPltk::IsDynamicCurrentIcon(set), current) << set;
    }
}

TEST_F(PltkIcons, CurrentArrowsTakeTheirColourFromTheImageValue) {
    const auto symbols = OrvPltk::GetSymbolPalette();
    engines_.Clear();
    const int image = (3 << 24) | 2;
    ASSERT_TRUE(OrvPltk::DrawBitmapPrivate(engine_, 70, image, 10, 10, 1, 0xFFC0C0C0u));
    EXPECT_EQ(Printed(engines_.CallsOf("main")).size(), 0u);
    const auto calls = engines_.CallsOf("main");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PrintBitmapWithType 70 2"), calls.end());
    // Entry 9 is back to its own colour afterwards.
    EXPECT_EQ(engine_->GetBitmapColor(9), symbols[9]);

    EXPECT_FALSE(OrvPltk::DrawBitmapPrivate(engine_, 255, 1, 0, 0, 1, 0));
    EXPECT_FALSE(OrvPltk::DrawBitmapPrivate(engine_, 70, 255, 0, 0, 1, 0));
}

TEST_F(PltkIcons, PinsAreRecolouredAndPutBack) {
    const auto symbols = OrvPltk::GetSymbolPalette();
    for (int image : {0, 1, 2}) {
        ASSERT_TRUE(OrvPltk::DrawBitmapPrivate(engine_, 76, image, 10, 10, 1, 0xFFC0C0C0u));
        EXPECT_EQ(engine_->GetBitmapColor(6), symbols[6]);
        EXPECT_EQ(engine_->GetBitmapColor(8), symbols[8]);
    }
}

TEST_F(PltkIcons, TurnedBitmapsNeedTheMainEngine) {
    pltk_.SetTextPosition(30, 30);
    engines_.Clear();
    // Without an angle the pivot offset does not move the bitmap.
    ASSERT_TRUE(pltk_.DrawBitmap(engine_, 52, 1, Color(kIconsWhite), true, 0, 17, 23));
    const auto calls = engines_.CallsOf("main");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PrintBitmapWithType 52 1"), calls.end());
    EXPECT_FALSE(
        pltk_.DrawBitmap(pltk_.GetIconContext(), 52, 1, Color(kIconsWhite), false, 45, 0, 0));
}

TEST(PltkIconsTurned, ALargeCurrentArrowIsTurnedWhole) {
    // Rgb565: a format the turning supports. The easy-view current arrows
    // are larger than the 64-point default square; a full turn
    // goes through the turning path and must give the arrow back whole.
    OrvPltk pltk(160, 160, PixelFormat::Rgb565, true, 1);
    Orv2DEngine* engine = pltk.GetContext();
    Gr2D_RawImages info{};
    ASSERT_EQ(pltk.GetIconContext()->GetBitmapInfo(90, info), 0x80000000u);
    ASSERT_GT(info.width, 64);
    pltk.ClearContext(engine, Color(kIconsWhite));
    pltk.SetTextPosition(40, 40);
    ASSERT_TRUE(pltk.DrawBitmap(engine, 90, 12, Color(kIconsWhite), false, 360, info.width / 2,
                                info.height / 2));
    OrvPltk straight(160, 160, PixelFormat::Rgb565, true, 1);
    straight.ClearContext(straight.GetContext(), Color(kIconsWhite));
    straight.SetTextPosition(40, 40);
    ASSERT_TRUE(
        straight.DrawBitmap(straight.GetContext(), 90, 12, Color(kIconsWhite), false, 0, 0, 0));
    // A full turn through the scratch square keeps the arrow, which points
    // north, longer than 64 points (its outermost black pixels are lost to
    // the scratch square's transparent colour, which is black in this
    // format).
    const auto straightExtent = DrawnExtent(*straight.GetImage());
    const auto turnedExtent = DrawnExtent(*pltk.GetImage());
    EXPECT_GT(straightExtent.second, 64);
    EXPECT_GT(turnedExtent.second, 64);
    EXPECT_LE(turnedExtent.first, straightExtent.first);
}

TEST(PltkIconsTurned, TurnedBitmapsAreDrawnInto32BitImages) {
    // A full turn of a symbol through the scratch square gives the straight
    // symbol back pixel for pixel; a quarter turn draws it too.
    OrvPltk straight(96, 96, PixelFormat::Argb8888, true, 1);
    straight.ClearContext(straight.GetContext(), Color(kIconsWhite));
    straight.SetTextPosition(30, 30);
    ASSERT_TRUE(
        straight.DrawBitmap(straight.GetContext(), 52, 1, Color(kIconsWhite), false, 0, 0, 0));
    const OrvImage& expected = *straight.GetImage();
    for (int angle : {360, 90}) {
        SCOPED_TRACE(angle);
        OrvPltk pltk(96, 96, PixelFormat::Argb8888, true, 1);
        pltk.ClearContext(pltk.GetContext(), Color(kIconsWhite));
        pltk.SetTextPosition(30, 30);
        ASSERT_TRUE(
            pltk.DrawBitmap(pltk.GetContext(), 52, 1, Color(kIconsWhite), false, angle, 0, 0));
        const OrvImage& turned = *pltk.GetImage();
        const size_t bytes = static_cast<size_t>(turned.stride) * turned.height * 4;
        int drawn = 0;
        for (size_t i = 0; i < bytes; i += 4)
            drawn += std::memcmp(turned.pixels + i, turned.pixels, 4) != 0 ? 1 : 0;
        EXPECT_GT(drawn, 20) << "the symbol is drawn";
        if (angle == 360) {
            EXPECT_EQ(std::memcmp(turned.pixels, expected.pixels, bytes), 0);
        }
    }
}

TEST(PltkFontMetrics, FontsAtPixelRatioTwo) {
    OrvPltk one(16, 16, PixelFormat::Argb8888, true, 1);
    OrvPltk two(16, 16, PixelFormat::Argb8888, true, 2);
    const int font = one.GetWindowInfo().fonts[3];
    int w1 = 0, h1 = 0, f1 = 0, l1 = 0, d1 = 0, a1 = 0;
    int w2 = 0, h2 = 0, f2 = 0, l2 = 0, d2 = 0, a2 = 0;
    ASSERT_TRUE(one.GetFontInfo(font, w1, h1, f1, l1, d1, a1));
    ASSERT_TRUE(two.GetFontInfo(two.GetWindowInfo().fonts[3], w2, h2, f2, l2, d2, a2));
    EXPECT_EQ(f1, 0);
    EXPECT_EQ(l1, 127);
    EXPECT_GT(h1, 0);
    EXPECT_GE(h2, h1);
    int untouched = 42;
    int x = 0;
    EXPECT_FALSE(one.GetFontInfo(999, untouched, x, x, x, x, x));
    EXPECT_EQ(untouched, 42);

    std::vector<UNI::String> names;
    one.GetFontNames(names);
    const int added = one.AddFont(one.DefaultFontAttributes(font));
    EXPECT_GE(added, 0);
    EXPECT_TRUE(one.RemoveFont(added));
    // The attribute table keeps its seven fonts.
    EXPECT_EQ(one.DefaultFontAttributes(font).height, 15);
}

}  // namespace
