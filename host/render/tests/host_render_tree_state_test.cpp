// The layer tree's digest moves with every change the compositor would
// draw, and stays when nothing such changed; a window drawn straight into a
// caller's pixels matches the compositor's own image.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/graphics/host_image.h"
#include "host/render/host_compositor.h"
#include "host/render/host_layer_tree_state.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_animation.h"
#include "host/view/host_layer.h"
#include "host/view/host_view.h"
#include "tests/support/image_compare.h"

namespace host {
namespace {

class LayerTreeStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::make_shared<Layer>();
        root_->setBounds(Rect(0, 0, 100, 100));
        child_ = std::make_shared<Layer>();
        text_ = std::make_shared<TextLayer>();
        root_->addSublayer(child_);
        root_->addSublayer(text_);
    }
    void TearDown() override { RunLoop::main().discardPending(); }

    ScopedVirtualClock clock_;
    std::shared_ptr<Layer> root_;
    std::shared_ptr<Layer> child_;
    std::shared_ptr<TextLayer> text_;
};

TEST_F(LayerTreeStateTest, EveryDrawnChangeMovesTheDigest) {
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"position",
         [&] {
             child_->setPosition({5, 5});
         }},
        {"bounds", [&] { child_->setBounds(Rect(0, 0, 10, 10)); }},
        {"hidden", [&] { child_->setHidden(true); }},
        {"opacity", [&] { child_->setOpacity(0.5); }},
        {"background", [&] { child_->setBackgroundColor(Color::redColor()); }},
        {"contents",
         [&] {
             child_->setContents(Image::fromRGBA(1, 1, {0, 0, 0, 255}));
         }},
        {"drawing request", [&] { child_->setNeedsDisplay(); }},
        {"text", [&] { text_->string = "Point Bonita"; }},
        {"order", [&] { root_->addSublayer(child_); }},
        {"new layer", [&] { child_->addSublayer(std::make_shared<Layer>()); }},
        {"removed layer", [&] { text_->removeFromSuperlayer(); }},
    };
    for (const auto& [what, change] : changes) {
        const std::uint64_t before = ReadLayerTreeState(*root_).digest;
        EXPECT_EQ(ReadLayerTreeState(*root_).digest, before) << what;
        change();
        EXPECT_NE(ReadLayerTreeState(*root_).digest, before) << what;
    }
}

TEST_F(LayerTreeStateTest, AnAnimationIsSeenAndEnds) {
    EXPECT_FALSE(ReadLayerTreeState(*root_).animating);
    BasicAnimation fade;
    fade.keyPath = "opacity";
    fade.from = 1.0;
    fade.to = 0.0;
    fade.durationS = 0.5;
    child_->addAnimation(fade, "fade");
    EXPECT_TRUE(ReadLayerTreeState(*root_).animating);
    clock_.advance(seconds(1));
    EXPECT_FALSE(ReadLayerTreeState(*root_).animating);
    EXPECT_EQ(ReadLayerTreeState(*root_).layerCount, 3u);
}

TEST(RenderIntoPixels, MatchesTheCompositorsImage) {
    auto view = std::make_shared<View>(Rect(0, 0, 40, 30));
    view->setBackgroundColor(Color::rgba(0.2, 0.5, 0.8, 1));
    auto inner = std::make_shared<View>(Rect(5, 5, 10, 10));
    inner->setBackgroundColor(Color::redColor());
    inner->layer().setCornerRadius(3);
    view->addSubview(inner);
    RenderOptions options;
    options.scale = 2;
    const ImageRef expected = RenderView(*view, options)->rgba();
    // A surface wider than the view, with padding at the end of its rows:
    // the part beyond the view is left as it was.
    const int width = 100;
    const int stride = width * 4 + 16;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * 70, 0x11);
    ASSERT_TRUE(RenderViewIntoPixels(*view, pixels.data(), width, 70, stride, options));
    std::vector<std::uint8_t> drawn;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const std::uint8_t* p = &pixels[static_cast<std::size_t>(y) * stride + x * 4];
            // Premultiplied 0xAARRGGBB in memory order B, G, R, A; opaque here.
            drawn.insert(drawn.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    const testsupport::ImageDiff diff =
        testsupport::CompareRgba(drawn.data(), expected->pixels().data(), 80, 60, 0);
    EXPECT_TRUE(diff.Matches(0)) << diff.Describe();
    EXPECT_EQ(pixels[static_cast<std::size_t>(65) * stride + 90 * 4], 0x11);
    EXPECT_EQ(pixels[static_cast<std::size_t>(10) * stride + 85 * 4], 0x11);
    // A view without area, or memory that makes no context, draws nothing.
    View empty(Rect(0, 0, 0, 0));
    EXPECT_FALSE(RenderViewIntoPixels(empty, pixels.data(), width, 70, stride, options));
    EXPECT_FALSE(RenderViewIntoPixels(*view, nullptr, width, 70, stride, options));
    EXPECT_FALSE(RenderViewIntoPixels(*view, pixels.data(), width, 70, 10, options));
}

}  // namespace
}  // namespace host
