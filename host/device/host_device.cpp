#include "host/device/host_device.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/foundation/host_notification_center.h"

namespace host {
namespace {

std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool IsLandscape(DeviceOrientation o) {
    return o == DeviceOrientation::kLandscapeLeft || o == DeviceOrientation::kLandscapeRight;
}

}  // namespace

DeviceProfile MachineDeviceProfile() {
    DeviceProfile profile;
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') profile.name = name;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/power_supply", ec)) {
        if (FirstLine(entry.path() / "type") != "Battery") continue;
        const std::string status = FirstLine(entry.path() / "status");
        profile.batteryState = status == "Charging" ? BatteryState::kCharging
                               : status == "Full"   ? BatteryState::kFull
                               : status == "Discharging" || status == "Not charging"
                                   ? BatteryState::kUnplugged
                                   : BatteryState::kUnknown;
        try {
            const int percent = std::stoi(FirstLine(entry.path() / "capacity"));
            if (percent >= 0 && percent <= 100)
                profile.batteryLevel = static_cast<float>(percent) / 100.0f;
        } catch (...) {
        }
        break;
    }
    return profile;
}

Device::Device() : profile_(MachineDeviceProfile()) {}

Device& Device::Current() {
    static Device device;
    return device;
}

DeviceProfile Device::Profile() const {
    std::lock_guard lock(mutex_);
    return profile_;
}

void Device::SetProfile(const DeviceProfile& profile) {
    std::lock_guard lock(mutex_);
    profile_ = profile;
}

double Device::ScreenWidthPt() const {
    const DeviceProfile p = Profile();
    return IsLandscape(p.orientation) ? p.screenHeightPt : p.screenWidthPt;
}

double Device::ScreenHeightPt() const {
    const DeviceProfile p = Profile();
    return IsLandscape(p.orientation) ? p.screenWidthPt : p.screenHeightPt;
}

void Device::SetBatteryMonitoringEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    batteryMonitoring_ = enabled;
}

bool Device::BatteryMonitoringEnabled() const {
    std::lock_guard lock(mutex_);
    return batteryMonitoring_;
}

BatteryState Device::CurrentBatteryState() const {
    std::lock_guard lock(mutex_);
    return batteryMonitoring_ ? profile_.batteryState : BatteryState::kUnknown;
}

float Device::CurrentBatteryLevel() const {
    std::lock_guard lock(mutex_);
    return batteryMonitoring_ ? profile_.batteryLevel : -1.0f;
}

void Device::SetOrientation(DeviceOrientation orientation) {
    {
        std::lock_guard lock(mutex_);
        if (profile_.orientation == orientation) return;
        profile_.orientation = orientation;
    }
    NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification, this);
}

void Device::SetBattery(BatteryState state, float level) {
    bool stateChanged = false;
    bool levelChanged = false;
    {
        std::lock_guard lock(mutex_);
        stateChanged = profile_.batteryState != state;
        levelChanged = profile_.batteryLevel != level;
        profile_.batteryState = state;
        profile_.batteryLevel = level;
        if (!batteryMonitoring_) return;
    }
    if (stateChanged)
        NotificationCenter::defaultCenter().post(kDeviceBatteryStateDidChangeNotification, this);
    if (levelChanged)
        NotificationCenter::defaultCenter().post(kDeviceBatteryLevelDidChangeNotification, this);
}

}  // namespace host
