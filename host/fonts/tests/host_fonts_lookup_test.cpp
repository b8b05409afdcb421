#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/fonts/host_font_lookup.h"
#include "host/fonts/host_user_temp_folder.h"
#include "tests/support/temp_dir.h"

// fontconfig 2.14 loses a few hundred bytes while it loads its configuration
// (a plain FcInit and match in an empty program shows it too); that is its
// leak, not ours, so the leak checker is told to pass over it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using host::FindFontByPostScriptName;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t Tag(const char (&text)[5]) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) |
           (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

TEST(HostFontLookup, DejaVuNames_AreFoundAsInstalled) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"DejaVuSans", "DejaVuSans.ttf"},
        {"DejaVuSans-Bold", "DejaVuSans-Bold.ttf"},
        {"DejaVuSansMono", "DejaVuSansMono.ttf"},
        {"DejaVuSerif", "DejaVuSerif.ttf"},
    };
    for (const auto& c : cases) {
        const auto face = FindFontByPostScriptName(c.name);
        ASSERT_TRUE(face.has_value()) << c.name;
        EXPECT_EQ(FileName(face->path), c.file) << c.name;
        EXPECT_EQ(face->faceIndex, 0) << c.name;
        EXPECT_EQ(face->postScriptName, c.name);
    }
}

TEST(HostFontLookup, PlatformNames_MapOntoDejaVu) {
    struct Case {
        const char* name;
        bool bold;
    };
    const Case cases[] = {
        {"ArialMT", false},
        {"Arial", false},
        {"Arial-BoldMT", true},
        {"HelveticaNeue", false},
        {"HelveticaNeue-Bold", true},
        {"Helvetica-Bold", true},
        {"HelveticaNeue-CondensedBold", true},
        {"HelveticaNeue-CondensedBlack", true},
    };
    for (const auto& c : cases) {
        const auto face = FindFontByPostScriptName(c.name);
        ASSERT_TRUE(face.has_value()) << c.name;
        EXPECT_EQ(face->postScriptName.rfind("DejaVuSans", 0), 0u)
            << c.name << " gave " << face->postScriptName;
        EXPECT_EQ(face->postScriptName.find("Bold") != std::string::npos, c.bold) << c.name;
        EXPECT_TRUE(fs::exists(face->path)) << c.name;
    }
    EXPECT_EQ(FindFontByPostScriptName("ArialMT")->path,
              FindFontByPostScriptName("DejaVuSans")->path);
    EXPECT_EQ(FindFontByPostScriptName("Arial-BoldMT")->path,
              FindFontByPostScriptName("DejaVuSans-Bold")->path);
}

TEST(HostFontLookup, UnknownNames_AreNotGuessed) {
    EXPECT_FALSE(FindFontByPostScriptName("NoSuchFont-Regular").has_value());
    EXPECT_FALSE(FindFontByPostScriptName("").has_value());
    EXPECT_FALSE(FindFontByPostScriptName(std::string("ArialMT\0x", 9)).has_value());
}

TEST(HostFontTables, InstalledFace_GivesItsTablesInDirectoryOrder) {
    const auto face = FindFontByPostScriptName("ArialMT");
    ASSERT_TRUE(face.has_value());
    const auto tables = host::ReadFontTables(*face);
    ASSERT_TRUE(tables.has_value());
    auto find = [&](std::uint32_t tag) {
        return std::find_if(tables->begin(), tables->end(),
                            [&](const host::FontTable& t) { return t.tag == tag; });
    };
    ASSERT_NE(find(Tag("head")), tables->end());
    ASSERT_NE(find(Tag("cmap")), tables->end());
    ASSERT_NE(find(Tag("glyf")), tables->end());
    const auto& head = find(Tag("head"))->bytes;
    ASSERT_EQ(head.size(), 54u);
    EXPECT_EQ(Bytes(head.begin() + 12, head.begin() + 16), (Bytes{0x5F, 0x0F, 0x3C, 0xF5}))
        << "the magic number";
    EXPECT_TRUE(std::is_sorted(tables->begin(), tables->end(), [](const auto& a, const auto& b) {
        return a.tag < b.tag;
    })) << "TrueType files list their tables by tag";
}

// A font file of our own: a directory of two tables, optionally inside a
// collection.
Bytes TwoTableFont() {
    Bytes f = {0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0, 32, 0, 1, 0, 0};
    auto record = [&](const char* tag, std::uint32_t offset, std::uint32_t length) {
        f.insert(f.end(), tag, tag + 4);
        f.insert(f.end(), {0, 0, 0, 0});
        for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<std::uint8_t>(offset >> s));
        for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<std::uint8_t>(length >> s));
    };
    record("abcd", 44, 3);
    record("wxyz", 48, 4);
    f.insert(f.end(), {1, 2, 3, 0, 9, 8, 7, 6});
    return f;
}

TEST(HostFontTables, Parser_ReadsPlainFilesAndCollectionsAndRefusesBrokenOnes) {
    const Bytes font = TwoTableFont();
    auto tables = host::ParseFontTables(font.data(), font.size(), 0);
    ASSERT_TRUE(tables.has_value());
    ASSERT_EQ(tables->size(), 2u);
    EXPECT_EQ((*tables)[0].tag, Tag("abcd"));
    EXPECT_EQ((*tables)[0].bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ((*tables)[1].bytes, (Bytes{9, 8, 7, 6}));
    EXPECT_FALSE(host::ParseFontTables(font.data(), font.size(), 1).has_value())
        << "a plain file has one face";

    // A collection of one face whose directory starts at 16.
    Bytes collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
    Bytes shifted = font;
    for (std::size_t at : {std::size_t{12 + 8}, std::size_t{12 + 16 + 8}})
        shifted[at + 3] += 16;  // offsets + 16
    collection.insert(collection.end(), shifted.begin(), shifted.end());
    tables = host::ParseFontTables(collection.data(), collection.size(), 0);
    ASSERT_TRUE(tables.has_value());
    EXPECT_EQ((*tables)[1].bytes, (Bytes{9, 8, 7, 6}));
    EXPECT_FALSE(host::ParseFontTables(collection.data(), collection.size(), 1).has_value());

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> broken;
    broken.push_back({"empty", {}});
    broken.push_back({"cut in the directory", Bytes(font.begin(), font.begin() + 30)});
    broken.push_back({"cut in a table", Bytes(font.begin(), font.end() - 1)});
    {
        Bytes b = font;
        b[5] = 200;  // 200 tables
        broken.push_back({"too many tables", b});
    }
    {
        Bytes b = font;
        b[12 + 8] = 0xFF;  // offset far outside
        broken.push_back({"offset outside", b});
    }
    {
        Bytes b = font;
        b[12 + 12] = 0xFF;  // length far outside
        broken.push_back({"length outside", b});
    }
    {
        Bytes b = collection;
        b[12] = 0xFF;  // directory offset outside
        broken.push_back({"collection offset outside", b});
    }
    for (const auto& c : broken) {
        EXPECT_FALSE(host::ParseFontTables(c.bytes.data(), c.bytes.size(), 0).has_value())
            << c.what;
    }
}

TEST(HostUserTemporaryFolder, IsMadePrivateAndReused) {
    testsupport::TempDir dir;
    const auto folder = host::UserTemporaryFolderIn(dir.path().string() + "/");
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, dir.path().string() + "/quenmar-" + std::to_string(::geteuid()) + "/");
    struct stat info {};
    ASSERT_EQ(::stat(folder->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(host::UserTemporaryFolderIn(dir.path().string()), folder)
        << "the second call finds the same folder";

    const auto fromEnvironment = host::UserTemporaryFolder();
    ASSERT_TRUE(fromEnvironment.has_value());
    EXPECT_EQ(fromEnvironment->back(), '/');
}

TEST(HostUserTemporaryFolder, EntryThatIsNotPrivate_IsRefused) {
    testsupport::TempDir dir;
    const std::string name = "quenmar-" + std::to_string(::geteuid());

    fs::create_directory(dir / name);
    fs::permissions(dir / name,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_FALSE(host::UserTemporaryFolderIn(dir.path().string()).has_value())
        << "open to the group";

    fs::remove(dir / name);
    fs::create_directory(dir / "elsewhere");
    fs::permissions(dir / "elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(dir / "elsewhere", dir / name);
    EXPECT_FALSE(host::UserTemporaryFolderIn(dir.path().string()).has_value())
        << "a link planted in its place";

    fs::remove(dir / name);
    std::FILE* file = std::fopen((dir / name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_FALSE(host::UserTemporaryFolderIn(dir.path().string()).has_value())
        << "a file in its place";

    EXPECT_FALSE(host::UserTemporaryFolderIn("relative").has_value());
    EXPECT_FALSE(host::UserTemporaryFolderIn((dir / "missing/deeper").string()).has_value());
}

}  // namespace
