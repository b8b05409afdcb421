/*
 * Plays a script of fixes and headings on a run loop as though sensors had produced them. The
 * first start of updates queues one timer per entry, and when a timer fires the entry is checked
 * against the current authorisation and on/off switches, stamped, remembered and handed to its
 * handler. Replacing the script cancels the timers and raises a generation number, which makes
 * callbacks from the earlier script recognisable as stale. One mutex guards all the mutable state;
 * handlers are copied under it and called after its release, so they may call back into the
 * manager.
 */
#include "host/location/host_location_manager.h"

#include "host/device/host_device.h"
#include "host/runloop/host_run_loop.h"

namespace host {

LocationManager::LocationManager() : loop_(RunLoop::current()) {}

LocationManager::~LocationManager() {
    std::lock_guard lock(mutex_);
    for (const PerformToken& token : scheduled_) token.cancel();
    // Posted callbacks (authorisation answers, errors) hold tokens too.
    ++generation_;
}

void LocationManager::SetLocationsHandler(LocationsHandler handler) {
    std::lock_guard lock(mutex_);
    onLocations_ = std::move(handler);
}

void LocationManager::SetHeadingHandler(HeadingHandler handler) {
    std::lock_guard lock(mutex_);
    onHeading_ = std::move(handler);
}

void LocationManager::SetAuthorizationHandler(AuthorizationHandler handler) {
    std::lock_guard lock(mutex_);
    onAuthorization_ = std::move(handler);
}

void LocationManager::SetErrorHandler(ErrorHandler handler) {
    std::lock_guard lock(mutex_);
    onError_ = std::move(handler);
}

void LocationManager::SetScript(std::vector<LocationLogEntry> entries) {
    std::lock_guard lock(mutex_);
    for (const PerformToken& token : scheduled_) token.cancel();
    scheduled_.clear();
    // Cancelling alone is not relied on: a late callback holds an index that could match an entry
    // of the new script, and the changed number makes Deliver drop it.
    ++generation_;
    script_ = std::move(entries);
    timelineStarted_ = false;
    // With updates already on, the new script starts at once and its offsets count from this call.
    if (updatingLocation_ || updatingHeading_) BeginTimelineIfNeeded();
}

bool LocationManager::SetReplayLog(const std::string& path, std::string* error) {
    // Loading runs before the mutex is taken and before the source is touched, so a bad file
    // leaves the current script playing and a slow read blocks no other caller.
    LocationLogParseResult parsed = LoadLocationLog(path);
    if (!parsed.ok) {
        if (error != nullptr) {
            *error = parsed.errorLine == 0
                         ? parsed.error
                         : "line " + std::to_string(parsed.errorLine) + ": " + parsed.error;
        }
        return false;
    }
    SetScript(std::move(parsed.entries));
    return true;
}

void LocationManager::SetReplayWallStart(LocationTime start) {
    std::lock_guard lock(mutex_);
    wallStart_ = start;
}

void LocationManager::SetLocationServicesEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    servicesEnabled_ = enabled;
}

bool LocationManager::LocationServicesEnabled() const {
    std::lock_guard lock(mutex_);
    return servicesEnabled_;
}

void LocationManager::SetAuthorizationStatus(LocationAuthorization status) {
    AuthorizationHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Setting the same status again is silent; the handler hears changes only.
        if (status_ == status) return;
        status_ = status;
        handler = onAuthorization_;
    }
    // This must stay outside the locked block, since PostToLoop takes the same non-recursive
    // mutex. The handler is the one installed at the time of the change, not one set later.
    if (handler) PostToLoop([handler, status] { handler(status); });
}

LocationAuthorization LocationManager::AuthorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void LocationManager::SetPromptAnswer(LocationAuthorization answer) {
    std::lock_guard lock(mutex_);
    promptAnswer_ = answer;
}

void LocationManager::SetAccuracyAuthorization(LocationAccuracyAuthorization accuracy) {
    std::lock_guard lock(mutex_);
    accuracy_ = accuracy;
}

LocationAccuracyAuthorization LocationManager::AccuracyAuthorization() const {
    std::lock_guard lock(mutex_);
    return accuracy_;
}

bool LocationManager::HeadingAvailable() const {
    // The answer comes from the device profile, whether or not the script holds headings.
    return Device::Current().Profile().hasHeadingSensor;
}

// grantedAs matters only when always is true. With the default prompt answer,
// RequestAlwaysAuthorization ends in kAuthorizedAlways and RequestWhenInUseAuthorization in
// kAuthorizedWhenInUse; a denial passes through unchanged.
void LocationManager::Request(LocationAuthorization grantedAs, bool always) {
    LocationAuthorization answer;
    {
        std::lock_guard lock(mutex_);
        if (status_ != LocationAuthorization::kNotDetermined) return;
        answer = promptAnswer_;
        // A "yes" to a request for always counts as always.
        if (always && answer == LocationAuthorization::kAuthorizedWhenInUse) answer = grantedAs;
    }
    // The status itself changes before the request returns; only the handler waits for the run
    // loop.
    SetAuthorizationStatus(answer);
}

void LocationManager::RequestWhenInUseAuthorization() {
    Request(LocationAuthorization::kAuthorizedWhenInUse, false);
}

void LocationManager::RequestAlwaysAuthorization() {
    Request(LocationAuthorization::kAuthorizedAlways, true);
}

bool LocationManager::Authorized() const {
    // Takes no lock, as the caller already holds the mutex and locking it twice would deadlock.
    return servicesEnabled_ && (status_ == LocationAuthorization::kAuthorizedAlways ||
                                status_ == LocationAuthorization::kAuthorizedWhenInUse);
}

void LocationManager::PostToLoop(std::function<void()> task) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
    }
    // Dropped when the manager changed its source or went away meanwhile.
    loop_.post([this, generation, task = std::move(task)] {
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_) return;
        }
        task();
    });
}

void LocationManager::BeginTimelineIfNeeded() {
    // Stopping and starting again does not rewind. The flag is cleared only by SetScript, so a
    // later start joins the timeline wherever it has got to.
    if (timelineStarted_) return;
    timelineStarted_ = true;
    // A start time given through SetReplayWallStart beforehand is kept.
    if (!wallStart_) wallStart_ = std::chrono::system_clock::now();
    const std::uint64_t generation = generation_;
    // All delays count from this moment, so an entry at 1250 ms falls due 1.25 s from now, not
    // after the entry before it. The callback carries an index rather than a pointer, because
    // script_ may be replaced before it runs.
    for (std::size_t i = 0; i < script_.size(); ++i) {
        const Duration delay = std::chrono::duration_cast<Duration>(script_[i].offset);
        scheduled_.push_back(
            loop_.postAfter(delay, [this, i, generation] { Deliver(i, generation); }));
    }
}

void LocationManager::Deliver(std::size_t index, std::uint64_t generation) {
    LocationsHandler onLocations;
    HeadingHandler onHeading;
    Location fix;
    Heading heading;
    bool isFix = false;
    {
        std::lock_guard lock(mutex_);
        // An entry that falls due without authorisation is dropped, not held back; a later grant
        // does not bring it back.
        if (generation != generation_ || index >= script_.size() || !Authorized()) return;
        const LocationLogEntry& entry = script_[index];
        // The stamp is computed from the offset instead of read from a clock, so a timer that
        // fires late does not shift it. wallStart_ is set here, since BeginTimelineIfNeeded fills
        // it before queueing any timer.
        const LocationTime stamp =
            *wallStart_ + std::chrono::duration_cast<LocationTime::duration>(entry.offset);
        if (entry.kind == LocationLogEntry::Kind::kFix) {
            if (!updatingLocation_) return;
            isFix = true;
            fix = entry.fix;
            fix.timestamp = stamp;
            // Remembered even when no handler is installed, so LastLocation works for callers that
            // poll.
            lastLocation_ = fix;
            onLocations = onLocations_;
        } else {
            if (!updatingHeading_) return;
            heading = entry.heading;
            heading.timestamp = stamp;
            lastHeading_ = heading;
            onHeading = onHeading_;
        }
    }
    if (isFix && onLocations) onLocations({fix});
    if (!isFix && onHeading) onHeading(heading);
}

void LocationManager::StartUpdatingLocation() {
    ErrorHandler onError;
    {
        std::lock_guard lock(mutex_);
        updatingLocation_ = true;
        // kNotDetermined is not a refusal: the timeline starts, and entries due before a grant are
        // lost in Deliver.
        const bool refused = !servicesEnabled_ || status_ == LocationAuthorization::kDenied ||
                             status_ == LocationAuthorization::kRestricted;
        if (refused) {
            onError = onError_;
        } else {
            BeginTimelineIfNeeded();
        }
    }
    if (onError) {
        PostToLoop([onError] {
            onError(Error(kLocationErrorDomain,
                          static_cast<std::int64_t>(LocationErrorCode::kDenied),
                          "location services are not allowed"));
        });
    }
}

void LocationManager::StopUpdatingLocation() {
    std::lock_guard lock(mutex_);
    // The timers stay queued. Deliver sees the cleared flag and drops the fixes that fall due
    // until updates are switched on again.
    updatingLocation_ = false;
}

void LocationManager::StartUpdatingHeading() {
    std::lock_guard lock(mutex_);
    updatingHeading_ = true;
    // Fixes and headings share one timeline. If location updates began it earlier, headings
    // already past are not replayed.
    BeginTimelineIfNeeded();
}

void LocationManager::StopUpdatingHeading() {
    std::lock_guard lock(mutex_);
    updatingHeading_ = false;
}

bool LocationManager::IsUpdatingLocation() const {
    std::lock_guard lock(mutex_);
    return updatingLocation_;
}

// Empty until a first fix has been delivered. Stopping updates or replacing the script does not
// clear it.
std::optional<Location> LocationManager::LastLocation() const {
    std::lock_guard lock(mutex_);
    return lastLocation_;
}

std::optional<Heading> LocationManager::LastHeading() const {
    std::lock_guard lock(mutex_);
    return lastHeading_;
}

}  // namespace host
