/*
 * Stores three thresholds and a set of unique, non-empty check names behind one mutex. The getters
 * return copies made under the lock, so a caller can go through them while other threads change
 * the originals.
 */
#include "engine/downloads/visible_regions_controller.h"

// Nothing follows the map yet, so the bus is not needed.
VisibleRegionsController::VisibleRegionsController(orv_bus::Detail::OrvEventBus* /*bus*/) {}

void VisibleRegionsController::SetCheckThresholds(float first, float second, float third) {
    std::lock_guard lock(mMutex);
    mThresholds = {first, second, third};
}

std::array<float, 3> VisibleRegionsController::GetCheckThresholds() const {
    std::lock_guard lock(mMutex);
    return mThresholds;
}

bool VisibleRegionsController::AddCustomIntersectionCheck(const UNI::String& name) {
    if (name.empty()) return false;
    std::lock_guard lock(mMutex);
    // A second insert of the same name changes nothing and gives false.
    return mCustomChecks.insert(name).second;
}

bool VisibleRegionsController::RemoveCustomIntersectionCheck(const UNI::String& name) {
    std::lock_guard lock(mMutex);
    return mCustomChecks.erase(name) > 0;
}

std::set<UNI::String> VisibleRegionsController::GetCustomIntersectionChecks() const {
    std::lock_guard lock(mMutex);
    return mCustomChecks;
}
