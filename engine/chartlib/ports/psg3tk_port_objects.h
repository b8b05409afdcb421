#pragma once
// The chart objects of a port: the port-services data lists, per port, points
// of interest (class 214, held in a points-of-interest chart) and panoramic
// photos (class 215, held in a panoramic-photo chart) by chart file name and
// unique identifier. These functions find those objects in their charts, one
// per call or all at once within a view.

#include <cstdint>

#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/search/ch2_find_by_id.h"

inline constexpr int32_t kPointOfInterestClass = 214;
inline constexpr int32_t kPanoramicPhotoClass = 215;

inline constexpr uint32_t PSG_FOREIGN_CLASS = 0x1001000Au;  // entry of another class
inline constexpr uint32_t PSG_OTHER_CHART = 0x10010011u;    // entry names another chart file
inline constexpr uint32_t PSG_NO_POI_IN_CHART = 0x10010024u;
inline constexpr uint32_t PSG_NO_PHOTO_IN_CHART = 0x10010025u;
inline constexpr uint32_t PSG_FEWER_FOUND = 0x10008131u;
inline constexpr uint32_t PSG_TEN_FOUND = 0x10008103u;
inline constexpr uint32_t PSG_NOTHING_FOUND = 0x1000812Bu;

struct PortObjectChart_tag {
    int32_t chartId;
    MapDirectory2_tag directory;
    char fileName[kBPFileNameBytes];
};

struct PortObjectQuery_tag {
    PortObjectChart_tag panoramic;  // class 215
    PortObjectChart_tag poi;        // class 214
    int32_t portCode;
    int32_t classFilter;  // 214, 215 or 0 for both
};

// One object: the map context on its map and layer and the feature, whose
// class is the list entry's class.
struct PortObject_tag {
    MapContext2_tag ctx;
    featurecontext2_tag feature;
};

// Need the cache lock held. `list` carries the paging state between calls
// (first = 1 starts over).
uint32_t psg3tk_GetXF2ObjectsByPort(tag_BPTable* table, PortObjectQuery_tag* query, int first,
                                    BPChartObjectList_tag* list, PortObject_tag* result);
uint32_t psg3tk_GetXF2ObjectsByPortInView(tag_BPTable* table, CH2_Point corner1, CH2_Point corner2,
                                          PortObjectQuery_tag* query, int first,
                                          BPChartObjectList_tag* list, PortObject_tag* result);
// Takes the cache lock around the list fetch; the search takes it again.
uint32_t psg3tk_GetMultipleXF2ObjectsByPortInView(tag_BPTable* table, CH2_Point corner1,
                                                  CH2_Point corner2, PortObjectQuery_tag* query,
                                                  int first, BPChartObjectList_tag* list,
                                                  PointMatches_tag* matches);
