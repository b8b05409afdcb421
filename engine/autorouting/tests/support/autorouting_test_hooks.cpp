// The auto-routing data manager's test hooks. They live here, in the
// auto-routing test-support library that only test programs link, so the
// shipped engine carries none of them.

#include <utility>

#include "engine/autorouting/orv_ar_data_manager_internal.h"

namespace Orvane {

void OrvARDataManager::SetStoreForTests(std::shared_ptr<Store> store) {
    AutoroutingInternal::ReplaceStore(std::move(store));
}

}  // namespace Orvane
