// Randomized cross-check of the calendar against the standard C++ calendar
// types over the whole range 1970..2100, in both directions. The seed is fixed
// so a failure reproduces; each failure prints the sample that caused it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "engine/foundation/utl_date_time.h"
#include "engine/foundation/utl_time_span.h"

namespace {

using Velmarsh::UTL::DateTime;
using Velmarsh::UTL::TimeSpan;
namespace chr = std::chrono;

constexpr int kSamples = 20000;
constexpr std::int64_t kMsPerDay = 86400000;
const chr::sys_days kFirstDay = chr::year{1970} / 1 / 1;
const chr::sys_days kLastDay = chr::year{2100} / 12 / 31;

TEST(UtlDateTimeCalendar, RandomInstants_AgreeWithStdChrono) {
    std::mt19937_64 random(20360101);
    // The last day counts in full: it starts 47846 days after the first, so the upper bound is
    // 47846 * 86400000 + 86399999 = 4133980799999, one millisecond before 2101.
    const std::int64_t lastMs = (kLastDay - kFirstDay).count() * kMsPerDay + kMsPerDay - 1;
    std::uniform_int_distribution<std::int64_t> pick(0, lastMs);
    const DateTime first(1970, 1, 1, 0, 0, 0, 0);
    for (int i = 0; i < kSamples; ++i) {
        // The instant is split into days, seconds and milliseconds. For example, 90061001 gives 1
        // day, 3661 seconds and 1 millisecond, which is 1970-01-02 01:01:01.001.
        const std::int64_t ms = pick(random);
        // Whole days first: the seconds of the range exceed an int.
        const DateTime value =
            first + TimeSpan::OneDay * static_cast<int>(ms / kMsPerDay) +
            TimeSpan(static_cast<int>(ms % kMsPerDay / 1000), static_cast<unsigned>(ms % 1000));
        const chr::sys_time<chr::milliseconds> reference{chr::milliseconds{ms}};
        const chr::sys_days day = chr::floor<chr::days>(reference);
        const chr::year_month_day ymd{day};
        const chr::hh_mm_ss<chr::milliseconds> time{reference - day};

        unsigned d = 0, m = 0, y = 0, hh = 0, mm = 0, ss = 0;
        value.GetDate(d, m, y);
        value.GetTimeOfDay(hh, mm, ss);
        // chr::year converts explicitly to int and not to unsigned, hence the two casts.
        ASSERT_EQ(y, static_cast<unsigned>(static_cast<int>(ymd.year()))) << "ms " << ms;
        ASSERT_EQ(m, static_cast<unsigned>(ymd.month())) << "ms " << ms;
        ASSERT_EQ(d, static_cast<unsigned>(ymd.day())) << "ms " << ms;
        ASSERT_EQ(hh, static_cast<unsigned>(time.hours().count())) << "ms " << ms;
        ASSERT_EQ(mm, static_cast<unsigned>(time.minutes().count())) << "ms " << ms;
        ASSERT_EQ(ss, static_cast<unsigned>(time.seconds().count())) << "ms " << ms;
        ASSERT_EQ(value.GetMilliSecsFromMidnight(), (reference - day).count()) << "ms " << ms;
        // The engine counts Monday as 0, the standard library Sunday as 0.
        ASSERT_EQ(value.GetDayOfWeek(), (chr::weekday{day}.c_encoding() + 6) % 7) << "ms " << ms;
        // Whole seconds are expected here, with the milliseconds cut off. The next check adds them
        // back as a span and must reach the identical value.
        ASSERT_EQ(value.ToEpoch(), ms / 1000) << "ms " << ms;
        ASSERT_EQ(value, DateTime(static_cast<unsigned long>(ms / 1000)) +
                             TimeSpan(0, static_cast<unsigned>(ms % 1000)));
    }
}

TEST(UtlDateTimeCalendar, RandomDates_AgreeWithStdChrono) {
    std::mt19937 random(1970);
    std::uniform_int_distribution<unsigned> pickYear(1970, 2100);
    std::uniform_int_distribution<unsigned> pickMonth(1, 12);
    // Days go up to 31 whatever the month, so impossible dates such as 31 April come up regularly
    // and exercise the refusal as well.
    std::uniform_int_distribution<unsigned> pickDay(1, 31);
    for (int i = 0; i < kSamples; ++i) {
        const unsigned y = pickYear(random);
        const unsigned m = pickMonth(random);
        const unsigned d = pickDay(random);
        const chr::year_month_day ymd{chr::year{static_cast<int>(y)}, chr::month{m}, chr::day{d}};
        DateTime value;
        bool accepted = true;
        // Any exception counts as a refusal here; which error is raised isn't checked in this
        // test.
        try {
            value.SetDate(d, m, y);
        } catch (...) {
            accepted = false;
        }
        ASSERT_EQ(accepted, ymd.ok()) << y << '-' << m << '-' << d;
        // Stands before the skip, so the leap year rule is checked for refused dates too.
        ASSERT_EQ(DateTime::IsLeapYear(y), chr::year{static_cast<int>(y)}.is_leap()) << y;
        if (!accepted) {
            continue;
        }
        const auto days = (chr::sys_days{ymd} - kFirstDay).count();
        ASSERT_EQ(value.ToEpoch(), days * 86400) << y << '-' << m << '-' << d;
        // Converts Sunday = 0 to Monday = 0. For 1970-01-01, a Thursday, the library gives 4 and
        // (4 + 6) % 7 = 3.
        ASSERT_EQ(value.GetDayOfWeek(), (chr::weekday{chr::sys_days{ymd}}.c_encoding() + 6) % 7);
        // The distance between two random dates is the standard one.
        const unsigned y2 = pickYear(random);
        const chr::year_month_day other{chr::year{static_cast<int>(y2)}, chr::month{1},
                                        chr::day{1}};
        // The second date is 1 January of another random year, so it is always valid. The span may
        // be negative: 1970-01-01 minus 2100-01-01 is -47482 days.
        const TimeSpan span = value - DateTime(1, 1, y2);
        const auto dayCount = (chr::sys_days{ymd} - chr::sys_days{other}).count();
        ASSERT_EQ(span, TimeSpan::OneDay * static_cast<int>(dayCount));
    }
}

}  // namespace
