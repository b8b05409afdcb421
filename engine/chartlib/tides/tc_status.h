#pragma once
// Result codes of the tide, current, sun and moon predictor. Like the rest of
// the chart library: top four bits 8 success, 1 an outcome that is no error
// (nothing to report, value missing), 0 an error.

#include <cstdint>

inline constexpr uint32_t TC_OK = 0x80000000u;
inline constexpr uint32_t TC_NO_CURRENT_SERVICE =
    0x10011u;  // daily currents: port has no current service
inline constexpr uint32_t TC_SECONDARY_TIME =
    0x10018u;  // Admiralty secondary time fits no interval
inline constexpr uint32_t TC_ALTITUDE_SEARCH = 0x1001Cu;  // solar or lunar altitude search failed
inline constexpr uint32_t TC_IMPOSSIBLE =
    0x1001Du;  // event type, current kind, reference values, direction
inline constexpr uint32_t TC_RECORD_TOO_LONG = 0x1001Eu;  // more than 150 constituents
inline constexpr uint32_t TC_UNSUPPORTED = 0x1001Fu;      // method or current kind
inline constexpr uint32_t TC_DATE_CONVERSION = 0x10021u;
inline constexpr uint32_t TC_WRONG_REFERENCE = 0x10023u;  // reference station of the wrong method
inline constexpr uint32_t TC_BAD_STEP = 0x10024u;  // step 0, step < 0 or output capacity too small
inline constexpr uint32_t TC_DATE_RANGE =
    0x10025u;  // time outside the prediction tables (2000-01-01 .. 2051-01-14)
inline constexpr uint32_t TC_NO_DATA = 0x10010017u;
inline constexpr uint32_t TC_NO_SUNRISE = 0x10010018u;
inline constexpr uint32_t TC_NO_SUNSET = 0x10010019u;
inline constexpr uint32_t TC_NO_SUN_EVENTS = 0x1001001Au;
inline constexpr uint32_t TC_NO_MOONRISE = 0x1001001Bu;
inline constexpr uint32_t TC_NO_MOONSET = 0x1001001Cu;
inline constexpr uint32_t TC_NO_MOON_EVENTS = 0x1001001Du;
inline constexpr uint32_t TC_DATE_TOO_EARLY = 0x1001001Eu;  // before 2000-02-01
inline constexpr uint32_t TC_STREAM_OFFSETS =
    0x1001001Fu;                                         // Admiralty stream event hours not found
inline constexpr uint32_t TC_STREAM_FLAT = 0x10010021u;  // Admiralty stream spring rates all equal

inline constexpr bool tc_IsError(uint32_t status) { return (status & 0xF0000000u) == 0; }
