#pragma once

#include <mutex>
#include <string>

#include "host/view/host_geometry.h"

// The device the app believes it runs on. Linux has no phone hardware, so the
// profile is injected: the default is a phone-sized profile named after the
// machine's host name, with the battery read from /sys/class/power_supply
// when the machine has one. Changes of orientation and battery state are
// posted on the default notification centre, as the platform does.

namespace host {

inline constexpr const char* kDeviceOrientationDidChangeNotification =
    "UIDeviceOrientationDidChangeNotification";
inline constexpr const char* kDeviceBatteryStateDidChangeNotification =
    "UIDeviceBatteryStateDidChangeNotification";
inline constexpr const char* kDeviceBatteryLevelDidChangeNotification =
    "UIDeviceBatteryLevelDidChangeNotification";

// The platform's numbers, which callers compare (phone 0, pad 1).
enum class UserInterfaceIdiom : int { kPhone = 0, kPad = 1 };

// Device and interface orientations share these numbers; face up and down
// exist for the device only.
enum class DeviceOrientation : int {
    kUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kFaceUp = 5,
    kFaceDown = 6,
};

enum class BatteryState : int { kUnknown = 0, kUnplugged = 1, kCharging = 2, kFull = 3 };

struct DeviceProfile {
    UserInterfaceIdiom idiom = UserInterfaceIdiom::kPhone;
    std::string name = "Linux";
    std::string model = "iPhone";
    std::string systemName = "iOS";
    std::string systemVersion = "17.0";
    double screenWidthPt = 390.0;   // portrait width in points
    double screenHeightPt = 844.0;  // portrait height in points
    double screenScale = 3.0;       // pixels per point
    EdgeInsets safeAreaInsetsPt{47.0, 0.0, 34.0, 0.0};
    DeviceOrientation orientation = DeviceOrientation::kPortrait;
    BatteryState batteryState = BatteryState::kUnknown;
    float batteryLevel = -1.0f;  // 0..1, -1 when unknown
    bool hasCamera = true;
    bool hasHeadingSensor = true;
    bool operator==(const DeviceProfile&) const = default;
};

// The default profile with the machine's host name and battery.
DeviceProfile MachineDeviceProfile();

// Lock order: the device's mutex only; notifications are posted without it.
class Device {
public:
    static Device& Current();

    DeviceProfile Profile() const;
    void SetProfile(const DeviceProfile& profile);  // posts nothing: a test's new device

    bool IsPad() const { return Profile().idiom == UserInterfaceIdiom::kPad; }
    bool IsPhone() const { return Profile().idiom == UserInterfaceIdiom::kPhone; }

    // Screen bounds in points for the current orientation (landscape swaps).
    double ScreenWidthPt() const;
    double ScreenHeightPt() const;

    // The platform reports the battery only while monitoring is on.
    void SetBatteryMonitoringEnabled(bool enabled);
    bool BatteryMonitoringEnabled() const;
    BatteryState CurrentBatteryState() const;  // kUnknown while not monitoring
    float CurrentBatteryLevel() const;         // -1 while not monitoring

    // A rotation or a charger: stores and posts when the value changed
    // (battery notifications only while monitoring), on the calling thread.
    void SetOrientation(DeviceOrientation orientation);
    void SetBattery(BatteryState state, float level);

private:
    Device();
    mutable std::mutex mutex_;
    DeviceProfile profile_;
    bool batteryMonitoring_ = false;
};

}  // namespace host
