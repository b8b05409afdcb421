#pragma once
// An in-memory map database that tests install in place of map files.
// Installing one installs its map opener (mdb_map_opener.h), which serves the
// database to any work area opened on its path and fails for other paths. It
// holds area features with their outlines, label texts, time-zone records,
// sub-files inside the combined file and the map's information, and notes
// what the reader was asked. Tests only; a database serves one thread at a
// time.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_semicircles.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::Mdb {

struct MdbMapOpener;

struct TimeZoneRecordForTests {
    // Seconds since 1989-12-31 00:00:00 UTC, both ends included, in which
    // the record applies.
    uint32_t valid_from = 0;
    uint32_t valid_to = 0xFFFFFFFFu;
    int standard_minutes = 0;
    // Daylight-saving periods (ends included) with their offsets.
    struct Daylight {
        uint32_t from = 0;
        uint32_t to = 0;
        int minutes = 0;
    };
    std::vector<Daylight> daylight;
};

struct MapAreaForTests {
    uint16_t type = 0x8D;
    // Subtype number (the bit tested against a subtype mask).
    uint8_t subtype = 4;
    std::vector<scposn_type_> points;
    // The two longitude words of the area's box, west then east.
    int32_t bbox_west = 0;
    int32_t bbox_east = 0;
    uint32_t time_zone_ref = 0xFFFFFFFFu;
    uint32_t label = 0;
};

struct InMemoryMapForTests {
    std::vector<MapAreaForTests> areas;  // one region each, in order
    std::map<uint32_t, TimeZoneRecordForTests> time_zone_records;
    std::map<uint32_t, std::string> labels;  // label offset -> UTF-8 text

    // What the opener writes into the work area. map_id 0: the file's map
    // identifier, or 1.
    uint32_t map_id = 0;
    uint16_t map_type = 0;
    uint8_t format_letter = 0;
    int32_t pnt_overview_pos = 0;
    uint32_t pnt_overview_count = 0;
    int32_t pnt_types2_pos = 0;
    uint32_t pnt_types2_count = 0;
    uint32_t tide_section_len = 0;
    uint16_t label_codepage = 0;
    // Polygon types of the map's type lists (mdb_filter_in_flist) and the
    // answer to a filter's inclusion list.
    std::vector<uint16_t> polygon_types;
    bool filter_list_matches = true;
    // Point types the map holds (mdb_gmap_get_pnt_flist) and its find-menu
    // bits.
    std::vector<uint16_t> point_types;
    uint16_t fmi_bits = 0;
    // The map information and copyright label offsets; info_status non-zero
    // makes the reader fail.
    MDB_map_info_type info{};
    std::vector<uint32_t> copyright_offsets;
    int info_status = 0;
    // Sub-files inside the combined file by extension (".MAR"): the file's
    // bytes and the sub-file's start in them.
    struct DbFile {
        std::vector<uint8_t> bytes;
        int32_t start = 0;
    };
    std::map<std::string, DbFile> db_files;

    // What the reader was asked last.
    unsigned char last_open_flags = 0;
    scposn_type_ last_search_point{};
    uint32_t last_time_zone_seconds = 0;
    unsigned area_reads = 0;
};

// A time-zone area of the outline, its box words taken from the outline's
// smallest and largest longitude (an area that does not cross 180 degrees).
MapAreaForTests MakeTimeZoneAreaForTests(std::vector<scposn_type_> points, uint32_t record,
                                         uint32_t label);

// Makes the database answer for the map path (without extension), replacing
// any database installed there, and installs the opener for tests. Work areas
// already open keep theirs.
void InstallMapDatabaseForTests(const UNI::String& basePath,
                                std::shared_ptr<InMemoryMapForTests> map);
// Removes every installed database and puts the default opener back.
void RemoveMapDatabasesForTests();
// The opener that serves the installed databases, for tests that change one
// entry of it.
const MdbMapOpener& MapOpenerForTests();
// The database installed for the path, or none.
std::shared_ptr<InMemoryMapForTests> FindMapDatabaseForTests(const UNI::String& basePath);

}  // namespace Velmarsh::Mdb
