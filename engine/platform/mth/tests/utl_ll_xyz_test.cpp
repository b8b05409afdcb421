/*
 * Checks the conversions between latitude/longitude and unit vectors in both directions, and the
 * normal of two vectors, in double and float. Positions go out to a vector and back and are
 * compared within a tolerance, as the trigonometry rounds. The normal is tested for ordinary
 * pairs, for parallel pairs that take its two fallbacks, and for an output that overwrites an
 * input.
 */
#include "engine/platform/mth/utl_ll_xyz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(UtlLlXyz, PositionsBecomeUnitVectorsAndComeBack) {
    // Both signs and a longitude of pi are covered, but no pole, since a vector there no longer
    // determines its longitude.
    const posn_type kPositions[] = {
        {0.0, 0.0},
        {0.5, 1.0},
        {-1.2, -2.5},
        {1.5, 3.0},
        {-0.3, std::numbers::pi},
        {0.0, std::numbers::pi / 2},
    };
    for (const posn_type& p : kPositions) {
        double v[3];
        UTL_ll_xyz_d(&p, v);
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-12);
        EXPECT_NEAR(v[2], std::sin(p.lat), 1e-12);
        posn_type back{};
        UTL_xyz_ll_d(v, &back);
        EXPECT_NEAR(back.lat, p.lat, 1e-12);
        // A longitude of pi may come back as -pi; taking the remainder by a full turn makes that
        // difference of 2*pi count as 0.
        EXPECT_NEAR(std::remainder(back.lon - p.lon, 2 * std::numbers::pi), 0.0, 1e-12);

        const sposn_type s{static_cast<float>(p.lat), static_cast<float>(p.lon)};
        float f[3];
        UTL_ll_xyz(&s, f);
        sposn_type sback{};
        UTL_xyz_ll(f, &sback);
        EXPECT_NEAR(sback.lat, s.lat, 1e-5);
        EXPECT_NEAR(std::remainder(sback.lon - s.lon, 2 * std::numbers::pi), 0.0, 1e-5);
    }
}

TEST(UtlLlXyz, AxesPointWhereTheConventionSays) {
    const posn_type east{0.0, std::numbers::pi / 2};
    double v[3];
    UTL_ll_xyz_d(&east, v);
    EXPECT_NEAR(v[1], 1.0, 1e-12);
    // The cosine of the latitude is almost 0 here, so the longitude of 0.3 hardly matters.
    const posn_type pole{std::numbers::pi / 2, 0.3};
    UTL_ll_xyz_d(&pole, v);
    EXPECT_NEAR(v[2], 1.0, 1e-12);
}

TEST(UtlCmptNrml, NormalOfTwoPointsIsTheUnitCrossProduct) {
    const double a[3] = {2.0, 0.0, 0.0};
    const double b[3] = {0.0, 0.0, 3.0};
    double n[3];
    UTL_cmpt_nrml_d(a, b, n);
    EXPECT_NEAR(n[0], 0.0, 1e-15);
    // The raw cross product is {0, 0*0 - 2*3, 0} = {0, -6, 0}; dividing by its length 6 leaves -1.
    EXPECT_NEAR(n[1], -1.0, 1e-15);
    EXPECT_NEAR(n[2], 0.0, 1e-15);
    const float af[3] = {1.0f, 0.0f, 0.0f};
    const float bf[3] = {0.0f, 1.0f, 0.0f};
    float nf[3];
    UTL_cmpt_nrml(af, bf, nf);
    EXPECT_FLOAT_EQ(nf[2], 1.0f);
}

TEST(UtlCmptNrml, ParallelVectorsFallBackToTheEquatorialNormal) {
    // Equal vectors on the equator at longitude 0: {0, -1, 0}.
    const double e[3] = {1.0, 0.0, 0.0};
    double n[3];
    UTL_cmpt_nrml_d(e, e, n);
    EXPECT_EQ(n[0], 0.0);
    EXPECT_EQ(n[1], -1.0);
    EXPECT_EQ(n[2], 0.0);
    const float ef[3] = {1.0f, 0.0f, 0.0f};
    float nf[3];
    UTL_cmpt_nrml(ef, ef, nf);
    EXPECT_EQ(nf[1], -1.0f);
    // At the pole: {0, 1, 0}.
    const double pole[3] = {0.0, 0.0, 1.0};
    UTL_cmpt_nrml_d(pole, pole, n);
    EXPECT_EQ(n[0], 0.0);
    // Here x and y of the first vector are both 0, so there is no equatorial direction to turn and
    // the fixed normal is returned.
    EXPECT_EQ(n[1], 1.0);
    EXPECT_EQ(n[2], 0.0);
    const float polef[3] = {0.0f, 0.0f, 1.0f};
    UTL_cmpt_nrml(polef, polef, nf);
    EXPECT_EQ(nf[1], 1.0f);
}

TEST(UtlCmptNrml, OutputMayBeTheFirstInput) {
    double a[3] = {0.0, 1.0, 0.0};
    const double b[3] = {0.0, 0.0, 1.0};
    UTL_cmpt_nrml_d(a, b, a);
    EXPECT_NEAR(a[0], 1.0, 1e-15);
}

}  // namespace
