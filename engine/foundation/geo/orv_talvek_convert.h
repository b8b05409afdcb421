#pragma once
// Date-times between Velmarsh::UTL::DateTime and the packed records of the
// procedural chart and device code.

#include <cstdint>

#include "engine/foundation/utl_date_time.h"

// date: day * 10000 + month * 100 + (year mod 100) (31 December 2024 is
// 311224); time: hour * 10000 + minute * 100 + second.
struct ut_datetime_tag {
    uint32_t date;
    uint32_t time;
};

struct gp_date_tag {
    uint8_t day;
    uint8_t month;
    uint8_t year;  // year - 2000
};

// Only the hour, minute and second are read here; the other bytes belong to
// the device code.
struct gp_time_tag {
    uint32_t hour;
    uint32_t reserved;
    int8_t minute;  // byte 8
    int8_t second;  // byte 9
    uint8_t reserved2[2];
};

namespace OrvTalvekConvert {

namespace Import {
void DateTime(const Velmarsh::UTL::DateTime& in, ut_datetime_tag& out);
}  // namespace Import

// The date setters throw Orvane::OrvGenericException on a date outside the
// supported range or an impossible day; callers catch it.
namespace Export {
Velmarsh::UTL::DateTime DateTime(const ut_datetime_tag& in);
Velmarsh::UTL::DateTime DateTime(const gp_date_tag& date, const gp_time_tag& time);
}  // namespace Export

// True when the status word of the procedural chart code carries no class
// in its top four bits (success words carry 8 there).
bool isPelmontError(unsigned int& status);

}  // namespace OrvTalvekConvert
