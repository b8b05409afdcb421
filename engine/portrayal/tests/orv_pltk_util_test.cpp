/*
 * Checks the helpers for lines, icons, colours and drawing. Calculations are compared with
 * expected values, while drawings go into a real 128 by 64 image and are judged by how many pixels
 * changed and where, not by an exact picture. Line builds the input, the fixture clears the image
 * before a test, and Drawn measures the result. A test that draws twice has to clear in between,
 * or the first drawing would be counted again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_util.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// The count is in integers, not points: two points give a count of 4, with x and y alternating in
// the array. The points passed must fit the array.
mapdata2_tag Line(std::initializer_list<Gr2D_Point> points) {
    mapdata2_tag line{};
    for (const Gr2D_Point& p : points) {
        line.data[line.count++] = p.x;
        line.data[line.count++] = p.y;
    }
    return line;
}

// Starts inside out, with huge minima and maxima of -1, so the first pixel found sets the four
// sides. The sides are inclusive, and they mean nothing while n is 0.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int n = 0;
};

// The box of the pixels of a 32-bit image that differ from `ground`.
Box Drawn(const Velmarsh::Daz::Image::Image& image, uint32_t ground) {
    Box b;
    for (int y = 0; y < image.height; ++y) {
        // The stride is added after the cast, so it counts 32-bit pixels and not bytes.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) + y * image.stride;
        for (int x = 0; x < image.width; ++x) {
            if (Color::FromPixel(row[x], image.format).argb == ground) continue;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y),
                 b.n + 1};
        }
    }
    return b;
}

TEST(PltkUtil, SegmentGeometry) {
    int length = 0;
    Gr2D_Point middle{};
    // Angles are in radians and are not negative: going from y 10 to y 0 gives three quarters of a
    // turn, and the opposite direction gives a quarter.
    EXPECT_DOUBLE_EQ(OrvPltkUtil::GetSegmentInfo({5, 10}, {5, 0}, length, middle), 4.71238898);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(middle.y, 5);
    EXPECT_DOUBLE_EQ(OrvPltkUtil::GetSegmentInfo({5, 0}, {5, 10}, length, middle), 1.570796327);
    EXPECT_NEAR(OrvPltkUtil::GetSegmentInfo({10, 0}, {0, 0}, length, middle), 3.141592654, 1e-6);
    EXPECT_NEAR(OrvPltkUtil::GetSegmentInfo({0, 0}, {3, 4}, length, middle), std::atan(4.0 / 3),
                1e-6);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(middle.x, 1);  // halves truncate
    Gr2D_Point moved{};
    OrvPltkUtil::MovePointOnSlope({0, 0}, 10, moved, 1.570796327);
    EXPECT_EQ(moved.x, 0);
    EXPECT_EQ(moved.y, 10);
    // The cosine and sine of this angle are about -0.296 and -0.955, so a move of 10 gives -2.96
    // and -9.55, cut to -2 and -9. Rounding would give -3 and -10.
    OrvPltkUtil::MovePointOnSlope({0, 0}, 10, moved, 4.71238898 - 0.3);
    EXPECT_EQ(moved.x, -2);  // each product truncated toward zero
    EXPECT_EQ(moved.y, -9);
    EXPECT_TRUE(OrvPltkUtil::PointsOutsideRadius({0, 0}, {3, 4}, 4));
    EXPECT_FALSE(OrvPltkUtil::PointsOutsideRadius({0, 0}, {3, 4}, 5));
}

TEST(PltkUtil, CentrePointNeedsMoreThanTheMinimumLength) {
    struct Case {
        mapdata2_tag line;
        bool found;
        Gr2D_Point centre;
    };
    // A straight line of 50 is refused and 51 is taken, with the half of 25.5 cut to 25. With
    // three points the centre is the middle point, {30, 10}; with four it is the middle of the
    // middle segment, (10 + 30) / 2 = 20.
    const Case kCases[] = {
        {Line({{0, 0}, {50, 0}}), false, {}},
        {Line({{0, 0}, {51, 0}}), true, {25, 0}},
        {Line({{0, 0}, {30, 10}, {60, 0}}), true, {30, 10}},
        {Line({{0, 0}, {10, 10}, {30, 10}, {60, 0}}), true, {20, 10}},
        {Line({{0, 0}, {100, 100}, {10, 0}}), false, {}},  // the ends lie close
        {Line({{0, 0}}), false, {}},
    };
    for (const Case& c : kCases) {
        Gr2D_Point centre{-1, -1};
        EXPECT_EQ(OrvPltkUtil::CentPointOfPolyline(c.line, centre, 50), c.found);
        if (c.found) {
            EXPECT_EQ(centre.x, c.centre.x);
            EXPECT_EQ(centre.y, c.centre.y);
        }
    }
    // A count beyond the buffer is bounded by the buffer.
    mapdata2_tag huge = Line({{0, 0}, {100, 0}});
    // Two points are filled in while the count claims about a million integers. The result is left
    // unchecked; what matters is that the call stays within the array.
    huge.count = 1 << 20;
    Gr2D_Point centre{};
    OrvPltkUtil::CentPointOfPolyline(huge, centre, 50);
}

TEST(PltkUtil, IconIndicesPivotsAndDetailedIcons) {
    // DrawCentredIcon refuses an index of 255, so this pair of arguments leads to no drawn icon.
    EXPECT_EQ(OrvPltkUtil::getBluepIconIndex(0, 2), 255);
    EXPECT_EQ(OrvPltkUtil::getBluepIconIndex(0, 1), 0);
    EXPECT_EQ(OrvPltkUtil::getBluepIconIndex(5, 2), 5);
    EXPECT_EQ(OrvPltkUtil::getBluepIconPivotPos(3, 1).x, 10);
    EXPECT_EQ(OrvPltkUtil::getBluepIconPivotPos(2, 2).y, 18);
    Gr2D_Point pivot{};
    EXPECT_TRUE(OrvPltkUtil::GetPivot(54, 22, pivot));
    EXPECT_EQ(pivot.x, 7);
    EXPECT_EQ(pivot.y, 26);
    EXPECT_FALSE(OrvPltkUtil::GetPivot(54, 23, pivot));
    EXPECT_FALSE(OrvPltkUtil::GetPivot(64, 0, pivot));  // a set of files only
    EXPECT_EQ(OrvPltk::getIconInfoUGC(0, pivot, 2), 95);
    EXPECT_EQ(OrvPltk::getIconInfoUGC(0, pivot, 1), 76);

    OrvPltk pltk;
    Orv2DEngine* engine = pltk.GetIconContext();
    PltkBitmapInfo info{84, 11, 1, 1};
    pivot = {0, 0};
    // The call rewrites both info and pivot: the icon of set 84 becomes index 0 of set 98, and the
    // pivot becomes its centre. Images of set 98 are 33 by 52, and half of that, cut to whole
    // numbers, is 16 and 26.
    EXPECT_EQ(OrvPltkUtil::GetDetailedIcon(engine, info, pivot), 0xFF000000u);
    EXPECT_EQ(info.set, 98);
    EXPECT_EQ(info.index, 0);
    EXPECT_EQ(pivot.x, 16);
    EXPECT_EQ(pivot.y, 26);
    info = {77, 3, 1, 1};
    EXPECT_EQ(OrvPltkUtil::GetDetailedIcon(engine, info, pivot), 0xFFC0C0C0u);
    info = {52, 3, 1, 1};
    EXPECT_EQ(OrvPltkUtil::GetDetailedIcon(engine, info, pivot), 0xFFC0C0C0u);
    EXPECT_EQ(info.set, 52);
}

TEST(PltkUtil, BuiltInSetsAreConsistentAndInstalled) {
    int count = 0;
    const PltkImageSet* bitmaps = OrvPltkUtil::BitmapSets(count);
    ASSERT_EQ(count, 47);
    for (int i = 0; i < count; ++i) {
        const PltkImageSet& s = bitmaps[i];
        SCOPED_TRACE(s.id);
        EXPECT_EQ(s.bytesPerRow * s.height, s.bytesPerImage);
        // A row may be padded, so this is a lower bound: 33 pixels of 4 bits are 132 bits and need
        // at least 17 bytes.
        EXPECT_GE(s.bytesPerRow * 8, s.width * s.bitsPerPixel);
    }
    const PltkImageSet* patterns = OrvPltkUtil::PatternSets(count);
    ASSERT_EQ(count, 9);
    for (int i = 0; i < count; ++i) {
        // In the pattern table the position is the identifier, unlike the file sets below, where
        // position 0 holds set 76.
        EXPECT_EQ(patterns[i].id, i);
        EXPECT_EQ(patterns[i].bytesPerRow * patterns[i].height, patterns[i].bytesPerImage);
    }
    EXPECT_EQ(OrvPltkUtil::PatternPalette(1, 3)[1], 0xFFFFFFFFu);
    EXPECT_EQ(OrvPltkUtil::PatternPalette(0, 0), nullptr);
    EXPECT_EQ(OrvPltkUtil::PatternPalette(7, 4), nullptr);  // four patterns in set 7
    EXPECT_NE(OrvPltkUtil::PatternPalette(8, 4), nullptr);
    const PltkFileSet* files = OrvPltkUtil::FileSets(count);
    ASSERT_EQ(count, 31);
    EXPECT_EQ(files[0].id, 76);
    EXPECT_STREQ(files[2].names[4], "oe_tide_far_4_down.png");
    EXPECT_STREQ(files[7].names[27], "oe_current_close_slr_night.png");

    OrvPltk pltk;  // the first renderer installs the sets
    EXPECT_TRUE(OrvPltk::ResourcesInstalled());
    Gr2D_RawImages raw{};
    ASSERT_EQ(pltk.GetContext()->GetBitmapInfo(98, raw), kGr2D_Ok);
    EXPECT_EQ(raw.width, 33);
    EXPECT_EQ(raw.height, 52);
    ASSERT_EQ(pltk.GetContext()->GetBitmapInfo(50, raw), kGr2D_Ok);
    EXPECT_EQ(raw.width, 32);
    EXPECT_EQ(raw.height, 28);
}

TEST(PltkUtil, ChangeBitmapColorReplacesBothNibbles) {
    const uint8_t source[] = {0x37, 0x77, 0x73, 0x00};
    uint8_t target[4] = {};
    // A byte holds two 4-bit pixels, tested separately: with 7 replaced by 2, 0x37 becomes 0x32,
    // 0x77 becomes 0x22 and 0x73 becomes 0x23.
    OrvPltkUtil::ChangeBitmapColor(source, 7, target, 2, 4);
    EXPECT_EQ(target[0], 0x32);
    EXPECT_EQ(target[1], 0x22);
    EXPECT_EQ(target[2], 0x23);
    EXPECT_EQ(target[3], 0x00);
    OrvPltkUtil::ChangeBitmapColor(source, 7, target, 2, 0);
    OrvPltkUtil::ChangeBitmapColor(nullptr, 7, target, 2, 4);

    // The wide path gives what a byte-by-byte walk gives: in place, apart,
    // and with the target overlapping the source on either side.
    std::vector<uint8_t> bytes(301);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    auto byteRule = [](uint8_t b) {
        const uint8_t hi = (b >> 4) == 0xA ? 0x3 : (b >> 4);
        const uint8_t lo = (b & 0x0F) == 0xA ? 0x3 : (b & 0x0F);
        return static_cast<uint8_t>((hi << 4) | lo);
    };
    // The source starts at index 50 and 200 bytes are converted. Shift 0 works in place, 300 is
    // clear of the source, and the others overlap it; the targets stay between index 10 and 549 of
    // the 701 bytes.
    for (std::ptrdiff_t shift : {0, 40, 300, 5, -5, -40}) {
        std::vector<uint8_t> buffer(bytes.size() + 400, 0);
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + 50);
        std::vector<uint8_t> expected = buffer;
        // The expected bytes come from a front-to-back walk that reads its own output. With shift
        // 5, byte 55 is written at i = 0 and read again at i = 5, so the first five bytes repeat
        // along the target. Working from a temporary copy of the source would give another result.
        for (int i = 0; i < 200; ++i) expected[50 + shift + i] = byteRule(expected[50 + i]);
        OrvPltkUtil::ChangeBitmapColor(buffer.data() + 50, 0xA, buffer.data() + 50 + shift, 3, 200);
        EXPECT_EQ(buffer, expected) << shift;
    }
}

TEST(PltkUtil, ColourBlends) {
    EXPECT_EQ(OrvPltkUtil::GetLinearInterpolatedColor(0, 10, 0x00102030u, 0x00FFFFFFu),
              0xFF102030u);
    EXPECT_EQ(OrvPltkUtil::GetLinearInterpolatedColor(-3, 10, 0x00102030u, 0x00FFFFFFu),
              0xFF102030u);
    EXPECT_EQ(OrvPltkUtil::GetLinearInterpolatedColor(10, 10, 0x00000000u, 0x00FF8040u),
              0xFFFF8040u);
    // Half of 0xFF is 127.5, cut to 0x7F. The inputs have an alpha of 0, and the result is opaque
    // all the same.
    EXPECT_EQ(OrvPltkUtil::GetLinearInterpolatedColor(5, 10, 0x00000000u, 0x00FF8040u),
              0xFF7F4020u);
    EXPECT_EQ(OrvPltkUtil::GetLinearInterpolatedColor(5, 0, 0x00000000u, 0x00FF8040u), 0xFF000000u);
    EXPECT_EQ(OrvPltkUtil::GetLogInterpolatedColor(0, 10, 0x00000000u, 0x00FFFFFFu), 0xFF000000u);
    EXPECT_EQ(OrvPltkUtil::GetLogInterpolatedColor(10, 10, 0x00000000u, 0x00FFFFFFu), 0xFFFFFFFFu);
    // Past the end, this OrvPltk function goes on beyond the second colour: 0x80 times 2 is 256,
    // held at 255.
    EXPECT_EQ(OrvPltk::GetLinearInterpolatedColor(20, 10, 0u, 0x00808080u), 0xFFFFFFFFu);
    EXPECT_EQ(OrvPltkUtil::GetInterpolatedColor(0.5, 0xFF000000u, 0xFF0000FFu), 0xFF00007Fu);
    // NaN fails ordinary comparisons, so a plain limit check could let it through; the first
    // colour is expected instead.
    EXPECT_EQ(OrvPltkUtil::GetInterpolatedColor(NAN, 0xFF000000u, 0xFF0000FFu), 0xFF000000u);
}

TEST(PltkUtil, DepthSettingTestsAndPhotoOverlayColour) {
    OrvPltk pltk;
    const PltkConstDatabase& s = pltk.GetSettings();
    EXPECT_FALSE(OrvPltkUtil::IsFishingRangeExpanded(s));
    EXPECT_FALSE(OrvPltkUtil::IsShallowDepthRangeExpanded(s));
    EXPECT_TRUE(OrvPltkUtil::IsSafetyContourExpanded(s));  // 20 with a top of 20
    // A strip of no width still counts for the shallow range, but not as a fishing range.
    pltk.SetDepthStrip(2.0f, 2.0f);
    EXPECT_TRUE(OrvPltkUtil::IsShallowDepthRangeExpanded(s));
    EXPECT_FALSE(OrvPltkUtil::IsFishingRangeEnabled(s));
    pltk.SetDepthStrip(2.0f, 6.0f);
    EXPECT_TRUE(OrvPltkUtil::IsFishingRangeExpanded(s));
    EXPECT_TRUE(OrvPltkUtil::IsFishingRangeEnabled(s));
    pltk.DepthRangeBehaviour(0);
    EXPECT_FALSE(OrvPltkUtil::IsFishingRangeEnabled(s));

    const Color marked = s.palette[58];
    const Color feature(0xFF123456u);
    struct Case {
        const char* name;
        DetailOption multi;
        DetailOption range;
        double depth;
        bool changed;
    };
    PltkDepthShadingRanges ranges;
    ranges.AddRange({Color(1), Color(2), 3.0f, 5.0f});
    ranges.AddRange({Color(1), Color(2), 8.0f, 9.0f});
    pltk.SetMultiDepthShadingRanges(ranges);
    // A new renderer has mode 1, whose bit 0 would stop the marking, so the rows below need mode
    // 0.
    pltk.SetDrawDepthAreas(0);
    // The two switches choose the rule. With multi-range shading on, 6.0 lies between the ranges 3
    // to 5 and 8 to 9 and is marked, while 25 is deeper than the safety depth of 20 and is kept.
    // The strip rows compare with its start of 2, so 1.5 is marked and 2.5 kept. With both
    // switches off, 19 is marked for being under 20.
    const Case kCases[] = {
        {"shallow, inside a range", 1, 0, 8.5, false},
        {"shallow, outside the ranges", 1, 0, 6.0, true},
        {"range end is outside", 1, 0, 5.0, true},
        {"deeper than the safety depth", 1, 0, 25.0, false},
        {"strip threshold", 0, 1, 1.5, true},
        {"strip threshold, deeper", 0, 1, 2.5, false},
        {"safety depth", 0, 0, 19.0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pltk.MultiDepthShadingBehaviour(c.multi);
        pltk.DepthRangeBehaviour(c.range);
        Color colour = feature;
        pltk.UpdateColorForPhotoOverlay(c.depth, colour);
        EXPECT_EQ(colour, c.changed ? marked : feature);
    }
    // Bit 0 of the depth-area mode turns the marking off.
    pltk.SetDrawDepthAreas(1);
    Color colour = feature;
    pltk.UpdateColorForPhotoOverlay(1.0, colour);
    EXPECT_EQ(colour, feature);
}

class PltkUtilDrawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pltk_.ClearContext(engine_, Color(kGround))); }
    static constexpr uint32_t kGround = 0xFFFFFFFFu;
    // engine_ and image_ are initialised from pltk_, so it must stay declared before them.
    OrvPltk pltk_{128, 64, PixelFormat::Argb8888, true, 1};
    Orv2DEngine* engine_ = pltk_.GetContext();
    OrvImage& image_ = *pltk_.GetImage();
};

TEST_F(PltkUtilDrawing, PrepareGLSelectsAPatternOnlyForARealOne) {
    // The pair 0, 0 and a negative index both give a solid fill, which covers the 8192 pixels. The
    // pair 0, 2 further down does select a pattern, so some ground shows through.
    for (auto [set, index] : {std::pair{0, 0}, std::pair{1, -1}}) {
        ASSERT_TRUE(OrvPltkUtil::PrepareGLForDrawing(engine_, 0, 1, 0xFFFF0000u, set, index));
        engine_->FillRectangle(0, 0, 128, 64);
        EXPECT_EQ(Drawn(image_, kGround).n, 128 * 64) << set << "," << index;
        pltk_.ClearContext(engine_, Color(kGround));
    }
    pltk_.SetBitmapPalette(engine_);
    ASSERT_TRUE(OrvPltkUtil::PrepareGLForDrawing(engine_, 0, 3, 0xFFFF0000u, 0, 2));
    engine_->FillRectangle(0, 0, 128, 64);
    const int patterned = Drawn(image_, kGround).n;
    EXPECT_GT(patterned, 0);
    EXPECT_LT(patterned, 128 * 64);
    ASSERT_TRUE(OrvPltkUtil::ResetGL(engine_));
}

TEST_F(PltkUtilDrawing, OrientedNameReadsLeftToRightEitherWay) {
    const int font = pltk_.GetWindowInfo().fonts[3];
    const UNI::String text("AB");
    ASSERT_TRUE(OrvPltkUtil::DrawOrientedName(engine_, font, Line({{10, 30}, {110, 30}}), text,
                                              0xFF000000u));
    const Box forward = Drawn(image_, kGround);
    ASSERT_GT(forward.n, 0);
    pltk_.ClearContext(engine_, Color(kGround));
    // The same line with its ends swapped. The two boxes may differ by up to 3 pixels, which
    // leaves room for rounding along the opposite direction.
    ASSERT_TRUE(OrvPltkUtil::DrawOrientedName(engine_, font, Line({{110, 30}, {10, 30}}), text,
                                              0xFF000000u));
    const Box backward = Drawn(image_, kGround);
    EXPECT_NEAR(backward.x0, forward.x0, 3);
    EXPECT_NEAR(backward.x1, forward.x1, 3);
    EXPECT_NEAR(backward.y0, forward.y0, 3);
    EXPECT_NEAR(backward.y1, forward.y1, 3);
    EXPECT_FALSE(OrvPltkUtil::DrawOrientedName(engine_, font, Line({{10, 30}}), text, 0));
    EXPECT_FALSE(OrvPltkUtil::DrawOrientedName(nullptr, font, Line({{10, 30}, {9, 9}}), text, 0));
}

TEST_F(PltkUtilDrawing, OrientedNameOnMoreThanSixtyFourSegmentsStaysInItsArrays) {
    // 63 segments of the full buffer, each long enough to take the name
    // only every other one; then a count claiming far more.
    mapdata2_tag line{};
    // x jumps between 4 and 124, and y climbs from 2 to 61 before it starts again, so the points
    // stay inside the image.
    for (int i = 0; i < 64; ++i) {
        line.data[line.count++] = (i % 2) * 120 + 4;
        line.data[line.count++] = 2 + i % 60;
    }
    const int font = pltk_.GetWindowInfo().fonts[1];
    EXPECT_TRUE(OrvPltkUtil::DrawOrientedName(engine_, font, line, UNI::String("x"), 0xFF000000u));
    line.count = 100000;
    EXPECT_TRUE(OrvPltkUtil::DrawOrientedName(engine_, font, line, UNI::String("x"), 0xFF000000u));
    EXPECT_TRUE(OrvPltkUtil::DrawOrientedNameAndIcon(engine_, font, line, UNI::String("x"),
                                                     0xFF000000u, PltkGroupIcon{}));
}

TEST_F(PltkUtilDrawing, SpacedArrowsEndForAnySpacing) {
    const mapdata2_tag line = Line({{4, 30}, {124, 30}});
    // A walk that advances by 0 or less would not reach the end of the line, so returning at all
    // is part of the test.
    for (int spacing : {0, -1, -1000}) {
        pltk_.ClearContext(engine_, Color(kGround));
        EXPECT_TRUE(OrvPltkUtil::DrawSpacedArrowsOverLine(engine_, 6, line, 0xFF000000u, spacing));
    }
    const int one = Drawn(image_, kGround).n;
    EXPECT_GT(one, 0);
    pltk_.ClearContext(engine_, Color(kGround));
    EXPECT_TRUE(OrvPltkUtil::DrawSpacedArrowsOverLine(engine_, 6, line, 0xFF000000u, 20));
    // The line is 120 long, so a spacing of 20 leaves room for about six arrows; three times the
    // earlier count is a loose lower limit.
    EXPECT_GT(Drawn(image_, kGround).n, 3 * one);
    pltk_.ClearContext(engine_, Color(kGround));
    EXPECT_TRUE(OrvPltkUtil::DrawArrowOverLine(engine_, 6, line, 0xFF000000u));
    EXPECT_GT(Drawn(image_, kGround).n, 0);
    EXPECT_FALSE(OrvPltkUtil::DrawSpacedArrowsOverLine(engine_, 6, Line({{1, 1}}), 0, 5));
}

TEST_F(PltkUtilDrawing, IconsAtPointsAndAlongLines) {
    PltkBitmapInfo info{52, 1, 1, 1};
    const Gr2D_Point pivot{9, 10};
    pltk_.SetBitmapPalette(engine_);
    ASSERT_TRUE(OrvPltkUtil::DrawIcon(engine_, {64, 32}, &pivot, info, 1, 0xFFC0C0C0u));
    const Box icon = Drawn(image_, kGround);
    EXPECT_GT(icon.n, 0);
    EXPECT_LE(icon.x1 - icon.x0, 19);
    pltk_.ClearContext(engine_, Color(kGround));
    PltkGroupIcon group{9, 10, 52, 2, 1, 1};
    EXPECT_TRUE(OrvPltkUtil::DrawCentredIcon(engine_, Line({{4, 30}, {124, 30}}), group));
    EXPECT_GT(Drawn(image_, kGround).n, 0);
    group.index = 255;
    EXPECT_FALSE(OrvPltkUtil::DrawCentredIcon(engine_, Line({{4, 30}, {124, 30}}), group));

    PltkGroupIcon four[4] = {
        {0, 0, 62, 1, 1, 1}, {0, 0, 62, 2, 1, 1}, {0, 0, 62, 3, 1, 1}, {0, 0, 62, 4, 1, 1}};
    // The pivots start at 0, 0 and are written into the caller's array, so the icons are both
    // input and output.
    OrvPltkUtil::UpdateONSPivotPoint(engine_, four, 3);
    EXPECT_EQ(four[1].pivotX, 15);
    EXPECT_EQ(four[2].pivotX, 7);
    EXPECT_EQ(four[2].pivotY, 15);
    EXPECT_TRUE(OrvPltkUtil::DrawUptoFourIcon(engine_, Line({{4, 30}, {124, 30}}), four, 4));
    EXPECT_EQ(four[3].pivotY, 15);
    EXPECT_FALSE(OrvPltkUtil::DrawUptoFourIcon(engine_, Line({{4, 30}, {124, 30}}), four, 5));
}

}  // namespace
