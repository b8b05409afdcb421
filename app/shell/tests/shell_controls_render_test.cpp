/*
 * Builds one canvas of 390 by 520 points with two sliders, the tab bar, the progress slider and
 * the tip balloon, then compares a single picture of it with the stored reference. Disc and Bar
 * draw the small images that the controls are given, so no image files are loaded for them, and
 * SevenTabs answers the tab bar's questions with fixed values. Each control is configured before
 * it joins the canvas, and the main queue is drained before the render so that posted work is in
 * the picture. A change in the look of one control fails the whole comparison.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/balloon_tips_view_controller.h"
#include "app/ui/orvi_progress_slider.h"
#include "app/ui/orvi_scrollable_tab_bar.h"
#include "app/ui/orvi_slider.h"
#include "app/ui/orvi_ui_color.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_value_controls.h"
#include "tests/support/host_reference_image.h"

// The sliders, the tab carousel and the tip balloon, rendered with the host
// compositor and compared with a reference checked by eye (tests/data); a
// missing reference fails, scripts/update-references writes a new one.

namespace brisel {
namespace {

// The circle is inset by 2 on each side, which leaves a clear margin for its smooth edge: a side
// of 26 gives a circle 22 wide.
host::ImageRef Disc(const host::Color& color, double side) {
    host::GraphicsContext c({side, side}, 2);
    c.setFillColor(color);
    c.fillEllipse({2, 2, side - 4, side - 4});
    return c.makeImage();
}

// The cap insets keep 4 points at the left and right, so of the 9 points of width just the middle
// one stretches (9 - 4 - 4 = 1). The corners of radius 2 lie inside the caps and keep their shape
// at any track length.
host::ImageRef Bar(const host::Color& color) {
    host::GraphicsContext c({9, 4}, 2);
    c.setFillColor(color);
    c.fillPath(host::Path::roundedRect({0, 0, 9, 4}, 2));
    return c.makeImage()->withCapInsets({0, 4, 0, 4});
}

// Seven tabs of coloured discs; the fourth veiled.
class SevenTabs : public OrviScrollableTabBarDataSource {
public:
    std::optional<std::int64_t> scrollableTabBarNumberOfTabsForBar(OrviScrollableTabBar&) override {
        return 7;
    }
    std::optional<host::Size> scrollableTabBarSizeOfTabsForBar(OrviScrollableTabBar&) override {
        return host::Size{44, 44};
    }
    std::optional<double> scrollableTabBarTabsMinSpacingForBar(OrviScrollableTabBar&) override {
        return 8;
    }
    std::optional<std::int64_t> scrollableTabBarDefaultTabIndexForBar(
        OrviScrollableTabBar&) override {
        return 3;
    }
    std::optional<double> scrollableTabBarSelectedUnselectedSizeRatioForBar(
        OrviScrollableTabBar&) override {
        return 1.4;
    }
    std::optional<host::ImageRef> scrollableTabBarImageForTabAtIndex(OrviScrollableTabBar&,
                                                                     std::int64_t i) override {
        // The cast matters: i / 7 in integers would be 0 for each tab and give one hue. The hues
        // run from 0 to 6/7 and stop short of 1, which would look the same as 0.
        return Disc(host::Color::hsb(static_cast<double>(i) / 7, 0.8, 0.9), 26);
    }
    std::optional<std::int32_t> scrollableTabBarStatusForTabAtIndex(OrviScrollableTabBar&,
                                                                    std::int64_t i) override {
        return i == 4 ? 2 : 0;
    }
};

TEST(ShellControlsRender, SlidersCarouselAndTipBalloon) {
    // Declared first, so it is destroyed last, after the views that may still use its time.
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(false);
    auto canvas = std::make_shared<host::View>(host::Rect{0, 0, 390, 520});
    canvas->setBackgroundColor(host::Color::white(0.96));

    auto stepped = OrviSlider::initWithStyle(0, {20, 24, 350, 31}, true, 4, true, 5);
    stepped->setNewPositionValue(3, false);
    canvas->addSubview(stepped);

    auto range = OrviSlider::initWithStyle(1, {20, 84, 350, 31}, true, 10, false, 0);
    range->setTrackImageColor(OrviUIColor::deptOrangeColor());
    range->setRSTrackImage();
    range->setRangeColor(host::Color::white(0.8));
    range->setRSNewMinPositionValue(3);
    range->setRSNewMaxPositionValue(8);
    canvas->addSubview(range);

    // The local pointer keeps the data source alive until the render, whether or not the bar
    // shares in owning it.
    auto tabs = std::make_shared<SevenTabs>();
    auto bar = OrviScrollableTabBar::Make({0, 140, 390, 64});
    bar->setDataSource(tabs);
    canvas->addSubview(bar);

    auto progress = OrviProgressSlider::Make({20, 230, 350, 23});
    progress->setMaximumValue(10);
    progress->setProgressImage(Bar(OrviUIColor::lightBlueColor()));
    progress->setMinimumTrackImage(Bar(OrviUIColor::blueOrvaneColor()));
    // The progress and the thumb get different values against the maximum of 10, so the picture
    // shows them apart: 7 of 10 and 3.5 of 10.
    progress->setProgress(7, false);
    progress->setThumbProgress(3.5f, false);
    canvas->addSubview(progress);

    auto balloon = BalloonTipsViewController::LoadFromInterfaceFile();
    balloon->loadViewIfNeeded();
    host::GraphicsContext picture({200, 110}, 2);
    picture.setFillColor(host::Color::rgba(0.55, 0.78, 0.95));
    picture.fillRect({0, 0, 200, 110});
    picture.setFillColor(host::Color::rgba(0.2, 0.3, 0.45));
    // A trapezium, 140 wide at y 55 (30 to 170) and 100 wide at y 80 (50 to 150).
    host::Path hull;
    hull.moveTo({30, 55});
    hull.lineTo({170, 55});
    hull.lineTo({150, 80});
    hull.lineTo({50, 80});
    hull.closeSubpath();
    picture.fillPath(hull);
    balloon->setImageForTipWithImage(picture.makeImage());
    balloon->setTextLabelWithText("Not used for Autorouting");
    balloon->view()->setFrame({75, 280, 240, 170});
    canvas->addSubview(balloon->view());
    // Work that the setters posted must run now, or the picture would show the views as they stood
    // before it.
    host::main_queue::runUntilIdle();

    host::RenderOptions options;
    options.scale = 2;
    const host::ImageRef image = host::RenderView(*canvas, options);
    // Stops here on a failed render, so the comparison is not handed a null image.
    ASSERT_NE(image, nullptr);
    testsupport::ExpectImageMatchesReference(image, "app/shell/tests/data/shell_controls.png");
}

}  // namespace
}  // namespace brisel
