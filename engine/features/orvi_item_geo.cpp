#include "engine/features/orvi_item_geo.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/api/map/quenmar_hooks.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orvi_features_services.h"
#include "host/foundation/host_notification_center.h"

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

namespace {
std::mutex& MoveStoreMutex() {
    static std::mutex mutex;
    return mutex;
}
OrviItemGeoStandard::UgcMoveStore& MoveStore() {
    static OrviItemGeoStandard::UgcMoveStore store;
    return store;
}
}  // namespace

void OrviItemGeoStandard::setUgcMoveStore(UgcMoveStore store) {
    std::lock_guard lock(MoveStoreMutex());
    MoveStore() = std::move(store);
}

bool OrviItemGeoStandard::moveObjectWithPositionXmm(std::int32_t x, std::int32_t y,
                                                    const std::string& nickname) {
    if (mChartDetails.empty() && mCommunityDetails.empty()) return false;
    UgcMoveStore store;
    {
        std::lock_guard lock(MoveStoreMutex());
        store = MoveStore();
    }
    const OrviMercatorPoint to{x, y};
    if (store && !store(*this, to, nickname)) return false;
    geoPoint = to;
    host::NotificationCenter::defaultCenter().post(kUgcEditingDidEndNotification, this);
    return true;
}

std::shared_ptr<OrviSpeedLimitObserver> OrviSpeedLimitObserver::make() {
    if (auto observer = QuenmarHooks::create<OrviSpeedLimitObserver>()) return observer;
    return std::make_shared<OrviSpeedLimitObserver>();
}
