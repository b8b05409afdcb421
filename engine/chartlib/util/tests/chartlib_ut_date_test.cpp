/*
 * Checks date and time helpers that pass values as decimal digits packed into one integer: 311224
 * is 31 December 24 and 123015 is 12:30:15. The tests go from single fields and validity checks to
 * conversions between packed values, broken-down time and 32-bit seconds since 1970. Most
 * functions return 0 for success but ut_ascdate returns 1, so a status has to be read per
 * function. Broken-down time is compared with gmtime_r and fed back through ut_tm2gmt.
 */
#include "engine/chartlib/util/ut_date.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <random>

namespace {

TEST(UtDate, Accessors_SplitPackedDateAndTime) {
    const ut_datetime_tag dt{311224u, 123015u};
    uint32_t date = 0;
    uint32_t time = 0;
    EXPECT_EQ(ut_getdate(&dt, &date), 0);
    EXPECT_EQ(ut_gettime(&dt, &time), 0);
    EXPECT_EQ(date, 311224u);
    EXPECT_EQ(time, 123015u);
    int v = -1;
    EXPECT_EQ(ut_getday(date, &v), 0);
    EXPECT_EQ(v, 31);
    ut_getmonth(date, &v);
    EXPECT_EQ(v, 12);
    ut_getyear(date, &v);
    EXPECT_EQ(v, 24);
    ut_gethour(time, &v);
    EXPECT_EQ(v, 12);
    ut_getmin(time, &v);
    EXPECT_EQ(v, 30);
    ut_getsec(time, &v);
    EXPECT_EQ(v, 15);
    EXPECT_EQ(ut_getcompleteyear(69), 2069);
    EXPECT_EQ(ut_getcompleteyear(70), 1970);
}

TEST(UtDate, DateIsValid_ChecksDayMonthAndLeapFebruary) {
    // Leading zeros vanish in the packed form: 10170 is 01 01 70, while 9999 has day 0 and 10070
    // has month 0.
    const std::pair<uint32_t, int> cases[] = {
        {310425, 1},  // 31 April
        {290200, 0},  // two-digit year 00 counts as leap
        {290223, 1}, {311299, 0}, {10170, 0}, {9999, 1},
        {311300, 1}, {10070, 1},  {11370, 1}, {0, 1},
    };
    for (const auto& [date, expected] : cases) {
        EXPECT_EQ(ut_dateisvalid(date), expected) << date;
    }
}

TEST(UtDate, TimeIsValidAndMkDateTime_RefuseOutOfRangeFields) {
    EXPECT_EQ(ut_timeisvalid(235959), 0);
    EXPECT_EQ(ut_timeisvalid(0), 0);
    EXPECT_EQ(ut_timeisvalid(235960), 1);
    EXPECT_EQ(ut_timeisvalid(126000), 1);
    EXPECT_EQ(ut_timeisvalid(120060), 1);
    ut_datetime_tag dt{1, 2};
    EXPECT_EQ(ut_mkdatetime(&dt, 310425, 0), 1);
    // Only the hour fails here, yet dt.date keeps its 1: a valid date is not stored until the time
    // has passed too.
    EXPECT_EQ(ut_mkdatetime(&dt, 10125, 240000), 1);
    EXPECT_EQ(dt.date, 1u);
    EXPECT_EQ(ut_mkdatetime(&dt, 10125, 235959), 0);
    EXPECT_EQ(dt.date, 10125u);
    EXPECT_EQ(dt.time, 235959u);
}

TEST(UtDate, AscDate_ParsesSpacedGroupsPerType) {
    struct Case {
        const char* text;
        int type;
        int result;
        uint32_t date;
    };
    // Types 1 and 3 read the day first, 2 and 4 the month; 3 and 4 need a four-digit year. The
    // result is packed as day, month and two-digit year in each case, so 12 31 1999 gives 311299.
    // An unknown type returns -1, unusable text 0.
    const Case cases[] = {
        {"29 02 24", 1, 1, 290224},   {"29 02 23", 1, 0, 0},
        {"29 02 2", 1, 0, 0},         {"29 02 24", 5, -1, 0},
        {"02 29 24", 2, 1, 290224},   {"29 02 2024", 3, 1, 290224},
        {"12 31 1999", 4, 1, 311299}, {"29-02-24", 1, 0, 0},
        {"31 04 24", 1, 0, 0},        {"00 01 24", 1, 0, 0},
        {"01 13 24", 1, 0, 0},        {"ab cd ef", 1, 0, 0},
        {"29 02 2024", 1, 0, 0},      {"", 3, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t date = 0;
        EXPECT_EQ(ut_ascdate(c.text, &date, c.type), c.result) << c.text;
        EXPECT_EQ(date, c.date) << c.text;
    }
}

TEST(UtDate, YearIsLeap_FollowsGregorianRule) {
    EXPECT_EQ(ut_yearisleap(2000), 1);
    EXPECT_EQ(ut_yearisleap(1900), 0);
    EXPECT_EQ(ut_yearisleap(2024), 1);
    EXPECT_EQ(ut_yearisleap(2023), 0);
}

TEST(UtDate, CalcsDates_GiveMonthAndDayOfDayNumbers) {
    ut_tm_tag tm{};
    EXPECT_EQ(ut_calcsUTCdate(0, &tm), 0);
    EXPECT_EQ(tm.tm_year, 70);
    EXPECT_EQ(tm.tm_mon, 0);
    EXPECT_EQ(tm.tm_mday, 1);
    // 10957 days lead from 1970 to 2000, and day 59, counted from 0, is 29 February in a leap
    // year.
    ut_calcsUTCdate(10957 + 59, &tm);  // 2000-02-29
    EXPECT_EQ(tm.tm_year, 100);
    EXPECT_EQ(tm.tm_yday, 59);
    EXPECT_EQ(tm.tm_mon, 1);
    EXPECT_EQ(tm.tm_mday, 29);
    // Years count from 1900, so this is 2023, where day 59 is already 1 March.
    ut_calcsdate(123, 59, &tm);
    EXPECT_EQ(tm.tm_mon, 2);
    EXPECT_EQ(tm.tm_mday, 1);
    ut_calcsdate(124, 365, &tm);
    EXPECT_EQ(tm.tm_mon, 11);
    EXPECT_EQ(tm.tm_mday, 31);
    ut_calcstime(5400, &tm);
    EXPECT_EQ(tm.tm_hour, 1);
    EXPECT_EQ(tm.tm_min, 30);
    EXPECT_EQ(tm.tm_sec, 0);
}

TEST(UtDate, GmtimeAndTm2Gmt_AgreeWithTheCLibraryAndRoundTrip) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> dist(0, INT32_MAX);
    // The fixed samples sit on edges: a day's last second and the next midnight, the start and end
    // of a 29 February (2000 and 2024), and the largest 32-bit time.
    std::vector<int32_t> samples = {0, 1, 86399, 86400, 951782400, 1709251199, INT32_MAX};
    for (int i = 0; i < 300; ++i) {
        samples.push_back(dist(rng));
    }
    for (int32_t secs : samples) {
        ut_tm_tag tm{};
        ASSERT_EQ(ut_gmtime(secs, &tm), 0);
        const time_t t = secs;
        struct tm ref {};
        gmtime_r(&t, &ref);
        EXPECT_EQ(tm.tm_year, ref.tm_year) << secs;
        EXPECT_EQ(tm.tm_mon, ref.tm_mon) << secs;
        EXPECT_EQ(tm.tm_mday, ref.tm_mday) << secs;
        EXPECT_EQ(tm.tm_yday, ref.tm_yday) << secs;
        EXPECT_EQ(tm.tm_hour, ref.tm_hour) << secs;
        EXPECT_EQ(tm.tm_min, ref.tm_min) << secs;
        EXPECT_EQ(tm.tm_sec, ref.tm_sec) << secs;
        int32_t back = -1;
        EXPECT_EQ(ut_tm2gmt(&back, &tm), 0);
        EXPECT_EQ(back, secs);
    }
    ut_tm_tag tm{};
    EXPECT_EQ(ut_gmtime(-1, &tm), 4);
    int year = 0;
    EXPECT_EQ(ut_yearofuttimet(-1, &year), 4);
    EXPECT_EQ(ut_yearofuttimet(1709251199, &year), 0);
    EXPECT_EQ(year, 2024);
}

TEST(UtDate, Tm2Gmt_RefusesTimesThatDoNotExist) {
    // tm_mon counts from 0, so 1 is February. The other two cases are real dates, in 1969 and
    // 2100, that fall outside 0..INT32_MAX seconds.
    ut_tm_tag feb30{};
    feb30.tm_year = 124;
    feb30.tm_mon = 1;
    feb30.tm_mday = 30;
    int32_t secs = 0;
    EXPECT_EQ(ut_tm2gmt(&secs, &feb30), 3);
    ut_tm_tag before{};
    before.tm_year = 69;
    before.tm_mon = 11;
    before.tm_mday = 31;
    EXPECT_EQ(ut_tm2gmt(&secs, &before), 3);
    ut_tm_tag after{};
    after.tm_year = 200;
    after.tm_mday = 1;
    EXPECT_EQ(ut_tm2gmt(&secs, &after), 3);
}

TEST(UtDate, DateToTime_AppliesOffsetAndRefusesOutOfRange) {
    struct Case {
        int32_t offset;
        uint32_t date;
        uint32_t time;
        int result;
        int32_t secs;
    };
    // The offset is subtracted, so 3600 turns the first second of 1970 into -3600. In the last row
    // the time holds 429496 hours; added to the start of 2030 they make 3439641600 seconds, more
    // than a signed 32-bit value can hold.
    const Case cases[] = {
        {0, 10170, 0, 0, 0},
        {0, 290224, 235959, 0, 1709251199},
        {3600, 290224, 235959, 0, 1709251199 - 3600},
        {3600, 10170, 0, 3, -3600},     // before 1970 after the offset
        {0, 300224, 0, 3, 0},           // 30 February
        {0, 10169, 0, 3, 0},            // 2069 lies beyond 2^31 seconds
        {0, 10130, 4294960000u, 3, 0},  // an unchecked hour beyond the range
    };
    for (const Case& c : cases) {
        int32_t secs = 0;
        EXPECT_EQ(ut_date2time(c.offset, c.date, c.time, &secs), c.result)
            << c.date << " " << c.time;
        // A failing row is compared only when it names a value; the -3600 row shows the seconds
        // being stored in spite of status 3.
        if (c.result == 0 || c.secs != 0) {
            EXPECT_EQ(secs, c.secs) << c.date << " " << c.time;
        }
    }
}

TEST(UtDate, TimeToDate_PacksDateAndTimeWithOffset) {
    uint32_t date = 0;
    uint32_t time = 0;
    EXPECT_EQ(ut_time2date(1709251199, &date, &time, 0), 0);
    EXPECT_EQ(date, 290224u);
    EXPECT_EQ(time, 235959u);
    // The offset is added here, the opposite of ut_date2time: one second after 23:59:59 on 29
    // February is midnight on 1 March.
    EXPECT_EQ(ut_time2date(1709251199, &date, &time, 1), 0);
    EXPECT_EQ(date, 10324u);
    EXPECT_EQ(time, 0u);
    EXPECT_EQ(ut_time2date(100, &date, &time, -101), 4);
    // The sum is taken wide: no overflow at the top of the range.
    EXPECT_EQ(ut_time2date(INT32_MAX, &date, &time, INT32_MAX), 0);
}

TEST(UtDate, TimeOffsets_ConvertAndRefuseOutOfRange) {
    EXPECT_EQ(ut_timeofstosecs(-13000), -5400);
    EXPECT_EQ(ut_secstotimeofs(-5400), -13000);
    EXPECT_EQ(ut_timeofstomins(13000), 90);
    EXPECT_EQ(ut_timeofstomins(-13000), -90);
    EXPECT_EQ(ut_timeofstosecs(99995959), 35999999);
    // 99995959 is 9999 h 59 min 59 s. Beyond it the functions return 0, which a caller cannot tell
    // from a zero offset.
    EXPECT_EQ(ut_timeofstosecs(99995960), 0);
    EXPECT_EQ(ut_timeofstomins(-99995960), 0);
    EXPECT_EQ(ut_secstotimeofs(35999999), 99995959);
    EXPECT_EQ(ut_secstotimeofs(36000000), 0);
    EXPECT_EQ(ut_secstotimeofs(INT32_MIN), 0);
    // The sum is formed in time, not in digits: 1:30 twice is 3:00, where adding the packed
    // numbers would give 26000.
    EXPECT_EQ(ut_addtimeofs(13000, 13000), 30000);
    EXPECT_EQ(ut_addtimeofs(13000, -13000), 0);
    EXPECT_EQ(ut_addtimeofs(99995959, 10000), 0);
    EXPECT_EQ(ut_addtimeofs(100000000, 0), 0);
}

}  // namespace
