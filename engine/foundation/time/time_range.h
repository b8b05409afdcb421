#pragma once
// Predicates of time: does a date-time lie inside a daily window, a set of
// week days, a range or a list of days of the year, or a union of these?
// The speed-limit restrictions of routes build them from restriction texts.
// Objects are immutable after construction and hold no locks.

#include <set>
#include <vector>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::UTL {

class TimeRangeInterface {
public:
    virtual ~TimeRangeInterface() = default;
    virtual bool contains(const DateTime& key) const = 0;
    virtual UNI::String description() const = 0;
    // A new heap copy, owned by the caller.
    virtual TimeRangeInterface* clone() const = 0;
};

// Holds the description given at construction; an empty one lets the
// concrete class build a text from its data.
class TimeRange : public TimeRangeInterface {
public:
    explicit TimeRange(const UNI::String& description) : m_description(description) {}
    UNI::String description() const override { return m_description; }

protected:
    const UNI::String& givenDescription() const { return m_description; }

private:
    UNI::String m_description;
};

// A daily window of the clock, both ends excluded. A window whose start is
// not before its end runs over midnight.
class TimeRangeOfDay : public TimeRange {
public:
    // Each span is cut to whole seconds and then to its remainder modulo one
    // day, keeping its sign (25 h becomes 1 h).
    TimeRangeOfDay(const TimeSpan& start, const TimeSpan& end, const UNI::String& description);

    bool contains(const DateTime& key) const override;
    // "HH:MM - HH:MM" when none was given.
    UNI::String description() const override;
    TimeRangeInterface* clone() const override;

private:
    int m_startS;  // seconds from midnight, -86399 .. 86399
    int m_endS;
};

// A set of week days, 0 = Monday … 6 = Sunday.
class DaysOfWeek : public TimeRange {
public:
    DaysOfWeek(const std::set<unsigned>& days, const UNI::String& description);

    bool contains(const DateTime& key) const override;
    // "Mon, Sat, Sun" when none was given; indices above 6 are left out.
    UNI::String description() const override;
    TimeRangeInterface* clone() const override;

private:
    std::set<unsigned> m_days;
};

// A range of days of the year, both ends excluded to the second; a range
// whose start is not before its end runs over the turn of the year. Dates are
// compared within the leap year 1972 so that 29 February takes part.
class DaysRangeOfYear : public TimeRange {
public:
    DaysRangeOfYear(const DateTime& from, const DateTime& to, const UNI::String& description);

    bool contains(const DateTime& key) const override;
    // "Dec 20 - Jan 10" when none was given.
    UNI::String description() const override;
    TimeRangeInterface* clone() const override;

private:
    DateTime m_from;  // in 1972, milliseconds dropped
    DateTime m_to;
};

// Single moments of the year, matched to the second in any year.
class DaysOfYear : public TimeRange {
public:
    DaysOfYear(const std::vector<DateTime>& days, const UNI::String& description);

    bool contains(const DateTime& key) const override;
    // "Jan 1, Dec 25" when none was given.
    UNI::String description() const override;
    TimeRangeInterface* clone() const override;

private:
    std::vector<DateTime> m_days;  // in 1972, milliseconds dropped, in the given order
};

// The union of other ranges, which it owns and destroys. Null members are
// dropped on construction.
class AnyTimeRanges : public TimeRange {
public:
    AnyTimeRanges(const std::vector<TimeRangeInterface*>& ranges, const UNI::String& description);
    ~AnyTimeRanges() override;
    AnyTimeRanges(const AnyTimeRanges&) = delete;
    AnyTimeRanges& operator=(const AnyTimeRanges&) = delete;

    // The first member that contains the key answers; no member gives false.
    bool contains(const DateTime& key) const override;
    // The members' descriptions joined by " and " when none was given.
    UNI::String description() const override;
    // Clones every member.
    TimeRangeInterface* clone() const override;

private:
    std::vector<TimeRangeInterface*> m_ranges;
};

}  // namespace Velmarsh::UTL
