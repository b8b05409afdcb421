/*
 * Checks OrviSlider as a single slider, whose stops are numbered from 1 and lie at equal fractions
 * of the track, and as a range slider with a lower and an upper thumb. The fixture's Make builds a
 * slider, connects an action and a touch-up observer, adds it to the root and lays it out. A test
 * then sends the inner slider's event, calls setters or drags through the dispatcher. Results are
 * read from the fixture's lists and counter and from the slider's getters.
 */
#include "app/ui/orvi_slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_value_controls.h"

namespace brisel {
namespace {

// A slider in a window-less root with touches driven on the virtual clock,
// its actions and touch-up notifications counted.
class SliderFixture : public ::testing::Test {
protected:
    // Declaration order counts: the dispatcher is built from *root and the driver from the
    // dispatcher, so each must come after what it refers to. Destruction runs the other way and
    // leaves the virtual clock until last.
    host::ScopedVirtualClock clock;
    std::shared_ptr<host::View> root = std::make_shared<host::View>(host::Rect{0, 0, 400, 300});
    host::TouchDispatcher dispatcher{*root};
    host::TouchDriver driver{dispatcher};
    std::shared_ptr<int> target = std::make_shared<int>(0);
    // Each action adds one entry here and one to ranges, whatever the slider's style, so the two
    // lists grow together until a test clears one.
    std::vector<std::uint64_t> positions;
    std::vector<std::pair<double, double>> ranges;
    int touchUps = 0;

    void TearDown() override {
        // The observer's closure holds this, so it has to go before the fixture does. The queue is
        // drained afterwards, while the members that pending work may use still exist.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        host::main_queue::runUntilIdle();
    }

    // Returns the slider already laid out, so its frames can be read at once. The tests work style
    // 0 through its inner slider and style 1 through its two thumbs. A notch count of 0 also
    // switches the notches off. Sliders made in the same test report into the same lists and
    // counter.
    std::shared_ptr<OrviSlider> Make(std::int32_t style, std::int64_t steps, bool stepping = true,
                                     std::uint64_t notches = 0) {
        auto slider = OrviSlider::initWithStyle(style, {20, 112, 300, 31}, stepping, steps,
                                                notches > 0, notches);
        // The last argument is the owner that getOwner hands back; 7 is just a value to recognise
        // it by.
        slider->addTarget(
            target,
            [this](OrviSlider& s) {
                positions.push_back(s.position());
                ranges.emplace_back(s.RS_minPositionScaled(), s.RS_maxPositionScaled());
            },
            std::make_shared<int>(7));
        host::NotificationCenter::defaultCenter().addObserver(
            this, kOrviSliderTouchUp, slider.get(),
            [this](const host::Notification&) { ++touchUps; });
        root->addSubview(slider);
        root->layoutIfNeeded();
        return slider;
    }

    // What a finger on the inner slider reports.
    static void MoveInner(OrviSlider& slider, double value) {
        // The value must be in place before the event goes out, because snapping and the new stop
        // are worked out from it in response to the event.
        slider.default_slider()->setValue(value);
        slider.default_slider()->sendActionsForControlEvents(host::ControlEventValueChanged);
    }
};

TEST_F(SliderFixture, SnapsToTheNearestOfFourStepsHalfWayDown) {
    auto slider = Make(0, 4);
    struct Case {
        double value;
        double snapped;
        std::uint64_t stop;
    };
    const Case kCases[] = {{0.3, 0.25, 2}, {0.375, 0.25, 2}, {0.376, 0.5, 3}, {0, 0, 1}, {1, 1, 5}};
    for (const Case& c : kCases) {
        MoveInner(*slider, c.value);
        EXPECT_DOUBLE_EQ(slider->default_slider()->value(), c.snapped) << c.value;
        EXPECT_EQ(slider->position(), c.stop) << c.value;
    }
}

TEST_F(SliderFixture, OneActionPerChangeOfStop) {
    auto slider = Make(0, 4);
    MoveInner(*slider, 0.26);
    MoveInner(*slider, 0.3);  // still stop 2
    // 0.8 of a step, which rounds up to 0.25: stop 2 again, so no action.
    MoveInner(*slider, 0.2);
    EXPECT_EQ(positions, (std::vector<std::uint64_t>{2}));
    // 1.8 steps, nearest to 2, which is 0.5 and stop 3.
    MoveInner(*slider, 0.45);
    EXPECT_EQ(positions, (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(*std::static_pointer_cast<const int>(slider->getOwner()), 7);
    // A finger on the track: a drag to the far end lands on stop 5, once.
    positions.clear();
    // The slider's right edge is at x 320, so the finger ends 70 points beyond it and the value
    // has to hold at the last stop.
    driver.drag({40, 112}, {390, 112}, 8, 0.2);
    EXPECT_EQ(positions.back(), 5u);
    EXPECT_EQ(touchUps, 1);
}

TEST_F(SliderFixture, ProgrammaticMovesAreLimitedAndSendNothing) {
    auto slider = Make(0, 4);
    // The argument is a stop number, not a value. 0 is raised to 1, 9 is lowered to 5, and 3 gives
    // (3 - 1) / 4 = 0.5.
    slider->setNewPositionValue(0, false);
    EXPECT_EQ(slider->position(), 1u);
    EXPECT_DOUBLE_EQ(slider->default_slider()->value(), 0);
    slider->setNewPositionValue(9, true);
    EXPECT_EQ(slider->position(), 5u);
    EXPECT_DOUBLE_EQ(slider->default_slider()->value(), 1);
    slider->setNewPositionValue(3, false);
    EXPECT_DOUBLE_EQ(slider->default_slider()->value(), 0.5);
    EXPECT_TRUE(slider->isNewPositionSet());
    EXPECT_TRUE(positions.empty());
    MoveInner(*slider, 0.5);  // the next change clears the mark and reports stop 3
    EXPECT_FALSE(slider->isNewPositionSet());
    EXPECT_EQ(positions, (std::vector<std::uint64_t>{3}));
}

TEST_F(SliderFixture, ZeroStepsKeepStopOneAndValuesInRange) {
    auto slider = Make(0, 0);
    slider->setNewPositionValue(4, false);
    EXPECT_EQ(slider->position(), 1u);
    EXPECT_DOUBLE_EQ(slider->default_slider()->value(), 1);  // the thumb at the maximum
    MoveInner(*slider, 0.7);
    EXPECT_DOUBLE_EQ(slider->default_slider()->value(), 0);  // snapped back to the minimum
    EXPECT_EQ(slider->position(), 1u);
    auto range = Make(1, 0);
    // Stop 3 does not exist without steps: the lower thumb stays at 0 and the upper one at 1.
    range->setRSNewMinPositionValue(3);
    range->setRSNewMaxPositionValue(3);
    EXPECT_DOUBLE_EQ(range->RS_minControl(), 0);
    EXPECT_DOUBLE_EQ(range->RS_maxControl(), 1);
    EXPECT_EQ(range->RS_min_position(), 1u);
    // Comparisons with NaN are false, so a simple limit check may let it through; the lower
    // control must still read 0 afterwards.
    range->setMin(std::nan(""));
    EXPECT_DOUBLE_EQ(range->RS_minControl(), 0);
}

TEST_F(SliderFixture, ReturnsToTheMaximumATenthAfterATouch) {
    auto slider = Make(0, 4);
    // Turning the reset on replaces the four steps given to Make with 100, which makes 101 the
    // last stop, and puts the slider there.
    slider->setResetSliderToMax(true);
    EXPECT_EQ(slider->numSteps(), 100);
    EXPECT_EQ(slider->position(), 101u);
    slider->setNewPositionValue(20, false);
    slider->notifySliderTouchUp();
    EXPECT_EQ(touchUps, 1);
    // At 0.05 s the tenth of a second is not over and stop 20 holds. The next 0.06 s makes 0.11 s
    // in total, by when the slider has gone back.
    host::TouchDriver::wait(0.05);
    EXPECT_EQ(slider->position(), 20u);
    host::TouchDriver::wait(0.06);
    EXPECT_EQ(slider->position(), 101u);
    EXPECT_NEAR(slider->default_slider()->value(), 1, 1e-6);  // 100 steps of a float 0.01
}

TEST_F(SliderFixture, NotchesAreSpacedAcrossTheFrameAndOneSitsAtTen) {
    auto slider = Make(0, 4, true, 5);
    ASSERT_NE(slider->notchesContainer(), nullptr);
    const auto& notches = slider->notchesContainer()->subviews();
    ASSERT_EQ(notches.size(), 5u);
    // From 10 to 290 there are 280 points, shared by five notches as four gaps of 70, which puts
    // the second at 80. A single notch has no gap and takes the first place.
    EXPECT_DOUBLE_EQ(notches[0]->frame().minX(), 10);
    EXPECT_DOUBLE_EQ(notches[4]->frame().minX(), 290);
    EXPECT_EQ(notches[1]->frame(), (host::Rect{80, 0, 2, 11}));
    auto single = Make(0, 4, true, 1);
    ASSERT_EQ(single->notchesContainer()->subviews().size(), 1u);
    EXPECT_DOUBLE_EQ(single->notchesContainer()->subviews()[0]->frame().minX(), 10);
    EXPECT_EQ(slider->frame(), (host::Rect{20, 100, 300, 49}));
}

TEST_F(SliderFixture, RangeSliderGeometryAndScaledValues) {
    auto slider = Make(1, 0, false);
    // Widened by 12 on both sides: W = 324, L = 244.
    EXPECT_EQ(slider->frame(), (host::Rect{8, 100, 324, 49}));
    // The travel is the width less 80. At value v the lower thumb's left edge is at v × L + 12 and
    // the upper one's at v × L + 40, so values 0 and 1 give 12 and 284.
    EXPECT_DOUBLE_EQ(slider->travel(), 244);
    EXPECT_EQ(slider->doubleSliderView()->frame(), (host::Rect{14, 22, 296, 4}));
    EXPECT_DOUBLE_EQ(slider->minSlider()->frame().minX(), 12);
    EXPECT_DOUBLE_EQ(slider->maxSlider()->frame().minX(), 284);
    // Runs from 14 points right of the lower thumb's edge to 14 right of the upper one's: 12 + 14
    // = 26 to 284 + 14 = 298, a width of 272.
    EXPECT_EQ(slider->inRangeTrackImageView()->frame(), (host::Rect{26, 22, 272, 4}));
    // The scale maps 0..1 onto 10..30: 0.25 becomes 10 + 0.25 × 20 = 15 and 0.75 becomes 25. The
    // other way, 20 becomes (20 - 10) / 20 = 0.5.
    slider->setRS_minScaledValAllowed(10);
    slider->setRS_maxScaledValAllowed(30);
    slider->setMin(0.25);
    slider->setMax(0.75);
    EXPECT_DOUBLE_EQ(slider->RS_minPositionScaled(), 15);
    EXPECT_DOUBLE_EQ(slider->RS_maxPositionScaled(), 25);
    EXPECT_DOUBLE_EQ(slider->getNormalizedValue(20), 0.5);
    slider->setRS_minScaledVal(27);  // above the upper thumb: ignored
    EXPECT_DOUBLE_EQ(slider->RS_minPositionScaled(), 15);
    slider->setRS_minScaledVal(12);
    EXPECT_DOUBLE_EQ(slider->RS_minControl(), 0.1);
    slider->setRS_maxScaledVal(11);  // below the lower thumb: ignored
    EXPECT_DOUBLE_EQ(slider->RS_maxPositionScaled(), 25);
    // Lengths are given in scale units but kept as a fraction of the scale. The thumbs stand at 12
    // and 25, so 20 cannot fit between them, while 4 is stored as 4 / 20 = 0.2.
    slider->setRS_minRangeLenght(20);  // more than the thumbs' distance: ignored
    EXPECT_DOUBLE_EQ(slider->minimumRangeLength(), 0);
    slider->setRS_minRangeLenght(4);
    EXPECT_DOUBLE_EQ(slider->minimumRangeLength(), 0.2);
    // Equal ends give 0 instead of dividing by zero.
    slider->setRS_maxScaledValAllowed(10);
    EXPECT_DOUBLE_EQ(slider->getNormalizedValue(10), 0);
    // No scale ends were set on this slider, and both conversions answer 0.
    auto other = Make(2, 4);
    EXPECT_DOUBLE_EQ(other->getScaledValue(0.5), 0);
    EXPECT_DOUBLE_EQ(other->getNormalizedValue(0.5), 0);
}

TEST_F(SliderFixture, RangeThumbsKeepTheirMinimumDistance) {
    auto slider = Make(1, 0, false);
    slider->setRS_minScaledValAllowed(0);
    slider->setRS_maxScaledValAllowed(50);
    slider->setMinimumRangeLength(0.2);
    slider->setMax(0.5);
    host::TouchDriver::wait(0);
    // The upper thumb at 0.5 × 244 + 40 = 162; drag the lower one far right
    // (window x = control x 8 + point x).
    driver.drag({8 + 20, 120}, {8 + 300, 120}, 10, 0.2);
    host::main_queue::runUntilIdle();
    const double l = slider->travel();
    // Equal values put the two left edges 28 apart, and the minimum distance adds 0.2 × 244 =
    // 48.8, so the lower thumb stops at 162 - 28 - 48.8 = 85.2. Less its offset of 12 and divided
    // by 244 that is 0.3, exactly 0.2 below the upper thumb's 0.5.
    EXPECT_NEAR(slider->minSlider()->frame().minX(), 162 - 28 - 0.2 * l, 1e-5);
    EXPECT_NEAR(slider->RS_minControl(), (162 - 28 - 0.2 * l - 12) / l, 1e-6);
    ASSERT_FALSE(ranges.empty());
    // The thumbs' values, not only their edges, stay 0.2 of the scale apart.
    EXPECT_GE(ranges.back().second - ranges.back().first, 0.2 * 50 - 1e-4);
    EXPECT_EQ(touchUps, 1);
    // Reported pairs never repeat.
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_NE(ranges[i], ranges[i - 1]);
}

TEST_F(SliderFixture, RangeSnappingAndStops) {
    auto slider = Make(1, 4);
    slider->setRSNewMinPositionValue(2);
    slider->setRSNewMaxPositionValue(4);
    EXPECT_DOUBLE_EQ(slider->RS_minControl(), 0.25);
    EXPECT_DOUBLE_EQ(slider->RS_maxControl(), 0.75);
    EXPECT_EQ(slider->RS_min_position(), 2u);
    EXPECT_EQ(slider->RS_max_position(), 4u);
    slider->setRSNewMaxPositionValue(40);
    EXPECT_EQ(slider->RS_max_position(), 5u);
    // A drag of the upper thumb (now at 244 + 40 = 284) to x 150 puts it at
    // 0.40, which snaps to 0.5 on release.
    driver.drag({8 + 295, 120}, {8 + 150, 120}, 6, 0.2);
    host::main_queue::runUntilIdle();
    // The finger moves 145 points left, taking the thumb's edge from 284 to 139. (139 - 40) / 244
    // is about 0.406, or 1.6 steps, nearest to 2: value 0.5, stop 3.
    EXPECT_EQ(slider->RS_max_position(), 3u);
    EXPECT_DOUBLE_EQ(slider->RS_maxControl(), 0.5);
    slider->setRSTrackImage();
    // The total covers what happened since Make, the drag and the setRSTrackImage call together.
    EXPECT_EQ(touchUps, 2);
}

}  // namespace
}  // namespace brisel
