#pragma once
// One drawn tile written to the tile cache, the description of one cached
// tile file, and the record of a tile job.
//
// Cache layout under the cache directory:
//   <version>/<type folder>/<side>/<x>,<y>,<side>,<type folder>.png

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_operation_queue.h"

class MapTile;
class OrviMapTileCache;

// The cache's relative folder of one tile side: "<version>/<folder>/<side>".
std::string OrviTileCacheFolder(std::uint64_t version, const std::string& typeFolder, double side);

class OrviTileCacheOperation : public host::Operation {
public:
    // Copies what the write needs from the tile; the pending image is kept
    // only for the types that may be cached (not 6 and 7).
    OrviTileCacheOperation(const MapTile& tile, std::weak_ptr<OrviMapTileCache> cache);

    // Whether the write still serves a map of square q, tile type, top-down
    // index and cache version: same version, type and index, the same tile
    // side by the tile-side rule, and a tile that meets q.
    bool validateForExtent(const OrviMercatorSquare& q, std::int32_t tileType,
                           std::uint64_t topdownIndex, std::uint64_t version) const;

    OrviMercatorPoint tileCenter;
    std::int32_t tileSide = 0;
    std::int32_t tileTyp = 0;
    std::uint64_t topdownIndex = 0;
    bool satelliteEnabled = false;
    std::uint64_t tileVersion = 0;
    host::ImageRef tileContents;

protected:
    void main() override;

private:
    std::weak_ptr<OrviMapTileCache> cache_;
};

// One cached tile file described by its centre, side, type and version.
// Its folder names are the old layout's: types 2 and 5 (top-down imagery)
// are looked for under "NOVRL", as this description always did.
struct TileDescription {
    static const std::string& cacheDirectoryPath();
    std::string filePath() const;
    // The decoded image of the file; null when missing or not an image.
    host::ImageRef associatedImage() const;

    std::optional<std::int32_t> x;
    std::optional<std::int32_t> y;
    std::optional<double> geoTiles;
    std::optional<std::int32_t> mapType;
    std::optional<std::uint64_t> version;
};

// A tile job record: where, how big, and which layers it updates.
struct OrviThreadJob {
    OrviThreadJob(OrviMercatorPoint origin, std::int32_t side) : origin(origin), side(side) {}
    OrviMercatorPoint origin;
    std::int32_t side = 0;
    float distanceFromCenter = 0;
    bool gMapTile = false;
    std::weak_ptr<MapTile> tileToUpdate;
    std::weak_ptr<MapTile> tileToAdd;
};
