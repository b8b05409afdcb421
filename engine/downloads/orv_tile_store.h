#pragma once
// What the tiles service client asks of the tile store, in one place: the
// missing tiles of an area, the coverage pages of the update check, the
// installed versions, the installs and the store's dates and caches. The
// plain store answers from the default data set; a test puts a scripted
// one in front of the client.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_tile_types.h"

namespace Orvane {

class OrvTileStore {
public:
    // Results of an install.
    static constexpr int kInstalled = 0;
    static constexpr int kNotInstalled = 1;
    // The target file is open in the chart registry: install again later.
    static constexpr int kTargetInUse = 2;

    virtual ~OrvTileStore() = default;

    // Names of the area's tiles of that family ("T08", "T32", empty: both)
    // and kind that are installed, or with `missing` not installed.
    virtual bool Check(const UNI::String& family, const OrvGeoPoint& lowerLeft,
                       const OrvGeoPoint& upperRight, bool missing, int kind,
                       std::vector<UNI::String>& names) = 0;
    // The installed coverage of that kind as XML pages of at most pageSize
    // tiles; a store without coverage gives one empty document.
    virtual bool GetCoverageStringList(std::vector<UNI::String>& pages, int kind,
                                       unsigned pageSize) = 0;
    // Drops the tiles installed at the same or a newer version.
    virtual void FilterAlreadyUpToDateTiles(std::vector<OrvTileDescriptor>& tiles,
                                            std::uint64_t& totalBytes) = 0;
    virtual int SingleInstall(const UNI::String& path, int version) = 0;
    virtual int SingleInstall(const void* data, std::uint32_t size, int version) = 0;
    virtual bool SetLastUpdated() = 0;
    virtual bool ResetLastUpdated() = 0;
    virtual bool SaveCacheOnDisk() = 0;
    virtual bool FlushCoverageDB() = 0;
    virtual bool GetPublishedUGDcoverageLastModifiedDate(UNI::String& date) = 0;
    virtual bool InstallPublishedCoverage(const UNI::String& file, const UNI::String& name,
                                          const UNI::String& date) = 0;

    // The default data set of the tile registry.
    static std::shared_ptr<OrvTileStore> MakeDefault();
};

}  // namespace Orvane
