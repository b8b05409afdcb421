/*
 * Ties the process to push messaging and analytics. The constructor subscribes to the token
 * notification; its handler stores the token under the mutex and then registers for remote
 * notifications, and registrationToken reads the same field under the same mutex. Event logging
 * shares no state with that path.
 */
#include "app/settings/orvi_service_hub.h"

#include "host/foundation/host_notification_center.h"
#include "host/services/host_analytics.h"
#include "host/services/host_push_messaging.h"

namespace brisel {
namespace {

constexpr const char* kRegistrationTokenNotification = "PMRToken";

}  // namespace

OrviServiceHub& OrviServiceHub::sharedInstance() {
    static OrviServiceHub* hub = new OrviServiceHub();
    return *hub;
}

OrviServiceHub::OrviServiceHub() {
    host::NotificationCenter::defaultCenter().addObserver(
        this, kRegistrationTokenNotification, nullptr, [this](const host::Notification& note) {
            const std::optional<std::string> token = note.userInfo.getString("token");
            // A note without a token keeps the stored one and registers nothing.
            if (!token) return;
            {
                // The lock ends before the registration call, so a call back into this class from
                // there cannot deadlock on the mutex.
                std::lock_guard lock(mutex_);
                token_ = token;
            }
            host::PushMessaging::Shared().RegisterForRemoteNotifications();
        });
}

OrviServiceHub::~OrviServiceHub() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

void OrviServiceHub::logEventWithName(const std::string& name,
                                      const std::map<std::string, std::string>& parameters) {
    std::string eventName = name;
    for (char& c : eventName) {
        // "map opened" is sent as "map_opened".
        if (c == ' ') c = '_';
    }
    if (eventName.empty()) return;
    std::map<std::string, std::string> checked;
    for (const auto& [key, value] : parameters) {
        if (!key.empty() && !value.empty()) checked.emplace(key, value);
    }
    host::Analytics::Shared().LogEvent(eventName, checked);
}

std::optional<std::string> OrviServiceHub::registrationToken() const {
    std::lock_guard lock(mutex_);
    return token_;
}

}  // namespace brisel
