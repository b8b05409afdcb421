#pragma once
// The map directory of a chart file: the map headers (type 17) that its map
// index record (type 4, an array of 32-bit absolute offsets) points at,
// loaded into memory for map selection.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"

struct MapDirectory2_tag {
    ViewCorners_tag extent;   // cleared to 20038300, 20038300, -20038300, -20038300
    uint16_t upperLevel;      // highest upper level bound read (cleared to 0)
    uint16_t lowestLevel;     // lowest map level read (cleared to 18)
    int32_t count;            // number of entries
    int32_t chartId;          // chart of the last load (cleared to -1)
    MapHeader2_tag* entries;  // owned by the directory (malloc'ed)
    uint16_t key;             // ordering key set by the chart registry
};

// The record context of the chart whose maps are loaded: only its chart id
// (first field) is used.
using ChartRef2_tag = RecordContext2_tag;

uint32_t ch2_ClearMapDirectory(MapDirectory2_tag* dir);
// Appends the maps of one chart (takes the cache lock). With `filter` non-zero
// maps of map level above 7 are dropped. *count receives the number of
// entries. The map index length is bounded by the file before anything is
// allocated (0x8118 when it cannot fit).
uint32_t ch2_LoadMapsWithFilter(const ChartRef2_tag* chart, MapDirectory2_tag* dir, int* count,
                                int filter);
uint32_t ch2_LoadMapDirectory(const ChartRef2_tag* chart, MapDirectory2_tag* dir, int* count);
uint32_t ch2_FreeMapDirectory(MapDirectory2_tag* dir);
// Removes the run of entries of chartId starting at its first entry;
// 0x1000810D when there is none.
uint32_t ch2_ReleaseMaps(MapDirectory2_tag* dir, int chartId);
// Clears the directory and loads the maps of each of the n charts in order.
uint32_t ctk2r_InitMapDirectory(MapDirectory2_tag* dir, const ChartRef2_tag* charts, int n,
                                int* count);
// Reads the map header record at the context's position into `entry`. Scale
// values of 0 (or too large for the fine map units) give 0x810B.
uint32_t ch2_ReadMapHeader(RecordContext2_tag* ctx, int mapIndex, MapHeader2_tag* entry);
