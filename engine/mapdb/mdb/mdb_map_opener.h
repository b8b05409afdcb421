#pragma once
// The map opener: how a work area opens a map, reads its map information,
// walks its areas, lists its point types and reads its local styles. Its
// entry points go through one replaceable table; the table in use at start
// is the opener of maps of separate sub-files (mdb_gmap_reader.h). Tests may
// install a table of their own that fills the work area, and build one on
// the table that fails everything (non-zero status, work area left closed,
// empty lists, false).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/platform/cnv/utl_posn_types.h"

struct MDB_aux_info_type;
struct MDB_vts_type;
struct MDB_work_area_type;

namespace UNI {
class String;
}

namespace Velmarsh::Mdb {

class PackedArea;
struct FileInfo;
struct TileInfo;

// The local line, area and point styles of a map.
struct LineDrawType {
    uint8_t color = 0;
    uint8_t style = 0;
};
struct AreaDrawType {
    uint8_t bytes[4] = {};
};
struct PointDrawType {
    uint32_t symbol = 0;
};

// The type lists a feature filter stands for: types, their subtype masks
// (same count) and whether they are the types to drop.
struct FeatureListType {
    std::vector<uint16_t> types;
    std::vector<uint32_t> subtype_masks;
    bool exclude = false;
};

// A feature filter: the feature codes asked for and an optional predicate
// that accepts or rejects each area found.
class FeatureFilterInclusionType {
public:
    using Predicate = std::function<bool(MDB_work_area_type*, PackedArea&, MDB_aux_info_type*&)>;

    std::vector<uint32_t> inclusion;
    Predicate predicate;

    // Whether the open map holds anything the inclusion list asks for.
    bool DoesMapContainFilterListMatch(MDB_work_area_type* area) const;
};

// The opener's entry points. Every member is set in a table in use.
struct MdbMapOpener {
    // Opens the map in the work area (a map open before is closed first);
    // mask: bit 0 the feature sub-file, bit 1 the label sub-file, 255 all.
    int (*open_ext)(MDB_work_area_type* area, const FileInfo& file, unsigned char mask);
    // Opens the named sub-file (".MAR", ".MET") inside the map's combined
    // file: 0, 1 when there is none (start 0), else an error.
    int (*open_db_file)(MDB_file_handle& handle, const FileInfo& file, const char* extension,
                        int32_t* start, uint16_t* value);
    // Fills the tile record and up to room copyright label offsets.
    int (*get_map_info_and_properties)(MDB_work_area_type* area, FileInfo file, TileInfo* tile,
                                       unsigned room, uint32_t* copyright_offsets, bool product);
    // Area walkers of a map of separate sub-files (map_type 0).
    int (*get_1st_gmap_area)(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                             MDB_aux_info_type* aux);
    int (*get_nxt_gmap_area)(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                             MDB_aux_info_type* aux);
    int (*get_gmap_area)(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                         MDB_aux_info_type* aux);
    // Area walkers of a combined map (map_type 1).
    int (*get_1st_gmap_mf_area)(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                                MDB_aux_info_type* aux, FeatureFilterInclusionType* filter);
    int (*get_nxt_gmap_mf_area)(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                                MDB_aux_info_type* aux);
    int (*get_gmap_mf_area)(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                            MDB_aux_info_type* aux, FeatureFilterInclusionType* filter);
    // Point lists of the types in the work area's filter set: 0 or 2 with
    // *count above 0 when found, 0 or 3 with *count 0 when none.
    int (*get_pnt_flist)(MDB_work_area_type* area, uint16_t* list_index, uint16_t lists,
                         uint16_t* count, const void* extra, unsigned extra_flags);
    // Whether the map's polygon type lists hold a type of the set.
    int (*filter_in_flist)(MDB_work_area_type* area, const MDB_vts_type* set);
    // Whether the map holds anything the filter's inclusion list asks for.
    bool (*filter_list_match)(MDB_work_area_type* area, const FeatureFilterInclusionType& filter);
    // The type lists a filter's inclusion list stands for.
    FeatureListType (*area_features_from_filter)(const FeatureFilterInclusionType& filter);
    // Bit k of *mask: the map holds a point of find-menu category k.
    void (*set_fmi_bits)(MDB_work_area_type* area, uint16_t* mask);
    // Local styles at a local-field position.
    bool (*lcl_color_style)(MDB_work_area_type* area, uint32_t position, LineDrawType* out);
    bool (*lcl_fill_style)(MDB_work_area_type* area, uint32_t position, AreaDrawType* out);
    bool (*lcl_pnt_symbol)(MDB_work_area_type* area, uint32_t position, PointDrawType* out);
    // Releases what the opener keeps in the work area (its page reader's
    // unpacked way work area among it); called by MDB_close.
    void (*release)(MDB_work_area_type* area);
    // The time-zone record of the open map: whether it applies at `seconds`
    // (since 1989-12-31 00:00:00 UTC) and its standard and daylight offsets
    // in minutes; 0, kMdbNotFound for an unknown record, else an error.
    int (*time_zone_info)(MDB_work_area_type* area, uint32_t record, uint32_t seconds,
                          bool& applies, int& standard_minutes, int& daylight_minutes);
    // True, with text set (empty for a missing label), when the opener
    // answers the map's labels itself; false leaves them to the label
    // sub-file's reader.
    bool (*read_label)(MDB_work_area_type* area, uint32_t label_offset, UNI::String& text);
    // Told the centre of each search box set in the work area.
    void (*search_box_set)(MDB_work_area_type* area, scposn_type_ centre);
};

// The table that fails everything.
const MdbMapOpener& mdb_default_map_opener();
// The table in use; the engine's opener (mdb_gmap_map_opener) until another
// is installed.
const MdbMapOpener& mdb_map_opener();
// Installs table (the engine's opener when null) and returns the one in use
// before. Not locked: install on the start-up path or in a test.
MdbMapOpener mdb_set_map_opener(const MdbMapOpener* table);

// The entry points, through the table in use.
int mdb_gmap_open_ext(MDB_work_area_type* area, const FileInfo& file, unsigned char mask);
int mdb_gmap_open_db_file(MDB_file_handle& handle, const FileInfo& file, const char* extension,
                          int32_t* start, uint16_t* value);
int mdb_gmap_get_map_info_and_properties(MDB_work_area_type* area, FileInfo file, TileInfo* tile,
                                         unsigned room, uint32_t* copyright_offsets, bool product);
bool GetGmapLclColorStyle(MDB_work_area_type* area, uint32_t position, LineDrawType* out);
bool GetGmapLclFillStyle(MDB_work_area_type* area, uint32_t position, AreaDrawType* out);
bool GetGmapLclPntSymbol(MDB_work_area_type* area, uint32_t position, PointDrawType* out);

namespace Internal {
FeatureListType GetAreaFeaturesFromFilter(const FeatureFilterInclusionType& filter);
void SetFmiBits(MDB_work_area_type* area, uint16_t* mask);
// Releases the page reader's unpacked way work area; a null one is skipped.
void FreeUnpackedWayWorkArea(MDB_work_area_type* area);
}  // namespace Internal

}  // namespace Velmarsh::Mdb

int mdb_get_1st_gmap_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                          unsigned short level, MDB_aux_info_type* aux);
int mdb_get_nxt_gmap_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                          unsigned short level, MDB_aux_info_type* aux);
int mdb_get_gmap_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                      unsigned short level, MDB_aux_info_type* aux);
int mdb_get_1st_gmap_mf_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                             unsigned short level, MDB_aux_info_type* aux,
                             Velmarsh::Mdb::FeatureFilterInclusionType* filter);
int mdb_get_nxt_gmap_mf_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                             unsigned short level, MDB_aux_info_type* aux);
int mdb_get_gmap_mf_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                         unsigned short level, MDB_aux_info_type* aux,
                         Velmarsh::Mdb::FeatureFilterInclusionType* filter);
int mdb_gmap_get_pnt_flist(MDB_work_area_type* area, uint16_t* list_index, uint16_t lists,
                           uint16_t* count, const void* extra = nullptr, unsigned extra_flags = 0);
// The point lists of the work area's visible-type set: mdb_gmap_get_pnt_flist
// under the file layer's name.
inline int mdb_get_pnt_flist(MDB_work_area_type* area, uint16_t* list_index, uint16_t lists,
                             uint16_t* count, const void* extra = nullptr,
                             unsigned extra_flags = 0) {
    return mdb_gmap_get_pnt_flist(area, list_index, lists, count, extra, extra_flags);
}
int mdb_filter_in_flist(MDB_work_area_type* area, const MDB_vts_type* set);
