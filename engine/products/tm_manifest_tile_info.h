#pragma once
// The record of one downloaded tile file, as the chart-tile front hands it
// over after a download and as a folder's tile manifest stores it, with
// the area and resolutions derived from it.

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager {

struct ManifestTileInfo {
    // File-flag bits 0-4: the top resolution; bits 5-8: how many
    // resolutions the file holds, counting down from the top.
    static constexpr uint64_t kTopResolutionMask = 0x1F;
    static constexpr unsigned kResolutionCountShift = 5;
    static constexpr uint64_t kResolutionCountMask = 0xF;

    uint32_t mapId = 0;  // 0: none
    // Its first character and the hexadecimal digits after it are the quad
    // key of the web-map tile the file covers.
    UNI::String fileName;
    uint64_t fileFlags = 0;
    uint32_t creationDay = 0;  // the tile's time stamp is this times 86400
    uint32_t fileSize = 0;     // bytes
    UNI::String md5;           // as delivered, never recomputed here
    // Below the file's folder, possibly with "\" separators; empty or
    // ending in a separator.
    UNI::String downloadFilePath;
    uint32_t productId = 0;

    // directory + "/" + the download folder ("\" read as "/") + the name.
    UNI::String GetFilePath(const UNI::String& directory) const;
    // The web-map tile of the name's quad key; the empty box (south and
    // north unset) for a name without one.
    Razurarez::Semicircles::BoundingBox GetBoundingBox() const;
    // The top resolution, then each lower one, count values in all. A count
    // that would pass below resolution 0 marks malformed flags: none.
    std::vector<uint8_t> GetResolutions() const;
};

}  // namespace Velmarsh::TileManager
