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

namespace {

// A mode switched on or off: the delegate's tiles button and the download
// manager follow it, and a change the user asked for runs the delegate's
// action.
void SwitchMode(bool& flag, bool mode, bool uiUpdate,
                const std::shared_ptr<TilesManagerDelegate>& d,
                void (TilesManagerDelegate::*action)()) {
    if (mode == flag) return;
    flag = mode;
    if (!d) return;
    d->setMapTilesButtonPressed(mode);
    if (mode) {
        d->downloadManagerEnabled();
    } else {
        d->downloadManagerDisabled();
    }
    if (uiUpdate) ((*d).*action)();
}

}  // namespace

void TilesManager::setDownload(bool mode, bool uiUpdate) {
    SwitchMode(download_, mode, uiUpdate, delegate(), &TilesManagerDelegate::mapTilesButtonAction);
}

void TilesManager::setPurge(bool mode, bool uiUpdate) {
    SwitchMode(purge_, mode, uiUpdate, delegate(), &TilesManagerDelegate::purgeMapButtonAction);
}

void SetTilesManagerForTests(std::shared_ptr<TilesManager> manager) {
    TilesSlot().set(std::move(manager));
}

}  // namespace brisel
