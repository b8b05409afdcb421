#pragma once
// The lookup table "Lookup.lkp" of a routing cache folder: the boat values
// the folder's tiles were computed for and one record a known tile.
// Little-endian: "LTv1", three float32 (draught, vertical clearance, beam),
// int32 T, then T records of 14 bytes (int32 row, int32 column, uint32
// state, uint8 grid-file flag, uint8 points-of-view-file flag).

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

inline constexpr char kLTGuardStr[] = "LTv1";

class PersistentCache {
public:
    struct LookupTableTile {
        int32_t row = 0;     // tile row number (from y)
        int32_t column = 0;  // tile column number (from x)
        uint32_t state = 0;  // the tile's TileType
        bool gridFileValid = false;
        bool povFileValid = false;
    };
    struct LookupTable {
        float draught = 0.0f;
        float verticalClearance = 0.0f;
        float beam = 0.0f;
        std::vector<LookupTableTile> tiles;
    };

    // Fills the floats and appends the records. False, table untouched, for
    // a file that cannot be read, does not begin with "LTv1", or whose
    // record count, length or tile states do not hold together.
    static bool LoadLookupTable(const UNI::String& path, LookupTable& table);
    // Replaces the file atomically; false when it cannot be written.
    static bool SaveLookupTable(const UNI::String& path, const LookupTable& table);
};

}  // namespace Orvane
