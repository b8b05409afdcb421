/*
 * Checks the gradient button's colour arithmetic, drawing and delayed redraw, then the segmented
 * control made of a row of buttons. Layout tests switch fonts to fixed metrics so that text widths
 * become exact numbers; drawing is checked by rendering a view to an image and reading its pixels.
 * The control's tests follow a selection through places that can disagree: the stored index, the
 * buttons' selected flags and the order of the subviews. Fixed metrics are a global switch, so the
 * tests that turn them on turn them off again.
 */
#include "app/ui/orvi_segmented_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/orvi_button.h"
#include "app/ui/orvi_small_views.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"

namespace brisel {
namespace {

TEST(RGB2HSV, ReadsTheColoursOwnSpace) {
    struct Case {
        const char* name;
        host::Color color;
        double hue, saturation, value;
    };
    // Hue is a fraction of a full turn, not degrees: magenta lies at 300 of 360, so 5/6. Greys and
    // black have no hue and report 0 for hue and saturation. The pattern entry wraps a strong red
    // yet must come out as all zeros, so the conversion may not fall back on the wrapped colour.
    const Case kCases[] = {
        {"red", host::Color::rgba(1, 0, 0), 0, 1, 1},
        {"green", host::Color::rgba(0, 1, 0), 1.0 / 3, 1, 1},
        {"blue", host::Color::rgba(0, 0, 1), 2.0 / 3, 1, 1},
        {"magenta", host::Color::rgba(1, 0, 1), 5.0 / 6, 1, 1},
        {"grey space", host::Color::grey(0.5), 0, 0, 0.5},
        {"RGB grey", host::Color::white(0.5), 0, 0, 0.5},
        {"black", host::Color::rgba(0, 0, 0), 0, 0, 0},
        {"pattern", host::Color::inOtherSpace(host::Color::rgba(0.9, 0.2, 0.1)), 0, 0, 0},
    };
    for (const Case& c : kCases) {
        const hsvColor_tag hsv = OrviButton::RGB2HSV(c.color);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-12) << c.name;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-12) << c.name;
        EXPECT_NEAR(hsv.value, c.value, 1e-12) << c.name;
    }
}

TEST(DrawnButton, DefaultsAndTheBackButton) {
    host::Font::setFixedMetricMode(true);
    OrviButton button({0, 0, 100, 44});
    EXPECT_DOUBLE_EQ(button.hue(), 1);
    EXPECT_DOUBLE_EQ(button.saturation(), 1);
    EXPECT_DOUBLE_EQ(button.brightness(), 1);
    EXPECT_TRUE(button.drawOuterStroke);
    EXPECT_FALSE(button.isBackButton);
    EXPECT_FALSE(button.isOpaque());
    EXPECT_DOUBLE_EQ(button.titleLabel().font()->pointSize(), 18);
    button.setColor(host::Color::rgba(0, 0, 1));
    EXPECT_NEAR(button.hue(), 2.0 / 3, 1e-12);

    const auto back = OrviButton::initForBackButtonType();
    EXPECT_TRUE(back->isBackButton);
    EXPECT_EQ(back->currentTitle(), "Back");  // the key itself without a table
    const double text = OrviSizeWithFont("Back", host::Font::named("HelveticaNeue-Bold", 12)).width;
    EXPECT_GT(text, 0);
    // The frame follows the measured title: its width in the 12 point bold font plus 40 points, at
    // a fixed origin and height.
    EXPECT_DOUBLE_EQ(back->frame().width(), text + 40);
    EXPECT_EQ(back->frame().origin, (host::Point{80, 10}));
    EXPECT_DOUBLE_EQ(back->frame().height(), 40);
    EXPECT_DOUBLE_EQ(back->titleEdgeInsets().left, 15);
    // The largest component is 1, so brightness is 1. Hue works out as (4 - 140/255) / 6, about
    // 0.575; taking it from the same conversion avoids a rounded literal.
    const hsvColor_tag expected = OrviButton::RGB2HSV(host::Color::rgba(0, 140 / 255.0, 1));
    EXPECT_DOUBLE_EQ(back->hue(), expected.hue);
    EXPECT_DOUBLE_EQ(back->brightness(), 1);
    host::Font::setFixedMetricMode(false);
}

// Four pixels a point, on a clear background.
constexpr int kScale = 4;
host::ImageRef Render(host::View& view) {
    host::RenderOptions options;
    options.scale = kScale;
    // Without a background, pixels that no view draws on keep alpha 0, which is how the test below
    // sees that nothing lies outside the outline.
    options.background = std::nullopt;
    return host::RenderView(view, options);
}

// Adds up the differences of the four 8-bit channels, from 0 for equal colours to 1020. A limit of
// 2 therefore allows two channels to be off by one each, enough for rounding.
int Distance(const host::Color& a, const host::Color& b) {
    return std::abs(a.red8() - b.red8()) + std::abs(a.green8() - b.green8()) +
           std::abs(a.blue8() - b.blue8()) + std::abs(a.alpha8() - b.alpha8());
}

TEST(DrawnButton, HighlightedSkipsBaseFillAndGlossRingAndDarkens) {
    // A pressed button at brightness 1 draws its boxes as a released one at
    // 0.9 does; only the gloss ring (and the base fill under it) is missing.
    OrviButton pressed({0, 0, 120, 50});
    pressed.setHue(0.6);
    pressed.setBrightness(1.0);
    pressed.setHighlighted(true);
    OrviButton released({0, 0, 120, 50});
    released.setHue(0.6);
    released.setBrightness(0.9);
    const host::ImageRef a = Render(pressed);
    const host::ImageRef b = Render(released);
    // The pixel reads below dereference both images, so a failed render has to stop the test here.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Inside the inner box, upper (gloss) and lower half alike.
    auto at = [](const host::ImageRef& image, double x, double y) {
        // Points become pixels through the scale: (6.5, 33) reads pixel (26, 132), inside the
        // pixels 24 to 27 that the one-point ring covers.
        return image->pixelAt(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
    };
    for (const host::Point p : {host::Point{60, 15}, host::Point{60, 35}, host::Point{20, 30}}) {
        EXPECT_LE(Distance(at(a, p.x, p.y), at(b, p.x, p.y)), 2) << p.x << "," << p.y;
    }
    // In the ring between the outer outline's stroke (to x 6) and the gloss
    // outline (x 7), below the middle: the released button is lighter.
    const host::Color ringPressed = at(a, 6.5, 33);
    const host::Color ringReleased = at(b, 6.5, 33);
    // White over a blue hue shows mostly in red and green, so these two are summed; the margin of
    // 20 keeps rounding from deciding the result.
    EXPECT_GT(ringReleased.red8() + ringReleased.green8(),
              ringPressed.red8() + ringPressed.green8() + 20);
    // Outside the outline nothing is drawn.
    EXPECT_EQ(at(a, 1, 1).alpha8(), 0);
    // Without the white ring the pressed ring shows the outer gradient: the
    // hue's blue at 0.9 of the brightness (less the 0.8 bottom's share).
    EXPECT_GT(ringPressed.blue8(), ringPressed.red8() + 100);
}

TEST(DrawnButton, TouchEndsRedrawOnceMoreATenthLater) {
    // The virtual clock is in place before the touch ends, so the delayed redraw is timed by it
    // and not by real time.
    host::ScopedVirtualClock clock;
    auto button = std::make_shared<OrviButton>(host::Rect{0, 0, 100, 44});
    button->touchesEnded({}, nullptr);
    EXPECT_TRUE(button->layer().needsDisplay());
    // Clears the flag set by the immediate redraw; a flag seen after this can only come from the
    // delayed one.
    button->layer().displayIfNeeded();
    // The two waits add up to one and a half delays: the first check falls before the delay is
    // over, the second after it.
    host::TouchDriver::wait(OrviButton::kHesitateS / 2);
    EXPECT_FALSE(button->layer().needsDisplay());
    host::TouchDriver::wait(OrviButton::kHesitateS);
    EXPECT_TRUE(button->layer().needsDisplay());
    button->setHue(0.5);  // a component change redraws, setColor does not
    // Clears the flag once more, so the last check sees only what setColor does.
    button->layer().displayIfNeeded();
    button->setColor(host::Color::redColor());
    EXPECT_FALSE(button->layer().needsDisplay());
}

// Holds fixed metrics for the length of each test, so that segment widths can be worked out by
// hand from the number of characters in a title.
class SegmentedControl : public ::testing::Test {
protected:
    void SetUp() override { host::Font::setFixedMetricMode(true); }
    void TearDown() override { host::Font::setFixedMetricMode(false); }
    host::FontRef font = host::Font::systemFont(10);
};

TEST_F(SegmentedControl, AllFrameSharesTheWidthInRoundedSegments) {
    auto control = OrviSegmentedControl::initWithAllFrame({0, 0, 200, 44}, font, {"m", "ft", "fm"});
    ASSERT_EQ(control->buttonsArray().size(), 3u);
    // 200 / 3 is 66.67 and rounds to 67, so the segments start at 0, 67 and 134 and the last one
    // ends at 201, a point past the control's width. The 30 point segments are centred in 44,
    // hence y 7.
    const double xs[] = {0, 67, 134};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(control->buttonsArray()[i]->frame(), (host::Rect{xs[i], 7, 67, 30})) << i;
        EXPECT_EQ(control->buttonsArray()[i]->tag(), i);
    }
    EXPECT_DOUBLE_EQ(control->frame().width(), 200);
    EXPECT_TRUE(control->border());
    // Building stores index 0 but selects no button, so index 0 alone does not prove that the
    // first segment is shown as selected.
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_FALSE(control->buttonsArray()[0]->isSelected());
}

TEST_F(SegmentedControl, ContentWidthSegmentsAndTheirSum) {
    // Titles of 1 and 3 characters at 6 points, plus 7 points on each side.
    auto control = OrviSegmentedControl::initWithFrame({5, 6, 999, 44}, font, {"m", "fms"});
    ASSERT_EQ(control->buttonsArray().size(), 2u);
    EXPECT_DOUBLE_EQ(control->buttonsArray()[0]->frame().width(), 20);
    EXPECT_DOUBLE_EQ(control->buttonsArray()[1]->frame().minX(), 20);
    EXPECT_DOUBLE_EQ(control->buttonsArray()[1]->frame().width(), 32);
    EXPECT_EQ(control->frame(), (host::Rect{5, 6, 52, 44}));
    auto empty = OrviSegmentedControl::initWithHeight(44, font, {}, {}, false);
    EXPECT_DOUBLE_EQ(empty->frame().width(), 0);
}

TEST_F(SegmentedControl, PiecesByPositionAndSelection) {
    auto one = OrviSegmentedControl::initWithAllFrame({0, 0, 90, 44}, font, {"only"});
    const host::Button& single = *one->buttonsArray()[0];
    // The left cap inset serves as a fingerprint of the background piece in use. It depends on the
    // segment's position in the row and on the state: a lone segment has 6 and 9, a middle one 9
    // and 4, the last one 3 and 6.
    EXPECT_DOUBLE_EQ(single.backgroundImage(host::ControlStateNormal)->capInsets().left, 6);
    EXPECT_DOUBLE_EQ(single.backgroundImage(host::ControlStateSelected)->capInsets().left, 9);

    auto three = OrviSegmentedControl::initWithAllFrame({0, 0, 200, 44}, font, {"a", "b", "c"});
    const auto& b = three->buttonsArray();
    EXPECT_DOUBLE_EQ(b[1]->backgroundImage(host::ControlStateNormal)->capInsets().left, 9);
    EXPECT_DOUBLE_EQ(b[1]->backgroundImage(host::ControlStateSelected)->capInsets().left, 4);
    EXPECT_DOUBLE_EQ(b[2]->backgroundImage(host::ControlStateNormal)->capInsets().left, 3);
    EXPECT_DOUBLE_EQ(b[2]->backgroundImage(host::ControlStateSelected)->capInsets().left, 6);
    ASSERT_TRUE(three->selectSegmentAtIndex(1));
    EXPECT_TRUE(b[1]->isSelected());
    // Selecting moves the button to the end of the subviews, so it is drawn last; buttonsArray
    // keeps the order of the titles.
    EXPECT_EQ(three->subviews().back(), b[1]);  // over its neighbours
    // The selected piece in both states, with the normal caps in the normal state.
    EXPECT_DOUBLE_EQ(b[1]->backgroundImage(host::ControlStateNormal)->capInsets().left, 9);
    EXPECT_DOUBLE_EQ(b[1]->backgroundImage(host::ControlStateSelected)->capInsets().left, 4);
    EXPECT_EQ(b[1]->titleColor(host::ControlStateSelected), host::Color::whiteColor());
}

TEST_F(SegmentedControl, OutOfRangeSelectionLeavesNoneSelectedAndKeepsTheIndex) {
    auto control = OrviSegmentedControl::initWithAllFrame({0, 0, 200, 44}, font, {"a", "b", "c"});
    ASSERT_TRUE(control->selectSegmentAtIndex(2));
    // A failed selection still clears the selected flags but leaves the stored index alone. After
    // 2, then 5 and -1, no segment is selected and the index is still 2.
    EXPECT_FALSE(control->selectSegmentAtIndex(5));
    EXPECT_FALSE(control->selectSegmentAtIndex(-1));
    for (const auto& segment : control->buttonsArray()) EXPECT_FALSE(segment->isSelected());
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    // A control made without titles has no segments, so even index 0 is out of range.
    EXPECT_FALSE(OrviSegmentedControl::Make({0, 0, 10, 10})->selectSegmentAtIndex(0));
}

TEST_F(SegmentedControl, SetSelectedSegmentIndexChangesNoVisibleSegment) {
    auto control = OrviSegmentedControl::initWithAllFrame({0, 0, 200, 44}, font, {"a", "b", "c"});
    control->selectSegmentAtIndex(0);
    // The setter only stores the number. Index and visible selection disagree until a rebuild
    // selects from the index again.
    control->setSelectedSegmentIndex(2);
    EXPECT_TRUE(control->buttonsArray()[0]->isSelected());
    EXPECT_FALSE(control->buttonsArray()[2]->isSelected());
    control->traitCollectionDidChange();  // rebuilt and selected again
    EXPECT_TRUE(control->buttonsArray()[2]->isSelected());
    EXPECT_FALSE(control->buttonsArray()[0]->isSelected());
}

TEST_F(SegmentedControl, PressesSendTheActionWhileTheTargetLives) {
    auto control = OrviSegmentedControl::initWithAllFrame({0, 0, 200, 44}, font, {"a", "b", "c"});
    // The target serves as a lifetime token: its value is not read, and the lambda does the work.
    // Resetting it below silences the action, so the control may not keep the target alive.
    auto target = std::make_shared<int>(0);
    std::vector<std::int64_t> heard;
    control->addTarget(target, [&](OrviSegmentedControl& sender) {
        heard.push_back(sender.selectedSegmentIndex());
    });
    control->buttonsArray()[1]->simulateTap();
    control->buttonsArray()[1]->simulateTap();  // the selected one again: sent again
    control->setEnabled(false, 2);
    control->buttonsArray()[2]->simulateTap();
    control->setEnabled(false, 9);  // beyond the segments: ignored
    EXPECT_EQ(heard, (std::vector<std::int64_t>{1, 1}));
    target.reset();
    // With the target gone nothing is heard, yet the tap still selects: the index moves to 0.
    control->buttonsArray()[0]->simulateTap();
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
}

TEST_F(SegmentedControl, BorderOnlyWithSegments) {
    auto empty = OrviSegmentedControl::Make({0, 0, 200, 44});
    empty->addBorderWidth(2, 5);
    EXPECT_EQ(empty->borderView(), nullptr);
    EXPECT_TRUE(empty->subviews().empty());
    auto control = OrviSegmentedControl::initWithAllFrame({0, 0, 200, 44}, font, {"a", "b", "c"});
    control->addBorderWidth(2, 5);
    ASSERT_NE(control->borderView(), nullptr);
    // The border lies two points outside the control's width and the 30 point segments at y 7: x
    // is -2, y is 7 - 2, width 200 + 4, height 30 + 4.
    EXPECT_EQ(control->borderView()->frame(), (host::Rect{-2, 5, 204, 34}));
    // The border view spans the whole row, so it has to let touches through to the segments.
    EXPECT_FALSE(control->borderView()->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(control->borderView()->layer().borderWidth(), 2);
    // The border starts at x -2, outside the control's bounds, and clipping would cut off its
    // sides.
    EXPECT_FALSE(control->clipsToBounds());
}

TEST_F(SegmentedControl, AppearanceParametersAndNewTabs) {
    auto control = OrviSegmentedControl::initWithAllFrame({0, 0, 200, 44}, font, {"a", "b", "c"});
    OrviSegmentedControl::Appearance look;
    look.textLines = 2;
    look.font = host::Font::systemFont(12);
    // Unlike a plain build, which selects nothing, customizing selects this segment at once and
    // stores its index.
    look.defaultSegment = 1;
    control->customizeAppearanceWithParameters(look);
    EXPECT_EQ(control->buttonsArray()[0]->titleLabel().numberOfLines(), 2);
    EXPECT_DOUBLE_EQ(control->buttonsArray()[2]->titleLabel().font()->pointSize(), 12);
    EXPECT_TRUE(control->buttonsArray()[1]->isSelected());
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    control->loadNewTabs({"x", "y"}, std::nullopt);
    EXPECT_EQ(control->buttonsArray().size(), 3u);  // only at the next build
    // loadNewTabs only stores the titles. Until this call the buttons and their indexes still
    // belong to the old three segments.
    control->prepareSegmentedControl();
    EXPECT_EQ(control->buttonsArray().size(), 2u);
    EXPECT_EQ(control->buttonsArray()[1]->currentTitle(), "y");
}

}  // namespace
}  // namespace brisel
