/*
 * Compares the map's image and Mercator helpers with values worked out by hand. The transform and
 * projection cases are pure arithmetic on small numbers. The image cases wrap local pixel buffers
 * in an engine image, convert it to a bitmap or host image and compare the resulting 32-bit words,
 * including what the conversion writes back into the source. The blur is checked twice, through
 * its integer kernel and through its effect on a finished image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/mapdb/image/image.h"

namespace {

using host::AffineTransform;
using Velmarsh::Daz::Image::PixelFormat;

// The scales are lengths of transformed axes, not entries of the matrix. In the scaled quarter
// turn both diagonal entries are about 0, yet each scale has to come out as 2 and the angle has to
// stay a quarter turn.
TEST(OrviCGUtilitiesTest, AnglesAndScalesOfTransforms) {
    struct Case {
        const char* name;
        AffineTransform t;
        double angle;
        double xScale;
        double yScale;
    };
    // The arctangent of 1 is an eighth of a turn, so twice that is a quarter turn in radians.
    const double quarter = std::atan(1.0) * 2;
    const Case cases[] = {
        {"identity", AffineTransform::identity(), 0, 1, 1},
        {"quarter turn", AffineTransform::rotation(quarter), quarter, 1, 1},
        {"half turn", {-1, 0, 0, -1, 0, 0}, 3.141592654, 1, 1},
        {"scaled", AffineTransform::scale(2, 3), 0, 2, 3},
        {"scaled quarter turn",
         AffineTransform::rotation(quarter).concat(AffineTransform::scale(2, 2)), quarter, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(OrviCGUtilities::getAngleForTransform(c.t), c.angle, 1e-6);
        EXPECT_NEAR(OrviCGUtilities::getXscaleFactorForTranform(c.t), c.xScale, 1e-6);
        EXPECT_NEAR(OrviCGUtilities::getYscaleFactorForTranform(c.t), c.yScale, 1e-6);
    }
}

// The weights are whole numbers meant to total 10000. With n = 3 there are nine of them, each cut
// by less than one, so the sum lies between 9991 and 10000.
TEST(OrviCGUtilitiesTest, BlurKernelSumsToAtMostTenThousand) {
    for (int n : {1, 3, 5, 9}) {
        SCOPED_TRACE(n);
        std::vector<std::int16_t> kernel(static_cast<std::size_t>(n * n), -1);
        ASSERT_EQ(CalculateGaussianBlurKernel(n, 1.5f, kernel.data()), 1);
        const int sum = std::accumulate(kernel.begin(), kernel.end(), 0);
        EXPECT_LE(sum, 10000);
        EXPECT_GE(sum, 10000 - n * n);  // each weight loses less than one to truncation
        EXPECT_EQ(kernel[0], kernel[kernel.size() - 1]);  // symmetric
        EXPECT_GE(kernel[kernel.size() / 2], kernel[0]);  // the centre weighs most
    }
    // An even size has no centre cell. It is refused with 0, and the caller's buffer keeps its
    // contents.
    std::int16_t untouched[4] = {7, 7, 7, 7};
    EXPECT_EQ(CalculateGaussianBlurKernel(2, 1.0f, untouched), 0);
    EXPECT_EQ(untouched[0], 7);
}

// Words read as alpha, red, green, blue, and short channels are shifted up without filling the low
// bits: five bits of 31 give 0xF8, six bits of 63 give 0xFC. In Xrgb1555 the top bit selects alpha
// 0xFF or 0, but 0xFFFF comes out transparent and loses that bit in the source. In Argb4444 a
// colour nibble 8 gives 0x80 while alpha F gives 0xFF, and a pixel with alpha 0 is cleared to zero
// in both places.
TEST(OrviCGUtilitiesTest, PixelConversionsGiveTheirWords) {
    struct Case {
        PixelFormat format;
        std::uint16_t source;
        std::uint32_t word;
        std::uint16_t sourceAfter;
    };
    const Case cases[] = {
        {PixelFormat::Rgb565, 0xF800, 0xFFF80000u, 0xF800},
        {PixelFormat::Rgb565, 0x07E0, 0xFF00FC00u, 0x07E0},
        {PixelFormat::Xrgb1555, 0x801F, 0xFF0000F8u, 0x801F},
        {PixelFormat::Xrgb1555, 0x001F, 0x000000F8u, 0x001F},
        {PixelFormat::Xrgb1555, 0xFFFF, 0x00F8F8F8u, 0x7FFF},
        {PixelFormat::Argb4444, 0xF84C, 0xFF8040C0u, 0xF84C},
        {PixelFormat::Argb4444, 0x0FFF, 0x00000000u, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.format) << " " << c.source);
        // A local copy, because the conversion can write through the address given to the image
        // and the table is constant.
        std::uint16_t pixel = c.source;
        Velmarsh::Daz::Image::Image image(1, 1, c.format, &pixel, sizeof pixel, false);
        const auto bitmap = OrviCGUtilities::createBitmapFromOrvImage(image);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->pixels[0], c.word);
        EXPECT_EQ(pixel, c.sourceAfter);
    }
    std::uint32_t argb = 0x80402010u;
    Velmarsh::Daz::Image::Image wide(1, 1, PixelFormat::Argb8888, &argb, sizeof argb, false);
    EXPECT_EQ(OrviCGUtilities::createBitmapFromOrvImage(wide)->pixels[0], 0x80402010u);
    // An Indexed8 image is refused by both functions, which return an empty result.
    std::uint8_t index = 3;
    Velmarsh::Daz::Image::Image indexed(1, 1, PixelFormat::Indexed8, &index, 1, false);
    EXPECT_FALSE(OrviCGUtilities::createBitmapFromOrvImage(indexed));
    EXPECT_FALSE(OrviCGUtilities::createCGImageFromOrvImage(indexed));
}

TEST(OrviCGUtilitiesTest, HostImagesKeepTheBitmapsWords) {
    std::uint16_t pixels[2] = {0xF84C, 0x8421};
    Velmarsh::Daz::Image::Image image(2, 1, PixelFormat::Argb4444, pixels, sizeof pixels, false);
    const host::ImageRef made = OrviCGUtilities::createCGImageFromOrvImage(image);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->pixelLayout(), host::ImagePixelLayout::PremultipliedARGB32);
    std::uint32_t words[2] = {};
    // Two pixels of four bytes, so the row has no padding. The copy below relies on this size.
    ASSERT_EQ(made->pixels().size(), sizeof words);
    std::memcpy(words, made->pixels().data(), sizeof words);
    // The second source pixel, 0x8421, becomes 0x88402010: alpha 8 is doubled to 0x88, while 4, 2
    // and 1 become 0x40, 0x20 and 0x10.
    EXPECT_EQ(words[0], 0xFF8040C0u);
    EXPECT_EQ(words[1], 0x88402010u);
    // Read as straight colour: 0x40 / 0x88 of full red.
    EXPECT_EQ(made->pixelAt(1, 0).red8(), 120);
    EXPECT_EQ(made->pixelAt(1, 0).alpha8(), 0x88);
    // Blurred like any other image.
    EXPECT_TRUE(OrviCGUtilities::applyGaussianBlurOnImage(made, 1, 1.0));
}

// The square spans 512 units over 256 points, so a point is 2 units, and y grows southwards. The
// north-west corner is (1000 - 256, 2000 + 256) = (744, 2256) and lands on (0, 0); (1100, 1900)
// lands on (178, 178) and has to survive the way back exactly.
TEST(OrviCGUtilitiesTest, MercatorAndViewPoints) {
    const OrviMercatorSquare square{{1000, 2000}, 512};
    const host::Size space{256, 256};
    const host::Point corner =
        OrviCGUtilities::mercatorPoint2CGPoint({744, 2256}, square, space, true);
    EXPECT_EQ(corner, (host::Point{0, 0}));
    const OrviMercatorPoint p{1100, 1900};
    const host::Point q = OrviCGUtilities::mercatorPoint2CGPoint(p, square, space, false);
    EXPECT_EQ(OrviCGUtilities::CGPoint2MercatorPoint(q, square, space), p);
    // Near the 180th meridian a point east of it shows next to a square just west of it.
    const OrviMercatorSquare west{{-20038000, 0}, 1000};
    const host::Rect rect{{0, 0}, {100, 100}};
    // One world width, 40076600, is taken off first: 20038250 becomes -20038350, which is 350
    // units west of the centre. At 10 units a point that is 35 points left of 50, so about 15.
    const host::Point placed = OrviCGUtilities::convertMercatorPoint({20038250, 0}, west, rect);
    EXPECT_NEAR(placed.x, 50 + (20038250.0 - 40076600 + 20038000) / 10, 1);
    EXPECT_EQ(OrviCGUtilities::convertPoint({50, 50}, rect, west), west.center);
}

// Averaging equal colours gives the same colour. The tolerance of 0.02, about five of 255 levels,
// leaves room for truncated weights and rounding, and the pixel is taken from the middle, away
// from the edges.
TEST(OrviCGUtilitiesTest, BlurKeepsAFlatImageFlat) {
    const host::ImageRef flat = host::Image::filled(8, 8, host::Color::rgba(0.2, 0.4, 0.6, 1.0));
    const host::ImageRef blurred = OrviCGUtilities::applyGaussianBlurOnImage(flat, 2, 1.5);
    ASSERT_TRUE(blurred);
    const host::Color centre = blurred->pixelAt(4, 4);
    const host::Color original = flat->pixelAt(4, 4);
    EXPECT_NEAR(centre.red, original.red, 0.02);
    EXPECT_NEAR(centre.alpha, original.alpha, 0.02);
}

}  // namespace
