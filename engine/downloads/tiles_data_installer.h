#pragma once
// The tile-data files of the chart-files service on the device: one data
// set of the tile-data manager holds them, and the same object is the store
// of the files the service lists as downloadable (a file installed here
// leaves the store). One process-wide installer (DataInstaller_Shared).
//
// Every operation answers false or an empty list when the tile-data manager
// is not running yet; none throws.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_css_rest_client.h"

namespace Orvane {

class TilesDataInstaller : public TilesDataDownloader::TilesCoverage {
public:
    // The data set every downloaded tile-data file goes to.
    static constexpr const char* kDataSetPath = "/data/ngsr";

    explicit TilesDataInstaller(std::string dataSetPath = kDataSetPath);
    ~TilesDataInstaller() override;

    // The manifest of the data set.
    virtual std::vector<TilesDataDownloader::TileManifestRequestInfo> GetTilesInstalled();
    // Installs the downloaded file (a path) with the tile's manifest record;
    // on success the tile leaves the store of downloadable files.
    virtual bool InstallTile(const TilesDataDownloader::CoverageTileInfo& tile,
                             const std::string& downloadedFile);
    virtual bool UninstallTile(const std::string& fileName);
    // The extents (Mercator metres) of the installed files of a tile-data
    // type (1 to 4) that meet the rectangle, and their number over the world.
    virtual std::vector<OrvGeoRect> GetInstalledExtents(int tileDataType, const OrvGeoRect& rect);
    virtual std::size_t CountInstalled(int tileDataType);
    // The bytes on disk of the installed files of a tile-data type that meet
    // the rectangle.
    virtual std::uint64_t GetInstalledBytes(int tileDataType, const OrvGeoRect& rect);

    bool IsTileInstalled(unsigned int mapId) const override;

    const std::string& GetDataSetPath() const { return mDataSetPath; }

private:
    std::string mDataSetPath;
};

// Made on first use.
std::shared_ptr<TilesDataInstaller> DataInstaller_Shared();

// The zoom-6 web-map tile (x, y) that holds the centre of the tile a file
// name's quad key names; for a name that is no key, the tile of longitude 0
// and the invalid latitude, the same for every such name.
std::pair<std::uint32_t, std::uint32_t> GetQuadKeysIndexes(const std::string& fileName);

}  // namespace Orvane
