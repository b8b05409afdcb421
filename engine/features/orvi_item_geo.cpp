#include "engine/features/orvi_item_geo.h"

#include <atomic>

#include "engine/api/map/quenmar_hooks.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_features_services.h"

OrviItemGeo::OrviItemGeo(const Orvane::OrvFeatureInfo& info)
    : mName(info.GetName()),
      mCategory(info.GetCategory()),
      mCategoryId(info.GetCategoryID()),
      mUrl(info.GetUrl()),
      mLongitude(info.GetGeoPositionX()),
      mLatitude(info.GetGeoPositionY()) {
    itemName = mName;
}

void OrviItemGeoStandard::addUgcChart() {}

namespace {
std::atomic<bool>& UgcModeFlag() {
    static std::atomic<bool> on{false};
    return on;
}
}  // namespace

void OrviItemGeoStandard::ugcModeOnOff(bool on) { UgcModeFlag() = on; }
bool OrviItemGeoStandard::ugcMode() { return UgcModeFlag(); }

std::shared_ptr<OrviSpeedLimitObserver> OrviSpeedLimitObserver::make() {
    if (auto observer = QuenmarHooks::create<OrviSpeedLimitObserver>()) return observer;
    return std::make_shared<OrviSpeedLimitObserver>();
}
