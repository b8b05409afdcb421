/*
 * Searches a map for areas, lines or points near a position and hands them out one at a time from
 * a list sorted by distance. Find starts or continues a search: a search function passes a visitor
 * to WalkFeatures, which resets the list, filters layers and features and lets the visitor measure
 * and add them; Deliver then reads the candidates back by their offsets. The list holds one page
 * and is the only memory between calls, so a search must be started with mode 1 and continued with
 * the same list. When a full page is used up, the walk is repeated and the features already
 * delivered are passed over by distance and count.
 */
#include "engine/chartlib/search/ch2_nearest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/search/ch2_point_index.h"
#include "engine/chartlib/view/ch2_map_coords.h"

namespace {

// Distances closer together than this count as equal when one page is joined to the next.
constexpr float kSameDistance = 0.0001f;
constexpr char kValidMark[8] = "VALID";
constexpr int kCoarseShift = 14;
constexpr int kAreaLayer = 2;
constexpr int kLineLayer = 1;
constexpr int kPointLayer = 0;
// Cohen-Sutherland needs at most one step per window edge and end.
constexpr int kMaxClipSteps = 8;

// All eight bytes are compared, including the three zeros after the word, so a mark with other
// bytes behind the same letters does not count as started.
bool IsStarted(const NearestList_tag* list) {
    return std::memcmp(list->mark, kValidMark, sizeof kValidMark) == 0;
}

// The zoom filter is only added together with the view filter; with spatial other than 1 neither
// is set. CH2_NO_SCALE is passed on in both cases.
unsigned FeatureFlags(const NearestList_tag* list, int spatial) {
    unsigned flags = 0;
    if (spatial == 1)
        flags = (list->filter.flags & kNearestZoomFilter) != 0 ? (CH2_FILTER_VIEW | CH2_FILTER_ZOOM)
                                                               : CH2_FILTER_VIEW;
    return flags | (list->filter.flags & CH2_NO_SCALE);
}

int ChartOf(const MapContext2_tag* ctx) { return static_cast<int>(ctx->record.pos.chartId); }

// The search point and the map view's inner window in the units of a
// feature's vectors.
struct Frame {
    CH2_Point point;
    // OutCode takes lo as the smaller and hi as the larger corner on both axes.
    CH2_Point lo;
    CH2_Point hi;
};

// Drops the 14 low bits, so one coarse unit is 16384 fine ones: 40000 becomes 2.
CH2_Point Coarse(CH2_Point fine) {
    return CH2_Point{fine.x >> kCoarseShift, fine.y >> kCoarseShift};
}

// Puts the point and the window into the same units as the feature's own vectors, since distances
// and outcodes compare them directly. Scaled features use relative pixels, the others coarse
// units. Feature and frame must therefore belong together; the searches build a new frame for each
// feature.
uint32_t FrameFor(const MapContext2_tag* ctx, const featurecontext2_tag* feature,
                  const CH2_Point* metres, Frame* out) {
    CH2_Point fine{};
    const uint32_t status = ch2_MeterToPixel(ctx, metres, &fine);
    if (ch2_IsError(status)) return status;
    const CH2_Point in1{ctx->view.innerX1, ctx->view.innerY1};
    const CH2_Point in2{ctx->view.innerX2, ctx->view.innerY2};
    if (feature->scaled != 0) {
        ch2_RelativePixels(ctx, &fine, &out->point);
        ch2_RelativePixels(ctx, &in1, &out->lo);
        ch2_RelativePixels(ctx, &in2, &out->hi);
    } else {
        out->point = Coarse(fine);
        out->lo = Coarse(in1);
        out->hi = Coarse(in2);
    }
    return status;
}

uint32_t ReadChunk(MapContext2_tag* ctx, layercontext2_tag* layer,
                   const featurecontext2_tag* feature, vectorcontext2_tag* vector,
                   mapdata2_tag* data) {
    // Cleared before the read, so that a read which stores nothing cannot present the previous
    // chunk's points again.
    data->count = 0;
    return feature->scaled != 0 ? ch2_GetVector(ctx, layer, feature, vector, data)
                                : ch2_GetVectorNoScale(ctx, layer, feature, vector, data);
}

// Two numbers make a point, so a count of 7 gives 3 points. The result is kept between 0 and what
// the buffer holds, whatever count was read.
int PointsIn(const mapdata2_tag& data) {
    const int n = data.count / 2;
    return n < 0 ? 0 : (n > kMapDataNumbers / 2 ? kMapDataNumbers / 2 : n);
}

CH2_Point PointAt(const mapdata2_tag& data, int i) {
    return CH2_Point{data.data[2 * i], data.data[2 * i + 1]};
}

// Outcode in 64 bits, so that clipped points need no narrowing.
int OutCode(int64_t x, int64_t y, const Frame& w) {
    // Points exactly on an edge are inside. A code has at most one vertical and one horizontal
    // bit, and 0 means inside the window.
    int code = 0;
    if (y > w.hi.y)
        code |= CH2_OUT_ABOVE;
    else if (y < w.lo.y)
        code |= CH2_OUT_BELOW;
    if (x > w.hi.x)
        code |= CH2_OUT_RIGHT;
    else if (x < w.lo.x)
        code |= CH2_OUT_LEFT;
    return code;
}

// Cohen-Sutherland: whether the segment a-b meets the window at all.
bool TouchesWindow(CH2_Point a, CH2_Point b, const Frame& w) {
    // Each step moves one outer end onto a window edge until both ends are inside or share an
    // outer side. With the window 0..10 on both axes, (-5, 8) to (5, 18) starts as left and above;
    // the first end moves to (0, 13), now above like the other, so the segment misses the window.
    int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    int c1 = OutCode(x1, y1, w);
    int c2 = OutCode(x2, y2, w);
    for (int step = 0; step < kMaxClipSteps; ++step) {
        if ((c1 | c2) == 0) return true;
        if ((c1 & c2) != 0) return false;
        const int c = c1 != 0 ? c1 : c2;
        int64_t x = 0;
        int64_t y = 0;
        // The two ends lie on different sides of the edge chosen, so the
        // divisor is never 0.
        if ((c & CH2_OUT_ABOVE) != 0) {
            y = w.hi.y;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if ((c & CH2_OUT_BELOW) != 0) {
            y = w.lo.y;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if ((c & CH2_OUT_RIGHT) != 0) {
            x = w.hi.x;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        } else {
            x = w.lo.x;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        }
        // c equals c1 exactly when the first end was chosen: two equal codes other than 0 have a
        // common bit and returned false above.
        if (c == c1) {
            x1 = x;
            y1 = y;
            c1 = OutCode(x1, y1, w);
        } else {
            x2 = x;
            y2 = y;
            c2 = OutCode(x2, y2, w);
        }
    }
    return false;
}

uint32_t SquaredDistance(int px, int py, CH2_Point q) {
    // |difference| < 2^32, so each square fits 64 unsigned bits; anything
    // beyond 32 bits saturates.
    const uint64_t dx = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(px) - q.x));
    const uint64_t dy = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(py) - q.y));
    const uint64_t sx = dx * dx;
    const uint64_t sy = dy * dy;
    // The squares are tested one by one before the sum, which then cannot wrap. A difference of
    // 65536 already saturates, so all points that far away or farther compare as equally distant.
    if (sx > 0xFFFFFFFFull || sy > 0xFFFFFFFFull || sx + sy > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(sx + sy);
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Values outside the 32-bit range are
// clamped, because converting them would be undefined; the negated test also sends a value that is
// not a number to INT32_MIN.
int32_t RoundAway(float v) {
    const double r = v < 0.0f ? static_cast<double>(v) - 0.5 : static_cast<double>(v) + 0.5;
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (r >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

// Point in area by the even-odd rule, ray toward smaller x, group by group:
// the first group (the outline) must hold the point, every further group (a
// hole) must not. Reading stops at the first group that decides "outside".
uint32_t PointInArea(MapContext2_tag* ctx, layercontext2_tag* layer,
                     const featurecontext2_tag* feature, CH2_Point p, bool* inside) {
    *inside = false;
    vectorcontext2_tag vector{};
    mapdata2_tag data{};
    int groups = 0;
    // Counted across chunks and set back to 0 only when a group ends, since one group may arrive
    // in several reads.
    int crossings = 0;
    for (;;) {
        const uint32_t status = ReadChunk(ctx, layer, feature, &vector, &data);
        if (ch2_IsError(status)) return status;
        const int n = PointsIn(data);
        for (int i = 1; i < n; ++i) {
            const CH2_Point a = PointAt(data, i - 1);
            const CH2_Point b = PointAt(data, i);
            // Only the upper end of an edge counts as on the ray. Where two edges meet at p.y, one
            // rising from below and one going on above, the vertex is counted once. Horizontal
            // edges fail both tests, so the division below never has a zero divisor.
            if ((a.y < p.y && p.y <= b.y) || (b.y < p.y && p.y <= a.y)) {
                const int64_t product =
                    (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(p.y) - a.y);
                const float x = static_cast<float>(a.x) +
                                static_cast<float>(product) /
                                    static_cast<float>(static_cast<int64_t>(b.y) - a.y);
                // Edge (0, 0) to (10, 10) with the point (8, 5) has product 50 and x = 50 / 10 =
                // 5; 5 is less than 8, so the ray toward smaller x crosses it.
                if (x < static_cast<float>(p.x)) ++crossings;
            }
        }
        if (status != CH2_OK) continue;
        const bool odd = (crossings & 1) != 0;
        // One crossing of the outline lets the test go on to the holes; one crossing of a hole
        // then ends it with inside still false.
        if (groups == 0 ? !odd : odd) return CH2_OK;
        ++groups;
        crossings = 0;
        // A group ended; more follow only while segments remain.
        if (layer->walkState != 6) break;
    }
    *inside = groups > 0;
    return CH2_OK;
}

bool IsAcceptedLayer(MapContext2_tag* ctx, const layercontext2_tag* layer, int type, int layerCode,
                     int anyLayer) {
    return ch2_GetLayerTypeFromLayerCode(layer->layerCode) == type &&
           ch2_LayerMatching(ctx, layer->layerCode, layerCode, anyLayer) != 0;
}

// Which layers a search walks: those of one type that match the wanted code
// (and, for lines, optionally only those whose depths are shown).
struct LayerPick {
    int type;
    int layerCode;
    int anyLayer;
    bool skipHiddenDepths;
};

// The walk shared by the searches: starts the list, then visits every feature
// that matches the list's filter in every picked layer. The visitor may
// update the status; it returns false to end the walk with that status. A
// read failure ends the walk with its own status.
// With `indexed`, a walk filtered by a view that a layer's point index
// answers for reads only the records the index finds in the view, each
// through the walk itself, and so meets the same features in the same
// order; the layer context is then left elsewhere than a full walk leaves it.
template <typename Visit>
uint32_t WalkFeatures(MapContext2_tag* ctx, layercontext2_tag* layer, NearestList_tag* list,
                      int reset, int spatial, const LayerPick& pick, bool indexed, Visit&& visit) {
    // Preparing the list comes first because it derives the continuation point from the previous
    // page before emptying it. When there is nothing to continue from, its status ends the search
    // without reading a layer.
    uint32_t status = ch2_InitNearest(list, reset);
    if (status != CH2_OK) return status;
    const unsigned flags = FeatureFlags(list, spatial);
    const ViewCorners_tag view = ctx->view.corners;
    // The index is used only when the view filter and CH2_NO_SCALE are both set and it can answer
    // for this view; otherwise each feature is read in turn.
    const bool useIndex = indexed && (flags & CH2_FILTER_VIEW) != 0 &&
                          (flags & CH2_NO_SCALE) != 0 && ch2_PointIndexCoversView(view);
    for (int first = 1;; first = 0) {
        uint32_t r = ch2_GetLayer(ctx, layer, first);
        if (ch2_IsError(r)) return r;
        // The end of the layers returns the status the visitor set last, or CH2_OK from the start
        // when it was never called.
        if (r != CH2_OK) return status;
        if (!IsAcceptedLayer(ctx, layer, pick.type, pick.layerCode, pick.anyLayer)) continue;
        if (pick.skipHiddenDepths && ch2_IsDepthLayerFiltered(ctx, layer) != 0) continue;
        featurecontext2_tag feature{};
        // The shared pointer keeps the index alive while its records are walked. A null one sends
        // this layer through the full walk below.
        const std::shared_ptr<const PointLayerIndex_tag> index =
            useIndex ? ch2_PointLayerIndex(ctx, layer) : nullptr;
        if (index != nullptr) {
            std::vector<uint32_t> inView;
            ch2_PointRecordsInView(ctx, *index, list->filter.cls, inView);
            for (const uint32_t i : inView) {
                const PointRecordBox_tag& record = index->records[i];
                // A record may yield several features: start is 1 for its first read and 0 for the
                // following ones, until the status is no longer CH2_OK. Each feature still passes
                // the same filter as in the full walk.
                for (int start = 1;; start = 0) {
                    r = ch2_GetFeatureInRecord(ctx, layer, &feature, flags, record.offset,
                                               record.end, start);
                    if (ch2_IsError(r)) return r;
                    if (r != CH2_OK) break;
                    if (ch2_FeatureMatching(ctx, &feature, &list->filter) == 0) continue;
                    if (!visit(feature, status)) return status;
                }
            }
            continue;
        }
        for (;;) {
            r = ch2_GetFeature(ctx, layer, &feature, flags);
            if (ch2_IsError(r)) return r;
            if (r != CH2_OK) break;
            if (ch2_FeatureMatching(ctx, &feature, &list->filter) == 0) continue;
            if (!visit(feature, status)) return status;
        }
    }
}

// Adds a measured feature, tagged with the layer it was found in.
uint32_t AddMeasured(NearestList_tag* list, int reset, const layercontext2_tag* layer,
                     featurecontext2_tag* feature, float distance) {
    // The offsets are copied into the candidate by ch2_AddNewNearest and are what Deliver later
    // finds the feature by, so they must be set before the call.
    feature->layerCode = layer->layerCode;
    feature->layerOffset = layer->layerOffset;
    return ch2_AddNewNearest(list, reset, feature, distance);
}

enum class SearchKind { Areas, Lines, Points };

// Declared ahead because RunSearch needs the form with the index switch, which is defined further
// down.
uint32_t SearchPoints(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                      NearestList_tag* list, int reset, int spatial, int anyLayer, bool indexed);

// The searches of Find, whose layer context is its own: points through the
// layers' position indexes.
uint32_t RunSearch(SearchKind kind, MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                   NearestList_tag* list, int reset, int spatial, int anyLayer, int extra) {
    // extra is measureOutside for areas and viewClip for lines; points do not use it.
    switch (kind) {
        case SearchKind::Areas:
            return ch2_SearchAreas(ctx, layer, layerCode, list, reset, spatial, anyLayer, extra);
        case SearchKind::Lines:
            return ch2_SearchLines(ctx, layer, layerCode, list, reset, spatial, anyLayer, extra);
        case SearchKind::Points:
            break;
    }
    return SearchPoints(ctx, layer, layerCode, list, reset, spatial, anyLayer, true);
}

// Needs list->next to be below list->count, which Find checks. The list keeps only three offsets
// per candidate, so the feature is read again through them. next moves on before the read, so a
// candidate that fails to read is not tried again by the following call.
uint32_t Deliver(const MapContext2_tag* ctx, NearestList_tag* list, featurecontext2_tag* result) {
    const NearestFeatureId_tag& c = list->candidates[list->next];
    featurecontext2_tag id{};
    id.layerOffset = c.layerOffset;
    id.featureOffset = c.featureOffset;
    id.elementOffset = c.elementOffset;
    layercontext2_tag layer{};
    ++list->next;
    return ch2_GetSpecificFeature(&id, ChartOf(ctx), &layer, result);
}

// Mode 1 starts a new search; other modes continue the one in the list. A continuing call is
// served from the current page while candidates remain, and only a used-up page leads to another
// walk.
uint32_t Find(SearchKind kind, MapContext2_tag* ctx, int layerCode, featurecontext2_tag* result,
              NearestList_tag* list, int mode, int spatial, int anyLayer, int extra) {
    layercontext2_tag layer{};
    uint32_t status;
    if (mode == 1) {
        std::memcpy(list->mark, kValidMark, sizeof kValidMark);
        status = RunSearch(kind, ctx, &layer, layerCode, list, 1, spatial, anyLayer, extra);
    } else {
        if (!IsStarted(list)) return CH2_ERR_NOT_STARTED;
        if (list->next >= 0 && list->next < list->count) {
            const uint32_t read = Deliver(ctx, list, result);
            return ch2_IsError(read) ? read : CH2_OK;
        }
        // A page that did not fill up already held everything left to find, so no further walk is
        // made.
        if (list->count < kNearestCapacity) return CH2_END_OF_FEATURES;
        status = RunSearch(kind, ctx, &layer, layerCode, list, 0, spatial, anyLayer, extra);
    }
    if (ch2_IsError(status)) return status;
    if (list->count == 0) return CH2_END_OF_FEATURES;
    list->next = 0;
    const uint32_t read = Deliver(ctx, list, result);
    // The call that ran the walk passes on its status, while calls served from the page return
    // CH2_OK for a successful read.
    return ch2_IsError(read) ? read : status;
}

// Switches the spot soundings off for a point search and back on however the
// search ends (a read failure throws).
class SoundingLayerOff {
public:
    SoundingLayerOff(MapContext2_tag* ctx, bool keep) : ctx_(ctx) {
        // The layer is noted for restoring only when it was on before, so one the user had
        // switched off stays off.
        restore_ = !keep && ch2_IsLayerOn(ctx, kLayerCodeSpotSounding) != 0;
        if (restore_) ch2_SetLayerOff(ctx, kLayerCodeSpotSounding);
    }
    ~SoundingLayerOff() {
        if (restore_) ch2_SetLayerOn(ctx_, kLayerCodeSpotSounding);
    }
    // Copying is ruled out because each copy would switch the layer on again at its own end,
    // perhaps while the search still runs.
    SoundingLayerOff(const SoundingLayerOff&) = delete;
    SoundingLayerOff& operator=(const SoundingLayerOff&) = delete;

private:
    MapContext2_tag* ctx_;
    bool restore_ = false;
};

}  // namespace

// Sets where the next page begins. A reset forgets the past; otherwise the last page's farthest
// distance and the number of entries at that distance are kept. A page ending in 3, 5, 5 gives
// lastDistance 5 and skip 2, so the next walk drops what is nearer than 5 and the first two
// features at 5.
uint32_t ch2_InitNearest(NearestList_tag* list, int reset) {
    if (reset != 0) {
        list->skip = 0;
        list->lastDistance = -1.0f;
    } else {
        if (list->count <= 0) return CH2_END_OF_FEATURES;
        const int held = list->count > kNearestCapacity ? kNearestCapacity : list->count;
        const float d = list->distances[held - 1];
        // The whole page lay at the distance the page before ended with, so its entries are added
        // to those already passed over. Counting only this page would deliver the earlier ones
        // again.
        if (list->lastDistance > -1.0f && std::fabs(list->lastDistance - d) < kSameDistance) {
            list->skip += held;
        } else {
            int same = 0;
            for (int i = 0; i < held; ++i) {
                if (std::fabs(list->distances[i] - d) < kSameDistance) ++same;
            }
            list->skip = same;
            list->lastDistance = d;
        }
    }
    list->count = 0;
    list->next = 0;
    // Counts the features passed over in the coming walk, so it starts from 0 for each page,
    // unlike skip.
    list->skipped = 0;
    return CH2_OK;
}

// Inserts a feature into the sorted page. On a continuing search it first drops what earlier pages
// delivered; that works only if the walk meets features in the same order as before, since equal
// distances are told apart by count alone.
uint32_t ch2_AddNewNearest(NearestList_tag* list, int reset, const featurecontext2_tag* feature,
                           float distance) {
    if (reset == 0) {
        if (distance < list->lastDistance) return CH2_OK;
        if (std::fabs(distance - list->lastDistance) < kSameDistance &&
            list->skipped < list->skip) {
            ++list->skipped;
            return CH2_OK;
        }
    }
    const int held = list->count;
    // Equal distances are stepped over, so the feature met first stays first: a 5 added to 2, 5,
    // 5, 9 goes to index 3, before the 9.
    int at = 0;
    while (at < held && !(list->distances[at] > distance)) ++at;
    if (at == kNearestCapacity) return CH2_OK;  // full and nothing farther: dropped
    // In a full page the shift starts at the last slot and overwrites its entry, so the farthest
    // candidate falls out and the count stays the same.
    const int last = held < kNearestCapacity ? held : kNearestCapacity - 1;
    for (int i = last; i > at; --i) {
        list->candidates[i] = list->candidates[i - 1];
        list->distances[i] = list->distances[i - 1];
    }
    list->candidates[at] =
        NearestFeatureId_tag{feature->layerOffset, feature->featureOffset, feature->elementOffset};
    list->distances[at] = distance;
    if (held < kNearestCapacity) ++list->count;
    return CH2_OK;
}

// other is read as the segment's second end and overwritten with the nearest point of the segment.
// The result is the squared distance; callers take the root themselves.
unsigned ch2_ShortestDistance(int px, int py, int x0, int y0, CH2_Point* other) {
    const CH2_Point a{x0, y0};
    const CH2_Point b = *other;
    // A segment of no length would make the divisor of t zero, so it is measured as a point.
    if (a.x == b.x && a.y == b.y) {
        *other = a;
        return SquaredDistance(px, py, a);
    }
    const float abx = static_cast<float>(static_cast<int64_t>(a.x) - b.x);
    const float aby = static_cast<float>(static_cast<int64_t>(a.y) - b.y);
    const float bpx = static_cast<float>(static_cast<int64_t>(b.x) - px);
    const float bpy = static_cast<float>(static_cast<int64_t>(b.y) - py);
    // t runs from 0 at b to 1 at a. For the point (3, 4) and the segment (0, 0) to (10, 0) it is
    // 0.7, the foot is 10 - 7 = 3 on the x axis and the squared distance is 16.
    const float t = -(bpx * abx + bpy * aby) / (abx * abx + aby * aby);
    const CH2_Point f{RoundAway(static_cast<float>(b.x) + t * abx),
                      RoundAway(static_cast<float>(b.y) + t * aby)};
    const int32_t minX = a.x < b.x ? a.x : b.x;
    const int32_t maxX = a.x < b.x ? b.x : a.x;
    const int32_t minY = a.y < b.y ? a.y : b.y;
    const int32_t maxY = a.y < b.y ? b.y : a.y;
    if (f.x >= minX && f.x <= maxX && f.y >= minY && f.y <= maxY) {
        *other = f;
        return SquaredDistance(px, py, f);
    }
    // The foot lies beyond an end, so the end nearer to the foot is taken. For (14, 3) and the
    // same kind of segment the foot (14, 0) is 14 from a and 4 from b; b gives 16 + 9 = 25. A tie
    // goes to b.
    const int64_t toA =
        std::llabs(static_cast<int64_t>(f.x) - a.x) + std::llabs(static_cast<int64_t>(f.y) - a.y);
    const int64_t toB =
        std::llabs(static_cast<int64_t>(f.x) - b.x) + std::llabs(static_cast<int64_t>(f.y) - b.y);
    *other = toA < toB ? a : b;
    return SquaredDistance(px, py, *other);
}

// Measures from the point to the nearest place on the feature's segments. A distance of -1 means
// that nothing was measured, which the searches recognise by testing for 0 or more. viewClip 0
// first tests the point against the feature's box; 1 leaves that out and ignores segments that
// miss the view's inner window.
uint32_t ch2_PointToLineDistance(MapContext2_tag* ctx, layercontext2_tag* layer,
                                 featurecontext2_tag* feature, const CH2_Point* metres,
                                 int viewClip, float* distance) {
    Frame frame{};
    const uint32_t status = FrameFor(ctx, feature, metres, &frame);
    if (ch2_IsError(status)) return status;
    if (viewClip == 0 && ch2_CheckPointAgainstRect(frame.point, feature->boxX1, feature->boxY1,
                                                   feature->boxX2, feature->boxY2) != 0) {
        *distance = -1.0f;
        return status;
    }

    vectorcontext2_tag vector{};
    mapdata2_tag data{};
    bool measured = false;
    unsigned best = 0;
    CH2_Point nearest{};
    for (;;) {
        const uint32_t chunk = ReadChunk(ctx, layer, feature, &vector, &data);
        if (ch2_IsError(chunk)) return chunk;
        const int n = PointsIn(data);
        for (int i = 1; i < n; ++i) {
            const CH2_Point a = PointAt(data, i - 1);
            // Not const, because ch2_ShortestDistance replaces b with the nearest point, which is
            // kept below when it is the best so far.
            CH2_Point b = PointAt(data, i);
            if (viewClip == 1) {
                if (a.x == b.x && a.y == b.y) continue;
                // A segment that touches the window is measured over its
                // whole length, not only its visible part.
                if (OutCode(a.x, a.y, frame) != 0 && OutCode(b.x, b.y, frame) != 0 &&
                    !TouchesWindow(a, b, frame))
                    continue;
            }
            const unsigned d = ch2_ShortestDistance(frame.point.x, frame.point.y, a.x, a.y, &b);
            // The flag is needed because best has no meaning before the first segment. Equal
            // distances keep the earlier segment.
            if (!measured || d < best) {
                measured = true;
                best = d;
                nearest = b;
            }
        }
        // Tested after the points are used, because the read that returns CH2_OK may still have
        // brought some.
        if (chunk == CH2_OK) break;
    }
    if (!measured) {
        *distance = -1.0f;
        return status;
    }
    *distance = static_cast<float>(std::sqrt(static_cast<double>(best)));
    // The nearest point is left in the units of the feature's vectors, relative pixels or coarse
    // units.
    feature->pixelX = nearest.x;
    feature->pixelY = nearest.y;
    // Coarse units are first shifted back to fine pixels, then converted to metres. The low bits
    // are gone: coarse 2 becomes 32768, whichever fine position it came from. The shift is done
    // unsigned so that negative coordinates are well defined.
    if (feature->scaled == 0) {
        const CH2_Point fine{
            static_cast<int32_t>(static_cast<uint32_t>(nearest.x) << kCoarseShift),
            static_cast<int32_t>(static_cast<uint32_t>(nearest.y) << kCoarseShift)};
        CH2_Point m{};
        ch2_PixelToMeter(ctx, &fine, &m);
        feature->y = m.y;
        feature->x = m.x;
    }
    return status;
}

// wanted 0 accepts any code. ignoreSwitches skips the on/off state but not the comparison of
// codes.
int ch2_LayerMatching(MapContext2_tag* ctx, int code, int wanted, int ignoreSwitches) {
    if (wanted != 0 && wanted != code) return 0;
    return ignoreSwitches != 0 ? 1 : ch2_IsLayerOn(ctx, code);
}

// A criterion of 0 for class or identifier accepts everything. The cheap class test comes first,
// so the attribute is read only for features that pass it.
int ch2_FeatureMatching(MapContext2_tag* ctx, const featurecontext2_tag* feature,
                        const NearestCriteria_tag* criteria) {
    if (criteria->cls != 0 && criteria->cls != feature->cls) return 0;
    if (criteria->uniqueId != 0) {
        AttributeInfo_tag value{};
        // A feature whose identifier cannot be read counts as not matching, not as an error.
        if (ch2_GetSpecificAttribute(ChartOf(ctx), feature, &value, kAttrUniqueId) != CH2_OK ||
            static_cast<int32_t>(value.value.uinteger) != criteria->uniqueId)
            return 0;
    }
    const uint8_t type = feature->recordType;
    // Record types 40 to 43 need kNearestPoints and types 44 and 45 need kNearestSoundings; the
    // remaining types pass whatever the flags. A record of type 44 is thus refused when only
    // kNearestPoints is set.
    if (type >= 40 && type <= 43 && (criteria->flags & kNearestPoints) == 0) return 0;
    if ((type == 44 || type == 45) && (criteria->flags & kNearestSoundings) == 0) return 0;
    return 1;
}

// An area that holds the point gets distance 0 and therefore sorts ahead of areas measured from
// outside. With measureOutside other than 1, areas that do not hold the point are left out
// altogether.
uint32_t ch2_SearchAreas(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                         NearestList_tag* list, int reset, int spatial, int anyLayer,
                         int measureOutside) {
    const CH2_Point metres{list->pointX, list->pointY};
    const LayerPick pick{kAreaLayer, layerCode, anyLayer, false};
    return WalkFeatures(
        ctx, layer, list, reset, spatial, pick, false,
        [&](featurecontext2_tag& feature, uint32_t& status) {
            Frame frame{};
            uint32_t r = FrameFor(ctx, &feature, &metres, &frame);
            if (ch2_IsError(r)) {
                status = r;
                return false;
            }
            status = r;
            bool inside = false;
            r = PointInArea(ctx, layer, &feature, frame.point, &inside);
            if (ch2_IsError(r)) {
                status = r;
                return false;
            }
            float distance = -1.0f;
            if (inside) {
                distance = 0.0f;
                feature.y = metres.y;
                feature.x = metres.x;
            } else if (measureOutside == 1) {
                layer->walkState = 2;  // read the outline again from its first segment
                // Called with viewClip 1, so the test of the point against the feature's box,
                // which could end the measurement with -1, is not made.
                r = ch2_PointToLineDistance(ctx, layer, &feature, &metres, 1, &distance);
                status = r;
                if (ch2_IsError(r)) return false;
            }
            // -1 is still in place when the area was not measured or no segment touched the
            // window, and the area is then not added.
            if (distance >= 0.0f) status = AddMeasured(list, reset, layer, &feature, distance);
            return true;
        });
}

uint32_t ch2_SearchLines(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                         NearestList_tag* list, int reset, int spatial, int anyLayer,
                         int viewClip) {
    const CH2_Point metres{list->pointX, list->pointY};
    // Only the line search can leave out depth layers that are not shown; the area and point
    // searches pass false.
    const LayerPick pick{kLineLayer, layerCode, anyLayer,
                         (list->filter.flags & kNearestSkipHiddenDepths) != 0};
    return WalkFeatures(ctx, layer, list, reset, spatial, pick, false,
                        [&](featurecontext2_tag& feature, uint32_t& status) {
                            float distance = -1.0f;
                            status = ch2_PointToLineDistance(ctx, layer, &feature, &metres,
                                                             viewClip, &distance);
                            if (ch2_IsError(status)) return false;
                            if (distance >= 0.0f)
                                status = AddMeasured(list, reset, layer, &feature, distance);
                            return true;
                        });
}

namespace {

uint32_t SearchPoints(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                      NearestList_tag* list, int reset, int spatial, int anyLayer, bool indexed) {
    // Must be a named object that lives until the walk has returned; a temporary would switch the
    // soundings on again before the first layer is read.
    const SoundingLayerOff soundings(ctx, (list->filter.flags & kNearestSoundings) != 0);
    const LayerPick pick{kPointLayer, layerCode, anyLayer, false};
    return WalkFeatures(ctx, layer, list, reset, spatial, pick, indexed,
                        [&](featurecontext2_tag& feature, uint32_t& status) {
                            // Points are not measured: they come in file order, and a full
                            // page ends the search (the next page continues after it).
                            if (list->count >= kNearestCapacity) {
                                status = CH2_OK;
                                return false;
                            }
                            // The same distance for each point makes the insertion keep the order
                            // of the walk and leaves paging to the count: skip is one page's worth
                            // after the first page and two after the second.
                            status = ch2_AddNewNearest(list, reset, &feature, 1.0f);
                            return true;
                        });
}

}  // namespace

// Walks without the index, because the layer context belongs to the caller here and an indexed
// walk would leave it in a different place.
uint32_t ch2_SearchPoints(MapContext2_tag* ctx, layercontext2_tag* layer, int layerCode,
                          NearestList_tag* list, int reset, int spatial, int anyLayer) {
    return SearchPoints(ctx, layer, layerCode, list, reset, spatial, anyLayer, false);
}

uint32_t ch2_FindArea(MapContext2_tag* ctx, int layerCode, featurecontext2_tag* result,
                      NearestList_tag* list, int mode, int spatial, int anyLayer,
                      int measureOutside) {
    // Areas with distance 0 come out first; the outline distance of the others is used only when
    // measureOutside is 1.
    return Find(SearchKind::Areas, ctx, layerCode, result, list, mode, spatial, anyLayer,
                measureOutside);
}

uint32_t ch2_FindLine(MapContext2_tag* ctx, int layerCode, featurecontext2_tag* result,
                      NearestList_tag* list, int mode, int spatial, int anyLayer, int viewClip) {
    return Find(SearchKind::Lines, ctx, layerCode, result, list, mode, spatial, anyLayer, viewClip);
}

uint32_t ch2_FindPoint(MapContext2_tag* ctx, int layerCode, featurecontext2_tag* result,
                       NearestList_tag* list, int mode, int spatial, int anyLayer) {
    // Goes through Find, which owns its layer context, so this route may use the point index. The
    // closing 0 fills the extra argument, which point searches ignore.
    return Find(SearchKind::Points, ctx, layerCode, result, list, mode, spatial, anyLayer, 0);
}
