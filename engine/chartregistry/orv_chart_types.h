#pragma once
// Small types shared by the chart registry, its drawing contexts and their
// callers: chart file types, the load-set bits that open them, chart types and
// the aerial-photo item information.

#include <cstdint>

namespace Orvane {

// Chart file types as the registry numbers them from file extensions. Type 5
// is the port-services section inside a vector chart tile, so no extension
// names it.
enum file_type : int32_t {
    kFileTypeNone = -1,
    kFileTypeChart = 0,           // ".qz2", ".qz3", ".qz4": vector chart tiles
    kFileTypePanoramic = 1,       // ".pp": panoramic photos
    kFileTypePortObjects = 2,     // ".psg": port-services objects
    kFileTypeCommunityDepth = 3,  // ".ugd"
    kFileTypeS57 = 4,             // ".s57"
    kFileTypePortSection = 5,     // port-services section of a vector chart tile
    kFileTypePortFile = 6,        // ".bp2": stand-alone port-services file
    kFileTypeAerial = 7,          // ".ap": aerial-photo index with its imagery folder
};
inline constexpr int kFileTypeCount = 8;

// The load-set bit that opens each file type into a slot (index = file type).
inline constexpr unsigned kFileTypeLoadBits[kFileTypeCount] = {0x01, 0x02, 0x04, 0x40,
                                                               0x80, 0x08, 0x10, 0x20};
inline constexpr unsigned kLoadEverySection = 0xFF;

inline constexpr unsigned LoadBitOf(int fileType) {
    return fileType >= 0 && fileType < kFileTypeCount ? kFileTypeLoadBits[fileType] : 0u;
}

// The chart type of map data; the routing grid keeps community-depth and
// government data in sub-folders of their own.
enum class ChartType : int32_t { Standard = 0, Fishing = 1, CommunityDepth = 2, Government = 3 };

// One top-down item of an aerial-photo package.
struct ApItemInfo {
    uint32_t editionDate = 19700101;  // yyyymmdd
    uint32_t size = 0;                // bytes

    // Stored dates before 1970-01-02 read as 1970-01-01.
    static uint32_t EditionFromStored(uint32_t stored) {
        return stored < 19700102u ? 19700101u : stored;
    }
};

}  // namespace Orvane
