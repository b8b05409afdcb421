#include "host/render/host_compositor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/render/tests/render_test_support.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_layer.h"
#include "host/view/host_view.h"
#include "tests/support/temp_dir.h"

namespace {

using host::Color;
using host::ImageRef;
using host::Rect;
using host::View;

using render_test::Box;
using render_test::ExpectColor;

// Draws a black diagonal cross in its bounds.
class CrossView : public View {
public:
    using View::View;
    void draw(host::GraphicsContext& context, const Rect&) override {
        context.setStrokeColor(Color::blackColor());
        context.setLineWidth(2);
        host::Path p;
        p.moveTo({0, 0});
        p.lineTo({bounds().maxX(), bounds().maxY()});
        context.strokePath(p);
    }
};

class HostRenderCompositorTest : public ::testing::Test {
protected:
    void TearDown() override { host::RunLoop::main().discardPending(); }
    host::ScopedVirtualClock clock_;
};

TEST_F(HostRenderCompositorTest, Tree_BackgroundsOrderOpacityAndHiddenViews) {
    auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
    root->addSubview(Box(Rect(0, 0, 50, 50), Color::redColor()));
    root->addSubview(Box(Rect(25, 25, 50, 50), Color::blueColor()));  // in front of red
    auto faded = Box(Rect(60, 0, 40, 20), Color::blackColor());
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto hidden = Box(Rect(0, 80, 20, 20), Color::greenColor());
    hidden->setHidden(true);
    root->addSubview(hidden);
    const ImageRef image = host::RenderView(*root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 100);
    ExpectColor(image->pixelAt(10, 10), Color::redColor());
    ExpectColor(image->pixelAt(30, 30), Color::blueColor());
    ExpectColor(image->pixelAt(80, 10), Color::white(0.5));
    ExpectColor(image->pixelAt(10, 90), Color::whiteColor());
}

TEST_F(HostRenderCompositorTest, Clipping_CornerRadiusAndBorders) {
    auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
    auto card = Box(Rect(10, 10, 80, 80), Color::redColor());
    card->layer().setCornerRadius(20);
    card->layer().setBorderWidth(4);
    card->layer().setBorderColor(Color::blackColor());
    card->setClipsToBounds(true);
    card->addSubview(Box(Rect(-10, -10, 30, 30), Color::greenColor()));  // pokes out of the corner
    root->addSubview(card);
    const ImageRef image = host::RenderView(*root, {2.0, Color::whiteColor(), true});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 200);
    ExpectColor(image->pixelAt(2 * 12, 2 * 12), Color::whiteColor());  // cut by the rounded corner
    ExpectColor(image->pixelAt(2 * 25, 2 * 25), Color::greenColor());
    ExpectColor(image->pixelAt(2 * 50, 2 * 12), Color::blackColor());  // the border along the top
    ExpectColor(image->pixelAt(2 * 50, 2 * 50), Color::redColor());
}

TEST_F(HostRenderCompositorTest, Transforms_ZPositionAndOwnDrawing) {
    auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
    auto bar = Box(Rect(0, 45, 100, 10), Color::blueColor());
    bar->setTransform(
        host::AffineTransform::rotation(std::numbers::pi / 2));  // now vertical through the centre
    auto low = Box(Rect(0, 0, 30, 30), Color::redColor());
    auto high = Box(Rect(10, 10, 30, 30), Color::greenColor());
    root->addSubview(bar);
    root->addSubview(high);
    root->addSubview(low);
    high->layer().setZPosition(1);  // in front though added first
    auto cross = std::make_shared<CrossView>(Rect(60, 60, 40, 40));
    root->addSubview(cross);
    const ImageRef image = host::RenderView(*root);
    ExpectColor(image->pixelAt(50, 10), Color::blueColor());
    ExpectColor(image->pixelAt(10, 50), Color::whiteColor());
    ExpectColor(image->pixelAt(20, 20), Color::greenColor());
    ExpectColor(image->pixelAt(80, 80), Color::blackColor());
    ExpectColor(image->pixelAt(90, 65), Color::whiteColor());
}

TEST_F(HostRenderCompositorTest, Layers_ShapeGradientContentsAndMask) {
    auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
    auto shape = std::make_shared<host::ShapeLayer>();
    shape->setFrame(Rect(0, 0, 100, 20));
    auto path = std::make_shared<host::Path>();
    path->moveTo({0, 10});
    path->lineTo({100, 10});
    shape->setPath(path);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(Color::redColor());
    shape->setLineWidth(6);
    shape->setStrokeEnd(0.5);
    root->layer().addSublayer(shape);

    auto gradient = std::make_shared<host::GradientLayer>();
    gradient->setFrame(Rect(0, 30, 100, 20));
    gradient->colors = {Color::blackColor(), Color::whiteColor()};
    gradient->startPoint = {0, 0.5};
    gradient->endPoint = {1, 0.5};
    root->layer().addSublayer(gradient);

    auto picture = std::make_shared<host::Layer>();
    picture->setFrame(Rect(0, 60, 40, 40));
    picture->setContents(host::Image::filled(4, 4, Color::blueColor()));
    auto mask = std::make_shared<host::Layer>();
    mask->setFrame(Rect(0, 0, 20, 40));  // only the left half shows
    mask->setBackgroundColor(Color::blackColor());
    picture->setMask(mask);
    root->layer().addSublayer(picture);

    const ImageRef image = host::RenderView(*root);
    ExpectColor(image->pixelAt(25, 10), Color::redColor());
    ExpectColor(image->pixelAt(75, 10), Color::whiteColor());  // past the stroke's end
    EXPECT_LT(image->pixelAt(5, 40).red8(), 30);
    EXPECT_GT(image->pixelAt(95, 40).red8(), 225);
    ExpectColor(image->pixelAt(10, 80), Color::blueColor());
    ExpectColor(image->pixelAt(30, 80), Color::whiteColor());
}

// Two images side by side whose shared edge falls inside a pixel (a map's
// tiles between zoom steps): with blended edges the white behind shows
// through as a line; without, every pixel is one image's or the other's.
TEST_F(HostRenderCompositorTest, Layers_ContentsWithoutEdgeBlendingMeetWithoutASeam) {
    for (const bool blended : {true, false}) {
        SCOPED_TRACE(blended);
        auto root = Box(Rect(0, 0, 40, 10), Color::whiteColor());
        for (const double x : {0.0, 10.4}) {
            auto tile = std::make_shared<host::Layer>();
            tile->setFrame(Rect(x, 0, 10.4, 10));
            tile->setContents(host::Image::filled(8, 8, Color::blackColor()));
            tile->setEdgeAntialiasing(blended);
            root->layer().addSublayer(tile);
        }
        const ImageRef image = host::RenderView(*root);
        // Pixel 10 holds the shared edge at 10.4.
        if (blended) {
            EXPECT_GT(image->pixelAt(10, 5).red8(), 40);
        } else {
            ExpectColor(image->pixelAt(10, 5), Color::blackColor());
            // The outer edge at 20.8: pixel 20 (centre 20.5) is covered, 21 not.
            ExpectColor(image->pixelAt(20, 5), Color::blackColor());
            ExpectColor(image->pixelAt(21, 5), Color::whiteColor());
        }
    }
}

TEST_F(HostRenderCompositorTest, Animations_AreRenderedAsPresented) {
    auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
    auto mover = Box(Rect(0, 0, 20, 20), Color::redColor());
    root->addSubview(mover);
    host::ViewAnimationOptions options;
    options.durationS = 1;
    options.curve = host::TimingCurve::Linear;
    View::animate(options, [&] { mover->setCenter({90, 10}); });
    clock_.advance(host::seconds(0.5));
    const ImageRef image = host::RenderView(*root);
    ExpectColor(image->pixelAt(50, 10), Color::redColor());  // half-way: centre at 50
    ExpectColor(image->pixelAt(88, 10), Color::whiteColor());
}

TEST_F(HostRenderCompositorTest, PNG_IsWrittenAndReadsBackAlike) {
    auto root = Box(Rect(0, 0, 30, 20), Color::whiteColor());
    root->addSubview(Box(Rect(5, 5, 10, 10), Color::rgba8(10, 200, 30)));
    testsupport::TempDir dir;
    const std::string path = (dir / "screen.png").string();
    ASSERT_TRUE(host::RenderViewToPNG(*root, path));
    const ImageRef back = host::Image::fromFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixels(), host::RenderView(*root)->pixels());
    EXPECT_FALSE(host::RenderViewToPNG(*root, (dir / "missing" / "x.png").string()));
    auto empty = std::make_shared<View>();
    EXPECT_EQ(host::RenderView(*empty), nullptr);
}

TEST_F(HostRenderCompositorTest, Background_CanBeLeftTransparent) {
    auto root = std::make_shared<View>(Rect(0, 0, 10, 10));
    const ImageRef image = host::RenderView(*root, {1.0, std::nullopt, true});
    EXPECT_EQ(image->pixelAt(5, 5).alpha8(), 0);
}

TEST_F(HostRenderCompositorTest, Contents_ArePlacedByGravityAndContentsScale) {
    auto root = Box(Rect(0, 0, 40, 40), Color::whiteColor());
    auto layer = std::make_shared<host::Layer>();
    layer->setFrame(Rect(0, 0, 40, 40));
    layer->setContents(host::Image::filled(20, 20, Color::redColor()));
    layer->setContentsGravity(host::ContentsGravity::Center);
    layer->setContentsScale(2);  // 20 pixels are 10 points
    root->layer().addSublayer(layer);
    const ImageRef image = host::RenderView(*root);
    ExpectColor(image->pixelAt(20, 20), Color::redColor());
    ExpectColor(image->pixelAt(16, 16), Color::redColor());
    ExpectColor(image->pixelAt(13, 20), Color::whiteColor());
}

// A centre of zero height stretches the image's middle row over the layer,
// as a rounded bubble's body grows: no gap, no other colour in the middle.
TEST_F(HostRenderCompositorTest, Contents_AZeroHeightCentreStretchesTheMiddleRow) {
    auto root = Box(Rect(0, 0, 40, 80), Color::whiteColor());
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool edge = y < 4 || y >= 16;
            rgba.insert(rgba.end(),
                        {std::uint8_t(edge ? 0 : 255), 0, std::uint8_t(edge ? 255 : 0), 255});
        }
    }
    auto layer = std::make_shared<host::Layer>();
    layer->setFrame(Rect(0, 0, 40, 80));
    layer->setContents(host::Image::fromRGBA(20, 20, std::move(rgba)));
    layer->setContentsCenter({0.4, 0.5, 0.2, 0});
    root->layer().addSublayer(layer);
    const ImageRef image = host::RenderView(*root);
    ExpectColor(image->pixelAt(20, 2), Color::blueColor());
    ExpectColor(image->pixelAt(20, 78), Color::blueColor());
    for (int y = 10; y < 70; y += 3) ExpectColor(image->pixelAt(20, y), Color::redColor());
}

TEST_F(HostRenderCompositorTest, Contents_OfThePremultipliedLayoutShowAsTheirColours) {
    // Half-transparent green over white in the bitmaps' own 32-bit layout.
    std::vector<std::uint32_t> words(16 * 16, 0x80008000u);
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    auto root = Box(Rect(0, 0, 16, 16), Color::whiteColor());
    auto layer = std::make_shared<host::Layer>();
    layer->setFrame(Rect(0, 0, 16, 16));
    layer->setContents(host::Image::fromPremultipliedARGB32(16, 16, std::move(bytes)));
    root->layer().addSublayer(layer);
    const ImageRef image = host::RenderView(*root);
    ASSERT_TRUE(image);
    ExpectColor(image->pixelAt(8, 8), Color::rgba8(127, 255, 127, 255));
}

TEST_F(HostRenderCompositorTest, TextLayer_DrawsItsStringInItsBounds) {
    auto root = Box(Rect(0, 0, 120, 60), Color::whiteColor());
    auto text = std::make_shared<host::TextLayer>();
    text->setFrame(Rect(10, 10, 100, 40));
    text->string = "Depth";
    text->fontSize = 24;
    text->foregroundColor = Color::blueColor();
    root->layer().addSublayer(text);
    const ImageRef image = host::RenderView(*root);
    int inked = 0, outside = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Color c = image->pixelAt(x, y);
            if (c.blue8() > 200 && c.red8() < 100) {
                ++inked;
                if (!Rect(10, 10, 100, 40).contains({x + 0.5, y + 0.5})) ++outside;
            }
        }
    }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(outside, 0);
}

}  // namespace
