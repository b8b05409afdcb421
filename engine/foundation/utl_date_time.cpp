/*
 * Keeps a moment as a signed millisecond offset from 2036-01-01 00:00 and converts it to and from
 * calendar dates, clock times, seconds since 1970 and GPS weeks. Dates pass through a day number
 * counted from that epoch: SetDate() builds one, GetDate() takes one apart, and MidnightMs() finds
 * where the day of an offset begins. Setters and arithmetic throw on results outside 1970-01-01 to
 * 2101-01-01 00:00, and the readers rely on that range.
 */
#include "engine/foundation/utl_date_time.h"

#include "engine/foundation/orv_generic_exception.h"

namespace Velmarsh::UTL {

namespace {

constexpr const char* kModule = "UTL_DateTime";

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;
constexpr std::int64_t kSecondsPerWeek = 7 * 24 * 3600;

// Distances from 2036-01-01 down to 1970-01-01 (66 * 365 + 16 leap days = 24106 days) and, below,
// up to 2101-01-01 (65 * 365 + 16 = 23741 days). Both are positive and fit a 32-bit int; the lower
// bound gets its sign in kMinOffsetMs.
constexpr int kMinTimeSpanSeconds = 2082758400;  // 24,106 days
constexpr int kMaxTimeSpanSeconds = 2051222400;  // 23,741 days
constexpr std::int64_t kMinOffsetMs = -std::int64_t{kMinTimeSpanSeconds} * kMsPerSecond;
constexpr std::int64_t kMaxOffsetMs = std::int64_t{kMaxTimeSpanSeconds} * kMsPerSecond;

constexpr std::int64_t kGpsEpochDay = -20449;  // 1980-01-06

constexpr unsigned int kFirstYear = 1970;
constexpr unsigned int kLastYear = 2100;
constexpr std::int64_t kEpochYear = 2036;

// The line comes from the caller, because __LINE__ written in here would report this function each
// time.
[[noreturn]] void Throw(int line, Orvane::ArithmeticErrorType error) {
    throw Orvane::OrvGenericException<Orvane::ArithmeticErrorType>(kModule, line, error);
}

// Rounds toward minus infinity where plain division rounds toward zero: FloorDiv(-1, 366) is -1,
// not 0. The test on the remainder needs a positive divisor.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if (value % divisor < 0) {
        --quotient;
    }
    return quotient;
}

// Leap days in the years before the given one, counted from year 1.
std::int64_t LeapDaysBefore(std::int64_t year) {
    const std::int64_t previous = year - 1;
    return previous / 4 - previous / 100 + previous / 400;
}

// Days from the epoch to the first of January of the year.
std::int64_t FirstOfYearDay(std::int64_t year) {
    // For 2037 this is 365 + 494 - 493 = 366, as 2036 is a leap year; years before 2036 give
    // negative days.
    return 365 * (year - kEpochYear) + LeapDaysBefore(year) - LeapDaysBefore(kEpochYear);
}

bool InRange(std::int64_t offsetMs) { return offsetMs >= kMinOffsetMs && offsetMs <= kMaxOffsetMs; }

}  // namespace

constinit const TimeSpan DateTime::MinTimeSpan{kMinTimeSpanSeconds};
constinit const TimeSpan DateTime::MaxTimeSpan{kMaxTimeSpanSeconds};
const unsigned int DateTime::DaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const unsigned int DateTime::LeapDaysPerMonth[12] = {31, 29, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
const unsigned int DateTime::SumOfDays[12] = {0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};
const char* const DateTime::DaysOfWeek[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const DateTime::Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

DateTime::DateTime(unsigned int year, unsigned int month, unsigned int day, unsigned int hour,
                   unsigned int minute, unsigned int second, unsigned int millisecond) {
    // SetDate() comes first because it overwrites the whole offset, time of day included.
    SetDate(day, month, year);
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999) {
        Throw(__LINE__, Orvane::InvalidArgument);
    }
    *this += TimeSpan::FromMilliseconds(hour * kMsPerHour + minute * kMsPerMinute +
                                        second * kMsPerSecond + millisecond);
}

DateTime::DateTime(unsigned int day, unsigned int month, unsigned int year) {
    SetDate(day, month, year);
}

DateTime::DateTime(unsigned long secondsSince1970) {
    // The limit is 4133980800 s, the full distance from 1970 to 2101, checked before the
    // conversion to a signed type.
    if (secondsSince1970 >
        static_cast<unsigned long>((kMaxOffsetMs - kMinOffsetMs) / kMsPerSecond)) {
        Throw(__LINE__, Orvane::OutOfRange);
    }
    m_offset = TimeSpan::FromMilliseconds(
        kMinOffsetMs + static_cast<std::int64_t>(secondsSince1970) * kMsPerSecond);
}

bool DateTime::IsLeapYear(const unsigned int& year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void DateTime::SetDate(unsigned int day, unsigned int month, unsigned int year) {
    if (month < 1 || month > 12) {
        Throw(__LINE__, Orvane::InvalidArgument);
    }
    if (year < kFirstYear || year > kLastYear) {
        Throw(__LINE__, Orvane::OutOfRange);
    }
    const bool leap = IsLeapYear(year);
    const unsigned int daysInMonth = leap ? LeapDaysPerMonth[month - 1] : DaysPerMonth[month - 1];
    if (day < 1 || day > daysInMonth) {
        Throw(__LINE__, Orvane::InvalidArgument);
    }
    // 2024-03-01 gives -4383 + 59 + 1 + 0 = -4323; the extra 1 is February 29, which SumOfDays
    // does not count.
    const std::int64_t dayNumber =
        FirstOfYearDay(year) + SumOfDays[month - 1] + ((month > 2 && leap) ? 1 : 0) + (day - 1);
    m_offset = TimeSpan::FromMilliseconds(dayNumber * kMsPerDay);
}

std::int64_t DateTime::MidnightMs() const {
    // Counted from 1970-01-01, which is a midnight and precedes every valid
    // value.
    const std::int64_t since1970 = m_offset.ToMilliseconds() - kMinOffsetMs;
    // The 1970 start lies a whole number of days below the epoch, so the result is also a multiple
    // of a day and DayNumber() divides without remainder.
    return FloorDiv(since1970, kMsPerDay) * kMsPerDay + kMinOffsetMs;
}

std::int64_t DateTime::DayNumber() const { return MidnightMs() / kMsPerDay; }

void DateTime::SetTimeOfDay(unsigned int hour, unsigned int minute, unsigned int second) {
    if (hour > 23 || minute > 59 || second > 59) {
        Throw(__LINE__, Orvane::InvalidArgument);
    }
    // Rebuilt from midnight, so the date stays and milliseconds are lost.
    const std::int64_t offsetMs =
        MidnightMs() + hour * kMsPerHour + minute * kMsPerMinute + second * kMsPerSecond;
    // Only the one value 2101-01-01 00:00:00 can be pushed out of range here.
    if (!InRange(offsetMs)) {
        Throw(__LINE__, Orvane::OutOfRange);
    }
    m_offset = TimeSpan::FromMilliseconds(offsetMs);
}

void DateTime::GetDate(unsigned int& day, unsigned int& month, unsigned int& year) const {
    const std::int64_t dayNumber = DayNumber();
    // Estimate the year, then correct it: at most a step or two either way.
    std::int64_t y = kEpochYear + FloorDiv(dayNumber, 366);
    // Day -366 is estimated as 2035, whose first day is -365, so this steps back to 2034. Day
    // 23741 is estimated as 2100 and the next loop moves on to 2101.
    while (FirstOfYearDay(y) > dayNumber) {
        --y;
    }
    while (FirstOfYearDay(y + 1) <= dayNumber) {
        ++y;
    }
    year = static_cast<unsigned int>(y);
    const unsigned int* monthLengths = IsLeapYear(year) ? LeapDaysPerMonth : DaysPerMonth;
    auto dayOfYear = static_cast<unsigned int>(dayNumber - FirstOfYearDay(y));
    unsigned int m = 0;
    // dayOfYear counts from 0: day 59 of a common year loses 31 and 28 and ends as 0 in month
    // index 2, which is March 1.
    while (m < 11 && dayOfYear >= monthLengths[m]) {
        dayOfYear -= monthLengths[m];
        ++m;
    }
    month = m + 1;
    day = dayOfYear + 1;
}

void DateTime::GetTimeOfDay(unsigned int& hour, unsigned int& minute, unsigned int& second) const {
    const auto ms = static_cast<std::int64_t>(GetMilliSecsFromMidnight());
    hour = static_cast<unsigned int>(ms / kMsPerHour);
    minute = static_cast<unsigned int>(ms % kMsPerHour / kMsPerMinute);
    second = static_cast<unsigned int>(ms % kMsPerMinute / kMsPerSecond);
}

int DateTime::GetMilliSecsFromMidnight() const {
    return static_cast<int>(m_offset.ToMilliseconds() - MidnightMs());
}

unsigned int DateTime::GetDayOfWeek() const {
    // 2036-01-01 is a Tuesday (index 1); the shift keeps the dividend
    // positive for every valid day.
    const std::int64_t index = (DayNumber() + 24109) % 7;
    return static_cast<unsigned int>(index < 0 ? index + 7 : index);
}

bool DateTime::IsSameDay(const DateTime& other) const { return MidnightMs() == other.MidnightMs(); }

DateTime DateTime::operator+(const TimeSpan& span) const {
    const TimeSpan sum = m_offset + span;
    if (!InRange(sum.ToMilliseconds())) {
        Throw(__LINE__, Orvane::OutOfRange);
    }
    return DateTime(sum);
}

DateTime DateTime::operator-(const TimeSpan& span) const {
    const TimeSpan difference = m_offset - span;
    if (!InRange(difference.ToMilliseconds())) {
        Throw(__LINE__, Orvane::OutOfRange);
    }
    return DateTime(difference);
}

// A throw in operator+ comes before the assignment, leaving this object as it was.
DateTime& DateTime::operator+=(const TimeSpan& span) {
    *this = *this + span;
    return *this;
}

DateTime& DateTime::operator-=(const TimeSpan& span) {
    *this = *this - span;
    return *this;
}

TimeSpan DateTime::operator-(const DateTime& other) const { return m_offset - other.m_offset; }

DateTime operator+(const TimeSpan& span, const DateTime& dateTime) { return dateTime + span; }

std::int64_t DateTime::ToEpoch() const {
    // The difference is not negative for a value in range, so the division simply drops
    // milliseconds.
    return (m_offset.ToMilliseconds() - kMinOffsetMs) / kMsPerSecond;
}

void DateTime::ToGpsDateComponents(int& week, int& secondsOfWeek) const {
    // 1980-01-14 00:00:10 lies 8 days and 10 s after the GPS epoch: week 1 and second 86410. Dates
    // before the epoch give zero or negative parts, as the division truncates toward zero.
    const std::int64_t sinceGpsMs = m_offset.ToMilliseconds() - kGpsEpochDay * kMsPerDay;
    week = static_cast<int>(sinceGpsMs / kMsPerHour / 168);
    // Worked in 64 bits: more than 2^31 seconds lie between 1980 and 2101.
    secondsOfWeek = static_cast<int>(sinceGpsMs / kMsPerSecond % kSecondsPerWeek);
}

void DateTime::FromGpsDateComponents(int week, int secondsOfWeek) {
    const TimeSpan weeks = TimeSpan(static_cast<int>(kSecondsPerWeek)) * week;
    // Each addition is range-checked, so the whole weeks must already land inside the range. The
    // work is done on a local, and a throw leaves this object unchanged. Seconds beyond 604799
    // carry into later weeks.
    DateTime value = DateTime(TimeSpan::FromMilliseconds(kGpsEpochDay * kMsPerDay)) + weeks;
    value += TimeSpan(secondsOfWeek);
    *this = value;
}

}  // namespace Velmarsh::UTL
