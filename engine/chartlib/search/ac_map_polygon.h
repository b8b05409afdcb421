#pragma once
// Choosing the maps that cover a polygon (a route corridor) and fitting a map
// context to each, so that the hazard search can walk their layers. The maps
// are taken from in-memory map directories; nothing here reads a file or
// locks. Map selection writes the chart id field of the directory entries it
// takes, so the directories must not be shared with a concurrent reader of
// those fields.

#include <cstdint>

#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/search/ac_polygon.h"

inline constexpr int kAcMaxPolygonMaps = 15;

struct ac_map_list_tag {
    int32_t count;
    int32_t pending;                          // 0 once the list is complete
    MapContext2_tag maps[kAcMaxPolygonMaps];  // sorted by map level, ascending
};

// Up to 15 maps of the directories (in order) whose rectangle may meet the
// polygon's box and whose map level is at least minMapLevel, sorted by map
// level (stable). The list ends at the first map that contains every polygon
// point. Every map context is then fitted to the polygon; the first fitting
// error is returned and the later maps stay unfitted. AC_ERR_EMPTY_POLYGON
// for a polygon without points; a polygon that no map covers gives count 0.
uint32_t ac_SelectMapsByPolygon(MapDirectory2_tag* directories, int directoryCount,
                                const ac_polygon_tag* polygon, ac_map_list_tag* maps,
                                int minMapLevel);
uint32_t ac_GetMapsCoveringPolygon(MapDirectory2_tag* directory, const ac_polygon_tag* polygon,
                                   ac_map_list_tag* maps, int minMapLevel);
// Fits the context, whose current map header is set, to the box (box[0] the
// south-west corner, box[1] the north-east one) around `middle`: map zoom at
// the map's own level range, map view, chart view, every layer on. The
// polygon itself is not read.
uint32_t ac_CalcAndFillMapContext(MapContext2_tag* ctx, const ac_polygon_tag* polygon,
                                  const CH2_Point* middle, const CH2_Point box[2]);
