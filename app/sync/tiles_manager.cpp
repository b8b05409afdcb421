#include "app/sync/tiles_manager.h"

#include "app/ui/orvi_factory_slot.h"

namespace brisel {
namespace {
SharedSlot<TilesManager>& TilesSlot() {
    static SharedSlot<TilesManager> slot([] { return std::make_shared<TilesManager>(); });
    return slot;
}
}  // namespace

TilesManager& DefaultTilesManager() { return *TilesSlot().get(); }
std::shared_ptr<TilesManager> DefaultTilesManagerShared() { return TilesSlot().get(); }

void TilesManager::setDownload(bool mode, bool uiUpdate) {
    if (mode == download_) return;
    download_ = mode;
    auto d = delegate();
    if (!d) return;
    d->setMapTilesButtonPressed(mode);
    if (mode) {
        d->downloadManagerEnabled();
    } else {
        d->downloadManagerDisabled();
    }
    if (uiUpdate) d->mapTilesButtonAction();
}

void TilesManager::setPurge(bool mode, bool uiUpdate) {
    if (mode == purge_) return;
    purge_ = mode;
    auto d = delegate();
    if (!d) return;
    d->setMapTilesButtonPressed(mode);
    if (mode) {
        d->downloadManagerEnabled();
    } else {
        d->downloadManagerDisabled();
    }
    if (uiUpdate) d->purgeMapButtonAction();
}
void SetTilesManagerForTests(std::shared_ptr<TilesManager> manager) {
    TilesSlot().set(std::move(manager));
}

}  // namespace brisel
