#include "engine/chartlib/tides/tc_admiralty_stream.h"

#include <cmath>
#include <cstdlib>

#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_moon_phase.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

constexpr int64_t kHourS = 3600;
constexpr int64_t kDayS = 86400;
constexpr int64_t kFiveHoursS = 18000;  // single value: a high water alone within this of it
constexpr int64_t kSixHoursS = 21600;   // the table's reach on either side of a high water
constexpr int64_t kHwGapS = 43201;      // series: a gap between high waters longer than 12 hours
constexpr int kHighWaterSlots =
    7;  // series: previous day's last, the day's three, the next day's three
constexpr int kMaxHourlyRecords = 26;  // daily: hourly records of one day

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int32_t clamp_hour(int64_t hour) {
    if (hour < kBaStreamFirstHour) return kBaStreamFirstHour;
    if (hour > kBaStreamLastHour) return kBaStreamLastHour;
    return static_cast<int32_t>(hour);
}

int entry_index(int32_t hour) { return hour - kBaStreamFirstHour; }

// Packed HHMMSS of a duration; the hours may run past 23 in long series.
int32_t packed_time(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t h = seconds / kHourS;
    const int64_t m = (seconds / 60) % 60;
    const int64_t s = seconds % 60;
    return static_cast<int32_t>(h * 10000 + m * 100 + s);
}

// Directions interpolated the short way round and reduced into [0, 360).
float interpolate_direction(double from, double to, double f) {
    if (std::fabs(from - to) > 180.0) {
        if (from < to)
            from += 360.0;
        else
            to += 360.0;
    }
    double d = from * (1.0 - f) + to * f;
    d -= std::floor(d / 360.0) * 360.0;
    if (d >= 360.0) d = 0.0;
    return static_cast<float>(d);
}

// The caller's offset, seconds east of UTC.
int32_t local_offset(const BaStream_tag* stream) {
    return stream->table != nullptr ? tc_table_area(stream->table)->localOffset : 0;
}

// Seconds of a local date and time on the clock of the standard port's high
// waters (seconds since 1970 read in its standard time, UTC + meridian).
uint32_t port_seconds(const BaPort_tag* work, const BaStream_tag* stream, uint32_t date,
                      uint32_t time, int64_t* out) {
    const int64_t offset = static_cast<int64_t>(local_offset(stream)) - work->meridian;
    return tc_DateTimeSeconds(offset, date, time, out) == TC_OK ? TC_OK : TC_DATE_CONVERSION;
}

struct HighWaters {
    int32_t count = 0;
    int64_t time[3] = {0, 0, 0};
};

// The standard port's high waters of a local date, with the parameters of
// that date and time.
uint32_t day_high_waters(BaPort_tag* work, uint32_t date, uint32_t time, HighWaters* hw) {
    hw->count = 0;
    uint32_t status = tc_GetTideParamByDate(work, date, time);
    if (status != TC_OK) return status;
    status = tc_GetHWTides(work, date, &hw->count, &hw->time[0], &hw->time[1], &hw->time[2]);
    if (status != TC_OK) return status;
    if (hw->count < 1 || hw->count > 3) {
        hw->count = 0;
        return TC_NO_DATA;
    }
    return TC_OK;
}

// High waters of the day n days before (negative n: after) a local date.
uint32_t neighbour_high_waters(BaPort_tag* work, const BaStream_tag* stream, uint32_t date,
                               uint32_t time, int32_t n, HighWaters* hw) {
    uint32_t d = date;
    uint32_t t = time;
    const uint32_t status = subtract_days(local_offset(stream), &d, &t, n);
    if (status != TC_OK) return status;
    return day_high_waters(work, d, t, hw);
}

struct StreamValue {
    float direction;
    float rate;
};

StreamValue entry_value(const BaStream_tag* stream, int32_t hour, int32_t nextPhase, float x) {
    const int i = entry_index(hour);
    return {stream->entries[i].direction, tc_BACurrentRate(stream, i, nextPhase, x)};
}

StreamValue interpolate(const StreamValue& a, const StreamValue& b, double f) {
    return {interpolate_direction(a.direction, b.direction, f),
            static_cast<float>(a.rate * (1.0 - f) + b.rate * f)};
}

}  // namespace

uint32_t tc_CheckBACurrent(const BaStream_tag* stream) {
    if (stream == nullptr) return TC_NO_DATA;
    bool allEqual = true;
    for (int i = 0; i < kBaStreamHours; ++i) {
        const BaStreamEntry_tag& e = stream->entries[i];
        if (e.direction < 0.0f) return TC_NO_DATA;
        if (e.springRate != stream->entries[0].springRate) allEqual = false;
    }
    return allEqual ? TC_STREAM_FLAT : TC_OK;
}

uint32_t tc_DaySpringNeapRatio(const BaStream_tag* stream, uint32_t date, uint32_t time,
                               int32_t* nextPhase, float* ratio) {
    if (stream == nullptr || nextPhase == nullptr || ratio == nullptr) return TC_NO_DATA;
    const int32_t offset = local_offset(stream);
    ut_datetime_tag previous{date, time};
    ut_datetime_tag next{date, time};
    int32_t previousType = 0;
    int32_t nextType = 0;
    uint32_t status = tc_GetPrevMoonPhase(offset, &previous, &previousType);
    if (status != TC_OK) return status;
    status = tc_GetNextMoonPhase(offset, &next, &nextType);
    if (status != TC_OK) return status;
    int32_t d1 = 0;
    int32_t d2 = 0;
    status = ddays(offset, date, time, previous.date, previous.time, &d1);
    if (status != TC_OK) return status;
    status = ddays(offset, next.date, next.time, date, time, &d2);
    if (status != TC_OK) return status;
    // Both phases lie strictly on either side of the time, so each distance is
    // at least one day; the guard keeps a malformed answer from dividing by 0.
    *ratio = (d1 + d2 > 0) ? static_cast<float>(d2) / static_cast<float>(d1 + d2) : 0.0f;
    *nextPhase = nextType;
    return TC_OK;
}

float tc_BACurrentRate(const BaStream_tag* stream, int32_t index, int32_t nextPhase, float x) {
    if (stream == nullptr || index < 0 || index >= kBaStreamHours) return 0.0f;
    const BaStreamEntry_tag& e = stream->entries[index];
    // Towards a quarter the last principal phase was a spring (new or full).
    if (nextPhase == kMoonFirstQuarter || nextPhase == kMoonLastQuarter)
        return e.neapRate * (1.0f - x) + e.springRate * x;
    return e.springRate * (1.0f - x) + e.neapRate * x;
}

uint32_t tc_BADayCurrent(const BaStream_tag* stream, int32_t hour, int32_t nextPhase,
                         CurrentSample_tag* out, float x) {
    if (stream == nullptr || out == nullptr) return TC_NO_DATA;
    if (hour < kBaStreamFirstHour || hour > kBaStreamLastHour) return TC_IMPOSSIBLE;
    const StreamValue v = entry_value(stream, hour, nextPhase, x);
    out->direction = v.direction;
    out->speed = v.rate;
    // The type field carries the hour until tc_BACurrentType replaces it.
    out->type = static_cast<uint8_t>(static_cast<int8_t>(hour));
    return TC_OK;
}

uint32_t tc_FindBACurrentOffsets(const BaStream_tag* stream, int32_t nextPhase, int32_t* s1Out,
                                 int32_t* m1Out, int32_t* s2Out, int32_t* m2Out, float x) {
    if (stream == nullptr || s1Out == nullptr || m1Out == nullptr || s2Out == nullptr ||
        m2Out == nullptr)
        return TC_NO_DATA;
    float r[kBaStreamHours];
    for (int i = 0; i < kBaStreamHours; ++i) r[i] = tc_BACurrentRate(stream, i, nextPhase, x);

    // Slack before flood: the weakest of the late hours, unless an early hour
    // (the same part of the cycle one high water later) is as weak.
    float u = 0.0f;
    int32_t s1 = 0;
    int a = 0;
    if (r[10] <= r[11]) {
        u = r[10];
        s1 = 4;
    } else if (r[11] <= r[12]) {
        u = r[11];
        s1 = 5;
    } else {
        u = r[12];
        s1 = 6;
    }
    if (u >= r[0]) {
        s1 = -6;
        u = r[0];
    }
    if (u >= r[1]) {
        s1 = -5;
        u = r[1];
        a = 1;
    }
    if (u >= r[2]) {
        s1 = -4;
        u = r[2];
        a = 2;
    }
    if (u >= r[3]) {
        s1 = -3;
        u = r[3];
        a = 3;
    }
    if (u >= r[4]) {
        s1 = -2;
        a = 4;
        if (r[4] >= r[5]) {
            s1 = -1;
            a = 5;
        }
    } else if (u >= r[5] && a != 0) {
        s1 = -1;
        a = 5;
    }

    // Maximum flood after it, climbing on past the window while the rate grows.
    float best = r[a];
    int i1 = a;
    const int last = (s1 > 0) ? s1 - 1 : ((a < 3) ? a : 3) + 6;
    for (int i = a + 1; i <= last && i < kBaStreamHours; ++i) {
        if (r[i] > best) {
            best = r[i];
            i1 = i;
        }
    }
    if (i1 == last && last <= 11 && r[last + 1] >= r[last]) {
        int i = last + 1;
        while (i < 12 && r[i + 1] >= r[i]) ++i;
        i1 = i;
    }
    const int32_t m1 = i1 - 6;

    auto endIndex = [s1](int from) {
        int end = (from > 6) ? 12 : from + 6;
        if (s1 > 0) end += s1 - 6;
        return (end > 12) ? 12 : end;
    };

    // Slack before ebb: the weakest after the maximum flood.
    float slack = r[i1];
    int i2 = i1;
    for (int i = i1 + 1, end = endIndex(i1); i <= end; ++i) {
        if (r[i] < slack) {
            slack = r[i];
            i2 = i;
        }
    }
    int32_t s2 = i2 - 6;

    // Maximum ebb: the strongest after that slack.
    float maxEbb = r[i2];
    int32_t m2 = i2 - 6;
    for (int i = i2 + 1, end = endIndex(i2); i <= end; ++i) {
        if (r[i] > maxEbb) {
            maxEbb = r[i];
            m2 = i - 6;
        }
    }

    // A slack before flood early in the table wraps the cycle: the ebb of the
    // previous high water may peak, and its slack fall, in the early hours.
    if (s1 < 0) {
        if (s1 >= -5) {
            const int32_t upTo = (s1 - 1 < -2) ? s1 - 1 : -2;
            for (int32_t h = -6; h <= upTo; ++h) {
                if (r[entry_index(h)] > maxEbb) {
                    maxEbb = r[entry_index(h)];
                    m2 = h;
                }
            }
        }
        if (m2 >= -5) {
            const int32_t upTo = (m2 - 1 < -2) ? m2 - 1 : -2;
            for (int32_t h = -6; h <= upTo; ++h) {
                if (r[entry_index(h)] < slack) {
                    slack = r[entry_index(h)];
                    s2 = h;
                }
            }
        }
    }

    *s1Out = s1;
    *m1Out = m1;
    *s2Out = s2;
    *m2Out = m2;
    if (s1 == m1 || m1 == s2 || s2 == m2 || m2 == s1) return TC_STREAM_OFFSETS;
    return TC_OK;
}

void tc_BACurrentType(CurrentSample_tag* current, CurrentSample_tag* previous, int32_t s1,
                      int32_t m1, int32_t s2, int32_t m2) {
    if (current == nullptr) return;
    const int32_t h = static_cast<int8_t>(current->type);
    int32_t type = kCurrentNone;
    if (std::abs(h) == 6) {
        // Hour +6 of one high water is about hour -6 of the next: an event at
        // either end of the table types both, and of two such records in a row
        // only the stronger maximum or the weaker slack stays an event.
        if (std::abs(s1) == 6)
            type = kCurrentSlackBeforeFlood;
        else if (std::abs(m1) == 6)
            type = kCurrentMaxFlood;
        else if (std::abs(s2) == 6)
            type = kCurrentSlackBeforeEbb;
        else if (std::abs(m2) == 6)
            type = kCurrentMaxEbb;
        if (previous != nullptr && type != kCurrentNone && previous->type == type) {
            const bool maximum = type == kCurrentMaxFlood || type == kCurrentMaxEbb;
            if ((maximum && previous->speed <= current->speed) ||
                (!maximum && previous->speed >= current->speed))
                previous->type = kCurrentNone;
        }
    } else if (h == s1) {
        type = kCurrentSlackBeforeFlood;
    } else if (h == m1) {
        type = kCurrentMaxFlood;
    } else if (h == s2) {
        type = kCurrentSlackBeforeEbb;
    } else if (h == m2) {
        type = kCurrentMaxEbb;
    }
    current->type = static_cast<uint8_t>(type);
}

uint32_t subtract_days(int32_t offset, uint32_t* date, uint32_t* time, int32_t n) {
    if (date == nullptr || time == nullptr) return TC_DATE_CONVERSION;
    int64_t secs = 0;
    if (tc_DateTimeSeconds(offset, *date, *time, &secs) != TC_OK) return TC_DATE_CONVERSION;
    const int64_t moved = secs - static_cast<int64_t>(n) * kDayS;
    uint32_t d = 0;
    uint32_t t = 0;
    if (tc_SecondsDateTime(moved, offset, &d, &t) != TC_OK) return TC_DATE_CONVERSION;
    *date = d;
    *time = t;
    return TC_OK;
}

uint32_t tc_BACurrent(BaPort_tag* work, const BaStream_tag* stream, uint32_t date, uint32_t time,
                      CurrentSample_tag* out) {
    if (work == nullptr || stream == nullptr || out == nullptr) return TC_NO_DATA;
    const uint32_t check = tc_CheckBACurrent(stream);
    if (check == TC_NO_DATA) return check;
    int32_t nextPhase = 0;
    float x = 0.0f;
    uint32_t status = tc_DaySpringNeapRatio(stream, date, time, &nextPhase, &x);
    if (status != TC_OK) return status;

    HighWaters day;
    status = day_high_waters(work, date, time, &day);
    if (status != TC_OK) return status;
    int64_t t = 0;
    status = port_seconds(work, stream, date, time, &t);
    if (status != TC_OK) return status;

    // The reference: one high water within five hours, else the pair around t.
    const int64_t* h = day.time;
    const int n = day.count;
    int64_t single = 0;
    int64_t pairFirst = 0;
    int64_t pairSecond = 0;
    bool isPair = true;
    int neighbour = 0;  // 1: previous day's last high water needed, -1: next day's first
    if (t < h[0] - kFiveHoursS) {
        neighbour = 1;
        pairSecond = h[0];
    } else if (t > h[n - 1] + kFiveHoursS) {
        neighbour = -1;
        pairFirst = h[n - 1];
    } else if (t < h[0] + kFiveHoursS) {
        isPair = false;
        single = h[0];
    } else if (n == 1) {
        isPair = false;
        single = h[0];
    } else if (n == 2) {
        if (t > h[1] - kFiveHoursS) {
            isPair = false;
            single = h[1];
        } else {
            pairFirst = h[0];
            pairSecond = h[1];
        }
    } else if (t <= h[1] - kFiveHoursS) {
        pairFirst = h[0];
        pairSecond = h[1];
    } else if (t <= h[1] + kFiveHoursS) {
        isPair = false;
        single = h[1];
    } else if (t <= h[2] - kFiveHoursS) {
        pairFirst = h[1];
        pairSecond = h[2];
    } else {
        isPair = false;
        single = h[2];
    }
    if (neighbour != 0) {
        HighWaters other;
        status = neighbour_high_waters(work, stream, date, time, neighbour, &other);
        if (status != TC_OK) return status;
        if (neighbour == 1)
            pairFirst = other.time[other.count - 1];
        else
            pairSecond = other.time[0];
    }

    // Hours D and C on either side of t and the fraction between them. With a
    // pair, hours past +6 of the first count from the second. Consecutive
    // high waters far more than 12 hours apart leave hours outside the table;
    // they are held at its ends, as the series does.
    int64_t d = 0;
    int64_t c = 0;
    double f = 0.0;
    const int64_t from = isPair ? pairFirst : single;
    d = floor_div(t - from, kHourS);
    c = d + 1;
    f = static_cast<double>(t - from - d * kHourS) / kHourS;
    if (isPair) {
        const int64_t dq = floor_div(t - pairSecond, kHourS);
        if (d > 6) {
            d = dq;
            f = static_cast<double>(t - pairSecond - dq * kHourS) / kHourS;
        }
        if (c > 6) c = dq + 1;
    }

    const StreamValue v = interpolate(entry_value(stream, clamp_hour(d), nextPhase, x),
                                      entry_value(stream, clamp_hour(c), nextPhase, x), f);
    out->type = kCurrentNone;
    out->time = static_cast<int32_t>(time);
    out->direction = v.direction;
    out->speed = v.rate;
    return check;
}

uint32_t tc_BACurrents(BaPort_tag* work, const BaStream_tag* stream, uint32_t date, uint32_t time,
                       int32_t hours, int32_t step, CurrentSample_tag* out, int32_t capacity) {
    if (step <= 0 || hours < 0) return TC_BAD_STEP;
    if (work == nullptr || stream == nullptr) return TC_NO_DATA;
    const uint32_t check = tc_CheckBACurrent(stream);
    if (check == TC_NO_DATA) return check;
    int32_t nextPhase = 0;
    float x = 0.0f;
    uint32_t status = tc_DaySpringNeapRatio(stream, date, time, &nextPhase, &x);
    if (status != TC_OK) return status;
    int32_t s1 = 0, m1 = 0, s2 = 0, m2 = 0;
    // Event hours that cannot be told apart only blur flood and ebb.
    (void)tc_FindBACurrentOffsets(stream, nextPhase, &s1, &m1, &s2, &m2, x);

    const int64_t stepS = static_cast<int64_t>(step) * 180;
    const int64_t spanS = static_cast<int64_t>(hours) * kHourS;
    if (stepS > spanS) return check;
    int64_t count = spanS / stepS;
    if (count < 1) count = 1;
    if (out == nullptr || count > capacity) return TC_BAD_STEP;

    int64_t midnight = 0;
    int64_t start = 0;
    status = port_seconds(work, stream, date, 0, &midnight);
    if (status != TC_OK) return status;
    status = port_seconds(work, stream, date, time, &start);
    if (status != TC_OK) return status;

    // Previous day's last, the day's three, the next day's three; 0 = none. A
    // day without high waters leaves its slots empty; other failures stop.
    int64_t slot[kHighWaterSlots] = {0, 0, 0, 0, 0, 0, 0};
    HighWaters hw;
    status = day_high_waters(work, date, time, &hw);
    if (status != TC_OK && status != TC_NO_DATA) return status;
    for (int i = 0; i < hw.count; ++i) slot[1 + i] = hw.time[i];
    status = neighbour_high_waters(work, stream, date, time, 1, &hw);
    if (status != TC_OK && status != TC_NO_DATA) return status;
    if (hw.count > 0) slot[0] = hw.time[hw.count - 1];
    status = neighbour_high_waters(work, stream, date, time, -1, &hw);
    if (status != TC_OK && status != TC_NO_DATA) return status;
    for (int i = 0; i < hw.count; ++i) slot[4 + i] = hw.time[i];

    auto nextSlot = [&slot](int i) {
        for (int j = i + 1; j < kHighWaterSlots; ++j)
            if (slot[j] != 0) return j;
        return -1;
    };

    bool missing = false;
    int ref = -1;  // slot of the reference high water, kept from sample to sample
    for (int64_t k = 0; k < count; ++k) {
        const int64_t when = start + k * stepS;
        CurrentSample_tag& sample = out[k];
        sample.time = packed_time(when - midnight);

        for (int i = 0; i < kHighWaterSlots; ++i) {
            if (slot[i] == 0) continue;
            const int j = nextSlot(i);
            if (when <= slot[i] + kSixHoursS ||
                (j >= 0 && slot[j] - slot[i] >= kHwGapS && when < slot[j] - kSixHoursS)) {
                ref = i;
                break;
            }
        }
        // No high water at all before this sample: no value.
        if (ref < 0) {
            sample.type = kCurrentNoEvent;
            sample.direction = 0.0f;
            sample.speed = 0.0f;
            missing = true;
            continue;
        }

        const int64_t m = slot[ref];
        const int32_t hour = clamp_hour(floor_div(when - m, kHourS));
        const int64_t firstTime = m + hour * kHourS;
        const StreamValue first = entry_value(stream, hour, nextPhase, x);
        StreamValue value = first;
        if (when > firstTime) {
            int32_t secondHour = hour + 1;
            int64_t secondTime = firstTime + kHourS;
            if (hour == kBaStreamLastHour) {
                // Past hour +6 the next high water's table takes over; with no
                // later high water known there is nothing to go towards.
                const int j = nextSlot(ref);
                if (j < 0) {
                    sample.type = kCurrentNoEvent;
                    sample.direction = 0.0f;
                    sample.speed = 0.0f;
                    missing = true;
                    continue;
                }
                const int64_t next = slot[j];
                secondHour = (when <= next - kSixHoursS)
                                 ? kBaStreamFirstHour
                                 : clamp_hour(-floor_div(-(when - next), kHourS));
                secondTime = next + secondHour * kHourS;
            }
            const StreamValue second = entry_value(stream, secondHour, nextPhase, x);
            if (secondTime <= firstTime) {
                value = first;
            } else if (when >= secondTime) {
                value = second;
            } else {
                value = interpolate(first, second,
                                    static_cast<double>(when - firstTime) /
                                        static_cast<double>(secondTime - firstTime));
            }
        }

        // Flood between the slack before flood and the slack before ebb.
        const int64_t s = when - m;
        const bool flood =
            (s2 > s1) ? (s1 * kHourS < s && s < s2 * kHourS) : (s < s2 * kHourS || s > s1 * kHourS);
        sample.type = flood ? kCurrentFlood : kCurrentEbb;
        sample.direction = value.direction;
        sample.speed = value.rate;
        if ((sample.type == kCurrentMaxEbb || sample.type == kCurrentEbb) && sample.speed >= 0.0f)
            sample.speed = -sample.speed;
    }
    return missing ? TC_NO_DATA : check;
}

uint32_t tc_BADailyCurrents(BaPort_tag* work, const BaStream_tag* stream, uint32_t date,
                            CurrentSample_tag out[kBaDailyCurrentEvents]) {
    if (work == nullptr || stream == nullptr || out == nullptr) return TC_NO_DATA;
    const uint32_t check = tc_CheckBACurrent(stream);
    if (check != TC_OK) return check;
    int32_t nextPhase = 0;
    float x = 0.0f;
    uint32_t status = tc_DaySpringNeapRatio(stream, date, 0, &nextPhase, &x);
    if (status != TC_OK) return status;
    int32_t s1 = 0, m1 = 0, s2 = 0, m2 = 0;
    const bool eventHours =
        tc_FindBACurrentOffsets(stream, nextPhase, &s1, &m1, &s2, &m2, x) == TC_OK;

    HighWaters day;
    status = day_high_waters(work, date, 0, &day);
    if (status != TC_OK) return status;
    HighWaters before;
    status = neighbour_high_waters(work, stream, date, 0, 1, &before);
    if (status != TC_OK) return status;
    HighWaters after;
    status = neighbour_high_waters(work, stream, date, 0, -1, &after);
    if (status != TC_OK) return status;
    int64_t midnight = 0;
    status = port_seconds(work, stream, date, 0, &midnight);
    if (status != TC_OK) return status;

    // A high water near midnight can be reported by both days; take the one
    // before (after) it then.
    const int64_t* t = day.time;
    const int n = day.count;
    int64_t previous = before.time[before.count - 1];
    if (before.count >= 2 && std::llabs(t[0] - previous) <= kHourS)
        previous = before.time[before.count - 2];
    int64_t following = after.time[0];
    if (after.count >= 2 && std::llabs(following - t[n - 1]) <= kHourS) following = after.time[1];

    auto reference = [&](int64_t tau) -> int64_t {
        if (tau <= t[0] - kSixHoursS) return previous;
        for (int i = 0; i < n; ++i)
            if (tau <= t[i] + kSixHoursS) return t[i];
        return following;
    };

    CurrentSample_tag records[kMaxHourlyRecords + 1];
    int count = 0;
    const int64_t dayEnd = midnight + kDayS;
    int64_t tau = midnight;
    // Each pass either writes a record or moves tau strictly forward, so the
    // bound only guards against a malformed list of high waters.
    for (int pass = 0; pass < 200 && count < kMaxHourlyRecords && tau < dayEnd; ++pass) {
        const int64_t ref = reference(tau);
        int64_t hour = floor_div(tau - ref, kHourS);
        tau = ref + hour * kHourS;
        if (tau < midnight || tau >= dayEnd || hour < kBaStreamFirstHour ||
            hour > kBaStreamLastHour) {
            tau += kHourS;
            continue;
        }
        while (true) {
            CurrentSample_tag& r = records[count];
            (void)tc_BADayCurrent(stream, static_cast<int32_t>(hour), nextPhase, &r, x);
            r.time = packed_time(tau - midnight);
            tc_BACurrentType(&r, count > 0 ? &records[count - 1] : nullptr, s1, m1, s2, m2);
            ++count;
            ++hour;
            tau += kHourS;
            if (tau >= dayEnd || hour > kBaStreamLastHour || count >= kMaxHourlyRecords) break;
        }
    }

    int written = 0;
    int lastType = -1;
    for (int i = 0; i < count && written < kBaDailyCurrentEvents; ++i) {
        const int type = records[i].type;
        if (type == kCurrentNone || type == lastType) continue;
        if (!eventHours && type != kCurrentMaxFlood && type != kCurrentSlackBeforeFlood) continue;
        out[written++] = records[i];
        lastType = type;
    }
    for (int i = written; i < kBaDailyCurrentEvents; ++i) out[i].type = kCurrentNoEvent;
    return TC_OK;
}
