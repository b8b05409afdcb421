#pragma once
// Procedural forms of the semicircle distances. Each checks its pointers
// first and returns without writing anything when a required one is
// missing.

#include "engine/platform/cnv/utl_posn_types.h"

// Precise range in metres and, when bearing is given and does not hold
// 3.4028235e38 (which asks for none), the initial bearing in radians.
void frmwk_sc_calc_prc_dst_brng(const scposn_type_* a, const scposn_type_* b, float* range,
                                float* bearing);

// Precise range and the {east, north} directions of travel at a and at b.
void frmwk_sc_calc_gc_dst_brng(const sposn_type* a, const sposn_type* b, float* range,
                               float* startDir, float* endDir);

// Flat-earth range and unit direction.
void frmwk_sc_calc_fe_dst_brng(const sposn_type* a, const sposn_type* b, float* range, float* dir);

// Flat-earth {east, north} displacement in metres.
void frmwk_sc_calc_dsplmnt(const sposn_type* a, const sposn_type* b, float* out);

// Local north and east unit vectors at a point of the unit sphere.
void frmwk_sc_calc_nrth_east_vects(const float* xyz, float* north, float* east);

// The flattening correction of a great-circle arc; 0 when a pointer is
// missing.
float frmwk_sc_math_perturb(const float* z1, const float* z2, const float* sinS, const float* cosS,
                            const float* S);
