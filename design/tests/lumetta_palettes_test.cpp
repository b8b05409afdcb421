/*
 * Checks the palette functions against two tables, one of colours looked up by name in a bundle's
 * catalogue and one of colours fixed in code. Each test first sets up what a lookup depends on:
 * which bundle is registered, the remembered answer to the bundle lookup, and the current
 * appearance. It then calls the palette functions and compares the results with the tables or with
 * values written in the test. That state is shared between tests, so scoped fixtures, explicit
 * unregistering and TearDown put it back. The bundle and appearance must be in place before a
 * colour is read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "design/lumetta_palettes.h"
#include "design/tests/lumetta_test_bundle.h"
#include "host/bundle/host_bundle.h"
#include "host/bundle/host_string_table.h"
#include "host/window/host_trait_collection.h"
#include "tests/support/fixture_files.h"

namespace lumetta {
namespace {

using host::Color;

// One row per palette function. The function itself is stored, not a colour, so every check asks
// afresh under the bundle and appearance the running test has set up. A stored Color would be
// fixed when the table is initialised, before any test has run.
struct NamedMember {
    // Printed when a check fails, and also searched for "keyboard_unitsbar" to pick out the one
    // transparent colour, so its spelling matters.
    const char* member;
    Color (*colour)();
    const char* name;  // in the catalogue
    // Red, green, blue and alpha, each from 0 to 1.
    Color fallback;
};

// Every member with a named colour, in declaration order, with the fallback
// components as given for the palettes.
const NamedMember kNamed[] = {
    {"CommonPalette::blue", CommonPalette::blue, "common_blue", {0, 0.463, 0.839, 1}},
    {"CommonPalette::dark_blue",
     CommonPalette::dark_blue,
     "common_dark_blue",
     {0, 0.298, 0.569, 1}},
    {"CommonPalette::green", CommonPalette::green, "common_green", {0.137, 0.522, 0.349, 1}},
    {"CommonPalette::grey", CommonPalette::grey, "common_grey", {0.886, 0.894, 0.91, 1}},
    {"CommonPalette::light_blue",
     CommonPalette::light_blue,
     "common_light_blue",
     {0.561, 0.796, 1, 1}},
    {"CommonPalette::orange", CommonPalette::orange, "common_orange", {0.922, 0.443, 0, 1}},
    {"CommonPalette::red", CommonPalette::red, "common_red", {0.737, 0.118, 0.267, 1}},
    {"CommonPalette::secondary_grey",
     CommonPalette::secondary_grey,
     "common_secondary_grey",
     {0.667, 0.686, 0.733, 1}},
    {"CommonPalette::tertiary_grey",
     CommonPalette::tertiary_grey,
     "common_tertiary_grey",
     {0.302, 0.31, 0.329, 1}},
    {"CommonPalette::icons_blue", CommonPalette::icons_blue, "icons_blue", {0.18, 0.384, 0.918, 1}},
    {"CommonPalette::icons_green",
     CommonPalette::icons_green,
     "icons_green",
     {0.176, 0.753, 0.149, 1}},
    {"CommonPalette::icons_light_blue",
     CommonPalette::icons_light_blue,
     "icons_light_blue",
     {0.063, 0.592, 0.996, 1}},
    {"CommonPalette::icons_magenta",
     CommonPalette::icons_magenta,
     "icons_magenta",
     {0.933, 0.145, 0.929, 1}},
    {"CommonPalette::icons_orange",
     CommonPalette::icons_orange,
     "icons_orange",
     {0.984, 0.494, 0, 1}},
    {"CommonPalette::icons_purple",
     CommonPalette::icons_purple,
     "icons_purple",
     {0.6, 0.529, 1, 1}},
    {"CommonPalette::icons_red", CommonPalette::icons_red, "icons_red", {0.816, 0.008, 0.106, 1}},
    {"CommonPalette::icons_yellow",
     CommonPalette::icons_yellow,
     "icons_yellow",
     {0.976, 0.675, 0.169, 1}},
    {"CommonPalette::primary_background",
     CommonPalette::primary_background,
     "primary_background",
     {0.945, 0.949, 0.957, 1}},
    {"CommonPalette::secondary_background",
     CommonPalette::secondary_background,
     "secondary_background",
     {1, 1, 1, 1}},
    {"CommonPalette::selected", CommonPalette::selected, "selected_color_common", {1, 1, 1, 1}},
    {"CommonPalette::unselected",
     CommonPalette::unselected,
     "unselected_color_common",
     {0.667, 0.686, 0.733, 1}},
    {"CommonPalette::keyboard_unitsbar_background",
     CommonPalette::keyboard_unitsbar_background,
     "keyboard_unitsbar_background",
     {0.82, 0.827, 0.851, 0}},
    {"CommonPalette::navigation_Bar_Background",
     CommonPalette::navigation_Bar_Background,
     "navigation_Bar_Background",
     {0.976, 0.976, 0.976, 1}},
    {"CommonPalette::tableview_separator_color",
     CommonPalette::tableview_separator_color,
     "tableview_separator_color",
     {0.784, 0.784, 0.792, 1}},
    {"TextPalette::primary_font_color",
     TextPalette::primary_font_color,
     "primary_font_color",
     {0.176, 0.176, 0.176, 1}},
    {"TextPalette::secondary_font_color",
     TextPalette::secondary_font_color,
     "secondary_font_color",
     {0.561, 0.562, 0.565, 1}},
    {"TextPalette::tertiary_font_color",
     TextPalette::tertiary_font_color,
     "tertiary_font_color",
     {0.322, 0.329, 0.349, 1}},
    {"ButtonPalette::button_primary_normal",
     ButtonPalette::button_primary_normal,
     "button_primary_normal",
     {0, 0.463, 0.839, 1}},
    {"ButtonPalette::button_primary_pressed",
     ButtonPalette::button_primary_pressed,
     "button_primary_pressed",
     {0, 0.134, 0.757, 1}},
    {"ButtonPalette::button_secondary_normal",
     ButtonPalette::button_secondary_normal,
     "button_secondary_normal",
     {0.698, 0.859, 1, 1}},
    {"ButtonPalette::button_secondary_pressed",
     ButtonPalette::button_secondary_pressed,
     "button_secondary_pressed",
     {0.573, 0.784, 1, 1}},
    {"ButtonPalette::button_error_normal",
     ButtonPalette::button_error_normal,
     "button_error_normal",
     {0.737, 0.118, 0.267, 1}},
    {"ButtonPalette::button_error_pressed",
     ButtonPalette::button_error_pressed,
     "button_error_pressed",
     {0.659, 0.075, 0.188, 1}},
    {"ButtonPalette::secondary_button_text",
     ButtonPalette::secondary_button_text,
     "secondary_button_text",
     {0, 0.298, 0.569, 1}},
    // Palette's other names of common colours.
    {"Palette::primary1", Palette::primary1, "common_dark_blue", {0, 0.298, 0.569, 1}},
    {"Palette::secondary1", Palette::secondary1, "common_blue", {0, 0.463, 0.839, 1}},
    {"Palette::red", Palette::red, "common_red", {0.737, 0.118, 0.267, 1}},
    {"Palette::green", Palette::green, "common_green", {0.137, 0.522, 0.349, 1}},
    {"Palette::lightGray", Palette::lightGray, "common_secondary_grey", {0.667, 0.686, 0.733, 1}},
    {"Palette::gray", Palette::gray, "common_grey", {0.886, 0.894, 0.91, 1}},
    {"Palette::darkGray", Palette::darkGray, "common_grey", {0.886, 0.894, 0.91, 1}},
    {"Palette::yellowPlus", Palette::yellowPlus, "icons_yellow", {0.976, 0.675, 0.169, 1}},
    {"Palette::magenta", Palette::magenta, "icons_magenta", {0.933, 0.145, 0.929, 1}},
    {"Palette::violet", Palette::violet, "icons_purple", {0.6, 0.529, 1, 1}},
    {"Palette::blue", Palette::blue, "common_blue", {0, 0.463, 0.839, 1}},
    {"Palette::blueOrvane", Palette::blueOrvane, "common_dark_blue", {0, 0.298, 0.569, 1}},
    {"Palette::lightBlue", Palette::lightBlue, "common_light_blue", {0.561, 0.796, 1, 1}},
    {"Palette::darkGrey", Palette::darkGrey, "common_grey", {0.886, 0.894, 0.91, 1}},
};

struct FixedMember {
    // Without the "Palette::" prefix, because FixedColours_NeverConsultTheCatalogue also uses it
    // as a catalogue key.
    const char* member;
    Color (*colour)();
    // From 0 to 255, as Color::rgba8 takes them, unlike the fractions in NamedMember.
    int red, green, blue;
};

// Palette's fixed colours, which never consult the catalogue.
const FixedMember kFixed[] = {
    {"white", Palette::white, 255, 255, 255},
    {"yellowWarningColor", Palette::yellowWarningColor, 255, 149, 0},
    {"yellowWarningBorderColor", Palette::yellowWarningBorderColor, 153, 89, 0},
    {"lightGrayNotNavigableColor", Palette::lightGrayNotNavigableColor, 209, 209, 214},
    {"lightGrayNotNavigableBorderColor", Palette::lightGrayNotNavigableBorderColor, 155, 155, 165},
    {"grayEditColor", Palette::grayEditColor, 151, 151, 151},
    {"grayEditBorderColor", Palette::grayEditBorderColor, 99, 99, 99},
    {"redDangerousColor", Palette::redDangerousColor, 255, 0, 0},
    {"redDangerousBorderColor", Palette::redDangerousBorderColor, 153, 0, 0},
    {"magentaRouteBorderColor", Palette::magentaRouteBorderColor, 140, 34, 148},
};

// Distinct light and dark values for every name: the name's index in a
// list of the names, as 8-bit red (light) and blue (dark).
std::string CatalogueOfEveryName(const std::vector<std::string>& names) {
    std::ostringstream out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Long enough for the names in kNamed: the longest, keyboard_unitsbar_background, has 28
        // characters and makes a line of 54. A name too long for the buffer would be cut off by
        // snprintf and leave a broken entry.
        char line[96];
        // Numbers start at 1, so even the first name differs from plain black. The first,
        // common_blue, gets "#010000 #00000180"; the seventeenth, icons_yellow, gets "#110000
        // #00001180". Two hex digits hold up to 255 names. The dark value ends in alpha 80, so a
        // lookup that loses the alpha shows up too.
        std::snprintf(line, sizeof line, "\"%s\" = \"#%02zX0000 #0000%02zX80\";\n",
                      names[i].c_str(), i + 1, i + 1);
        out << line;
    }
    return out.str();
}

// The catalogue names in kNamed, each once, in order of first appearance. The position in this
// list gives the number CatalogueOfEveryName writes, so a test must use the same list for the
// catalogue and for its expected values.
std::vector<std::string> EveryName() {
    std::vector<std::string> names;
    for (const auto& m : kNamed) {
        // Several Palette members reuse a common name: Palette::primary1 and
        // CommonPalette::dark_blue both use common_dark_blue. Without this check such a name would
        // get two entries with different numbers. The comparison is by text, since the list holds
        // std::string.
        if (std::find(names.begin(), names.end(), m.name) == names.end()) names.push_back(m.name);
    }
    return names;
}

class PaletteTest : public ::testing::Test {
protected:
    // Runs after the locals of the test body are destroyed and puts back default traits, so no
    // appearance carries over into the next test.
    void TearDown() override { host::TraitCollection::setCurrent({}); }
};

TEST_F(PaletteTest, WithoutTheBundle_EveryMemberIsItsFallback) {
    // This only makes the design system look for its bundle again; it unregisters nothing. The
    // test therefore relies on the tests before it having unregistered theirs.
    fixtures::ScopedNoResourceBundle none;
    for (const auto& m : kNamed) {
        EXPECT_EQ(m.colour(), m.fallback) << m.member;
        EXPECT_EQ(m.colour(), m.colour()) << m.member << ": two calls differ";
    }
    // Complete and opaque, except the transparent keyboard units bar.
    for (const auto& m : kNamed) {
        // Alpha 0 and 1 are exact in floating point, so they can be compared for equality.
        const bool unitsBar = std::string(m.member).find("keyboard_unitsbar") != std::string::npos;
        EXPECT_EQ(m.colour().alpha, unitsBar ? 0.0 : 1.0) << m.member;
    }
}

TEST_F(PaletteTest, WithTheBundle_EveryMemberIsItsNamedColourInEachAppearance) {
    const std::vector<std::string> names = EveryName();
    // One bundle serves both appearances; only the traits change between the passes of the loop.
    fixtures::ScopedResourceBundle bundle(CatalogueOfEveryName(names));
    for (const auto style : {host::UserInterfaceStyle::Light, host::UserInterfaceStyle::Dark}) {
        host::TraitCollection traits;
        traits.userInterfaceStyle = style;
        // Made inside the loop, so each pass has its own appearance, and it must exist before the
        // colours are read.
        host::ScopedCurrentTraits current(traits);
        for (const auto& m : kNamed) {
            // The same number the catalogue was written with: position plus one. Palette::primary1
            // uses common_dark_blue at position 1, so its index is 2, and it must be (2, 0, 0) in
            // light and (0, 0, 2) with alpha 0x80 in dark.
            const auto index = std::find(names.begin(), names.end(), m.name) - names.begin() + 1;
            const Color expected = style == host::UserInterfaceStyle::Dark
                                       ? Color::rgba8(0, 0, static_cast<std::uint8_t>(index), 0x80)
                                       : Color::rgba8(static_cast<std::uint8_t>(index), 0, 0);
            EXPECT_EQ(m.colour(), expected) << m.member << " looks up " << m.name;
        }
    }
}

TEST_F(PaletteTest, FixedColours_NeverConsultTheCatalogue) {
    // A catalogue that names the fixed members too changes none of them.
    std::string catalogue;
    // #123456 is 18, 52, 86, which no row of kFixed has, so a member that did read the catalogue
    // would fail below.
    for (const auto& f : kFixed) catalogue += "\"" + std::string(f.member) + "\" = \"#123456\";\n";
    // A second entry for white. Whichever of the two counts, neither is 255, 255, 255.
    catalogue += "\"white\" = \"#000000\";\n";
    fixtures::ScopedResourceBundle bundle(catalogue);
    for (const auto& f : kFixed) {
        EXPECT_EQ(f.colour(), Color::rgba8(f.red, f.green, f.blue)) << f.member;
    }
}

TEST_F(PaletteTest, OneCatalogueEntry_ChangesOnlyTheMembersThatNameIt) {
    // button_primary_normal and blue share a fallback but are separate entries.
    fixtures::ScopedResourceBundle bundle(
        "\"button_primary_normal\" = \"#102030\";\n"
        "\"common_grey\" = \"#405060\";\n");
    EXPECT_EQ(ButtonPalette::button_primary_normal(), Color::rgba8(0x10, 0x20, 0x30));
    // The bundle is present but has no common_blue entry, so the fallback applies to a single
    // missing name as well as to a missing bundle.
    EXPECT_EQ(CommonPalette::blue(), Color::rgba(0, 0.463, 0.839, 1));
    EXPECT_EQ(Palette::blue(), Color::rgba(0, 0.463, 0.839, 1));
    // gray, darkGray and darkGrey are the one light grey.
    EXPECT_EQ(Palette::gray(), Color::rgba8(0x40, 0x50, 0x60));
    EXPECT_EQ(Palette::darkGray(), Palette::gray());
    EXPECT_EQ(Palette::darkGrey(), Palette::gray());
    EXPECT_EQ(ButtonPalette::button_error_normal(), Color::rgba(0.737, 0.118, 0.267, 1));
}

TEST_F(PaletteTest, AnEntryWithoutADarkValue_KeepsItsLightValueInDarkAppearance) {
    fixtures::ScopedResourceBundle bundle("\"common_red\" = \"#FF0000\";\n");
    host::TraitCollection dark;
    dark.userInterfaceStyle = host::UserInterfaceStyle::Dark;
    host::ScopedCurrentTraits current(dark);
    EXPECT_EQ(CommonPalette::red(), Color::rgba8(255, 0, 0));
    // A missing entry still falls back in dark appearance.
    EXPECT_EQ(CommonPalette::green(), Color::rgba(0.137, 0.522, 0.349, 1));
}

TEST_F(PaletteTest, KeyboardUnitsBar_IsTransparentWithAndWithoutTheEntry) {
    {
        // The inner block ends this fixture before the next one registers its bundle, as both
        // reset the same remembered lookup.
        fixtures::ScopedNoResourceBundle none;
        EXPECT_EQ(CommonPalette::keyboard_unitsbar_background(),
                  Color::rgba(0.82, 0.827, 0.851, 0));
    }
    fixtures::ScopedResourceBundle shipped(
        "\"keyboard_unitsbar_background\" = \"#D1D3D900 #3A3B3F00\";\n");
    // Only alpha is compared here: the entry's red, 0xD1, is 209/255 or about 0.8196, close to the
    // fallback's 0.82 but not the same number.
    EXPECT_EQ(CommonPalette::keyboard_unitsbar_background().alpha, 0);
    host::TraitCollection dark;
    dark.userInterfaceStyle = host::UserInterfaceStyle::Dark;
    host::ScopedCurrentTraits current(dark);
    EXPECT_EQ(CommonPalette::keyboard_unitsbar_background(), Color::rgba8(0x3A, 0x3B, 0x3F, 0));
}

TEST_F(PaletteTest, TheBundle_IsLookedUpOncePerProcess) {
    fixtures::ScopedNoResourceBundle none;
    // This read makes the first lookup, which finds nothing. That empty answer is remembered just
    // as a found bundle would be.
    EXPECT_EQ(CommonPalette::red(), Color::rgba(0.737, 0.118, 0.267, 1));
    EXPECT_EQ(ResourceBundle(), nullptr);
    // A bundle that appears later is not seen: the first answer is kept.
    auto late = std::make_shared<host::Bundle>(
        testsupport::SourcePath("design/resources/Lumetta.bundle").string());
    host::Bundle::Register(late);
    EXPECT_EQ(ResourceBundle(), nullptr);
    EXPECT_EQ(CommonPalette::red(), Color::rgba(0.737, 0.118, 0.267, 1));
    // Forgets the remembered answer, so the next call searches again and finds the bundle
    // registered above.
    ResetResourceBundleForTests();
    EXPECT_EQ(ResourceBundle(), late);
    // The catalogue's value is now used: 0xBC is 188, the 8-bit form of the fallback's 0.737
    // (0.737 x 255 is about 187.9).
    EXPECT_EQ(CommonPalette::red(), Color::rgba8(0xBC, 0x1E, 0x44));
    // The fixture's destructor only resets the lookup, so without this the bundle would stay
    // registered and later tests that expect none would find it.
    host::Bundle::Unregister(late.get());
}

TEST_F(PaletteTest, RegisteringTheBuiltBundle_GivesTheCatalogueColours) {
    fixtures::ScopedNoResourceBundle none;
    ASSERT_EQ(host::Bundle::ForIdentifier(kResourceBundleIdentifier), nullptr);
    // A colour read before registration must not keep the fallback.
    EXPECT_EQ(CommonPalette::primary_background(), Color::rgba(0.945, 0.949, 0.957, 1));
    // Nothing resets the lookup between the read above and the check below, so registering this
    // way has to replace the remembered empty answer. Registering directly with host::Bundle, as
    // in the test before, does not.
    ASSERT_TRUE(RegisterResourceBundle()) << ResourceBundlePath();
    const std::shared_ptr<host::Bundle> bundle = ResourceBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->path(), ResourceBundlePath());
    EXPECT_TRUE(RegisterResourceBundle());
    EXPECT_EQ(ResourceBundle(), bundle);  // registered once

    host::TraitCollection dark;
    dark.userInterfaceStyle = host::UserInterfaceStyle::Dark;
    host::ScopedCurrentTraits current(dark);
    // The catalogue's dark values; the fallbacks are the light ones.
    EXPECT_EQ(CommonPalette::primary_background(), Color::rgba8(0x1C, 0x1C, 0x1E));
    EXPECT_EQ(TextPalette::primary_font_color(), Color::rgba8(0xF2, 0xF2, 0xF2));
    // The local pointer keeps the bundle alive through this call. The fixture then resets the
    // lookup, so the next test starts without it.
    host::Bundle::Unregister(bundle.get());
}

TEST_F(PaletteTest, TheShippedCatalogue_NamesEveryColourInBothAppearances) {
    std::string bytes;
    std::ifstream in(testsupport::SourcePath("design/resources/Lumetta.bundle/Colors.strings"));
    // The empty braces are the end-of-stream iterator, so the whole file is read. If it can't be
    // opened, bytes stays empty and the checks below fail.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    host::StringTable table;
    ASSERT_TRUE(host::ParseStringTable(bytes, table));
    for (const auto& name : EveryName()) {
        auto it = table.find(name);
        ASSERT_NE(it, table.end()) << name;
        // A space inside the value separates the light colour from the dark one, so a value
        // without a space has only a light colour.
        EXPECT_NE(it->second.find(' '), std::string::npos) << name << " has no dark value";
    }
    // Its light values are the fallbacks to 8 bits.
    fixtures::ScopedResourceBundle bundle(bytes);
    for (const auto& m : kNamed) {
        const Color c = m.colour();
        // Compared at 8 bits because hex can't hold the fallbacks exactly: 0x76 is 118/255, about
        // 0.4627, while the fallback for common_blue has 0.463. Both come to 118. No appearance is
        // set here, so the light values are read.
        EXPECT_EQ(c.red8(), m.fallback.red8()) << m.member;
        EXPECT_EQ(c.green8(), m.fallback.green8()) << m.member;
        EXPECT_EQ(c.blue8(), m.fallback.blue8()) << m.member;
        EXPECT_EQ(c.alpha8(), m.fallback.alpha8()) << m.member;
    }
}

}  // namespace
}  // namespace lumetta
