#pragma once
// The chart information record (type 16) at the start of every chart file:
// a valid record with a 2-byte length whose body starts at file offset 4
// with the presence mark 0x081273AB and is at least 130 bytes long.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"

inline constexpr uint32_t kChartPresenceMark = 0x081273ABu;
inline constexpr uint32_t kChartInfoMinBody = 130;

// The fields of the record body from body offset 4 on, in file order; words
// widened to 32 bits except those at body offsets 15, 17, 23 and 86. Field
// names give the body offset of those no reader here interprets.
struct EChartInfo2_tag {
    uint8_t byte4;
    uint32_t word5;
    uint32_t value7;
    uint32_t word11;
    uint32_t nameTextId;  // 13: text resource id of the chart's name
    uint16_t word15;      // reported by the chart registry with name and date
    uint16_t word17;
    uint32_t word19;
    uint32_t word21;
    uint16_t prodSpec;  // 23: bits 0..14 the product code (which chart product line), bit 15 a flag
    char editionDate[9];      // 25: yyyymmdd, NUL added
    char text33[9];           // 33: 8 characters, NUL added
    ViewCorners_tag extents;  // 41: chart extents, map metres
    uint32_t words57[11];
    uint8_t byte79;
    uint32_t word80;
    uint32_t word82;
    uint8_t byte84;
    uint8_t byte85;
    uint16_t word86;
    uint32_t values88[7];
    uint32_t word116;
    uint32_t value118;
    uint32_t word122;
};

// 0x80000000 when the 32-bit value at file offset 4 is the presence mark,
// else 0x1000810D. Needs the cache lock.
uint32_t ch2_ChartPresence(uint32_t chartId);
// Takes the cache lock. Presence check, then the first record (or, when it is
// deleted, the first valid type-16 record): 0x1000810C when none, 0x8109 when
// its body is shorter than 130 bytes, else fills `info`.
uint32_t ch2_ChartInfo(uint32_t chartId, EChartInfo2_tag* info);
// Same record search without presence check and without locking; reads the
// four extents at body offset 41.
uint32_t ch2_ChartExtents(uint32_t chartId, ViewCorners_tag* rect);
// id = the product code (prodSpec & 0x7FFF); 0x1000810C when above 2.
uint32_t ch2_GetProdSpecID(const EChartInfo2_tag* info, short* id);
// Sets 0 and returns 0x10008120 (not supported).
uint32_t ch2_GetProdSpecCSPresence(const EChartInfo2_tag* info, int* present);

// Fills `info` from the body bytes of a chart information record starting at
// body offset 4 (`body` holds at least kChartInfoMinBody bytes from body
// offset 0). Shared with the chart registry's header reader.
void ch2_DecodeChartInfoBody(const uint8_t* body, EChartInfo2_tag* info);
