// Wildcard matching and the search of a directory for matching files.

#include "engine/storage/ufs/ufs_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace {

// Checks the wildcard matcher alone with pairs of name and pattern, then the directory search that
// applies it to the entries of an open handle. A pattern is a list of alternatives split by "|",
// compared without regard to case. The search works on the handle's position, so a second pass
// over the same directory needs a rewind.
TEST(UfsCheckMatch, PatternsAgainstNames) {
    struct Case {
        const char* name;
        const char* pattern;
        int match;
    };
    // In "**b" the second star is an ordinary character: for "a*b" the first star takes "a" and
    // the rest fits literally, while "ab" has no star to find.
    const Case kCases[] = {
        {"MAP.DAT", "*.dat", 1},
        {"MAP.DAT", "*.idx|*.dat", 1},
        {"map.dat", "?ap*", 1},
        {"map.dat", "", 1},
        {"", "", 1},
        {"map.dat", "a|", 1},  // the empty last alternative matches anything
        {"map.dat", "|a", 0},  // an empty alternative elsewhere only the empty name
        {"", "|a", 1},
        {"map.dat", "map.dat", 1},
        {"map.dat", "map.da", 0},
        {"map.da", "map.dat", 0},
        {"map.dat", "m?p.d?t", 1},
        {"map.dat", "map.dat?", 0},
        {"map.dat", "*", 1},
        {"", "*", 1},
        {"", "?", 0},
        {"abcabd", "*abd", 1},  // the first place of "a" fails, a later one fits
        {"abcabc", "*abd", 0},
        {"a.b.c", "*.c", 1},
        {"ÄRGER.txt", "ärger*", 1},  // case folds beyond ASCII
        {"ÄRGER.txt", "?rger.TXT", 1},
        {"what?", "*?", 1},  // the character after "*" is looked for literally
        {"what", "*?", 0},
        {"a*b", "**b", 1},
        {"ab", "**b", 0},
        {"x.idx", "*.dat|*.idx|*.img", 1},
        {"x.img", "*.dat|*.idx", 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ufs_check_match(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
    EXPECT_EQ(ufs_check_match("x", nullptr), 1);
    // A null name acts like an empty one: "*" accepts it and "?" finds no character to take.
    EXPECT_EQ(ufs_check_match(nullptr, "*"), 1);
    EXPECT_EQ(ufs_check_match(nullptr, "?"), 0);
}

// Trying every way to spread 250 letters over some 40 stars would not end in practical time. No
// limit is asserted; a slow matcher shows up as a test that hangs. The first pattern fails only at
// its final "b", the worst case for such retries.
TEST(UfsCheckMatch, ManyStarsStayFast) {
    const std::string name(250, 'a');
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "*a";
    EXPECT_EQ(ufs_check_match(name.c_str(), (pattern + "*b").c_str()), 0);
    EXPECT_EQ(ufs_check_match(name.c_str(), (pattern + "*a").c_str()), 1);
}

class UfsFindNextFile : public ufs_vfs_test::UfsFixture {};

TEST_F(UfsFindNextFile, ReturnsMatchingFilesButNeverDirectories) {
    // The directory's name fits "*.dat" on purpose, so only its type can keep it out of the
    // results.
    std::filesystem::create_directories(data_dir() / "q" / "dir.dat");
    for (const char* name : {"a.dat", "B.DAT", "c.idx", ".hidden.dat"})
        std::ofstream(data_dir() / "q" / name) << "x";

    const int32_t fd = UFS_opendir("/q");
    ASSERT_GE(fd, 0);
    // A set, because the platform promises no order for directory entries.
    std::set<std::string> found;
    UFS_dirent_struct entry;
    int32_t status;
    while ((status = UFS_find_next_file(fd, "*.dat", &entry)) == 0) found.insert(entry.name);
    // The loop ends on any status but 0, so this tells the normal end from an error.
    EXPECT_EQ(status, UFS_ERR_END_OF_DIR);
    EXPECT_EQ(found, (std::set<std::string>{"a.dat", "B.DAT", ".hidden.dat"}));

    // Hidden entries passed over by the attribute mask.
    ASSERT_EQ(UFS_rewinddir(fd), 0);
    found.clear();
    // The mask selects the hidden bit and the 0 after it is the value wanted there, so
    // ".hidden.dat" drops out although its name matches.
    while (UFS_find_next_file_ex(fd, "*.dat|*.idx", &entry, UFS_ATTR_HIDDEN, 0) == 0)
        found.insert(entry.name);
    EXPECT_EQ(found, (std::set<std::string>{"a.dat", "B.DAT", "c.idx"}));
    EXPECT_EQ(UFS_closedir(fd), 0);

    EXPECT_EQ(UFS_find_next_file(12345, "*", &entry), UFS_ERR_INVALID_HANDLE);
}

}  // namespace
