#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/foundation/host_error.h"
#include "host/location/host_location.h"
#include "host/location/host_location_log.h"
#include "host/runloop/host_perform_token.h"

// Location in place of the platform's location manager. There is no GPS
// here: positions and headings come from a script, built in code or replayed
// from a recorded log (host_location_log.h), and are delivered on the
// installed clock at their offsets from the moment updates first started,
// on the run loop of the thread that made the manager. Authorisation is a
// settable answer.

namespace host {

class RunLoop;

inline constexpr const char* kLocationErrorDomain = "host.location";
// The platform's codes: position unknown 0, denied 1.
enum class LocationErrorCode : std::int64_t { kLocationUnknown = 0, kDenied = 1 };

// Lock order: the manager's mutex only; callbacks run without it.
class LocationManager {
public:
    using LocationsHandler = std::function<void(const std::vector<Location>& locations)>;
    using HeadingHandler = std::function<void(const Heading& heading)>;
    using AuthorizationHandler = std::function<void(LocationAuthorization status)>;
    using ErrorHandler = std::function<void(const Error& error)>;

    // Binds to the calling thread's run loop; destroy it on that thread.
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // Delegate callbacks, run on the manager's run loop.
    void SetLocationsHandler(LocationsHandler handler);
    void SetHeadingHandler(HeadingHandler handler);
    void SetAuthorizationHandler(AuthorizationHandler handler);
    void SetErrorHandler(ErrorHandler handler);

    // The source. Replacing it drops what the old one had still to deliver
    // and starts the new one's timeline at the next start of updates.
    void SetScript(std::vector<LocationLogEntry> entries);
    // Loads a replay log; false (source unchanged) with the reason when it
    // does not parse.
    bool SetReplayLog(const std::string& path, std::string* error = nullptr);
    // The wall time stamped on the first entry (offset 0); default: the
    // system time when updates first start.
    void SetReplayWallStart(LocationTime start);

    // Settable answers of the platform.
    void SetLocationServicesEnabled(bool enabled);
    bool LocationServicesEnabled() const;
    // Sets the status as the user does in the settings; the authorisation
    // handler hears the change.
    void SetAuthorizationStatus(LocationAuthorization status);
    LocationAuthorization AuthorizationStatus() const;
    // The user's answer to the next permission prompt.
    void SetPromptAnswer(LocationAuthorization answer);
    void SetAccuracyAuthorization(LocationAccuracyAuthorization accuracy);
    LocationAccuracyAuthorization AccuracyAuthorization() const;
    bool HeadingAvailable() const;

    // Prompts only while not determined; the answer arrives through the
    // authorisation handler on the run loop.
    void RequestWhenInUseAuthorization();
    void RequestAlwaysAuthorization();

    // Fixes and headings fall due along the script's timeline whether or
    // not their kind is switched on; only those due while on are delivered.
    // Starting while denied or restricted reports kDenied instead.
    void StartUpdatingLocation();
    void StopUpdatingLocation();
    void StartUpdatingHeading();
    void StopUpdatingHeading();
    bool IsUpdatingLocation() const;

    std::optional<Location> LastLocation() const;
    std::optional<Heading> LastHeading() const;

private:
    void BeginTimelineIfNeeded();  // under mutex_
    void Deliver(std::size_t index, std::uint64_t generation);
    void Request(LocationAuthorization answerIfWhenInUse, bool always);
    void PostToLoop(std::function<void()> task);
    bool Authorized() const;  // under mutex_

    RunLoop& loop_;

    mutable std::mutex mutex_;
    LocationsHandler onLocations_;
    HeadingHandler onHeading_;
    AuthorizationHandler onAuthorization_;
    ErrorHandler onError_;
    std::vector<LocationLogEntry> script_;
    std::vector<PerformToken> scheduled_;
    std::uint64_t generation_ = 0;
    bool timelineStarted_ = false;
    std::optional<LocationTime> wallStart_;
    bool servicesEnabled_ = true;
    LocationAuthorization status_ = LocationAuthorization::kNotDetermined;
    LocationAuthorization promptAnswer_ = LocationAuthorization::kAuthorizedWhenInUse;
    LocationAccuracyAuthorization accuracy_ = LocationAccuracyAuthorization::kFull;
    bool updatingLocation_ = false;
    bool updatingHeading_ = false;
    std::optional<Location> lastLocation_;
    std::optional<Heading> lastHeading_;
};

}  // namespace host
