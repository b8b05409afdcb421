#include "host/graphics/host_graphics_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "host/graphics/host_path.h"
#include "host/view/host_layer.h"

namespace {

using host::Color;
using host::FillRule;
using host::GraphicsContext;
using host::Path;
using host::Point;
using host::Rect;

void ExpectColor(const Color& actual, const Color& expected, int tolerance = 2) {
    EXPECT_NEAR(actual.red8(), expected.red8(), tolerance);
    EXPECT_NEAR(actual.green8(), expected.green8(), tolerance);
    EXPECT_NEAR(actual.blue8(), expected.blue8(), tolerance);
    EXPECT_NEAR(actual.alpha8(), expected.alpha8(), tolerance);
}

TEST(HostGraphicsContextTest, Context_HasPixelsForPointsTimesScale) {
    GraphicsContext c({10, 5}, 2);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.pixelWidth(), 20);
    EXPECT_EQ(c.pixelHeight(), 10);
    ExpectColor(c.pixelAt(0, 0), Color::clearColor());
    GraphicsContext empty({0, 5});
    EXPECT_FALSE(empty.isValid());
    empty.fillRect(Rect(0, 0, 1, 1));  // harmless
    EXPECT_EQ(empty.makeImage(), nullptr);
    GraphicsContext huge({1e6, 1}, 1);
    EXPECT_FALSE(huge.isValid());
}

TEST(HostGraphicsContextTest, FillRect_CoversItsPixelsOnly) {
    GraphicsContext c({10, 10}, 2);
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(2, 2, 3, 3));  // pixels 4..9
    ExpectColor(c.pixelAt(5, 5), Color::redColor());
    ExpectColor(c.pixelAt(3, 5), Color::clearColor());
    ExpectColor(c.pixelAt(10, 5), Color::clearColor());
    const host::ImageRef image = c.makeImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->pixelAt(5, 5), Color::redColor());
}

TEST(HostGraphicsContextTest, SaveRestore_UndoesTransformColourAndClip) {
    GraphicsContext c({20, 20});
    c.setFillColor(Color::blueColor());
    c.saveState();
    c.translate(10, 10);
    c.setFillColor(Color::redColor());
    c.clipToRect(Rect(0, 0, 5, 5));
    c.fillRect(Rect(0, 0, 10, 10));
    c.restoreState();
    c.restoreState();  // unbalanced: ignored
    c.fillRect(Rect(0, 0, 5, 5));
    ExpectColor(c.pixelAt(12, 12), Color::redColor());
    ExpectColor(c.pixelAt(17, 17), Color::clearColor());  // was clipped
    ExpectColor(c.pixelAt(2, 2), Color::blueColor());
    EXPECT_TRUE(c.currentTransform().isIdentity());
}

TEST(HostGraphicsContextTest, EvenOddClip_LeavesTheHoleUntouched) {
    GraphicsContext c({20, 20});
    Path ring;
    ring.addRect(Rect(0, 0, 20, 20));
    ring.addRect(Rect(5, 5, 10, 10));
    c.clipToPath(ring, FillRule::EvenOdd);
    c.setFillColor(Color::greenColor());
    c.fillRect(Rect(0, 0, 20, 20));
    ExpectColor(c.pixelAt(2, 2), Color::greenColor());
    ExpectColor(c.pixelAt(10, 10), Color::clearColor());
}

TEST(HostGraphicsContextTest, FillRules_DifferForOverlappingSubpaths) {
    Path twice;
    twice.addRect(Rect(0, 0, 10, 10));
    twice.addRect(Rect(2, 2, 6, 6));  // the same winding: inside twice
    GraphicsContext nonZero({10, 10});
    nonZero.setFillColor(Color::blackColor());
    nonZero.fillPath(twice, FillRule::NonZero);
    GraphicsContext evenOdd({10, 10});
    evenOdd.setFillColor(Color::blackColor());
    evenOdd.fillPath(twice, FillRule::EvenOdd);
    EXPECT_EQ(nonZero.pixelAt(5, 5).alpha8(), 255);
    EXPECT_EQ(evenOdd.pixelAt(5, 5).alpha8(), 0);
    EXPECT_TRUE(twice.contains({5, 5}));
    EXPECT_FALSE(twice.contains({5, 5}, true));
}

TEST(HostGraphicsContextTest, Stroke_FollowsWidthAndAlpha) {
    GraphicsContext c({20, 20});
    c.setStrokeColor(Color::blackColor());
    c.setLineWidth(4);
    c.setAlpha(0.5);
    Path line;
    line.moveTo({0, 10});
    line.lineTo({20, 10});
    c.strokePath(line);
    EXPECT_NEAR(c.pixelAt(10, 9).alpha8(), 128, 2);
    EXPECT_EQ(c.pixelAt(10, 13).alpha8(), 0);
}

TEST(HostGraphicsContextTest, LinearGradient_RunsBetweenItsPoints) {
    GraphicsContext c({100, 10});
    c.drawLinearGradient({Color::blackColor(), Color::whiteColor()}, {}, {0, 0}, {100, 0});
    EXPECT_LT(c.pixelAt(1, 5).red8(), 10);
    EXPECT_NEAR(c.pixelAt(50, 5).red8(), 128, 4);
    EXPECT_GT(c.pixelAt(98, 5).red8(), 245);
}

TEST(HostGraphicsContextTest, RadialGradient_GrowsFromTheCentre) {
    GraphicsContext c({40, 40});
    c.drawRadialGradient({Color::redColor(), Color::blueColor()}, {0, 1}, {20, 20}, 0, {20, 20},
                         20);
    EXPECT_GT(c.pixelAt(20, 20).red8(), 240);
    EXPECT_GT(c.pixelAt(0, 20).blue8(), 240);
}

TEST(HostGraphicsContextTest, DrawImage_ScalesIntoTheRect) {
    const host::ImageRef red = host::Image::filled(2, 2, Color::redColor());
    GraphicsContext c({10, 10});
    c.drawImage(*red, Rect(0, 0, 10, 5));
    ExpectColor(c.pixelAt(9, 4), Color::redColor());
    ExpectColor(c.pixelAt(5, 7), Color::clearColor());
}

TEST(HostGraphicsContextTest, DrawImage_StretchableKeepsItsCaps) {
    // 3x3: a blue frame around a red centre; caps of one pixel.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const bool centre = x == 1 && y == 1;
            px.insert(px.end(),
                      {std::uint8_t(centre ? 255 : 0), 0, std::uint8_t(centre ? 0 : 255), 255});
        }
    }
    const host::ImageRef framed =
        host::Image::fromRGBA(3, 3, std::move(px))->withCapInsets({1, 1, 1, 1});
    GraphicsContext c({30, 30});
    c.drawImage(*framed, Rect(0, 0, 30, 30));
    ExpectColor(c.pixelAt(0, 15), Color::blueColor());  // the cap stays one point wide
    ExpectColor(c.pixelAt(2, 15), Color::redColor());   // the centre stretched
    ExpectColor(c.pixelAt(15, 15), Color::redColor());
    ExpectColor(c.pixelAt(29, 29), Color::blueColor());
}

TEST(HostGraphicsContextTest, DrawImage_TemplateUsesTheTint) {
    const host::ImageRef mark = host::Image::filled(4, 4, Color::blackColor())
                                    ->withRenderingMode(host::ImageRenderingMode::AlwaysTemplate);
    GraphicsContext c({4, 4});
    c.drawImage(*mark, Rect(0, 0, 4, 4), Color::systemBlue());
    ExpectColor(c.pixelAt(2, 2), Color::systemBlue());
}

TEST(HostGraphicsContextTest, Transforms_MoveWhatIsDrawn) {
    GraphicsContext c({20, 20});
    c.translate(10, 0);
    c.rotate(std::numbers::pi / 2);  // x now points down the screen
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(0, 0, 10, 5));  // lands on x 5..10, y 0..10
    ExpectColor(c.pixelAt(7, 8), Color::redColor());
    ExpectColor(c.pixelAt(12, 8), Color::clearColor());
}

TEST(HostGraphicsContextTest, Path_ArcsRoundedRectsAndEllipsesMeasureAsCircles) {
    Path circle;
    circle.addArc({0, 0}, 10, 0, 2 * std::numbers::pi, true);
    EXPECT_NEAR(circle.length(), 2 * std::numbers::pi * 10, 0.05);
    Path half;
    half.addArc({0, 0}, 10, 0, std::numbers::pi,
                true);  // through (0, 10): the lower half on screen
    EXPECT_NEAR(half.currentPoint().x, -10, 1e-9);
    EXPECT_GT(half.boundingBox().maxY(), 9);
    EXPECT_LT(half.boundingBox().minY(), 1e-9 + 0);
    Path anticlockwise;
    anticlockwise.addArc({0, 0}, 10, 0, std::numbers::pi, false);  // the upper half
    EXPECT_LT(anticlockwise.boundingBox().minY(), -9);
    EXPECT_NEAR(Path::ellipse(Rect(0, 0, 20, 20)).length(), 2 * std::numbers::pi * 10, 0.05);
    const Path rounded = Path::roundedRect(Rect(0, 0, 40, 20), 100);  // radius clamps to 10
    EXPECT_NEAR(rounded.length(), 2 * 20 + 2 * std::numbers::pi * 10, 0.05);
    EXPECT_FALSE(rounded.contains({0.5, 0.5}));
    EXPECT_TRUE(rounded.contains({20, 10}));
}

TEST(HostGraphicsContextTest, Path_TrimmedKeepsTheAskedShareOfTheLength) {
    Path line;
    line.addLines({{0, 0}, {10, 0}, {10, 10}});
    const Path part = line.trimmed(0.25, 0.75);
    EXPECT_NEAR(part.length(), 10, 1e-9);
    EXPECT_EQ(part.elements().front().points[0], (Point{5, 0}));
    EXPECT_TRUE(line.trimmed(0.6, 0.4).isEmpty());
    EXPECT_TRUE(Path().boundingBox().isNull());
}

TEST(HostGraphicsContextTest, LineDash_LeavesGaps) {
    GraphicsContext c({40, 4});
    c.setStrokeColor(Color::blackColor());
    c.setLineWidth(4);
    c.setLineDash(0, {10, 10});
    Path line;
    line.moveTo({0, 2});
    line.lineTo({40, 2});
    c.strokePath(line);
    EXPECT_EQ(c.pixelAt(5, 2).alpha8(), 255);
    EXPECT_EQ(c.pixelAt(15, 2).alpha8(), 0);
    c.setLineDash(0, {-1, 2});  // unusable: drawn solid, context still working
    c.strokePath(line);
    EXPECT_EQ(c.pixelAt(15, 2).alpha8(), 255);
}

TEST(HostGraphicsContextTest, ZeroScale_DrawsNothingUntilRestored) {
    GraphicsContext c({10, 10});
    c.setFillColor(Color::redColor());
    c.saveState();
    c.scaleBy(0, 1);
    EXPECT_TRUE(c.drawsNothing());
    c.fillRect(Rect(0, 0, 10, 10));
    c.restoreState();
    EXPECT_EQ(c.pixelAt(5, 5).alpha8(), 0);
    c.concat(host::AffineTransform::scale(1, 0));
    c.fillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(c.pixelAt(5, 5).alpha8(), 0);
}

// A bitmap over caller memory in the premultiplied 32-bit layout: drawing
// lands in that memory, and its image keeps the layout and the words.
TEST(HostGraphicsContextTest, CallerMemory_DrawsIntoItAndItsImageKeepsTheLayout) {
    // 3 x 2 pixels in rows of 16 bytes (one spare word per row), filled with
    // a half-transparent blue that the context draws over.
    std::vector<std::uint32_t> memory(8, 0x80000080u);
    GraphicsContext c(reinterpret_cast<std::uint8_t*>(memory.data()), 3, 2, 16, 1.0);
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.size().width, 3);
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(0, 0, 1, 2));
    EXPECT_EQ(memory[0], 0xFFFF0000u);
    EXPECT_EQ(memory[4], 0xFFFF0000u);
    EXPECT_EQ(memory[1], 0x80000080u);
    EXPECT_EQ(memory[3], 0x80000080u);  // the spare word is left alone

    const host::ImageRef image = c.makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelLayout(), host::ImagePixelLayout::PremultipliedARGB32);
    ASSERT_EQ(image->pixels().size(), 3u * 2u * 4u);
    std::uint32_t word = 0;
    std::memcpy(&word, image->pixels().data() + 4, 4);
    EXPECT_EQ(word, 0x80000080u);
    ExpectColor(image->pixelAt(1, 0), Color::rgba8(0, 0, 255, 128), 1);
    ExpectColor(image->rgba()->pixelAt(1, 1), Color::rgba8(0, 0, 255, 128), 1);
    EXPECT_EQ(image->rgba()->pixelLayout(), host::ImagePixelLayout::RGBA);

    // Drawn into an ordinary context, and through PNG, it shows the same.
    GraphicsContext other({3, 2});
    other.drawImageAt(*image, {0, 0});
    ExpectColor(other.pixelAt(0, 1), Color::redColor());
    ExpectColor(other.pixelAt(2, 0), Color::rgba8(0, 0, 255, 128), 1);
    const host::ImageRef decoded = host::Image::decode(image->encodePNG());
    ASSERT_TRUE(decoded);
    ExpectColor(decoded->pixelAt(0, 0), Color::redColor(), 0);
    ExpectColor(decoded->pixelAt(2, 1), Color::rgba8(0, 0, 255, 128), 1);
    // Operations that need straight colours take them from the words.
    ExpectColor(image->resized(6, 4)->pixelAt(0, 0), Color::redColor(), 1);
    ExpectColor(image->cropped(Rect(1, 0, 2, 2))->pixelAt(0, 0), Color::rgba8(0, 0, 255, 128), 1);
}

TEST(HostGraphicsContextTest, CallerMemory_RefusesRowsThatDoNotFit) {
    std::vector<std::uint32_t> memory(16, 0);
    auto* bytes = reinterpret_cast<std::uint8_t*>(memory.data());
    struct Case {
        std::uint8_t* pixels;
        int width, height, bytesPerRow;
        bool valid;
    };
    const Case cases[] = {
        {bytes, 4, 4, 16, true},    {bytes, 4, 4, 12, false}, {bytes, 3, 4, 14, false},
        {nullptr, 4, 4, 16, false}, {bytes, 0, 4, 16, false}, {bytes, 4, -1, 16, false},
    };
    for (const Case& k : cases) {
        GraphicsContext c(k.pixels, k.width, k.height, k.bytesPerRow);
        EXPECT_EQ(c.isValid(), k.valid) << k.width << " x " << k.height << " / " << k.bytesPerRow;
        c.fillRect(Rect(0, 0, 4, 4));  // harmless either way
        EXPECT_EQ(c.makeImage() != nullptr, k.valid);
    }
}

TEST(HostGraphicsContextTest, PremultipliedImage_NeedsFourBytesAPixel) {
    EXPECT_FALSE(host::Image::fromPremultipliedARGB32(2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_FALSE(host::Image::fromPremultipliedARGB32(0, 2, {}));
    const auto image = host::Image::fromPremultipliedARGB32(1, 1, {0x00, 0x00, 0x00, 0x00});
    ASSERT_TRUE(image);
    ExpectColor(image->pixelAt(0, 0), Color::clearColor(), 0);
}

}  // namespace
