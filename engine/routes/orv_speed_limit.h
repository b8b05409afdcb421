#pragma once
// Speed limits of chart areas as the object details read them: the limit
// type of a chart speed-area kind, and the limit of one type in an area's
// information text. Reading the limits themselves comes with the route
// checks; until then no text yields a limit.

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

enum SPEED_LIMIT_TYPES : int {
    kSpeedLimitType0 = 0,
    kSpeedLimitType1,
    kSpeedLimitType2,
    kSpeedLimitType3,
    kSpeedLimitType4,
    kSpeedLimitType5,
    kSpeedLimitType6,
};

class OrvSpeedLimit {
public:
    // Chart kinds 1 to 7 give types 0 to 6; any other kind type 5.
    static SPEED_LIMIT_TYPES TranslateSpeedLimitType(int chartKind);
    // The text of the limit of `type` in an area's information text; false,
    // output untouched, when it holds none.
    static bool GetSpeedLimitStringFromText(const UNI::String& information, SPEED_LIMIT_TYPES type,
                                            UNI::String& limit);
};

}  // namespace Orvane
