#include "engine/mapdb/mdb/data_reader_time_zone.h"

#include "engine/mapdb/mdb/mdb_map_database_for_tests.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace Velmarsh::Mdb::DataReader {

int TimeZone::GetInfo(std::unique_ptr<MDB_work_area_type>& reader, uint32_t record,
                      uint32_t seconds, bool& applies, int& standardMinutes, int& daylightMinutes) {
    applies = false;
    standardMinutes = 0;
    daylightMinutes = 0;
    if (record == 0xFFFFFFFFu || reader == nullptr || !reader->tree_open ||
        reader->test_map == nullptr) {
        return kMdbBadArgument;
    }
    InMemoryMapForTests& map = *reader->test_map;
    map.last_time_zone_seconds = seconds;
    const auto it = map.time_zone_records.find(record);
    if (it == map.time_zone_records.end()) {
        return kMdbNotFound;
    }
    const TimeZoneRecordForTests& zone = it->second;
    applies = zone.valid_from <= seconds && seconds <= zone.valid_to;
    standardMinutes = zone.standard_minutes;
    for (const TimeZoneRecordForTests::Daylight& period : zone.daylight) {
        if (period.from <= seconds && seconds <= period.to) {
            daylightMinutes = period.minutes;
            break;
        }
    }
    return kMdbSuccess;
}

}  // namespace Velmarsh::Mdb::DataReader
