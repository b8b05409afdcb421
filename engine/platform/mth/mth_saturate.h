#pragma once

#include <cmath>
#include <cstdint>

// Truncation towards zero that saturates at the int32 ends and gives 0 for
// NaN, where a plain cast would be undefined behaviour.
inline int32_t mth_saturate_i32(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}
