#include "engine/foundation/time/orv_time_zone.h"

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/mapdb/mdb/data_reader_time_zone.h"
#include "engine/mapdb/mdb/map_feature.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_pnt_in_polygon.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/cnv/utl_time.h"

namespace Orvane {
namespace {

constexpr const char* kTimeZoneDbPath = "/TimeZoneDb/Q1";
constexpr unsigned char kTimeZoneDbOpenFlags = kMdbOpenRegionFile | kMdbOpenLabelFile;
constexpr uint16_t kTimeZoneAreaType = 0x8D;
constexpr uint32_t kTimeZoneSubtypeMask = 0x10;
constexpr unsigned short kAreaUnpackLimit = 4096;
constexpr uint64_t kNsPerSecond = 1000000000ull;
constexpr double kSemicirclesPerDegree = 11930464.711111112;  // 2^31 / 180

using MutexHold = Orvane::OrvMutexLock;

template <class T>
std::string to_string_with_precision(T value, int width, char fill) {
    std::ostringstream out;
    out << std::setw(width) << std::setfill(fill) << value;
    return out.str();
}

// Degrees to semicircles, rounded half away from zero and held within the
// signed 32-bit range: +180 degrees is one past it and becomes 2^31 - 1.
int32_t ToSemicircles(double degrees) {
    const double scaled = std::round(degrees * kSemicirclesPerDegree);
    if (!(scaled >= static_cast<double>(std::numeric_limits<int32_t>::min()))) {
        return std::numeric_limits<int32_t>::min();
    }
    if (scaled > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(scaled);
}

// The instant as whole seconds of the map database's time base; instants
// before 1989-12-31 00:00:00 become 0 (that instant), instants beyond the
// 32-bit count its largest value.
uint32_t DatabaseSeconds(const Velmarsh::UTL::DateTime& when) {
    const int64_t unixSeconds = when.ToEpoch();
    uint64_t unixNs = 0;
    if (unixSeconds > 0) {
        const uint64_t s = static_cast<uint64_t>(unixSeconds);
        unixNs = s > std::numeric_limits<uint64_t>::max() / kNsPerSecond
                     ? std::numeric_limits<uint64_t>::max()
                     : s * kNsPerSecond;
    }
    uint64_t baseNs = 0;
    (void)UTL_get_date_time_ns_from_unix_epoch(unixNs, &baseNs);  // 0 for earlier instants
    const uint64_t seconds = baseNs / kNsPerSecond;
    return seconds > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                          : static_cast<uint32_t>(seconds);
}

// "GMT", or "GMT" with the signed offset as HH:MM.
UNI::String ZoneNameOf(int32_t offsetSeconds) {
    std::string name = "GMT";
    if (offsetSeconds != 0) {
        const int64_t magnitude = std::llabs(static_cast<int64_t>(offsetSeconds));
        name += offsetSeconds > 0 ? "+" : "-";
        name += to_string_with_precision<int>(static_cast<int>(magnitude / 3600), 2, '0');
        name += ":";
        name += to_string_with_precision<int>(static_cast<int>((magnitude % 3600) / 60), 2, '0');
    }
    return UNI::String(name);
}

// The time-zone reader wants the work area as its owner; lends it one that
// gives the area back unowned when the call ends.
class LentOwner {
public:
    explicit LentOwner(MDB_work_area_type* area) : mOwner(area) {}
    ~LentOwner() { (void)mOwner.release(); }
    LentOwner(const LentOwner&) = delete;
    LentOwner& operator=(const LentOwner&) = delete;
    std::unique_ptr<MDB_work_area_type>& Get() { return mOwner; }

private:
    std::unique_ptr<MDB_work_area_type> mOwner;
};

}  // namespace

bool GetOffsetPrivate(MDB_work_area_type* reader, unsigned int seconds, double latitude,
                      double longitude, int& offset, int& daylight, std::string& label) {
    offset = 0;
    daylight = 0;
    if (reader == nullptr) {
        return false;
    }
    // Every lookup walks the regions from the first one again.
    reader->current_region = reader->first_region;

    const scposn_type_ point{ToSemicircles(latitude), ToSemicircles(longitude)};
    MDB_set_srch_bbox(reader, point, 0, 0);
    const uint16_t types[] = {kTimeZoneAreaType};
    const uint32_t masks[] = {kTimeZoneSubtypeMask};
    MDB_vts_init(&reader->filter_set, types, masks, 1);

    Velmarsh::Mdb::PackedArea area;
    if (MDB_get_1st_area_filtered(reader, area, kAreaUnpackLimit, nullptr, nullptr) != 0) {
        return false;
    }
    LentOwner owner(reader);
    bool applies = false;
    int standardMinutes = 0;
    int daylightMinutes = 0;
    do {
        if (MDB_pnt_in_polygon(area.points.data(), area.points.size(), area.bbox_west,
                               area.bbox_east, point) != 0) {
            if (Velmarsh::Mdb::DataReader::TimeZone::GetInfo(owner.Get(), area.time_zone_ref,
                                                             seconds, applies, standardMinutes,
                                                             daylightMinutes) != 0) {
                return false;
            }
            label.clear();
            const std::unique_ptr<UNI::String> text =
                Velmarsh::Mdb::Internal::MapFeature::FetchLabel(*reader, area.label);
            if (text != nullptr && !text->empty()) {
                label = text->toUtf8();
            }
            if (applies) {
                break;
            }
        }
    } while (MDB_get_nxt_area_filtered(reader, area, kAreaUnpackLimit, nullptr, nullptr) == 0);

    if (!applies) {
        return false;
    }
    daylight = daylightMinutes * 60;
    offset = (standardMinutes + daylightMinutes) * 60;
    return true;
}

OrvTimeZone::OrvTimeZone() : mZoneName("GMT") {
    MutexHold hold(mMutex);
    mReader = std::make_unique<MDB_work_area_type>();
    Velmarsh::Mdb::FileInfo file;
    file.location = 1;  // sub-files as separate files
    file.map_id = 0;
    file.path = kTimeZoneDbPath;
    // Not examined: without the database every lookup fails.
    (void)Velmarsh::Mdb::mdb_gmap_open_ext(mReader.get(), file, kTimeZoneDbOpenFlags);
}

OrvTimeZone::~OrvTimeZone() { MDB_close(mReader.get()); }

OrvTimeZone::Lookup OrvTimeZone::LookUp(const Velmarsh::UTL::DateTime& when,
                                        const OrvGeoPoint& where) {
    Lookup lookup;
    double latitude = 0.0;
    double longitude = 0.0;
    // A point beyond the projection's latitude limit has no place to look up.
    if (!where.ToLatLon(latitude, longitude)) {
        return lookup;
    }
    int offset = 0;
    int daylight = 0;
    std::string label;
    if (!GetOffsetPrivate(mReader.get(), DatabaseSeconds(when), latitude, longitude, offset,
                          daylight, label)) {
        return lookup;
    }
    lookup.result = ZoneOffsetResult{true, offset, daylight};
    lookup.zoneName = ZoneNameOf(offset);
    lookup.regionCode = UNI::String(label);
    return lookup;
}

void OrvTimeZone::Remember(const Lookup& lookup) {
    mOffset = lookup.result.offset;
    mRegionCode = lookup.regionCode;
    mZoneName = lookup.zoneName;
}

ZoneOffsetResult OrvTimeZone::GetOffset(const Velmarsh::UTL::DateTime& when,
                                        const OrvGeoPoint& where) {
    MutexHold hold(mMutex);
    const Lookup lookup = LookUp(when, where);
    if (lookup.result.found) {
        Remember(lookup);
    }
    return lookup.result;
}

bool OrvTimeZone::GetLocalTime(const Velmarsh::UTL::DateTime& when, const OrvGeoPoint& where,
                               Velmarsh::UTL::DateTime& local) {
    Velmarsh::UTL::DateTime result = when;
    bool found = false;
    {
        MutexHold hold(mMutex);
        Lookup lookup = LookUp(when, where);
        found = lookup.result.found;
        if (found) {
            // May throw at the ends of the date range: before anything is
            // remembered or handed out.
            result += Velmarsh::UTL::TimeSpan(lookup.result.offset);
            Remember(lookup);
        } else {
            lookup.result = ZoneOffsetResult{};
            lookup.zoneName = "UNKNOWN";
            Remember(lookup);
        }
    }
    local = result;
    return found;
}

UNI::String OrvTimeZone::GetZoneName() const { return mZoneName; }

UNI::String OrvTimeZone::GetRegionCode() const { return mRegionCode; }

}  // namespace Orvane
