#pragma once
// The trusted-time event on the shared event bus: published once a time
// server's answer (or the remote configuration's server time) has set the
// engine's trusted clock. Token expiry times count only after one arrived.

#include "engine/foundation/utl_date_time.h"

namespace mw {

struct sUtcNotification {
    bool valid = false;           // true in every event the engine publishes
    Velmarsh::UTL::DateTime utc;  // the trusted UTC time it was set to
};

}  // namespace mw
