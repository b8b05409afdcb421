#pragma once
// The static configuration items that the engine's components read and
// write, with their configuration bits and defaults. The database does not
// load them: an item exists only once a component registers it. Until then
// its getters answer CFG_NOT_FOUND and its readers use their own fallbacks.

#include <cstdint>

struct CFG_static_item_def {
    const char* name;
    uint32_t bits;
    uint64_t default_value;
};

enum CFG_static_item_idx : uint32_t {
    CFG_HLDB_AUTO_DOWNLOAD,     // bool: automatic download of the points-of-interest database
    CFG_HLDB_DATA_USAGE,        // uint32: data-usage choice, 0 or 1
    CFG_TGT_DSC_TRAIL_TIME,     // uint32: trail time of distress-call targets
    CFG_TGT_LABELS,             // uint32: target labels (low byte)
    CFG_TGT_TARGET_LOOK_AHEAD,  // uint32: look-ahead
    CFG_TGT_TRAIL_TIME,         // uint32: target trail time
    CFG_TGT_VELOCITY_RELATIVE,  // uint32: relative velocity vectors (low byte)
    CFG_STATIC_ITEM_CNT
};

extern const CFG_static_item_def CFG_CONST[CFG_STATIC_ITEM_CNT];

constexpr uint32_t CFG_BOOL_REC_CNT = 1;
constexpr uint32_t CFG_UINT32_REC_CNT = 6;
extern const CFG_static_item_def* const CFG_BOOL_REC[CFG_BOOL_REC_CNT];
extern const CFG_static_item_def* const CFG_UINT32_REC[CFG_UINT32_REC_CNT];
