#pragma once
// A date-time's calendar fields as one comparable value, so that a failed
// expectation prints the whole date instead of one field at a time.

#include <cstdio>
#include <ostream>

#include "engine/foundation/utl_date_time.h"

namespace utl_date_time_test {

struct Fields {
    unsigned year, month, day, hour, minute, second, millisecond;
    bool operator==(const Fields&) const = default;
};

inline void PrintTo(const Fields& f, std::ostream* os) {
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", f.year, f.month, f.day,
                  f.hour, f.minute, f.second, f.millisecond);
    *os << text;
}

inline Fields FieldsOf(const Velmarsh::UTL::DateTime& value) {
    Fields f{};
    value.GetDate(f.day, f.month, f.year);
    value.GetTimeOfDay(f.hour, f.minute, f.second);
    f.millisecond = static_cast<unsigned>(value.GetMilliSecsFromMidnight() % 1000);
    return f;
}

}  // namespace utl_date_time_test
