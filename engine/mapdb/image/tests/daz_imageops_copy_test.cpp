// Copies of one image's rectangle into another: unscaled, nearest and
// bilinear, with the rectangles clipped first.

#include <gtest/gtest.h>

#include <vector>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_copy.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/rect.h"
#include "engine/mapdb/image/tests/daz_imageops_test_util.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::GetPixel;
using Velmarsh::Daz::Image::GetPixel24;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::PutPixel;
using Velmarsh::Daz::Image::Rect;
using Interpolation = Image::InterpolationMode;

using daz_imageops_test::Empty;

// Opaque, with red = column and green = row.
Image Ramp(int w, int h, PixelFormat f = PixelFormat::Argb8888) {
    // A pixel's colour names the place it came from, so a test can tell which source pixel was
    // sampled. The & 0xFF makes the ramp repeat after 256 columns or rows.
    Image argb = Empty(w, h, PixelFormat::Argb8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            PutPixel<uint32_t>(
                argb, x, y,
                Color(0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8));
    if (f == PixelFormat::Argb8888) return argb;
    Image other = Empty(w, h, f);
    other.Convert(argb);
    return other;
}

// Serves depths 2, 3 and 4. An indexed image must not be passed, since the last branch reads
// 32-bit units.
uint32_t ArgbAt(const Image& image, int x, int y) {
    Color c;
    if (image.depth == 3)
        GetPixel24(image, x, y, c);
    else if (image.depth == 2)
        GetPixel<uint16_t>(image, x, y, c);
    else
        GetPixel<uint32_t>(image, x, y, c);
    return c.argb;
}

// On a Ramp this is the source column that was sampled, as long as the source is at most 256 wide.
int RedAt(const Image& image, int x, int y) { return int((ArgbAt(image, x, y) >> 16) & 0xFF); }

TEST(DazImageOpsCopy, Unscaled_CopiesRowsAndConvertsOtherFormats) {
    const Image source = Ramp(8, 8);
    for (PixelFormat f : {PixelFormat::Argb8888, PixelFormat::Rgb888, PixelFormat::Abgr8888}) {
        SCOPED_TRACE(int(f));
        Image target = Empty(8, 8, f);
        target.Fill(Color(0xFF0000FFu));
        ASSERT_TRUE(
            source.Copy(Rect(2, 3, 4, 2), target, Rect(1, 1, 4, 2), Interpolation::Nearest));
        // Target (1, 1) takes source (2, 3) and target (4, 2) takes (5, 4), the opposite corners
        // of the 4x2 rectangle. The blue at (0, 0) and (5, 1) shows that nothing is written
        // outside it.
        EXPECT_EQ(ArgbAt(target, 1, 1), 0xFF020300u);
        EXPECT_EQ(ArgbAt(target, 4, 2), 0xFF050400u);
        EXPECT_EQ(ArgbAt(target, 0, 0), 0xFF0000FFu);
        EXPECT_EQ(ArgbAt(target, 5, 1), 0xFF0000FFu);
    }
}

TEST(DazImageOpsCopy, Centred_MovesRightAndUp) {
    const Image source = Ramp(2, 2);
    Image target = Empty(6, 6, PixelFormat::Argb8888);
    target.Fill(Color(0));
    // The centred corner is (6 - 2) / 2 = 2 on both axes. A positive second offset is subtracted
    // from y, so the picture lands at (3, 1).
    ASSERT_TRUE(source.Copy(target, 1, 1, Interpolation::Linear));
    // Centred at (2, 2), then one right and one up.
    EXPECT_EQ(ArgbAt(target, 3, 1), 0xFF000000u);
    EXPECT_EQ(ArgbAt(target, 4, 2), 0xFF010100u);
    EXPECT_EQ(ArgbAt(target, 2, 2), 0u);
}

TEST(DazImageOpsCopy, Nearest_HalvingSamplesEveryOtherColumn) {
    const Image source = Ramp(256, 256);
    Image target = Empty(128, 128, PixelFormat::Argb8888);
    ASSERT_TRUE(source.Copy(Rect(0, 0, 256, 256), target, Interpolation::Nearest));
    for (int x : {0, 1, 2, 63, 127}) EXPECT_EQ(RedAt(target, x, 5), 2 * x);
}

TEST(DazImageOpsCopy, Linear_HalvingBlendsNeighbourPairs) {
    const Image source = Ramp(256, 256);
    Image target = Empty(128, 128, PixelFormat::Argb8888);
    ASSERT_TRUE(source.Copy(Rect(0, 0, 256, 256), target, Interpolation::Linear));
    // Column 0 reads columns 0 and 1 at 0.5 each: 0.5, truncated.
    EXPECT_EQ(RedAt(target, 0, 0), 0);
    // Column 1: 2 - 0.5 = 1.5 -> columns 1 and 2 at 0.5: 1.5, truncated.
    EXPECT_EQ(RedAt(target, 1, 0), 1);
    // Column 10 reads at 2 * 10 - 0.5 = 19.5, half of column 19 and half of 20, and 19.5 is
    // truncated to 19.
    EXPECT_EQ(RedAt(target, 10, 0), 19);
    EXPECT_EQ(ArgbAt(target, 10, 0) >> 24, 0xFFu);
}

TEST(DazImageOpsCopy, Nearest_ThreeIntoTwoColumns) {
    Image source = Ramp(3, 1);
    Image target = Empty(2, 1, PixelFormat::Argb8888);
    // The loop is called directly here, so the caller has to pass accessors that match the depths
    // of both images.
    ASSERT_TRUE(Velmarsh::Daz::Image::NearestCopy(source, Rect(0, 0, 3, 1), target,
                                                  Rect(0, 0, 2, 1), &GetPixel<uint32_t>,
                                                  &PutPixel<uint32_t>));
    EXPECT_EQ(RedAt(target, 0, 0), 0);
    EXPECT_EQ(RedAt(target, 1, 0), 1);  // 393216 >> 18
}

TEST(DazImageOpsCopy, Nearest_WideSourcesDoNotOverflowTheStep) {
    // 10000 columns into 1: a 32-bit step of 10000 x 2^18 would wrap.
    const int w = 10000;
    Image source = Empty(w, 1, PixelFormat::Rgb565);
    source.Fill(Color(0xFF00FF00u));
    Image target = Empty(4, 1, PixelFormat::Rgb565);
    // Blue beforehand makes a pixel that was not written stand out from the copied green.
    target.Fill(Color(0xFF0000FFu));
    ASSERT_TRUE(source.Copy(Rect(0, 0, w, 1), target, Rect(0, 0, 4, 1), Interpolation::Nearest));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(ArgbAt(target, x, 0), 0xFF00FC00u);

    // And the other way: 1 column into many, rows through a wide rectangle.
    Image wide = Empty(w, 2, PixelFormat::Argb8888);
    ASSERT_TRUE(Ramp(1, 2).Copy(Rect(0, 0, 1, 2), wide, Interpolation::Nearest));
    // The last of 10000 columns must still sample source column 0; the green of 1 comes from
    // source row 1.
    EXPECT_EQ(ArgbAt(wide, w - 1, 1), 0xFF000100u);
}

TEST(DazImageOpsCopy, Adjust_LargeRectanglesKeepTheirProportion) {
    // A paired width of 20000 times 2^18 does not fit 32 bits.
    Rect source(-100, 0, 10000, 10);
    Rect destination(0, 0, 20000, 10);
    // The source loses 100 columns on the left and is cut to 5000 on the right. The destination is
    // twice as wide, so it moves in by 200 and shrinks to 5000 * 2 = 10000.
    ASSERT_TRUE(source.adjust(destination, 5000, 10));
    EXPECT_EQ(source, Rect(0, 0, 5000, 10));
    EXPECT_EQ(destination, Rect(200, 0, 10000, 10));
}

TEST(DazImageOpsCopy, Clipping_OutsideTheImagesFails) {
    const Image source = Ramp(4, 4);
    Image target = Empty(4, 4, PixelFormat::Argb8888);
    // The source rectangle starts one column past the last, so nothing is left after clipping. In
    // the next call the destination spans columns -2 and -1 and is lost in the same way.
    EXPECT_FALSE(source.Copy(Rect(4, 0, 2, 2), target, Rect(0, 0, 2, 2), Interpolation::Linear));
    EXPECT_FALSE(source.Copy(Rect(0, 0, 2, 2), target, Rect(-2, 0, 2, 2), Interpolation::Linear));
    EXPECT_FALSE(source.Copy(Rect(0, 0, 2, 2), target, Rect(0, 0, 3, 3),
                             Interpolation(5)));  // scaled, unknown mode
    Image indexed = Empty(4, 4, PixelFormat::Indexed8);
    // Scaling 4x4 to 2x2 needs a pixel writer for the target, and an indexed target is refused.
    EXPECT_FALSE(source.Copy(Rect(0, 0, 4, 4), indexed, Rect(0, 0, 2, 2), Interpolation::Nearest));
    // The exported loops refuse rectangles their images do not hold.
    EXPECT_FALSE(
        Velmarsh::Daz::Image::ImageCopy(source, Rect(2, 2, 4, 4), target, Rect(0, 0, 4, 4)));
    // Image::Copy would clip these rectangles, but the loops themselves do not: a destination 5
    // wide in an image of 4 is refused outright.
    EXPECT_FALSE(Velmarsh::Daz::Image::BilinearCopy(source, Rect(0, 0, 4, 4), target,
                                                    Rect(0, 0, 5, 4), &GetPixel<uint32_t>,
                                                    &PutPixel<uint32_t>));
}

TEST(DazImageOpsCopy, Scaled_ServesEveryDepthPair) {
    const PixelFormat kFormats[] = {PixelFormat::Rgb565, PixelFormat::Rgb888,
                                    PixelFormat::Bgra8888};
    for (PixelFormat from : kFormats)
        for (PixelFormat to : kFormats)
            for (Interpolation mode : {Interpolation::Nearest, Interpolation::Linear}) {
                SCOPED_TRACE(testing::Message()
                             << int(from) << " to " << int(to) << " mode " << int(mode));
                Image source = Empty(8, 8, from);
                // Red 0xF8 fits the 5 bits of Rgb565 exactly, and blending equal neighbours
                // changes nothing, so one value is expected for the 3 * 3 * 2 = 18 combinations.
                source.Fill(Color(0xFFF80000u));
                Image target = Empty(4, 4, to);
                ASSERT_TRUE(source.Copy(Rect(0, 0, 8, 8), target, mode));
                EXPECT_EQ(ArgbAt(target, 3, 3), 0xFFF80000u);
            }
}

}  // namespace
