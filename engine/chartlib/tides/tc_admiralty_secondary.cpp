// Admiralty secondary ports: the standard port's high and low waters moved
// by the time differences and scaled by the height differences, and the
// heights between them mapped from the standard port's curve.

#include <cmath>
#include <cstdlib>

#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_admiralty_internal.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

constexpr int64_t kDayS = 86400;
constexpr int64_t kHalfDayS = 43200;

bool Usable(float v) { return ba_HasValue(v) && std::isfinite(v); }

// Seconds of a value read in minutes x 60, kept inside a sane range so the
// integer conversions below are defined for any record.
bool Seconds(float v, double* out) {
    if (!Usable(v) || std::fabs(v) > 1.0e7f) {
        return false;
    }
    *out = v;
    return true;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

int MonthOfDate(uint32_t date) {
    int month = 0;
    ut_getmonth(date, &month);
    return month;
}

// The month of a time given as seconds from the midnight of a date.
int MonthOfOffset(uint32_t date, int64_t seconds) {
    int64_t midnight = 0;
    if (tc_DateTimeSeconds(0, date, 0, &midnight) != TC_OK) {
        return 0;
    }
    uint32_t d = 0;
    uint32_t t = 0;
    if (tc_SecondsDateTime(midnight + seconds, 0, &d, &t) != TC_OK) {
        return 0;
    }
    return MonthOfDate(d);
}

// A seasonal change of a month (1..12); a missing one changes nothing.
float Seasonal(const float* values, bool monthly, int month) {
    if (month < 1 || month > kBaMonths) {
        return 0.0f;
    }
    const float v = monthly ? values[month - 1] : values[0];
    return Usable(v) ? v : 0.0f;
}

// One standard event and its secondary counterpart, times in seconds from
// the requested date's midnight, heights in metres.
struct EventPair {
    TideSample_tag standard;
    TideSample_tag secondary;
};

int64_t OffsetSeconds(const TideSample_tag& e) { return ut_timeofstosecs(e.time); }

// Standard event at station time t into a pair.
uint32_t MakePair(BaPort_tag* work, uint32_t date, int64_t midnight, const TcEvent_tag& event,
                  BaPredictor* predictor, EventPair* out) {
    if (event.type == kTideNoEvent) {
        return TC_NO_DATA;
    }
    out->standard.type = static_cast<uint8_t>(event.type);
    out->standard.time = ut_secstotimeofs(static_cast<int32_t>(event.time - midnight));
    out->standard.height = tc_metres(predictor->Height(event.time));
    out->secondary = out->standard;
    tc_SetBASecHeight(work, &out->secondary);
    if (out->secondary.type == kTideNoEvent) {
        return TC_NO_DATA;
    }
    const uint32_t status = tc_GetBABigSec(work, date, &out->secondary);
    if (status != TC_OK) {
        return status;
    }
    return out->secondary.type == kTideNoEvent ? TC_NO_DATA : TC_OK;
}

// Height at secondary time t (seconds from midnight) between two converted
// events: the time maps linearly onto the standard interval (anchored at
// the high-water side), the standard height there maps linearly onto the
// secondary range.
uint32_t MapHeight(const BaCoefficients_tag* c, int64_t midnight, const EventPair& a,
                   const EventPair& b, int64_t t, BaPredictor* predictor, float* out) {
    const EventPair& first =
        (b.standard.type == kTideHighWater && a.standard.type != kTideHighWater) ? b : a;
    const EventPair& second = (&first == &a) ? b : a;
    const double stdFirst = static_cast<double>(OffsetSeconds(first.standard));
    const double stdSecond = static_cast<double>(OffsetSeconds(second.standard));
    const double secFirst = static_cast<double>(OffsetSeconds(first.secondary));
    const double secSecond = static_cast<double>(OffsetSeconds(second.secondary));
    if (secFirst == secSecond) {
        return TC_IMPOSSIBLE;
    }
    const double ratio = std::fabs(stdSecond - stdFirst) / std::fabs(secSecond - secFirst);
    const double mapped = stdFirst + ratio * (static_cast<double>(t) - secFirst);
    if (!(std::fabs(mapped) < 1.0e9)) {
        return TC_IMPOSSIBLE;  // the secondary events nearly coincide
    }
    const int64_t tStd = std::llround(mapped);
    if (!ba_span_valid(c, midnight + tStd, midnight + tStd)) {
        return TC_DATE_RANGE;
    }
    const double h = tc_metres(predictor->Height(midnight + tStd));
    const double h1 = first.standard.height;
    const double h2 = second.standard.height;
    if (h1 == h2) {
        return TC_IMPOSSIBLE;
    }
    const double s1 = first.secondary.height;
    const double s2 = second.secondary.height;
    *out = static_cast<float>(s2 + (s1 - s2) * std::fabs((h - h2) / (h2 - h1)));
    return TC_OK;
}

// Walks the standard port's events so that the secondary time of interest
// lies between the converted events of the current pair. The pair is chosen
// by the secondary times, not the standard ones: between a standard event
// and its moved counterpart the standard pair would put the time outside
// its own interval.
class SecondaryCurve {
public:
    SecondaryCurve(BaPort_tag* work, uint32_t date, int64_t midnight)
        : work_(work), date_(date), midnight_(midnight), predictor_(&work->coefficients) {}

    // Pair around secondary time t (seconds from midnight).
    uint32_t Start(int64_t t) {
        const int64_t from = midnight_ + t - kHalfDayS - std::llabs(ba_widest_difference(work_));
        TcEvent_tag first = predictor_.NextExtreme(from);
        uint32_t status = MakePair(work_, date_, midnight_, first, &predictor_, &pair_[0]);
        if (status == TC_OK) {
            status =
                MakePair(work_, date_, midnight_, NextAfter(first.time), &predictor_, &pair_[1]);
        }
        return status == TC_OK ? Advance(t) : status;
    }
    // Moves the pair on until t is not past its later event.
    uint32_t Advance(int64_t t) {
        while (t > OffsetSeconds(pair_[1].secondary)) {
            const TcEvent_tag next = NextAfter(midnight_ + OffsetSeconds(pair_[1].standard));
            pair_[0] = pair_[1];
            const uint32_t status = MakePair(work_, date_, midnight_, next, &predictor_, &pair_[1]);
            if (status != TC_OK) {
                return status;
            }
        }
        return TC_OK;
    }
    uint32_t Height(int64_t t, float* out) {
        return MapHeight(&work_->coefficients, midnight_, pair_[0], pair_[1], t, &predictor_, out);
    }

private:
    // The next standard event, skipping any within two hours of the last.
    TcEvent_tag NextAfter(int64_t previous) {
        TcEvent_tag next = predictor_.NextExtreme(previous + 3600);
        while (next.type != kTideNoEvent && next.time - previous <= 7199) {
            next = predictor_.NextExtreme(next.time + 3600);
        }
        return next;
    }

    BaPort_tag* work_;
    uint32_t date_;
    int64_t midnight_;
    BaPredictor predictor_;
    EventPair pair_[2];
};

}  // namespace

void tc_SetBASecHeight(BaPort_tag* work, TideSample_tag* event) {
    float* d = work->secHeights;
    // Only the spring differences given: they span the whole range, from
    // spring high to spring low water, for both kinds of event.
    if (Usable(d[kBaMHWS]) && Usable(d[kBaMLWS]) && !Usable(d[kBaMHWN]) && !Usable(d[kBaMLWN])) {
        d[kBaMHWN] = d[kBaMLWS];
        d[kBaMLWN] = d[kBaMHWS];
        work->levels[kBaMHWN] = work->levels[kBaMLWS];
        work->levels[kBaMLWN] = work->levels[kBaMHWS];
    }
    if (event->type == kTideHighWater && !(Usable(d[kBaMHWS]) && Usable(d[kBaMHWN]))) {
        event->type = kTideNoEvent;
    } else if (event->type == kTideLowWater && !(Usable(d[kBaMLWN]) && Usable(d[kBaMLWS]))) {
        event->type = kTideNoEvent;
    }
}

uint32_t tc_GetBASecWaterTime(BaPort_tag* work, TideSample_tag* event, int isHighWater) {
    const float* v = work->secTimes;
    double t1 = 0, d1 = 0, t2 = 0, d2 = 0;
    const bool present = isHighWater
                             ? (Seconds(v[kBaHwTime1], &t1) && Seconds(v[kBaHwDiff1], &d1) &&
                                Seconds(v[kBaHwTime2], &t2) && Seconds(v[kBaHwDiff2], &d2))
                             : (Seconds(v[kBaLwTime1], &t1) && Seconds(v[kBaLwDiff1], &d1) &&
                                Seconds(v[kBaLwTime2], &t2) && Seconds(v[kBaLwDiff2], &d2));
    if (!present) {
        event->type = kTideNoEvent;
        return TC_NO_DATA;
    }
    if (t1 == t2) {
        return TC_IMPOSSIBLE;
    }
    // Fold the event into its day; the differences repeat every 12 hours.
    const int64_t r0 = ut_timeofstosecs(event->time);
    const int64_t days = FloorDiv(r0, kDayS);
    const double r = static_cast<double>(r0 - days * kDayS);
    const double h12 = static_cast<double>(kHalfDayS);
    struct Interval {
        double from, to, dFrom, dTo;
    };
    const Interval intervals[] = {
        {t1, t2, d1, d2},
        {t2, t1 + h12, d2, d1},
        {t1 + h12, t2 + h12, d1, d2},
        {t2 + h12, t1 + 2 * h12, d2, d1},
        {t2 - h12, t1, d2, d1},
    };
    for (const Interval& in : intervals) {
        if (!(in.from < in.to) || r < in.from || r > in.to) {
            continue;
        }
        const double diff = in.dFrom + (in.dTo - in.dFrom) * (r - in.from) / (in.to - in.from);
        const int64_t moved = std::llround(r + diff) + days * kDayS;
        event->time = ut_secstotimeofs(static_cast<int32_t>(moved));
        return TC_OK;
    }
    return TC_SECONDARY_TIME;
}

uint32_t tc_GetBABigSec(BaPort_tag* work, uint32_t date, TideSample_tag* event) {
    if (event->type == kTideNoEvent) {
        return TC_NO_DATA;
    }
    if (event->type != kTideHighWater && event->type != kTideLowWater) {
        return TC_IMPOSSIBLE;
    }
    const bool high = event->type == kTideHighWater;

    if (work->secondaryType & kBaSecTwoStandardTimes) {
        const uint32_t status = tc_GetBASecWaterTime(work, event, high);
        if (status != TC_OK) {
            return status;
        }
    } else {
        double diff = 0;
        if (!Seconds(work->secTimes[high ? kBaHwDiff1 : kBaLwDiff1], &diff)) {
            event->type = kTideNoEvent;
            return TC_NO_DATA;
        }
        const int64_t moved = ut_timeofstosecs(event->time) + std::llround(diff);
        event->time = ut_secstotimeofs(static_cast<int32_t>(moved));
    }

    const float* L = work->levels;
    const float* d = work->secHeights;
    const int upper = high ? kBaMHWS : kBaMLWN;  // spring high, or neap low
    const int lower = high ? kBaMHWN : kBaMLWS;
    if (!Usable(L[upper]) || !Usable(L[lower]) || !Usable(d[upper]) || !Usable(d[lower])) {
        event->type = kTideNoEvent;
        return TC_NO_DATA;
    }
    if (L[upper] == L[lower]) {
        return TC_IMPOSSIBLE;
    }
    // Interpolate the difference by the standard height between the two
    // levels (high water: MHWN -> MHWS; low water: MLWS -> MLWN).
    const double h = event->height;
    double converted = h + d[lower] +
                       (static_cast<double>(d[upper]) - d[lower]) /
                           (static_cast<double>(L[upper]) - L[lower]) * (h - L[lower]);
    converted -= Seasonal(work->seasonal, (work->flags & kBaFlagSeasonal) != 0, MonthOfDate(date));
    converted +=
        Seasonal(work->secSeasonal, true, MonthOfOffset(date, ut_timeofstosecs(event->time)));
    event->height = static_cast<float>(converted);
    return TC_OK;
}

uint32_t tc_GetBABigEvents(BaPort_tag* work, uint32_t date, uint32_t time, TideSample_tag* before,
                           TideSample_tag* after) {
    const BaCoefficients_tag* c = &work->coefficients;
    int64_t t = 0;
    int64_t midnight = 0;
    uint32_t status = ba_local_to_station(c, date, time, &t);
    if (status == TC_OK) {
        status = ba_local_to_station(c, date, 0, &midnight);
    }
    if (status != TC_OK) {
        return status;
    }
    if (!ba_span_valid(c, t - kHalfDayS, t + 2 * 144000)) {
        return TC_DATE_RANGE;
    }
    BaPredictor predictor(c);
    TcEvent_tag event = predictor.NextExtreme(t - kHalfDayS);
    TcEvent_tag last{kTideNoEvent, 0};
    while (event.type != kTideNoEvent && event.time < t) {
        last = event;
        event = predictor.NextExtreme(event.time + 3600);
    }
    if (event.type == kTideNoEvent || last.type == kTideNoEvent) {
        return TC_NO_DATA;
    }
    before->type = static_cast<uint8_t>(last.type);
    before->time = ut_secstotimeofs(static_cast<int32_t>(last.time - midnight));
    before->height = tc_metres(predictor.Height(last.time));
    after->type = static_cast<uint8_t>(event.type);
    after->time = ut_secstotimeofs(static_cast<int32_t>(event.time - midnight));
    after->height = tc_metres(predictor.Height(event.time));
    return TC_OK;
}

uint32_t tc_BASecondaryTide(BaPort_tag* work, uint32_t date, uint32_t time, TideSample_tag* out) {
    const BaCoefficients_tag* c = &work->coefficients;
    int64_t midnight = 0;
    int64_t at = 0;
    uint32_t status = ba_local_to_station(c, date, 0, &midnight);
    if (status == TC_OK) {
        status = ba_local_to_station(c, date, time, &at);
    }
    if (status != TC_OK) {
        return status;
    }
    const int64_t t = at - midnight;
    const int64_t widest = std::llabs(ba_widest_difference(work));
    if (!ba_span_valid(c, at - kHalfDayS - widest, at + widest + 3 * 144000)) {
        return TC_DATE_RANGE;
    }
    SecondaryCurve curve(work, date, midnight);
    status = curve.Start(t);
    float height = 0.0f;
    if (status == TC_OK) {
        status = curve.Height(t, &height);
    }
    if (status != TC_OK) {
        return status;
    }
    out->type = height >= 0.0f ? kTideAboveDatum : kTideBelowDatum;
    out->time = static_cast<int32_t>(time);
    out->height = height;
    return TC_OK;
}

uint32_t tc_BASecondaryTides(BaPort_tag* work, uint32_t date, uint32_t time, int32_t hours,
                             int32_t step, TideSample_tag* out, int32_t capacity) {
    int32_t count = 0;
    uint32_t status = tc_SeriesSize(hours, step, capacity, &count);
    if (status != TC_OK) {
        return status;
    }
    const BaCoefficients_tag* c = &work->coefficients;
    int64_t midnight = 0;
    int64_t at = 0;
    status = ba_local_to_station(c, date, 0, &midnight);
    if (status == TC_OK) {
        status = ba_local_to_station(c, date, time, &at);
    }
    if (status != TC_OK) {
        return status;
    }
    const int64_t stepS = static_cast<int64_t>(step) * 180;
    const int64_t first = at - midnight;
    const int64_t widest = std::llabs(ba_widest_difference(work));
    if (!ba_span_valid(c, at - kHalfDayS - widest,
                       at + (count - 1) * stepS + widest + 3 * 144000)) {
        return TC_DATE_RANGE;
    }
    SecondaryCurve curve(work, date, midnight);
    status = curve.Start(first);
    if (status != TC_OK) {
        return status;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int64_t t = first + i * stepS;
        float height = 0.0f;
        status = curve.Advance(t);
        if (status == TC_OK) {
            status = curve.Height(t, &height);
        }
        if (status != TC_OK) {
            return status;
        }
        out[i].type = height >= 0.0f ? kTideAboveDatum : kTideBelowDatum;
        out[i].time = ut_addtimeofs(static_cast<int32_t>(time),
                                    ut_secstotimeofs(static_cast<int32_t>(i * stepS)));
        out[i].height = height;
    }
    return TC_OK;
}

uint32_t tc_BASecondaryDailyTides(BaPort_tag* work, uint32_t date, TideSample_tag* events) {
    uint32_t result = TC_OK;
    for (int i = 0; i < kBaDailyEvents; ++i) {
        TideSample_tag& e = events[i];
        if (e.type == kTideNoEvent) {
            continue;
        }
        tc_SetBASecHeight(work, &e);
        if (e.type == kTideNoEvent) {
            continue;
        }
        const uint32_t status = tc_GetBABigSec(work, date, &e);
        if (status != TC_OK) {
            e.type = kTideNoEvent;
            if (tc_IsError(status) && result == TC_OK) {
                result = status;
            }
            continue;
        }
        const int32_t s = ut_timeofstosecs(e.time);
        if (s < 0 || s > 86399) {
            e.type = kTideNoEvent;
        }
    }
    return result;
}
