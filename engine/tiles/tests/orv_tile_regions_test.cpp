// The region files of tile data sets: loaded by date when a data set is
// registered, installed one by one, enabled per data set in "BASIC", and
// whether installed tiles lie inside a region.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/utl_date_time.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_internal.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvGeoPoint;
using Orvane::OrvRegionsDataSet;
using Orvane::OrvTile;
using Velmarsh::UTL::DateTime;
using namespace regionkml;

namespace tile_regions_test {

namespace fs = std::filesystem;

// Latitude comes first here, while Square and the rings put longitude first: Square(40, 10, 41,
// 11) spans 40..41 E and 10..11 N, so its middle is At(10.5, 40.5).
OrvGeoPoint At(double lat, double lon) {
    OrvGeoPoint p;
    p.FromLatLon(lat, lon);
    return p;
}

// The region code goes into the KML and is independent of the file name, so a test can tell which
// of the two a result was built from. The parent folder is created on the way, so "Regions" need
// not exist yet.
void WriteRegion(const fs::path& file, const std::string& code, std::vector<Ring> rings) {
    KmlSpec spec;
    spec.code = code;
    spec.rings = std::move(rings);
    fs::create_directories(file.parent_path());
    WriteFile(file, Kml(spec));
}

class TileRegionsTest : public testing::Test {
protected:
    // Loaded regions are static state that outlasts a test, so they are cleared before as well as
    // after. The folder strings end in "/" because tests append "Regions/..." to them directly
    // when comparing paths.
    void SetUp() override {
        OrvRegionsDataSet::UninstallAllRegions();
        first = UNI::String(one.path().string() + "/");
        second = UNI::String(two.path().string() + "/");
    }
    // Runs before the TempDir members are destroyed, so the data sets are dropped while their
    // folders still exist. Results are ignored because some tests never register the second folder
    // or have already removed both.
    void TearDown() override {
        OrvTile::RemoveDataSet(first);
        OrvTile::RemoveDataSet(second);
        OrvRegionsDataSet::UninstallAllRegions();
    }
    static bool InBasic(const char* code) {
        return OrvRegionsDataSet::IsSetContainsRegion(UNI::String(code), OrvRegionsDataSet::kBasic);
    }
    // Asks a newly constructed set, so the answer comes from the shared loaded regions. In these
    // tests it is 4 for a point inside a loaded region and 1 for a point outside them.
    static int CheckAll(const OrvGeoPoint& p) {
        OrvRegionsDataSet all;
        return all.CheckPoint(p, UNI::String());
    }

    testsupport::TempDir one;
    testsupport::TempDir two;
    UNI::String first;
    UNI::String second;
};

TEST_F(TileRegionsTest, RegisteringADataSetLoadsItsRegionFiles) {
    WriteRegion(one / "Regions" / "north.erpd", "N", {Square(10, 10, 11, 11)});
    // The extension is matched by letter case: upper.ERPD is passed over just like other.kml, so
    // "N" alone is reported and (20.5, 20.5) yields 1.
    WriteRegion(one / "Regions" / "upper.ERPD", "U", {Square(20, 20, 21, 21)});
    WriteRegion(one / "Regions" / "other.kml", "K", {Square(30, 30, 31, 31)});
    std::vector<UNI::String> regions = {UNI::String("stale")};
    ASSERT_TRUE(OrvTile::AddDataSet(first, DataOrigin::Installed, &regions));
    EXPECT_EQ(regions, (std::vector<UNI::String>{UNI::String("N")}));
    EXPECT_EQ(CheckAll(At(10.5, 10.5)), 4);
    EXPECT_EQ(CheckAll(At(20.5, 20.5)), 1);
    EXPECT_TRUE(fs::exists(one / "Regions" / "N.brpd"));

    // In this file InvalidateAllRegionCache, LoadRegion and EnableRegionForDataSet are called with
    // DataMutex held, AddDataSet and RemoveDataSet without it. The guard ends with the test body,
    // so TearDown runs unlocked.
    std::lock_guard<std::mutex> guard(Orvane::TilesInternal::DataMutex());
    EXPECT_TRUE(OrvTile::InvalidateAllRegionCache(first));
    EXPECT_FALSE(fs::exists(one / "Regions" / "N.brpd"));
    EXPECT_TRUE(fs::exists(one / "Regions" / "north.erpd"));
    EXPECT_FALSE(OrvTile::InvalidateAllRegionCache(second));
}

TEST_F(TileRegionsTest, OnlyALaterCopyOfALoadedFileReplacesIt) {
    WriteRegion(one / "Regions" / "r.erpd", "R", {Square(10, 10, 11, 11)});
    // The two squares share a latitude band but lie 30 degrees apart, so the point that answers 4
    // shows which copy is in force.
    WriteRegion(two / "Regions" / "R.erpd", "R", {Square(40, 10, 41, 11)});
    // The second copy has its own date, so its cache is not the first one's.
    fs::last_write_time(two / "Regions" / "R.erpd",
                        fs::last_write_time(two / "Regions" / "R.erpd") + std::chrono::hours(1));
    ASSERT_TRUE(OrvTile::AddDataSet(first, DataOrigin::Installed));
    ASSERT_TRUE(OrvTile::AddDataSet(second, DataOrigin::Installed));
    // Both undated: the second copy (same name, other letter case) is not later.
    EXPECT_EQ(CheckAll(At(10.5, 10.5)), 4);
    EXPECT_EQ(CheckAll(At(10.5, 40.5)), 1);

    std::lock_guard<std::mutex> guard(Orvane::TilesInternal::DataMutex());
    UNI::String name("kept");
    const DateTime undated(1, 1, 1970);
    EXPECT_FALSE(OrvTile::LoadRegion(second, UNI::String("R.erpd"), undated, name));
    EXPECT_EQ(CheckAll(At(10.5, 40.5)), 1);
    UNI::String loaded;
    // The lookup ignores letter case but returns the path as it was loaded, which tells the two
    // copies apart.
    ASSERT_TRUE(OrvTile::GetAlreadyLoadedRegion(UNI::String("R.ERPD"), loaded));
    EXPECT_EQ(loaded, first + "Regions/r.erpd");

    // A later date lets the second copy in. It replaces the entry of the first instead of joining
    // it, hence the single loaded region below.
    EXPECT_TRUE(OrvTile::LoadRegion(second, UNI::String("R.erpd"), DateTime(2, 1, 2024), name));
    EXPECT_EQ(name, "R");
    EXPECT_EQ(CheckAll(At(10.5, 40.5)), 4);
    ASSERT_TRUE(OrvTile::GetAlreadyLoadedRegion(UNI::String("r.erpd"), loaded));
    EXPECT_EQ(loaded, second + "Regions/R.erpd");
    EXPECT_EQ(Orvane::TilesInternal::LoadedRegions().size(), 1u);
    EXPECT_FALSE(
        OrvTile::LoadRegion(first, UNI::String("missing.erpd"), DateTime(3, 1, 2024), name));
}

TEST_F(TileRegionsTest, ARegionEnabledByTwoDataSetsStaysInBasicUntilBothAreGone) {
    WriteRegion(one / "Regions" / "x.erpd", "X", {Square(10, 10, 11, 11)});
    ASSERT_TRUE(OrvTile::AddDataSet(first, DataOrigin::Installed));
    ASSERT_TRUE(OrvTile::AddDataSet(second, DataOrigin::Installed));
    {
        std::lock_guard<std::mutex> guard(Orvane::TilesInternal::DataMutex());
        EXPECT_TRUE(OrvTile::EnableRegionForDataSet(first, UNI::String("X")));
        // The second data set has no file for X; enabling works because the first one loaded it.
        EXPECT_TRUE(OrvTile::EnableRegionForDataSet(second, UNI::String("X")));
        EXPECT_FALSE(OrvTile::EnableRegionForDataSet(UNI::String("/nowhere/"), UNI::String("X")));
    }
    EXPECT_TRUE(InBasic("X"));
    ASSERT_TRUE(OrvTile::RemoveDataSet(second));
    EXPECT_TRUE(InBasic("X"));
    ASSERT_TRUE(OrvTile::RemoveDataSet(first));
    EXPECT_FALSE(InBasic("X"));
}

TEST_F(TileRegionsTest, InstallingARegionFileMovesDatesAndLoadsIt) {
    ASSERT_TRUE(OrvTile::AddDataSet(first, DataOrigin::Installed));
    testsupport::TempDir downloads;
    WriteRegion(downloads / "bay.erpd", "BAY", {Square(5, 5, 6, 6)});
    WriteFile(downloads / "junk.erpd", "no region");
    UNI::String name("stale");
    const DateTime date(2024, 5, 6, 7, 8, 9, 0);
    // A file without a region fails the install, clears the name and stays where it was.
    EXPECT_FALSE(
        OrvTile::InstallRegion(UNI::String((downloads / "junk.erpd").string()), date, name, first));
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(fs::exists(downloads / "junk.erpd"));
    EXPECT_FALSE(
        OrvTile::InstallRegion(UNI::String((downloads / "bay.erpd").string()), date, name, second));
    ASSERT_TRUE(
        OrvTile::InstallRegion(UNI::String((downloads / "bay.erpd").string()), date, name, first));
    EXPECT_EQ(name, "BAY");
    // The installed file keeps its own name, while the cache beside it takes the region code.
    EXPECT_TRUE(fs::exists(one / "Regions" / "bay.erpd"));
    EXPECT_TRUE(fs::exists(one / "Regions" / "BAY.brpd"));
    DateTime latest;
    ASSERT_TRUE(OrvTile::GetRegionsLastUpdateDate(latest, first));
    EXPECT_EQ(latest, date);
    ASSERT_TRUE(OrvTile::SaveRegionsCacheOnDisk(first));
    EXPECT_TRUE(fs::exists(one / "regions.cache"));
    EXPECT_FALSE(OrvTile::GetRegionsLastUpdateDate(latest, second));
}

TEST_F(TileRegionsTest, TileDataInsideARegionIsTheCoverageMeetingItsPolygon) {
    // A triangle whose bounding box is 40..41 E, 43..44 N; its polygon keeps
    // to the south-west half.
    WriteRegion(one / "Regions" / "t.erpd", "TRI", {{{40, 43}, {41, 43}, {40, 44}, {40, 43}}});
    ASSERT_TRUE(OrvTile::AddDataSet(first, DataOrigin::Installed));
    fs::create_directories(one / "T08");
    fs::create_directories(one / "T32");
    testsupport::TempDir downloads;
    // Creates a zero-byte file named after the T08 cell of the point and installs it. The ASSERT
    // macros return from the lambda alone, so a failure here does not stop the test body.
    const auto touch = [this, &downloads](double lat, double lon) {
        OrvGeoPoint p = At(lat, lon);
        unsigned long key = 0;
        UNI::String name;
        ASSERT_TRUE(OrvTile::FileNameByBottomLeft(p, OrvTile::kGridT08, key, name));
        // Installed as a download would be: its cell goes into the coverage.
        const fs::path file = downloads.path() / (std::string(name.cString()) + ".qz2");
        std::ofstream(file).close();
        ASSERT_EQ(OrvTile::SingleInstall(UNI::String(file.string()), 1, nullptr, first), 0);
    };
    EXPECT_FALSE(OrvTile::ExistsTileDataInsideRegion(UNI::String("TRI")));
    touch(43.9, 40.9);  // in the box, outside the triangle
    EXPECT_FALSE(OrvTile::ExistsTileDataInsideRegion(UNI::String("TRI")));
    // The slanted side runs from (41, 43) to (40, 44), so a point is inside while its offsets from
    // (40, 43) sum to less than 1: here 0.1 + 0.1 = 0.2, above 0.9 + 0.9 = 1.8.
    touch(43.1, 40.1);
    EXPECT_TRUE(OrvTile::ExistsTileDataInsideRegion(UNI::String("TRI")));
    EXPECT_FALSE(OrvTile::ExistsTileDataInsideRegion(UNI::String("NONE")));
}

}  // namespace tile_regions_test
