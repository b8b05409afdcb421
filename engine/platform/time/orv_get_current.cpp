/*
 * Reads the system's calendar and monotonic clocks and keeps a UTC time that advances with the
 * monotonic one. Readings go through replaceable function pointers, held in atomics because they
 * may be set and read on different threads. SetUTCCurrentTime stores a time with the monotonic
 * second at which it was given, and GetUTCCurrentTime adds the seconds passed since then.
 */
#include "engine/platform/time/orv_get_current.h"

#include <sys/time.h>

#include <atomic>
#include <ctime>

#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/time/orv_get_current_internal.h"

namespace Orvane {

namespace {

std::int64_t MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec;
}

// Never null, as SetSecondsSource turns null into MonotonicSeconds, so SystemSeconds calls it
// unchecked. In the other two null means the system clock.
std::atomic<OrvGetCurrent::SecondsSource> g_secondsSource{&MonotonicSeconds};
std::atomic<OrvGetCurrent::MillisecondsSource> g_millisecondsSource{nullptr};
std::atomic<OrvGetCurrent::DateSource> g_dateSource{nullptr};

// tm counts years from 1900 and months from 0: 124 and 4 become 2024 and 5. The milliseconds are
// 0, since tm holds whole seconds.
Velmarsh::UTL::DateTime FromBrokenDown(const std::tm& parts) {
    return Velmarsh::UTL::DateTime(
        static_cast<unsigned>(parts.tm_year + 1900), static_cast<unsigned>(parts.tm_mon + 1),
        static_cast<unsigned>(parts.tm_mday), static_cast<unsigned>(parts.tm_hour),
        static_cast<unsigned>(parts.tm_min), static_cast<unsigned>(parts.tm_sec), 0);
}

using Locked = Orvane::OrvMutexLock;

}  // namespace

using TimeInternal::Trusted;
using TimeInternal::TrustedTime;

TrustedTime& TimeInternal::Trusted() {
    static TrustedTime trusted;
    return trusted;
}

Velmarsh::UTL::DateTime OrvGetCurrent::LocalDateAndTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return FromBrokenDown(parts);
}

Velmarsh::UTL::DateTime OrvGetCurrent::GMTDateAndTime() {
    if (const DateSource source = g_dateSource.load()) return source();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    return FromBrokenDown(parts);
}

std::uint32_t OrvGetCurrent::SystemMilliseconds() {
    // Loaded once into a local, so that a source reset between the test and the call cannot lead
    // to a call through null.
    if (const MillisecondsSource source = g_millisecondsSource.load()) return source();
    timeval now{};
    gettimeofday(&now, nullptr);
    // Worked out in 64 bits and then cut to the low 32, which start again from 0 about every 49.7
    // days.
    const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(now.tv_usec) / 1000u;
    return static_cast<std::uint32_t>(ms);
}

std::int64_t OrvGetCurrent::SystemSeconds() { return g_secondsSource.load()(); }

void OrvGetCurrent::SetSecondsSource(SecondsSource source) {
    g_secondsSource.store(source != nullptr ? source : &MonotonicSeconds);
}

void OrvGetCurrent::SetMillisecondsSource(MillisecondsSource source) {
    g_millisecondsSource.store(source);
}

void OrvGetCurrent::SetGMTDateSource(DateSource source) { g_dateSource.store(source); }

void OrvGetCurrent::SetUTCCurrentTime(const Velmarsh::UTL::DateTime& utc) {
    TrustedTime& trusted = Trusted();
    const Locked lock(trusted.mutex);
    trusted.time = utc;
    trusted.monotonicSeconds = SystemSeconds();
    trusted.set = true;
}

std::pair<bool, Velmarsh::UTL::DateTime> OrvGetCurrent::GetUTCCurrentTime() {
    TrustedTime& trusted = Trusted();
    const Locked lock(trusted.mutex);
    if (!trusted.set) {
        return {true, GMTDateAndTime()};
    }
    // Set at second 5000 and read at 5090, this adds 90 seconds. The 32-bit count is enough for
    // about 68 years.
    const auto elapsed = static_cast<std::int32_t>(SystemSeconds() - trusted.monotonicSeconds);
    return {true, trusted.time + elapsed * Velmarsh::UTL::TimeSpan::OneSecond};
}

}  // namespace Orvane
