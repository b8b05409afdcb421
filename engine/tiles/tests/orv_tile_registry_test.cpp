// The registry of tile data sets and the loading of a view's tiles into a
// drawing context through the chart registry.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_path_info.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvTile;
using Orvane::TileDataPathInfo;
using tilefixture::Cell;

namespace {

namespace fs = std::filesystem;

// Metres per pixel of zoom level 15; each level below halves it.
constexpr double kLevel15M = 42327.265625;
// Side of the square screen given to both the context and the loader. ViewAt builds square views
// from it, so their shape fits that screen.
constexpr int kSidePx = 256;

// A square view of zoom level `zoom` centred on the point.
void ViewAt(const OrvGeoPoint& centre, int zoom, OrvGeoPoint& lowerLeft, OrvGeoPoint& upperRight) {
    // A little finer than the level's coarsest scale, so that whole-metre
    // corners cannot tip it into the next level.
    const double half = 0.98 * kLevel15M / std::ldexp(1.0, 15 - zoom) * kSidePx / 2.0;
    // For zoom 5 the scale is 42327.27 / 2^10 = 41.34 m per pixel, so half is 0.98 * 41.34 * 128,
    // about 5185 m, and the view is roughly 10.4 km wide.
    lowerLeft = OrvGeoPoint(centre.x - half, centre.y - half);
    upperRight = OrvGeoPoint(centre.x + half, centre.y + half);
}

// One registered data set of origin 2 in a fresh folder, a fresh read cache
// and chart registry; everything is unregistered again afterwards.
class TileRegistryTest : public testing::Test {
protected:
    // The chart cache is started once for the whole suite, not per test. What is reset between
    // tests is the chart registry and the data set, in SetUp and TearDown.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    // The chart registry is a singleton that records calls, so leftovers of an earlier test would
    // show up in Added(). The folder is registered without a trailing slash; the registry keeps it
    // with one.
    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        folder = UNI::String(dir.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed));
    }
    void TearDown() override {
        OrvTile::RemoveDataSet(folder);
        OrvChart::GetInstance().ClearForTests();
    }

    // Lists the files the chart registry accepted, in call order. Add calls with a negative handle
    // are left out, so a refused file does not appear.
    std::vector<UNI::String> Added() const {
        std::vector<UNI::String> paths;
        for (const auto& call : OrvChart::GetInstance().GetCallsForTests()) {
            if (call.kind == OrvChart::CallForTests::Add && call.handle >= 0) {
                paths.push_back(call.path);
            }
        }
        return paths;
    }

    testsupport::TempDir dir;
    UNI::String folder;
    // The point every view here is centred on, and its cells.
    const Cell t08 = tilefixture::CellAt(37.80, -122.40, OrvTile::kGridT08);
    const Cell t32 = tilefixture::CellAt(37.80, -122.40, OrvTile::kGridT32);
    // Built from t08, so it must stay declared after it: members are initialised in declaration
    // order. It is the middle of the T08 cell, not the position 37.80, -122.40 that selected the
    // cell.
    const OrvGeoPoint centre{(t08.lowerLeft.x + t08.upperRight.x) / 2,
                             (t08.lowerLeft.y + t08.upperRight.y) / 2};
};

TEST_F(TileRegistryTest, Status_FollowsTheFolder) {
    EXPECT_EQ(OrvTile::GetDatasetStatus(folder), OrvTile::kNoTiles);
    // An empty data set still counts as present; registration decides this, not tiles.
    EXPECT_TRUE(OrvTile::IsDatasetPresent());
    tilefixture::WriteTile(dir.path(), t08);
    EXPECT_EQ(OrvTile::GetDatasetStatus(folder), OrvTile::kNoTiles);  // not recomputed
    // Validation rescans the folder and refreshes the stored status. The next line also shows that
    // a trailing slash names the same data set.
    EXPECT_TRUE(OrvTile::ValidateDataset(folder));
    EXPECT_EQ(OrvTile::GetDatasetStatus(folder + "/"), OrvTile::kHasTiles);

    UNI::String missing((dir / "missing").string());
    EXPECT_EQ(OrvTile::GetDatasetStatus(missing), OrvTile::kNotRegistered);
    EXPECT_FALSE(OrvTile::ValidateDataset(missing));
    // Registering a folder that does not exist succeeds. Its status then differs from that of an
    // unregistered path: kFolderMissing instead of kNotRegistered.
    ASSERT_TRUE(OrvTile::AddDataSet(missing, DataOrigin::Origin1));
    EXPECT_EQ(OrvTile::GetDatasetStatus(missing), OrvTile::kFolderMissing);
    EXPECT_TRUE(OrvTile::RemoveDataSet(missing));

    // Decided by the path prefix alone: no file x.qz2 was ever written.
    EXPECT_TRUE(OrvTile::IsPresentInDataset(folder + "/T08/1/x.qz2"));
    EXPECT_FALSE(OrvTile::IsPresentInDataset(UNI::String()));
    EXPECT_FALSE(OrvTile::IsPresentInDataset("/elsewhere/T08/1/x.qz2"));

    // Adding a folder that is already registered succeeds, and the output list is cleared even
    // though there are no region files to report.
    std::vector<UNI::String> regions{"stale"};
    ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed, &regions));
    EXPECT_TRUE(regions.empty());
}

TEST_F(TileRegistryTest, GetTileDataPathInfo_TheEmptyFolderMeansTheOnlyDataSet) {
    TileDataPathInfo* info = nullptr;
    ASSERT_TRUE(OrvTile::GetTileDataPathInfo(UNI::String(), info));
    EXPECT_EQ(info->path, folder + "/");
    testsupport::TempDir second;
    UNI::String other(second.path().string());
    ASSERT_TRUE(OrvTile::AddDataSet(other, DataOrigin::Installed));
    // With two data sets registered the empty folder is ambiguous, so the lookup fails and the
    // folder has to be named.
    EXPECT_FALSE(OrvTile::GetTileDataPathInfo(UNI::String(), info));
    ASSERT_TRUE(OrvTile::GetTileDataPathInfo(other, info));
    EXPECT_EQ(info->path, other + "/");
    // TearDown removes just the fixture's own folder, so any further data set must be removed by
    // the test that added it.
    EXPECT_TRUE(OrvTile::RemoveDataSet(other));
}

TEST_F(TileRegistryTest, RemoveDataSet_SavesThePendingVersionsAndDates) {
    TileDataPathInfo* info = nullptr;
    ASSERT_TRUE(OrvTile::GetTileDataPathInfo(folder, info));
    ASSERT_TRUE(info->tilesCache.UpdateCache(t08.name.c_str(), 3, 0));
    ASSERT_TRUE(info->regionsCache.SetRegionDate("AU1", Velmarsh::UTL::DateTime(5, 7, 2021)));
    // Updates stay in memory at first. The absence of both files here proves that the later
    // removal is what writes them.
    EXPECT_FALSE(fs::exists(dir / "tiles.cache"));
    EXPECT_FALSE(fs::exists(dir / "regions.cache"));

    ASSERT_TRUE(OrvTile::RemoveDataSet(folder));
    // Fresh cache objects built on the folder read what is on disk, independently of the registry
    // entry that was just removed.
    Orvane::OrvTilesCache tiles(folder);
    EXPECT_EQ(tiles.GetVersions().at(t08.name.c_str()).qz2, 3);
    Orvane::OrvRegionsCache regions(folder);
    EXPECT_EQ(regions.GetDates().size(), 1u);
    ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed));
}

TEST(TileRegistryExitTest, TheRegistrySavesPendingVersionsAndDatesAtExit) {
    testsupport::TempDir dir;
    // Exit-time saving can be observed only from outside the ending process, so a child does the
    // work and the parent reads the files. The child uses no gtest assertions, since a failure
    // would be recorded in its own copy of the test state; it reports through its exit code.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // A process that ends with a data set still registered.
        UNI::String folder(dir.path().string());
        TileDataPathInfo* info = nullptr;
        const bool ok =
            OrvTile::AddDataSet(folder, DataOrigin::Installed) &&
            OrvTile::GetTileDataPathInfo(folder, info) &&
            info->tilesCache.UpdateCache("T0857SYR", 7, 0) &&
            info->regionsCache.SetRegionDate("AU1", Velmarsh::UTL::DateTime(5, 7, 2021));
        // std::exit runs static destructors and atexit handlers, which _exit would skip. It does
        // not destroy local objects, so the child's copy of dir leaves the folder in place for the
        // parent. Code 3 means that the setup failed, as opposed to the saving.
        std::exit(ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const UNI::String folder(dir.path().string());
    // Read in the parent after waitpid has returned, so the child has finished writing.
    EXPECT_EQ(Orvane::OrvTilesCache(folder).GetVersions().at("T0857SYR").qz2, 7);
    EXPECT_EQ(Orvane::OrvRegionsCache(folder).GetDates().size(), 1u);
}

TEST_F(TileRegistryTest, GetTileDatasetSize_SumsInSixtyFourBitsAndSaturates) {
    const fs::path tile = tilefixture::WriteTile(dir.path(), t08);
    const uint32_t one = OrvTile::GetTileDatasetSize(folder);
    EXPECT_EQ(one, fs::file_size(tile));
    EXPECT_EQ(OrvTile::GetTileDatasetSize(UNI::String((dir / "nothing").string())), 0u);
    // Sparse files: sizes well beyond 4 GiB without the disk space.
    fs::create_directories(dir / "T32" / "7");
    // Two files of 3 GiB make 6 GiB, or 6442450944 bytes, above the 32-bit maximum of 4294967295.
    // A sum that wrapped would give about 2 GiB; the expected result is the maximum itself. Each
    // file is created first because resize_file needs an existing one.
    for (const char* name : {"a.qz2", "b.qz2"}) {
        std::ofstream(dir / "T32" / "7" / name).close();
        fs::resize_file(dir / "T32" / "7" / name, 3ull << 30);
    }
    EXPECT_EQ(OrvTile::GetTileDatasetSize(folder), 0xFFFFFFFFu);
}

TEST_F(TileRegistryTest, Load_ChoosesTheGridByZoomLevel) {
    const fs::path t08File = tilefixture::WriteTile(dir.path(), t08);
    const fs::path t32File = tilefixture::WriteTile(dir.path(), t32);
    struct Case {
        int zoom;
        bool exclusive;
        bool loadsT08;
        bool loadsT32;
    };
    // Up to level 5 both grids load unless the call is exclusive, which at level 5 leaves T08
    // alone. Levels 6 and 7 load T32 alone, and level 8 loads neither, although Load still returns
    // true.
    const Case kCases[] = {
        {5, false, true, true},  {5, true, true, false}, {4, false, true, true},
        {6, false, false, true}, {7, true, false, true}, {8, false, false, false},
        {8, true, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " exclusive " << c.exclusive);
        // Recorded calls pile up across loads, so each case starts from a cleared registry;
        // otherwise the size of Added() would include earlier cases.
        OrvChart::GetInstance().ClearForTests();
        OrvContext context(kSidePx, kSidePx);
        OrvTile loader(kSidePx, kSidePx, false);
        OrvGeoPoint a, b;
        ViewAt(centre, c.zoom, a, b);
        ASSERT_TRUE(loader.Load(&context, a, b, true, c.exclusive));
        EXPECT_EQ(loader.GetLoaded(OrvTile::kGridT08).count(t08.key), c.loadsT08 ? 1u : 0u);
        EXPECT_EQ(loader.GetLoaded(OrvTile::kGridT32).count(t32.key), c.loadsT32 ? 1u : 0u);
        const std::vector<UNI::String> added = Added();
        EXPECT_EQ(added.size(), (c.loadsT08 ? 1u : 0u) + (c.loadsT32 ? 1u : 0u));
        // T08 files are added before T32 files, so the first entry is the T08 one whenever that
        // grid loads.
        if (c.loadsT08) {
            EXPECT_EQ(added.front(), t08File.string().c_str());
        }
        for (const auto& call : OrvChart::GetInstance().GetCallsForTests()) {
            EXPECT_EQ(call.loadFlags, 0xFFu);
            EXPECT_EQ(call.origin, DataOrigin::Installed);
        }
        // Passing no grid name releases both grids, and it succeeds at level 8 too, where nothing
        // was loaded.
        EXPECT_TRUE(loader.UnLoad(&context, UNI::String()));
        EXPECT_TRUE(loader.GetLoaded(OrvTile::kGridT08).empty());
        EXPECT_TRUE(loader.GetLoaded(OrvTile::kGridT32).empty());
    }
}

TEST_F(TileRegistryTest, Load_WithoutViewOrContextLoadsNothing) {
    tilefixture::WriteTile(dir.path(), t08);
    OrvContext context(kSidePx, kSidePx);
    OrvTile loader(kSidePx, kSidePx, false);
    OrvGeoPoint a, b;
    ViewAt(centre, 5, a, b);
    // Fails for the missing context. The next call shows the contrast: a view that matches no
    // level is not an error, it just loads nothing.
    EXPECT_FALSE(loader.Load(nullptr, a, b, true, false));
    // A rectangle whose shape does not fit the screen gives no view: level 20.
    EXPECT_TRUE(loader.Load(&context, a, OrvGeoPoint(b.x, a.y + (b.y - a.y) / 2), true, false));
    EXPECT_TRUE(Added().empty());
    EXPECT_FALSE(loader.UnLoad(nullptr, UNI::String()));
    // T16 is not a known grid, so both forms of UnLoad refuse it.
    EXPECT_FALSE(loader.UnLoad(&context, "T16"));
    EXPECT_FALSE(loader.UnLoad(&context, "T16", a, b));

    OrvTile::RemoveDataSet(folder);
    // Without any data set Load fails, while UnLoad of a known grid still succeeds with nothing to
    // release.
    EXPECT_FALSE(loader.Load(&context, a, b, true, false));
    EXPECT_TRUE(loader.UnLoad(&context, "T08", a, b));
    ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed));
}

TEST_F(TileRegistryTest, Load_TwiceKeepsOneSlotPerCellAndUnLoadReleasesByArea) {
    tilefixture::WriteTile(dir.path(), t08);
    tilefixture::WriteTile(dir.path(), t32);
    OrvContext context(kSidePx, kSidePx);
    OrvTile loader(kSidePx, kSidePx, false);
    OrvGeoPoint a, b;
    ViewAt(centre, 5, a, b);
    ASSERT_TRUE(loader.Load(&context, a, b, false, false));
    ASSERT_TRUE(loader.Load(&context, a, b, false, false));
    EXPECT_EQ(loader.GetLoaded(OrvTile::kGridT08).size(), 1u);
    // One file per grid, not four: the second Load finds both cells already in their slots and
    // adds nothing.
    EXPECT_EQ(Added().size(), 2u);

    // Far away: nothing of this area is released.
    OrvGeoPoint farA, farB;
    ViewAt(tilefixture::CellAt(10.0, 10.0, 0).lowerLeft, 5, farA, farB);
    EXPECT_TRUE(loader.UnLoad(&context, "T08", farA, farB));
    EXPECT_EQ(loader.GetLoaded(OrvTile::kGridT08).size(), 1u);

    // The named grid limits the release, so the T32 tile over the same area stays loaded until its
    // own call.
    EXPECT_TRUE(loader.UnLoad(&context, "T08", a, b));
    EXPECT_TRUE(loader.GetLoaded(OrvTile::kGridT08).empty());
    EXPECT_EQ(loader.GetLoaded(OrvTile::kGridT32).size(), 1u);
    EXPECT_TRUE(loader.UnLoad(&context, "T32", a, b));
    EXPECT_TRUE(loader.GetLoaded(OrvTile::kGridT32).empty());
    size_t released = 0;
    for (const auto& call : OrvChart::GetInstance().GetCallsForTests()) {
        // Because && binds tighter than the conditional, this adds 1 per release that carries a
        // path. Two loads followed by these unloads give two releases, one per tile.
        released += call.kind == OrvChart::CallForTests::Release && !call.path.empty() ? 1 : 0;
    }
    EXPECT_EQ(released, 2u);
}

TEST_F(TileRegistryTest, Load_ACellInTwoDataSetsTakesTheFirstInFolderOrder) {
    // The second folder sorts after the first ("<dir>" < "<dir>/z").
    const fs::path later = dir / "z";
    UNI::String laterFolder(later.string());
    // This folder lies inside the first one but is a data set of its own, with a different origin
    // so that each recorded call shows where its tile came from.
    ASSERT_TRUE(OrvTile::AddDataSet(laterFolder, DataOrigin::Origin1));
    const fs::path first = tilefixture::WriteTile(dir.path(), t08);
    tilefixture::WriteTile(later, t08);
    const fs::path onlyLater = tilefixture::WriteTile(later, t32);
    OrvContext context(kSidePx, kSidePx);
    OrvTile loader(kSidePx, kSidePx, false);
    OrvGeoPoint a, b;
    ViewAt(centre, 5, a, b);
    ASSERT_TRUE(loader.Load(&context, a, b, true, false));
    // The T08 cell exists in both folders and is added once, from the first. The T32 cell exists
    // just in the later folder and is still found, so the choice is made cell by cell, not for a
    // whole data set.
    EXPECT_EQ(Added(),
              (std::vector<UNI::String>{first.string().c_str(), onlyLater.string().c_str()}));
    for (const auto& call : OrvChart::GetInstance().GetCallsForTests()) {
        const bool fromLater = call.path == onlyLater.string().c_str();
        EXPECT_EQ(call.origin, fromLater ? DataOrigin::Origin1 : DataOrigin::Installed);
    }
    std::vector<UNI::String> names;
    const OrvGeoPoint p(t08.lowerLeft.x + 100, t08.lowerLeft.y + 100);
    ASSERT_TRUE(OrvTile::Check("T32", p, p, false, 0, names));
    EXPECT_EQ(names, (std::vector<UNI::String>{t32.name.c_str()}));
    EXPECT_TRUE(loader.UnLoad(&context, UNI::String()));
    EXPECT_TRUE(OrvTile::RemoveDataSet(laterFolder));
}

TEST_F(TileRegistryTest, Load_WithTheCacheCheckLoadsOnlyCachedTilesAndS57) {
    tilefixture::WriteTile(dir.path(), t08);
    const fs::path s57 = tilefixture::WriteTile(dir.path(), t32, ".s57");
    OrvContext context(kSidePx, kSidePx);
    OrvGeoPoint a, b;
    ViewAt(centre, 5, a, b);
    {
        // The last constructor argument turns the cache check on. Both files are on disk, but
        // neither cell has an entry in tilesCache, so Load succeeds without adding anything.
        OrvTile loader(kSidePx, kSidePx, true);
        ASSERT_TRUE(loader.Load(&context, a, b, true, false));
        EXPECT_TRUE(Added().empty());
        loader.UnLoad(&context, UNI::String());
    }
    TileDataPathInfo* info = nullptr;
    ASSERT_TRUE(OrvTile::GetTileDataPathInfo(folder, info));
    // The entry in memory is enough; nothing has to be saved first. T08 still has no entry, so the
    // next Load adds the T32 file alone.
    info->tilesCache.UpdateCache(t32.name.c_str(), 1, 2);
    OrvTile loader(kSidePx, kSidePx, true);
    ASSERT_TRUE(loader.Load(&context, a, b, true, false));
    EXPECT_EQ(Added(), (std::vector<UNI::String>{s57.string().c_str()}));
    loader.UnLoad(&context, UNI::String());
}

TEST_F(TileRegistryTest, Load_SkipsAFileTheChartRegistryRefusesAndTriesQz4) {
    const fs::path qz2 = tilefixture::WriteTile(dir.path(), t08);
    const fs::path qz4 = tilefixture::WriteTile(dir.path(), t08, ".qz4");
    // Makes the registry refuse this one path. The loader then tries the .qz4 file of the same
    // cell instead of giving the cell up.
    OrvChart::GetInstance().FailAddChartForTests(qz2.string().c_str());
    OrvContext context(kSidePx, kSidePx);
    OrvTile loader(kSidePx, kSidePx, false);
    OrvGeoPoint a, b;
    ViewAt(centre, 5, a, b);
    ASSERT_TRUE(loader.Load(&context, a, b, true, true));
    EXPECT_EQ(Added(), (std::vector<UNI::String>{qz4.string().c_str()}));
    loader.UnLoad(&context, UNI::String());
}

TEST_F(TileRegistryTest, Check_ListsPresentOrMissingCells) {
    tilefixture::WriteTile(dir.path(), t08);
    const OrvGeoPoint p(t08.lowerLeft.x + 100, t08.lowerLeft.y + 100);
    std::vector<UNI::String> names{"stale"};
    // A rectangle shrunk to one point still selects cells, and the old content of names is
    // replaced.
    ASSERT_TRUE(OrvTile::Check("T08", p, p, false, 0, names));
    EXPECT_EQ(names, (std::vector<UNI::String>{t08.name.c_str()}));
    // The point selects two T08 cells, its own and the one to the west. The own cell is installed,
    // so asking for missing cells leaves one name.
    ASSERT_TRUE(OrvTile::Check("T08", p, p, true, 0, names));
    EXPECT_EQ(names.size(), 1u);  // the western neighbour
    EXPECT_NE(names[0], t08.name.c_str());
    ASSERT_TRUE(OrvTile::Check("T08", p, p, false, 1, names));
    EXPECT_TRUE(names.empty());

    // Neither grid named: both, T08 first; nothing of T32 is installed.
    ASSERT_TRUE(OrvTile::Check("", OrvGeoRect(p, p), true, 0, names));
    // One missing T08 cell plus two of T32, where neither cell is installed.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].subString(0, 3), "T08");
    EXPECT_EQ(names[1].subString(0, 3), "T32");

    // The zoom level picks the grid: 5 checks T08 and finds the tile, 6 checks T32 and finds none.
    // Level 8 has no grid and "s57" is not accepted as a type, so those two calls fail.
    ASSERT_TRUE(OrvTile::CheckInView("qz4", OrvGeoRect(p, p), 5, false, names));
    EXPECT_EQ(names, (std::vector<UNI::String>{t08.name.c_str()}));
    ASSERT_TRUE(OrvTile::CheckInView("qz2", OrvGeoRect(p, p), 6, false, names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(OrvTile::CheckInView("qz2", OrvGeoRect(p, p), 8, false, names));
    EXPECT_FALSE(OrvTile::CheckInView("s57", OrvGeoRect(p, p), 5, false, names));

    OrvTile::RemoveDataSet(folder);
    EXPECT_FALSE(OrvTile::Check("T08", p, p, false, 0, names));
    ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed));
}

TEST_F(TileRegistryTest, GetText_ReadsASmallDescriptionOrFallsBack) {
    const fs::path tile = tilefixture::WriteTile(dir.path(), t08);
    const fs::path text = fs::path(tile).replace_extension(".txt");
    UNI::String out;
    // Missing text is not a failure: the call returns true with a fixed message. It returns false
    // once no data set is registered.
    ASSERT_TRUE(OrvTile::GetText(t08.name.c_str(), out));
    EXPECT_EQ(out, "Sorry\nNo Detailed Charts Available");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // GetText reads it. Opening it again below truncates the file, leaving exactly 2048
    // characters, which is too long and brings the fallback back.
    std::ofstream(text) << "Harbour approach";
    ASSERT_TRUE(OrvTile::GetText((t08.name + ".qz2").c_str(), out));
    EXPECT_EQ(out, "Harbour approach");
    std::ofstream(text) << std::string(2048, 'x');
    ASSERT_TRUE(OrvTile::GetText(t08.name.c_str(), out));
    EXPECT_EQ(out, "Sorry\nNo Detailed Charts Available");
    // A name that is not a tile name gets the same message and still returns true.
    ASSERT_TRUE(OrvTile::GetText("../../etc", out));
    EXPECT_EQ(out, "Sorry\nNo Detailed Charts Available");

    OrvTile::RemoveDataSet(folder);
    EXPECT_FALSE(OrvTile::GetText(t08.name.c_str(), out));
    ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed));
}

TEST_F(TileRegistryTest, ExtentsByFileName_ReadsTheHeaderOrFallsBackToTheGrid) {
    const fs::path folderOfRow = dir / "T08" / std::to_string(t08.row);
    fs::create_directories(folderOfRow);
    // Moved 1000 m east and 2000 m north of the grid corner, so the result shows whether the
    // extents came from the file header or from the grid.
    const OrvGeoPoint inner(t08.lowerLeft.x + 1000, t08.lowerLeft.y + 2000);
    chartwriter::WriteChartFile(
        (folderOfRow / (t08.name + ".qz2")).string(),
        chartwriter::WriteChart(tilefixture::ChartOver(inner, t08.upperRight)));
    OrvGeoPoint a, b;
    ASSERT_TRUE(OrvTile::ExtentsByFileName(t08.name.c_str(), a, b, "qz2"));
    // The header yields whole metres, so the expected corner is cut to integers before comparing.
    EXPECT_EQ(a, OrvGeoPoint(static_cast<int32_t>(inner.x), static_cast<int32_t>(inner.y)));
    // There is no .qz4 file for this cell, so the extents are worked out from the tile name and
    // equal the exact grid corner. A name that fits no cell, as below, fails.
    ASSERT_TRUE(OrvTile::ExtentsByFileName(t08.name.c_str(), a, b, "qz4"));
    EXPECT_EQ(a, t08.lowerLeft);
    EXPECT_FALSE(OrvTile::ExtentsByFileName("nothing", a, b, "qz2"));
}

}  // namespace
