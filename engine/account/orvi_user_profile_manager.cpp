#include "engine/account/orvi_account_services.h"

#include <algorithm>
#include <utility>

#include "host/runloop/host_main_queue.h"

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

void OrviUserProfileManager::setActivityDelegate(
    std::weak_ptr<OrviUserActivitiesDelegate> delegate) {
    std::lock_guard lock(activitiesMutex_);
    activityDelegate_ = std::move(delegate);
}

void OrviUserProfileManager::fetchUserActivities() {
    OrviUserActivityList list;
    std::string title;
    std::string path;
    std::weak_ptr<OrviUserActivitiesDelegate> delegate;
    {
        std::lock_guard lock(activitiesMutex_);
        for (const auto& a : activities_) list.push_back(std::make_shared<OrviUserActivities>(a));
        title = otherTitle_;
        path = otherPath_;
        delegate = activityDelegate_;
    }
    host::main_queue::post(
        [delegate, list = std::move(list), title = std::move(title), path = std::move(path)] {
            if (const auto held = delegate.lock()) held->activitiesDidChange(list, title, path);
        });
}

void OrviUserProfileManager::updateUserActivities(const OrviUserActivityList& activities) {
    std::lock_guard lock(activitiesMutex_);
    std::vector<OrviUserActivities> ordered;
    for (const auto& given : activities) {
        if (!given) continue;
        const auto found =
            std::find_if(activities_.begin(), activities_.end(),
                         [&](const OrviUserActivities& a) { return a.name == given->name; });
        if (found == activities_.end()) continue;
        found->isSelected = given->isSelected;
        ordered.push_back(std::move(*found));
        activities_.erase(found);
    }
    ordered.insert(ordered.end(), std::make_move_iterator(activities_.begin()),
                   std::make_move_iterator(activities_.end()));
    activities_ = std::move(ordered);
}

void OrviUserProfileManager::storeUserActivities(std::vector<OrviUserActivities> activities,
                                                 std::string otherTitle, std::string otherPath) {
    std::lock_guard lock(activitiesMutex_);
    activities_ = std::move(activities);
    otherTitle_ = std::move(otherTitle);
    otherPath_ = std::move(otherPath);
}

std::vector<OrviUserActivities> OrviUserProfileManager::storedUserActivities() const {
    std::lock_guard lock(activitiesMutex_);
    return activities_;
}
