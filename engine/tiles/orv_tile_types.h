#pragma once
// The small value types that the tile registry, its tiles cache and regions
// cache share.

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// What a tile file holds; each content has its own version slot.
enum TILE_TYPE : int {
    kTileChartData = 0,       // ".qz2" or ".qz4"
    kTileCommunityDepth = 1,  // ".ugd"
    kTileS57 = 2,             // ".s57"
};

// The installed versions of one tile name, one per content; -1 means that no
// file of that content is installed.
struct OrvTileVersions {
    int32_t qz2 = -1;
    int32_t ugd = -1;
    int32_t s57 = -1;

    bool operator==(const OrvTileVersions&) const = default;
    bool IsEmpty() const { return qz2 == -1 && ugd == -1 && s57 == -1; }
    // The slot of a tile type, null for any other type.
    int32_t* Slot(int type) {
        switch (type) {
            case kTileChartData:
                return &qz2;
            case kTileCommunityDepth:
                return &ugd;
            case kTileS57:
                return &s57;
            default:
                return nullptr;
        }
    }
};

// Whether every byte is printable ASCII. Names, codes and dates of the
// caches are such text; anything else would not read back from their XML
// files the way it was written, and one such entry would cost the whole file.
inline bool IsCacheText(const UNI::String& text) {
    for (uint64_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// A tile offered for download.
struct OrvTileDescriptor {
    UNI::String name;
    uint32_t size = 0;  // bytes
    int32_t version = 0;
    int type = kTileChartData;
};

// What a comparison of two caches answers: 0 the union with the later entry,
// 1 what is new or newer in the other cache, any other value what is new or
// newer in this one.
enum CACHE_COMPARE_FILTER : int {
    kCacheCompareMerge = 0,
    kCacheCompareNewerInOther = 1,
    kCacheCompareNewerInThis = 2,
};

}  // namespace Orvane
