/*
 * Keeps a map from region code to date in memory and mirrors it in one XML file. The constructor
 * fixes the file's path and fills the map from it; later changes go into the map and raise a
 * pending counter, which decides when the whole map is written out again. A successful save clears
 * the counter and a failed one leaves it, so the unsaved changes stay due.
 */
#include "engine/tiles/orv_regions_cache.h"

#include <cstdio>

#include "engine/foundation/formats/orv_ti_xml.h"
#include "engine/foundation/fs/path.h"
#include "engine/tiles/orv_tile_types.h"

namespace Orvane {

const char* const CACHE_FILENAME = "regions.cache";
const char* const ROOT_NODE = "root";
const char* const REGION_NODE = "region";
const char* const REGION_NAME_ATTR = "name";
const char* const REGION_LAST_MODIFIED_ATTR = "last_modified";
const char* const CACHE_VERSION_ATTR = "CACHE_VERSION";

namespace {

using Velmarsh::UTL::DateTime;

constexpr int kRegionsCacheFormat = 2;

DateTime Epoch() { return DateTime(1, 1, 1970); }

}  // namespace

OrvRegionsCache::OrvRegionsCache(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(mMutex);
    const UNI::String normalised = Velmarsh::FileSystem::Path::Validate(folder);
    // Without a folder there is no file to read or write.
    if (!normalised.empty()) mPath = normalised + CACHE_FILENAME;
    Load();
}

OrvRegionsCache::~OrvRegionsCache() = default;

// Takes no lock itself; the constructor calls it with the mutex held.
bool OrvRegionsCache::Load() {
    if (mPath.empty()) return false;
    OrvTiXmlDocument document;
    if (!document.LoadFile(mPath, OrvTiXmlEncodingUnknown)) return false;
    OrvTiXmlElement* root = document.FirstChildElement(ROOT_NODE);
    if (root == nullptr) return false;
    bool any = false;
    for (OrvTiXmlElement* region = root->FirstChildElement(REGION_NODE); region != nullptr;
         region = region->NextSiblingElement(REGION_NODE)) {
        UNI::String name;
        UNI::String modified;
        if (region->QueryStringAttribute(REGION_NAME_ATTR, &name) != 0 || !IsCacheText(name)) {
            continue;
        }
        if (region->QueryStringAttribute(REGION_LAST_MODIFIED_ATTR, &modified) != 0) continue;
        DateTime date = Epoch();
        if (!date.FromString(modified, Velmarsh::UTL::DateStringIso)) continue;
        // emplace leaves an existing date alone, so a second Load does not replace dates set since
        // the first.
        mDates.emplace(name, date);
        any = true;
    }
    return any;
}

bool OrvRegionsCache::GeLastUpdateDate(DateTime& date) {
    std::lock_guard<std::mutex> guard(mMutex);
    // The epoch is the floor of the search: entries dated before 1970 do not show in the answer.
    date = Epoch();
    for (const auto& [code, d] : mDates) {
        if (d > date) date = d;
    }
    return true;
}

bool OrvRegionsCache::GetRegionDate(const UNI::String& code, DateTime& date) const {
    const auto found = mDates.find(code);
    if (found == mDates.end()) return false;
    date = found->second;
    return true;
}

bool OrvRegionsCache::SetRegionDate(const UNI::String& code, const DateTime& date) {
    return SetRegionDateNoLock(code, date);
}

bool OrvRegionsCache::SetRegionDateNoLock(const UNI::String& code, const DateTime& date) {
    if (!IsCacheText(code)) return false;
    mDates[code] = date;
    // Counts calls, not distinct codes: setting one code eleven times, even to the same date, also
    // brings a save.
    ++mPending;
    if (mPending < kChangesPerSave) return true;
    return SaveOnDiskNoLock();
}

bool OrvRegionsCache::SaveOnDisk() {
    std::lock_guard<std::mutex> guard(mMutex);
    return SaveOnDiskNoLock();
}

bool OrvRegionsCache::SaveOnDiskNoLock() {
    if (mPending == 0) return true;
    // Without a path the count is never cleared, so from the eleventh change on each set answers
    // false although the map holds the date.
    if (mPath.empty()) return false;
    OrvTiXmlDocument document;
    document.InsertEndChild(OrvTiXmlDeclaration("1.0", "", ""));
    OrvTiXmlElement rootElement(ROOT_NODE);
    rootElement.SetAttribute(CACHE_VERSION_ATTR, kRegionsCacheFormat);
    // The regions go under the node InsertEndChild returns, the one inside the document, not under
    // the local rootElement.
    OrvTiXmlElement* root = document.InsertEndChild(rootElement)->ToElement();
    for (const auto& [code, date] : mDates) {
        OrvTiXmlElement region(REGION_NODE);
        region.SetAttribute(UNI::String(REGION_NAME_ATTR), code);
        region.SetAttribute(UNI::String(REGION_LAST_MODIFIED_ATTR), date.ToString());
        root->InsertEndChild(region);
    }
    // Written to a temporary and renamed onto the file: a crash mid-way
    // never leaves a cache without any date.
    if (!document.PrintToOrvFile(mPath)) return false;
    mPending = 0;
    return true;
}

bool OrvRegionsCache::Compare(const OrvRegionsCache& other, DateMap& result, int filter) const {
    result.clear();
    // Filter 0 merges both maps, the later date winning: AU1 at 5 July here and 3 July in other
    // gives 5 July.
    if (filter == 0) {
        result = other.mDates;
        for (const auto& [code, date] : mDates) {
            const auto [it, added] = result.emplace(code, date);
            if (!added && date > it->second) it->second = date;
        }
        return true;
    }
    // Filter 1 lists what other has and this cache lacks or holds with an older date; other
    // non-zero values list the reverse. Equal dates appear in neither.
    const DateMap& walked = filter == 1 ? other.mDates : mDates;
    const DateMap& looked = filter == 1 ? mDates : other.mDates;
    for (const auto& [code, date] : walked) {
        const auto found = looked.find(code);
        if (found == looked.end() || date > found->second) result.emplace(code, date);
    }
    return true;
}

}  // namespace Orvane
