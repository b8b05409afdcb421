/*
 * Posts keyboard notices by hand and watches the one shared listener update its visible flag and
 * its rectangle. The listener outlives the test, so the flag is set to a known value before the
 * first notice.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ui/orvi_keyboard_listener.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_keyboard_notice.h"

namespace brisel {
namespace {

TEST(KeyboardListener, FollowsDidShowAndWillHide) {
    KeyboardListener& listener = KeyboardListener::sharedInstance();
    EXPECT_EQ(&listener, &KeyboardListener::sharedInstance());
    listener.hideKeyboard(true);
    EXPECT_FALSE(listener.isVisible());

    // On an 844-point-high screen the hidden keyboard starts at the bottom edge, and the shown one
    // at 844 - 336 = 508.
    const host::KeyboardFrame below{0, 844, 390, 336};
    const host::KeyboardFrame up{0, 508, 390, 336};
    host::postKeyboardNotice(host::kKeyboardWillShowNotification, nullptr, below, up, 0.25);
    EXPECT_FALSE(listener.isVisible());  // only once it is shown
    host::postKeyboardNotice(host::kKeyboardDidShowNotification, nullptr, below, up, 0.25);
    EXPECT_TRUE(listener.isVisible());
    EXPECT_EQ(listener.keyboardRect(), (host::Rect{{0, 508}, {390, 336}}));
    host::postKeyboardNotice(host::kKeyboardWillHideNotification, nullptr, up, below, 0.25);
    EXPECT_FALSE(listener.isVisible());
    EXPECT_EQ(listener.keyboardRect(), (host::Rect{{0, 508}, {390, 336}}));  // the last shown frame

    // No notice is posted here: the call sets the flag itself, and passing false marks the
    // keyboard as visible.
    listener.hideKeyboard(false);
    EXPECT_TRUE(listener.isVisible());
    listener.hideKeyboard(true);
    EXPECT_FALSE(listener.isVisible());
}

}  // namespace
}  // namespace brisel
