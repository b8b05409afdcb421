#include "app/ui/image_utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/graphics/host_image.h"
#include "host/view/host_color.h"
#include "host/view/host_geometry.h"
#include "host/window/host_screen.h"

namespace image_utilities_test {
namespace {

using host::Color;
using host::Image;
using host::ImageOrientation;
using host::ImageRef;
using host::Point;
using host::Size;

const ImageOrientation kAllOrientations[] = {
    ImageOrientation::Up,           ImageOrientation::Down,          ImageOrientation::Left,
    ImageOrientation::Right,        ImageOrientation::UpMirrored,    ImageOrientation::DownMirrored,
    ImageOrientation::LeftMirrored, ImageOrientation::RightMirrored,
};

bool IsQuarterTurn(ImageOrientation o) {
    return o == ImageOrientation::Left || o == ImageOrientation::Right ||
           o == ImageOrientation::LeftMirrored || o == ImageOrientation::RightMirrored;
}

// Four quadrants of plain colours: red, green over blue, white.
const Color kQuadrantColors[4] = {Color::rgba8(255, 0, 0), Color::rgba8(0, 255, 0),
                                  Color::rgba8(0, 0, 255), Color::rgba8(255, 255, 255)};

ImageRef Quadrants(int width, int height, ImageOrientation o, double scale = 1.0) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color& c = kQuadrantColors[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            pixels.push_back(static_cast<std::uint8_t>(c.red * 255));
            pixels.push_back(static_cast<std::uint8_t>(c.green * 255));
            pixels.push_back(static_cast<std::uint8_t>(c.blue * 255));
            pixels.push_back(255);
        }
    }
    return Image::fromRGBA(width, height, std::move(pixels), scale, o);
}

// Each pixel names its own position: red = x, green = y.
ImageRef PositionCoded(int width, int height, double scale, ImageOrientation o) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
        }
    }
    return Image::fromRGBA(width, height, std::move(pixels), scale, o);
}

::testing::AssertionResult SameColor(const Color& actual, const Color& expected) {
    const double worst =
        std::max({std::abs(actual.red - expected.red), std::abs(actual.green - expected.green),
                  std::abs(actual.blue - expected.blue), std::abs(actual.alpha - expected.alpha)});
    if (worst <= 2.0 / 255.0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rgba(" << actual.red << ", " << actual.green << ", " << actual.blue << ", "
           << actual.alpha << ") instead of rgba(" << expected.red << ", " << expected.green << ", "
           << expected.blue << ", " << expected.alpha << ")";
}

// The upright turn's table as the platform states it: where a point (x, y)
// of the drawn rectangle goes in a context of w by h whose y points up.
Point UprightTableEntry(ImageOrientation o, double x, double y, double w, double h) {
    switch (o) {
        case ImageOrientation::Up:
            return {x, y};
        case ImageOrientation::Down:
            return {w - x, h - y};
        case ImageOrientation::Left:
            return {w - y, x};
        case ImageOrientation::Right:
            return {y, h - x};
        case ImageOrientation::UpMirrored:
            return {w - x, y};
        case ImageOrientation::DownMirrored:
            return {x, h - y};
        case ImageOrientation::LeftMirrored:
            return {w - y, h - x};
        case ImageOrientation::RightMirrored:
            return {y, x};
    }
    return {x, y};
}

class ImageUtilitiesTest : public testing::Test {
protected:
    void SetUp() override {
        host::ScreenMetrics metrics;
        metrics.scale = 3;
        host::Screen::main().setMetrics(metrics);
    }
    void TearDown() override { host::Screen::main().resetToDevice(); }
};

TEST_F(ImageUtilitiesTest, FixOrientationFollowsTheTableForEveryOrientation) {
    constexpr int W = 40;
    constexpr int H = 24;
    for (ImageOrientation o : kAllOrientations) {
        const ImageRef source = Quadrants(W, H, o);
        const ImageRef upright = brisel::FixOrientation(source);
        ASSERT_NE(upright, nullptr);
        if (o == ImageOrientation::Up) {
            EXPECT_EQ(upright, source) << "an upright image is returned itself";
            continue;
        }
        const double w = IsQuarterTurn(o) ? H : W;
        const double h = IsQuarterTurn(o) ? W : H;
        EXPECT_EQ(upright->pixelWidth(), w);
        EXPECT_EQ(upright->pixelHeight(), h);
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
        EXPECT_EQ(upright->scale(), 1.0);
        // Each quadrant's centre: stored (u, v) is the drawn rectangle's
        // (u, H - v) in a context of y up; the table sends it to (X, Y),
        // which is the pixel row h - Y counted from the top.
        for (int q = 0; q < 4; ++q) {
            const double u = (q % 2 == 0 ? 0.25 : 0.75) * W;
            const double v = (q < 2 ? 0.25 : 0.75) * H;
            const Point p = UprightTableEntry(o, u, H - v, w, h);
            EXPECT_TRUE(
                SameColor(upright->pixelAt(static_cast<int>(p.x), static_cast<int>(h - p.y)),
                          kQuadrantColors[q]))
                << "orientation " << static_cast<int>(o) << ", quadrant " << q;
        }
        // And pixel for pixel what the platform shows for that orientation.
        const ImageRef shown = source->normalized();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_TRUE(SameColor(upright->pixelAt(x, y), shown->pixelAt(x, y)))
                    << "orientation " << static_cast<int>(o) << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(ImageUtilitiesTest, FixOrientationMakesOnePixelPerPointWhateverTheScale) {
    // A right-turned bitmap of 40 by 30 pixels shows 30 by 40 points.
    const ImageRef plain = brisel::FixOrientation(Quadrants(40, 30, ImageOrientation::Right));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->pixelWidth(), 30);
    EXPECT_EQ(plain->pixelHeight(), 40);
    const ImageRef doubled =
        brisel::FixOrientation(Quadrants(40, 30, ImageOrientation::Right, 2.0));
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->pixelWidth(), 15);
    EXPECT_EQ(doubled->pixelHeight(), 20);
    EXPECT_EQ(doubled->scale(), 1.0);
}

TEST(ImageUtilitiesResize, OutputSizeFollowsTheRequestedWidthAndTheFixedLimit) {
    struct Case {
        int width;
        int height;
        Size requested;
        Size expected;
    };
    const Case kCases[] = {
        {4032, 3024, {800, 800}, {800, 600}},
        {600, 400, {800, 800}, {600, 400}},
        {700, 900, {800, 800}, {800.0 * 7 / 9, 800}},
        {700, 900, {800, 5}, {800.0 * 7 / 9, 800}},      // the requested height plays no part
        {1000, 750, {800.9, 800}, {800, 600}},           // the width is cut to a whole number
        {810, 300, {1000, 1000}, {1000, 1000.0 / 2.7}},  // above 800 wide: even enlarged
        {500, 500, {400, 400}, {400, 400}},
    };
    for (const Case& c : kCases) {
        const Size out = brisel::ResizedOutputSize(c.width, c.height, c.requested);
        EXPECT_NEAR(out.width, c.expected.width, 1e-9) << c.width << " x " << c.height;
        EXPECT_NEAR(out.height, c.expected.height, 1e-9) << c.width << " x " << c.height;
    }
    EXPECT_NEAR(brisel::ResizedOutputSize(700, 900, {800, 800}).width, 622.2, 0.05);
}

TEST_F(ImageUtilitiesTest, ResizeShrinksToTheOutputSizeAtTheImageScale) {
    const ImageRef photo = Quadrants(1000, 750, ImageOrientation::Up);
    const ImageRef small = brisel::ResizedImageToSize(photo, {800, 800});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pixelWidth(), 800);
    EXPECT_EQ(small->pixelHeight(), 600);
    EXPECT_TRUE(SameColor(small->pixelAt(200, 150), kQuadrantColors[0]));
    EXPECT_TRUE(SameColor(small->pixelAt(600, 450), kQuadrantColors[3]));

    const ImageRef tall =
        brisel::ResizedImageToSize(Quadrants(700, 900, ImageOrientation::Up), {800, 800});
    ASSERT_NE(tall, nullptr);
    EXPECT_NEAR(tall->size().width, 622.2, 1.0);
    EXPECT_EQ(tall->pixelHeight(), 800);

    // Small enough already: the same size, but a new drawing.
    const ImageRef kept = Quadrants(600, 400, ImageOrientation::Up);
    const ImageRef redrawn = brisel::ResizedImageToSize(kept, {800, 800});
    ASSERT_NE(redrawn, nullptr);
    EXPECT_NE(redrawn, kept);
    EXPECT_EQ(redrawn->pixelWidth(), 600);
    EXPECT_EQ(redrawn->pixelHeight(), 400);
    EXPECT_EQ(brisel::ResizedImageToSize(kept, {600, 400}), kept) << "exactly its pixel size";

    const ImageRef retina =
        brisel::ResizedImageToSize(Quadrants(80, 60, ImageOrientation::Up, 2.0), {40, 40});
    ASSERT_NE(retina, nullptr);
    EXPECT_EQ(retina->scale(), 2.0);
    EXPECT_EQ(retina->size(), Size(40, 30));
}

TEST_F(ImageUtilitiesTest, ResizeTurnsEveryOrientationUprightIntoTheWholeOutput) {
    // 40 by 30 asked for 20: 20 by 15, a quarter turn 15 by 20.
    for (ImageOrientation o : kAllOrientations) {
        const ImageRef source = Quadrants(40, 30, o);
        const ImageRef out = brisel::ResizedImageToSize(source, {20, 20});
        ASSERT_NE(out, nullptr) << static_cast<int>(o);
        const int w = IsQuarterTurn(o) ? 15 : 20;
        const int h = IsQuarterTurn(o) ? 20 : 15;
        ASSERT_EQ(out->pixelWidth(), w) << static_cast<int>(o);
        ASSERT_EQ(out->pixelHeight(), h) << static_cast<int>(o);
        EXPECT_EQ(out->orientation(), ImageOrientation::Up);
        // The picture as shown, shrunk: each shown quadrant's centre keeps its
        // colour, and no corner is left empty (nothing cut off).
        const ImageRef shown = source->normalized();
        for (double fy : {0.25, 0.75}) {
            for (double fx : {0.25, 0.75}) {
                EXPECT_TRUE(
                    SameColor(out->pixelAt(static_cast<int>(fx * w), static_cast<int>(fy * h)),
                              shown->pixelAt(static_cast<int>(fx * shown->pixelWidth()),
                                             static_cast<int>(fy * shown->pixelHeight()))))
                    << "orientation " << static_cast<int>(o) << " at " << fx << ", " << fy;
            }
        }
        for (const Point corner :
             {Point{0, 0}, Point{w - 1.0, 0}, Point{0, h - 1.0}, Point{w - 1.0, h - 1.0}}) {
            EXPECT_GT(out->pixelAt(static_cast<int>(corner.x), static_cast<int>(corner.y)).alpha,
                      0.9)
                << "orientation " << static_cast<int>(o) << " corner " << corner.x << ", "
                << corner.y;
        }
    }
}

TEST_F(ImageUtilitiesTest, ResizeRefusesAnUnknownOrientation) {
    const ImageRef odd =
        Quadrants(40, 30, ImageOrientation::Up)->withOrientation(static_cast<ImageOrientation>(9));
    try {
        (void)brisel::ResizedImageToSize(odd, {20, 20});
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Invalid image orientation");
    }
}

TEST_F(ImageUtilitiesTest, FitKeepsSmallImagesUnlessAskedAndSwapsTheBoxForQuarterTurns) {
    const ImageRef small = Quadrants(40, 30, ImageOrientation::Up);
    EXPECT_EQ(brisel::ResizedImageToFitInSize(small, {100, 100}, false), small)
        << "no enlargement: its own pixel size";
    // Asked to scale, the fitting size is 100 by 75, which the resize rule
    // then keeps at 40 by 30 (only bitmaps above 800 wide grow).
    const ImageRef asked = brisel::ResizedImageToFitInSize(small, {100, 100}, true);
    ASSERT_NE(asked, nullptr);
    EXPECT_NE(asked, small);
    EXPECT_EQ(asked->size(), Size(40, 30));
    const ImageRef wide = Quadrants(900, 600, ImageOrientation::Up);
    const ImageRef grown = brisel::ResizedImageToFitInSize(wide, {1800, 1800}, true);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->size(), Size(1800, 1200));
    // A box narrower than the image shrinks it: the fitting size 850 by 566
    // (rounded down), which the resize rule makes 850 by 566.7 points (567
    // pixels) from the bitmap's proportions.
    const ImageRef shrunk = brisel::ResizedImageToFitInSize(wide, {850, 1000}, false);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk->size(), Size(850, 567));
    // A quarter turn's box is taken with its sides swapped: 90 by 120 for a
    // 40 by 30 bitmap fits 120 by 90, so the bitmap's width is 120 -> 40 kept.
    const ImageRef turned = Quadrants(40, 30, ImageOrientation::Right);
    EXPECT_EQ(brisel::ResizedImageToFitInSize(turned, {90, 120}, false), turned);
}

TEST_F(ImageUtilitiesTest, CropCutsTheScaledRectangleOfTheStoredBitmap) {
    const ImageRef source = PositionCoded(200, 200, 2.0, ImageOrientation::Right);
    const ImageRef cut = brisel::Crop(source, host::Rect(10, 10, 50, 50));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->pixelWidth(), 100);
    EXPECT_EQ(cut->pixelHeight(), 100);
    EXPECT_EQ(cut->scale(), 2.0);
    EXPECT_EQ(cut->orientation(), ImageOrientation::Right);
    EXPECT_EQ(cut->pixelAt(0, 0), Color::rgba8(20, 20, 0));
    EXPECT_EQ(cut->pixelAt(99, 99), Color::rgba8(119, 119, 0));
    // Clipped to the bitmap; nothing left: none.
    const ImageRef edge = brisel::Crop(source, host::Rect(90, 95, 50, 50));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->pixelWidth(), 20);
    EXPECT_EQ(edge->pixelHeight(), 10);
    EXPECT_EQ(edge->pixelAt(0, 0), Color::rgba8(180, 190, 0));
    EXPECT_EQ(brisel::Crop(source, host::Rect(120, 0, 10, 10)), nullptr);
}

TEST_F(ImageUtilitiesTest, ImageWithColorFillsItsSizeAtTheScreenScale) {
    const Color teal = Color::rgba8(0, 128, 128, 128);
    const ImageRef image = brisel::ImageWithColor(teal, {3, 2});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 9);
    EXPECT_EQ(image->pixelHeight(), 6);
    EXPECT_EQ(image->scale(), 3.0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) EXPECT_TRUE(SameColor(image->pixelAt(x, y), teal));
    }
    EXPECT_EQ(brisel::ImageWithColor(teal, {0, 2}), nullptr);
}

TEST_F(ImageUtilitiesTest, VerticalStackCutsTheRunningHeightToWholePoints) {
    // 10.6 points high (53 pixels at scale 5) over 20 points high.
    const ImageRef first = Image::filled(50, 53, Color::rgba8(0, 0, 255), 5.0);
    const ImageRef second = Image::filled(8, 20, Color::rgba8(255, 0, 0), 1.0);
    const std::vector<ImageRef> images = {first, second};
    const Size total = brisel::VerticalAppendedTotalImageSizeFromImagesArray(images);
    EXPECT_DOUBLE_EQ(total.width, 10);
    EXPECT_DOUBLE_EQ(total.height, 30.6);
    EXPECT_EQ(brisel::VerticalAppendedTotalImageSizeFromImagesArray({}), Size(0, 0));

    const ImageRef stack = brisel::VerticalImageFromArray(images);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->scale(), 3.0);
    EXPECT_EQ(stack->pixelWidth(), 30);
    EXPECT_EQ(stack->pixelHeight(), 92);  // 30.6 points, rounded up to pixels
    // Pixel rows are thirds of a point: the second starts at y = 10, over
    // the first's last 0.6 points, and ends at 30, leaving 0.6 points empty.
    EXPECT_TRUE(SameColor(stack->pixelAt(1, 29), Color::rgba8(0, 0, 255)));
    EXPECT_TRUE(SameColor(stack->pixelAt(1, 30), Color::rgba8(255, 0, 0)));
    EXPECT_TRUE(SameColor(stack->pixelAt(1, 89), Color::rgba8(255, 0, 0)));
    EXPECT_EQ(stack->pixelAt(1, 90).alpha, 0.0);
    EXPECT_TRUE(SameColor(stack->pixelAt(29, 1), Color::rgba8(0, 0, 255)));
    EXPECT_EQ(stack->pixelAt(29, 50).alpha, 0.0) << "the second is only 8 points wide";
    EXPECT_EQ(brisel::VerticalImageFromArray({}), nullptr);
}

}  // namespace
}  // namespace image_utilities_test
