#include <gtest/gtest.h>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"

namespace {

using host::Color;
using host::GraphicsContext;
using host::Rect;

void ExpectPixel(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.red8(), expected.red8(), 2);
    EXPECT_NEAR(actual.green8(), expected.green8(), 2);
    EXPECT_NEAR(actual.blue8(), expected.blue8(), 2);
    EXPECT_NEAR(actual.alpha8(), expected.alpha8(), 2);
}

// A 2 x 2-point image at the given scale: red top-left, blue elsewhere.
host::ImageRef QuarterImage(double scale) {
    GraphicsContext c({2, 2}, scale);
    c.setFillColor(Color::blueColor());
    c.fillRect(Rect(0, 0, 2, 2));
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(0, 0, 1, 1));
    return c.makeImage();
}

TEST(HostGraphicsBlendTest, Difference_WhiteOverAPictureInvertsIt) {
    struct Case {
        Color under;
        Color over;
        Color expected;
    };
    const Case cases[] = {
        {Color::whiteColor(), Color::whiteColor(), Color::blackColor()},
        {Color::blackColor(), Color::whiteColor(), Color::whiteColor()},
        {Color::rgba8(200, 100, 50), Color::whiteColor(), Color::rgba8(55, 155, 205)},
        {Color::rgba8(200, 100, 50), Color::rgba8(50, 150, 50), Color::rgba8(150, 50, 0)},
    };
    for (const Case& c : cases) {
        GraphicsContext context({4, 4});
        context.setFillColor(c.under);
        context.fillRect(Rect(0, 0, 4, 4));
        context.setBlendMode(host::BlendMode::Difference);
        context.setFillColor(c.over);
        context.fillRect(Rect(0, 0, 2, 4));
        ExpectPixel(context.pixelAt(1, 1), c.expected);
        ExpectPixel(context.pixelAt(3, 1), c.under);  // outside the fill
    }
}

TEST(HostGraphicsPatternTest, Pattern_RepeatsTheImageAtItsPointSize) {
    for (const double scale : {1.0, 2.0}) {
        GraphicsContext context({8, 8}, 1);
        context.fillPathWithPattern(host::Path::rect(Rect(0, 0, 6, 8)), *QuarterImage(scale));
        // One copy every 2 points whatever the image's pixel scale.
        ExpectPixel(context.pixelAt(0, 0), Color::redColor());
        ExpectPixel(context.pixelAt(2, 0), Color::redColor());
        ExpectPixel(context.pixelAt(4, 4), Color::redColor());
        ExpectPixel(context.pixelAt(1, 0), Color::blueColor());
        ExpectPixel(context.pixelAt(3, 5), Color::blueColor());
        ExpectPixel(context.pixelAt(7, 0), Color::clearColor());  // outside the path
    }
}

TEST(HostGraphicsPatternTest, Pattern_PhaseMovesTheFirstCopy) {
    GraphicsContext context({4, 4});
    context.fillPathWithPattern(host::Path::rect(Rect(0, 0, 4, 4)), *QuarterImage(1), {1, 1});
    ExpectPixel(context.pixelAt(0, 0), Color::blueColor());
    ExpectPixel(context.pixelAt(1, 1), Color::redColor());
    ExpectPixel(context.pixelAt(3, 3), Color::redColor());
}

}  // namespace
