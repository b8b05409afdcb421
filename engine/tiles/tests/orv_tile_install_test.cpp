// Tile installation: files, zip files and memory archives into a writable
// data set with its coverage and tiles cache, uninstallation, the tile
// versions read from disk and the plotter transfer lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/foundation/formats/orv_coverage.h"
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tiles_cache.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvGeoRect;
using Orvane::OrvPlotterLinkTransferItem;
using Orvane::OrvTile;
using Orvane::OrvTilesCache;

namespace tile_install_test {

namespace fs = std::filesystem;

// "T0857SYR" is T08 row 224, column 0.
constexpr const char* kTile = "T0857SYR";

// A file that cannot be opened gives an empty string, not a failure, so comparing the result with
// expected text also proves that the file exists.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Missing parent folders are created first because an ofstream does not create them. The stream is
// a temporary that closes at the end of its statement, so the bytes are on disk when the function
// returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether the data set's coverage file holds the cell, after a flush.
bool CoverageHolds(const fs::path& file, const char* id, unsigned row, unsigned column) {
    Orvane::OrvCoverage coverage{UNI::String(id)};
    // A coverage file that does not load counts as not holding the cell. A false answer therefore
    // says little on its own; pair it with a true one for another cell of the same file.
    if (!coverage.Load(UNI::String(file.string()), UNI::String(id))) return false;
    return coverage.IsPresent(row, column) == Orvane::OrvCoverage::CellCovered;
}

// Each test gets its own data set in `dir`. Sources are built in `scratch` and moved or zipped
// into `downloads`, so a test can tell from the folders alone what an install moved, left or
// dropped.
class TileInstallTest : public testing::Test {
protected:
    void SetUp() override { Register(DataOrigin::Installed); }
    void TearDown() override { OrvTile::RemoveDataSet(folder); }
    // Can be called again within a test to give the same folder another origin, which is why it
    // removes the old registration first. On the first call `folder` is still unset and the result
    // of the removal is not looked at.
    void Register(DataOrigin origin) {
        OrvTile::RemoveDataSet(folder);
        folder = UNI::String(dir.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder, origin));
        // As a writable data set has them from its start.
        fs::create_directories(dir / "T08");
        fs::create_directories(dir / "T32");
    }
    // A real chart of the cell, written where a download would leave it.
    fs::path Download(const tilefixture::Cell& cell, const std::string& extension = ".qz2") {
        // The chart is built in `scratch` and then renamed, so `downloads` receives just this one
        // file and no folders of the writer. Only the file name is kept from the written path.
        const fs::path written = tilefixture::WriteTile(scratch.path(), cell, extension);
        const fs::path file = downloads.path() / written.filename();
        fs::rename(written, file);
        return file;
    }
    // Reads the versions back through a second cache object, so the live cache has to be saved to
    // disk first. A name without an entry gives a default-constructed value, which the callers
    // cannot tell from a stored entry with the same values.
    Orvane::OrvTileVersions Versions(const std::string& name) {
        OrvTile::SaveCacheOnDisk(folder);
        OrvTilesCache cache(folder);
        const auto versions = cache.GetVersions();
        const auto found = versions.find(UNI::String(name));
        return found == versions.end() ? Orvane::OrvTileVersions{} : found->second;
    }
    std::string Zip(const std::string& name, const std::vector<fs::path>& files) {
        std::vector<UNI::String> paths;
        for (const fs::path& f : files) paths.emplace_back(f.string());
        const fs::path zip = downloads.path() / name;
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(Orvane::OrvArchiver::ZipArchive(UNI::String(zip.string()), paths));
        return zip.string();
    }

    // The fixture's members outlive TearDown, so the data set is unregistered before its folder is
    // deleted.
    testsupport::TempDir dir;
    testsupport::TempDir downloads;
    testsupport::TempDir scratch;
    UNI::String folder;
};

TEST_F(TileInstallTest, AFileMovesToItsRowFolderWithItsCellAndVersion) {
    const auto cell = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    const fs::path file = Download(cell);
    OrvGeoRect extents;
    // Version 5 is handed in by the caller and not read from the chart; it comes back below as the
    // `qz2` version of the tile's name.
    ASSERT_EQ(OrvTile::SingleInstall(UNI::String(file.string()), 5, &extents, folder), 0);
    const fs::path placed = dir / "T08" / std::to_string(cell.row) / (cell.name + ".qz2");
    EXPECT_TRUE(fs::exists(placed));
    EXPECT_FALSE(fs::exists(file));
    // The install reports extents with the fraction dropped, so the exact cell corner has to be
    // truncated before the two are compared.
    EXPECT_EQ(extents.lowerLeft.x, std::trunc(cell.lowerLeft.x));
    EXPECT_EQ(Versions(cell.name).qz2, 5);
    EXPECT_EQ(OrvTile::GetDatasetStatus(folder), OrvTile::kHasTiles);
    // CoverageHolds reads the file on disk, so the new cell has to be flushed before it is asked
    // for.
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    EXPECT_TRUE(CoverageHolds(dir / "T08" / "coverage.xml", "T08", cell.row, cell.column));

    // The grid's edge case: "T0857SYR" lands in T08/224/.
    Write(downloads / (std::string(kTile) + ".qz2"), "not a chart");
    // The content is no chart, yet the answer is 0: for this plain file, installed without asking
    // for extents, the name alone gives row folder 224 and version 3 is recorded.
    EXPECT_EQ(
        OrvTile::SingleInstall(UNI::String((downloads / (std::string(kTile) + ".qz2")).string()), 3,
                               nullptr, folder),
        0);
    EXPECT_TRUE(fs::exists(dir / "T08" / "224" / (std::string(kTile) + ".qz2")));
    EXPECT_EQ(Versions(kTile).qz2, 3);
}

TEST_F(TileInstallTest, RefusedFilesStayWhereTheyAre) {
    struct Case {
        const char* what;
        std::string name;
    };
    // Each case spoils one thing: the first has an accepted extension but no tile name, the other
    // two a valid tile name with a wrong extension. Lower-case ".txt" is accepted elsewhere in
    // these tests, so the last case shows that the extension is compared with its case.
    const Case cases[] = {
        {"not a tile name", "README.qz2"},
        {"extension not accepted", std::string(kTile) + ".exe"},
        {"upper-case description", std::string(kTile) + ".TXT"},
    };
    for (const Case& c : cases) {
        const fs::path file = downloads / c.name;
        Write(file, "x");
        EXPECT_EQ(OrvTile::SingleInstall(UNI::String(file.string()), 1, nullptr, folder), 1)
            << c.what;
        EXPECT_TRUE(fs::exists(file)) << c.what;
    }
    // The same folder is registered again under origins that take no installs. The file name and
    // extension are valid this time, so the origin is the only reason left for the refusal.
    for (const DataOrigin origin : {DataOrigin::Origin1, DataOrigin::Origin3}) {
        Register(origin);
        const fs::path file = downloads / (std::string(kTile) + ".qz2");
        Write(file, "x");
        EXPECT_EQ(OrvTile::SingleInstall(UNI::String(file.string()), 1, nullptr, folder), 1);
        EXPECT_TRUE(fs::exists(file));
        // The refusal comes before anything is created: not even the row folder of the tile
        // appears.
        EXPECT_FALSE(fs::exists(dir / "T08" / "224"));
    }
}

TEST_F(TileInstallTest, AZipInstallsItsTileAndDropsTheRest) {
    const auto cell = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    // The archive carries the tile's name and holds an entry of that name plus an unrelated text.
    // Only the matching entry may reach the data set.
    const fs::path chart = tilefixture::WriteTile(scratch.path(), cell);
    Write(scratch / "readme.txt", "hello");
    const std::string zip = Zip(cell.name + ".zip", {chart, scratch / "readme.txt"});
    // Another download of an entry's name stays as it was.
    Write(downloads / "readme.txt", "another download");
    ASSERT_EQ(OrvTile::SingleInstall(UNI::String(zip), 2, nullptr, folder), 0);
    EXPECT_TRUE(fs::exists(dir / "T08" / std::to_string(cell.row) / (cell.name + ".qz2")));
    EXPECT_EQ(Read(downloads / "readme.txt"), "another download");
    // Two files are the ZIP and readme.txt. A third would be an unpacked entry left behind beside
    // the archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads.path()), fs::directory_iterator()), 2)
        << "only the archive and the other download are left";
    EXPECT_TRUE(fs::exists(zip));  // the archive itself stays
    EXPECT_EQ(Versions(cell.name).qz2, 2);

    // No entry of the zip's name: nothing installed.
    const std::string other = Zip(std::string(kTile) + ".zip", {scratch / "readme.txt"});
    // The archive is named after T0857SYR but holds only readme.txt, so there is nothing to
    // install and row folder 224 is not created.
    EXPECT_EQ(OrvTile::SingleInstall(UNI::String(other), 2, nullptr, folder), 1);
    EXPECT_FALSE(fs::exists(dir / "T08" / "224"));
    // An entry of the zip's name whose extension is not accepted is refused
    // like a plain file.
    Write(scratch / (std::string(kTile) + ".exe"), "x");
    const std::string exe =
        Zip(std::string(kTile) + ".zip", {scratch / (std::string(kTile) + ".exe")});
    EXPECT_EQ(OrvTile::SingleInstall(UNI::String(exe), 2, nullptr, folder), 1);
    EXPECT_FALSE(fs::exists(dir / "T08" / "224" / (std::string(kTile) + ".exe")));
    // A damaged zip is deleted.
    Write(downloads / (std::string(kTile) + ".zip"), "PK damaged");
    // This overwrites the archive with bytes that begin like a ZIP file and then break off. Unlike
    // the archives above, which stay after a success, one that cannot be unpacked is removed from
    // the download folder.
    EXPECT_EQ(
        OrvTile::SingleInstall(UNI::String((downloads / (std::string(kTile) + ".zip")).string()), 2,
                               nullptr, folder),
        1);
    EXPECT_FALSE(fs::exists(downloads / (std::string(kTile) + ".zip")));
}

TEST_F(TileInstallTest, AMemoryArchiveWritesOnlyItsOwnTile) {
    const auto cell = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    // Same latitude, so the same row, but 0.2 degrees further east and so another column. Both
    // files would land in one row folder, which the foreign entry needs in order to hit an
    // installed tile.
    const auto neighbour = tilefixture::CellAt(43.4, 40.25, OrvTile::kGridT08);
    const fs::path chart = tilefixture::WriteTile(scratch.path(), cell);
    // An entry that would replace another tile's file in the same row.
    Write(scratch / (neighbour.name + ".qz2"), "foreign");
    // The two contents differ, "installed" here and "foreign" in the archive, so reading the file
    // afterwards shows whether the entry replaced it.
    Write(dir / "T08" / std::to_string(cell.row) / (neighbour.name + ".qz2"), "installed");
    // The install receives bytes only, so the name "a.zip" plays no part; the tile has to be
    // recognised from the entries.
    const std::string zip = Read(Zip("a.zip", {chart, scratch / (neighbour.name + ".qz2")}));
    OrvGeoRect extents;
    ASSERT_EQ(
        OrvTile::SingleInstall(zip.data(), static_cast<uint32_t>(zip.size()), 9, &extents, folder),
        0);
    const fs::path row = dir / "T08" / std::to_string(cell.row);
    EXPECT_TRUE(fs::exists(row / (cell.name + ".qz2")));
    EXPECT_EQ(Read(row / (neighbour.name + ".qz2")), "installed");
    // One new chart and the neighbour that was there before make two. A higher count would mean
    // that unpacked leftovers stayed in the row folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(row), fs::directory_iterator()), 2);
    EXPECT_EQ(Versions(cell.name).qz2, 9);
    EXPECT_EQ(extents.upperRight.y, std::trunc(cell.upperRight.y));
}

TEST_F(TileInstallTest, AMemoryArchiveWithAnUnreadableHeaderKeepsItsVersion) {
    Write(scratch / (std::string(kTile) + ".ugd"), "no chart header");
    const std::string zip = Read(Zip("b.zip", {scratch / (std::string(kTile) + ".ugd")}));
    OrvGeoRect extents;
    // Here 1 does not mean that nothing happened: the header gives no extents, but the file is
    // placed, version 4 is recorded and the cell is covered, as the next checks show.
    EXPECT_EQ(
        OrvTile::SingleInstall(zip.data(), static_cast<uint32_t>(zip.size()), 4, &extents, folder),
        1);
    EXPECT_TRUE(fs::exists(dir / "T08" / "224" / (std::string(kTile) + ".ugd")));
    EXPECT_EQ(Versions(kTile).ugd, 4);
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    // Files with ".ugd" have a coverage file of their own beside coverage.xml, with its own
    // identifier. The cell is the one of the name: row 224, column 0.
    EXPECT_TRUE(CoverageHolds(dir / "T08" / "coverage_UGD.xml", "UGD08", 224, 0));

    Write(scratch / (std::string(kTile) + ".txt"), "a description");
    const std::string text = Read(Zip("c.zip", {scratch / (std::string(kTile) + ".txt")}));
    // A description in a memory archive answers 1 even though no extents are asked for, while the
    // same kind of file installed from disk answers 0 in ADescriptionChangesNoCoverage.
    EXPECT_EQ(
        OrvTile::SingleInstall(text.data(), static_cast<uint32_t>(text.size()), 4, nullptr, folder),
        1);
    // The first 4 is the length of the buffer, the second the version. Four bytes that form no
    // archive are refused.
    EXPECT_EQ(OrvTile::SingleInstall("junk", 4, 4, nullptr, folder), 1);
}

TEST_F(TileInstallTest, ADescriptionChangesNoCoverage) {
    const auto cell = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT32);
    const fs::path text = downloads / (cell.name + ".txt");
    Write(text, "about the tile");
    // Flushed before the file is read, so that coverage still pending from the registration is not
    // taken for a change made by the install.
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    const std::string before = Read(dir / "T32" / "coverage.xml");
    ASSERT_EQ(OrvTile::SingleInstall(UNI::String(text.string()), 1, nullptr, folder), 0);
    EXPECT_TRUE(fs::exists(dir / "T32" / std::to_string(cell.row) / (cell.name + ".txt")));
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    EXPECT_EQ(Read(dir / "T32" / "coverage.xml"), before);
    // Version 1 was passed to the install, but a description has no version of its own, so the
    // tile's entry stays empty.
    EXPECT_TRUE(Versions(cell.name).IsEmpty());
}

TEST_F(TileInstallTest, InstallAFolderThenUninstallTheArea) {
    const auto a = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    const auto b = tilefixture::CellAt(43.4, 40.25, OrvTile::kGridT08);
    Download(a);
    Download(b, ".qz4");
    // A source folder that does not exist makes the whole install fail, rather than succeed with
    // nothing to do.
    EXPECT_FALSE(
        OrvTile::Install(UNI::String((dir / "none").string()), false, UNI::String(), folder));
    ASSERT_TRUE(
        OrvTile::Install(UNI::String(downloads.path().string()), false, UNI::String(), folder));
    const fs::path row = dir / "T08" / std::to_string(a.row);
    ASSERT_TRUE(fs::exists(row / (b.name + ".qz4")));
    // There is no flush before this check, unlike after a SingleInstall: the folder install has
    // already written the coverage to disk.
    EXPECT_TRUE(CoverageHolds(dir / "T08" / "coverage.xml", "T08", b.row, b.column));

    OrvGeoRect extents;
    // The tile is named without an extension; its ".qz4" file is found and deleted all the same.
    EXPECT_EQ(OrvTile::SingleUninstall(UNI::String(b.name), &extents, folder), 0);
    EXPECT_FALSE(fs::exists(row / (b.name + ".qz4")));
    EXPECT_EQ(extents.lowerLeft.x, std::trunc(b.lowerLeft.x));
    EXPECT_EQ(Versions(b.name).qz2, -1);
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    EXPECT_FALSE(CoverageHolds(dir / "T08" / "coverage.xml", "T08", b.row, b.column));
    // The neighbour in the same row keeps its cell. It also proves that the coverage file loads,
    // so the false answer above really is about the cell of `b`.
    EXPECT_TRUE(CoverageHolds(dir / "T08" / "coverage.xml", "T08", a.row, a.column));
    // A file without its cell: the file goes, the answer says the cell was missing.
    Write(row / (b.name + ".s57"), "x");
    EXPECT_EQ(OrvTile::SingleUninstall(UNI::String(b.name), nullptr, folder), 1);
    EXPECT_FALSE(fs::exists(row / (b.name + ".s57")));
    // A grid prefix without the digits of a tile names nothing that could be uninstalled.
    EXPECT_EQ(OrvTile::SingleUninstall(UNI::String("T08"), nullptr, folder), 1);

    // The area is exactly the cell of `a`, the one tile left in the row.
    EXPECT_TRUE(OrvTile::Uninstall("T08", a.lowerLeft, a.upperRight, folder));
    EXPECT_FALSE(fs::exists(row / (a.name + ".qz2")));
    EXPECT_TRUE(Versions(a.name).IsEmpty());
}

TEST_F(TileInstallTest, InstallWritesDescriptionsWhenAsked) {
    const auto a = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    Download(a);
    // With the flag set, the text is written as a ".txt" file beside the tile and under the tile's
    // name.
    ASSERT_TRUE(OrvTile::Install(UNI::String(downloads.path().string()), true,
                                 UNI::String("Harbour approach"), folder));
    const fs::path row = dir / "T08" / std::to_string(a.row);
    EXPECT_TRUE(fs::exists(row / (a.name + ".qz2")));
    EXPECT_EQ(Read(row / (a.name + ".txt")), "Harbour approach");
}

TEST_F(TileInstallTest, TransferListsNameTheFilesThatExist) {
    const auto a = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    const auto b = tilefixture::CellAt(43.4, 40.25, OrvTile::kGridT08);
    ASSERT_EQ(OrvTile::SingleInstall(UNI::String(Download(a).string()), 3, nullptr, folder), 0);
    // Each tile gets a different version, 3, 4 and 7 for the S-57 file, so a mixed-up item shows
    // in its version number.
    ASSERT_EQ(OrvTile::SingleInstall(UNI::String(Download(b, ".qz4").string()), 4, nullptr, folder),
              0);
    const fs::path s57 = downloads / (a.name + ".s57");
    Write(s57, "x");
    ASSERT_EQ(OrvTile::SingleInstall(UNI::String(s57.string()), 7, nullptr, folder), 0);

    testsupport::TempDir card;
    std::vector<OrvPlotterLinkTransferItem> items;
    ASSERT_TRUE(OrvTile::GetToUpdateTilesList(UNI::String(card.path().string()), items, folder));
    // Three files are installed but two are listed: this list leaves out the S-57 file of `a`.
    ASSERT_EQ(items.size(), 2u);
    const std::string prefix =
        folder.cString() + std::string("/T08/") + std::to_string(a.row) + "/";
    EXPECT_EQ(items[0].GetType(), OrvPlotterLinkTransferItem::kChartTile);
    EXPECT_EQ(std::string(items[0].GetLocalPath().cString()), prefix + a.name + ".qz2");
    EXPECT_EQ(std::string(items[1].GetLocalPath().cString()), prefix + b.name + ".qz4");
    EXPECT_EQ(items[1].GetVersion(), 4u);

    // The snapshot update lists S-57 items too: version 7, and no community
    // depth item for a tile without one.
    items.clear();
    // The earlier list call must not mark the card as up to date, since all files are still due
    // here. The order is by tile, then kind: chart of `a`, S-57 of `a`, chart of `b`, which puts
    // the S-57 item at index 1.
    ASSERT_TRUE(
        OrvTile::UpdateCacheSnapshotAtPath(UNI::String(card.path().string()), items, folder));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].GetType(), OrvPlotterLinkTransferItem::kS57Tile);
    EXPECT_EQ(items[1].GetVersion(), 7u);
    EXPECT_TRUE(OrvTile::IsCacheSnapshotPresentAtPath(UNI::String(card.path().string())));
    items.clear();
    // The snapshot on the card now matches the data set, so a second update answers false and adds
    // no items.
    EXPECT_FALSE(
        OrvTile::UpdateCacheSnapshotAtPath(UNI::String(card.path().string()), items, folder));
    EXPECT_TRUE(items.empty());
}

TEST_F(TileInstallTest, VersionsFromTheDiskAndTheEarlierCacheForm) {
    const auto a = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    // Written straight into the data set, past the install, so the versions below can come only
    // from scanning the files.
    tilefixture::WriteTile(dir.path(), a);
    tilefixture::WriteTile(dir.path(), a, ".ugd");
    // The T32 tile with the same five digits as the T08 one.
    const std::string digits = a.name.substr(3);
    Write(dir / "T32" / "7" / ("T32" + digits + ".qz2"), "x");
    Write(dir / "T32" / "7" / "readme.txt", "x");
    std::map<UNI::String, OrvTile::TileVersions> map;
    // The three numbers are the versions handed out by kind of file. The T08 tile has a chart and
    // a ".ugd" file, so it gets 6 and 2, while the kind it lacks stays at -1. The readme adds no
    // entry, which leaves two.
    ASSERT_TRUE(OrvTile::BuildCache({6, 2, 1}, map, folder));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[UNI::String(a.name)], (OrvTile::TileVersions{6, 2, -1}));

    // An old entry whose key names both a T08 and a T32 file leaves both
    // chart versions as built (the lowest old chart version); its community
    // depth version raises T08's.
    const unsigned long otherKey = a.key + 16;
    std::map<unsigned long, OrvTile::TileVersions> old = {{a.key, {9, 8, -1}},
                                                          {otherKey, {3, -1, -1}}};
    // The lower of the old chart versions 9 and 3 is 3, and both tiles get it, although the key
    // that carried the 3 has no file here. The 8 replaces the 2 that BuildCache had given.
    ASSERT_TRUE(OrvTile::ConvertCache(old, map));
    EXPECT_EQ(map[UNI::String(a.name)], (OrvTile::TileVersions{3, 8, -1}));
    EXPECT_EQ(map[UNI::String("T32" + digits)].qz2, 3);
    EXPECT_FALSE(OrvTile::BuildCache({1, 1, 1}, map, UNI::String("/nowhere/")));
}

TEST_F(TileInstallTest, AnEarlierTilesCacheIsConvertedToNamesAndSaved) {
    const auto a = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    tilefixture::WriteTile(dir.path(), a);
    tilefixture::WriteTile(dir.path(), a, ".ugd");
    // Unregistered first, so that the registration below reads tiles.cache from disk instead of
    // keeping the state already in memory.
    OrvTile::RemoveDataSet(folder);
    Write(dir / "tiles.cache", "<?xml version=\"1.0\" ?><root><tile id=\"" + std::to_string(a.key) +
                                   "\" qz2=\"9\" ugd=\"8\" /><tile id=\"" +
                                   std::to_string(a.key + 16) + "\" qz2=\"3\" /></root>");
    // Registering is what converts the file: 3 is the lowest old chart version, but the key of `a`
    // now fits a single existing file, so its own 9 counts, and 8 for ".ugd".
    Register(DataOrigin::Installed);
    // Only the T08 file exists: its chart version is raised to the old one.
    EXPECT_EQ(Versions(a.name), (Orvane::OrvTileVersions{9, 8, -1}));
    // Read only after Versions has saved the cache; before that the file on disk need not have the
    // new form.
    const std::string text = Read(dir / "tiles.cache");
    EXPECT_NE(text.find("CACHE_VERSION=\"2\""), std::string::npos);
    EXPECT_NE(text.find("name=\"" + a.name + "\""), std::string::npos);
    // No numeric key is left, not even that of the second entry, for which no file exists.
    EXPECT_EQ(text.find("id="), std::string::npos);
}

}  // namespace tile_install_test
