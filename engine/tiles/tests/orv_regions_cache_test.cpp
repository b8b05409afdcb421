/*
 * Exercises OrvRegionsCache, a map from region code to date that is stored as regions.cache in a
 * folder. Each test builds a cache on its own temporary folder and checks both what the object
 * answers and what lands on disk. SetRegionDate counts every accepted change as pending and writes
 * the file once the count passes ten, while SaveOnDisk writes sooner. Stored results are read back
 * as raw text or through a second cache on the same folder.
 */
#include "engine/tiles/orv_regions_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

using Orvane::OrvRegionsCache;
using Velmarsh::UTL::DateTime;

namespace {

namespace fs = std::filesystem;

std::string ReadRegions(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The time of day is fixed at 08:03:09, so dates differ only where a test means them to, and the
// single digits show whether the file pads them with zeros.
DateTime At(unsigned year, unsigned month, unsigned day, unsigned ms = 0) {
    return DateTime(year, month, day, 8, 3, 9, ms);
}

class RegionsCacheTest : public testing::Test {
protected:
    UNI::String Folder() const { return UNI::String(dir.path().string()); }
    fs::path File() const { return dir / "regions.cache"; }
    void Write(const std::string& body) {
        // The stream is a temporary, so the file is closed at the end of this statement and is
        // complete before a test builds its cache.
        std::ofstream(File(), std::ios::binary)
            << "<?xml version=\"1.0\" ?><root CACHE_VERSION=\"1\">" << body << "</root>";
    }

    testsupport::TempDir dir;
};

TEST_F(RegionsCacheTest, EmptyFolder_GivesTheEpochAsLatestDate) {
    OrvRegionsCache cache(Folder());
    EXPECT_FALSE(cache.Load());
    EXPECT_TRUE(cache.GetDates().empty());
    // Starts at 2020 so that the epoch expected below can only come from the call.
    DateTime latest(2020, 1, 1, 0, 0, 0, 0);
    EXPECT_TRUE(cache.GeLastUpdateDate(latest));
    EXPECT_EQ(latest, DateTime(1, 1, 1970));
    // A lookup that finds no region must leave the caller's date as it was, hence a value other
    // than the default.
    DateTime untouched = At(2000, 1, 1);
    EXPECT_FALSE(cache.GetRegionDate("AU1", untouched));
    EXPECT_EQ(untouched, At(2000, 1, 1));
}

TEST_F(RegionsCacheTest, TheEleventhChangeWritesTheFile) {
    OrvRegionsCache cache(Folder());
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(
            cache.SetRegionDate(UNI::String("R") + std::to_string(i).c_str(), At(2021, 1, 1 + i)));
    }
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(cache.GetPending(), 10);
    // R9 exists already, so the map stays at ten entries while the change count goes from 10 to
    // 11, which triggers the write. The 45 ms are there to be lost on the way to disk.
    ASSERT_TRUE(cache.SetRegionDate("R9", At(2022, 2, 2, 45)));
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_EQ(cache.GetPending(), 0);
    // Nothing pending: the file is not touched.
    fs::remove(File());
    EXPECT_TRUE(cache.SaveOnDisk());
    EXPECT_FALSE(fs::exists(File()));

    // One pending change is enough for SaveOnDisk to write. The old file is gone, so finding R9 in
    // the new one shows that the whole map is written, not just what changed.
    cache.SetRegionDate("R0", At(2023, 3, 3));
    ASSERT_TRUE(cache.SaveOnDisk());
    const std::string text = ReadRegions(File());
    EXPECT_NE(text.find("<root CACHE_VERSION=\"2\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<region name=\"R9\" last_modified=\"2022-02-02T08:03:09Z\" />"),
              std::string::npos)
        << text;

    // No Load call is needed before the first query on a fresh object.
    OrvRegionsCache reread(Folder());
    DateTime date;
    ASSERT_TRUE(reread.GetRegionDate("R9", date));
    EXPECT_EQ(date, At(2022, 2, 2));  // milliseconds are not kept
    EXPECT_EQ(reread.GetDates().size(), 10u);
    ASSERT_TRUE(reread.GeLastUpdateDate(date));
    EXPECT_EQ(date, At(2023, 3, 3));
}

TEST_F(RegionsCacheTest, Load_SkipsEntriesItCannotRead) {
    // Only the first A survives. The second is a duplicate, B lacks the closing Z, C has a space
    // for the T, the next has no name, D has no date, E sits in another element and F names 30
    // February.
    Write(
        "<region name=\"A\" last_modified=\"2021-07-05T08:03:09Z\" />"
        "<region name=\"A\" last_modified=\"2022-07-05T08:03:09Z\" />"
        "<region name=\"B\" last_modified=\"2021-07-05T08:03:09\" />"
        "<region name=\"C\" last_modified=\"2021-07-05 08:03:09Z\" />"
        "<region last_modified=\"2021-07-05T08:03:09Z\" />"
        "<region name=\"D\" />"
        "<other name=\"E\" last_modified=\"2021-07-05T08:03:09Z\" />"
        "<region name=\"F\" last_modified=\"2021-02-30T08:03:09Z\" />");
    OrvRegionsCache cache(Folder());
    ASSERT_EQ(cache.GetDates().size(), 1u);
    DateTime date;
    ASSERT_TRUE(cache.GetRegionDate("A", date));
    EXPECT_EQ(date, At(2021, 7, 5));
}

TEST_F(RegionsCacheTest, CodesThatCannotReadBack_AreNeitherKeptNorWritten) {
    Write(
        "<region name=\"A&#xE9;\" last_modified=\"2021-07-05T08:03:09Z\" />"
        "<region name=\"B\" last_modified=\"2021-07-05T08:03:09Z\" />");
    OrvRegionsCache cache(Folder());
    EXPECT_EQ(cache.GetDates().size(), 1u);
    // A refused code does not count as a change either.
    EXPECT_FALSE(cache.SetRegionDate("C\n", At(2021, 1, 1)));
    EXPECT_EQ(cache.GetPending(), 0);
}

TEST_F(RegionsCacheTest, Load_UnparsableFileIsAnEmptyCache) {
    std::ofstream(File()) << "<root><region name=\"A\"";
    OrvRegionsCache cache(Folder());
    EXPECT_TRUE(cache.GetDates().empty());
}

TEST_F(RegionsCacheTest, FailedSave_KeepsThePendingChangesForTheNextTry) {
    OrvRegionsCache cache(Folder());
    // A directory under the file's name makes every write fail until it is removed.
    fs::create_directory(File());
    // Setting the same date again still counts, so ten calls for one region leave ten pending.
    for (int i = 0; i < 10; ++i) cache.SetRegionDate("A", At(2021, 1, 1));
    EXPECT_FALSE(cache.SetRegionDate("A", At(2021, 1, 2)));
    EXPECT_EQ(cache.GetPending(), 11);
    // Past the limit, each further change tries the write again, so this twelfth one fails too.
    EXPECT_FALSE(cache.SetRegionDate("A", At(2021, 1, 3)));
    fs::remove(File());
    EXPECT_TRUE(cache.SetRegionDate("A", At(2021, 1, 4)));
    EXPECT_EQ(cache.GetPending(), 0);
    EXPECT_TRUE(fs::is_regular_file(File()));
}

TEST_F(RegionsCacheTest, Compare_ListsTheLaterDatesOfEitherSide) {
    testsupport::TempDir otherDir;
    OrvRegionsCache mine(Folder());
    OrvRegionsCache other(UNI::String(otherDir.path().string()));
    mine.SetRegionDate("same", At(2021, 1, 1));
    other.SetRegionDate("same", At(2021, 1, 1));
    mine.SetRegionDate("mineNewer", At(2021, 5, 1));
    other.SetRegionDate("mineNewer", At(2021, 4, 1));
    other.SetRegionDate("otherNewer", At(2021, 6, 1));
    mine.SetRegionDate("otherNewer", At(2021, 2, 1));
    mine.SetRegionDate("onlyMine", At(2020, 1, 1));
    other.SetRegionDate("onlyOther", At(2019, 1, 1));

    OrvRegionsCache::DateMap result;
    // Must vanish, since Compare replaces the contents of the result.
    result["stale"] = At(2000, 1, 1);
    // Mode 1 lists what is later in the other cache or found only there, mode 2 does the same for
    // this cache, and mode 0 joins both and adds the equal dates.
    ASSERT_TRUE(mine.Compare(other, result, 1));
    EXPECT_EQ(result, (OrvRegionsCache::DateMap{{"onlyOther", At(2019, 1, 1)},
                                                {"otherNewer", At(2021, 6, 1)}}));
    ASSERT_TRUE(mine.Compare(other, result, 2));
    EXPECT_EQ(result, (OrvRegionsCache::DateMap{{"mineNewer", At(2021, 5, 1)},
                                                {"onlyMine", At(2020, 1, 1)}}));
    ASSERT_TRUE(mine.Compare(other, result, 0));
    EXPECT_EQ(result, (OrvRegionsCache::DateMap{{"mineNewer", At(2021, 5, 1)},
                                                {"onlyMine", At(2020, 1, 1)},
                                                {"onlyOther", At(2019, 1, 1)},
                                                {"otherNewer", At(2021, 6, 1)},
                                                {"same", At(2021, 1, 1)}}));
}

}  // namespace
