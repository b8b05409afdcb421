/*
 * Opens the sub-file, checks its header, and turns the positions, lengths and packed level words
 * found there into ready-to-use fields and memory blocks. The order matters: the header length
 * decides how much header is read, signature and version come before any other field is used, and
 * the container's size bounds the level table and blocks before they are read. An error return
 * does not undo the earlier steps, so the work area must be closed after a failure too. Opening
 * starts with a close, which lets one work area serve several maps in turn.
 */
#include "engine/mapdb/mdb/mdb_met.h"

#include <algorithm>
#include <cstring>

#include "engine/mapdb/mdb/mdb_map_id.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr char kSignature[] = "KELDRA MET";
constexpr uint16_t kVersion = 3;
constexpr unsigned kLevelTableBytes = 36;

// Whether count records of size bytes at position (from the sub-file start)
// lie inside the file; the counts come from the file and are not trusted.
bool FitsInFile(const MetWorkArea* met, int64_t file_size, uint32_t position, uint64_t bytes) {
    // Adding in 64 bits keeps a huge position from wrapping: 0xFFFFFFF0 stays 4294967280 and fails
    // the size test instead of turning into a small negative offset.
    const int64_t begin = int64_t{met->start} + position;
    return begin >= 0 && bytes <= static_cast<uint64_t>(INT32_MAX) &&
           begin + static_cast<int64_t>(bytes) <= file_size;
}

// Allocates and reads one block of bytes at position.
int ReadBlock(MetWorkArea* met, uint32_t position, uint32_t bytes,
              TSK_mem_blk_type_struct** block) {
    // The block belongs to the work area from here on, so a failing read below leaves it allocated
    // for mdb_close_met_file.
    if (TSK_mem_allocate(bytes, TSK_MEM_FLAG_NO_OWNER, block) == nullptr) return 2;
    void* data = TSK_mem_lock(*block);
    const int status =
        mdb_fread(met->file, met->start + static_cast<int32_t>(position), data, bytes);
    // Unlocked before the status is looked at, so a failing read does not leave the block locked.
    TSK_mem_unlock(*block);
    return status;
}

}  // namespace

int mdb_open_met_file(MetWorkArea* met, const Velmarsh::Mdb::FileInfo& file, bool* bad_levels) {
    if (met == nullptr) return 1;
    if (bad_levels != nullptr) *bad_levels = false;
    if (!MDB_is_gmp(file)) return 1;
    // Blocks of an earlier opening that was not closed are freed, not lost.
    mdb_close_met_file(met);
    int32_t start = 0;
    uint16_t value = 0;
    if (int status = Velmarsh::Mdb::mdb_gmap_open_db_file(met->file, file, ".MET", &start, &value);
        status != 0) {
        return status;
    }
    met->start = start;
    // The size is that of the whole container, which is why FitsInFile adds the sub-file's start
    // to each position.
    const int end = mdb_fseek(met->file, 0, 2);
    if (end < 0) return 1;
    const int64_t file_size = end;

    // A header shorter than the structure leaves zeros behind. With a length of 200, the words
    // from offset 288 on stay 0 and blocks B and C count as empty.
    std::memset(met->header, 0, sizeof met->header);
    if (int status = mdb_fread(met->file, start, met->header, 2); status != 0) return status;
    met->header_length = static_cast<uint16_t>(UTL_get_le(met->header, 2));
    const unsigned header_bytes = std::min<unsigned>(met->header_length, kMdbMetHeaderSize);
    // The least useful header is 2 bytes of length, 10 of signature and 2 of version. A header
    // longer than the buffer is cut to its size.
    if (header_bytes < 14) return 1;
    if (int status = mdb_fread(met->file, start + 2, met->header + 2, header_bytes - 2);
        status != 0)
        return status;
    const uint8_t* h = met->header;
    if (std::memcmp(h + 2, kSignature, 10) != 0 || UTL_get_le(h + 12, 2) != kVersion) return 1;

    met->tide_section_byte = h[178];
    met->weather_zone_byte = h[179];
    std::memcpy(met->name, h + 304, 50);
    // The stored name may fill all 50 bytes without a terminator.
    met->name[50] = '\0';
    std::memcpy(met->short_name, h + 356, 11);
    met->short_name[11] = '\0';

    const uint32_t a_position = UTL_get_le(h + 21, 4);
    const uint32_t a_count = UTL_get_le(h + 25, 4);
    // The product is formed in 64 bits, and passing this test limits it to INT32_MAX, so the
    // 32-bit a_count * 8 below cannot wrap. The position is checked even when the count is 0,
    // unlike for blocks B and C.
    if (!FitsInFile(met, file_size, a_position, uint64_t{a_count} * 8)) return 1;
    met->block_a_count = a_count;
    if (a_count != 0) {
        if (int status = ReadBlock(met, a_position, a_count * 8, &met->block_a); status != 0)
            return status;
    }

    met->level_presence = 0xFFFF;
    std::memset(met->level_base, 0, sizeof met->level_base);
    std::memset(met->level_bits, 0, sizeof met->level_bits);
    std::memset(met->level_bits_copy, 0, sizeof met->level_bits_copy);
    met->highest_level = 0;
    const uint32_t table_position = UTL_get_le(h + 152, 4);
    const uint32_t table_length = UTL_get_le(h + 156, 4);
    const uint32_t record_size = UTL_get_le(h + 160, 2);
    uint8_t table[kLevelTableBytes] = {};
    const uint32_t table_bytes = std::min(table_length, kLevelTableBytes);
    if (table_bytes != 0) {
        if (!FitsInFile(met, file_size, table_position, table_bytes)) return 1;
        if (int status = mdb_fread(met->file, start + static_cast<int32_t>(table_position), table,
                                   table_bytes);
            status != 0) {
            return status;
        }
    }
    uint32_t records = record_size == 0 ? 0 : table_length / record_size;
    // Three limits hold at once: the records the table claims, the nine level slots, and the
    // 4-byte words really read into the local table.
    records = std::min({records, kMdbMetLevels, table_bytes / 4});
    uint32_t counts[kMdbMetLevels] = {};
    bool bad = false;
    for (uint32_t i = 0; i < records; ++i) {
        // Bits 0 to 6 are the level, bit 7 keeps its presence bit set, bits 8 to 15 are the bit
        // count and the high half is the number of records. 0x00050C02 means level 2, presence
        // cleared, 12 bits, 5 records.
        const uint32_t w = UTL_get_le(table + 4 * i, 4);
        const uint32_t level = w & 0x7F;
        if (level >= kMdbMetLevels) {
            bad = true;
            break;
        }
        counts[level] = w >> 16;
        met->level_bits[level] = met->level_bits_copy[level] = static_cast<uint8_t>(w >> 8);
        if ((w & 0x80) == 0) met->level_presence &= static_cast<uint16_t>(~(1u << level));
        met->highest_level = std::max<uint8_t>(met->highest_level, static_cast<uint8_t>(level));
    }
    // Numbering starts at 1 so that 0 can mean a level without records, and runs from the highest
    // level down. With 5 records on level 2 and 3 on level 0, level 2 starts at 1 and level 0 at
    // 6.
    uint32_t base = 1;
    for (int level = kMdbMetLevels - 1; level >= 0; --level) {
        if (counts[level] == 0) continue;
        met->level_base[level] = static_cast<uint16_t>(base);
        base += counts[level];
    }
    if (bad) {
        if (bad_levels != nullptr) *bad_levels = true;
        return 1;
    }

    const uint32_t b_position = UTL_get_le(h + 288, 4);
    const uint32_t b_length = UTL_get_le(h + 292, 4);
    const uint32_t c_position = UTL_get_le(h + 296, 4);
    const uint32_t c_length = UTL_get_le(h + 300, 4);
    if (b_length != 0) {
        // The length is in bytes, and a trailing partial record is dropped: 20 bytes give 2
        // records.
        const uint32_t count = b_length / 8;
        if (!FitsInFile(met, file_size, b_position, uint64_t{count} * 8)) return 1;
        met->block_b_count = count;
        if (count != 0) {
            if (int status = ReadBlock(met, b_position, count * 8, &met->block_b); status != 0)
                return status;
        }
    }
    if (c_length != 0) {
        const uint32_t count = c_length / 12;
        if (!FitsInFile(met, file_size, c_position, uint64_t{count} * 12)) return 1;
        met->block_c_count = count;
        if (count != 0) {
            if (int status = ReadBlock(met, c_position, count * 12, &met->block_c); status != 0)
                return status;
        }
    }
    return 0;
}

void mdb_close_met_file(MetWorkArea* met) {
    if (met == nullptr) return;
    TSK_mem_free(&met->block_a);
    TSK_mem_free(&met->block_c);
    TSK_mem_free(&met->block_b);
    // Cleared pointers and counts let a later open or close start from no blocks. The header copy,
    // names and level table keep their old values until the next opening.
    met->block_a = met->block_b = met->block_c = nullptr;
    met->block_a_count = met->block_b_count = met->block_c_count = 0;
    met->file = mdb_fclose(met->file);
}
