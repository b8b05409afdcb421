/*
 * Exercises OrvRegionsDataSet, whose static methods load region files into tables shared by the
 * whole process, and whose objects each query one subset of those tables. The fixture writes small
 * square regions to a temporary folder; a test loads them, sets memberships and then asks how
 * points, rectangles or other regions lie against the chosen subset. Those answers are 1 for
 * outside, 2 for crossing and 4 for inside. Because the tables outlive any object, they are
 * emptied before and after each fixture test.
 */
#include "engine/tiles/orv_regions_data_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/temp_dir.h"

using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvList;
using Orvane::OrvRegionPolygonList;
using Orvane::OrvRegionsDataSet;
using Set = Orvane::OrvRegionsDataSet;
using namespace regionkml;

namespace regions_data_set_test {

namespace fs = std::filesystem;

// Takes latitude first, whereas the Square calls give longitude first: Square(40, 10, 42, 12) is
// region C, and a point in it is At(11, 41).
OrvGeoPoint At(double lat, double lon) {
    OrvGeoPoint p;
    p.FromLatLon(lat, lon);
    return p;
}

// A square view of 20 km around the position.
OrvGeoRect Around(double lat, double lon) {
    const OrvGeoPoint centre = At(lat, lon);
    return OrvGeoRect(centre.x - 10000, centre.y - 10000, centre.x + 10000, centre.y + 10000);
}

// Turns the list into plain strings so that a test can compare the whole sequence at once, order
// and repeats included.
std::vector<std::string> Codes(const OrvList<UNI::String>& list) {
    std::vector<std::string> out;
    for (const UNI::String& code : list) out.emplace_back(code.cString());
    return out;
}

// Three regions in "<dir>/Regions/": A (10..20 E, 10..20 N), B (12..14 E,
// 12..14 N, inside A) and C (40..42 E, 10..12 N). Each test starts from empty
// tables and leaves them empty.
class RegionsDataSetTest : public testing::Test {
protected:
    void SetUp() override {
        Set::UninstallAllRegions();
        fs::create_directories(dir / "Regions");
        AddFile("A", {Square(10, 10, 20, 20)});
        AddFile("B", {Square(12, 12, 14, 14)});
        AddFile("C", {Square(40, 10, 42, 12)});
    }
    void TearDown() override { Set::UninstallAllRegions(); }

    // Without a file name the region goes to "<code>.erpd". Passing one allows two files that
    // carry the same code.
    fs::path AddFile(const std::string& code, std::vector<Ring> rings,
                     const std::string& file = "") {
        KmlSpec spec;
        spec.code = code;
        spec.rings = std::move(rings);
        const fs::path path = dir / "Regions" / (file.empty() ? code + ".erpd" : file);
        WriteFile(path, Kml(spec));
        return path;
    }
    void LoadAll() {
        std::vector<UNI::String> codes;
        // A failed ASSERT leaves only this helper, and the calling test runs on. The count of
        // three holds only while the folder has just the files from SetUp, so further region files
        // must be added after this call.
        ASSERT_TRUE(Set::LoadInstalledRegions(UNI::String(dir.path().string()), codes));
        ASSERT_EQ(codes.size(), 3u);
    }
    UNI::String Folder() const { return UNI::String(dir.path().string()); }

    testsupport::TempDir dir;
};

TEST_F(RegionsDataSetTest, StartUpLoadsEachRegionOnceAndReadsTheCachesNextTime) {
    std::vector<UNI::String> codes;
    ASSERT_TRUE(Set::LoadInstalledRegions(Folder(), codes));
    EXPECT_EQ(codes.size(), 3u);
    for (const char* code : {"A", "B", "C"}) {
        // Loading leaves a cache named after the region's code beside the region file.
        EXPECT_TRUE(fs::exists(dir / "Regions" / (std::string(code) + ".brpd"))) << code;
        EXPECT_TRUE(Set::IsSetContainsRegion(UNI::String(code), Set::kAll)) << code;
    }
    // Next start: the caches lie beside the region files and are no region.
    Set::UninstallAllRegions();
    EXPECT_FALSE(Set::IsSetContainsRegion(UNI::String("A"), Set::kAll));
    // Taken before the second load. An equal time afterwards shows that the cache was not written
    // anew.
    const auto cacheTime = fs::last_write_time(dir / "Regions" / "A.brpd");
    // The vector still holds the codes of the first load; a size of three rather than six shows
    // that the call replaces them.
    ASSERT_TRUE(Set::LoadInstalledRegions(Folder(), codes));
    // Sorted first, so the test does not depend on the order in which the folder is read.
    std::sort(codes.begin(), codes.end());
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_EQ(codes[0], "A");
    EXPECT_EQ(codes[2], "C");
    EXPECT_EQ(fs::last_write_time(dir / "Regions" / "A.brpd"), cacheTime);

    // A folder that does not exist fails and also empties the list of codes.
    EXPECT_FALSE(Set::LoadInstalledRegions(UNI::String((dir / "none").string()), codes));
    EXPECT_TRUE(codes.empty());
}

TEST_F(RegionsDataSetTest, LoadRegionRefusesWhatHoldsNoRegion) {
    UNI::String code("kept");
    WriteFile(dir / "empty.erpd", "");
    WriteFile(dir / "junk.erpd", "not a region");
    // Covers an empty file, unreadable content, a missing path and a directory. None of them may
    // overwrite the code passed in.
    for (const char* name : {"empty.erpd", "junk.erpd", "missing.erpd", "Regions"}) {
        EXPECT_FALSE(Set::LoadRegion(UNI::String((dir / name).string()), code)) << name;
    }
    EXPECT_EQ(code, "kept");
    EXPECT_TRUE(Set::LoadRegion(UNI::String((dir / "Regions" / "B.erpd").string()), code));
    EXPECT_EQ(code, "B");
    OrvGeoPoint centre;
    EXPECT_TRUE(Set::GetCenterForRegion(UNI::String("B"), centre));
    EXPECT_NE(centre, OrvGeoPoint());
    // Loading a single file enters that region alone, so A is unknown here although its file lies
    // in the same folder.
    EXPECT_FALSE(Set::GetCenterForRegion(UNI::String("A"), centre));
}

TEST_F(RegionsDataSetTest, ReloadingACodeKeepsItsMemberships) {
    LoadAll();
    ASSERT_TRUE(Set::AddRegionToSet(UNI::String("A"), Set::kStandard));
    // The same code with a square elsewhere, at 50..51 instead of 10..20.
    const fs::path second = AddFile("A", {Square(50, 50, 51, 51)}, "A2.erpd");
    // Its own date, or the cache that A.erpd left under the code would be read.
    fs::last_write_time(second, fs::last_write_time(second) + std::chrono::seconds(60));
    UNI::String code;
    ASSERT_TRUE(Set::LoadRegion(UNI::String((dir / "Regions" / "A2.erpd").string()), code));
    Set standard;
    ASSERT_TRUE(standard.SetRegionSubSet(Set::kStandard));
    // The membership set before the reload still applies, as the subset finds the new square. The
    // old square is gone: polygons are replaced, not added to.
    EXPECT_EQ(standard.CheckPoint(At(50.5, 50.5), UNI::String()), 4);
    EXPECT_EQ(standard.CheckPoint(At(15, 15), UNI::String()), 1);
}

TEST_F(RegionsDataSetTest, BuiltInSubsetMembership) {
    LoadAll();
    const UNI::String a("A");
    EXPECT_TRUE(Set::AddRegionToSet(a, Set::kAll));
    // Adding to the empty subset reports success but has no effect, as the next line shows.
    EXPECT_TRUE(Set::AddRegionToSet(a, Set::kEmpty));
    EXPECT_FALSE(Set::IsSetContainsRegion(a, Set::kEmpty));
    // A custom subset is addressed by name through AddRegionToCustomSet, so the bare enum value is
    // refused.
    EXPECT_FALSE(Set::AddRegionToSet(a, Set::kCustom));
    EXPECT_FALSE(Set::AddRegionToSet(UNI::String("Z"), Set::kBasic));
    EXPECT_TRUE(Set::AddRegionToSet(a, Set::kBasic));
    EXPECT_TRUE(Set::IsSetContainsRegion(a, Set::kBasic));
    // A region cannot be taken out of kAll; it leaves only when the regions are uninstalled.
    EXPECT_FALSE(Set::RemoveRegionFromSet(a, Set::kAll));
    EXPECT_TRUE(Set::IsSetContainsRegion(a, Set::kAll));
    EXPECT_TRUE(Set::RemoveRegionFromSet(a, Set::kBasic));
    // The second removal fails because the region is no longer a member.
    EXPECT_FALSE(Set::RemoveRegionFromSet(a, Set::kBasic));

    Set set;
    EXPECT_EQ(set.GetRegionSubSet(), Set::kAll);
    // A refused switch keeps the subset the object had.
    EXPECT_FALSE(set.SetRegionSubSet(Set::kCustom));
    EXPECT_EQ(set.GetRegionSubSet(), Set::kAll);
    // The names of built-in subsets cannot be used for custom ones.
    EXPECT_FALSE(set.SetCustomRegionSubSet(UNI::String("STANDARD")));
    EXPECT_TRUE(set.GetCustomRegionSubset().empty());
}

TEST_F(RegionsDataSetTest, CustomSubsets) {
    LoadAll();
    const UNI::String mine("mine");
    EXPECT_FALSE(Set::AddCustomDataset(UNI::String("ALL")));
    Set set;
    // A custom subset has to be added before an object can select it.
    EXPECT_FALSE(set.SetCustomRegionSubSet(mine));
    EXPECT_TRUE(Set::AddCustomDataset(mine));
    EXPECT_FALSE(Set::AddCustomDataset(mine));
    EXPECT_TRUE(Set::AddRegionToCustomSet(UNI::String("C"), mine));
    EXPECT_FALSE(Set::AddRegionToCustomSet(UNI::String("Z"), mine));
    EXPECT_TRUE(Set::IsCustomSetContainsRegion(UNI::String("C"), mine));
    ASSERT_TRUE(set.SetCustomRegionSubSet(mine));
    EXPECT_EQ(set.GetRegionSubSet(), Set::kCustom);
    EXPECT_EQ(set.GetCustomRegionSubset(), "mine");
    EXPECT_EQ(set.CheckPoint(At(11, 41), UNI::String()), 4);
    // This point lies in A, which is loaded but not a member of "mine".
    EXPECT_EQ(set.CheckPoint(At(15, 15), UNI::String()), 1);
    EXPECT_TRUE(Set::RemoveRegionFromCustomSet(UNI::String("C"), mine));
    EXPECT_FALSE(Set::RemoveRegionFromCustomSet(UNI::String("C"), mine));

    // Uninstalling forgets regions and custom subsets, not the files.
    Set::UninstallAllRegions();
    EXPECT_FALSE(Set::IsCustomSetContainsRegion(UNI::String("C"), mine));
    // Adding a name twice fails, so success here proves that the name was forgotten.
    EXPECT_TRUE(Set::AddCustomDataset(mine));
    EXPECT_FALSE(Set::IsSetContainsRegion(UNI::String("A"), Set::kAll));
    EXPECT_TRUE(fs::exists(dir / "Regions" / "A.erpd"));
}

TEST(RegionSubsetNames, MapBothWays) {
    EXPECT_EQ(Orvane::StringToSubset(UNI::String("")), Set::kCustom);
    EXPECT_EQ(Orvane::StringToSubset(UNI::String("HIDDEN")), Set::kHidden);
    // Names are matched by case: "basic" is not a built-in name and so falls to kCustom, like any
    // other unknown text.
    EXPECT_EQ(Orvane::StringToSubset(UNI::String("basic")), Set::kCustom);
    EXPECT_EQ(Orvane::SubsetToString(Set::kDownloadNotAllowed), "DOWNLOAD_NOT_ALLOWED");
    // Values without a built-in name give an empty string, and so does kCustom below. Its
    // conversion therefore loses the custom name, which only the data set object knows.
    EXPECT_TRUE(Orvane::SubsetToString(static_cast<Set::OrvRegionsSubset>(9)).empty());
    EXPECT_TRUE(Orvane::SubsetToString(Set::kCustom).empty());
}

TEST_F(RegionsDataSetTest, InstallMovesTheFileAndItsCacheLandsInRegions) {
    testsupport::TempDir data;
    auto& settings = Orvane::OrvGlobalSettings::GetInstance();
    // The settings are shared by the whole process, so the old path is put back at the end. The
    // checks in between are EXPECTs because a failing ASSERT would return before that.
    const UNI::String before = settings.GetEmbeddedDataPath();
    // Answers whether a tile registry installed its coverage: none is up here.
    settings.SetEmbeddedDataPath(UNI::String(data.path().string() + "/"));
    fs::create_directories(dir / "download");
    KmlSpec spec;
    spec.code = "D";
    spec.rings = {Square(1, 1, 2, 2)};
    WriteFile(dir / "download" / "D.erpd", Kml(spec));
    WriteFile(dir / "download" / "D.brpd", "x");

    // Only the region file can be installed. A cache file is refused and stays where it is.
    EXPECT_FALSE(Set::InstallRegion(UNI::String((dir / "download" / "D.brpd").string())));
    EXPECT_TRUE(fs::exists(dir / "download" / "D.brpd"));
    EXPECT_TRUE(Set::InstallRegion(UNI::String((dir / "download" / "D.erpd").string())));
    EXPECT_FALSE(fs::exists(dir / "download" / "D.erpd"));
    EXPECT_TRUE(fs::exists(data / "Regions" / "D.erpd"));
    EXPECT_TRUE(fs::exists(data / "Regions" / "D.brpd"));
    EXPECT_TRUE(Set::IsSetContainsRegion(UNI::String("D"), Set::kAll));

    // Raw installs move any file and enter nothing.
    WriteFile(dir / "download" / "E.erpd", "anything");
    EXPECT_TRUE(Set::RawInstallRegion(UNI::String((dir / "download" / "E.erpd").string()),
                                      UNI::String(data.path().string())));
    EXPECT_TRUE(fs::exists(data / "Regions" / "E.erpd"));
    // The first raw install moved the file away, so the same call now finds no source.
    EXPECT_FALSE(Set::RawInstallRegion(UNI::String((dir / "download" / "E.erpd").string()),
                                       UNI::String(data.path().string())));
    // An empty earlier path is restored by unloading, any other by setting it again.
    if (before.empty()) {
        settings.UnloadEmbeddedDataPath();
    } else {
        settings.SetEmbeddedDataPath(before);
    }
}

TEST_F(RegionsDataSetTest, CodeFromFile) {
    UNI::String code;
    // Reads the code without entering the region in the tables, which the last check of this test
    // confirms.
    EXPECT_TRUE(
        Set::GetRegionCodeFromFile(UNI::String((dir / "Regions" / "A.erpd").string()), code));
    EXPECT_EQ(code, "A");
    KmlSpec late;
    late.code = "L";
    late.rings = {Square(1, 1, 2, 2)};
    // The rest of the spec is ordinary, so the padding alone makes CheckRegionFile refuse the
    // file.
    late.padding = 1200;
    WriteFile(dir / "late.erpd", Kml(late));
    EXPECT_FALSE(Set::CheckRegionFile(UNI::String((dir / "late.erpd").string())));
    EXPECT_FALSE(Set::CheckRegionFile(UNI::String((dir / "none.erpd").string())));
    EXPECT_FALSE(Set::IsSetContainsRegion(UNI::String("A"), Set::kAll));
}

TEST_F(RegionsDataSetTest, PointRectAndRegionQueriesOnTheCurrentSubset) {
    LoadAll();
    Set all;
    Set empty;
    ASSERT_TRUE(empty.SetRegionSubSet(Set::kEmpty));
    Set standard;
    ASSERT_TRUE(standard.SetRegionSubSet(Set::kStandard));
    // Done after the object chose kStandard, yet its queries below see B: objects read the shared
    // tables at each call and hold no copy of the members.
    ASSERT_TRUE(Set::AddRegionToSet(UNI::String("B"), Set::kStandard));
    // An empty code asks about all members of the subset, while a code limits the query to that
    // region.
    const UNI::String any;
    const OrvGeoRect inB(At(12.5, 12.5), At(13, 13));
    // Spans 18..22 degrees both ways, so it covers the corner of A at 20 E, 20 N and must count as
    // crossing.
    const OrvGeoRect acrossA(At(18, 18), At(22, 22));

    EXPECT_EQ(empty.CheckPoint(At(13, 13), any), 1);
    EXPECT_EQ(empty.CheckRect(inB, any), 1);
    EXPECT_EQ(empty.CheckRegion(UNI::String("B"), any), 1);

    EXPECT_EQ(all.CheckPoint(At(13, 13), any), 4);
    EXPECT_EQ(all.CheckPoint(At(30, 30), any), 1);
    EXPECT_EQ(standard.CheckPoint(At(15, 15), UNI::String("A")), 1);  // loaded, not a member
    EXPECT_EQ(standard.CheckPoint(At(13, 13), UNI::String("B")), 4);
    EXPECT_EQ(all.CheckRect(acrossA, any), 2);
    // The rectangle lies in A and B, but the query is limited to C.
    EXPECT_EQ(all.CheckRect(inB, UNI::String("C")), 1);

    // How a loaded region lies against the subset.
    EXPECT_EQ(standard.CheckRegion(UNI::String("B"), any), 4);
    EXPECT_EQ(standard.CheckRegion(UNI::String("A"), any), 4);  // member B lies inside A
    EXPECT_EQ(standard.CheckRegion(UNI::String("C"), any), 1);
    EXPECT_EQ(standard.CheckRegion(UNI::String("B"), UNI::String("B")), 4);
    EXPECT_EQ(standard.CheckRegion(UNI::String("A"), UNI::String("C")), 1);  // C no member
    EXPECT_EQ(all.CheckRegion(UNI::String("B"), UNI::String("A")), 4);
    // One way only: A's box holds B's polygon without crossing or lying in it.
    EXPECT_EQ(all.CheckRegion(UNI::String("A"), UNI::String("B")), 1);
}

TEST_F(RegionsDataSetTest, ListsOfRegionsAndPolygons) {
    LoadAll();
    Set all;
    OrvList<UNI::String> codes;
    // For a point, kRegionsNone adds nothing. Compare the rectangle query below, where it lists
    // the same regions as kRegionsInside.
    all.GetRegionsListForPoint(At(13, 13), Set::kRegionsNone, codes);
    EXPECT_TRUE(codes.empty());
    all.GetRegionsListForPoint(At(13, 13), Set::kRegionsInside, codes);
    EXPECT_EQ(Codes(codes), (std::vector<std::string>{"A", "B"}));
    // These list methods append, so each query that is checked alone needs a cleared list.
    codes.clear();
    all.GetRegionsListForPoint(At(13, 13), Set::kRegionsOutside, codes);
    EXPECT_EQ(Codes(codes), (std::vector<std::string>{"C"}));
    codes.clear();
    for (const auto type : {Set::kRegionsInside, Set::kRegionsNone}) {
        // The rectangle spans 13.5..16, so it lies within A and crosses B's edge at 14; touching
        // is enough to be listed. The two rounds append A and B twice.
        all.GetRegionsListForRect(OrvGeoRect(At(13.5, 13.5), At(16, 16)), type, codes);
    }
    EXPECT_EQ(Codes(codes), (std::vector<std::string>{"A", "B", "A", "B"}));
    codes.clear();
    all.GetRegionsList(codes);
    EXPECT_EQ(Codes(codes), (std::vector<std::string>{"A", "B", "C"}));

    codes.clear();
    all.GetRegionsListSortedByDistance(At(11, 41), codes);
    // The point is the centre of C, at 41 E and 11 N, so C comes first although it is last in code
    // order.
    EXPECT_EQ(Codes(codes).front(), "C");

    // Starts with one box. The failed lookup leaves it alone, and the successful one replaces it,
    // otherwise there would be two.
    std::vector<OrvGeoRect> boxes = {OrvGeoRect()};
    EXPECT_FALSE(all.GetRegionBoundingBoxes(UNI::String("Z"), boxes));
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(all.GetRegionBoundingBoxes(UNI::String("C"), boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].Contains(At(11, 41)));

    OrvRegionPolygonList polygons;
    // A point cannot cross a polygon, so asking for crossings gives 1 and an empty list even
    // inside A and B.
    EXPECT_EQ(all.GetPolygonsListForPoint(At(13, 13), Orvane::kOrvGeoCrossing, polygons), 1);
    EXPECT_TRUE(polygons.empty());
    EXPECT_EQ(all.GetPolygonsListForPoint(At(13, 13), Orvane::kOrvGeoInside, polygons), 4);
    EXPECT_EQ(polygons.size(), 2u);
    polygons.clear();
    // Only B's polygon crosses the rectangle and is listed. The result is still 4, as it tells how
    // the rectangle lies against the regions as a whole, and it lies inside A.
    EXPECT_EQ(all.GetPolygonsListForRect(OrvGeoRect(At(13.5, 13.5), At(16, 16)),
                                         Orvane::kOrvGeoCrossing, polygons),
              4);
    EXPECT_EQ(polygons.size(), 1u);
}

TEST_F(RegionsDataSetTest, RegionsAtTheSameCentreKeepCodeOrder) {
    // Y is written before X with the same square, so equal distances must be settled by code and
    // not by the order of creation.
    AddFile("Y", {Square(1, 1, 2, 2)});
    AddFile("X", {Square(1, 1, 2, 2)});
    std::vector<UNI::String> loaded;
    ASSERT_TRUE(Set::LoadInstalledRegions(Folder(), loaded));
    Set all;
    OrvList<UNI::String> codes;
    all.GetRegionsListSortedByDistance(At(1.5, 1.5), codes);
    const auto list = Codes(codes);
    // Five, because the fixture's A, B and C are loaded from the same folder.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], "X");
    EXPECT_EQ(list[1], "Y");
}

TEST_F(RegionsDataSetTest, MaskOfViewsInsidePartlyAndOutside) {
    LoadAll();
    Set all;
    struct Case {
        const char* what;
        OrvGeoPoint lowerLeft;
        OrvGeoPoint upperRight;
        int type;
        bool anyInside;
        bool anyOutside;
    };
    // The third view is centred on the corner of A at 20 E, 20 N, so about a quarter of it is
    // inside. The last has equal corners and no area, yet still yields a full mask that is wholly
    // outside.
    const Case cases[] = {
        {"inside A", Around(15, 15).lowerLeft, Around(15, 15).upperRight, 4, true, false},
        {"outside all", Around(30, 30).lowerLeft, Around(30, 30).upperRight, 1, false, true},
        {"across A's edge", Around(20, 20).lowerLeft, Around(20, 20).upperRight, 2, true, true},
        {"cannot be set", OrvGeoPoint(5, 5), OrvGeoPoint(5, 5), 1, false, true},
    };
    for (const Case& c : cases) {
        Velmarsh::Daz::Image::Image image;
        // Starts as inside, so the views that expect 1 or 2 prove that the call sets it.
        Orvane::OrvGeoIntersectionType type = Orvane::kOrvGeoInside;
        ASSERT_TRUE(all.DrawRegionsMask(c.lowerLeft, c.upperRight, 64, 64, image, type)) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        ASSERT_EQ(image.width, 64) << c.what;
        ASSERT_EQ(image.height, 64) << c.what;
        ASSERT_EQ(image.palette.size(), 2u) << c.what;
        EXPECT_EQ(image.palette[0].argb, 0xFFFFFFFFu) << c.what;
        EXPECT_EQ(image.palette[1].argb, 0xFF000000u) << c.what;
        bool inside = false, outside = false, other = false;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // A pixel is an index into the two-entry palette: 0 is white and means inside a
                // region, 1 is black and means outside. Rows are stepped by stride, which need not
                // equal the width.
                const uint8_t v = image.pixels[y * image.stride + x];
                inside |= v == 0;
                outside |= v == 1;
                other |= v > 1;
            }
        }
        EXPECT_EQ(inside, c.anyInside) << c.what;
        EXPECT_EQ(outside, c.anyOutside) << c.what;
        EXPECT_FALSE(other) << c.what;
    }
    Velmarsh::Daz::Image::Image image;
    Orvane::OrvGeoIntersectionType type;
    // A mask with a width of zero is refused.
    EXPECT_FALSE(all.DrawRegionsMask(At(15, 15), At(16, 16), 0, 10, image, type));
}

}  // namespace regions_data_set_test
