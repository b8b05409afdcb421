#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/bundle/host_app_home.h"
#include "host/bundle/host_bundle.h"
#include "host/bundle/host_string_table.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::AppHome;
using host::Bundle;

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    testsupport::WriteFileText(path, text);
}

TEST(HostAppHome, Layout_IsCreatedUnderOneRoot) {
    testsupport::TempDir dir;
    const AppHome home((dir / "home/").string());
    EXPECT_EQ(home.root(), (dir / "home").string()) << "no trailing slash";
    EXPECT_EQ(home.documents(), home.root() + "/Documents");
    EXPECT_EQ(home.library(), home.root() + "/Library");
    EXPECT_EQ(home.caches(), home.root() + "/Library/Caches");
    EXPECT_EQ(home.applicationSupport(), home.root() + "/Library/Application Support");
    EXPECT_EQ(home.tmp(), home.root() + "/tmp");

    ASSERT_TRUE(home.CreateLayout());
    for (const auto& folder : {home.root(), home.documents(), home.library(), home.caches(),
                               home.applicationSupport(), home.tmp()}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(home.CreateLayout()) << "an existing layout is fine";

    fs::remove_all(home.tmp());
    testsupport::WriteFileText(home.tmp(), "a file in the way");
    EXPECT_FALSE(home.CreateLayout());
}

class HostBundle : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir / "Info.strings",
              "/* bundle information */\n"
              "\"CFBundleIdentifier\" = \"com.example.brisel\";\n"
              "\"CFBundleShortVersionString\" = \"17.2\";\n"
              "\"CFBundleVersion\" = \"1702\";\n"
              "\"OrviServerUrl\" = \"https://api.example.invalid/\";\n");
        Write(dir / "en.lproj/Localizable.strings",
              "\"Cancel\" = \"Cancel\";\n\"NM\" = \"NM\";\n\"OnlyEnglish\" = \"English only\";\n");
        Write(dir / "de.lproj/Localizable.strings",
              "\"Cancel\" = \"Abbrechen\"; // short\n\"NM\" = \"sm\";\n");
        Write(dir / "de.lproj/Broken.strings", "\"Cancel\" = \"Abbrechen\"\n");  // no ';'
        Write(dir / "pt-BR.lproj/Localizable.strings", "\"Cancel\" = \"Cancelar\";\n");
        Write(dir / "Q1.GMP", "tz");
        Write(dir / "overlay_coverage.json", "{}");
        Write(dir / "NGSR/data", "x");
        Write(dir / "unpacked/World.zip", "zip");
        Write(dir / "unpacked/Europe.zip", "zip");
        Write(dir / "unpacked/version.txt", "20231231\n");
        Write(dir / "de.lproj/flag.png", "de flag");
        Write(dir / "Base.lproj/Main.storyboard", "base");
    }

    std::string Path(const std::string& relative) const { return (dir / relative).string(); }

    testsupport::TempDir dir;
};

TEST_F(HostBundle, Information_IsReadFromTheInfoTable) {
    Bundle bundle(dir.path().string());
    EXPECT_TRUE(bundle.infoReadable());
    EXPECT_EQ(bundle.Identifier(), "com.example.brisel");
    EXPECT_EQ(bundle.ShortVersion(), "17.2");
    EXPECT_EQ(bundle.BuildVersion(), "1702");
    EXPECT_EQ(bundle.InfoValue("OrviServerUrl"), "https://api.example.invalid/");
    EXPECT_FALSE(bundle.InfoValue("OrviAppNameSuffix").has_value());

    testsupport::WriteFileText(dir / "Info.strings", "\"CFBundleIdentifier\" = ");
    Bundle broken(dir.path().string());
    EXPECT_FALSE(broken.infoReadable());
    EXPECT_EQ(broken.Identifier(), "");
}

TEST_F(HostBundle, Resources_AreFoundByNameTypeAndSubfolder) {
    Bundle bundle(dir.path().string());
    bundle.SetPreferredLanguages({"de-AT"});
    struct Case {
        const char* name;
        const char* type;
        const char* subfolder;
        const char* expected;  // relative to the bundle; null when not found
    };
    const Case cases[] = {
        {"Q1", "GMP", "", "Q1.GMP"},
        {"overlay_coverage", "json", "", "overlay_coverage.json"},
        {"NGSR", "", "", "NGSR"},
        {"version", "txt", "unpacked", "unpacked/version.txt"},
        {"World", "zip", "unpacked", "unpacked/World.zip"},
        {"flag", "png", "", "de.lproj/flag.png"},
        {"Main", "storyboard", "", "Base.lproj/Main.storyboard"},
        {"missing", "txt", "", nullptr},
        {"Q1", "gmp", "", nullptr},
        {"", "GMP", "", nullptr},
        {"..", "", "", nullptr},
        {"../outside", "txt", "", nullptr},
        {"version", "txt", "../unpacked", nullptr},
        {"version", "txt", "/etc", nullptr},
        {"Q1", "../GMP", "", nullptr},
    };
    Write(dir.path().parent_path() / "outside.txt", "must not be reachable");
    for (const auto& c : cases) {
        const auto found = bundle.PathForResource(c.name, c.type, c.subfolder);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found.has_value()) << c.name << "." << c.type << " in " << c.subfolder;
        } else {
            EXPECT_EQ(found, Path(c.expected)) << c.name << "." << c.type << " in " << c.subfolder;
        }
    }
    fs::remove(dir.path().parent_path() / "outside.txt");

    EXPECT_EQ(bundle.PathsForResources("zip", "unpacked"),
              (std::vector<std::string>{Path("unpacked/Europe.zip"), Path("unpacked/World.zip")}));
    EXPECT_TRUE(bundle.PathsForResources("zip", "").empty());
    EXPECT_TRUE(bundle.PathsForResources("zip", "..").empty());
}

TEST_F(HostBundle, PreferredLocalizations_FollowTheUsersLanguages) {
    Bundle bundle(dir.path().string());
    EXPECT_EQ(bundle.Localizations(), (std::vector<std::string>{"de", "en", "pt-BR"}));
    struct Case {
        std::vector<std::string> languages;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"de-DE", "en-GB"}, {"de", "en"}},
        {{"pt_BR"}, {"pt-BR", "en"}},
        {{"pt-PT"}, {"pt-BR", "en"}},
        {{"fr-FR"}, {"en"}},
        {{}, {"en"}},
        {{"EN-us", "de"}, {"en", "de"}},
    };
    for (const auto& c : cases) {
        bundle.SetPreferredLanguages(c.languages);
        EXPECT_EQ(bundle.PreferredLocalizations(), c.expected)
            << ::testing::PrintToString(c.languages);
    }
}

TEST_F(HostBundle, LocalizedString_FallsBackToTheKey) {
    Bundle bundle(dir.path().string());
    bundle.SetPreferredLanguages({"de"});
    EXPECT_EQ(bundle.LocalizedString("Cancel"), "Abbrechen");
    EXPECT_EQ(bundle.LocalizedString("OnlyEnglish"), "English only")
        << "the development region fills gaps";
    EXPECT_EQ(bundle.LocalizedString("Update App"), "Update App") << "no translation: the key";
    EXPECT_EQ(bundle.LocalizedString("Update App", "Aktualisieren"), "Aktualisieren")
        << "or the value given";
    EXPECT_EQ(bundle.LocalizedString("Cancel", "", "Missing"), "Cancel");
    EXPECT_EQ(bundle.LocalizedString("Cancel", "", "Broken"), "Cancel")
        << "a table that does not parse is absent";
    EXPECT_EQ(bundle.LocalizedString("Cancel", "", "../en.lproj/Localizable"), "Cancel");

    bundle.SetPreferredLanguages({"fr"});
    EXPECT_EQ(bundle.LocalizedString("NM"), "NM");
}

TEST(HostBundleRegistry, BundlesAreFoundByIdentifier) {
    testsupport::TempDir dir;
    Write(dir / "Info.strings", "\"CFBundleIdentifier\" = \"com.example.lumetta\";");
    Bundle::Register(std::make_shared<Bundle>(dir.path().string()));
    const auto found = Bundle::ForIdentifier("com.example.lumetta");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path(), dir.path().string());
    EXPECT_EQ(Bundle::ForIdentifier("com.example.none"), nullptr);
}

TEST(HostStringTable, Parser_ReadsEscapesAndCommentsAndRefusesBrokenText) {
    host::StringTable table;
    ASSERT_TRUE(host::ParseStringTable(
        "\xEF\xBB\xBF// leading comment\n"
        "\"a\"=\"x\";\n"
        "/* multi\n line */ \"quote \\\"q\\\"\" = \"back\\\\slash\\nnew\\tline\";\n"
        "\"unicode\" = \"\\u00e9\\uD83D\\uDEA2\";\n"
        "\"raw\" = \"Zürich\";\n"
        "\"a\" = \"last wins\";",
        table));
    EXPECT_EQ(table.at("a"), "last wins");
    EXPECT_EQ(table.at("quote \"q\""), "back\\slash\nnew\tline");
    EXPECT_EQ(table.at("unicode"), "\xC3\xA9\xF0\x9F\x9A\xA2");
    EXPECT_EQ(table.at("raw"), "Zürich");

    const char* broken[] = {
        "\"a\" = \"x\"",         // no ';'
        "\"a\" \"x\";",          // no '='
        "\"a\" = \"x;",          // unterminated text
        "\"a\" = \"\\q\";",      // unknown escape
        "\"a\" = \"\\u12\";",    // short \u
        "\"a\" = \"\\uD800\";",  // lone surrogate
        "/* never closed",       // comment
        "a = \"x\";",            // unquoted key
        "\"a\" = \"\xC3\";",     // invalid UTF-8
    };
    for (const char* text : broken) {
        host::StringTable out = {{"stale", "x"}};
        EXPECT_FALSE(host::ParseStringTable(text, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
    host::StringTable empty;
    EXPECT_TRUE(host::ParseStringTable("  /* only a comment */ \n", empty));
    EXPECT_TRUE(empty.empty());
}

}  // namespace
