#pragma once
// Nearest-object search: the chart objects of the current map at or near a
// point, ranked by distance and delivered one by one. The caller-owned
// NearestList_tag holds one page of at most 70 candidates sorted by distance;
// longer result sets are produced page by page by repeating the same search
// with the last page's distance as a threshold (candidates at exactly that
// distance already delivered are counted and skipped, which relies on the
// search visiting features in the same order every time).
//
// Distances are in the units of the feature's vectors: view pixels for
// features read scaled, coarse map units (map pixels) for features read
// without scaling.
//
// Locking: nothing here takes the cache lock. The caller holds it for the
// whole sequence of a mode 1 call and the mode 0 calls after it, and keeps
// the map context, its view and the search point unchanged between them.

#include <cstdint>

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_rect.h"

inline constexpr int kNearestCapacity = 70;
inline constexpr uint32_t CH2_ERR_NOT_STARTED = 0x8104u;  // next result of a list never started

// Filter flags of the nearest search.
inline constexpr uint32_t kNearestPoints = 0x01;      // accept point records (40..43)
inline constexpr uint32_t kNearestSoundings = 0x02;   // accept records with values (44, 45)
inline constexpr uint32_t kNearestNoScale = 0x04;     // read features without scaling
inline constexpr uint32_t kNearestZoomFilter = 0x08;  // spatial filter by zoom range too
inline constexpr uint32_t kNearestSkipHiddenDepths =
    0x10;  // line searches skip thinned depth contours

inline constexpr int kLayerCodeSpotSounding = 140;

// The filter of a search, also the criteria of ch2_FeatureMatching.
struct NearestCriteria_tag {
    uint8_t cls;       // 0 any
    int32_t uniqueId;  // "uniqid" value, 0 any
    uint32_t flags;    // kNearest...
};

// A feature identifier as ch2_GetSpecificFeature needs it.
struct NearestFeatureId_tag {
    uint32_t layerOffset;
    uint32_t featureOffset;
    uint32_t elementOffset;
};

struct NearestList_tag {
    char mark[8];  // "VALID" once a search has been started
    NearestCriteria_tag filter;
    int32_t pointY;  // search point, map metres
    int32_t pointX;
    NearestFeatureId_tag candidates[kNearestCapacity];
    float distances[kNearestCapacity];  // ascending
    float lastDistance;                 // end of the previous page, -1.0 before any
    int32_t count;
    int32_t next;     // next candidate to deliver
    int32_t skip;     // candidates at lastDistance delivered in earlier pages
    int32_t skipped;  // of those, passed over by the current page so far
};

// reset != 0 starts a new search; reset 0 turns the page (0x10008111 when the
// list holds nothing, so there is no next page).
uint32_t ch2_InitNearest(NearestList_tag* list, int reset);
// Offers a candidate; always 0x80000000.
uint32_t ch2_AddNewNearest(NearestList_tag* list, int reset, const featurecontext2_tag* feature,
                           float distance);

// Squared distance from (px, py) to the segment from (x0, y0) to *other;
// *other receives the nearest point of the segment. Saturates at 0xFFFFFFFF.
unsigned ch2_ShortestDistance(int px, int py, int x0, int y0, CH2_Point* other);
// Distance from the point (map metres) to the feature's outline, in the
// feature's vector units; -1.0 when nothing was measured. The nearest point
// goes into the feature's pixel point (vector units) and, for a feature read
// without scaling, into its point (map metres).
uint32_t ch2_PointToLineDistance(MapContext2_tag* ctx, layercontext2_tag* layer,
                                 featurecontext2_tag* feature, const CH2_Point* metres,
                                 int viewClip, float* distance);

// The searches fill one page. layerCode 0: every layer; anyLayer 1: switched
// off layers too; spatial 1: features read with the view filter.
uint32_t ch2_SearchAreas(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                         NearestList_tag* list, int reset, int spatial, int anyLayer,
                         int measureOutside);
uint32_t ch2_SearchLines(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                         NearestList_tag* list, int reset, int spatial, int anyLayer, int viewClip);
uint32_t ch2_SearchPoints(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                          NearestList_tag* list, int reset, int spatial, int anyLayer);

// Mode 1 starts a search and delivers the nearest object into `result`;
// mode 0 delivers the next one (0x10008111 when there is none, 0x8104 when
// the list was never started). A point search with the view filter and
// without scaling reads each point layer through its position index
// (ch2_point_index.h) where the layer has one: the same objects in the same
// order as ch2_SearchPoints' walk of every record, but for a small view
// only the records near it are read.
uint32_t ch2_FindArea(MapContext2_tag* ctx, int layerCode, featurecontext2_tag* result,
                      NearestList_tag* list, int mode, int spatial, int anyLayer,
                      int measureOutside);
uint32_t ch2_FindLine(MapContext2_tag* ctx, int layerCode, featurecontext2_tag* result,
                      NearestList_tag* list, int mode, int spatial, int anyLayer, int viewClip);
uint32_t ch2_FindPoint(MapContext2_tag* ctx, int layerCode, featurecontext2_tag* result,
                       NearestList_tag* list, int mode, int spatial, int anyLayer);

// 0 when wanted is non-zero and differs from code; otherwise 1 when
// ignoreSwitches is set, else whether the layer is switched on.
int ch2_LayerMatching(MapContext2_tag* ctx, int code, int wanted, int ignoreSwitches);
// 1 when the feature passes the criteria: class (0 any), "uniqid" value
// (0 any; must be readable), point records only with flag 1, records with
// values only with flag 2.
int ch2_FeatureMatching(MapContext2_tag* ctx, const featurecontext2_tag* feature,
                        const NearestCriteria_tag* criteria);
