// The tile-list build over map disks that the map writer made, found by the
// real scanner on a fresh file system, with the product-list database
// "mpl.db" beside them; the sqlite3 shell edits the stored rows between
// builds and reads back what the build saved.

#include "engine/products/tm_tile_list_factory.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_img_directory.h"
#include "engine/products/tests/support/tm_file_scanner_test_access.h"
#include "engine/products/tests/support/tm_sqlite_shell.h"
#include "engine/products/tests/support/tm_tile_list_factory_for_tests.h"
#include "engine/products/tm_disk_info_collection.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_power.h"
#include "engine/products/tm_tile.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/fil/fil_dsk.h"
#include "tests/support/fixture_files.h"
#include "tests/support/ufs_fixture.h"
#include "tools/mapwriter/map_writer.h"

namespace {
namespace tile_list_factory_test {

namespace fs = std::filesystem;
namespace Tm = Velmarsh::TileManager;
using Tm::FileScanner;
using Tm::FileScannerTestAccess;
using Tm::Internal::TileManager;
using Tm::Internal::ProductList::MapListNode;
using Tm::Internal::ProductList::TileListFactory;

constexpr uint32_t kFirstMapId = 0x00A1B2C3;
constexpr uint32_t kSecondMapId = 0x00A1B2C4;

struct Heard {
    std::vector<TM_notification_type> changes;
};

void OnChange(const TM_notification_type* message, void* context) {
    static_cast<Heard*>(context)->changes.push_back(*message);
}

// A tile manager of its own over a fresh file system, the scanner running
// and the volume directories read by the map database's own reader.
class TileListFactoryTest : public testsupport::UfsFixture {
protected:
    void SetUp() override {
        UfsFixture::SetUp();
        ESM_pwrp();
        FIL_pwrp();
        FIL_init();
        Tm::Internal::ProductList::SetDirectoryReaderForTests(&mdb_read_img_directory);
        manager_ = std::make_shared<TileManager>();
        Tm::Internal::TileManager_Set(manager_);
        ASSERT_TRUE(manager_->Init());
        ASSERT_TRUE(FileScanner::PowerUp());
        FileScannerTestAccess::WaitUntilIdle();
        ASSERT_EQ(TM_notification_register(&OnChange, &heard_), TM_NOTIFICATION_ADDED);
    }

    void TearDown() override {
        TM_notification_unregister(&OnChange, &heard_);
        FileScanner::RemoveFilesFromScan_Blocking("/");
        FileScannerTestAccess::EndTask();
        Tm::Internal::ProductList::SetDirectoryReaderForTests({});
        manager_->GetStorage().Close();
        Tm::Internal::TileManager_Set(nullptr);
        FIL_pwrdn();
        UfsFixture::TearDown();
    }

    void Put(const std::string& path, const std::string& bytes) {
        const fs::path file = data_dir() / path.substr(1);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // One disk of two maps, scanned; the scanner's rebuild reads it.
    void ScanTwoMapDisk() {
        mapwriter::MapSpec first;
        first.map_id = kFirstMapId;
        first.copyrights = {"Harbour survey"};
        mapwriter::MapSpec second;
        second.map_id = kSecondMapId;
        Put("/maps/two.img", mapwriter::WriteMapDisk({first, second}));
        ASSERT_TRUE(FileScanner::ScanFiles("/maps"));
        FileScannerTestAccess::WaitUntilIdle();
    }
    fs::path Mpl() const { return data_dir() / "mpl.db"; }
    // The database's change counter: every committed write moves it.
    std::array<char, 4> ChangeCounter() const {
        std::array<char, 4> counter{};
        std::ifstream in(Mpl(), std::ios::binary);
        in.seekg(24);
        in.read(counter.data(), counter.size());
        return counter;
    }
    // The shell edits the database while the manager has let it go.
    std::string Edit(const std::string& sql) {
        manager_->GetStorage().Close();
        const std::string out = tmtest::SqliteShell(Mpl(), sql);
        manager_->GetStorage().Init();
        return out;
    }
    std::shared_ptr<Tm::Internal::Tile> Loaded(uint32_t mapId) const {
        return manager_->GetTile(mapId).lock();
    }

    std::shared_ptr<TileManager> manager_;
    Heard heard_;
};

TEST_F(TileListFactoryTest, ANewDiskIsReadInFullAndItsRowsSaved) {
    ScanTwoMapDisk();
    ASSERT_NE(Loaded(kFirstMapId), nullptr);
    ASSERT_NE(Loaded(kSecondMapId), nullptr);
    EXPECT_TRUE(manager_->IsBuildComplete());
    manager_->GetStorage().Close();
    EXPECT_EQ(tmtest::SqliteShell(Mpl(), "PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(tmtest::SqliteShell(Mpl(), "SELECT map_id FROM map_tiles ORDER BY map_id;"),
              std::to_string(kFirstMapId) + "\n" + std::to_string(kSecondMapId) + "\n");
    EXPECT_EQ(tmtest::SqliteShell(Mpl(), "SELECT COUNT(*) FROM map_products;"), "1\n");
    const std::vector<Tm::Internal::DiskInfoEntry> disks =
        Tm::Internal::GetPublishDiskInfoCollection();
    ASSERT_EQ(disks.size(), 1U);
    EXPECT_EQ(disks[0].count, 2U);
    EXPECT_EQ(disks[0].status, 0U);
}

TEST_F(TileListFactoryTest, AStoredDiskIsTakenFromItsRowsWithoutASave) {
    ScanTwoMapDisk();
    // The stored row now says what the map file does not: a build that
    // shows it has read the disk no further than its directory.
    ASSERT_EQ(Edit("UPDATE map_tiles SET map_series = 77 WHERE map_id = " +
                   std::to_string(kFirstMapId) + ";"),
              "");
    const std::array<char, 4> before = ChangeCounter();
    heard_.changes.clear();
    ASSERT_TRUE(TileListFactory::BuildTileLists());
    const auto tile = Loaded(kFirstMapId);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetMapSeries(), 77U);
    ASSERT_NE(Loaded(kSecondMapId), nullptr);
    EXPECT_EQ(ChangeCounter(), before);  // nothing new: nothing saved
    // The disk's tiles changed the lists: the build is told done.
    ASSERT_FALSE(heard_.changes.empty());
    EXPECT_EQ(heard_.changes.back().type, 0);
}

TEST_F(TileListFactoryTest, ProductLineFourteenNeverReachesTheTileMap) {
    ScanTwoMapDisk();
    ASSERT_EQ(Edit("UPDATE map_tiles SET product_line = 14 WHERE map_id = " +
                   std::to_string(kFirstMapId) + ";"),
              "");
    ASSERT_TRUE(TileListFactory::BuildTileLists());
    EXPECT_EQ(Loaded(kFirstMapId), nullptr);
    EXPECT_FALSE(manager_->IsMapIdLoaded(kFirstMapId));
    EXPECT_NE(Loaded(kSecondMapId), nullptr);
}

TEST_F(TileListFactoryTest, ADamagedCacheIsMadeAfreshAndTheDiskReadInFull) {
    ScanTwoMapDisk();
    // A start finds the cache damaged.
    manager_->GetStorage().Close();
    fs::copy_file(testsupport::SourcePath("engine/products/tests/fixtures/mpl_damaged.db"), Mpl(),
                  fs::copy_options::overwrite_existing);
    manager_->GetStorage().Init();
    ASSERT_TRUE(TileListFactory::BuildTileLists());
    EXPECT_NE(Loaded(kFirstMapId), nullptr);
    EXPECT_NE(Loaded(kSecondMapId), nullptr);
    manager_->GetStorage().Close();
    EXPECT_EQ(tmtest::SqliteShell(Mpl(), "PRAGMA integrity_check;"), "ok\n");
    EXPECT_EQ(tmtest::SqliteShell(Mpl(), "SELECT COUNT(*) FROM map_tiles;"), "2\n");
}

TEST_F(TileListFactoryTest, AClosedCacheStaysClosedAndTheDiskIsReadInFull) {
    ScanTwoMapDisk();
    // Closed as for the file layer's power-down: the build must not open
    // it again, and the save it cannot make keeps the lists.
    manager_->GetStorage().Close();
    EXPECT_FALSE(TileListFactory::BuildTileLists());
    EXPECT_FALSE(manager_->GetStorage().IsOpen());
    EXPECT_NE(Loaded(kFirstMapId), nullptr);
    EXPECT_NE(Loaded(kSecondMapId), nullptr);
}

TEST_F(TileListFactoryTest, AFailedSaveKeepsTheListsAndAnswersFalse) {
    // A cache that refuses the row of map id 3 part way through the save.
    manager_->GetStorage().Close();
    fs::remove(Mpl());
    ASSERT_EQ(
        tmtest::SqliteFixture(Mpl(), "engine/products/tests/fixtures/mpl_refusing_tile_3.sql"), "");
    manager_->GetStorage().Init();
    ASSERT_TRUE(manager_->GetStorage().IsOpen());
    mapwriter::MapSpec refused;
    refused.map_id = 3;
    mapwriter::MapSpec kept;
    kept.map_id = kSecondMapId;
    Put("/maps/refusing.img", mapwriter::WriteMapDisk({kept, refused}));
    ASSERT_TRUE(FileScanner::ScanFiles("/maps"));
    FileScannerTestAccess::WaitUntilIdle();
    ASSERT_NE(Loaded(3), nullptr);  // the scanner's build, whose save failed
    EXPECT_FALSE(TileListFactory::BuildTileLists());
    EXPECT_NE(Loaded(3), nullptr);
    EXPECT_NE(Loaded(kSecondMapId), nullptr);
    EXPECT_TRUE(manager_->IsBuildComplete());
    // The save was rolled back whole: only the row that was there before.
    manager_->GetStorage().Close();
    EXPECT_EQ(tmtest::SqliteShell(Mpl(), "SELECT map_id FROM map_tiles;"), "1\n");
}

TEST_F(TileListFactoryTest, ABuildWithNothingFoundSendsNoNotificationAndSucceeds) {
    heard_.changes.clear();
    EXPECT_TRUE(TileListFactory::BuildTileLists());
    EXPECT_TRUE(heard_.changes.empty());
    EXPECT_TRUE(manager_->GetAllTiles(Tm::Filter(Tm::ContentTypes::AllContentTypes)).empty());
}

TEST_F(TileListFactoryTest, AStoredStandAloneMapIsReadNoFurtherThanItsMapId) {
    // A file whose tree header holds the map id and nothing else a reader
    // could use: only the stored row can make a tile of it.
    std::string gmp(300, '\0');
    gmp[25] = 0x40;
    const uint32_t mapId = 0x01ABCDEF;
    for (int i = 0; i < 4; ++i) gmp[0x40 + 116 + i] = static_cast<char>(mapId >> (8 * i));
    Put("/charts/harbour.GMP", gmp);
    ASSERT_EQ(Edit("INSERT INTO map_tiles (map_id, count_fdr_idx, count_layers, dem_resolution, "
                   "product_line, product_vintage, bounding_box_north, bounding_box_east, "
                   "bounding_box_south, bounding_box_west, map_series, count_copyrights, imgkey, "
                   "product_info_id, flag_bits, content_type, mar_bits) VALUES (" +
                   std::to_string(mapId) +
                   ", 0, 0, 0, 2, 0, 400, 300, 100, 50, 5, 0, 0, 7, 0, 1, "
                   "0);"),
              "");
    MapListNode node;
    node.key = "/charts/harbour";
    bool fromStorage = false;
    ASSERT_TRUE(TileListFactory::ProcessGmp(node, fromStorage));
    EXPECT_TRUE(fromStorage);
    const auto tile = Loaded(mapId);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetBoundingBox().north, 400);
    EXPECT_EQ(tile->GetMapSeries(), 5U);
    EXPECT_EQ(tile->GetFileInfo().GetFilePath(), UNI::String("/charts/harbour"));

    // Without its row the file is read, and it cannot be.
    MapListNode unknown;
    unknown.key = "/charts/missing";
    EXPECT_FALSE(TileListFactory::ProcessGmp(unknown, fromStorage));
    EXPECT_FALSE(fromStorage);
    MapListNode empty;
    EXPECT_FALSE(TileListFactory::ProcessGmp(empty, fromStorage));
}

TEST_F(TileListFactoryTest, ManifestRowsBecomeTilesAndProductDescriptionsDiskEntries) {
    const fs::path manifest = data_dir() / "tiles" / "manifest.db";
    fs::create_directories(manifest.parent_path());
    // A row without a name, a satellite tile (content 9, one resolution 22)
    // and a product description the map database cannot read here.
    ASSERT_EQ(tmtest::SqliteShell(
                  manifest,
                  "CREATE TABLE map_tiles (MapId INTEGER NOT NULL PRIMARY KEY, FileName TEXT NULL, "
                  "CreationDay INTEGER NOT NULL, FileSize INTEGER NOT NULL, Md5 TEXT NULL, "
                  "DownloadedFilePath TEXT NULL, Expires INTEGER NOT NULL, FileFlags INTEGER NOT "
                  "NULL, ProductIdentifier INTEGER NOT NULL, RemoveFile INTEGER NOT NULL);"
                  "INSERT INTO map_tiles VALUES (1, '', 1, 10, 'x', '', 0, 0, 0, 0);"
                  "INSERT INTO map_tiles VALUES (2, 'S137775DC.DAZ', 1, 10, 'x', '', 0, 524342, "
                  "9, 0);"
                  "INSERT INTO map_tiles VALUES (3, 'R1.SRPD', 1, 10, 'x', '', 0, 0, 0, 0);"),
              "");
    ASSERT_TRUE(manager_->GetManifestCollection().AddManifest(UNI::String("/tiles/manifest.db")));
    heard_.changes.clear();
    ASSERT_TRUE(TileListFactory::BuildTileLists());
    EXPECT_EQ(Loaded(1), nullptr);
    EXPECT_NE(Loaded(2), nullptr);
    EXPECT_EQ(Loaded(3), nullptr);
    const std::vector<Tm::Internal::DiskInfoEntry> disks =
        Tm::Internal::GetPublishDiskInfoCollection();
    ASSERT_EQ(disks.size(), 1U);
    EXPECT_EQ(std::string(disks[0].name.data(), 7), "R1.SRPD");
    EXPECT_EQ(disks[0].status, 1U);  // failed
    EXPECT_EQ(disks[0].count, 3U);   // the rows read
    ASSERT_FALSE(heard_.changes.empty());
    EXPECT_EQ(heard_.changes.back().type, 0);
}

TEST_F(TileListFactoryTest, RecalledMapsAreToldOnceAProcess) {
    const auto heardRecalled = [this] {
        size_t count = 0;
        for (const TM_notification_type& change : heard_.changes) count += change.type == 5;
        return count;
    };
    // Whether a build of this process has told it already depends on the
    // cases run before: a build first makes sure it has.
    ASSERT_TRUE(TileListFactory::CheckRecalledMaps("11.00", 31));
    TileListFactory::SendNotifications();
    ASSERT_TRUE(TileListFactory::BuildTileLists());
    heard_.changes.clear();
    ASSERT_TRUE(TileListFactory::CheckRecalledMaps("11.00", 29));
    TileListFactory::SendNotifications();
    EXPECT_EQ(heardRecalled(), 0U);
    ASSERT_FALSE(heard_.changes.empty());
    EXPECT_EQ(heard_.changes.back().type, 0);
}

TEST(TileListFactoryKeys, ANodeKeyCutsTheNameAtItsLastDot) {
    struct Case {
        const char* path;
        const char* key;
    };
    const Case kCases[] = {
        {"/maps/chart.GMP", "/maps/chart"},
        {"/a/maps.v2/one.img", "/a/maps.v2/one"},
        {"/a/maps.v2/two.img", "/a/maps.v2/two"},
        {"/a/b.c/noextension", "/a/b.c/noextension"},
        {"/a/x.tar.img", "/a/x.tar"},
        {"plain", "plain"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(TileListFactory::NodeKeyOf(c.path), c.key) << c.path;
    }
}

TEST(TileListFactoryRules, RecalledMapsAreProductsTwentyNineAndThirtyOneOfVersionEleven) {
    struct Case {
        const char* version;
        uint16_t product;
        bool recalled;
    };
    const Case kCases[] = {
        {"11.00", 31, true}, {"11.00", 29, true},  {"11.001", 31, true}, {"11.01", 31, false},
        {"11.0", 31, false}, {"11.00", 30, false}, {"", 29, false},      {"10.00", 29, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(TileListFactory::CheckRecalledMaps(c.version, c.product), c.recalled)
            << c.version << " " << c.product;
    }
}

TEST(TileListFactoryRules, AProductInfoIdComesFromTheVolumeLabelMap) {
    const std::unordered_map<uint16_t, uint32_t> ids = {{0, 10}, {3, 12}};
    EXPECT_EQ(TileListFactory::GetProductInfoId(3, ids), 12U);
    EXPECT_EQ(TileListFactory::GetProductInfoId(0, ids), 10U);
    EXPECT_EQ(TileListFactory::GetProductInfoId(1, ids), 0xFFFFFFFFU);
    EXPECT_FALSE(TileListFactory::SkipUnresolvedUpdate(true));
}

}  // namespace tile_list_factory_test
}  // namespace
