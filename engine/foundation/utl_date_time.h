#pragma once

#include <compare>
#include <cstdint>

#include "engine/foundation/utl_time_span.h"

namespace Velmarsh::UTL {

// A point in time: a span measured from the epoch 2036-01-01 00:00:00 on the
// proleptic Gregorian calendar, without a time zone (whether a value is UTC
// or local is the caller's convention). Valid values run from 1970-01-01
// 00:00:00 to 2101-01-01 00:00:00, both included. Impossible fields and
// results outside that range throw
// Orvane::OrvGenericException<Orvane::ArithmeticErrorType>; nothing is
// clamped.
class DateTime {
public:
    static const TimeSpan MinTimeSpan;  // negated offset of 1970-01-01 00:00:00
    static const TimeSpan MaxTimeSpan;  // offset of 2101-01-01 00:00:00
    static const unsigned int DaysPerMonth[12];
    static const unsigned int LeapDaysPerMonth[12];
    static const unsigned int SumOfDays[12];  // days of a common year before each month
    static const char* const DaysOfWeek[7];   // index 0 is Monday
    static const char* const Months[12];

    // The epoch itself, 2036-01-01 00:00:00.000.
    DateTime() = default;
    DateTime(unsigned int year, unsigned int month, unsigned int day, unsigned int hour,
             unsigned int minute, unsigned int second, unsigned int millisecond);
    // Midnight of that date; note the order day, month, year.
    DateTime(unsigned int day, unsigned int month, unsigned int year);
    // Seconds after 1970-01-01 00:00:00.
    explicit DateTime(unsigned long secondsSince1970);
    // The span as the offset from the epoch, unchecked.
    explicit DateTime(const TimeSpan& offset) : m_offset(offset) {}

    // Replaces the whole value by midnight of that date.
    void SetDate(unsigned int day, unsigned int month, unsigned int year);
    // Keeps the date; the time of day becomes hour:minute:second.000.
    void SetTimeOfDay(unsigned int hour, unsigned int minute, unsigned int second);

    void GetDate(unsigned int& day, unsigned int& month, unsigned int& year) const;
    void GetTimeOfDay(unsigned int& hour, unsigned int& minute, unsigned int& second) const;
    int GetMilliSecsFromMidnight() const;
    // 0 = Monday … 6 = Sunday.
    unsigned int GetDayOfWeek() const;
    bool IsSameDay(const DateTime& other) const;
    static bool IsLeapYear(const unsigned int& year);

    DateTime operator+(const TimeSpan& span) const;
    DateTime operator-(const TimeSpan& span) const;
    DateTime& operator+=(const TimeSpan& span);
    DateTime& operator-=(const TimeSpan& span);
    // The span from other to this value.
    TimeSpan operator-(const DateTime& other) const;

    bool operator==(const DateTime&) const = default;
    std::strong_ordering operator<=>(const DateTime&) const = default;

    // Whole seconds since 1970-01-01 00:00:00, milliseconds dropped.
    std::int64_t ToEpoch() const;
    // Week and seconds of week since the GPS epoch 1980-01-06 00:00:00, both
    // truncated toward zero (so negative before that epoch).
    void ToGpsDateComponents(int& week, int& secondsOfWeek) const;
    void FromGpsDateComponents(int week, int secondsOfWeek);

private:
    // The offset of this value's midnight, in milliseconds.
    std::int64_t MidnightMs() const;
    // Days from the epoch to this value's midnight.
    std::int64_t DayNumber() const;

    TimeSpan m_offset;
};

DateTime operator+(const TimeSpan& span, const DateTime& dateTime);

}  // namespace Velmarsh::UTL
