/*
 * Runs the device's location updates and tracks them as a status. A start opens a search, which
 * either an arriving location or the one-shot timer settles; a stop ends both. Status changes go
 * through SetStatus, which tells observers.
 */
#include "app/tracks/gps_manager.h"

#include <atomic>
#include <chrono>

#include "host/foundation/host_notification_center.h"
#include "host/location/host_location_manager.h"
#include "host/runloop/host_main_queue.h"

namespace brisel {
namespace {

// Lets exists() answer without calling sharedInstance(), which would make the manager.
std::atomic<bool> gMade{false};

}  // namespace

GpsManager& GpsManager::sharedInstance() {
    static GpsManager* manager = [] {
        gMade = true;
        return new GpsManager();
    }();
    return *manager;
}

bool GpsManager::exists() { return gMade.load(); }

GpsManager::GpsManager() : location_(std::make_unique<host::LocationManager>()) {
    location_->SetLocationsHandler([this](const std::vector<host::Location>& locations) {
        // The off check drops a location that arrives after a stop. One that comes after a failed
        // fix still turns the status to fixed.
        if (locations.empty() || status_ == Status::kOff) return;
        fixTimer_.cancel();
        if (status_ != Status::kFixed) SetStatus(Status::kFixed);
    });
}

GpsManager::~GpsManager() { fixTimer_.cancel(); }

bool GpsManager::isRunning() const { return location_->IsUpdatingLocation(); }

void GpsManager::startGpsWithTime(int seconds) {
    if (!location_->IsUpdatingLocation()) {
        // Positions need the user's leave; asked the first time only.
        if (location_->AuthorizationStatus() == host::LocationAuthorization::kNotDetermined)
            location_->RequestWhenInUseAuthorization();
        location_->StartUpdatingLocation();
    } else if (status_ == Status::kFixed) {
        return;  // running with a fix: nothing to wait for
    }
    // A repeated start during a search restarts the wait: 30 seconds asked at 0 and again at 20
    // fail at 50, not 30.
    fixTimer_.cancel();
    if (status_ != Status::kSearching) SetStatus(Status::kSearching);
    fixTimer_ = host::main_queue::postAfter(std::chrono::seconds(seconds), [this] {
        if (status_ == Status::kSearching) SetStatus(Status::kFixFailed);
    });
}

void GpsManager::stopGps() {
    fixTimer_.cancel();
    location_->StopUpdatingLocation();
    SetStatus(Status::kOff);
}

void GpsManager::SetStatus(Status status) {
    // Stored before posting, so an observer that reads status() sees the new value.
    status_ = status;
    host::NotificationCenter::defaultCenter().post(kGpsStatusDidChangeNotification, this);
}

}  // namespace brisel
