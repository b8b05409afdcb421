#pragma once
// The date of the last update of each region file of one data folder, kept
// in the folder's "regions.cache":
//
//   <?xml version="1.0" ?>
//   <root CACHE_VERSION="2">
//       <region name="AU1" last_modified="2021-07-05T08:03:09Z" />
//   </root>
//
// one "region" per code in code order, dates in UTC without milliseconds.
// Reading takes every "region" of the first "root" that has both attributes
// and a date of exactly that form, codes in printable ASCII; the first entry
// of a code wins; anything
// else is skipped, and a missing or unreadable file is an empty cache.
//
// Changes reach the disk at the eleventh unsaved change or on SaveOnDisk;
// the file is replaced whole through a temporary, so a crash leaves either
// the old or the new file. The destructor does not write: owners save first.
//
// Locking: the mutex guards loading, GeLastUpdateDate and SaveOnDisk only.
// The other operations take no lock; an instance is used by one thread at a
// time (the tile registry calls it only under its own data mutex).

#include <map>
#include <mutex>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

extern const char* const CACHE_FILENAME;
extern const char* const ROOT_NODE;
extern const char* const REGION_NODE;
extern const char* const REGION_NAME_ATTR;
extern const char* const REGION_LAST_MODIFIED_ATTR;
extern const char* const CACHE_VERSION_ATTR;

class OrvRegionsCache {
public:
    using DateMap = std::map<UNI::String, Velmarsh::UTL::DateTime>;

    // A save is due at this many unsaved changes.
    static constexpr int kChangesPerSave = 11;

    explicit OrvRegionsCache(const UNI::String& folder);
    ~OrvRegionsCache();
    OrvRegionsCache(const OrvRegionsCache&) = delete;
    OrvRegionsCache& operator=(const OrvRegionsCache&) = delete;

    // True when at least one entry was read.
    bool Load();
    // The latest date of all entries, 1970-01-01 00:00:00 without any.
    bool GeLastUpdateDate(Velmarsh::UTL::DateTime& date);
    // False, date untouched, for a code without entry.
    bool GetRegionDate(const UNI::String& code, Velmarsh::UTL::DateTime& date) const;
    bool SetRegionDate(const UNI::String& code, const Velmarsh::UTL::DateTime& date);
    // Sets the date and counts the change; at the eleventh answers the
    // save's result (a failed save keeps the count, so the next change
    // tries again). False, nothing changed, for a code that is not
    // printable ASCII.
    bool SetRegionDateNoLock(const UNI::String& code, const Velmarsh::UTL::DateTime& date);
    bool SaveOnDisk();
    // True without pending changes or when the file was written.
    bool SaveOnDiskNoLock();
    // Fills `result` (emptied first) as the filter says; always true.
    bool Compare(const OrvRegionsCache& other, DateMap& result, int filter) const;

    const DateMap& GetDates() const { return mDates; }
    int GetPending() const { return mPending; }
    const UNI::String& GetPath() const { return mPath; }

private:
    std::mutex mMutex;
    UNI::String mPath;
    int mPending = 0;
    DateMap mDates;
};

}  // namespace Orvane
