#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_scroll_view.h"
#include "host/ui/host_text_field.h"
#include "host/ui/host_value_controls.h"

namespace host {
namespace {

class ControlsTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 400, 800});
    TouchDispatcher dispatcher{*root};
    TouchDriver driver{dispatcher};
    std::vector<std::string> events;

    void SetUp() override { Font::setFixedMetricMode(true); }
    void TearDown() override {
        Font::setFixedMetricMode(false);
        main_queue::runUntilIdle();
    }

    void record(Control& c, std::uint32_t mask, const std::string& name) {
        c.addTarget(
            this, [this, name](Control&, const Event*) { events.push_back(name); }, mask);
    }
};

TEST_F(ControlsTest, Control_SendsEachTouchEventToItsOwnActions) {
    auto button = std::make_shared<Button>(Rect{100, 100, 100, 44});
    root->addSubview(button);
    record(*button, ControlEventTouchDown, "down");
    record(*button, ControlEventTouchUpInside, "upInside");
    record(*button, ControlEventTouchUpOutside, "upOutside");
    record(*button, ControlEventTouchDragExit, "exit");

    driver.tap({150, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "upInside"}));

    events.clear();
    driver.drag({150, 120}, {150, 400}, 4, 0.1);  // far beyond the slop
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "upOutside"}));
    EXPECT_FALSE(button->isHighlighted());

    events.clear();
    button->removeTarget(this, ControlEventTouchDown);
    button->setEnabled(false);
    driver.tap({150, 120});
    EXPECT_TRUE(events.empty());
    button->setEnabled(true);
    driver.tap({150, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"upInside"}));
}

TEST_F(ControlsTest, Control_StateCombinesItsBitsAndTheApps) {
    Button b;
    b.setSelected(true);
    b.setApplicationState(0x00010000);
    EXPECT_EQ(b.state(), ControlStateSelected | 0x00010000u);
    b.setEnabled(false);
    EXPECT_EQ(b.state() & ControlStateDisabled, ControlStateDisabled);
    b.setApplicationState(0x1);  // outside the app's bits: ignored
    EXPECT_EQ(b.state() & ControlStateApplication, 0u);
}

TEST_F(ControlsTest, Button_FallsBackToTheNormalStatesValues) {
    Button b;
    b.setTitle("Go");
    b.setTitle("Going", ControlStateHighlighted);
    b.setTitle("On", ControlStateSelected);
    struct Case {
        std::uint32_t state;
        const char* title;
    };
    const Case cases[] = {
        {ControlStateNormal, "Go"},
        {ControlStateHighlighted, "Going"},
        {ControlStateDisabled, "Go"},
        {ControlStateSelected, "On"},
        {ControlStateSelected | ControlStateHighlighted, "On"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.title(c.state).value_or(""), c.title) << c.state;
    }
    b.setSelected(true);
    EXPECT_EQ(b.titleLabel().text(), "On");
    EXPECT_EQ(Button(ButtonType::System).titleColor(), Color::systemBlue());
}

TEST_F(ControlsTest, Button_ShowsTheAttributedTitleOfItsStateBeforeThePlainOne) {
    Button b;
    b.setTitle("plain");
    TextAttributes bold;
    bold.font = Font::systemFont(30);
    bold.color = Color::redColor();
    b.setAttributedTitle(AttributedString("Styled", bold), ControlStateSelected);
    // Normal: no attributed title for it or its fallback, so the plain one.
    EXPECT_EQ(b.titleLabel().text(), "plain");
    EXPECT_FALSE(b.titleLabel().attributedText().has_value());
    EXPECT_FALSE(b.currentAttributedTitle().has_value());

    b.setSelected(true);
    ASSERT_TRUE(b.titleLabel().attributedText().has_value());
    EXPECT_EQ(b.titleLabel().text(), "Styled");
    EXPECT_EQ(b.titleLabel().attributedText()->runs().front().attributes.color, Color::redColor());
    EXPECT_EQ(b.currentTitle(), "plain");  // the plain title is kept apart
    // Its own font sizes the button (6 characters of 0.6 x 30 points).
    EXPECT_DOUBLE_EQ(b.sizeThatFits({}).width, std::ceil(6 * 0.6 * 30));

    b.setAttributedTitle(std::nullopt, ControlStateSelected);
    EXPECT_EQ(b.titleLabel().text(), "plain");
    b.setAttributedTitle(AttributedString("Everywhere", bold));
    EXPECT_EQ(b.titleLabel().text(), "Everywhere");  // selected falls back to normal
}

TEST_F(ControlsTest, Button_SizesToTitleImageAndInsets) {
    Button b;
    b.setTitle("Save");  // 4 characters of 0.6 x 17 points
    b.setImage(Image::filled(20, 10, Color::redColor()));
    b.setContentEdgeInsets({5, 10, 5, 10});
    const Size s = b.sizeThatFits({});
    EXPECT_DOUBLE_EQ(s.width, std::ceil(4 * 0.6 * 17) + 20 + 20);
    EXPECT_DOUBLE_EQ(s.height, 17 + 10);
}

TEST_F(ControlsTest, Label_MeasuresWrapsAndTruncatesInFixedMetrics) {
    Label label;
    label.setFont(Font::systemFont(10));  // 6 points a character, 10 a line
    label.setText("one two three");
    EXPECT_EQ(label.intrinsicContentSize(), (Size{78, 10}));
    label.setNumberOfLines(0);
    EXPECT_EQ(label.sizeThatFits({50, 0}), (Size{42, 20}));  // "one two" / "three"
    label.setNumberOfLines(1);
    label.setFrame({0, 0, 40, 10});
    EXPECT_TRUE(label.isTruncated());
    label.setFrame({0, 0, 100, 10});
    EXPECT_FALSE(label.isTruncated());
    // "two" starts at the fifth character.
    const Rect r = label.rectForRange(4, 3);
    EXPECT_DOUBLE_EQ(r.minX(), 24);
    EXPECT_DOUBLE_EQ(r.width(), 18);
    EXPECT_EQ(label.characterIndexAt({25, 5}), std::optional<std::size_t>(4));
}

TEST_F(ControlsTest, Label_ShrinksToFitDownToItsMinimumScale) {
    Label label(Rect{0, 0, 30, 20});
    label.setFont(Font::systemFont(10));
    label.setText("abcdefghij");  // 60 points wide at full size
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.25);
    EXPECT_DOUBLE_EQ(label.displayedFontSize(), 5);
    label.setMinimumScaleFactor(0.8);
    EXPECT_DOUBLE_EQ(label.displayedFontSize(), 8);
}

TEST_F(ControlsTest, ImageView_FitsTheImageByContentMode) {
    auto img = Image::filled(20, 10, Color::redColor());
    const Rect b{0, 0, 100, 100};
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    const Case cases[] = {
        {ContentMode::ScaleToFill, {0, 0, 100, 100}},
        {ContentMode::ScaleAspectFit, {0, 25, 100, 50}},
        {ContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
        {ContentMode::Center, {40, 45, 20, 10}},
        {ContentMode::BottomRight, {80, 90, 20, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageView::imageRect(*img, b, c.mode), c.expected) << static_cast<int>(c.mode);
    }
}

TEST_F(ControlsTest, Switch_FlipsOnATapAndReportsTheChange) {
    auto sw = std::make_shared<Switch>(Rect{10, 10, 0, 0});
    root->addSubview(sw);
    record(*sw, ControlEventValueChanged, "changed");
    driver.tap({30, 25});
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(events.size(), 1u);
    sw->setOn(false);  // code: no event
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ControlsTest, Slider_FollowsTheFingerWithinItsRange) {
    auto slider = std::make_shared<Slider>(Rect{0, 100, 228, 31});
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    root->addSubview(slider);
    int changes = 0;
    slider->addTarget(
        this, [&](Control&, const Event*) { ++changes; }, ControlEventValueChanged);
    driver.drag({14, 115}, {114, 115}, 5, 0.1);  // the track runs from 14 to 214
    EXPECT_DOUBLE_EQ(slider->value(), 50);
    EXPECT_GT(changes, 1);
    slider->setContinuous(false);
    changes = 0;
    driver.drag({114, 115}, {400, 115}, 5, 0.1);
    EXPECT_DOUBLE_EQ(slider->value(), 100);
    EXPECT_EQ(changes, 1);
    slider->setValue(-5);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
}

TEST_F(ControlsTest, ProgressAndPageControl_KeepTheirValuesInRange) {
    ProgressView progress;
    progress.setProgress(1.5);
    EXPECT_DOUBLE_EQ(progress.progress(), 1);
    auto pages = std::make_shared<PageControl>(Rect{0, 0, 160, 26});
    pages->setNumberOfPages(3);
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setCurrentPage(0);
    root->addSubview(pages);
    record(*pages, ControlEventValueChanged, "page");
    driver.tap({150, 13});
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ControlsTest, ActivityIndicator_StepsOnTheClockAndHidesWhenStopped) {
    ActivityIndicatorView spinner;
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    TouchDriver::wait(ActivityIndicatorView::kStepS * 3);
    EXPECT_EQ(spinner.phase(), 3);
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
    TouchDriver::wait(1);
    EXPECT_EQ(spinner.phase(), 3);
}

class Veto : public TextFieldDelegate {
public:
    bool shouldChangeCharacters(TextField&, std::size_t, std::size_t,
                                const std::string& r) override {
        return r.find_first_not_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(TextField& f) override {
        f.resignFirstResponder();
        return true;
    }
};

TEST_F(ControlsTest, TextField_EditsThroughItsDelegate) {
    TextField field;
    auto veto = std::make_shared<Veto>();
    field.setDelegate(veto);
    record(field, ControlEventEditingChanged, "changed");
    record(field, ControlEventEditingDidEnd, "ended");
    EXPECT_FALSE(field.insertText("1"));  // not editing yet
    ASSERT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(field.insertText("12"));
    EXPECT_FALSE(field.insertText("a"));
    EXPECT_TRUE(field.deleteBackward());
    EXPECT_EQ(field.text(), "1");
    field.setSecureTextEntry(true);
    EXPECT_EQ(field.displayedText(), "\u2022");
    EXPECT_TRUE(field.pressReturn());
    EXPECT_FALSE(field.isEditing());
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "changed", "ended"}));
}

class ScrollLog : public ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(decelerate ? "end+settle" : "end");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("settled"); }
};

TEST_F(ControlsTest, ScrollView_DragsAndSettlesOnPages) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 200, 400});
    scroll->setContentSize({600, 400});
    scroll->setPagingEnabled(true);
    auto log = std::make_shared<ScrollLog>();
    scroll->setDelegate(log);
    root->addSubview(scroll);
    driver.drag({150, 200}, {20, 200}, 10, 0.5);  // 130 points: past half a page
    EXPECT_EQ(log->calls, (std::vector<std::string>{"begin", "end+settle"}));
    TouchDriver::wait(ScrollView::kSettleS);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 200);
    EXPECT_EQ(log->calls.back(), "settled");

    scroll->setContentOffset({1000, 0});
    EXPECT_DOUBLE_EQ(scroll->maximumContentOffset().x, 400);
    scroll->scrollRectToVisible({0, 0, 50, 50}, false);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
}

TEST_F(ControlsTest, Button_APressDarkensWhatTheHighlightedStateDoesNotSetItself) {
    // A disc behind a mark, the disc's second picture only for highlighted
    // and selected at once: a plain press still shows.
    auto button = std::make_shared<Button>(Rect{100, 100, 40, 40}, ButtonType::Custom);
    button->setBackgroundImage(Image::filled(40, 40, Color::whiteColor()));
    button->setBackgroundImage(Image::filled(40, 40, Color::blueColor()),
                               ControlStateHighlighted | ControlStateSelected);
    button->setImage(Image::filled(10, 10, Color::redColor()));
    root->addSubview(button);
    RenderOptions options;
    options.scale = 1;
    const auto look = [&](int x, int y) { return RenderView(*root, options)->pixelAt(x, y); };
    ASSERT_EQ(look(105, 105), Color::whiteColor());
    ASSERT_EQ(look(120, 120), Color::redColor());

    const Point centre{120, 120};
    dispatcher.touchesBegan({{1, centre}});
    main_queue::runUntilIdle();
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->drawsPressedDarkened());
    const Color pressedDisc = look(105, 105);
    const Color pressedMark = look(120, 120);
    EXPECT_LT(pressedDisc.red, 0.8);
    EXPECT_NEAR(pressedDisc.red, pressedDisc.blue, 0.02);  // darker, not another colour
    EXPECT_LT(pressedMark.red, 0.8);
    EXPECT_NEAR(pressedMark.green, 0, 0.02);
    dispatcher.touchesEnded({1});
    main_queue::runUntilIdle();
    EXPECT_EQ(look(105, 105), Color::whiteColor());
    EXPECT_EQ(look(120, 120), Color::redColor());

    // The state's own pictures show as they are; so does everything when the
    // adjustment is off.
    button->setSelected(true);
    dispatcher.touchesBegan({{1, centre}});
    main_queue::runUntilIdle();
    EXPECT_EQ(look(105, 105), Color::blueColor());
    dispatcher.touchesEnded({1});
    main_queue::runUntilIdle();
    button->setSelected(false);
    button->setAdjustsImageWhenHighlighted(false);
    dispatcher.touchesBegan({{1, centre}});
    main_queue::runUntilIdle();
    EXPECT_EQ(look(105, 105), Color::whiteColor());
    EXPECT_EQ(look(120, 120), Color::redColor());
    dispatcher.touchesEnded({1});
}

}  // namespace
}  // namespace host
