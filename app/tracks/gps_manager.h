#pragma once

#include <memory>

#include "host/runloop/host_perform_token.h"

// The app's GPS: location updates of the device, with a first fix expected
// within a time-out. Made on first use; making it starts nothing. Main
// thread.
namespace host {
class LocationManager;
}

namespace brisel {

// Posted (object the manager) after every change of status.
inline constexpr const char* kGpsStatusDidChangeNotification = "GpsStatusDidChange";

class GpsManager {
public:
    enum class Status { kOff, kSearching, kFixed, kFixFailed };

    static GpsManager& sharedInstance();
    // Whether the shared manager has been made.
    static bool exists();

    // Starts the location updates (or asks for a fresh location when they
    // run without a fix yet) and arms a one-shot timer of `seconds` on the
    // installed clock that reports a failed fix unless a location came first.
    void startGpsWithTime(int seconds);
    // Disarms the timer, stops the updates and resets the status.
    void stopGps();

    Status status() const { return status_; }
    bool isRunning() const;
    host::LocationManager& locationManager() { return *location_; }

    ~GpsManager();
    GpsManager(const GpsManager&) = delete;
    GpsManager& operator=(const GpsManager&) = delete;

private:
    GpsManager();
    void SetStatus(Status status);

    std::unique_ptr<host::LocationManager> location_;
    host::PerformToken fixTimer_;
    Status status_ = Status::kOff;
};

}  // namespace brisel
