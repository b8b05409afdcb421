/*
 * Checks a tile manifest kept in an SQLite file by writing through the engine's class and reading
 * back with the sqlite3 shell, so that a mistake shared by the class's writer and reader would
 * still show. A test makes the file with CreateManifest or loads a fixture, adds records built by
 * Record, closes the manifest and then compares rows. Closing comes before any look from outside,
 * because an open writer keeps the file locked. Lookups, counts and deletes called without an open
 * writer open the file themselves and close it again. The fixture databases bring about refused
 * inserts, failing reads and a missing table.
 */
#include "engine/products/tm_tile_manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/products/tests/support/tm_sqlite_shell.h"
#include "engine/products/tm_tile_manager.h"
#include "tests/support/ufs_fixture.h"

namespace {

using Velmarsh::TileManager::ManifestTileInfo;
using Velmarsh::TileManager::TileManifestRequestInfo;
using Velmarsh::TileManager::Internal::ProductList::TileManifest;

// The engine's name for the file that File() finds under data_dir(); the two must change together,
// or the shell would look at another file.
constexpr const char* kManifestPath = "/Keldra/Charts/Sat/manifest.db";
constexpr const char* kFixtures = "engine/products/tests/fixtures/";

// Only the map id and the name vary, so a test can build a second Record and compare a row read
// back field by field. Expires and RemoveFile are not set here and arrive in the row as 0.
ManifestTileInfo Record(uint32_t mapId, const char* name) {
    ManifestTileInfo info;
    info.mapId = mapId;
    info.fileName = name;
    info.fileFlags = 0x8000002000000065ULL;  // the top bit: stored as a negative integer
    info.creationDay = 19723;
    info.fileSize = 123456;
    info.md5 = "d41d8cd98f00b204e9800998ecf8427e";
    info.downloadFilePath = "Sat\\Area\\";
    info.productId = 42;
    return info;
}

class TileManifestTest : public testsupport::UfsFixture {
protected:
    // gtest destroys the fixture object, and the manifest with it, only after TearDown; closing
    // here lets go of the file while its file system is still mounted.
    void BeforeUnmount() override { manifest.Close(); }

    std::filesystem::path File() const { return data_dir() / "Keldra/Charts/Sat/manifest.db"; }
    std::string Shell(const std::string& sql) const { return tmtest::SqliteShell(File(), sql); }
    // The assertion returns from this helper alone: after a failed load the calling test still
    // runs on.
    void Fixture(const char* sqlFile) const {
        ASSERT_EQ(tmtest::SqliteFixture(File(), std::string(kFixtures) + sqlFile), "");
    }
    // What the shell reads once the manifest has let go of the file.
    std::string Rows() {
        // Calling Rows() ends the writer's hold, so an AddUpdateFile after it has to open the file
        // again by itself.
        manifest.Close();
        EXPECT_EQ(Shell("PRAGMA integrity_check;"), "ok\n");
        return Shell(
            "SELECT MapId, FileName, CreationDay, FileSize, Md5, DownloadedFilePath, Expires, "
            "FileFlags, ProductIdentifier, RemoveFile FROM map_tiles ORDER BY MapId;");
    }

    // Constructing it makes no file; until CreateManifest or Fixture has run, a test works on a
    // missing manifest.
    TileManifest manifest{UNI::String(kManifestPath)};
};

TEST_F(TileManifestTest, ARecordIsWrittenAsGivenAndReadBackByTheShell) {
    EXPECT_EQ(manifest.GetDirectory(), "/Keldra/Charts/Sat");
    ASSERT_TRUE(manifest.CreateManifest());
    EXPECT_FALSE(manifest.CreateManifest());  // already open
    ASSERT_TRUE(manifest.AddUpdateFile(Record(5, "T1A.DAZ")));
    EXPECT_TRUE(manifest.IsOpen());  // the writer closes it
    // The flags 0x8000002000000065 are -2^63 + 137438953573 when read as signed, hence
    // -9223371899415822235. The backslashes of the download path are stored unchanged.
    EXPECT_EQ(Rows(),
              "5|T1A.DAZ|19723|123456|d41d8cd98f00b204e9800998ecf8427e|Sat\\Area\\|0|"
              "-9223371899415822235|42|0\n");
}

// Map id 7 brings "T1A.DAZ" while id 5 holds "t1a.daz": row 5 goes, row 7 comes, and row 9 with
// another name stays. A file name thus has one row at most, whatever its case or map id.
TEST_F(TileManifestTest, ANameInOtherLetterCaseReplacesTheRowOfAnotherMapId) {
    ASSERT_TRUE(manifest.CreateManifest());
    ASSERT_TRUE(manifest.AddUpdateFile(Record(5, "t1a.daz")));
    ASSERT_TRUE(manifest.AddUpdateFile(Record(9, "T5.DAZ")));
    ASSERT_TRUE(manifest.AddUpdateFile(Record(7, "T1A.DAZ")));
    manifest.Close();
    EXPECT_EQ(Shell("SELECT MapId, FileName FROM map_tiles ORDER BY MapId;"),
              "7|T1A.DAZ\n9|T5.DAZ\n");
    EXPECT_EQ(manifest.GetTileManifestCount(), 2U);
}

TEST_F(TileManifestTest, LookupsIgnoreLetterCaseAndKeepTheCallersSpelling) {
    ASSERT_TRUE(manifest.CreateManifest());
    ASSERT_TRUE(manifest.AddUpdateFile(Record(7, "t1a.daz")));
    manifest.Close();

    ManifestTileInfo byName;
    ASSERT_TRUE(manifest.GetManifestInfoByFileName(UNI::String("T1A.DAZ"), byName));
    EXPECT_FALSE(manifest.IsOpen());  // a read closes what it opened
    const ManifestTileInfo expected = Record(7, "T1A.DAZ");
    EXPECT_EQ(byName.mapId, 7U);
    EXPECT_EQ(byName.fileName, "T1A.DAZ");
    EXPECT_EQ(byName.fileFlags, expected.fileFlags);
    EXPECT_EQ(byName.creationDay, expected.creationDay);
    EXPECT_EQ(byName.fileSize, expected.fileSize);
    EXPECT_EQ(byName.md5, expected.md5);
    EXPECT_EQ(byName.downloadFilePath, expected.downloadFilePath);
    EXPECT_EQ(byName.productId, expected.productId);

    ManifestTileInfo byId;
    ASSERT_TRUE(manifest.GetManifestInfo(7, byId));
    EXPECT_EQ(byId.fileName, "t1a.daz");  // the stored spelling
    EXPECT_EQ(byId.fileFlags, expected.fileFlags);
    EXPECT_FALSE(manifest.GetManifestInfo(8, byId));
    EXPECT_FALSE(manifest.GetManifestInfoByFileName(UNI::String("T5.DAZ"), byName));

    // Starting from 99 shows that the call writes the result both times: 7 for the known name,
    // then 0 for the unknown one.
    uint32_t mapId = 99;
    EXPECT_TRUE(manifest.GetFileMapId(UNI::String("T1A.Daz"), mapId));
    EXPECT_EQ(mapId, 7U);
    // Kept as the callers rely on it: an unknown name is found, as map id 0.
    EXPECT_TRUE(manifest.GetFileMapId(UNI::String("T5.DAZ"), mapId));
    EXPECT_EQ(mapId, 0U);
}

TEST_F(TileManifestTest, NamesReachTheDatabaseOnlyAsValues) {
    const char* hostile = "x'; DROP TABLE map_tiles; --.DAZ";
    ASSERT_TRUE(manifest.CreateManifest());
    ASSERT_TRUE(manifest.AddUpdateFile(Record(3, hostile)));
    ASSERT_TRUE(manifest.AddUpdateFile(Record(4, "T1A.DAZ")));
    manifest.Close();
    uint32_t mapId = 0;
    EXPECT_TRUE(manifest.GetFileMapId(UNI::String(hostile), mapId));
    EXPECT_EQ(mapId, 3U);
    // Spliced into the statement, this text would close the quote and match every row. Bound as a
    // value it matches no name, which counts as success, and both rows remain.
    EXPECT_TRUE(manifest.DeleteFileFromManifest(UNI::String("' OR 1=1 --")));
    EXPECT_EQ(manifest.GetTileManifestCount(), 2U);
    EXPECT_TRUE(manifest.DeleteFileFromManifest(UNI::String(hostile)));
    EXPECT_EQ(Shell("SELECT MapId FROM map_tiles;"), "4\n");
}

TEST_F(TileManifestTest, DeletingByNameIgnoresLetterCaseAndANameWithoutRowIsASuccess) {
    ASSERT_TRUE(manifest.CreateManifest());
    ASSERT_TRUE(manifest.AddUpdateFile(Record(5, "T1A.DAZ")));
    ASSERT_TRUE(manifest.AddUpdateFile(Record(6, "T5.DAZ")));
    manifest.Close();
    EXPECT_TRUE(manifest.DeleteFileFromManifest(UNI::String("t1a.daz")));
    EXPECT_FALSE(manifest.IsOpen());
    EXPECT_TRUE(manifest.DeleteFileFromManifest(UNI::String("T6.DAZ")));
    EXPECT_EQ(Rows().substr(0, 2), "6|");
    EXPECT_EQ(manifest.GetTileManifestCount(), 1U);
}

// Row 5 survives the attempts with ids 13 and 14 and gives way only to 15. Comparing the whole row
// text, not just the id, also catches a changed column.
TEST_F(TileManifestTest, AFailedInsertLeavesTheEarlierRowOfTheFile) {
    Fixture("manifest_refusing_inserts.sql");
    const std::string before = Rows();
    ASSERT_EQ(before.substr(0, 10), "5|T1A.DAZ|");
    // The old row is deleted by name first; the refused insert takes the
    // delete back with it.
    EXPECT_FALSE(manifest.AddUpdateFile(Record(13, "t1a.daz")));
    EXPECT_EQ(Rows(), before);
    // An insert that changes no row is a failure too.
    EXPECT_FALSE(manifest.AddUpdateFile(Record(14, "T1A.DAZ")));
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(manifest.AddUpdateFile(Record(15, "T1A.DAZ")));
    EXPECT_EQ(Rows().substr(0, 11), "15|T1A.DAZ|");
}

TEST_F(TileManifestTest, SizesAddTheManifestFileItself) {
    EXPECT_EQ(manifest.GetFilesSize(), 0U);  // no manifest file
    ASSERT_TRUE(manifest.CreateManifest());
    manifest.Close();
    // Measured from the disk, since the size of an empty database depends on SQLite's page size
    // and the schema.
    const uint64_t empty = std::filesystem::file_size(File());
    EXPECT_GT(empty, 0U);
    EXPECT_EQ(manifest.GetFilesSize(), empty);
    ASSERT_TRUE(manifest.AddUpdateFile(Record(5, "T1A.DAZ")));
    ManifestTileInfo second = Record(6, "T5.DAZ");
    second.fileSize = 4000000000U;  // sums pass 32 bits
    ASSERT_TRUE(manifest.AddUpdateFile(second));
    manifest.Close();
    // The records add up to 4000123456, beyond the signed 32-bit maximum of 2147483647. The file
    // is measured again because inserts may have made it grow.
    EXPECT_EQ(manifest.GetFilesSize(), 123456U + 4000000000U + std::filesystem::file_size(File()));
}

TEST_F(TileManifestTest, AFileWithoutTheTableOrNoDatabaseAtAllReadsAsEmpty) {
    Fixture("manifest_without_table.sql");
    EXPECT_EQ(manifest.GetTileManifestCount(), 0U);
    uint32_t mapId = 5;
    // False tells a failed query from an unknown name in a readable table, which answers true; the
    // map id is 0 in both cases.
    EXPECT_FALSE(manifest.GetFileMapId(UNI::String("T1A.DAZ"), mapId));
    EXPECT_EQ(mapId, 0U);
    std::filesystem::remove(File());
    // The temporary stream is destroyed at the end of this statement, so the text is on the disk
    // before the next read.
    std::ofstream(File()) << "not a database, but long enough to be taken for a file header";
    EXPECT_EQ(manifest.GetTileManifestCount(), 0U);
    ManifestTileInfo info;
    EXPECT_FALSE(manifest.GetManifestInfo(5, info));
    std::vector<TileManifestRequestInfo> infos;
    EXPECT_FALSE(manifest.GetManifestInfos(infos));
    EXPECT_TRUE(manifest.ReadManifestRecords().empty());
    EXPECT_FALSE(manifest.AddUpdateFile(Record(5, "T1A.DAZ")));
    EXPECT_FALSE(manifest.IsOpen());
}

// Opening for writing does not create the file, so a wrong path cannot leave an empty manifest
// behind. The check for existence comes last to cover every call above it.
TEST_F(TileManifestTest, AMissingManifestIsNeitherReadNorMade) {
    EXPECT_EQ(manifest.GetTileManifestCount(), 0U);
    uint32_t mapId = 0;
    EXPECT_FALSE(manifest.GetFileMapId(UNI::String("T1A.DAZ"), mapId));
    EXPECT_FALSE(manifest.DeleteFileFromManifest(UNI::String("T1A.DAZ")));
    EXPECT_FALSE(manifest.OpenManifestForWriting());
    EXPECT_FALSE(manifest.AddUpdateFile(Record(5, "T1A.DAZ")));
    EXPECT_FALSE(manifest.BeginTransaction());
    EXPECT_FALSE(manifest.EndTransaction(true));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(TileManifestTest, RequestInfosAndBuildRecordsListEveryRow) {
    ASSERT_TRUE(manifest.CreateManifest());
    ASSERT_TRUE(manifest.AddUpdateFile(Record(5, "T1A.DAZ")));
    ASSERT_TRUE(manifest.AddUpdateFile(Record(6, "T5.DAZ")));
    manifest.Close();
    // One element is there beforehand, so the two rows must land at indexes 1 and 2.
    std::vector<TileManifestRequestInfo> infos(1);
    ASSERT_TRUE(manifest.GetManifestInfos(infos));
    ASSERT_EQ(infos.size(), 3U);  // appended
    EXPECT_EQ(infos[1].mapId, 5U);
    EXPECT_EQ(infos[1].fileName, "T1A.DAZ");
    EXPECT_EQ(infos[1].productId, 42U);
    EXPECT_EQ(infos[2].mapId, 6U);

    const std::vector<ManifestTileInfo> records = manifest.ReadManifestRecords();
    ASSERT_EQ(records.size(), 2U);
    const ManifestTileInfo expected = Record(5, "T1A.DAZ");
    EXPECT_EQ(records[0].mapId, 5U);
    EXPECT_EQ(records[0].fileName, "T1A.DAZ");
    EXPECT_EQ(records[0].creationDay, expected.creationDay);
    EXPECT_EQ(records[0].fileSize, expected.fileSize);
    EXPECT_EQ(records[0].downloadFilePath, expected.downloadFilePath);
    EXPECT_EQ(records[0].fileFlags, expected.fileFlags);
    EXPECT_EQ(records[0].md5, "");  // the build needs neither
    EXPECT_EQ(records[0].productId, 0U);
    EXPECT_FALSE(manifest.IsOpen());
}

// The list is filled with all rows or left as it was: the caller's element 77 stays alone, with no
// partial result after it.
TEST_F(TileManifestTest, AnErrorPartWayThroughTheRowsAppendsNothing) {
    Fixture("manifest_failing_third_row.sql");
    std::vector<TileManifestRequestInfo> infos(1);
    infos[0].mapId = 77;
    EXPECT_FALSE(manifest.GetManifestInfos(infos));
    ASSERT_EQ(infos.size(), 1U);
    EXPECT_EQ(infos[0].mapId, 77U);
}

TEST_F(TileManifestTest, AWriterHoldsTheFileUntilItCloses) {
    ASSERT_TRUE(manifest.CreateManifest());
    ASSERT_TRUE(manifest.AddUpdateFile(Record(5, "T1A.DAZ")));
    // Exclusive locking: another connection on the engine's file layer
    // cannot read meanwhile.
    TileManifest other{UNI::String(kManifestPath)};
    // A count of 0 can therefore also mean that the file could not be read, not just that it has
    // no rows.
    EXPECT_EQ(other.GetTileManifestCount(), 0U);
    // The writer's own reads go through its connection.
    EXPECT_EQ(manifest.GetTileManifestCount(), 1U);
    // A read closes only a connection it opened itself; here it borrowed the writer's, which stays
    // open.
    EXPECT_TRUE(manifest.IsOpen());
    manifest.Close();
    EXPECT_EQ(other.GetTileManifestCount(), 1U);
    EXPECT_EQ(Shell("SELECT COUNT(1) FROM map_tiles;"), "1\n");
}

TEST_F(TileManifestTest, ATransactionOfTheWriterCommitsOrRollsBack) {
    ASSERT_TRUE(manifest.CreateManifest());
    ASSERT_TRUE(manifest.BeginTransaction());
    EXPECT_FALSE(manifest.BeginTransaction());  // no nesting
    // A rollback answers false, yet no transaction is left open, as the next BeginTransaction
    // succeeds. Callers cannot take false alone to mean that the transaction is still running.
    EXPECT_FALSE(manifest.EndTransaction(false));
    ASSERT_TRUE(manifest.BeginTransaction());
    EXPECT_TRUE(manifest.EndTransaction(true));
    EXPECT_FALSE(manifest.EndTransaction(true));  // none is open
    EXPECT_TRUE(manifest.OpenManifestForWriting());
}

}  // namespace
