#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Stand-in for the push-messaging client. There is no push service here: the
// registration token is whatever a test sets, the device token handed in by
// the application is recorded, and so are registration requests.

namespace host {

class PushMessaging {
public:
    using TokenHandler = std::function<void(const std::string& token)>;

    static PushMessaging& Shared();

    // The answer of the messaging service. Setting it calls the token
    // handler (outside the lock, on the calling thread), as a token refresh does.
    void SetRegistrationToken(const std::string& token);
    std::optional<std::string> RegistrationToken() const;
    void SetTokenHandler(TokenHandler handler);

    // Records the platform's device token that the application hands over.
    void SetDeviceToken(const std::vector<unsigned char>& token);
    std::vector<unsigned char> DeviceToken() const;

    // Records a request to register for remote notifications.
    void RegisterForRemoteNotifications();
    int RegistrationRequests() const;

    void Reset();

private:
    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    TokenHandler handler_;
    std::vector<unsigned char> deviceToken_;
    int registrations_ = 0;
};

}  // namespace host
