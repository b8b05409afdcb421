#pragma once
// The map-information record of a map and the tile record the map factories
// build from it.

#include <cstdint>
#include <unordered_map>

#include "engine/mapdb/mdb/mdb_semicircles.h"
#include "engine/platform/uni/uni_string.h"

// Bit of MDB_map_info_type::flags2: the map carries a routing graph.
inline constexpr uint32_t kMdbRoutingGraphPresent = 1u << 24;

// Content flags of MDB_map_info_type::flags.
inline constexpr uint32_t kMdbFlagMarinePoints = 0x10u;
inline constexpr uint32_t kMdbFlagServicePoints = 0x40000u;
inline constexpr uint32_t kMdbFlagTidePresent = 0x1000000u;
inline constexpr uint32_t kMdbFlagType18Points = 0x2000000u;
inline constexpr uint32_t kMdbFlagType100Points = 0x4000000u;
inline constexpr uint32_t kMdbFlagSecondPointTypes = 0x20000000u;
inline constexpr uint32_t kMdbFlagWeatherZones = 0x40000000u;

// What the map-information reader says of a map.
struct MDB_map_info_type {
    uint32_t map_id = 0;
    bbox_type bbox{};
    // Content flags (kMdbFlag*), then the second flag word.
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    int16_t volume_label_index = -1;
    uint8_t lake_level_requested = 0;
    uint8_t lake_level_dynamic = 0;

    bool routing_graph_present() const { return (flags2 & kMdbRoutingGraphPresent) != 0; }
};

namespace Velmarsh::Mdb {

// One tile record. Owns its string and its map: copies are deep, moves take
// them over.
struct TileInfo : MDB_map_info_type {
    UNI::String path;
    uint32_t tile_code = 0xFFFFFFFFu;
    // Sub-file type index to the sub-file's index on its disk.
    std::unordered_map<unsigned, unsigned short> subfiles;
    // Bit k: the map holds a point of find-menu category k.
    uint32_t find_menu_bits = 0;
    // Bit width of the largest routing-graph node identifier; 0 without one.
    uint32_t max_node_id_bits = 0;
};

}  // namespace Velmarsh::Mdb
