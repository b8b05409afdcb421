/*
 * Answers point questions by walking the areas that the filtered area search delivers into a
 * scratch polygon and testing each against the point. One entry function chooses between
 * collecting areas that contain the point and ranking areas by distance; the single-result and
 * background searches both go through it. The search reads its level, box, filter and region from
 * the shared work area, so code that changes these for a query must put them back. Longitudes are
 * subtracted as unsigned numbers, which makes them wrap correctly at 180 degrees.
 */
#include "engine/mapdb/mdb/mdb_nearest_area.h"

#include <algorithm>
#include <vector>

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_geometry.h"
#include "engine/mapdb/mdb/mdb_packed_area.h"
#include "engine/mapdb/mdb/mdb_pnt_in_polygon.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/mth/mth_fixed.h"

// North and south are both one unit below -1073741824, which is -90 degrees in semicircles, so no
// real latitude falls inside.
const bbox_type MDB_invalid_bbox = {-1073741825, 2147483647, -1073741825, 2147483647};

namespace {

constexpr int kNotFound = 3;
constexpr uint16_t kNearestBit = 0x8000;
constexpr uint32_t kNoArea = 0xFFFFFFFFu;
constexpr uint32_t kFar = 0x7FFFFFFFu;

// Going through unsigned arithmetic gives the short way round: from 0x7FFFFFFF to -0x80000000 the
// result is 1, where a signed subtraction would overflow.
int32_t Diff(int32_t to, int32_t from) {
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

// The cosine is the sine a quarter turn further on, 0x40000000 being 90 degrees. Zero is replaced
// by 1 because mdb_nearest_segpnt divides by the scale.
int32_t CosScale(int32_t latitude) {
    const int32_t c =
        MTH_fixd_sin_s32(static_cast<int32_t>(static_cast<uint32_t>(latitude) + 0x40000000u));
    return c == 0 ? 1 : c;
}

// Fewer than three points enclose no surface, so they are turned down before the polygon test.
bool Contains(const Velmarsh::Mdb::PackedArea& polygon, scposn_type_ point) {
    return polygon.points.size() > 2 &&
           MDB_pnt_in_polygon(polygon.points.data(), polygon.points.size(), polygon.bbox_west,
                              polygon.bbox_east, point) != 0;
}

// The smallest distance from the point to the area's edges, from the last
// point to the first and then along the list.
uint32_t EdgeDistance(const Velmarsh::Mdb::PackedArea& polygon, scposn_type_ point,
                      int32_t cos_scale) {
    const auto& pts = polygon.points;
    uint32_t best = kFar;
    if (pts.empty()) return best;
    scposn_type_ nearest{};
    // Starting from the last point closes the ring. An area of one point works too: the segment
    // has no length and the distance is that to the point itself.
    const scposn_type_* previous = &pts.back();
    for (const scposn_type_& current : pts) {
        const uint32_t d = mdb_nearest_segpnt(previous, &current, &point, &nearest, cos_scale);
        if (d < best) best = d;
        if (best == 0) break;
        previous = &current;
    }
    return best;
}

// An id of kNoArea marks a free slot. NearestAreas fills slots from the front, so free ones stay
// at the end.
struct Candidate {
    uint32_t id = kNoArea;
    uint32_t distance = kFar;
    MDB_aux_info_type record{};
};

// The work area's search state, as the clip-polygon search saves it.
struct SearchState {
    // These copies cover the work area fields that the background search changes, directly or
    // through MDB_set_rsltn. A further field changed there needs adding to both the constructor
    // and Restore.
    uint8_t level;
    uint32_t resolution;
    MDB_vts_type filter;
    bbox_type box;
    bbox_type inner;
    uint32_t region;

    explicit SearchState(const MDB_work_area_type& a)
        : level(a.current_level),
          resolution(a.requested_resolution),
          filter(a.filter_set),
          box(a.search_box),
          inner(a.inner_box),
          region(a.current_region) {}
    void Restore(MDB_work_area_type& a) const {
        a.current_level = level;
        a.requested_resolution = resolution;
        a.filter_set = filter;
        a.search_box = box;
        a.inner_box = inner;
        a.current_region = region;
    }
};

int ContainingAreas(MDB_work_area_type* area, scposn_type_ point,
                    Velmarsh::Mdb::PackedArea& scratch, uint16_t filter, uint32_t* ids,
                    MDB_aux_info_type* records, uint16_t count) {
    // The caller's box still limits the search: a point outside it gives no result. Inside it, the
    // box is shrunk to the point alone so that the area search has less to deliver.
    const bbox_type saved = area->search_box;
    uint8_t inside = 0;
    MDB_pnt_in_bbx(&saved, &point, &inside);
    unsigned taken = 0;
    if (inside) {
        area->search_box = {point.lat, point.lon, point.lat, point.lon};
        MDB_aux_info_type ignored{};
        // Records are read straight into the next free result slot. If the area turns out not to
        // contain the point, taken does not move and the following area overwrites the slot. The
        // count must be at least 1 here, which MDB_get_nrst_areas ensures.
        int status = MDB_get_1st_area_filtered(
            area, scratch, filter, records != nullptr ? &records[0] : &ignored, nullptr);
        while (status == 0 && taken < count) {
            if (Contains(scratch, point)) {
                if (ids != nullptr) ids[taken] = scratch.label;
                ++taken;
            }
            // Leaving here keeps &records[taken] from pointing past the last slot once all results
            // are found.
            if (taken >= count) break;
            MDB_aux_info_type* next = records != nullptr ? &records[taken] : &ignored;
            status = MDB_get_nxt_area_filtered(area, scratch, filter, next, nullptr);
        }
        area->search_box = saved;
    }
    // Also needed for slots already written to, since the last area turned down may have left its
    // record in the first unfilled one.
    for (unsigned i = taken; i < count; ++i) {
        if (ids != nullptr) ids[i] = kNoArea;
        if (records != nullptr) records[i].kind = kMdbAuxNoFeature;
    }
    return taken > 0 ? 0 : kNotFound;
}

// Unlike the containing search, this one keeps the caller's search box, so that box decides which
// areas compete. The ids array must not be null, because it is written without a check.
int NearestAreas(MDB_work_area_type* area, scposn_type_ point, Velmarsh::Mdb::PackedArea& scratch,
                 uint16_t filter, uint32_t* ids, MDB_aux_info_type* records, uint16_t count) {
    std::vector<Candidate> candidates(count);
    for (Candidate& c : candidates) c.record.kind = kMdbAuxNoFeature;
    const int32_t cos_scale = CosScale(point.lat);
    MDB_aux_info_type record{};
    int status = MDB_get_1st_area_filtered(area, scratch, filter, &record, nullptr);
    while (status == 0) {
        // An area around the point counts as distance 0 and so ranks ahead of areas that lie apart
        // from it.
        const uint32_t distance =
            Contains(scratch, point) ? 0 : EdgeDistance(scratch, point, cos_scale);
        // After every candidate at the same or a smaller distance.
        unsigned at = 0;
        // Equal distances keep the order of the search. With 0 and 40 held in three slots, a new
        // 20 takes slot 1 and pushes 40 to slot 2, while a new 40 would go into slot 2.
        while (at < count && candidates[at].id != kNoArea && candidates[at].distance <= distance)
            ++at;
        if (at < count) {
            // Shifting from the end drops the farthest candidate when the list is full. An area
            // that ranks behind all held ones finds no slot and is skipped.
            for (unsigned i = count - 1; i > at; --i) candidates[i] = candidates[i - 1];
            candidates[at].id = scratch.label;
            candidates[at].distance = distance;
            candidates[at].record = record;
        }
        status = MDB_get_nxt_area_filtered(area, scratch, filter, &record, nullptr);
    }
    unsigned taken = 0;
    for (unsigned i = 0; i < count; ++i) {
        ids[i] = candidates[i].id;
        if (records != nullptr) records[i] = candidates[i].record;
        if (candidates[i].id != kNoArea) ++taken;
    }
    return taken > 0 ? 0 : kNotFound;
}

// The limit of 16 is tested first, before the level is used as a shift count.
bool Usable(const MDB_work_area_type* area, unsigned level) {
    return level < 16 && (area->levels_present >> level & 1u) != 0 &&
           (area->levels_excluded >> level & 1u) == 0;
}

}  // namespace

const bbox_type* MDB_get_invalid_bbox() { return &MDB_invalid_bbox; }

int MDB_get_nrst_areas(MDB_work_area_type* area, scposn_type_ point,
                       Velmarsh::Mdb::PackedArea& scratch, uint16_t types, uint32_t* ids,
                       MDB_aux_info_type* records, uint16_t count) {
    if (area == nullptr || count == 0) return kNotFound;
    const uint16_t filter = types & 0x7FFF;
    // Without an ids array the nearest bit has no effect and the containing search runs instead.
    if ((types & kNearestBit) != 0 && ids != nullptr) {
        return NearestAreas(area, point, scratch, filter, ids, records, count);
    }
    return ContainingAreas(area, point, scratch, filter, ids, records, count);
}

int MDB_get_nrst_area(MDB_work_area_type* area, scposn_type_ point,
                      Velmarsh::Mdb::PackedArea& scratch, uint16_t types,
                      MDB_aux_info_type* record) {
    return MDB_get_nrst_areas(area, point, scratch, static_cast<uint16_t>(types & 0x7FFF), nullptr,
                              record, 1);
}

int MDB_get_nrst_clip_poly(MDB_work_area_type* area, scposn_type_ point,
                           Velmarsh::Mdb::PackedArea& scratch, uint16_t types,
                           MDB_aux_info_type* record) {
    if (area == nullptr) return kNotFound;
    // Must come before MDB_set_rsltn, which already overwrites the current level and the requested
    // resolution.
    const SearchState saved(*area);
    const uint8_t bits = MDB_set_rsltn(area, area->level_bits[area->first_level & 15u], 0);
    // One coordinate step at the chosen level, in semicircles: 24 bits give 1 << 8, or 256. Bit
    // counts of 0 and 1 would not fit a signed 32-bit value, so they fall back to the largest one.
    const int32_t half =
        bits <= 1 || bits > 31 ? INT32_MAX : static_cast<int32_t>(1u << (32 - bits));
    MDB_calc_srch_bbox(&point, half, INT32_MAX, &area->search_box);
    area->inner_box = MDB_invalid_bbox;
    // Background areas: type 75 of any subtype, type 141 of subtype 1 only.
    static const uint16_t bkgd_types[] = {75, 141};
    // Bit k admits subtype k, so 2 is 1 << 1.
    static const uint32_t bkgd_asyps[] = {0xFFFFFFFFu, 2};
    MDB_vts_init(&area->filter_set, bkgd_types, bkgd_asyps, 2);
    area->current_region = area->first_region;
    const int status = MDB_get_nrst_areas(
        area, point, scratch, static_cast<uint16_t>(types & 0x7FFF), nullptr, record, 1);
    // There is no return between the save and this line; an early exit added in between would have
    // to restore the state as well.
    saved.Restore(*area);
    return status;
}

int32_t mdb_scale_s32(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return 0;
    const int64_t product = int64_t{a} * b;
    // Half up: floor((2 p + c) / (2 c)) for positive c, mirrored for negative.
    const int64_t twice = 2 * product;
    const int64_t denominator = 2 * int64_t{c};
    // Adding c to the doubled product adds one half to the quotient. For 5 x 1 / 2 this is 12 / 4
    // = 3, and for -5 x 1 / 2 it is -8 / 4 = -2, so halves go upwards for both signs.
    int64_t numerator = twice + c;
    int64_t q = numerator / denominator;
    // C++ division cuts towards zero, so an inexact negative quotient is lowered by one to get the
    // floor. For -7 x 1 / 4, -10 / 8 gives -1 and becomes -2.
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --q;
    return static_cast<int32_t>(q);
}

uint32_t mdb_nearest_segpnt(const scposn_type_* a, const scposn_type_* b, const scposn_type_* p,
                            scposn_type_* nearest, int32_t cos_scale) {
    // The first end is the answer unless the projection says otherwise. This covers a segment
    // without length, a point lying on a, and a point behind a.
    scposn_type_ n = *a;
    const int32_t ab_lon = Diff(b->lon, a->lon);
    const int32_t ab_lat = Diff(b->lat, a->lat);
    const int32_t ap_lon = Diff(p->lon, a->lon);
    const int32_t ap_lat = Diff(p->lat, a->lat);
    const uint32_t ab = MTH_fixd_mag_2dvec(ab_lon, ab_lat, cos_scale);
    const uint32_t ap = MTH_fixd_mag_2dvec(ap_lon, ap_lat, cos_scale);
    if (ab != 0 && ap != 0) {
        // Scaling the longitudes puts both axes in the same unit of length, without which the dot
        // product would be skewed away from the equator.
        const int64_t ab_x = MTH_fixd_mul_s32(ab_lon, cos_scale);
        const int64_t ap_x = MTH_fixd_mul_s32(ap_lon, cos_scale);
        const int64_t dot = ab_x * ap_x + int64_t{ab_lat} * ap_lat;
        // The dot product divided by the segment length is how far along the segment the foot of
        // the perpendicular lies. Near the equator, with b 100 units east of a and p 30 east and
        // 40 north, it is 3000 / 100 = 30, and the distance returned is 40.
        const int64_t t = dot / static_cast<int64_t>(ab);
        if (t >= static_cast<int64_t>(ab)) {
            n = *b;
        } else if (t > 0) {
            const int32_t step_x = static_cast<int32_t>(ab_x * t / static_cast<int64_t>(ab));
            const int32_t step_lat =
                static_cast<int32_t>(int64_t{ab_lat} * t / static_cast<int64_t>(ab));
            n.lat = static_cast<int32_t>(static_cast<uint32_t>(a->lat) +
                                         static_cast<uint32_t>(step_lat));
            // The step was computed in scaled units, so it is divided by the scale to become a
            // longitude again. The unsigned sum lets a segment cross 180 degrees.
            n.lon =
                static_cast<int32_t>(static_cast<uint32_t>(a->lon) +
                                     static_cast<uint32_t>(MTH_fixd_div_s32(step_x, cos_scale)));
        }
    }
    if (nearest != nullptr) *nearest = n;
    return MTH_fixd_mag_2dvec(Diff(n.lon, p->lon), Diff(n.lat, p->lat), cos_scale);
}

void MDB_pnt_in_bbx(const bbox_type* box, const scposn_type_* point, uint8_t* inside) {
    if (inside == nullptr) return;
    *inside = 0;
    if (box == nullptr || point == nullptr) return;
    // Longitudes are shifted so that the west edge becomes the smallest signed value, and one
    // comparison with the east edge is then enough. For a box from 170 to -170 degrees the east
    // edge moves to -160; longitude 180 moves to -170 and is inside, while 0 moves to 10 and is
    // outside.
    const uint32_t offset = static_cast<uint32_t>(box->west) - 0x80000000u;
    const int32_t lon = static_cast<int32_t>(static_cast<uint32_t>(point->lon) - offset);
    const int32_t east = static_cast<int32_t>(static_cast<uint32_t>(box->east) - offset);
    *inside = point->lat >= box->south && point->lat <= box->north && lon <= east;
}

void mdb_rgn_in_bbx(const bbox_type* outer, const bbox_type* inner, uint8_t* inside) {
    if (inside == nullptr) return;
    *inside = 0;
    if (outer == nullptr || inner == nullptr) return;
    const uint32_t offset = static_cast<uint32_t>(outer->west) - 0x80000000u;
    auto from_west = [offset](int32_t lon) {
        return static_cast<int32_t>(static_cast<uint32_t>(lon) - offset);
    };
    const int32_t east = from_west(outer->east);
    const int32_t iw = from_west(inner->west);
    // Comparing both edges with the outer east edge is not enough. In an outer box from 0 to 90
    // degrees, an inner box running from 80 eastwards round to 10 has both edges within range, and
    // only the test that its west edge does not exceed its east edge rejects it.
    const int32_t ie = from_west(inner->east);
    *inside = inner->north <= outer->north && inner->south >= outer->south && iw <= east &&
              ie <= east && iw <= ie;
}

int mdb_reset_srch_wa(MDB_work_area_type* area) {
    // Only the region is reset; level, box and filter stay as they are.
    if (area != nullptr) area->current_region = area->first_region;
    return 0;
}

uint8_t MDB_set_rsltn(MDB_work_area_type* area, uint32_t resolution, int step) {
    if (area == nullptr) return 0;
    std::vector<unsigned> usable;
    for (unsigned level = area->first_level; level <= area->last_level && level < 16; ++level) {
        if (Usable(area, level)) usable.push_back(level);
    }
    // Stored even when no level is usable, in which case the current level stays unchanged and its
    // bit count is returned.
    area->requested_resolution = resolution;
    if (usable.empty()) return area->level_bits[area->current_level & 15u];
    // The last usable level stands in when every bit count exceeds the resolution.
    size_t chosen = usable.size() - 1;
    for (size_t i = 0; i < usable.size(); ++i) {
        if (area->level_bits[usable[i]] <= resolution) {
            chosen = i;
            break;
        }
    }
    // Steps count usable levels and stop at either end. With usable levels 0, 1 and 3 of 24, 22
    // and 18 bits, resolution 22 picks level 1; a step of 1 then leads to level 3, and a step of
    // -2 stops at level 0.
    if (step > 0) {
        chosen = std::min(usable.size() - 1, chosen + static_cast<size_t>(step));
    } else if (step < 0) {
        // Widened before the sign change because the smallest int has no positive counterpart. The
        // comparison below keeps the unsigned subtraction from going under zero.
        const size_t down = static_cast<size_t>(-static_cast<int64_t>(step));
        chosen = down > chosen ? 0 : chosen - down;
    }
    area->current_level = static_cast<uint8_t>(usable[chosen]);
    return area->level_bits[area->current_level];
}
