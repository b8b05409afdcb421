/*
 * Tests the per-folder tile version store by driving it through its public calls and then looking
 * at the files it leaves in a temporary folder. Each tile name has three version slots, picked by
 * type number: 0 is qz2, 1 is ugd and 2 is s57, with -1 meaning no version. Updates collect in
 * memory until a count passes a limit or a save is asked for, and a second cache object on the
 * same folder then shows what reached the disk. Loading tests write the file by hand before they
 * construct the cache.
 */
#include "engine/tiles/orv_tiles_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

using Orvane::OrvTileDescriptor;
using Orvane::OrvTilesCache;
using Orvane::OrvTileVersions;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so callers can compare bytes. A missing file gives an
// empty string, not a failure, so a check that some text is absent also holds when there is no
// file; pair it with one that finds text.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before a cache is opened on the folder. An existing file is replaced, which lets one test write
// several cases in turn.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A folder with its cache, written fresh for each test.
class TilesCacheTest : public testing::Test {
protected:
    UNI::String Folder() const { return UNI::String(dir.path().string()); }
    fs::path CacheFile() const { return dir / "tiles.cache"; }

    testsupport::TempDir dir;
};

TEST_F(TilesCacheTest, UpdateCache_CountsEveryChangedVersionAndSavesAfterTheThreshold) {
    OrvTilesCache cache(Folder());
    EXPECT_EQ(cache.GetMaxUnsavedUpdatesNumber(), 80u);
    for (int i = 0; i < 80; ++i) {
        ASSERT_TRUE(
            cache.UpdateCache(UNI::String("T08") + std::to_string(10000 + i).c_str(), 1, 0));
    }
    EXPECT_FALSE(fs::exists(CacheFile()));
    EXPECT_EQ(cache.GetUnsavedUpdates(), 80u);
    // The save comes when the count goes above the limit, not when it reaches it: the 81st change
    // writes the file and sets the count back to 0.
    ASSERT_TRUE(cache.UpdateCache("T08ZZZZZ", 1, 0));
    EXPECT_TRUE(fs::exists(CacheFile()));
    EXPECT_EQ(cache.GetUnsavedUpdates(), 0u);

    // An equal version is no change; a lower one is, and reaches the file.
    ASSERT_TRUE(cache.UpdateCache("T08ZZZZZ", 1, 0));
    EXPECT_EQ(cache.GetUnsavedUpdates(), 0u);
    ASSERT_TRUE(cache.UpdateCache("T08ZZZZZ", 0, 0));
    EXPECT_EQ(cache.GetUnsavedUpdates(), 1u);
    ASSERT_TRUE(cache.SaveCacheOnDisk());
    OrvTilesCache reread(Folder());
    EXPECT_EQ(reread.GetVersions().at("T08ZZZZZ").qz2, 0);
}

TEST_F(TilesCacheTest, UpdateCache_RemovesANameWithItsLastVersion) {
    OrvTilesCache cache(Folder());
    ASSERT_TRUE(cache.UpdateCache("T0857SYR", 5, 0));
    ASSERT_TRUE(cache.UpdateCache("T0857SYR", 3, 1));
    ASSERT_TRUE(cache.UpdateCache("T0857SZ7", 2, 2));
    EXPECT_TRUE(cache.IsTileInCache("T0857SYR", 0));
    EXPECT_TRUE(cache.IsTileInCache("T0857SYR", 1));
    EXPECT_FALSE(cache.IsTileInCache("T0857SYR", 2));
    EXPECT_FALSE(cache.IsTileInCache("T0857SYR", 3));
    EXPECT_FALSE(cache.UpdateCache("T0857SYR", 1, 3));

    // Version -1 clears one slot. The name stays while the ugd slot still holds 3 and goes when
    // that is cleared too.
    ASSERT_TRUE(cache.UpdateCache("T0857SYR", -1, 0));
    EXPECT_TRUE(cache.IsTileInCache("T0857SYR", 1));
    ASSERT_TRUE(cache.UpdateCache("T0857SYR", -1, 1));
    EXPECT_EQ(cache.GetVersions().count("T0857SYR"), 0u);
    ASSERT_TRUE(cache.SaveCacheOnDisk());
    const std::string text = ReadText(CacheFile());
    EXPECT_EQ(text.find("T0857SYR"), std::string::npos);
    // Only slots that hold a version are written: this tile has s57 alone, so its element carries
    // no qz2 or ugd attribute.
    EXPECT_NE(text.find("<tile name=\"T0857SZ7\" s57=\"2\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("CACHE_VERSION=\"2\""), std::string::npos);
}

TEST_F(TilesCacheTest, Load_ReadsTheCurrentFormatAndSkipsWhatItCannotUse) {
    WriteText(CacheFile(),
              "<?xml version=\"1.0\" ?>\n"
              "<root CACHE_VERSION=\"2\" PUBL_UGD_COVERAGE_LAST_MOD_DATE=\"Mon, 05 Jul\">\n"
              "  <tile name=\"A\" qz2=\"4\" ugd=\"x\" />\n"
              "  <tile name=\"A\" qz2=\"9\" />\n"
              "  <tile qz2=\"7\" />\n"
              "  <tile name=\"B\" />\n"
              "  <tile name=\"C\" s57=\"-1\" ugd=\"6\" />\n"
              "</root>\n");
    // Of the elements above, the first A gives qz2 4 and its unreadable ugd becomes -1; the second
    // A does not replace it. The element without a name, and B, which has no version, leave no
    // entry.
    OrvTilesCache cache(Folder());
    const auto versions = cache.GetVersions();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions.at("A"), (OrvTileVersions{4, -1, -1}));
    EXPECT_EQ(versions.at("C"), (OrvTileVersions{-1, 6, -1}));
    UNI::String date;
    ASSERT_TRUE(cache.GetPublishedUGDcoverageLastModifiedDate(date));
    EXPECT_EQ(date, "Mon, 05 Jul");
    EXPECT_EQ(cache.GetUnsavedUpdates(), 0u);
}

TEST_F(TilesCacheTest, TextThatCannotReadBack_IsNeitherKeptNorWritten) {
    // Text outside printable ASCII in a date or a name may not read back
    // from the file as written, and a raw byte of it breaks the whole file.
    WriteText(CacheFile(),
              "<?xml version=\"1.0\" ?><root CACHE_VERSION=\"2\" "
              "PUBL_UGD_COVERAGE_LAST_MOD_DATE=\"M&#xE9;n\"><tile name=\"T&#xE9;\" "
              "qz2=\"1\" /><tile name=\"A\" qz2=\"2\" /></root>");
    OrvTilesCache cache(Folder());
    EXPECT_EQ(cache.GetVersions().size(), 1u);
    UNI::String date("kept");
    cache.GetPublishedUGDcoverageLastModifiedDate(date);
    EXPECT_EQ(date, "");
    EXPECT_FALSE(cache.UpdateCache("B\x01", 1, 0));
    EXPECT_FALSE(cache.UpdateCache("B\xC3\xA9", 1, 0));
    // The rejected date shows only in the reread below: a raw byte in the file would stop it from
    // parsing, and it would end up as tiles.cache.bad with no tiles read.
    cache.SetPublishedUGDcoverageLastModifiedDate("Mon\xFF");
    ASSERT_TRUE(cache.UpdateCache("B", 1, 0));
    ASSERT_TRUE(cache.SaveCacheOnDisk());
    OrvTilesCache reread(Folder());
    EXPECT_EQ(reread.GetVersions().size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "tiles.cache.bad"));
}

TEST_F(TilesCacheTest, Load_OtherVersionsReadNoTilesButKeepTheDate) {
    struct Case {
        const char* root;
        const char* date;
    };
    const Case kCases[] = {
        {"<root CACHE_VERSION=\"3\" PUBL_UGD_COVERAGE_LAST_MOD_DATE=\"d3\">", "d3"},
        {"<root PUBL_UGD_COVERAGE_LAST_MOD_DATE=\"old\">", "old"},
        {"<root CACHE_VERSION=\"two\">", ""},
    };
    // A higher number, a missing version and a non-number all give no tiles, yet the file stays in
    // place, unlike one that does not parse.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.root);
        WriteText(CacheFile(), std::string("<?xml version=\"1.0\" ?>") + c.root +
                                   "<tile name=\"A\" qz2=\"1\" /><tile id=\"9766400\" qz2=\"1\" "
                                   "/></root>");
        OrvTilesCache cache(Folder());
        EXPECT_TRUE(cache.GetVersions().empty());
        UNI::String date;
        cache.GetPublishedUGDcoverageLastModifiedDate(date);
        EXPECT_EQ(date, c.date);
        EXPECT_TRUE(fs::exists(CacheFile()));
    }
}

TEST_F(TilesCacheTest, Load_MovesAnUnparsableFileAsideInsteadOfDeletingIt) {
    WriteText(CacheFile(), "<root CACHE_VERSION=\"2\"><tile name=\"A\" qz2=\"1\">");
    OrvTilesCache cache(Folder());
    EXPECT_TRUE(cache.GetVersions().empty());
    EXPECT_FALSE(fs::exists(CacheFile()));
    EXPECT_EQ(ReadText(dir / "tiles.cache.bad"),
              "<root CACHE_VERSION=\"2\"><tile name=\"A\" qz2=\"1\">");
}

TEST_F(TilesCacheTest, Load_ImportsTheOldCommunityDepthCacheOnce) {
    // The single version of the old file goes into the ugd slot. One of the three elements is
    // usable: "v" is no number, and the last has no name.
    WriteText(dir / "ugdTilesCache.xml",
              "<root PUBL_UGD_COVERAGE_LAST_MOD_DATE=\"then\">"
              "<tile name=\"T0857SYR\" version=\"4\" /><tile name=\"T0857SZ7\" version=\"v\" />"
              "<tile version=\"2\" /></root>");
    {
        // The block ends this cache's life before the folder is opened again. The old file is gone
        // by then, so the second cache can get version 4 only from what the first left on disk.
        OrvTilesCache cache(Folder());
        EXPECT_EQ(cache.GetVersions().size(), 1u);
        EXPECT_EQ(cache.GetVersions().at("T0857SYR"), (OrvTileVersions{-1, 4, -1}));
    }
    EXPECT_FALSE(fs::exists(dir / "ugdTilesCache.xml"));
    OrvTilesCache cache(Folder());
    EXPECT_EQ(cache.GetVersions().at("T0857SYR").ugd, 4);
    UNI::String date;
    cache.GetPublishedUGDcoverageLastModifiedDate(date);
    EXPECT_EQ(date, "then");
}

TEST_F(TilesCacheTest, Save_FailsWithoutLosingTheCountAndRetries) {
    OrvTilesCache cache(Folder());
    cache.SetMaxUnsavedUpdatesNumber(1);
    // A folder where the file should be: the save cannot replace it.
    fs::create_directory(CacheFile());
    ASSERT_TRUE(cache.UpdateCache("A", 1, 0));
    // With a limit of 1 the second update makes the count 2 and starts a save. The false reports
    // that failed save, not a refused update: B is kept in memory, and both names reach the file
    // at the retry.
    EXPECT_FALSE(cache.UpdateCache("B", 1, 0));
    EXPECT_EQ(cache.GetUnsavedUpdates(), 2u);
    EXPECT_TRUE(fs::is_directory(CacheFile()));
    fs::remove(CacheFile());
    EXPECT_TRUE(cache.SaveCacheOnDisk());
    EXPECT_EQ(cache.GetUnsavedUpdates(), 0u);
    EXPECT_EQ(OrvTilesCache(Folder()).GetVersions().size(), 2u);
    EXPECT_FALSE(fs::exists(dir / "tiles.cache_tmp"));
}

TEST_F(TilesCacheTest, UpToDate_ComparesTheSlotOfTheDescriptorsType) {
    OrvTilesCache cache(Folder());
    std::vector<OrvTileDescriptor> tiles = {{"A", 100, 5, 0}, {"A", 10, 3, 1}, {"A", 1, 6, 0},
                                            {"B", 7, 1, 2},   {"A", 20, 2, 7}, {"C", 50, 1, 0}};
    uint64_t total = 188;
    // Nothing cached: nothing filtered.
    cache.FilterAlreadyUpToDateTiles(tiles, total);
    EXPECT_EQ(tiles.size(), 6u);

    ASSERT_TRUE(cache.UpdateCache("A", 5, 0));
    ASSERT_TRUE(cache.UpdateCache("A", 3, 1));
    ASSERT_TRUE(cache.UpdateCache("B", 0, 2));
    // A tile is up to date when the cached version is at least its own: 5 against 5 for the first,
    // but 5 against 6 for the third.
    EXPECT_TRUE(cache.IsTileAlreadyUpToDate(tiles[0]));
    EXPECT_TRUE(cache.IsTileAlreadyUpToDate(tiles[1]));
    EXPECT_FALSE(cache.IsTileAlreadyUpToDate(tiles[2]));
    EXPECT_FALSE(cache.IsTileAlreadyUpToDate(tiles[3]));
    EXPECT_TRUE(cache.IsTileAlreadyUpToDate(tiles[4]));  // type 7 reads the ugd slot
    cache.FilterAlreadyUpToDateTiles(tiles, total);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].size, 1u);
    EXPECT_EQ(tiles[1].name, "B");
    EXPECT_EQ(tiles[2].name, "C");
    // The sizes of the dropped tiles come off the total: 188 - 100 - 10 - 20 = 58, which is the 1
    // + 7 + 50 still listed.
    EXPECT_EQ(total, 58u);

    // The total is unsigned, so taking 100 from 5 has to stop at 0 and not wrap round to a huge
    // number.
    uint64_t small = 5;
    std::vector<OrvTileDescriptor> big = {{"A", 100, 1, 0}};
    cache.FilterAlreadyUpToDateTiles(big, small);
    EXPECT_EQ(small, 0u);
}

TEST_F(TilesCacheTest, Compare_MergesOrListsWhatIsNewer) {
    testsupport::TempDir otherDir;
    OrvTilesCache mine(Folder());
    OrvTilesCache other(UNI::String(otherDir.path().string()));
    mine.UpdateCache("A", 5, 0);
    mine.UpdateCache("A", 3, 1);
    mine.UpdateCache("B", 1, 0);
    other.UpdateCache("A", 5, 0);
    other.UpdateCache("A", 2, 1);
    other.UpdateCache("A", 4, 2);
    other.UpdateCache("C", 8, 0);

    OrvTilesCache::VersionMap out;
    out["stale"] = OrvTileVersions{};
    // Mode 2 lists, slot by slot, what is newer in this cache. Of A only ugd qualifies, 3 against
    // 2, since qz2 is equal at 5. The stale entry goes because the output map is emptied first.
    ASSERT_TRUE(mine.Compare(other, out, 2));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.at("A"), (OrvTileVersions{-1, 3, -1}));
    EXPECT_EQ(out.at("B"), (OrvTileVersions{1, -1, -1}));

    // Mode 1 looks the other way: A gives s57 4, because a missing version, -1, counts as lower,
    // and C is known only to the other cache.
    ASSERT_TRUE(mine.Compare(other, out, 1));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.at("A"), (OrvTileVersions{-1, -1, 4}));
    EXPECT_EQ(out.at("C"), (OrvTileVersions{8, -1, -1}));

    // Mode 0 merges by taking the higher version of each slot, so A gets 3 from this cache and 4
    // from the other.
    ASSERT_TRUE(mine.Compare(other, out, 0));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.at("A"), (OrvTileVersions{5, 3, 4}));
    EXPECT_EQ(out.at("B"), (OrvTileVersions{1, -1, -1}));
    EXPECT_EQ(out.at("C"), (OrvTileVersions{8, -1, -1}));

    // A mode outside 0 to 2 still succeeds and lists differences: it gives 2 entries, where a
    // merge would give 3.
    ASSERT_TRUE(mine.Compare(other, out, 9));
    EXPECT_EQ(out.size(), 2u);
}

TEST_F(TilesCacheTest, CopyAndChecksum_FollowTheSavedFile) {
    testsupport::TempDir snapshot;
    const UNI::String snapshotFolder(snapshot.path().string() + "/");
    OrvTilesCache cache(Folder());
    EXPECT_TRUE(OrvTilesCache::IsCachePresentAtPath(Folder() + "/") == false);
    EXPECT_FALSE(cache.CompareChecksum(snapshotFolder));

    // Nothing saved yet: the copy is empty.
    ASSERT_TRUE(cache.CreateCopyAtPath(snapshotFolder));
    EXPECT_TRUE(fs::exists(snapshot / "tiles.cache"));
    EXPECT_EQ(fs::file_size(snapshot / "tiles.cache"), 0u);

    cache.UpdateCache("A", 1, 0);
    // The pending update reaches the file before the comparison, which then sets it against the
    // empty snapshot.
    EXPECT_FALSE(cache.CompareChecksum(snapshotFolder));  // saves first
    EXPECT_TRUE(OrvTilesCache::IsCachePresentAtPath(Folder() + "/"));
    ASSERT_TRUE(cache.CreateCopyAtPath(snapshotFolder));
    EXPECT_EQ(ReadText(snapshot / "tiles.cache"), ReadText(CacheFile()));
    EXPECT_TRUE(cache.CompareChecksum(snapshotFolder));
    EXPECT_FALSE(fs::exists(snapshot / "tiles.cache_tmp"));

    // A folder that cannot take the copy is reported.
    EXPECT_FALSE(cache.CreateCopyAtPath(UNI::String((snapshot / "missing/").string())));
    cache.UpdateCache("A", 2, 0);
    EXPECT_FALSE(cache.CompareChecksum(snapshotFolder));
}

}  // namespace
