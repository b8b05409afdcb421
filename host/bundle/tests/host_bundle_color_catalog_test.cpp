/*
 * Tests the colour lookup against real catalogue files, and the registering of bundles. The
 * ColorCatalogTest fixture writes Colors.strings into a temporary folder; the tests make a Bundle
 * on that folder and compare what ColorNamed returns for a name and an appearance. They cover the
 * choice between light and dark, refused values, unusable files and rereading after a change.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/bundle/host_bundle.h"
#include "host/bundle/host_color_catalog.h"
#include "host/window/host_trait_collection.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace {

using host::Bundle;
using host::Color;
using host::ColorNamed;
using host::TraitCollection;
using host::UserInterfaceStyle;

TraitCollection WithStyle(UserInterfaceStyle style) {
    TraitCollection traits;
    traits.userInterfaceStyle = style;
    return traits;
}

// GoogleTest builds a new fixture, and with it a new TempDir, for each test. ColorNamed's cache
// lives as long as the process and is keyed by path, so tests sharing one folder could meet each
// other's entries.
class ColorCatalogTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    void WriteCatalogue(const std::string& text) {
        testsupport::WriteFileText(dir / host::kColorCatalogFile, text);
    }
};

// "light_only" under dark falls back to its light colour, an unspecified style counts as light,
// and "spaced" shows that a run of spaces separates as one does.
TEST_F(ColorCatalogTest, Entries_GiveTheColourOfTheAppearance) {
    WriteCatalogue(
        "/* two appearances */\n"
        "\"both\" = \"#0076D6 #3A8EE680\";\n"
        "\"light_only\" = \"#E2E4E8\";\n"
        "\"spaced\" = \"#010203    #040506\";\n");
    const Bundle bundle(dir.path().string());
    const TraitCollection light = WithStyle(UserInterfaceStyle::Light);
    const TraitCollection dark = WithStyle(UserInterfaceStyle::Dark);
    const TraitCollection unspecified = WithStyle(UserInterfaceStyle::Unspecified);
    struct Case {
        const char* name;
        const TraitCollection* traits;
        std::optional<Color> expected;
    };
    const Case cases[] = {
        {"both", &light, Color::rgba8(0x00, 0x76, 0xD6)},
        {"both", &dark, Color::rgba8(0x3A, 0x8E, 0xE6, 0x80)},
        {"both", &unspecified, Color::rgba8(0x00, 0x76, 0xD6)},
        {"light_only", &dark, Color::rgba8(0xE2, 0xE4, 0xE8)},
        {"spaced", &dark, Color::rgba8(4, 5, 6)},
        {"missing", &light, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorNamed(c.name, &bundle, c.traits), c.expected) << c.name;
    }
    // Without traits: the current ones.
    host::ScopedCurrentTraits current(dark);
    EXPECT_EQ(ColorNamed("both", &bundle), Color::rgba8(0x3A, 0x8E, 0xE6, 0x80));
}

// Each bad value fails for its own reason: no hex, a bad dark half beside a good light one, a
// third colour, nothing at all. "good" has no dark colour, so its result does not depend on the
// current appearance.
TEST_F(ColorCatalogTest, MalformedValues_MakeOnlyTheirEntryAbsent) {
    WriteCatalogue(
        "\"good\" = \"#112233\";\n"
        "\"not_hex\" = \"blue\";\n"
        "\"bad_dark\" = \"#112233 #GG0000\";\n"
        "\"three\" = \"#112233 #445566 #778899\";\n"
        "\"empty\" = \"\";\n");
    const Bundle bundle(dir.path().string());
    EXPECT_EQ(ColorNamed("good", &bundle), Color::rgba8(0x11, 0x22, 0x33));
    for (const char* name : {"not_hex", "bad_dark", "three", "empty"}) {
        EXPECT_EQ(ColorNamed(name, &bundle), std::nullopt) << name;
    }
}

TEST_F(ColorCatalogTest, ACatalogueThatDoesNotParse_OrNone_HasNoEntries) {
    const Bundle bundle(dir.path().string());
    EXPECT_EQ(ColorNamed("good", &bundle), std::nullopt) << "no catalogue";
    // The key's missing quote makes it run on to the next one, after which '#' stands where '=' is
    // needed. The error discards the whole table, including the well-formed "good" entry before
    // it.
    WriteCatalogue("\"good\" = \"#112233\";\n\"unterminated = \"#000000\";\n");
    EXPECT_EQ(ColorNamed("good", &bundle), std::nullopt);
    // A folder in its place is no catalogue either.
    std::filesystem::remove(dir / host::kColorCatalogFile);
    std::filesystem::create_directory(dir / host::kColorCatalogFile);
    EXPECT_EQ(ColorNamed("good", &bundle), std::nullopt);
}

TEST_F(ColorCatalogTest, AChangedCatalogue_IsReadAgain) {
    WriteCatalogue("\"c\" = \"#112233\";\n");
    const Bundle bundle(dir.path().string());
    // This lookup fills the cache; without it the second one would read the file for the first
    // time and prove nothing about noticing a change.
    EXPECT_EQ(ColorNamed("c", &bundle), Color::rgba8(0x11, 0x22, 0x33));
    // Same size, other content: the modification time tells, so set one
    // that surely differs.
    WriteCatalogue("\"c\" = \"#445566\";\n");
    const std::string path = (dir / host::kColorCatalogFile).string();
    const struct timeval times[2] = {{1000, 0}, {1000, 0}};
    // Set after the write, which would stamp the file with the present time again.
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
    EXPECT_EQ(ColorNamed("c", &bundle), Color::rgba8(0x44, 0x55, 0x66));
}

TEST_F(ColorCatalogTest, WithoutABundle_TheMainBundlesCatalogueIsSearched) {
    // The main bundle of a test program is its folder, which has no catalogue.
    EXPECT_EQ(ColorNamed("common_blue"), std::nullopt);
}

// The test keeps its own shared pointer, so the bundle is still alive when Unregister gets the raw
// pointer, and the second search has to fail because of the registry.
TEST(BundleRegistry, UnregisteredBundles_AreNoLongerFound) {
    testsupport::TempDir dir;
    testsupport::WriteFileText(dir / "Info.strings",
                               "\"CFBundleIdentifier\" = \"test.unregister\";\n");
    auto bundle = std::make_shared<Bundle>(dir.path().string());
    Bundle::Register(bundle);
    EXPECT_EQ(Bundle::ForIdentifier("test.unregister"), bundle);
    Bundle::Unregister(bundle.get());
    EXPECT_EQ(Bundle::ForIdentifier("test.unregister"), nullptr);
    Bundle::Unregister(nullptr);  // nothing to do
}

}  // namespace
