#pragma once

#include "host/view/host_geometry.h"

// Where the keyboard is and whether it is up, for screens that move their
// content out of its way. The one listener is made on first use, hears the
// keyboard's did-show and will-hide notices of every window and lives until
// the process ends.
namespace brisel {

class KeyboardListener {
public:
    static KeyboardListener& sharedInstance();

    host::Rect keyboardRect() const { return keyboardRect_; }
    bool isVisible() const { return isVisible_; }
    // Hides (true) or shows (false) the keyboard's host view in every window
    // of the app; visible becomes the opposite of `hide`.
    void hideKeyboard(bool hide);

private:
    KeyboardListener();
    KeyboardListener(const KeyboardListener&) = delete;
    KeyboardListener& operator=(const KeyboardListener&) = delete;

    host::Rect keyboardRect_;
    bool isVisible_ = false;
};

}  // namespace brisel
