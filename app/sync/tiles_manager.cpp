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
void SetTilesManagerForTests(std::shared_ptr<TilesManager> manager) {
    TilesSlot().set(std::move(manager));
}

}  // namespace brisel
