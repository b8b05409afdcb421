#pragma once
// How far the tile manager has come in building its map lists, for the
// engine's load progress: one process-wide record that the start-up and
// every rebuild reset, the rebuild marks started and done, and the tile list
// factory moves through counting and reading while it counts the tiles it
// reads. Every function holds the record's semaphore for its whole work, so
// a reader never sees half of a change. Any thread may call.

#include <cstdint>

// The states of the record, in the order a build goes through them.
constexpr uint8_t TM_DSK_LOAD_INVALID = 0;
constexpr uint8_t TM_DSK_LOAD_STARTED = 1;
constexpr uint8_t TM_DSK_LOAD_COUNTING = 2;
constexpr uint8_t TM_DSK_LOAD_READING = 3;
constexpr uint8_t TM_DSK_LOAD_DONE = 4;

// The value of `no_count` before the tiles are counted (invalid, started).
constexpr uint16_t TM_DSK_LOAD_NO_COUNT = 128;

// The record as TM_get_dsk_load_info copies it: 16 bytes in this layout.
struct TM_dsk_load_info_type {
    uint8_t state;       // TM_DSK_LOAD_...
    uint8_t reserved1;   // 0
    uint16_t no_count;   // TM_DSK_LOAD_NO_COUNT while invalid or started, else 0
    uint16_t progress;   // per mille, 0 to 1000
    uint16_t reserved2;  // 0
    uint32_t expected;   // tiles to read
    uint32_t read;       // tiles read so far
};
static_assert(sizeof(TM_dsk_load_info_type) == 16);

// Copies the record; nothing for a null buffer.
void TM_get_dsk_load_info(TM_dsk_load_info_type* info);

// Invalid and started empty the expected count and the progress; counting
// does too and clears `no_count`. None of them resets the read count.
void tm_mpl_ld_info_set_state_invalid();
void tm_mpl_ld_info_set_state_started();
void tm_mpl_ld_info_set_state_counting();
// Reading starts the count over: expected as given, nothing read.
void tm_mpl_ld_info_set_state_reading(uint32_t expected);
// One or count more tiles read; the progress follows.
void tm_mpl_inc_tile_ld_prcnt();
void tm_mpl_inc_tiles_ld_prcnt(uint16_t count);
// Only the state changes.
void tm_mpl_ld_info_set_state_done();
