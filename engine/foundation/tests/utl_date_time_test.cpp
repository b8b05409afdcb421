/*
 * Tests the date-time value type at fixed points and limits: construction, setters, arithmetic,
 * Unix seconds and GPS weeks. Values are broken into their fields and compared with literal
 * expectations, while one test walks through every day from 1970 to 2100 beside the standard
 * calendar. Refusals go through one helper that turns the expected exception into its error code.
 * Where a changing call fails, the tests also check that the old value is still there.
 */
#include "engine/foundation/utl_date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/tests/utl_date_time_test_fields.h"

namespace {

using Velmarsh::UTL::DateTime;
using Velmarsh::UTL::TimeSpan;
using ArithmeticException = Orvane::OrvGenericException<Orvane::ArithmeticErrorType>;

using utl_date_time_test::Fields;
using utl_date_time_test::FieldsOf;

// Runs f and returns the error of the arithmetic exception it throws. It also checks the source
// name carried by the exception, so the same error raised under another name fails the test.
// Exceptions of other types pass through to GoogleTest.
template <class F>
Orvane::ArithmeticErrorType ErrorOf(F&& f) {
    try {
        f();
    } catch (const ArithmeticException& e) {
        EXPECT_STREQ(e.GetFileName(), "UTL_DateTime");
        return e.GetError();
    }
    // ADD_FAILURE doesn't leave the function, and the fatal assertions can't be used in one that
    // returns a value, so a placeholder is returned after it.
    ADD_FAILURE() << "no arithmetic exception";
    return static_cast<Orvane::ArithmeticErrorType>(-1);
}

TEST(UtlDateTime, Default_IsTheEpoch2036OnATuesday) {
    const DateTime epoch;
    EXPECT_EQ(FieldsOf(epoch), (Fields{2036, 1, 1, 0, 0, 0, 0}));
    // Days of the week count from Monday = 0, so 1 is Tuesday.
    EXPECT_EQ(epoch.GetDayOfWeek(), 1u);
    EXPECT_EQ(epoch, DateTime(TimeSpan()));
    EXPECT_EQ(epoch, DateTime(2036, 1, 1, 0, 0, 0, 0));
}

TEST(UtlDateTime, SevenFieldConstructor_ReadsBackItsFields) {
    EXPECT_EQ(FieldsOf(DateTime(2024, 5, 1, 12, 0, 0, 250)), (Fields{2024, 5, 1, 12, 0, 0, 250}));
    EXPECT_EQ(FieldsOf(DateTime(2100, 12, 31, 23, 59, 59, 999)),
              (Fields{2100, 12, 31, 23, 59, 59, 999}));
    EXPECT_EQ(FieldsOf(DateTime(1970, 1, 1, 0, 0, 0, 1)), (Fields{1970, 1, 1, 0, 0, 0, 1}));
    // 01:02:03.004 is 3600000 + 120000 + 3000 + 4 milliseconds.
    EXPECT_EQ(DateTime(2000, 2, 29, 1, 2, 3, 4).GetMilliSecsFromMidnight(), 3723004);
}

TEST(UtlDateTime, SevenFieldConstructor_RejectsImpossibleFields) {
    struct Case {
        unsigned year, month, day, hour, minute, second, millisecond;
        Orvane::ArithmeticErrorType error;
    };
    // Fields that can't exist in any year give InvalidArgument, while a valid date outside the
    // supported years gives OutOfRange. The two OutOfRange rows lie directly beside the range: its
    // last millisecond before 1970 and the first midnight of 2101.
    const Case kCases[] = {
        {2020, 1, 1, 24, 0, 0, 0, Orvane::InvalidArgument},
        {2020, 1, 1, 0, 60, 0, 0, Orvane::InvalidArgument},
        {2020, 1, 1, 0, 0, 60, 0, Orvane::InvalidArgument},
        {2020, 1, 1, 0, 0, 0, 1000, Orvane::InvalidArgument},
        {2020, 0, 1, 0, 0, 0, 0, Orvane::InvalidArgument},
        {2020, 4, 31, 0, 0, 0, 0, Orvane::InvalidArgument},
        {1969, 12, 31, 23, 59, 59, 999, Orvane::OutOfRange},
        {2101, 1, 1, 0, 0, 0, 0, Orvane::OutOfRange},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
                     << ":" << c.second << "." << c.millisecond);
        EXPECT_EQ(ErrorOf([&] {
                      DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
                  }),
                  c.error);
    }
}

TEST(UtlDateTime, SetDate_ChecksMonthThenYearThenDay) {
    struct Case {
        unsigned day, month, year;
        bool ok;
        Orvane::ArithmeticErrorType error;
    };
    const Case kCases[] = {
        {29, 2, 2000, true, {}},
        {29, 2, 2096, true, {}},
        {31, 12, 2100, true, {}},
        {1, 1, 1970, true, {}},
        {29, 2, 2100, false, Orvane::InvalidArgument},
        {29, 2, 2021, false, Orvane::InvalidArgument},
        {1, 13, 2000, false, Orvane::InvalidArgument},
        {1, 1, 1969, false, Orvane::OutOfRange},
        {0, 1, 2000, false, Orvane::InvalidArgument},
        {32, 1, 2000, false, Orvane::InvalidArgument},
        // Month before year, year before day.
        {1, 0, 1969, false, Orvane::InvalidArgument},
        {40, 1, 2101, false, Orvane::OutOfRange},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
        // A time other than midnight is used at the start, so the success branch shows that
        // SetDate also clears the time of day.
        DateTime value(2020, 6, 15, 13, 45, 0, 0);
        const DateTime before = value;
        if (c.ok) {
            value.SetDate(c.day, c.month, c.year);
            EXPECT_EQ(FieldsOf(value), (Fields{c.year, c.month, c.day, 0, 0, 0, 0}));
            // The three-argument constructor takes the day first, unlike the seven-field one,
            // which takes the year first.
            EXPECT_EQ(DateTime(c.day, c.month, c.year), value);
        } else {
            // A refused date must leave both the date and the 13:45 time as they were, and the
            // constructor must refuse it with the same error.
            EXPECT_EQ(ErrorOf([&] { value.SetDate(c.day, c.month, c.year); }), c.error);
            EXPECT_EQ(value, before);
            EXPECT_EQ(ErrorOf([&] { DateTime(c.day, c.month, c.year); }), c.error);
        }
    }
}

TEST(UtlDateTime, SetTimeOfDay_KeepsTheDateAndDropsMilliseconds) {
    // The 500 milliseconds are there to be dropped: SetTimeOfDay takes no such field and sets it
    // to zero.
    DateTime value(2021, 7, 5, 8, 3, 9, 500);
    value.SetTimeOfDay(13, 45, 0);
    EXPECT_EQ(FieldsOf(value), (Fields{2021, 7, 5, 13, 45, 0, 0}));
    value.SetTimeOfDay(0, 0, 0);
    EXPECT_EQ(value, DateTime(5, 7, 2021));

    EXPECT_EQ(ErrorOf([&] { value.SetTimeOfDay(24, 0, 0); }), Orvane::InvalidArgument);
    EXPECT_EQ(ErrorOf([&] { value.SetTimeOfDay(0, 60, 0); }), Orvane::InvalidArgument);
    EXPECT_EQ(ErrorOf([&] { value.SetTimeOfDay(0, 0, 60); }), Orvane::InvalidArgument);
    EXPECT_EQ(value, DateTime(5, 7, 2021));
}

TEST(UtlDateTime, Range_EndsAt1970AndAt2101Inclusive) {
    const DateTime first(1970, 1, 1, 0, 0, 0, 0);
    // MinTimeSpan is a positive length, so the distance from the 2036 epoch back to 1970 is its
    // negative.
    EXPECT_EQ(first - DateTime(), -DateTime::MinTimeSpan);
    EXPECT_EQ(ErrorOf([&] { (void)(first - TimeSpan::OneMilliSecond); }), Orvane::OutOfRange);

    DateTime last(31, 12, 2100);
    // Arithmetic can reach midnight of 2101-01-01, which the date constructors refuse. One
    // millisecond more is out of range.
    last += TimeSpan::OneDay;
    EXPECT_EQ(last - DateTime(), DateTime::MaxTimeSpan);
    EXPECT_EQ(ErrorOf([&] { last += TimeSpan::OneMilliSecond; }), Orvane::OutOfRange);
    EXPECT_EQ(last - DateTime(), DateTime::MaxTimeSpan) << "a failed += changes nothing";
    // Our reading of that single value: the true calendar date.
    EXPECT_EQ(FieldsOf(last), (Fields{2101, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(ErrorOf([&] { last.SetTimeOfDay(0, 0, 1); }), Orvane::OutOfRange);

    // The span limit is hit before the date-time range here.
    EXPECT_THROW((void)(DateTime() + TimeSpan(2000000000) * 2 + TimeSpan(2000000000)),
                 ArithmeticException);
}

TEST(UtlDateTime, Arithmetic_ShiftsBySpansInBothOrders) {
    const DateTime start(2024, 2, 28, 23, 0, 0, 0);
    EXPECT_EQ(FieldsOf(start + TimeSpan::OneHour * 2), (Fields{2024, 2, 29, 1, 0, 0, 0}));
    EXPECT_EQ(FieldsOf(TimeSpan::OneDay + start), (Fields{2024, 2, 29, 23, 0, 0, 0}));
    // The arguments are seconds and milliseconds, so this takes off a single millisecond.
    EXPECT_EQ(FieldsOf(start - TimeSpan(0, 1)), (Fields{2024, 2, 28, 22, 59, 59, 999}));
    DateTime moving = start;
    // 28 February is the 59th day of the year, so going back 59 days lands on 31 December.
    moving -= TimeSpan::OneDay * 59;
    EXPECT_EQ(FieldsOf(moving), (Fields{2023, 12, 31, 23, 0, 0, 0}));
    EXPECT_EQ((start - moving).GetTotalHours(), 59 * 24);
    EXPECT_EQ((moving - start).GetTotalHours(), -59 * 24);
    EXPECT_TRUE(moving < start);
    EXPECT_TRUE(start >= moving);
    EXPECT_TRUE(start != moving);
}

TEST(UtlDateTime, WholeRange_AgreesWithTheStandardCalendar) {
    using namespace std::chrono;
    const sys_days unixEpoch{year{1970} / January / 1};
    // The weekday is counted forward by hand, not taken from the standard library, which makes it
    // a separate check.
    unsigned expectedDayOfWeek = 3;  // 1970-01-01 was a Thursday
    DateTime previous;
    bool first = true;
    for (sys_days d = unixEpoch; d <= sys_days{year{2100} / December / 31}; d += days{1}) {
        const year_month_day ymd{d};
        const auto y = static_cast<unsigned>(static_cast<int>(ymd.year()));
        const auto m = static_cast<unsigned>(ymd.month());
        const auto day = static_cast<unsigned>(ymd.day());
        const DateTime value(day, m, y);
        ASSERT_EQ(FieldsOf(value), (Fields{y, m, day, 0, 0, 0, 0}));
        ASSERT_EQ(value.ToEpoch(), (d - unixEpoch).count() * 86400LL);
        ASSERT_EQ(value.GetDayOfWeek(), expectedDayOfWeek);
        // On the first pass previous still holds the 2036 default, so the one-day step is checked
        // from the second day on.
        if (!first) {
            ASSERT_EQ(value - previous, TimeSpan::OneDay);
        }
        // Testing the last millisecond as well as midnight shows that the date and weekday hold
        // until the end of the day.
        const DateTime lastMs = value + (TimeSpan::OneDay - TimeSpan::OneMilliSecond);
        ASSERT_EQ(FieldsOf(lastMs), (Fields{y, m, day, 23, 59, 59, 999}));
        ASSERT_TRUE(lastMs.IsSameDay(value));
        ASSERT_EQ(lastMs.GetDayOfWeek(), expectedDayOfWeek);
        previous = value;
        first = false;
        expectedDayOfWeek = (expectedDayOfWeek + 1) % 7;
    }
}

TEST(UtlDateTime, IsSameDay_SplitsAtMidnight) {
    // These two values are one millisecond apart yet on different days, so the comparison has to
    // use the date and not the distance.
    const DateTime lateEvening(2021, 7, 5, 23, 59, 59, 999);
    const DateTime nextMidnight(6, 7, 2021);
    EXPECT_FALSE(lateEvening.IsSameDay(nextMidnight));
    EXPECT_TRUE(lateEvening.IsSameDay(DateTime(5, 7, 2021)));
    EXPECT_EQ(nextMidnight - lateEvening, TimeSpan::OneMilliSecond);
}

TEST(UtlDateTime, IsLeapYear_FollowsTheGregorianRule) {
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    // The rule also works for a year that a date-time value can't hold.
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
}

TEST(UtlDateTime, UnixSeconds_RoundTripAcrossTheRange) {
    EXPECT_EQ(DateTime(0UL), DateTime(1, 1, 1970));
    EXPECT_EQ(DateTime(0UL).ToEpoch(), 0);

    // 2100-01-01 lies beyond 2^31 seconds.
    const unsigned long seconds2100 = 4102444800UL;
    EXPECT_EQ(FieldsOf(DateTime(seconds2100)), (Fields{2100, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(DateTime(1, 1, 2100).ToEpoch(), static_cast<std::int64_t>(seconds2100));

    const unsigned long seconds2101 = 4133980800UL;
    // The second that starts 2101 is still accepted, in line with the inclusive end of the range;
    // the next one is not.
    EXPECT_EQ(DateTime(seconds2101) - DateTime(), DateTime::MaxTimeSpan);
    EXPECT_EQ(ErrorOf([&] { DateTime(seconds2101 + 1); }), Orvane::OutOfRange);
    EXPECT_EQ(ErrorOf([&] { DateTime(~0UL); }), Orvane::OutOfRange);

    // The 999 milliseconds are cut off, not rounded up to the next second.
    EXPECT_EQ(DateTime(2021, 7, 5, 8, 3, 9, 999).ToEpoch(), 1625472189);
}

TEST(UtlDateTime, GpsComponents_TruncateTowardZero) {
    struct Case {
        DateTime value;
        int week;
        int seconds;
    };
    // Weeks count from 1980-01-06. One second before it is week 0 with -1 seconds, not week -1
    // with 604799, so both parts can be negative. In the 2024 row, Wednesday noon is 3.5 days into
    // the week, or 302400 seconds.
    const Case kCases[] = {
        {DateTime(1980, 1, 6, 0, 0, 0, 0), 0, 0},
        {DateTime(1980, 1, 13, 0, 0, 5, 0), 1, 5},
        {DateTime(1980, 1, 5, 23, 59, 59, 0), 0, -1},
        {DateTime(1979, 12, 30, 0, 0, 0, 0), -1, 0},
        {DateTime(2024, 5, 1, 12, 0, 0, 250), 2312, 302400},
        // Past 2^31 seconds after the GPS epoch.
        {DateTime(2100, 12, 31, 0, 0, 0, 0), 6312, 432000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(FieldsOf(c.value)));
        // Starts with values no row expects, so an output left unwritten shows up.
        int week = 99;
        int seconds = 99;
        c.value.ToGpsDateComponents(week, seconds);
        EXPECT_EQ(week, c.week);
        EXPECT_EQ(seconds, c.seconds);
        DateTime back;
        back.FromGpsDateComponents(week, seconds);
        // Compared in whole seconds, because the GPS parts carry no milliseconds: the 250 of the
        // 2024 row don't survive the round trip.
        EXPECT_EQ(back.ToEpoch(), c.value.ToEpoch());
    }
}

TEST(UtlDateTime, FromGpsComponents_ThrowsOutOfRangeAndKeepsTheValue) {
    DateTime value(1, 1, 2000);
    const DateTime before = value;
    // 1970-01-01 lies 3657 days before the GPS epoch. Week -523 would start 3661 days before it,
    // which is too early, while week -522 starts at 3654 days, on 4 January 1970.
    EXPECT_EQ(ErrorOf([&] { value.FromGpsDateComponents(-523, 0); }), Orvane::OutOfRange);
    EXPECT_EQ(ErrorOf([&] { value.FromGpsDateComponents(6313, 0); }), Orvane::OutOfRange);
    // Week -522 still lies after 1970-01-01; stepping back past it does not.
    value.FromGpsDateComponents(-522, 0);
    EXPECT_EQ(value, DateTime(4, 1, 1970));
    value = before;
    // Three days back from 4 January is exactly the start of the range, and the extra second
    // crosses it.
    EXPECT_EQ(ErrorOf([&] { value.FromGpsDateComponents(-522, -3 * 86400 - 1); }),
              Orvane::OutOfRange);
    // Seven days of seconds carry over into week 6313, which was refused above with 0 seconds.
    EXPECT_EQ(ErrorOf([&] { value.FromGpsDateComponents(6312, 7 * 86400); }), Orvane::OutOfRange);
    EXPECT_THROW(value.FromGpsDateComponents(2000000000, 0), ArithmeticException);  // span limit
    EXPECT_EQ(value, before);
}

TEST(UtlDateTime, Tables_HoldTheCalendarAndNames) {
    unsigned sum = 0;
    for (int m = 0; m < 12; ++m) {
        // SumOfDays holds the days before a month, so it is compared before the month's own days
        // are added: 0, 31, 59 and so on.
        EXPECT_EQ(DateTime::SumOfDays[m], sum);
        EXPECT_EQ(DateTime::LeapDaysPerMonth[m], DateTime::DaysPerMonth[m] + (m == 1 ? 1u : 0u));
        sum += DateTime::DaysPerMonth[m];
    }
    EXPECT_EQ(sum, 365u);
    EXPECT_STREQ(DateTime::DaysOfWeek[DateTime(1, 1, 1970).GetDayOfWeek()], "Thu");
    EXPECT_STREQ(DateTime::Months[11], "Dec");
    // The epoch splits the range into 24106 days from 1970 to 2036 and 23741 days from 2036 to
    // 2101. Moving the epoch or either end means changing these spans too.
    EXPECT_EQ(DateTime::MinTimeSpan, TimeSpan::OneDay * 24106);
    EXPECT_EQ(DateTime::MaxTimeSpan, TimeSpan::OneDay * 23741);
}

}  // namespace
