/*
 * Opens, searches and closes one map through its work area. Activate opens a map or reuses the one
 * already open, and MDB_close undoes everything, also from the destructor. Area searches choose a
 * walker by map type; for separate sub-files a filter's list becomes the work area's filter_set
 * and its predicate is then tried on each fetched area. That set outlives the call that built it,
 * so a search's first call must come before its next calls.
 */
#include "engine/mapdb/mdb/mdb_work_area.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/mapdb/mdb/mdb_geometry.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_nearest_area.h"
#include "engine/platform/mth/mth_fixed.h"
#include "engine/platform/os/tsk.h"

namespace {

constexpr uint16_t kMapTypeSeparate = 0;
constexpr uint16_t kMapTypeCombined = 1;
// Water coverage: an area type with subtype 20.
constexpr uint16_t kWaterCoverageType = 134;
constexpr uint32_t kWaterCoverageSubtypes = 0x100000u;

// Turns a filter's inclusion list into the work area's filter set once: the
// list is emptied, so later searches with the same filter keep the set.
void SetUpLegacyFilter(MDB_work_area_type* area,
                       Velmarsh::Mdb::FeatureFilterInclusionType* filter) {
    const Velmarsh::Mdb::FeatureListType list =
        Velmarsh::Mdb::Internal::GetAreaFeaturesFromFilter(*filter);
    // The count comes from the types alone, so a mask list that is not null must be at least as
    // long.
    MDB_vts_init(&area->filter_set, list.types.data(), list.subtype_masks.data(),
                 static_cast<unsigned>(list.types.size()));
    // This must follow MDB_vts_init, which resets include to 1.
    if (list.exclude) {
        area->filter_set.include = 0;
    }
    filter->inclusion.clear();
}

bool HasInclusionList(const Velmarsh::Mdb::FeatureFilterInclusionType* filter) {
    return filter != nullptr && !filter->inclusion.empty();
}

// Fetches areas of a map of separate sub-files with fetch until the filter's
// predicate accepts one (a filter without one accepts the first).
template <typename Fetch>
int WalkUntilAccepted(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                      MDB_aux_info_type* aux, Velmarsh::Mdb::FeatureFilterInclusionType* filter,
                      unsigned short level, Fetch first) {
    // The passed call fetches only the first candidate, so starting and continuing a search share
    // this loop. A status other than success ends the walk and goes back to the caller unchanged.
    int status = first(area, out, level, aux);
    while (status == kMdbSuccess) {
        if (!filter->predicate || filter->predicate(area, out, aux)) {
            return kMdbSuccess;
        }
        status = mdb_get_nxt_gmap_area(area, out, level, aux);
    }
    return status;
}

}  // namespace

MDB_work_area_type::~MDB_work_area_type() { MDB_close(this); }

bool MDB_work_area_type::Activate(const Velmarsh::Mdb::FileInfo& file) {
    if (file.map_id == 0) {
        MDB_close(this);
        return false;
    }
    // Reuse depends on the identifier alone. A different open map is closed first so that none of
    // its handles or blocks carry over.
    if (MDB_open_chk(this)) {
        if (map_id == file.map_id) {
            return true;
        }
        MDB_close(this);
    }
    if (Velmarsh::Mdb::mdb_gmap_open_ext(this, file, kMdbOpenAllFiles) != kMdbSuccess) {
        return false;
    }
    // Older maps carry a small number of their own; the caller's identifier
    // names the map uniquely.
    if (map_id < 0x100000u) {
        // The reuse test above compares with the caller's identifier, so without this an older map
        // would be closed and opened again on each call.
        map_id = file.map_id;
    }
    return true;
}

namespace Velmarsh::Mdb::WorkArea {

std::unique_ptr<MDB_work_area_type> Activate(const FileInfo& file) {
    auto area = std::make_unique<MDB_work_area_type>();
    if (!area->Activate(file)) {
        // Destroying the work area runs MDB_close, so whatever a failed opening left behind is
        // released and the caller gets an empty pointer.
        area.reset();
    }
    return area;
}

std::shared_ptr<MDB_work_area_type> ActivateShared(const FileInfo& file) {
    auto area = std::make_shared<MDB_work_area_type>();
    if (!area->Activate(file)) {
        area.reset();
    }
    return area;
}

bool ContainsArea(MDB_work_area_type* area, const IMapFeatureTypeSubtypeMaskPair& pair) {
    if (area == nullptr) {
        return false;
    }
    // This replaces any set an earlier search left in the work area, so a filtered walk under way
    // must not be continued after it.
    MDB_vts_init(&area->filter_set, &pair.type, &pair.subtype_mask, 1);
    area->filter_set.include = 1;
    return mdb_filter_in_flist(area, &area->filter_set) != 0;
}

bool ContainsWaterCoverage(MDB_work_area_type* area) {
    static const IMapFeatureTypeSubtypeMaskPair kWater{kWaterCoverageType, kWaterCoverageSubtypes};
    return ContainsArea(area, kWater);
}

}  // namespace Velmarsh::Mdb::WorkArea

// Each member is released or reset by itself, so this also works on a work area that is only
// partly open. The header values, such as positions and lengths, are not cleared.
void MDB_close(MDB_work_area_type* area) {
    if (area == nullptr) {
        return;
    }
    area->map_id = 0;
    // The loop variable is a reference so that TSK_mem_free receives the address of the member
    // itself and not of a copy.
    for (TSK_mem_blk_type_struct*& block : area->work_blocks) {
        TSK_mem_free(&block);
    }
    area->feature_file.reset();
    area->label_file.reset();
    for (MDB_file_handle& handle : area->net_file) {
        handle.reset();
    }
    for (MDB_file_handle& handle : area->nod_file) {
        handle.reset();
    }
    area->srt_file.reset();
    area->extra_file.reset();
    for (int k = 0; k < 4; ++k) {
        TSK_mem_free(&area->huffman_cache[k]);
        area->huffman_pending[k] = false;
    }
    for (TSK_mem_blk_type_struct*& block : area->lookup_blocks) {
        // These blocks stay locked while the map is open and are unlocked before being freed. Only
        // the unlock is kept from null entries.
        if (block != nullptr) {
            TSK_mem_unlock(block);
        }
        TSK_mem_free(&block);
    }
    for (TSK_mem_blk_type_struct*& block : area->more_blocks) {
        TSK_mem_free(&block);
    }
    // Released through the opener, and so before opener_map, which holds what the opener keeps for
    // this map, is dropped.
    Velmarsh::Mdb::Internal::FreeUnpackedWayWorkArea(area);
    std::fill(std::begin(area->cached_counts), std::end(area->cached_counts), 0u);
    area->dictionary.clear();
    area->open_subfiles = 0;
    area->opener_map.reset();
    area->tree_file.reset();
    area->tree_open = false;
}

bool MDB_open_chk(const MDB_work_area_type* area) {
    // Either sign of an open tree is enough, since a map served from memory sets tree_open but has
    // no file.
    return area != nullptr && area->map_id != 0 && (area->tree_open || area->tree_file != nullptr);
}

// The cosine is computed as the sine of the latitude plus a quarter turn, 0x40000000 in
// semicircles. At 45 degrees, 0x20000000, the sum is 0x60000000, or 135 degrees, which has the
// same sine. The sum is unsigned so that it can pass the int32 range.
void MDB_set_srch_bbox(MDB_work_area_type* area, scposn_type_ centre, int32_t half_size,
                       int32_t inner_half_size) {
    if (area == nullptr) {
        return;
    }
    // The cosine of the latitude, as a Q1.31 factor; never 0.
    int32_t cosine =
        MTH_fixd_sin_s32(static_cast<int32_t>(static_cast<uint32_t>(centre.lat) + 0x40000000u));
    // At a latitude of 90 degrees the sum is a half turn, whose sine is 0; the smallest positive
    // factor takes its place.
    if (cosine == 0) {
        cosine = 1;
    }
    MDB_calc_srch_bbox(&centre, half_size, cosine, &area->search_box);
    if (inner_half_size >= 1) {
        MDB_calc_srch_bbox(&centre, inner_half_size, cosine, &area->inner_box);
    } else {
        area->inner_box = MDB_invalid_bbox;
    }
    // The opener is told last, when both boxes are already in the work area.
    Velmarsh::Mdb::mdb_map_opener().search_box_set(area, centre);
}

int MDB_get_1st_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short level, MDB_aux_info_type* aux,
                              Velmarsh::Mdb::FeatureFilterInclusionType* filter) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    if (area->map_type == kMapTypeCombined) {
        if (HasInclusionList(filter)) {
            if (area->format_letter == kMdbFormatLetterT) {
                // For this format the filter is put to the map's type lists before any area is
                // read, and its inclusion list is not emptied here.
                if (!filter->DoesMapContainFilterListMatch(area)) {
                    return kMdbNotFound;
                }
            } else {
                SetUpLegacyFilter(area, filter);
            }
        }
        return mdb_get_1st_gmap_mf_area(area, out, level, aux, filter);
    }
    if (area->map_type != kMapTypeSeparate) {
        return kMdbBadArgument;
    }
    // This case must come first, since the code below and WalkUntilAccepted read the filter
    // without a null check.
    if (filter == nullptr) {
        return mdb_get_1st_gmap_area(area, out, level, aux);
    }
    if (HasInclusionList(filter)) {
        SetUpLegacyFilter(area, filter);
    }
    return WalkUntilAccepted(area, out, aux, filter, level, mdb_get_1st_gmap_area);
}

int MDB_get_nxt_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short level, MDB_aux_info_type* aux,
                              Velmarsh::Mdb::FeatureFilterInclusionType* filter) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    if (area->map_type == kMapTypeCombined) {
        // The filter is not used here; for combined maps the first call hands it to the walker.
        return mdb_get_nxt_gmap_mf_area(area, out, level, aux);
    }
    if (area->map_type != kMapTypeSeparate) {
        return kMdbBadArgument;
    }
    if (filter == nullptr) {
        return mdb_get_nxt_gmap_area(area, out, level, aux);
    }
    // The inclusion list is not read here. Types are still restricted by the filter_set from the
    // first call, while the predicate is tried again on each area.
    return WalkUntilAccepted(area, out, aux, filter, level, mdb_get_nxt_gmap_area);
}

int MDB_get_area(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out, unsigned short level,
                 MDB_aux_info_type* aux) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    if (area->map_type == kMapTypeCombined) {
        // The null argument is the filter: the area at the current position is read without one.
        return mdb_get_gmap_mf_area(area, out, level, aux, nullptr);
    }
    if (area->map_type == kMapTypeSeparate) {
        return mdb_get_gmap_area(area, out, level, aux);
    }
    return kMdbBadArgument;
}
