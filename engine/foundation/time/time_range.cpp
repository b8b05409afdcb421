/*
 * Decides whether a moment falls in a recurring range by bringing both sides to one form. Clock
 * windows are held as seconds of the day and days of the year as dates in 1972; contains() reduces
 * its key the same way, so the two reductions must stay alike. description() prefers the given
 * text and otherwise builds one from the reduced data. A union asks its members in turn and owns
 * them, which shapes its constructor, destructor and clone().
 */
#include "engine/foundation/time/time_range.h"

#include <cstdio>
#include <cstdlib>

namespace Velmarsh::UTL {

namespace {

constexpr int kSecondsPerDay = 86400;

// Whole seconds of the span's remainder modulo one day, with the span's sign.
// Taken from the broken-down magnitude so that no span, however long, can
// overflow a 32-bit total.
int SecondsOfDay(const TimeSpan& span) {
    STimeComponents parts{};
    span.GetTimeComponents(parts);
    // The hours exclude whole days, so 25 h gives 1 * 3600 = 3600 s and the result stays within
    // 86399 either way.
    const int seconds = static_cast<int>(parts.hours * 3600 + parts.minutes * 60 + parts.seconds);
    return parts.negative ? -seconds : seconds;
}

// The same month, day and time of day in 1972, a leap year, without
// milliseconds: the form in which days of the year are compared.
DateTime InLeapYear(const DateTime& value) {
    unsigned day = 0;
    unsigned month = 0;
    unsigned year = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    value.GetDate(day, month, year);
    value.GetTimeOfDay(hour, minute, second);
    // February 29 is a valid date here; in a common year the constructor would throw for it. The
    // year also lies inside the range DateTime accepts, 1970 to 2100.
    return DateTime(1972u, month, day, hour, minute, second, 0u);
}

// Cuts to whole minutes: 30659 s gives 30659 / 3600 = 8 and 1859 / 60 = 30, so "08:30". A
// magnitude up to 86399 prints five characters, well within the buffer.
UNI::String ClockText(int secondsOfDay) {
    const int magnitude = std::abs(secondsOfDay);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", magnitude / 3600, magnitude % 3600 / 60);
    return UNI::String(text);
}

UNI::String Join(const std::vector<UNI::String>& parts, const char* separator) {
    UNI::String joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

}  // namespace

// --- TimeRangeOfDay -------------------------------------------------------

TimeRangeOfDay::TimeRangeOfDay(const TimeSpan& start, const TimeSpan& end,
                               const UNI::String& description)
    : TimeRange(description), m_startS(SecondsOfDay(start)), m_endS(SecondsOfDay(end)) {}

bool TimeRangeOfDay::contains(const DateTime& key) const {
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    key.GetTimeOfDay(hour, minute, second);
    const int t = static_cast<int>(hour * 3600 + minute * 60 + second);
    if (m_startS < m_endS) return m_startS < t && t < m_endS;
    // Start at or after end: the window is the day minus the closed stretch from end to start.
    // With both at 43200 just that second is refused.
    return t < m_endS || t > m_startS;
}

UNI::String TimeRangeOfDay::description() const {
    if (!givenDescription().empty()) return givenDescription();
    return ClockText(m_startS) + " - " + ClockText(m_endS);
}

TimeRangeInterface* TimeRangeOfDay::clone() const { return new TimeRangeOfDay(*this); }

// --- DaysOfWeek -----------------------------------------------------------

DaysOfWeek::DaysOfWeek(const std::set<unsigned>& days, const UNI::String& description)
    : TimeRange(description), m_days(days) {}

bool DaysOfWeek::contains(const DateTime& key) const {
    // GetDayOfWeek() returns 0 to 6, so a larger index in the set never matches.
    return m_days.count(key.GetDayOfWeek()) != 0;
}

UNI::String DaysOfWeek::description() const {
    if (!givenDescription().empty()) return givenDescription();
    std::vector<UNI::String> names;
    for (unsigned day : m_days) {
        if (const char* name = DateTime::GetWeekDayNameFromDayIdx(day)) names.emplace_back(name);
    }
    return Join(names, ", ");
}

TimeRangeInterface* DaysOfWeek::clone() const { return new DaysOfWeek(*this); }

// --- DaysRangeOfYear ------------------------------------------------------

DaysRangeOfYear::DaysRangeOfYear(const DateTime& from, const DateTime& to,
                                 const UNI::String& description)
    : TimeRange(description), m_from(InLeapYear(from)), m_to(InLeapYear(to)) {}

bool DaysRangeOfYear::contains(const DateTime& key) const {
    const DateTime k = InLeapYear(key);
    if (m_from < m_to) return m_from < k && k < m_to;
    // For December 20 to January 10, January 1 passes the first test and December 31 the second.
    // With midnight bounds the end day is wholly outside, while the start day is inside from one
    // second after midnight.
    return k < m_to || k > m_from;
}

UNI::String DaysRangeOfYear::description() const {
    if (!givenDescription().empty()) return givenDescription();
    UNI::String from;
    UNI::String to;
    // One date that cannot be written empties the whole text, so half a range is never shown.
    if (!DateToString(m_from, from) || !DateToString(m_to, to)) return UNI::String();
    return from + " - " + to;
}

TimeRangeInterface* DaysRangeOfYear::clone() const { return new DaysRangeOfYear(*this); }

// --- DaysOfYear -----------------------------------------------------------

DaysOfYear::DaysOfYear(const std::vector<DateTime>& days, const UNI::String& description)
    : TimeRange(description) {
    m_days.reserve(days.size());
    for (const DateTime& day : days) m_days.push_back(InLeapYear(day));
}

bool DaysOfYear::contains(const DateTime& key) const {
    const DateTime k = InLeapYear(key);
    for (const DateTime& day : m_days) {
        if (day == k) return true;
    }
    return false;
}

UNI::String DaysOfYear::description() const {
    if (!givenDescription().empty()) return givenDescription();
    std::vector<UNI::String> texts;
    for (const DateTime& day : m_days) {
        UNI::String text;
        if (DateToString(day, text)) texts.push_back(text);
    }
    return Join(texts, ", ");
}

TimeRangeInterface* DaysOfYear::clone() const { return new DaysOfYear(*this); }

// --- AnyTimeRanges --------------------------------------------------------

AnyTimeRanges::AnyTimeRanges(const std::vector<TimeRangeInterface*>& ranges,
                             const UNI::String& description)
    : TimeRange(description) {
    m_ranges.reserve(ranges.size());
    for (TimeRangeInterface* range : ranges) {
        // Ownership passes to this object, so each non-null pointer must come from new, appear
        // once and have no other owner. Dropping nulls lets the methods below dereference members
        // unchecked.
        if (range != nullptr) m_ranges.push_back(range);
    }
}

AnyTimeRanges::~AnyTimeRanges() {
    for (TimeRangeInterface* range : m_ranges) delete range;
}

bool AnyTimeRanges::contains(const DateTime& key) const {
    for (const TimeRangeInterface* range : m_ranges) {
        if (range->contains(key)) return true;
    }
    return false;
}

UNI::String AnyTimeRanges::description() const {
    if (!givenDescription().empty()) return givenDescription();
    std::vector<UNI::String> texts;
    texts.reserve(m_ranges.size());
    for (const TimeRangeInterface* range : m_ranges) texts.push_back(range->description());
    return Join(texts, " and ");
}

TimeRangeInterface* AnyTimeRanges::clone() const {
    std::vector<TimeRangeInterface*> copies;
    copies.reserve(m_ranges.size());
    // Sharing the pointers instead would have both objects delete them.
    for (const TimeRangeInterface* range : m_ranges) copies.push_back(range->clone());
    // Passes the given text, not description(): an empty one stays empty and the copy builds its
    // own.
    return new AnyTimeRanges(copies, givenDescription());
}

}  // namespace Velmarsh::UTL
