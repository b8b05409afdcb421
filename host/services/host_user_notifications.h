#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/foundation/host_error.h"

// Stand-in for the user-notification centre: the permission the user "gives"
// is a settable answer, and local notification requests are recorded (nothing
// is shown on this machine). As on the platform, permission and settings
// answers come later on a global queue, never on the asking thread: callers
// that touch the interface hop to the main queue themselves.

namespace host {

// The platform's values, compared as numbers by callers.
enum class NotificationAuthorization : int {
    kNotDetermined = 0,
    kDenied = 1,
    kAuthorized = 2,
    kProvisional = 3,
};

// Option bits of a permission request.
constexpr unsigned kNotificationOptionBadge = 1u << 0;
constexpr unsigned kNotificationOptionSound = 1u << 1;
constexpr unsigned kNotificationOptionAlert = 1u << 2;

struct LocalNotificationRequest {
    std::string identifier;
    std::string title;
    std::string body;
    double delaySeconds = 0.0;
    bool operator==(const LocalNotificationRequest&) const = default;
};

class UserNotificationCenter {
public:
    using PermissionCompletion = std::function<void(bool granted)>;
    using SettingsCompletion = std::function<void(NotificationAuthorization status)>;
    using AuthorizationCompletion =
        std::function<void(bool granted, const std::optional<Error>& error)>;

    static UserNotificationCenter& Shared();

    // The user's answer to the next permission prompt (settable; default yes).
    void SetUserGrants(bool grants);
    // Sets the status directly, as the user does in the system settings.
    void SetAuthorizationStatus(NotificationAuthorization status);

    // Asks once: while not determined the answer decides the status; after
    // that the status stands and no prompt is recorded. The status is decided
    // when asked; the completion runs later on a global queue (default
    // priority), also when the centre has gone by then.
    void RequestAuthorization(unsigned options, const PermissionCompletion& completion);
    // The same request with the system's error: while an error is set the
    // request fails with it (not granted, the status unchanged, no prompt).
    void RequestAuthorization(unsigned options, const AuthorizationCompletion& completion);
    void SetAuthorizationError(std::optional<Error> error);
    // The status as it is when asked, answered on a global queue.
    void GetSettings(const SettingsCompletion& completion) const;
    NotificationAuthorization AuthorizationStatus() const;
    int PromptsShown() const;
    unsigned LastRequestedOptions() const;
    // Answers handed to the queue whose completion has not returned yet: a
    // caller driving a virtual clock waits for none before moving it on.
    int UndeliveredAnswers() const;

    // A request with an identifier already pending replaces it.
    void Add(const LocalNotificationRequest& request);
    void RemovePending(const std::vector<std::string>& identifiers);
    void RemoveAllPending();
    std::vector<LocalNotificationRequest> Pending() const;

    void Reset();

private:
    // Decides a permission request under the lock: granted or not.
    bool Decide(unsigned options);
    void Deliver(std::function<void()> answer) const;

    mutable std::mutex mutex_;
    bool grants_ = true;
    NotificationAuthorization status_ = NotificationAuthorization::kNotDetermined;
    int prompts_ = 0;
    unsigned lastOptions_ = 0;
    std::optional<Error> error_;
    std::vector<LocalNotificationRequest> pending_;
    // Shared with the queued answers, which may outlive the centre.
    std::shared_ptr<std::atomic<int>> undelivered_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace host
