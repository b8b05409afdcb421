#pragma once
// The reader of the map database's marine-weather tables. This system has
// no such data: the parser processes nothing and finds no points.

#include <cstdint>

namespace Velmarsh::Mdb::Internal {

class MetFileParser {
public:
    // The work areas, sort files, tile record, copyright set and volume label
    // the map reader hands in are left as they are; 0 (success).
    static int ProcessMet(void* work_area, void* met_work_area, void* sort_files, void* tile_record,
                          void* copyrights, void* volume_label);
    // Points of `point_type` in the tables: always 0.
    static uint32_t GetPointCount(const void* met_work_area, uint32_t point_type,
                                  uint32_t reserved);
};

}  // namespace Velmarsh::Mdb::Internal
