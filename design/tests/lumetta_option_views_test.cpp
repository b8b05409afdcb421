/*
 * Checks the full-screen option views, which show a message, an activity indicator and one to
 * three buttons. Constructing a view loads its interface file, connects the outlets and pins
 * contentView to the safe area; the frames follow with the next layout pass. ExpectCommonOutlets
 * holds the checks shared by the view classes, and the tests add what is particular to each. The
 * message is set through the view, while the indicator and the buttons are reached through their
 * outlets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "design/lumetta_button_variants.h"
#include "design/lumetta_option_views.h"
#include "design/tests/lumetta_test_bundle.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_screen_registry.h"

namespace lumetta {
namespace {

class OptionViewsTest : public ::testing::Test {
protected:
    // Both members exist before the test body starts and outlast TearDown, so each view is built
    // and the queue is drained while they are in force.
    host::ScopedVirtualClock clock;
    fixtures::ScopedNoResourceBundle fallbacks;
    void TearDown() override { host::main_queue::runUntilIdle(); }
};

// What every option view has, connected by its file.
void ExpectCommonOutlets(const FullScreenOptionView& view) {
    // A failed ASSERT returns from this helper only, which is why it has to be void. The calling
    // test carries on with its own checks afterwards.
    ASSERT_NE(view.contentView, nullptr);
    EXPECT_EQ(view.contentView->superview(), &view);
    ASSERT_NE(view.mainActionButton, nullptr);
    ASSERT_NE(view.messageText, nullptr);
    ASSERT_NE(view.activityIndicator, nullptr);
    EXPECT_TRUE(view.mainActionButton->isDescendantOf(view.contentView.get()));
    EXPECT_TRUE(view.messageText->isDescendantOf(view.contentView.get()));
    EXPECT_TRUE(view.activityIndicator->isDescendantOf(view.contentView.get()));
    // Styled as decoded from a file: the primary fill.
    EXPECT_EQ(view.mainActionButton->backgroundColor(), host::Color::rgba(0, 0.463, 0.839, 1));
}

TEST_F(OptionViewsTest, EachView_ConnectsTheOutletsOfItsFile) {
    const host::Rect frame{0, 0, 390, 844};
    auto one = std::make_shared<OneOptionFullScreen>(frame);
    ExpectCommonOutlets(*one);

    auto two = std::make_shared<TwoOptionsFullScreen>(frame);
    ExpectCommonOutlets(*two);
    ASSERT_NE(two->secondaryActionButton, nullptr);
    EXPECT_TRUE(two->secondaryActionButton->isDescendantOf(two->contentView.get()));

    auto plain = std::make_shared<TwoOptionsFullScreenWithPlainButton>(frame);
    ExpectCommonOutlets(*plain);
    ASSERT_NE(plain->secondaryActionButton, nullptr);
    // The optional is empty, which is different from holding a transparent colour: no fill has
    // been set.
    EXPECT_EQ(plain->secondaryActionButton->backgroundColor(), std::nullopt) << "a plain button";

    auto three = std::make_shared<ThreeOptionFullScreen>(frame);
    ExpectCommonOutlets(*three);
    ASSERT_NE(three->secondaryActionButton, nullptr);
    ASSERT_NE(three->thirdActionButton, nullptr);
    // The casts bring both outlets to the common base, so they can be compared even if their
    // declared types differ. Two outlets connected to the same button would fail here.
    EXPECT_NE(static_cast<Buttons*>(three->secondaryActionButton.get()),
              static_cast<Buttons*>(three->thirdActionButton.get()));
}

TEST_F(OptionViewsTest, FileNames_AreTheOnesOfEachClass) {
    EXPECT_STREQ(OneOptionFullScreen::kInterfaceFile, "OneOptionFullScreen");
    EXPECT_STREQ(TwoOptionsFullScreen::kInterfaceFile, "TwoOptionsFullScreen");
    EXPECT_STREQ(TwoOptionsFullScreenWithPlainButton::kInterfaceFile,
                 "TwoOptionsFullScreenWithPlainButton");
    // The file name has "Options" where the class has "Option". The name without the s must stay
    // unknown to the registry, as the last check of this test confirms.
    EXPECT_STREQ(ThreeOptionFullScreen::kInterfaceFile, "ThreeOptionsFullScreen");
    // A file's first top-level object is its content view; loaded without
    // an owner of its class, nothing is connected but the views are made.
    auto& registry = host::ScreenRegistry::shared();
    // Also serves as the owner handed to loadNib, so it has to stay alive through the loop.
    auto one = std::make_shared<OneOptionFullScreen>(host::Rect{0, 0, 100, 100});
    for (const char* name :
         {"OneOptionFullScreen", "TwoOptionsFullScreen", "TwoOptionsFullScreenWithPlainButton",
          "ThreeOptionsFullScreen", "KeyValueStack"}) {
        ASSERT_TRUE(registry.containsNib(name)) << name;
        const auto top = registry.loadNib(name, one.get());
        ASSERT_EQ(top.size(), 1u) << name;
    }
    EXPECT_FALSE(registry.containsNib("ThreeOptionFullScreen"));
}

TEST_F(OptionViewsTest, Content_StaysInsideTheSafeArea) {
    // A window root with the insets of a phone with a notch and home
    // indicator (and, to tell the sides apart, some at left and right).
    struct Root : host::View {
        using host::View::View;
        // Makes this view count as the top of a window, the place where the insets below are
        // given.
        bool isWindowRoot() const override { return true; }
    };
    auto root = std::make_shared<Root>(host::Rect{0, 0, 390, 844});
    // The insets are top 47, left 10, bottom 34 and right 20, all different so that a mix-up of
    // sides cannot cancel out.
    root->setRootSafeAreaInsets({47, 10, 34, 20});
    auto view = std::make_shared<TwoOptionsFullScreen>(host::Rect{0, 0, 390, 844});
    root->addSubview(view);
    // The root goes first, because layout and safe area are handed down from parent to child.
    root->layoutIfNeeded();
    view->layoutIfNeeded();
    // The width is 390 - 10 - 20 = 360 and the height 844 - 47 - 34 = 763.
    EXPECT_EQ(view->contentView->frame(), (host::Rect{10, 47, 360, 844 - 47 - 34}));
    // The four constraints, each with constant 0, in order.
    ASSERT_NE(view->leadingConstraint(), nullptr);
    for (const auto& pin : {view->leadingConstraint(), view->topConstraint(),
                            view->trailingConstraint(), view->bottomConstraint()}) {
        EXPECT_TRUE(pin->isActive());
        // The constants stay 0 even though the content is inset: the distance comes from the safe
        // area the edges are pinned to, so other insets need no change to the constraints.
        EXPECT_EQ(pin->constant(), 0);
    }
    EXPECT_EQ(view->leadingConstraint()->identifier(), "leading");
    EXPECT_EQ(view->bottomConstraint()->identifier(), "bottom");
    // The buttons lie inside the content.
    const host::Rect content = view->contentView->bounds();
    const host::Rect button = view->mainActionButton->frame();
    EXPECT_TRUE(content.contains({button.minX(), button.minY()}));
    // The check above covers only the button's top left corner, so its lower edge needs one of its
    // own.
    EXPECT_LE(button.maxY(), content.maxY());
    // Where the window has none, the content fills the view.
    auto bare = std::make_shared<OneOptionFullScreen>(host::Rect{0, 0, 300, 500});
    // This view has no superview and therefore no insets to inherit, so the pinned edges fall on
    // its own bounds.
    bare->layoutIfNeeded();
    EXPECT_EQ(bare->contentView->frame(), (host::Rect{0, 0, 300, 500}));
}

TEST_F(OptionViewsTest, SetMessage_ReplacesTheWholeAttributedText) {
    auto view = std::make_shared<OneOptionFullScreen>(host::Rect{0, 0, 390, 844});
    host::TextAttributes bold;
    bold.font = host::Font::boldSystemFont(20);
    host::AttributedString first("Charts are out of date.", bold);
    first.append(" Update now?", host::TextAttributes{});
    view->setMessage(first);
    ASSERT_TRUE(view->messageText->attributedText().has_value());
    // One run for the bold sentence and one for the appended part with default attributes.
    EXPECT_EQ(view->messageText->attributedText()->runs().size(), 2u);
    view->setMessageWithAttributedString(host::AttributedString("Done", host::TextAttributes{}));
    EXPECT_EQ(view->messageText->attributedText()->text(), "Done");
    // The single run shows that the bold part went along with the old text; the new message takes
    // over no attributes from it.
    EXPECT_EQ(view->messageText->attributedText()->runs().size(), 1u);
    // The view leaves the indicator and the buttons to the caller.
    EXPECT_FALSE(view->activityIndicator->isAnimating());
    EXPECT_EQ(view->mainActionButton->currentTitle(), "");
}

}  // namespace
}  // namespace lumetta
