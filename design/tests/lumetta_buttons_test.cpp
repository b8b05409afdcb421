/*
 * Checks the sizing, styling, titles, deferred actions and loading state of Buttons, partly
 * through the Primary variant. Each test builds its own button, drives it through public calls and
 * reads back frame, layer, insets or recorded strings. An action does not run inside the event
 * that triggers it: simulateTap only queues it, so a test has to call
 * host::main_queue::runUntilIdle before it looks at the effect. The fixture drains the same queue
 * once more after the test body, so blocks left over do not reach the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/lumetta_button_variants.h"
#include "design/lumetta_buttons.h"
#include "design/lumetta_typography.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/ui/host_value_controls.h"

namespace lumetta {
namespace {

using host::ControlEventTouchUpInside;
using host::ControlEventValueChanged;
using host::ControlStateDisabled;
using host::ControlStateNormal;
using Size = Buttons::ButtonSize;

class ButtonsTest : public ::testing::Test {
protected:
    // As a member it is in place before the test body runs and is destroyed only after TearDown
    // has drained the queue.
    host::ScopedVirtualClock clock;
    // Runs after the body has returned, when the body's locals are gone. A test whose queued block
    // captures a local by reference therefore has to drain the queue itself.
    void TearDown() override { host::main_queue::runUntilIdle(); }
};

TEST_F(ButtonsTest, Heights_AreOneTableOfThree) {
    EXPECT_EQ(Buttons::getButtonHeight(Size::large), 48);
    EXPECT_EQ(Buttons::getButtonHeight(Size::medium), 40);
    EXPECT_EQ(Buttons::getButtonHeightWithSize(Size::small), 32);
    // Raw values start at 0 for large and end at 2 for small. The values just outside, -1 and 3,
    // give an empty optional instead of a default size.
    EXPECT_EQ(Buttons::ButtonSizeFromRawValue(0), Size::large);
    EXPECT_EQ(Buttons::ButtonSizeFromRawValue(2), Size::small);
    EXPECT_EQ(Buttons::ButtonSizeFromRawValue(3), std::nullopt);
    EXPECT_EQ(Buttons::ButtonSizeFromRawValue(-1), std::nullopt);
    // A raw value outside the sizes (a cast) reads as large and resizes nothing.
    EXPECT_EQ(Buttons::getButtonHeight(static_cast<Size>(7)), 48);
    // The height of 20 belongs to no size, so a resize to the 48 that an unknown size reads as
    // would show up below.
    auto button = std::make_shared<Buttons>(host::Rect{0, 0, 100, 20});
    button->setButtonSize(static_cast<Size>(7));
    EXPECT_EQ(button->frame().size.height, 20);
    EXPECT_EQ(button->heightConstraint(), nullptr);
}

TEST_F(ButtonsTest, SetButtonSize_ResizesWithoutStylingAgain) {
    // A start height of 60 matches none of the sizes, so the 32 below can come only from
    // setButtonSize. Origin and width have to stay as they are.
    auto button = std::make_shared<Buttons>(host::Rect{10, 20, 100, 60});
    button->setButtonSize(Size::small);
    EXPECT_EQ(button->frame(), (host::Rect{10, 20, 100, 32}));
    // Half the new height, 32 / 2 = 16, which gives fully rounded ends.
    EXPECT_EQ(button->layer().cornerRadius(), 16);
    ASSERT_NE(button->heightConstraint(), nullptr);
    EXPECT_TRUE(button->heightConstraint()->isActive());
    EXPECT_EQ(button->heightConstraint()->constant(), 32);
    EXPECT_EQ(button->buttonSize(), 32);
    EXPECT_TRUE(button->contentEdgeInsets().isZero()) << "the insets of the last style stay";
    button->prepareForInterfaceBuilder();  // styles it
    // The side insets follow the size: 16 here for small, against 24 for the large button in the
    // next test.
    EXPECT_EQ(button->contentEdgeInsets(), (host::EdgeInsets{8, 16, 8, 16}));

    // A later size retires the earlier height constraint.
    const auto first = button->heightConstraint();
    // The earlier constraint is held in a local because heightConstraint() returns the new one
    // from here on. If both stayed active, they would demand heights of 32 and 40 at once.
    button->setButtonSizeWithSize(Size::medium);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(button->heightConstraint()->isActive());
    EXPECT_EQ(button->heightConstraint()->constant(), 40);
    EXPECT_EQ(button->layer().cornerRadius(), 20);
}

// The ways to make a button differ in whether the style has run. Non-zero insets, a corner radius
// and exclusive touch are the traces it leaves.
TEST_F(ButtonsTest, ConstructionPaths_StyleOrNot) {
    // init(frame:): 48 high in its size, the platform's look.
    auto plain = std::make_shared<Buttons>(host::Rect{0, 0, 120, 30});
    EXPECT_EQ(plain->buttonSize(), 48);
    EXPECT_TRUE(plain->contentEdgeInsets().isZero());
    EXPECT_EQ(plain->layer().cornerRadius(), 0);
    // The button knows its size as 48 while its frame keeps the 30 it was given: this path records
    // a size without applying it.
    EXPECT_EQ(plain->frame().size.height, 30);
    EXPECT_FALSE(plain->isExclusiveTouch());
    EXPECT_EQ(plain->buttonType(), host::ButtonType::System);

    // init(): styled at the large size.
    auto made = Buttons::make<Buttons>();
    EXPECT_EQ(made->contentEdgeInsets(), (host::EdgeInsets{8, 24, 8, 24}));
    // Half of 48. The frame below is 48 high too, so the size was applied here and not just
    // recorded.
    EXPECT_EQ(made->layer().cornerRadius(), 24);
    EXPECT_EQ(made->frame().size.height, 48);
    EXPECT_TRUE(made->isExclusiveTouch());
    EXPECT_FALSE(made->isOpaque());
    EXPECT_FALSE(made->clipsToBounds());

    // init(size:): sized, then styled at that size.
    auto small = Buttons::make<Buttons>(Size::small);
    EXPECT_EQ(small->contentEdgeInsets(), (host::EdgeInsets{8, 16, 8, 16}));
    EXPECT_EQ(small->layer().cornerRadius(), 16);
    EXPECT_EQ(small->frame().size.height, 32);

    // init(coder:): styled, and a variant gets its own style.
    auto decoded = Buttons::decoded<Primary>(host::Rect{0, 0, 200, 10});
    // The frame passed in was 10 high, so decoding applies the large size to the frame as well.
    EXPECT_EQ(decoded->frame().size.height, 48);
    EXPECT_TRUE(decoded->backgroundColor().has_value());
}

TEST_F(ButtonsTest, SetTitle_PutsTheTitleInTheHeadlineStyle) {
    auto button = std::make_shared<Buttons>();
    // A font unlike the button style, set first, so that the match below proves setTitle writes
    // the font anew.
    button->titleLabel().setFont(host::Font::systemFont(9));
    button->setTitle("Save", ControlStateNormal);
    EXPECT_EQ(button->title(), "Save");
    EXPECT_EQ(button->titleLabel().font()->pointSize(), Typography::button()->pointSize());
    EXPECT_EQ(button->titleLabel().font()->weight(), Typography::button()->weight());
    EXPECT_EQ(button->state(), ControlStateNormal);
}

TEST_F(ButtonsTest, AddAction_RunsOnALaterTurnNotInsideTheEvent) {
    auto button = Buttons::make<Buttons>();
    std::vector<std::string> order;
    button->addAction(ControlEventTouchUpInside, [&] { order.push_back("action"); });
    // Returns with the action merely queued, which is why the push on the next line comes first in
    // the order.
    button->simulateTap();
    order.push_back("after the event");
    EXPECT_EQ(order, (std::vector<std::string>{"after the event"}));
    host::main_queue::runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"after the event", "action"}));
}

TEST_F(ButtonsTest, AddAction_ReplacesEveryTouchUpInsideAction) {
    auto button = Buttons::make<Buttons>();
    std::vector<std::string> ran;
    // As connected in an interface file, with a target of its own.
    int targetObject = 0;
    // Registered straight on the control under a foreign target, to show that addAction clears
    // targets it did not add itself.
    button->addTarget(
        &targetObject, [&](host::Control&, const host::Event*) { ran.push_back("storyboard"); },
        ControlEventTouchUpInside);
    button->addAction(ControlEventTouchUpInside, [&] { ran.push_back("first"); });
    // Goes through the second name of the same operation. Each registration first clears what
    // touch-up-inside had, so of the three blocks only this one is left.
    button->addActionFor(ControlEventTouchUpInside, [&] { ran.push_back("second"); });
    button->simulateTap();
    host::main_queue::runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));

    // An action for another event also drops the touch-up-inside ones; two
    // for the same other event both run.
    ran.clear();
    // This call already removes "second", so the tap below adds nothing to the list. The next call
    // leaves "changed 1" in place, because only touch-up-inside actions are cleared.
    button->addAction(ControlEventValueChanged, [&] { ran.push_back("changed 1"); });
    button->addAction(ControlEventValueChanged, [&] { ran.push_back("changed 2"); });
    button->simulateTap();
    button->sendActionsForControlEvents(ControlEventValueChanged);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"changed 1", "changed 2"}));
}

TEST_F(ButtonsTest, ActionHolders_LiveAsLongAsTheButton) {
    auto button = Buttons::make<Buttons>();
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    // The block holds a copy of the token, so once the local one is reset, watch expires exactly
    // when the block itself is destroyed.
    button->addAction(ControlEventTouchUpInside, [token] {});
    token.reset();
    // Dropped from the control by a later call, still kept by the button.
    button->addAction(ControlEventTouchUpInside, [] {});
    EXPECT_FALSE(watch.expired());
    // A tap queued before the button goes still runs its block.
    bool ran = false;
    button->addAction(ControlEventTouchUpInside, [&ran] { ran = true; });
    button->simulateTap();
    // Destroys the button while a tap is still queued. The first block was never tapped, so it
    // goes with the button and its token expires; the tapped block is kept alive by the queue
    // until it has run.
    button.reset();
    EXPECT_TRUE(watch.expired());
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(ButtonsTest, ClosureSleeve_RunsItsBlockOnALaterTurn) {
    int runs = 0;
    auto shared = std::make_shared<Buttons::ClosureSleeve>([&runs] { ++runs; });
    shared->invoke();
    // One made by hand, without a shared owner, still runs its block.
    Buttons::ClosureSleeve byHand([&runs] { runs += 10; });
    byHand.invoke();
    // Both calls have only queued their blocks so far.
    EXPECT_EQ(runs, 0);
    shared.reset();  // the queued block keeps its holder alive
    host::main_queue::runUntilIdle();
    // The steps of 1 and 10 make the sum tell which block ran: 11 means each of them once.
    EXPECT_EQ(runs, 11);
}

// Gives null if the tagged view is not an activity indicator. The pointer is borrowed from the
// button's view tree, so it should not be used after loadingIndicator(false) has taken the view
// out.
host::ActivityIndicatorView* Indicator(Buttons& button) {
    return dynamic_cast<host::ActivityIndicatorView*>(
        button.viewWithTag(Buttons::kActivityIndicatorTag));
}

// Looks through the direct subviews and counts each match, where Indicator yields a single view,
// so that stacked indicators can be noticed.
int IndicatorCount(const Buttons& button) {
    int count = 0;
    for (const auto& view : button.subviews()) {
        if (view->tag() == Buttons::kActivityIndicatorTag) ++count;
    }
    return count;
}

TEST_F(ButtonsTest, LoadingIndicator_OnAndOff) {
    auto button = Buttons::make<Primary>();
    button->setTitle("Download", ControlStateNormal);
    // A disabled title of its own lets the test see it blanked during loading and given back
    // afterwards.
    button->setTitle("Unavailable", ControlStateDisabled);
    button->loadingIndicator(true);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->alpha(), 0.6);
    EXPECT_EQ(button->title(ControlStateDisabled), "");
    // The blank is set for the disabled state, and it becomes the current title because loading
    // has also disabled the button.
    EXPECT_EQ(button->currentTitle(), "");
    EXPECT_TRUE(button->imageView().isHidden());
    host::ActivityIndicatorView* indicator = Indicator(*button);
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    // In the title colour as read once disabled (white at alpha 0.4).
    ASSERT_TRUE(indicator->color.has_value());
    EXPECT_EQ(*indicator->color, host::Color::whiteColor().withAlpha(0.4));
    // Centred.
    button->setFrame({0, 0, 200, 48});
    button->layoutIfNeeded();
    // The centre of a 200 by 48 frame is 200 / 2 = 100 and 48 / 2 = 24.
    EXPECT_DOUBLE_EQ(indicator->center().x, 100);
    EXPECT_DOUBLE_EQ(indicator->center().y, 24);

    button->loadingIndicator(false);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    EXPECT_EQ(IndicatorCount(*button), 0);
    EXPECT_EQ(button->currentTitle(), "Download") << "the normal title shows again";
    EXPECT_FALSE(button->titleLabel().isHidden());
    EXPECT_EQ(button->title(ControlStateDisabled), "Unavailable") << "given back";
}

TEST_F(ButtonsTest, LoadingIndicator_TwiceStacksTwo) {
    auto button = Buttons::make<Buttons>();
    button->loadingIndicator(true);
    button->loadingIndicator(true);
    // Turning the indicator on is counted, not idempotent: two calls add two views, and each call
    // with false removes one. The enabled state and alpha are not counted, so they are back to
    // normal after the first call with false.
    EXPECT_EQ(IndicatorCount(*button), 2);
    button->loadingIndicator(false);
    EXPECT_EQ(IndicatorCount(*button), 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    button->loadingIndicator(false);
    EXPECT_EQ(IndicatorCount(*button), 0);
    // No disabled title was set before: none comes back.
    EXPECT_EQ(button->title(ControlStateDisabled), button->title(ControlStateNormal));
}

TEST_F(ButtonsTest, LoadingIndicatorOff_WithoutOne_OnlyEnables) {
    auto button = Buttons::make<Buttons>();
    button->setTitle("Go", ControlStateNormal);
    button->setImage(host::Image::blank(8, 8));
    // Disabled, faded and hidden by hand with no indicator added, to show that the reset does not
    // depend on finding an indicator to remove.
    button->setEnabled(false);
    button->setAlpha(0.3);
    button->imageView().setHidden(true);
    button->titleLabel().setHidden(true);
    button->loadingIndicator(false);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
    EXPECT_FALSE(button->imageView().isHidden());
    EXPECT_FALSE(button->titleLabel().isHidden());
}

}  // namespace
}  // namespace lumetta
