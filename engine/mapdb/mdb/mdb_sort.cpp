/*
 * Reads two kinds of sub-file: sort sub-files, whose header leads to two tables of records that
 * each point at a descriptor, and the MPS sub-file, a chain of typed records of which the
 * replacement part list is kept. Sort readers start with ReadHeader, whose bounds check covers the
 * table records, then fetch a record and the descriptor it names. They either collect code page
 * and identifier pairs or load one descriptor into a state. Both ways of building a part list end
 * in SetPointers, which indexes the texts in place.
 */
#include "engine/mapdb/mdb/mdb_sort.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/mapdb/mdb/mdb_img_directory.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr unsigned kHeaderBytes = 37;
constexpr unsigned kRecordBytes = 16;
constexpr unsigned kDescriptorBytes = 92;
constexpr char kSignature[] = "KELDRA SRT";
constexpr unsigned kSrtSubfileType = 6;
constexpr uint8_t kReplacementPartList = 0x52;
constexpr unsigned kMpsStartBuffer = 512;
constexpr uint16_t kMaxDisk = 128;

// count records of record_size bytes each, the first at file offset position. A zero count is an
// empty table whose other two fields are not checked.
struct SrtTable {
    uint16_t count = 0;
    uint32_t position = 0;
    uint16_t record_size = 0;
};

struct SrtHeader {
    SrtTable tables[2];
};

// Whence 2 seeks to the end, and the resulting offset is the size, negative on failure. This moves
// the read position, so the next read has to name its offset.
int64_t FileSize(const MDB_file_handle& file) {
    const int64_t size = mdb_fseek(file, 0, 2);
    return size;
}

// Reads and checks the header, and bounds both tables by the file: every
// record must lie inside it and hold the descriptor position.
int ReadHeader(const MDB_file_handle& file, SrtHeader* header) {
    uint8_t bytes[kHeaderBytes] = {};
    uint8_t length[2] = {};
    if (file == nullptr) {
        return 1;
    }
    int status = mdb_fread(file, 0, length, 2);
    if (status != 0) {
        return status;
    }
    // The header states its own length. Fields beyond a short one stay zero from the initialiser,
    // so a table it does not reach has a count of 0 and is empty. At least 14 bytes are needed
    // because the signature and the word at 12 are checked.
    const unsigned headerLength = std::min<unsigned>(UTL_get_le16(length), kHeaderBytes);
    if (headerLength < 14) {
        return 1;
    }
    status = mdb_fread(file, 0, bytes, headerLength);
    if (status != 0) {
        return status;
    }
    if (std::memcmp(bytes + 2, kSignature, 10) != 0 || UTL_get_le16(bytes + 12) != 1) {
        return 1;
    }
    header->tables[0] =
        SrtTable{UTL_get_le16(bytes + 21), UTL_get_le32(bytes + 23), UTL_get_le16(bytes + 27)};
    header->tables[1] =
        SrtTable{UTL_get_le16(bytes + 29), UTL_get_le32(bytes + 31), UTL_get_le16(bytes + 35)};
    const int64_t size = FileSize(file);
    if (size < 0) {
        return 1;
    }
    for (const SrtTable& table : header->tables) {
        if (table.count == 0) {
            continue;
        }
        // The last record needs 12 bytes only, up to the end of the descriptor position at 8.
        // Three records of 16 bytes at 100 end at 100 + 2 * 16 + 12 = 144. The sum is made in 64
        // bits so that a large position cannot wrap past the check.
        const uint64_t end =
            uint64_t{table.position} + uint64_t{table.count - 1u} * table.record_size + 12u;
        if (table.record_size < 12 || end > static_cast<uint64_t>(size)) {
            return 1;
        }
    }
    return 0;
}

// The first 16 bytes of a record (what lies inside the file).
int ReadRecord(const MDB_file_handle& file, const SrtTable& table, unsigned index,
               uint8_t* record) {
    // Cleared first, so a 12-byte record leaves the last four bytes zero.
    std::memset(record, 0, kRecordBytes);
    const unsigned count = std::min<unsigned>(table.record_size, kRecordBytes);
    return mdb_fread(file, static_cast<int>(table.position + index * table.record_size), record,
                     count);
}

// The descriptor at position: at most 92 bytes as its length says.
int ReadDescriptor(const MDB_file_handle& file, uint32_t position, uint8_t* descriptor) {
    std::memset(descriptor, 0, kDescriptorBytes);
    // mdb_fread takes a signed offset, and a negative one means carrying on from the current
    // position, so a larger value must not reach the cast.
    if (position > 0x7FFFFFFFu) {
        return 1;
    }
    int status = mdb_fread(file, static_cast<int>(position), descriptor, 2);
    if (status != 0) {
        return status;
    }
    const unsigned length = std::min<unsigned>(UTL_get_le16(descriptor), kDescriptorBytes);
    // Offset -1 continues right behind the two length bytes. What the descriptor does not hold
    // stays zero.
    if (length > 2) {
        status = mdb_fread(file, -1, descriptor + 2, length - 2);
    }
    return status;
}

// Offsets at 12, 28 and 44 count from the descriptor and become file offsets here: 0x5C in a
// descriptor at 0x200 gives 0x25C. A stored 0 therefore yields the descriptor's own position.
// values mixes two sources, the first and last from the descriptor and the middle two from the
// record.
void FillState(const uint8_t* record, uint32_t position, const uint8_t* d,
               MDB_srt_state_type* state) {
    state->descriptor_pos = static_cast<int32_t>(position);
    state->value6 = UTL_get_le16(d + 6);
    state->value8 = UTL_get_le32(d + 8);
    state->pos12 = static_cast<int32_t>(UTL_get_le32(d + 12) + position);
    std::memcpy(state->bytes16, d + 16, 8);
    state->pos28 = static_cast<int32_t>(UTL_get_le32(d + 28) + position);
    std::memcpy(state->bytes32, d + 32, 8);
    state->value40 = UTL_get_le32(d + 40);
    state->pos44 = static_cast<int32_t>(UTL_get_le32(d + 44) + position);
    std::memcpy(state->bytes56, d + 56, 16);
    std::memcpy(state->bytes72, d + 72, 16);
    state->value88 = UTL_get_le32(d + 88);
    state->values[0] = UTL_get_le32(d + 48);
    state->values[1] = UTL_get_le32(record);
    state->values[2] = UTL_get_le32(record + 4);
    state->values[3] = UTL_get_le32(d + 52);
}

// Sets the list's pointers: part 0 at the start of the texts, part k after
// the k-th zero byte, at most count of them and none past the end.
void SetPointers(mdb_mps_file_type* list, uint8_t count) {
    // The parts point into texts, so texts must not change after this, and a copied list would
    // still point into the original. With "A", zero, "B", zero and a count of 3, two parts result
    // and count becomes 2.
    list->parts.clear();
    const std::size_t length = list->texts.size();
    std::size_t at = 0;
    while (list->parts.size() < count && at < length) {
        list->parts.push_back(list->texts.data() + at);
        while (at < length && list->texts[at] != '\0') {
            ++at;
        }
        // Steps over the zero byte to the start of the next text.
        ++at;
    }
    // Only parts that exist are counted, so no caller meets a null part.
    list->count = static_cast<uint8_t>(list->parts.size());
}

void EmptyList(mdb_mps_file_type* list) {
    list->texts.clear();
    list->parts.clear();
    list->count = 0;
    list->length = 0;
}

std::string DiskName(uint16_t disk, const char* pattern) { return std::to_string(disk) + pattern; }

}  // namespace

int mdb_get_srt_file_info(const MDB_file_handle& file, std::vector<mdb_srt_info_type>* list,
                          uint16_t* count) {
    if (count == nullptr || list == nullptr || !list->empty()) {
        return 1;
    }
    SrtHeader header;
    int status = ReadHeader(file, &header);
    if (status != 0) {
        return status;
    }
    for (const SrtTable& table : header.tables) {
        // Table 1 comes before table 2, each in record order. Six descriptor bytes are enough:
        // length, code page and sort identifier.
        for (unsigned k = 0; k < table.count; ++k) {
            uint8_t record[kRecordBytes];
            uint8_t descriptor[6] = {};
            status = ReadRecord(file, table, k, record);
            const uint32_t position = UTL_get_le32(record + 8);
            if (status == 0) {
                status = position > 0x7FFFFFFFu
                             ? 1
                             : mdb_fread(file, static_cast<int>(position), descriptor, 6);
            }
            if (status != 0) {
                list->clear();
                return status;
            }
            // Code page 1252 (0x04E4) with identifier 7 is stored as 0x000704E4.
            list->push_back(uint32_t{UTL_get_le16(descriptor + 2)} |
                            (uint32_t{UTL_get_le16(descriptor + 4)} << 16));
        }
    }
    *count = static_cast<uint16_t>(list->size());
    return 0;
}

int mdb_process_srt(const MDB_img_directory_type* directory, uint16_t disk,
                    MDB_srt_file_collection_type* collection) {
    if (directory == nullptr || collection == nullptr || !collection->files.empty()) {
        return 1;
    }
    if (directory->srt_files.empty()) {
        return 0;
    }
    // Entry k belongs to srt_files[k], and file_count includes entries whose file could not be
    // opened or read.
    collection->files.resize(directory->srt_files.size());
    collection->file_count = static_cast<uint16_t>(collection->files.size());
    const std::string name = DiskName(disk, ":????????.SRT");
    int status = 0;
    for (std::size_t k = 0; k < directory->srt_files.size(); ++k) {
        MDB_srt_file_entry_type& entry = collection->files[k];
        entry.dir_index = directory->srt_files[k];
        MDB_file_handle file;
        status = mdb_fopen(file, name.c_str(), 0, MDB_FP_IDX_FIL, entry.dir_index);
        if (status != 0) {
            continue;
        }
        // A sub-file with a bad catalogue becomes an empty entry without touching status, so one
        // damaged file does not hide the others.
        if (mdb_get_srt_file_info(file, &entry.infos, &entry.count) != 0) {
            entry.infos.clear();
            entry.count = 0;
        }
        mdb_fclose(file);
    }
    return status;
}

void mdb_free_srt_collection(MDB_srt_file_collection_type* collection) {
    if (collection != nullptr) {
        collection->files.clear();
        collection->file_count = 0;
    }
}

int mdb_open_srt_file(MDB_work_area_type* area, const Velmarsh::Mdb::FileInfo& file) {
    if (area == nullptr) {
        return 1;
    }
    const std::string name = file.path.toUtf8() + ".SRT";
    const auto it = file.subfiles.find(kSrtSubfileType);
    // A map that lists no sort sub-file passes 0xFFFF as index, and the result is left to the
    // open.
    const uint16_t index = it == file.subfiles.end() ? 0xFFFF : it->second;
    const MDB_fp_idx_type kind = file.location == 1 ? MDB_FP_IDX_UFS : MDB_FP_IDX_FIL;
    int status = mdb_fopen(area->srt_file, name.c_str(), area->map_id, kind, index);
    if (status != 0) {
        return status;
    }
    SrtHeader header;
    status = ReadHeader(area->srt_file, &header);
    // The top bit is dropped before the comparison: 0x8005 looks for 5.
    const uint16_t wantedId = area->label_sort_id & 0x7FFFu;
    for (int t = 0; t < 2 && status == 0; ++t) {
        const SrtTable& table = header.tables[t];
        for (unsigned k = 0; k < table.count; ++k) {
            uint8_t record[kRecordBytes];
            uint8_t descriptor[kDescriptorBytes];
            status = ReadRecord(area->srt_file, table, k, record);
            if (status == 0) {
                status = ReadDescriptor(area->srt_file, UTL_get_le32(record + 8), descriptor);
            }
            if (status != 0) {
                break;
            }
            // The first descriptor of the same code page with an identifier at least as high wins,
            // in table order. Looking for 5 among 3 and 7 loads 7. The sub-file stays open on this
            // path.
            if (UTL_get_le16(descriptor + 2) == area->label_sort_codepage &&
                UTL_get_le16(descriptor + 4) >= wantedId) {
                FillState(record, UTL_get_le32(record + 8), descriptor, &area->srt);
                return 0;
            }
        }
    }
    // Reached after a bad header, a failed read or a search without a match; a zero status here
    // means the last of these and becomes 3.
    mdb_fclose(area->srt_file);
    return status != 0 ? status : 3;
}

int mdb_open_srt_wa_by_ndx(SrtWorkArea* area, unsigned index, bool second_table) {
    if (area == nullptr || area->file == nullptr) {
        return 1;
    }
    SrtHeader header;
    if (ReadHeader(area->file, &header) != 0) {
        return 1;
    }
    const SrtTable& table = header.tables[second_table ? 1 : 0];
    if (index >= table.count) {
        return 3;
    }
    uint8_t record[kRecordBytes];
    uint8_t descriptor[kDescriptorBytes];
    int status = ReadRecord(area->file, table, index, record);
    if (status == 0) {
        status = ReadDescriptor(area->file, UTL_get_le32(record + 8), descriptor);
    }
    // The state is replaced only when both reads succeeded, so a failure keeps the previous
    // descriptor. The file stays open either way.
    if (status == 0) {
        FillState(record, UTL_get_le32(record + 8), descriptor, &area->state);
    }
    return status;
}

int mdb_read_mps_records(const MDB_file_handle& file, mdb_mps_file_type* list) {
    if (list == nullptr || file == nullptr) {
        return 1;
    }
    std::vector<uint8_t> body(kMpsStartBuffer);
    int64_t position = 0;
    int status = 0;
    for (;;) {
        uint8_t head[3];
        // Keeps the offset of the three head bytes within the signed range of mdb_fread.
        if (position > 0x7FFFFFFF - 3) {
            status = 1;
            break;
        }
        status = mdb_fread(file, static_cast<int>(position), head, 3);
        if (status != 0) {
            break;
        }
        const uint16_t length = UTL_get_le16(head + 1);
        // The buffer only grows, so bytes beyond length may belong to an earlier record.
        if (length > body.size()) {
            body.resize(length);
        }
        if (length > 0) {
            status = mdb_fread(file, -1, body.data(), length);
            if (status != 0) {
                break;
            }
        }
        // Byte 0 of the body is the part count and the texts follow. A later list replaces an
        // earlier one, and a count of zero leaves the list empty.
        if (head[0] == kReplacementPartList && length > 0) {
            const uint8_t count = body[0];
            EmptyList(list);
            if (count != 0) {
                list->length = length;
                // One byte more than is copied, so the last text ends in a zero even when the
                // record omits it.
                list->texts.assign(length, '\0');
                std::memcpy(list->texts.data(), body.data() + 1, length - 1u);
                SetPointers(list, count);
            }
        }
        // Advanced only after the whole record was read. Two records with 7-byte bodies end at 20;
        // in a 20-byte file the failing read there counts as success, while a cut-off body leaves
        // the position at its head.
        position += 3 + int64_t{length};
    }
    // A clean end: the record that could not be read would start at the end.
    return position == FileSize(file) ? 0 : status;
}

int mdb_process_mps(uint16_t disk, const MDB_img_directory_type* directory,
                    mdb_mps_file_type* list) {
    if (directory == nullptr || list == nullptr || disk > kMaxDisk) {
        return 1;
    }
    // The list is left as it was.
    if (directory->mps_index == -1) {
        return 0;
    }
    const std::string name = DiskName(disk, ":????????.MPS");
    MDB_file_handle file;
    const int status = mdb_fopen(file, name.c_str(), 0, MDB_FP_IDX_FIL,
                                 static_cast<uint16_t>(directory->mps_index));
    if (status != 0) {
        return status;
    }
    const int result = mdb_read_mps_records(file, list);
    mdb_fclose(file);
    return result;
}

void MDB_construct_replacement_part_list(const char* texts, unsigned length, uint8_t count,
                                         mdb_mps_file_type* list) {
    if (list == nullptr) {
        return;
    }
    EmptyList(list);
    if (count == 0 || texts == nullptr || length == 0) {
        return;
    }
    // Keeps the caller's byte count, one less than the size of texts after the added terminator.
    list->length = length;
    list->texts.assign(texts, texts + length);
    // The last text is terminated whatever the caller gave.
    list->texts.push_back('\0');
    SetPointers(list, count);
}
