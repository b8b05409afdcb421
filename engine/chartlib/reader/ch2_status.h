#pragma once
// Status codes of the chart record readers. A code whose top four bits are 0
// is an error; bit 28 (0x1000xxxx) reports an outcome that is no error (end of
// a list, nothing found, more to follow). Callers test code & 0xF0000000.
// A read failure of the chart file never leaves a status-code function as an
// exception: it is CH2_ERR_READ (also for the searches and the blue-pages
// directory), BP_ERR_READ for the port services and the tide queries,
// AP_ERR_READ for the aerial-photo index.

#include <cstdint>

inline constexpr uint32_t CH2_SUCCESS = 0x80000000u;

inline constexpr uint32_t CH2_ERR_NO_MAP_INDEX = 0x8101u;    // map index record missing
inline constexpr uint32_t CH2_ERR_LATITUDE = 0x8105u;        // map latitude out of range
inline constexpr uint32_t CH2_ERR_LONGITUDE = 0x8106u;       // map longitude out of range
inline constexpr uint32_t CH2_ERR_INFO_TOO_SHORT = 0x8109u;  // chart information record too short
inline constexpr uint32_t CH2_ERR_ZERO_DIVISOR = 0x810Bu;    // zero scale or map without size
inline constexpr uint32_t CH2_ERR_NO_MAP_ROOM = 0x8118u;   // no room for maps, or not a map header
inline constexpr uint32_t CH2_ERR_NO_LAYER = 0x8119u;      // feature walk without an opened layer
inline constexpr uint32_t CH2_ERR_NOT_RELATION = 0x811Au;  // feature is not a relation record
// A record chain that does not move forward (a continuation or skip offset
// that points back), or a record part that runs past the end of its record.
inline constexpr uint32_t CH2_ERR_CORRUPT_RECORD = 0x81F0u;
// The chart file could not be positioned or read where a record said to look
// (an offset past the end of a truncated file, a file that cannot be opened).
inline constexpr uint32_t CH2_ERR_READ = 0x81F1u;

inline constexpr uint32_t CH2_MORE_DATA = 0x10008103u;  // buffer or table full, more follows
inline constexpr uint32_t CH2_NO_CHART_INFO =
    0x1000810Cu;  // no chart information / product id above 2
inline constexpr uint32_t CH2_NOT_A_CHART =
    0x1000810Du;  // presence mark missing / no entry of the chart
inline constexpr uint32_t CH2_END_OF_LAYERS = 0x10008110u;
inline constexpr uint32_t CH2_END_OF_FEATURES = 0x10008111u;
inline constexpr uint32_t CH2_SEGMENT_END =
    0x10008112u;  // segment ended, next entry has bit 31 clear
inline constexpr uint32_t CH2_NOT_SUPPORTED = 0x10008120u;
inline constexpr uint32_t CH2_NOT_A_FEATURE =
    0x1000812Bu;  // identifier names a deleted or non-feature record

inline constexpr bool ch2_IsError(uint32_t status) { return (status & 0xF0000000u) == 0; }
