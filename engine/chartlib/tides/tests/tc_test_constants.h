#pragma once
// Constants and a time conversion shared by the tide and current tests.

#include <cstdint>

#include "engine/chartlib/tides/tc_harmonic.h"

namespace tc_test {

inline constexpr double kTwoPi = 6.283185307179586;

// 2020-06-01 00:00 as station seconds since 2000-01-01.
inline constexpr int64_t kJune2020 = 644198400;

// S2 (row 1) has node factor 1, node angle 0 and V0 0, and its period is
// exactly kPeriodS, so a station of S2 alone has a closed form whatever the
// node tables hold.
inline constexpr uint16_t kS2 = 1;
inline constexpr int64_t kPeriodS = 43200;

// The test stations keep UTC-5.
inline constexpr int64_t kMeridian = -5 * 3600;

// A station time (seconds since 2000) as the 32-bit seconds since 1970 that
// the library's entry points take.
inline int32_t LocalOf(int64_t station) {
    return static_cast<int32_t>(static_cast<uint32_t>(station + kTcEpoch2000));
}

}  // namespace tc_test
