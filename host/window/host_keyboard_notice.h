#pragma once

// Posts a keyboard notification with its frames; the user information holds
// each frame as a shared KeyboardFrame object.

#include <functional>
#include <string>

namespace host {

// Keyboard events on the default notification centre, under the platform's
// names; the user information holds the frames and the animation duration.
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr double kKeyboardAnimationDurationS = 0.25;

struct KeyboardFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const KeyboardFrame&, const KeyboardFrame&) = default;
};

// Listens to the keyboard notifications about `window` (every window when
// null) for `observer`; the callback gets the notification's name and frames.
void observeKeyboard(const void* observer, const void* window,
                     std::function<void(const std::string& name, const KeyboardFrame& begin,
                                        const KeyboardFrame& end)>
                         callback);
void stopObservingKeyboard(const void* observer);

void postKeyboardNotice(const char* name, const void* window, const KeyboardFrame& begin,
                        const KeyboardFrame& end, double durationS);

}  // namespace host
