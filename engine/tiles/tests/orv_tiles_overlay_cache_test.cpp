// The overlay catalogue on real SQLite files: packages and their tiles,
// area selections through the R*Tree tables, installation dates, and the
// all-or-nothing package install, also when COMMIT fails.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"
#include "engine/tiles/orv_tiles_overlay_cache_internal.h"
#include "tests/support/temp_dir.h"

using Orvane::ApDescriptor;
using Orvane::DazDescriptor;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvTilesOverlayCache;
using Orvane::OverlayInfo;

namespace overlay_cache_test {

// The name of the top-down tile at Mercator metres (x, y), zoom character z.
UNI::String TileAt(double x, double y, int z) {
    return vmh::TopDownTile::Encode(OrvGeoPoint(x, y), z);
}

// Only the edition and size are set by hand: the zoom and extent of a tile come from its name.
DazDescriptor Tile(const UNI::String& name, int32_t edition, int32_t size) {
    DazDescriptor tile(name);
    tile.editionDate = edition;
    tile.size = size;
    return tile;
}

ApDescriptor Package(const char* name, OrvGeoRect extent, int32_t edition,
                     std::vector<DazDescriptor> tiles) {
    ApDescriptor package;
    package.name = name;
    package.extent = extent;
    package.editionDate = edition;
    package.tiles = std::move(tiles);
    return package;
}

std::vector<std::string> Names(const std::vector<OverlayInfo>& list) {
    std::vector<std::string> names;
    for (const auto& info : list) names.push_back(info.name.toUtf8());
    return names;
}

std::vector<std::string> Names(const std::vector<DazDescriptor>& list) {
    std::vector<std::string> names;
    for (const auto& tile : list) names.push_back(tile.name.toUtf8());
    return names;
}

// One value of a query on a second connection to the catalogue file.
int64_t Count(const std::string& path, const char* sql) {
    // The value starts at -1, so a query that fails to prepare or gives no row cannot be taken for
    // a count of 0. The connection is separate and read-only, so it sees only what the cache has
    // committed. The statement is finalized before the close, which SQLite refuses while one is
    // open.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Gives each test a fresh catalogue in its own folder, opened before the test body runs, plus
// three real tile names. Tests read results through cache_ and check the stored rows with Count on
// a connection of its own.
class OverlayCache : public ::testing::Test {
protected:
    std::string Path() const { return (tmp_.path() / "overlay_cache.db").string(); }

    // Must be declared before cache_: the path of the cache is built from it during construction,
    // and in the reverse order of destruction the database closes before this member goes.
    testsupport::TempDir tmp_;
    OrvTilesOverlayCache cache_{Path()};
    // A and B share a zoom and lie 100 km apart in Mercator metres; C takes the same point as A at
    // a coarser zoom, so its area holds A.
    const UNI::String tileA_ = TileAt(1000000, 5000000, 5);
    const UNI::String tileB_ = TileAt(1100000, 5000000, 5);
    const UNI::String tileC_ = TileAt(1000000, 5000000, 4);
};

TEST_F(OverlayCache, Open_CreatesTheSchemaAndKeepsRowsAcrossConnections) {
    ASSERT_TRUE(cache_.IsOpen());
    ASSERT_FALSE(tileA_.empty());
    ASSERT_TRUE(cache_.InstallApDescriptor(
        Package("P1", OrvGeoRect(0, 0, 100, 100), 20200101, {Tile(tileA_, 20200101, 10)})));
    OrvTilesOverlayCache reopened(Path());
    EXPECT_EQ(Names(reopened.GetApOverlayInfo(Orvane::ALL_WORLD)), std::vector<std::string>{"P1"});
    // sqlite_master lists tables and indexes alike, one row each, so 7 means that none of the
    // seven names is missing.
    EXPECT_EQ(Count(Path(),
                    "SELECT count(*) FROM sqlite_master WHERE name IN ('ap','ap_extent',"
                    "'apName','daz','daz_extent','dazName','ap_daz')"),
              7);
}

TEST_F(OverlayCache, GetApOverlayInfo_SelectsPositiveOverlapsNearestFirst) {
    // Whole numbers this small are exact in the 32-bit floats an R*Tree stores, so a shared edge
    // at 100 or 300 stays a touch and does not grow into an overlap.
    ASSERT_TRUE(cache_.InstallApDescriptor(Package("far", OrvGeoRect(0, 0, 100, 100), 1, {})));
    ASSERT_TRUE(cache_.InstallApDescriptor(Package("near", OrvGeoRect(150, 150, 250, 250), 1, {})));
    ASSERT_TRUE(cache_.InstallApDescriptor(Package("touch", OrvGeoRect(300, 0, 400, 100), 1, {})));
    // This row goes past the install, so it has no entry in ap_extent. Only the whole-world
    // request finds it, which shows that this request does not select by extent.
    ASSERT_EQ(cache_.SQL_exec("INSERT INTO ap ( name,edition_date ) VALUES ('bare', 2)"),
              SQLITE_OK);
    struct Case {
        OrvGeoRect rect;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {OrvGeoRect(50, 50, 300, 300), {"near", "far"}},
        {OrvGeoRect(90, 90, 200, 200), {"near", "far"}},
        {OrvGeoRect(0, 0, 60, 60), {"far"}},
        {OrvGeoRect(250, 0, 300, 100), {}},  // touches "near" at a corner and "touch" along an edge
        {OrvGeoRect(100, 0, 140, 100), {}},  // touches "far" along its east edge
        {Orvane::ALL_WORLD, {"far", "near", "touch", "bare"}},  // table order, with no extent
    };
    // In the second case the view centre is (145, 145); the centre of "near" is 55 away on each
    // axis and that of "far" 95, so "near" comes first although "far" was installed earlier.
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        EXPECT_EQ(Names(cache_.GetApOverlayInfo(c.rect)), c.expected);
    }
}

TEST_F(OverlayCache, InstallTwice_KeepsOneRowUpdatesEditionAndExtentWithoutDuplicateLinks) {
    ASSERT_TRUE(cache_.InstallApDescriptor(
        Package("P", OrvGeoRect(0, 0, 100, 100), 20200101, {Tile(tileA_, 20200101, 10)})));
    // The same name again updates the row in place. Tile A is already linked to P and must not be
    // linked twice, so adding B gives 2 links, not 3.
    ASSERT_TRUE(
        cache_.InstallApDescriptor(Package("P", OrvGeoRect(1000, 1000, 1100, 1100), 20210101,
                                           {Tile(tileA_, 20200101, 10), Tile(tileB_, 1, 2)})));
    EXPECT_EQ(Count(Path(), "SELECT count(*) FROM ap"), 1);
    EXPECT_EQ(Count(Path(), "SELECT edition_date FROM ap"), 20210101);
    EXPECT_EQ(Count(Path(), "SELECT count(*) FROM ap_daz"), 2);
    // The old area finds nothing: the extent was replaced, not added to.
    EXPECT_TRUE(cache_.GetApOverlayInfo(OrvGeoRect(0, 0, 100, 100)).empty());
    EXPECT_EQ(Names(cache_.GetApOverlayInfo(OrvGeoRect(1050, 1050, 1060, 1060))),
              std::vector<std::string>{"P"});
    const auto holders = cache_.GetApOverlayInfo(tileA_);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].editionDate, 20210101);
    EXPECT_TRUE(cache_.GetApOverlayInfo(UNI::String("NOTATILE")).empty());
}

TEST_F(OverlayCache, Recatalogue_RefreshesATileOnlyFromANewerEditionButAlwaysItsExtent) {
    ASSERT_TRUE(cache_.InstallApDescriptor(
        Package("P", OrvGeoRect(0, 0, 1, 1), 1, {Tile(tileA_, 20200101, 10)})));
    // Puts a wrong extent in the table by hand. Without this, a right extent after the next
    // install would not show whether it was rewritten or just left alone.
    ASSERT_EQ(
        cache_.SQL_exec("UPDATE daz_extent SET minLon = 0, maxLon = 1, minLat = 0, maxLat = 1"),
        SQLITE_OK);
    const OrvGeoRect extent = DazDescriptor(tileA_).GetExtent();
    // An older and an equal edition both leave the stored values as they are: edition 20200101 and
    // size 10 stay, and the offered 99 is ignored.
    for (int32_t edition : {20190101, 20200101}) {
        ASSERT_TRUE(cache_.InstallApDescriptor(
            Package("Q", OrvGeoRect(0, 0, 1, 1), 1, {Tile(tileA_, edition, 99)})));
        EXPECT_EQ(Count(Path(), "SELECT edition_date FROM daz"), 20200101);
        EXPECT_EQ(Count(Path(), "SELECT size FROM daz"), 10);
    }
    // The extent is back where the name puts it.
    EXPECT_EQ(Names(cache_.GetDazDescriptors(extent, OrvTilesOverlayCache::kAnyZoom)),
              std::vector<std::string>{tileA_.toUtf8()});
    ASSERT_TRUE(cache_.InstallApDescriptor(
        Package("Q", OrvGeoRect(0, 0, 1, 1), 1, {Tile(tileA_, 20220101, 99)})));
    EXPECT_EQ(Count(Path(), "SELECT size FROM daz"), 99);
    EXPECT_EQ(Count(Path(), "SELECT zoom FROM daz"), DazDescriptor(tileA_).GetZoomLevel());
}

TEST_F(OverlayCache, GetDazDescriptors_FiltersByZoomNearestFirst) {
    ASSERT_TRUE(cache_.InstallApDescriptor(Package(
        "P", OrvGeoRect(0, 0, 1, 1), 1,
        {Tile(tileB_, 20200101, 2), Tile(tileA_, 20200102, 1), Tile(tileC_, 20200103, 3)})));
    const OrvGeoRect a = DazDescriptor(tileA_).GetExtent();
    // The view is tile A drawn in by 1 on every side, so neighbours that share an edge stay out
    // even though the R*Tree keeps rounded 32-bit floats, which near 5,000,000 are 0.5 apart.
    const OrvGeoRect around(a.lowerLeft.x + 1, a.lowerLeft.y + 1, a.upperRight.x - 1,
                            a.upperRight.y - 1);
    const int zoomA = DazDescriptor(tileA_).GetZoomLevel();
    const auto atZoom = cache_.GetDazDescriptors(around, zoomA);
    ASSERT_EQ(Names(atZoom), std::vector<std::string>{tileA_.toUtf8()});
    EXPECT_EQ(atZoom[0].editionDate, 20200102);
    EXPECT_EQ(atZoom[0].size, 1);
    EXPECT_EQ(atZoom[0].installationDate, Orvane::kNoDate);
    const auto all = cache_.GetDazDescriptors(around, OrvTilesOverlayCache::kAnyZoom);
    EXPECT_EQ(all.size(), 2u);  // tile A and the coarser tile C that holds it
    EXPECT_EQ(cache_.GetDazDescriptors(Orvane::ALL_WORLD, OrvTilesOverlayCache::kAnyZoom).size(),
              3u);
}

// The names the nearest-first overlap query answers when SQLite orders the
// rows itself, on a second connection: what the selection must keep.
std::vector<std::string> OrderedBySqlite(const std::string& path, const OrvGeoRect& rect,
                                         int zoom) {
    // kAnyZoom picks a query without the zoom condition. The other parameters keep the numbers 2
    // to 7 in both forms, so only parameter 1 is bound conditionally; the rest are the four edges
    // and then the view centre for the ordering.
    const bool withZoom = zoom != OrvTilesOverlayCache::kAnyZoom;
    const std::string sql =
        Orvane::OverlayCacheInternal::OverlapQuery("daz", "daz_extent", withZoom);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::string> names;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        if (withZoom) sqlite3_bind_int64(stmt, 1, zoom);
        const double xmin = rect.lowerLeft.x, ymin = rect.lowerLeft.y;
        const double xmax = rect.upperRight.x, ymax = rect.upperRight.y;
        sqlite3_bind_double(stmt, 2, xmin);
        sqlite3_bind_double(stmt, 3, ymin);
        sqlite3_bind_double(stmt, 4, xmax);
        sqlite3_bind_double(stmt, 5, ymax);
        sqlite3_bind_double(stmt, 6, (xmin + xmax) / 2);
        sqlite3_bind_double(stmt, 7, (ymin + ymax) / 2);
        // The text SQLite returns is valid only until the next step, so each name is copied into
        // the list at once.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return names;
}

// A grid of tiles of two zoom levels, asked for views centred on tile
// corners, edges and centres, where many tiles lie at the same distance:
// the order, ties included, is the one SQLite's ORDER BY gives.
TEST_F(OverlayCache, GetDazDescriptors_OrdersNearestFirstAsTheOrderedQueryDoes) {
    constexpr int kSide = 12;
    const UNI::String first = TileAt(1000000, 5000000, 7);
    const OrvGeoRect origin = DazDescriptor(first).GetExtent();
    const double size = origin.upperRight.x - origin.lowerLeft.x;
    std::vector<DazDescriptor> tiles;
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            // The added 0.5 puts the point in the middle of a tile, where rounding cannot push it
            // into a neighbour.
            const double x = origin.lowerLeft.x + (i + 0.5) * size;
            const double y = origin.lowerLeft.y + (j + 0.5) * size;
            tiles.push_back(Tile(TileAt(x, y, 7), 20240101, i * kSide + j));
            // Every second row and column also gets a coarser tile, 36 beside the 144 fine ones,
            // so the two zoom choices below select from different sets.
            if (i % 2 == 0 && j % 2 == 0) tiles.push_back(Tile(TileAt(x, y, 6), 20240101, 1));
        }
    }
    ASSERT_TRUE(cache_.InstallApDescriptor(Package("P", OrvGeoRect(0, 0, 1, 1), 1, tiles)));
    const int zoom = DazDescriptor(first).GetZoomLevel();
    int asked = 0;
    for (const double half : {1.0, 1.5, 2.0, 3.0}) {
        // At 3.0 the view centre is 3.0 widths across and 3.5 up, on the middle of the border
        // between columns 2 and 3, whose tiles in that row lie equally far away. Their order then
        // depends on how ties are broken.
        for (const double at : {3.0, 3.5, 4.0, 6.0, 6.25}) {
            const double cx = origin.lowerLeft.x + at * size;
            const double cy = origin.lowerLeft.y + (at + 0.5) * size;
            const OrvGeoRect view(cx - half * size, cy - half * size, cx + half * size,
                                  cy + half * size);
            for (const int z : {OrvTilesOverlayCache::kAnyZoom, zoom}) {
                SCOPED_TRACE(testing::Message()
                             << "half " << half << " at " << at << " zoom " << z);
                const std::vector<std::string> expected = OrderedBySqlite(Path(), view, z);
                // Two empty lists would agree without proving a thing, so each view must select
                // something.
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(Names(cache_.GetDazDescriptors(view, z)), expected);
                ++asked;
            }
        }
    }
    EXPECT_EQ(asked, 40);
}

TEST_F(OverlayCache, InstallationDates_DecideWhatIsInstalledAndWhatToUpdate) {
    ASSERT_TRUE(cache_.InstallApDescriptor(Package(
        "P", OrvGeoRect(0, 0, 1, 1), 1,
        {Tile(tileA_, 20220101, 1), Tile(tileB_, 20220101, 2), Tile(tileC_, 20220101, 3)})));
    EXPECT_FALSE(cache_.ExistTpgsInstalled());
    EXPECT_TRUE(cache_.GetAllDazDescriptorsToUpdate().empty());  // NULL dates never count
    // An update is due when the installation date is lower than the edition: A at 20210101 against
    // 20220101 is listed, B at 20230101 is not, and C has no date yet.
    EXPECT_TRUE(cache_.InstallDaz(tileA_, 20210101));
    EXPECT_TRUE(cache_.InstallDaz(tileB_, 20230101));
    EXPECT_FALSE(cache_.InstallDaz(UNI::String("T0000000"), 20230101));
    EXPECT_TRUE(cache_.ExistTpgsInstalled());
    EXPECT_EQ(Names(cache_.GetAllDazDescriptorsToUpdate()),
              std::vector<std::string>{tileA_.toUtf8()});
    EXPECT_EQ(cache_.GetAllDazDescriptorsInstalled().size(), 2u);
    // Date 0 counts as not installed, just as the cleared date of B does.
    EXPECT_TRUE(cache_.UpdateDazInstallationDate(tileA_, 0));
    EXPECT_TRUE(cache_.CleanDazInstallationDate(tileB_));
    EXPECT_FALSE(cache_.ExistTpgsInstalled());
    EXPECT_TRUE(cache_.UpdateDazInstallationDate(tileC_, 20240101));
    ASSERT_EQ(cache_.GetAllDazDescriptorsInstalled().size(), 1u);
    EXPECT_EQ(cache_.GetAllDazDescriptorsInstalled()[0].installationDate, 20240101);
    // A re-install of the package keeps the installation date.
    ASSERT_TRUE(cache_.InstallApDescriptor(
        Package("P", OrvGeoRect(0, 0, 1, 1), 2, {Tile(tileC_, 20250101, 3)})));
    EXPECT_EQ(Names(cache_.GetAllDazDescriptorsToUpdate()),
              std::vector<std::string>{tileC_.toUtf8()});
}

TEST_F(OverlayCache, DeleteApDescriptor_RemovesPackageAndLinksButKeepsTiles) {
    ASSERT_TRUE(cache_.InstallApDescriptor(
        Package("P", OrvGeoRect(0, 0, 100, 100), 1, {Tile(tileA_, 1, 1)})));
    EXPECT_FALSE(cache_.DeleteApDescriptor(UNI::String("absent")));
    EXPECT_TRUE(cache_.DeleteApDescriptor(UNI::String("P")));
    EXPECT_TRUE(cache_.GetApOverlayInfo(Orvane::ALL_WORLD).empty());
    // Asked by area as well, since the whole-world list would not show whether the package can
    // still be found through its extent.
    EXPECT_TRUE(cache_.GetApOverlayInfo(OrvGeoRect(10, 10, 20, 20)).empty());
    EXPECT_EQ(Count(Path(), "SELECT count(*) FROM ap_daz"), 0);
    EXPECT_EQ(Count(Path(), "SELECT count(*) FROM daz"), 1);
    EXPECT_FALSE(cache_.DeleteApDescriptor(UNI::String("P")));
}

// A reader on another connection keeps its shared lock, so COMMIT is busy:
// the install is rolled back whole and reports false, and the catalogue
// takes the next install as usual.
TEST_F(OverlayCache, FailedCommit_RollsBackAndAnswersFalse) {
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(Path().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT count(*) FROM ap", -1, &read, nullptr), SQLITE_OK);
    // BEGIN alone takes no lock; stepping the query does, and the open transaction holds it until
    // the COMMIT below. Without this step the install would go through.
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_FALSE(cache_.InstallApDescriptor(
        Package("P", OrvGeoRect(0, 0, 100, 100), 1, {Tile(tileA_, 1, 1)})));
    // The order matters: the statement is finalized first, the COMMIT then drops the shared lock,
    // and the close finds nothing open that would make it fail.
    sqlite3_finalize(read);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_TRUE(cache_.GetApOverlayInfo(Orvane::ALL_WORLD).empty());
    EXPECT_EQ(Count(Path(), "SELECT count(*) FROM daz"), 0);
    // Succeeds only if the failed install left no transaction open on cache_, since SQLite does
    // not nest BEGIN.
    EXPECT_TRUE(cache_.InstallApDescriptor(
        Package("P", OrvGeoRect(0, 0, 100, 100), 1, {Tile(tileA_, 1, 1)})));
    EXPECT_EQ(Count(Path(), "SELECT count(*) FROM ap_daz"), 1);
}

TEST_F(OverlayCache, OverlapQuery_IsServedByTheRTreeIndex) {
    for (bool withZoom : {false, true}) {
        const std::string sql = "EXPLAIN QUERY PLAN " + Orvane::OverlayCacheInternal::OverlapQuery(
                                                            "daz", "daz_extent", withZoom);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        std::string plan;
        // Column 3 holds the text of the plan step. The line break added after each row is what
        // lets the last check below spot an R*Tree scan with no constraints, where the colon ends
        // the line.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)) + std::string("\n");
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        SCOPED_TRACE(plan);
        // Index 2 with the four edge constraints, then each row by its id.
        EXPECT_NE(plan.find("VIRTUAL TABLE INDEX 2:"), std::string::npos);
        EXPECT_NE(plan.find("INTEGER PRIMARY KEY"), std::string::npos);
        EXPECT_EQ(plan.find("VIRTUAL TABLE INDEX 2:\n"), std::string::npos);
    }
}

TEST(OverlayCacheUnopened, AnswersNothingAndRefusesWrites) {
    testsupport::TempDir tmp;
    // SQLite creates a missing file but not missing folders, so the open fails. The test does
    // without the fixture, whose cache would be open. Afterwards reads answer with empty lists and
    // writes with false.
    OrvTilesOverlayCache cache((tmp.path() / "missing/folder/overlay_cache.db").string());
    EXPECT_FALSE(cache.IsOpen());
    EXPECT_NE(cache.SQL_exec("SELECT 1"), SQLITE_OK);
    EXPECT_TRUE(cache.GetApOverlayInfo(Orvane::ALL_WORLD).empty());
    EXPECT_TRUE(cache.GetDazDescriptors(OrvGeoRect(0, 0, 1, 1), 1).empty());
    EXPECT_FALSE(cache.InstallApDescriptor(Package("P", OrvGeoRect(0, 0, 1, 1), 1, {})));
    EXPECT_FALSE(cache.DeleteApDescriptor(UNI::String("P")));
    EXPECT_FALSE(cache.InstallDaz(UNI::String("T"), 1));
    EXPECT_FALSE(cache.ExistTpgsInstalled());
}

}  // namespace overlay_cache_test
