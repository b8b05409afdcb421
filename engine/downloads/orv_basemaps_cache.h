#pragma once
// What is known of the installed basemaps: for each one its name (the
// archive's file name, with extension), the date of the installed version
// and the files its archive put into the installation folder. Kept in one
// XML file, "basemaps.cache" in the cache folder, read by Initialize and
// rewritten after every Update through "basemaps.cache_tmp" and a rename, so
// a failed write never leaves a half file:
//
//   <?xml version="1.0" encoding="UTF-8" ?>
//   <root>
//     <resource name="World.zip" last_update="2024-03-05T09:07:03Z">
//       <file name="World.qz2" />
//     </resource>
//   </root>
//
// Dates are UTC. Size, resource type and the embedded flag are not stored.
//
// A cache file that does not parse is deleted when the cache owns its
// folder (the device's cache), so that the next Update writes a sound one;
// a cache opened only to compare (a plotter card's) never deletes or
// writes anything.
//
// Every query and Update take mMutex. LoadFromXML clears the map before it
// takes the mutex and runs before the cache is shared. Compare locks this
// cache only: the other one must not change meanwhile.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/downloads/orv_request_record.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// One basemap. The same record describes an arrived archive to the
// downloader's utility thread: mPath then holds the archive's full path.
struct OrvBasemapInfo : OrvDownloadedResourceInfo {
    OrvBasemapInfo() : OrvDownloadedResourceInfo(UNI::String(), kBasemap, kInstall) {}

    static constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;  // read from the cache file

    UNI::String mName;        // the archive's file name, with extension
    std::uint32_t mSize = 0;  // bytes of the archive
    Velmarsh::UTL::DateTime mLastUpdate;
    std::vector<UNI::String> mFiles;  // relative to the installation folder
    bool mIsEmbedded = false;         // shipped with the app: never deleted
};

inline constexpr const char* CACHE_FILE = "basemaps.cache";

class OrvBasemapsCache {
public:
    static constexpr const char* ROOT_NODE = "root";
    static constexpr const char* RESOURCE_NODE = "resource";
    static constexpr const char* RESOURCE_NAME_ATTR = "name";
    static constexpr const char* RESOURCE_LAST_MODIFIED_AT_ATTR = "last_update";
    static constexpr const char* RESOURCE_FILE_ATTR = "file";
    static constexpr const char* TMP_SUFFIX = "_tmp";

    // Whether the cache may delete an unparsable file of its folder.
    enum class Ownership { kOwnsFolder, kCompareOnly };

    OrvBasemapsCache() = default;
    OrvBasemapsCache(const OrvBasemapsCache&) = delete;
    OrvBasemapsCache& operator=(const OrvBasemapsCache&) = delete;

    // Stores both folders in folder form, then loads the cache file; false
    // when it is missing or does not parse (the cache is then empty).
    bool Initialize(const UNI::String& cacheFolder, const UNI::String& installFolder,
                    Ownership ownership = Ownership::kOwnsFolder);
    // True once the file parsed. Elements without a name or date, or with a
    // date that does not read, are dropped; a name met twice keeps its first
    // entry; a document without "root" is an empty cache.
    bool LoadFromXML();

    // Removes every basemap that IsResourceUpToDate; always true.
    bool FilterUpToDateResources(std::vector<OrvBasemapInfo>& offered) const;
    // Cached, at least as new as the offer, with a non-empty file list whose
    // files all lie in the installation folder.
    bool IsResourceUpToDate(const OrvBasemapInfo& offered) const;
    // Every name is a regular file in the folder; true for an empty list.
    static bool AreAllFilesPresentInPath(const std::vector<UNI::String>& names,
                                         const UNI::String& folder);
    bool IsResourcePresent(const UNI::String& name, Velmarsh::UTL::DateTime& lastUpdate) const;
    // Replaces the date, size and files of a cached basemap (its type,
    // operation and embedded flag stay) or adds it, then saves; the answer
    // is the save's.
    bool Update(const OrvBasemapInfo& basemap);
    // Fills `result` with whole entries (always true):
    // - mode 1: the other's basemaps that this lacks or has older;
    // - mode 0: the other's map, with this cache's basemaps added where the
    //   other lacks them or has them older (equal dates keep the other's);
    // - any other mode: this cache's basemaps that the other lacks or has
    //   older.
    bool Compare(const OrvBasemapsCache& other, std::map<UNI::String, OrvBasemapInfo>& result,
                 int mode) const;
    bool SaveOnDisk();
    // The caller holds mMutex. Writes only when something changed; a failed
    // write keeps the change counted, so the next save writes again.
    bool SaveOnDiskNoLock();

    UNI::String CacheFilePath() const { return mCacheFolder + CACHE_FILE; }

private:
    mutable OrvMutex mMutex;  // guards mBasemaps and mUnsavedChanges
    std::map<UNI::String, OrvBasemapInfo> mBasemaps;
    UNI::String mCacheFolder;
    UNI::String mInstallFolder;
    int mUnsavedChanges = 0;
    Ownership mOwnership = Ownership::kOwnsFolder;
};

}  // namespace Orvane
