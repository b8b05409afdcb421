/*
 * Serves maps held in memory through the function table that the reader calls for any map. Maps
 * are registered by base path under a lock; Open looks one up, copies its header values into the
 * work area and leaves a shared pointer there, through which the other calls reach the map. An
 * area walk is steered by the work area's current region, filter set and search box. Installing a
 * map makes this opener the process-wide one, and removing the maps restores the default. The maps
 * also record what was asked of them, such as open flags and area reads, for tests to check.
 */
#include "engine/mapdb/tests/support/mdb_map_database_for_tests.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

#include "engine/mapdb/mdb/map_feature.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/storage/cache/kld_ifile.h"

namespace Velmarsh::Mdb {
namespace {

// Guards the registry only, not the contents of the maps in it. Like the registry, it is built on
// first use, so it does not depend on the order in which static objects are initialised.
std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::shared_ptr<InMemoryMapForTests>>& Registry() {
    static std::map<std::string, std::shared_ptr<InMemoryMapForTests>> registry;
    return registry;
}

// A read-only file over a copy of a sub-file's container bytes.
class BytesFile : public KLD::FileSystem::IFile {
public:
    // Owning the bytes gives each opened handle its own position and keeps it valid if the map is
    // changed or removed.
    explicit BytesFile(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    bool IsReadable() const override { return true; }
    bool IsWritable() const override { return false; }
    bool Close() override { return true; }
    long long Read(void* buffer, long long count) override {
        if (count < 0) {
            return -1;
        }
        // Negative when an earlier seek went past the end. With 10 bytes, position 12 and a count
        // of 4, min gives -2 and max makes it 0, so nothing is copied and the position stays.
        const long long left = static_cast<long long>(mBytes.size()) - mPosition;
        const long long n = std::max(0LL, std::min(count, left));
        if (n > 0) {
            std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(n));
        }
        mPosition += n;
        return n;
    }
    long long Write(void* /*buffer*/, long long /*count*/) override { return -1; }
    long long Seek(long long offset, SeekType whence) override {
        // Stays -1 for an unknown origin, which the check below rejects together with targets
        // before the start. A target past the end is accepted.
        long long base = -1;
        if (whence == kSeekStart) {
            base = 0;
        } else if (whence == kSeekCurrent) {
            base = mPosition;
        } else if (whence == kSeekEnd) {
            base = static_cast<long long>(mBytes.size());
        }
        if (base < 0 || base + offset < 0) {
            return -1;
        }
        mPosition = base + offset;
        return mPosition;
    }
    long long Tell() override { return mPosition; }
    std::string GetErrorString() const override { return {}; }

private:
    std::vector<uint8_t> mBytes;
    long long mPosition = 0;
};

// Whether the in-memory area lies (in part) in the work area's search box.
struct LonArc {
    uint32_t west;
    uint32_t width;
    // The unsigned difference wraps, so an arc across the 180 degree meridian needs no special
    // case. With west 0x7FFFFFF0 and width 0x20, longitude 0x80000000 gives 0x10 and is inside;
    // longitude 0 gives 0x80000010 and is outside.
    bool Contains(uint32_t lon) const { return lon - west <= width; }
};

LonArc ArcOf(int32_t west, int32_t east) {
    // Both extreme values lie at the 180 degree meridian. With west at the minimum too, the width
    // becomes 0xFFFFFFFF, the full circle, where the unchanged east edge would give 0.
    if (east == std::numeric_limits<int32_t>::min()) {
        east = std::numeric_limits<int32_t>::max();
    }
    return LonArc{static_cast<uint32_t>(west),
                  static_cast<uint32_t>(east) - static_cast<uint32_t>(west)};
}

// Compares extents, not shapes: an area whose bounding box touches the search box counts even if
// its outline stays outside. Touching edges count as meeting.
bool AreaMeetsBox(const MapAreaForTests& area, const bbox_type& box) {
    if (area.points.empty()) {
        return false;
    }
    const auto [south, north] = std::minmax_element(
        area.points.begin(), area.points.end(),
        [](const scposn_type_& a, const scposn_type_& b) { return a.lat < b.lat; });
    if (south->lat > box.north || north->lat < box.south) {
        return false;
    }
    const LonArc a = ArcOf(area.bbox_west, area.bbox_east);
    const LonArc b = ArcOf(box.west, box.east);
    // Two arcs overlap exactly when one of them holds the other's west end. Both ways are needed,
    // since either arc may begin inside the other.
    return a.Contains(b.west) || b.Contains(a.west);
}

// The database a work area was opened on; none for a work area the opener
// did not open.
InMemoryMapForTests* MapOf(const MDB_work_area_type* area) {
    // The cast is unchecked, so it holds only while opener_map is what Open stored there.
    return area != nullptr ? static_cast<InMemoryMapForTests*>(area->opener_map.get()) : nullptr;
}

bool Serves(const MDB_work_area_type* area) {
    return area != nullptr && area->tree_open && MapOf(area) != nullptr;
}

// The first area from region `from` on that passes the filter set and meets
// the search box.
int FindArea(MDB_work_area_type* area, PackedArea& out, uint32_t from) {
    // Areas can be read only if the region file was among the sub-files asked for at open time.
    if (!Serves(area) || (area->open_subfiles & kMdbOpenRegionFile) == 0) {
        return kMdbBadArgument;
    }
    const auto& areas = MapOf(area)->areas;
    for (std::size_t i = from; i < areas.size(); ++i) {
        const MapAreaForTests& candidate = areas[i];
        if (!MDB_vts_contains(&area->filter_set, candidate.type, candidate.subtype) ||
            !AreaMeetsBox(candidate, area->search_box)) {
            continue;
        }
        out.points = candidate.points;
        out.bbox_west = candidate.bbox_west;
        out.bbox_east = candidate.bbox_east;
        out.time_zone_ref = candidate.time_zone_ref;
        out.label = candidate.label;
        // Remembers where the walk stands. With types 1, 2, 1 and a filter on type 1, the first
        // call stops at region 0, the next starts at 1, skips it and stops at 2, and a third
        // starts at 3 and finds nothing.
        area->current_region = static_cast<uint32_t>(i);
        ++MapOf(area)->area_reads;
        return kMdbSuccess;
    }
    // Parked behind the last region, so further calls also answer "not found" until the region is
    // set back.
    area->current_region = static_cast<uint32_t>(areas.size());
    return kMdbNotFound;
}

// Starts at the current region, which Open sets to 0, and not at region 0 itself. On an area
// already found it finds the same one again, which is why CurrentArea can use it.
int FirstArea(MDB_work_area_type* area, PackedArea& out, unsigned short /*level*/,
              MDB_aux_info_type* /*aux*/) {
    return area == nullptr ? kMdbBadArgument : FindArea(area, out, area->current_region);
}

int NextArea(MDB_work_area_type* area, PackedArea& out, unsigned short /*level*/,
             MDB_aux_info_type* /*aux*/) {
    if (area == nullptr) {
        return kMdbBadArgument;
    }
    // Past the last region there is nothing left; the +1 must not wrap.
    if (area->current_region == std::numeric_limits<uint32_t>::max()) {
        return kMdbNotFound;
    }
    return FindArea(area, out, area->current_region + 1);
}

int CurrentArea(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                MDB_aux_info_type* aux) {
    return FirstArea(area, out, level, aux);
}

// The filter argument is not consulted; the work area's own filter set and search box decide.
// Predicates and inclusion lists are left to the caller.
int FirstAreaFiltered(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                      MDB_aux_info_type* aux, FeatureFilterInclusionType* /*filter*/) {
    return FirstArea(area, out, level, aux);
}

int CurrentAreaFiltered(MDB_work_area_type* area, PackedArea& out, unsigned short level,
                        MDB_aux_info_type* aux, FeatureFilterInclusionType* /*filter*/) {
    return CurrentArea(area, out, level, aux);
}

int Open(MDB_work_area_type* area, const FileInfo& file, unsigned char mask) {
    // Closing first means that a failed lookup leaves the area closed, with nothing of the former
    // map in use.
    MDB_close(area);
    area->base_path = file.path;
    std::shared_ptr<InMemoryMapForTests> map = FindMapDatabaseForTests(file.path);
    if (map == nullptr) {
        return kMdbBadArgument;
    }
    map->last_open_flags = mask;
    area->tree_open = true;
    area->open_subfiles = mask & (kMdbOpenRegionFile | kMdbOpenLabelFile);
    // The database's own id wins, then the file's, then 1, so an open area does not carry id 0.
    area->map_id = map->map_id != 0 ? map->map_id : (file.map_id != 0 ? file.map_id : 1);
    area->map_type = map->map_type;
    area->format_letter = map->format_letter;
    area->current_region = 0;
    area->first_region = 0;
    area->pnt_overview_pos = map->pnt_overview_pos;
    area->pnt_overview_count = map->pnt_overview_count;
    area->pnt_types2_pos = map->pnt_types2_pos;
    area->pnt_types2_count = map->pnt_types2_count;
    area->tide_section_len = map->tide_section_len;
    area->label_codepage = map->label_codepage;
    // A copy, like the header values above: later edits to the database reach this area only after
    // a reopen. Areas, point types, labels and time zones are read from the map on each call.
    area->polygon_types = map->polygon_types;
    // Comes last because the lines above still read through the pointer. The work area now shares
    // ownership, so the map outlives its removal from the registry.
    area->opener_map = std::move(map);
    return kMdbSuccess;
}

int OpenDbFile(MDB_file_handle& handle, const FileInfo& file, const char* extension, int32_t* start,
               uint16_t* value) {
    // Outputs are reset before the lookups, so a failure leaves a null handle and zeros, not
    // values of an earlier call.
    handle.reset();
    if (start != nullptr) {
        *start = 0;
    }
    if (value != nullptr) {
        *value = 0;
    }
    const std::shared_ptr<InMemoryMapForTests> map = FindMapDatabaseForTests(file.path);
    if (map == nullptr) {
        return kMdbBadArgument;
    }
    const auto it = map->db_files.find(extension);
    if (it == map->db_files.end()) {
        return kMdbBadArgument;
    }
    handle = std::make_shared<BytesFile>(it->second.bytes);
    if (start != nullptr) {
        *start = it->second.start;
    }
    return kMdbSuccess;
}

int MapInfo(MDB_work_area_type* area, FileInfo /*file*/, TileInfo* tile, unsigned room,
            uint32_t* offsets, bool /*product*/) {
    if (!Serves(area)) {
        return kMdbBadArgument;
    }
    const InMemoryMapForTests& map = *MapOf(area);
    // Lets a test force a result; it is returned before the tile or the offsets are touched.
    if (map.info_status != 0) {
        return map.info_status;
    }
    // Assigns only the base part of the record; the fields that TileInfo adds keep the caller's
    // values.
    static_cast<MDB_map_info_type&>(*tile) = map.info;
    if (offsets != nullptr) {
        // Slots without an offset read as 0. With room for 4 and 2 offsets the last two are 0;
        // offsets beyond the room are dropped.
        std::fill(offsets, offsets + room, 0u);
        const std::size_t n = std::min<std::size_t>(room, map.copyright_offsets.size());
        std::copy_n(map.copyright_offsets.begin(), n, offsets);
    }
    return kMdbSuccess;
}

int PointLists(MDB_work_area_type* area, uint16_t* list_index, uint16_t /*lists*/, uint16_t* count,
               const void* /*extra*/, unsigned /*extra_flags*/) {
    *count = 0;
    if (!Serves(area)) {
        return kMdbBadArgument;
    }
    for (const uint16_t type : MapOf(area)->point_types) {
        // The point types are listed without subtypes, so each is tested as subtype 0.
        if (MDB_vts_contains(&area->filter_set, type, 0)) {
            ++*count;
        }
    }
    if (list_index != nullptr) {
        *list_index = 0;
    }
    return *count > 0 ? 2 : kMdbNotFound;
}

int InFlist(MDB_work_area_type* area, const MDB_vts_type* set) {
    if (area == nullptr) {
        return 0;
    }
    // The type lists name types only: any subtype of a listed type counts.
    for (const uint16_t type : area->polygon_types) {
        // The second bound keeps the index within the limit even if the count is larger. The set's
        // include flag plays no part here.
        for (unsigned k = 0; k < set->count && k < kMdbVtsMaxTypes; ++k) {
            if (set->types[k] == type) {
                return 1;
            }
        }
    }
    return 0;
}

bool FilterListMatch(MDB_work_area_type* area, const FeatureFilterInclusionType& /*filter*/) {
    return Serves(area) && MapOf(area)->filter_list_matches;
}

// A feature code stands for the type in its high 16 bits and the subtype
// mask bit of its low 5 bits.
FeatureListType FeaturesFromFilter(const FeatureFilterInclusionType& filter) {
    FeatureListType list;
    for (const uint32_t code : filter.inclusion) {
        // The code (2 << 16) | 5 gives type 2 and mask 1 << 5 = 32. Both lists grow together, so
        // equal positions belong to one code.
        list.types.push_back(static_cast<uint16_t>(code >> 16));
        list.subtype_masks.push_back(1u << (code & 31u));
    }
    return list;
}

void FmiBits(MDB_work_area_type* area, uint16_t* mask) {
    *mask = Serves(area) ? MapOf(area)->fmi_bits : 0;
}

void Release(MDB_work_area_type* area) { area->unpacked_way = nullptr; }

// An unknown record leaves the three outputs untouched. For a known one, daylight_minutes is
// written only when a period covers the time, so the caller has to preset it.
int TimeZoneInfo(MDB_work_area_type* area, uint32_t record, uint32_t seconds, bool& applies,
                 int& standard_minutes, int& daylight_minutes) {
    if (!Serves(area)) {
        return kMdbBadArgument;
    }
    InMemoryMapForTests& map = *MapOf(area);
    // Recorded before the lookup, so a test sees the time asked for even when the record does not
    // exist.
    map.last_time_zone_seconds = seconds;
    const auto it = map.time_zone_records.find(record);
    if (it == map.time_zone_records.end()) {
        return kMdbNotFound;
    }
    const TimeZoneRecordForTests& zone = it->second;
    applies = zone.valid_from <= seconds && seconds <= zone.valid_to;
    standard_minutes = zone.standard_minutes;
    for (const TimeZoneRecordForTests::Daylight& period : zone.daylight) {
        // Both ends belong to the period, and the first match wins if periods overlap.
        if (period.from <= seconds && seconds <= period.to) {
            daylight_minutes = period.minutes;
            break;
        }
    }
    return kMdbSuccess;
}

// The database holds its labels as UTF-8.
bool ReadLabel(MDB_work_area_type* area, uint32_t label_offset, UNI::String& text) {
    // False is kept for a work area without a map. A label file that was not opened or an unknown
    // offset gives true with empty text.
    const InMemoryMapForTests* map = MapOf(area);
    if (map == nullptr) {
        return false;
    }
    text = UNI::String();
    if (!area->tree_open || (area->open_subfiles & kMdbOpenLabelFile) == 0) {
        return true;
    }
    const auto it = map->labels.find(label_offset);
    if (it == map->labels.end()) {
        return true;
    }
    const std::string& stored = it->second;
    std::size_t length = std::min<std::size_t>(stored.size(), Internal::MapFeature::kMaxLabelBytes);
    // Only a cut label can end inside a character, and only then is stored[length], the first
    // dropped byte, a valid index. For bytes 41 C3 A9 and a limit of 2, that byte is A9, a
    // continuation byte; stepping back to C3 leaves length 1, the single letter 41.
    if (length < stored.size()) {
        // Keep no half character: step back to the lead byte of the one cut.
        while (length > 0 && (static_cast<unsigned char>(stored[length]) & 0xC0u) == 0x80u)
            --length;
    }
    text = UNI::String(stored.data(), length);
    text.trim();
    return true;
}

void SearchBoxSet(MDB_work_area_type* area, scposn_type_ centre) {
    if (InMemoryMapForTests* map = MapOf(area)) {
        map->last_search_point = centre;
    }
}

// The test database serves maps; local styles it does not hold answer as the
// default opener does.
MdbMapOpener MakeTestOpener() {
    MdbMapOpener opener = mdb_default_map_opener();
    opener.open_ext = Open;
    opener.open_db_file = OpenDbFile;
    opener.get_map_info_and_properties = MapInfo;
    opener.get_1st_gmap_area = FirstArea;
    opener.get_nxt_gmap_area = NextArea;
    opener.get_gmap_area = CurrentArea;
    opener.get_1st_gmap_mf_area = FirstAreaFiltered;
    // This entry passes no filter, so the plain next-area function serves it too.
    opener.get_nxt_gmap_mf_area = NextArea;
    opener.get_gmap_mf_area = CurrentAreaFiltered;
    opener.get_pnt_flist = PointLists;
    opener.filter_in_flist = InFlist;
    opener.filter_list_match = FilterListMatch;
    opener.area_features_from_filter = FeaturesFromFilter;
    opener.set_fmi_bits = FmiBits;
    opener.release = Release;
    opener.time_zone_info = TimeZoneInfo;
    opener.read_label = ReadLabel;
    opener.search_box_set = SearchBoxSet;
    return opener;
}

const MdbMapOpener& TestOpener() {
    // Static because the reader is handed a pointer to it, which has to stay valid after the
    // installing call returns.
    static const MdbMapOpener opener = MakeTestOpener();
    return opener;
}

}  // namespace

// Takes the box from the lowest and highest longitude, so the points must not straddle the 180
// degree meridian. Without points the box keeps its defaults, and a walk does not find the area.
MapAreaForTests MakeTimeZoneAreaForTests(std::vector<scposn_type_> points, uint32_t record,
                                         uint32_t label) {
    MapAreaForTests area;
    if (!points.empty()) {
        const auto [west, east] = std::minmax_element(
            points.begin(), points.end(),
            [](const scposn_type_& a, const scposn_type_& b) { return a.lon < b.lon; });
        area.bbox_west = west->lon;
        area.bbox_east = east->lon;
    }
    // Moved only now, because the iterators above point into this vector.
    area.points = std::move(points);
    area.time_zone_ref = record;
    area.label = label;
    return area;
}

const MdbMapOpener& MapOpenerForTests() { return TestOpener(); }

void InstallMapDatabaseForTests(const UNI::String& basePath,
                                std::shared_ptr<InMemoryMapForTests> map) {
    {
        std::lock_guard<std::mutex> guard(RegistryLock());
        // Replaces a map already installed under this path; work areas opened on the old one keep
        // it.
        Registry()[basePath.toUtf8()] = std::move(map);
    }
    // Called after the block has released the lock, so the registry is not held while the reader
    // switches openers.
    mdb_set_map_opener(&TestOpener());
}

void RemoveMapDatabasesForTests() {
    {
        std::lock_guard<std::mutex> guard(RegistryLock());
        Registry().clear();
    }
    mdb_set_map_opener(nullptr);
}

std::shared_ptr<InMemoryMapForTests> FindMapDatabaseForTests(const UNI::String& basePath) {
    std::lock_guard<std::mutex> guard(RegistryLock());
    const auto it = Registry().find(basePath.toUtf8());
    // The result is a shared copy made under the lock, so the map stays alive even if the registry
    // is cleared right afterwards.
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace Velmarsh::Mdb
