#include "app/routes/base_circular_progress_bar_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "host/window/host_screen.h"

namespace brisel {
namespace {

TEST(BaseCircularProgressBarView, StartsHiddenOnClearWithItsRingLayer) {
    BaseCircularProgressBarView ring(host::Rect{0, 0, 60, 60});
    EXPECT_TRUE(ring.isHidden());
    EXPECT_EQ(ring.backgroundColor(), host::Color::clearColor());
    EXPECT_DOUBLE_EQ(ring.startAngle(), 3 * std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(ring.endAngle(), 7 * std::numbers::pi / 2);
    ASSERT_EQ(ring.layer().sublayers().size(), 1u);
    EXPECT_EQ(ring.layer().sublayers()[0].get(), &ring.progressCircularShapeLayer());
    EXPECT_TRUE(ring.layer().shouldRasterize());
    EXPECT_DOUBLE_EQ(ring.layer().rasterizationScale(), 2 * host::Screen::main().scale());
}

TEST(BaseCircularProgressBarView, PercentIsKeptWithinTheRing) {
    struct Case {
        double asked;
        double kept;
    };
    const Case kCases[] = {{0.25, 0.25}, {-1, 0}, {3, 1}, {std::nan(""), 0}, {1, 1}};
    for (const Case& c : kCases) {
        BaseCircularProgressBarView ring(host::Rect{0, 0, 60, 60});
        ring.setPercent(c.asked);
        EXPECT_DOUBLE_EQ(ring.percent(), c.kept) << c.asked;
        EXPECT_DOUBLE_EQ(ring.progressCircularShapeLayer().strokeEnd(), c.kept) << c.asked;
    }
}

}  // namespace
}  // namespace brisel
