#include "engine/mapdb/mdb/mdb_map_opener.h"

#include <algorithm>
#include <utility>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_gmap_reader.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace Velmarsh::Mdb {
namespace {

// The default table: no map opens, so every entry point fails without
// touching its outputs beyond clearing them.
int FailOpen(MDB_work_area_type* area, const FileInfo& /*file*/, unsigned char /*mask*/) {
    MDB_close(area);
    return kMdbBadArgument;
}

int FailOpenDbFile(MDB_file_handle& handle, const FileInfo& /*file*/, const char* /*extension*/,
                   int32_t* start, uint16_t* /*value*/) {
    handle.reset();
    if (start != nullptr) {
        *start = 0;
    }
    return kMdbBadArgument;
}

int FailMapInfo(MDB_work_area_type* /*area*/, FileInfo /*file*/, TileInfo* /*tile*/,
                unsigned /*room*/, uint32_t* /*offsets*/, bool /*product*/) {
    return kMdbBadArgument;
}

int FailArea(MDB_work_area_type* /*area*/, PackedArea& /*out*/, unsigned short /*level*/,
             MDB_aux_info_type* /*aux*/) {
    return kMdbBadArgument;
}

int FailFilteredArea(MDB_work_area_type* /*area*/, PackedArea& /*out*/, unsigned short /*level*/,
                     MDB_aux_info_type* /*aux*/, FeatureFilterInclusionType* /*filter*/) {
    return kMdbBadArgument;
}

int NoPointLists(MDB_work_area_type* /*area*/, uint16_t* /*list_index*/, uint16_t /*lists*/,
                 uint16_t* count, const void* /*extra*/, unsigned /*extra_flags*/) {
    if (count != nullptr) {
        *count = 0;
    }
    return kMdbNotFound;
}

int NotInFlist(MDB_work_area_type* /*area*/, const MDB_vts_type* /*set*/) { return 0; }

bool NoFilterMatch(MDB_work_area_type* /*area*/, const FeatureFilterInclusionType& /*filter*/) {
    return false;
}

FeatureListType NoFeatures(const FeatureFilterInclusionType& /*filter*/) { return {}; }

void NoFmiBits(MDB_work_area_type* /*area*/, uint16_t* mask) {
    if (mask != nullptr) {
        *mask = 0;
    }
}

bool NoLineStyle(MDB_work_area_type* /*area*/, uint32_t /*position*/, LineDrawType* /*out*/) {
    return false;
}
bool NoFillStyle(MDB_work_area_type* /*area*/, uint32_t /*position*/, AreaDrawType* /*out*/) {
    return false;
}
bool NoPointSymbol(MDB_work_area_type* /*area*/, uint32_t /*position*/, PointDrawType* /*out*/) {
    return false;
}

void ReleaseNothing(MDB_work_area_type* area) {
    if (area != nullptr) {
        area->unpacked_way = nullptr;
    }
}

int FailTimeZoneInfo(MDB_work_area_type*, uint32_t, uint32_t, bool&, int&, int&) {
    return kMdbBadArgument;
}

bool NoOwnLabels(MDB_work_area_type*, uint32_t, UNI::String&) { return false; }

void IgnoreSearchBox(MDB_work_area_type*, scposn_type_) {}

constexpr MdbMapOpener kDefaultOpener{
    FailOpen,         FailOpenDbFile, FailMapInfo,      FailArea,     FailArea,      FailArea,
    FailFilteredArea, FailArea,       FailFilteredArea, NoPointLists, NotInFlist,    NoFilterMatch,
    NoFeatures,       NoFmiBits,      NoLineStyle,      NoFillStyle,  NoPointSymbol, ReleaseNothing,
    FailTimeZoneInfo, NoOwnLabels,    IgnoreSearchBox,
};

MdbMapOpener& Current() {
    static MdbMapOpener opener = mdb_gmap_map_opener();
    return opener;
}

}  // namespace

const MdbMapOpener& mdb_default_map_opener() { return kDefaultOpener; }

const MdbMapOpener& mdb_map_opener() { return Current(); }

MdbMapOpener mdb_set_map_opener(const MdbMapOpener* table) {
    const MdbMapOpener before = Current();
    Current() = table != nullptr ? *table : mdb_gmap_map_opener();
    return before;
}

bool FeatureFilterInclusionType::DoesMapContainFilterListMatch(MDB_work_area_type* area) const {
    return mdb_map_opener().filter_list_match(area, *this);
}

int mdb_gmap_open_ext(MDB_work_area_type* area, const FileInfo& file, unsigned char mask) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    const int status = mdb_map_opener().open_ext(area, file, mask);
    if (status != kMdbSuccess) {
        // Whatever the opener left behind, a failed open leaves it closed.
        MDB_close(area);
    }
    return status;
}

int mdb_gmap_open_db_file(MDB_file_handle& handle, const FileInfo& file, const char* extension,
                          int32_t* start, uint16_t* value) {
    if (extension == nullptr) {
        return kMdbBadArgument;
    }
    return mdb_map_opener().open_db_file(handle, file, extension, start, value);
}

int mdb_gmap_get_map_info_and_properties(MDB_work_area_type* area, FileInfo file, TileInfo* tile,
                                         unsigned room, uint32_t* copyright_offsets, bool product) {
    if (area == nullptr || tile == nullptr) {
        return kMdbBadArgument;
    }
    return mdb_map_opener().get_map_info_and_properties(area, std::move(file), tile, room,
                                                        copyright_offsets, product);
}

bool GetGmapLclColorStyle(MDB_work_area_type* area, uint32_t position, LineDrawType* out) {
    return area != nullptr && out != nullptr &&
           mdb_map_opener().lcl_color_style(area, position, out);
}

bool GetGmapLclFillStyle(MDB_work_area_type* area, uint32_t position, AreaDrawType* out) {
    return area != nullptr && out != nullptr &&
           mdb_map_opener().lcl_fill_style(area, position, out);
}

bool GetGmapLclPntSymbol(MDB_work_area_type* area, uint32_t position, PointDrawType* out) {
    return area != nullptr && out != nullptr &&
           mdb_map_opener().lcl_pnt_symbol(area, position, out);
}

namespace Internal {

FeatureListType GetAreaFeaturesFromFilter(const FeatureFilterInclusionType& filter) {
    FeatureListType list = mdb_map_opener().area_features_from_filter(filter);
    // The two lists are used with their common count.
    const std::size_t count = std::min(list.types.size(), list.subtype_masks.size());
    list.types.resize(count);
    list.subtype_masks.resize(count);
    return list;
}

void SetFmiBits(MDB_work_area_type* area, uint16_t* mask) {
    if (mask == nullptr) {
        return;
    }
    *mask = 0;
    if (area != nullptr) {
        mdb_map_opener().set_fmi_bits(area, mask);
    }
}

void FreeUnpackedWayWorkArea(MDB_work_area_type* area) {
    if (area != nullptr && area->unpacked_way != nullptr) {
        mdb_map_opener().release(area);
        area->unpacked_way = nullptr;
    }
}

}  // namespace Internal
}  // namespace Velmarsh::Mdb

using Velmarsh::Mdb::mdb_map_opener;

int mdb_get_1st_gmap_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                          unsigned short level, MDB_aux_info_type* aux) {
    return area == nullptr ? kMdbBadArgument
                           : mdb_map_opener().get_1st_gmap_area(area, out, level, aux);
}

int mdb_get_nxt_gmap_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                          unsigned short level, MDB_aux_info_type* aux) {
    return area == nullptr ? kMdbBadArgument
                           : mdb_map_opener().get_nxt_gmap_area(area, out, level, aux);
}

int mdb_get_gmap_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                      unsigned short level, MDB_aux_info_type* aux) {
    return area == nullptr ? kMdbBadArgument
                           : mdb_map_opener().get_gmap_area(area, out, level, aux);
}

int mdb_get_1st_gmap_mf_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                             unsigned short level, MDB_aux_info_type* aux,
                             Velmarsh::Mdb::FeatureFilterInclusionType* filter) {
    return area == nullptr ? kMdbBadArgument
                           : mdb_map_opener().get_1st_gmap_mf_area(area, out, level, aux, filter);
}

int mdb_get_nxt_gmap_mf_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                             unsigned short level, MDB_aux_info_type* aux) {
    return area == nullptr ? kMdbBadArgument
                           : mdb_map_opener().get_nxt_gmap_mf_area(area, out, level, aux);
}

int mdb_get_gmap_mf_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                         unsigned short level, MDB_aux_info_type* aux,
                         Velmarsh::Mdb::FeatureFilterInclusionType* filter) {
    return area == nullptr ? kMdbBadArgument
                           : mdb_map_opener().get_gmap_mf_area(area, out, level, aux, filter);
}

int mdb_gmap_get_pnt_flist(MDB_work_area_type* area, uint16_t* list_index, uint16_t lists,
                           uint16_t* count, const void* extra, unsigned extra_flags) {
    if (count != nullptr) {
        *count = 0;
    }
    if (area == nullptr || count == nullptr) {
        return kMdbBadArgument;
    }
    return mdb_map_opener().get_pnt_flist(area, list_index, lists, count, extra, extra_flags);
}

int mdb_filter_in_flist(MDB_work_area_type* area, const MDB_vts_type* set) {
    return area == nullptr || set == nullptr ? 0 : mdb_map_opener().filter_in_flist(area, set);
}
