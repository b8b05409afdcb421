#include <gtest/gtest.h>

#include "host/graphics/host_graphics_context.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_view.h"

namespace {

using host::Color;
using host::Rect;

void ExpectRenderedPixel(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.red8(), expected.red8(), 3);
    EXPECT_NEAR(actual.green8(), expected.green8(), 3);
    EXPECT_NEAR(actual.blue8(), expected.blue8(), 3);
}

class HostRenderPatternTest : public ::testing::Test {
protected:
    void TearDown() override { host::RunLoop::main().discardPending(); }
    host::ScopedVirtualClock clock_;
};

TEST_F(HostRenderPatternTest, PatternBackground_TilesFromTheViewsOriginOverItsColour) {
    host::GraphicsContext tile({4, 4}, 2);
    tile.setFillColor(Color::blackColor());
    tile.fillRect(Rect(0, 0, 2, 2));  // the rest stays transparent
    auto root = std::make_shared<host::View>(Rect(0, 0, 40, 20));
    root->setBackgroundColor(Color::whiteColor());
    auto grid = std::make_shared<host::View>(Rect(10, 0, 20, 20));
    grid->setBackgroundColor(Color::redColor());
    grid->setBackgroundPattern(tile.makeImage());
    root->addSubview(grid);
    EXPECT_NE(grid->backgroundPattern(), nullptr);

    const host::ImageRef image = host::RenderView(*root);
    ASSERT_NE(image, nullptr);
    ExpectRenderedPixel(image->pixelAt(10, 0), Color::blackColor());  // the view's own origin
    ExpectRenderedPixel(image->pixelAt(14, 4), Color::blackColor());
    ExpectRenderedPixel(image->pixelAt(12, 0), Color::redColor());   // colour shows through
    ExpectRenderedPixel(image->pixelAt(5, 5), Color::whiteColor());  // outside the view

    grid->setBackgroundPattern(nullptr);
    const host::ImageRef plain = host::RenderView(*root);
    ExpectRenderedPixel(plain->pixelAt(10, 0), Color::redColor());
}

}  // namespace
