#pragma once
// Tide, current and tidal-stream records of a map: the prediction records a
// station feature carries in the feature sub-file, and the station records
// they refer to in the tide section of the label sub-file. Values are handed
// over as stored; 12-bit angles become 32-bit turn angles (2^32 a turn).
//
// The records are plain structures (they also live in the union of the
// class-field record); value-initialise them ({}) before use.
//
// Status: 0 success, 3 no such record (absent reference, offset outside the
// tide section, wrong feature type or subtype, no such table, end of a
// list), 1 malformed, else a read error.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_file.h"

struct MDB_work_area_type;

inline constexpr uint32_t kMdbNoStation = 0xFFFFFFFFu;

struct MDB_tide_ref_info_type {
    uint32_t offset;      // in: the record's offset in the tide section
    int32_t time_offset;  // minutes
    uint16_t value;
    uint8_t header_length;  // 3 or 4
};

struct MDB_current_ref_info_type {
    uint32_t offset;
    int32_t time_offset;
    int16_t value;
    uint8_t header_length;
    uint32_t direction_flag;   // 0x80000000 when set
    uint32_t direction_angle;  // turn angle
};

struct MDB_tide_constituent_type {
    uint32_t phase;  // turn angle
    uint8_t number;
    uint32_t amplitude;
    int32_t value;          // 0 when absent
    uint32_t second_angle;  // the station's direction angle when absent
    int32_t position;       // of the next entry in the section; -1 at the end
    uint32_t station_direction;
};

struct MDB_simp_tide_ref_info_type {
    uint32_t offset;
    int32_t time_offset;
    uint16_t base;
    uint16_t flags;
    uint32_t angles[6];
    uint32_t amplitudes[4];
    uint16_t shallow_coefficients[2];
    uint32_t standard_station;
    uint8_t seasonal_control;
    uint8_t shallow_control;
    uint8_t shallow_table_at;  // offsets within the record
    uint8_t seasonal_table_at;
};

struct MDB_tide_pred_info_type {
    uint32_t reference;
    int16_t time_differences[2];
    uint16_t ratios[2];
    int16_t height_differences[2];
    int32_t time_offset;
};

struct MDB_current_pred_info_type {
    uint32_t reference;
    uint16_t kind;  // 2 or 0
    int16_t base_time_difference;
    int16_t time_differences[3];
    uint16_t ratios[2];
    uint16_t directions[2];
    int32_t time_offset;
};

struct MDB_tidal_stream_pred_info_type {
    uint32_t reference;  // the port
    uint16_t rates_a[13];
    uint16_t rates_b[13];
    uint16_t directions_a[13];
    uint16_t directions_b[13];
    int32_t levels[4];
    uint16_t flags;  // bits 0-1 kept
    // Filled when flags is non-zero: the port's simplified-harmonic record;
    // else the port's default harmonic-tide prediction.
    MDB_simp_tide_ref_info_type port;
    MDB_tide_pred_info_type port_prediction;
};

// The width of station references for a tide section of this length: 1, 2,
// 3 bytes, or 0 beyond 2^24 bytes.
unsigned mdb_get_ref_id_field_sz(uint32_t section_length);

int MDB_get_tide_ref_info(MDB_work_area_type* area, MDB_tide_ref_info_type* record);
int MDB_get_current_ref_info(MDB_work_area_type* area, MDB_current_ref_info_type* record);

// The constituents of a station: offset and header length of its reference
// record, and its direction angle (0 for tide stations).
int MDB_get_1st_tide_constituent(MDB_work_area_type* area, uint32_t station_offset,
                                 uint8_t header_length, uint32_t direction_angle,
                                 MDB_tide_constituent_type* iterator);
int MDB_get_nxt_tide_constituent(MDB_work_area_type* area, MDB_tide_constituent_type* iterator);

int MDB_get_simp_tide_ref_info(MDB_work_area_type* area, MDB_simp_tide_ref_info_type* record);
int MDB_get_simp_tide_fswc(MDB_work_area_type* area, const MDB_simp_tide_ref_info_type* record,
                           unsigned index, int32_t* value, int32_t* divisor);
int MDB_get_simp_tide_seas_const(MDB_work_area_type* area, MDB_simp_tide_ref_info_type* record,
                                 unsigned month, unsigned selector, int32_t* value,
                                 int32_t* divisor);
int MDB_get_simp_tide_seas_ml_corr(MDB_work_area_type* area, int32_t table_offset, unsigned month,
                                   int32_t* value, int32_t* divisor);

// Prediction readers on the feature sub-file: the record at position of a
// feature of this type and subtype; unread counts the field's bytes still
// unread and is lowered by what is read.
int MDB_get_simp_tide_pred_info(const MDB_file_handle& file, int32_t position, uint16_t type,
                                uint16_t subtype, uint32_t* reference, uint32_t* unread,
                                unsigned width);
int MDB_get_tide_pred_info(const MDB_file_handle& file, int32_t position, uint16_t type,
                           uint16_t subtype, MDB_tide_pred_info_type* record, uint32_t* unread,
                           unsigned width);
int MDB_get_current_pred_info(const MDB_file_handle& file, int32_t position, uint16_t type,
                              uint16_t subtype, uint8_t header, MDB_current_pred_info_type* record,
                              uint32_t* unread, unsigned width);
int MDB_get_tidal_stream_pred_info(MDB_work_area_type* area, const MDB_file_handle& file,
                                   int32_t position, uint16_t type, uint16_t subtype,
                                   MDB_tidal_stream_pred_info_type* record, uint32_t* unread,
                                   unsigned width);

// Fills missing hours (511 directions, 9999 rates) from their neighbours;
// 1 when the table is usable, 0 when all 13 are missing.
int ExamineArray(unsigned short values[13], bool directions);
