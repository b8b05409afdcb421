// The product-list database "mpl.db" over the engine's file layer. Fixtures
// are made by the sqlite3 shell from SQL text in the source tree (one damaged
// file is committed); whatever the storage wrote is checked and read back by
// the shell after the storage let go of the file, which it holds exclusively.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/products/tests/support/tm_sqlite_shell.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_manifest_tile_info.h"
#include "engine/products/tm_product_collections.h"
#include "engine/products/tm_storage_records.h"
#include "engine/products/tm_tile.h"
#include "tests/support/fixture_files.h"
#include "tests/support/ufs_fixture.h"

namespace {

namespace Tm = Velmarsh::TileManager;
using Tm::Internal::Image;
using Tm::Internal::Tile;
using Tm::Internal::TileTestAccess;
using Tm::Internal::ProductList::Copyright;
using Tm::Internal::ProductList::ProductInfo;
using Tm::Internal::ProductList::Storage;
using Tm::Internal::ProductList::StorageImageInfo;
using Tm::Internal::ProductList::StorageTileInfo;

using StoredTiles = std::map<uint32_t, std::shared_ptr<Tile>>;

std::shared_ptr<Image> MakeImage(int64_t key, std::string part = "P1") {
    Image::Record record;
    record.imageKey = key;
    record.mpsIndex = 3;
    record.partNumber = std::move(part);
    return std::make_shared<Image>(record, false);
}

// A map of every stored field set to something of its own.
std::shared_ptr<Tile> MapTile(uint32_t mapId, const std::shared_ptr<Image>& image) {
    Velmarsh::Mdb::TileInfo record;
    record.map_id = mapId;
    record.path = "/maps/M";
    record.subfiles = {{1, 7}};
    record.resolution_count = 2;
    record.resolutions = {22, 20};
    record.elevation = 12;
    record.product_line = 5;
    record.vintage_year = 2021;
    // Packed as 2021 << 16 | 4 << 8 | 9, this is the 132449289 expected in the raw row.
    record.vintage_bytes = {4, 9};
    // The order is north, east, south, west, as the raw columns below show.
    record.bbox = {1000, 2000, -1000, -2000};
    record.map_series = 7;
    record.map_flags = 1U << 14;
    record.max_node_id_bits = 0x15;
    return std::make_shared<Tile>(record, image, false, false, std::set<int32_t>{8, 2}, 6);
}

// A map with no index, resolutions or copyrights.
std::shared_ptr<Tile> BareTile(uint32_t mapId) {
    Velmarsh::Mdb::TileInfo record;
    record.map_id = mapId;
    record.path = "/maps/B";
    return std::make_shared<Tile>(record, nullptr, false, false, std::set<int32_t>{}, 0);
}

class ProductListStorage : public testsupport::UfsFixture {
protected:
    // The open database lives in the mounted file system, so it must be closed before that goes
    // away.
    void BeforeUnmount() override { storage.Close(); }

    // The host's path of the file that the storage knows as /mpl.db, for the shell and for copying
    // fixtures in.
    std::filesystem::path File() const { return data_dir() / "mpl.db"; }
    // Call it before Init, which then finds the file in place. An empty text from SqliteFixture
    // means success.
    void Fixture(const std::string& sql) {
        ASSERT_EQ(tmtest::SqliteFixture(File(), "engine/products/tests/fixtures/" + sql), "");
    }
    // The shell on the file, the storage closed first.
    std::string Shell(const std::string& sql) {
        // Leaves the storage closed, so a test that goes on using it must call Init again. The
        // same holds after Integrity and Count, which run through here.
        storage.Close();
        return tmtest::SqliteShell(File(), sql);
    }
    std::string Integrity() { return Shell("PRAGMA integrity_check;"); }
    std::string Count(const char* table) {
        return Shell(std::string("SELECT COUNT(*) FROM ") + table + ";");
    }

    // Nothing is opened here. Until Init, the saves and loads fail.
    Storage storage{"/mpl.db"};
};

TEST_F(ProductListStorage, ANewFileGetsTheLayoutAtVersion80) {
    storage.Init();
    ASSERT_TRUE(storage.IsOpen());
    EXPECT_EQ(Integrity(), "ok\n");
    EXPECT_EQ(Shell("PRAGMA user_version;"), "80\n");
    EXPECT_EQ(
        Shell("SELECT name FROM sqlite_master ORDER BY name;"),
        "copyrights\nmapId\nmap_products\nmap_tiles\nsqlite_autoindex_map_tiles_1\nvol_lbls\n");
    // Opened again, nothing changes.
    storage.Init();
    ASSERT_TRUE(storage.IsOpen());
    EXPECT_EQ(Shell("PRAGMA user_version;"), "80\n");
}

TEST_F(ProductListStorage, OtherLayoutsAndDamagedFilesStartEmpty) {
    struct Case {
        const char* what;
        const char* sql;  // or null for the committed damaged file
    };
    const Case kCases[] = {
        {"version 79 is emptied", "mpl_version_79.sql"},
        {"version 81 is made afresh", "mpl_version_81.sql"},
        {"a damaged file is made afresh", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The checks at the end of the previous round closed the storage, so its file can go. On
        // the first round there is no file, which remove does not treat as an error.
        std::filesystem::remove(File());
        if (c.sql != nullptr) {
            Fixture(c.sql);
        } else {
            std::filesystem::copy_file(
                testsupport::SourcePath("engine/products/tests/fixtures/mpl_damaged.db"), File());
            // Makes sure the damage is real, since a sound file would prove nothing.
            ASSERT_NE(tmtest::SqliteShell(File(), "PRAGMA integrity_check;"), "ok\n");
        }
        storage.Init();
        ASSERT_TRUE(storage.IsOpen());
        StorageTileInfo tile;
        // kNotStored, unlike kFailure, says that the database answered and has no such row.
        EXPECT_EQ(storage.LoadTile(1, tile), Storage::kNotStored);
        EXPECT_EQ(Integrity(), "ok\n");
        EXPECT_EQ(Shell("PRAGMA user_version;"), "80\n");
        EXPECT_EQ(Count("map_tiles"), "0\n");
        EXPECT_EQ(Count("copyrights"), "0\n");
    }
}

TEST_F(ProductListStorage, TheRowLimitKeeps65536RowsAndEmpties65537) {
    Fixture("mpl_rows_65536.sql");
    storage.Init();
    // 65536 rows are the largest number that stays; the 65537th, added below, makes the next call
    // empty the tables.
    storage.CheckMemoryConstraints();
    EXPECT_EQ(Count("map_tiles"), "65536\n");
    EXPECT_EQ(Count("copyrights"), "1\n");

    // Count has closed the storage, so the shell can write to the file.
    ASSERT_EQ(tmtest::SqliteShell(File(),
                                  "INSERT INTO map_tiles (map_id, count_fdr_idx, count_layers, "
                                  "count_copyrights, imgkey) VALUES (70000, 0, 0, 0, 9);"),
              "");
    storage.Init();
    // The save's first step: everything goes, then the save writes the
    // current lists into the empty tables.
    storage.CheckMemoryConstraints();
    const auto image = MakeImage(9);
    // The two rows found below come from this save alone. Products and labels are not saved again
    // here, so both stay at 0.
    ASSERT_TRUE(storage.SaveTiles({{1, MapTile(1, image)}, {2, MapTile(2, image)}}));
    ASSERT_TRUE(storage.SaveCopyrights({Copyright(UNI::String("Now"), 4)}));
    EXPECT_EQ(Integrity(), "ok\n");
    EXPECT_EQ(Count("map_tiles"), "2\n");
    EXPECT_EQ(Count("map_products"), "0\n");
    EXPECT_EQ(Count("vol_lbls"), "0\n");
    EXPECT_EQ(Shell("SELECT uid FROM copyrights;"), "4\n");
}

TEST_F(ProductListStorage, ATileIsStoredOnceOutsideImagesAndOncePerImage) {
    storage.Init();
    const auto k1 = MakeImage(101);
    const auto k2 = MakeImage(-102);
    const auto excluded = [] {
        Image::Record record;
        record.imageKey = 103;
        // An image with this flag gets no row, so key 103 is missing from the result.
        record.storageFlag2 = true;
        return std::make_shared<Image>(record, false);
    }();
    const auto tile = MapTile(5, k1);
    TileTestAccess::AddImage(*tile, k2);
    TileTestAccess::AddImage(*tile, excluded);
    // Asks for one more row, under key 0, beside those of the images.
    TileTestAccess::SetNoImage(*tile, true);
    {
        // The image's last owner here ends with the block. No row for 104 is expected, so a
        // released image is passed over.
        const auto gone = MakeImage(104);
        TileTestAccess::AddImage(*tile, gone);
    }
    // A tile made from manifest info is not stored: map 6 gives no row.
    Tm::ManifestTileInfo downloaded;
    downloaded.mapId = 6;
    downloaded.fileName = "A0.DAZ";
    const StoredTiles tiles = {
        {5, tile}, {6, std::make_shared<Tile>(downloaded, UNI::String("/data"), false)}};
    ASSERT_TRUE(storage.SaveTiles(tiles));
    EXPECT_EQ(Integrity(), "ok\n");
    EXPECT_EQ(Shell("SELECT map_id, imgkey FROM map_tiles ORDER BY imgkey;"),
              "5|-102\n5|0\n5|101\n");
    // The blobs hold little-endian words: key 1, value 7, and the ids 2 and 8. The resolutions 22
    // and 20 are the bytes 16 and 14 in hex, and mar_bits 21 is 0x15. The flag and content values
    // come from the tile, so the test does not fix their bits.
    EXPECT_EQ(Shell("SELECT count_fdr_idx, hex(fdr_idx), count_layers, hex(resolution), "
                    "dem_resolution, product_line, product_vintage, bounding_box_north, "
                    "bounding_box_east, bounding_box_south, bounding_box_west, map_series, "
                    "count_copyrights, hex(copyrights_uids), product_info_id, flag_bits, "
                    "content_type, mar_bits FROM map_tiles WHERE imgkey = 0;"),
              "1|0100000007000000|2|1614|12|5|132449289|1000|2000|-1000|-2000|7|2|"
              "0200000008000000|6|" +
                  std::to_string(tile->GetFlagBits()) + "|" +
                  std::to_string(tile->GetContentTypeBits()) + "|21\n");
}

TEST_F(ProductListStorage, EmptyBlobsAreNullAndReadBackEmpty) {
    storage.Init();
    ASSERT_TRUE(storage.SaveTiles({{3, BareTile(3)}}));
    // quote() tells NULL from an empty blob, which it would print as X''.
    EXPECT_EQ(Shell("SELECT quote(fdr_idx), quote(resolution), quote(copyrights_uids) FROM "
                    "map_tiles;"),
              "NULL|NULL|NULL\n");
    storage.Init();
    StorageTileInfo read;
    ASSERT_EQ(storage.LoadTile(3, read), Storage::kLoaded);
    EXPECT_TRUE(read.subfileIndex.empty());
    EXPECT_TRUE(read.resolutions.empty());
    EXPECT_TRUE(read.copyrightIds.empty());
}

TEST_F(ProductListStorage, AStoredTileReadsBackAsItWasSaved) {
    storage.Init();
    const auto image = MakeImage(77, "P7");
    const auto saved = MapTile(9, image);
    ASSERT_TRUE(storage.SaveTiles({{9, saved}}));
    // LoadDisk needs the product row as well as the tile rows. The map key 1 plays no part in
    // finding it; the row is found by the image's own key 77.
    ASSERT_TRUE(storage.SaveImages({{1, image}}));
    std::vector<StorageTileInfo> tiles;
    StorageImageInfo imageInfo;
    ASSERT_EQ(storage.LoadDisk(77, 1, tiles, imageInfo), Storage::kLoaded);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(imageInfo.imageKey, 77);
    EXPECT_EQ(imageInfo.mpsIdx, 3);
    EXPECT_EQ(imageInfo.partNumber, "P7");
    StorageTileInfo row = tiles[0];
    row.filePath = "/maps/M";
    // Builds a second tile from the row and compares it with the saved one, getter by getter, so a
    // column that is written and read in different ways shows up.
    const Tile loaded(row, image, false, false);
    EXPECT_EQ(loaded.GetMapId(), 9u);
    EXPECT_EQ(loaded.GetResolutions(), saved->GetResolutions());
    EXPECT_EQ(loaded.GetFlagBits(), saved->GetFlagBits());
    EXPECT_EQ(loaded.GetContentTypeBits(), saved->GetContentTypeBits());
    EXPECT_EQ(loaded.GetMarBits(), 0x15u);
    EXPECT_EQ(loaded.GetCopyrightIds(), (std::set<int32_t>{2, 8}));
    EXPECT_EQ(loaded.GetProductVintageYear(), 2021);
    EXPECT_EQ(loaded.GetProductVintageBytes(), (std::array<uint8_t, 2>{4, 9}));
    EXPECT_EQ(loaded.GetBoundingBox().west, -2000);
    EXPECT_EQ(loaded.GetBoundingBox().north, 1000);
    EXPECT_EQ(loaded.GetTimestamp(), saved->GetTimestamp());
    EXPECT_EQ(loaded.GetFileInfo().GetMdbFileInfo().subfiles.at(1), 7);
}

TEST_F(ProductListStorage, DiskLoadsAnswerByTheRowsThere) {
    storage.Init();
    const auto image = MakeImage(50);
    ASSERT_TRUE(storage.SaveTiles({{1, MapTile(1, image)}, {2, MapTile(2, image)}}));
    struct Case {
        const char* what;
        int64_t key;
        uint32_t expected;
        int result;
    };
    // Two rows are stored for key 50. The third case satisfies the expected count and still fails,
    // because SaveImages has not written the image's row yet.
    const Case kCases[] = {
        {"no rows", 51, 1, Storage::kNotStored},
        {"fewer rows than expected", 50, 3, Storage::kNotStored},
        {"rows but no product row", 50, 2, Storage::kNotStored},
    };
    for (const Case& c : kCases) {
        std::vector<StorageTileInfo> tiles;
        StorageImageInfo info;
        EXPECT_EQ(storage.LoadDisk(c.key, c.expected, tiles, info), c.result) << c.what;
    }
    ASSERT_TRUE(storage.SaveImages({{1, image}}));
    std::vector<StorageTileInfo> tiles;
    StorageImageInfo info;
    EXPECT_EQ(storage.LoadDisk(50, 2, tiles, info), Storage::kLoaded);
    EXPECT_EQ(tiles.size(), 2u);
    StorageTileInfo one;
    EXPECT_EQ(storage.LoadTile(2, one), Storage::kLoaded);
    EXPECT_EQ(one.mapId, 2u);
    EXPECT_EQ(storage.LoadTile(3, one), Storage::kNotStored);
    // Every load ended its transaction: a save goes through.
    EXPECT_TRUE(storage.SaveTiles({}));
}

TEST_F(ProductListStorage, ABlobOfTheWrongLengthMakesItsRowInconsistent) {
    Fixture("mpl_bad_blobs.sql");
    storage.Init();
    ASSERT_TRUE(storage.IsOpen());
    struct Case {
        const char* what;
        int64_t key;
        uint32_t mapId;
        int result;
    };
    // A bad row answers like one that is missing, so the caller gets kNotStored rather than
    // kFailure. This holds for loading by image as well as by map id.
    const Case kCases[] = {
        {"index blob one byte short", 1, 11, Storage::kNotStored},
        {"resolution blob one byte long", 2, 21, Storage::kNotStored},
        {"copyright blob empty for its count", 3, 31, Storage::kNotStored},
        {"counts 0 with NULL blobs", 4, 41, Storage::kLoaded},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<StorageTileInfo> tiles;
        StorageImageInfo info;
        EXPECT_EQ(storage.LoadDisk(c.key, 1, tiles, info), c.result);
        StorageTileInfo tile;
        EXPECT_EQ(storage.LoadTile(c.mapId, tile), c.result);
    }
    // The short row of image 1 comes first: nothing after it is read.
    std::vector<StorageTileInfo> tiles;
    StorageImageInfo info;
    EXPECT_EQ(storage.LoadDisk(1, 2, tiles, info), Storage::kNotStored);
    EXPECT_TRUE(tiles.empty());
}

TEST_F(ProductListStorage, AFailedSaveKeepsTheRowsThereBefore) {
    Fixture("mpl_refusing_tile_3.sql");
    storage.Init();
    // Tile 2 stands before the refused 3 in the ordered map, and it is absent afterwards. The rows
    // of one save are kept together or not at all.
    ASSERT_FALSE(storage.SaveTiles({{2, BareTile(2)}, {3, BareTile(3)}, {4, BareTile(4)}}));
    // Rolled back whole; the storage works on.
    ASSERT_TRUE(storage.SaveTiles({{5, BareTile(5)}}));
    EXPECT_EQ(Integrity(), "ok\n");
    // Row 1 comes from the fixture and is still there after the save of 5, so a save of tiles adds
    // to the table and does not empty it.
    EXPECT_EQ(Shell("SELECT map_id FROM map_tiles ORDER BY map_id;"), "1\n5\n");
}

TEST_F(ProductListStorage, SavesOfNothingCommitAndNoDatabaseFailsEverything) {
    std::set<Copyright> copyrights;
    std::set<ProductInfo> products;
    std::vector<StorageTileInfo> tiles;
    StorageImageInfo info;
    StorageTileInfo tile;
    // Init has not run. The saves and loads report failure, the lookups of texts and version fall
    // back to an empty list and 0, and Clear and CheckMemoryConstraints must simply return.
    EXPECT_FALSE(storage.SaveTiles({}));
    EXPECT_FALSE(storage.SaveImages({}));
    EXPECT_FALSE(storage.SaveCopyrights({}));
    EXPECT_FALSE(storage.SaveProductInfos({}));
    EXPECT_FALSE(storage.LoadCopyrights(copyrights));
    EXPECT_FALSE(storage.LoadProductInfos(products));
    EXPECT_EQ(storage.LoadDisk(1, 1, tiles, info), Storage::kFailure);
    EXPECT_EQ(storage.LoadTile(1, tile), Storage::kFailure);
    EXPECT_TRUE(storage.LoadCopyrightStrings({1}).empty());
    EXPECT_EQ(storage.LoadProductInfoVersion(1), 0.0f);
    storage.Clear();
    storage.CheckMemoryConstraints();

    storage.Init();
    EXPECT_TRUE(storage.SaveTiles({}));
    EXPECT_TRUE(storage.SaveImages({}));
    EXPECT_EQ(Integrity(), "ok\n");
}

TEST_F(ProductListStorage, CopyrightAndLabelTextsByIdAndVersions) {
    storage.Init();
    ASSERT_TRUE(storage.SaveCopyrights(
        {Copyright(UNI::String("Five"), 5), Copyright(UNI::String("Nine"), 9)}));
    ASSERT_TRUE(storage.SaveProductInfos(
        {ProductInfo(1, UNI::String("L1"), 3, 25), ProductInfo(2, UNI::String("L2"), 3, 150)}));
    std::vector<std::string> texts;
    // No text is stored for id 7. It is left out of the result without an error or an empty entry.
    for (const UNI::String& t : storage.LoadCopyrightStrings({5, 7, 9}))
        texts.emplace_back(t.cString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Five", "Nine"}));
    // The minor number counts hundredths and may carry: 3 + 25 / 100 is 3.25, and 3 + 150 / 100 is
    // 4.5.
    EXPECT_FLOAT_EQ(storage.LoadProductInfoVersion(1), 3.25f);
    EXPECT_FLOAT_EQ(storage.LoadProductInfoVersion(2), 4.5f);
    EXPECT_EQ(storage.LoadProductInfoVersion(3), 0.0f);
    EXPECT_EQ(storage.LoadProductInfoStrings({2, 1}).size(), 2u);
    std::set<ProductInfo> products;
    ASSERT_TRUE(storage.LoadProductInfos(products));
    EXPECT_EQ(products.size(), 2u);
    std::set<Copyright> copyrights;
    ASSERT_TRUE(storage.LoadCopyrights(copyrights));
    EXPECT_EQ(copyrights.size(), 2u);

    storage.Clear();
    // A closed storage would give an empty list too, so the row counts from the shell below settle
    // that Clear emptied the tables.
    EXPECT_TRUE(storage.LoadCopyrightStrings({5}).empty());
    EXPECT_EQ(Integrity(), "ok\n");
    EXPECT_EQ(Count("copyrights"), "0\n");
    EXPECT_EQ(Count("vol_lbls"), "0\n");
}

}  // namespace
