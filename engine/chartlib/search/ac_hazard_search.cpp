/*
 * Finds the chart features that count as hazards and touch a corridor polygon given in map metres.
 * ac_SearchProcess selects the maps covering the corridor and passes them in list order to
 * ac_SearchXF2Objects, which walks layers and, inside them, features. A feature goes through the
 * layer, class, attribute and value filters first, and only a candidate reaches GeometryHit, which
 * reads its outline under the cache lock. Hits go into the caller's array. When that is full, the
 * hit that did not fit is kept in the result struct with the map index, and a later call with
 * started at 0 skips ahead to it.
 */
#include "engine/chartlib/search/ac_hazard_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/search/ac_map_polygon.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

// These must match the results of ch2_GetLayerTypeFromLayerCode, which the switches and the
// geometry test compare them with.
constexpr int kPointLayer = 0;
constexpr int kLineLayer = 1;
constexpr int kAreaLayer = 2;

constexpr uint8_t kClassBridge = 17;               // BRIDGE
constexpr uint8_t kClassCableOverhead = 25;        // CBLOHD
constexpr uint8_t kClassRestrictedArea = 120;      // RESARE
constexpr uint8_t kClassSounding = 136;            // SOUNDG
constexpr int kAttrCategoryOfRestrictedArea = 52;  // CATREA
constexpr int kAttrVerticalClearance = 146;        // VERCLR
constexpr int kAttrVerticalClearanceOpen = 147;    // VERCOP

// InMetres converts only these two units; a value with another unit code is taken as metres
// already.
constexpr uint8_t kUnitFeet = 3;
constexpr uint8_t kUnitFathoms = 4;

// The point, line and area variants of a layer have consecutive codes, and hazard entries name
// only the point variant. If 10 is a point layer, line layer 11 and area layer 12 both give 10, so
// one entry covers all three.
int BaseLayerCode(int code) {
    switch (ch2_GetLayerTypeFromLayerCode(code)) {
        case kAreaLayer:
            return code - 2;
        case kLineLayer:
            return code - 1;
        default:
            return code;
    }
}

// A count of 0 with a list present is not "everything": the loops over the entries then run zero
// times and the category admits nothing.
bool AdmitsEverything(const ac_search_category_tag* c) {
    return c->count == -1 || c->entries == nullptr;
}

template <typename T>
bool AnyItem(int32_t count, const T* list) {
    return count == -1 || list == nullptr;
}

// The corridor and its box.
struct Corridor {
    // Borrowed from the caller, so the polygon must outlive the search. The box corners below are
    // filled by ch2_CalcCorners before any test uses them.
    const ac_polygon_tag* polygon;
    CH2_Point lo;
    CH2_Point hi;

    int Count() const { return polygon->count; }
    const CH2_Point& At(int i) const { return polygon->points[i]; }
    // The vertex before i, the first vertex joining the last.
    const CH2_Point& Before(int i) const {
        return polygon->points[i == 0 ? polygon->count - 1 : i - 1];
    }
    // The border belongs to the box. A point outside it cannot be inside the corridor, so this
    // cheap test comes before the edge loop of InsideCorridor.
    bool InBox(CH2_Point p) const {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

// Subtracting in 64 bits keeps two far-apart 32-bit coordinates from overflowing; the result is
// rounded only when it becomes a float.
float Diff(int32_t a, int32_t b) { return static_cast<float>(static_cast<int64_t>(a) - b); }

// Even-odd rule over the corridor's edges, ray toward larger x.
bool InsideCorridor(const Corridor& c, CH2_Point p) {
    bool inside = false;
    for (int i = 0; i < c.Count(); ++i) {
        const CH2_Point& e = c.At(i);
        const CH2_Point& o = c.Before(i);
        // The half-open range takes the lower end of an edge and leaves out the upper one, so a
        // ray through a shared vertex is not counted twice by edges continuing in the same
        // direction. It also rejects horizontal edges, which keeps the division below from
        // dividing by zero.
        if ((e.y <= p.y && p.y < o.y) || (o.y <= p.y && p.y < e.y)) {
            const float x =
                static_cast<float>(e.x) + Diff(o.x, e.x) / Diff(o.y, e.y) * Diff(p.y, e.y);
            // For the square (0,0), (10,0), (10,10), (0,10) and the point (5,5), the edge at x = 0
            // lies behind the ray and the edge at x = 10 flips the state once, so the point is
            // inside.
            if (x > static_cast<float>(p.x)) inside = !inside;
        }
    }
    return inside;
}

// The sign of the cross product tells on which side of the line a-b the point c lies, and 0 means
// on the line. Widening to double before subtracting avoids integer overflow.
int Orientation(CH2_Point a, CH2_Point b, CH2_Point c) {
    const double v = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                     (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

// On a line through a and b, p lies on the segment when it lies in its box.
bool WithinSegment(CH2_Point a, CH2_Point b, CH2_Point p) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

// Overlap of the bounding boxes is necessary for a hit but does not prove one, so a true result
// still needs SegmentHitsCorridor. Touching boxes count as overlapping.
bool SegmentMeetsBox(const Corridor& c, CH2_Point a, CH2_Point b) {
    return std::max(a.x, b.x) >= c.lo.x && std::min(a.x, b.x) <= c.hi.x &&
           std::max(a.y, b.y) >= c.lo.y && std::min(a.y, b.y) <= c.hi.y;
}

// A line segment against every corridor edge: the ends of each lie on
// different sides of the other's line, a point on a line counting as a side
// of its own. When both lie on one line, an end of the edge lying on the
// segment is a hit.
bool SegmentHitsCorridor(const Corridor& c, CH2_Point a, CH2_Point b) {
    for (int i = 0; i < c.Count(); ++i) {
        const CH2_Point& e1 = c.Before(i);
        const CH2_Point& e2 = c.At(i);
        const int o1 = Orientation(a, b, e1);
        const int o2 = Orientation(a, b, e2);
        const int o3 = Orientation(e1, e2, a);
        const int o4 = Orientation(e1, e2, b);
        if (o1 == 0 && o2 == 0 && o3 == 0 && o4 == 0) {
            if (WithinSegment(a, b, e1) || WithinSegment(a, b, e2)) return true;
            continue;
        }
        // Because 0 differs from both 1 and -1, mere contact is a hit. Segment (0,0)-(10,0)
        // against edge (5,0)-(5,10) gives o1 = 0, o2 = 1, o3 = 1 and o4 = -1, so both pairs
        // differ.
        if (o1 != o2 && o3 != o4) return true;
    }
    return false;
}

// Area outlines use ac_LineIntersectsLine here, whereas line features use the orientation test
// above, so a change to one does not alter the other.
bool AreaEdgeCrossesCorridor(const Corridor& c, CH2_Point a, CH2_Point b) {
    const ac_segment_tag s{a.x, a.y, b.x, b.y};
    for (int i = 0; i < c.Count(); ++i) {
        const CH2_Point& e1 = c.Before(i);
        const CH2_Point& e2 = c.At(i);
        const ac_segment_tag e{e1.x, e1.y, e2.x, e2.y};
        if (ac_LineIntersectsLine(&s, &e) != 0) return true;
    }
    return false;
}

// Whether the outline edge a-b crosses the ray from v toward smaller x.
bool CrossesRayWest(CH2_Point a, CH2_Point b, CH2_Point v) {
    // The lower end is left out and the upper end taken, so a vertex level with a corner shared by
    // two rising edges is counted once. A horizontal edge never passes, which keeps the divisor
    // below from being zero.
    if (!(std::min(a.y, b.y) < v.y && v.y <= std::max(a.y, b.y))) return false;
    // The product is formed in 64 bits because it can exceed 32 bits even for short edges. With a
    // = (0,0), b = (10,10) and v = (8,5) it is 50, the crossing is at x = 5, and 5 < 8 counts as a
    // crossing.
    const int64_t product = (static_cast<int64_t>(v.y) - a.y) * (static_cast<int64_t>(b.x) - a.x);
    const float x = static_cast<float>(a.x) + static_cast<float>(product) / Diff(b.y, a.y);
    return std::trunc(x) < static_cast<float>(v.x);
}

// The buffer holds x and y alternately, so point i starts at number 2 * i. The index must be below
// PointsIn.
CH2_Point PointAt(const mapdata2_tag& data, int i) {
    return CH2_Point{data.data[2 * i], data.data[2 * i + 1]};
}

// The count is in numbers, not points: 7 numbers give 3 whole points. The clamp keeps the callers'
// loops inside the fixed buffer whatever count was returned, and a negative count becomes 0.
int PointsIn(const mapdata2_tag& data) {
    const int n = data.count / 2;
    return n < 0 ? 0 : (n > kMapDataNumbers / 2 ? kMapDataNumbers / 2 : n);
}

// Per-vertex marks without allocating for the usual corridor of four.
class VertexMarks {
public:
    explicit VertexMarks(int n) : n_(n) {
        // Two arrays of n bytes share one block. Both storages start zeroed, which the parity
        // flags rely on, as no crossing has been counted yet.
        if (n_ > kInline) heap_.assign(static_cast<size_t>(n_) * 2, 0);
    }
    uint8_t* Flags() { return n_ > kInline ? heap_.data() : inline_.data(); }
    // The second array starts after n bytes on the heap but after kInline bytes in the inline
    // storage. With 4 vertices the marks begin at byte 16, with 20 vertices at byte 20.
    uint8_t* Marks() { return Flags() + (n_ > kInline ? n_ : kInline); }

private:
    static constexpr int kInline = 16;
    int n_;
    std::array<uint8_t, 2 * kInline> inline_{};
    std::vector<uint8_t> heap_;
};

// One candidate's geometry test, under the cache lock. Outlines are read
// from a copy of the layer context so that the layer walk is not disturbed.
uint32_t GeometryHit(MapContext2_tag* ctx, const layercontext2_tag* layer,
                     const featurecontext2_tag* feature, const Corridor& c, bool* hit,
                     CH2_Point* at) {
    *hit = false;
    // A point feature needs only its own coordinates, so it is settled without the lock and
    // without reading vectors.
    const int type = ch2_GetLayerTypeFromLayerCode(layer->layerCode);
    if (type == kPointLayer) {
        const CH2_Point p{feature->x, feature->y};
        if (InsideCorridor(c, p)) {
            *hit = true;
            *at = p;
        }
        return CH2_OK;
    }
    if (type != kLineLayer && type != kAreaLayer) return CH2_OK;  // no outline to test

    // Held until the function returns, across all the vector reads of this feature, including both
    // passes over an area.
    ChartCacheLock lock(ch2_ChartCache());
    layercontext2_tag copy = *layer;
    vectorcontext2_tag vector{};
    mapdata2_tag data{};

    if (type == kLineLayer) {
        // Kept outside the read loop, so one vertex per feature is tested, not one per block of
        // data.
        bool vertexTested = false;
        for (;;) {
            data.count = 0;
            const uint32_t status = ch2_GetVectorInMeters(ctx, &copy, feature, &vector, &data);
            if (ch2_IsError(status)) return status;
            const int n = PointsIn(data);
            for (int i = 0; i < n && !vertexTested; ++i) {
                const CH2_Point p = PointAt(data, i);
                // One vertex inside the box is enough. A line with vertices both inside and
                // outside the corridor must cross an edge between them, and the segment loop below
                // looks for that.
                if (!c.InBox(p)) continue;
                vertexTested = true;
                if (InsideCorridor(c, p)) {
                    *hit = true;
                    *at = p;
                    return CH2_OK;
                }
            }
            // Finds lines that pass through the corridor without the tested vertex lying in it.
            // The position reported is the start of the segment, not the crossing itself.
            for (int i = 1; i < n; ++i) {
                const CH2_Point a = PointAt(data, i - 1);
                const CH2_Point b = PointAt(data, i);
                if (SegmentMeetsBox(c, a, b) && SegmentHitsCorridor(c, a, b)) {
                    *hit = true;
                    *at = a;
                    return CH2_OK;
                }
            }
            // A status that is neither an error nor CH2_OK means that the group continues in the
            // next block, so the loop reads on.
            if (status == CH2_OK) return CH2_OK;  // only the first group of segments is examined
        }
    }

    // Area, first pass: outline edges crossing corridor edges, and corridor
    // vertices inside the outline and outside every hole.
    VertexMarks marks(c.Count());
    // The flags hold the crossing parity of each corridor vertex for the ring being read, and the
    // marks hold the verdict over all rings read so far.
    uint8_t* flags = marks.Flags();
    uint8_t* inside = marks.Marks();
    int groups = 0;
    CH2_Point last{};
    bool anyPoint = false;
    for (;;) {
        data.count = 0;
        const uint32_t status = ch2_GetVectorInMeters(ctx, &copy, feature, &vector, &data);
        if (ch2_IsError(status)) return status;
        const int n = PointsIn(data);
        for (int i = 1; i < n; ++i) {
            const CH2_Point a = PointAt(data, i - 1);
            const CH2_Point b = PointAt(data, i);
            // Any crossing settles the feature at once. If the loop ends without one, no edge of
            // the outline was found to meet the corridor, and what remains is one shape containing
            // the other or no contact at all.
            if (AreaEdgeCrossesCorridor(c, a, b)) {
                *hit = true;
                *at = a;
                return CH2_OK;
            }
            for (int v = 0; v < c.Count(); ++v) {
                // An odd number of edges crossed to the west means the vertex is inside the ring.
                // The parity must survive from block to block, so it is cleared only when a ring
                // is complete.
                if (CrossesRayWest(a, b, c.At(v))) flags[v] ^= 1u;
            }
        }
        if (n > 0) {
            last = PointAt(data, n - 1);
            anyPoint = true;
        }
        // The ring is still incomplete at this status; judging the parity now would count only
        // part of its edges.
        if (status != CH2_OK) continue;
        for (int v = 0; v < c.Count(); ++v) {
            // The first ring is the outer boundary and sets the mark. Later rings are holes and
            // can only clear it: a vertex inside the boundary (1) and inside a hole (1) ends at 0,
            // and a further hole cannot bring it back.
            inside[v] = groups == 0 ? flags[v] : static_cast<uint8_t>(inside[v] && flags[v] == 0);
            flags[v] = 0;
        }
        ++groups;
        // State 6 after a finished ring means another ring follows; the second pass uses the same
        // end condition.
        if (copy.walkState != 6) break;  // the outline ended
    }
    if (anyPoint) {
        // With no crossings, a marked vertex means the corridor lies within the area. There is no
        // natural contact point then, so the last outline point read is reported.
        for (int v = 0; v < c.Count(); ++v) {
            if (inside[v] != 0) {
                *hit = true;
                *at = last;
                return CH2_OK;
            }
        }
    }

    // Second pass: an outline point inside the corridor.
    copy = *layer;
    copy.walkState = 2;
    vector = vectorcontext2_tag{};
    for (;;) {
        data.count = 0;
        const uint32_t status = ch2_GetVectorInMeters(ctx, &copy, feature, &vector, &data);
        if (ch2_IsError(status)) return status;
        const int n = PointsIn(data);
        if (n > 1) {
            for (int i = 0; i < n; ++i) {
                const CH2_Point p = PointAt(data, i);
                // This catches an area lying wholly within the corridor, which has neither a
                // crossing edge nor a corridor vertex inside it.
                if (c.InBox(p) && InsideCorridor(c, p)) {
                    *hit = true;
                    *at = p;
                    return CH2_OK;
                }
            }
        }
        if (status == CH2_OK && copy.walkState != 6) return CH2_OK;
    }
}

// A value in metres from a value in the layer's depth unit.
double InMetres(double v, uint8_t unit) {
    if (unit == kUnitFeet) return qz_FeetMeters(1, v);
    if (unit == kUnitFathoms) return qz_FathomsMeters(1, v);
    return v;
}

// Returns false for lists, texts and other kinds and leaves *v untouched, so ValueTest treats such
// an attribute as missing. Of an enumerated value only the low byte counts.
bool NumericValue(const AttributeInfo_tag& info, double* v) {
    switch (info.kind) {
        case kAttrKindReal:
            *v = info.value.real;
            return true;
        case kAttrKindInteger:
            *v = info.value.integer;
            return true;
        case kAttrKindEnumerated:
            *v = info.value.uinteger & 0xFFu;
            return true;
        case kAttrKindUnsigned16:
        case kAttrKindUnsigned:
            *v = info.value.uinteger;
            return true;
        default:
            return false;
    }
}

enum class ValueResult { Candidate, NotHazard };

// Depth or height test of a feature entry of kind 0 or 1.
uint32_t ValueTest(const MapContext2_tag* ctx, const featurecontext2_tag* feature,
                   const ac_search_feature_info_tag* entry, const SafetyValues* safety,
                   ValueResult* result) {
    const int chartId = ctx->map.chartId;
    AttributeInfo_tag info{};
    bool have = false;
    double value = 0.0;
    uint8_t unit = 0;

    auto read = [&](int code) -> uint32_t {
        // Cleared before each read so that nothing of an earlier attribute remains. A status that
        // is neither an error nor CH2_OK leaves have false, which leads on to the next fallback.
        info = AttributeInfo_tag{};
        const uint32_t s = ch2_GetSpecificAttributeWithLock(chartId, feature, &info, code);
        if (s == CH2_OK && NumericValue(info, &value)) {
            have = true;
            unit = info.unit;
        }
        return s;
    };

    uint32_t status = read(entry->valueAttribute);
    if (ch2_IsError(status)) return status;
    if (!have) {
        // A sounding carries its depth in the feature itself. Cables and bridges fall back on the
        // vertical clearance, and only a bridge goes on to the clearance when open, so the closed
        // clearance wins if both are present.
        if (feature->cls == kClassSounding) {
            have = true;
            value = feature->value;
            unit = feature->depthUnit;
        } else if (feature->cls == kClassCableOverhead || feature->cls == kClassBridge) {
            status = read(kAttrVerticalClearance);
            if (ch2_IsError(status)) return status;
            if (!have && feature->cls == kClassBridge) {
                status = read(kAttrVerticalClearanceOpen);
                if (ch2_IsError(status)) return status;
            }
        }
    }
    if (!have) {
        *result = ValueResult::Candidate;  // a missing value counts as a hazard
        return CH2_OK;
    }
    // Equality counts as a hazard. With a safety depth of 3 m, 9 feet is about 2.74 m and gives a
    // candidate, while 2 fathoms is about 3.66 m and does not.
    const double limit = entry->kind == kAcKindDepth ? safety->depth : safety->height;
    *result = limit >= InMetres(value, unit) ? ValueResult::Candidate : ValueResult::NotHazard;
    return CH2_OK;
}

// The conditions are alternatives: one that holds is enough, and the rest are not read. An empty
// list gives false, so callers test for "no condition" with AnyItem first.
bool AnyConditionHolds(const MapContext2_tag* ctx, const featurecontext2_tag* feature,
                       int32_t count, const ac_search_attribute_tag* conditions) {
    for (int32_t i = 0; i < count; ++i) {
        int holds = 0;
        ac_CheckAttributes(ctx, feature, &conditions[i], &holds);
        if (holds != 0) return true;
    }
    return false;
}

// Whether one category makes the feature a candidate.
uint32_t CategoryAdmits(const MapContext2_tag* ctx, const featurecontext2_tag* feature,
                        int baseCode, const ac_search_category_tag* category,
                        const SafetyValues* safety, bool* candidate) {
    *candidate = false;
    if (AdmitsEverything(category)) {
        *candidate = true;
        return CH2_OK;
    }
    for (int32_t e = 0; e < category->count; ++e) {
        const ac_search_layer_details_tag& entry = category->entries[e];
        if (entry.baseLayer != baseCode) continue;
        // In this mode the conditions alone decide, whatever the object class. If none holds,
        // later entries for the same layer still get their turn.
        if (entry.attributeMode != 0) {
            if (AnyItem(entry.count, entry.conditions) ||
                AnyConditionHolds(ctx, feature, entry.count, entry.conditions)) {
                *candidate = true;
                return CH2_OK;
            }
            continue;
        }
        if (AnyItem(entry.count, entry.features)) {
            *candidate = true;
            return CH2_OK;
        }
        for (int32_t f = 0; f < entry.count; ++f) {
            const ac_search_feature_info_tag& info = entry.features[f];
            // A conditionCount of 0 switches the entry off, unlike -1, which means that no
            // condition is needed.
            if (info.cls != feature->cls || info.conditionCount == 0) continue;
            if (!AnyItem(info.conditionCount, info.conditions) &&
                !AnyConditionHolds(ctx, feature, info.conditionCount, info.conditions))
                continue;
            // The first entry that applies decides for the category.
            if (info.kind != kAcKindDepth && info.kind != kAcKindHeight) {
                *candidate = true;
                return CH2_OK;
            }
            ValueResult value = ValueResult::NotHazard;
            const uint32_t status = ValueTest(ctx, feature, &info, safety, &value);
            if (ch2_IsError(status)) return status;
            *candidate = value == ValueResult::Candidate;
            return CH2_OK;
        }
    }
    return CH2_OK;
}

// Decides per layer, before any feature is read. It must not be stricter than CategoryAdmits, or
// features that function would accept are never seen.
bool LayerAdmitted(int categoryCount, ac_search_category_tag* const* categories, int baseCode) {
    for (int i = 0; i < categoryCount; ++i) {
        const ac_search_category_tag* c = categories[i];
        if (c == nullptr || c->enabled == 0) continue;
        if (AdmitsEverything(c)) return true;
        for (int32_t e = 0; e < c->count; ++e) {
            if (c->entries[e].baseLayer == baseCode) return true;
        }
    }
    return false;
}

bool SameBoxOrPoint(const layercontext2_tag* layer, const featurecontext2_tag* f,
                    const featurecontext2_tag* saved) {
    // Points are compared by position and other features by their box, since the type of the layer
    // decides which of these fields is used. An unknown type never matches.
    switch (ch2_GetLayerTypeFromLayerCode(layer->layerCode)) {
        case kPointLayer:
            return f->x == saved->x && f->y == saved->y;
        case kLineLayer:
        case kAreaLayer:
            return f->boxX1 == saved->boxX1 && f->boxY1 == saved->boxY1 &&
                   f->boxX2 == saved->boxX2 && f->boxY2 == saved->boxY2;
        default:
            return false;
    }
}

// Whether the walk has passed the place of the saved hazard: a later feature
// of its layer. The walk visits records and elements in increasing offsets.
bool PastSaved(const featurecontext2_tag* f, const featurecontext2_tag* saved) {
    // The element offset matters only within one record. Offsets (200, 5) come after (200, 3), and
    // (300, 0) comes after both.
    if (f->featureOffset != saved->featureOffset) return f->featureOffset > saved->featureOffset;
    return f->elementOffset > saved->elementOffset;
}

}  // namespace

void ac_CheckAttributes(const MapContext2_tag* ctx, const featurecontext2_tag* feature,
                        const ac_search_attribute_tag* condition, int* holds) {
    *holds = 0;
    const int chartId = ctx->map.chartId;
    AttributeInfo_tag value{};
    const uint32_t status =
        ch2_GetSpecificAttributeWithLock(chartId, feature, &value, condition->info.code);
    const int op = condition->op;
    // Errors land here too: the function returns no status, so a failed read simply means that the
    // condition does not hold.
    if (status != CH2_OK) {
        // A restricted area without the attribute is judged by the
        // categories of its restriction.
        if (feature->cls != kClassRestrictedArea) return;
        AttributeInfo_tag categories{};
        if (ch2_GetSpecificAttributeWithLock(chartId, feature, &categories,
                                             kAttrCategoryOfRestrictedArea) != CH2_OK ||
            categories.kind != kAttrKindList)
            return;
        const uint32_t n = categories.value.count < static_cast<uint32_t>(kAttrDataBytes)
                               ? categories.value.count
                               : kAttrDataBytes;
        // One listed category is enough, and the condition's own value plays no part. Element 5,
        // for example, satisfies not-equal, less and less-or-equal, but neither equal nor the two
        // greater operators. An empty list satisfies nothing.
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t e = categories.data[i];
            const bool ok = (op == kAcOpEqual && (e == 9 || e == 21)) || op == kAcOpNotEqual ||
                            (op == kAcOpLess && e <= 20) || (op == kAcOpLessEqual && e <= 21) ||
                            (op == kAcOpGreater && e >= 10) || (op == kAcOpGreaterEqual && e >= 9);
            if (ok) {
                *holds = 1;
                return;
            }
        }
        return;
    }
    // Kinds must agree because only the union member of that kind is read below. The range check
    // also ensures that the default branch of compare means greater-or-equal.
    if (value.kind != condition->info.kind || op < kAcOpEqual || op > kAcOpGreaterEqual) return;

    auto compare = [op](auto a, auto b) {
        switch (op) {
            case kAcOpEqual:
                return a == b;
            case kAcOpNotEqual:
                return a != b;
            case kAcOpLess:
                return a < b;
            case kAcOpLessEqual:
                return a <= b;
            case kAcOpGreater:
                return a > b;
            default:
                return a >= b;
        }
    };
    const auto& want = condition->info;
    bool result = false;
    switch (value.kind) {
        case kAttrKindEnumerated:
            result = compare(static_cast<uint8_t>(value.value.uinteger),
                             static_cast<uint8_t>(want.value.uinteger));
            break;
        case kAttrKindList: {
            const uint32_t n = value.value.count < static_cast<uint32_t>(kAttrDataBytes)
                                   ? value.value.count
                                   : kAttrDataBytes;
            // Stops at the first element that satisfies the operator. Not-equal therefore holds
            // for the list 1, 2 against 1, because the element 2 differs.
            for (uint32_t i = 0; i < n && !result; ++i)
                result = compare(value.data[i], want.data[0]);
            break;
        }
        case kAttrKindReal:
            result = compare(value.value.real, want.value.real);
            break;
        case kAttrKindInteger:
            result = compare(value.value.integer, want.value.integer);
            break;
        case kAttrKindUnsigned:
        case kAttrKindTextId:
            result = compare(value.value.uinteger, want.value.uinteger);
            break;
        // The sign of memcmp set against 0 stands for the order of the texts: "ab" against "ad" is
        // negative, so less holds.
        case kAttrKindText:
            // Texts of equal length compare byte by byte.
            if (value.value.count == want.value.count &&
                value.value.count <= static_cast<uint32_t>(kAttrDataBytes))
                result = compare(std::memcmp(value.data, want.data, value.value.count), 0);
            break;
        default:
            break;
    }
    *holds = result ? 1 : 0;
}

uint32_t ac_SearchXF2Objects(MapContext2_tag* ctx, int categoryCount,
                             ac_search_category_tag* const* categories, const SafetyValues* safety,
                             const ac_polygon_tag* corridor, ac_search_result_tag* results,
                             int* found) {
    *found = 0;
    Corridor c{corridor, {}, {}};
    CH2_Point middle{};
    uint32_t status = ch2_CalcCorners(corridor->points, corridor->count, &c.lo, &c.hi, &middle);
    if (ch2_IsError(status)) return status;
    status = CH2_OK;

    layercontext2_tag layer{};
    featurecontext2_tag feature{};
    // A first value of 1 starts the layer walk and 0 continues it, so every call walks the map
    // from its beginning, even when resuming.
    for (int first = 1;; first = 0) {
        uint32_t r = ch2_GetLayerWithLock(ctx, &layer, first);
        if (ch2_IsError(r)) return r;
        if (r != CH2_OK) break;
        if (categoryCount < 1) continue;
        const int baseCode = BaseLayerCode(layer.layerCode);
        // While resuming, layers up to the saved offset are passed over unless they carry the
        // saved code. With the saved layer at offset 500, another layer at 300 is skipped, and one
        // at 700 ends the resume just below. This relies on layers coming in increasing offsets.
        if (results->started == 0 && layer.layerCode != results->savedLayer.layerCode &&
            layer.layerOffset <= results->savedLayer.layerOffset)
            continue;
        if (results->started == 0 && layer.layerOffset > results->savedLayer.layerOffset)
            results->started = 1;  // the saved hazard's layer is behind us: it is gone
        if (!LayerAdmitted(categoryCount, categories, baseCode) ||
            ch2_IsLayerOn(ctx, layer.layerCode) != 1)
            continue;

        // A zeroed feature context starts the feature walk of this layer anew; keeping the old one
        // would carry over the position from the previous layer.
        feature = featurecontext2_tag{};
        for (;;) {
            r = ch2_GetFeatureWithLock(ctx, &layer, &feature, 0);
            if (ch2_IsError(r)) return r;
            if (r != CH2_OK) break;

            if (results->started == 0) {
                const featurecontext2_tag& saved = results->savedFeature;
                const bool savedLayer = layer.layerOffset == results->savedLayer.layerOffset;
                bool match = feature.cls == saved.cls && SameBoxOrPoint(&layer, &feature, &saved);
                if (match) {
                    AttributeInfo_tag id{};
                    const uint32_t s = ch2_GetSpecificAttributeWithLock(ctx->map.chartId, &feature,
                                                                        &id, kAttrUniqueId);
                    if (ch2_IsError(s)) return s;
                    // A missing id counts as 0 here and also where the hazard is saved, so
                    // features without an id are matched by class and position alone.
                    const uint32_t value = s == CH2_OK ? id.value.uinteger : 0;
                    match = value == results->savedUniqueId;
                }
                if (!match && !(savedLayer && PastSaved(&feature, &saved))) continue;
                // There is no continue after this, so the feature that ends the resume is itself
                // tested and recorded. Skipping it would lose the hazard that did not fit last
                // time.
                results->started = 1;
            }

            bool candidate = false;
            // Categories are alternatives, and the loop ends with the first that admits the
            // feature. None of them can veto a feature admitted by another.
            for (int i = 0; i < categoryCount && !candidate; ++i) {
                const ac_search_category_tag* category = categories[i];
                if (category == nullptr || category->enabled == 0) continue;
                r = CategoryAdmits(ctx, &feature, baseCode, category, safety, &candidate);
                if (ch2_IsError(r)) return r;
            }
            if (!candidate) continue;

            bool hit = false;
            CH2_Point at{};
            // The geometry comes last because it may read the whole outline; features rejected
            // above cost no vector reads.
            r = GeometryHit(ctx, &layer, &feature, c, &hit, &at);
            if (ch2_IsError(r)) return r;
            if (!hit) continue;

            *found = 1;
            // Without collecting, one hazard answers the question, so the walk stops and nothing
            // is written to the array.
            if (results->collect == 0) return CH2_OK;
            if (results->count < results->capacity) {
                ac_search_hit_tag& h = results->hits[results->count];
                h.x = at.x;
                h.y = at.y;
                h.layer = layer;
                h.feature = feature;
                ++results->count;
                continue;
            }
            // The array is full. With a capacity of 2, the third hazard is saved here instead of
            // recorded, and the resumed call records it first. The started field is still nonzero
            // on return, so the caller has to set it to 0 to resume.
            AttributeInfo_tag id{};
            r = ch2_GetSpecificAttributeWithLock(ctx->map.chartId, &feature, &id, kAttrUniqueId);
            if (ch2_IsError(r)) return r;
            results->savedUniqueId = r == CH2_OK ? id.value.uinteger : 0;
            results->savedX = at.x;
            results->savedY = at.y;
            results->savedLayer = layer;
            results->savedFeature = feature;
            return AC_MORE_HAZARDS;
        }
    }
    // A resume that never met the saved hazard's place (the map changed) is
    // over with this map; the next search must not wait for it.
    results->started = 1;
    return status;
}

uint32_t ac_SearchProcess(MapDirectory2_tag* directory, int categoryCount,
                          ac_search_category_tag* const* categories, const SafetyValues* safety,
                          const ac_polygon_tag* corridor, ac_search_result_tag* results,
                          int* found) {
    // Each call fills the array from index 0, so the caller must use the hits of one call before
    // resuming with the next.
    results->count = 0;
    *found = 0;
    ac_map_list_tag maps;
    const uint32_t selected = ac_GetMapsCoveringPolygon(directory, corridor, &maps, 0);
    if (ch2_IsError(selected)) return selected;

    int start = 0;
    if (results->started == 0) {
        // The index refers to the map list, which is built anew on every call. A resume therefore
        // needs the same directory and corridor, or the index may point to a different map. An
        // index equal to the count leaves nothing to search.
        start = results->resumeMapIndex;
        if (start < 0 || start > maps.count) return AC_ERR_RESUME_INDEX;
        if (start == maps.count) return selected;
    }
    uint32_t status = selected;
    for (int i = start; i < maps.count; ++i) {
        int mapFound = 0;
        // Only the first map of a resumed call has a saved place to find. The search sets started
        // to 1 by the time it finishes a map, so the following maps are searched in full.
        status = ac_SearchXF2Objects(&maps.maps[i], categoryCount, categories, safety, corridor,
                                     results, &mapFound);
        if (ch2_IsError(status)) return status;
        if (mapFound != 0) {
            *found = 1;
            if (results->collect == 0) return CH2_OK;
        }
        // The index of this map, not the next, is stored, because the saved hazard lies in this
        // one and its later features are still unsearched.
        if (status == AC_MORE_HAZARDS) {
            results->resumeMapIndex = i;
            return status;
        }
    }
    return status;
}
