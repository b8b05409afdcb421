// The basemaps cache: what counts as installed and up to date, the three
// comparison modes, the file it writes (read back by xmllint and by a
// fresh cache), the files it refuses to read, and a card's cache that a
// comparison only reads.

#include "engine/downloads/orv_basemaps_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace orv_basemaps_cache_test {

namespace fs = std::filesystem;
using Orvane::OrvBasemapInfo;
using Orvane::OrvBasemapsCache;
using testsupport::ReadFileText;
using testsupport::WriteFileText;
using Velmarsh::UTL::DateTime;

// Takes the date year first, as the expected texts print it, and turns it round because the
// three-argument constructor wants day, month, year. The seven-argument form used further down
// starts with the year instead, so the two must not be mixed up.
DateTime Day(unsigned year, unsigned month, unsigned day) { return DateTime(day, month, year); }

// The file list may be left out for an offer: the up-to-date checks look at the files of the
// cached entry, and take only name and date from what is offered. For a cached entry an empty list
// matters, since it can never count as up to date.
OrvBasemapInfo Basemap(const std::string& name, const DateTime& date,
                       std::vector<std::string> files = {}) {
    OrvBasemapInfo basemap;
    basemap.mName = UNI::String(name);
    basemap.mLastUpdate = date;
    for (const std::string& file : files) basemap.mFiles.emplace_back(file);
    return basemap;
}

// name -> date as text, for comparing results.
std::map<std::string, std::string> Dated(const std::map<UNI::String, OrvBasemapInfo>& map) {
    // Only name and date survive here, so a test that cares which side an entry came from must
    // look at mFiles as well.
    std::map<std::string, std::string> out;
    for (const auto& [name, basemap] : map)
        out[name.toUtf8()] = basemap.mLastUpdate.ToString().toUtf8();
    return out;
}

std::string Folder(const fs::path& path) { return path.string() + "/"; }

class BasemapsCache : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(install.path());
        // False is the expected answer, because the folder holds no cache file yet. The cache is
        // usable all the same: both folders are set, and later updates succeed.
        ASSERT_FALSE(cache.Initialize(UNI::String(cacheDir.path().string()),
                                      UNI::String(install.path().string())));
    }
    void Install(const std::string& file) { WriteFileText(install / file, "installed " + file); }
    fs::path CacheFile() const { return cacheDir / Orvane::CACHE_FILE; }

    testsupport::TempDir cacheDir;
    testsupport::TempDir install;
    // Declared last, so it is destroyed before the two folder objects whose paths it was given.
    OrvBasemapsCache cache;
};

TEST_F(BasemapsCache, UpToDateNeedsTheDateAndEveryFileInTheInstallationFolder) {
    Install("A.qz2");
    Install("A.bp");
    // Update stores the entry and saves the file at once. It does not ask whether the listed files
    // are installed; other tests here record files that never exist on disk.
    ASSERT_TRUE(cache.Update(Basemap("A.zip", Day(2023, 1, 1), {"A.qz2", "A.bp"})));
    ASSERT_TRUE(cache.Update(Basemap("Empty.zip", Day(2030, 1, 1))));
    struct Case {
        const char* what;
        OrvBasemapInfo offered;
        bool upToDate;
    };
    // The cached date must not be earlier than the offered one. A.zip is cached at 2023-01-01, so
    // offers of that day or of 2022-12-31 are covered and 2023-01-02 is not. Empty.zip is cached
    // at 2030 and offered at 2000, so its refusal can only come from the empty file list.
    const Case cases[] = {
        {"same date", Basemap("A.zip", Day(2023, 1, 1)), true},
        {"older offer", Basemap("A.zip", Day(2022, 12, 31)), true},
        {"newer offer", Basemap("A.zip", Day(2023, 1, 2)), false},
        {"empty file list, whatever the date", Basemap("Empty.zip", Day(2000, 1, 1)), false},
        {"not cached", Basemap("B.zip", Day(2000, 1, 1)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cache.IsResourceUpToDate(c.offered), c.upToDate) << c.what;
    }

    // One file gone: the basemap is offered for download again.
    fs::remove(install / "A.bp");
    // A.zip is offered with its cached date, so only the state of A.bp decides whether it stays in
    // this list. B.zip stays throughout because it was never cached.
    std::vector<OrvBasemapInfo> offered = {Basemap("A.zip", Day(2023, 1, 1)),
                                           Basemap("B.zip", Day(2023, 1, 1))};
    fs::create_directories(install / "A.bp");  // a folder is no installed file
    // The result is true although nothing was filtered out, so it does not tell whether the list
    // changed; the size has to be checked.
    EXPECT_TRUE(cache.FilterUpToDateResources(offered));
    ASSERT_EQ(offered.size(), 2u);
    // The folder has to go first, as a file cannot be written under a name that a folder holds.
    fs::remove(install / "A.bp");
    Install("A.bp");
    EXPECT_TRUE(cache.FilterUpToDateResources(offered));
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].mName.toUtf8(), "B.zip");

    // An empty list counts as fully present, so the refusal of Empty.zip above has to come from a
    // separate check on the list.
    EXPECT_TRUE(
        OrvBasemapsCache::AreAllFilesPresentInPath({}, UNI::String(Folder(install.path()))));
}

TEST_F(BasemapsCache, CompareModesPickTheirSide) {
    testsupport::TempDir cardDir;
    {
        OrvBasemapsCache writer;
        // The result is ignored on purpose: no file exists yet, so it would be false, as in SetUp.
        // Each Update then writes the file that the card cache reads below.
        writer.Initialize(UNI::String(cardDir.path().string()),
                          UNI::String(cardDir.path().string()));
        ASSERT_TRUE(writer.Update(Basemap("A", Day(2023, 1, 1), {"a.qz2"})));
        ASSERT_TRUE(writer.Update(Basemap("B", Day(2023, 1, 1), {"b.qz2"})));
        ASSERT_TRUE(writer.Update(Basemap("C", Day(2022, 1, 1), {"c.qz2"})));
    }
    // Against the card, A is one day newer here, B has the same date, and C is missing. That gives
    // one entry for each outcome a comparison can have.
    ASSERT_TRUE(cache.Update(Basemap("A", Day(2023, 1, 2), {"device-a.qz2"})));
    ASSERT_TRUE(cache.Update(Basemap("B", Day(2023, 1, 1), {"device-b.qz2"})));
    OrvBasemapsCache card;
    ASSERT_TRUE(card.Initialize(UNI::String(cardDir.path().string()),
                                UNI::String(cardDir.path().string()),
                                OrvBasemapsCache::Ownership::kCompareOnly));
    struct Case {
        int mode;
        std::map<std::string, std::string> expected;
        std::string fileOfB;  // whose entry B comes from, when present
    };
    // Mode 2 yields what this cache has newer or alone, mode 1 what the other has newer or alone,
    // and mode 0 the union with the newer entry of each name. B has equal dates, so it appears in
    // neither one-sided result.
    const Case cases[] = {
        {2, {{"A", "2023-01-02T00:00:00Z"}}, ""},
        {7, {{"A", "2023-01-02T00:00:00Z"}}, ""},  // any other mode acts as 2
        {1, {{"C", "2022-01-01T00:00:00Z"}}, ""},
        {0,
         {{"A", "2023-01-02T00:00:00Z"},
          {"B", "2023-01-01T00:00:00Z"},
          {"C", "2022-01-01T00:00:00Z"}},
         "b.qz2"},  // equal dates keep the other's entry
    };
    for (const Case& c : cases) {
        // The leftover entry shows that Compare empties the result before filling it; otherwise
        // "stale" would turn up in every mode.
        std::map<UNI::String, OrvBasemapInfo> result{
            {UNI::String("stale"), Basemap("stale", Day(2000, 1, 1))}};
        EXPECT_TRUE(cache.Compare(card, result, c.mode));
        EXPECT_EQ(Dated(result), c.expected) << "mode " << c.mode;
        // The guard is needed because operator[] would insert an empty B in the one-sided modes,
        // and at(0) would then throw.
        if (!c.fileOfB.empty()) {
            EXPECT_EQ(result[UNI::String("B")].mFiles.at(0).toUtf8(), c.fileOfB);
            EXPECT_EQ(result[UNI::String("A")].mFiles.at(0).toUtf8(), "device-a.qz2");
        }
    }
}

TEST_F(BasemapsCache, TheFileHoldsNamesDatesAndFilesAndReadsBack) {
    // The single-digit month, day, hour, minute and second check the zero padding: 9, 7, 3 must
    // come out as 09:07:03.
    OrvBasemapInfo world =
        Basemap("World.zip", DateTime(2024, 3, 5, 9, 7, 3, 0), {"World.qz2", "World.bp"});
    world.mSize = 1234;
    world.mIsEmbedded = true;
    ASSERT_TRUE(cache.Update(world));
    // Added after World.zip but sorted before it, so the order in the file cannot be mere
    // insertion order.
    ASSERT_TRUE(cache.Update(Basemap("Alps.zip", Day(2021, 5, 5), {"Alps.qz4"})));

    const std::string text = ReadFileText(CacheFile());
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"), std::string::npos) << text;
    EXPECT_NE(text.find("last_update=\"2024-03-05T09:07:03Z\""), std::string::npos) << text;
    // In name order, the files in theirs; no size and no embedded flag.
    EXPECT_LT(text.find("Alps.zip"), text.find("World.zip"));
    // Sorting would put World.bp first, so this proves that a basemap's files keep the order they
    // were given in.
    EXPECT_LT(text.find("\"World.qz2\""), text.find("\"World.bp\""));
    EXPECT_EQ(text.find("1234"), std::string::npos);
    EXPECT_FALSE(fs::exists(CacheFile().string() + "_tmp"));
    // An independent parser judges whether the file is well-formed; --noout suppresses the
    // document, leaving just messages and the exit code.
    const auto lint =
        testsupport::RunProgram({"/usr/bin/xmllint", "--noout", CacheFile().string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output;

    OrvBasemapsCache reread;
    ASSERT_TRUE(reread.Initialize(UNI::String(cacheDir.path().string()),
                                  UNI::String(install.path().string())));
    std::map<UNI::String, OrvBasemapInfo> all;
    OrvBasemapsCache empty;
    // Comparing in mode 2 against a cache that was never initialized returns every entry, which
    // serves as a way to list the whole content.
    reread.Compare(empty, all, 2);
    ASSERT_EQ(all.size(), 2u);
    const OrvBasemapInfo& read = all[UNI::String("World.zip")];
    EXPECT_EQ(read.mLastUpdate, world.mLastUpdate);
    EXPECT_EQ(read.mFiles, world.mFiles);
    EXPECT_EQ(read.mSize, OrvBasemapInfo::kUnknownSize);
    EXPECT_EQ(read.mResourceType, Orvane::OrvDownloadedResourceInfo::kBasemap);
    EXPECT_FALSE(read.mIsEmbedded);

    // An update keeps the embedded flag of the cached entry.
    DateTime date;
    // The lookup goes by name alone and hands the cached date back through the second argument. No
    // file is installed in this test, so being present means being in the cache, not on disk.
    EXPECT_TRUE(cache.IsResourcePresent(UNI::String("World.zip"), date));
    EXPECT_EQ(date, world.mLastUpdate);
    EXPECT_FALSE(cache.IsResourcePresent(UNI::String("Nowhere.zip"), date));
}

// Assembled by hand: what a file may hold that the writer never writes.
TEST_F(BasemapsCache, LoadingDropsIncompleteResourcesAndKeepsTheFirstOfAName) {
    // A resource needs a name and a full date with time: "2023-01-01" alone is dropped just like
    // "yesterday". A file element without a name is skipped without costing A.zip its other two
    // files. The second A.zip loses although its date is six years newer, since position decides
    // and not date.
    WriteFileText(CacheFile(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<root>\n"
                  "<resource name=\"A.zip\" last_update=\"2023-01-01T00:00:00Z\">"
                  "<file name=\"a1.qz2\"/><file/><file name=\"a2.bp\"/></resource>\n"
                  "<resource name=\"A.zip\" last_update=\"2029-01-01T00:00:00Z\"><file "
                  "name=\"x\"/></resource>\n"
                  "<resource last_update=\"2023-01-01T00:00:00Z\"/>\n"
                  "<resource name=\"NoDate.zip\"/>\n"
                  "<resource name=\"DateOnly.zip\" last_update=\"2023-01-01\"/>\n"
                  "<resource name=\"Junk.zip\" last_update=\"yesterday\"/>\n"
                  "<other name=\"O.zip\" last_update=\"2023-01-01T00:00:00Z\"/>\n"
                  "</root>\n");
    ASSERT_TRUE(cache.LoadFromXML());
    std::map<UNI::String, OrvBasemapInfo> all;
    OrvBasemapsCache empty;
    cache.Compare(empty, all, 2);
    EXPECT_EQ(Dated(all), (std::map<std::string, std::string>{{"A.zip", "2023-01-01T00:00:00Z"}}));
    EXPECT_EQ(all[UNI::String("A.zip")].mFiles,
              (std::vector<UNI::String>{UNI::String("a1.qz2"), UNI::String("a2.bp")}));

    // A document without "root" is an empty cache, and still parsed.
    WriteFileText(CacheFile(), "<?xml version=\"1.0\" ?><other/>");
    // A load replaces what was held before, so A.zip from the first document is gone. The file
    // stays on disk because it parsed.
    EXPECT_TRUE(cache.LoadFromXML());
    cache.Compare(empty, all, 2);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(fs::exists(CacheFile()));
}

TEST_F(BasemapsCache, AnUnparsableFileIsDeletedOnlyByItsOwner) {
    for (const auto ownership :
         {OrvBasemapsCache::Ownership::kCompareOnly, OrvBasemapsCache::Ownership::kOwnsFolder}) {
        // Written anew in each round, because the owner's round deletes it. The text breaks off
        // inside a tag, so parsing must fail.
        WriteFileText(CacheFile(), "<root><resource name=\"A\"");
        OrvBasemapsCache opened;
        EXPECT_FALSE(opened.Initialize(UNI::String(cacheDir.path().string()),
                                       UNI::String(install.path().string()), ownership));
        const bool owner = ownership == OrvBasemapsCache::Ownership::kOwnsFolder;
        EXPECT_EQ(fs::exists(CacheFile()), !owner);
    }
    // The owner's next update writes a sound file.
    ASSERT_TRUE(cache.Update(Basemap("A.zip", Day(2023, 1, 1), {"a.qz2"})));
    OrvBasemapsCache reread;
    EXPECT_TRUE(reread.Initialize(UNI::String(cacheDir.path().string()),
                                  UNI::String(install.path().string())));
}

TEST_F(BasemapsCache, AFailedSaveIsRepeatedByTheNextOne) {
    const fs::path missing = cacheDir / "not-yet";
    OrvBasemapsCache later;
    EXPECT_FALSE(
        later.Initialize(UNI::String(missing.string()), UNI::String(install.path().string())));
    // The save fails because the folder does not exist, and it is not created. The entry
    // nevertheless stays in memory as unsaved, which is what the SaveOnDisk call below relies on.
    EXPECT_FALSE(later.Update(Basemap("A.zip", Day(2023, 1, 1), {"a.qz2"})));
    EXPECT_FALSE(fs::exists(missing));
    fs::create_directories(missing);
    EXPECT_TRUE(later.SaveOnDisk());
    EXPECT_NE(ReadFileText(missing / Orvane::CACHE_FILE).find("A.zip"), std::string::npos);

    // Nothing changed since: nothing is written.
    fs::remove(missing / Orvane::CACHE_FILE);
    EXPECT_TRUE(later.SaveOnDisk());
    EXPECT_FALSE(fs::exists(missing / Orvane::CACHE_FILE));

    // Without a folder nothing loads or saves.
    OrvBasemapsCache unset;
    EXPECT_FALSE(unset.LoadFromXML());
    EXPECT_FALSE(unset.Update(Basemap("A.zip", Day(2023, 1, 1), {"a.qz2"})));

    // A card's cache never writes.
    OrvBasemapsCache card;
    card.Initialize(UNI::String(missing.string()), UNI::String(missing.string()),
                    OrvBasemapsCache::Ownership::kCompareOnly);
    // The folder exists and could be written to, so the refusal comes from the compare-only
    // ownership and not from a failed write.
    EXPECT_FALSE(card.Update(Basemap("B.zip", Day(2023, 1, 1), {"b.qz2"})));
    EXPECT_FALSE(fs::exists(missing / Orvane::CACHE_FILE));
}

}  // namespace orv_basemaps_cache_test
