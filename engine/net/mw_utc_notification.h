#pragma once
// The trusted-time event on the shared event bus: sent when a time server or
// the main server has supplied the current UTC time (and the trusted clock
// has been set to it). Only this event says that trusted time is known; the
// trusted clock's own reading cannot tell a set time from the device clock.
// Token expiry times count only after one arrived.

#include "engine/foundation/utl_date_time.h"

namespace mw {

struct sUtcNotification {
    bool valid = false;           // true in every event sent: the time came from a server
    Velmarsh::UTL::DateTime utc;  // the trusted UTC time it was set to
};

}  // namespace mw
