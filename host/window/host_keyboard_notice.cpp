/*
 * Carries keyboard events over the default notification center, packing both frames and the
 * duration into the user info on posting and unpacking the frames for a plain callback on
 * observing. Posting and observing meet only through the shared names and keys, so a key or stored
 * type changed on one side must change on the other.
 */
#include "host/window/host_keyboard_notice.h"

#include <memory>

#include "host/foundation/host_notification_center.h"

namespace host {

void observeKeyboard(const void* observer, const void* window,
                     std::function<void(const std::string& name, const KeyboardFrame& begin,
                                        const KeyboardFrame& end)>
                         callback) {
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                             kKeyboardWillHideNotification, kKeyboardDidHideNotification}) {
        // Each of the four registrations captures its own copy of the callback, so state held by
        // value inside it is not shared between them.
        center.addObserver(observer, name, window, [callback](const Notification& n) {
            auto begin = n.userInfo.getObject<KeyboardFrame>(kKeyboardFrameBeginUserInfoKey);
            auto end = n.userInfo.getObject<KeyboardFrame>(kKeyboardFrameEndUserInfoKey);
            // A notice posted without a frame object still reaches the callback, with an all-zero
            // frame in its place.
            callback(n.name, begin ? *begin : KeyboardFrame{}, end ? *end : KeyboardFrame{});
        });
    }
}

void stopObservingKeyboard(const void* observer) {
    auto& center = NotificationCenter::defaultCenter();
    // This list has to match the one in observeKeyboard, or a registration stays behind.
    for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                             kKeyboardWillHideNotification, kKeyboardDidHideNotification}) {
        center.removeObserver(observer, name, nullptr);
    }
}

void postKeyboardNotice(const char* name, const void* window, const KeyboardFrame& begin,
                        const KeyboardFrame& end, double durationS) {
    UserInfo info;
    info.setObject(kKeyboardFrameBeginUserInfoKey, std::make_shared<KeyboardFrame>(begin));
    info.setObject(kKeyboardFrameEndUserInfoKey, std::make_shared<KeyboardFrame>(end));
    info.set(kKeyboardAnimationDurationUserInfoKey, durationS);
    NotificationCenter::defaultCenter().post(name, window, std::move(info));
}

}  // namespace host
