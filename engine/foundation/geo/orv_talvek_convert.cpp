/*
 * Packs date-times into decimal day-month-year and hour-minute-second words and unpacks them
 * again. The packed date keeps two digits of the year and is read back as 2000 to 2099.
 */
#include "engine/foundation/geo/orv_talvek_convert.h"

namespace OrvTalvekConvert {

namespace Import {

void DateTime(const Velmarsh::UTL::DateTime& in, ut_datetime_tag& out) {
    unsigned int day = 0;
    unsigned int month = 0;
    unsigned int year = 0;
    unsigned int hour = 0;
    unsigned int minute = 0;
    unsigned int second = 0;
    in.GetDate(day, month, year);
    in.GetTimeOfDay(hour, minute, second);
    out.date = day * 10000u + month * 100u + year % 100u;
    out.time = hour * 10000u + minute * 100u + second;
}

}  // namespace Import

namespace Export {

Velmarsh::UTL::DateTime DateTime(const ut_datetime_tag& in) {
    Velmarsh::UTL::DateTime result;
    result.SetDate(in.date / 10000u, (in.date / 100u) % 100u, in.date % 100u + 2000u);
    // Seconds are folded by 60, so 75960 becomes 07:59:00 without a carry into the minute.
    result.SetTimeOfDay(in.time / 10000u, (in.time / 100u) % 100u, (in.time % 100u) % 60u);
    return result;
}

Velmarsh::UTL::DateTime DateTime(const gp_date_tag& date, const gp_time_tag& time) {
    Velmarsh::UTL::DateTime result;
    result.SetDate(date.day, date.month, date.year + 2000u);
    result.SetTimeOfDay(time.hour, static_cast<unsigned int>(time.minute),
                        static_cast<unsigned int>(time.second));
    return result;
}

}  // namespace Export

// 0x2001 gives true; the success word 0x80000000 gives false.
bool isPelmontError(unsigned int& status) { return status < 0x10000000u; }

}  // namespace OrvTalvekConvert
