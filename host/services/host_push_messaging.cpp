/*
 * Holds push tokens and a registration count in memory, and forwards a new registration token to a
 * single handler. One mutex guards the state, and the handler runs from a copy once it is
 * released.
 */
#include "host/services/host_push_messaging.h"

namespace host {

PushMessaging& PushMessaging::Shared() {
    static PushMessaging instance;
    return instance;
}

void PushMessaging::SetRegistrationToken(const std::string& token) {
    TokenHandler handler;
    {
        std::lock_guard lock(mutex_);
        token_ = token;
        // The copy lets the handler call back into this class, even to replace itself, without
        // deadlock or destroying the function being run.
        handler = handler_;
    }
    if (handler) handler(token);
}

std::optional<std::string> PushMessaging::RegistrationToken() const {
    std::lock_guard lock(mutex_);
    return token_;
}

void PushMessaging::SetTokenHandler(TokenHandler handler) {
    std::lock_guard lock(mutex_);
    // A token set earlier is not replayed to the new handler.
    handler_ = std::move(handler);
}

void PushMessaging::SetDeviceToken(const std::vector<unsigned char>& token) {
    std::lock_guard lock(mutex_);
    deviceToken_ = token;
}

std::vector<unsigned char> PushMessaging::DeviceToken() const {
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

void PushMessaging::RegisterForRemoteNotifications() {
    std::lock_guard lock(mutex_);
    ++registrations_;
}

int PushMessaging::RegistrationRequests() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

void PushMessaging::Reset() {
    std::lock_guard lock(mutex_);
    token_.reset();
    handler_ = nullptr;
    deviceToken_.clear();
    registrations_ = 0;
}

}  // namespace host
