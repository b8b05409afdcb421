#pragma once
// Target trails and the threat record of a target. Only the power-up of the
// trail table is in place so far; the trail operations and the target
// calculations come with the rest of the marine devices.

#include <cstdint>

#include "engine/platform/ais/ais_vessel_data.h"
#include "engine/platform/os/tsk.h"

constexpr uint32_t TGT_TRAIL_COUNT = 100;

// One trail slot. A handle is (generation << 16) | slot index.
struct tgt_trail_type {
    TSK_mem_hndl_type points;
    uint16_t generation;
    int16_t head;
    int16_t count;
    uint16_t capacity;  // 0: the slot is free
    uint8_t kind;
};

// Clears the trail table, marks every slot's generation and head with 1 and
// creates the table's semaphore "&tgt_trail_data_smphr" (once per process).
void tgt_trail_pwrp();
