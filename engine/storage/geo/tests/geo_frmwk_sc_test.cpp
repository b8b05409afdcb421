/*
 * Compares the C-style functions with the C++ class methods they stand for, using one pair of
 * positions in semicircles and one in radians. Each output must equal the method's result exactly,
 * or match a value worked out by hand. The functions take pointers, so the tests also fix what
 * happens when one is null: outputs stay untouched, except that a null bearing in the precise
 * range call merely means no bearing is wanted.
 */
#include "engine/storage/geo/geo_frmwk_sc.h"

#include <gtest/gtest.h>

#include "engine/storage/geo/geo_distance.h"
#include "engine/storage/geo/geo_math.h"

namespace {

using Velmarsh::Razurarez::Semicircles::Distance;
using Velmarsh::Razurarez::Semicircles::Math;

const scposn_type_ kScA{0, 0};
const scposn_type_ kScB{50000000, 60000000};
const sposn_type kA{0.1f, 0.2f};
const sposn_type kB{0.12f, 0.25f};

TEST(FrmwkSc, PreciseRangeWithAndWithoutBearing) {
    float range = 0.0f;
    float bearing = 0.0f;
    frmwk_sc_calc_prc_dst_brng(&kScA, &kScB, &range, &bearing);
    float expected_range = 0.0f;
    float expected_bearing = 0.0f;
    Distance::CalculatePreciseLengthAndBearing(kScA, kScB, expected_range, expected_bearing);
    EXPECT_EQ(range, expected_range);
    EXPECT_EQ(bearing, expected_bearing);
    // The sentinel passes through the pointer unchanged, so a caller can decline the bearing this
    // way or with nullptr.
    float no_bearing = Distance::kNoBearing;
    frmwk_sc_calc_prc_dst_brng(&kScA, &kScB, &range, &no_bearing);
    EXPECT_EQ(no_bearing, Distance::kNoBearing);
    range = 0.0f;
    frmwk_sc_calc_prc_dst_brng(&kScA, &kScB, &range, nullptr);
    EXPECT_EQ(range, expected_range);
}

TEST(FrmwkSc, MissingPointersWriteNothing) {
    // Each output starts at -1, which shows any write. Every call below lacks a pointer its
    // function needs, and a call must not fill some of its outputs before noticing that.
    float range = -1.0f;
    float bearing = -1.0f;
    frmwk_sc_calc_prc_dst_brng(nullptr, &kScB, &range, &bearing);
    frmwk_sc_calc_prc_dst_brng(&kScA, nullptr, &range, &bearing);
    frmwk_sc_calc_prc_dst_brng(&kScA, &kScB, nullptr, &bearing);
    EXPECT_EQ(range, -1.0f);
    EXPECT_EQ(bearing, -1.0f);
    float dir[2] = {-1.0f, -1.0f};
    float end_dir[2] = {-1.0f, -1.0f};
    frmwk_sc_calc_gc_dst_brng(&kA, &kB, &range, dir, nullptr);
    frmwk_sc_calc_gc_dst_brng(&kA, &kB, nullptr, dir, end_dir);
    frmwk_sc_calc_fe_dst_brng(&kA, nullptr, &range, dir);
    frmwk_sc_calc_fe_dst_brng(&kA, &kB, &range, nullptr);
    frmwk_sc_calc_dsplmnt(nullptr, &kB, dir);
    frmwk_sc_calc_dsplmnt(&kA, &kB, nullptr);
    const float xyz[3] = {1.0f, 0.0f, 0.0f};
    float north[3] = {-1.0f, -1.0f, -1.0f};
    frmwk_sc_calc_nrth_east_vects(xyz, north, nullptr);
    frmwk_sc_calc_nrth_east_vects(nullptr, north, dir);
    EXPECT_EQ(range, -1.0f);
    EXPECT_EQ(dir[0], -1.0f);
    EXPECT_EQ(end_dir[0], -1.0f);
    EXPECT_EQ(north[0], -1.0f);
    const float v = 0.5f;
    // This function returns its result instead of writing it, so a missing input gives 0.
    EXPECT_EQ(frmwk_sc_math_perturb(&v, &v, &v, nullptr, &v), 0.0f);
}

TEST(FrmwkSc, TwinsGiveTheClassResults) {
    float range = 0.0f;
    float dir[2];
    float expected_range = 0.0f;
    float expected_dir[2];
    frmwk_sc_calc_fe_dst_brng(&kA, &kB, &range, dir);
    Distance::CalculateFlatEarthRangeAndBearing(kA, kB, expected_range, expected_dir);
    // Exact comparison is intended: both sides get the same floats and must do the same
    // arithmetic.
    EXPECT_EQ(range, expected_range);
    EXPECT_EQ(dir[0], expected_dir[0]);
    float end_dir[2];
    float expected_end[2];
    frmwk_sc_calc_gc_dst_brng(&kA, &kB, &range, dir, end_dir);
    Distance::CalculateGreatCircleRangeAndBearing(kA, kB, expected_range, expected_dir,
                                                  expected_end);
    EXPECT_EQ(range, expected_range);
    EXPECT_EQ(end_dir[1], expected_end[1]);
    float out[2];
    frmwk_sc_calc_dsplmnt(&kA, &kB, out);
    // expected_dir is reused for the displacement, so this must follow the direction checks above.
    Distance::CalculateDisplacement(kA, kB, expected_dir);
    EXPECT_EQ(out[0], expected_dir[0]);
    const float xyz[3] = {0.6f, 0.0f, 0.8f};
    float north[3];
    float east[3];
    frmwk_sc_calc_nrth_east_vects(xyz, north, east);
    // The vector lies at longitude 0 with sine of latitude 0.8, so north rises along z by the
    // cosine, 0.6, and east is the y axis.
    EXPECT_FLOAT_EQ(north[2], 0.6f);
    EXPECT_FLOAT_EQ(east[1], 1.0f);
    const float z1 = 0.7f, z2 = 0.6f, s = 0.1f, sn = 0.0998f, cs = 0.995f;
    EXPECT_EQ(frmwk_sc_math_perturb(&z1, &z2, &sn, &cs, &s), Math::Perturb(z1, z2, sn, cs, s));
}

}  // namespace
