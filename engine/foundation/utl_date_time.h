#pragma once

#include <compare>
#include <cstdint>

#include "engine/foundation/utl_time_span.h"

namespace UNI {
class String;
}

namespace Velmarsh::UTL {

// Text formats of DateTime::ToString / FromString, numbered as stored and
// exchanged. Format 0 (the tagged free-order form) is read only.
enum DateStringType : int {
    DateStringTagged = 0,            // 2021%Y7%M5%D
    DateStringYearMonthDay = 1,      // 2021-07-05
    DateStringYearMonthDayHour = 2,  // 2021-07-05-08
    DateStringYearDayMonth = 3,      // 2021-05-07
    DateStringMonthDayYear = 4,      // 07-05-2021
    DateStringDayMonthYear = 5,      // 05-07-2021
    DateStringSpaced = 6,            // 2021-07-05 08:03:09
    DateStringIso = 7,               // 2021-07-05T08:03:09Z
    DateStringIsoMilliseconds = 8,   // 2021-07-05T08:03:09.045Z
    DateStringMilliseconds = 9,      // 2021-07-05 08:03:09.045
    DateStringHttp = 10,             // Mon, 05 Jul 2021 08:03:09 GMT
};

// The delimiter of formats 1 to 5 and 9 as one character code; 0 writes none.
enum DateDelimiterToken : unsigned char {
    DateDelimiterNone = 0,
    DateDelimiterSpace = 32,
};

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

    // Clears out and writes the value in a numbered format; false (out left
    // empty) for format 0 or a number above 10. Instantiated for UNI::String
    // and std::string, which receive the same bytes.
    template <class T>
    bool ToString(T& out, DateStringType type, DateDelimiterToken delimiter) const;
    // Format 7, 2021-07-05T08:03:09Z.
    UNI::String ToString() const;
    // Sets the value from a text in a numbered format, format 0 handing over
    // to FromFormattedString. Never throws: an empty or malformed text, an
    // unknown format or an impossible field gives false and leaves the value.
    bool FromString(const UNI::String& text, DateStringType type);
    // Sets the value from the tagged form, field values each followed by the
    // token naming them (Mar%t15%d2021%Y); missing fields default to
    // 2000-01-01 00:00:00.000. Never throws.
    bool FromFormattedString(const UNI::String& text);

    // Exact, case-sensitive "Jan" … "Dec"; month is left alone on failure.
    static bool GetMonthNumberFromName(const char* name, unsigned& month);
    // Null outside 1 … 12.
    static const char* GetMonthNameFromNumber(unsigned month);
    // Null outside 0 … 6 (0 is Monday).
    static const char* GetWeekDayNameFromDayIdx(unsigned index);

private:
    // The offset of this value's midnight, in milliseconds.
    std::int64_t MidnightMs() const;
    // Days from the epoch to this value's midnight.
    std::int64_t DayNumber() const;

    TimeSpan m_offset;
};

DateTime operator+(const TimeSpan& span, const DateTime& dateTime);

// The short form of the date, month name and day without a leading zero
// ("Jul 5"); false with out left alone when the value cannot be formatted.
bool DateToString(const DateTime& dateTime, UNI::String& out);

}  // namespace Velmarsh::UTL
