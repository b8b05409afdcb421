// File library over map disk images: file descriptors and the operations on
// sub-files. A handle carries its descriptor's generation; releasing a
// descriptor (or resetting its disk) advances the generation, so old handles
// go stale. The look-only operations count themselves into the descriptor's
// control word instead of taking the library semaphore, and a release waits
// until they have left.

#include <cstdio>
#include <cstring>

#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/storage/fil/fil_internal.h"

namespace {

// The low half of a control word counts users and the high half is the generation: 0x00030002
// means generation 3 with two users.
constexpr uint32_t kUsersMask = 0xFFFF;

uint16_t generation_of(uint32_t control) { return static_cast<uint16_t>(control >> 16); }

// Generation 0 is skipped on wrap-around, because lookup and desc_user reject it. That is what
// makes a zeroed handle invalid for good.
uint16_t next_generation(uint16_t generation) {
    return generation == 0xFFFF ? 1 : static_cast<uint16_t>(generation + 1);
}

// The descriptor of a valid handle, or null. Library semaphore held.
fil_desc_type* lookup(FIL_hndl_type handle) {
    // A handle has the descriptor index in its low half and the generation in its high half, so
    // 0x00030005 is descriptor 5 in generation 3. The caller is not counted as a user, so the
    // pointer may be used only while the library semaphore is held.
    const uint32_t index = handle & 0xFFFF;
    const uint16_t generation = static_cast<uint16_t>(handle >> 16);
    if (generation == 0 || index >= FIL_MAX_FILE_DESCRIPTORS) return nullptr;
    fil_desc_type& desc = fil_state().descs[index];
    if (!(desc.flags & FIL_FD_IN_USE) || generation_of(desc.control.load()) != generation)
        return nullptr;
    return &desc;
}

// Look-only use without the library semaphore: counts the caller in while
// the generation matches.
class desc_user {
public:
    explicit desc_user(FIL_hndl_type handle) {
        const uint32_t index = handle & 0xFFFF;
        const uint16_t generation = static_cast<uint16_t>(handle >> 16);
        if (generation == 0 || index >= FIL_MAX_FILE_DESCRIPTORS) return;
        fil_desc_type& desc = fil_state().descs[index];
        uint32_t control = desc.control.load();
        // A failed exchange reloads control, so both tests run again on the new value. A full
        // count is refused, since one more user would carry into the generation.
        do {
            if (generation_of(control) != generation || (control & kUsersMask) == kUsersMask)
                return;
        } while (!desc.control.compare_exchange_weak(control, control + 1));
        desc_ = &desc;
        // A free descriptor already carries the generation of its next handle, so a matching
        // generation alone does not prove it is open. The flag is read after counting in, when a
        // release can no longer finish underneath.
        if (!(desc.flags & FIL_FD_IN_USE)) {
            desc_->control.fetch_sub(1);
            desc_ = nullptr;
        }
    }
    ~desc_user() {
        // Leaving the count lets a waiting fil_desc_release go on.
        if (desc_ != nullptr) desc_->control.fetch_sub(1);
    }
    desc_user(const desc_user&) = delete;
    desc_user& operator=(const desc_user&) = delete;
    fil_desc_type* get() const { return desc_; }

private:
    fil_desc_type* desc_ = nullptr;
};

// Gives the sector back without writing it. Position, size and the block in hand stay, so the next
// fil_bring_record in the same block still needs no directory look-up.
void drop_buffer(fil_desc_type& desc) {
    if (desc.buffer_index != FIL_NO_BUFFER) fil_sector_release(desc.buffer_index, false);
    desc.buffer_index = FIL_NO_BUFFER;
    desc.buffer = nullptr;
    desc.buffered_record = FIL_NO_SECTOR;
}

// The lowest free descriptor, set up; -1 when every one is in use.
int32_t desc_alloc() {
    // The caller holds the library semaphore, so finding a free descriptor and claiming it cannot
    // be interleaved with another open. The generation is left alone: the last release advanced
    // it, which keeps earlier handles stale.
    for (uint32_t i = 0; i < FIL_MAX_FILE_DESCRIPTORS; ++i) {
        fil_desc_type& desc = fil_state().descs[i];
        if (desc.flags & FIL_FD_IN_USE) continue;
        desc.flags = FIL_FD_IN_USE;
        desc.buffer = nullptr;
        desc.buffer_index = FIL_NO_BUFFER;
        desc.size = desc.position = 0;
        desc.dir_sector = desc.buffered_sector = 0;
        desc.buffered_record = FIL_NO_SECTOR;
        desc.block_part = FIL_NO_SECTOR;
        desc.block_index = desc.block_start = 0;
        desc.first_entry_sector = FIL_DIR_IDX_NONE;
        desc.volume = FIL_NO_VOLUME;
        desc.slot = FIL_NO_DISK;
        return static_cast<int32_t>(i);
    }
    return FIL_ERR;
}

FIL_hndl_type handle_of(uint32_t index) {
    // The shift discards the user count, so handles made while others look at the descriptor come
    // out the same.
    return (static_cast<uint32_t>(generation_of(fil_state().descs[index].control.load())) << 16) |
           index;
}

// Frees the descriptor a handle variable still refers to, so that reusing the variable does not
// leak it. The variable must therefore be initialised, as FilFile does with 0: a leftover value
// matching a live handle would release that one. Unlike FIL_close, this stores no changed file
// size.
void release_if_valid(FIL_hndl_type* handle) {
    if (fil_desc_type* desc = lookup(*handle))
        fil_desc_release(static_cast<uint32_t>(desc - fil_state().descs));
    *handle = 0;
}

// Opens the part-0 entry of a parsed name into a fresh descriptor.
int32_t open_entry(uint32_t index, const fil_name_type& parsed, uint32_t dir_sector) {
    fil_desc_type& desc = fil_state().descs[index];
    if (!FIL_dsk_loaded_chk(parsed.volume)) return FIL_ERR;
    const fil_volume_type& volume = fil_state().volumes[parsed.volume];
    // The remainder of the volume number gives the disk slot, whichever partition the volume is
    // in.
    const uint16_t slot = parsed.volume % FIL_VOLUMES_PER_PARTITION;
    int32_t sector;
    if (dir_sector == FIL_DIR_IDX_NONE) {
        sector = fil_dir_search(parsed.volume, parsed.name, parsed.ext, 0, volume.first_dir_sector,
                                true);
        if (sector < 0) return sector;
    } else {
        // The caller's directory sector is trusted for the name, never for
        // where it points: it must lie in the directory.
        if (dir_sector < volume.first_dir_sector ||
            dir_sector >= volume.first_dir_sector + volume.dir_sectors)
            return FIL_ERR;
        sector = static_cast<int32_t>(dir_sector);
    }
    const uint32_t buffer =
        fil_sector_fetch(slot, volume.partition_start + static_cast<uint32_t>(sector), true);
    if (buffer == FIL_NO_BUFFER) return FIL_ERR;
    const uint8_t* entry = fil_buf_data(buffer);
    // Needed above all for a sector supplied by the caller, which may hold a free entry.
    if (entry[FIL_DE_IN_USE] != 1) {
        fil_sector_release(buffer, false);
        return FIL_ERR_NOT_FOUND;
    }
    // Name and extension come from the entry, not from the parsed text, because locate_block later
    // searches for the file's further parts by them. Everything needed is copied out before the
    // buffer is released, after which it may be reused.
    std::memcpy(desc.name, entry + FIL_DE_NAME, 8);
    std::memcpy(desc.ext, entry + FIL_DE_EXT, 3);
    desc.size = UTL_get_le32(entry + FIL_DE_SIZE);
    // The low attribute bits travel with the descriptor; FIL_close tests the write-protect bit
    // among them.
    desc.flags = static_cast<uint8_t>(FIL_FD_IN_USE | (entry[FIL_DE_ATTR] & FIL_FD_ATTR_MASK));
    const uint16_t first_block = UTL_get_le16(entry + FIL_DE_BLOCKS);
    fil_sector_release(buffer, false);
    desc.volume = parsed.volume;
    desc.slot = slot;
    desc.first_entry_sector = static_cast<uint32_t>(sector);
    // On a contiguous volume dir_sector holds the start of the data, not a directory sector. First
    // block 5 with e2 = 2 gives sector 20. A file without a first block gets FIL_NO_SECTOR, which
    // fil_bring_record refuses.
    if (volume.flags & FIL_VOL_CONTIGUOUS)
        desc.dir_sector = first_block == FIL_NO_BLOCK
                              ? FIL_NO_SECTOR
                              : static_cast<uint32_t>(first_block) << volume.e2;
    else
        desc.dir_sector = static_cast<uint32_t>(sector);
    return FIL_OK;
}

// Finds (and, on the write path, creates) the block holding record r of a
// file on a volume that is not contiguous; its relative first sector.
int32_t locate_block(fil_desc_type* desc, uint32_t record, bool allocate, uint32_t* block_start) {
    fil_volume_type& volume = fil_state().volumes[desc->volume];
    // Splits the record into directory part and block index. With e2 = 3 an entry spans 240 x 8 =
    // 1920 sectors, so record 4003 is in part 2 with 163 left over, which is block index 20.
    const uint32_t part = record / volume.sectors_per_entry;
    const uint32_t block_index = (record % volume.sectors_per_entry) >> volume.e2;
    // The part number is a single byte in the directory entry.
    if (part > 0xFF) return FIL_ERR;
    // The search starts at the entry in hand instead of the head of the directory, and dir_sector
    // then moves to the entry found.
    int32_t sector = fil_dir_search(desc->volume, desc->name, desc->ext, static_cast<int32_t>(part),
                                    desc->dir_sector, true);
    if (sector == FIL_ERR_NOT_FOUND && allocate)
        sector = fil_add_extension_entry(desc, static_cast<uint8_t>(part));
    if (sector < 0) return FIL_ERR;
    desc->dir_sector = static_cast<uint32_t>(sector);

    const uint32_t buffer =
        fil_sector_fetch(desc->slot, volume.partition_start + desc->dir_sector, true);
    if (buffer == FIL_NO_BUFFER) return FIL_ERR;
    uint8_t* entry = fil_buf_data(buffer);
    // Block numbers take two bytes each from byte 0x20 on, so index 20 is at byte 72 and the 240th
    // ends with the sector.
    uint16_t block = UTL_get_le16(entry + FIL_DE_BLOCKS + 2 * block_index);
    if (block == FIL_NO_BLOCK) {
        // Reading a hole is an error; only the write path fills it.
        const int32_t fresh = allocate ? fil_alloc_block(desc->volume) : FIL_ERR;
        if (fresh < 0) {
            fil_sector_release(buffer, false);
            return FIL_ERR;
        }
        block = static_cast<uint16_t>(fresh);
        fil_put16(entry + FIL_DE_BLOCKS + 2 * block_index, block);
        if (fil_sector_release(buffer, true) != FIL_OK) {
            // A failed write-back keeps the buffer's user, so the entry is restored and the buffer
            // released a second time, without writing. Otherwise the cache would show a block the
            // image does not have.
            fil_put16(entry + FIL_DE_BLOCKS + 2 * block_index, FIL_NO_BLOCK);
            fil_sector_release(buffer, false);
            // Returns the block to the free ones: block 70 is bit 6 of word 2.
            volume.alloc_map[block / 32] &= ~(1u << (block % 32));
            return FIL_ERR;
        }
    } else {
        fil_sector_release(buffer, false);
    }
    // A block outside the volume belongs to no file of it.
    if (block >= volume.blocks) return FIL_ERR;
    // Noted only once the block has passed the range check; fil_bring_record adds the start sector
    // that completes the block in hand.
    desc->block_part = part;
    desc->block_index = block_index;
    *block_start = static_cast<uint32_t>(block) << volume.e2;
    return FIL_OK;
}

}  // namespace

void fil_io_pwrp() {
    for (fil_desc_type& desc : fil_state().descs) {
        // Starts at generation 0xFFFF without users. The first release then moves on to 1.
        desc.control.store(0xFFFF0000u);
        desc.flags = 0;
        desc.buffer = nullptr;
        desc.buffer_index = FIL_NO_BUFFER;
        desc.first_entry_sector = FIL_DIR_IDX_NONE;
    }
}

// Requires the library semaphore, and the calling task must not hold a desc_user on this
// descriptor, or the wait below would never end. The generation advances first, so no new user can
// enter while the present ones leave; their count is carried over unchanged.
void fil_desc_release(uint32_t index) {
    fil_desc_type& desc = fil_state().descs[index];
    uint32_t control = desc.control.load();
    uint32_t advanced;
    do {
        advanced = (static_cast<uint32_t>(next_generation(generation_of(control))) << 16) |
                   (control & kUsersMask);
    } while (!desc.control.compare_exchange_weak(control, advanced));
    while ((desc.control.load() & kUsersMask) != 0) TSK_suspend(1);
    // Cleared only when the last user has gone, so a descriptor still being looked at is not
    // marked free.
    desc.flags = 0;
    drop_buffer(desc);
}

// Changed file sizes are not stored on this path; only FIL_close does that.
void fil_io_forget_slot(uint16_t slot) {
    for (uint32_t i = 0; i < FIL_MAX_FILE_DESCRIPTORS; ++i)
        if ((fil_state().descs[i].flags & FIL_FD_IN_USE) && fil_state().descs[i].slot == slot)
            fil_desc_release(i);
}

uint32_t FIL_file_desc_in_use() {
    fil_lock lib(&fil_state().lib_smphr);
    uint32_t count = 0;
    for (const fil_desc_type& desc : fil_state().descs)
        if (desc.flags & FIL_FD_IN_USE) ++count;
    return count;
}

int32_t fil_bring_record(fil_desc_type* desc, uint32_t record, bool allocate) {
    const fil_volume_type& volume = fil_state().volumes[desc->volume];
    // The old sector is given up first, so a failure below leaves the descriptor without a buffer
    // and the next access tries again.
    drop_buffer(*desc);
    if (!volume.loaded) return FIL_ERR;
    // Computed in 64 bits, like the relative sector, so that the range check cannot be defeated by
    // wrap-around.
    const uint64_t volume_sectors = static_cast<uint64_t>(volume.blocks) << volume.e2;
    uint64_t relative;
    if (volume.flags & FIL_VOL_CONTIGUOUS) {
        if (desc->dir_sector == FIL_NO_SECTOR) return FIL_ERR;
        relative = static_cast<uint64_t>(desc->dir_sector) + record;
    } else {
        const uint32_t part = record / volume.sectors_per_entry;
        const uint32_t block_index = (record % volume.sectors_per_entry) >> volume.e2;
        uint32_t block_start;
        if (desc->block_part == part && desc->block_index == block_index) {
            block_start = desc->block_start;
        } else {
            // Forgets the block before the search, so that a failed search leaves no half-updated
            // block in hand.
            desc->block_part = FIL_NO_SECTOR;
            const int32_t found = locate_block(desc, record, allocate, &block_start);
            if (found != FIL_OK) return found;
            desc->block_start = block_start;
        }
        // The mask keeps the sector within the block: a block starting at 80 with mask 7 puts
        // record 4003 at sector 83.
        relative = static_cast<uint64_t>(block_start) + (record & volume.block_mask);
    }
    // On a contiguous volume this is the only check of the file's start and length against the
    // volume.
    if (relative >= volume_sectors) return FIL_ERR;
    const uint32_t absolute = volume.partition_start + static_cast<uint32_t>(relative);
    // A record that starts at or past the end holds nothing yet (write path).
    const bool at_end = (desc->position % FIL_SECTOR_BYTES) == 0 && desc->position >= desc->size;
    // At position 1024 of a 1024-byte file the old contents are not needed. At position 1000 of a
    // 1000-byte file they are, since 488 bytes of that sector belong to the file. FIL_read always
    // wants contents, as it stays below the size.
    const uint32_t buffer = fil_sector_fetch(desc->slot, absolute, !at_end);
    if (buffer == FIL_NO_BUFFER) return FIL_ERR;
    desc->buffer_index = buffer;
    desc->buffer = fil_buf_data(buffer);
    desc->buffered_record = record;
    desc->buffered_sector = absolute;
    return FIL_OK;
}

int32_t FIL_idx_open(FIL_hndl_type* handle, const char* name, uint32_t dir_sector) {
    if (handle == nullptr) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    // Releasing first also zeroes the variable, so after any later failure the caller holds an
    // invalid handle.
    release_if_valid(handle);
    // Running out of descriptors is the caller's error to handle: the
    // process goes on.
    const int32_t index = desc_alloc();
    if (index < 0) return FIL_ERR;
    fil_name_type parsed;
    const int32_t result = fil_parse_name(name, &parsed)
                               ? open_entry(static_cast<uint32_t>(index), parsed, dir_sector)
                               : FIL_ERR;
    if (result != FIL_OK) {
        // The descriptor was claimed before the name was checked, so every failure has to give it
        // back.
        fil_desc_release(static_cast<uint32_t>(index));
        return result;
    }
    *handle = handle_of(static_cast<uint32_t>(index));
    return FIL_OK;
}

// The answer describes the moment of the call. Another task may close the handle right after,
// which is why the other operations check it themselves.
bool FIL_open_chk(FIL_hndl_type handle) {
    desc_user user(handle);
    return user.get() != nullptr;
}

// Stores a changed file size in the part-0 entry, releases the descriptor and syncs the image.
// Once the handle is found valid, it is given up and zeroed even when storing or syncing fails.
int32_t FIL_close(FIL_hndl_type* handle) {
    if (handle == nullptr) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    fil_desc_type* desc = lookup(*handle);
    if (desc == nullptr) return FIL_ERR;
    int32_t result = FIL_OK;
    // Done before the directory sector is fetched, so closing does not hold two buffers at once.
    drop_buffer(*desc);
    const fil_volume_type& volume = fil_state().volumes[desc->volume];
    if (volume.loaded && volume.alloc_map != nullptr && !(desc->flags & FIL_ATTR_WRITE_PROTECT) &&
        desc->first_entry_sector != FIL_DIR_IDX_NONE) {
        const uint32_t buffer =
            fil_sector_fetch(desc->slot, volume.partition_start + desc->first_entry_sector, true);
        if (buffer == FIL_NO_BUFFER) {
            result = FIL_ERR;
        } else {
            uint8_t* entry = fil_buf_data(buffer);
            // The entry may have been freed or reused since the open, so the size is stored only
            // if it still names this file.
            const bool same_file = entry[FIL_DE_IN_USE] == 1 && entry[FIL_DE_PART] == 0 &&
                                   std::memcmp(entry + FIL_DE_NAME, desc->name, 8) == 0 &&
                                   std::memcmp(entry + FIL_DE_EXT, desc->ext, 3) == 0;
            const uint32_t old_size = UTL_get_le32(entry + FIL_DE_SIZE);
            // An unchanged size causes no write, so closing a file that was only read leaves its
            // entry alone.
            if (same_file && old_size != desc->size) {
                fil_put32(entry + FIL_DE_SIZE, desc->size);
                if (fil_sector_release(buffer, true) != FIL_OK) {
                    // Puts the cached entry back to what the image holds before the buffer is
                    // released without writing.
                    fil_put32(entry + FIL_DE_SIZE, old_size);
                    fil_sector_release(buffer, false);
                    result = FIL_ERR;
                }
            } else {
                fil_sector_release(buffer, false);
            }
        }
    }
    const uint16_t slot = desc->slot;
    fil_desc_release(static_cast<uint32_t>(desc - fil_state().descs));
    // Comes after the size was written, so that the sync covers it. The flush reserves the library
    // semaphore already held here, so this relies on a task being able to nest its reservations.
    // An earlier error is not overwritten.
    if (fil_image_flush(slot) < 0 && result == FIL_OK) result = FIL_ERR;
    *handle = 0;
    return result;
}

// Copies sector by sector from the current position. If a sector fails on the way, the position
// stays after the bytes already copied.
int32_t FIL_read(FIL_hndl_type handle, void* buffer, uint32_t length) {
    if (TSK_destroy_requested()) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    fil_desc_type* desc = lookup(handle);
    if (desc == nullptr || (buffer == nullptr && length != 0)) return FIL_ERR;
    // Checked before anything is copied, so a request crossing the end moves nothing: position 900
    // plus 200 in a file of 1000 is refused whole. The sum is 64-bit so that it cannot wrap.
    if (static_cast<uint64_t>(desc->position) + length > desc->size) return FIL_ERR_EOF;
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        const uint32_t record = desc->position / FIL_SECTOR_BYTES;
        // Consecutive small reads within one sector reuse the buffer in hand.
        if (desc->buffer == nullptr || desc->buffered_record != record) {
            const int32_t result = fil_bring_record(desc, record, false);
            if (result != FIL_OK) return result;
        }
        const uint32_t offset = desc->position % FIL_SECTOR_BYTES;
        // Each piece ends at a sector boundary. Reading 100 bytes at position 1000 takes 24 from
        // record 1 and then 76 from record 2.
        const uint32_t n = FIL_SECTOR_BYTES - offset < length ? FIL_SECTOR_BYTES - offset : length;
        std::memcpy(out, desc->buffer + offset, n);
        out += n;
        length -= n;
        desc->position += n;
    }
    return FIL_OK;
}

// Moves the position without touching any sector; the next read notices that the record has
// changed. The position belongs to the handle, so tasks that seek and read independently need a
// handle each.
int32_t FIL_seek(FIL_hndl_type handle, int32_t offset, int32_t whence) {
    desc_user user(handle);
    fil_desc_type* desc = user.get();
    // Looks the same as position 0, so a caller that must tell them apart checks FIL_open_chk
    // first, as FilFile::Seek does.
    if (desc == nullptr) return 0;
    int64_t base;
    switch (whence) {
        case 0:
            base = 0;
            break;
        case 1:
            base = desc->position;
            break;
        case 2:
            base = desc->size;
            break;
        default:
            // An unknown whence moves nothing and reports the current position.
            return desc->position > 0x7FFFFFFFu ? FIL_ERR : static_cast<int32_t>(desc->position);
    }
    const int64_t target = base + offset;
    // A target before the start goes to the start: position 100 with offset -300 gives 0. Targets
    // past the end are accepted, and FIL_read then answers with end of file.
    if (target < 0) {
        desc->position = 0;
        return 0;
    }
    if (target > 0x7FFFFFFF) return FIL_ERR;
    desc->position = static_cast<uint32_t>(target);
    return static_cast<int32_t>(target);
}

uint32_t FIL_tell(FIL_hndl_type handle) {
    desc_user user(handle);
    return user.get() == nullptr ? 0 : user.get()->position;
}

// The name buffer must hold 9 bytes: eight characters and the terminator. Padding blanks are left
// out.
int32_t FIL_get_name(FIL_hndl_type handle, char* name) {
    desc_user user(handle);
    if (user.get() == nullptr || name == nullptr) return FIL_ERR;
    size_t n = 0;
    for (char c : user.get()->name)
        if (c != ' ') name[n++] = c;
    name[n] = '\0';
    return FIL_OK;
}

int32_t FIL_get_fname(FIL_hndl_type handle, char* buffer, uint32_t length) {
    desc_user user(handle);
    const fil_desc_type* desc = user.get();
    if (desc == nullptr || buffer == nullptr) return FIL_ERR;
    // The longest text is a five-digit volume, a colon, 8 + 1 + 3 characters and a terminator, 19
    // bytes in all.
    char text[32];
    size_t n = static_cast<size_t>(
        std::snprintf(text, sizeof(text), "%u:", static_cast<unsigned>(desc->volume)));
    for (char c : desc->name)
        if (c != ' ') text[n++] = c;
    text[n++] = '.';
    for (char c : desc->ext)
        if (c != ' ') text[n++] = c;
    text[n] = '\0';
    // The buffer is blanked even when the name does not fit, and then holds no terminator.
    // "511:MAP.DAT" needs a length of at least 12.
    std::memset(buffer, ' ', length);
    if (n + 1 > length) return FIL_ERR;
    std::memcpy(buffer, text, n + 1);
    return FIL_OK;
}

// The result can be passed to FIL_idx_open to skip the name search. For an invalid handle it is
// the value that asks for that search.
uint32_t FIL_get_dir_idx(FIL_hndl_type handle) {
    desc_user user(handle);
    return user.get() == nullptr ? FIL_DIR_IDX_NONE : user.get()->first_entry_sector;
}

int32_t FIL_dir_srch(const char* name) {
    fil_name_type parsed;
    // Parsing uses only the caller's text, so it is done before the semaphore is taken.
    if (!fil_parse_name(name, &parsed)) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    if (!FIL_dsk_loaded_chk(parsed.volume)) return FIL_ERR;
    const int32_t sector =
        fil_dir_search(parsed.volume, parsed.name, parsed.ext, 0,
                       fil_state().volumes[parsed.volume].first_dir_sector, true);
    return sector < 0 ? sector : FIL_OK;
}

namespace {

// The attribute byte of a file's part-0 entry: read it, or (with value) set
// it and write the sector back.
int32_t attributes_op(FIL_hndl_type* handle, const char* name, uint8_t* read_out,
                      const uint8_t* value) {
    // Exactly one of read_out and value is used: a null value means reading. Descriptors other
    // than the one passed in keep the attribute bits they copied when opened.
    fil_lock lib(&fil_state().lib_smphr);
    if (handle != nullptr) release_if_valid(handle);
    fil_name_type parsed;
    if (!fil_parse_name(name, &parsed) || !FIL_dsk_loaded_chk(parsed.volume)) return FIL_ERR;
    const fil_volume_type& volume = fil_state().volumes[parsed.volume];
    const int32_t sector =
        fil_dir_search(parsed.volume, parsed.name, parsed.ext, 0, volume.first_dir_sector, true);
    if (sector < 0) return sector;
    const uint16_t slot = parsed.volume % FIL_VOLUMES_PER_PARTITION;
    const uint32_t buffer =
        fil_sector_fetch(slot, volume.partition_start + static_cast<uint32_t>(sector), true);
    if (buffer == FIL_NO_BUFFER) return FIL_ERR;
    uint8_t* entry = fil_buf_data(buffer);
    if (value == nullptr) {
        *read_out = entry[FIL_DE_ATTR];
        fil_sector_release(buffer, false);
        return FIL_OK;
    }
    const uint8_t old = entry[FIL_DE_ATTR];
    entry[FIL_DE_ATTR] = *value;
    // This writes to the image but does not sync it; the next flush of the slot, such as one from
    // FIL_close, does.
    if (fil_sector_release(buffer, true) != FIL_OK) {
        // The cached copy keeps what the image holds.
        entry[FIL_DE_ATTR] = old;
        fil_sector_release(buffer, false);
        return FIL_ERR;
    }
    return FIL_OK;
}

}  // namespace

int32_t FIL_get_atrbts(FIL_hndl_type* handle, const char* name, uint8_t* attributes) {
    if (attributes == nullptr) return FIL_ERR;
    return attributes_op(handle, name, attributes, nullptr);
}

int32_t FIL_set_atrbts(FIL_hndl_type* handle, const char* name, uint8_t attributes) {
    return attributes_op(handle, name, nullptr, &attributes);
}
