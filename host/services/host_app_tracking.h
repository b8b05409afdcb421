#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

// Stand-in for the platform's app-tracking authorisation and advertising
// identifier. The answer the user gives at the prompt is settable, as is the
// device's advertising identifier; the identifier is handed out only while
// tracking is authorised (all zeros otherwise, as the platform answers).
// The identifier is a secret of the user's: never log it.
//
// Safe to use from any thread.
namespace host {

// The platform's values, compared as numbers by callers.
enum class TrackingAuthorization : int {
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorized = 3,
};

inline constexpr const char* kZeroAdvertisingIdentifier = "00000000-0000-0000-0000-000000000000";

class AppTracking {
public:
    using Completion = std::function<void(TrackingAuthorization status)>;

    static AppTracking& Shared();

    // The user's answer to the next prompt (default: denied). Restricted
    // devices never prompt: set the status instead.
    void SetUserAnswer(TrackingAuthorization answer);
    // Sets the status directly, as the user does in the system settings.
    void SetAuthorizationStatus(TrackingAuthorization status);
    TrackingAuthorization AuthorizationStatus() const;

    // While not determined, prompts once and the user's answer becomes the
    // status; afterwards the status stands and no prompt is shown. As on the
    // platform, the completion runs later on a global queue (default
    // priority), never on the calling thread.
    void RequestAuthorization(Completion completion);
    int PromptsShown() const;
    int RequestsMade() const;

    // The device's advertising identifier while tracking is authorised, else
    // all zeros. The device's value is a random UUID made at first use
    // unless one was set.
    std::string AdvertisingIdentifier() const;
    void SetDeviceAdvertisingIdentifier(std::optional<std::string> identifier);

    // Back to a fresh device: not determined, the user denies, no prompt
    // shown, a new identifier at next use.
    void Reset();

private:
    mutable std::mutex mutex_;
    TrackingAuthorization status_ = TrackingAuthorization::kNotDetermined;
    TrackingAuthorization answer_ = TrackingAuthorization::kDenied;
    int prompts_ = 0;
    int requests_ = 0;
    mutable std::optional<std::string> identifier_;
};

}  // namespace host
