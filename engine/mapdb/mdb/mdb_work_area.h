#pragma once
// The work area of one open map: its sub-file handles, the header values the
// map opener reads and the state of searches, with the calls that activate,
// search and close it.
//
// The opener's entry points go through the replaceable table of
// mdb_map_opener.h; the engine's opener reads maps of separate sub-files
// (mdb_gmap_reader.h). Tests may install an in-memory map database of the
// mapdb test-support library instead, whose opener fills the work area and
// serves that database's areas, labels and time-zone records. A work area
// serves one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_packed_area.h"
#include "engine/mapdb/mdb/mdb_semicircles.h"
#include "engine/mapdb/mdb/mdb_vts.h"
#include "engine/platform/uni/uni_string.h"

struct MDB_aux_info_type;
struct TSK_mem_blk_type_struct;

namespace Velmarsh::Mdb {
class FeatureFilterInclusionType;
}  // namespace Velmarsh::Mdb

// Sub-file selection of mdb_gmap_open_ext; the tree sub-file always opens.
inline constexpr unsigned char kMdbOpenRegionFile = 1;  // ".RGN"
inline constexpr unsigned char kMdbOpenLabelFile = 2;   // ".LBL"
inline constexpr unsigned char kMdbOpenAllFiles = 255;

// Status codes of the reader.
inline constexpr int kMdbSuccess = 0;
inline constexpr int kMdbBadArgument = 1;
inline constexpr int kMdbNoMemory = 2;
inline constexpr int kMdbNotFound = 3;

// The format letter of combined maps whose type lists answer filters.
inline constexpr uint8_t kMdbFormatLetterT = 0x54;

// The sort descriptor loaded from a sort sub-file: its position, its values
// as stored, its relative positions made absolute, and four further values
// (descriptor value 48, sort-record words 0 and 1, descriptor value 52).
struct MDB_srt_state_type {
    int32_t descriptor_pos = 0;
    uint16_t value6 = 0;
    uint32_t value8 = 0;
    int32_t pos12 = 0;
    uint8_t bytes16[8] = {};
    int32_t pos28 = 0;
    uint8_t bytes32[8] = {};
    uint32_t value40 = 0;
    int32_t pos44 = 0;
    uint8_t bytes56[16] = {};
    uint8_t bytes72[16] = {};
    uint32_t value88 = 0;
    uint32_t values[4] = {};
};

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
    // The outer search box, and the inner box within it (the invalid box
    // when there is none): see MDB_set_srch_bbox.
    bbox_type search_box{};
    bbox_type inner_box{-1073741825, 2147483647, -1073741825, 2147483647};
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
    uint8_t label_flags = 0;  // bit 0: keep texts under option 0x200000
    // Where the label sub-file reads as erased storage (its map disk was cut
    // short): labels from there on fail at once. -1 while none was met.
    int64_t label_erased_from = -1;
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
    // More label sub-file values: the sort code page and identifier the sort
    // descriptor must match, and the index count local field 6 uses.
    uint16_t label_sort_codepage = 0;
    uint16_t label_sort_id = 0;
    uint32_t label_index_count = 0;
    // The tree sub-file; tree_open is set while it is open (a map the opener
    // serves from memory has no file).
    MDB_file_handle tree_file;
    // Further sub-files: two network, two node, the sort sub-file and one
    // more.
    MDB_file_handle net_file[2];
    MDB_file_handle nod_file[2];
    MDB_file_handle srt_file;
    MDB_file_handle extra_file;
    // The sort descriptor of the map's label code page.
    MDB_srt_state_type srt{};
    // Type lists of the tree sub-file that the type-list filter reads.
    std::vector<uint16_t> polygon_types;
    std::vector<uint32_t> ext_polygon_types;
    uint8_t polygon_level = 0;
    std::vector<uint8_t> flist_cache;
    // Coordinate bits per level and the current level.
    uint8_t level_bits[16] = {};
    uint8_t current_level = 0;
    // The point overview section and the second point-type section of the
    // tree sub-file (position, count; both 0 when absent).
    int32_t pnt_overview_pos = 0;
    uint32_t pnt_overview_count = 0;
    int32_t pnt_types2_pos = 0;
    uint32_t pnt_types2_count = 0;
    // Memory blocks of the opener: nine working blocks, two locked lookup
    // blocks and two more; each is freed when the map closes.
    TSK_mem_blk_type_struct* work_blocks[9] = {};
    TSK_mem_blk_type_struct* lookup_blocks[2] = {};
    TSK_mem_blk_type_struct* more_blocks[2] = {};
    // The page reader's unpacked way work area (the opener's own), released
    // through the opener.
    void* unpacked_way = nullptr;
    // Counters the opener caches while a map is open.
    uint32_t cached_counts[3] = {};
    // Class fields, marine field records, MET and MAR state.
    // The map's levels for choosing a resolution: the first and last level
    // numbers, bit k set when level k is present, bit k set when the map's
    // level mask leaves level k out; the resolution asked for last.
    uint8_t first_level = 0;
    uint8_t last_level = 0;
    uint16_t levels_present = 0;
    uint16_t levels_excluded = 0;
    uint32_t requested_resolution = 0;

    // What the opener keeps for the open map (the in-memory database that
    // stands in for the sub-files, for one); dropped when the map closes.
    std::shared_ptr<void> opener_map;

    MDB_work_area_type() = default;
    MDB_work_area_type(const MDB_work_area_type&) = delete;
    MDB_work_area_type& operator=(const MDB_work_area_type&) = delete;
    // Closes the map; the sub-file handles go with the members.
    ~MDB_work_area_type();

    // Opens the map of file in this work area, reusing it when the same map
    // is open. False when file has map identifier 0 (an open map is closed)
    // or the map does not open (the work area is left closed).
    bool Activate(const Velmarsh::Mdb::FileInfo& file);
};

namespace Velmarsh::Mdb {

class IMapFeatureTypeSubtypeMaskPair {
public:
    uint16_t type = 0;
    uint32_t subtype_mask = 0;
};

namespace WorkArea {
// A new work area activated on file, or empty.
std::unique_ptr<MDB_work_area_type> Activate(const FileInfo& file);
std::shared_ptr<MDB_work_area_type> ActivateShared(const FileInfo& file);
// Whether the open map's polygon type lists hold the pair's type; sets the
// work area's filter set to that one pair.
bool ContainsArea(MDB_work_area_type* area, const IMapFeatureTypeSubtypeMaskPair& pair);
// ContainsArea for water coverage (type 134, subtype 20).
bool ContainsWaterCoverage(MDB_work_area_type* area);
}  // namespace WorkArea

}  // namespace Velmarsh::Mdb

// Closes the open map of a work area: every sub-file and memory block it
// holds is released; closing twice is harmless.
void MDB_close(MDB_work_area_type* area);

// True when the work area's map identifier is non-zero and its tree sub-file
// is open.
bool MDB_open_chk(const MDB_work_area_type* area);

// The search boxes around centre (semicircles): the outer box of half size
// (MDB_calc_srch_bbox with the cosine of the centre's latitude; half size 0
// gives the point itself) and the inner box of inner half size, or the
// invalid box (MDB_invalid_bbox) when that is 0 or below.
void MDB_set_srch_bbox(MDB_work_area_type* area, scposn_type_ centre, int32_t half_size,
                       int32_t inner_half_size);

// The first area of the map that passes filter (null: every area the
// opener's walker yields): 0 with the area read, 1 for a map type that cannot
// be searched, 3 when a combined map of format letter T holds nothing the
// filter asks for; other statuses come from the opener's walker. level goes
// to the walker; aux may be null. A filter's inclusion list is used up by the
// first call that reads it.
int MDB_get_1st_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short level, MDB_aux_info_type* aux,
                              Velmarsh::Mdb::FeatureFilterInclusionType* filter);
// The next area, as MDB_get_1st_area_filtered.
int MDB_get_nxt_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short level, MDB_aux_info_type* aux,
                              Velmarsh::Mdb::FeatureFilterInclusionType* filter);
// The area at the current position.
int MDB_get_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out, unsigned short level,
                 MDB_aux_info_type* aux);
