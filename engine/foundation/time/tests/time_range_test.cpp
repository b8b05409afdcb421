/*
 * Checks what the time ranges answer and how they describe and copy themselves. Cases build ranges
 * from Hms and At, then probe moments on and around the boundaries, since the ends are excluded
 * and a start not before its end wraps round. The usual probe date, 2021-07-05, is a Monday, which
 * keeps weekday and clock conditions apart. An empty description makes description() build its
 * text from the stored data. The last cases cover ownership: null members and clones that must
 * outlive their source.
 */
#include "engine/foundation/time/time_range.h"

#include <gtest/gtest.h>

#include <memory>

namespace Velmarsh::UTL {
namespace {

// Builds a span from seconds; hours may exceed 23, so Hms(25, 0, 0) is 90000 s and exercises the
// reduction to one day.
TimeSpan Hms(int h, int m, int s) { return TimeSpan(h * 3600 + m * 60 + s); }

// Takes the date as year, month, day, like the seven-argument constructor it calls; the
// three-argument DateTime constructor takes the day first.
DateTime At(unsigned year, unsigned month, unsigned day, unsigned h = 0, unsigned m = 0,
            unsigned s = 0, unsigned ms = 0) {
    return DateTime(year, month, day, h, m, s, ms);
}

struct DayWindowCase {
    int startH, startM, endH, endM;
    unsigned h, m, s;
    bool expected;
};

// The rows take a plain window, one over midnight and one with equal ends. For 22:00 - 06:00 the
// bounds are 79200 and 21600 s, so 23:00 (82800) passes as later than the start and 05:00 (18000)
// as earlier than the end, while 12:00 (43200) meets neither test.
TEST(TimeRangeOfDay, Contains_ExcludesBothEndsAndWrapsOverMidnight) {
    const DayWindowCase cases[] = {
        {8, 0, 18, 0, 8, 0, 1, true},
        {8, 0, 18, 0, 17, 59, 59, true},
        {8, 0, 18, 0, 8, 0, 0, false},
        {8, 0, 18, 0, 18, 0, 0, false},
        {8, 0, 18, 0, 3, 0, 0, false},
        {22, 0, 6, 0, 23, 0, 0, true},
        {22, 0, 6, 0, 5, 0, 0, true},
        {22, 0, 6, 0, 12, 0, 0, false},
        {22, 0, 6, 0, 22, 0, 0, false},
        {22, 0, 6, 0, 6, 0, 0, false},
        // Start equal to end: every second but that one.
        {12, 0, 12, 0, 12, 0, 0, false},
        {12, 0, 12, 0, 12, 0, 1, true},
        {12, 0, 12, 0, 11, 59, 59, true},
        {12, 0, 12, 0, 0, 0, 0, true},
    };
    for (const DayWindowCase& c : cases) {
        const TimeRangeOfDay range(Hms(c.startH, c.startM, 0), Hms(c.endH, c.endM, 0), "");
        EXPECT_EQ(range.contains(At(2021, 7, 5, c.h, c.m, c.s)), c.expected)
            << c.startH << ":" << c.startM << "-" << c.endH << ":" << c.endM << " at " << c.h << ":"
            << c.m << ":" << c.s;
    }
}

TEST(TimeRangeOfDay, Contains_IgnoresMillisecondsOfKeyAndSpans) {
    const TimeRangeOfDay range(TimeSpan(8 * 3600, 900), Hms(18, 0, 0), "");
    // The start is cut to 08:00:00, so 08:00:00.500 is still the excluded end.
    EXPECT_FALSE(range.contains(At(2021, 7, 5, 8, 0, 0, 500)));
    EXPECT_TRUE(range.contains(At(2021, 7, 5, 8, 0, 1, 0)));
}

TEST(TimeRangeOfDay, SpansBeyondOneDay_AreReducedModuloOneDay) {
    // 90000 and 93600 s leave remainders of 3600 and 7200, so the window is 01:00 to 02:00.
    const TimeRangeOfDay range(Hms(25, 0, 0), Hms(26, 0, 0), "");
    EXPECT_EQ(range.description(), "01:00 - 02:00");
    EXPECT_TRUE(range.contains(At(2021, 7, 5, 1, 30, 0)));
    EXPECT_FALSE(range.contains(At(2021, 7, 5, 2, 30, 0)));
}

TEST(TimeRangeOfDay, SpanTooLongForThirtyTwoBitSeconds_DoesNotThrow) {
    // About 100 years: more seconds than an int holds.
    const TimeSpan century = TimeSpan::OneDay * 36500 + Hms(3, 0, 0);
    // Declared outside the macro so that the object outlives the checked statement. The ASSERT
    // form ends the test on a throw, before the null pointer would be dereferenced.
    std::unique_ptr<TimeRangeOfDay> range;
    ASSERT_NO_THROW(range = std::make_unique<TimeRangeOfDay>(century, Hms(4, 0, 0), ""));
    // 36500 days plus 3 h is 3153610800 s, above the 32-bit limit of 2147483647, yet the whole
    // days drop out and 3 h remains.
    EXPECT_EQ(range->description(), "03:00 - 04:00");
    EXPECT_TRUE(range->contains(At(2021, 7, 5, 3, 30, 0)));
}

TEST(TimeRangeOfDay, Description_PadsHoursAndMinutesOrKeepsGivenText) {
    EXPECT_EQ(TimeRangeOfDay(Hms(8, 30, 0), Hms(18, 0, 0), "").description(), "08:30 - 18:00");
    // Seconds are cut, not rounded: 00:05:59 shows as 00:05.
    EXPECT_EQ(TimeRangeOfDay(Hms(0, 5, 59), Hms(23, 59, 0), "").description(), "00:05 - 23:59");
    EXPECT_EQ(TimeRangeOfDay(Hms(8, 30, 0), Hms(18, 0, 0), "Sunrise to Sunset").description(),
              "Sunrise to Sunset");
}

TEST(DaysOfWeek, Contains_MatchesMemberDaysOnly) {
    const DaysOfWeek weekend({5, 6}, "");
    EXPECT_TRUE(weekend.contains(At(2021, 7, 3)));   // Saturday
    EXPECT_TRUE(weekend.contains(At(2021, 7, 4)));   // Sunday
    EXPECT_FALSE(weekend.contains(At(2021, 7, 5)));  // Monday

    const DaysOfWeek bogus({7}, "");
    // These seven dates cover each weekday once, so index 7 is shown to match no day.
    for (unsigned day = 1; day <= 7; ++day) EXPECT_FALSE(bogus.contains(At(2021, 7, day)));
}

TEST(DaysOfWeek, Description_ListsNamesInOrder) {
    EXPECT_EQ(DaysOfWeek({6, 0, 5}, "").description(), "Mon, Sat, Sun");
    EXPECT_EQ(DaysOfWeek({}, "").description(), "");
    // Index 9 has no name and leaves neither text nor a stray separator.
    EXPECT_EQ(DaysOfWeek({2, 9}, "").description(), "Wed");
    EXPECT_EQ(DaysOfWeek({5, 6}, "Weekends").description(), "Weekends");
}

TEST(DaysRangeOfYear, Contains_WrapsOverNewYearInAnyYear) {
    // The years 2020 and 2021 are dropped on construction; the range wraps because December 20
    // lies after January 10 within one year.
    const DaysRangeOfYear holidays(At(2020, 12, 20), At(2021, 1, 10), "");
    EXPECT_TRUE(holidays.contains(At(2030, 1, 1)));
    EXPECT_TRUE(holidays.contains(At(1999 + 1, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(holidays.contains(At(2030, 6, 15)));
    // The ends are excluded to the second.
    EXPECT_FALSE(holidays.contains(At(2030, 12, 20)));
    EXPECT_TRUE(holidays.contains(At(2030, 12, 20, 0, 0, 1)));
    // The end is a midnight, so nothing of January 10 is inside; the last second that matches is
    // January 9, 23:59:59.
    EXPECT_FALSE(holidays.contains(At(2030, 1, 10)));
}

TEST(DaysRangeOfYear, Contains_TreatsLeapDayLikeAnyOtherDay) {
    const DaysRangeOfYear spring(At(2021, 2, 1), At(2021, 3, 31), "");
    // The key becomes 1972-02-29 12:00, which exists because 1972 is a leap year, and falls
    // between February 1 and March 31.
    EXPECT_TRUE(spring.contains(At(2024, 2, 29, 12, 0, 0)));
    const DaysRangeOfYear summer(At(2021, 6, 1), At(2021, 8, 31), "");
    EXPECT_FALSE(summer.contains(At(2024, 2, 29, 12, 0, 0)));
}

TEST(DaysRangeOfYear, Description_UsesShortDates) {
    EXPECT_EQ(DaysRangeOfYear(At(2020, 12, 20), At(2021, 1, 2), "").description(),
              "Dec 20 - Jan 2");
    EXPECT_EQ(DaysRangeOfYear(At(2020, 12, 20), At(2021, 1, 2), "Holidays").description(),
              "Holidays");
}

TEST(DaysOfYear, Contains_OnlyTheStoredSecondInAnyYear) {
    const DaysOfYear days({At(2021, 12, 25), At(2021, 1, 1)}, "");
    EXPECT_TRUE(days.contains(At(2035, 12, 25)));
    // Milliseconds of the key are dropped before the comparison, so 999 ms past midnight still
    // equals the stored second.
    EXPECT_TRUE(days.contains(At(1980, 1, 1, 0, 0, 0, 999)));
    EXPECT_FALSE(days.contains(At(2035, 12, 25, 0, 0, 1)));
    EXPECT_FALSE(days.contains(At(2035, 12, 24)));
    EXPECT_TRUE(DaysOfYear({At(2020, 2, 29)}, "").contains(At(2024, 2, 29)));
    EXPECT_FALSE(DaysOfYear({}, "").contains(At(2024, 2, 29)));
}

TEST(DaysOfYear, Description_ListsShortDatesInGivenOrder) {
    EXPECT_EQ(DaysOfYear({At(2021, 12, 25), At(2021, 1, 1)}, "").description(), "Dec 25, Jan 1");
    EXPECT_EQ(DaysOfYear({At(2021, 7, 5)}, "").description(), "Jul 5");
    EXPECT_EQ(DaysOfYear({}, "").description(), "");
}

TEST(AnyTimeRanges, ContainsAndDescription_OfMembers) {
    const AnyTimeRanges none({}, "");
    EXPECT_FALSE(none.contains(At(2021, 7, 3)));
    EXPECT_EQ(none.description(), "");

    const AnyTimeRanges both(
        {new DaysOfWeek({5, 6}, "Weekends"), new TimeRangeOfDay(Hms(8, 0, 0), Hms(18, 0, 0), "")},
        "");
    EXPECT_EQ(both.description(), "Weekends and 08:00 - 18:00");
    EXPECT_TRUE(both.contains(At(2021, 7, 3, 20, 0, 0)));  // Saturday evening
    EXPECT_TRUE(both.contains(At(2021, 7, 5, 9, 0, 0)));   // Monday morning
    EXPECT_FALSE(both.contains(At(2021, 7, 5, 20, 0, 0)));

    const AnyTimeRanges named({new DaysOfWeek({5, 6}, "")}, "Restricted");
    EXPECT_EQ(named.description(), "Restricted");
}

TEST(AnyTimeRanges, NullMembers_AreIgnored) {
    const AnyTimeRanges ranges({nullptr, new DaysOfWeek({0}, "Mondays"), nullptr}, "");
    EXPECT_TRUE(ranges.contains(At(2021, 7, 5)));
    EXPECT_FALSE(ranges.contains(At(2021, 7, 6)));
    EXPECT_EQ(ranges.description(), "Mondays");
}

TEST(AnyTimeRanges, Clone_OutlivesOriginal) {
    auto original = std::make_unique<AnyTimeRanges>(
        std::vector<TimeRangeInterface*>{new DaysOfWeek({5, 6}, "Weekends"),
                                         new DaysOfYear({At(2021, 12, 25)}, "Christmas")},
        "");
    std::unique_ptr<TimeRangeInterface> copy(original->clone());
    // Destroys the original and its members; a copy sharing those pointers would be left with
    // dangling ones in the checks below.
    original.reset();
    EXPECT_EQ(copy->description(), "Weekends and Christmas");
    EXPECT_TRUE(copy->contains(At(2021, 12, 25)));
    EXPECT_TRUE(copy->contains(At(2021, 7, 4)));
    EXPECT_FALSE(copy->contains(At(2021, 7, 5)));
}

TEST(TimeRange, Clone_KeepsClassDataAndDescription) {
    const TimeRangeOfDay day(Hms(22, 0, 0), Hms(6, 0, 0), "Sunset to Sunrise");
    // Both dates lie in 2021 with the start later than the end, which makes the range run over New
    // Year.
    const DaysRangeOfYear year(At(2021, 12, 20), At(2021, 1, 10), "");
    std::unique_ptr<TimeRangeInterface> dayCopy(day.clone());
    std::unique_ptr<TimeRangeInterface> yearCopy(year.clone());
    EXPECT_EQ(dayCopy->description(), "Sunset to Sunrise");
    EXPECT_TRUE(dayCopy->contains(At(2021, 7, 5, 23, 0, 0)));
    EXPECT_NE(dynamic_cast<TimeRangeOfDay*>(dayCopy.get()), nullptr);
    EXPECT_EQ(yearCopy->description(), "Dec 20 - Jan 10");
    EXPECT_TRUE(yearCopy->contains(At(2021, 1, 1)));
}

}  // namespace
}  // namespace Velmarsh::UTL
