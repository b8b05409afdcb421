/*
 * Pointer-based entry points that turn their arguments into references and leave the arithmetic to
 * Distance and Math. They keep no state between calls; the caller owns the buffers. The null
 * checks cover presence alone, so array arguments must still have room for their two or three
 * floats.
 */
#include "engine/storage/geo/geo_frmwk_sc.h"

#include "engine/storage/geo/geo_distance.h"
#include "engine/storage/geo/geo_math.h"

using Velmarsh::Razurarez::Semicircles::Distance;
using Velmarsh::Razurarez::Semicircles::Math;

void frmwk_sc_calc_prc_dst_brng(const scposn_type_* a, const scposn_type_* b, float* range,
                                float* bearing) {
    if (a == nullptr || b == nullptr || range == nullptr) {
        return;
    }
    float length = 0.0f;
    // The value on entry is a request as well as a buffer: it is copied in so that a caller's
    // kNoBearing still suppresses the bearing, and a null pointer becomes the same request.
    float local_bearing = bearing != nullptr ? *bearing : Distance::kNoBearing;
    Distance::CalculatePreciseLengthAndBearing(*a, *b, length, local_bearing);
    *range = length;
    if (bearing != nullptr) {
        *bearing = local_bearing;
    }
}

void frmwk_sc_calc_gc_dst_brng(const sposn_type* a, const sposn_type* b, float* range,
                               float* startDir, float* endDir) {
    if (a == nullptr || b == nullptr || range == nullptr || startDir == nullptr ||
        endDir == nullptr) {
        return;
    }
    Distance::CalculateGreatCircleRangeAndBearing(*a, *b, *range, startDir, endDir);
}

void frmwk_sc_calc_fe_dst_brng(const sposn_type* a, const sposn_type* b, float* range, float* dir) {
    if (a == nullptr || b == nullptr || range == nullptr || dir == nullptr) {
        return;
    }
    Distance::CalculateFlatEarthRangeAndBearing(*a, *b, *range, dir);
}

void frmwk_sc_calc_dsplmnt(const sposn_type* a, const sposn_type* b, float* out) {
    if (a == nullptr || b == nullptr || out == nullptr) {
        return;
    }
    Distance::CalculateDisplacement(*a, *b, out);
}

void frmwk_sc_calc_nrth_east_vects(const float* xyz, float* north, float* east) {
    if (xyz == nullptr || north == nullptr || east == nullptr) {
        return;
    }
    Distance::CalculateNorthEastVectors(xyz, north, east);
}

float frmwk_sc_math_perturb(const float* z1, const float* z2, const float* sinS, const float* cosS,
                            const float* S) {
    if (z1 == nullptr || z2 == nullptr || sinS == nullptr || cosS == nullptr || S == nullptr) {
        // Perturb also returns 0 for very short arcs, so the result alone does not tell the two
        // cases apart.
        return 0.0f;
    }
    return Math::Perturb(*z1, *z2, *sinS, *cosS, *S);
}
