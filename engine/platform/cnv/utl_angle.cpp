// Angle, position and semicircle routines of the conversion table, angle
// normalisation and the double-precision degree conversion.

#include "engine/platform/cnv/utl_angle.h"

#include <cmath>
#include <cstring>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/cnv/utl_cnvt_access.h"
#include "engine/platform/cnv/utl_cnvt_rtn.h"
#include "engine/platform/cnv/utl_posn_types.h"

namespace {

using utl_cnvt_access::load;
using utl_cnvt_access::store;
using utl_cnvt_access::to_base;

// pi and 2 pi as the single-precision code writes them, and in double.
constexpr float kPiF = 3.1415927f;
constexpr float kTwoPiF = 6.2831855f;
constexpr double kPiD = 3.1415926535898;
constexpr double kTwoPiD = 6.2831853071796;
constexpr double kHalfPiD = 1.5707963267949;

// Semicircles per radian and radians per semicircle (2^31 / pi, pi / 2^31).
constexpr double kScPerRadD = 683565275.5764301;
constexpr double kRadPerScD = 1.462918079267163e-9;
constexpr float kScPerRadF = 683565250.0f;
constexpr float kRadPerScF = 1.4629181e-9f;

// NMEA 2000 coordinates count 1e-7 degree.
constexpr double kScPerN2k = 1.193046471111111;
// Half a circle is 1.8e9 field units or 2^31 semicircles, so this is 1.8e9 / 2^31 and kScPerN2k is
// its inverse.
constexpr double kN2kPerSc = 0.8381903171539308;

constexpr double kRadPerDeg = 0.017453292519943334;
constexpr double kDegPerRad = 57.295779513082195;

// The low 32 bits of x truncated towards zero, as a signed semicircle value:
// pi radians lands on -2^31 as the angle wraps. Values beyond 64 bits keep
// the same modular meaning instead of being undefined; every double from
// 2^85 on is a multiple of 2^32, and so is taken an overflow to infinity.
int32_t low32_of_trunc(double x) {
    const double t = std::trunc(x);
    // Tested after trunc, which passes not-a-number and infinity through, so one check covers both
    // before any integer cast.
    if (!std::isfinite(t)) {
        return 0;
    }
    constexpr double kTwo63 = 9223372036854775808.0;
    // The range is half open because 2^63 itself does not fit int64_t while -2^63 does. Going
    // through unsigned types then drops the high bits: 3221225472 (three quarters of a circle)
    // becomes -1073741824 (minus a quarter).
    if (t >= -kTwo63 && t < kTwo63) {
        return static_cast<int32_t>(
            static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(t))));
    }
    // fmod is exact but keeps the sign of t, so a negative remainder is moved up by 2^32 to be in
    // range for the uint32_t cast.
    double r = std::fmod(t, 4294967296.0);
    if (r < 0.0) {
        r += 4294967296.0;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(r));
}

// Radians to base: one wrap into (-pi, pi].
float wrap_once(float r) {
    // Only one turn is taken off or added, so the result is in range only for inputs within about
    // 3 pi of zero. 4.712 (270 degrees) becomes -1.571, and exactly -pi becomes +pi. Not-a-number
    // fails both tests and is returned as it is.
    if (r > kPiF) {
        return r - kTwoPiF;
    }
    if (r <= -kPiF) {
        return r + kTwoPiF;
    }
    return r;
}

// Shared by the latitude and longitude routines, which differ only in their limits. limit_rad
// bounds the value going to base and limit_deg the value coming out, so both must describe the
// same angle.
bool n2k_coordinate(void* destination, const void* source, uint8_t index, int direction,
                    double limit_rad, double limit_deg) {
    // These two entries hold 64-bit fields, the others 32-bit ones; a wrong choice here would read
    // or write the wrong number of bytes.
    const bool wide = index == UTL_NMEA2K_DF76 || index == UTL_NMEA2K_DF77;
    const double factor = utl_cnvt_tbl[index].factor;
    if (to_base(direction)) {
        const double field =
            wide ? static_cast<double>(load<int64_t>(source)) : load<int32_t>(source);
        double r = field * factor * kRadPerDeg;
        r = r > limit_rad ? limit_rad : (r < -limit_rad ? -limit_rad : r);
        store(destination, r);
        return true;
    }
    const double v = load<double>(source);
    // Must come before the clamp, which would turn infinity into the limit and let not-a-number
    // through to the integer cast.
    if (!std::isfinite(v)) {
        return false;
    }
    double deg = v * kDegPerRad;
    deg = deg > limit_deg ? limit_deg : (deg < -limit_deg ? -limit_deg : deg);
    const double field = std::trunc(deg / factor);
    if (wide) {
        // Written as a negated "less than" so that not-a-number is refused too. A cast of a value
        // outside the integer's range would be undefined.
        if (!(std::fabs(field) < 9223372036854775808.0)) {
            return false;
        }
        store(destination, static_cast<int64_t>(field));
    } else {
        // With a factor of 1e-7 the longitude limit of 180 degrees gives about 1.8e9, which is
        // below 2^31; a finer factor could exceed it and is refused here.
        if (!(std::fabs(field) < 2147483648.0)) {
            return false;
        }
        store(destination, static_cast<int32_t>(field));
    }
    return true;
}

}  // namespace

bool utl_cnvt_angle(void* destination, const void* source, uint8_t index, int direction) {
    const float v = load<float>(source);
    const utl_cnvt_type& entry = utl_cnvt_tbl[index];
    if (to_base(direction)) {
        store(destination, wrap_once(v * entry.factor));
        return true;
    }
    float r = v / entry.factor;
    // One added circle is enough for a base angle within (-pi, pi]: -pi/2 in degrees is -90, which
    // becomes 270. int_field has to be the circle in the entry's own units, as the addition
    // follows the scaling.
    if (r < 0.0f) {
        r += static_cast<float>(entry.int_field);
    }
    store(destination, r);
    return true;
}

bool utl_cnvt_angle_plus_minus_180(void* destination, const void* source, uint8_t index,
                                   int direction) {
    if (to_base(direction)) {
        return utl_cnvt_angle(destination, source, index, direction);
    }
    const utl_cnvt_type& entry = utl_cnvt_tbl[index];
    const float circle = static_cast<float>(entry.int_field);
    // fmod removes any number of whole turns but keeps the sign, hence the correction below. For a
    // 360 circle, -450 leaves -90, then 270, and the half-circle step brings it back to -90.
    float r = std::fmod(load<float>(source) / entry.factor, circle);
    if (r < 0.0f) {
        r += circle;
    }
    // The test includes the half itself, so 180 comes out as -180 and the upper end stays open.
    if (r >= circle / 2.0f) {
        r -= circle;
    }
    store(destination, r);
    return true;
}

bool utl_cnvt_unsgn_angle(void* destination, const void* source, uint8_t index, int direction) {
    if (to_base(direction)) {
        return utl_cnvt_angle(destination, source, index, direction);
    }
    float v = load<float>(source);
    // The turn is added in radians, before scaling, so this routine does not need the entry's
    // int_field: -pi/2 becomes about 4.712 and is then divided by the factor.
    if (v < 0.0f) {
        v += kTwoPiF;
    }
    store(destination, v / utl_cnvt_tbl[index].factor);
    return true;
}

bool utl_cnvt_posn(void* destination, const void* source, uint8_t /*index*/, int direction) {
    if (to_base(direction)) {
        // The whole pair is copied out before anything is stored, so source and destination may be
        // the same memory. Both members are checked first, so a refusal never leaves half a
        // position behind.
        const posn_type p = load<posn_type>(source);
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) {
            return false;
        }
        store(destination,
              scposn_type_{low32_of_trunc(p.lat * kScPerRadD), low32_of_trunc(p.lon * kScPerRadD)});
        return true;
    }
    const scposn_type_ sc = load<scposn_type_>(source);
    // No wrap is applied here: -2^31 semicircles comes back as about -pi, even if the position
    // went in as +pi.
    store(destination, posn_type{sc.lat * kRadPerScD, sc.lon * kRadPerScD});
    return true;
}

bool utl_cnvt_sposn(void* destination, const void* source, uint8_t /*index*/, int direction) {
    if (to_base(direction)) {
        const sposn_type p = load<sposn_type>(source);
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) {
            return false;
        }
        // The products stay in single precision, as the float positions were
        // always converted.
        const float lat = p.lat * kScPerRadF;
        // A finite but huge input can still overflow to infinity in this float product;
        // low32_of_trunc turns that into 0.
        const float lon = p.lon * kScPerRadF;
        store(destination, scposn_type_{low32_of_trunc(lat), low32_of_trunc(lon)});
        return true;
    }
    const scposn_type_ sc = load<scposn_type_>(source);
    // A float holds 24 significant bits, so larger semicircle counts are rounded and a round trip
    // need not return the same integers.
    store(destination, sposn_type{static_cast<float>(sc.lat) * kRadPerScF,
                                  static_cast<float>(sc.lon) * kRadPerScF});
    return true;
}

// Direction 0 reads semicircles and writes radians, the opposite of the position routines above,
// because radians are the base here.
bool utl_cnvt_sc(void* destination, const void* source, uint8_t /*index*/, int direction) {
    if (to_base(direction)) {
        float r = static_cast<float>(load<int32_t>(source)) * kRadPerScF;
        // -2^31 semicircles gives exactly -kPiF, which is moved to +kPiF to keep the base range
        // (-pi, pi].
        if (r <= -kPiF) {
            r += kTwoPiF;
        }
        store(destination, r);
        return true;
    }
    const float v = load<float>(source);
    if (!std::isfinite(v)) {
        return false;
    }
    const float sc = v * kScPerRadF;
    // A float pi rounds to 2^31 in the product and so wraps to -2^31, which the other direction
    // reads back as +pi.
    store(destination, low32_of_trunc(sc));
    return true;
}

// The index alone selects the way and the source type; an index other than these two returns false
// without writing.
bool utl_cnvt_sc_drad(void* destination, const void* source, uint8_t index, int /*direction*/) {
    if (index == UTL_SC_TO_DRAD_UNITS) {
        double r = load<int32_t>(source) * kRadPerScD;
        if (r <= -kPiD) {
            r += kTwoPiD;
        }
        store(destination, r);
        return true;
    }
    if (index == UTL_DRAD_TO_SC_UNITS) {
        const double v = load<double>(source);
        if (!std::isfinite(v)) {
            return false;
        }
        store(destination, low32_of_trunc(v * kScPerRadD));
        return true;
    }
    return false;
}

bool utl_cnvt_n2k_sc(void* destination, const void* source, uint8_t index, int /*direction*/) {
    if (index == UTL_NMEA2K_DF23_DF25_TO_SC) {
        // The product can exceed 32 bits, so it wraps around the circle: 1900000000 (190 degrees)
        // gives 2266788295, stored as -2028179001, which is -170 degrees.
        store(destination, low32_of_trunc(load<int32_t>(source) * kScPerN2k));
        return true;
    }
    if (index == UTL_NMEA2K_SC_TO_DF23_DF25) {
        // The factor is below 1, so the result fits 32 bits and the helper only truncates.
        store(destination, low32_of_trunc(load<int32_t>(source) * kN2kPerSc));
        return true;
    }
    return false;
}

bool utl_cnvt_n2k_lat(void* destination, const void* source, uint8_t index, int direction) {
    return n2k_coordinate(destination, source, index, direction, kHalfPiD, 90.0);
}

// Longitudes past the limit are clamped, not wrapped: 190 degrees becomes 180, not -170.
bool utl_cnvt_n2k_long(void* destination, const void* source, uint8_t index, int direction) {
    return n2k_coordinate(destination, source, index, direction, kPiD, 180.0);
}

bool UTL_normalize_angle(const float* in, float* out, uint32_t units) {
    if (in == nullptr || out == nullptr) {
        return false;
    }
    const float x = *in;
    // An infinite angle has no direction either; without this it came out
    // as not-a-number with success.
    if (x == UTL_INVALID_FLOAT || !std::isfinite(x)) {
        return false;
    }
    // Answered before the units are looked at; it also turns -0 into +0.
    if (x == 0.0f) {
        *out = 0.0f;
        return true;
    }
    // Results this close to either end of the circle are taken as 0.
    double circle;
    float snap_low;
    float snap_high;
    float near_full_low;
    float near_full_high;
    if (units == UTL_DEG_UNITS) {
        circle = 360.0;
        snap_low = -3e-4f;
        snap_high = 3e-4f;
        near_full_low = 359.9997f;
        near_full_high = 360.0003f;
    } else if (units == UTL_RAD_UNITS) {
        circle = kTwoPiF;
        snap_low = -5e-6f;
        snap_high = 5e-6f;
        near_full_low = 6.2831807f;
        near_full_high = 6.2831903f;
    } else {
        return false;
    }
    // The remainder is exact in double, so large inputs still land inside
    // one circle.
    double r = std::fmod(static_cast<double>(x), circle);
    // fmod keeps the sign of x, so negative inputs are lifted by one circle: -90 becomes 270. A
    // whole negative turn such as -720 becomes 360 here and is brought to 0 by the snap below.
    if (x < 0.0f) {
        r += circle;
    }
    float result = static_cast<float>(r);
    // Also catches remainders that the cast to float rounds up to the full circle, so the circle
    // itself is not returned.
    if ((result >= snap_low && result <= snap_high) ||
        (result >= near_full_low && result <= near_full_high)) {
        result = 0.0f;
    }
    *out = result;
    return true;
}

bool utl_cnvt_deg_angle(double* destination, const double* source, uint32_t index, int direction) {
    if (index >= UTL_CNVT_TBL_SIZE) {
        return false;
    }
    const double factor = utl_cnvt_tbl[index].factor;
    const double v = *source;
    // Only 1 selects radians to degrees, and any other value runs the other way, whereas to_base
    // singles out 0.
    if (direction == 1) {
        double deg = v * 180.0 / kPiD;
        // Takes off a single turn: 3 pi / 2 gives 270 and then -90. Inputs are expected within one
        // circle.
        if (deg > 180.0) {
            deg -= 360.0;
        }
        *destination = deg / factor;
    } else {
        *destination = (v < 0.0 ? v + 360.0 : v) * kPiD / 180.0 * factor;
    }
    return true;
}
