#pragma once
// Unit conversions of the procedural layer. Every quantity is kept in one
// base unit per kind (metres, metres per second, radians, pascals, seconds
// since the engine's epoch 1989-12-31 00:00:00 UTC ...) and converted at the
// edges through one table: an index chooses the entry, the direction says
// whether a value in the entry's unit goes to the base unit (0) or a base
// value comes out in the entry's unit (1).
//
// What destination and source point to depends on the entry: a float for the
// scale, offset and angle entries, a double for the area entries (59 .. 66),
// the records below for the time entries, position pairs (utl_posn_types.h)
// for 23 and 24. Each routine's form is given in utl_cnvt_rtn.h.

#include <cstdint>

#include "engine/platform/cnv/utl_cnvt_indx.h"

// The index of "no conversion": UTL_cnvt refuses it without writing.
constexpr uint8_t UTL_CNVT_NONE = 255;

// A float quantity that has no value.
constexpr float UTL_INVALID_FLOAT = 1e25f;

// Records of the time conversions.
struct date_type {
    uint8_t month;  // 1 .. 12
    uint8_t day;    // 1 .. 31 (to base: counted on from the first of the month)
    uint16_t year;
};

struct time_type {
    int16_t hours;
    uint8_t minutes;
    uint8_t seconds;
};

struct gps_time_type {
    int32_t week;
    int32_t seconds;  // of the week
};

struct gps_precise_time_type {
    int32_t week;
    double seconds;  // of the week
};

struct nmea2k_date_time_type {
    uint16_t days;  // since 1970-01-01
    uint32_t time;  // of the day, in units of 0.0001 s
};

// routine(destination, source, index, direction): false when the value has
// no conversion; see utl_cnvt_rtn.h for what each writes then.
using utl_cnvt_func_type = bool (*)(void* destination, const void* source, uint8_t index,
                                    int direction);

struct utl_cnvt_type {
    uint8_t index;  // the entry's own position
    uint8_t reserved[7];
    const char* name;
    utl_cnvt_func_type routine;
    float factor;
    // Meaning by routine: the full circle of an angle entry (360, 8, 6400),
    // the byte count of a copy entry, the offset of an offset entry.
    int32_t int_field;
};

extern const utl_cnvt_type utl_cnvt_tbl[UTL_CNVT_TBL_SIZE];

// Runs the entry's routine and returns its answer; indices of 255 and above
// return false and write nothing.
bool UTL_cnvt(void* destination, const void* source, uint32_t index, int direction);
