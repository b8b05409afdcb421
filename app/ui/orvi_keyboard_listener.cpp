#include "app/ui/orvi_keyboard_listener.h"

#include <string>

#include "host/window/host_keyboard_notice.h"

namespace brisel {

KeyboardListener& KeyboardListener::sharedInstance() {
    // Never released: the keyboard notices may come until the process ends.
    static KeyboardListener* const listener = new KeyboardListener();
    return *listener;
}

KeyboardListener::KeyboardListener() {
    host::observeKeyboard(
        this, nullptr,
        [this](const std::string& name, const host::KeyboardFrame&,
               const host::KeyboardFrame& end) {
            if (name == host::kKeyboardDidShowNotification) {
                keyboardRect_ = host::Rect{{end.x, end.y}, {end.width, end.height}};
                isVisible_ = true;
            } else if (name == host::kKeyboardWillHideNotification) {
                isVisible_ = false;
            }
        });
}

void KeyboardListener::hideKeyboard(bool hide) {
    // This platform draws no separate keyboard host view to hide: only the
    // listener's answer follows.
    isVisible_ = !hide;
}

}  // namespace brisel
