/*
 * Models notification permission and a list of pending local requests. Both RequestAuthorization
 * overloads settle the outcome on the calling thread, through Decide unless a preset error
 * applies, and then hand a closure holding the result to Deliver, which queues it. GetSettings
 * takes the same route with the current status. One mutex guards the state except the count of
 * unfinished answers, which is atomic because queued closures change it without the lock.
 */
#include "host/services/host_user_notifications.h"

#include <algorithm>
#include <utility>

#include "host/runloop/host_global_queue.h"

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

// Prompts only from the undetermined state: with grants_ true, a first call counts one prompt,
// moves to kAuthorized and returns true, and a second returns true with the count still 1. It
// takes mutex_ itself, so callers must not hold it.
bool UserNotificationCenter::Decide(unsigned options) {
    std::lock_guard lock(mutex_);
    lastOptions_ = options;
    if (status_ == NotificationAuthorization::kNotDetermined) {
        ++prompts_;
        status_ =
            grants_ ? NotificationAuthorization::kAuthorized : NotificationAuthorization::kDenied;
    }
    return status_ == NotificationAuthorization::kAuthorized ||
           status_ == NotificationAuthorization::kProvisional;
}

void UserNotificationCenter::Deliver(std::function<void()> answer) const {
    // Counted before it is queued and uncounted only once the completion has
    // returned, so whatever it posted onward is already posted.
    undelivered_->fetch_add(1);
    // The closure holds its own shared_ptr to the counter and does not capture this, so it can
    // finish after the centre is destroyed.
    global_queue::async(QueuePriority::Default,
                        [answer = std::move(answer), undelivered = undelivered_] {
                            answer();
                            undelivered->fetch_sub(1);
                        });
}

void UserNotificationCenter::RequestAuthorization(unsigned options,
                                                  const PermissionCompletion& completion) {
    // Decided before the completion is checked, so a request without one still prompts and changes
    // the status.
    const bool granted = Decide(options);
    if (!completion) return;
    Deliver([completion, granted] { completion(granted); });
}

void UserNotificationCenter::RequestAuthorization(unsigned options,
                                                  const AuthorizationCompletion& completion) {
    std::optional<Error> error;
    {
        std::lock_guard lock(mutex_);
        error = error_;
        // The error path skips Decide, which otherwise records the options.
        if (error) lastOptions_ = options;
    }
    // Runs after the block above has released the lock, since Decide takes it again.
    const bool granted = error ? false : Decide(options);
    if (!completion) return;
    Deliver([completion, granted, error = std::move(error)] { completion(granted, error); });
}

void UserNotificationCenter::SetAuthorizationError(std::optional<Error> error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
}

void UserNotificationCenter::GetSettings(const SettingsCompletion& completion) const {
    // Read now rather than in the closure, so a status change before delivery does not affect the
    // answer.
    const NotificationAuthorization status = AuthorizationStatus();
    if (!completion) return;
    Deliver([completion, status] { completion(status); });
}

int UserNotificationCenter::UndeliveredAnswers() const { return undelivered_->load(); }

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
    // Erasing and then appending moves a reused identifier to the end: with a and b pending,
    // adding a gives b, a.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), same), pending_.end());
    pending_.push_back(request);
}

void UserNotificationCenter::RemovePending(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    auto listed = [&](const LocalNotificationRequest& r) {
        return std::find(identifiers.begin(), identifiers.end(), r.identifier) != identifiers.end();
    };
    // Listed identifiers that match no pending request are ignored.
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

// Leaves undelivered_ alone: answers already queued will still decrement it, so zeroing it here
// would drive the count negative.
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
