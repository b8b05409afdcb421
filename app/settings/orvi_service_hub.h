#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

// The app's facade of the analytics and push-messaging services, made once
// at launch. It keeps the push-messaging registration token the app
// delegate posts under "PMRToken" and registers for remote notifications
// when one arrives; events go to the analytics service with blanks in their
// names replaced, as the service refuses names with blanks. The token is a
// secret of the installation: never logged.
namespace brisel {

class OrviServiceHub {
public:
    // Made on first use (thread-safe) and kept until the process ends.
    static OrviServiceHub& sharedInstance();

    // name with every blank replaced by "_"; parameters with an empty name
    // or value are left out.
    void logEventWithName(const std::string& name,
                          const std::map<std::string, std::string>& parameters = {});

    // The last registration token received, none before the first.
    std::optional<std::string> registrationToken() const;

    ~OrviServiceHub();
    OrviServiceHub(const OrviServiceHub&) = delete;
    OrviServiceHub& operator=(const OrviServiceHub&) = delete;

private:
    OrviServiceHub();

    mutable std::mutex mutex_;
    std::optional<std::string> token_;
};

}  // namespace brisel
