#pragma once
// Time-zone records of a time-zone map database: a standard offset, rules
// for daylight saving time and the years in which the record is valid.

#include <cstdint>
#include <memory>

struct MDB_work_area_type;

namespace Velmarsh::Mdb::DataReader {

class TimeZone {
public:
    // Reads the record for the instant (seconds since 1989-12-31 00:00:00
    // UTC). applies: the record's validity covers the instant;
    // standardMinutes: its signed standard offset; daylightMinutes: the
    // daylight-saving offset in force at the instant. 0 on success. A record
    // reference with all bits set, a record that cannot be read or a work
    // area without an open map give non-zero with applies false and both
    // offsets 0.
    static int GetInfo(std::unique_ptr<MDB_work_area_type>& reader, uint32_t record,
                       uint32_t seconds, bool& applies, int& standardMinutes, int& daylightMinutes);
};

}  // namespace Velmarsh::Mdb::DataReader
