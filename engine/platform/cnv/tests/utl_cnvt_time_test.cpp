/*
 * Drives the time rows of the conversion table with values at and around the limits of 32-bit
 * seconds. The index picks the other format. Direction 1 goes from engine seconds, counted from 31
 * December 1989, to that format and direction 0 goes back, except in the precise NMEA 2000 row,
 * which joins two foreign formats and works in direction 0 alone. A refusal returns false, but
 * what it leaves in the output depends on the row: the old value, zeros, all bits set or a clamped
 * record. The tests share only constant tables, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/platform/cnv/tests/utl_cnvt_test_util.h"
#include "engine/platform/cnv/utl_cnvt.h"

namespace {

using utl_cnvt_test::Convert;

// A pattern that differs from the values refusals write here, 0 and UINT32_MAX, so an output that
// was skipped can be told from one that was overwritten.
constexpr uint32_t kUntouched = 0xA5A5A5A5u;

struct U32Case {
    uint32_t index;
    int direction;
    uint32_t in;
    bool ok;
    uint32_t out;  // kUntouched: nothing written
};

// The two rows refuse differently: the seconds row leaves the output alone, the days row writes 0.
// Their upper limits differ too. Date-time 3663901695 still converts to Unix seconds but not to
// Unix days, and day 49710 can come out of direction 1 though direction 0 refuses it. Days round
// down: 3663901694 + 631065600 = 4294967294, and divided by 86400 that gives 49710.
const U32Case kU32Cases[] = {
    // Unix seconds: the engine's epoch is Unix 631065600.
    {UTL_UNIX_EPOCH, 0, 631065600u, true, 0},
    {UTL_UNIX_EPOCH, 0, 631065601u, true, 1},
    {UTL_UNIX_EPOCH, 0, 631065599u, false, kUntouched},
    {UTL_UNIX_EPOCH, 0, 0u, false, kUntouched},
    {UTL_UNIX_EPOCH, 1, 0u, true, 631065600u},
    {UTL_UNIX_EPOCH, 1, 3663901695u, true, UINT32_MAX},
    // Beyond 2106-02-07 06:28:15 the Unix time does not fit 32 bits.
    {UTL_UNIX_EPOCH, 1, 3663901696u, false, kUntouched},
    {UTL_UNIX_EPOCH, 1, UINT32_MAX, false, kUntouched},
    // Unix days.
    {UTL_UNIX_DAY, 0, 7305u, true, 86400u},
    {UTL_UNIX_DAY, 0, 7304u, false, 0},
    {UTL_UNIX_DAY, 0, 49709u, true, 3663792000u},
    {UTL_UNIX_DAY, 0, 49710u, false, 0},
    {UTL_UNIX_DAY, 1, 0u, true, 7304u},
    {UTL_UNIX_DAY, 1, 86400u, true, 7305u},
    {UTL_UNIX_DAY, 1, 3663901694u, true, 49710u},
    {UTL_UNIX_DAY, 1, 3663901695u, false, 0},
};

class UtlCnvtTimeU32 : public ::testing::TestWithParam<U32Case> {};

TEST_P(UtlCnvtTimeU32, ConvertsOrRefuses) {
    const U32Case& c = GetParam();
    uint32_t out = kUntouched;
    EXPECT_EQ(Convert(&out, c.in, c.index, c.direction), c.ok);
    EXPECT_EQ(out, c.out);
}

INSTANTIATE_TEST_SUITE_P(UnixForms, UtlCnvtTimeU32, ::testing::ValuesIn(kU32Cases));

void ExpectTime(const time_type& t, int hours, int minutes, int seconds) {
    EXPECT_EQ(t.hours, hours);
    EXPECT_EQ(t.minutes, minutes);
    EXPECT_EQ(t.seconds, seconds);
}

TEST(UtlCnvtTimeType, TimeOfDayIsTheDateTimeModuloOneDay) {
    time_type t{};
    // Convert deduces the input type from its argument and passes only an address on, so the
    // braces fix the width and signedness that the row will read.
    ASSERT_TRUE(Convert(&t, uint32_t{3661}, UTL_TIME_TYPE, 1));
    ExpectTime(t, 1, 1, 1);
    ASSERT_TRUE(Convert(&t, uint32_t{86400 * 5 + 3661}, UTL_TIME_TYPE, 1));
    ExpectTime(t, 1, 1, 1);
    // 4294967295 is 49710 whole days plus 23295 s, which is 6 h 28 min 15 s.
    ASSERT_TRUE(Convert(&t, UINT32_MAX, UTL_TIME_TYPE, 1));
    ExpectTime(t, 6, 28, 15);
    uint32_t seconds = 0;
    ASSERT_TRUE(Convert(&seconds, time_type{23, 59, 59}, UTL_TIME_TYPE, 0));
    EXPECT_EQ(seconds, 86399u);
}

// The top record is 32767 h 59 min 59 s, or 32767 * 3600 + 3599 = 117964799 s. One second more
// returns false yet still writes that record, so a caller that ignores the result gets the limit
// and not a wrapped hour.
TEST(UtlCnvtTimeType, LongDurationsClampAtTheLargestRecord) {
    time_type t{};
    EXPECT_TRUE(Convert(&t, int32_t{117964799}, UTL_TIME_TYPE_LNG, 1));
    ExpectTime(t, 32767, 59, 59);
    EXPECT_FALSE(Convert(&t, int32_t{117964800}, UTL_TIME_TYPE_LNG, 1));
    ExpectTime(t, 32767, 59, 59);
    int32_t seconds = 0;
    ASSERT_TRUE(Convert(&seconds, time_type{32767, 59, 59}, UTL_TIME_TYPE_LNG, 0));
    EXPECT_EQ(seconds, 117964799);
}

// Hours round down and carry the sign, while minutes and seconds count forward from there. For
// -5400 s that gives -2 h plus 30 min, since -7200 + 1800 = -5400. Rounding towards zero would
// need negative minutes instead.
TEST(UtlCnvtTimeType, NegativeDurationsSplitSoThatTheyConvertBack) {
    for (int32_t value : {-1, -59, -60, -5400, -3600, -86399, -117964800}) {
        time_type t{};
        ASSERT_TRUE(Convert(&t, value, UTL_TIME_TYPE_LNG, 1)) << value;
        EXPECT_LT(t.hours, 0) << value;
        EXPECT_LT(t.minutes, 60) << value;
        EXPECT_LT(t.seconds, 60) << value;
        int32_t back = 0;
        ASSERT_TRUE(Convert(&back, t, UTL_TIME_TYPE_LNG, 0));
        EXPECT_EQ(back, value);
    }
    time_type t{};
    ASSERT_TRUE(Convert(&t, int32_t{-5400}, UTL_TIME_TYPE_LNG, 1));
    // -32768 h is exactly -117964800 s, which the loop above still converts both ways. One second
    // less clamps to -32768:00:00.
    ExpectTime(t, -2, 30, 0);
    // Below -32768 h no record holds the value.
    EXPECT_FALSE(Convert(&t, int32_t{-117964801}, UTL_TIME_TYPE_LNG, 1));
    ExpectTime(t, -32768, 0, 0);
    EXPECT_FALSE(Convert(&t, std::numeric_limits<int32_t>::min(), UTL_TIME_TYPE_LNG, 1));
}

struct DateCase {
    uint32_t date_time;
    date_type date;
};

// Used in both directions, so each date here must also be accepted as input. The list therefore
// stops at 5 February 2126: the next day is refused on the way back. The pairs around the end of
// February cover 2000 and 2024, which are leap years, and 2100, which is not: there one day after
// 28 February is 1 March.
const DateCase kDateCases[] = {
    {0, {12, 31, 1989}},          {86399, {12, 31, 1989}},     {86400, {1, 1, 1990}},
    {320716800, {2, 29, 2000}},   {1078099200, {2, 29, 2024}}, {1078099200 + 86400, {3, 1, 2024}},
    {3476390400u, {2, 28, 2100}}, {3476476800u, {3, 1, 2100}}, {4291747200u, {12, 31, 2125}},
    {4294857600u, {2, 5, 2126}},
};

TEST(UtlCnvtDateType, DateTimesBecomeCalendarDates) {
    for (const DateCase& c : kDateCases) {
        date_type d{};
        ASSERT_TRUE(Convert(&d, c.date_time, UTL_DATE_TYPE, 1)) << c.date_time;
        EXPECT_EQ(d.month, c.date.month) << c.date_time;
        EXPECT_EQ(d.day, c.date.day) << c.date_time;
        EXPECT_EQ(d.year, c.date.year) << c.date_time;
    }
    // The last date-time falls on 6 February 2126, a date that only this direction can produce.
    date_type last{};
    ASSERT_TRUE(Convert(&last, UINT32_MAX, UTL_DATE_TYPE, 1));
    EXPECT_EQ(last.month, 2);
    EXPECT_EQ(last.day, 6);
    EXPECT_EQ(last.year, 2126);
}

TEST(UtlCnvtDateType, CalendarDatesBecomeDateTimes) {
    for (const DateCase& c : kDateCases) {
        uint32_t seconds = kUntouched;
        ASSERT_TRUE(Convert(&seconds, c.date, UTL_DATE_TYPE, 0)) << c.date_time;
        // A date has no time of day, so the way back gives midnight: 86399 becomes 31 December
        // 1989 and returns as 0.
        EXPECT_EQ(seconds, c.date_time - c.date_time % 86400) << c.date_time;
    }
}

struct DateToBaseCase {
    date_type date;
    bool ok;
    uint32_t date_time;
};

// Only the month must be a real one; the day is an offset that may run past the month's end or be
// 0. 1 January 1990 is day 1 after the epoch, so 32 January is day 32, and 0 February is the day
// before 1 February, day 31. The range check applies to the resulting day: 31 November 1989 means
// 1 December, still before the epoch. 255 January 2126 is day 49928, or 4313779200 s, which would
// wrap in 32 bits.
const DateToBaseCase kDateToBaseCases[] = {
    // The day counts on from the first of the month.
    {{1, 32, 1990}, true, 86400u * 32},
    {{12, 32, 1989}, true, 86400u},
    {{2, 0, 1990}, true, 86400u * 31},
    {{1, 31, 2126}, true, 4294425600u},
    {{12, 60, 2125}, true, 4294252800u},
    // Outside the range of dates.
    {{12, 30, 1989}, false, UINT32_MAX},
    {{11, 31, 1989}, false, UINT32_MAX},
    {{1, 1, 1989}, false, UINT32_MAX},
    {{2, 6, 2126}, false, UINT32_MAX},
    {{3, 1, 2126}, false, UINT32_MAX},
    {{1, 1, 2127}, false, UINT32_MAX},
    {{0, 1, 2000}, false, UINT32_MAX},
    {{13, 1, 2000}, false, UINT32_MAX},
    // Days that count on past the last date-time are refused, not wrapped
    // back into 1990.
    {{1, 255, 2126}, false, UINT32_MAX},
    {{12, 255, 2125}, false, UINT32_MAX},
};

TEST(UtlCnvtDateType, RefusesDatesOutsideTheRangeWithAllBitsSet) {
    for (const DateToBaseCase& c : kDateToBaseCases) {
        uint32_t seconds = kUntouched;
        EXPECT_EQ(Convert(&seconds, c.date, UTL_DATE_TYPE, 0), c.ok)
            << int(c.date.year) << "-" << int(c.date.month) << "-" << int(c.date.day);
        EXPECT_EQ(seconds, c.date_time)
            << int(c.date.year) << "-" << int(c.date.month) << "-" << int(c.date.day);
    }
}

// The epoch is the start of GPS week 521, with no leap seconds added. The last date-time is 7101
// weeks and 282495 s later, hence week 7622. The two rows agree until week 1024, where the plain
// row starts again at 0.
TEST(UtlCnvtGpsTime, DateTimesBecomeGpsWeeks) {
    gps_time_type gps{};
    for (uint32_t index : {UTL_GPS_TIME, UTL_GPS_TIME_LNG}) {
        ASSERT_TRUE(Convert(&gps, uint32_t{0}, index, 1));
        EXPECT_EQ(gps.week, 521);
        EXPECT_EQ(gps.seconds, 0);
    }
    ASSERT_TRUE(Convert(&gps, UINT32_MAX, UTL_GPS_TIME_LNG, 1));
    EXPECT_EQ(gps.week, 7622);
    EXPECT_EQ(gps.seconds, 282495);
    ASSERT_TRUE(Convert(&gps, UINT32_MAX, UTL_GPS_TIME, 1));
    EXPECT_EQ(gps.week, 7622 % 1024);
    EXPECT_EQ(gps.seconds, 282495);
}

// A 10-bit week below 521 would lie before the epoch, so it is read as one rollover later. Week
// 1023 is 502 weeks after the epoch and week 0, taken as 1024, is 503 weeks after it, so the count
// runs on without a gap.
TEST(UtlCnvtGpsTime, TenBitWeekRolloverGivesConsecutiveDateTimes) {
    uint32_t before = 0;
    uint32_t after = 0;
    ASSERT_TRUE(Convert(&before, gps_time_type{1023, 604799}, UTL_GPS_TIME, 0));
    ASSERT_TRUE(Convert(&after, gps_time_type{0, 0}, UTL_GPS_TIME, 0));
    EXPECT_EQ(before, 304214399u);
    EXPECT_EQ(after, before + 1);
    uint32_t epoch = kUntouched;
    ASSERT_TRUE(Convert(&epoch, gps_time_type{521, 0}, UTL_GPS_TIME_LNG, 0));
    EXPECT_EQ(epoch, 0u);
}

TEST(UtlCnvtGpsTime, RefusesMomentsOutsideTheDateTimeRange) {
    uint32_t last = 0;
    ASSERT_TRUE(Convert(&last, gps_time_type{7622, 282495}, UTL_GPS_TIME_LNG, 0));
    EXPECT_EQ(last, UINT32_MAX);
    // Seconds do not make up for a week that is out of range: week 7623 with -604800 s names the
    // same moment as week 7622 with 0 s but is refused. The extreme pair needs more than 32 bits
    // once the week is multiplied by 604800.
    const gps_time_type refused[] = {
        {7622, 282496},  {7623, 0},
        {7623, -604800}, {521, -1},  // one second before the epoch
        {-600, 0},       {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    };
    for (const gps_time_type& gps : refused) {
        uint32_t out = kUntouched;
        EXPECT_FALSE(Convert(&out, gps, UTL_GPS_TIME_LNG, 0)) << gps.week << " " << gps.seconds;
        EXPECT_EQ(out, kUntouched);
    }
}

TEST(UtlCnvtNmea2kTime, DateTimesSplitIntoUnixDaysAndTenthsOfMilliseconds) {
    nmea2k_date_time_type n2k{};
    ASSERT_TRUE(Convert(&n2k, uint32_t{0}, UTL_NMEA2K_DATE_TIME, 1));
    EXPECT_EQ(n2k.days, 7304);
    EXPECT_EQ(n2k.time, 0u);
    ASSERT_TRUE(Convert(&n2k, uint32_t{86400 * 10 + 86399}, UTL_NMEA2K_DATE_TIME, 1));
    EXPECT_EQ(n2k.days, 7314);
    EXPECT_EQ(n2k.time, 863990000u);
    ASSERT_TRUE(Convert(&n2k, uint32_t{3663901695u}, UTL_NMEA2K_DATE_TIME, 1));
    EXPECT_EQ(n2k.days, 49710);
    EXPECT_EQ(n2k.time, 232950000u);
    n2k = {1, 1};
    EXPECT_FALSE(Convert(&n2k, uint32_t{3663901696u}, UTL_NMEA2K_DATE_TIME, 1));
    EXPECT_EQ(n2k.days, 0);
    EXPECT_EQ(n2k.time, 0u);
}

TEST(UtlCnvtNmea2kTime, UnixDaysAndTimeBecomeADateTime) {
    uint32_t dt = kUntouched;
    ASSERT_TRUE(Convert(&dt, nmea2k_date_time_type{7304, 0}, UTL_NMEA2K_DATE_TIME, 0));
    EXPECT_EQ(dt, 0u);
    // Whole seconds survive exactly: 10000 units are one second.
    ASSERT_TRUE(Convert(&dt, nmea2k_date_time_type{7305, 10000}, UTL_NMEA2K_DATE_TIME, 0));
    EXPECT_EQ(dt, 86401u);
    // Parts of a second are dropped, not rounded; rounding up would move this moment into the next
    // day.
    ASSERT_TRUE(Convert(&dt, nmea2k_date_time_type{7305, 863999999}, UTL_NMEA2K_DATE_TIME, 0));
    EXPECT_EQ(dt, 86400u + 86399u);
    ASSERT_TRUE(Convert(&dt, nmea2k_date_time_type{49710, 232950000}, UTL_NMEA2K_DATE_TIME, 0));
    EXPECT_EQ(dt, 3663901695u);
}

TEST(UtlCnvtNmea2kTime, RefusedMomentsWriteZero) {
    // 65535 days are 5662224000 s. Wrapped to 32 bits that would be 1367256704, a believable Unix
    // time after the epoch, so the overflow has to be caught before the epoch is subtracted.
    const nmea2k_date_time_type refused[] = {
        {7303, 863990000},   // one second before the epoch
        {49710, 232960000},  // past 32-bit Unix seconds
        {65535, 0},          // the days alone overflow 32-bit seconds
        {65535, UINT32_MAX},
    };
    for (const nmea2k_date_time_type& n2k : refused) {
        uint32_t dt = kUntouched;
        EXPECT_FALSE(Convert(&dt, n2k, UTL_NMEA2K_DATE_TIME, 0)) << n2k.days << " " << n2k.time;
        EXPECT_EQ(dt, 0u);
    }
}

// The fraction that the whole-second row drops is kept here: 5000 units add 0.5 s. Day 7304 starts
// week 521, so 700 days later is the start of week 621, and a single unit there is 0.0001 s.
TEST(UtlCnvtNmea2kPreciseTime, GivesGpsWeekAndFractionalSeconds) {
    gps_precise_time_type gps{};
    ASSERT_TRUE(Convert(&gps, nmea2k_date_time_type{7305, 5000}, UTL_NMEA2K_PRECISE_DATE_TIME, 0));
    EXPECT_EQ(gps.week, 521);
    EXPECT_DOUBLE_EQ(gps.seconds, 86400.5);
    ASSERT_TRUE(
        Convert(&gps, nmea2k_date_time_type{7304 + 7 * 100, 1}, UTL_NMEA2K_PRECISE_DATE_TIME, 0));
    EXPECT_EQ(gps.week, 621);
    EXPECT_DOUBLE_EQ(gps.seconds, 0.0001);
}

TEST(UtlCnvtNmea2kPreciseTime, RefusesTheOtherDirectionAndOutOfRangeDaysWithZeros) {
    struct Refused {
        nmea2k_date_time_type n2k;
        int direction;
    };
    const Refused refused[] = {
        {{7305, 0}, 1},   // only towards the GPS time
        {{7303, 0}, 0},   // before the epoch
        {{65535, 0}, 0},  // the days overflow 32-bit seconds
    };
    for (const Refused& r : refused) {
        // Starts from nonzero fields so that the zeros below prove the refusal wrote both of them.
        gps_precise_time_type gps{5, 5.0};
        EXPECT_FALSE(Convert(&gps, r.n2k, UTL_NMEA2K_PRECISE_DATE_TIME, r.direction)) << r.n2k.days;
        EXPECT_EQ(gps.week, 0);
        EXPECT_EQ(gps.seconds, 0.0);
    }
}

}  // namespace
