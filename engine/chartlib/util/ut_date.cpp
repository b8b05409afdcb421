/*
 * Converts between packed decimal dates and times, broken-down times and seconds since 1970.
 * Splitting seconds into fields goes through BreakDown, which leaves the calendar part to
 * ut_calcsUTCdate and SplitDayOfYear. The opposite direction, ut_tm2gmt, has no formula of its
 * own: it searches for the second whose BreakDown equals the wanted fields. Results travel through
 * output pointers and the return value is a status, except in the offset functions, which return
 * their value directly and use 0 for input out of range.
 */
#include "engine/chartlib/util/ut_date.h"

#include <cstring>

const int MonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kMaxPackedOffset = 99995959;
// The packed limit expressed in seconds: 9999 * 3600 + 59 * 60 + 59.
constexpr int32_t kMaxOffsetSeconds = 35999999;
constexpr int32_t kDaysPer400Years = 146097;

int YearLength(int year) { return ut_yearisleap(year) != 0 ? 366 : 365; }

// February's length is chosen per call; the table stays constant.
int MonthLength(int month1, bool leap) { return (month1 == 2 && leap) ? 29 : MonthDays[month1]; }

// Month (0-based) and day of month (1-based) of a day of year. A day beyond
// the year's end stays in December rather than running off the table.
void SplitDayOfYear(int year, int yday, ut_tm_tag* out) {
    const bool leap = ut_yearisleap(year) != 0;
    int month = 1;
    // Day 59 of a leap year loses January's 31 and leaves 28, which is below February's 29, so the
    // result is 29 February. In a common year the same day also loses 28 and becomes 1 March.
    while (month < 12 && yday >= MonthLength(month, leap)) {
        yday -= MonthLength(month, leap);
        ++month;
    }
    out->tm_mon = month - 1;
    out->tm_mday = yday + 1;
}

// Broken-down UTC time of non-negative seconds, wide enough for secs + offset.
void BreakDown(int64_t secs, ut_tm_tag* out) {
    // The parameter is 64 bits wide because ut_time2date may pass a sum above the 32-bit range.
    // The day count of such a sum is below 50000, so the narrowing is harmless.
    ut_calcsUTCdate(static_cast<int32_t>(secs / kSecondsPerDay), out);
    const int32_t rest = static_cast<int32_t>(secs % kSecondsPerDay);
    out->tm_hour = rest / 3600;
    out->tm_min = (rest % 3600) / 60;
    out->tm_sec = rest % 60;
}

// Orders two broken-down times by year, month, day, hour, minute, second.
int CompareTm(const ut_tm_tag& a, const ut_tm_tag& b) {
    // The most significant field comes first, so the first difference decides. Day of week and day
    // of year take no part, and callers of ut_tm2gmt need not fill them.
    const int32_t ka[] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
    const int32_t kb[] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
    for (int i = 0; i < 6; ++i) {
        if (ka[i] != kb[i]) {
            return ka[i] < kb[i] ? -1 : 1;
        }
    }
    return 0;
}

bool OffsetInRange(int32_t t) { return t >= -kMaxPackedOffset && t <= kMaxPackedOffset; }

}  // namespace

int ut_getdate(const ut_datetime_tag* dt, uint32_t* date) {
    *date = dt->date;
    return 0;
}

int ut_gettime(const ut_datetime_tag* dt, uint32_t* time) {
    *time = dt->time;
    return 0;
}

int ut_getday(uint32_t date, int* day) {
    *day = static_cast<int>(date / 10000);
    return 0;
}

int ut_getmonth(uint32_t date, int* month) {
    *month = static_cast<int>((date / 100) % 100);
    return 0;
}

int ut_getyear(uint32_t date, int* year) {
    *year = static_cast<int>(date % 100);
    return 0;
}

int ut_getcompleteyear(int yy) { return yy < 70 ? yy + 2000 : yy + 1900; }

int ut_gethour(uint32_t time, int* hour) {
    *hour = static_cast<int>(time / 10000);
    return 0;
}

int ut_getmin(uint32_t time, int* minute) {
    *minute = static_cast<int>((time / 100) % 100);
    return 0;
}

int ut_getsec(uint32_t time, int* second) {
    *second = static_cast<int>(time % 100);
    return 0;
}

int ut_dateisvalid(uint32_t date) {
    // 9999 and below means day 0, and 311299 is the largest value with day 31 and month 12. Days 1
    // to 31 with a bad month still pass here and are caught below.
    if (date >= 311300 || date <= 9999) {
        return 1;
    }
    const uint32_t day = date / 10000;
    const uint32_t month = (date / 100) % 100;
    const uint32_t yy = date % 100;
    if (month == 0 || month > 12) {
        return 1;
    }
    // Two-digit years stand for 1970 to 2069. The only century year in that span, 2000, is a leap
    // year, so the plain test for 4 is enough.
    return day > static_cast<uint32_t>(MonthLength(static_cast<int>(month), yy % 4 == 0)) ? 1 : 0;
}

int ut_timeisvalid(uint32_t time) {
    // The first test rejects hours from 24 up. Minutes and seconds need their own tests, because
    // 126100 lies below the limit and still has 61 minutes.
    if (time >= 235960 || (time / 100) % 100 >= 60 || time % 100 >= 60) {
        return 1;
    }
    return 0;
}

int ut_mkdatetime(ut_datetime_tag* out, uint32_t date, uint32_t time) {
    // Both checks run before anything is stored, so a failed call leaves the output as it was.
    if (ut_timeisvalid(time) != 0 || ut_dateisvalid(date) != 0) {
        return 1;
    }
    out->date = date;
    out->time = time;
    return 0;
}

int ut_ascdate(const char* text, uint32_t* date, int type) {
    if (type < 1 || type > 4) {
        return -1;
    }
    const size_t expected = type <= 2 ? 8 : 10;
    // The length is compared first, so the fixed positions read afterwards all lie inside the
    // text.
    if (std::strlen(text) != expected || text[2] != ' ' || text[5] != ' ') {
        return 0;
    }
    // Group characters are not checked to be digits; a group's value wraps
    // like the byte it was computed in.
    auto group = [text](int at) { return (10 * (text[at] - '0') + (text[at + 1] - '0')) & 0xFF; };
    const bool dayFirst = type == 1 || type == 3;
    const int day = group(dayFirst ? 0 : 3);
    const int month = group(dayFirst ? 3 : 0);
    // Takes the last two characters in either layout, as the packed form has no place for the
    // century.
    const int yy = group(static_cast<int>(expected) - 2);
    if (month < 1 || month > 12 || yy > 99) {
        return 0;
    }
    if (day < 1 || day > MonthLength(month, yy % 4 == 0)) {
        return 0;
    }
    *date = static_cast<uint32_t>(day * 10000 + month * 100 + yy);
    return 1;
}

int ut_yearisleap(int year) {
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int ut_calcsUTCdate(int32_t days, ut_tm_tag* out) {
    int year = 1970;
    int32_t rest = days;
    // Whole 400-year cycles first so that far dates need no long walk.
    year += 400 * (rest / kDaysPer400Years);
    // The remainder keeps the sign of the day count, so a date before 1970 arrives here negative
    // and the next loop steps back year by year. Day -1 becomes day 364 of 1969, which is 31
    // December.
    rest %= kDaysPer400Years;
    while (rest < 0) {
        --year;
        rest += YearLength(year);
    }
    while (rest >= YearLength(year)) {
        rest -= YearLength(year);
        ++year;
    }
    out->tm_year = year - 1900;
    out->tm_yday = rest;
    SplitDayOfYear(year, rest, out);
    return 0;
}

int ut_calcsdate(int year, int yday, ut_tm_tag* out) {
    out->tm_year = year;
    out->tm_yday = yday;
    // The stored year counts from 1900, but the leap-year rule needs the full year.
    SplitDayOfYear(year + 1900, yday, out);
    return 0;
}

int ut_gmtime(int32_t secs, ut_tm_tag* out) {
    if (secs < 0) {
        return 4;
    }
    BreakDown(secs, out);
    return 0;
}

int ut_tm2gmt(int32_t* secs, const ut_tm_tag* tm) {
    int32_t result = 0;
    *secs = 0;
    ut_tm_tag probe{};
    // Builds the answer from the highest bit down, keeping a bit when the time it yields is not
    // after the wanted one. This works because later seconds never compare as earlier, and
    // starting at bit 30 keeps each candidate within a positive 32-bit value.
    for (int bit = 30; bit >= 0; --bit) {
        const int32_t candidate = result | (static_cast<int32_t>(1) << bit);
        BreakDown(candidate, &probe);
        if (CompareTm(probe, *tm) <= 0) {
            result = candidate;
            *secs = result;
        }
    }
    // The last candidate may have been rejected, so the probe is filled again from the kept
    // result. For 31 February 1980 the search stops at 29 February 23:59:59, the fields differ and
    // the status is 3.
    BreakDown(result, &probe);
    return CompareTm(probe, *tm) == 0 ? 0 : 3;
}

int ut_calcstime(int32_t secs, ut_tm_tag* out) {
    out->tm_hour = secs / 3600;
    out->tm_min = (secs % 3600) / 60;
    out->tm_sec = secs % 60;
    return 0;
}

int ut_yearofuttimet(int32_t secs, int* year) {
    ut_tm_tag tm{};
    if (ut_gmtime(secs, &tm) != 0) {
        return 4;
    }
    *year = tm.tm_year + 1900;
    return 0;
}

int ut_date2time(int32_t offset, uint32_t date, uint32_t time, int32_t* secs) {
    const uint32_t yy = date % 100;
    ut_tm_tag tm{};
    tm.tm_mday = static_cast<int32_t>(date / 10000);
    tm.tm_mon = static_cast<int32_t>((date / 100) % 100) - 1;
    tm.tm_year = static_cast<int32_t>(yy < 70 ? yy + 100 : yy);
    // The hour stays 0 in this structure and is added later as a duration. A packed time of 240000
    // therefore gives midnight of the following day instead of failing in ut_tm2gmt.
    tm.tm_min = static_cast<int32_t>((time / 100) % 100);
    tm.tm_sec = static_cast<int32_t>(time % 100);
    int32_t base = 0;
    const int status = ut_tm2gmt(&base, &tm);
    if (status != 0) {
        return status;
    }
    // The hour of a packed time is not range-checked: add in 64 bits and
    // refuse a total beyond the 32-bit seconds range as out of range.
    const int64_t total =
        static_cast<int64_t>(base) + static_cast<int64_t>(time / 10000) * 3600 - offset;
    if (total < INT32_MIN || total > INT32_MAX) {
        return 3;
    }
    *secs = static_cast<int32_t>(total);
    // A negative total has already been stored when 3 is returned, whereas the earlier failures
    // leave the output alone.
    return total < 0 ? 3 : 0;
}

int ut_time2date(int32_t secs, uint32_t* date, uint32_t* time, int32_t offset) {
    // Widened before adding, since the sum of two 32-bit values may not fit in 32 bits.
    const int64_t local = static_cast<int64_t>(secs) + offset;
    if (local < 0) {
        return 4;
    }
    ut_tm_tag tm{};
    BreakDown(local, &tm);
    const int year = tm.tm_year + 1900;
    *date = static_cast<uint32_t>(tm.tm_mday * 10000 + (tm.tm_mon + 1) * 100 + year % 100);
    *time = static_cast<uint32_t>(tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec);
    return 0;
}

int32_t ut_timeofstomins(int32_t offset) {
    if (!OffsetInRange(offset)) {
        return 0;
    }
    // Division and remainder both truncate toward zero, so each part carries the sign of the
    // offset: -13015 gives -60 - 30 = -90. The seconds group is dropped.
    return (offset / 10000) * 60 + (offset / 100) % 100;
}

int32_t ut_timeofstosecs(int32_t offset) {
    if (!OffsetInRange(offset)) {
        return 0;
    }
    return (offset / 10000) * 3600 + ((offset / 100) % 100) * 60 + offset % 100;
}

int32_t ut_secstotimeofs(int32_t secs) {
    if (secs < -kMaxOffsetSeconds || secs > kMaxOffsetSeconds) {
        return 0;
    }
    const int32_t rest = secs % 3600;
    // Each group again keeps the sign, so -5415 seconds become -10000 - 3000 - 15 = -13015.
    return (secs / 3600) * 10000 + (rest / 60) * 100 + rest % 60;
}

int32_t ut_addtimeofs(int32_t a, int32_t b) {
    if (!OffsetInRange(a) || !OffsetInRange(b)) {
        return 0;
    }
    // Adding in seconds makes the carries right: 4530 and 1430 are 2730 and 870 seconds, together
    // 3600, which packs to 10000.
    return ut_secstotimeofs(ut_timeofstosecs(a) + ut_timeofstosecs(b));
}
