/*
 * Checks OrviUIRoundButton, which shows a round icon with a title below it. The layout tests
 * compute the icon and title rectangles from padding, gap, fixed width and text size, and compare
 * them with the button's reported sizes and its real frames. The style tests read the fill, tint,
 * ring and title colours that a style number sets. They also check that those colours survive
 * state changes and are refreshed on trait changes only when that is switched on.
 */
#include "app/ui/orvi_ui_round_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "design/lumetta_palettes.h"
#include "host/graphics/host_image.h"
#include "host/text/host_font.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

using lumetta::CommonPalette;

class RoundButton : public ::testing::Test {
protected:
    // The fixed metrics are a global setting, so TearDown has to switch them off again for other
    // tests.
    void SetUp() override { host::Font::setFixedMetricMode(true); }
    void TearDown() override { host::Font::setFixedMetricMode(false); }

    // A 40-point icon and, at 10 points (6 a character), a title 6 points a letter wide.
    std::shared_ptr<OrviUIRoundButton> Make(std::optional<std::string> title, bool icon = true) {
        // The title font is set before the text, and a missing title is never set at all, so a
        // test can tell a button without a title from one with a short title.
        auto button = std::make_shared<OrviUIRoundButton>(host::Rect{0, 0, 40, 70});
        button->titleLabel().setFont(host::Font::systemFont(10));
        if (icon) button->setImage(host::Image::filled(40, 40, host::Color::blackColor()));
        if (title) button->setTitle(*title);
        return button;
    }
};

TEST_F(RoundButton, FixedWidthCentresIconAndTitleInsideThePadding) {
    auto button = Make("Go to port");  // 60 points wide
    button->setFixedWidth(80);
    button->setPadding({3, 5, 4, 7});
    button->setImageLabelGap(2);
    // The icon's x is the left padding 5 + (80 - 40) / 2 = 25 and its y is the top padding 3. The
    // content rectangle passed in has no influence on the result.
    EXPECT_EQ(button->imageRectForContentRect({100, 100, 1, 1}), (host::Rect{25, 3, 40, 40}));
    // The title's x is 5 + (80 - 60) / 2 = 15 and its y is 3 + 40 + 2 = 45, below the icon and the
    // gap.
    EXPECT_EQ(button->titleRectForContentRect({}), (host::Rect{15, 45, 60, 26}));
    // The width is 5 + 80 + 7 = 92 and the height is 45 + 26 + 4 = 75.
    EXPECT_EQ(button->sizeThatFits({0, 0}), (host::Size{92, 75}));
    EXPECT_EQ(button->intrinsicContentSize(), (host::Size{92, 75}));
    // The layout has to use the same rectangles as the calculations above, even though the
    // button's own frame is only 40 points wide.
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView().frame(), (host::Rect{25, 3, 40, 40}));
    EXPECT_EQ(button->titleLabel().frame(), (host::Rect{15, 45, 60, 26}));
}

TEST_F(RoundButton, WithoutFixedWidthTheWiderOfIconAndTitleDecides) {
    auto button = Make("Go to port");
    // The 60-point title is wider than the icon, so the icon moves in by (60 - 40) / 2 = 10.
    EXPECT_EQ(button->imageRectForContentRect({}), (host::Rect{10, 0, 40, 40}));
    EXPECT_EQ(button->titleRectForContentRect({}), (host::Rect{0, 40, 60, 26}));
    EXPECT_EQ(button->sizeThatFits({0, 0}), (host::Size{60, 66}));
    auto narrow = Make("Go");
    // Here the icon is wider: "Go" takes 12 points and is centred at (40 - 12) / 2 = 14.
    EXPECT_EQ(narrow->titleRectForContentRect({}), (host::Rect{14, 40, 12, 26}));
    auto iconOnly = Make(std::nullopt);
    iconOnly->setPadding({1, 2, 3, 4});
    // Without a title only the icon and the padding count: 2 + 40 + 4 = 46 by 1 + 40 + 3 = 44.
    EXPECT_EQ(iconOnly->sizeThatFits({0, 0}), (host::Size{46, 44}));
    EXPECT_EQ(iconOnly->titleRectForContentRect({}), host::Rect{});
}

TEST_F(RoundButton, TheTallTitleBoxNeedsAutomaticPadding) {
    // Two words a line in 76 points: four lines, 40 points high.
    auto button = Make("aaaa bbbb cccc dddd eeee ffff gggg hhhh");
    host::Rect title;
    host::Size image;
    // The sizes come back through the two arguments, and the return value says whether they were
    // filled in.
    ASSERT_TRUE(button->calcImageAndTitleSize(title, image));
    EXPECT_DOUBLE_EQ(title.height(), 26);
    button->setApplyAutomaticPadding(true);
    ASSERT_TRUE(button->calcImageAndTitleSize(title, image));
    EXPECT_DOUBLE_EQ(title.height(), 46);
    // The icon's 40 points and the tall box's 46 make 86, with no gap or padding set.
    EXPECT_DOUBLE_EQ(button->sizeThatFits({0, 0}).height, 86);
    // A short title stays in the low box even with automatic padding.
    auto shortTitle = Make("Go");
    shortTitle->setApplyAutomaticPadding(true);
    EXPECT_DOUBLE_EQ(shortTitle->titleRectForContentRect({}).height(), 26);
}

TEST_F(RoundButton, ATitleWithoutAnImageShowsNothingAndSizesAsAButton) {
    auto button = Make("Go to port", false);
    // These odd starting values reveal a write: when the calculation returns false, the title must
    // come back unchanged.
    host::Rect title{1, 2, 3, 4};
    host::Size image{5, 6};
    EXPECT_FALSE(button->calcImageAndTitleSize(title, image));
    EXPECT_EQ(title, (host::Rect{1, 2, 3, 4}));
    EXPECT_EQ(button->titleRectForContentRect({}), host::Rect{});
    EXPECT_EQ(button->imageRectForContentRect({}), host::Rect{});
    EXPECT_EQ(button->intrinsicContentSize(), (host::Size{0, 0}));
    // The qualified call bypasses the override, so the button's answer is compared with that of
    // the platform's base class.
    EXPECT_EQ(button->sizeThatFits({0, 0}), button->host::Button::sizeThatFits({0, 0}));
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel().frame().size, (host::Size{0, 0}));
}

TEST_F(RoundButton, ANewButtonIsAFilledBlueCircleWithoutARing) {
    auto button = Make(std::nullopt);
    EXPECT_EQ(button->buttonStyle(), 0);
    EXPECT_EQ(button->imageView().backgroundColor(), CommonPalette::blue());
    EXPECT_EQ(button->iconTintColor(), CommonPalette::primary_background());
    EXPECT_EQ(button->imageView().tintColor(), CommonPalette::primary_background());
    EXPECT_DOUBLE_EQ(button->imageView().layer().borderWidth(), 0);
    // Half of the 40-point icon, which makes the square image view a circle.
    EXPECT_DOUBLE_EQ(button->imageView().layer().cornerRadius(), 20);
    EXPECT_EQ(button->imageView().contentMode(), host::ContentMode::Center);
    EXPECT_EQ(button->titleLabel().numberOfLines(), 0);
    // Style 0 is already in effect, yet setting it adds the ring. The setter therefore must not
    // return early when the number is unchanged.
    button->setRoundButtonStyle(0);
    EXPECT_DOUBLE_EQ(button->imageView().layer().borderWidth(), 2);
    EXPECT_EQ(button->imageView().layer().borderColor(), CommonPalette::blue());
}

TEST_F(RoundButton, TheStyleTable) {
    struct Case {
        std::int64_t style;
        host::Color fill;
        host::Color tint;
        host::Color accent;  // ring and title
    };
    const host::Color blue = CommonPalette::blue();
    const host::Color red = CommonPalette::red();
    const host::Color light = CommonPalette::primary_background();
    // Styles 0 and 1 fill the circle with the accent colour and draw a light icon. The others use
    // a light circle with a coloured icon, and in style 4 the yellow icon differs from the blue
    // ring and title.
    const Case kCases[] = {
        {0, blue, light, blue},
        {1, red, light, red},
        {2, light, blue, blue},
        {3, light, red, red},
        {4, light, CommonPalette::icons_yellow(), blue},
        {5, light, blue, blue},
    };
    for (const Case& c : kCases) {
        auto button = Make("Go");
        button->setRoundButtonStyle(c.style);
        EXPECT_EQ(button->imageView().backgroundColor(), c.fill) << c.style;
        EXPECT_EQ(button->imageView().tintColor(), c.tint) << c.style;
        EXPECT_EQ(button->imageView().layer().borderColor(), c.accent) << c.style;
        EXPECT_EQ(button->titleColor(host::ControlStateNormal), c.accent) << c.style;
        EXPECT_DOUBLE_EQ(button->imageView().layer().borderWidth(), 2) << c.style;
    }
    // Outside the table: style 0's fill and tint, the earlier ring and title kept.
    for (const std::int64_t style : {7, -1}) {
        auto button = Make("Go");
        // Style 3 comes first because its red ring and title differ from style 0's blue, so
        // keeping them can be told apart from resetting them.
        button->setRoundButtonStyle(3);
        button->setRoundButtonStyle(style);
        EXPECT_EQ(button->imageView().backgroundColor(), blue) << style;
        EXPECT_EQ(button->imageView().tintColor(), light) << style;
        EXPECT_EQ(button->imageView().layer().borderColor(), red) << style;
        EXPECT_EQ(button->titleColor(host::ControlStateNormal), red) << style;
        EXPECT_DOUBLE_EQ(button->imageView().layer().borderWidth(), 2) << style;
    }
}

TEST_F(RoundButton, TraitChangesRecolourOnlyWhenAskedTo) {
    auto button = Make("Go");
    button->setRoundButtonStyle(1);
    // Green differs from the colours that style 1 sets, so it shows whether a trait change
    // repainted the button.
    const host::Color stale = host::Color::greenColor();
    button->imageView().setBackgroundColor(stale);
    button->imageView().layer().setBorderColor(stale);
    button->traitCollectionDidChange();
    EXPECT_EQ(button->imageView().backgroundColor(), stale);
    EXPECT_EQ(button->imageView().layer().borderColor(), stale);
    // Setting the flag is followed by another trait change, which applies the colours of the
    // current style again.
    button->refreshColorOnTraitCollectionChanges(true);
    button->traitCollectionDidChange();
    EXPECT_EQ(button->imageView().backgroundColor(), CommonPalette::red());
    EXPECT_EQ(button->imageView().layer().borderColor(), CommonPalette::red());
    EXPECT_EQ(button->imageView().tintColor(), CommonPalette::primary_background());
}

TEST_F(RoundButton, TheIconKeepsItsTintThroughStateChanges) {
    auto button = Make("Go");
    button->setImage(host::Image::filled(30, 30, host::Color::blackColor())
                         ->withRenderingMode(host::ImageRenderingMode::AlwaysTemplate));
    // The style rounds the circle from the image view's frame of the moment.
    button->layoutIfNeeded();
    // Zeroing the radius after the layout makes sure that the value checked below comes from the
    // style call: half of the 30-point icon is 15.
    button->imageView().layer().setCornerRadius(0);
    button->setRoundButtonStyle(4);
    // Highlighting and a new title both update the button, and neither may replace the icon's tint
    // with the button's own.
    button->setHighlighted(true);
    button->setTitle("Stop");
    EXPECT_EQ(button->imageView().tintColor(), CommonPalette::icons_yellow());
    EXPECT_DOUBLE_EQ(button->imageView().layer().cornerRadius(), 15);
}

}  // namespace
}  // namespace brisel
