#include "engine/products/tm_internal_tile_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/mapdb/tests/support/mdb_rpd_reader_for_tests.h"
#include "engine/products/tests/support/tm_sqlite_shell.h"
#include "engine/products/tests/support/tm_test_boxes.h"
#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_content_type.h"
#include "engine/products/tm_tile_manifest.h"
#include "tests/support/ufs_fixture.h"

namespace {
// Named: the tests of the folder are compiled together.
namespace manager_test {

namespace Tm = Velmarsh::TileManager;
namespace fs = std::filesystem;
using Tm::Filter;
using Tm::ManifestTileInfo;
using Tm::Internal::Tile;
using Tm::Internal::TileManager;
using Tm::Internal::TileTestAccess;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Point;

constexpr uint32_t kPlain = 1U << 2;
constexpr uint32_t kCard = 1U << 3;
constexpr uint32_t kRouting = 1U << 13;
constexpr uint32_t kG1 = 1U << 14;
constexpr int32_t kUnset = INT32_MIN;
// "hello", the file every install test downloads, and its MD5 (RFC 1321).
constexpr const char* kBody = "hello";
constexpr const char* kBodyMd5 = "5d41402abc4b2a76b9719d911017c592";

std::shared_ptr<Tile> MakeTile(uint32_t mapId, uint32_t contentWord, BoundingBox box,
                               uint32_t flags = 0) {
    TileTestAccess::Fields fields;
    fields.mapId = mapId;
    fields.contentWord = contentWord;
    fields.box = box;
    fields.flags = flags;
    return TileTestAccess::MakeTileForTests(fields);
}

std::vector<uint32_t> Ids(const std::vector<std::weak_ptr<Tm::ITile>>& tiles) {
    std::vector<uint32_t> ids;
    for (const auto& weak : tiles) {
        if (const auto tile = weak.lock()) ids.push_back(tile->GetMapId());
    }
    return ids;
}

class TileManagerTest : public testsupport::UfsFixture {
protected:
    void SetUp() override {
        UfsFixture::SetUp();
        manager = std::make_shared<TileManager>();
        Tm::Internal::TileManager_Set(manager);
    }
    void BeforeUnmount() override {
        Tm::Internal::TileManager_Set(nullptr);
        manager->ClearTileLists();
        manager->GetManifestCollection().Clear();
        manager.reset();
    }

    void WriteFile(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    ManifestTileInfo Record(uint32_t mapId, const std::string& name) {
        ManifestTileInfo record;
        record.mapId = mapId;
        record.fileName = UNI::String(name);
        record.fileFlags = 0x2D;  // top resolution 13, one resolution
        record.creationDay = 20000;
        record.fileSize = 5;
        record.md5 = UNI::String(kBodyMd5);
        return record;
    }

    std::shared_ptr<TileManager> manager;
    const BoundingBox box = tmtest::Box(0, 0, 10, 10);
};

TEST_F(TileManagerTest, InvalidBoxesFindNothingWhereAValidOneFindsTheTile) {
    manager->AddTile(MakeTile(1, kPlain | kCard, box), 0, false);
    const Filter all(0xFFFFFFFFU);
    ASSERT_EQ(Ids(manager->GetTiles(box, all, 0)), (std::vector<uint32_t>{1}));
    ASSERT_EQ(Ids(manager->GetCardBorderTiles(box)), (std::vector<uint32_t>{1}));
    struct Case {
        const char* what;
        int32_t south;
        int32_t north;
    };
    const Case kCases[] = {
        {"north below south", tmtest::Sc(8), tmtest::Sc(2)},
        {"south unset", kUnset, tmtest::Sc(8)},
        {"north unset", tmtest::Sc(2), kUnset},
    };
    for (const Case& c : kCases) {
        BoundingBox bad = box;
        bad.south = c.south;
        bad.north = c.north;
        EXPECT_TRUE(manager->GetTiles(bad, all, 0).empty()) << c.what;
        EXPECT_TRUE(manager->GetCardBorderTiles(bad).empty()) << c.what;
    }
}

TEST_F(TileManagerTest, LookUpsAskTheIndexesTheFilterNames) {
    manager->AddTile(MakeTile(1, kRouting | kPlain, box), 0, false);
    manager->AddTile(MakeTile(2, kG1, box), 0, false);
    manager->AddTile(MakeTile(3, kPlain, tmtest::Box(40, 40, 50, 50)), 0, false);
    // A tile in the routing-graph index and the general one comes twice.
    EXPECT_EQ(Ids(manager->GetTiles(box, Filter(kRouting | kPlain), 0)),
              (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(Ids(manager->GetTiles(box, Filter(kG1), 0)), (std::vector<uint32_t>{2}));
    const Point inside{tmtest::Sc(5), tmtest::Sc(5)};
    EXPECT_EQ(Ids(manager->GetTiles(inside, Filter(kRouting | kG1 | kPlain))),
              (std::vector<uint32_t>{1, 2, 1}));
    EXPECT_EQ(Ids(manager->GetTiles(Point{tmtest::Sc(45), tmtest::Sc(45)}, Filter(kPlain))),
              (std::vector<uint32_t>{3}));
    manager->RemoveTile(0);
    manager->RemoveTile(1);
    EXPECT_TRUE(manager->GetTiles(box, Filter(kRouting), 0).empty());
    EXPECT_EQ(manager->GetMpsIdx(77), 0xFFFF);
    EXPECT_EQ(manager->GetTileVersion(99), 0.0F);
}

TEST_F(TileManagerTest, OtherThreadsFindNothingWhileABuildRuns) {
    manager->AddTile(MakeTile(1, kPlain, box), 0, false);
    const auto fromAnotherThread = [&] {
        std::vector<uint32_t> ids;
        std::thread reader([&] { ids = Ids(manager->GetTiles(box, Filter(kPlain), 0)); });
        reader.join();
        return ids;
    };
    manager->SetBuilding(true);
    EXPECT_FALSE(manager->IsBuildComplete());
    EXPECT_TRUE(fromAnotherThread().empty());
    EXPECT_EQ(Ids(manager->GetTiles(box, Filter(kPlain), 0)), (std::vector<uint32_t>{1}));
    manager->SetBuilding(false);
    EXPECT_TRUE(manager->IsBuildComplete());
    EXPECT_EQ(fromAnotherThread(), (std::vector<uint32_t>{1}));
}

TEST_F(TileManagerTest, ALoadedMapIdIsReplacedOnlyFromTheBuiltInFolderAndNotABuiltInOne) {
    const std::string name = tmtest::TileKeyName('S', 3, 5, 4, ".DAZ");
    struct Case {
        const char* what;
        uint32_t loadedFlags;
        const char* directory;
        bool replaced;
    };
    const Case kCases[] = {
        {"a download folder", 0, "/data/ngsr", false},
        {"the built-in folder", 0, "/maps/Charts", true},
        {"a built-in tile loaded", 1U << Tile::kLocalBuiltIn, "/maps/Charts", false},
        // "/maps2" only begins like the built-in folder.
        {"a neighbour of the built-in folder", 0, "/maps2/Charts", false},
    };
    for (const Case& c : kCases) {
        manager->ClearTileLists();
        const auto loaded = MakeTile(9, kPlain, box, c.loadedFlags);
        ASSERT_TRUE(manager->AddTile(loaded, 0, false)) << c.what;
        manager->AddOrUpdateTile(UNI::String(c.directory), Record(9, name));
        const auto now = manager->GetTile(9).lock();
        ASSERT_NE(now, nullptr) << c.what;
        EXPECT_EQ(now != loaded, c.replaced) << c.what;
    }
}

TEST_F(TileManagerTest, DeletingKeepsTheRowWhenTheFileCannotBeUnlinked) {
    const std::string name = tmtest::TileKeyName('S', 3, 5, 4, ".DAZ");
    const auto manifestPath = UNI::String("/data/ngsr/manifest.db");
    {
        Tm::Internal::ProductList::TileManifest manifest(manifestPath);
        ASSERT_TRUE(manifest.CreateManifest());
        ASSERT_TRUE(manifest.AddUpdateFile(Record(9, name)));
        manifest.Close();
    }
    manager->GetManifestCollection().AddManifest(manifestPath);
    manager->AddOrUpdateTile(UNI::String("/data/ngsr"), Record(9, name));
    ASSERT_TRUE(manager->IsMapIdLoaded(9));
    const fs::path file = data_dir() / "data" / "ngsr" / name;
    // A folder that is not empty cannot be unlinked, root or not.
    fs::create_directories(file / "inside");
    const fs::path db = data_dir() / "data" / "ngsr" / "manifest.db";

    EXPECT_FALSE(manager->DeleteFile("/data/ngsr", name));
    EXPECT_FALSE(manager->IsMapIdLoaded(9));
    EXPECT_EQ(tmtest::SqliteShell(db, "SELECT MapId FROM map_tiles;"), "9\n");

    fs::remove_all(file);
    WriteFile(file, kBody);
    EXPECT_TRUE(manager->DeleteFile("/data/ngsr", name));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(tmtest::SqliteShell(db, "PRAGMA integrity_check; SELECT count(*) FROM map_tiles;"),
              "ok\n0\n");
    EXPECT_FALSE(manager->DeleteFile("/data/ngsr", name));
    EXPECT_FALSE(manager->DeleteFile("/data/none", name));
}

TEST_F(TileManagerTest, AnInstalledFileIsInItsFolderItsRowInTheManifestAndItsTileLoaded) {
    const std::string name = tmtest::TileKeyName('S', 3, 5, 4, ".DAZ");
    WriteFile(data_dir() / "data" / "tmp" / name, kBody);
    ManifestTileInfo record = Record(9, name);
    record.md5 = UNI::String("5D41402ABC4B2A76B9719D911017C592");
    record.downloadFilePath = UNI::String("S\\");

    ASSERT_TRUE(manager->InstallTile("/data/ngsr", "/data/tmp/" + name, record));
    EXPECT_FALSE(fs::exists(data_dir() / "data" / "tmp" / name));
    EXPECT_TRUE(fs::exists(data_dir() / "data" / "ngsr" / "S" / name));
    EXPECT_TRUE(manager->IsMapIdLoaded(9));
    const fs::path db = data_dir() / "data" / "ngsr" / "manifest.db";
    EXPECT_EQ(tmtest::SqliteShell(db,
                                  "PRAGMA integrity_check; SELECT MapId, FileName, "
                                  "CreationDay, FileSize, DownloadedFilePath FROM map_tiles;"),
              "ok\n9|" + name + "|20000|5|S\\\n");
    std::vector<Tm::TileManifestRequestInfo> infos;
    ASSERT_TRUE(manager->GetManifestInfos("/data/ngsr", infos));
    ASSERT_EQ(infos.size(), 1U);
    EXPECT_EQ(infos[0].mapId, 9U);
}

TEST_F(TileManagerTest, AFileUnlikeItsRecordLeavesFolderAndManifestAsTheyWere) {
    const std::string name = tmtest::TileKeyName('S', 3, 5, 4, ".DAZ");
    const fs::path source = data_dir() / "data" / "tmp" / name;
    const fs::path db = data_dir() / "data" / "ngsr" / "manifest.db";
    struct Case {
        const char* what;
        const char* md5;
        uint32_t size;
    };
    const Case kCases[] = {
        {"wrong MD5", "00000000000000000000000000000000", 5},
        {"wrong size", kBodyMd5, 6},
        {"no MD5", "", 5},
    };
    for (const Case& c : kCases) {
        WriteFile(source, kBody);
        ManifestTileInfo record = Record(9, name);
        record.md5 = UNI::String(c.md5);
        record.fileSize = c.size;
        EXPECT_FALSE(manager->InstallTile("/data/ngsr", "/data/tmp/" + name, record)) << c.what;
        EXPECT_TRUE(fs::exists(source)) << c.what;
        EXPECT_FALSE(fs::exists(data_dir() / "data" / "ngsr")) << c.what;
        EXPECT_FALSE(manager->IsMapIdLoaded(9)) << c.what;
    }
    // Over a manifest that holds another file already.
    const std::string other = tmtest::TileKeyName('S', 3, 6, 4, ".DAZ");
    WriteFile(data_dir() / "data" / "tmp" / other, kBody);
    ASSERT_TRUE(manager->InstallTile("/data/ngsr", "/data/tmp/" + other, Record(8, other)));
    ManifestTileInfo bad = Record(9, name);
    bad.md5 = UNI::String("00000000000000000000000000000000");
    EXPECT_FALSE(manager->InstallTile("/data/ngsr", "/data/tmp/" + name, bad));
    EXPECT_TRUE(fs::exists(source));
    EXPECT_FALSE(fs::exists(data_dir() / "data" / "ngsr" / name));
    EXPECT_EQ(tmtest::SqliteShell(db, "PRAGMA integrity_check; SELECT MapId FROM map_tiles;"),
              "ok\n8\n");
}

TEST_F(TileManagerTest, ADownloadPathOrNameLeavingTheFolderIsRefused) {
    const std::string name = tmtest::TileKeyName('S', 3, 5, 4, ".DAZ");
    struct Case {
        const char* folder;
        const char* fileName;
    };
    const Case kCases[] = {
        {"..\\", "x.DAZ"},
        {"../", "x.DAZ"},
        {"/abs/", "x.DAZ"},
        {"\\abs\\", "x.DAZ"},
        {"a\\..\\..\\", "x.DAZ"},
        {"", "../x.DAZ"},
        {"", "a/x.DAZ"},
        {"", "a\\x.DAZ"},
        {"", ".."},
        {"", ""},
        {"a\\.\\", "x.DAZ"},
    };
    for (const Case& c : kCases) {
        WriteFile(data_dir() / "data" / "tmp" / name, kBody);
        ManifestTileInfo record = Record(9, c.fileName);
        record.downloadFilePath = UNI::String(c.folder);
        EXPECT_FALSE(manager->InstallTile("/data/ngsr/in", "/data/tmp/" + name, record))
            << c.folder << " " << c.fileName;
        EXPECT_TRUE(fs::exists(data_dir() / "data" / "tmp" / name));
        EXPECT_FALSE(fs::exists(data_dir() / "data" / "ngsr"));
        EXPECT_FALSE(fs::exists(data_dir() / "x.DAZ"));
        EXPECT_FALSE(fs::exists(data_dir() / "abs"));
    }
}

TEST_F(TileManagerTest, ARegisteredFileThatIsNoManifestIsNotInstalledInto) {
    const std::string name = tmtest::TileKeyName('S', 3, 5, 4, ".DAZ");
    WriteFile(data_dir() / "data" / "ngsr" / "manifest.db", "not a database");
    WriteFile(data_dir() / "data" / "tmp" / name, kBody);
    EXPECT_FALSE(manager->InstallTile("/data/ngsr", "/data/tmp/" + name, Record(9, name)));
    EXPECT_TRUE(fs::exists(data_dir() / "data" / "tmp" / name));
}

TEST_F(TileManagerTest, ClearingEmptiesTheListsAndTheNodeBits) {
    manager->AddTile(MakeTile(1, kPlain, box), 0, false);
    manager->AddTile(MakeTile(2, kRouting, box), 0, false);
    manager->ClearTileLists();
    EXPECT_FALSE(manager->IsMapIdLoaded(1));
    EXPECT_TRUE(manager->GetTiles(box, Filter(kPlain | kRouting), 0).empty());
    EXPECT_EQ(manager->GetMarNodeBits(), 0U);
}

TEST_F(TileManagerTest, TheBuiltInFolderIsTileBasedWhenItHoldsAManifest) {
    EXPECT_FALSE(TileManager::IsLocalBuiltinMapTileBased());
    WriteFile(data_dir() / "maps" / "Charts" / "manifest.db", "");
    EXPECT_TRUE(TileManager::IsLocalBuiltinMapTileBased());
}

// Hands out one description for every file, as the reader of a signed
// product-description file would.
class OneRpdReader : public Velmarsh::Mdb::DataReader::IRpdFileReader {
public:
    explicit OneRpdReader(std::shared_ptr<Velmarsh::Mdb::DataReader::RpdData> rpd)
        : mRpd(std::move(rpd)) {}
    std::shared_ptr<Velmarsh::Mdb::DataReader::RpdData> Read(const UNI::String&) override {
        return mRpd;
    }

private:
    std::shared_ptr<Velmarsh::Mdb::DataReader::RpdData> mRpd;
};

class RpdTileTest : public TileManagerTest {
protected:
    void TearDown() override {
        Velmarsh::Mdb::DataReader::RpdFactory_SetFileReaderForTests(nullptr);
        TileManagerTest::TearDown();
    }
    std::shared_ptr<Velmarsh::Mdb::DataReader::RpdData> Install(
        std::vector<BoundingBox> areas, std::unordered_set<std::string> partial = {}) {
        auto rpd = std::make_shared<Velmarsh::Mdb::DataReader::RpdData>();
        rpd->mapId = 40;
        rpd->family.familyId = 12;
        rpd->copyrights = {UNI::String("Survey office")};
        rpd->partialTiles = std::move(partial);
        for (const BoundingBox& area : areas) rpd->bounds.push_back({area, {}});
        Velmarsh::Mdb::DataReader::RpdFactory_SetFileReaderForTests(
            std::make_shared<OneRpdReader>(rpd));
        ManifestTileInfo record = Record(40, "R12.SRPD");
        record.creationDay = 7;
        manager->AddOrUpdateTile(UNI::String("/data/ngsr"), record);
        return rpd;
    }
};

TEST_F(RpdTileTest, ADescriptionGivesItsTileTheUnionOfItsAreasAndItsTime) {
    const auto rpd = Install({tmtest::Box(0, 0, 10, 10), tmtest::Box(-5, 20, 2, 30)});
    const auto tile = manager->GetTile(40).lock();
    ASSERT_NE(tile, nullptr);
    const BoundingBox box = tile->GetBoundingBox();
    EXPECT_EQ(box.south, tmtest::Sc(-5));
    EXPECT_EQ(box.north, tmtest::Sc(10));
    EXPECT_EQ(box.west, tmtest::Sc(0));
    EXPECT_EQ(box.east, tmtest::Sc(30));
    EXPECT_EQ(rpd->timestamp, 7U * 86400U);
    EXPECT_FALSE(tile->GetCopyrightIds().empty());
    EXPECT_EQ(manager->GetRpdBoundsInfo(*tile).size(), 2U);
}

TEST_F(RpdTileTest, AreasRunningEastBelowWestSpanTheWholeCircleOfLongitude) {
    Install({tmtest::Box(1, 170, 4, 179), tmtest::Box(2, -179, 6, -170)});
    const auto tile = manager->GetTile(40).lock();
    ASSERT_NE(tile, nullptr);
    const BoundingBox box = tile->GetBoundingBox();
    EXPECT_EQ(box.west, INT32_MIN);
    EXPECT_EQ(box.east, INT32_MAX);
    EXPECT_EQ(box.south, tmtest::Sc(1));
    EXPECT_EQ(box.north, tmtest::Sc(6));
}

TEST_F(RpdTileTest, ADescriptionWithoutAreasIsRefusedButItsCopyrightsStay) {
    Install({});
    EXPECT_FALSE(manager->IsMapIdLoaded(40));
    EXPECT_EQ(manager->GetCopyrightCollection().Size(), 1U);
}

TEST_F(RpdTileTest, AnUndecidedTileUnderADescriptionListingItsKeyBecomesPartial) {
    const std::string name = tmtest::TileKeyName('S', 3, 5, 4, ".DAZ");
    manager->SetBuilding(true);
    manager->AddOrUpdateTile(UNI::String("/data/ngsr"), Record(9, name));
    const auto tile = manager->GetTile(9).lock();
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->GetRpdPartialState(), Tile::kRpdPartialUnknown);
    Install({tile->GetBoundingBox()}, {name.substr(1, name.find('.') - 1)});
    manager->SetBuilding(false);
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdPartial);
    EXPECT_EQ(tile->GetPartialTileRpds().size(), 1U);
}

}  // namespace manager_test
}  // namespace
