#pragma once
// The backend that answers for the terrain data sets: the engine's own (no
// data set) unless a test installed another.

#include "engine/tiles/orv_dam_manager.h"

namespace Orvane::DamInternal {

// Null: the engine's answers.
OrvDamBackend*& InstalledBackend();

}  // namespace Orvane::DamInternal

namespace Orvane::DamInternal {

// Forgets every registered data set (bound contexts must be gone first).
void ClearRegistry();

}  // namespace Orvane::DamInternal
