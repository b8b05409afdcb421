// The engine's date-time clock and its GPS and Unix forms.

#include "engine/platform/cnv/utl_time.h"

#include <atomic>
#include <cmath>
#include <ctime>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/cnv/utl_cnvt_rtn.h"
#include "engine/platform/cnv/utl_time_test_hooks.h"
#include "engine/platform/os/tsk.h"

namespace {

constexpr uint64_t kNsPerS = 1000000000ull;
constexpr uint64_t kSPerWeek = 604800ull;
constexpr uint64_t kNsPerWeek = kSPerWeek * kNsPerS;
constexpr uint64_t kUnixEpochOffsetNs = static_cast<uint64_t>(UTL_UNIX_EPOCH_OFFSET_S) * kNsPerS;
constexpr double kLastDateTimeS = 4294967295.0;
// The last GPS week whose start lies within the date-time range.
constexpr int32_t kLastGpsWeek = 7622;

int read_platform_realtime(struct timespec* now) { return clock_gettime(CLOCK_REALTIME, now); }

std::atomic<utl_realtime_clock_fn> realtime_clock{read_platform_realtime};

}  // namespace

void utl_set_realtime_clock(utl_realtime_clock_fn clock) {
    realtime_clock.store(clock != nullptr ? clock : read_platform_realtime);
}

bool UTL_get_date_time_ns(uint64_t* nanoseconds) {
    if (nanoseconds == nullptr) {
        return false;
    }
    *nanoseconds = UINT64_MAX;
    struct timespec now {};
    if (realtime_clock.load()(&now) != 0) {
        return false;
    }
    const uint32_t unix_s = static_cast<uint32_t>(now.tv_sec);
    uint32_t date_time = 0;
    if (!utl_cnvt_unix_epoch(&date_time, &unix_s, UTL_UNIX_EPOCH, 0)) {
        return false;
    }
    *nanoseconds = date_time * kNsPerS + static_cast<uint64_t>(now.tv_nsec);
    return true;
}

bool UTL_get_date_time(uint32_t* seconds) {
    if (seconds == nullptr) {
        return false;
    }
    uint64_t ns = 0;
    if (!UTL_get_date_time_ns(&ns) || ns >= (uint64_t{1} << 32) * kNsPerS) {
        *seconds = UINT32_MAX;
        return false;
    }
    *seconds = static_cast<uint32_t>(ns / kNsPerS);
    return true;
}

bool UTL_get_date_time_from_ms_time(uint32_t* seconds, uint32_t timer_ms) {
    if (seconds == nullptr) {
        return false;
    }
    uint32_t now = 0;
    if (!UTL_get_date_time(&now)) {
        *seconds = UINT32_MAX;
        return false;
    }
    // The timer wraps, so the reading is taken as the nearer of past and
    // future: a signed 32-bit difference.
    const int32_t diff_ms = static_cast<int32_t>(timer_ms - TSK_get_timer());
    const int32_t diff_s = static_cast<int32_t>(static_cast<float>(diff_ms) / 1000.0f);
    const int64_t result = static_cast<int64_t>(now) + diff_s;
    if (result < 0 || result > static_cast<int64_t>(UINT32_MAX)) {
        *seconds = UINT32_MAX;
        return false;
    }
    *seconds = static_cast<uint32_t>(result);
    return true;
}

float UTL_delta_t(uint32_t timer_ms) {
    const int32_t diff_ms = static_cast<int32_t>(TSK_get_timer() - timer_ms);
    return static_cast<float>(diff_ms / 1000.0);
}

void UTL_set_date_time(uint32_t /*seconds*/) {}

void UTL_set_date_time_ns(uint64_t /*nanoseconds*/) {}

bool UTL_get_date_time_ns_from_gps_time(int32_t week, double seconds, uint64_t* nanoseconds) {
    *nanoseconds = 0;
    if (week > kLastGpsWeek || !std::isfinite(seconds)) {
        return false;
    }
    int64_t full_week = week;
    if (full_week < UTL_GPS_WEEK_OF_EPOCH) {
        full_week += 1024;  // a 10-bit week counted after its rollover
    }
    const int64_t week_s = (full_week - UTL_GPS_WEEK_OF_EPOCH) * static_cast<int64_t>(kSPerWeek);
    // Only moments inside the date-time range have a value: a moment before
    // the epoch would wrap into a date far ahead. Bounding the seconds keeps
    // both products below within 64 bits.
    const double total_s = static_cast<double>(week_s) + seconds;
    if (std::fabs(seconds) > 4294967296.0 || !(total_s >= 0.0 && total_s <= kLastDateTimeS)) {
        return false;
    }
    const int64_t result =
        week_s * static_cast<int64_t>(kNsPerS) + static_cast<int64_t>(seconds * 1e9);
    if (result < 0) {
        return false;
    }
    *nanoseconds = static_cast<uint64_t>(result);
    return true;
}

bool UTL_get_gps_time_from_date_time_ns(uint64_t nanoseconds, uint32_t kind,
                                        gps_precise_time_type* gps) {
    const uint64_t weeks = nanoseconds / kNsPerWeek;
    const uint64_t seconds = nanoseconds / kNsPerS - weeks * kSPerWeek;
    int32_t week = static_cast<int32_t>(weeks) + UTL_GPS_WEEK_OF_EPOCH;
    if (kind == UTL_GPS_TIME) {
        week %= 1024;
    }
    gps->week = week;
    gps->seconds = static_cast<double>(seconds);
    return true;
}

bool UTL_get_date_time_ns_from_unix_epoch(uint64_t unix_ns, uint64_t* nanoseconds) {
    if (unix_ns < kUnixEpochOffsetNs) {
        *nanoseconds = 0;
        return false;
    }
    *nanoseconds = unix_ns - kUnixEpochOffsetNs;
    return true;
}

bool UTL_get_unix_epoch_from_date_time_ns(uint64_t nanoseconds, uint64_t* unix_ns) {
    if (nanoseconds > UINT64_MAX - kUnixEpochOffsetNs) {
        return false;
    }
    *unix_ns = nanoseconds + kUnixEpochOffsetNs;
    return true;
}
