#include "engine/account/orvi_account_services.h"

namespace {

std::optional<double> Number(const host::SettingValue::Dictionary& values, const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : found->second.ToDouble();
}

std::optional<std::int64_t> Integer(const host::SettingValue::Dictionary& values, const char* key) {
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : found->second.ToInteger();
}

std::optional<OrviProfileBoatDimension> Dimension(const host::SettingValue::Dictionary& values,
                                                  const char* feetKey, const char* unitKey) {
    const std::optional<double> feet = Number(values, feetKey);
    const std::optional<std::int64_t> unit = Integer(values, unitKey);
    if (!feet || !unit) return std::nullopt;
    return OrviProfileBoatDimension{*feet, *unit};
}

}  // namespace

void OrviUserProfileManager::setOldNSUserDefaultsValues(
    const host::SettingValue::Dictionary& values, std::int64_t lengthUnit) {
    if (values.empty()) return;
    std::lock_guard lock(boatMutex_);
    if (const auto found = values.find("boatName"); found != values.end()) {
        if (const std::string* name = found->second.AsString()) boat_.boatName = *name;
    }
    if (const auto type = Integer(values, "boatType")) boat_.boatType = type;
    if (const auto speed = Number(values, "SpeedValueDouble")) {
        boat_.cruisingSpeed = speed;
        boat_.cruisingSpeedLengthUnit = lengthUnit;
    }
    if (const auto consumption = Number(values, "FuelConsumptionDouble"))
        boat_.fuelConsumption = consumption;
    if (const auto unit = Integer(values, "FuelUnit")) boat_.fuelUnit = unit;
    const auto set = [&](std::optional<OrviProfileBoatDimension>& field, const char* feetKey,
                         const char* unitKey) {
        if (auto dimension = Dimension(values, feetKey, unitKey)) field = dimension;
    };
    set(boat_.draft, "boatDraftInFeet", "boatDraftDisplayUnit");
    set(boat_.beam, "boatWidthInFeet", "boatBeamDisplayUnit");
    set(boat_.height, "boatHeightInFeet", "boatHeightDisplayUnit");
    set(boat_.length, "boatLenghtInFeet", "boatLenghtDisplayUnit");
    set(boat_.sensorDepth, "sonarOffsetInFeet", "boatSensorDepthDisplayUnit");
}

OrviProfileBoatSettings OrviUserProfileManager::boatSettings() const {
    std::lock_guard lock(boatMutex_);
    return boat_;
}
