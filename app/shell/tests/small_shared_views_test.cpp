/*
 * Checks the progress bar, the gradient view and the radio button through their state, without
 * rendering them. The bar is driven by virtual time: tick moves the clock by the timer's interval
 * of 30 ms, and each step adds 0.03 to the progress. The bar's tests follow one timer from start
 * through restart to stop, including who keeps the bar alive meanwhile. The other two look at the
 * layers and colours that the setters leave behind, where the order of the calls affects the
 * result.
 */
#include "app/shell/small_shared_views.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "design/lumetta_palettes.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/runloop/host_timer.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

using std::chrono::milliseconds;

class SmallViews : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    // Queued work runs first and the rest is thrown away, so a timer left over by a failed test
    // does not tick in the next one.
    void TearDown() override {
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
    }
    // One tick of the bar's timer.
    void tick() { clock.advance(milliseconds(30)); }
};

TEST_F(SmallViews, ProgressBarStartedTwiceRunsOneTimer) {
    auto bar = std::make_shared<InfiniteProgressView>(host::Rect{0, 0, 200, 4});
    // Hidden beforehand, so the later check proves that starting shows the bar.
    bar->setHidden(true);
    bar->startAnimating();
    // Held separately from the bar, so the test can later compare it with the timer after a
    // restart and see it invalidated once the bar has let go of it.
    const std::shared_ptr<host::Timer> timer = bar->progressBarTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(bar->isAnimating());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(timer->repeats());
    EXPECT_EQ(timer->interval(), std::chrono::microseconds(30000));
    EXPECT_EQ(bar->progressTintColor, lumetta::CommonPalette::blue());
    EXPECT_EQ(bar->trackTintColor, lumetta::CommonPalette::grey());
    for (int i = 0; i < 5; ++i) tick();
    // Five steps of 0.03. The sum is built up in floating point, hence the tolerance.
    EXPECT_NEAR(bar->progress(), 0.15, 1e-9);

    // A second start resets the bar and keeps the running timer.
    bar->startAnimating();
    // The same timer object, not merely an equal one. A second timer would add another step and
    // show 0.06 after the next tick.
    EXPECT_EQ(bar->progressBarTimer(), timer);
    EXPECT_DOUBLE_EQ(bar->progress(), 0);
    tick();
    EXPECT_NEAR(bar->progress(), 0.03, 1e-9);  // one timer: one step a tick

    // Stopping hides the bar and drops the timer but leaves the progress where it stood, at 0.03;
    // the tick below shows that no further step comes.
    bar->stopAnimating();
    EXPECT_FALSE(bar->isAnimating());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(bar->progressBarTimer(), nullptr);
    tick();
    EXPECT_NEAR(bar->progress(), 0.03, 1e-9);
}

TEST_F(SmallViews, ProgressBarSweepsInThirtyFourTicks) {
    auto bar = std::make_shared<InfiniteProgressView>(host::Rect{0, 0, 200, 4});
    bar->startAnimating();
    // 33 steps reach 0.99, just below full. The wrap falls on step 34, after 34 * 30 = 1020 ms,
    // and goes to exactly 0; the excess of 0.02 is not carried into the next sweep.
    for (int i = 0; i < 33; ++i) tick();
    EXPECT_NEAR(bar->progress(), 0.99, 1e-9);
    tick();  // 1.02: full, so empty again
    EXPECT_DOUBLE_EQ(bar->progress(), 0);
    tick();
    EXPECT_NEAR(bar->progress(), 0.03, 1e-9);
    bar->stopAnimating();
}

TEST_F(SmallViews, StoppingABarThatDoesNotRunChangesNothing) {
    // Lives on the stack because it is not started, so no timer comes to share in owning it.
    InfiniteProgressView bar({0, 0, 200, 4});
    bar.setProgress(0.4);
    bar.stopAnimating();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_DOUBLE_EQ(bar.progress(), 0.4);
}

TEST_F(SmallViews, RunningTimerKeepsTheBarAlive) {
    std::weak_ptr<InfiniteProgressView> weak;
    {
        // The block's end drops the test's own reference, so whatever still holds the bar
        // afterwards is the running timer.
        auto bar = std::make_shared<InfiniteProgressView>(host::Rect{0, 0, 200, 4});
        bar->startAnimating();
        weak = bar;
    }
    ASSERT_FALSE(weak.expired());
    tick();
    auto bar = weak.lock();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->progress(), 0.03, 1e-9);
    // Stopping ends the timer's hold and the reset ends the test's. The drain lets queued work
    // release its references too, and only then must the bar be gone.
    bar->stopAnimating();
    bar.reset();
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(SmallViews, GradientViewKeepsOneDiagonalGradientLayer) {
    GradientView view({0, 0, 120, 80});
    EXPECT_EQ(view.startColor(), host::Color::clearColor());
    EXPECT_EQ(view.endColor(), host::Color::clearColor());
    // A foreign sublayer is added before the colours are set, to show that the gradient still ends
    // up beneath it.
    auto other = std::make_shared<host::Layer>();
    view.layer().addSublayer(other);
    const host::Color start = host::Color::rgba(10 / 255.0, 91 / 255.0, 153 / 255.0, 1);
    const host::Color end = host::Color::rgba(0, 58 / 255.0, 93 / 255.0, 1);
    view.setStartColor(start);
    view.setEndColor(end);
    // Twenty layouts with a growing width. One that added a layer each time would be caught by the
    // count, and the last width, 120 + 19 = 139, is the one the gradient's frame must have.
    for (int i = 0; i < 20; ++i) {
        view.setFrame({0, 0, 120.0 + i, 80});
        view.layoutSubviews();
    }
    int gradients = 0;
    for (const auto& layer : view.layer().sublayers()) {
        if (std::dynamic_pointer_cast<host::GradientLayer>(layer)) ++gradients;
    }
    EXPECT_EQ(gradients, 1);
    ASSERT_EQ(view.layer().sublayers().size(), 2u);
    auto gradient = std::dynamic_pointer_cast<host::GradientLayer>(view.layer().sublayers()[0]);
    ASSERT_NE(gradient, nullptr);  // the lowest sublayer
    EXPECT_EQ(view.layer().sublayers()[1], other);
    EXPECT_EQ(gradient->colors, (std::vector<host::Color>{start, end}));
    EXPECT_EQ(gradient->startPoint, (host::Point{0, 0}));
    EXPECT_EQ(gradient->endPoint, (host::Point{1, 1}));
    EXPECT_EQ(gradient->frame(), (host::Rect{0, 0, 139, 80}));
}

TEST_F(SmallViews, RadioButtonColoursFollowItsState) {
    RadioButton button({0, 0, 30, 30});
    ASSERT_NE(button.container(), nullptr);
    ASSERT_NE(button.radio(), nullptr);
    ASSERT_NE(button.check(), nullptr);
    EXPECT_EQ(button.container()->superview(), &button);
    // The container fills the button's bounds.
    EXPECT_EQ(button.container()->frame(), (host::Rect{0, 0, 30, 30}));
    EXPECT_FALSE(button.isOn());
    EXPECT_FALSE(button.isRounded());
    EXPECT_EQ(button.backGroundSelectedColor(), lumetta::CommonPalette::blue());
    EXPECT_EQ(button.backGroundDeselectedColor(), host::Color::clearColor());

    const host::Color grey = lumetta::TextPalette::secondary_font_color();
    button.setOn(true);
    EXPECT_EQ(button.check()->backgroundColor(), lumetta::CommonPalette::blue());
    EXPECT_EQ(button.radio()->layer().borderColor(), lumetta::CommonPalette::blue());
    // Made round while on: the ring stays blue until the button is set off.
    button.setIsRounded(true);
    EXPECT_TRUE(button.isRounded());
    EXPECT_EQ(button.radio()->layer().borderColor(), lumetta::CommonPalette::blue());
    // Half of the 30 point side, which makes the ring a circle.
    EXPECT_DOUBLE_EQ(button.radio()->layer().cornerRadius(), 15);
    EXPECT_DOUBLE_EQ(button.radio()->layer().borderWidth(), 1);
    EXPECT_TRUE(button.radio()->layer().masksToBounds());
    // Measured from the check's own height, which need not be that of the ring.
    EXPECT_DOUBLE_EQ(button.check()->layer().cornerRadius(), button.check()->bounds().height() / 2);
    EXPECT_TRUE(button.check()->layer().masksToBounds());
    // Setting the state recolours both parts: the ring turns grey and the check clear.
    button.setOn(false);
    EXPECT_EQ(button.radio()->layer().borderColor(), grey);
    EXPECT_EQ(button.check()->backgroundColor(), host::Color::clearColor());

    // False only records the value.
    RadioButton square({0, 0, 30, 30});
    square.setIsRounded(false);
    EXPECT_DOUBLE_EQ(square.radio()->layer().cornerRadius(), 0);
    // Set while the button is off; the colour shows once it is switched on.
    square.setBackGroundSelectedColor(host::Color::rgba(1, 0, 0));
    square.setOn(true);
    EXPECT_EQ(square.check()->backgroundColor(), host::Color::rgba(1, 0, 0));
}

}  // namespace
}  // namespace brisel
