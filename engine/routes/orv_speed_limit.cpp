/*
 * Turns chart kinds into limit types and reports that an information text holds no limit.
 */
#include "engine/routes/orv_speed_limit.h"

namespace Orvane {

SPEED_LIMIT_TYPES OrvSpeedLimit::TranslateSpeedLimitType(int chartKind) {
    // Kind 4 gives type 3, kind 7 type 6.
    if (chartKind >= 1 && chartKind <= 7) return static_cast<SPEED_LIMIT_TYPES>(chartKind - 1);
    return kSpeedLimitType5;
}

bool OrvSpeedLimit::GetSpeedLimitStringFromText(const UNI::String&, SPEED_LIMIT_TYPES,
                                                UNI::String&) {
    return false;
}

}  // namespace Orvane
