#pragma once
// Cell arithmetic shared by the tile grid's sources.

#include "engine/autorouting/grid/orv_ar_tile_grid.h"

namespace Orvane::ARTileCells {

constexpr int kDim = OrvARTileGrid::kTileDimInPixels;
constexpr int kSub = OrvARTileGrid::kDimOfSubTiles;
constexpr int kSubPerSide = OrvARTileGrid::kNumOfSubtilesPerSide;

inline bool InTile(int x, int y) { return x >= 0 && x < kDim && y >= 0 && y < kDim; }

}  // namespace Orvane::ARTileCells
