// File library over map disk images: the work space, its power-up and the
// fixed limits the callers ask about.

#include <cstdlib>

#include "engine/storage/fil/fil_internal.h"

namespace {

// Holds the library's one work space, which the other functions reach through fil_state. FIL_pwrp
// must run first: it empties the disk and volume tables, powers up the handle, directory and
// sector caches and prepares the semaphores. FIL_init then resets the slots mapped since and
// raises the initialized flag, which FIL_pwrdn only lowers again. The remaining calls give fixed
// answers.
fil_ws_type g_work_space;

}  // namespace

fil_ws_type& fil_state() { return g_work_space; }

// Takes no lock, because the semaphores are set up only at its end; no other thread may be using
// the library meanwhile.
void FIL_pwrp() {
    fil_ws_type& ws = fil_state();
    ws.initialized = 0;
    for (uint16_t slot = 0; slot < FIL_MAX_DISKS; ++slot) {
        fil_mapped_file_type& mapped = ws.mapped[slot];
        // A second power-up in one process (tests) drops what the first left.
        std::free(mapped.path);
        mapped = fil_mapped_file_type{FIL_NO_DISK, -1, 0, nullptr};
        ws.disks[slot] = fil_disk_type{FIL_BACKEND_NONE, 1};
    }
    for (fil_volume_type& volume : ws.volumes) volume = fil_volume_type{};
    ws.alloc_free = 0;
    fil_io_pwrp();
    fil_dir_cache_pwrp();
    fil_sector_cache_pwrp();

    TSK_init_smphr(&ws.lib_smphr);
    ws.lib_smphr.name = "&fil_ws.lib_smphr";
    TSK_init_smphr(&ws.mapped_smphr);
    ws.mapped_smphr.name = "&mapped_ufs_files_smphr";
    TSK_init_smphr(&ws.chunk_smphr);
    ws.chunk_smphr.name = "&my_chunk_smphr";
}

void FIL_init() {
    {
        // The inner block releases the semaphore before the flag is raised, and the flag follows
        // the resets, so a caller that sees it set finds the mapped disks already processed.
        fil_lock lib(&fil_state().lib_smphr);
        for (uint16_t slot = 0; slot < FIL_MAX_DISKS; ++slot)
            if (fil_state().mapped[slot].slot != FIL_NO_DISK) fil_reset_dsk_step(slot, false);
    }
    fil_state().initialized = 1;
}

bool FIL_is_initialized() { return fil_state().initialized != 0; }

void FIL_pwrdn() { fil_state().initialized = 0; }

uint16_t FIL_get_nmbr_dsks() { return FIL_MAX_DISKS; }

uint16_t FIL_get_disk() { return FIL_MAX_DISKS; }

uint8_t FIL_get_dsk_rgn() {
    fil_lock lib(&fil_state().lib_smphr);
    return FIL_NO_RGN;
}

uint8_t FIL_get_rgn() {
    fil_lock lib(&fil_state().lib_smphr);
    return FIL_NO_RGN;
}

void FIL_sb_resize(uint32_t) {}

uint32_t FIL_rsrv_addnl_hndls(uint32_t, uint32_t* granted) {
    if (granted != nullptr) *granted = 0;
    return 50;
}

void FIL_rel_addnl_hndls(uint32_t) {}
