#pragma once
// The volume manager's list operations for volume owners that bring their
// own medium identity or operation handler. The public ESM_ operations in
// engine/storage/esm/esm.h are built on them.

#include <cstdint>

#include "engine/storage/esm/esm.h"

// Operations a volume's handler may be asked to carry out.
enum esm_op_type : uint32_t {
    ESM_OP_FREE_BYTES = 2,  // answer a heap buffer of 8 bytes: the free bytes
    ESM_OP_FORMAT = 3,
};

// One request to a volume's handler, built on the requester's stack. For
// ESM_OP_FREE_BYTES the handler sets `data` to a malloc'ed buffer and `size`
// to its length; the requester frees it.
struct esm_op_req_type {
    esm_op_type op;
    char name[ESM_VOL_NAME_MAX + 1];  // cut to 200 bytes, always terminated
    void* data;
    uint32_t size;
};

// 0 for success; any other value is handed back to the requester unchanged.
using esm_vol_op_handler_type = uint32_t (*)(esm_op_req_type* request);

// Module power-up (ESM_pwrp).
void esm_mngr_pwrp();

// Stores the volume in the slot of the volume with this name, else in the
// first free slot, else in a new slot; copies the name; announces (name,
// reason). 0, or 3 for a missing name or when no slot can be had.
uint32_t esm_mngr_vol_add(const char* name, uint32_t type, uint32_t medium,
                          const ESM_medium_info_type* medium_info, int32_t unit, uint16_t slot,
                          uint32_t tag, uint32_t status, uint32_t reason,
                          esm_vol_op_handler_type handler);
// Clears the volume's slot and announces (name, reason): 0, or 1 when not found.
uint32_t esm_mngr_vol_remove(const char* name, uint32_t reason);
// Stores what differs of status (with the reason), medium info and tag, and
// announces (name, reason) when anything changed: 0, or 1 when not found.
uint32_t esm_mngr_vol_change_status(const char* name, const ESM_medium_info_type* medium_info,
                                    uint32_t tag, uint32_t status, uint32_t reason);
// Calls the volume's handler with the request: its result, or 3 when the
// volume or its handler is missing.
uint32_t esm_mngr_vol_op(const char* name, esm_op_req_type* request);

// The all-zero invalid medium.
const ESM_medium_info_type* esm_get_invalid_medium_info();

// Handler for volumes of the unified file system: answers ESM_OP_FREE_BYTES
// with free blocks x block size of the volume's partition; 3 for any other
// operation or when the partition cannot be asked.
uint32_t esm_ufs_vol_op_handler(esm_op_req_type* request);
