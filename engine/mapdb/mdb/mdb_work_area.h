#pragma once
// The work area of one open map and the entry points of the map opener and
// the area search that the engine's services call.
//
// The map-database reader proper is not part of the engine yet: the opener
// finds no readable map files and fails, unless a map database was installed
// in memory for tests under the map's path (mdb_map_database_for_tests.h);
// then the work area serves that database's areas, labels and time-zone
// records. A work area serves one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_packed_area.h"
#include "engine/mapdb/mdb/mdb_semicircles.h"
#include "engine/mapdb/mdb/mdb_vts.h"
#include "engine/platform/uni/uni_string.h"

struct MDB_aux_info_type;
struct TSK_mem_blk_type_struct;

namespace Velmarsh::Mdb {
class FeatureFilterInclusionType;
struct InMemoryMapForTests;
}  // namespace Velmarsh::Mdb

// Sub-file selection of mdb_gmap_open_ext; the tree sub-file always opens.
inline constexpr unsigned char kMdbOpenRegionFile = 1;  // ".RGN"
inline constexpr unsigned char kMdbOpenLabelFile = 2;   // ".LBL"

// Status codes of the reader.
inline constexpr int kMdbSuccess = 0;
inline constexpr int kMdbBadArgument = 1;
inline constexpr int kMdbNotFound = 3;

// Created zero-filled (value-initialised) by its owner.
struct MDB_work_area_type {
    // The open map's identifier; 0 when no map is open.
    uint32_t map_id = 0;
    // 0: separate sub-files; 1: one combined map file.
    uint16_t map_type = 0;
    uint8_t format_letter = 0;
    // The type filter of area searches.
    MDB_vts_type filter_set;
    // Area searches walk the map's regions from current_region on; callers
    // copy first_region into it to start a walk from the beginning.
    uint32_t first_region = 0;
    uint32_t current_region = 0;
    // The search box; the outer box only when has_outer_box.
    bbox_type search_box{};
    bool has_outer_box = false;
    bbox_type outer_box{};
    // The map's path without extension, kept by the opener.
    UNI::String base_path;
    // Which sub-files are open: the tree, and those of kMdbOpen*.
    bool tree_open = false;
    unsigned char open_subfiles = 0;
    // The open feature sub-file, positioned by the shape readers at the start
    // of a coordinate stream.
    MDB_file_handle feature_file;
    // The Huffman table section of the feature sub-file (length 0: none) and
    // the cache of tables 0 to 3: a block per table and a flag set while a
    // load is under way or after it failed.
    int32_t huffman_start = 0;
    uint32_t huffman_length = 0;
    TSK_mem_blk_type_struct* huffman_cache[4] = {};
    bool huffman_pending[4] = {};
    // The label sub-file and the values the opener reads from its header.
    MDB_file_handle label_file;
    int32_t label_data_pos = 0;
    uint32_t label_data_len = 0;
    uint8_t label_multiplier = 0;  // label numbers are shifted left by this
    uint8_t label_encoding = 0;    // 6, 7, 9, 10, 11 or 12
    uint16_t label_codepage = 0;
    uint8_t label_flags = 0;       // bit 0: keep texts under option 0x200000
    // The Huffman table of Huffman-coded labels.
    uint8_t label_huffman_table = 0;
    // The label dictionary (size 0: none), read once and kept here.
    int32_t dictionary_pos = 0;
    uint32_t dictionary_size = 0;
    uint8_t dictionary_width = 0;
    std::vector<uint8_t> dictionary;
    // The tide section of the label sub-file: station records.
    int32_t tide_section_pos = 0;
    uint32_t tide_section_len = 0;
    // The in-memory database that stands in for the sub-files, when one was
    // installed for tests.
    std::shared_ptr<Velmarsh::Mdb::InMemoryMapForTests> test_map;
};

namespace Velmarsh::Mdb {

// Closes the work area when it is in use and clears it, keeps the base path,
// then opens the tree sub-file and those selected by flags. 0 when the map is
// open; otherwise non-zero with the work area closed.
int mdb_gmap_open_ext(MDB_work_area_type* area, const FileInfo& file, unsigned char flags);

}  // namespace Velmarsh::Mdb

// Closes every open sub-file and frees the cached Huffman tables; closing a
// closed work area does nothing.
void MDB_close(MDB_work_area_type* area);

// The search box around point: radius 0 gives the point itself (radius in
// semicircles, latitudes held within +-90 degrees, longitudes wrap). An outer
// radius of 0 or below sets no outer box.
void MDB_set_srch_bbox(MDB_work_area_type* area, scposn_type_ point, int32_t radius,
                       int32_t outer_radius);

// The first area feature, from the current region on, whose box meets the
// search box and whose type passes the filter set: 0 with the area read, 3
// when there is none, 1 for a work area that is not open. The limit goes to
// the reader's unpacking; aux and filter may be null. The next call continues
// after the area found.
int MDB_get_1st_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short limit, MDB_aux_info_type* aux,
                              Velmarsh::Mdb::FeatureFilterInclusionType* filter);
int MDB_get_nxt_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short limit, MDB_aux_info_type* aux,
                              Velmarsh::Mdb::FeatureFilterInclusionType* filter);
