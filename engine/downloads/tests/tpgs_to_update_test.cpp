// The DAZ update planner over real overlay sets (catalogues written by the
// overlay cache), a scripted tile-data library and a recording installer.

#include "engine/downloads/tpgs_to_update.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/downloads/regions_tile_coverage.h"
#include "engine/downloads/tests/support/scripted_tiles_data.h"
#include "engine/foundation/geo/orv_conversion.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/storage/geo/geo_osm_tile.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace planner_test {

using Orvane::DazDescriptor;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::TPGsToUpdate;
using tiles_data_fakes::Library;
using tiles_data_fakes::RecordingInstaller;
using tiles_data_fakes::ScriptedTilesDataLibrary;
using TilesDataDownloader::CoverageTileInfo;
using TilesDataDownloader::DownloadContentType;

constexpr DownloadContentType kContent4 = DownloadContentType::Flag20;
constexpr DownloadContentType kContent16 = DownloadContentType::Flag18;

std::string TileAt(double lat, double lon, int zoomIndex) {
    OrvGeoPoint p;
    p.FromLatLon(lat, lon);
    return vmh::TopDownTile::Encode(p, zoomIndex).toUtf8();
}

// A downloadable file of content 4 (flag bit 20) or 16 (flag bit 18) named
// by a web-map quad key (tree letter "S").
CoverageTileInfo File(std::uint32_t mapId, const std::string& key, std::uint64_t flags) {
    CoverageTileInfo file;
    file.mapId = mapId;
    file.fileName = "S" + key + ".GMP";
    file.fileFlags = flags;
    file.fileSize = 100;
    return file;
}
constexpr std::uint64_t kFlag4 = 0x100000;
constexpr std::uint64_t kFlag16 = 0x40000;

// The quad key (without tree letter) of the web-map tile of the point.
std::string QuadKeyAt(double lat, double lon, int level) {
    const auto semis =
        Orvane::Conversion::DegreeToSemicircles(static_cast<float>(lat), static_cast<float>(lon));
    const std::uint32_t x =
        Velmarsh::Razurarez::Semicircles::OsmTile::LongitudeToTileXKey(semis.longitude, level);
    const std::uint32_t y =
        Velmarsh::Razurarez::Semicircles::OsmTile::LatitudeToTileYKey(semis.latitude, level);
    std::uint64_t value = 1;
    for (int k = level - 1; k >= 0; --k) {
        value = (value << 1) | ((y >> k) & 1u);
        value = (value << 1) | ((x >> k) & 1u);
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(value));
    return hex;
}

// Regions "A" (10-12 degrees east and north) and "B" (20-22); overlay sets
// of the three DAZ kinds in one data folder.
class Planner : public testing::Test {
protected:
    void SetUp() override {
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        LoadRegion("A", 10, 12);
        LoadRegion("B", 20, 22);
        UNI::String set(dataPath);
        ASSERT_TRUE(Orvane::OrvTileOverlay::AddDataSet(set));
        installer = std::make_shared<RecordingInstaller>();
        library = std::make_shared<ScriptedTilesDataLibrary>(installer);
        planner = std::make_unique<TPGsToUpdate>(installer, library);
    }
    void TearDown() override {
        planner.reset();
        library.reset();
        UNI::String set(dataPath);
        Orvane::OrvTileOverlay::RemoveDataSet(set);
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
    }

    void LoadRegion(const std::string& code, double from, double to) {
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(from, from, to, to)};
        const auto path = dir.path() / (code + ".erpd");
        regionkml::WriteFile(path, regionkml::Kml(spec));
        UNI::String loaded;
        ASSERT_TRUE(Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
    }

    // Catalogues the images in the kind's set, installed.
    void Install(const char* extension, const std::vector<std::string>& names) {
        Orvane::OrvTileOverlay overlay{UNI::String(extension)};
        Orvane::OrvTilesOverlayCache catalogue(dataPath + "Overlay/" +
                                               overlay.GetCatalogueName().toUtf8());
        Orvane::ApDescriptor ap;
        ap.name = UNI::String("P") + UNI::String(std::to_string(++packages));
        ap.extent = OrvGeoRect(1.0e6, 1.0e6, 2.5e6, 2.5e6);
        ap.editionDate = 20240101;
        for (const std::string& name : names) {
            Orvane::DazDescriptor daz{UNI::String(name)};
            daz.editionDate = 20240101;
            daz.size = 3;
            ap.tiles.push_back(daz);
        }
        ASSERT_TRUE(catalogue.InstallApDescriptor(ap));
        for (const std::string& name : names) {
            ASSERT_TRUE(catalogue.UpdateDazInstallationDate(UNI::String(name), 20240301));
        }
    }

    std::set<std::string> Installed(const char* extension) {
        std::set<std::string> names;
        for (const DazDescriptor& d : Orvane::GetInstalledTpgs(UNI::String(extension))) {
            names.insert(d.name.toUtf8());
        }
        return names;
    }

    TPGsToUpdate::ReturnedList Search(DownloadContentType content) {
        auto answer = std::make_shared<std::promise<TPGsToUpdate::ReturnedList>>();
        auto calls = std::make_shared<std::atomic<int>>(0);
        planner->GetNewTpgsFromOld(content, [answer, calls](TPGsToUpdate::ReturnedList list) {
            if (calls->fetch_add(1) == 0) answer->set_value(std::move(list));
        });
        TPGsToUpdate::ReturnedList list = answer->get_future().get();
        EXPECT_EQ(calls->load(), 1);
        return list;
    }

    void SetCoverage(const char* noFullCoverage) {
        planner->SetRegionTilesCoverage(std::make_shared<OrvNetwork::RegionsTileCoverage>(
            UNI::String(noFullCoverage), UNI::String("")));
    }

    testsupport::TempDir dir;
    const std::string dataPath = (dir.path() / "set").string() + "/";
    std::shared_ptr<RecordingInstaller> installer;
    std::shared_ptr<ScriptedTilesDataLibrary> library;
    std::unique_ptr<TPGsToUpdate> planner;
    int packages = 0;
};

TEST_F(Planner, NoInstalledImagesAnswerEmptyWithoutAnyFetch) {
    const auto list = Search(kContent4 | kContent16);
    EXPECT_EQ(list.result, 0);
    EXPECT_TRUE(list.tiles.empty());
    EXPECT_TRUE(library->Fetches().empty());
}

TEST_F(Planner, OverlappingImagesGiveEachReplacingFileOnce) {
    // Two images of one place at two zooms, and the file of their zoom-6 tile.
    Install(".ap", {TileAt(11.0, 11.0, 7), TileAt(11.0, 11.0, 6)});
    const CoverageTileInfo file = File(1, QuadKeyAt(11.0, 11.0, 6), kFlag4);
    library->ScriptCoverage(
        ScriptedTilesDataLibrary::CoverageScript{Library::eOpResult::success, {file}});
    const auto list = Search(kContent4);
    EXPECT_EQ(list.result, 0);
    ASSERT_EQ(list.tiles.size(), 1u);
    EXPECT_EQ(list.tiles[0], file);
    ASSERT_FALSE(library->Fetches().empty());
    EXPECT_EQ(library->Fetches()[0].content, kContent4);

    // The coverage is now known: a second search fetches nothing.
    const std::size_t fetches = library->Fetches().size();
    const auto again = Search(kContent4);
    EXPECT_EQ(again.tiles.size(), 1u);
    EXPECT_EQ(library->Fetches().size(), fetches);
}

TEST_F(Planner, ContentsChooseTheKindsSearched) {
    Install(".ap", {TileAt(11.0, 11.0, 7)});
    Install(".ap2", {TileAt(20.5, 20.5, 7)});  // another zoom-6 tile
    Install(".ap3", {TileAt(11.5, 11.5, 7)});
    library->ScriptCoverage(ScriptedTilesDataLibrary::CoverageScript{});
    Search(kContent16);
    auto fetches = library->Fetches();
    ASSERT_FALSE(fetches.empty());
    for (const auto& fetch : fetches) EXPECT_EQ(fetch.content, kContent16);

    installer->InvalidateAll();
    const std::size_t before = library->Fetches().size();
    Search(kContent4 | kContent16);
    fetches = library->Fetches();
    std::vector<DownloadContentType> contents;
    for (std::size_t i = before; i < fetches.size(); ++i) contents.push_back(fetches[i].content);
    // ".ap" and ".ap2" with content 4, then ".ap3" with 16.
    EXPECT_EQ(contents, (std::vector<DownloadContentType>{kContent4, kContent4, kContent16}));
}

TEST_F(Planner, AFailedOrAbortedFetchEndsTheSearchWithAnEmptyList) {
    Install(".ap", {TileAt(11.0, 11.0, 7)});
    Install(".ap3", {TileAt(11.5, 11.5, 7)});
    library->ScriptCoverage(
        ScriptedTilesDataLibrary::CoverageScript{Library::eOpResult::failure, {}});
    auto list = Search(kContent4 | kContent16);
    EXPECT_EQ(list.result, 1);
    EXPECT_TRUE(list.tiles.empty());
    EXPECT_EQ(library->Fetches().size(), 1u);  // the kinds after it are not searched

    library->ScriptCoverage(
        ScriptedTilesDataLibrary::CoverageScript{Library::eOpResult::aborted, {}});
    list = Search(kContent4 | kContent16);
    EXPECT_EQ(list.result, 2);
    EXPECT_TRUE(list.tiles.empty());
}

TEST_F(Planner, AbortWhileAFetchIsOutstandingAnswersAbortedAtOnce) {
    Install(".ap", {TileAt(11.0, 11.0, 7)});
    library->ScriptCoverage(std::nullopt);  // the library never answers
    auto answer = std::make_shared<std::promise<int>>();
    planner->GetNewTpgsFromOld(
        kContent4, [answer](TPGsToUpdate::ReturnedList list) { answer->set_value(list.result); });
    ASSERT_TRUE(testsupport::Eventually([&] { return library->Fetches().size() == 1; }));
    planner->Abort();
    EXPECT_EQ(answer->get_future().get(), 2);
    EXPECT_EQ(library->Fetches()[0].request->Aborts(), 1);
}

TEST_F(Planner, RegionsWithoutFullCoverageKeepTheFirstKindOutOfSearchAndRemoval) {
    Install(".ap", {TileAt(11.0, 11.0, 7)});
    Install(".ap2", {TileAt(10.5, 10.5, 7)});
    // Region B, far away, lacks full coverage: the world is not fully served.
    SetCoverage(R"({"ap4": ["B"]})");
    const auto list = Search(kContent4);
    EXPECT_EQ(list.result, 0);
    EXPECT_TRUE(library->Fetches().empty());

    OrvGeoPoint low;
    OrvGeoPoint high;
    low.FromLatLon(10.1, 10.1);
    high.FromLatLon(11.9, 11.9);
    const OrvGeoRect inA(low, high);
    installer->SetExtents(1, {inA});  // installed content-4 files cover region A
    EXPECT_TRUE(planner->AllPremiumRegionsHasSPSLCoverage(inA));
    EXPECT_FALSE(planner->AllPremiumRegionsHasSPSLCoverage(TPGsToUpdate::kWholeWorld));
    planner->DeleteOldTpgs(inA, kContent4);
    EXPECT_EQ(Installed(".ap").size(), 1u);
    EXPECT_TRUE(Installed(".ap2").empty());
}

// A search that found nothing used to remove every image of the world: an
// image goes only where installed files of the replacing content cover it.
TEST_F(Planner, ImagesGoOnlyWhereInstalledFilesCoverThem) {
    const std::string covered = TileAt(11.0, 11.0, 7);
    const std::string uncovered = TileAt(10.2, 10.2, 7);
    Install(".ap", {covered, uncovered});
    Install(".ap3", {covered});
    planner->DeleteOldTpgs(TPGsToUpdate::kWholeWorld, kContent4 | kContent16);
    EXPECT_EQ(Installed(".ap").size(), 2u);
    EXPECT_EQ(Installed(".ap3").size(), 1u);

    const OrvGeoRect extent = DazDescriptor(UNI::String(covered)).GetExtent();
    installer->SetExtents(1, {extent});  // content 4 only: ".ap3" stays
    planner->DeleteOldTpgs(TPGsToUpdate::kWholeWorld, kContent4 | kContent16);
    EXPECT_EQ(Installed(".ap"), std::set<std::string>{uncovered});
    EXPECT_EQ(Installed(".ap3").size(), 1u);
    installer->SetExtents(3, {extent});
    planner->DeleteOldTpgs(TPGsToUpdate::kWholeWorld, kContent16);
    EXPECT_TRUE(Installed(".ap3").empty());
}

TEST_F(Planner, TheFilterAsksWhetherTileDataCoversTheImage) {
    const DazDescriptor image{UNI::String(TileAt(11.0, 11.0, 7))};
    const OrvGeoRect extent = image.GetExtent();
    // Without a regions tile coverage the files decide (it used to answer
    // true for every image, so nothing of the kind was fetched).
    EXPECT_FALSE(planner->IsTileToFilter(image));

    // A downloadable content-4 file whose zoom-6 tile holds the image.
    const CoverageTileInfo file = File(7, QuadKeyAt(11.0, 11.0, 6), kFlag4);
    installer->Update(Orvane::Conversion::ToSemicirclesBoundingBox(extent), {file});
    EXPECT_TRUE(planner->IsTileToFilter(image));

    // An image across two zoom-6 tiles (their border is at 11.25 degrees
    // east) of which one has a file.
    installer->InvalidateAll();
    OrvGeoPoint border;
    border.FromLatLon(11.0, 11.25);
    DazDescriptor wide;
    for (double lon = 10.5; lon < 12.0; lon += 0.05) {
        wide = DazDescriptor(UNI::String(TileAt(11.0, lon, 5)));
        const OrvGeoRect e = wide.GetExtent();
        if (e.lowerLeft.x < border.x && e.upperRight.x > border.x) break;
    }
    const OrvGeoRect wideExtent = wide.GetExtent();
    ASSERT_LT(wideExtent.lowerLeft.x, border.x);
    ASSERT_GT(wideExtent.upperRight.x, border.x);
    installer->Update(Orvane::Conversion::ToSemicirclesBoundingBox(wideExtent), {file});
    EXPECT_FALSE(planner->IsTileToFilter(wide));
    // Installed files covering the rest complete it.
    installer->SetExtents(1, {wideExtent});
    EXPECT_TRUE(planner->IsTileToFilter(wide));

    // Full "ap4" coverage of its regions filters it outright.
    installer->SetExtents(1, {});
    installer->InvalidateAll();
    SetCoverage(R"({"ap4": ["B"]})");
    EXPECT_TRUE(planner->IsTileToFilter(image));
    SetCoverage(R"({"ap4": ["A"]})");
    EXPECT_FALSE(planner->IsTileToFilter(image));
}

TEST(PlannerRectangles, CoverageLeavesNothingOfTheExtent) {
    struct Case {
        const char* what;
        OrvGeoRect extent;
        std::vector<OrvGeoRect> covers;
        bool covered;
    };
    const Case cases[] = {
        {"no cover", OrvGeoRect(0, 0, 10, 10), {}, false},
        {"equal", OrvGeoRect(0, 0, 10, 10), {OrvGeoRect(0, 0, 10, 10)}, true},
        {"larger", OrvGeoRect(0, 0, 10, 10), {OrvGeoRect(-5, -5, 15, 15)}, true},
        {"two halves",
         OrvGeoRect(0, 0, 10, 10),
         {OrvGeoRect(0, 0, 5, 10), OrvGeoRect(5, 0, 10, 10)},
         true},
        {"four quarters",
         OrvGeoRect(0, 0, 10, 10),
         {OrvGeoRect(0, 0, 5, 5), OrvGeoRect(5, 0, 10, 5), OrvGeoRect(0, 5, 5, 10),
          OrvGeoRect(5, 5, 10, 10)},
         true},
        {"a hole",
         OrvGeoRect(0, 0, 10, 10),
         {OrvGeoRect(0, 0, 10, 4), OrvGeoRect(0, 6, 10, 10), OrvGeoRect(0, 0, 4, 10)},
         false},
        {"disjoint", OrvGeoRect(0, 0, 10, 10), {OrvGeoRect(20, 20, 30, 30)}, false},
        // Rounded toward zero to whole metres: 4.6 meets 4.2.
        {"fractions",
         OrvGeoRect(0.5, 0.5, 9.5, 9.5),
         {OrvGeoRect(0, 0, 4.6, 10), OrvGeoRect(4.2, 0, 10, 10)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Orvane::IsExtentCovered(c.extent, c.covers), c.covered);
    }
}

TEST(PlannerRectangles, FilterBBoxKeepsTheHighestLevelAndExtentsNotContained) {
    // One place at zoom characters 5, 3 and 1, another at 5 only. Zoom
    // character 5 is the highest level, the largest tiles: both of its
    // images are kept, and the smaller images inside the first are left out.
    const DazDescriptor large{UNI::String(TileAt(11.0, 11.0, 5))};
    const DazDescriptor away{UNI::String(TileAt(20.5, 20.5, 5))};
    const DazDescriptor medium{UNI::String(TileAt(11.0, 11.0, 3))};
    const DazDescriptor small{UNI::String(TileAt(11.0, 11.0, 1))};
    ASSERT_GT(large.GetZoomLevel(), medium.GetZoomLevel());
    ASSERT_GT(medium.GetZoomLevel(), small.GetZoomLevel());
    ASSERT_TRUE(large.GetExtent().Contains(small.GetExtent()));
    std::vector<DazDescriptor> list = {small, large, medium, away};
    auto copy = list;
    const auto groups = Orvane::GroupByDAZZoomLevel(copy);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], std::vector<OrvGeoRect>{small.GetExtent()});  // the first one's level
    EXPECT_EQ(groups[1].size(), 2u);

    const std::vector<OrvGeoRect> extents = Orvane::FilterBBox(list);
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_GE(list[i - 1].GetZoomLevel(), list[i].GetZoomLevel());
    }
    EXPECT_EQ(extents, (std::vector<OrvGeoRect>{large.GetExtent(), away.GetExtent()}));

    // A smaller image that no larger one holds is kept.
    std::vector<DazDescriptor> apart = {large, DazDescriptor(UNI::String(TileAt(30.0, 30.0, 1)))};
    EXPECT_EQ(Orvane::FilterBBox(apart).size(), 2u);
    std::vector<DazDescriptor> none;
    EXPECT_TRUE(Orvane::FilterBBox(none).empty());
}

TEST(PlannerLists, MergeListAppendsOnlyNewEntries) {
    std::vector<CoverageTileInfo> to = {File(1, "1", kFlag4), File(2, "5", kFlag4)};
    Orvane::MergeList({File(2, "5", kFlag4), File(3, "6", kFlag16), File(3, "6", kFlag16)}, to);
    ASSERT_EQ(to.size(), 3u);
    EXPECT_EQ(to[2].mapId, 3u);
}

}  // namespace planner_test
