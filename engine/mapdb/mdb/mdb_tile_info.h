#pragma once
// The map-information record of a map and the tile record the map factories
// build from it.

#include <array>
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

    // The fields the tile manager reads and writes back. At most nine
    // layers, coarsest first as the map lists them.
    static constexpr int kMaxResolutions = 9;
    uint8_t resolution_count = 0;
    std::array<uint8_t, kMaxResolutions> resolutions{};
    // Handed on untouched.
    uint8_t map_info_byte = 0;
    uint16_t map_series = 0;
    // Bits 1 link, 5 partial, 6 transparent, 7 combinable, 12 house number
    // last, 13 postcode before city, 14 routable, 15 water background, 22
    // integrated shoreline, 23 precollided labels, 26 GPN points, 30 content
    // type 0.
    uint32_t map_flags = 0;
    uint16_t family_id = 0;
    // Low 24 bits the elevation-model resolution; bit 24 content type 4, 25
    // dynamic isobaths, 26 inland, 27 demo, 28 imagery.
    uint32_t elevation = 0;
    uint16_t product_line = 0;
    uint16_t vintage_year = 0;
    std::array<uint8_t, 2> vintage_bytes{};
    uint16_t product_info_id = 0;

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

    // Non-zero when the map holds content type 3, 6, 7, 8, 9, 10 or 11
    // (MdbContentByteIndex).
    std::array<uint8_t, 7> content_bytes{};
    uint8_t green_zones = 0;
    uint8_t lake_extents = 0;
    uint8_t elevation_shading = 0;
};

// The index of content type t in TileInfo::content_bytes.
inline constexpr int MdbContentByteIndex(int t) { return t == 3 ? 0 : t - 5; }

}  // namespace Velmarsh::Mdb
