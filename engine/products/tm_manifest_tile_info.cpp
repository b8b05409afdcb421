#include "engine/products/tm_manifest_tile_info.h"

#include <string>

#include "engine/products/tm_quad_key.h"
#include "engine/storage/geo/geo_osm_tile.h"

namespace Velmarsh::TileManager {

using Razurarez::Semicircles::BoundingBox;
using Razurarez::Semicircles::OsmTile;

UNI::String ManifestTileInfo::GetFilePath(const UNI::String& directory) const {
    std::string folder = downloadFilePath.cString();
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    return UNI::String(std::string(directory.cString()) + "/" + folder + fileName.cString());
}

BoundingBox ManifestTileInfo::GetBoundingBox() const {
    const QuadKey key = QuadKey::GetQuadKey(fileName);
    if (key.level == QuadKey::kNoLevel) return BoundingBox();
    return BoundingBox(OsmTile::TileXToLongitude(key.x, key.level),
                       OsmTile::TileYToLatitude(key.y + 1, key.level),
                       OsmTile::TileXToLongitude(key.x + 1, key.level),
                       OsmTile::TileYToLatitude(key.y, key.level));
}

std::vector<uint8_t> ManifestTileInfo::GetResolutions() const {
    const auto top = static_cast<unsigned>(fileFlags & kTopResolutionMask);
    const auto count =
        static_cast<unsigned>((fileFlags >> kResolutionCountShift) & kResolutionCountMask);
    std::vector<uint8_t> resolutions;
    if (count > top + 1) return resolutions;
    resolutions.reserve(count);
    for (unsigned i = 0; i < count; ++i) resolutions.push_back(static_cast<uint8_t>(top - i));
    return resolutions;
}

}  // namespace Velmarsh::TileManager
