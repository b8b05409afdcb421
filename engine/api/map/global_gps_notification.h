#pragma once
// One GPS fix as the facade publishes it on the shared event bus: the
// engine GPS record's fields in its order, -1 for unknown values.

#include "engine/foundation/utl_date_time.h"

struct GlobalGpsNotification {
    double latitude = -1;   // degrees
    double longitude = -1;  // degrees
    double altitude = 0;    // always 0 from the facade
    double course = -1;     // degrees
    float speed = -1;
    double horizontalAccuracy = -1;
    double verticalAccuracy = -1;
    Velmarsh::UTL::DateTime timeStamp;  // UTC
};
