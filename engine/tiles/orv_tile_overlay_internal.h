#pragma once
// The registry behind OrvTileOverlay, for the tiles test-support library that
// reads it back.

#include <mutex>
#include <set>

#include "engine/platform/uni/uni_string.h"

namespace Orvane::TilesInternal {

// Guards the registry; taken after the engine global settings' lock.
std::mutex& OverlayDataMutex();
// Registered folders, in folder form.
std::set<UNI::String>& OverlayDataPaths();

}  // namespace Orvane::TilesInternal
