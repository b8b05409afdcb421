#pragma once
// The map-database reader's process-wide state that its files share: the
// elevation unit and the intersection and city lookup caches. Like the rest
// of the reader's life-cycle state it has no lock (see mdb_lifecycle.h).

#include <cstdint>

// A lookup-cache entry: its key (first word 0, second all ones when reset)
// and whether it holds a value.
struct MDB_cache_entry_type {
    uint32_t key[2];
    uint8_t valid;
};
inline constexpr unsigned kMdbIntCacheSize = 8;
inline constexpr unsigned kMdbCityCacheSize = 51;

struct mdb_state_type {
    uint8_t elev_in_meters = 0;  // 1 when elevations are reported in metres
    MDB_cache_entry_type int_cache[kMdbIntCacheSize] = {};
    uint16_t int_cache_idx = 0;
    MDB_cache_entry_type city_cache[kMdbCityCacheSize] = {};
    uint16_t city_cache_idx = 0;
};

// The one state of the process. It is never moved, so a caller may keep the
// reference and repeated calls fold into one.
[[gnu::const]] mdb_state_type& mdb_state();
