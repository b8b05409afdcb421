#pragma once
// Finding the features of a chart that carry given unique identifiers (the
// attribute "uniqid"), in the whole chart or in an area of it, for the
// lookup of the chart objects of a port. Every feature kind is examined.
//
// Locking: all but ch2_FindPointByMultipeIDsInArea need the cache lock held
// by the caller; that one takes it itself.

#include <cstdint>

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_rect.h"

inline constexpr int kPointMatchSlots = 10;

// Slot i: the map context set to the map of the i-th match and the feature.
struct PointMatches_tag {
    int32_t count;  // only the low 16 bits index the slots
    MapContext2_tag contexts[kPointMatchSlots];
    featurecontext2_tag features[kPointMatchSlots];
};

// The first feature of the chart's maps (directory order, every layer) whose
// "uniqid" is `id`: 0x80000000 with the context standing on its map and layer
// and `feature` holding it; 0x1000812B when none has it.
uint32_t ch2_FindPointByID(int chartId, MapDirectory2_tag* directory, int id, MapContext2_tag* ctx,
                           featurecontext2_tag* feature);
// The same for the maps that meet the area corner1..corner2 (map metres),
// features read with the view filter of that area.
uint32_t ch2_FindPointByIDInArea(int chartId, CH2_Point corner1, CH2_Point corner2,
                                 MapDirectory2_tag* directory, int id, MapContext2_tag* ctx,
                                 featurecontext2_tag* feature);
// Records in `results`, after the slots already counted, every feature of the
// area whose "uniqid" equals one of `ids` (one slot per equal identifier). It
// stops when a slot was filled for every identifier or all ten slots are
// full. count becomes the number of slots filled, so partial matches are
// reported; 0x80000000 when it is not 0, else 0x1000812B.
uint32_t ch2_FindPointByMultipeIDsInAreaNoLock(int chartId, CH2_Point corner1, CH2_Point corner2,
                                               MapDirectory2_tag* directory, const int* ids,
                                               unsigned idCount, PointMatches_tag* results);
uint32_t ch2_FindPointByMultipeIDsInArea(int chartId, CH2_Point corner1, CH2_Point corner2,
                                         MapDirectory2_tag* directory, const int* ids,
                                         unsigned idCount, PointMatches_tag* results);
