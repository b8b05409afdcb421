#pragma once
// The extra data of a feature record in the feature sub-file: its class
// field (one typed attribute chosen by class, type and subtype), its alias
// record (further names) and its local fields (optional attributes declared
// per record kind by a field table, collected as file positions and read by
// small accessors).
//
// Status: 0 success, 1 a malformed or absent field, 3 no such item, else the
// file layer's error. Positions are byte positions in the feature sub-file.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_aux_info.h"

struct MDB_work_area_type;

// The values of the class-field kinds filled here rather than by the marine
// field decoders (5, 10, 12, 14, 15 and 16) live in the field record's
// class_values member (mdb_aux_info.h); these two calls read and write them.
MDB_aux_class_values_type MDB_aux_get_class_values(const MDB_aux_info_type* record);
void MDB_aux_set_class_values(MDB_aux_info_type* record, const MDB_aux_class_values_type& values);

// Reads the class field at *position of a feature of class, type and
// subtype into record (null: the field is only skipped). On success
// *position moves past the field; a field the table does not know is kind 1.
int mdb_get_class_flds(MDB_work_area_type* area, uint8_t feature_class, uint16_t type,
                       uint8_t subtype, int* position, MDB_aux_info_type* record);

// Bytes of an index below n: 0 for n = 0, else the byte length of n - 1.
unsigned mdb_get_ndx_fld_sz(uint32_t n);

// An alias cursor: the feature's own label (-1 once used or when absent) and
// the next list entry (-1 after the last).
struct mdb_lcl_alias_info_type {
    uint8_t language;
    uint32_t label;
    uint32_t list_pos;
    uint32_t end;
};

struct mdb_lcl_alias_type {
    uint8_t language;
    uint8_t alias_kind;
    uint32_t label;
};

// Alias number 0 is the own label when one is given, else the first list
// entry. Record position and own label may be -1. *label gets the 22-bit
// label offset, or -1 with status 3 when there is no such alias.
int MDB_get_alias_id(MDB_work_area_type* area, int record, int own_label, int* label,
                     unsigned alias_number);
int mdb_get_lcl_alias_info(MDB_work_area_type* area, int record, int own_label,
                           mdb_lcl_alias_info_type* cursor);
// Up to room aliases from the cursor, own label first; the cursor keeps its
// place. 3 when no alias is left.
int mdb_get_lcl_aliases(MDB_work_area_type* area, mdb_lcl_alias_info_type* cursor,
                        mdb_lcl_alias_type* aliases, unsigned room, unsigned* count);
// The first alias in the reader's language; the own label and 0 when none.
int mdb_get_alias_lang_idx(MDB_work_area_type* area, int record, int own_label, unsigned* label,
                           uint8_t* index);
// The number of the alias whose label offset is label; 0 when none is.
unsigned mdb_get_alias_idx(MDB_work_area_type* area, int record, int own_label, unsigned label);

// The field table of one record kind.
struct MDB_aux_table_type {
    // Bit j: local field j (0 to 28) is declared; bit 29: records start with
    // a presence header.
    uint32_t field_mask;
    // 2-bit size codes of the declared fields in order, 16 a word, lowest
    // bits first: 0, 1, 2 mean 1, 2, 3 bytes; 3 a length prefix.
    uint32_t size_codes[2];
    // 2-bit size codes of the 32 container sub-fields by sub-field number.
    uint32_t container_size_codes[2];
};

namespace Velmarsh::Mdb {
// Size codes of local fields, as a field table carries them.
struct LocalFieldInformation {
    uint32_t size_codes[2] = {};
};
}  // namespace Velmarsh::Mdb

// The size code of the index-th declared field.
unsigned mdb_get_local_field_size_for_index(const Velmarsh::Mdb::LocalFieldInformation& info,
                                            unsigned index);

inline constexpr uint32_t kMdbLclAbsent = 0xFFFFFFFFu;

// Positions of one record's local fields; 0xFFFFFFFF when absent.
struct MDB_lcl_field_type {
    uint8_t kind;  // 0, 2 or 4
    uint32_t offset_a, offset_b, offset_c, offset_d, offset_e, offset_f;
    uint32_t offset_g, offset_h, offset_i, offset_j, offset_k, offset_l;
};

void mdb_init_lcl_flds(MDB_lcl_field_type* record, uint8_t kind);
// Walks the local-field record at *position; record may be null. *position
// ends after the record.
int mdb_get_lcl_flds(MDB_work_area_type* area, const MDB_aux_table_type* table, int* position,
                     MDB_lcl_field_type* record);
int get_lcl_container_field(MDB_work_area_type* area, const MDB_aux_table_type* table, int position,
                            MDB_lcl_field_type* record);

struct MDB_lcl_marine_restriction_info_type {
    uint16_t restriction_code;   // 12 bits
    uint32_t restriction_value;  // 7 bits
    uint8_t restriction_flag;
    uint8_t extra_a;
    uint8_t extra_b;
    uint8_t entry_count;
    uint8_t entry_width;
    uint32_t entries_at;
};

// A walk over restriction entries: set from the info record.
struct MDB_lcl_marine_restriction_sws_type {
    uint8_t total;
    uint8_t width_flag;  // 1: one-byte values, else four
    int32_t position;
    uint8_t returned;
};

struct MDB_lcl_marine_restriction_type {
    uint8_t code;
    uint32_t value;
};

struct MDB_lcl_txtfnt_type {
    uint32_t font_a;
    uint32_t font_b;
    uint32_t font_c;
    uint8_t font_d;
    uint32_t font_size;
    uint8_t font_flag;
    uint8_t font_extra;
};

struct MDB_lcl_hgtdepth_type {
    uint32_t hd_header;
    uint32_t hd_value;
};

struct MDB_lcl_name_info_type {
    uint8_t name_flags;
    uint32_t name_ref;  // -1 when absent
};

struct MDB_lcl_bp2_data_type {
    uint16_t bp2_header;
    uint8_t bp2_has_a;
    uint32_t bp2_a;
    uint8_t bp2_has_b;
    uint8_t bp2_b[8];
    uint8_t bp2_count;
    uint32_t bp2_entries[63];
};

struct MDB_linked_location_type {
    uint32_t values[3];
};

// Accessors of local fields at a position (-1: the field is absent).
int MDB_get_lcl_color_style(MDB_work_area_type* area, int position, uint8_t* colour,
                            uint8_t* style);
int MDB_get_lcl_fill_style(MDB_work_area_type* area, int position, uint8_t* first, uint8_t* second,
                           uint8_t* third);
int MDB_get_lcl_pnt_symbol(MDB_work_area_type* area, int position, int* symbol);
int MDB_get_lcl_marine_restriction_info(MDB_work_area_type* area, int position,
                                        MDB_lcl_marine_restriction_info_type* info);
int MDB_get_nxt_lcl_marine_restriction(MDB_work_area_type* area,
                                       MDB_lcl_marine_restriction_sws_type* cursor,
                                       MDB_lcl_marine_restriction_type* entry);
int MDB_get_lcl_group_info(MDB_work_area_type* area, int position, uint32_t* info);
int MDB_get_lcl_group_id(MDB_work_area_type* area, int position, uint32_t* id);
int MDB_get_lcl_txtfnt(MDB_work_area_type* area, int position, MDB_lcl_txtfnt_type* font);
int MDB_get_lcl_hgtdepth(MDB_work_area_type* area, int position, MDB_lcl_hgtdepth_type* value);
// Bit k of *mask: the feature shows at display level k.
int MDB_get_lcl_resodisp(MDB_work_area_type* area, int position, uint32_t* mask);
int MDB_get_lcl_name_info(MDB_work_area_type* area, int position, MDB_lcl_name_info_type* info);
int MDB_get_lcl_bp2_data(MDB_work_area_type* area, int position, MDB_lcl_bp2_data_type* data);
int MDB_get_linked_location(MDB_work_area_type* area, int position,
                            MDB_linked_location_type* location);
