#pragma once
// Geometric questions asked of one open map around the area search: the
// areas that contain a point or lie nearest to it, the background polygon
// under it, point and box tests, and the level chosen for a resolution.
// Positions are semicircles (latitude, longitude); boxes north, east, south,
// west.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_semicircles.h"

struct MDB_work_area_type;
struct MDB_aux_info_type;

namespace Velmarsh::Mdb {
class PackedArea;
}

// A box that contains nothing.
extern const bbox_type MDB_invalid_bbox;
const bbox_type* MDB_get_invalid_bbox();

// Bit 15 of types asks for the nearest areas (with ids only); the low 15
// bits go to the area search's filter. Up to count results: identifiers
// (0xFFFFFFFF when unfilled) and field records (kind 255 when unfilled).
// 0 when at least one area was taken, 3 when none.
int MDB_get_nrst_areas(MDB_work_area_type* area, scposn_type_ point,
                       Velmarsh::Mdb::PackedArea& scratch, uint16_t types, uint32_t* ids,
                       MDB_aux_info_type* records, uint16_t count);
// The containing-area search for one result.
int MDB_get_nrst_area(MDB_work_area_type* area, scposn_type_ point,
                      Velmarsh::Mdb::PackedArea& scratch, uint16_t types,
                      MDB_aux_info_type* record);
// The background polygon under the point, searched at the map's most
// detailed usable level; the work area's search state is kept.
int MDB_get_nrst_clip_poly(MDB_work_area_type* area, scposn_type_ point,
                           Velmarsh::Mdb::PackedArea& scratch, uint16_t types,
                           MDB_aux_info_type* record);

// The distance from p to the segment a-b and its nearest point, longitudes
// scaled by cos_scale (Q31 cosine of the latitude).
uint32_t mdb_nearest_segpnt(const scposn_type_* a, const scposn_type_* b, const scposn_type_* p,
                            scposn_type_* nearest, int32_t cos_scale);
// a x b / c rounded half up on a 64-bit product; 0 when c is 0.
int32_t mdb_scale_s32(int32_t a, int32_t b, int32_t c);

// Whether the point lies in the box (boxes across 180 degrees work).
void MDB_pnt_in_bbx(const bbox_type* box, const scposn_type_* point, uint8_t* inside);
// Whether the inner box lies within the outer one.
void mdb_rgn_in_bbx(const bbox_type* outer, const bbox_type* inner, uint8_t* inside);

// Restarts the area search from the map's first region; returns 0.
int mdb_reset_srch_wa(MDB_work_area_type* area);
// Chooses the first usable level whose coordinate bit count is at most
// resolution (else the last usable one), moved by step usable levels;
// returns that level's bit count.
uint8_t MDB_set_rsltn(MDB_work_area_type* area, uint32_t resolution, int step);
