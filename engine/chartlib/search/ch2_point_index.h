#pragma once
// Where the point records of a layer lie: for each record of point features
// (types 40 to 45), in file order, its offsets and the box in map metres
// that decides whether a walk filtered by a view can take anything of it
// (a point's position, a group's box). A search filtered by a small view
// then reads only the records whose box meets the view, through the walk
// itself (ch2_GetFeatureInRecord), instead of every record of the layer, and
// meets the same features in the same order.
//
// Spatial boxes are kept with the records they cover, and a record under a
// box that the view rejects is passed over as the walk passes it over.
//
// A layer is indexed only where that holds for every view the index answers
// for: nothing but point records, spatial boxes whose covered records nest
// and end on a record of the layer, records passed over and deleted ones up
// to its end record, every record readable without error, and every position
// within a quarter of the circumference of 0 (so that the walk's moves
// across the date line never apply). Any other layer answers null, and its
// searches walk it.
//
// The indexes are kept per chart and layer until a chart id may name another
// file (ch2_ChartSetEpoch). Called with the cache lock held, as every search.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_rect.h"

struct PointRecordBox_tag {
    uint32_t offset;  // the record's header
    uint32_t end;     // the next record's header
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    uint64_t classBits;  // bit (class & 63) of every feature of the record
    int32_t box;         // the innermost spatial box over the record, -1 for none
};

// A spatial box as the walk reads it: in map pixels or in map metres.
struct PointSpatialBox_tag {
    bool metres;
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    int32_t parent;  // the box it lies under, -1 for none
};

struct PointLayerIndex_tag {
    std::vector<PointRecordBox_tag> records;  // in file order
    std::vector<PointSpatialBox_tag> boxes;
    std::vector<uint32_t> byWest;  // indexes of `records` by ascending x1
    int64_t widest = 0;            // the largest x2 - x1
};

// The index of the map context's chart's layer as ch2_GetLayer read it into
// `layer`; built on first use; null where the layer cannot be indexed.
std::shared_ptr<const PointLayerIndex_tag> ch2_PointLayerIndex(MapContext2_tag* ctx,
                                                               const layercontext2_tag* layer);

// Whether a view (map metres) lies where the index's boxes answer for it.
bool ch2_PointIndexCoversView(const ViewCorners_tag& view);

// Whether the record's box meets the view (edges included).
inline bool ch2_PointRecordMeetsView(const PointRecordBox_tag& r, const ViewCorners_tag& v) {
    return r.x1 <= v.x2 && r.x2 >= v.x1 && r.y1 <= v.y2 && r.y2 >= v.y1;
}

// Whether the record may hold a feature of class `cls` (0: any class).
inline bool ch2_PointRecordMayHoldClass(const PointRecordBox_tag& r, int cls) {
    return cls == 0 || (r.classBits & (uint64_t{1} << (cls & 63))) != 0;
}

// The indexes of the records whose box meets the map context's view, that
// may hold a feature of class `cls` (0: any) and that no spatial box the
// view rejects covers, in file order.
void ch2_PointRecordsInView(MapContext2_tag* ctx, const PointLayerIndex_tag& index, int cls,
                            std::vector<uint32_t>& out);
