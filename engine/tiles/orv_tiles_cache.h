#pragma once
// The installed tile versions of one tile data-set folder, per tile name and
// content, kept in the folder's "tiles.cache":
//
//   <?xml version="1.0" ?>
//   <root CACHE_VERSION="2" PUBL_UGD_COVERAGE_LAST_MOD_DATE="...">
//       <tile name="T0857SYR" qz2="5" ugd="3" />
//   </root>
//
// one "tile" per name in name order, each version only when it is not -1.
// Read besides it: a "tiles.cache" without a usable CACHE_VERSION (the
// earlier form, "tile" elements with an integer "id"), whose keys are turned
// into names from the tile files of the folder and which is then saved in the
// current form at once; and, when there is
// no "tiles.cache", the older "ugdTilesCache.xml" of community depth tiles
// only ("tile" with "name" and "version"), imported, saved and deleted.
// A "tiles.cache" that does not parse is moved aside to "tiles.cache.bad"
// (replacing an earlier one) and the cache starts empty; nothing is deleted.
// Entries and dates that are not printable ASCII are skipped on reading.
//
// Changes are counted and written in batches: once the count exceeds the
// save threshold (80 by default), on SaveCacheOnDisk, and before a checksum
// comparison or a copy. The file is always replaced whole (written to
// "tiles.cache_tmp" and renamed onto it). Whoever owns the cache saves it
// before dropping it: the destructor does not write.
//
// Locking: one mutex guards the versions, the date and the count; saves
// started from inside an operation run under it. The save threshold is an
// atomic of its own. Compare locks only this cache: the other one must not
// change meanwhile.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_tile_types.h"

class OrvTiXmlElement;

namespace Orvane {

class OrvTilesCache {
public:
    using VersionMap = std::map<UNI::String, OrvTileVersions>;

    static constexpr uint32_t kDefaultMaxUnsavedUpdates = 80;
    static constexpr const char* kFileName = "tiles.cache";

    // Normalises the folder to folder form and reads its files.
    explicit OrvTilesCache(const UNI::String& folder);
    ~OrvTilesCache();
    OrvTilesCache(const OrvTilesCache&) = delete;
    OrvTilesCache& operator=(const OrvTilesCache&) = delete;

    // Records `version` in the slot of `type`; -1 removes it (and the name,
    // when no slot is left). A version other than the stored one counts as a
    // change; an equal one does not. False for a name that is not printable
    // ASCII, a type other than 0, 1, 2 on a name already cached, or when a
    // save that the change started fails.
    bool UpdateCache(const UNI::String& name, int32_t version, int type);
    bool IsTileInCache(const UNI::String& name, int type);
    // The cached version of the descriptor's content is at least its version.
    bool IsTileAlreadyUpToDate(const OrvTileDescriptor& descriptor);
    // Drops the up-to-date descriptors, subtracting their sizes from
    // `totalBytes` (never below 0).
    void FilterAlreadyUpToDateTiles(std::vector<OrvTileDescriptor>& tiles, uint64_t& totalBytes);
    // True when nothing is pending or the file was written.
    bool SaveCacheOnDisk();

    void SetMaxUnsavedUpdatesNumber(uint32_t count) { mMaxUnsaved.store(count); }
    uint32_t GetMaxUnsavedUpdatesNumber() const { return mMaxUnsaved.load(); }
    // A date that is not printable ASCII is not stored.
    bool SetPublishedUGDcoverageLastModifiedDate(const UNI::String& date);
    bool GetPublishedUGDcoverageLastModifiedDate(UNI::String& date);

    // The folder (in folder form) holds a regular "tiles.cache".
    static bool IsCachePresentAtPath(const UNI::String& folder);
    // Saves, then compares the CRC-32 of this cache's file with that of the
    // folder's "tiles.cache"; false when they differ or either is unreadable.
    bool CompareChecksum(const UNI::String& folder);
    // Saves, then copies this cache's file to the folder's "tiles.cache"
    // through a temporary that replaces it; false when this cache's file
    // cannot be read or the copy cannot be written (the old one then stays).
    bool CreateCopyAtPath(const UNI::String& folder);
    // Fills `out` (emptied first) as the filter says; always true.
    bool Compare(OrvTilesCache& other, VersionMap& out, int filter);

    // A copy of the versions, for the registry's transfer lists and tests.
    VersionMap GetVersions();
    uint32_t GetUnsavedUpdates();
    const UNI::String& GetFolder() const { return mFolder; }

private:
    void Load();
    void ReadCurrent(::OrvTiXmlElement& root);
    // The earlier form's tile numbers turned into names and saved.
    void ConvertEarlier(::OrvTiXmlElement& root);
    void ImportUgdCache(const UNI::String& path);
    // Both under mMutex.
    bool RecordNoLock(const UNI::String& name, int32_t version, int type, bool maySave);
    bool SaveNoLock();

    std::mutex mMutex;
    VersionMap mVersions;
    UNI::String mPublishedUgdDate;
    UNI::String mFolder;
    uint32_t mUnsaved = 0;
    std::atomic<uint32_t> mMaxUnsaved{kDefaultMaxUnsavedUpdates};
};

}  // namespace Orvane
