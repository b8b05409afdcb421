#pragma once

// Small numeric helpers shared by the view, coordinate and rectangle code.
// Not part of the library's exported interface.

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/platform/mth/mth_saturate.h"

namespace cq_view_math {

// One circumference and half of it on the library's metric plane, metres.
inline constexpr int32_t kCircumferenceM = QZ_WORLD_M;
inline constexpr int32_t kHalfCircumferenceM = QZ_HALF_WORLD_M;

// The library takes every log2 as ln x / 0.69314718 (slightly less than
// ln 2, so an exact power of two comes out a hair above its exponent).
inline constexpr double kLn2Approx = 0.69314718;

inline double Log2(double v) { return std::log(v) / kLn2Approx; }

// Saturating conversion of a double to a signed 32-bit value, truncating
// toward zero inside the range; NaN gives 0.
inline int32_t Sat(double v) { return mth_saturate_i32(v); }

// Saturating narrowing of a 64-bit integer.
inline int32_t Sat64(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Half of an integer sum, truncated toward zero, without 32-bit overflow.
inline int32_t Mid(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}

// a - b exactly, as a double (the 32-bit difference can overflow).
inline double Diff(int32_t a, int32_t b) {
    return static_cast<double>(static_cast<int64_t>(a) - b);
}

// Round half away from zero, then saturate.
inline int32_t RoundAway(double v) { return Sat(v < 0.0 ? v - 0.5 : v + 0.5); }

}  // namespace cq_view_math

struct ViewCorners_tag;

namespace cq_view_math {

// ch2_SectAndSubRects without the meridian move: for rectangles in view
// pixels, where a circumference of 40076600 has no meaning and moving a far
// western rectangle by it would put it on the screen.
int SectAndSubInPlane(const ViewCorners_tag* a, const ViewCorners_tag* b, ViewCorners_tag* pieces,
                      int* n, ViewCorners_tag* overlap);

}  // namespace cq_view_math
