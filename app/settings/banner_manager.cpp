#include "app/settings/banner_manager.h"

#include <mutex>

#include "host/store/host_settings_store.h"

namespace brisel {
namespace {
std::mutex& MakerMutex() {
    static std::mutex mutex;
    return mutex;
}
BannerManagerMaker& Maker() {
    static BannerManagerMaker maker;
    return maker;
}
}  // namespace

double BannerManager::getFirstTimeInterval() const {
    const double stored = defaults_.Double(kFirstTimeIntervalKey);
    return stored > 0 ? stored : kDefaultFirstTimeInterval;
}

std::shared_ptr<BannerManager> MakeBannerManager(host::SettingsStore& defaults) {
    BannerManagerMaker maker;
    {
        const std::lock_guard lock(MakerMutex());
        maker = Maker();
    }
    return maker ? maker(defaults) : std::make_shared<BannerManager>(defaults);
}

void SetBannerManagerFactoryForTests(BannerManagerMaker maker) {
    const std::lock_guard lock(MakerMutex());
    Maker() = std::move(maker);
}

}  // namespace brisel
