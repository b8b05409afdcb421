#pragma once
// Builds tiles for tests with the fields the tile list builder would read
// from a map file, and sets what the RPD collection and the image map would.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform/os/tsk-cpp/tsk_rwl.h"
#include "engine/products/tm_tile.h"

namespace Velmarsh::TileManager::Internal {

class TileTestAccess {
public:
    struct Fields {
        uint32_t mapId = 0;
        uint32_t creationTime = 0;
        uint32_t flags = 0;
        uint32_t contentWord = 0;
        uint8_t chartType = 0;
        uint16_t productLine = 0;
        Razurarez::Semicircles::BoundingBox box;
        std::vector<uint8_t> resolutions;
        // The map file (typed by its name's last character).
        UNI::String path;
    };

    static std::shared_ptr<Tile> MakeTileForTests(const Fields& fields) {
        std::shared_ptr<Tile> tile(new Tile());
        tile->mMapId = fields.mapId;
        tile->mTimestamp = fields.creationTime;
        tile->mFlagBits = fields.flags;
        tile->mContentTypes = fields.contentWord;
        tile->mChartType = fields.chartType;
        tile->mProductLine = fields.productLine;
        tile->mBoundingBox = fields.box;
        tile->mResolutions = fields.resolutions;
        if (!fields.path.empty()) tile->mFileInfo = FileInfo(fields.path, fields.mapId);
        return tile;
    }

    static void SetRpdPartial(Tile& tile, uint32_t state, PartialTileRpds rpds) {
        const tsk::RwlLocker lock(Tile::TileMutex(), true);
        tile.mRpdPartialState = state;
        tile.mPartialTileRpds = std::move(rpds);
    }
    static void SetTileBased(Tile& tile, bool tileBased) { tile.mTileBasedMap = tileBased; }
    // Another disk image that holds the tile, and whether it also lies
    // outside every image.
    static void AddImage(Tile& tile, const std::shared_ptr<Image>& image) {
        tile.mImages.push_back(image);
    }
    static void SetNoImage(Tile& tile, bool noImage) { tile.mNoImage = noImage; }
};

}  // namespace Velmarsh::TileManager::Internal
