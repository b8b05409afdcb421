// Path resolution, names and the mount options text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/storage/ufs/tests/ufs_core_test_support.h"

namespace {

using ufs_test::CoreFixture;

// --- mount options ------------------------------------------------------------

struct Option {
    // The result of one parser call: 1 when an option was read and 0 at the end of the text.
    int32_t rc;
    std::string key;
    std::string value;
};

// Calls the parser until it returns 0 or less and keeps that last result as well. A text with two
// options therefore gives three entries, and back() tells how parsing ended. The buffer sizes can
// be reduced to provoke keys or values that are too long.
std::vector<Option> parse_all(const char* text, uint32_t key_size = 20, uint32_t value_size = 64) {
    std::vector<Option> out;
    const char* cursor = text;
    // Both buffers start zeroed and are read back as C strings after each call, including the
    // final one, so the parser has to leave them terminated.
    std::vector<char> key(key_size);
    std::vector<char> value(value_size);
    // The limit of ten calls stops the loop should the parser fail to advance the cursor.
    for (int i = 0; i < 10; ++i) {
        const int32_t rc =
            ufs_parse_mount_opts(&cursor, key.data(), key_size, value.data(), value_size);
        out.push_back({rc, key.data(), value.data()});
        if (rc <= 0) {
            break;
        }
    }
    return out;
}

TEST(UfsMountOpts, EscapesSeparatorsAndDropsExtraEquals) {
    // The parser sees one backslash before the first semicolon, which makes that semicolon part of
    // the value. The second one separates the options.
    const auto opts = parse_all("root=/a\\;b;k=1");
    ASSERT_EQ(opts.size(), 3u);
    EXPECT_EQ(opts[0].rc, 1);
    EXPECT_EQ(opts[0].key, "root");
    EXPECT_EQ(opts[0].value, "/a;b");
    EXPECT_EQ(opts[1].rc, 1);
    EXPECT_EQ(opts[1].key, "k");
    EXPECT_EQ(opts[1].value, "1");
    EXPECT_EQ(opts[2].rc, 0);

    // The first "=" of an option ends the key and a later unescaped one is dropped, so "a=b=c"
    // gives "bc". An option without "=" has an empty value. The escaped "=" stays in the key "=x",
    // and a doubled backslash becomes a single one.
    const auto more = parse_all("a=b=c;flag;\\=x=\\\\");
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[0].value, "bc");
    EXPECT_EQ(more[1].key, "flag");
    EXPECT_EQ(more[1].value, "");
    EXPECT_EQ(more[2].key, "=x");
    EXPECT_EQ(more[2].value, "\\");
}

TEST(UfsMountOpts, MalformedEscapesEndTheOptions) {
    struct Case {
        const char* text;
    };
    const Case cases[] = {{"a\\x=1"}, {"root=/a\\"}, {"k=1;a\\b"}};
    for (const Case& c : cases) {
        const auto opts = parse_all(c.text);
        // A backslash before an ordinary character or at the end of the text finishes the parsing
        // with 0, the same result as a normal end.
        EXPECT_EQ(opts.back().rc, 0) << c.text;
        for (const Option& o : opts) {
            EXPECT_NE(o.key, "a\\x") << c.text;
        }
    }
    const char* cursor = "";
    // Null buffers of size 0 are passed, so an empty text and a null cursor must both be answered
    // without writing to them.
    EXPECT_EQ(ufs_parse_mount_opts(&cursor, nullptr, 0, nullptr, 0), 0);
    cursor = nullptr;
    EXPECT_EQ(ufs_parse_mount_opts(&cursor, nullptr, 0, nullptr, 0), 0);
}

TEST(UfsMountOpts, TooLongKeyOrValueIsRefusedNotTruncated) {
    // "root=/data/longfolder" with a 10-byte value buffer must not become
    // "/data/lon", which would name another folder.
    const auto value = parse_all("root=/data/longfolder", 20, 10);
    EXPECT_EQ(value[0].rc, UFS_ERR_BAD_PARAMS);
    // "/data/lon" has 9 characters and fills the 10-byte buffer exactly, together with its
    // terminator.
    const auto fits = parse_all("root=/data/lon", 20, 10);
    EXPECT_EQ(fits[0].rc, 1);
    EXPECT_EQ(fits[0].value, "/data/lon");
    // The key has 13 characters and its buffer 5 bytes, so the same rule is checked for keys.
    const auto key = parse_all("rootdirectory=/x", 5, 10);
    EXPECT_EQ(key[0].rc, UFS_ERR_BAD_PARAMS);
    // A multi-byte character that does not fit whole is refused as well.
    const auto utf8 = parse_all("k=ab\xC3\xA9", 20, 4);
    // Two letters, a two-byte character and the terminator need 5 bytes, but the buffer has 4.
    // Cutting at the limit would keep half of the character.
    EXPECT_EQ(utf8[0].rc, UFS_ERR_BAD_PARAMS);
}

// --- names --------------------------------------------------------------------

TEST(UfsNames, ValidateNameRules) {
    struct Case {
        std::string name;
        int32_t rc;
    };
    // The limit is 255 bytes, so 256 is the first length refused. Only "." and ".." are reserved,
    // while "..." is an ordinary name. A backslash is allowed because escaping belongs to paths,
    // not to names. The last two names are not valid UTF-8: one ends after a lead byte, the other
    // contains a byte that UTF-8 never uses.
    const Case cases[] = {
        {"a", 0},
        {std::string(255, 'x'), 0},
        {std::string(256, 'x'), UFS_ERR_NAME_TOO_LONG},
        {"", UFS_ERR_INVALID_NAME},
        {".", UFS_ERR_INVALID_NAME},
        {"..", UFS_ERR_INVALID_NAME},
        {"...", 0},
        {"a/b", UFS_ERR_INVALID_NAME},
        {"/b", UFS_ERR_INVALID_NAME},
        {"../b", UFS_ERR_INVALID_NAME},
        {"a\\b", 0},
        {"caf\xC3\xA9", 0},
        {"bad\xC3", UFS_ERR_INVALID_NAME},
        {"bad\xFF", UFS_ERR_INVALID_NAME},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ufs_validate_name(c.name.c_str()), c.rc) << c.name;
    }
    EXPECT_EQ(ufs_validate_name(nullptr), UFS_ERR_INVALID_NAME);
}

// --- resolution ---------------------------------------------------------------

class UfsPath : public CoreFixture {};

// Does not call mount_root, so even "/" has nothing to resolve to.
TEST_F(UfsPath, WithoutRootEveryPathIsInvalid) {
    ufs_inode* inode = nullptr;
    EXPECT_EQ(ufs_path_lookup("/", 0, &inode), UFS_ERR_INVALID_PATH);
    EXPECT_EQ(inode, nullptr);
}

TEST_F(UfsPath, MakeCreatesEveryLevelAndFindsThemAgain) {
    mount_root();
    ufs_inode* z = nullptr;
    ASSERT_EQ(ufs_path_make("/x/y/z", &z), 0);
    EXPECT_EQ(ufs_inode_type_get(z), UFS_ATTR_DIR);
    char* path = nullptr;
    // The path is returned in allocated memory, which the caller releases with std::free.
    ASSERT_EQ(ufs_path_get(z, &path), 0);
    EXPECT_STREQ(path, "/x/y/z");
    std::free(path);
    ufs_inode* again = nullptr;
    // Making a path that already exists succeeds and returns the same inode. It also confirms
    // nothing new, so the count below stays at 3, one each for x, y and z.
    ASSERT_EQ(ufs_path_make("/x/y/z", &again), 0);
    EXPECT_EQ(again, z);
    ufs_inode_ref_dec(again);
    ufs_inode_ref_dec(z);
    // Every created directory was confirmed to the driver.
    EXPECT_EQ(ufs_test::counters().create_confirm.load(), 3);
}

TEST_F(UfsPath, ResolutionErrors) {
    mount_root();
    ASSERT_EQ(make("/a/b"), 0);
    // Two levels of escaping apply: the C++ literal yields two backslashes in the path, and the
    // path parser turns those into one in the name.
    ASSERT_EQ(make("/a/\\\\b"), 0);  // the entry named "\b" inside a
    ASSERT_EQ(create_file("/a", "f"), 0);
    const std::string long_name(256, 'n');
    const std::string ok_name(255, 'n');
    ASSERT_EQ(make(("/a/" + ok_name).c_str()), 0);
    struct Case {
        std::string path;
        int32_t rc;
    };
    // Repeated slashes count as one, and "/a/./b/.." leads back to a. A slash after the file f
    // demands a directory, so it fails just like a name below f. At the root, ".." has nowhere to
    // go and is refused.
    const Case cases[] = {
        {"/a/\\\\b", 0},
        // A name never holds a separator: an escaped "/" is refused whole.
        {"/a/\\/b", UFS_ERR_INVALID_PATH},
        {"/a/..\\/b", UFS_ERR_INVALID_PATH},
        {"/\\/a", UFS_ERR_INVALID_PATH},
        {"/a\\x", UFS_ERR_INVALID_PATH},
        {"/a\\", UFS_ERR_INVALID_PATH},
        {"/a/" + long_name, UFS_ERR_NAME_TOO_LONG},
        {"/a/" + ok_name, 0},
        {"/..", UFS_ERR_INVALID_PATH},
        {"", UFS_ERR_INVALID_PATH},
        {"a/b", UFS_ERR_INVALID_PATH},
        {"/missing", UFS_ERR_FILE_NOT_FOUND},
        {"/a/f/", UFS_ERR_INVALID_PATH},
        {"/a/f/g", UFS_ERR_INVALID_PATH},
        {"//a//b//", 0},
        {"/a/./b/..", 0},
    };
    for (const Case& c : cases) {
        ufs_inode* inode = nullptr;
        EXPECT_EQ(ufs_path_lookup(c.path.c_str(), 0, &inode), c.rc) << c.path;
        // The out argument must be set exactly when the lookup succeeds.
        EXPECT_EQ(inode == nullptr, c.rc != 0) << c.path;
        // Runs for the failing cases too, where inode is null.
        ufs_inode_ref_dec(inode);
    }
    EXPECT_EQ(ufs_path_lookup(nullptr, 0, nullptr), UFS_ERR_BAD_PARAMS);
}

TEST_F(UfsPath, ParentLookupStopsBeforeTheLastName) {
    mount_root();
    ASSERT_EQ(make("/a"), 0);
    char last[UFS_NAME_BUF_SIZE];
    ufs_inode* parent = nullptr;
    // The count does not move during the call below, so "/a" is found without asking the driver
    // and the last name is only copied out.
    const int lookups_before = ufs_test::counters().lookups.load();
    ASSERT_EQ(ufs_path_lookup_parent("/a/b", &parent, last), 0);
    EXPECT_STREQ(last, "b");
    EXPECT_EQ(ufs_test::counters().lookups.load(), lookups_before);  // b is not looked up
    ufs_inode* a = lookup("/a");
    EXPECT_EQ(parent, a);
    ufs_inode_ref_dec(a);
    ufs_inode_ref_dec(parent);
    // These paths do not end in a name that could be created or deleted, so there is no parent to
    // return.
    for (const char* path : {"/", "/a/.", "/a/.."}) {
        parent = nullptr;
        EXPECT_EQ(ufs_path_lookup_parent(path, &parent, last), UFS_ERR_INVALID_PATH) << path;
        EXPECT_EQ(parent, nullptr);
    }
}

// A one-component path names an entry of "/": its parent is the global root
// (the topmost root stacked on it), and only the path "/" itself has none.
TEST_F(UfsPath, ParentLookupOfAnEntryOfTheRootGivesTheRoot) {
    mount_root();
    char last[UFS_NAME_BUF_SIZE];
    // Leading double slashes and a trailing slash do not change the result: in each spelling "x"
    // is the last name and the root its parent.
    for (const char* path : {"/x", "//x", "/x/"}) {
        ufs_inode* parent = nullptr;
        ASSERT_EQ(ufs_path_lookup_parent(path, &parent, last), 0) << path;
        ufs_inode* root = ufs_root_get();
        EXPECT_EQ(parent, root) << path;
        EXPECT_STREQ(last, "x") << path;
        ufs_inode_ref_dec(root);
        ufs_inode_ref_dec(parent);
    }
    ASSERT_EQ(ufs_mount(nullptr, nullptr, ufs_test::kTestFs.id, 0, nullptr), 0);  // stacks on "/"
    // With a second root stacked, "/" resolves to the topmost one, and the parent of "/y" has to
    // be that same inode.
    ufs_inode* top = lookup("/");
    ufs_inode* parent = nullptr;
    ASSERT_EQ(ufs_path_lookup_parent("/y", &parent, last), 0);
    EXPECT_EQ(parent, top);
    EXPECT_STREQ(last, "y");
    ufs_inode_ref_dec(parent);
    ufs_inode_ref_dec(top);
    for (const char* path : {"/", "//", "/.", "/.."}) {
        parent = nullptr;
        EXPECT_EQ(ufs_path_lookup_parent(path, &parent, last), UFS_ERR_INVALID_PATH) << path;
        EXPECT_EQ(parent, nullptr) << path;
    }
}

TEST_F(UfsPath, SymbolicLinksResolveUpToFourDeep) {
    mount_root();
    ASSERT_EQ(make("/d/target"), 0);
    ufs_inode* d = lookup("/d");
    ASSERT_NE(d, nullptr);
    // l1 -> target (relative to the link's directory), l2 -> l1, ... l5 -> l4.
    ASSERT_EQ(ufs_inode_symlink(d, "l1", "target", nullptr), 0);
    // This target is absolute, while the others are relative to the directory holding the link, so
    // the chain covers both forms.
    ASSERT_EQ(ufs_inode_symlink(d, "l2", "/d/l1", nullptr), 0);
    ASSERT_EQ(ufs_inode_symlink(d, "l3", "l2", nullptr), 0);
    ASSERT_EQ(ufs_inode_symlink(d, "l4", "l3", nullptr), 0);
    ASSERT_EQ(ufs_inode_symlink(d, "l5", "l4", nullptr), 0);
    // A link to itself needs no detection of its own, as following it runs into the same limit as
    // a long chain.
    ASSERT_EQ(ufs_inode_symlink(d, "loop", "loop", nullptr), 0);
    EXPECT_EQ(ufs_inode_symlink(d, "empty", "", nullptr), UFS_ERR_BAD_PARAMS);
    ufs_inode* target = lookup("/d/target");
    // Follows l4, l3, l2 and l1 to the target, which is exactly four links. Starting at l5 takes
    // five and is refused.
    ufs_inode* via4 = lookup("/d/l4");
    EXPECT_EQ(via4, target);
    ufs_inode* inode = nullptr;
    EXPECT_EQ(ufs_path_lookup("/d/l5", 0, &inode), UFS_ERR_TOO_MANY_SYMLINKS);
    EXPECT_EQ(ufs_path_lookup("/d/loop", 0, &inode), UFS_ERR_TOO_MANY_SYMLINKS);
    // Without following, the last link itself is found; inner links are followed.
    ASSERT_EQ(ufs_path_lookup("/d/l5", UFS_LOOKUP_NOFOLLOW, &inode), 0);
    EXPECT_EQ(ufs_inode_type_get(inode), UFS_ATTR_SYMLINK);
    ufs_inode_ref_dec(inode);
    ASSERT_EQ(make("/d/target/sub"), 0);
    ASSERT_EQ(ufs_path_lookup("/d/l1/sub", UFS_LOOKUP_NOFOLLOW, &inode), 0);
    EXPECT_EQ(ufs_inode_type_get(inode), UFS_ATTR_DIR);
    ufs_inode_ref_dec(inode);
    ufs_inode_ref_dec(via4);
    ufs_inode_ref_dec(target);
    ufs_inode_ref_dec(d);
}

TEST_F(UfsPath, DotDotLeavesAMountedPartitionThroughItsMountPoint) {
    mount_root();
    // Taken before the mount, so usr stays the directory in the root partition. After the mount
    // the path "/usr" leads to usr_root, a different inode.
    ufs_inode* usr = nullptr;
    ASSERT_EQ(ufs_path_make("/usr", &usr), 0);
    ASSERT_EQ(ufs_mount(nullptr, usr, ufs_test::kTestFs.id, 0, nullptr), 0);
    ASSERT_EQ(make("/usr/inner"), 0);
    ufs_inode* global = ufs_root_get();
    // The root of the mounted partition has no parent within it, so ".." continues from the mount
    // point and reaches the global root.
    ufs_inode* up = lookup("/usr/..");
    EXPECT_EQ(up, global);
    ufs_inode* inner = lookup("/usr/inner");
    char* path = nullptr;
    ASSERT_EQ(ufs_path_get(inner, &path), 0);
    EXPECT_STREQ(path, "/usr/inner");
    std::free(path);
    ufs_inode* usr_root = lookup("/usr");
    // The path of a mounted root is that of its mount point, so the result is "/usr" and not "/".
    ASSERT_EQ(ufs_path_get(usr_root, &path), 0);
    EXPECT_STREQ(path, "/usr");
    std::free(path);
    ASSERT_EQ(ufs_path_get(global, &path), 0);
    EXPECT_STREQ(path, "/");
    std::free(path);
    EXPECT_EQ(ufs_is_exposed(inner), 1);
    EXPECT_EQ(ufs_is_exposed(usr), 0);  // hidden by the mount
    ufs_fs_info info{};
    ASSERT_EQ(ufs_fs_info_get("/usr/inner", &info), 0);
    EXPECT_EQ(info.fs_id, ufs_test::kTestFs.id);
    ufs_fs_info root_info{};
    ASSERT_EQ(ufs_fs_info_get("/", &root_info), 0);
    // Both partitions use the same driver and therefore share an fs_id. The serial is what tells
    // them apart.
    EXPECT_NE(info.serial, root_info.serial);
    for (ufs_inode* i : {up, global, inner, usr_root, usr}) {
        ufs_inode_ref_dec(i);
    }
}

}  // namespace
