/*
 * Holds each static item's name, bits and default in one table, with two pointer lists that split
 * the rows into bool and uint32 items; the rows must keep the order of CFG_static_item_idx, since
 * the lists index by it.
 */
#include "engine/storage/cfg/cfg_static_items.h"

const CFG_static_item_def CFG_CONST[CFG_STATIC_ITEM_CNT] = {
    {"hldb_auto_download", 0x01, 1},      {"hldb_data_usage", 0x01, 0},
    {"TGT_dsc_trail_time", 0x01, 36000},  {"TGT_labels", 0x01, 0},
    {"TGT_target_look_ahead", 0x01, 180}, {"TGT_trail_time", 0x01, 1800},
    {"TGT_velocity_relative", 0x01, 1},
};

const CFG_static_item_def* const CFG_BOOL_REC[CFG_BOOL_REC_CNT] = {
    &CFG_CONST[CFG_HLDB_AUTO_DOWNLOAD]};

const CFG_static_item_def* const CFG_UINT32_REC[CFG_UINT32_REC_CNT] = {
    &CFG_CONST[CFG_HLDB_DATA_USAGE], &CFG_CONST[CFG_TGT_DSC_TRAIL_TIME],
    &CFG_CONST[CFG_TGT_LABELS],      &CFG_CONST[CFG_TGT_TARGET_LOOK_AHEAD],
    &CFG_CONST[CFG_TGT_TRAIL_TIME],  &CFG_CONST[CFG_TGT_VELOCITY_RELATIVE],
};
