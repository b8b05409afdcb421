#pragma once
// The registry behind OrvTile, for its own sources and the tiles
// test-support library that reads it back.

#include <map>
#include <memory>
#include <mutex>

#include "engine/foundation/utl_date_time.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_path_info.h"

namespace Orvane::TilesInternal {

// sDataMutex: guards the registry, the loaded regions and every data set's
// members; taken after the engine global settings' lock and before the
// chart registry's.
std::mutex& DataMutex();
// sDataPaths: registered folders (in folder form) with their data sets.
std::map<UNI::String, std::unique_ptr<TileDataPathInfo>>& DataPaths();
// sLoadedRegions: full region-file path -> its update date.
std::map<UNI::String, Velmarsh::UTL::DateTime>& LoadedRegions();

// Row folder of a key in a data set: <folder><grid>/<row>.
UNI::String RowFolder(const UNI::String& folder, const char* grid, unsigned row);
unsigned RowOfKey(unsigned long key);
unsigned ColumnOfKey(unsigned long key);
bool IsFolder(const UNI::String& path);
bool IsRegularFile(const UNI::String& path);

// The versions of the tile files under a data-set folder (in folder form):
// each file's content gets its slot of `versions` (OrvTile::BuildCache).
void BuildTilesCacheAt(const UNI::String& folder, const OrvTileVersions& versions,
                       std::map<UNI::String, OrvTileVersions>& map);
// An earlier tiles cache keyed by tile key, turned into tile names from the
// files under the folder (OrvTile::ConvertCache); false without a folder.
bool ConvertEarlierTilesCache(const std::map<unsigned long, OrvTileVersions>& old,
                              std::map<UNI::String, OrvTileVersions>& map,
                              const UNI::String& folder);

}  // namespace Orvane::TilesInternal
