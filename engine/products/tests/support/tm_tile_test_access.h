#pragma once
// Builds tiles for tests with the fields the tile list builder would read
// from a map file.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/products/tm_tile_manager.h"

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
    };

    static std::shared_ptr<Tile> MakeTileForTests(const Fields& fields) {
        auto tile = std::make_shared<Tile>();
        tile->mMapId = fields.mapId;
        tile->mCreationTime = fields.creationTime;
        tile->mFlags = fields.flags;
        tile->mContentWord = fields.contentWord;
        tile->mChartType = fields.chartType;
        tile->mProductLine = fields.productLine;
        tile->mBox = fields.box;
        tile->mResolutions = fields.resolutions;
        return tile;
    }
};

}  // namespace Velmarsh::TileManager::Internal
