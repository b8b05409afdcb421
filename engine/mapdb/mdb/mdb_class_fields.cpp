/*
 * Decodes the optional data attached to map features: class fields, label aliases and local
 * fields, read from the feature sub-file held by the work area. For a class field, a header byte
 * gives the length and a table gives the kind, which selects the decoder. Aliases are walked with
 * a cursor that one call sets up and later calls advance. Local fields take two stages: the record
 * is initialised with its kind, one pass then notes where each field lies, and separate readers
 * decode a field from a given position. Most readers treat position -1 as an absent field.
 */
#include "engine/mapdb/mdb/mdb_class_fields.h"

#include <cstddef>
#include <cstring>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_bitbuf.h"
#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_lifecycle.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_marine_fields.h"
#include "engine/mapdb/mdb/mdb_services.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

// Tells a list that has run out, or a field that is not there, apart from a failed read.
constexpr int kEnd = 3;

struct ClassFieldEntry {
    // Selects the decoder in WithDecoder and is also what the caller finds in the record's kind.
    uint8_t kind;
    uint8_t feature_class;
    uint16_t type;
    // Bit s covers subtype s, so 0x20 matches subtype 5 only and 0xFFFFFFFF matches subtypes 0 to
    // 31.
    uint32_t subtype_mask;
};

// s_classFieldTypes: the first entry of the feature's class and type whose
// mask holds its subtype says how the field decodes.
constexpr ClassFieldEntry s_classFieldTypes[42] = {
    {3, 2, 0x81, 0x20},          {2, 2, 0x83, 0x3FF7C},       {3, 12, 0x41, 0xE0},
    {2, 12, 0x43, 0x17E},        {2, 18, 0x103, 0x3002},      {3, 18, 0x103, 0xFFFFCFFD},
    {2, 18, 0x13B, 0xFFFFFFFF},  {4, 12, 0x44, 0xFFFFFFFF},   {4, 12, 0x45, 0xFFFFFFFF},
    {4, 12, 0x46, 0xFFFFFFFF},   {5, 18, 0x105, 0x1},         {6, 12, 0x41, 0x100},
    {7, 18, 0x101, 0xFFFFFFFF},  {8, 18, 0x102, 0xFFFFFFFF},  {9, 18, 0x104, 0xFFFFFFFF},
    {10, 18, 0x109, 0x8},        {11, 2, 0x81, 0x10},         {11, 2, 0x81, 0x80},
    {11, 12, 0x41, 0x200},       {12, 2, 0x87, 0x12},         {12, 18, 0x108, 0xFFFFFFFF},
    {12, 18, 0x109, 0x80000004}, {5, 2, 0x86, 0x800402},      {14, 18, 0x10B, 0xFFFFFFFF},
    {14, 18, 0x10C, 0xFFFFFFFF}, {14, 18, 0x10D, 0xFFFFFFFF}, {14, 18, 0x10E, 0xFFFFFFFF},
    {14, 18, 0x10F, 0xFFFFFFFF}, {14, 18, 0x110, 0xFFFFFFFF}, {14, 18, 0x111, 0xFFFFFFFF},
    {15, 18, 0x107, 0x2000},     {16, 2, 0x86, 0x1D280000},   {12, 2, 0x8E, 0x20000},
    {17, 2, 0x8D, 0x8},          {16, 2, 0x86, 0x200000},     {12, 2, 0x85, 0xFFFFFFFF},
    {18, 18, 0x154, 0xC},        {20, 18, 0x154, 0x43},       {21, 18, 0x154, 0x130},
    {19, 18, 0x154, 0x80},       {22, 18, 0x105, 0x2},        {23, 18, 0x107, 0x40000},
};

// Sequential little-endian reads from the feature sub-file.
struct Cursor {
    MDB_work_area_type* area;
    int32_t position;

    // The position moves only after a successful read, so a failed one can be reported without
    // losing the place.
    int Bytes(uint8_t* out, unsigned count) {
        if (count == 0) return 0;
        const int status = mdb_fread(area->feature_file, position, out, count);
        if (status == 0) position += static_cast<int32_t>(count);
        return status;
    }
    // Reads 0 to 4 bytes; a larger count is refused before anything is read, as it would overrun
    // the local array. On failure the target keeps its old value, which the partly filled records
    // below depend on.
    int Number(unsigned count, uint32_t* value) {
        uint8_t bytes[4] = {};
        if (count > 4) return 1;
        if (int status = Bytes(bytes, count); status != 0) return status;
        *value = UTL_get_le(bytes, count);
        return 0;
    }
    int Byte(uint8_t* value) { return Bytes(value, 1); }
    int Length(uint32_t* value) {
        return mdb_get_var_fld_size(area->feature_file, &position, value);
    }
};

// A count of zero or below becomes 0, for which mdb_get_ndx_fld_sz gives a width of 0 and no index
// is read.
uint32_t PhotoRecordCount(MDB_work_area_type* area) {
    const int count = mdb_get_photo_record_count(area);
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

uint8_t ReaderLanguage() { return MDB_get_language(); }

int WithDecoder(MDB_work_area_type* area, uint8_t kind, int data, uint8_t header, uint32_t length,
                bool prefixed, uint16_t type, uint8_t subtype, MDB_aux_info_type* aux) {
    // Kinds with a decoder of their own return from this switch and fill the record themselves.
    // The rest fall through to the second switch, which edits a copy of the class values and
    // stores it at the end. Kinds 2 and 3 share a decoder and differ only in the record's kind,
    // set by the caller.
    switch (kind) {
        case 2:
        case 3:
            return mdb_get_depth_height_data(area, data, header, length, aux);
        case 4:
            return mdb_get_color_linestyle_data(area, data, header, length, aux);
        case 6:
            return mdb_get_rcmnd_route_data(area, data, header, length, prefixed, aux);
        case 7:
            return mdb_get_marine_light_data(area, data, header, length, aux);
        case 8:
            return mdb_get_marine_buoy_data(area, data, header, length, aux);
        case 9:
            return mdb_get_isolated_danger_data(area, data, header, length, aux);
        case 11:
            return mdb_get_chart_id_data(area, data, header, length, aux);
        case 17:
            return mdb_get_marine_route_data(area, data, header, length, prefixed, aux);
        case 18:
            return mdb_get_tide_simp_data(area, data, type, subtype, header, length, 0, aux);
        case 19:
            return mdb_get_tide_strm_data(area, data, type, subtype, header, length, 0, aux);
        case 20:
            return mdb_get_tide_harm_data(area, data, type, subtype, header, length, 0, aux);
        case 21:
            return mdb_get_curr_harm_data(area, data, type, subtype, header, length, 0, aux);
        case 22:
            return mdb_get_text_offset_data(area, data, length, aux);
        case 23:
            return mdb_get_m4_photo_ref_data(area, data, header, length, aux);
        default:
            break;
    }
    // Kinds whose values sit in the header byte or a few data bytes.
    MDB_aux_class_values_type values = MDB_aux_get_class_values(aux);
    // Kinds 5 and 14 change one member and keep the others as they were; kinds 10, 12, 15 and 16
    // clear the whole set first.
    Cursor cursor{area, data};
    uint32_t v = 0;
    switch (kind) {
        case 5:
            // The value is the header's low four bits, so a field with data bytes does not fit
            // this form. It is marked unsupported, yet the status stays 0 so that the caller can
            // step over it.
            if (length == 0) {
                values.small_value = header & 0x0F;
            } else {
                aux->kind = kMdbAuxUnsupported;
            }
            break;
        case 10:
            values = {};
            if (length == 0) {
                values.ext_value = header & 0x7Fu;
            } else if (length <= 2) {
                if (int status = cursor.Number(length, &v); status != 0) return status;
                // The header's five low bits are the low part of the number and the data goes
                // above them. Header 0x83 with data byte 0x02 gives 3 + (2 << 5) = 67.
                values.ext_value = (header & 0x1Fu) + (v << 5);
            } else {
                aux->kind = kMdbAuxUnsupported;
            }
            break;
        case 12:
            values = {};
            if (length == 0) {
                values.packed_value = header & 0x7Fu;
            } else if (length <= 3) {
                if (int status = cursor.Number(length, &v); status != 0) return status;
                // The other way round from kind 10: the header bits go above the data. Header 0x83
                // with data byte 0x02 gives 0x302, and three data bytes make a number of at most
                // 29 bits.
                values.packed_value = v | (header & 0x1Fu) << (8 * length);
            } else {
                aux->kind = kMdbAuxUnsupported;
            }
            break;
        case 14:
            // With header bit 0 set, the reference is the file position of the data, and bit 31
            // marks it as such. The other branch stores a number of at most 22 bits, so the two
            // cannot be confused.
            if (header & 1) {
                values.label_ref = static_cast<uint32_t>(data) | 0x80000000u;
            } else {
                // Never past the field: a shorter field gives its own bytes.
                if (int status = cursor.Number(length < 3 ? length : 3, &v); status != 0)
                    return status;
                values.label_ref = v & 0x3FFFFF;
            }
            break;
        case 15: {
            values = {};
            if (length == 0) return 1;
            values.pr_flag_a = header & 1;
            values.pr_flag_b = (header >> 1) & 1;
            // The index has no stored width: it depends on how many photo records the map has, so
            // a wrong count would shift all the reads that follow.
            const unsigned width = mdb_get_ndx_fld_sz(PhotoRecordCount(area));
            if (int status = cursor.Number(width, &v); status != 0) return status;
            values.pr_index = width == 0 ? 0 : v;
            uint8_t b = 0;
            if (int status = cursor.Byte(&b); status != 0) return status;
            values.pr_byte = b;
            if (values.pr_flag_b) {
                if (int status = cursor.Byte(&b); status != 0) return status;
                values.pr_high = uint32_t{b} << 24;
            }
            // The position just past the bytes decoded here, which can lie before the end of the
            // field.
            values.pr_end_at = static_cast<uint32_t>(cursor.position);
            break;
        }
        case 16: {
            values = {};
            if (length == 0) return 1;
            const unsigned t = (header >> 3) & 3u;
            const unsigned low = (header >> 1) & 3u;
            // Both codes come from two-bit parts of the header. Low bits 0x13 give 25 and 26,
            // while 0x12, with bit 0 clear, gives 26 and 27. If bit 0 and t are both zero, the
            // codes stay 0.
            if (header & 1) {
                values.ps_code_a = static_cast<uint8_t>(0x18 | low);
                values.ps_code_b = static_cast<uint8_t>(0x18 | t);
            } else if (t != 0) {
                values.ps_code_a = static_cast<uint8_t>(25 + low);
                values.ps_code_b = static_cast<uint8_t>(25 + t);
            }
            const unsigned width = mdb_get_ndx_fld_sz(PhotoRecordCount(area));
            if (int status = cursor.Number(width, &v); status != 0) return status;
            values.ps_index = width == 0 ? 0 : v;
            uint32_t* slots[4] = {&values.ps_value_1, &values.ps_value_2, &values.ps_value_3,
                                  &values.ps_value_4};
            for (uint32_t* slot : slots) {
                if (int status = cursor.Number(4, slot); status != 0) {
                    // Values read before the failure are kept: this path stores them before
                    // returning, while the earlier error returns leave the record's class values
                    // alone.
                    MDB_aux_set_class_values(aux, values);
                    return status;
                }
            }
            break;
        }
        default:
            aux->kind = kMdbAuxUnsupported;
            return 0;
    }
    MDB_aux_set_class_values(aux, values);
    return 0;
}

// --- Aliases ---------------------------------------------------------------

int ParseAliasRecord(MDB_work_area_type* area, int record, int own_label,
                     mdb_lcl_alias_info_type* cursor) {
    // The cursor is fully set before the first read, so it describes an empty list if there is no
    // record or a read fails.
    cursor->language = 0;
    cursor->label = static_cast<uint32_t>(own_label);
    cursor->list_pos = kMdbLclAbsent;
    cursor->end = 0;
    if (record == -1) return 0;
    Cursor reader{area, record};
    uint32_t length = 0;
    if (int status = reader.Length(&length); status != 0) return status;
    if (length == 0) return 0;
    const int32_t body = reader.position;
    // The end comes from the record's length prefix and is the bound NextAliasEntry checks each
    // entry against.
    cursor->end = static_cast<uint32_t>(body) + length;
    uint8_t b0 = 0;
    if (int status = reader.Byte(&b0); status != 0) return status;
    // The first body byte holds the language of the own label in its low six bits; bit 6 says that
    // a list of four-byte entries follows.
    cursor->language = b0 & 0x3F;
    if (b0 & 0x40) cursor->list_pos = static_cast<uint32_t>(body) + 1;
    return 0;
}

// The next list entry; 3 when the list is used up. An entry must lie wholly
// inside the record.
int NextAliasEntry(MDB_work_area_type* area, mdb_lcl_alias_info_type* cursor, uint32_t* entry) {
    // The first test also guards the unsigned subtraction from wrapping, and it is what stops a
    // list whose position was set to kMdbLclAbsent.
    if (cursor->list_pos >= cursor->end || cursor->end - cursor->list_pos < 4) return kEnd;
    Cursor reader{area, static_cast<int32_t>(cursor->list_pos)};
    if (int status = reader.Number(4, entry); status != 0) return status;
    // Bit 31 marks the last entry, so the list can finish before the record's end. The other bits
    // hold a language in 24 to 29, a two-bit code in 22 and 23 and a label in 0 to 21.
    cursor->list_pos = (*entry & 0x80000000u) ? kMdbLclAbsent : cursor->list_pos + 4;
    return 0;
}

// --- Local fields ----------------------------------------------------------

enum : int8_t { kSkip = -1, kValueIntoC = -2, kContainer = -3, kCombinedK = -4 };
// Indexes into the array in Member, so both must keep the same order; the negative values above
// are actions, not members.
enum : int8_t { A, B, C, D, E, F, G, H, I, J, K, L };

// Field number to member of each record kind.
constexpr int8_t kFieldMembers[3][29] = {
    // kind 0
    {A,     G,     H,     F,     B,     L,          kValueIntoC, kSkip, kSkip, kSkip,
     I,     J,     kSkip, kSkip, D,     kCombinedK, kSkip,       kSkip, kSkip, kSkip,
     kSkip, kSkip, kSkip, kSkip, kSkip, kSkip,      kSkip,       kSkip, kSkip},
    // kind 2
    {A,     G,     F,          H,     L,     kSkip, I,     J,     B,     C,
     kSkip, D,     kCombinedK, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip,
     kSkip, kSkip, kSkip,      kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
    // kind 4
    {F,     G,     A,     B,     K,     kSkip,      L,     kSkip, kSkip, kSkip,
     kSkip, H,     kSkip, kSkip, I,     kContainer, kSkip, kSkip, kSkip, kSkip,
     kSkip, kSkip, kSkip, kSkip, kSkip, kSkip,      kSkip, kSkip, kSkip},
};

uint32_t* Member(MDB_lcl_field_type* record, int index) {
    uint32_t* members[12] = {&record->offset_a, &record->offset_b, &record->offset_c,
                             &record->offset_d, &record->offset_e, &record->offset_f,
                             &record->offset_g, &record->offset_h, &record->offset_i,
                             &record->offset_j, &record->offset_k, &record->offset_l};
    return members[index];
}

// Sixteen two-bit codes fit in one word, so index 20 is read from bits 8 and 9 of the second word.
// The & 1 keeps the word index within the array.
unsigned Code(const uint32_t words[2], unsigned index) {
    return (words[(index / 16) & 1] >> (2 * (index % 16))) & 3u;
}

// Bytes that hold a number below count.
unsigned CountWidth(uint32_t count) {
    if (count < 0x100u) return 1;
    if (count < 0x10000u) return 2;
    if (count < 0x1000000u) return 3;
    return 4;
}

// Steps over one field of size code code at *position: *data gets its data
// position and *length its data length.
int SkipField(MDB_work_area_type* area, unsigned code, int32_t* position, int32_t* data,
              uint32_t* length) {
    // Codes 0 to 2 stand for fields of 1 to 3 bytes without a prefix; code 3 means that a
    // variable-size length comes first. The caller's position changes only on success.
    Cursor reader{area, *position};
    if (code < 3) {
        *length = code + 1;
    } else if (int status = reader.Length(length); status != 0) {
        return status;
    }
    *data = reader.position;
    *position = reader.position + static_cast<int32_t>(*length);
    return 0;
}

// The data of a local field with a length prefix at position; a length of 0
// is malformed.
int FieldData(MDB_work_area_type* area, int position, Cursor* cursor, uint32_t* length) {
    // On success the cursor is left on the first data byte, ready for the caller's reads.
    cursor->area = area;
    cursor->position = position;
    if (int status = cursor->Length(length); status != 0) return status;
    return *length == 0 ? 1 : 0;
}

// A shift by 32 or more is undefined, so levels past 31 give an empty mask. LevelsFrom(30) is
// 0xC0000000.
uint32_t LevelsFrom(unsigned first) { return first >= 32 ? 0 : 0xFFFFFFFFu << first; }
// Levels first to last - 1; none when last <= first.
uint32_t LevelsBetween(unsigned first, unsigned last) {
    // LevelsBetween(2, 5) keeps levels 2, 3 and 4, which is 0x1C.
    return last <= first ? 0 : LevelsFrom(first) & ~LevelsFrom(last);
}

}  // namespace

MDB_aux_class_values_type MDB_aux_get_class_values(const MDB_aux_info_type* record) {
    return record != nullptr ? record->class_values : MDB_aux_class_values_type{};
}

void MDB_aux_set_class_values(MDB_aux_info_type* record, const MDB_aux_class_values_type& values) {
    if (record != nullptr) record->class_values = values;
}

// The width is that of the largest index, n - 1: 256 records need one byte and 257 need two. With
// no records there is no index, hence 0.
unsigned mdb_get_ndx_fld_sz(uint32_t n) {
    if (n == 0) return 0;
    const uint32_t top = n - 1;
    if (top < 0x100u) return 1;
    if (top < 0x10000u) return 2;
    if (top < 0x1000000u) return 3;
    return 4;
}

int mdb_get_class_flds(MDB_work_area_type* area, uint8_t feature_class, uint16_t type,
                       uint8_t subtype, int* position, MDB_aux_info_type* record) {
    if (area == nullptr || position == nullptr) return 1;
    Cursor reader{area, *position};
    uint8_t header = 0;
    if (int status = reader.Byte(&header); status != 0) return status;
    uint32_t length = 0;
    bool prefixed = false;
    int status = 0;
    // Without bit 7 the header is the whole field and its low bits hold the value. With it, the
    // top three bits are 4 to 7: the first three mean 1 to 3 data bytes, and 7 means a length
    // prefix. Header 0xA3 therefore has two.
    if (header & 0x80) {
        switch ((header >> 5) & 7u) {
            case 4:
                length = 1;
                break;
            case 5:
                length = 2;
                break;
            case 6:
                length = 3;
                break;
            default:
                prefixed = true;
                status = reader.Length(&length);
                break;
        }
    }
    const int32_t data = reader.position;
    // Without a record the call only steps over the field. If the length could not be read, the
    // end is unknown and the caller's position stays as it was.
    if (record == nullptr || status != 0) {
        if (status == 0) *position = data + static_cast<int32_t>(length);
        return status;
    }
    const ClassFieldEntry* entry = nullptr;
    for (const ClassFieldEntry& candidate : s_classFieldTypes) {
        // The test for 32 comes before the shift, which would otherwise be undefined for larger
        // subtypes.
        if (candidate.feature_class == feature_class && candidate.type == type && subtype < 32 &&
            (candidate.subtype_mask >> subtype & 1u) != 0) {
            entry = &candidate;
            break;
        }
    }
    // An unlisted combination is not an error: the record is marked and the position moves past
    // the data, so the next field can still be read.
    if (entry == nullptr) {
        record->kind = kMdbAuxUnsupported;
        *position = data + static_cast<int32_t>(length);
        return 0;
    }
    // Set before decoding, because a decoder may replace it with kMdbAuxUnsupported.
    record->kind = entry->kind;
    status = WithDecoder(area, entry->kind, data, header, length, prefixed, type, subtype, record);
    // On this path the position is left at the start of the data, not after it, so the next field
    // cannot be read from there.
    if (status != 0) {
        *position = data;
        return status;
    }
    *position = data + static_cast<int32_t>(length);
    return 0;
}

int MDB_get_alias_id(MDB_work_area_type* area, int record, int own_label, int* label,
                     unsigned alias_number) {
    if (area == nullptr || label == nullptr) return 1;
    *label = -1;
    mdb_lcl_alias_info_type cursor{};
    if (int status = ParseAliasRecord(area, record, own_label, &cursor); status != 0) return status;
    // The own label, if there is one, is alias 0 and the list continues from 1. Without it, the
    // list itself starts at 0, so no adjustment is made.
    if (own_label != -1) {
        if (alias_number == 0) {
            *label = own_label & 0x3FFFFF;
            return 0;
        }
        --alias_number;
    }
    uint32_t entry = 0;
    // Entries are read one by one because the last-entry mark can end the list early. With an own
    // label, alias number 2 becomes list index 1 and takes two reads; a shorter list returns kEnd
    // and leaves the label at -1.
    for (unsigned i = 0; i <= alias_number; ++i) {
        if (int status = NextAliasEntry(area, &cursor, &entry); status != 0) return status;
    }
    *label = static_cast<int>(entry & 0x3FFFFF);
    return 0;
}

int mdb_get_lcl_alias_info(MDB_work_area_type* area, int record, int own_label,
                           mdb_lcl_alias_info_type* cursor) {
    if (area == nullptr || cursor == nullptr) return 1;
    // Sets up the cursor that mdb_get_lcl_aliases advances; it has to be called once before the
    // first batch.
    return ParseAliasRecord(area, record, own_label, cursor);
}

int mdb_get_lcl_aliases(MDB_work_area_type* area, mdb_lcl_alias_info_type* cursor,
                        mdb_lcl_alias_type* aliases, unsigned room, unsigned* count) {
    // Filled before the arguments are checked, so unused slots hold all ones even when the call
    // fails.
    if (aliases != nullptr && room != 0)
        std::memset(static_cast<void*>(aliases), 0xFF, room * sizeof *aliases);
    if (area == nullptr || cursor == nullptr || aliases == nullptr || count == nullptr || room == 0)
        return 1;
    unsigned n = 0;
    // The own label is handed out first and then marked absent, so a later call with the same
    // cursor does not repeat it.
    if (cursor->label != kMdbLclAbsent) {
        aliases[n++] = {cursor->language, 0, cursor->label};
        cursor->label = kMdbLclAbsent;
    }
    // When the array fills up, the cursor stays at the next entry, so the caller can ask again for
    // the rest. A call that yields nothing returns kEnd, which ends such a loop.
    while (n < room) {
        uint32_t entry = 0;
        const int status = NextAliasEntry(area, cursor, &entry);
        if (status == kEnd) break;
        if (status != 0) {
            *count = n;
            return status;
        }
        aliases[n++] = {static_cast<uint8_t>((entry >> 24) & 0x3F),
                        static_cast<uint8_t>((entry >> 22) & 3), entry & 0x3FFFFF};
    }
    *count = n;
    return n == 0 ? kEnd : 0;
}

int mdb_get_alias_lang_idx(MDB_work_area_type* area, int record, int own_label, unsigned* label,
                           uint8_t* index) {
    if (area == nullptr || label == nullptr || index == nullptr) return 1;
    *label = static_cast<unsigned>(own_label);
    *index = 0;
    // The results already hold the own label and index 0, which stand as the answer if no alias
    // matches; running out of entries is therefore a success.
    const uint8_t language = ReaderLanguage();
    mdb_lcl_alias_info_type cursor{};
    if (int status = ParseAliasRecord(area, record, own_label, &cursor); status != 0) {
        return status == kEnd ? 0 : status;
    }
    if (own_label != -1 && cursor.language == language) return 0;
    // Numbering follows MDB_get_alias_id: the first list entry is 1 when there is an own label and
    // 0 otherwise.
    unsigned number = own_label != -1 ? 1 : 0;
    for (;; ++number) {
        uint32_t entry = 0;
        const int status = NextAliasEntry(area, &cursor, &entry);
        if (status == kEnd) return 0;
        if (status != 0) return status;
        // The language has to match and the two-bit code must be 0 or 1; entries with code 2 or 3
        // are passed over.
        if (((entry >> 24) & 0x3F) == language && ((entry >> 22) & 3) <= 1) {
            *label = entry & 0x3FFFFF;
            *index = static_cast<uint8_t>(number);
            return 0;
        }
    }
}

unsigned mdb_get_alias_idx(MDB_work_area_type* area, int record, int own_label, unsigned label) {
    if (area == nullptr) return 0;
    // Aliases are matched by label offset. Matching them by text as well
    // needs the label-by-offset reader, which this system does not offer.
    mdb_lcl_alias_info_type cursor{};
    // A result of 0 can mean the own label, the first entry of a list without one, no match or a
    // failed read; callers cannot tell these apart.
    if (ParseAliasRecord(area, record, own_label, &cursor) != 0) return 0;
    unsigned number = 0;
    if (own_label != -1) {
        if ((static_cast<unsigned>(own_label) & 0x3FFFFF) == label) return 0;
        number = 1;
    }
    for (;; ++number) {
        uint32_t entry = 0;
        if (NextAliasEntry(area, &cursor, &entry) != 0) return 0;
        // Only the entry is masked to 22 bits, so a label passed with higher bits set matches
        // nothing.
        if ((entry & 0x3FFFFF) == label) return number;
    }
}

unsigned mdb_get_local_field_size_for_index(const Velmarsh::Mdb::LocalFieldInformation& info,
                                            unsigned index) {
    return Code(info.size_codes, index);
}

void mdb_init_lcl_flds(MDB_lcl_field_type* record, uint8_t kind) {
    if (record == nullptr) return;
    record->kind = kind;
    // Kinds 0 and 2 clear members a to d and kind 4 also clears e; for other kinds those five keep
    // their contents. Members f to l are cleared for every kind.
    if (kind == 0 || kind == 2) {
        record->offset_a = record->offset_b = record->offset_c = record->offset_d = kMdbLclAbsent;
    } else if (kind == 4) {
        record->offset_a = record->offset_b = record->offset_c = record->offset_d =
            record->offset_e = kMdbLclAbsent;
    }
    record->offset_f = record->offset_g = record->offset_h = record->offset_i = kMdbLclAbsent;
    record->offset_j = record->offset_k = record->offset_l = kMdbLclAbsent;
}

int mdb_get_lcl_flds(MDB_work_area_type* area, const MDB_aux_table_type* table, int* position,
                     MDB_lcl_field_type* record) {
    if (area == nullptr || table == nullptr || position == nullptr) return 1;
    if (record != nullptr) {
        // Only these four are reset here. The others rely on mdb_init_lcl_flds having run, which
        // also sets the kind that picks the row below.
        record->offset_f = record->offset_g = record->offset_i = record->offset_l = kMdbLclAbsent;
    }
    int32_t at = *position;
    uint32_t present = 0xFFFFFFFFu;
    // Bit 29 of the table's mask says that each record starts with its own presence bits. Without
    // it, every declared field is taken as present.
    if (table->field_mask & (1u << 29)) {
        if (int status = mdb_get_var_fld_size(area->feature_file, &at, &present); status != 0) {
            *position = at;
            return status;
        }
        *position = at;
    }
    // With no record or an unknown kind there is no row, but the fields are still stepped over, so
    // the position ends up after them.
    const int row = record == nullptr   ? -1
                    : record->kind == 0 ? 0
                    : record->kind == 2 ? 1
                    : record->kind == 4 ? 2
                                        : -1;
    unsigned declared = 0;
    for (unsigned field = 0; field <= 28; ++field) {
        if ((table->field_mask >> field & 1u) == 0) continue;
        // Presence bits and size codes are numbered by declared field, not by field number. A mask
        // of 0x25 declares fields 0, 2 and 5 as k 0, 1 and 2, so presence bits 0b101 mean that
        // fields 0 and 5 are stored. An absent field still uses up its number.
        const unsigned k = declared++;
        if (k >= 32 || (present >> k & 1u) == 0) continue;
        const unsigned code = Code(table->size_codes, k);
        // The start of the field, before any length prefix, is what gets recorded, since FieldData
        // reads that prefix again.
        const int32_t field_pos = at;
        int32_t data = 0;
        uint32_t length = 0;
        if (int status = SkipField(area, code, &at, &data, &length); status != 0) return status;
        if (row >= 0) {
            const int8_t member = kFieldMembers[row][field];
            if (member >= 0) {
                *Member(record, member) = static_cast<uint32_t>(field_pos);
            } else if (member == kCombinedK) {
                // The position is kept only for map type 1; for other types the field is passed
                // over.
                if (area->map_type == 1) record->offset_k = static_cast<uint32_t>(field_pos);
            } else if (member == kValueIntoC) {
                // Here the field's value goes into offset_c, not its position. Codes 0 to 2 give
                // the width directly; for code 3 it follows from the label index count, and a
                // count of 0 leaves the member unchanged.
                unsigned width = code < 3 ? code + 1 : 0;
                if (code == 3 && area->label_index_count != 0)
                    width = CountWidth(area->label_index_count);
                if (width > length) width = length;  // never past the field's data
                if (width > 0) {
                    Cursor reader{area, data};
                    uint32_t v = 0;
                    if (int status = reader.Number(width, &v); status != 0) return status;
                    record->offset_c = v;
                }
            } else if (member == kContainer) {
                // The outer position is already past the container, so the call gets the
                // container's start and finds its sub-fields by itself.
                if (int status = get_lcl_container_field(area, table, field_pos, record);
                    status != 0)
                    return status;
            }
        }
        *position = at;
    }
    *position = at;
    return 0;
}

int get_lcl_container_field(MDB_work_area_type* area, const MDB_aux_table_type* table, int position,
                            MDB_lcl_field_type* record) {
    if (area == nullptr || table == nullptr) return 1;
    Cursor reader{area, position};
    uint32_t length = 0;
    if (int status = reader.Length(&length); status != 0) return status;
    if (length == 0) return 1;
    uint32_t mask = 0;
    if (int status = reader.Number(4, &mask); status != 0) return status;
    int32_t at = reader.position;
    for (unsigned sub = 0; sub < 32; ++sub) {
        // Sub-fields follow the four-byte mask in rising bit order. Unlike the outer fields, their
        // size codes are looked up by bit number, so absent ones do not shift the numbering.
        if ((mask >> sub & 1u) == 0) continue;
        const int32_t sub_pos = at;
        int32_t data = 0;
        uint32_t sub_length = 0;
        if (int status =
                SkipField(area, Code(table->container_size_codes, sub), &at, &data, &sub_length);
            status != 0) {
            return status;
        }
        // Each sub-field has to be stepped over, even if unwanted, because the next one is found
        // only from its end.
        if (record == nullptr || record->kind != 4) continue;
        switch (sub) {
            case 0:
                record->offset_j = static_cast<uint32_t>(sub_pos);
                break;
            case 1:
                record->offset_c = static_cast<uint32_t>(sub_pos);
                break;
            case 3:
                record->offset_d = static_cast<uint32_t>(sub_pos);
                break;
            case 4:
                // This one records the data position after any prefix, unlike its neighbours, and
                // only if there are at least two bytes.
                if (sub_length >= 2) record->offset_e = static_cast<uint32_t>(data);
                break;
            default:
                break;
        }
    }
    return 0;
}

int MDB_get_lcl_color_style(MDB_work_area_type* area, int position, uint8_t* colour,
                            uint8_t* style) {
    Velmarsh::Mdb::LineDrawType line;
    if (area == nullptr ||
        !Velmarsh::Mdb::GetGmapLclColorStyle(area, static_cast<uint32_t>(position), &line)) {
        return 1;
    }
    // Either output may be null when the caller wants just the other; on failure neither is
    // written.
    if (colour != nullptr) *colour = line.color;
    if (style != nullptr) *style = line.style;
    return 0;
}

int MDB_get_lcl_fill_style(MDB_work_area_type* area, int position, uint8_t* first, uint8_t* second,
                           uint8_t* third) {
    Velmarsh::Mdb::AreaDrawType fill;
    if (area == nullptr ||
        !Velmarsh::Mdb::GetGmapLclFillStyle(area, static_cast<uint32_t>(position), &fill)) {
        return 1;
    }
    if (first != nullptr) *first = fill.bytes[0];
    // The second and third outputs come from bytes 2 and 1, in that swapped order.
    if (second != nullptr) *second = fill.bytes[2];
    if (third != nullptr) *third = fill.bytes[1];
    return 0;
}

int MDB_get_lcl_pnt_symbol(MDB_work_area_type* area, int position, int* symbol) {
    Velmarsh::Mdb::PointDrawType point;
    if (area == nullptr ||
        !Velmarsh::Mdb::GetGmapLclPntSymbol(area, static_cast<uint32_t>(position), &point)) {
        return 1;
    }
    if (symbol != nullptr) *symbol = static_cast<int>(point.symbol);
    return 0;
}

int MDB_get_lcl_marine_restriction_info(MDB_work_area_type* area, int position,
                                        MDB_lcl_marine_restriction_info_type* info) {
    if (area == nullptr || info == nullptr) return 1;
    *info = {};
    if (position == -1) return 0;
    Cursor reader{};
    uint32_t length = 0;
    if (int status = FieldData(area, position, &reader, &length); status != 0) return status;
    uint32_t f = 0;
    if (int status = reader.Number(3, &f); status != 0) return status;
    // The 24 bits hold a 12-bit code, a 7-bit value, a flag and four presence bits. For 0x281005
    // the code is 5, the value 1 and the flag 1, and bit 21 announces an entry count byte.
    info->restriction_code = static_cast<uint16_t>(f & 0xFFF);
    info->restriction_value = (f >> 12) & 0x7F;
    info->restriction_flag = (f >> 19) & 1;
    struct Optional {
        unsigned bit;
        uint8_t* slot;
    };
    // The table lists the optional bytes in the order they are stored, which is not their bit
    // order; sorting it by bit would put values into the wrong members.
    const Optional optional[] = {{20, &info->extra_b},
                                 {23, &info->extra_a},
                                 {21, &info->entry_count},
                                 {22, &info->entry_width}};
    for (const Optional& o : optional) {
        if ((f >> o.bit & 1u) == 0) continue;
        if (int status = reader.Byte(o.slot); status != 0) return status;
    }
    // Recorded after the optional bytes, so it points just past them; with both count and width
    // zero it stays 0.
    if (info->entry_count != 0 || info->entry_width != 0)
        info->entries_at = static_cast<uint32_t>(reader.position);
    return 0;
}

int MDB_get_nxt_lcl_marine_restriction(MDB_work_area_type* area,
                                       MDB_lcl_marine_restriction_sws_type* cursor,
                                       MDB_lcl_marine_restriction_type* entry) {
    if (area == nullptr || cursor == nullptr || entry == nullptr ||
        cursor->returned >= cursor->total)
        return 1;
    // Counted before the reads, so a failed entry still uses up one of the total, while the
    // position moves only when both reads succeed.
    ++cursor->returned;
    Cursor reader{area, cursor->position};
    if (int status = reader.Byte(&entry->code); status != 0) return status;
    uint32_t v = 0;
    // Each entry is a code byte and a value of one byte if the width flag is 1, otherwise of four.
    if (int status = reader.Number(cursor->width_flag == 1 ? 1 : 4, &v); status != 0) return status;
    entry->value = v;
    cursor->position = reader.position;
    return 0;
}

int MDB_get_lcl_group_info(MDB_work_area_type* area, int position, uint32_t* info) {
    if (area == nullptr || info == nullptr) return 1;
    *info = 0;
    if (position == -1) return 0;
    Cursor reader{};
    uint32_t length = 0;
    if (int status = FieldData(area, position, &reader, &length); status != 0) return status;
    return reader.Number(4, info);
}

int MDB_get_lcl_group_id(MDB_work_area_type* area, int position, uint32_t* id) {
    return MDB_get_lcl_group_info(area, position, id);
}

int MDB_get_lcl_txtfnt(MDB_work_area_type* area, int position, MDB_lcl_txtfnt_type* font) {
    if (area == nullptr || font == nullptr) return 1;
    *font = {};
    if (position == -1) return 0;
    Cursor reader{};
    uint32_t length = 0;
    if (int status = FieldData(area, position, &reader, &length); status != 0) return status;
    uint8_t f = 0, g = 0, h = 0, extra = 0;
    // After a failed read the later ones are skipped and their bytes stay 0. The font is still
    // filled in from what was read, and the status is returned at the end.
    int status = reader.Byte(&f);
    if (status == 0) status = reader.Byte(&g);
    if (status == 0 && (f & 4)) status = reader.Byte(&h);
    if (status == 0 && (f & 0x20)) status = reader.Byte(&extra);
    font->font_extra = extra;
    font->font_flag = f & 1;
    uint32_t v = 256;
    if (f & 2) {
        font->font_size = h;
        font->font_a = g & 0x0Fu;
        font->font_b = (g >> 4) & 3u;
        font->font_c = (g >> 6) & 3u;
        font->font_d = (f & 0x10) ? 0 : 1;
        v = h + 256u;
    } else {
        font->font_size = 0;
        font->font_a = 8;
        font->font_b = font->font_c = 0;
        font->font_d = 0;
    }
    // Bit 3 replaces the plain size with one raised by 256. With f = 0x06 and h = 10 the size is
    // 10; with f = 0x0E it is 266; with bit 1 clear it is 256.
    if (f & 8) font->font_size = v;
    return status;
}

int MDB_get_lcl_hgtdepth(MDB_work_area_type* area, int position, MDB_lcl_hgtdepth_type* value) {
    if (area == nullptr || value == nullptr) return 1;
    *value = {};
    if (position == -1) return 0;
    Cursor reader{};
    uint32_t length = 0;
    if (int status = FieldData(area, position, &reader, &length); status != 0) return status;
    uint8_t header = 0;
    if (int status = reader.Byte(&header); status != 0) return status;
    value->hd_header = header;
    // Header bits 3 and 4 hold the number of value bytes less one, so header 0x10 is followed by
    // three. The whole header is kept for the caller.
    return reader.Number(((header >> 3) & 3u) + 1, &value->hd_value);
}

int MDB_get_lcl_resodisp(MDB_work_area_type* area, int position, uint32_t* mask) {
    if (area == nullptr || mask == nullptr) return 1;
    *mask = 0;
    if (position == -1) return 0;
    Cursor reader{};
    uint32_t length = 0;
    if (int status = FieldData(area, position, &reader, &length); status != 0) return status;
    uint8_t f = 0;
    if (int status = reader.Byte(&f); status != 0) return status;
    const unsigned n = f & 0x1Fu;
    // With bit 7 clear this byte is the whole rule, with a level in its low five bits and an
    // operation in the next two. Byte 0x45 is operation 2 with level 5, which gives levels 0 to 3,
    // or 0x0F.
    if ((f & 0x80) == 0) {
        switch ((f >> 5) & 3u) {
            case 0:
                *mask = ~(1u << n);
                break;
            case 1:
                *mask = 1u << n;
                break;
            case 2:
                *mask = n >= 2 ? LevelsBetween(0, n - 1) : 0;
                break;
            default:
                *mask = LevelsFrom(n);
                break;
        }
        return 0;
    }
    // In the long form n is the number of rule bytes that follow, and at least two are required.
    if (n < 2) return 1;
    uint32_t levels = 0;
    unsigned previous = 0;
    bool in_range = false;
    int status = 0;
    for (unsigned i = 0; i < n; ++i) {
        uint8_t m = 0;
        status = reader.Byte(&m);
        if (status != 0) break;
        const unsigned v = m & 0x1Fu;
        const unsigned op = (m >> 5) & 3u;
        bool opens_range = false;
        switch (op) {
            case 0:
                // Removing a level from a still empty mask starts from all levels, so a list that
                // opens with an exclusion means everything else.
                levels = (levels != 0 ? levels : 0xFFFFFFFFu) & ~(1u << v);
                break;
            case 1:
                levels |= 1u << v;
                break;
            case 2:
                // The first such byte adds the levels from the previous one up to v - 1. Bytes
                // 0x22 0x46 add level 2 and then levels 2 to 5, giving 0x3C.
                if (!in_range) {
                    levels |= LevelsBetween(previous, v);
                    opens_range = true;
                } else {
                    // A second one directly after it leaves a gap instead: a further byte 0x49
                    // clears levels 6 to 8 and adds 9 upwards, giving 0xFFFFFE3C.
                    levels &= ~LevelsBetween(previous, v);
                    levels |= LevelsFrom(v);
                }
                break;
            default:
                // Counts only as the last byte, adding v and all levels above; earlier in the list
                // it merely sets the previous level.
                if (i + 1 == n) levels |= LevelsFrom(v);
                break;
        }
        // True only if this byte opened a range, so any other operation in between ends the
        // pairing.
        in_range = opens_range;
        previous = v;
    }
    *mask = levels;
    return status;
}

int MDB_get_lcl_name_info(MDB_work_area_type* area, int position, MDB_lcl_name_info_type* info) {
    if (area == nullptr || info == nullptr) return 1;
    *info = {};
    if (position == -1) return kEnd;
    Cursor reader{};
    uint32_t length = 0;
    if (int status = FieldData(area, position, &reader, &length); status != 0) return status;
    if (int status = reader.Byte(&info->name_flags); status != 0) return status;
    // Set once the flags are known; a call that fails earlier leaves the reference at 0, not at
    // kMdbLclAbsent.
    info->name_ref = kMdbLclAbsent;
    if (info->name_flags & 0x80) return reader.Number(4, &info->name_ref);
    return 0;
}

int MDB_get_lcl_bp2_data(MDB_work_area_type* area, int position, MDB_lcl_bp2_data_type* data) {
    if (area == nullptr || data == nullptr) return 1;
    *data = {};
    if (position == -1) return 1;
    // This field is read without a length prefix, so its size follows from the header alone. A low
    // byte of 0x0D has the first part, no second part and 3 entries, for 2 + 4 + 12 = 18 bytes.
    Cursor reader{area, position};
    uint32_t v = 0;
    if (reader.Number(2, &v) != 0) return 1;
    data->bp2_header = static_cast<uint16_t>(v);
    const uint8_t f = static_cast<uint8_t>(v & 0xFF);
    if (f & 1) {
        if (reader.Number(4, &data->bp2_a) != 0) return 1;
        data->bp2_has_a = 1;
    }
    if (f & 2) {
        if (reader.Bytes(data->bp2_b, 8) != 0) return 1;
        data->bp2_has_b = 1;
    }
    // Six bits allow up to 63 entries, which bp2_entries has to hold. The count is set before they
    // are read, so after a failure it can exceed the entries filled in.
    data->bp2_count = f >> 2;
    for (unsigned i = 0; i < data->bp2_count; ++i) {
        if (reader.Number(4, &data->bp2_entries[i]) != 0) return 1;
    }
    return 0;
}

int MDB_get_linked_location(MDB_work_area_type* area, int position,
                            MDB_linked_location_type* location) {
    if (area == nullptr || location == nullptr) return 1;
    *location = {};
    if (position == -1) return kEnd;
    Cursor reader{};
    uint32_t length = 0;
    if (int status = FieldData(area, position, &reader, &length); status != 0) return status;
    int status = 0;
    // The loop follows the size of the array in the structure; on a failed read the values before
    // it are kept and the rest stay cleared.
    for (uint32_t& value : location->values) {
        status = reader.Number(4, &value);
        if (status != 0) break;
    }
    return status;
}
