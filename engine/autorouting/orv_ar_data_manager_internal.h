#pragma once
// What the auto-routing data manager shares with its test hooks
// (tests/support): replacing the process-wide store.

#include <memory>

#include "engine/autorouting/orv_ar_data_manager.h"

namespace Orvane::AutoroutingInternal {

// Null puts the store without data sets back.
void ReplaceStore(std::shared_ptr<OrvARDataManager::Store> store);

}  // namespace Orvane::AutoroutingInternal
