/*
 * Checks a time-zone request and passes it to the map opener, with the outputs cleared first so
 * that a refusal here leaves no stale values.
 */
#include "engine/mapdb/mdb/data_reader_time_zone.h"

#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace Velmarsh::Mdb::DataReader {

int TimeZone::GetInfo(std::unique_ptr<MDB_work_area_type>& reader, uint32_t record,
                      uint32_t seconds, bool& applies, int& standardMinutes, int& daylightMinutes) {
    applies = false;
    standardMinutes = 0;
    daylightMinutes = 0;
    // The null test must come before tree_open, which is read through the pointer.
    if (record == 0xFFFFFFFFu || reader == nullptr || !reader->tree_open) {
        return kMdbBadArgument;
    }
    return mdb_map_opener().time_zone_info(reader.get(), record, seconds, applies, standardMinutes,
                                           daylightMinutes);
}

}  // namespace Velmarsh::Mdb::DataReader
