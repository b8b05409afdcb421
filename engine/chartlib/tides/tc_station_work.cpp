/*
 * Turns packed dates and times into 64-bit seconds since 1970 and back, sizes sample series and
 * finds the predictor's area inside the port table. tc_DateTimeSeconds goes through DaysFromCivil
 * and tc_SecondsDateTime through its inverse CivilFromDays, so the two day formulas must stay a
 * matched pair. tc_LocalSeconds builds on the first. Outputs are written only when TC_OK is
 * returned, so callers must check the status.
 */
#include "engine/chartlib/tides/tc_station_work.h"

#include <cstdint>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

// The predictor keeps its area in the room the table context reserves for it;
// the context is cleared as a whole, so the area starts zeroed.
static_assert(sizeof(TcTableArea_tag) <= sizeof(BPStationArea_tag),
              "predictor area does not fit the table context");
static_assert(alignof(TcTableArea_tag) <= alignof(BPStationArea_tag),
              "predictor area is more aligned than its room");

TcTableArea_tag* tc_table_area(tag_BPTable* table) {
    return reinterpret_cast<TcTableArea_tag*>(table->stations.bytes);
}

uint32_t tc_SeriesSize(int32_t hours, int32_t step, int32_t capacity, int32_t* count) {
    if (step <= 0 || step > INT32_MAX / kTcSampleStepS) {
        return TC_BAD_STEP;
    }
    // Widened before the product, since hours x 20 can exceed 32 bits. The division drops a part
    // step: 24 hours at step 10 give 48 samples, 1 hour at step 30 gives 0 and is refused.
    const int64_t n = static_cast<int64_t>(hours) * 20 / step;
    if (n <= 0 || n > capacity) {
        return TC_BAD_STEP;
    }
    *count = static_cast<int32_t>(n);
    return TC_OK;
}

uint32_t tc_LocalSeconds(int64_t meridian, uint32_t date, uint32_t time, int32_t* local) {
    int64_t secs = 0;
    const uint32_t status = tc_DateTimeSeconds(meridian, date, time, &secs);
    if (status != TC_OK) {
        return status;
    }
    const int64_t wall = secs + meridian;
    // The clock is unsigned 32-bit, so times past 2038-01-19 are kept as a negative int32_t with
    // the same bits; readers must cast back to uint32_t.
    if (wall < 0 || wall > int64_t{UINT32_MAX}) {
        return TC_DATE_RANGE;
    }
    *local = static_cast<int32_t>(static_cast<uint32_t>(wall));
    return TC_OK;
}

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2069;  // two-digit years below 70 are 20YY

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years begin in March, so the leap day comes last and month lengths fit (153 x m + 2) / 5.
    // 1970-01-01 becomes year 1969, day 306, which gives 719468 days before the final subtraction,
    // so 0.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = year / 400;  // years here are positive
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, int64_t* month, int64_t* day) {
    days += 719468;
    const int64_t era = days / 146097;  // days here are positive
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days counted so far, so that dividing by 365 cannot run into the next
    // year at a year's end.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

}  // namespace

uint32_t tc_DateTimeSeconds(int64_t offset, uint32_t date, uint32_t time, int64_t* secs) {
    if (ut_dateisvalid(date) != 0 || ut_timeisvalid(time) != 0) {
        return TC_DATE_CONVERSION;
    }
    const int64_t year = ut_getcompleteyear(static_cast<int>(date % 100));
    const int64_t month = date / 100 % 100;
    const int64_t day = date / 10000;
    const int64_t seconds = time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100;
    *secs = DaysFromCivil(year, month, day) * kSecondsPerDay + seconds - offset;
    return TC_OK;
}

uint32_t tc_SecondsDateTime(int64_t secs, int64_t offset, uint32_t* date, uint32_t* time) {
    const int64_t wall = secs + offset;
    if (wall < 0) {
        return TC_DATE_CONVERSION;
    }
    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    CivilFromDays(wall / kSecondsPerDay, &year, &month, &day);
    // Year 2070 would otherwise be packed as 70 and read back as 1970.
    if (year < kFirstYear || year > kLastYear) {
        return TC_DATE_CONVERSION;
    }
    const int64_t rest = wall % kSecondsPerDay;
    *date = static_cast<uint32_t>(day * 10000 + month * 100 + year % 100);
    *time = static_cast<uint32_t>(rest / 3600 * 10000 + rest / 60 % 60 * 100 + rest % 60);
    return TC_OK;
}
