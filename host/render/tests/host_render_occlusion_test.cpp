// What the compositor leaves out without changing the picture: whatever an
// opaque layer covers over the whole image, and, for a faded or masked
// layer, the pixels beyond everything it can paint.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/render/host_compositor.h"
#include "host/render/tests/render_test_support.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_layer.h"
#include "host/view/host_view.h"

// A namespace of its own: the program is built as one unit with its neighbours.
namespace render_occlusion_test {
namespace {

using host::Color;
using host::ImageRef;
using host::Rect;
using host::View;

using render_test::Box;
using render_test::ExpectColor;

// Fills its bounds green and counts how often it was asked to draw.
class CountingView : public View {
public:
    using View::View;
    void draw(host::GraphicsContext& context, const Rect&) override {
        ++draws;
        context.setFillColor(Color::greenColor());
        context.fillRect(bounds());
    }
    int draws = 0;
};

class HostRenderOcclusionTest : public ::testing::Test {
protected:
    void TearDown() override { host::RunLoop::main().discardPending(); }
    host::ScopedVirtualClock clock_;
};

// A window of 100 x 100 points with a drawing view under a cover; each case
// shapes the cover (and what holds it). Where the cover hides everything
// under it, the view is not asked to draw and the picture is the cover's;
// otherwise the view draws and shows where the cover lets it.
struct CoverCase {
    std::string name;
    bool hidesTheView;
    // Makes the cover inside `root`; returns a point where the view shows
    // through when it is not hidden (unused otherwise).
    std::function<host::Point(View& root)> addCover;
};

TEST_F(HostRenderOcclusionTest, AnOpaqueCoverOverTheWholeWindowHidesWhatIsUnderIt) {
    const Color cover = Color::rgba8(20, 40, 200);
    const std::vector<CoverCase> cases = {
        {"opaque, the window's size", true,
         [&](View& root) {
             root.addSubview(Box(Rect(0, 0, 100, 100), cover));
             return host::Point{};
         }},
        {"opaque, larger than the window and moved", true,
         [&](View& root) {
             root.addSubview(Box(Rect(-30.5, -20.25, 200, 180), cover));
             return host::Point{};
         }},
        {"inside an unclipped holder smaller than the window", true,
         [&](View& root) {
             auto holder = std::make_shared<View>(Rect(10, 10, 20, 20));
             holder->addSubview(Box(Rect(-10, -10, 100, 100), cover));
             root.addSubview(holder);
             return host::Point{};
         }},
        {"translucent", false,
         [&](View& root) {
             root.addSubview(Box(Rect(0, 0, 100, 100), Color::rgba8(20, 40, 200, 128)));
             return host::Point{50, 50};
         }},
        {"rounded", false,
         [&](View& root) {
             auto box = Box(Rect(0, 0, 100, 100), cover);
             box->layer().setCornerRadius(20);
             root.addSubview(box);
             return host::Point{1, 1};
         }},
        {"a pixel short of the window", false,
         [&](View& root) {
             root.addSubview(Box(Rect(0, 0, 100, 99), cover));
             return host::Point{50, 99.5};
         }},
        {"turned", false,
         [&](View& root) {
             auto box = Box(Rect(0, 0, 100, 100), cover);
             box->setTransform(host::AffineTransform::rotation(std::numbers::pi / 6));
             root.addSubview(box);
             return host::Point{1, 1};
         }},
        {"faded", false,
         [&](View& root) {
             auto box = Box(Rect(0, 0, 100, 100), cover);
             box->setAlpha(0.5);
             root.addSubview(box);
             return host::Point{50, 50};
         }},
        {"inside a faded holder", false,
         [&](View& root) {
             auto holder = std::make_shared<View>(Rect(0, 0, 100, 100));
             holder->setAlpha(0.5);
             holder->addSubview(Box(Rect(0, 0, 100, 100), cover));
             root.addSubview(holder);
             return host::Point{50, 50};
         }},
        {"inside a holder that clips to less than the window", false,
         [&](View& root) {
             auto holder = std::make_shared<View>(Rect(0, 0, 60, 100));
             holder->setClipsToBounds(true);
             holder->addSubview(Box(Rect(0, 0, 100, 100), cover));
             root.addSubview(holder);
             return host::Point{80, 50};
         }},
        {"masked", false,
         [&](View& root) {
             auto box = Box(Rect(0, 0, 100, 100), cover);
             auto mask = std::make_shared<host::Layer>();
             mask->setFrame(Rect(0, 0, 50, 100));
             mask->setBackgroundColor(Color::blackColor());
             box->layer().setMask(mask);
             root.addSubview(box);
             return host::Point{80, 50};
         }},
        {"hidden", false,
         [&](View& root) {
             auto box = Box(Rect(0, 0, 100, 100), cover);
             box->setHidden(true);
             root.addSubview(box);
             return host::Point{50, 50};
         }},
        {"placed behind the view by its z-position", false,
         [&](View& root) {
             auto box = Box(Rect(0, 0, 100, 100), cover);
             box->layer().setZPosition(-1);
             root.addSubview(box);
             return host::Point{50, 50};
         }},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
        auto under = std::make_shared<CountingView>(Rect(0, 0, 100, 100));
        root->addSubview(under);
        const host::Point through = c.addCover(*root);
        for (const double scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            under->draws = 0;
            host::RenderOptions options;
            options.scale = scale;
            const ImageRef image = host::RenderView(*root, options);
            ASSERT_NE(image, nullptr);
            if (c.hidesTheView) {
                EXPECT_EQ(under->draws, 0);
                for (const auto& [x, y] : {std::pair{0, 0}, {99, 99}, {50, 50}, {0, 99}}) {
                    ExpectColor(
                        image->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)),
                        cover);
                }
            } else {
                EXPECT_EQ(under->draws, 1);
                EXPECT_GT(image
                              ->pixelAt(static_cast<int>(through.x * scale),
                                        static_cast<int>(through.y * scale))
                              .green8(),
                          100);
            }
        }
    }
}

// Only what comes before the cover is left out: its own drawing, what lies
// over it and the borders of the layers that hold it are painted.
TEST_F(HostRenderOcclusionTest, WhatComesAfterTheCoverIsPainted) {
    auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
    auto under = std::make_shared<CountingView>(Rect(0, 0, 100, 100));
    root->addSubview(under);
    auto holder = std::make_shared<View>(Rect(0, 0, 100, 100));
    holder->layer().setBorderWidth(4);
    holder->layer().setBorderColor(Color::redColor());
    auto cover = std::make_shared<CountingView>(Rect(0, 0, 100, 100));
    cover->setBackgroundColor(Color::blueColor());
    auto inside = std::make_shared<View>(Rect(10, 10, 20, 20));
    inside->setBackgroundColor(Color::blackColor());
    cover->addSubview(inside);
    holder->addSubview(cover);
    root->addSubview(holder);
    auto over = Box(Rect(60, 60, 20, 20), Color::rgba8(255, 255, 0, 128));
    root->addSubview(over);

    const ImageRef image = host::RenderView(*root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(under->draws, 0);
    EXPECT_EQ(cover->draws, 1);
    ExpectColor(image->pixelAt(1, 50), Color::redColor());           // the holder's border
    ExpectColor(image->pixelAt(50, 50), Color::greenColor());        // the cover's own drawing
    ExpectColor(image->pixelAt(20, 20), Color::blackColor());        // inside the cover
    ExpectColor(image->pixelAt(70, 70), Color::rgba8(128, 255, 0));  // over it, blended
}

// The background asked for is left out under a cover, and the cover itself
// is painted over every pixel, into an image or over a window's old pixels.
TEST_F(HostRenderOcclusionTest, ACoverOverTheWholeWindowIsWhatTheWindowShows) {
    auto root = std::make_shared<View>(Rect(0, 0, 40, 40));
    auto cover = Box(Rect(0, 0, 40, 40), Color::rgba8(10, 120, 30));
    root->addSubview(cover);
    host::RenderOptions options;
    options.background = Color::redColor();
    const ImageRef covered = host::RenderView(*root, options);
    ASSERT_NE(covered, nullptr);
    ExpectColor(covered->pixelAt(20, 20), Color::rgba8(10, 120, 30), 0);
    // Straight into a window's pixels, over what was there: all covered.
    std::vector<std::uint8_t> pixels(40 * 40 * 4, 0x55);
    ASSERT_TRUE(host::RenderViewIntoPixels(*root, pixels.data(), 40, 40, 160, options));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i + 3], 0xff) << "pixel " << i / 4;
    }
}

// A faded or masked layer is painted through a picture of its own that
// holds only what it can paint: its bounds, contents, sublayers and
// shapes' strokes, wherever they lie.
TEST_F(HostRenderOcclusionTest, AFadedLayerKeepsEverythingItPaintsBeyondItsBounds) {
    auto root = Box(Rect(0, 0, 100, 100), Color::whiteColor());
    auto faded = std::make_shared<View>(Rect(40, 40, 10, 10));
    faded->setAlpha(0.5);
    faded->addSubview(Box(Rect(-40, -40, 10, 10), Color::blackColor()));  // at (0, 0)
    auto shape = std::make_shared<host::ShapeLayer>();
    shape->setFrame(Rect(0, 0, 0, 0));
    auto path = std::make_shared<host::Path>();
    path->moveTo({50, -30});
    path->lineTo({50, 40});  // a vertical line at x = 90, y 10..80
    shape->setPath(path);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(Color::blackColor());
    shape->setLineWidth(6);
    faded->layer().addSublayer(shape);
    auto picture = std::make_shared<host::Layer>();
    picture->setFrame(Rect(0, 0, 10, 10));
    picture->setContents(host::Image::filled(60, 20, Color::blackColor()));
    picture->setContentsGravity(host::ContentsGravity::Center);  // 60 points wide
    faded->layer().addSublayer(picture);
    root->addSubview(faded);

    const ImageRef image = host::RenderView(*root);
    ASSERT_NE(image, nullptr);
    const Color half = Color::white(0.5);
    ExpectColor(image->pixelAt(5, 5), half);    // the sublayer far outside
    ExpectColor(image->pixelAt(92, 15), half);  // the stroke's half width past its line
    ExpectColor(image->pixelAt(91, 75), half);
    ExpectColor(image->pixelAt(20, 45), half);  // the contents past the bounds
    ExpectColor(image->pixelAt(70, 45), half);
    ExpectColor(image->pixelAt(95, 15), Color::whiteColor());
    ExpectColor(image->pixelAt(10, 30), Color::whiteColor());
}

// A layer that clips keeps only its bounds, and so does its picture.
TEST_F(HostRenderOcclusionTest, AFadedLayerThatClipsShowsOnlyItsBounds) {
    auto root = Box(Rect(0, 0, 60, 60), Color::whiteColor());
    auto faded = Box(Rect(20, 20, 20, 20), Color::blackColor());
    faded->setAlpha(0.5);
    faded->setClipsToBounds(true);
    faded->addSubview(Box(Rect(-20, -20, 60, 60), Color::blackColor()));
    root->addSubview(faded);
    const ImageRef image = host::RenderView(*root);
    ASSERT_NE(image, nullptr);
    ExpectColor(image->pixelAt(30, 30), Color::white(0.5));
    ExpectColor(image->pixelAt(10, 10), Color::whiteColor());
    ExpectColor(image->pixelAt(45, 30), Color::whiteColor());
}

// A layer wholly off the window is not drawn; one that reaches into it by
// an edge, a stroke or its contents is.
TEST_F(HostRenderOcclusionTest, ALayerOffTheWindowIsNotDrawn) {
    auto root = Box(Rect(0, 0, 50, 50), Color::whiteColor());
    auto off = std::make_shared<CountingView>(Rect(60, 0, 20, 20));
    auto edge = std::make_shared<CountingView>(Rect(45, 45, 20, 20));
    auto turnedHolder = std::make_shared<View>(Rect(0, 0, 50, 50));
    turnedHolder->setTransform(host::AffineTransform::rotation(std::numbers::pi / 2));
    // Turned a quarter about the holder's centre: from below the window into its left half.
    auto turned = std::make_shared<CountingView>(Rect(0, 60, 20, 20));
    auto turnedIn = std::make_shared<CountingView>(Rect(0, 30, 20, 20));
    turnedHolder->addSubview(turned);
    turnedHolder->addSubview(turnedIn);
    root->addSubview(off);
    root->addSubview(edge);
    root->addSubview(turnedHolder);
    auto reaching = std::make_shared<host::Layer>();
    reaching->setFrame(Rect(-30, 10, 20, 20));
    reaching->setContents(host::Image::filled(80, 10, Color::blackColor()));
    reaching->setContentsGravity(host::ContentsGravity::Center);  // x -60..20
    root->layer().addSublayer(reaching);

    const ImageRef image = host::RenderView(*root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(off->draws, 0);
    EXPECT_EQ(edge->draws, 1);
    EXPECT_EQ(turned->draws, 0);
    EXPECT_EQ(turnedIn->draws, 1);
    ExpectColor(image->pixelAt(47, 47), Color::greenColor());
    ExpectColor(image->pixelAt(5, 20), Color::blackColor());
}

// Fills an ellipse in its bounds, never beyond them.
class EllipseView : public View {
public:
    EllipseView(const Rect& frame, const Color& color) : View(frame), color_(color) {}
    void draw(host::GraphicsContext& context, const Rect&) override {
        context.setFillColor(color_);
        context.fillEllipse(bounds());
    }

private:
    Color color_;
};

// Random trees of views and layers, the same for a seed on every machine.
class TreeMaker {
public:
    explicit TreeMaker(unsigned seed) : rng_(seed) {}
    // The draws of one call are made one statement each, last argument
    // first, so every compiler makes the same tree of a seed (the order in
    // which a call's arguments are evaluated is the compiler's choice).

    std::shared_ptr<View> window() {
        auto root = Box(Rect(0, 0, 64, 48), Color::whiteColor());
        fill(*root, 0);
        return root;
    }

private:
    double uniform(double lo, double hi) { return lo + (hi - lo) * (rng_() / 4294967296.0); }
    bool chance(double p) { return uniform(0, 1) < p; }
    std::uint8_t byte() { return static_cast<std::uint8_t>(rng_() % 256); }
    Color color(bool opaque) {
        const std::uint8_t a = opaque ? 255 : byte();
        const std::uint8_t b = byte();
        const std::uint8_t g = byte();
        const std::uint8_t r = byte();
        return Color::rgba8(r, g, b, a);
    }
    Rect frame() {
        const double h = uniform(0, 80);
        const double w = uniform(0, 100);
        const double y = uniform(-30, 60);
        const double x = uniform(-40, 80);
        return Rect(x, y, w, h);
    }
    // Two draws in a range, the second first.
    std::pair<double, double> twoDraws(double lo, double hi) {
        const double second = uniform(lo, hi);
        return {uniform(lo, hi), second};
    }

    void style(View& v) {
        if (chance(0.6)) v.setBackgroundColor(color(chance(0.6)));
        if (chance(0.2)) v.setAlpha(chance(0.5) ? 0.5 : uniform(0, 1));
        if (chance(0.08)) v.setHidden(true);
        if (chance(0.2)) v.layer().setCornerRadius(uniform(0, 12));
        if (chance(0.3)) v.setClipsToBounds(true);
        if (chance(0.15)) {
            v.layer().setBorderWidth(uniform(0.5, 4));
            v.layer().setBorderColor(color(false));
        }
        if (chance(0.3)) {
            switch (rng_() % 3) {
                case 0: {
                    const auto [tx, ty] = twoDraws(-5, 5);
                    v.setTransform(host::AffineTransform::translation(tx, ty));
                    break;
                }
                case 1:
                    v.setTransform(host::AffineTransform::rotation(uniform(-1, 1)));
                    break;
                default: {
                    const auto [sx, sy] = twoDraws(0.5, 1.5);
                    v.setTransform(host::AffineTransform::scale(sx, sy));
                }
            }
        }
        if (chance(0.1)) v.layer().setZPosition(chance(0.5) ? 1 : -1);
        if (chance(0.08)) {
            auto mask = std::make_shared<host::Layer>();
            const auto [w, h] = twoDraws(0, 60);
            mask->setFrame(Rect(0, 0, w, h));
            mask->setBackgroundColor(Color::blackColor());
            v.layer().setMask(mask);
        }
    }

    void addLayer(View& parent) {
        if (chance(0.5)) {
            auto shape = std::make_shared<host::ShapeLayer>();
            if (chance(0.5)) {
                const auto [x, y] = twoDraws(-20, 40);
                shape->setFrame(Rect(x, y, 0, 0));
            } else {
                shape->setFrame(frame());
            }
            auto path = std::make_shared<host::Path>();
            path->moveTo({uniform(-60, 80), uniform(-60, 80)});
            for (int i = 0; i < 3; ++i) path->lineTo({uniform(-60, 80), uniform(-60, 80)});
            shape->setPath(path);
            shape->setFillColor(chance(0.5) ? std::optional<Color>(color(false)) : std::nullopt);
            shape->setStrokeColor(color(chance(0.5)));
            shape->setLineWidth(uniform(0, 9));
            parent.layer().addSublayer(shape);
        } else {
            auto picture = std::make_shared<host::Layer>();
            picture->setFrame(frame());
            const Color fill = color(chance(0.5));
            const int height = 1 + static_cast<int>(rng_() % 70);
            const int width = 1 + static_cast<int>(rng_() % 90);
            picture->setContents(host::Image::filled(width, height, fill));
            const host::ContentsGravity gravities[] = {
                host::ContentsGravity::Center, host::ContentsGravity::Resize,
                host::ContentsGravity::TopLeft, host::ContentsGravity::ResizeAspectFill};
            picture->setContentsGravity(gravities[rng_() % 4]);
            if (chance(0.3)) picture->setOpacity(0.5);
            parent.layer().addSublayer(picture);
        }
    }

    void fill(View& parent, int depth) {
        const int children = depth >= 3 ? 0 : static_cast<int>(rng_() % 4);
        for (int i = 0; i < children; ++i) {
            if (chance(0.12)) {
                // A cover over the whole window, opaque or nearly.
                const Color shade = color(chance(0.8));
                const auto [x, y] = twoDraws(-8, 0);
                auto cover = Box(Rect(x, y, 80, 60), shade);
                fill(*cover, depth + 1);
                parent.addSubview(cover);
                continue;
            }
            if (chance(0.25)) {
                addLayer(parent);
                continue;
            }
            std::shared_ptr<View> child;
            if (chance(0.4)) {
                const Color ink = color(false);
                child = std::make_shared<EllipseView>(frame(), ink);
            } else {
                child = std::make_shared<View>(frame());
            }
            style(*child);
            fill(*child, depth + 1);
            parent.addSubview(child);
        }
    }

    std::mt19937 rng_;
};

// Whatever the tree, leaving out what cannot show gives exactly the pixels
// that drawing every layer gives (both blend a faded layer through a group
// as large as what it can paint).
TEST_F(HostRenderOcclusionTest, LeavingOutWhatCannotShowKeepsEveryPixel) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        TreeMaker maker(seed);
        const std::shared_ptr<View> root = maker.window();
        for (const double scale : {1.0, 2.0}) {
            host::RenderOptions options;
            options.scale = scale;
            const ImageRef shortcut = host::RenderView(*root, options);
            options.leaveOutHidden = false;
            const ImageRef everything = host::RenderView(*root, options);
            ASSERT_NE(shortcut, nullptr);
            ASSERT_NE(everything, nullptr);
            const std::vector<std::uint8_t> a = shortcut->pixels();
            const std::vector<std::uint8_t> b = everything->pixels();
            ASSERT_EQ(a.size(), b.size());
            int differing = 0;  // channels
            int largest = 0;
            std::size_t first = 0;
            for (std::size_t i = 0; i < a.size(); ++i) {
                const int d = std::abs(int{a[i]} - int{b[i]});
                if (d == 0) continue;
                if (differing++ == 0) first = i / 4;
                largest = std::max(largest, d);
            }
            ASSERT_EQ(largest, 0) << "scale " << scale << ", " << differing << " channels differ"
                                  << ", first at pixel " << first % shortcut->pixelWidth() << ", "
                                  << first / shortcut->pixelWidth();
        }
    }
}

}  // namespace
}  // namespace render_occlusion_test
