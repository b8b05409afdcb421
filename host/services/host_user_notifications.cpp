#include "host/services/host_user_notifications.h"

#include <algorithm>

namespace host {

UserNotificationCenter& UserNotificationCenter::Shared() {
    static UserNotificationCenter instance;
    return instance;
}

void UserNotificationCenter::SetUserGrants(bool grants) {
    std::lock_guard lock(mutex_);
    grants_ = grants;
}

void UserNotificationCenter::SetAuthorizationStatus(NotificationAuthorization status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void UserNotificationCenter::RequestAuthorization(unsigned options,
                                                  const PermissionCompletion& completion) {
    bool granted = false;
    {
        std::lock_guard lock(mutex_);
        lastOptions_ = options;
        if (status_ == NotificationAuthorization::kNotDetermined) {
            ++prompts_;
            status_ = grants_ ? NotificationAuthorization::kAuthorized
                              : NotificationAuthorization::kDenied;
        }
        granted = status_ == NotificationAuthorization::kAuthorized ||
                  status_ == NotificationAuthorization::kProvisional;
    }
    if (completion) completion(granted);
}

void UserNotificationCenter::RequestAuthorization(unsigned options,
                                                  const AuthorizationCompletion& completion) {
    std::optional<Error> error;
    {
        std::lock_guard lock(mutex_);
        error = error_;
        if (error) lastOptions_ = options;
    }
    if (error) {
        if (completion) completion(false, error);
        return;
    }
    RequestAuthorization(options, PermissionCompletion([&completion](bool granted) {
                             if (completion) completion(granted, std::nullopt);
                         }));
}

void UserNotificationCenter::SetAuthorizationError(std::optional<Error> error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
}

void UserNotificationCenter::GetSettings(const SettingsCompletion& completion) const {
    const NotificationAuthorization status = AuthorizationStatus();
    if (completion) completion(status);
}

NotificationAuthorization UserNotificationCenter::AuthorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

int UserNotificationCenter::PromptsShown() const {
    std::lock_guard lock(mutex_);
    return prompts_;
}

unsigned UserNotificationCenter::LastRequestedOptions() const {
    std::lock_guard lock(mutex_);
    return lastOptions_;
}

void UserNotificationCenter::Add(const LocalNotificationRequest& request) {
    std::lock_guard lock(mutex_);
    auto same = [&](const LocalNotificationRequest& r) {
        return r.identifier == request.identifier;
    };
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), same), pending_.end());
    pending_.push_back(request);
}

void UserNotificationCenter::RemovePending(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    auto listed = [&](const LocalNotificationRequest& r) {
        return std::find(identifiers.begin(), identifiers.end(), r.identifier) != identifiers.end();
    };
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), listed), pending_.end());
}

void UserNotificationCenter::RemoveAllPending() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

std::vector<LocalNotificationRequest> UserNotificationCenter::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void UserNotificationCenter::Reset() {
    std::lock_guard lock(mutex_);
    grants_ = true;
    status_ = NotificationAuthorization::kNotDetermined;
    prompts_ = 0;
    lastOptions_ = 0;
    error_.reset();
    pending_.clear();
}

}  // namespace host
