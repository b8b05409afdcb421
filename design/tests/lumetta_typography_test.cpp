/*
 * Checks the point size, weight and slant of the fonts that Typography and the free font helpers
 * return. Sizes depend on the current traits, so a test that varies the content size category
 * installs it with ScopedCurrentTraits before it asks for a font. The table kMembers pairs each
 * getter with the style it has to follow, and the expected size comes from
 * host::PreferredPointSize for that style. Checks against literal sizes such as 17 or 22 rest on
 * the default category, so they run with no override in force.
 */
#include <gtest/gtest.h>

#include "design/lumetta_typography.h"
#include "host/text/host_text_style.h"
#include "host/window/host_trait_collection.h"

namespace lumetta {
namespace {

using host::ContentSizeCategory;
using host::FontWeight;
using host::TextStyle;

host::TraitCollection AtCategory(ContentSizeCategory category) {
    host::TraitCollection traits;
    traits.preferredContentSizeCategory = category;
    return traits;
}

struct Member {
    const char* name;
    // A getter rather than a ready font: it is called again under each category, whereas a FontRef
    // kept here would be made once, before any test sets one.
    host::FontRef (*font)();
    TextStyle style;  // its platform style (for buttonSmall: none, fixed)
    bool bold;
    bool fixed;
};

// The table's pointer type takes no arguments, so the weight is bound here. The plain "body" entry
// picks the overload without parameters by the same type.
host::FontRef BodyMedium() { return Typography::body(FontWeight::Medium); }

// Pairings to watch: headLine follows Title2 (22 at the default category), while button follows
// Headline (17).
const Member kMembers[] = {
    {"largeTitle", Typography::largeTitle, TextStyle::LargeTitle, true, false},
    {"title", Typography::title, TextStyle::Title1, true, false},
    {"subTitle", Typography::subTitle, TextStyle::Subheadline, false, false},
    {"body", Typography::body, TextStyle::Body, false, false},
    {"body(weight:)", BodyMedium, TextStyle::Body, true, false},
    {"button", Typography::button, TextStyle::Headline, true, false},
    {"caption", Typography::caption, TextStyle::Caption1, false, false},
    {"headLine", Typography::headLine, TextStyle::Title2, true, false},
    {"footNote", Typography::footNote, TextStyle::Footnote, false, false},
    {"buttonSmall", Typography::buttonSmall, TextStyle::Body, true, true},
};

TEST(Typography, Sizes_FollowTheContentSizeCategory_ButtonSmallStaysFixed) {
    // The cast relies on the categories being numbered from 0 without gaps.
    for (int c = 0; c < host::kContentSizeCategoryCount; ++c) {
        const auto category = static_cast<ContentSizeCategory>(c);
        host::ScopedCurrentTraits current(AtCategory(category));
        for (const Member& m : kMembers) {
            // A fixed member is expected at 14 in every category, so the Body style in
            // buttonSmall's row does not affect the result.
            const double expected = m.fixed ? 14 : host::PreferredPointSize(m.style, category);
            EXPECT_DOUBLE_EQ(m.font()->pointSize(), expected) << m.name << " at category " << c;
            // Drawn with a bold face where the member is bold or heavier.
            EXPECT_EQ(m.font()->isBold(), m.bold) << m.name;
        }
    }
}

TEST(Typography, Styles_AreTheOnesNamed) {
    // At the default category: the sizes of the styles.
    EXPECT_EQ(Typography::headLine()->pointSize(), 22) << "title 2, not the headline style";
    EXPECT_EQ(Typography::button()->pointSize(), 17) << "the headline style";
    EXPECT_EQ(Typography::button()->weight(), FontWeight::Semibold);
    EXPECT_EQ(Typography::title()->pointSize(), 28);
    EXPECT_EQ(Typography::largeTitle()->pointSize(), 34);
    EXPECT_EQ(Typography::subTitle()->pointSize(), 15);
    EXPECT_FALSE(Typography::subTitle()->isBold());
    EXPECT_EQ(Typography::buttonSmall()->weight(), FontWeight::Semibold);
}

TEST(Typography, BodyWithWeight_IsMediumBodyWhateverTheWeight) {
    // At Large: exactly body's size, only the weight differs.
    EXPECT_EQ(Typography::body(FontWeight::Medium)->pointSize(), Typography::body()->pointSize());
    // Weights on both sides of Medium and a negative number: if bodyWithWeight passed its argument
    // on, these would fail.
    for (double weight : {FontWeight::Regular, FontWeight::Bold, FontWeight::Black, -5.0}) {
        const auto font = Typography::bodyWithWeight(weight);
        EXPECT_EQ(font->weight(), FontWeight::Medium) << weight;
        EXPECT_EQ(font->pointSize(), 17);
    }
    EXPECT_EQ(Typography::body()->weight(), FontWeight::Regular);
    // At other categories it follows body's scaling.
    host::ScopedCurrentTraits ax(AtCategory(ContentSizeCategory::AccessibilityLarge));
    // The size goes from 17 to 33 for both weights. The override lasts to the end of the test, so
    // checks for the default category belong above it.
    EXPECT_DOUBLE_EQ(Typography::body(FontWeight::Medium)->pointSize(), 33);
    EXPECT_DOUBLE_EQ(Typography::body()->pointSize(), 33);
}

TEST(FontExtension, BoldAndItalic_KeepThePointSize) {
    const auto caption = Typography::caption();
    if (!caption->hasFace()) GTEST_SKIP() << "no fonts installed";
    const auto bold = Bold(caption);
    EXPECT_TRUE(bold->isBold());
    EXPECT_EQ(bold->pointSize(), caption->pointSize());
    const auto italic = Italic(caption);
    EXPECT_TRUE(italic->isItalic());
    // Caption is not bold to begin with, so this shows that Italic adds the slant alone.
    EXPECT_FALSE(italic->isBold());
    EXPECT_EQ(italic->pointSize(), caption->pointSize());
    const auto both = WithTraitsWithTraits(caption, {.bold = true, .italic = true});
    EXPECT_TRUE(both->isBold() && both->isItalic());
    // A null font comes back as null, not as some default font.
    EXPECT_EQ(WithTraits(nullptr, {.bold = true}), nullptr);
}

TEST(FontExtension, PreferredFontForWeight_ScalesFromTheDefaultCategory) {
    for (int c = 0; c < host::kContentSizeCategoryCount; ++c) {
        const auto category = static_cast<ContentSizeCategory>(c);
        host::ScopedCurrentTraits current(AtCategory(category));
        const auto font = PreferredFontFor(TextStyle::Footnote, FontWeight::Heavy);
        // The expected size takes no account of the weight: Heavy must scale exactly as the plain
        // footnote style does.
        EXPECT_DOUBLE_EQ(font->pointSize(),
                         host::PreferredPointSize(TextStyle::Footnote, category));
        EXPECT_EQ(font->weight(), FontWeight::Heavy);
    }
}

}  // namespace
}  // namespace lumetta
