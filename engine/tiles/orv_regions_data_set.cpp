/*
 * Holds one process-wide table of loaded regions and named subsets of it, and answers geographic
 * questions about the subset an object has selected. Loading or installing a file parses it into a
 * region, enters it in the table and in "ALL"; only then can its code be added to other subsets,
 * which hold pointers into the table. An object remembers its selection as a name and looks it up
 * again for each query, so it sees later changes to that subset. The public operations take the
 * table's mutex themselves, and the drawing of a mask works on polygons copied out under it.
 */
#include "engine/tiles/orv_regions_data_set.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/image/image.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::FileStatus;
using Velmarsh::FileSystem::FileUtil;
using Velmarsh::FileSystem::Path;

using RegionTable = std::map<UNI::String, OrvRegion>;
using Subset = std::map<UNI::String, OrvRegion*>;
using SubsetTable = std::map<UNI::String, Subset>;

// Indexed by the OrvRegionsSubset value: SubsetToString reads by it and StringToSubset casts the
// index back, so the order here and in the enumeration must stay the same.
const char* const kSubsetNames[] = {
    "EMPTY", "ALL", "STANDARD", "BASIC", "PREMIUM", "HIDDEN", "DOWNLOAD_NOT_ALLOWED"};
// Must equal the number of names above; it bounds both conversions between name and value.
constexpr int kBuiltInSubsets = 7;
// The mask's palette: index 0 inside a region, 1 outside.
constexpr uint32_t kMaskInside = 0xFFFFFFFFu;
constexpr uint32_t kMaskOutside = 0xFF000000u;

SubsetTable MakeBuiltInSubsets() {
    SubsetTable subsets;
    for (const char* name : kSubsetNames) subsets.emplace(UNI::String(name), Subset());
    return subsets;
}

// sRegionDataMutex with sRegionsSet and sRegionsSubset, made on first use so
// that no static initialisation order matters.
struct RegionTables {
    // Not recursive: a function that holds it must not call a member that locks it again, which
    // would deadlock. That is why the helpers here leave the locking to their callers.
    std::mutex mutex;
    RegionTable regions;
    // The subsets store raw pointers to the mapped regions. A std::map does not move its elements
    // when others are added, so the pointers hold until an entry is erased or the table is
    // cleared.
    SubsetTable subsets = MakeBuiltInSubsets();
};

RegionTables& Tables() {
    static RegionTables tables;
    return tables;
}

// The caller holds the table lock and may use the answer only while holding it, since
// UninstallAllRegions replaces the whole subset table. Null means that no subset has this name.
const Subset* FindSubset(const UNI::String& name) {
    const SubsetTable& subsets = Tables().subsets;
    const auto found = subsets.find(name);
    return found == subsets.end() ? nullptr : &found->second;
}

// Accepts the null that FindSubset gives for an unknown name, so the two calls can be nested
// without a check between them.
const OrvRegion* FindInSubset(const Subset* subset, const UNI::String& code) {
    if (subset == nullptr) return nullptr;
    const auto found = subset->find(code);
    return found == subset->end() ? nullptr : found->second;
}

// The strongest answer of a query over the regions of a subset, or over the
// one region named by the code (disjoint without it); the caller holds the
// table lock.
template <class Query>
int StrongestInSubset(const Subset* subset, const UNI::String& code, Query query) {
    if (subset == nullptr) return kOrvGeoDisjoint;
    if (!code.empty()) {
        const OrvRegion* region = FindInSubset(subset, code);
        return region == nullptr ? static_cast<int>(kOrvGeoDisjoint) : query(*region);
    }
    // The answers are 1 (disjoint), 2 (crossing) and 4 (inside), so the larger number is the
    // stronger one: regions answering 1, 2, 1 give 2. Nothing beats 4, so the walk stops there.
    int result = kOrvGeoDisjoint;
    for (const auto& [key, region] : *subset) {
        result = std::max(result, query(*region));
        if (result == kOrvGeoInside) break;
    }
    return result;
}

// Fills size only on success; a folder or a missing file leaves it as it was.
bool IsPlainRegionFile(const UNI::String& path, uint32_t* size = nullptr) {
    const FileStatus status = FileUtil::getFileAttributes(path);
    if ((status.flags & FileStatus::Regular) == 0) return false;
    if (size != nullptr) *size = status.size;
    return true;
}

bool IsRegionFolder(const UNI::String& path) {
    return (FileUtil::getFileAttributes(path).flags & FileStatus::Folder) != 0;
}

// The whole file as a NUL-terminated text; false when nothing could be read.
bool ReadText(const UNI::String& path, std::vector<char>& text) {
    text.clear();
    std::FILE* file = std::fopen(path.cString(), "rb");
    if (file == nullptr) return false;
    char chunk[65536];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof(chunk), file);
        text.insert(text.end(), chunk, chunk + n);
        // A short read means the end of the file or an error, and ferror below tells the two
        // apart.
        if (n < sizeof(chunk)) break;
    }
    const bool ok = std::ferror(file) == 0 && !text.empty();
    std::fclose(file);
    // Added even when the read failed, so once the file was opened the text ends in a NUL and can
    // be handed to a parser. If the file could not be opened, the text stays empty without one.
    text.push_back('\0');
    return ok;
}

// Enters a valid region under its code; caller holds the lock.
void EnterRegionNoLock(const OrvRegion& region) {
    RegionTables& tables = Tables();
    const UNI::String code = region.GetRegionCode();
    // Assigning into the existing entry keeps every subset's pointer to it.
    OrvRegion& entry = tables.regions[code];
    entry = region;
    const auto all = tables.subsets.find(UNI::String(kSubsetNames[OrvRegionsDataSet::kAll]));
    // A reloaded code gets the same address again, so this matters only for a code entered for the
    // first time.
    if (all != tables.subsets.end()) all->second[code] = &entry;
}

// "<folder>Regions/<name>.<extension>" with the folder made when missing.
UNI::String RegionsDestination(const UNI::String& folder, const UNI::String& path) {
    // The folder is joined without a separator and must already end in one; callers pass the
    // result of Path::Validate.
    const UNI::String regions = folder + "Regions";
    Directory::Create(regions);
    return regions + "/" + Path(path).FileName();
}

// Keeps custom operations off the built-in subsets: a name such as "BASIC" is refused by each of
// them.
bool IsBuiltInName(const UNI::String& name) {
    return StringToSubset(name) != OrvRegionsDataSet::kCustom;
}

}  // namespace

// A name outside the table, the empty one included, counts as custom; whether such a subset exists
// is for the caller to look up.
OrvRegionsDataSet::OrvRegionsSubset StringToSubset(const UNI::String& name) {
    for (int i = 0; i < kBuiltInSubsets; ++i) {
        if (name == kSubsetNames[i]) return static_cast<OrvRegionsDataSet::OrvRegionsSubset>(i);
    }
    return OrvRegionsDataSet::kCustom;
}

// A value outside the table gives an empty name, which SetRegionSubSet takes as a refusal.
UNI::String SubsetToString(const OrvRegionsDataSet::OrvRegionsSubset& subset) {
    if (subset < 0 || subset >= kBuiltInSubsets) return UNI::String();
    return UNI::String(kSubsetNames[subset]);
}

OrvRegionsDataSet::OrvRegionsDataSet() : mSubset(kSubsetNames[kAll]) {}

OrvRegionsDataSet::~OrvRegionsDataSet() = default;

bool OrvRegionsDataSet::SetRegionSubSet(OrvRegionsSubset subset) {
    const UNI::String name = SubsetToString(subset);
    std::lock_guard<std::mutex> guard(Tables().mutex);
    if (name.empty() || FindSubset(name) == nullptr) return false;
    mSubset = name;
    return true;
}

OrvRegionsDataSet::OrvRegionsSubset OrvRegionsDataSet::GetRegionSubSet() const {
    return StringToSubset(mSubset);
}

bool OrvRegionsDataSet::SetCustomRegionSubSet(const UNI::String& name) {
    if (IsBuiltInName(name)) return false;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    // The subset must have been made by AddCustomDataset first. If UninstallAllRegions removes it
    // later, the name stays selected but finds no subset, and queries answer disjoint or list
    // nothing.
    if (FindSubset(name) == nullptr) return false;
    mSubset = name;
    return true;
}

UNI::String OrvRegionsDataSet::GetCustomRegionSubset() const {
    std::lock_guard<std::mutex> guard(Tables().mutex);
    return IsBuiltInName(mSubset) ? UNI::String() : mSubset;
}

bool OrvRegionsDataSet::LoadInstalledRegions(std::vector<UNI::String>& codes) {
    return LoadInstalledRegions(OrvGlobalSettings::GetInstance().GetEmbeddedDataPath(), codes);
}

bool OrvRegionsDataSet::LoadInstalledRegions(const UNI::String& folder,
                                             std::vector<UNI::String>& codes) {
    // Emptied before the checks, so a failed call leaves no codes from an earlier one.
    codes.clear();
    const UNI::String normalised = Path::Validate(folder);
    if (normalised.empty() || !IsRegionFolder(normalised)) return false;
    const UNI::String regions = normalised + "Regions/";
    std::vector<UNI::String> names;
    Directory::EnumFiles(regions, Directory::Files, names);
    for (const UNI::String& name : names) {
        // The ".brpd" caches and anything else that holds no region fail here.
        UNI::String code;
        // The table is locked anew for each file, so other threads can query between two files.
        // When two files carry the same code, it is listed twice and the later file's region stays
        // in the table.
        if (LoadRegion(regions + name, code)) codes.push_back(code);
    }
    return !codes.empty();
}

bool OrvRegionsDataSet::LoadRegion(const UNI::String& path, UNI::String& code) {
    uint32_t size = 0;
    if (!IsPlainRegionFile(path, &size) || size == 0) return false;
    std::vector<char> text;
    if (!ReadText(path, text)) return false;
    // Parsed before the lock is taken, so queries wait only while the finished region is copied
    // into the table.
    const OrvRegion region(text.data(), path);
    if (region.GetRegionCode().empty()) return false;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    // Written only now, so a failed load leaves the caller's code untouched.
    code = region.GetRegionCode();
    EnterRegionNoLock(region);
    return true;
}

bool OrvRegionsDataSet::InstallRegion(const UNI::String& path) {
    const UNI::String folder =
        Path::Validate(OrvGlobalSettings::GetInstance().GetEmbeddedDataPath());
    uint32_t size = 0;
    if (folder.empty() || !IsPlainRegionFile(path, &size)) return false;
    if (Path(path).GetFileExtension() != "erpd") return false;
    std::vector<char> text;
    // Read before the move, while the path still names the file; the text is parsed after it.
    if (!ReadText(path, text)) return false;
    const UNI::String destination = RegionsDestination(folder, path);
    // Held over the move and the parse, so queries on other threads wait for both, unlike in
    // LoadRegion.
    std::lock_guard<std::mutex> guard(Tables().mutex);
    if (!Directory::Rename(path, destination, false)) return false;
    // Built from its new place, so that its cache lands in "Regions/" beside
    // it and not beside the download that is gone.
    const OrvRegion region(text.data(), destination);
    // The answer tells whether the file was moved. A text without a code still answers true, but
    // no region enters the table.
    if (!region.GetRegionCode().empty()) EnterRegionNoLock(region);
    return true;
}

// Only moves the file: it checks neither extension nor content and leaves the table alone. The
// region can be queried once LoadInstalledRegions or LoadRegion has read it from its new place.
bool OrvRegionsDataSet::RawInstallRegion(const UNI::String& path, const UNI::String& folder) {
    const UNI::String normalised = Path::Validate(folder);
    if (!IsPlainRegionFile(path) || normalised.empty() || !IsRegionFolder(normalised)) return false;
    const UNI::String destination = RegionsDestination(normalised, path);
    std::lock_guard<std::mutex> guard(Tables().mutex);
    return Directory::Rename(path, destination, false);
}

bool OrvRegionsDataSet::GetRegionCodeFromFile(const UNI::String& path, UNI::String& code) {
    if (!IsPlainRegionFile(path)) return false;
    std::vector<char> text;
    ReadText(path, text);
    // A file that could not be opened leaves the text empty, and data() of an empty vector may be
    // null, while the parser needs a terminated text. It then finds no name and the answer is
    // false.
    if (text.empty()) text.push_back('\0');
    UNI::String found;
    const bool ok = OrvRegion::ParseRegionNameOnly(text.data(), found);
    // Assigned on failure too, so the caller never keeps an old code.
    code = found;
    return ok;
}

bool OrvRegionsDataSet::CheckRegionFile(const UNI::String& path) {
    UNI::String code;
    return GetRegionCodeFromFile(path, code);
}

void OrvRegionsDataSet::UninstallAllRegions() {
    RegionTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.mutex);
    // The subsets go first, so that no pointer outlives the region it names. Custom subsets vanish
    // with them; the built-in ones come back empty.
    tables.subsets = MakeBuiltInSubsets();
    tables.regions.clear();
}

bool OrvRegionsDataSet::AddRegionToSet(const UNI::String& code, OrvRegionsSubset subset) {
    // "EMPTY" stays empty and "ALL" is filled by loading.
    if (subset == kEmpty || subset == kAll) return true;
    if (subset == kCustom) return false;
    RegionTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.mutex);
    // Looked up in the table of all loaded regions, so a code must be loaded before it can join a
    // subset. Loading it again later needs no second call, as the entry keeps its address.
    const auto region = tables.regions.find(code);
    if (region == tables.regions.end()) return false;
    const auto found = tables.subsets.find(SubsetToString(subset));
    if (found != tables.subsets.end()) found->second[code] = &region->second;
    return true;
}

bool OrvRegionsDataSet::RemoveRegionFromSet(const UNI::String& code, OrvRegionsSubset subset) {
    if (subset == kEmpty || subset == kAll || subset == kCustom) return false;
    RegionTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.mutex);
    const auto found = tables.subsets.find(SubsetToString(subset));
    // Drops only the pointer; the region stays loaded and in "ALL". A code that was not a member
    // gives false.
    return found != tables.subsets.end() && found->second.erase(code) > 0;
}

bool OrvRegionsDataSet::IsSetContainsRegion(const UNI::String& code, OrvRegionsSubset subset) {
    if (subset == kEmpty || subset == kCustom) return false;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    return FindInSubset(FindSubset(SubsetToString(subset)), code) != nullptr;
}

bool OrvRegionsDataSet::AddCustomDataset(const UNI::String& name) {
    if (IsBuiltInName(name)) return false;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    // An existing subset of this name keeps its regions, and the answer is false.
    return Tables().subsets.emplace(name, Subset()).second;
}

bool OrvRegionsDataSet::AddRegionToCustomSet(const UNI::String& code, const UNI::String& name) {
    if (IsBuiltInName(name)) return false;
    RegionTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.mutex);
    const auto region = tables.regions.find(code);
    if (region == tables.regions.end()) return false;
    const auto found = tables.subsets.find(name);
    if (found != tables.subsets.end()) found->second[code] = &region->second;
    return true;
}

bool OrvRegionsDataSet::RemoveRegionFromCustomSet(const UNI::String& code,
                                                  const UNI::String& name) {
    if (IsBuiltInName(name)) return false;
    RegionTables& tables = Tables();
    std::lock_guard<std::mutex> guard(tables.mutex);
    const auto found = tables.subsets.find(name);
    return found != tables.subsets.end() && found->second.erase(code) > 0;
}

bool OrvRegionsDataSet::IsCustomSetContainsRegion(const UNI::String& code,
                                                  const UNI::String& name) {
    if (IsBuiltInName(name)) return false;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    return FindInSubset(FindSubset(name), code) != nullptr;
}

bool OrvRegionsDataSet::GetCenterForRegion(const UNI::String& code, OrvGeoPoint& point) {
    std::lock_guard<std::mutex> guard(Tables().mutex);
    // Searches "ALL" rather than a selected subset, so the centre of any loaded region can be had.
    const OrvRegion* region = FindInSubset(FindSubset(UNI::String(kSubsetNames[kAll])), code);
    if (region == nullptr) return false;
    point = region->GetCenter();
    return true;
}

// ---------------------------------------------------------------------------
// Queries on the current subset.

int OrvRegionsDataSet::CheckPoint(const OrvGeoPoint& point, const UNI::String& code) const {
    // "EMPTY" never gets a member, so the answer is known without taking the lock.
    if (GetRegionSubSet() == kEmpty) return kOrvGeoDisjoint;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    return StrongestInSubset(FindSubset(mSubset), code,
                             [&](const OrvRegion& region) { return region.CheckPoint(point); });
}

int OrvRegionsDataSet::CheckRect(const OrvGeoRect& rect, const UNI::String& code) const {
    if (GetRegionSubSet() == kEmpty) return kOrvGeoDisjoint;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    return StrongestInSubset(FindSubset(mSubset), code,
                             [&](const OrvRegion& region) { return region.CheckRect(rect); });
}

int OrvRegionsDataSet::CheckRegion(const UNI::String& code, const UNI::String& within) const {
    if (GetRegionSubSet() == kEmpty) return kOrvGeoDisjoint;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    const Subset* subset = FindSubset(mSubset);
    const Subset* all = FindSubset(UNI::String(kSubsetNames[kAll]));
    // Without a containing region the code is measured against the whole current subset, and a
    // member of it is inside by definition. A region outside the subset only has to be loaded to
    // be compared.
    if (within.empty()) {
        if (FindInSubset(subset, code) != nullptr) return kOrvGeoInside;
        const OrvRegion* x = FindInSubset(all, code);
        if (x == nullptr || subset == nullptr) return kOrvGeoDisjoint;
        int result = kOrvGeoDisjoint;
        for (const auto& [key, member] : *subset) {
            // Each call tells how its argument lies against the region it is called on, so the
            // second one asks the reverse question, and only when the first found no contact.
            int h = member->CheckRegion(*x);
            // A member lying inside the region counts as well.
            if (h == kOrvGeoDisjoint) h = x->CheckRegion(*member);
            result = std::max(result, h);
            if (result == kOrvGeoInside) break;
        }
        return result;
    }
    // The containing region must belong to the current subset, while the one tested is looked up
    // in "ALL".
    const OrvRegion* w = FindInSubset(subset, within);
    if (w == nullptr) return kOrvGeoDisjoint;
    if (within == code) return kOrvGeoInside;
    const OrvRegion* x = FindInSubset(all, code);
    return x == nullptr ? static_cast<int>(kOrvGeoDisjoint) : w->CheckRegion(*x);
}

int OrvRegionsDataSet::GetPolygonsListForPoint(const OrvGeoPoint& point,
                                               OrvGeoIntersectionType request,
                                               OrvRegionPolygonList& list) const {
    // A point is either inside or outside, so a request for crossing polygons alone can match
    // nothing.
    if (request == kOrvGeoCrossing) return kOrvGeoDisjoint;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    const Subset* subset = FindSubset(mSubset);
    int result = kOrvGeoDisjoint;
    if (subset == nullptr) return result;
    for (const auto& [key, region] : *subset) {
        // No early stop at the strongest answer, unlike in StrongestInSubset: the remaining
        // regions still have to append their polygons.
        result = std::max(result, region->GetPolygonsListForPoint(point, request, list));
    }
    return result;
}

int OrvRegionsDataSet::GetPolygonsListForRect(const OrvGeoRect& rect,
                                              OrvGeoIntersectionType request,
                                              OrvRegionPolygonList& list) const {
    std::lock_guard<std::mutex> guard(Tables().mutex);
    const Subset* subset = FindSubset(mSubset);
    int result = kOrvGeoDisjoint;
    if (subset == nullptr) return result;
    for (const auto& [key, region] : *subset) {
        result = std::max(result, region->GetPolygonsListForRect(rect, request, list));
    }
    return result;
}

void OrvRegionsDataSet::GetRegionsListForPoint(const OrvGeoPoint& point,
                                               OrvRegionIntersectionType type,
                                               OrvList<UNI::String>& codes) const {
    if (type != kRegionsInside && type != kRegionsOutside) return;
    // CheckPoint answers only 1 or 4, so one equality test separates the regions holding the point
    // from the rest.
    const int wanted = type == kRegionsInside ? kOrvGeoInside : kOrvGeoDisjoint;
    std::lock_guard<std::mutex> guard(Tables().mutex);
    const Subset* subset = FindSubset(mSubset);
    if (subset == nullptr) return;
    for (const auto& [code, region] : *subset) {
        if (region->CheckPoint(point) == wanted) codes.push_back(code);
    }
}

void OrvRegionsDataSet::GetRegionsListForRect(const OrvGeoRect& rect, OrvRegionIntersectionType,
                                              OrvList<UNI::String>& codes) const {
    std::lock_guard<std::mutex> guard(Tables().mutex);
    const Subset* subset = FindSubset(mSubset);
    if (subset == nullptr) return;
    for (const auto& [code, region] : *subset) {
        const int r = region->CheckRect(rect);
        // Takes each region the rectangle touches, whether it crosses the border (2) or lies
        // wholly inside (4), whatever type the caller passes.
        if (r == kOrvGeoInside || r == kOrvGeoCrossing) codes.push_back(code);
    }
}

void OrvRegionsDataSet::GetRegionsList(OrvList<UNI::String>& codes) const {
    std::lock_guard<std::mutex> guard(Tables().mutex);
    const Subset* subset = FindSubset(mSubset);
    if (subset == nullptr) return;
    // Appended in the map's order, sorted by code; what the caller's list already held stays in
    // front.
    for (const auto& [code, region] : *subset) codes.push_back(code);
}

void OrvRegionsDataSet::GetRegionsListSortedByDistance(const OrvGeoPoint& point,
                                                       OrvList<UNI::String>& codes) const {
    // Distances are paired with copies of the codes, so the sort can run after the lock is
    // released without touching the table.
    std::vector<std::pair<float, UNI::String>> measured;
    {
        std::lock_guard<std::mutex> guard(Tables().mutex);
        const Subset* subset = FindSubset(mSubset);
        if (subset == nullptr) return;
        for (const auto& [code, region] : *subset) {
            float distance = 0.0f;
            // A region whose distance cannot be computed is left out, so the list can be shorter
            // than the subset.
            if (!point.DistanceTo(region->GetCenter(), distance, DistanceUnit::NauticalMiles)) {
                continue;
            }
            measured.emplace_back(distance, code);
        }
    }
    // Stable: regions at the same distance keep the order of their codes.
    std::stable_sort(measured.begin(), measured.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : measured) codes.push_back(entry.second);
}

bool OrvRegionsDataSet::GetRegionBoundingBoxes(const UNI::String& code,
                                               std::vector<OrvGeoRect>& boxes) const {
    std::lock_guard<std::mutex> guard(Tables().mutex);
    const OrvRegion* region = FindInSubset(FindSubset(mSubset), code);
    if (region == nullptr) return false;
    // Copied under the lock, so the boxes stay valid when the region is reloaded or uninstalled
    // afterwards.
    boxes = region->GetBoundingBoxes();
    return true;
}

bool OrvRegionsDataSet::DrawRegionsMask(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                                        int widthPx, int heightPx, Image& image,
                                        OrvGeoIntersectionType& type) const {
    if (!image.Set(widthPx, heightPx, PixelFormat::Indexed8, nullptr)) return false;
    image.palette = {Color(kMaskInside), Color(kMaskOutside)};
    // Everything starts outside; the rows' padding bytes too.
    std::fill(image.pixels, image.pixels + static_cast<size_t>(image.stride) * heightPx, 1);
    // Set before the view is tried, so the early return below reports disjoint along with its
    // all-outside mask.
    type = kOrvGeoDisjoint;

    OrvChartView view(widthPx, heightPx, OrvChartView::kZoomNormal);
    OrvGeoRect extents;
    // A view that cannot be set gives the vertices no pixel position: the
    // mask stays all outside.
    if (!view.SetView(lowerLeft, upperRight) || !view.GetExtents(extents, false)) return true;

    OrvRegionPolygonList polygons;
    // This call takes the table lock itself, so it must not be held here. Asking for 2 and 4
    // together (6) leaves out polygons that do not touch the view; those across the 180th meridian
    // come already moved by one turn, next to the view.
    type = static_cast<OrvGeoIntersectionType>(GetPolygonsListForRect(
        extents, static_cast<OrvGeoIntersectionType>(kOrvGeoCrossing | kOrvGeoInside), polygons));

    // The engine draws over the image's own rows, padding included, so the
    // frame's row length is the image's.
    Orv2DEngine engine(static_cast<int>(image.stride), heightPx, image.pixels,
                       PixelFormat::Indexed8, kGr2D_ConfigPolygonFill, 1);
    engine.SetGMode(0);
    // The same colours in the same order as image.palette, because the engine draws into that
    // image's index bytes.
    const uint32_t palette[2] = {kMaskInside, kMaskOutside};
    engine.SetPalette(palette, 2);
    engine.SetColor(kMaskOutside);
    engine.FillRectangle(0, 0, static_cast<int>(image.stride), heightPx);
    engine.SetColor(kMaskInside);

    Gr2D_BoundingBox box{};
    view.ToPixels(extents.lowerLeft, box.x0, box.y0);
    view.ToPixels(extents.upperRight, box.x1, box.y1);
    std::vector<int> xy;
    for (const OrvRegionPolygon& polygon : polygons) {
        // Emptied but not freed, so one buffer serves all polygons.
        xy.clear();
        xy.reserve(polygon.size() * 2);
        for (const OrvGeoPoint& v : polygon) {
            // The cast cuts towards zero, 1234.9 to 1234 and -1234.9 to -1234, so a vertex shifts
            // by less than a metre. Even an x moved by a turn, 20038300 + 40076600 = 60114900,
            // fits in 32 bits.
            const QZ_MeterPoint metres{static_cast<int32_t>(v.x), static_cast<int32_t>(v.y)};
            QZ_MeterPoint pixels{0, 0};
            view.ToPixels(metres, pixels);
            xy.push_back(pixels.x);
            xy.push_back(pixels.y);
        }
        engine.SetPolygonClippingBox(&box);
        // The count is in vertices, not numbers: a polygon of five vertices passes ten integers
        // and the count 5.
        engine.PolyFillAddVertices(xy.data(), static_cast<int>(polygon.size()));
        engine.PolyFillDraw(false);
    }
    return true;
}

}  // namespace Orvane
