#pragma once
// Route corridor hazard search: which chart objects of a map that are
// dangerous for the boat lie in or cross a route leg's corridor (a polygon in
// map metres). Layers, object classes and attribute conditions are grouped in
// hazard categories; each candidate feature gets one geometry test against
// the corridor, and the hazards found are recorded in a caller-sized array
// with a resumable protocol when it fills up.
//
// Locking: the layer walk and the feature and attribute reads take the cache
// lock per call; one candidate's geometry test holds it for the whole test.
// No lock is held between features, so the caller must not hold it.

#include <cstdint>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/search/ac_polygon.h"

inline constexpr uint32_t AC_MORE_HAZARDS = 0x10008103u;  // hit array full; resume with started = 0
inline constexpr uint32_t AC_ERR_RESUME_INDEX = 0x8104u;  // resume map index outside the map list

// Safety depth and height, in the units of the chart's values (metres).
struct SafetyValues {
    double depth;
    double height;
};

// Operators of an attribute condition: feature value OP condition value.
enum : int32_t {
    kAcOpEqual = 0,
    kAcOpNotEqual = 1,
    kAcOpLess = 2,
    kAcOpLessEqual = 3,
    kAcOpGreater = 4,
    kAcOpGreaterEqual = 5,
};

// For a list condition the value holds the list length and data[0] the
// compared element.
struct ac_search_attribute_tag {
    AttributeInfo_tag info;
    int32_t op;
};

// Kinds of a feature entry.
enum : int32_t {
    kAcKindDepth = 0,   // hazard when the value attribute <= the safety depth
    kAcKindHeight = 1,  // hazard when the value attribute <= the safety height
    kAcKindAlways = 2,
};

struct ac_search_feature_info_tag {
    uint8_t cls;             // object class code
    int32_t conditionCount;  // -1 (or no list): no condition; 0: never applies
    const ac_search_attribute_tag* conditions;
    int32_t kind;
    uint16_t valueAttribute;  // kinds 0 and 1
};

// attributeMode != 0: `conditions` apply to every feature of the layer;
// attributeMode 0: `features` are the feature entries. count -1 (or no list):
// any feature, no condition; 0: nothing matches.
struct ac_search_layer_details_tag {
    uint8_t baseLayer;  // code of the layer's point variant
    int32_t attributeMode;
    int32_t count;
    const ac_search_attribute_tag* conditions;
    const ac_search_feature_info_tag* features;
};

// count -1 or no entries: every feature of every layer.
struct ac_search_category_tag {
    int32_t enabled;
    int32_t count;
    const ac_search_layer_details_tag* entries;
};

struct ac_search_hit_tag {
    int32_t x;  // map metres
    int32_t y;
    layercontext2_tag layer;
    featurecontext2_tag feature;
};

struct ac_search_result_tag {
    int32_t collect;  // 0: stop at the first hazard, record nothing
    int32_t started;  // 1 new search; 0 resume at the saved hazard
    int32_t resumeMapIndex;
    int32_t count;
    int32_t capacity;
    ac_search_hit_tag* hits;
    // The hazard that did not fit.
    uint32_t savedUniqueId;
    int32_t savedX;
    int32_t savedY;
    layercontext2_tag savedLayer;
    featurecontext2_tag savedFeature;
};

// The hazard search in the context's current map. *found = 1 when a hazard
// was met. A resumed search passes over everything up to the saved hazard and
// records it again first; when the saved hazard is no longer there, the
// search goes on with the first feature after its place, so later hazards are
// still recorded.
uint32_t ac_SearchXF2Objects(MapContext2_tag* ctx, int categoryCount,
                             ac_search_category_tag* const* categories, const SafetyValues* safety,
                             const ac_polygon_tag* corridor, ac_search_result_tag* results,
                             int* found);
// The search over the maps of one chart that cover the corridor; on
// AC_MORE_HAZARDS the map's index is stored as the resume map index.
uint32_t ac_SearchProcess(MapDirectory2_tag* directory, int categoryCount,
                          ac_search_category_tag* const* categories, const SafetyValues* safety,
                          const ac_polygon_tag* corridor, ac_search_result_tag* results,
                          int* found);
// *holds = 1 when the feature meets the condition (takes the cache lock for
// the attribute reads).
void ac_CheckAttributes(const MapContext2_tag* ctx, const featurecontext2_tag* feature,
                        const ac_search_attribute_tag* condition, int* holds);
