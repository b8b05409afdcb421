#pragma once
// The trusted-time event on the shared event bus: sent when a time server or
// the main server has supplied the current UTC time (and the trusted clock
// has been set to it). Only this event says that trusted time is known; the
// trusted clock's own reading cannot tell a set time from the device clock.

#include "engine/foundation/utl_date_time.h"

namespace mw {

struct sUtcNotification {
    // True in every event sent: the time came from a server.
    bool valid = false;
    Velmarsh::UTL::DateTime utc;
};

}  // namespace mw
