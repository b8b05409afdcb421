#pragma once

#include <memory>
#include <optional>

#include "host/location/host_location.h"

// What the chart screen asks of the GPS: the fix, the heading, the
// permissions, the compass and the simulated position log. The app's own
// service forwards the start to the GPS manager and otherwise knows no fix,
// no heading and no simulation yet; the GPS screens complete it. Main
// thread. Notifications are posted on the default centre, on the main
// thread.
namespace brisel {

inline constexpr const char* kGpsUpdateNotification = "gpsUpdate";
inline constexpr const char* kGpsStatusFixedNotification = "gpsStatusFixed";
inline constexpr const char* kGpsStatusFixingNotification = "gpsStatusFixing";
inline constexpr const char* kGpsStatusUnfixedNotification = "gpsStatusUnfixed";
inline constexpr const char* kGpsBecomeActiveNotification = "gpsBecomeActive";
inline constexpr const char* kGpsBecomeInactiveNotification = "gpsBecomeInactive";
inline constexpr const char* kGpsErrorNotification = "gpsError";
inline constexpr const char* kLocationServicesEnabledNotification = "locationServicesEnabled";
inline constexpr const char* kLocationServicesDisabledNotification = "locationServicesDisabled";
inline constexpr const char* kAccuracyAuthorizationDidChangeNotification =
    "AccuracyAuthorizationDidChange";
inline constexpr const char* kCompassUpdateNotification = "compassUpdate";
inline constexpr const char* kCompassBecomeActiveNotification = "compassBecomeActive";
inline constexpr const char* kCompassBecomeInactiveNotification = "compassBecomeInactive";

// The platform's location authorisation as the GPS reports it.
inline constexpr int kGpsAuthorizationNotDetermined = 0;
inline constexpr int kGpsAuthorizationRestricted = 1;
inline constexpr int kGpsAuthorizationDenied = 2;
inline constexpr int kGpsAuthorizationGranted = 3;

class GpsService {
public:
    virtual ~GpsService() = default;

    // `seconds` allowed for the first fix.
    virtual void startGpsWithTime(int seconds) = 0;
    virtual bool isGpsOn() const = 0;
    // The latest location (speed in m/s, negative when invalid; course in
    // degrees, -1 when invalid), none before the first fix.
    virtual std::optional<host::Location> currentLocation() const = 0;
    // 1 fixed, 2 fixing, 0 neither.
    virtual int locationFix() const = 0;
    virtual bool locationServicesAvailable() const = 0;
    virtual int authorizationStatus() const = 0;
    // 0 full, 1 reduced.
    virtual int accuracyAuthorization() const = 0;
    virtual bool headingAvailable() const = 0;
    virtual bool isCompassOn() const = 0;
    // Degrees of the current heading.
    virtual double magneticHeading() const = 0;
    // With a heading sensor: heading updates on and "compassBecomeActive"
    // posted (off and "compassBecomeInactive"); nothing when already so.
    virtual void startCompass() = 0;
    virtual void stopCompass() = 0;
    virtual bool isFakeGpsOn() const = 0;
    virtual void startFakeGPS() = 0;
    virtual void stopFakeGPS() = 0;
    // Tells the user that no position is known yet; the GPS screens show
    // their alert, the least service none.
    virtual void showNoLocationFixAlert() {}
    // Positions come from the device's own GPS (not an external receiver).
    virtual bool isInternalGPSSource() const { return true; }
};

// The process's GPS service.
GpsService& SharedGpsService();
// Replaces it (null: the app's own again).
void SetGpsServiceForTests(std::shared_ptr<GpsService> service);

}  // namespace brisel
