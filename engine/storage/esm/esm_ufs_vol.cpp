// Operation handler for volumes that are partitions of the unified file
// system. Path volumes are added without it; owners that want free-space
// answers pass it to esm_mngr_vol_add.

#include <cstdlib>

#include "engine/storage/esm/esm_mngr.h"
#include "engine/storage/ufs/ufs_vfs.h"

uint32_t esm_ufs_vol_op_handler(esm_op_req_type* request) {
    if (request == nullptr || request->op != ESM_OP_FREE_BYTES) {
        return ESM_RSLT_FAILURE;
    }
    ufs_vstat_info info{};
    if (UFS_vstat(request->name, &info) != UFS_SUCCESS) {
        return ESM_RSLT_FAILURE;
    }
    auto* free_bytes = static_cast<uint64_t*>(std::malloc(sizeof(uint64_t)));
    if (free_bytes == nullptr) {
        return ESM_RSLT_FAILURE;
    }
    *free_bytes = static_cast<uint64_t>(info.blk_avail) * info.blk_size;
    request->data = free_bytes;
    request->size = sizeof(uint64_t);
    return ESM_RSLT_SUCCESS;
}
