/*
 * Turns latitude/longitude pairs into unit vectors with sines and cosines, and turns vectors back
 * with two-argument arc tangents. The normal functions take a cross product and scale it to length
 * 1, replacing it by a fixed rule when it is too short to give a direction. Float and double
 * versions follow the same steps.
 */
#include "engine/platform/mth/utl_ll_xyz.h"

#include <cmath>

#include "engine/platform/mth/mth_angle.h"
#include "engine/platform/mth/mth_vector.h"

namespace {

// Cross products shorter than these count as parallel vectors.
constexpr float kParallelS = 3.9196398e-6f;
// For unit vectors the cross product's length is the sine of the angle between them, so this limit
// is about 1.6e-8 radians; longer or shorter inputs scale that length by both of theirs.
constexpr double kParallelD = 1.567855942887398e-8;

}  // namespace

void UTL_ll_xyz(const sposn_type* position, float xyz[3]) {
    // The trigonometry runs in double and its results are rounded to float before they are
    // multiplied.
    const float cos_lat = static_cast<float>(std::cos(static_cast<double>(position->lat)));
    const float sin_lat = static_cast<float>(std::sin(static_cast<double>(position->lat)));
    const float cos_lon = static_cast<float>(std::cos(static_cast<double>(position->lon)));
    const float sin_lon = static_cast<float>(std::sin(static_cast<double>(position->lon)));
    xyz[0] = cos_lat * cos_lon;
    xyz[1] = cos_lat * sin_lon;
    xyz[2] = sin_lat;
}

void UTL_ll_xyz_d(const posn_type* position, double xyz[3]) {
    const double cos_lat = std::cos(position->lat);
    xyz[0] = cos_lat * std::cos(position->lon);
    xyz[1] = cos_lat * std::sin(position->lon);
    xyz[2] = std::sin(position->lat);
}

void UTL_xyz_ll(const float xyz[3], sposn_type* position) {
    const float horizontal = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1]);
    // Both arguments grow with the vector's length, so no normalising is needed first.
    position->lat = MTH_atan4_s(&xyz[2], &horizontal);
    position->lon = MTH_atan4_s(&xyz[1], &xyz[0]);
}

void UTL_xyz_ll_d(const double xyz[3], posn_type* position) {
    const double horizontal = std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1]);
    position->lat = MTH_atan4_d(&xyz[2], &horizontal);
    position->lon = MTH_atan4_d(&xyz[1], &xyz[0]);
}

void UTL_cmpt_nrml(const float a[3], const float b[3], float out[3]) {
    // Kept because out may be the same array as a, and the fallback needs a's x and y after the
    // cross product has been written.
    const float ax = a[0];
    const float ay = a[1];
    MTH_crs_s(a, b, out);
    float n = std::sqrt(MTH_dot_s(out, out));
    // Written as a negated test so that a NaN length takes the fallback too.
    if (!(n > kParallelS)) {
        out[2] = 0.0f;
        const float m = std::sqrt(ax * ax + ay * ay);
        if (m < kParallelS) {
            out[0] = 0.0f;
            out[1] = 1.0f;
            return;
        }
        // Turns a's equatorial part by -90 degrees: a = {0, 2, 0} gives {2, 0, 0}, which the
        // scaling below divides by m = 2.
        out[0] = ay;
        out[1] = -ax;
        n = m;
    }
    const float inv = 1.0f / n;
    MTH_scl_s(out, &inv, out);
}

void UTL_cmpt_nrml_d(const double a[3], const double b[3], double out[3]) {
    const double ax = a[0];
    const double ay = a[1];
    MTH_crs_d(a, b, out);
    double n = std::sqrt(MTH_dot_d(out, out));
    if (!(n > kParallelD)) {
        out[2] = 0.0;
        const double m = std::sqrt(ax * ax + ay * ay);
        if (m < kParallelD) {
            out[0] = 0.0;
            out[1] = 1.0;
            // This vector already has length 1; going on would divide by the tiny n.
            return;
        }
        out[0] = ay;
        out[1] = -ax;
        n = m;
    }
    const double inv = 1.0 / n;
    MTH_scl_d(out, &inv, out);
}
