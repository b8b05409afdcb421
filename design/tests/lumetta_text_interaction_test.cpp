#include <gtest/gtest.h>

#include <memory>

#include "design/lumetta_text_interaction.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/ui/host_text_field.h"

namespace lumetta {
namespace {

using host::Rect;

TEST(AlignTextVertically, TopInsetIsHalfTheRoomRoundedHalfToEven) {
    struct Case {
        double frameHeight;
        double contentHeight;
        double zoom;
        double top;
    };
    const Case cases[] = {
        {300, 100, 1, 100}, {300, 101, 1, 100},  // 99.5 -> 100
        {300, 103, 1, 98},                       // 98.5 -> 98
        {300, 105, 1, 98},                       // 97.5 -> 98
        {300, 100, 2, 50},                       // the zoom scales the content
        {300, 300, 1, 0},   {300, 400, 1, 0},    // taller than the view: never negative
    };
    for (const Case& c : cases) {
        host::TextView view(Rect{0, 0, 200, c.frameHeight});
        view.setContentInset({7, 1, 2, 3});
        view.setContentSize(host::Size{200, c.contentHeight});
        view.setZoomScale(c.zoom);
        AlignTextVerticallyInContainer(view);
        EXPECT_EQ(view.contentInset().top, c.top) << c.contentHeight << " at zoom " << c.zoom;
        // The other insets stay.
        EXPECT_EQ(view.contentInset().left, 1);
        EXPECT_EQ(view.contentInset().bottom, 2);
        EXPECT_EQ(view.contentInset().right, 3);
    }
}

TEST(AlignTextVertically, FollowsTheLaidOutText) {
    host::Font::setFixedMetricMode(true);
    host::TextView view(Rect{0, 0, 200, 100});
    view.setFont(host::Font::systemFont(10));
    view.setText("one line");  // 10 high plus the container inset of 8 + 8
    AlignTextVerticallyInContainer(view);
    EXPECT_EQ(view.contentInset().top, 37);
    host::Font::setFixedMetricMode(false);
}

// A label alone in a root view, tapped through the touch dispatcher; the
// recogniser's action asks for the ranges of the two words.
class TapInLabelTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    std::shared_ptr<host::View> root = std::make_shared<host::View>(Rect{0, 0, 400, 200});
    // 200 x 20 at (100, 50): "Port Ellen" in 10-point fixed metrics is 60
    // points wide, centred, so it spans x 70 to 130 of the label.
    std::shared_ptr<host::Label> label = std::make_shared<host::Label>(Rect{100, 50, 200, 20});
    std::shared_ptr<host::TapGestureRecognizer> tap =
        std::make_shared<host::TapGestureRecognizer>();
    host::TouchDispatcher dispatcher{*root};
    host::TouchDriver driver{dispatcher};
    int taps = 0;
    bool onFirst = false;
    bool onSecond = false;
    bool pastEnd = true;
    bool empty = true;

    void SetUp() override {
        host::Font::setFixedMetricMode(true);
        root->addSubview(label);
        label->setFont(host::Font::systemFont(10));
        label->setTextAlignment(host::TextAlignment::Center);
        label->setUserInteractionEnabled(true);
        host::TextAttributes attributes;
        attributes.font = host::Font::systemFont(10);
        label->setAttributedText(host::AttributedString("Port Ellen", attributes));
        tap->addTarget(this, [this](host::GestureRecognizer& r) {
            ++taps;
            onFirst = DidTapAttributedTextInLabel(r, *label, {0, 4});
            onSecond = DidTapAttributedTextInLabelWithLabel(r, *label, {5, 5});
            pastEnd = DidTapAttributedTextInLabel(r, *label, {10, 3});
            empty = DidTapAttributedTextInLabel(r, *label, {5, 0});
        });
        label->addGestureRecognizer(tap);
    }
    void TearDown() override {
        host::main_queue::runUntilIdle();
        host::Font::setFixedMetricMode(false);
    }
    void tapAtLabelX(double x) { driver.tap({100 + x, 60}); }
};

TEST_F(TapInLabelTest, TheFirstCharacterOfTheSecondWord_IsInTheSecondWordOnly) {
    tapAtLabelX(70 + 5 * 6 + 1);  // the "E"
    ASSERT_EQ(taps, 1);
    EXPECT_TRUE(onSecond);
    EXPECT_FALSE(onFirst);
    EXPECT_FALSE(pastEnd);
    EXPECT_FALSE(empty);
}

TEST_F(TapInLabelTest, TheFirstWord_AndTouchesOutsideMapToTheNearestCharacter) {
    struct Case {
        double x;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {71, true, false},               // "P"
        {70 + 3 * 6 + 5, true, false},   // "t", the first word's last
        {70 + 4 * 6 + 1, false, false},  // the space between the words
        {129, false, true},              // "n", the last
        {5, true, false},                // left of the text: the first character
        {195, false, true},              // right of it: the last one
    };
    for (const Case& c : cases) {
        taps = 0;
        tapAtLabelX(c.x);
        clock.advance(std::chrono::seconds(1));  // not a double tap
        ASSERT_EQ(taps, 1) << c.x;
        EXPECT_EQ(onFirst, c.first) << c.x;
        EXPECT_EQ(onSecond, c.second) << c.x;
    }
}

TEST_F(TapInLabelTest, ALabelWithoutText_NeverMatches) {
    label->setText("");
    tapAtLabelX(100);
    ASSERT_EQ(taps, 1);
    EXPECT_FALSE(onFirst);
    EXPECT_FALSE(onSecond);
}

TEST(TapInLabel, RangesCountUtf16Units) {
    host::ScopedVirtualClock clock;
    host::Font::setFixedMetricMode(true);
    auto root = std::make_shared<host::View>(Rect{0, 0, 400, 200});
    auto label = std::make_shared<host::Label>(Rect{0, 0, 120, 20});
    root->addSubview(label);
    label->setFont(host::Font::systemFont(10));
    // A character outside the basic plane counts two units: "é" one, the
    // anchor one, the wave two, then the space: "Bay" starts at unit 5.
    label->setUserInteractionEnabled(true);
    label->setText("\xC3\xA9\xE2\x9A\x93\xF0\x9F\x8C\x8A Bay");
    auto tap = std::make_shared<host::TapGestureRecognizer>();
    bool onBay = false;
    bool onWave = false;
    tap->addTarget(nullptr, [&](host::GestureRecognizer& r) {
        onBay = DidTapAttributedTextInLabel(r, *label, {5, 3});
        onWave = DidTapAttributedTextInLabel(r, *label, {2, 2});
    });
    label->addGestureRecognizer(tap);
    host::TouchDispatcher dispatcher(*root);
    host::TouchDriver driver(dispatcher);
    // Seven characters, 42 points, centred in 120: from x 39; "B" is the fifth.
    driver.tap({39 + 4 * 6 + 1, 10});
    EXPECT_TRUE(onBay);
    EXPECT_FALSE(onWave);
    clock.advance(std::chrono::seconds(1));
    driver.tap({39 + 2 * 6 + 1, 10});  // the wave, units 2 and 3
    EXPECT_TRUE(onWave);
    EXPECT_FALSE(onBay);
    host::main_queue::runUntilIdle();
    host::Font::setFixedMetricMode(false);
}

}  // namespace
}  // namespace lumetta
