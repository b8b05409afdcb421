#pragma once

#include <cstdint>
#include <utility>

#include "engine/foundation/utl_date_time.h"

namespace Orvane {

// The engine's readings of the clock. Besides the system clock it keeps a
// trusted UTC time: set from a server's answer and then advanced by the
// monotonic clock, so that a wrong device clock does not falsify expiry
// checks and time stamps.
class OrvGetCurrent {
public:
    // The system clock's current second, broken down in the local zone / UTC.
    static Velmarsh::UTL::DateTime LocalDateAndTime();
    static Velmarsh::UTL::DateTime GMTDateAndTime();
    // Wall-clock milliseconds kept to 32 bits: it wraps, so use differences.
    static std::uint32_t SystemMilliseconds();
    // Whole seconds of the monotonic clock: not a calendar time, and not
    // moved by changes of the device's clock.
    static std::int64_t SystemSeconds();

    // Stores a trusted UTC time together with the monotonic seconds now;
    // each call replaces both.
    static void SetUTCCurrentTime(const Velmarsh::UTL::DateTime& utc);
    // The trusted time advanced in whole monotonic seconds since it was set
    // (its milliseconds kept), or the system's UTC time while none was set.
    // The flag is true on every path.
    static std::pair<bool, Velmarsh::UTL::DateTime> GetUTCCurrentTime();

    // Replaces the monotonic seconds source behind SystemSeconds and the
    // trusted time (tests); null restores the platform's monotonic clock.
    using SecondsSource = std::int64_t (*)();
    static void SetSecondsSource(SecondsSource source);
    // The same for SystemMilliseconds and GMTDateAndTime, so that intervals
    // and version stamps follow a test's virtual clock.
    using MillisecondsSource = std::uint32_t (*)();
    static void SetMillisecondsSource(MillisecondsSource source);
    using DateSource = Velmarsh::UTL::DateTime (*)();
    static void SetGMTDateSource(DateSource source);
};

}  // namespace Orvane
