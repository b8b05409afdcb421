/*
 * Answers the app's GPS questions from its own service unless another has been installed.
 * Starting, the on state and the fix state go through the GPS manager; the other answers are
 * constants and the other commands do nothing.
 */
#include "app/tracks/gps_service.h"

#include <mutex>

#include "app/tracks/gps_manager.h"

namespace brisel {
namespace {

// The GPS manager's start; no fix, heading or simulation is known to the
// app yet, so each question answers the state of a device that has none.
class AppGpsService final : public GpsService {
public:
    void startGpsWithTime(int seconds) override {
        GpsManager::sharedInstance().startGpsWithTime(seconds);
    }
    bool isGpsOn() const override {
        // exists() is asked first because sharedInstance() would make the manager, and a mere
        // question should not.
        return GpsManager::exists() && GpsManager::sharedInstance().isRunning();
    }
    std::optional<host::Location> currentLocation() const override { return std::nullopt; }
    int locationFix() const override {
        if (!GpsManager::exists()) return 0;
        switch (GpsManager::sharedInstance().status()) {
            case GpsManager::Status::kFixed:
                return 1;
            case GpsManager::Status::kSearching:
                return 2;
            // Off and a failed fix both read as 0, so a caller cannot tell them apart here.
            default:
                return 0;
        }
    }
    bool locationServicesAvailable() const override { return true; }
    int authorizationStatus() const override { return kGpsAuthorizationNotDetermined; }
    int accuracyAuthorization() const override { return 0; }
    bool headingAvailable() const override { return false; }
    bool isCompassOn() const override { return false; }
    double magneticHeading() const override { return 0; }
    void startCompass() override {}
    void stopCompass() override {}
    bool isFakeGpsOn() const override { return false; }
    void startFakeGPS() override {}
    void stopFakeGPS() override {}
};

std::mutex& ServiceMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<GpsService>& Installed() {
    static std::shared_ptr<GpsService> service;
    return service;
}

}  // namespace

GpsService& SharedGpsService() {
    static AppGpsService app;
    // The lock covers only the choice of service, not the use of the returned reference, so do not
    // replace the service while a caller still holds one.
    std::lock_guard lock(ServiceMutex());
    if (Installed()) return *Installed();
    return app;
}

void SetGpsServiceForTests(std::shared_ptr<GpsService> service) {
    // A replaced service may be destroyed under this lock, so its destructor must not call
    // SharedGpsService(): the mutex is not recursive.
    std::lock_guard lock(ServiceMutex());
    Installed() = std::move(service);
}

}  // namespace brisel
