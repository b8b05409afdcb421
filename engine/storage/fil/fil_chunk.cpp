// File library over map disk images: the chunk reader. A byte range of a
// sub-file is read into one memory block with one image read per run of
// consecutive blocks, instead of sector by sector through the cache.

#include "engine/storage/fil/fil_chunk.h"
#include "engine/platform/utl/utl_le_bytes.h"

#include <cstring>

#include "engine/storage/fil/fil_internal.h"

namespace {

// Guarded by the chunk semaphore.
TSK_mem_hndl_type chunk = nullptr;
uint8_t* chunk_data = nullptr;
uint32_t chunk_size = 0;
uint32_t chunk_position = 0;

void drop_chunk() {
    if (chunk != nullptr) {
        TSK_mem_unlock(chunk);
        TSK_mem_free(&chunk);
    }
    chunk = nullptr;
    chunk_data = nullptr;
    chunk_size = chunk_position = 0;
}

// Reads bytes [offset, offset + length) of the open file into out: 0, 1 for
// a missing block or a range past the file, 2 for a directory or read
// failure.
int32_t read_blocks(FIL_hndl_type handle, uint32_t offset, uint32_t length, uint8_t* out) {
    fil_lock lib(&fil_state().lib_smphr);
    const uint32_t index = handle & 0xFFFF;
    if (!FIL_open_chk(handle)) return 2;
    const fil_desc_type& desc = fil_state().descs[index];
    const fil_volume_type& volume = fil_state().volumes[desc.volume];
    if (!volume.loaded || desc.first_entry_sector == FIL_DIR_IDX_NONE) return 2;
    if (static_cast<uint64_t>(offset) + length > desc.size) return 1;
    const uint64_t block_bytes = static_cast<uint64_t>(FIL_SECTOR_BYTES) << volume.e2;
    const uint64_t end = static_cast<uint64_t>(offset) + length;
    const uint64_t base = static_cast<uint64_t>(volume.partition_start) * FIL_SECTOR_BYTES;

    uint32_t entry_sector = desc.first_entry_sector;
    uint32_t entry_part = 0xFFFFFFFFu;
    uint8_t entry[FIL_SECTOR_BYTES];
    // The run being collected: image offset, length and where it goes.
    uint64_t run_image = 0;
    uint64_t run_length = 0;
    uint64_t run_file = 0;
    for (uint64_t block_index = offset / block_bytes; block_index * block_bytes < end;
         ++block_index) {
        const uint32_t part = static_cast<uint32_t>(block_index / FIL_BLOCKS_PER_ENTRY);
        if (part != entry_part) {
            if (part > 0xFF) return 1;
            const int32_t sector = fil_dir_search(desc.volume, desc.name, desc.ext,
                                                  static_cast<int32_t>(part), entry_sector, true);
            if (sector < 0) return sector == FIL_ERR_NOT_FOUND ? 1 : 2;
            entry_sector = static_cast<uint32_t>(sector);
            if (fil_sector_read(desc.slot,
                                static_cast<uint64_t>(volume.partition_start) + entry_sector,
                                entry) != FIL_OK)
                return 2;
            entry_part = part;
        }
        const uint16_t block =
            UTL_get_le16(entry + FIL_DE_BLOCKS + 2 * (block_index % FIL_BLOCKS_PER_ENTRY));
        if (block == FIL_NO_BLOCK || block >= volume.blocks) return 1;
        const uint64_t file_start = block_index * block_bytes;
        const uint64_t low = file_start > offset ? file_start : offset;
        const uint64_t high = file_start + block_bytes < end ? file_start + block_bytes : end;
        const uint64_t image = base + block * block_bytes + (low - file_start);
        if (run_length != 0 && run_image + run_length == image) {
            run_length += high - low;
            continue;
        }
        if (run_length != 0 &&
            fil_image_read(desc.slot, run_image, static_cast<uint32_t>(run_length),
                           out + (run_file - offset)) != FIL_OK)
            return 2;
        run_image = image;
        run_length = high - low;
        run_file = low;
    }
    if (run_length != 0 && fil_image_read(desc.slot, run_image, static_cast<uint32_t>(run_length),
                                          out + (run_file - offset)) != FIL_OK)
        return 2;
    return 0;
}

}  // namespace

void FIL_chunk_init() {
    fil_lock guard(&fil_state().chunk_smphr);
    drop_chunk();
}

bool FIL_chunk_open(FIL_hndl_type* handle, const char* name, uint32_t offset, uint32_t size) {
    if (handle == nullptr) return false;
    TSK_reserve_smphr(&fil_state().chunk_smphr);
    drop_chunk();
    if (FIL_idx_open(handle, name, FIL_DIR_IDX_NONE) != FIL_OK) {
        TSK_release_smphr(&fil_state().chunk_smphr);
        return false;
    }
    FIL_seek(*handle, offset > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(offset), 0);
    if (size != 0 && TSK_mem_allocate(size, TSK_MEM_FLAG_NO_OWNER, &chunk) != nullptr) {
        chunk_data = static_cast<uint8_t*>(TSK_mem_lock(chunk));
        chunk_size = size;
        if (read_blocks(*handle, offset, size, chunk_data) != 0) drop_chunk();
    }
    return true;
}

int32_t FIL_chunk_read(FIL_hndl_type handle, void* buffer, uint32_t* length) {
    if (length == nullptr) return FIL_ERR;
    fil_lock guard(&fil_state().chunk_smphr);
    if (chunk_data != nullptr) {
        const uint32_t left = chunk_size - chunk_position;
        if (*length > left) *length = left;
        std::memcpy(buffer, chunk_data + chunk_position, *length);
        chunk_position += *length;
        return FIL_OK;
    }
    const int32_t result = FIL_read(handle, buffer, *length);
    if (result != FIL_OK) *length = 0;
    return result;
}

void FIL_chunk_close(FIL_hndl_type* handle) {
    drop_chunk();
    if (handle != nullptr && *handle != 0) FIL_close(handle);
    TSK_release_smphr(&fil_state().chunk_smphr);
}
