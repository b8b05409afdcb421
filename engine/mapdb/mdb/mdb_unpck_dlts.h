#pragma once
// The delta-coded coordinate streams of lines and areas in a map's feature
// sub-file: a stream of per-point deltas from the feature's first point, and
// a stream of small corrections that refine points already unpacked. The
// shape readers position the feature sub-file at the stream, fill the state's
// caller part and call the unpackers, which append or refine points and keep
// the box of what they produce.

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_semicircles.h"

struct MDB_work_area_type;

// The bit reader both streams share: the stream's bytes in order, each byte
// low bits first, taken 128 bytes at a time from the feature sub-file.
struct mdb_dlt_bits_type {
    uint64_t word = 0;       // bits not yet taken, lowest first
    uint32_t bits_left = 0;  // bits in word
    int32_t file_pos = 0;    // file offset of the next chunk
    int32_t file_size = 0;
    uint8_t chunk[128] = {};
    uint32_t chunk_pos = 0;  // next byte of chunk
    uint32_t chunk_len = 0;  // bytes in chunk
};

// How one axis stores its deltas.
struct mdb_dlt_width_type {
    uint32_t bits = 0;       // bits of each stored delta
    bool same_sign = false;  // no sign bit stored
    bool negative = false;   // the one sign of a same-sign axis
    int32_t escape = 0;      // -2^(bits-1): a signed delta continues
};

// Stream flag bits of mdb_unpck_dlts_ws_type::stream_flags.
inline constexpr uint8_t kMdbDltExtraBit = 0x1;  // every point carries one extra bit
inline constexpr uint8_t kMdbDltExtraInLatitude =
    0x2;  // extra values go into the latitude's low bits
inline constexpr uint8_t kMdbDltDeclaresExtra = 0x4;  // the stream declares its extra bits

struct mdb_unpck_dlts_ws_type {
    // Set by the caller.
    uint8_t coord_bits = 24;  // deltas are shifted left by 32 minus this
    uint8_t stream_flags = 0;
    uint32_t stream_bytes = 0;  // counted down as bytes are taken
    scposn_type_ first{};
    MDB_work_area_type* work_area = nullptr;
    // Kept by the unpacker.
    mdb_dlt_bits_type bits;
    mdb_dlt_width_type lon_width;
    mdb_dlt_width_type lat_width;
    // Extra bits: count in the high four bits, bit 2 set when optional.
    uint8_t extra_control = 0;
    bool has_extra = false;
    scposn_type_ running{};
    int32_t max_lat = 0, min_lat = 0, max_lon = 0, min_lon = 0;
};

struct mdb_unpck_er_dlts_ws_type {
    // Set by the caller.
    uint8_t n = 0;  // correction bits; each correction is n + 1 bits
    uint32_t stream_bytes = 0;
    MDB_work_area_type* work_area = nullptr;
    // Kept by the unpacker.
    mdb_dlt_bits_type bits;
    int32_t max_lat = 0, min_lat = 0, max_lon = 0, min_lon = 0;
};

// The base widths a 4-bit index selects.
extern const uint8_t dsz_tbl[16];

// The next k bits (1 to 32) of the stream in the top k bits of the result,
// or 1 at the end of the stream (fewer bits left, or a failed read).
uint32_t get_stream_bits(mdb_unpck_dlts_ws_type* state, uint32_t k);
uint32_t get_stream_bits_more(mdb_unpck_dlts_ws_type* state, uint32_t k);
uint32_t get_er_dlt(mdb_unpck_er_dlts_ws_type* state, uint32_t k);

// Reads the stream header, then appends points (refine false) or adds the
// deltas to the points already in points (refine true). The number of points
// appended or refined; 0 when the file is empty or unreadable, or, appending,
// when points holds more than limit (limit 0: only the box is computed).
uint32_t mdb_unpck_dlts(mdb_unpck_dlts_ws_type* state, std::vector<scposn_type_>& points,
                        uint16_t limit, bool refine);
uint32_t mdb_unpck_more_dlts_pl(mdb_unpck_dlts_ws_type* state, std::vector<scposn_type_>& points,
                                uint16_t limit);
uint32_t mdb_unpck_dlt_er_dlts_pl(mdb_unpck_dlts_ws_type* state, std::vector<scposn_type_>& points);

// Adds the n-bit corrections to every point; a stream that ends early cuts
// the points after the last corrected one. The number of points kept.
uint32_t mdb_unpck_nbit_er_dlts(mdb_unpck_er_dlts_ws_type* state,
                                std::vector<scposn_type_>& points);
