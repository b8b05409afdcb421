#pragma once
// Quick info at a touched point of one map: the chart features near the point
// that the user's chart-detail settings show, points first, then lines, then
// areas, and last the navigation-purpose area under the point, copied into
// the caller's array of feature records.

#include <cstdint>

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/search/ch2_nearest.h"

// The leading 44 bytes of a feature cursor: what identifies a feature and
// where it was met.
struct featureinfo2_tag {
    uint8_t lowestLevel;
    uint8_t highestLevel;
    uint8_t cls;
    int32_t y;
    int32_t x;
    int32_t pixelX;
    int32_t pixelY;
    float value;
    uint32_t headerBit14;
    uint8_t layerCode;
    uint32_t layerOffset;
    uint32_t featureOffset;
    uint32_t elementOffset;
};
static_assert(sizeof(featureinfo2_tag) == 44, "a feature record is 44 bytes");

namespace Orvane {

class OrvPltk;
struct PltkChartCtx;

// Owned by the caller and reused between calls; one search at a time.
struct LCR_QUICKINFO_CONTEXT {
    featurecontext2_tag feature{};  // the library's cursor
    NearestList_tag search{};       // the library's search record
    OrvPltk* renderer = nullptr;    // whose user settings decide what is shown
};

inline constexpr uint32_t kLcrQuickOk = 0x80000000u;
inline constexpr uint32_t kLcrQuickNothing = 0x1000812Bu;  // nothing found, or no map
inline constexpr uint32_t kLcrQuickBadArgs = 0x00008104u;  // a missing context or renderer

// Flags: bits 0-1 point search (and its geometry bits 0-1), bit 2 line
// search, bit 3 area search, bit 4 geometry bit 2 of every search, bits 5, 6
// and 7 geometry bit 3 of the point, line and area search, bit 8 geometry
// bit 4 of the line search.
inline constexpr uint32_t kLcrQuickPoints = 0x003u;
inline constexpr uint32_t kLcrQuickLines = 0x004u;
inline constexpr uint32_t kLcrQuickAreas = 0x008u;
inline constexpr uint32_t kLcrQuickNoScale = 0x010u;
// Search option: the point search returns annotations (class 220, whose
// diamond icon stands away from their position) and nothing else, so that a
// wide search for them is not filled up with other points.
inline constexpr uint32_t kLcrQuickAnnotationsOnly = 0x200u;

// Searches the square of half-side `radius` around (x, y) (map metres) on the
// chart context's map. On entry `count` is the capacity of `results`; on
// return the number of records written. Answers kLcrQuickOk when the array
// is full or holds a record, kLcrQuickNothing when nothing was found or no
// map is loaded, or the chart library's error. The layers that the user's
// settings hide (layer 78 among them) are switched off first and stay so;
// whatever the return, the cache lock is free, layer 78 is as that left it,
// and the map context's view and the renderer's visibility rule of class 201
// are as they were on entry.
uint32_t lcr_quick_search(const PltkChartCtx& ctx, LCR_QUICKINFO_CONTEXT* quick, int32_t x,
                          int32_t y, int32_t radius, uint32_t flags, featureinfo2_tag* results,
                          int* count);

}  // namespace Orvane
