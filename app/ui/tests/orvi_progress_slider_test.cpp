/*
 * Drives OrviProgressSlider, which lays a thumb slider over a progress slider, and records what
 * its delegate hears. The delegate can get two reports for a moved thumb: each value as it is, and
 * a filtered one sent only when the value cut to a whole number changes. Tests either imitate a
 * finger by setting the thumb and sending its event, or drag with real touches in the last case.
 */
#include "app/ui/orvi_progress_slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_value_controls.h"

namespace brisel {
namespace {

// The two flags answer the slider's questions about which operations the delegate supports, so a
// test can switch one off midway and on again.
class Recorder : public OrviProgressSliderDelegate {
public:
    bool filtered = true;
    bool continuous = true;
    std::vector<float> filteredValues;
    std::vector<float> continuousValues;
    bool respondsToThumbSliderDidChangeValueFiltered() const override { return filtered; }
    void thumbSliderDidChangeValueFiltered(float v) override { filteredValues.push_back(v); }
    bool respondsToThumbSliderDidChangeValueContinuous() const override { return continuous; }
    void thumbSliderDidChangeValueContinuous(float v) override { continuousValues.push_back(v); }
};

class ProgressSlider : public ::testing::Test {
protected:
    std::shared_ptr<OrviProgressSlider> slider = OrviProgressSlider::Make({10, 20, 300, 80});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        // The range spans zero, so the tests can see what happens to values on both sides of it.
        slider->setMinimumValue(-5);
        slider->setMaximumValue(10);
        slider->setDelegate(recorder);
    }
    // What a finger does: the thumb moves and the slider says so.
    void DragTo(float value) {
        // Setting the value alone reports nothing; the control event is what makes the slider read
        // the thumb and call the delegate.
        slider->thumbSlider().setValue(value);
        slider->thumbSlider().sendActionsForControlEvents(host::ControlEventValueChanged);
    }
};

TEST_F(ProgressSlider, FilteredReportsOnlyWhenTheWholeNumberChanges) {
    for (const float v : {2.9f, 3.0f, 3.7f, 2.99f}) DragTo(v);
    // The remembered number starts at 0, so 2.9 reports 2 and 3.0 reports 3. 3.7 is still 3 and
    // stays silent, and 2.99 is cut, not rounded, to 2.
    EXPECT_EQ(recorder->filteredValues, (std::vector<float>{2, 3, 2}));
    EXPECT_EQ(recorder->continuousValues, (std::vector<float>{2.9f, 3.0f, 3.7f, 2.99f}));
    EXPECT_FLOAT_EQ(slider->getThumbValueFiltered(), 2);
    EXPECT_FLOAT_EQ(slider->getThumbValueContinuos(), 2.99f);
}

TEST_F(ProgressSlider, NegativeValuesTruncateTowardsZero) {
    DragTo(0.4f);
    DragTo(-0.5f);
    // Both 0.4 and -0.5 are cut to 0, the starting number, so nothing changes. Rounding down would
    // have given -1 for -0.5.
    EXPECT_TRUE(recorder->filteredValues.empty());
    EXPECT_EQ(recorder->continuousValues.size(), 2u);
    DragTo(-1.2f);
    EXPECT_EQ(recorder->filteredValues, (std::vector<float>{-1}));
}

TEST_F(ProgressSlider, WithoutTheFilteredOperationNothingIsRemembered) {
    recorder->filtered = false;
    DragTo(4.5f);
    // The whole number is stored only along with a filtered report, so it stays 0 here although
    // the thumb stands at 4.5.
    EXPECT_FLOAT_EQ(slider->getThumbValueFiltered(), 0);
    EXPECT_TRUE(recorder->filteredValues.empty());
    recorder->filtered = true;
    DragTo(4.6f);
    EXPECT_FLOAT_EQ(slider->getThumbValueFiltered(), 4);
    // A reset goes to 0, not to the minimum of -5.
    slider->resetSlider();
    EXPECT_FLOAT_EQ(slider->getThumbValueFiltered(), 0);
    EXPECT_FLOAT_EQ(slider->getThumbValueContinuos(), 0);
    EXPECT_FLOAT_EQ(slider->getProgressValue(), 0);
}

TEST_F(ProgressSlider, CodeMovesReportNothingAndTheControlIs23PointsHigh) {
    slider->setThumbProgress(7.5f, false);
    slider->setProgress(6, true);
    EXPECT_TRUE(recorder->continuousValues.empty());
    EXPECT_FLOAT_EQ(slider->getProgressValue(), 6);
    // The fixture asked for a height of 80; the control keeps the width but sets its own height.
    EXPECT_DOUBLE_EQ(slider->frame().height(), 23);
    EXPECT_DOUBLE_EQ(slider->frame().width(), 300);
    // Both sliders share the range, and only the thumb's track beyond is clear.
    EXPECT_DOUBLE_EQ(slider->progressSlider().minimumValue(), -5);
    EXPECT_DOUBLE_EQ(slider->progressSlider().maximumValue(), 10);
    EXPECT_EQ(slider->thumbSlider().maximumTrackTintColor, host::Color::clearColor());
    // The thumb slider has to be in front to receive the touches, and its clear track lets the
    // progress slider show through.
    EXPECT_EQ(slider->subviews().back().get(), &slider->thumbSlider());
    const host::ImageRef empty = OrviProgressSlider::getThumbEmptyImage();
    EXPECT_EQ(empty->size(), (host::Size{30, 30}));
    EXPECT_EQ(slider->progressSlider().currentThumbImage()->size(), (host::Size{30, 30}));
    EXPECT_FLOAT_EQ(slider->getThumbImageWidth(), 0);  // the drawn thumb
    slider->thumbSlider().setThumbImage(host::Image::blank(28, 28));
    EXPECT_FLOAT_EQ(slider->getThumbImageWidth(), 28);
}

TEST_F(ProgressSlider, AFingerOnTheThumbSliderReachesTheDelegate) {
    host::ScopedVirtualClock clock;
    auto root = std::make_shared<host::View>(host::Rect{0, 0, 400, 200});
    root->addSubview(slider);
    host::TouchDispatcher dispatcher{*root};
    host::TouchDriver driver{dispatcher};
    // The slider starts at y 20 and is 23 high, so 31 is about its middle.
    driver.drag({24, 31}, {300, 31}, 6, 0.2);
    EXPECT_FALSE(recorder->continuousValues.empty());
    EXPECT_FALSE(recorder->filteredValues.empty());
    // Values are cut to whole numbers, so 10 means the thumb got all the way to the maximum; 9.99
    // would give 9.
    EXPECT_FLOAT_EQ(slider->getThumbValueFiltered(), 10);
    host::main_queue::runUntilIdle();
}

}  // namespace
}  // namespace brisel
