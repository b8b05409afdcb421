/*
 * Collects the boat settings that the user changed in old releases and hands them to the engine's
 * user profile once. SetBackwardCompatibilityBoatSettings drives it: it gathers a dictionary,
 * passes it on and then sets the migrated key, whose presence makes later gathering return
 * nothing. Speed and fuel come from the settings store, name, type and dimensions from the
 * engine's parameters. The engine is reached through replaceable functions.
 */
#include "app/shell/boat_settings_migration.h"

#include <cstdlib>
#include <string>

#include "engine/account/orvi_account_services.h"
#include "engine/api/map/quenmar.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

// The integer value as the old releases read it: a text by its leading digits.
std::int64_t IntValue(const host::SettingValue& value) {
    // "12 m" reads as 12, and a text without leading digits as 0.
    if (const std::string* text = value.AsString()) return std::strtoll(text->c_str(), nullptr, 10);
    return value.ToInteger().value_or(0);
}

}  // namespace

BoatSettingsEngine QuenmarBoatSettingsEngine() {
    BoatSettingsEngine engine;
    engine.isStarted = [] { return Quenmar::isStarted(); };
    engine.parameter = [](std::string_view key) { return Quenmar::parameterValueForKey(key); };
    engine.setOldNSUserDefaultsValues = [](const host::SettingValue::Dictionary& values) {
        // Without a profile manager the values are dropped here.
        if (const auto profile = Quenmar::getUserProfileManagerInstance()) {
            profile->setOldNSUserDefaultsValues(values, Quenmar::integerParameter("lengthUnit", 0));
        }
    };
    return engine;
}

host::SettingValue::Dictionary GetNSUserDefaultsBoatSettings(host::SettingsStore& defaults,
                                                             const BoatSettingsEngine& engine) {
    host::SettingValue::Dictionary settings;
    // The key's presence counts, not its value: a stored false also stops the migration.
    if (!engine.isStarted || !engine.isStarted() || defaults.Contains(kBoatSettingsDidMigrateKey))
        return settings;
    defaults.Remove("SpeedValue");
    defaults.Remove("FuelConsumption");
    // A missing parameter function looks the same as a missing value, so the steps below need only
    // one test.
    const auto parameter = [&](std::string_view key) -> std::optional<host::SettingValue> {
        return engine.parameter ? engine.parameter(key) : std::nullopt;
    };

    if (const auto name = parameter("boatName")) {
        if (const std::string* text = name->AsString(); text != nullptr && !text->empty())
            settings.emplace("boatName", *name);
    }
    // A stored "1" is left out; a "2" is passed on in its original form, still a text.
    if (const auto type = parameter("boatType")) {
        // 0 and 1 are the "no type" values of old releases.
        if (IntValue(*type) >= 2) settings.emplace("boatType", *type);
    }
    // The values below go over only when their "changed" flag is set, so untouched ones are not
    // presented as the user's choice.
    if (defaults.Bool("kBoatSettingsCruisingSpeedChanged")) {
        settings.insert_or_assign("SpeedValueDouble",
                                  host::SettingValue::Double(defaults.Double("SpeedValueDouble")));
    }
    if (defaults.Bool("kBoatSettingsFuelConsumptionChanged")) {
        settings.insert_or_assign(
            "FuelConsumptionDouble",
            host::SettingValue::Double(defaults.Double("FuelConsumptionDouble")));
        // The unit is optional here: the consumption goes over without it.
        if (const auto unit = defaults.Object("FuelUnit"))
            settings.insert_or_assign("FuelUnit", *unit);
    }
    struct Dimension {
        const char* changedKey;
        const char* valueKey;
        const char* unitKey;
    };
    // The value and unit keys serve both to read the parameter and to name the entry, so their
    // spelling, "Lenght" included, must stay as it is.
    static constexpr Dimension kDimensions[] = {
        {"kBoatSettingsDraftChanged", "boatDraftInFeet", "boatDraftDisplayUnit"},
        {"kBoatSettingsBeamChanged", "boatWidthInFeet", "boatBeamDisplayUnit"},
        {"kBoatSettingsMaxHeightChanged", "boatHeightInFeet", "boatHeightDisplayUnit"},
        {"kBoatSettingsLengthChanged", "boatLenghtInFeet", "boatLenghtDisplayUnit"},
        {"kBoatSettingsSensorDepthChanged", "sonarOffsetInFeet", "boatSensorDepthDisplayUnit"},
    };
    for (const Dimension& dimension : kDimensions) {
        if (!defaults.Bool(dimension.changedKey)) continue;
        const auto value = parameter(dimension.valueKey);
        const auto unit = parameter(dimension.unitKey);
        // Value and unit go over as a pair or not at all, since the display unit belongs to its
        // value.
        if (!value || !unit) continue;
        settings.insert_or_assign(dimension.valueKey, *value);
        settings.insert_or_assign(dimension.unitKey, *unit);
    }
    return settings;
}

void SetBackwardCompatibilityBoatSettings(host::SettingsStore& defaults,
                                          const BoatSettingsEngine& engine) {
    const host::SettingValue::Dictionary settings = GetNSUserDefaultsBoatSettings(defaults, engine);
    // The dictionary is handed over even when empty, as on calls after the migration.
    if (engine.setOldNSUserDefaultsValues) engine.setOldNSUserDefaultsValues(settings);
    // The key is set after the handover; set earlier, it would make the gathering above return an
    // empty dictionary.
    if (!defaults.Contains(kBoatSettingsDidMigrateKey)) {
        defaults.SetBool(kBoatSettingsDidMigrateKey, true);
        (void)defaults.Synchronize();
    }
}

}  // namespace brisel
