#pragma once
// Map selection: which maps of a chart file type to draw for a view, and
// which part of the screen each paints. Every selected map receives up to 100
// rectangles in view pixels; the rectangles of all selected maps tile the
// screen without overlap wherever any map covers it. A native map (its map
// level <= z <= its upper level bound, z being the view's range level) beats
// an over-zoomed one (map level > z); among maps of one class the one whose
// finest level is closer to z wins, and between native maps of equal level
// the higher directory key.
//
// Selection reads only in-memory directories and takes no lock. The context
// is scratch: it ends set up for the last candidate processed. Nothing is
// allocated.

#include <cstdint>

#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"

inline constexpr int kCqMaxSelectRects = 100;
inline constexpr uint32_t CQ_NOTHING_SELECTED = 0x10008108u;

struct MapSelect_tag {
    int16_t directoryIndex;  // position of the directory in the list given
    int16_t mapIndex;        // position of the entry within that directory
    uint16_t chartId;
    ViewCorners_tag rects[kCqMaxSelectRects];  // view pixels this map paints
    int32_t rectCount;                         // 0..100
    int32_t mapLevel;                          // finest level of the map
    int32_t upperLevel;                        // coarsest level of the map
    int32_t overZoom;                          // levels zoomed in beyond the map's finest
    uint16_t key;                              // directory key
};

// Makes maps[mapIndex] the context's current map (writing chartId into the
// entry and into the record context, whose chart the layer walk reads) and
// fits the context to the view. Works on a copy that replaces the
// context only when every step succeeded; 0x810B for a map without size.
uint32_t cq_SetupMap(MapContext2_tag* ctx, int chartId, MapHeader2_tag* maps,
                     const ViewExtents2_tag* view, int mapIndex);
// cq_SetupMap with the directory's chart id and entries, then the layer count
// of the map (which prepares the layer walk). CQ_ERR_BAD_ARGUMENT for a map
// index outside the directory.
uint32_t cq_SetupView(MapContext2_tag* ctx, const MapDirectory2_tag* directory,
                      const ViewExtents2_tag* view, int mapIndex);
// On entry *count is the capacity of `selection`, on return the number of
// maps selected. CQ_NOTHING_SELECTED (and *count = 0) without a candidate.
uint32_t cq_SelectMaps(MapContext2_tag* ctx, MapDirectory2_tag* directories, int directoryCount,
                       const ViewExtents2_tag* view, MapSelect_tag* selection, int* count);
// Removes from `selection` every screen part that a rectangle of `cover`
// paints; maps left without rectangles are removed and *count updated.
uint32_t cq_SubtractMaps(const MapSelect_tag* cover, int coverCount, MapSelect_tag* selection,
                         int* count);
