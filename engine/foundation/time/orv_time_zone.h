#pragma once
// The offset from UTC, daylight saving time included, at a place and an
// instant, from the time-zone database "/TimeZoneDb/Q1": a map database whose
// area features (type 0x8D, subtype mask 0x10) cover the earth, each with a
// label (the region code) and a time-zone record (standard offset, daylight
// rules, years of validity).
//
// The object remembers its last successful lookup as a zone name such as
// "GMT+05:30", which the platform's time-zone-by-name lookup understands, and
// as a region code (the area's label). Each user makes its own object for a
// lookup or a batch of lookups.
//
// Locking: mMutex guards the reader and the three result fields while a
// lookup runs. GetZoneName and GetRegionCode read without it, so threads that
// share an object serialise their calls.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

struct MDB_work_area_type;

namespace Velmarsh::UTL {
class DateTime;
}

namespace Orvane {

class OrvGeoPoint;

struct ZoneOffsetResult {
    bool found = false;
    int32_t offset = 0;    // seconds, standard plus daylight saving
    int32_t daylight = 0;  // seconds, the daylight-saving part
};

class OrvTimeZone {
public:
    // Opens the time-zone database. Without it every lookup fails.
    OrvTimeZone();
    ~OrvTimeZone();
    OrvTimeZone(const OrvTimeZone&) = delete;
    OrvTimeZone& operator=(const OrvTimeZone&) = delete;

    // The offset at the instant (UTC) and place. On success the zone name,
    // the region code and the offset take the result; on failure they keep
    // their values.
    ZoneOffsetResult GetOffset(const Velmarsh::UTL::DateTime& when, const OrvGeoPoint& where);

    // local = when plus the zone's offset, true, when the zone is found.
    // Otherwise local = when, the zone name becomes "UNKNOWN", the region
    // code empty, the offset 0, and false. Throws the date-time arithmetic's
    // OutOfRange when the local time leaves the date-time range; then nothing
    // (neither local nor the remembered lookup) has changed.
    bool GetLocalTime(const Velmarsh::UTL::DateTime& when, const OrvGeoPoint& where,
                      Velmarsh::UTL::DateTime& local);

    UNI::String GetZoneName() const;
    UNI::String GetRegionCode() const;

private:
    struct Lookup {
        ZoneOffsetResult result;
        UNI::String zoneName;
        UNI::String regionCode;
    };
    // The lookup itself, without touching the fields; mMutex held.
    Lookup LookUp(const Velmarsh::UTL::DateTime& when, const OrvGeoPoint& where);
    void Remember(const Lookup& lookup);

    UNI::String mZoneName;
    UNI::String mRegionCode;
    int32_t mOffset = 0;
    OrvMutex mMutex;
    std::unique_ptr<MDB_work_area_type> mReader;
};

// Looks up the zone in the open database for seconds since 1989-12-31
// 00:00:00 UTC at latitude / longitude in degrees. True with the offset and
// its daylight part (seconds) and the area's label; false otherwise (offset
// and daylight then 0, label as the walk left it).
bool GetOffsetPrivate(MDB_work_area_type* reader, unsigned int seconds, double latitude,
                      double longitude, int& offset, int& daylight, std::string& label);

}  // namespace Orvane
