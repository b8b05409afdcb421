#include "engine/api/map/orvi_tile_cache_operation.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_helper_functions.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_tiles_grid.h"
#include "host/graphics/host_image.h"
#include "host/store/host_atomic_file.h"

std::string OrviTileCacheFolder(std::uint64_t version, const std::string& typeFolder, double side) {
    char sideText[32];
    std::snprintf(sideText, sizeof sideText, "%0.f", side);
    return std::to_string(version) + "/" + typeFolder + "/" + sideText;
}

OrviTileCacheOperation::OrviTileCacheOperation(const MapTile& tile,
                                               std::weak_ptr<OrviMapTileCache> cache)
    : tileCenter(tile.geoOrigin),
      tileSide(static_cast<std::int32_t>(tile.side)),
      tileTyp(tile.type),
      topdownIndex(tile.topdownIndex),
      satelliteEnabled(tile.satelliteEnabled),
      tileVersion(tile.version),
      cache_(std::move(cache)) {
    // Weather tiles change with the forecast time: never cached.
    if (tile.type != 6 && tile.type != 7) {
        tileContents = tile.ts_contents;
    }
}

bool OrviTileCacheOperation::validateForExtent(const OrviMercatorSquare& q, std::int32_t tileType,
                                               std::uint64_t index, std::uint64_t version) const {
    if (version != tileVersion || tileType != tileTyp || index != topdownIndex) {
        return false;
    }
    if (OrviTileSideForExtentSide(static_cast<float>(q.side)) != tileSide) {
        return false;
    }
    return OrviMercatorSquareIntersectSquare(q, OrviMercatorSquare{tileCenter, tileSide});
}

void OrviTileCacheOperation::main() {
    const auto cache = cache_.lock();
    if (isCancelled() || !tileContents || !cache) {
        return;
    }
    const std::string folder = OrviTileTypeFolder(tileTyp, topdownIndex, satelliteEnabled);
    const auto side = static_cast<double>(tileSide);
    const std::string directory =
        cache->directory() + "/" + OrviTileCacheFolder(tileVersion, folder, side);
    const std::string path = directory + "/" + OrviTileFileName(tileCenter, side, folder);
    // Drawn tiles hold premultiplied words; the file holds straight RGBA.
    // The fast setting: a tile is written once for a few reads, and its
    // encoding was most of what drawing a new area cost after the drawing.
    const std::vector<std::uint8_t> png = tileContents->encodePNG(true);
    if (png.empty()) {
        return;
    }
    std::lock_guard lock(cache->lock());
    if (cache->getDBVersion() != tileVersion || isCancelled()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    // A half-written file never carries a tile's name: readers would take
    // it for the tile. The file is not synced, though: a cached tile is
    // drawn again when it is missing, and one that a power loss cut short
    // fails to decode (its image data or end chunk is missing, or a CRC
    // does not match), which reads as missing. Waiting for the disk once
    // per tile held every other cache access, reads included, behind it.
    // Failures only mean the tile is drawn again later.
    host::AtomicFileWriter writer(path);
    (void)(writer.Write(std::string_view(reinterpret_cast<const char*>(png.data()), png.size())) &&
           writer.CloseForBatch() && writer.Commit());
}

const std::string& TileDescription::cacheDirectoryPath() {
    static const std::string path = LibraryDirectory().value_or(std::string()) + "/TileCache";
    return path;
}

namespace {

const char* DescriptionFolder(std::int32_t mapType) {
    switch (mapType) {
        case 1:
            return "OVRL";
        case 3:
            return "NOVRLUGD";
        case 4:
            return "OVRLUGD";
        case 8:
            return "DAM";
        case 9:
            return "NOVRLS57";
        case 10:
            return "OVRLS57";
        default:
            return "NOVRL";
    }
}

}  // namespace

std::string TileDescription::filePath() const {
    const std::string folder = DescriptionFolder(mapType.value_or(0));
    const double side = geoTiles.value_or(0.0);
    return cacheDirectoryPath() + "/" + OrviTileCacheFolder(version.value_or(0), folder, side) +
           "/" + OrviTileFileName({x.value_or(0), y.value_or(0)}, side, folder);
}

host::ImageRef TileDescription::associatedImage() const {
    // Decoding reads every pixel now, not at first display.
    return host::Image::fromFile(filePath());
}
