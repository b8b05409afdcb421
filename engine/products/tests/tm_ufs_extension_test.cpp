/*
 * Checks the static helpers of UfsExtension, first on plain path text and then on real files. The
 * text tests walk tables of inputs and expected answers, so a new edge case is one more row. The
 * file tests write through std::filesystem below the fixture's data folder and then reach the same
 * files through UFS paths that start with a slash. The removal tests open the folder handle
 * themselves, lend it to the delete call and close it afterwards.
 */
#include "engine/products/tm_ufs_extension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/ufs_fixture.h"

namespace {

using Velmarsh::TileManager::Internal::UfsExtension;

TEST(UfsExtensionTest, ExtensionsCompareTheLastOneWithoutRegardToCase) {
    struct Case {
        const char* path;
        const char* extension;
        bool matches;
    };
    // Only the text from the last dot counts, and it must match in full: "T1F.G1.part" has the
    // extension ".part", so ".G1" fails, and ".im" does not match ".img" although it is a prefix
    // of it.
    const Case kCases[] = {
        {"/maps/Keldra/T1F.g1", ".G1", true},
        {"/maps/Keldra/T1F.G1", ".g1", true},
        {"/maps/Keldra/T1F.G1.part", ".G1", false},
        {"/maps/gmapsupp.img", ".img", true},
        {"/maps/gmapsupp.img", ".im", false},
        // Without a dot the whole path stands for the extension.
        {"G1", ".G1", true},
        {"/a/G1", ".G1", false},
        {"", ".G1", false},
        {"", ".", false},
        // A trailing dot leaves an empty extension: only "." matches it.
        {"name.", ".", true},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(UfsExtension::CheckFileExtension(UNI::String(c.path), UNI::String(c.extension)),
                  c.matches)
            << c.path << " against " << c.extension;
    }
    // The list overload is true as soon as one entry matches, again in either case.
    const std::vector<UNI::String> images = {UNI::String(".img"), UNI::String(".G1")};
    EXPECT_TRUE(UfsExtension::CheckFileExtension(UNI::String("/a/b.g1"), images));
    EXPECT_TRUE(UfsExtension::CheckFileExtension(UNI::String("/a/b.IMG"), images));
    EXPECT_FALSE(UfsExtension::CheckFileExtension(UNI::String("/a/b.daz"), images));
    // An empty list matches nothing; it does not mean "no filter".
    EXPECT_FALSE(
        UfsExtension::CheckFileExtension(UNI::String("/a/b.g1"), std::vector<UNI::String>{}));
}

TEST(UfsExtensionTest, NameEndingsAreExactAndNeedASuffix) {
    struct Case {
        const char* name;
        const char* suffix;
        bool ends;
    };
    // An empty suffix is refused even for an empty name. "art" is shorter than "_part" and must
    // give false, while a name that equals the suffix counts as ending with it.
    const Case kCases[] = {
        {"T1F.DAZ_part", "_part", true}, {"T1F.DAZ_part", "_PART", false},
        {"T1F.DAZ", "", false},          {"", "", false},
        {"art", "_part", false},         {"_part", "_part", true},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(UfsExtension::DoesFileNameEndWith(UNI::String(c.name), UNI::String(c.suffix)),
                  c.ends)
            << c.name << " / " << c.suffix;
    }
}

TEST(UfsExtensionTest, NamesAndFoldersOfAPath) {
    EXPECT_EQ(UfsExtension::GetLastFileExtension(UNI::String("/a/T1.tar.gz")), ".gz");
    // No dot gives an empty extension here, unlike CheckFileExtension, which falls back to the
    // whole path.
    EXPECT_EQ(UfsExtension::GetLastFileExtension(UNI::String("/a/gmapsupp")), "");
    EXPECT_EQ(UfsExtension::GetLastFileExtension(UNI::String("name.")), ".");
    EXPECT_EQ(UfsExtension::GetBaseFileName(UNI::String("/Keldra/Charts/T1F.DAZ")), "T1F.DAZ");
    EXPECT_EQ(UfsExtension::GetDirectoryName(UNI::String("/Keldra/Charts/T1F.DAZ")),
              "/Keldra/Charts");
    // A bare name lies in the current folder, written ".", not in an empty one.
    EXPECT_EQ(UfsExtension::GetDirectoryName(UNI::String("T1F.DAZ")), ".");
}

class UfsExtensionFilesTest : public testsupport::UfsFixture {
protected:
    // The parents are made first because an output stream does not create folders. The temporary
    // stream closes at the end of the statement, so no open handle is left to block a later
    // removal.
    void Write(const std::string& relative) {
        std::filesystem::create_directories((data_dir() / relative).parent_path());
        std::ofstream(data_dir() / relative) << "x";
    }
    bool Exists(const std::string& relative) {
        return std::filesystem::exists(data_dir() / relative);
    }
};

TEST_F(UfsExtensionFilesTest, TheFolderOfAPathIsMadeWithItsParents) {
    EXPECT_TRUE(UfsExtension::CheckFullPath(UNI::String("/Keldra/Charts/A/manifest.db")));
    EXPECT_TRUE(std::filesystem::is_directory(data_dir() / "Keldra" / "Charts" / "A"));
    // The part after the last slash is taken as a file name and is not created.
    EXPECT_FALSE(Exists("Keldra/Charts/A/manifest.db"));
    // A folder that is there already is no failure.
    EXPECT_TRUE(UfsExtension::CheckFullPath(UNI::String("/Keldra/Charts/A/other.db")));
    // A file where a folder should be is.
    Write("blocked");
    // "blocked" is a regular file, so "inner" cannot be made below it and the call has to report
    // that.
    EXPECT_FALSE(UfsExtension::CheckFullPath(UNI::String("/blocked/inner/manifest.db")));
}

TEST_F(UfsExtensionFilesTest, MatchingFilesAreRemovedAndEachIsReported) {
    // "T6.daz_PART" is among the expected removals: the pattern ignores case, whereas
    // DoesFileNameEndWith does not.
    for (const char* name : {"T1.DAZ_part", "T5.DAZ_part", "T6.daz_PART", "T1.DAZ", "keep.txt"}) {
        Write(std::string("tiles/") + name);
    }
    std::filesystem::create_directories(data_dir() / "tiles" / "sub.DAZ_part");
    const int32_t folder = UFS_opendir("/tiles");
    ASSERT_GE(folder, 0);
    std::vector<std::string> removed;
    EXPECT_TRUE(UfsExtension::DeleteFilesByPatternWatched(
        folder, UNI::String("/tiles"), UNI::String("*_part"),
        [&removed](const UNI::String& path) { removed.emplace_back(path.cString()); }));
    UFS_closedir(folder);
    // The order in which a folder lists its entries is not fixed, so the reports are sorted before
    // the comparison.
    std::sort(removed.begin(), removed.end());
    const std::vector<std::string> expected = {"/tiles/T1.DAZ_part", "/tiles/T5.DAZ_part",
                                               "/tiles/T6.daz_PART"};
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(Exists("tiles/T1.DAZ"));
    EXPECT_TRUE(Exists("tiles/keep.txt"));
    EXPECT_TRUE(Exists("tiles/sub.DAZ_part"));  // folders are not files of the search
    EXPECT_FALSE(Exists("tiles/T1.DAZ_part"));
}

TEST_F(UfsExtensionFilesTest, AFileThatCannotBeRemovedStopsTheWalkWithFalse) {
    Write("tiles/T1.DAZ_part");
    // The file is held open on purpose, which makes its removal fail.
    const int32_t open = UFS_open("/tiles/T1.DAZ_part", UFS_O_READ);
    ASSERT_GE(open, 0);
    const int32_t folder = UFS_opendir("/tiles");
    ASSERT_GE(folder, 0);
    int reports = 0;
    EXPECT_FALSE(UfsExtension::DeleteFilesByPatternWatched(
        folder, UNI::String("/tiles"), UNI::String("*_part"),
        [&reports](const UNI::String&) { ++reports; }));
    // A file that stayed in place must not be reported as removed.
    EXPECT_EQ(reports, 0);
    UFS_close(open);
    // The failed walk has already moved through the folder, so the handle goes back to the start
    // before it is used again.
    UFS_rewinddir(folder);
    // Without the open file in the way, the plain variant removes it.
    EXPECT_TRUE(
        UfsExtension::DeleteFilesByPattern(folder, UNI::String("/tiles"), UNI::String("*_part")));
    UFS_closedir(folder);
    EXPECT_FALSE(Exists("tiles/T1.DAZ_part"));
}

TEST_F(UfsExtensionFilesTest, AFolderWithoutMatchesIsAnEmptySuccess) {
    Write("tiles/T1.DAZ");
    const int32_t folder = UFS_opendir("/tiles");
    ASSERT_GE(folder, 0);
    // True means that nothing failed, not that something was removed.
    EXPECT_TRUE(
        UfsExtension::DeleteFilesByPattern(folder, UNI::String("/tiles"), UNI::String("*_part")));
    UFS_closedir(folder);
    EXPECT_TRUE(Exists("tiles/T1.DAZ"));
}

}  // namespace
