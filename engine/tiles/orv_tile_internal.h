#pragma once
// The registry behind OrvTile, for the tiles test-support library that reads
// it back.

#include <map>
#include <mutex>

#include "engine/tiles/orv_tile.h"

namespace Orvane::TilesInternal {

// Guards the registry; taken after the engine global settings' lock.
std::mutex& DataMutex();
// Registered folders (in folder form) with their origins.
std::map<UNI::String, DataOrigin>& DataPaths();

}  // namespace Orvane::TilesInternal
