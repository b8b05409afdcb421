#include "engine/mapdb/mdb/mdb_work_area.h"

#include <algorithm>
#include <limits>

#include "engine/mapdb/mdb/mdb_map_database_for_tests.h"
#include "engine/platform/os/tsk.h"

namespace {

constexpr int64_t kQuarterTurn = int64_t{1} << 30;  // 90 degrees

// A longitude arc from west eastwards over width semicircles.
struct LonArc {
    uint32_t west;
    uint32_t width;
    bool Contains(uint32_t lon) const { return lon - west <= width; }
};

LonArc ArcOf(int32_t west, int32_t east) {
    if (east == std::numeric_limits<int32_t>::min()) {
        east = std::numeric_limits<int32_t>::max();
    }
    return LonArc{static_cast<uint32_t>(west),
                  static_cast<uint32_t>(east) - static_cast<uint32_t>(west)};
}

bool ArcsMeet(const LonArc& a, const LonArc& b) { return a.Contains(b.west) || b.Contains(a.west); }

bool AreaMeetsBox(const Velmarsh::Mdb::MapAreaForTests& area, const bbox_type& box) {
    if (area.points.empty()) {
        return false;
    }
    const auto [south, north] = std::minmax_element(
        area.points.begin(), area.points.end(),
        [](const scposn_type_& a, const scposn_type_& b) { return a.lat < b.lat; });
    if (south->lat > box.north || north->lat < box.south) {
        return false;
    }
    return ArcsMeet(ArcOf(area.bbox_west, area.bbox_east), ArcOf(box.west, box.east));
}

// Serves the areas of the in-memory database from region `from` on.
int FindArea(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out, uint32_t from) {
    if (area == nullptr || !area->tree_open || area->test_map == nullptr ||
        (area->open_subfiles & kMdbOpenRegionFile) == 0) {
        return kMdbBadArgument;
    }
    const auto& areas = area->test_map->areas;
    for (std::size_t i = from; i < areas.size(); ++i) {
        const Velmarsh::Mdb::MapAreaForTests& candidate = areas[i];
        if (!MDB_vts_contains(&area->filter_set, candidate.type, candidate.subtype) ||
            !AreaMeetsBox(candidate, area->search_box)) {
            continue;
        }
        out.points = candidate.points;
        out.bbox_west = candidate.bbox_west;
        out.bbox_east = candidate.bbox_east;
        out.time_zone_ref = candidate.time_zone_ref;
        out.label = candidate.label;
        area->current_region = static_cast<uint32_t>(i);
        ++area->test_map->area_reads;
        return kMdbSuccess;
    }
    area->current_region = static_cast<uint32_t>(areas.size());
    return kMdbNotFound;
}

bbox_type BoxAround(scposn_type_ point, int32_t radius) {
    const int64_t r = std::max<int32_t>(radius, 0);
    bbox_type box{};
    box.south = static_cast<int32_t>(std::max(int64_t{point.lat} - r, -kQuarterTurn));
    box.north = static_cast<int32_t>(std::min(int64_t{point.lat} + r, kQuarterTurn));
    box.west = static_cast<int32_t>(static_cast<uint32_t>(point.lon) - static_cast<uint32_t>(r));
    box.east = static_cast<int32_t>(static_cast<uint32_t>(point.lon) + static_cast<uint32_t>(r));
    return box;
}

}  // namespace

namespace Velmarsh::Mdb {

int mdb_gmap_open_ext(MDB_work_area_type* area, const FileInfo& file, unsigned char flags) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    MDB_close(area);
    *area = MDB_work_area_type{};
    area->base_path = file.path;

    // Without the reader proper only a database installed for tests opens.
    std::shared_ptr<InMemoryMapForTests> map = FindMapDatabaseForTests(file.path);
    if (map == nullptr) {
        return kMdbBadArgument;
    }
    map->last_open_flags = flags;
    area->test_map = std::move(map);
    area->tree_open = true;
    area->open_subfiles = flags & (kMdbOpenRegionFile | kMdbOpenLabelFile);
    area->map_id = file.map_id != 0 ? file.map_id : 1;
    return kMdbSuccess;
}

}  // namespace Velmarsh::Mdb

void MDB_close(MDB_work_area_type* area) {
    if (area == nullptr) {
        return;
    }
    area->map_id = 0;
    area->open_subfiles = 0;
    area->tree_open = false;
    area->test_map.reset();
    for (int k = 0; k < 4; ++k) {
        TSK_mem_free(&area->huffman_cache[k]);
        area->huffman_pending[k] = false;
    }
    area->feature_file.reset();
    area->label_file.reset();
    area->dictionary.clear();
}

void MDB_set_srch_bbox(MDB_work_area_type* area, scposn_type_ point, int32_t radius,
                       int32_t outer_radius) {
    if (area == nullptr) {
        return;
    }
    area->search_box = BoxAround(point, radius);
    area->has_outer_box = outer_radius > 0;
    area->outer_box = area->has_outer_box ? BoxAround(point, outer_radius) : bbox_type{};
    if (area->test_map != nullptr) {
        area->test_map->last_search_point = point;
    }
}

int MDB_get_1st_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short /*limit*/, MDB_aux_info_type* /*aux*/,
                              Velmarsh::Mdb::FeatureFilterInclusionType* /*filter*/) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    return FindArea(area, out, area->current_region);
}

int MDB_get_nxt_area_filtered(MDB_work_area_type* area, Velmarsh::Mdb::PackedArea& out,
                              unsigned short /*limit*/, MDB_aux_info_type* /*aux*/,
                              Velmarsh::Mdb::FeatureFilterInclusionType* /*filter*/) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    // Past the last region there is nothing left; the +1 must not wrap.
    if (area->current_region == std::numeric_limits<uint32_t>::max()) {
        return kMdbNotFound;
    }
    return FindArea(area, out, area->current_region + 1);
}
