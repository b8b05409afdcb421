/*
 * Exercises a tappable check box and a small text badge by reading their state, colours, layers
 * and frames, without drawing anything. Tests reach the box by two routes: Tap fires the inner
 * button's actions, which flips the state and calls the value block, while setOn changes state and
 * look but leaves the block silent. Whether the box looks ticked is judged from its layer tree and
 * background colour, so a state that changes without its look is caught too.
 */
#include "app/ui/orvi_check_box_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "design/lumetta_palettes.h"
#include "host/graphics/host_path.h"
#include "host/ui/host_button.h"
#include "host/ui/host_control.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// The mark shows exactly when its layer hangs directly in the box's own layer. The layer is
// dereferenced in both states, so an unticked box must still hand one out.
bool ShowsMark(const CheckBoxView& box) {
    return box.checkmarkLayer()->superlayer() == &box.layer();
}

void Tap(CheckBoxView& box) {
    box.button()->sendActionsForControlEvents(host::ControlEventTouchUpInside);
}

TEST(CheckBox, TapsToggleTheStateAndTellTheBlock) {
    auto box = CheckBoxView::Make({0, 0, 24, 24});
    std::vector<bool> heard;
    box->setCheckboxValueChangedBlock([&](bool on) { heard.push_back(on); });
    Tap(*box);
    EXPECT_TRUE(box->isOn());
    EXPECT_EQ(box->backgroundColor(), lumetta::CommonPalette::blue());
    EXPECT_TRUE(ShowsMark(*box));
    Tap(*box);
    EXPECT_FALSE(box->isOn());
    EXPECT_FALSE(ShowsMark(*box));
    EXPECT_EQ(box->backgroundColor(), host::Color::clearColor());
    // One entry per tap, carrying the state after the tap: on first, then off.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(CheckBox, CodeChangesTheLookWithoutTheBlock) {
    auto box = CheckBoxView::Make({0, 0, 50, 40});
    int calls = 0;
    box->setCheckboxValueChangedBlock([&](bool) { ++calls; });
    box->setOn(true);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(ShowsMark(*box));
    // The mark: (0.28 w, 0.5 h) to (0.42 w, 0.66 h) to (0.72 w, 0.36 h).
    const host::Rect mark = box->checkmarkLayer()->path()->boundingBox();
    // For the 50 by 40 box, x runs from 0.28 * 50 = 14 to 0.72 * 50 = 36, so the width is 22; y
    // runs from 0.36 * 40 = 14.4 to 0.66 * 40 = 26.4, so the height is 12.
    EXPECT_NEAR(mark.origin.x, 14, 1e-9);
    EXPECT_NEAR(mark.origin.y, 14.4, 1e-9);
    EXPECT_NEAR(mark.size.width, 22, 1e-9);
    EXPECT_NEAR(mark.size.height, 12, 1e-9);
    EXPECT_EQ(box->checkmarkLayer()->strokeColor(), host::Color::blackColor());
    EXPECT_EQ(box->checkmarkLayer()->fillColor(), std::nullopt);
}

TEST(CheckBox, RoundBoxesRingGreyOnlyWhenOff) {
    auto box = CheckBoxView::Make({0, 0, 24, 24});
    box->setRoundedCheckBox(true);
    EXPECT_DOUBLE_EQ(box->layer().cornerRadius(), 12);
    box->setOn(true);
    EXPECT_EQ(box->layer().borderColor(), host::Color::clearColor());
    box->setOn(false);
    EXPECT_EQ(box->layer().borderColor(), lumetta::TextPalette::secondary_font_color());
    box->setRoundedCheckBox(false);
    // Turning the round style off leaves the radius of 12, half of the 24-point side, in place.
    EXPECT_DOUBLE_EQ(box->layer().cornerRadius(), 12);
}

TEST(CheckBox, FillSettersRecolourAtOnceOrWait) {
    const host::Color green = lumetta::CommonPalette::green();
    const host::Color orange = lumetta::CommonPalette::orange();
    auto box = CheckBoxView::Make({0, 0, 24, 24});
    box->setOn(true);
    box->setBackGroundColorWhenSelected(green);
    EXPECT_EQ(box->backgroundColor(), green);
    // This setter only stores the colour, unlike the one above, which repaints a ticked box. The
    // next setOn(true) applies it although the box is already on, so setOn must not return early
    // when the state is unchanged.
    box->setBackGroundSelectedColor(orange);
    EXPECT_EQ(box->backgroundColor(), green);
    box->setOn(true);
    EXPECT_EQ(box->backgroundColor(), orange);
}

TEST(Badge, WidthFollowsTheText) {
    struct Case {
        const char* text;
        double width;
    };
    // The expected widths fit 20 points plus 5 per character: 25 for one, 35 for three, and the
    // bare 20 for empty text.
    const Case cases[] = {{"7", 25}, {"99+", 35}, {"", 20}};
    for (const Case& c : cases) {
        BadgeView badge(c.text);
        EXPECT_DOUBLE_EQ(badge.frame().size.width, c.width) << c.text;
        EXPECT_DOUBLE_EQ(badge.frame().size.height, 20) << c.text;
        EXPECT_EQ(badge.textLayer()->string, c.text);
        EXPECT_EQ(badge.capsuleLayer()->fillColor(), lumetta::Palette::red());
    }
    // An unsigned number is turned into its decimal text, and two digits give 20 + 2 * 5 = 30.
    BadgeView number(12ul);
    EXPECT_EQ(number.textLayer()->string, "12");
    EXPECT_DOUBLE_EQ(number.frame().size.width, 30);
}

}  // namespace
}  // namespace brisel
