// Display rounding of closing distances.

#include "engine/platform/cnv/utl_closing_dist.h"

#include <cmath>

#include "engine/platform/cnv/utl_cnvt.h"

namespace {

// Rounds a distance to a step that grows with it and reports how many decimals that step deserves.
// The step is picked from the unit and the unrounded distance, then drives both the rounding and
// the decimals.
float step_for(uint32_t units, float distance) {
    switch (units) {
        case UTL_KM_UNITS:
        case UTL_MI_UNITS:
        case UTL_NM_UNITS:
        case UTL_MN_UNITS:
            return distance >= 10.0f ? 1.0f : 0.1f;
        case UTL_MT_UNITS:
        case UTL_YD_UNITS:
            return distance >= 155.0f ? 50.0f : (distance >= 15.5f ? 10.0f : 1.0f);
        case UTL_FT_UNITS:
            return distance >= 155.0f ? 100.0f : (distance >= 15.5f ? 10.0f : 1.0f);
        default:
            return 0.0f;
    }
}

}  // namespace

utl_closing_dist_type UTL_round_closing_dist(uint32_t units, int32_t* decimals, float distance) {
    const float step = step_for(units, distance);
    if (step > 0.0f) {
        // Adding half a step before truncating rounds to the nearest multiple: 162 m has step 50,
        // and 187 / 50 truncates to 3, giving 150.
        distance = step * std::trunc((distance + step * 0.5f) / step);
    }
    if (decimals != nullptr) {
        if (distance < 0.01f || step >= 1.0f) {
            *decimals = 0;
        } else if (step >= 0.1f) {
            *decimals = 1;
        } else {
            *decimals = 2;
        }
    }
    return utl_closing_dist_type{distance, step};
}
