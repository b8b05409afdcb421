// The coverage files of the tile data sets: synchronising, rebuilding from
// the tile folders, stamps, pages and the published coverage.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_coverage.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_path_info.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvTile;

namespace {

namespace fs = std::filesystem;

// A file that does not exist gives an empty string, which the tests use to see that a coverage has
// not been written yet. Binary mode keeps line ends as they are, so two reads can be compared byte
// for byte.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The white-space-free form of a coverage file, for comparing its content.
std::string Compact(const std::string& text) {
    // White space is dropped between tags only. Inside a tag it separates the attributes and must
    // stay, so a line break and indent between root and node vanish while the blank before "id" is
    // kept.
    std::string out;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        if (c == '>') inTag = false;
        if (!inTag && (c == ' ' || c == '\n' || c == '\t' || c == '\r')) continue;
        out += c;
    }
    return out;
}

// Names the tile at a grid position through its key: row 400 and column 0 give 400 * 2725 * 16 =
// 17440000, and each further column adds 16.
std::string TileName(const char* grid, unsigned row, unsigned column) {
    return OrvTile::NameOfKey(grid, (static_cast<unsigned long>(row) * 2725 + column) * 16)
        .cString();
}

class TileCoverageTest : public testing::Test {
protected:
    void SetUp() override { Register(DataOrigin::Installed); }
    void TearDown() override { OrvTile::RemoveDataSet(folder); }

    void Register(DataOrigin origin) {
        // Removing the folder first lets a test register it again, with another origin or with the
        // coverage read afresh. On the first call the folder name is still empty.
        OrvTile::RemoveDataSet(folder);
        folder = UNI::String(dir.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder, origin));
        // The grid folders are made here so that coverage files can be written before any tile has
        // been added.
        fs::create_directories(dir / "T08");
        fs::create_directories(dir / "T32");
    }
    // An empty tile file: a rebuild reads names only.
    void Touch(const char* grid, unsigned folderRow, const std::string& name) {
        const fs::path rowFolder = dir / grid / std::to_string(folderRow);
        fs::create_directories(rowFolder);
        std::ofstream(rowFolder / name).close();
    }

    testsupport::TempDir dir;
    UNI::String folder;
};

TEST_F(TileCoverageTest, Syncronize_RebuildsAMissingFileFromTheTileFolders) {
    // Without tiles the file is still written, holding just an empty root.
    ASSERT_TRUE(OrvTile::SyncronizeCoverage("T08", folder));
    EXPECT_EQ(Compact(ReadAll(dir / "T08" / "coverage.xml")),
              "<?xml version=\"1.0\" ?><root id=\"T08\" />");

    // Expected as two ranges: 1200 to 1203 are joined, 1207 stands alone.
    for (unsigned column : {1200u, 1201u, 1202u, 1203u, 1207u}) {
        Touch("T08", 1000, TileName("T08", 1000, column) + ".qz2");
    }
    // It lies in the same row folder but must not close the gap in the T08 ranges. It turns up in
    // the UGD08 coverage at the end of this test.
    Touch("T08", 1000, TileName("T08", 1000, 1205) + ".ugd");  // another kind
    Touch("T08", 1001, TileName("T08", 1000, 1300) + ".qz2");  // wrong row folder
    Touch("T08", 1002, TileName("T32", 1002, 5) + ".qz2");     // other grid
    // The .qz4 extension counts for the T08 coverage just as .qz2 does.
    Touch("T08", 1003, TileName("T08", 1003, 9) + ".qz4");
    // Has the right extension, but its name is not that of a tile, so the rebuild passes over it.
    Touch("T08", 1003, "notes.qz2");
    // Registered afresh (as at the next start), the missing file is rebuilt.
    fs::remove(dir / "T08" / "coverage.xml");
    Register(DataOrigin::Installed);
    ASSERT_TRUE(OrvTile::SyncronizeCoverage("T08", folder));
    const std::string text = Compact(ReadAll(dir / "T08" / "coverage.xml"));
    EXPECT_NE(text.find("<node ndx=\"1000\"><tag min=\"1200\" max=\"1203\" /><tag min=\"1207\" "
                        "max=\"1207\" /></node>"),
              std::string::npos)
        << ReadAll(dir / "T08" / "coverage.xml");
    EXPECT_NE(text.find("<node ndx=\"1003\"><tag min=\"9\" max=\"9\" /></node>"),
              std::string::npos);
    // A plain search is enough, since none of the expected rows and columns contains these digits.
    EXPECT_EQ(text.find("1001"), std::string::npos);
    EXPECT_EQ(text.find("1002"), std::string::npos);

    const std::string ugd = Compact(ReadAll(dir / "T08" / "coverage_UGD.xml"));
    // The file does not exist at this point, which reads as empty. Each kind is synchronised on
    // its own, although both coverages share the T08 folder.
    EXPECT_EQ(ugd, "");  // not synchronised yet
    ASSERT_TRUE(OrvTile::SyncronizeCoverage("UGD08", folder));
    EXPECT_NE(Compact(ReadAll(dir / "T08" / "coverage_UGD.xml"))
                  .find("<node ndx=\"1000\"><tag min=\"1205\" max=\"1205\" /></node>"),
              std::string::npos);
}

TEST_F(TileCoverageTest, Syncronize_ACurrentBoundFileIsNotRewritten) {
    Touch("T32", 70, TileName("T32", 70, 3) + ".qz2");
    ASSERT_TRUE(OrvTile::SyncronizeCoverage("T32", folder));
    const auto written = fs::last_write_time(dir / "T32" / "coverage.xml");
    // A file changed behind the document's back stays as it is.
    std::ofstream(dir / "T32" / "coverage.xml", std::ios::app) << "\n";
    // The extra line end marks the file. If the second call wrote the coverage out again, the
    // comparison would show it.
    const std::string edited = ReadAll(dir / "T32" / "coverage.xml");
    ASSERT_TRUE(OrvTile::SyncronizeCoverage("T32", folder));
    EXPECT_EQ(ReadAll(dir / "T32" / "coverage.xml"), edited);
    (void)written;
    EXPECT_FALSE(OrvTile::SyncronizeCoverage("T16", folder));
    EXPECT_FALSE(OrvTile::SyncronizeCoverage("T08", UNI::String((dir / "other").string())));
    EXPECT_FALSE(OrvTile::SyncronizeCoverage("PUBL_UGD08", folder));  // no published file
}

TEST_F(TileCoverageTest, Syncronize_ATempTwinForcesARebuildOnlyWhereWritable) {
    Touch("T08", 500, TileName("T08", 500, 7) + ".qz2");
    // The stale text lists row 9 while the folders hold row 500, so the row found later tells
    // whether a coverage came from the file or from a rebuild.
    const std::string stale =
        "<?xml version=\"1.0\" ?>\n<root id=\"T08\"><node ndx=\"9\"><tag min=\"1\" max=\"1\" "
        "/></node></root>\n";
    std::ofstream(dir / "T08" / "coverage.xml") << stale;
    std::ofstream(dir / "T08" / "coverage.xml.temp") << stale;

    // With this origin the data set is not written to: synchronising succeeds and leaves the stale
    // file as it is, twin or not, and an explicit restore is refused.
    Register(DataOrigin::Origin1);
    ASSERT_TRUE(OrvTile::SyncronizeCoverage("T08", folder));
    EXPECT_EQ(ReadAll(dir / "T08" / "coverage.xml"), stale);
    EXPECT_FALSE(OrvTile::RestoreCoverageDB(folder));

    // The same folder, now writable. The twin makes the coverage be rebuilt from the tile folders
    // and is gone afterwards.
    Register(DataOrigin::Installed);
    ASSERT_TRUE(OrvTile::SyncronizeCoverage("T08", folder));
    const std::string text = Compact(ReadAll(dir / "T08" / "coverage.xml"));
    EXPECT_NE(text.find("<node ndx=\"500\"><tag min=\"7\" max=\"7\" /></node>"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("ndx=\"9\""), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "T08" / "coverage.xml.temp"));
}

TEST_F(TileCoverageTest, Syncronize_ADamagedFileIsRebuilt) {
    Touch("T08", 300, TileName("T08", 300, 2) + ".qz2");
    // The text breaks off inside a tag, so it cannot be parsed and the content has to come from
    // the tile folders.
    std::ofstream(dir / "T08" / "coverage.xml") << "<root id=\"T08\"><node";
    // An empty kind stands for the whole data set: the loop below finds the files of the other
    // kinds written as well, though no test step named them.
    ASSERT_TRUE(OrvTile::FlushCoverageDB("", folder));
    EXPECT_NE(Compact(ReadAll(dir / "T08" / "coverage.xml")).find("ndx=\"300\""),
              std::string::npos);
    for (const char* file : {"T32/coverage.xml", "T08/coverage_UGD.xml", "T08/coverage_S57.xml",
                             "T32/coverage_S57.xml"}) {
        EXPECT_TRUE(fs::is_regular_file(dir / file)) << file;
    }
    EXPECT_FALSE(OrvTile::FlushCoverageDB("", UNI::String((dir / "other").string())));
}

TEST_F(TileCoverageTest, Pages_DescribeTheInstalledTilesOrTheDefaultText) {
    std::vector<UNI::String> pages;
    ASSERT_TRUE(OrvTile::GetCoverageStringList(pages, "", 0, 10, true, folder));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "<?xml version=\"1.0\" ?><root id=\"T08\"> <root id=\"T32\" />");

    // The 25 columns form a single run. With pages of 10 tiles it is cut into 0 to 9, 10 to 19 and
    // 20 to 24, so pages count tiles and not ranges.
    for (unsigned column = 0; column < 25; ++column) {
        Touch("T08", 400, TileName("T08", 400, column) + ".qz2");
    }
    // The files were added without the coverage being told, so it is rebuilt from the folders
    // before the pages are asked for.
    ASSERT_TRUE(OrvTile::RestoreCoverageDB(folder));
    pages.clear();
    ASSERT_TRUE(OrvTile::GetCoverageStringList(pages, "T08", 0, 10, true, folder));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(Compact(pages[0].cString()).find("min=\"0\" max=\"9\""), std::string::npos);
    EXPECT_NE(Compact(pages[1].cString()).find("min=\"10\" max=\"19\""), std::string::npos);
    EXPECT_NE(Compact(pages[2].cString()).find("min=\"20\" max=\"24\""), std::string::npos);
    EXPECT_EQ(std::string(pages[0].cString()).find("timestamp"), std::string::npos);

    pages.clear();
    ASSERT_TRUE(OrvTile::GetCoverageStringList(pages, "", 1, 10, false, folder));
    EXPECT_EQ(pages.size(), 1u);  // no community depth: the default text
    EXPECT_FALSE(OrvTile::GetCoverageStringList(pages, "", 0, 10, false,
                                                UNI::String((dir / "other").string())));
}

TEST_F(TileCoverageTest, LastUpdated_StampsAndResetsTheCoverages) {
    // The first flush creates the files. The stamp is then set, and the second flush brings it
    // into them before they are read.
    ASSERT_TRUE(OrvTile::FlushCoverageDB("", folder));
    ASSERT_TRUE(OrvTile::SetLastUpdated(folder));
    ASSERT_TRUE(OrvTile::FlushCoverageDB("", folder));
    const std::string stamped = ReadAll(dir / "T08" / "coverage.xml");
    // The stamp varies with the time of the run, so only its beginning is compared. The reset date
    // begins the same way, hence the separate check that it is absent.
    EXPECT_NE(stamped.find("timestamp=\"20"), std::string::npos) << stamped;
    EXPECT_EQ(stamped.find("2011-10-25"), std::string::npos);
    EXPECT_NE(ReadAll(dir / "T08" / "coverage_UGD.xml").find("timestamp"), std::string::npos);
    // The S57 coverage takes no stamp, unlike the T08 and UGD08 ones.
    EXPECT_EQ(ReadAll(dir / "T08" / "coverage_S57.xml").find("timestamp"), std::string::npos);

    ASSERT_TRUE(OrvTile::ResetLastUpdated(folder));
    // Read without another flush: resetting has already written the fixed date to the file.
    EXPECT_NE(ReadAll(dir / "T08" / "coverage.xml").find("timestamp=\"2011-10-25T00:00:00Z\""),
              std::string::npos);
    EXPECT_FALSE(OrvTile::SetLastUpdated(UNI::String((dir / "other").string())));
    EXPECT_FALSE(OrvTile::ResetLastUpdated(UNI::String((dir / "other").string())));
}

TEST_F(TileCoverageTest, PublishedCoverage_IsInstalledWholeOrNotAtAll) {
    const fs::path download = dir / "download.xml";
    std::ofstream(download) << "<?xml version=\"1.0\" ?><root id=\"PUBL_UGD08\">"
                               "<node ndx=\"224\"><tag min=\"0\" max=\"3\" /></node></root>";
    ASSERT_TRUE(
        OrvTile::InstallPublishedCoverage(download.string().c_str(), "UGD08", "Mon", folder));
    // A successful install uses up the downloaded file.
    EXPECT_FALSE(fs::exists(download));
    bool published = false;
    // The return value tells whether the question could be answered, and the flag carries the
    // answer. A tile of row 225, which the download does not list, therefore gives true with the
    // flag false.
    ASSERT_TRUE(OrvTile::CheckPublishedCoverage("T0857SZ7", published, "ugd", folder));
    EXPECT_TRUE(published);
    ASSERT_TRUE(
        OrvTile::CheckPublishedCoverage(TileName("T08", 225, 0).c_str(), published, "ugd", folder));
    EXPECT_FALSE(published);
    // A tile of the T32 grid and the extension qz2 are refused outright, because the coverage
    // installed here describes .ugd tiles of T08.
    EXPECT_FALSE(OrvTile::CheckPublishedCoverage("T3257SZ7", published, "ugd", folder));
    EXPECT_FALSE(OrvTile::CheckPublishedCoverage("T0857SZ7", published, "qz2", folder));
    // Set beforehand, so the next check shows that a name which is no tile does not turn the flag
    // off.
    published = true;
    EXPECT_TRUE(OrvTile::CheckPublishedCoverage("nothing", published, "ugd", folder));
    EXPECT_TRUE(published);
    Orvane::TileDataPathInfo* info = nullptr;
    // The date text passed to the install is kept with the data set's cache and read back
    // unchanged.
    ASSERT_TRUE(OrvTile::GetTileDataPathInfo(folder, info));
    UNI::String date;
    info->tilesCache.GetPublishedUGDcoverageLastModifiedDate(date);
    EXPECT_EQ(date, "Mon");

    // Kept for comparison: after the damaged download the earlier file must have the same bytes,
    // no set-aside copy may remain, and lookups must still answer from the earlier coverage.
    const std::string previous = ReadAll(dir / "T08" / "coverage_PUBL_UGD.xml");
    std::ofstream(download) << "<root id=\"PUBL_UGD08\"><node";
    EXPECT_FALSE(
        OrvTile::InstallPublishedCoverage(download.string().c_str(), "UGD08", "Tue", folder));
    EXPECT_EQ(ReadAll(dir / "T08" / "coverage_PUBL_UGD.xml"), previous);
    EXPECT_FALSE(fs::exists(dir / "T08" / "coverage_PUBL_UGD.xml.obsolete"));
    ASSERT_TRUE(OrvTile::CheckPublishedCoverage("T0857SZ7", published, "ugd", folder));
    EXPECT_TRUE(published);
    EXPECT_FALSE(
        OrvTile::InstallPublishedCoverage(download.string().c_str(), "T08", "Tue", folder));
}

TEST_F(TileCoverageTest, ReloadAndInstall_AnswerWhetherTheDataSetIsRegistered) {
    EXPECT_TRUE(OrvTile::ReloadCoverageDB("", folder));
    // No S57 coverage has been written here, and the answer is still true, since it depends on the
    // data set being registered.
    EXPECT_TRUE(OrvTile::ReloadCoverageDB("S57T08", folder));
    const UNI::String other((dir / "other").string());
    EXPECT_FALSE(OrvTile::ReloadCoverageDB("T08", other));
    EXPECT_FALSE(OrvTile::RestoreCoverageDB(UNI::String()));
    EXPECT_FALSE(OrvTile::RestoreCoverageDB(other));
    // The published coverage comes from a download and not from the tile folders, so it cannot be
    // rebuilt from them, even in a registered data set.
    EXPECT_FALSE(OrvTile::RestoreCoverageDB_private(folder, "PUBL_UGD08"));
}

}  // namespace
