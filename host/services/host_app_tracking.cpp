/*
 * Runs a small permission state machine: a request made while the status is undetermined copies
 * the preset answer into the status, and any other request reports the status as it stands. One
 * mutex guards the status, the counters and the identifier, and completions are queued after it is
 * released. The identifier outlives status changes, since only reading it checks the status.
 */
#include "host/services/host_app_tracking.h"

#include <utility>

#include "host/runloop/host_global_queue.h"
#include "host/uuid/host_uuid.h"

namespace host {

AppTracking& AppTracking::Shared() {
    // Allocated once and never deleted, so work still running at process exit does not meet a
    // destroyed object.
    static AppTracking* tracking = new AppTracking();
    return *tracking;
}

void AppTracking::SetUserAnswer(TrackingAuthorization answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
}

void AppTracking::SetAuthorizationStatus(TrackingAuthorization status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

TrackingAuthorization AppTracking::AuthorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void AppTracking::RequestAuthorization(Completion completion) {
    TrackingAuthorization status;
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        if (status_ == TrackingAuthorization::kNotDetermined) {
            ++prompts_;
            status_ = answer_;
        }
        // Captured under the lock, so a later SetAuthorizationStatus does not alter an answer
        // already queued.
        status = status_;
    }
    // A request without a completion has still been counted and may have changed the status.
    if (!completion) return;
    global_queue::async(QueuePriority::Default,
                        [completion = std::move(completion), status] { completion(status); });
}

int AppTracking::PromptsShown() const {
    std::lock_guard lock(mutex_);
    return prompts_;
}

int AppTracking::RequestsMade() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string AppTracking::AdvertisingIdentifier() const {
    std::lock_guard lock(mutex_);
    if (status_ != TrackingAuthorization::kAuthorized) return kZeroAdvertisingIdentifier;
    if (!identifier_) {
        unsigned char uuid[kHostUuidSize];
        char text[kHostUuidTextLength + 1];
        // A failed generation caches nothing, so the next authorised read tries again.
        if (!host_uuid_generate_random(uuid)) return kZeroAdvertisingIdentifier;
        host_uuid_unparse(uuid, text);
        identifier_ = text;
    }
    return *identifier_;
}

void AppTracking::SetDeviceAdvertisingIdentifier(std::optional<std::string> identifier) {
    std::lock_guard lock(mutex_);
    identifier_ = std::move(identifier);
}

void AppTracking::Reset() {
    std::lock_guard lock(mutex_);
    status_ = TrackingAuthorization::kNotDetermined;
    answer_ = TrackingAuthorization::kDenied;
    prompts_ = 0;
    requests_ = 0;
    identifier_.reset();
}

}  // namespace host
