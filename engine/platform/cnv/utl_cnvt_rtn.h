#pragma once
// The routines of the conversion table, each called as
// routine(destination, source, index, direction) with direction 0 towards the
// base unit and any other direction away from it unless said below. They read
// the entry's factor and integer field from utl_cnvt_tbl[index].

#include <cstdint>

// float -> float: v * factor, or v / factor.
bool utl_scle_float(void* destination, const void* source, uint8_t index, int direction);
// double -> double: v * factor, or v / factor.
bool utl_scle_double(void* destination, const void* source, uint8_t index, int direction);
// Copies the integer field's number of bytes (4 or 8).
bool utl_copy(void* destination, const void* source, uint8_t index, int direction);
// An unsupported conversion: copies one float and returns false.
bool stub(void* destination, const void* source, uint8_t index, int direction);
// float: v * factor - offset, or (v + offset) / factor.
bool utl_scle_float_offset(void* destination, const void* source, uint8_t index, int direction);
// float: factor * (v - offset), or v / factor + offset.
bool utl_offset_float_scle(void* destination, const void* source, uint8_t index, int direction);

// Angles, float. To base: radians wrapped once into (-pi, pi].
// From base: in field units within [0, full circle).
bool utl_cnvt_angle(void* destination, const void* source, uint8_t index, int direction);
// From base: in field units within [-180, 180).
bool utl_cnvt_angle_plus_minus_180(void* destination, const void* source, uint8_t index,
                                   int direction);
// From base: the angle taken in [0, 2 pi) and scaled into field units.
bool utl_cnvt_unsgn_angle(void* destination, const void* source, uint8_t index, int direction);

// Celsius <-> Fahrenheit (38) or kelvin (78), float.
bool utl_cnvt_temp(void* destination, const void* source, uint8_t index, int direction);

// Positions: posn_type (doubles) or sposn_type (floats) in radians to
// scposn_type_ semicircles (direction 0) and back. Not-a-number or infinite
// radians are refused without writing.
bool utl_cnvt_posn(void* destination, const void* source, uint8_t index, int direction);
bool utl_cnvt_sposn(void* destination, const void* source, uint8_t index, int direction);
// One angle: int32 semicircles to float radians (direction 0), float radians
// to int32 semicircles (otherwise).
bool utl_cnvt_sc(void* destination, const void* source, uint8_t index, int direction);
// Direction unused: 47 int32 semicircles -> double radians,
// 48 double radians -> int32 semicircles.
bool utl_cnvt_sc_drad(void* destination, const void* source, uint8_t index, int direction);
// Direction unused: 142 int32 NMEA 2000 coordinate (1e-7 degree) ->
// int32 semicircles, 143 the reverse.
bool utl_cnvt_n2k_sc(void* destination, const void* source, uint8_t index, int direction);
// NMEA 2000 latitude / longitude field (int32 for 105 and 106, int64 for 120
// and 121) to double radians (direction 0), and back.
bool utl_cnvt_n2k_lat(void* destination, const void* source, uint8_t index, int direction);
bool utl_cnvt_n2k_long(void* destination, const void* source, uint8_t index, int direction);

// Fuel economy, float, base metres per cubic metre. A zero litres-per-distance
// value has no economy: UTL_INVALID_FLOAT and false.
bool utl_cnvt_fuel_econ(void* destination, const void* source, uint8_t index, int direction);

// Time. The base is the engine's date-time, unsigned 32-bit seconds since
// 1989-12-31 00:00:00 UTC, except where said.
// 71: unsigned 32-bit Unix seconds. Refused (false, nothing written) before
// the engine's epoch, and from base when the Unix time would not fit 32 bits.
bool utl_cnvt_unix_epoch(void* destination, const void* source, uint8_t index, int direction);
// 145: unsigned 32-bit days since 1970-01-01; refused values write 0.
bool utl_cnvt_unix_day(void* destination, const void* source, uint8_t index, int direction);
// 41 time of day (base: the date-time), 42 duration (base: signed 32-bit
// seconds), both as time_type.
bool utl_cnvt_time_type(void* destination, const void* source, uint8_t index, int direction);
// 43: date_type; a date it cannot represent writes all bits set.
bool utl_cnvt_date_type(void* destination, const void* source, uint8_t index, int direction);
// 44 (10-bit week) and 45 (full week): gps_time_type.
bool utl_cnvt_gps_time(void* destination, const void* source, uint8_t index, int direction);
// 127: nmea2k_date_time_type; refused values write zeros.
bool utl_cnvt_nmea2k_time(void* destination, const void* source, uint8_t index, int direction);
// 144: nmea2k_date_time_type to gps_precise_time_type, to base only.
bool utl_cnvt_nmea2k_precise_time(void* destination, const void* source, uint8_t index,
                                  int direction);
