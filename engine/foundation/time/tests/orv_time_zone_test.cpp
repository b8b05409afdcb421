#include "engine/foundation/time/orv_time_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/tests/support/mdb_map_database_for_tests.h"

namespace {

using Orvane::OrvGeoPoint;
using Orvane::OrvTimeZone;
using Orvane::ZoneOffsetResult;
using Velmarsh::Mdb::InMemoryMapForTests;
using Velmarsh::Mdb::MakeTimeZoneAreaForTests;
using Velmarsh::Mdb::MapAreaForTests;
using Velmarsh::Mdb::TimeZoneRecordForTests;
using Velmarsh::UTL::DateTime;

constexpr double kSemicirclesPerDegree = 11930464.711111112;
constexpr int64_t kEpochOfDatabase = 631065600;  // 1989-12-31 00:00:00 in Unix seconds

int32_t Deg(double degrees) {
    return static_cast<int32_t>(std::llround(degrees * kSemicirclesPerDegree));
}

uint32_t DbSeconds(const DateTime& when) {
    return static_cast<uint32_t>(when.ToEpoch() - kEpochOfDatabase);
}

// A rectangle of latitudes and longitudes as a time-zone area.
MapAreaForTests Box(double south, double west, double north, double east, uint32_t record,
                    uint32_t label) {
    return MakeTimeZoneAreaForTests({{Deg(south), Deg(west)},
                                     {Deg(south), Deg(east)},
                                     {Deg(north), Deg(east)},
                                     {Deg(north), Deg(west)}},
                                    record, label);
}

OrvGeoPoint Where(double lat, double lon) {
    OrvGeoPoint point;
    EXPECT_TRUE(point.FromLatLon(lat, lon));
    return point;
}

TimeZoneRecordForTests Zone(int standardMinutes) {
    TimeZoneRecordForTests record;
    record.standard_minutes = standardMinutes;
    return record;
}

const DateTime kWhen2020(2020, 1, 15, 12, 0, 0, 0);
const DateTime kSummer2020(2020, 7, 1, 12, 0, 0, 0);
const DateTime kYear2000(2000, 1, 1, 0, 0, 0, 0);

class OrvTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_shared<InMemoryMapForTests>();
        auto& areas = db->areas;
        areas.push_back(Box(10, 70, 30, 90, 1, 10));       // "IN" +05:30
        areas.push_back(Box(10, 95, 30, 100, 2, 20));      // "NP" +05:45
        areas.push_back(Box(-12, -142, -8, -138, 3, 30));  // "MQ" -09:30
        areas.push_back(Box(45, -8, 60, 2, 4, 40));        // "GB" 0
        areas.push_back(Box(47, 6, 55, 15, 5, 50));        // "DE" +01:00, summer +02:00
        // "FJ" +12:00, from 170 E across 180 to 170 W.
        MapAreaForTests fiji = Box(-20, 170, -10, -170, 6, 60);
        fiji.bbox_west = Deg(170);
        fiji.bbox_east = Deg(-170);
        areas.push_back(fiji);
        areas.push_back(Box(-30, -60, -10, -40, 7, 70));  // "BR" -03:00
        // One place, two records: the first valid until 2000, the second after.
        areas.push_back(Box(60, 20, 70, 30, 8, 80));  // "OLD" +02:00
        areas.push_back(Box(60, 20, 70, 30, 9, 90));  // "NEW" +03:00
        // A triangle whose box holds points outside it.
        areas.push_back(MakeTimeZoneAreaForTests(
            {{Deg(0), Deg(0)}, {Deg(0), Deg(10)}, {Deg(10), Deg(0)}}, 10, 100));
        areas.push_back(Box(-40, 140, -35, 150, 99, 110));  // no such record
        areas.push_back(Box(-40, 100, -35, 110, 12, 120));  // overlong label
        areas.push_back(Box(-40, 60, -35, 70, 13, 130));    // character across the label limit
        areas.push_back(Box(-40, 30, -35, 40, 14, 140));    // label with blanks
        areas.push_back(Box(-40, 0, -35, 10, 15, 150));     // no label
        MapAreaForTests otherType = Box(-60, 0, -50, 10, 16, 160);
        otherType.type = 0x8E;
        areas.push_back(otherType);
        MapAreaForTests otherSubtype = Box(-60, 20, -50, 30, 16, 160);
        otherSubtype.subtype = 5;
        areas.push_back(otherSubtype);

        auto& records = db->time_zone_records;
        records[1] = Zone(330);
        records[2] = Zone(345);
        records[3] = Zone(-570);
        records[4] = Zone(0);
        TimeZoneRecordForTests germany = Zone(60);
        germany.daylight.push_back({DbSeconds(DateTime(2020, 3, 29, 1, 0, 0, 0)),
                                    DbSeconds(DateTime(2020, 10, 25, 1, 0, 0, 0)), 60});
        records[5] = germany;
        records[6] = Zone(720);
        records[7] = Zone(-180);
        records[8] = Zone(120);
        records[8].valid_to = DbSeconds(kYear2000) - 1;
        records[9] = Zone(180);
        records[9].valid_from = DbSeconds(kYear2000);
        records[10] = Zone(60);
        records[12] = Zone(600);
        records[13] = Zone(600);
        records[14] = Zone(600);
        records[15] = Zone(60);
        records[16] = Zone(60);

        auto& labels = db->labels;
        labels[10] = "IN";
        labels[20] = "NP";
        labels[30] = "MQ";
        labels[40] = "GB";
        labels[50] = "DE";
        labels[60] = "FJ";
        labels[70] = "BR";
        labels[80] = "OLD";
        labels[90] = "NEW";
        labels[100] = "TRI";
        labels[110] = "MISSING";
        labels[120] = std::string(300, 'A');
        labels[130] = std::string(157, 'B') + "\xC3\xA9";  // the e-acute takes bytes 158 and 159
        labels[140] = "  Pad Zone  ";
        labels[160] = "FILTERED";

        Velmarsh::Mdb::InstallMapDatabaseForTests("/TimeZoneDb/Q1", db);
    }

    void TearDown() override { Velmarsh::Mdb::RemoveMapDatabasesForTests(); }

    std::shared_ptr<InMemoryMapForTests> db;
};

TEST_F(OrvTimeZoneTest, FreshObject_GmtWithoutRegion) {
    OrvTimeZone zone;
    EXPECT_EQ(zone.GetZoneName(), "GMT");
    EXPECT_TRUE(zone.GetRegionCode().empty());
}

TEST_F(OrvTimeZoneTest, Constructor_OpensTheDatabaseWithRegionAndLabelFiles) {
    OrvTimeZone zone;
    EXPECT_EQ(db->last_open_flags, 3);
}

TEST_F(OrvTimeZoneTest, GetOffset_FindsZoneNameOffsetAndRegion) {
    struct Case {
        double lat, lon;
        DateTime when;
        int32_t offset, daylight;
        const char* zoneName;
        const char* region;
    };
    const Case cases[] = {
        {20, 80, kWhen2020, 19800, 0, "GMT+05:30", "IN"},
        {20, 97, kWhen2020, 20700, 0, "GMT+05:45", "NP"},
        {-10, -140, kWhen2020, -34200, 0, "GMT-09:30", "MQ"},
        {-20, -50, kWhen2020, -10800, 0, "GMT-03:00", "BR"},
        {50, 10, kWhen2020, 3600, 0, "GMT+01:00", "DE"},
        {50, 10, kSummer2020, 7200, 3600, "GMT+02:00", "DE"},
        {-15, 175, kWhen2020, 43200, 0, "GMT+12:00", "FJ"},
        {-15, -175, kWhen2020, 43200, 0, "GMT+12:00", "FJ"},
        {65, 25, kWhen2020, 10800, 0, "GMT+03:00", "NEW"},
        {65, 25, DateTime(1995, 6, 1, 0, 0, 0, 0), 7200, 0, "GMT+02:00", "OLD"},
    };
    for (const Case& c : cases) {
        OrvTimeZone zone;
        const ZoneOffsetResult result = zone.GetOffset(c.when, Where(c.lat, c.lon));
        EXPECT_TRUE(result.found) << c.region;
        EXPECT_EQ(result.offset, c.offset) << c.region;
        EXPECT_EQ(result.daylight, c.daylight) << c.region;
        EXPECT_EQ(zone.GetZoneName(), c.zoneName) << c.region;
        EXPECT_EQ(zone.GetRegionCode(), c.region) << c.region;
    }
}

TEST_F(OrvTimeZoneTest, ZeroOffset_ZoneNameIsExactlyGmt) {
    OrvTimeZone zone;
    ASSERT_TRUE(zone.GetOffset(kWhen2020, Where(20, 80)).found);
    const ZoneOffsetResult result = zone.GetOffset(kWhen2020, Where(52, -1));
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.offset, 0);
    EXPECT_EQ(zone.GetZoneName(), "GMT");
    EXPECT_EQ(zone.GetRegionCode(), "GB");
}

TEST_F(OrvTimeZoneTest, NoZone_NotFoundAndEarlierLookupKept) {
    struct Case {
        const char* what;
        OrvGeoPoint where;
    };
    const Case cases[] = {
        {"open sea, no area", Where(0, -30)},
        {"inside the triangle's box, outside the triangle", Where(8, 8)},
        {"record that cannot be read", Where(-37, 145)},
        {"area of another type", Where(-55, 5)},
        {"area of another subtype", Where(-55, 25)},
        {"beyond the projection's latitude limit", OrvGeoPoint(0.0, 17779937.0)},
    };
    for (const Case& c : cases) {
        OrvTimeZone zone;
        ASSERT_TRUE(zone.GetOffset(kWhen2020, Where(20, 80)).found);
        const ZoneOffsetResult result = zone.GetOffset(kWhen2020, c.where);
        EXPECT_FALSE(result.found) << c.what;
        EXPECT_EQ(result.offset, 0) << c.what;
        EXPECT_EQ(result.daylight, 0) << c.what;
        EXPECT_EQ(zone.GetZoneName(), "GMT+05:30") << c.what;
        EXPECT_EQ(zone.GetRegionCode(), "IN") << c.what;
    }
}

TEST_F(OrvTimeZoneTest, InstantNoRecordCovers_NotFound) {
    db->time_zone_records[9].valid_to = DbSeconds(DateTime(2010, 1, 1, 0, 0, 0, 0));
    OrvTimeZone zone;
    EXPECT_FALSE(zone.GetOffset(kWhen2020, Where(65, 25)).found);
    EXPECT_EQ(zone.GetZoneName(), "GMT");
}

TEST_F(OrvTimeZoneTest, WithoutDatabase_EveryLookupFails) {
    // No database at the path, through the test opener: the default opener
    // would go to the storage layer, which this program never powers up.
    Velmarsh::Mdb::RemoveMapDatabasesForTests();
    Velmarsh::Mdb::mdb_set_map_opener(&Velmarsh::Mdb::MapOpenerForTests());
    OrvTimeZone zone;
    EXPECT_FALSE(zone.GetOffset(kWhen2020, Where(20, 80)).found);
    EXPECT_EQ(zone.GetZoneName(), "GMT");
    DateTime local;
    EXPECT_FALSE(zone.GetLocalTime(kWhen2020, Where(20, 80), local));
    EXPECT_EQ(local, kWhen2020);
    EXPECT_EQ(zone.GetZoneName(), "UNKNOWN");
}

TEST_F(OrvTimeZoneTest, RepeatedLookups_WalkFromTheFirstRegionEachTime) {
    OrvTimeZone zone;
    EXPECT_TRUE(zone.GetOffset(kWhen2020, Where(-15, 175)).found);  // a late area
    EXPECT_TRUE(zone.GetOffset(kWhen2020, Where(20, 80)).found);    // the first area
    EXPECT_EQ(zone.GetRegionCode(), "IN");
}

TEST_F(OrvTimeZoneTest, InstantsBefore1989_LookedUpAsTheDatabaseEpoch) {
    struct Case {
        DateTime when;
        uint32_t seconds;
    };
    const Case cases[] = {
        {DateTime(1970, 1, 1, 0, 0, 0, 0), 0},      {DateTime(1980, 6, 1, 12, 0, 0, 0), 0},
        {DateTime(1989, 12, 30, 23, 59, 59, 0), 0}, {DateTime(1989, 12, 31, 0, 0, 0, 0), 0},
        {DateTime(1990, 1, 1, 0, 0, 0, 0), 86400},  {DateTime(1990, 1, 1, 0, 0, 1, 999), 86401},
    };
    for (const Case& c : cases) {
        OrvTimeZone zone;
        db->last_time_zone_seconds = 12345;
        EXPECT_TRUE(zone.GetOffset(c.when, Where(20, 80)).found);
        EXPECT_EQ(db->last_time_zone_seconds, c.seconds);
    }
}

TEST_F(OrvTimeZoneTest, PositionOnThe180thMeridian_ClampedNotOverflowed) {
    struct Case {
        double x;
        int32_t lon;
    };
    const Case cases[] = {
        {20038300.0, std::numeric_limits<int32_t>::max()},
        {-20038300.0, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        OrvGeoPoint where = Where(-15, 0);
        where.x = c.x;
        OrvTimeZone zone;
        const ZoneOffsetResult result = zone.GetOffset(kWhen2020, where);
        EXPECT_EQ(db->last_search_point.lon, c.lon);
        EXPECT_TRUE(result.found);
        EXPECT_EQ(zone.GetRegionCode(), "FJ");
    }
}

TEST_F(OrvTimeZoneTest, Labels_TrimmedAndCutToTheReadLimit) {
    struct Case {
        double lat, lon;
        std::string region;
    };
    const Case cases[] = {
        {-37, 105, std::string(158, 'A')},
        {-37, 65, std::string(157, 'B')},  // no half character
        {-37, 35, "Pad Zone"},
        {-37, 5, ""},
    };
    for (const Case& c : cases) {
        OrvTimeZone zone;
        EXPECT_TRUE(zone.GetOffset(kWhen2020, Where(c.lat, c.lon)).found);
        EXPECT_EQ(zone.GetRegionCode().toUtf8(), c.region);
    }
}

TEST_F(OrvTimeZoneTest, GetLocalTime_AddsTheOffset) {
    OrvTimeZone zone;
    DateTime local;
    EXPECT_TRUE(zone.GetLocalTime(kWhen2020, Where(20, 80), local));
    EXPECT_EQ(local, DateTime(2020, 1, 15, 17, 30, 0, 0));
    EXPECT_TRUE(zone.GetLocalTime(kWhen2020, Where(-10, -140), local));
    EXPECT_EQ(local, DateTime(2020, 1, 15, 2, 30, 0, 0));
    EXPECT_EQ(zone.GetZoneName(), "GMT-09:30");
}

TEST_F(OrvTimeZoneTest, FailedGetLocalTime_ReplacesZoneByUnknown) {
    OrvTimeZone zone;
    DateTime local;
    ASSERT_TRUE(zone.GetLocalTime(kWhen2020, Where(20, 80), local));
    EXPECT_FALSE(zone.GetLocalTime(kWhen2020, Where(0, -30), local));
    EXPECT_EQ(local, kWhen2020);
    EXPECT_EQ(zone.GetZoneName(), "UNKNOWN");
    EXPECT_TRUE(zone.GetRegionCode().empty());
    // The offset was cleared too: a zero-offset zone found next reads "GMT".
    EXPECT_TRUE(zone.GetOffset(kWhen2020, Where(52, -1)).found);
    EXPECT_EQ(zone.GetZoneName(), "GMT");
}

TEST_F(OrvTimeZoneTest, GetLocalTimeBeyondTheDateRange_ThrowsAndChangesNothing) {
    struct Case {
        const char* what;
        DateTime when;
        double lat, lon;
    };
    const Case cases[] = {
        {"last hour, east of Greenwich", DateTime(2100, 12, 31, 23, 0, 0, 0), 20, 80},
        {"first instant, west of Greenwich", DateTime(1970, 1, 1, 0, 0, 0, 0), -20, -50},
    };
    for (const Case& c : cases) {
        OrvTimeZone zone;
        ASSERT_TRUE(zone.GetOffset(kWhen2020, Where(52, -1)).found);
        const DateTime before(2000, 2, 2, 2, 2, 2, 0);
        DateTime local = before;
        EXPECT_THROW(zone.GetLocalTime(c.when, Where(c.lat, c.lon), local),
                     Orvane::OrvGenericException<Orvane::ArithmeticErrorType>)
            << c.what;
        EXPECT_EQ(local, before) << c.what;
        EXPECT_EQ(zone.GetZoneName(), "GMT") << c.what;
        EXPECT_EQ(zone.GetRegionCode(), "GB") << c.what;
        // The object stays usable: its lock was released.
        EXPECT_TRUE(zone.GetOffset(kWhen2020, Where(20, 80)).found) << c.what;
    }
}

TEST_F(OrvTimeZoneTest, GetOffsetPrivate_ConvertsDegreesToRoundedSemicircles) {
    MDB_work_area_type reader;
    Velmarsh::Mdb::FileInfo file;
    file.location = 1;
    file.path = "/TimeZoneDb/Q1";
    ASSERT_EQ(Velmarsh::Mdb::mdb_gmap_open_ext(&reader, file, 3), 0);
    struct Case {
        double lat, lon;
        int32_t semiLat, semiLon;
    };
    const Case cases[] = {
        {45, 90, 536870912, 1073741824},
        {-45, -90, -536870912, -1073741824},
        {90, 180, 1073741824, std::numeric_limits<int32_t>::max()},
        {-90, -180, -1073741824, std::numeric_limits<int32_t>::min()},
        {1.26e-7, -1.26e-7, 2, -2},  // 1.503 semicircles
        {1.2e-7, -1.2e-7, 1, -1},    // 1.432 semicircles
    };
    for (const Case& c : cases) {
        int offset = -1;
        int daylight = -1;
        std::string label;
        (void)Orvane::GetOffsetPrivate(&reader, 0, c.lat, c.lon, offset, daylight, label);
        EXPECT_EQ(db->last_search_point.lat, c.semiLat) << c.lat;
        EXPECT_EQ(db->last_search_point.lon, c.semiLon) << c.lon;
    }
    MDB_close(&reader);
}

TEST_F(OrvTimeZoneTest, GetOffsetPrivate_FailsWithZerosWithoutReader) {
    int offset = -1;
    int daylight = -1;
    std::string label;
    EXPECT_FALSE(Orvane::GetOffsetPrivate(nullptr, 0, 20, 80, offset, daylight, label));
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(daylight, 0);

    MDB_work_area_type closed;
    EXPECT_FALSE(Orvane::GetOffsetPrivate(&closed, 0, 20, 80, offset, daylight, label));
}

}  // namespace
