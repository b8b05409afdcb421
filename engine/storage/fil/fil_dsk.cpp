// File library over map disk images: loading the volumes of a disk slot,
// their allocation maps, and the statistics and header data of disks and
// volumes.
//
// An image is outside input: every header field is checked before it is used
// in arithmetic, so a crafted image gives an unloaded volume, never an
// overflow, a shift of 32 or more or a negative sector count.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/storage/fil/fil_internal.h"

namespace {

constexpr uint32_t kSigOffset = 0x10;
constexpr uint32_t kBytesPerSectorOffset = 0x16;
constexpr uint32_t kPartitionTable = 0x1BE;

// "DSKIMG" 1, "DSDIMG" 2, else 0.
int32_t signature_kind(const uint8_t* sector0) {
    if (std::memcmp(sector0 + kSigOffset, "DSKIMG", 6) == 0) return 1;
    if (std::memcmp(sector0 + kSigOffset, "DSDIMG", 6) == 0) return 2;
    return 0;
}

bool disk_header_valid(const uint8_t* sector0) {
    return signature_kind(sector0) != 0 &&
           UTL_get_le16(sector0 + kBytesPerSectorOffset) == FIL_SECTOR_BYTES;
}

void copy_disk_header(fil_volume_type& volume, const uint8_t* h) {
    volume.version_major = h[0x08];
    volume.version_minor = h[0x09];
    volume.update_month = h[0x0A];
    volume.update_year = h[0x0B];
    volume.header_byte_0e = h[0x0E];
    std::memcpy(volume.part_number, h + 0x30, 9);
    volume.creation_year = UTL_get_le16(h + 0x39);
    volume.creation_month = h[0x3B];
    volume.creation_day = h[0x3C];
    volume.creation_hour = h[0x3D];
    volume.creation_minute = h[0x3E];
    volume.creation_second = h[0x3F];
    volume.date1 = UTL_get_le16(h + 0x20);
    volume.date2 = UTL_get_le16(h + 0x22);
}

// The label: 20 characters, then 30 more when the second part is used, with
// trailing blanks removed.
void read_label(const uint8_t* header, char* label) {
    size_t length = 0;
    for (uint32_t i = 0; i < 20 && header[0x49 + i] != 0; ++i)
        label[length++] = static_cast<char>(header[0x49 + i]);
    if (length == 20 && header[0x65] != 0)
        for (uint32_t i = 0; i < 30 && header[0x65 + i] != 0; ++i)
            label[length++] = static_cast<char>(header[0x65 + i]);
    while (length > 0 && label[length - 1] == ' ') --length;
    label[length] = '\0';
}

uint16_t volume_number(uint16_t slot, uint32_t partition) {
    return static_cast<uint16_t>(slot + FIL_VOLUMES_PER_PARTITION * partition);
}

// Moves every loaded volume's allocation map down to the start of the map
// space, in the order the maps lie in it (so a move never overwrites a map
// not yet moved), and leaves the rest free.
void pack_alloc_maps() {
    fil_ws_type& ws = fil_state();
    uint16_t order[FIL_MAX_VOLUMES];
    uint32_t count = 0;
    for (uint16_t v = 0; v < FIL_MAX_VOLUMES; ++v)
        if (ws.volumes[v].loaded && ws.volumes[v].alloc_map != nullptr) order[count++] = v;
    std::sort(order, order + count, [&ws](uint16_t a, uint16_t b) {
        return ws.volumes[a].alloc_map < ws.volumes[b].alloc_map;
    });
    uint32_t cursor = 0;
    for (uint32_t i = 0; i < count; ++i) {
        fil_volume_type& volume = ws.volumes[order[i]];
        uint32_t* target = ws.alloc_space + cursor;
        if (target != volume.alloc_map)
            std::memmove(target, volume.alloc_map, volume.alloc_words * sizeof(uint32_t));
        volume.alloc_map = target;
        cursor += volume.alloc_words;
    }
    ws.alloc_free = cursor;
}

void mark_used(fil_volume_type& volume, uint32_t block) {
    volume.alloc_map[block / 32] |= 1u << (block % 32);
}

// Index of the first directory sector whose entry is free, by bisection
// over a packed directory (entries in use first); count when none is free
// or a read fails.
uint32_t packed_directory_end(uint16_t slot, const fil_volume_type& volume, uint32_t count) {
    uint8_t sector[FIL_SECTOR_BYTES];
    uint32_t low = 0;
    uint32_t high = count;  // the answer lies in [low, high]
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (fil_sector_read(
                slot, static_cast<uint64_t>(volume.partition_start) + volume.first_dir_sector + mid,
                sector) != FIL_OK)
            return count;
        if (sector[FIL_DE_IN_USE] == 1)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Walks the directory of a volume without the packed marker: counts the
// blocks in use, fills the allocation map, and for a volume without one
// decides whether every file lies in consecutive blocks. False on a read
// failure.
bool scan_directory(uint16_t slot, fil_volume_type& volume, uint32_t count) {
    uint8_t sector[FIL_SECTOR_BYTES];
    uint32_t used = 0;
    uint32_t last_in_use = 0;
    bool contiguous = true;
    // The file whose entries are being walked.
    bool have_file = false;
    char file_name[11] = {};
    uint32_t last_part = 0;
    uint32_t next_block = 0;
    bool file_ended = false;  // a 0xFFFF seen: no further block may follow
    // Blocks the file has against what its size needs: a file whose size
    // runs past its blocks cannot be read by counting on.
    uint64_t file_size = 0;
    uint64_t file_blocks = 0;
    const uint64_t block_bytes = static_cast<uint64_t>(FIL_SECTOR_BYTES) << volume.e2;
    auto file_complete = [&] { return !have_file || file_blocks * block_bytes >= file_size; };
    for (uint32_t i = 0; i < count; ++i) {
        if (fil_sector_read(
                slot, static_cast<uint64_t>(volume.partition_start) + volume.first_dir_sector + i,
                sector) != FIL_OK)
            return false;
        if (sector[FIL_DE_IN_USE] != 1) continue;
        last_in_use = i;
        const uint8_t part = sector[FIL_DE_PART];
        if (part == 0) {
            if (!file_complete()) contiguous = false;
            have_file = true;
            file_size = UTL_get_le32(sector + FIL_DE_SIZE);
            file_blocks = 0;
            std::memcpy(file_name, sector + FIL_DE_NAME, 11);
            last_part = 0;
            next_block = UTL_get_le16(sector + FIL_DE_BLOCKS);
            file_ended = false;
        } else if (!have_file || part != last_part + 1 ||
                   std::memcmp(file_name, sector + FIL_DE_NAME, 11) != 0) {
            contiguous = false;
        } else {
            last_part = part;
        }
        for (uint32_t b = 0; b < FIL_BLOCKS_PER_ENTRY; ++b) {
            const uint16_t block = UTL_get_le16(sector + FIL_DE_BLOCKS + 2 * b);
            if (block == FIL_NO_BLOCK) {
                file_ended = true;
                continue;
            }
            if (file_ended || block != next_block) contiguous = false;
            next_block = static_cast<uint32_t>(block) + 1;
            ++file_blocks;
            if (block >= volume.blocks) continue;
            ++used;
            if (volume.alloc_map != nullptr) mark_used(volume, block);
        }
    }
    if (!file_complete()) contiguous = false;
    if (volume.alloc_map == nullptr) {
        volume.used_blocks = used;
        volume.dir_sectors = static_cast<uint16_t>(last_in_use + 1);
        if (contiguous) volume.flags |= FIL_VOL_CONTIGUOUS;
    }
    return true;
}

// Loads partition p of the slot from its table entry; false leaves it
// unloaded.
bool load_volume(uint16_t slot, uint32_t p, const uint8_t* sector0) {
    fil_volume_type& volume = fil_state().volumes[volume_number(slot, p)];
    volume = fil_volume_type{};
    copy_disk_header(volume, sector0);

    const uint8_t* entry = sector0 + kPartitionTable + 16 * p;
    const uint32_t start = UTL_get_le32(entry + 8);
    const uint32_t sectors = UTL_get_le32(entry + 12);
    if (static_cast<uint64_t>(start) + sectors > FIL_NO_SECTOR) return false;

    uint8_t header[FIL_SECTOR_BYTES];
    if (fil_sector_read(slot, start, header) != FIL_OK) return false;
    if (std::memcmp(header + 0x41, "KELDRA", 6) != 0 || UTL_get_le16(header + 0x47) != 0)
        return false;
    volume.first_dir_sector_byte = header[0x40];
    volume.partition_start = start;
    volume.e1 = header[0x61];
    volume.e2 = header[0x62];
    volume.blocks = UTL_get_le16(header + 0x63);
    read_label(header, volume.label);
    if (volume.e1 != 9) return false;
    if (volume.e2 > FIL_MAX_E2) return false;
    volume.sector_size = 1u << volume.e1;
    volume.sector_mask = volume.sector_size - 1;
    volume.block_mask = (1u << volume.e2) - 1;
    volume.sectors_per_entry = FIL_BLOCKS_PER_ENTRY << volume.e2;
    volume.bytes_per_entry = volume.sectors_per_entry * FIL_SECTOR_BYTES;
    volume.first_dir_sector =
        volume.first_dir_sector_byte == 0 ? 256 : volume.first_dir_sector_byte;
    // Every sector of the volume must have an absolute number below the
    // empty-buffer mark, and lie inside its partition.
    const uint64_t volume_sectors = static_cast<uint64_t>(volume.blocks) << volume.e2;
    if (volume.blocks == 0 || volume_sectors > sectors ||
        static_cast<uint64_t>(start) + volume_sectors >= FIL_NO_SECTOR)
        return false;

    uint8_t own[FIL_SECTOR_BYTES];
    if (fil_sector_read(slot, static_cast<uint64_t>(start) + volume.first_dir_sector, own) !=
        FIL_OK)
        return false;
    if (own[FIL_DE_IN_USE] != 1) return false;
    // The directory holds at least its own entry, lies inside the volume, and
    // its sector numbers stay below the "no sector" mark of 16-bit fields.
    const uint32_t own_sectors = UTL_get_le32(own + FIL_DE_SIZE) / FIL_SECTOR_BYTES;
    if (own_sectors <= volume.first_dir_sector) return false;
    const uint32_t count = own_sectors - volume.first_dir_sector;
    if (own_sectors >= FIL_DIR_IDX_NONE || own_sectors > volume_sectors) return false;
    volume.dir_sectors = static_cast<uint16_t>(count);

    const bool packed = UTL_get_le16(header + 0x83) == 0xDEAD;
    const uint32_t words = (volume.blocks + 31) / 32;
    if (!fil_state().disks[slot].read_only && !packed &&
        !(own[FIL_DE_ATTR] & FIL_ATTR_WRITE_PROTECT) &&
        FIL_ALLOC_MAP_WORDS - fil_state().alloc_free >= words) {
        volume.alloc_map = fil_state().alloc_space + fil_state().alloc_free;
        volume.alloc_words = words;
        fil_state().alloc_free += words;
        std::memset(volume.alloc_map, 0, words * sizeof(uint32_t));
    }

    if (packed) {
        volume.dir_sectors = static_cast<uint16_t>(packed_directory_end(slot, volume, count));
        volume.used_blocks = volume.blocks;
        volume.flags |= FIL_VOL_CONTIGUOUS;
    } else if (!scan_directory(slot, volume, count)) {
        if (volume.alloc_map != nullptr) fil_state().alloc_free -= volume.alloc_words;
        volume.alloc_map = nullptr;
        return false;
    }
    volume.loaded = 1;
    return true;
}

void unload_volume(fil_volume_type& volume) {
    volume.loaded = 0;
    volume.alloc_map = nullptr;
    volume.alloc_words = 0;
}

uint32_t count_bits(const fil_volume_type& volume) {
    uint32_t used = 0;
    for (uint32_t w = 0; w < volume.alloc_words; ++w)
        used += static_cast<uint32_t>(__builtin_popcount(volume.alloc_map[w]));
    return used;
}

void unpack_date(uint16_t packed, uint8_t* month, uint8_t* day, uint16_t* year) {
    *month = static_cast<uint8_t>(packed >> 12);
    *day = static_cast<uint8_t>((packed >> 7) & 0x1F);
    *year = static_cast<uint16_t>(2000 + (packed & 0x7F));
}

// Makes a volume that lacks an allocation map writable through its
// directory's own entry, then loads the slot again.
void make_writable(uint16_t slot, const char* label) {
    const uint16_t v = FIL_find_volume(slot, label);
    if (v == FIL_NO_VOLUME || fil_state().volumes[v].alloc_map != nullptr) return;
    char name[16];
    std::snprintf(name, sizeof(name), "%u:.", static_cast<unsigned>(v));
    FIL_hndl_type handle = 0;
    if (FIL_set_atrbts(&handle, name, 1) == FIL_OK) fil_reset_dsk_step(slot, true);
}

}  // namespace

void fil_reset_dsk_step(uint16_t slot, bool load) {
    if (slot >= FIL_MAX_DISKS) return;
    for (uint32_t p = 0; p < 4; ++p) unload_volume(fil_state().volumes[volume_number(slot, p)]);
    pack_alloc_maps();
    fil_io_forget_slot(slot);
    fil_dir_cache_forget_slot(slot);
    fil_sector_drop_slot(slot);
    if (!load) return;

    uint8_t sector0[FIL_SECTOR_BYTES];
    if (fil_sector_read(slot, 0, sector0) != FIL_OK || !disk_header_valid(sector0)) return;
    for (uint32_t p = 0; p < 4; ++p) {
        if (UTL_get_le32(sector0 + kPartitionTable + 16 * p + 12) == 0) break;
        if (!load_volume(slot, p, sector0)) {
            unload_volume(fil_state().volumes[volume_number(slot, p)]);
            break;
        }
    }
}

void FIL_reset_dsk(uint16_t slot, bool load) {
    if (slot >= FIL_MAX_DISKS) return;
    fil_lock lib(&fil_state().lib_smphr);
    fil_reset_dsk_step(slot, load);
    if (load && !fil_state().disks[slot].read_only) {
        make_writable(slot, "USERDATA");
        make_writable(slot, "DEMO");
    }
}

int32_t FIL_dsk_valid_chk(uint16_t slot) {
    if (slot >= FIL_MAX_DISKS) return 0;
    uint8_t header[22];
    if (fil_image_read(slot, 0, sizeof(header), header) != FIL_OK) return 0;
    if (std::memcmp(header + kSigOffset, "DSKIMG", 6) == 0) return 1;
    if (std::memcmp(header + kSigOffset, "DSDIMG", 6) == 0) return 2;
    return 0;
}

bool FIL_dsk_loaded_chk(uint16_t volume) {
    return volume < FIL_MAX_VOLUMES && fil_state().volumes[volume].loaded != 0;
}

int32_t FIL_dsk_stats(uint16_t v, FIL_disk_stats_type* stats) {
    if (v >= FIL_MAX_VOLUMES || stats == nullptr) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    const fil_volume_type& volume = fil_state().volumes[v];
    if (!volume.loaded) return FIL_ERR;
    *stats = FIL_disk_stats_type{};
    stats->sector_size = static_cast<uint16_t>(volume.sector_size);
    stats->sectors_per_block = static_cast<uint16_t>(volume.block_mask + 1);
    stats->blocks = static_cast<uint16_t>(volume.blocks);
    stats->used_blocks = static_cast<uint16_t>(volume.alloc_map != nullptr ? count_bits(volume)
                                                                           : volume.used_blocks);
    stats->version_major = volume.version_major;
    stats->version_minor = volume.version_minor;
    stats->update_month = volume.update_month;
    stats->update_year = volume.update_year;
    stats->header_byte_0e = volume.header_byte_0e;
    stats->first_dir_sector_byte = volume.first_dir_sector_byte;
    std::memcpy(stats->part_number, volume.part_number, 9);
    stats->creation_month = volume.creation_month;
    stats->creation_day = volume.creation_day;
    stats->creation_year = volume.creation_year;
    stats->creation_hour = volume.creation_hour;
    stats->creation_minute = volume.creation_minute;
    stats->creation_second = volume.creation_second;
    unpack_date(volume.date1, &stats->date1_month, &stats->date1_day, &stats->date1_year);
    unpack_date(volume.date2, &stats->date2_month, &stats->date2_day, &stats->date2_year);
    std::memcpy(stats->label, volume.label, sizeof(stats->label));
    return FIL_OK;
}

int32_t FIL_dsk_get_prtnum_ver(uint16_t v, uint8_t* part_number, uint16_t* version) {
    if (v >= FIL_MAX_VOLUMES || part_number == nullptr || version == nullptr) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    const fil_volume_type& volume = fil_state().volumes[v];
    if (volume.loaded) {
        std::memcpy(part_number, volume.part_number, 9);
        *version = static_cast<uint16_t>(volume.version_major | (volume.version_minor << 8));
        return FIL_OK;
    }
    uint8_t sector0[FIL_SECTOR_BYTES];
    const uint16_t slot = v % FIL_VOLUMES_PER_PARTITION;
    if (fil_sector_read(slot, 0, sector0) != FIL_OK || signature_kind(sector0) == 0) return FIL_ERR;
    std::memcpy(part_number, sector0 + 0x30, 9);
    *version = UTL_get_le16(sector0 + 0x08);
    return FIL_OK;
}

void FIL_disk_info(uint16_t slot, FIL_disk_info_type* info) {
    if (info == nullptr) return;
    *info = FIL_disk_info_type{};
    if (slot >= FIL_MAX_DISKS) return;
    fil_lock lib(&fil_state().lib_smphr);
    uint8_t sector0[FIL_SECTOR_BYTES];
    if (!fil_state().volumes[slot].loaded || fil_sector_read(slot, 0, sector0) != FIL_OK) return;
    info->bytes_per_sector = UTL_get_le16(sector0 + 0x16);
    info->sectors_per_track = UTL_get_le16(sector0 + 0x18);
    info->heads = UTL_get_le16(sector0 + 0x1A);
    info->cylinders = UTL_get_le16(sector0 + 0x1C);
    for (uint32_t p = 0; p < 4; ++p) {
        const uint8_t* e = sector0 + kPartitionTable + 16 * p;
        FIL_partition_info_type& out = info->partition[p];
        out.boot_indicator = e[0];
        out.first_head = e[1];
        out.first_sector = e[2] & 0x3F;
        out.first_cylinder = static_cast<uint16_t>(((e[2] & 0xC0) << 2) | e[3]);
        out.type = e[4];
        out.last_head = e[5];
        out.last_sector = e[6] & 0x3F;
        out.last_cylinder = static_cast<uint16_t>(((e[6] & 0xC0) << 2) | e[7]);
        out.start_sector = UTL_get_le32(e + 8);
        out.sector_count = UTL_get_le32(e + 12);
        const fil_volume_type& volume = fil_state().volumes[volume_number(slot, p)];
        if (!volume.loaded) continue;
        out.loaded = 1;
        out.blocks = static_cast<uint16_t>(volume.blocks);
        out.used_blocks = static_cast<uint16_t>(volume.alloc_map != nullptr ? count_bits(volume)
                                                                            : volume.used_blocks);
        out.partition_start = volume.partition_start;
        out.e1 = volume.e1;
        out.e2 = volume.e2;
        out.dir_sectors = volume.dir_sectors;
        out.first_dir_sector = volume.first_dir_sector;
        std::memcpy(out.label, volume.label, sizeof(out.label));
        uint8_t header[FIL_SECTOR_BYTES];
        if (fil_sector_read(slot, volume.partition_start, header) == FIL_OK) {
            out.header_heads = UTL_get_le16(header + 0x5D);
            out.header_sectors_per_track = UTL_get_le16(header + 0x5F);
            out.packed = UTL_get_le16(header + 0x83) == 0xDEAD ? 1 : 0;
        }
    }
}

uint16_t FIL_find_volume(uint16_t slot, const char* label) {
    if (slot >= FIL_MAX_DISKS || label == nullptr) return FIL_NO_VOLUME;
    fil_lock lib(&fil_state().lib_smphr);
    for (uint32_t p = 0; p < 4; ++p) {
        const uint16_t v = volume_number(slot, p);
        if (fil_state().volumes[v].loaded && std::strcmp(fil_state().volumes[v].label, label) == 0)
            return v;
    }
    return FIL_NO_VOLUME;
}
