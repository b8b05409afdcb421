/*
 * Reads and writes settings that live in three places: the water level in an atomic of this
 * process, the display mode and map type in the engine, the correction switch in the user
 * defaults. Of the setters here, the water level's alone posts a notification.
 */
#include "app/settings/setup_model.h"

#include <atomic>

#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "host/foundation/host_notification_center.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

std::atomic<float>& WaterLevel() {
    static std::atomic<float> level{0};
    return level;
}

}  // namespace

int SetupModel::getDisplayMode() {
    return Quenmar::integerParameter("displayMode", 1) == 2 ? 2 : 1;
}

float SetupModel::getWaterLevel() { return WaterLevel().load(); }

void SetupModel::updateWaterLevel(float level) {
    // Stored before the post, so an observer that calls getWaterLevel already gets the new level.
    WaterLevel().store(level);
    host::UserInfo info;
    info.set(kWaterLevelKey, host::UserInfoValue(static_cast<double>(level)));
    host::NotificationCenter::defaultCenter().post(kSetupDidChangeNotification, &sharedInstance(),
                                                   info);
}

void SetupModel::updateMapType(int type) {
    // Read, change one field, write back: the other map settings keep their values.
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setMapMode(type);
    Quenmar::setMapSettings(settings);
}

void SetupModel::setDisplayMode(int mode) {
    Quenmar::setParameterValue(host::SettingValue::Integer(mode), "displayMode");
}

bool SetupModel::getWaterCorrectionStatus() {
    const host::SettingsStore& defaults = host::SettingsStore::Standard();
    return !defaults.Contains("waterLevelCorrectionStatus") ||
           defaults.Bool("waterLevelCorrectionStatus");
}

}  // namespace brisel
