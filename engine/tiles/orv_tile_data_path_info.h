#pragma once
// One registered tile data-set folder: its coverages, tiles cache, regions
// cache, origin and status. Owned by the tile registry (orv_tile.h) and
// touched only under its sDataMutex.

#include <set>
#include <vector>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/foundation/formats/orv_coverage.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_regions_cache.h"
#include "engine/tiles/orv_tiles_cache.h"

namespace Orvane {

class TileDataPathInfo {
public:
    // The origin of a data set made without a folder.
    static constexpr int32_t kNoFolderOrigin = 5;

    TileDataPathInfo();
    // Reads the folder's tiles cache and regions cache, then validates.
    TileDataPathInfo(const UNI::String& path, DataOrigin origin);
    // Saves what the caches hold unsaved: tile versions and region dates
    // recorded since the last batch would otherwise be lost whenever a data
    // set is removed or the process ends.
    ~TileDataPathInfo();
    TileDataPathInfo(const TileDataPathInfo&) = delete;
    TileDataPathInfo& operator=(const TileDataPathInfo&) = delete;

    // Status 1 when the folder is no folder, 3 when a row folder of "T08/"
    // or "T32/" holds a file, 2 otherwise.
    void Validate();
    // Origins 2 and 4 accept installs and write their coverage files.
    bool IsWritable() const;

    OrvCoverage t32{UNI::String("T32")};
    OrvCoverage t08{UNI::String("T08")};
    OrvCoverage ugd08{UNI::String("UGD08")};
    OrvCoverage s57t32{UNI::String("S57T32")};
    OrvCoverage s57t08{UNI::String("S57T08")};
    OrvCoverage publUgd08{UNI::String("PUBL_UGD08")};
    UNI::String path;
    DataOrigin origin;
    std::vector<UNI::String> enabledRegions;
    OrvTilesCache tilesCache;
    OrvRegionsCache regionsCache;
    int status = 0;
    // Names of the coverages whose document is bound to their file (by a
    // load, a rebuild or a change mark): only their first synchronisation
    // reads the file.
    std::set<UNI::String> boundCoverages;
};

}  // namespace Orvane
