#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "host/store/host_setting_value.h"

// Boat settings of old releases, kept in the user defaults and the engine's
// parameters, handed once to the signed-in user's profile. The chart screen
// asks for it when it configures itself, on the main queue.
namespace host {
class SettingsStore;
}

namespace brisel {

// What the migration asks of the engine.
struct BoatSettingsEngine {
    std::function<bool()> isStarted;
    // An engine parameter; none when unset.
    std::function<std::optional<host::SettingValue>(std::string_view key)> parameter;
    // Hands the old values to the engine's user profile manager with the
    // engine's length unit; nothing happens without a profile manager.
    std::function<void(const host::SettingValue::Dictionary& values)> setOldNSUserDefaultsValues;
};

// The engine's: its start, parameters and user profile manager.
BoatSettingsEngine QuenmarBoatSettingsEngine();

inline constexpr const char* kBoatSettingsDidMigrateKey =
    "boatSettingsDidMigrateToProfileController";

// Empty unless the engine is started and the settings have not migrated
// yet. Otherwise removes "SpeedValue" and "FuelConsumption" of old releases
// from the defaults and answers the boat's name and type from the engine,
// and each value the user changed in an old release: the cruising speed,
// the fuel consumption (with its unit when kept), and each dimension with
// its display unit when the engine has both.
host::SettingValue::Dictionary GetNSUserDefaultsBoatSettings(host::SettingsStore& defaults,
                                                             const BoatSettingsEngine& engine);

// Hands GetNSUserDefaultsBoatSettings to the profile, then marks the
// migration done (once) and saves the defaults.
void SetBackwardCompatibilityBoatSettings(host::SettingsStore& defaults,
                                          const BoatSettingsEngine& engine);

}  // namespace brisel
