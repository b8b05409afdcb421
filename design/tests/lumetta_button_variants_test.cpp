/*
 * Checks how the button variants look when made, what their setters do with an assigned value, and
 * how they change when pressed or disabled. Tables name the variants, Find turns a name into its
 * factory, and the tests read fresh buttons back through their getters. The fixture runs without a
 * resource bundle, so the colours are the fixed fallbacks; the last test installs a small
 * catalogue of its own. Where a test presses, disables and restores one button, each step starts
 * from the state the previous one left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "design/lumetta_button_variants.h"
#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "design/tests/lumetta_test_bundle.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"

namespace lumetta {
namespace {

using host::Color;
using host::ControlStateDisabled;
using host::ControlStateHighlighted;
using host::ControlStateNormal;
using host::ControlStateSelected;

const Color kWhite = Color::whiteColor();
const Color kClear = Color::clearColor();
// Differs from white, clear and the variants' own colours expected below, so finding it on a
// button proves that the assignment was stored.
const Color kAssigned = Color::rgba8(10, 200, 30);

// The variants made as init() makes them, behind the base class.
struct Variant {
    const char* name;
    // Builds a new button on each call, so what one row or test assigns can't reach the next.
    std::function<std::shared_ptr<Buttons>()> make;
};

// Pairs a name with a factory for T. The lambda captures nothing, and the cast to the base lets
// one table hold variants of different types while the object itself stays a T.
template <typename T>
Variant Make(const char* name) {
    return {name, [] { return std::static_pointer_cast<Buttons>(Buttons::make<T>()); }};
}

// The names are the keys that the tests' own tables look up, so renaming an entry here means
// renaming it there too.
const Variant kVariants[] = {
    Make<Icon>("Icon"),
    Make<Plain>("Plain"),
    Make<Text>("Text"),
    Make<Filled>("Filled"),
    Make<Primary>("Primary"),
    Make<Secondary>("Secondary"),
    Make<FilledDestructive>("FilledDestructive"),
    Make<ErrorButton>("ErrorButton"),
    Make<Stroke>("Stroke"),
    Make<OutLinedDestructive>("OutLinedDestructive"),
    Make<OutLinedGeneric>("OutLinedGeneric"),
};

// Compares the characters of the names, not the pointers. An unknown name throws, so a misspelt
// row fails its test instead of passing on some other variant.
const Variant& Find(const std::string& name) {
    for (const auto& v : kVariants) {
        if (name == v.name) return v;
    }
    throw std::logic_error("no variant " + name);
}

// The members are built before each test body and destroyed after TearDown, so work still waiting
// on the main queue runs while the virtual clock and the missing bundle are both still in force.
class VariantsTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    fixtures::ScopedNoResourceBundle fallbacks;
    void TearDown() override { host::main_queue::runUntilIdle(); }
};

// The expected colours are written out as numbers instead of being read from the palettes, so a
// changed fallback shows up here.
TEST_F(VariantsTest, Styles_GiveEachVariantItsLook) {
    struct Look {
        const char* variant;
        // None expects the getter to return no colour at all, which is not the same as kClear:
        // Icon has a clear background, Plain has none.
        std::optional<Color> background;
        std::optional<Color> normalTitle;  // none: the platform's default
        double borderWidth;
        std::optional<Color> borderColor;
    };
    const Color blue = Color::rgba(0, 0.463, 0.839, 1);
    const Color red = Color::rgba(0.737, 0.118, 0.267, 1);
    const Look looks[] = {
        {"Icon", kClear, std::nullopt, 0, std::nullopt},
        {"Plain", std::nullopt, std::nullopt, 0, std::nullopt},
        {"Text", std::nullopt, blue, 0, std::nullopt},
        {"Filled", std::nullopt, std::nullopt, 0, std::nullopt},
        {"Primary", blue, kWhite, 0, std::nullopt},
        {"Secondary", Color::rgba(0.698, 0.859, 1, 1), Color::rgba(0, 0.298, 0.569, 1), 0,
         std::nullopt},
        {"FilledDestructive", red, kWhite, 0, std::nullopt},
        {"ErrorButton", red, kWhite, 0, std::nullopt},
        {"Stroke", std::nullopt, std::nullopt, 0, std::nullopt},
        {"OutLinedDestructive", kWhite, red, 2, red},
        {"OutLinedGeneric", kWhite, blue, 2, blue},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.variant);
        const auto button = Find(look.variant).make();
        EXPECT_EQ(button->backgroundColor(), look.background);
        EXPECT_EQ(button->hasTitleColor(ControlStateNormal), look.normalTitle.has_value());
        if (look.normalTitle) {
            EXPECT_EQ(button->titleColor(ControlStateNormal), *look.normalTitle);
            // For Text only the stored title colour is compared; its label's colour is left
            // unchecked.
            if (std::string(look.variant) != "Text") {
                EXPECT_EQ(button->titleLabel().textColor(), *look.normalTitle);
            }
        }
        EXPECT_EQ(button->layer().borderWidth(), look.borderWidth);
        // Rows without a border colour say nothing about the layer's own; BorderWidth_IsAlwaysTwo
        // looks at that default for Icon.
        if (look.borderColor) {
            EXPECT_EQ(button->layer().borderColor(), *look.borderColor);
        }
        // The base style under every variant.
        EXPECT_EQ(button->layer().cornerRadius(), 24);
        EXPECT_TRUE(button->isExclusiveTouch());
        // Icon replaces the base style's insets with none and centres its content. Its title font
        // is not compared, since this variant takes no title.
        if (std::string(look.variant) == "Icon") {
            EXPECT_TRUE(button->contentEdgeInsets().isZero());
            EXPECT_EQ(button->contentMode(), host::ContentMode::Center);
        } else {
            EXPECT_EQ(button->contentEdgeInsets(), (host::EdgeInsets{8, 24, 8, 24}));
            EXPECT_EQ(button->titleLabel().font()->pointSize(), Typography::button()->pointSize());
        }
    }
    // Text's pressed title.
    const auto text = Buttons::make<Text>();
    // In 8 bits this is 0.134 x 255 = 34.17, or 0x22, and 0.757 x 255 = 193.04, or 0xC1: the same
    // values the pressed primary fill is held to below.
    EXPECT_EQ(text->titleColor(ControlStateHighlighted), Color::rgba(0, 0.134, 0.757, 1));
}

// Sends the same values through the setters of every variant and compares what remains with its
// row. A variant that changes one of these overrides needs its row changed with it.
TEST_F(VariantsTest, LockedSetters_DoWithTheValueWhatEachVariantSays) {
    // What each override leaves after an assignment; "platform" = stored as assigned.
    enum class Bg { Platform, Clear, White };
    // StoredForNormal means that a colour assigned for the highlighted state lands on the normal
    // one; AlwaysRed means that the assigned colour gives way to the palette's red.
    enum class TitleColor { Platform, Ignored, StoredForNormal, AlwaysRed };
    struct Row {
        const char* variant;
        Bg background;
        TitleColor titleColor;
        bool imageIgnored;
        bool backgroundImageAndShadowIgnored;
        bool titleIgnored;
    };
    const Row rows[] = {
        {"Icon", Bg::Platform, TitleColor::Ignored, true, false, true},
        {"Plain", Bg::Clear, TitleColor::Platform, true, true, false},
        {"Text", Bg::Clear, TitleColor::Platform, true, true, false},
        {"Filled", Bg::Platform, TitleColor::Platform, true, true, false},
        {"Primary", Bg::Platform, TitleColor::StoredForNormal, true, true, false},
        {"Secondary", Bg::Platform, TitleColor::StoredForNormal, true, true, false},
        {"FilledDestructive", Bg::Platform, TitleColor::StoredForNormal, true, true, false},
        {"ErrorButton", Bg::Platform, TitleColor::StoredForNormal, true, true, false},
        {"Stroke", Bg::Platform, TitleColor::Platform, true, true, false},
        {"OutLinedDestructive", Bg::White, TitleColor::AlwaysRed, true, true, false},
        {"OutLinedGeneric", Bg::Platform, TitleColor::StoredForNormal, true, true, false},
    };
    const auto image = host::Image::filled(4, 4, Color::redColor());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant);
        const auto made = Find(row.variant).make();
        // Calls through this reference reach a variant's setter only if it really overrides the
        // platform's virtual one; a method that merely hid it would be passed by, and the row
        // would fail.
        host::Button& button = *made;  // through the platform's interface

        button.setBackgroundColor(kAssigned);
        const Color bg = row.background == Bg::Clear   ? kClear
                         : row.background == Bg::White ? kWhite
                                                       : kAssigned;
        EXPECT_EQ(button.backgroundColor(), bg);

        // Read before the assignment, so that the cases below can tell a colour that was dropped
        // from one that was redirected to the normal state.
        const bool hadNormal = button.hasTitleColor(ControlStateNormal);
        const Color normalBefore = button.titleColor(ControlStateNormal);
        button.setTitleColor(kAssigned, ControlStateHighlighted);
        switch (row.titleColor) {
            case TitleColor::Platform:
                EXPECT_EQ(button.titleColor(ControlStateHighlighted), kAssigned);
                // A plain platform setter must leave the normal state alone: it has a colour
                // afterwards only if it had one before.
                EXPECT_EQ(button.hasTitleColor(ControlStateNormal), hadNormal);
                break;
            case TitleColor::Ignored:
                // Both states are checked, because a colour missing from the highlighted state
                // could still have been stored for the normal one.
                EXPECT_NE(button.titleColor(ControlStateHighlighted), kAssigned);
                EXPECT_EQ(button.titleColor(ControlStateNormal), normalBefore);
                break;
            case TitleColor::StoredForNormal:
                EXPECT_EQ(button.titleColor(ControlStateNormal), kAssigned);
                EXPECT_EQ(button.titleColor(ControlStateHighlighted), kAssigned)
                    << "highlighted falls back to the normal colour";
                break;
            case TitleColor::AlwaysRed:
                EXPECT_EQ(button.titleColor(ControlStateNormal), CommonPalette::red());
                break;
        }

        button.setImage(image, ControlStateNormal);
        // Comparing "is null" with the flag covers both outcomes in one line: true demands that
        // the image was dropped, false that it was kept.
        EXPECT_EQ(button.image(ControlStateNormal) == nullptr, row.imageIgnored);
        button.setBackgroundImage(image, ControlStateNormal);
        EXPECT_EQ(button.backgroundImage(ControlStateNormal) == nullptr,
                  row.backgroundImageAndShadowIgnored);
        button.setTitleShadowColor(kAssigned, ControlStateNormal);
        // Shares its flag with the background image, so a variant that locked only one of the two
        // would need a column of its own.
        EXPECT_EQ(!button.titleShadowColor(ControlStateNormal).has_value(),
                  row.backgroundImageAndShadowIgnored);
        button.setTitle("Anchor", ControlStateNormal);
        EXPECT_EQ(!button.title(ControlStateNormal).has_value(), row.titleIgnored);
    }
}

// Walks the filled variants through press and release, first enabled and then disabled. Both
// columns come from the palette, so this checks which entry a variant uses; only the primary's
// pressed colour is also tied to numbers.
TEST_F(VariantsTest, FilledVariants_PressedLooks) {
    struct Row {
        const char* variant;
        Color normal;
        Color pressed;
    };
    const Row rows[] = {
        {"Primary", ButtonPalette::button_primary_normal(),
         ButtonPalette::button_primary_pressed()},
        {"Secondary", ButtonPalette::button_secondary_normal(),
         ButtonPalette::button_secondary_pressed()},
        {"FilledDestructive", ButtonPalette::button_error_normal(),
         ButtonPalette::button_error_pressed()},
        {"ErrorButton", ButtonPalette::button_error_normal(),
         ButtonPalette::button_error_pressed()},
    };
    // The pressed primary is #0022C1 to 8 bits.
    EXPECT_EQ(rows[0].pressed.red8(), 0x00);
    // rows[0] is the Primary row, so these checks depend on it staying first in the table.
    EXPECT_EQ(rows[0].pressed.green8(), 0x22);
    EXPECT_EQ(rows[0].pressed.blue8(), 0xC1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.variant);
        const auto button = Find(row.variant).make();
        button->setHighlighted(true);
        EXPECT_TRUE(button->isHighlighted());
        EXPECT_EQ(button->backgroundColor(), row.pressed);
        button->setHighlighted(false);
        EXPECT_EQ(button->backgroundColor(), row.normal);
        // Also on a disabled button, at full alpha.
        button->setEnabled(false);
        button->setHighlighted(true);
        EXPECT_EQ(button->backgroundColor(), row.pressed);
        button->setHighlighted(false);
        // The button is still disabled, yet releasing it brings back the full normal fill and not
        // the faded one: the 0.4 alpha comes from assigning the enabled state, not from the
        // highlight.
        EXPECT_EQ(button->backgroundColor(), row.normal);
    }
}

TEST_F(VariantsTest, FilledVariants_DisabledLookSetsTheAlpha) {
    for (const char* name : {"Primary", "Secondary", "FilledDestructive", "ErrorButton"}) {
        SCOPED_TRACE(name);
        const auto button = Find(name).make();
        // Dereferenced without a check, which is valid because these four variants have a fill as
        // soon as they are made. A variant without one must not join this list.
        const Color fill = *button->backgroundColor();
        const Color title = button->titleColor(ControlStateNormal);
        button->setEnabled(false);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->backgroundColor(), fill.withAlpha(0.4));
        EXPECT_EQ(button->titleColor(ControlStateNormal), title.withAlpha(0.4));
        // The label is compared as well as the stored title colour, since the two are read from
        // different places and both must fade.
        EXPECT_EQ(button->titleLabel().textColor(), title.withAlpha(0.4));
        // Multiplying would leave 0.4 x 0.4 = 0.16 after this second call.
        button->setEnabled(false);  // set, not multiplied
        EXPECT_EQ(button->backgroundColor(), fill.withAlpha(0.4));
        button->setEnabled(true);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->backgroundColor(), fill.withAlpha(1));
        EXPECT_EQ(button->titleColor(ControlStateNormal), title.withAlpha(1));
        EXPECT_EQ(button->titleLabel().textColor(), title.withAlpha(1));
    }
    // A half-transparent assigned colour comes back opaque on enabling.
    const auto primary = Buttons::make<Primary>();
    primary->setBackgroundColor(kAssigned.withAlpha(0.5));
    // The button was enabled already, so this shows that the setter acts on every assignment and
    // not only on a change: the alpha goes from 0.5 to 1.
    primary->setEnabled(true);
    EXPECT_EQ(primary->backgroundColor(), kAssigned);
    // No background stays none.
    const auto bare = std::make_shared<Primary>(host::Rect{0, 0, 100, 48});
    bare->setEnabled(false);
    EXPECT_EQ(bare->backgroundColor(), std::nullopt);
    EXPECT_FALSE(bare->hasTitleColor(ControlStateNormal));
}

// The counterpart of the fading test: an outlined button keeps its white fill and blue title at
// full alpha while disabled.
TEST_F(VariantsTest, OtherVariants_KeepThePlatformsDisabledLook) {
    const auto outlined = Buttons::make<OutLinedGeneric>();
    outlined->setEnabled(false);
    EXPECT_EQ(outlined->backgroundColor(), kWhite);
    EXPECT_EQ(outlined->titleColor(ControlStateNormal), CommonPalette::blue());
}

// The setter stores 2 whatever number it is given. Values on both sides are tried, 5 and 0.5, so
// neither an upper nor a lower limit alone would pass.
TEST_F(VariantsTest, BorderWidth_IsAlwaysTwo) {
    const auto icon = Buttons::make<Icon>();
    const auto destructive = Buttons::make<OutLinedDestructive>();
    const auto generic = Buttons::make<OutLinedGeneric>();
    // Icon has no border until its setter is first called; after that it gets the same 2 as the
    // others.
    EXPECT_EQ(icon->borderWidth(), 0);
    icon->setBorderWidth(5);
    destructive->setBorderWidth(5);
    generic->setBorderWidth(0.5);
    EXPECT_EQ(icon->borderWidth(), 2);
    EXPECT_EQ(destructive->borderWidth(), 2);
    EXPECT_EQ(generic->borderWidth(), 2);
    // The icon sets no colour: the layer's default shows.
    EXPECT_EQ(icon->layer().borderColor(), Color::blackColor());
    // Stroke itself has none.
    EXPECT_EQ(Buttons::make<Stroke>()->layer().borderWidth(), 0);
}

// Assigns a colour and then none. The generic variant follows both times, ending without a border
// colour, while the destructive one reads red after each.
TEST_F(VariantsTest, BorderColor_GenericTakesItDestructiveKeepsRed) {
    const auto destructive = Buttons::make<OutLinedDestructive>();
    const auto generic = Buttons::make<OutLinedGeneric>();
    destructive->setBorderColor(kAssigned);
    generic->setBorderColor(kAssigned);
    EXPECT_EQ(destructive->borderColor(), CommonPalette::red());
    EXPECT_EQ(generic->borderColor(), kAssigned);
    destructive->setBorderColor(std::nullopt);
    generic->setBorderColor(std::nullopt);
    EXPECT_EQ(destructive->borderColor(), CommonPalette::red());
    EXPECT_EQ(generic->borderColor(), std::nullopt);
}

// The setter without a state is the way to give Icon an image; the one that takes a state is
// ignored, as the table of locked setters shows.
TEST_F(VariantsTest, Icon_ShowsOnlyTheImageSetForAllStates) {
    const auto icon = Buttons::make<Icon>();
    const auto image = host::Image::filled(4, 4, Color::redColor());
    icon->setImage(image);
    for (auto state : {ControlStateNormal, ControlStateHighlighted, ControlStateDisabled,
                       ControlStateSelected}) {
        EXPECT_EQ(icon->image(state), image) << state;
    }
    icon->setTitle("Never", ControlStateNormal);
    // currentTitle gives an empty string where title for a state gives no value, so the two
    // getters need different checks.
    EXPECT_EQ(icon->currentTitle(), "");
    icon->setImage(nullptr);
    EXPECT_EQ(icon->image(ControlStateHighlighted), nullptr) << "clears all four";
    EXPECT_EQ(icon->image(ControlStateNormal), nullptr);

    icon->enableButtonWithEnable(false);
    // Code that asks isEnabled can't see this kind of disabling; it shows only in user interaction
    // and in the alpha of 0.6.
    EXPECT_TRUE(icon->isEnabled()) << "the enabled property is not touched";
    EXPECT_FALSE(icon->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(icon->alpha(), 0.6);
    // The other spelling is used for the way back, so both names are exercised, and the alpha must
    // return to exactly 1.
    icon->enableButton(true);
    EXPECT_TRUE(icon->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(icon->alpha(), 1.0);
}

// Shows that a catalogue entry wins over the fallback, that its value follows the appearance, and
// that a missing entry still falls back.
TEST_F(VariantsTest, WithTheCatalogue_VariantsTakeTheNamedColours) {
    // Takes over from the fixture's missing bundle for this test only. Being a local, it is
    // destroyed before the fixture's members. The first value of an entry is the light colour and
    // the second the dark one; a single value serves both.
    fixtures::ScopedResourceBundle bundle(
        "\"button_primary_normal\" = \"#102030 #405060\";\n"
        "\"button_primary_pressed\" = \"#111111\";\n");
    EXPECT_EQ(Buttons::make<Primary>()->backgroundColor(), Color::rgba8(0x10, 0x20, 0x30));
    host::TraitCollection dark;
    dark.userInterfaceStyle = host::UserInterfaceStyle::Dark;
    // Must be in force before the next button is made, because the fill is worked out at that
    // point. It lasts to the end of the test, so the pressed colour below is looked up in dark as
    // well.
    host::ScopedCurrentTraits current(dark);
    const auto primary = Buttons::make<Primary>();
    EXPECT_EQ(primary->backgroundColor(), Color::rgba8(0x40, 0x50, 0x60));
    primary->setHighlighted(true);
    EXPECT_EQ(primary->backgroundColor(), Color::rgba8(0x11, 0x11, 0x11));
    // Entries missing from the catalogue fall back.
    EXPECT_EQ(Buttons::make<FilledDestructive>()->backgroundColor(),
              Color::rgba(0.737, 0.118, 0.267, 1));
}

}  // namespace
}  // namespace lumetta
