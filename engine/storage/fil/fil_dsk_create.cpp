// File library over map disk images: writing a new volume into an image
// opened for writing. On an image without a valid disk header the volume
// becomes the whole disk's first partition, sharing sector 0; otherwise the
// first partition is shrunk to what it uses and the new volume follows it as
// the second partition. The caller reloads the slot (FIL_reset_dsk) to use it.

#include <cstring>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/cnv/utl_time.h"
#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/storage/fil/fil_internal.h"

namespace {

// The table ends right before the 0x55 0xAA signature at 0x1FE: four entries of 16 bytes from
// 0x1BE.
constexpr uint32_t kPartitionTable = 0x1BE;

struct geometry_type {
    uint32_t cylinders;
    uint32_t heads;
    uint32_t per_track;
};

// The first cylinders / heads / sectors-per-track combination, cylinders
// counted upward, heads 1 .. 256 and sectors 1 .. 63, that holds exactly
// `sectors` sectors.
bool choose_geometry(uint32_t sectors, geometry_type* out) {
    // The first match has the fewest cylinders and, for those, the fewest heads. For 2048 sectors,
    // one cylinder with 32 heads would need 64 sectors per track, which is over 63, so the result
    // is 1 cylinder, 64 heads, 32 sectors.
    for (uint32_t cylinders = 1; cylinders <= sectors; ++cylinders) {
        if (sectors % cylinders != 0) continue;
        const uint32_t per_cylinder = sectors / cylinders;
        for (uint32_t heads = 1; heads <= 256; ++heads) {
            if (per_cylinder % heads != 0 || per_cylinder / heads > 63) continue;
            *out = geometry_type{cylinders, heads, per_cylinder / heads};
            return true;
        }
    }
    // Reached for zero sectors, or when no exact factoring fits the head and sector limits.
    return false;
}

// Packs a sector number into the three bytes of a partition entry: head, then the 1-based sector
// in six bits with cylinder bits 8 and 9 above it, then the low cylinder byte. Cylinder 300 puts
// 0x40 in the second byte and 0x2C in the third. Heads and sectors per track must not be zero,
// because both are divisors.
void put_chs(uint8_t* p, uint32_t sector, const geometry_type& g) {
    const uint32_t cylinder = sector / (g.heads * g.per_track);
    const uint32_t head = (sector / g.per_track) % g.heads;
    const uint32_t in_track = sector % g.per_track + 1;
    p[0] = static_cast<uint8_t>(head);
    p[1] = static_cast<uint8_t>((in_track & 0x3F) | ((cylinder >> 2) & 0xC0));
    p[2] = static_cast<uint8_t>(cylinder);
}

// Fills the buffer only; create_volume writes it later. If the clock cannot be read or converted,
// the date bytes stay 0 and creation goes on.
void stamp_new_header(uint8_t* header) {
    std::memset(header, 0, FIL_SECTOR_BYTES);
    std::memcpy(header + 0x10, "DSKIMG", 6);
    header[0x0E] = 1;
    uint32_t now_utc = 0;
    uint32_t now_local = 0;
    date_type date{};
    time_type time{};
    if (UTL_get_date_time(&now_utc) && UTL_cnvt(&now_local, &now_utc, UTL_DATE_TIME_LCL, 1) &&
        UTL_cnvt(&date, &now_local, UTL_DATE_TYPE, 1) &&
        UTL_cnvt(&time, &now_local, UTL_TIME_TYPE, 1)) {
        header[0x0A] = date.month;
        header[0x0B] = static_cast<uint8_t>(date.year - 1900);
        fil_put16(header + 0x39, date.year);
        header[0x3B] = date.month;
        header[0x3C] = date.day;
        header[0x3D] = static_cast<uint8_t>(time.hours);
        header[0x3E] = time.minutes;
    }
    header[0x40] = 2;
    std::memcpy(header + 0x41, "KELDRA", 6);
    header[0x1FE] = 0x55;
    header[0x1FF] = 0xAA;
}

// The highest block number in use in the first partition + 1, read from its
// directory; -1 when its header or directory does not hold together.
int64_t first_partition_used_blocks(uint16_t slot, uint32_t start, uint8_t* header,
                                    uint8_t* e2_out) {
    if (fil_sector_read(slot, start, header) != FIL_OK) return -1;
    if (std::memcmp(header + 0x41, "KELDRA", 6) != 0 || header[0x61] != 9 ||
        header[0x62] > FIL_MAX_E2)
        return -1;
    const uint32_t blocks = UTL_get_le16(header + 0x63);
    const uint32_t first_dir = header[0x40] == 0 ? 256 : header[0x40];
    uint8_t entry[FIL_SECTOR_BYTES];
    if (fil_sector_read(slot, static_cast<uint64_t>(start) + first_dir, entry) != FIL_OK ||
        entry[FIL_DE_IN_USE] != 1)
        return -1;
    // The first directory entry describes the directory itself, and its size counts from the start
    // of the volume, not from the first directory sector. A size of 122880 therefore gives an end
    // sector of 240.
    const uint32_t dir_end = UTL_get_le32(entry + FIL_DE_SIZE) / FIL_SECTOR_BYTES;
    if (dir_end <= first_dir || dir_end > (blocks << header[0x62])) return -1;
    int64_t highest = -1;
    for (uint32_t s = first_dir; s < dir_end; ++s) {
        if (fil_sector_read(slot, static_cast<uint64_t>(start) + s, entry) != FIL_OK) return -1;
        if (entry[FIL_DE_IN_USE] != 1) continue;
        for (uint32_t b = 0; b < FIL_BLOCKS_PER_ENTRY; ++b) {
            const uint16_t block = UTL_get_le16(entry + FIL_DE_BLOCKS + 2 * b);
            if (block != FIL_NO_BLOCK && block < blocks && block > highest) highest = block;
        }
    }
    *e2_out = header[0x62];
    // Turns the highest block number into a count: 41 gives 42. A directory that names no valid
    // block gives 0, which the caller refuses.
    return highest + 1;
}

// Works out the whole layout in memory first, so a request refused by one of the checks leaves the
// image untouched. Writing starts with sector 0.
int32_t create_volume(uint16_t slot, uint32_t size_bytes, const char* label, uint8_t whole) {
    uint32_t capacity = FIL_get_disk_size(slot);
    if (capacity > 0x10000000u) capacity = 0x10000000u;
    // j becomes the smallest power of two that covers the capacity: 1000000 bytes gives 2^20, or
    // 2048 sectors.
    uint32_t j = 0;
    while ((1ull << j) < capacity) ++j;

    uint8_t sector0[FIL_SECTOR_BYTES];
    if (fil_sector_read(slot, 0, sector0) != FIL_OK) return FIL_ERR;
    const bool new_disk = !(std::memcmp(sector0 + 0x10, "DSKIMG", 6) == 0 ||
                            std::memcmp(sector0 + 0x10, "DSDIMG", 6) == 0);
    if (capacity < FIL_SECTOR_BYTES) return FIL_ERR;
    if (new_disk) stamp_new_header(sector0);
    // The header's geometry must describe exactly 2^j bytes.
    const uint32_t total_sectors = static_cast<uint32_t>((1ull << j) / FIL_SECTOR_BYTES);
    // A freshly stamped header has zeros here, so a new disk always goes through choose_geometry.
    // An existing disk keeps its geometry when the product already matches.
    geometry_type geometry{UTL_get_le16(sector0 + 0x1C), UTL_get_le16(sector0 + 0x1A),
                           UTL_get_le16(sector0 + 0x18)};
    if (static_cast<uint64_t>(geometry.cylinders) * geometry.heads * geometry.per_track !=
        total_sectors) {
        if (!choose_geometry(total_sectors, &geometry)) return FIL_ERR;
        fil_put16(sector0 + 0x18, static_cast<uint16_t>(geometry.per_track));
        fil_put16(sector0 + 0x1A, static_cast<uint16_t>(geometry.heads));
        fil_put16(sector0 + 0x1C, static_cast<uint16_t>(geometry.cylinders));
        fil_put16(sector0 + 0x5D, static_cast<uint16_t>(geometry.heads));
        fil_put16(sector0 + 0x5F, static_cast<uint16_t>(geometry.per_track));
        sector0[0x61] = 9;
    }
    // Without 512 here the image would not load again.
    fil_put16(sector0 + 0x16, FIL_SECTOR_BYTES);

    uint32_t start = 0;
    uint32_t table_index = 0;
    uint8_t first_header[FIL_SECTOR_BYTES];
    if (!new_disk) {
        uint8_t* entry0 = sector0 + kPartitionTable;
        const uint32_t first_start = UTL_get_le32(entry0 + 8);
        if (UTL_get_le32(entry0 + 12) == 0) return FIL_ERR;
        uint8_t e2 = 0;
        const int64_t used = first_partition_used_blocks(slot, first_start, first_header, &e2);
        if (used < 0) return FIL_ERR;
        // Blocks become sectors by shifting: 42 used blocks with e2 = 3 are 336 sectors, so with a
        // first partition at sector 0 the new volume starts at sector 336.
        const uint64_t first_sectors = static_cast<uint64_t>(used) << e2;
        start = static_cast<uint32_t>(first_start + first_sectors);
        if (first_sectors == 0 ||
            static_cast<uint64_t>(first_start) + first_sectors >= total_sectors)
            return FIL_ERR;
        fil_put32(entry0 + 12, static_cast<uint32_t>(first_sectors));
        put_chs(entry0 + 5, static_cast<uint32_t>(first_start + first_sectors - 1), geometry);
        fil_put16(first_header + 0x63, static_cast<uint16_t>(used));
        // When the first volume starts at sector 0, its header is sector 0 itself. The new count
        // has to go into this buffer, since first_header is not written in that case.
        if (first_start == 0) fil_put16(sector0 + 0x63, static_cast<uint16_t>(used));
        table_index = 1;
    }
    const uint32_t remaining = total_sectors - start;

    uint32_t sectors = remaining;
    if (whole != 1) {
        // Rounds up to whole sectors, so 1000 bytes need 2. A request larger than the space left
        // fails instead of being cut down.
        const uint64_t wanted =
            (static_cast<uint64_t>(size_bytes) + FIL_SECTOR_BYTES - 1) / FIL_SECTOR_BYTES;
        if (wanted > remaining) return FIL_ERR;
        sectors = static_cast<uint32_t>(wanted);
    }
    // A block count of 0xFFFF would make the last block number the "no
    // block" mark, so the count stays below it.
    uint8_t e2 = 0;
    while (((static_cast<uint64_t>(sectors) + (1ull << e2) - 1) >> e2) > 0xFFFF) ++e2;
    // Rounding up can pass the end of the space, and the loop below then drops the partial block.
    // With 70001 sectors left, e2 is 1, 35001 blocks would need 70002 sectors, and 35000 remain.
    uint32_t blocks =
        static_cast<uint32_t>((static_cast<uint64_t>(sectors) + (1ull << e2) - 1) >> e2);
    while (blocks > 0 && (static_cast<uint64_t>(blocks) << e2) > remaining) --blocks;
    const uint32_t partition_sectors = blocks << e2;

    // Directory: the volume header, the unused sector(s) before the first
    // directory sector and the directory take at most a tenth of the volume.
    const uint32_t first_dir = new_disk ? 2 : 1;
    // The percentage is an integer division, so fractions are dropped: for 2048 sectors the search
    // stops at 225, where 22500 / 2048 gives 10.
    uint32_t dir_end = 240;
    while (dir_end > 0 && partition_sectors != 0 && dir_end * 100 / partition_sectors > 10)
        --dir_end;
    const uint32_t dir_blocks = partition_sectors == 0 ? 0 : (dir_end + (1u << e2) - 1) >> e2;
    // The directory needs at least one sector after the header area, and at least one block must
    // be left over for data. A size of 0 bytes also ends here.
    if (partition_sectors == 0 || dir_end <= first_dir || dir_blocks >= blocks) return FIL_ERR;

    uint8_t* entry = sector0 + kPartitionTable + 16 * table_index;
    std::memset(entry, 0, 16);
    put_chs(entry + 1, start, geometry);
    put_chs(entry + 5, start + partition_sectors - 1, geometry);
    fil_put32(entry + 8, start);
    fil_put32(entry + 12, partition_sectors);
    int32_t result = fil_sector_write(slot, 0, sector0);
    if (result == FIL_OK && !new_disk && UTL_get_le32(sector0 + kPartitionTable + 8) != 0)
        result = fil_sector_write(slot, UTL_get_le32(sector0 + kPartitionTable + 8), first_header);
    if (result != FIL_OK) return result;

    uint8_t header[FIL_SECTOR_BYTES];
    // On a new disk this header is written over sector 0 again, so it must keep the partition
    // table and geometry just stored there.
    std::memcpy(header, sector0, sizeof(header));
    if (!new_disk) {
        // A second volume's header is not a disk header: this clears the "DSKIMG" mark and disk
        // geometry, and the next line clears the partition table and signature, the last 66 bytes.
        std::memset(header, 0, 0x40);
        std::memset(header + FIL_SECTOR_BYTES - 66, 0, 66);
        // A copy must not carry the first volume's packed marker.
        fil_put16(header + 0x83, 0);
    }
    std::memcpy(header + 0x41, "KELDRA", 6);
    fil_put16(header + 0x47, 0);
    header[0x61] = 9;
    std::memset(header + 0x49, 0, 20);
    std::memset(header + 0x65, 0, 30);
    header[0x62] = e2;
    fil_put16(header + 0x63, static_cast<uint16_t>(blocks));
    header[0x40] = static_cast<uint8_t>(first_dir);
    // At most 19 characters are used, which leaves room for the terminating zero before the head
    // count at 0x5D. A null label gives an empty one.
    const size_t label_length = label == nullptr ? 0 : strnlen(label, 19);
    if (label_length != 0) std::memcpy(header + 0x49, label, label_length);
    header[0x49 + label_length] = 0;
    result = fil_sector_write(slot, start, header);
    if (result != FIL_OK) return result;

    uint8_t dir[FIL_SECTOR_BYTES];
    std::memset(dir, 0, sizeof(dir));
    // This first entry is the directory's own, with a blank name. first_partition_used_blocks
    // relies on it to find where the directory ends.
    dir[FIL_DE_IN_USE] = 1;
    std::memset(dir + FIL_DE_NAME, ' ', 11);
    fil_put32(dir + FIL_DE_SIZE, dir_end * FIL_SECTOR_BYTES);
    dir[FIL_DE_ATTR] = 1;
    // Block 0 starts at the volume header, so the directory's blocks include the header sectors.
    // With an end of 240 and e2 = 4 it owns blocks 0 to 14.
    for (uint32_t b = 0; b < FIL_BLOCKS_PER_ENTRY; ++b)
        fil_put16(dir + FIL_DE_BLOCKS + 2 * b,
                  b < dir_blocks ? static_cast<uint16_t>(b) : FIL_NO_BLOCK);
    result = fil_sector_write(slot, static_cast<uint64_t>(start) + first_dir, dir);
    std::memset(dir, 0, sizeof(dir));
    // The remaining entries are free, with each block number set to 0xFFFF.
    std::memset(dir + FIL_DE_BLOCKS, 0xFF, FIL_BLOCKS_PER_ENTRY * 2);
    for (uint32_t s = first_dir + 1; s < dir_end && result == FIL_OK; ++s)
        result = fil_sector_write(slot, static_cast<uint64_t>(start) + s, dir);
    return result;
}

}  // namespace

int32_t FIL_create_volume(uint16_t slot, uint32_t size_bytes, const char* label, uint8_t whole) {
    if (slot >= FIL_MAX_DISKS) return FIL_ERR;
    fil_lock lib(&fil_state().lib_smphr);
    const int32_t result = create_volume(slot, size_bytes, label, whole);
    // The flush runs even after a failure, since some sectors may already have been written. The
    // creation error takes precedence over a flush error.
    const int32_t flushed = fil_image_flush(slot);
    return result != FIL_OK ? result : (flushed < 0 ? FIL_ERR : FIL_OK);
}
