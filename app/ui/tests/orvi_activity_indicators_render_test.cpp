#include <gtest/gtest.h>

#include <memory>

#include "app/ui/orvi_activity_indicators.h"
#include "app/ui/orvi_ui_color.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "tests/support/host_reference_image.h"

// The waiting indicators, rendered with the host compositor and compared
// with a reference checked by eye (tests/data): a waiting box of each
// custom-frame style, the titled wheel and the count-down ring half way.

namespace brisel {
namespace {

TEST(ActivityIndicatorsRender, BoxesTitledWheelAndCountDownRing) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    auto canvas = std::make_shared<host::View>(host::Rect{0, 0, 390, 260});
    canvas->setBackgroundColor(OrviUIColor::lightBlueColor());
    // The boxes lay themselves out over a screen of their own, which they block.
    auto screen = std::make_shared<host::View>(host::Rect{0, 0, 390, 130});
    canvas->addSubview(screen);
    auto titled = ActivityIndicatorView::initWithCustomFrameAndWaitedApplicationWhitTitle(
        host::Rect{15, 15, 170, 100}, "Downloading", "Charts of the bay");
    screen->addSubview(titled);
    auto saving = ActivityIndicatorView::initWithCustomFrameAndWaitedApplication(
        host::Rect{205, 15, 170, 60}, "Saving");
    screen->addSubview(saving);

    auto wheel = std::make_shared<ActivityIndicatorViewStandAlone>("Loading fuel prices");
    wheel->setCenter(host::Point{120, 190});
    canvas->addSubview(wheel);

    auto ring = std::make_shared<TimedCircularProgressBarView>(host::Rect{270, 150, 90, 90});
    ring->setCircleColor(OrviUIColor::darkBlueColor());
    ring->setDuration(3.7);
    canvas->addSubview(ring);
    ring->startProgress();
    host::TouchDriver::wait(1.5);
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    options.scale = 2;
    const host::ImageRef image = host::RenderView(*canvas, options);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(screen->isUserInteractionEnabled());
    testsupport::ExpectImageMatchesReference(image, "app/ui/tests/data/activity_indicators.png");
    ring->stopProgress();
}

}  // namespace
}  // namespace brisel
