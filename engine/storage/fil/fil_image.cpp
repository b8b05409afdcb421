// File library over map disk images: image files of the unified file system
// mapped into disk slots, and the byte-level input and output of a slot.

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "engine/storage/fil/fil_internal.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

// The slot mapped to this path, or FIL_NO_DISK. Mapped-files semaphore held.
uint16_t find_mapped(const char* path) {
    // Paths are compared byte for byte, so two spellings of one file count as two files.
    for (uint16_t slot = 0; slot < FIL_MAX_DISKS; ++slot) {
        const fil_mapped_file_type& mapped = fil_state().mapped[slot];
        if (mapped.slot != FIL_NO_DISK && mapped.path != nullptr &&
            std::strcmp(mapped.path, path) == 0)
            return slot;
    }
    return FIL_NO_DISK;
}

// -1 without ".", -4 when the extension is not "IMG", else 0.
int32_t check_img_extension(const char* path) {
    if (path == nullptr) return FIL_ERR;
    // The last dot decides, even one in a directory name: "maps.v2/disk" yields "v2/disk" and is
    // answered with -4. Case is ignored, so "map.img" passes.
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr) return FIL_ERR;
    return strcasecmp(dot + 1, "IMG") == 0 ? FIL_OK : FIL_ERR_NOT_IMG;
}

// Maps a file into the lowest free slot and resets that slot's volumes. The library semaphore is
// held throughout, so no other add or remove can change the slot between the table update and the
// reset. Adding a mapped path again returns its slot, ignoring the new flags and load. Adds are
// not counted, so one remove undoes them all.
uint16_t add_file(const char* path, uint32_t open_flags, bool load) {
    if (path == nullptr) return FIL_NO_DISK;
    fil_lock lib(&fil_state().lib_smphr);
    uint16_t slot;
    {
        fil_lock files(&fil_state().mapped_smphr);
        slot = find_mapped(path);
        if (slot != FIL_NO_DISK) return (open_flags & UFS_O_NOLOCK) ? FIL_NO_DISK : slot;
        if (open_flags & UFS_O_NOLOCK) return FIL_NO_DISK;
        for (slot = 0; slot < FIL_MAX_DISKS && fil_state().mapped[slot].slot != FIL_NO_DISK;
             ++slot) {
        }
        if (slot == FIL_MAX_DISKS) return FIL_NO_DISK;
        // The path is copied before the file is opened, so running out of memory leaves no
        // descriptor to close.
        char* copy = strdup(path);
        if (copy == nullptr) return FIL_NO_DISK;
        const int32_t fd = UFS_open(path, open_flags);
        if (fd < 0) {
            std::free(copy);
            return FIL_NO_DISK;
        }
        const uint8_t read_only = (open_flags & UFS_O_WRITE) ? 0 : 1;
        fil_state().mapped[slot] = fil_mapped_file_type{slot, fd, 0, copy};
        fil_state().disks[slot] = fil_disk_type{FIL_BACKEND_UFS, read_only};
    }
    // Runs after the mapped-files semaphore is released, because loading reads sectors and each
    // image read reserves that semaphore itself.
    FIL_reset_dsk(slot, load);
    return slot;
}

// The slot's descriptor when it is backed by a mapped file, else -1. Takes
// the library semaphore for the look-up only, as loading reads sectors while
// holding it.
int32_t backend_fd(uint16_t slot) {
    // The result is only a yes (0) or a no (-1). Callers test its sign, then take the real
    // descriptor from the mapped table under the mapped-files semaphore, where they check again
    // that the slot is still mapped.
    if (slot >= FIL_MAX_DISKS) return -1;
    uint32_t backend;
    {
        fil_lock lib(&fil_state().lib_smphr);
        backend = fil_state().disks[slot].backend;
    }
    return backend == FIL_BACKEND_UFS ? 0 : -1;
}

}  // namespace

// Adds an image and tells a wrong extension (-4) from other failures (-1), which FIL_ufs_image_add
// cannot do. The slot is written on every path and is FIL_NO_DISK after a failure.
int32_t FIL_ufs_image_add_rcode(const char* path, uint32_t open_flags, uint16_t* slot) {
    int32_t result = check_img_extension(path);
    uint16_t mapped = FIL_NO_DISK;
    if (result == FIL_OK) {
        mapped = FIL_ufs_image_add(path, open_flags);
        if (mapped == FIL_NO_DISK) result = FIL_ERR;
    }
    if (slot != nullptr) *slot = mapped;
    return result;
}

uint16_t FIL_ufs_image_add(const char* path, uint32_t open_flags) {
    return add_file(path, open_flags, true);
}

uint16_t FIL_ufs_raw_file_add(const char* path, uint32_t open_flags) {
    return add_file(path, open_flags, false);
}

int32_t FIL_ufs_image_remove(const char* path) {
    const int32_t result = check_img_extension(path);
    return result != FIL_OK ? result : FIL_ufs_raw_file_remove(path);
}

// Undoes add_file. The slot found in the first look-up stays valid after the mapped-files
// semaphore is released, because adding and removing both need the library semaphore, which is
// kept to the end.
int32_t FIL_ufs_raw_file_remove(const char* path) {
    if (path == nullptr) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    uint16_t slot;
    {
        fil_lock files(&fil_state().mapped_smphr);
        slot = find_mapped(path);
    }
    if (slot == FIL_NO_DISK) return FIL_ERR;
    // The volumes go first, while the file is still mapped, so that no descriptor or cached sector
    // outlives the mapping.
    fil_reset_dsk_step(slot, false);
    fil_lock files(&fil_state().mapped_smphr);
    fil_mapped_file_type& mapped = fil_state().mapped[slot];
    fil_state().disks[slot] = fil_disk_type{FIL_BACKEND_NONE, 1};
    std::free(mapped.path);
    // The slot is freed whatever the close returns, and a descriptor the file system no longer
    // knows counts as closed.
    const int32_t closed = UFS_close(mapped.fd);
    mapped = fil_mapped_file_type{FIL_NO_DISK, -1, 0, nullptr};
    return (closed == 0 || closed == UFS_ERR_INVALID_HANDLE) ? FIL_OK : FIL_ERR;
}

uint16_t FIL_ufs_get_disk(const char* path) {
    if (path == nullptr) return FIL_NO_DISK;
    fil_lock files(&fil_state().mapped_smphr);
    return find_mapped(path);
}

int32_t FIL_ufs_get_path(uint16_t slot, char** path) {
    if (slot >= FIL_MAX_DISKS || path == nullptr) return FIL_ERR;
    fil_lock files(&fil_state().mapped_smphr);
    const fil_mapped_file_type& mapped = fil_state().mapped[slot];
    if (mapped.slot == FIL_NO_DISK || mapped.path == nullptr) return FIL_ERR;
    *path = strdup(mapped.path);
    return *path == nullptr ? FIL_ERR : FIL_OK;
}

int32_t FIL_ufs_get_stats(const char* path, FIL_disk_stats_type* stats) {
    const uint16_t slot = FIL_ufs_get_disk(path);
    return slot == FIL_NO_DISK ? FIL_ERR : FIL_dsk_stats(slot, stats);
}

bool FIL_ufs_is_mapped_file(uint16_t slot) {
    if (slot >= FIL_MAX_DISKS) return false;
    fil_lock files(&fil_state().mapped_smphr);
    return fil_state().mapped[slot].slot != FIL_NO_DISK;
}

// The capacity is the space the file occupies plus the space its file system still has available.
// With blocks of 4096 bytes, 100 occupied and 1000 available, that is 4505600 bytes. A failed
// query adds nothing, and the sum is capped at the largest 32-bit value.
uint32_t FIL_get_disk_size(uint16_t slot) {
    if (backend_fd(slot) < 0) return 0;
    fil_lock files(&fil_state().mapped_smphr);
    const fil_mapped_file_type& mapped = fil_state().mapped[slot];
    if (mapped.slot == FIL_NO_DISK || mapped.path == nullptr) return 0;
    ufs_stat_info file{};
    ufs_vstat_info volume{};
    uint64_t size = 0;
    if (UFS_stat(mapped.path, &file) == 0)
        size += static_cast<uint64_t>(file.blk_size) * file.blk_count;
    if (UFS_vstat(mapped.path, &volume) == 0)
        size += static_cast<uint64_t>(volume.blk_size) * volume.blk_avail;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

int32_t FIL_erase_disk(uint16_t slot) {
    if (backend_fd(slot) < 0) return FIL_ERR;
    fil_lock files(&fil_state().mapped_smphr);
    fil_mapped_file_type& mapped = fil_state().mapped[slot];
    if (mapped.slot == FIL_NO_DISK) return FIL_ERR;
    if (UFS_ftruncate(mapped.fd, 0) != 0) return FIL_ERR;
    // Marks the truncation as a change, so that the next flush syncs it.
    mapped.written = 1;
    return FIL_OK;
}

int32_t fil_image_read(uint16_t slot, uint64_t offset, uint32_t length, void* buffer) {
    if (backend_fd(slot) < 0) return FIL_ERR;
    uint64_t got = 0;
    {
        fil_lock files(&fil_state().mapped_smphr);
        const fil_mapped_file_type& mapped = fil_state().mapped[slot];
        if (mapped.slot == FIL_NO_DISK) return FIL_ERR;
        auto* bytes = static_cast<uint8_t*>(buffer);
        // A read may return fewer bytes than asked, so it is repeated from where it stopped. End
        // of file is tested before the general failure test, as it only ends the loop.
        while (got < length) {
            const int32_t n = UFS_pread(mapped.fd, bytes + got, static_cast<uint32_t>(length - got),
                                        static_cast<int64_t>(offset + got));
            if (n == 0 || n == UFS_ERR_EOF) break;
            if (n < 0) return FIL_ERR;
            got += static_cast<uint32_t>(n);
        }
    }
    if (got == length) return FIL_OK;
    // The part of an image never written reads as erased storage, up to the
    // capacity the image can grow to.
    if (offset + length > FIL_get_disk_size(slot)) return FIL_ERR;
    // For a file of 1200 bytes, the sector at offset 1024 yields 176 stored bytes and 336 bytes of
    // 0xFF.
    std::memset(static_cast<uint8_t*>(buffer) + got, 0xFF, length - got);
    return FIL_OK;
}

int32_t fil_image_write(uint16_t slot, uint64_t offset, uint32_t length, const void* data) {
    if (backend_fd(slot) < 0) return FIL_ERR;
    fil_lock files(&fil_state().mapped_smphr);
    fil_mapped_file_type& mapped = fil_state().mapped[slot];
    if (mapped.slot == FIL_NO_DISK) return FIL_ERR;
    // Set before the first write, so that a transfer failing halfway is still synced by the next
    // flush.
    mapped.written = 1;
    uint32_t done = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (done < length) {
        const int32_t n =
            UFS_pwrite(mapped.fd, bytes + done, length - done, static_cast<int64_t>(offset + done));
        // A result of 0 is a failure too, otherwise the loop would never end.
        if (n <= 0) return FIL_ERR;
        done += static_cast<uint32_t>(n);
    }
    return FIL_OK;
}

int32_t fil_image_flush(uint16_t slot) {
    if (backend_fd(slot) < 0) return FIL_ERR;
    fil_lock files(&fil_state().mapped_smphr);
    fil_mapped_file_type& mapped = fil_state().mapped[slot];
    if (mapped.slot == FIL_NO_DISK) return FIL_ERR;
    // A positive answer keeps this case apart from an error; FIL_close treats only negative
    // results as failures.
    if (!mapped.written) return 1;
    mapped.written = 0;
    return UFS_fsync(mapped.fd) == 0 ? FIL_OK : FIL_ERR;
}
