#pragma once
// The class-field record: one extra attribute of a map feature, as the
// class-field reader and the field decoders hand it out, and as the light
// iterators and the nearest-area search take it. `kind` says which member
// set of the union is meaningful.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_tide.h"

// Values of MDB_aux_info_type::kind.
enum : uint8_t {
    kMdbAuxUnsupported = 1,
    kMdbAuxDepth = 2,
    kMdbAuxHeight = 3,
    kMdbAuxColourStyle = 4,
    kMdbAuxHeaderValue = 5,
    kMdbAuxRecommendedRoute = 6,
    kMdbAuxLight = 7,
    kMdbAuxBuoy = 8,
    kMdbAuxIsolatedDanger = 9,
    kMdbAuxChartId = 11,
    kMdbAuxDepthPair = 13,
    kMdbAuxMarineRoute = 17,
    kMdbAuxSimpleTide = 18,
    kMdbAuxTidalStream = 19,
    kMdbAuxHarmonicTide = 20,
    kMdbAuxHarmonicCurrent = 21,
    kMdbAuxTextOffset = 22,
    kMdbAuxPhoto = 23,
    kMdbAuxNoFeature = 255,
};

// The 24-bit references below are held as signed words; -1 when absent.
inline constexpr int32_t kMdbNoReference = -1;

// Kinds 5, 10, 12, 14, 15 and 16, filled by the class-field reader.
struct MDB_aux_class_values_type {
    uint8_t small_value;    // kind 5
    uint32_t ext_value;     // kind 10
    uint32_t packed_value;  // kind 12
    uint32_t label_ref;     // kind 14: a label offset, or data position | 0x80000000
    // kind 15, a short photo reference
    uint8_t pr_flag_a;
    uint8_t pr_flag_b;
    uint32_t pr_index;
    uint32_t pr_high;
    uint8_t pr_byte;
    uint32_t pr_end_at;
    // kind 16, a long photo reference
    uint8_t ps_code_a;
    uint8_t ps_code_b;
    uint32_t ps_index;
    uint32_t ps_value_1;
    uint32_t ps_value_2;
    uint32_t ps_value_3;
    uint32_t ps_value_4;
};

struct MDB_aux_info_type {
    uint8_t kind;
    union {
        struct {  // kinds 2, 3, 13
            uint8_t dh_units;
            int32_t dh_value;
            int32_t dh_value2;  // the upper value of a pair
            uint8_t dh_extra;
        };
        struct {  // kind 4
            uint8_t cl_colour;
            uint8_t cl_style;
            uint8_t cl_style2;
        };
        struct {  // kind 6
            uint16_t rr_number;
            uint8_t rr_kind;
            uint8_t rr_has_a;
            uint8_t rr_has_b;
            uint16_t rr_value_a;
            uint16_t rr_value_b;
            uint8_t rr_code_c;  // 8 unless the field says otherwise
            uint8_t rr_code_d;
        };
        struct {  // kind 7
            uint8_t lt_type;
            uint8_t lt_code_a;
            uint8_t lt_code_b;
            uint8_t lt_flag;
            uint32_t lt_value_c;
            uint32_t lt_value_d;
            uint16_t lt_value_e;
            uint16_t lt_bearing;  // 12 significant bits; 0xFFFF when absent
            int32_t lt_ref1;
            int32_t lt_ref2;
            int32_t lt_ref3;
            uint8_t lt_code_f;
            uint8_t lt_colour;
            uint8_t lt_range;
            uint32_t lt_sectors_at;  // file offset of the sector list; 0 when none
            uint32_t lt_colours_at;  // file offset of the per-sector colour nibbles; 0 when none
            uint8_t lt_phase_count;
            uint32_t lt_phases_at;  // file offset of the phase list
        };
        struct {  // kind 8
            uint8_t by_type;
            uint8_t by_shape;
            uint8_t by_code;
            uint8_t by_flag;
            int32_t by_ref1;
            int32_t by_ref2;
            int32_t by_ref3;  // also receives a ninth bit
            uint16_t by_value;
            uint8_t by_phase_count;
            uint32_t by_phases_at;
        };
        struct {  // kind 9
            uint8_t id_code;
            uint8_t id_kind;
            uint8_t id_units;
            uint32_t id_value;
            uint8_t id_extra;
        };
        MDB_aux_class_values_type class_values;  // kinds 5, 10, 12, 14, 15, 16
        uint32_t chart_id;                       // kind 11
        uint32_t route_id;                       // kind 17
        struct {                                 // kind 18
            uint32_t simple_tide_reference;
            int32_t simple_tide_trailing_ref;
        };
        struct {  // kind 19
            MDB_tidal_stream_pred_info_type tidal_stream;
            int32_t tidal_stream_trailing_ref;
        };
        struct {  // kind 20
            MDB_tide_pred_info_type harmonic_tide;
            int32_t harmonic_tide_trailing_ref;
        };
        struct {  // kind 21
            MDB_current_pred_info_type harmonic_current;
            int32_t harmonic_current_trailing_ref;
        };
        struct {  // kind 22, in 32-bit map units
            int32_t text_dx;
            int32_t text_dy;
        };
        struct {  // kind 23
            uint8_t photo_flag;
            uint32_t photo_high;
            uint32_t photo_id;
        };
    };
};

// Clears every member but kind, as a decoder does before it fills the record.
void MDB_aux_clear(MDB_aux_info_type* record);

// A little-endian 24-bit reference as a signed word: all ones (the absent
// reference) reads as -1, any other value as itself.
int32_t MDB_aux_ref24(const uint8_t bytes[3]);
