#pragma once
// The trusted UTC time behind OrvGetCurrent, for the platform test-support
// library that forgets it.

#include <cstdint>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/thread/orv_mutex.h"

namespace Orvane::TimeInternal {

// The trusted time and the monotonic reading taken with it, always read and
// written together under the mutex.
struct TrustedTime {
    OrvMutex mutex;
    Velmarsh::UTL::DateTime time;
    bool set = false;
    std::int64_t monotonicSeconds = 0;
};

// Created on first use, destroyed at exit.
TrustedTime& Trusted();

}  // namespace Orvane::TimeInternal
