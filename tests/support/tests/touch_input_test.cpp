/*
 * Drives real controls through simulated touches and keys and checks what the controls report
 * back. The fixture builds a window with one button whose action counts taps, so a test can tell a
 * touch that arrived from one that did not. The last test uses a plain view as root instead, which
 * takes the other path for touch dispatch and for typing.
 */
#include "tests/support/touch_input.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/runloop/host_clock.h"
#include "host/ui/host_button.h"
#include "host/ui/host_text_field.h"
#include "host/view/host_view.h"
#include "host/window/host_window.h"

namespace {

class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<host::Window>(host::Rect(0, 0, 320, 480));
        window->makeKeyAndVisible();
        button = std::make_shared<host::Button>(host::Rect(20, 20, 100, 44));
        button->addTarget(
            this, [this](host::Control&, const host::Event*) { ++taps; },
            host::ControlEventTouchUpInside);
        window->addSubview(button);
    }

    // Declared first, so the virtual clock is in place before the window is made and goes away
    // after it.
    host::ScopedVirtualClock clock;
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::Button> button;
    int taps = 0;
};

TEST_F(TouchInputTest, TapOnAControlReachesItsAction) {
    testsupport::TouchInput input(window);
    EXPECT_TRUE(input.tapView(*button));
    EXPECT_EQ(taps, 1);
    // The button covers x 20 to 120 and y 20 to 64, so this point misses it and the count stays at
    // 1.
    input.tap({300, 400});  // beside it
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchInputTest, PressedControlIsHighlightedUntilTheFingerLifts) {
    testsupport::TouchInput input(window);
    ASSERT_TRUE(input.pressView(*button));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(taps, 0);
    input.lift();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(taps, 1);
}

TEST_F(TouchInputTest, ControlAFingerCannotReachFailsInsteadOfBeingTapped) {
    testsupport::TouchInput input(window);
    // Spans the button's centre at (70, 42), so the touch would land on the cover.
    auto cover = std::make_shared<host::View>(host::Rect(0, 0, 320, 100));
    window->addSubview(cover);
    EXPECT_FALSE(input.tapView(*button));
    cover->removeFromSuperview();

    button->setHidden(true);
    EXPECT_FALSE(input.tapView(*button));
    button->setHidden(false);

    button->setUserInteractionEnabled(false);
    EXPECT_FALSE(input.tapView(*button));
    button->setUserInteractionEnabled(true);

    // Never added to the window, so it fails before any hit test.
    auto loose = std::make_shared<host::Button>(host::Rect(0, 0, 10, 10));
    EXPECT_FALSE(input.tapView(*loose));
    EXPECT_FALSE(input.tapView("no such view"));
    EXPECT_EQ(taps, 0);
}

TEST_F(TouchInputTest, TypingGoesToTheFocusedField) {
    auto field = std::make_shared<host::TextField>(host::Rect(20, 100, 200, 30));
    window->addSubview(field);
    for (const auto& root : {std::shared_ptr<host::View>(window)}) {
        testsupport::TouchInput input(root);
        EXPECT_FALSE(input.typeText("x"));  // nothing focused yet
        ASSERT_TRUE(input.tapView(*field));
        ASSERT_TRUE(field->isFirstResponder());
        EXPECT_TRUE(input.typeText("Ankerbucht"));
        // Removes the final "t" of the typed word.
        EXPECT_TRUE(input.deleteBackward());
        EXPECT_EQ(field->text(), "Ankerbuch");
    }
}

TEST(TouchInputPlainRoot, DragsAndTypesOnARootThatIsNoWindow) {
    host::ScopedVirtualClock clock;
    auto root = std::make_shared<host::View>(host::Rect(0, 0, 320, 480));
    auto field = std::make_shared<host::TextField>(host::Rect(20, 100, 200, 30));
    root->addSubview(field);
    testsupport::TouchInput input(root);
    ASSERT_TRUE(input.tapView(*field));
    EXPECT_TRUE(input.typeText("Boje"));
    EXPECT_EQ(field->text(), "Boje");
    // A finished drag must leave no finger down in the dispatcher.
    input.drag({10, 10}, {100, 100});
    EXPECT_FALSE(input.dispatcher().isTracking());
}

}  // namespace
