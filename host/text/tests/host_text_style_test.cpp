#include <gtest/gtest.h>

#include "host/text/host_attributed_string.h"
#include "host/text/host_font.h"
#include "host/text/host_text_style.h"
#include "host/window/host_trait_collection.h"

namespace {

using host::ContentSizeCategory;
using host::Font;
using host::FontMetrics;
using host::FontWeight;
using host::PreferredPointSize;
using host::TextStyle;
using host::TraitCollection;

TraitCollection AtCategory(ContentSizeCategory category) {
    TraitCollection traits;
    traits.preferredContentSizeCategory = category;
    return traits;
}

TEST(TextStyle, PointSizes_FollowTheCategoryTable) {
    struct Case {
        TextStyle style;
        ContentSizeCategory category;
        double size;
    };
    const Case cases[] = {
        {TextStyle::Body, ContentSizeCategory::ExtraSmall, 14},
        {TextStyle::Body, ContentSizeCategory::Large, 17},
        {TextStyle::Body, ContentSizeCategory::ExtraExtraExtraLarge, 23},
        {TextStyle::Body, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 53},
        {TextStyle::LargeTitle, ContentSizeCategory::Large, 34},
        {TextStyle::Title1, ContentSizeCategory::Large, 28},
        {TextStyle::Title2, ContentSizeCategory::Large, 22},
        {TextStyle::Headline, ContentSizeCategory::Large, 17},
        {TextStyle::Subheadline, ContentSizeCategory::Large, 15},
        {TextStyle::Footnote, ContentSizeCategory::Large, 13},
        {TextStyle::Caption1, ContentSizeCategory::Large, 12},
        {TextStyle::Caption1, ContentSizeCategory::Small, 11},
        // A category outside the enumeration (a cast integer) is the default.
        {TextStyle::Body, static_cast<ContentSizeCategory>(99), 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreferredPointSize(c.style, c.category), c.size)
            << static_cast<int>(c.style) << " at " << static_cast<int>(c.category);
    }
    EXPECT_EQ(host::PreferredWeight(TextStyle::Headline), FontWeight::Semibold);
    EXPECT_EQ(host::PreferredWeight(TextStyle::Body), FontWeight::Regular);
}

TEST(TextStyle, PreferredFonts_UseTheGivenOrTheCurrentCategory) {
    const TraitCollection xxl = AtCategory(ContentSizeCategory::ExtraExtraLarge);
    EXPECT_EQ(host::PreferredFont(TextStyle::Body, &xxl)->pointSize(), 21);
    EXPECT_EQ(host::PreferredFont(TextStyle::Body)->pointSize(), 17);
    {
        host::ScopedCurrentTraits current(xxl);
        EXPECT_EQ(host::PreferredFont(TextStyle::Body)->pointSize(), 21);
        EXPECT_EQ(TraitCollection::current().preferredContentSizeCategory,
                  ContentSizeCategory::ExtraExtraLarge);
    }
    EXPECT_EQ(TraitCollection::current(), TraitCollection{});
    EXPECT_EQ(host::PreferredFont(TextStyle::Headline)->weight(), FontWeight::Semibold);
}

TEST(TextStyle, FontMetrics_ScaleLikeTheStyle) {
    const FontMetrics body(TextStyle::Body);
    const TraitCollection large = AtCategory(ContentSizeCategory::Large);
    const TraitCollection ax5 = AtCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    EXPECT_DOUBLE_EQ(body.scaleFactor(&large), 1.0);
    EXPECT_DOUBLE_EQ(body.scaleFactor(&ax5), 53.0 / 17.0);
    EXPECT_DOUBLE_EQ(body.scaledValue(10, &ax5), 530.0 / 17.0);
    const auto medium = Font::systemFont(17, FontWeight::Medium);
    const auto scaled = body.scaledFont(medium, &ax5);
    EXPECT_DOUBLE_EQ(scaled->pointSize(), 53);
    EXPECT_EQ(scaled->weight(), FontWeight::Medium) << "scaling keeps the weight";
    EXPECT_EQ(body.scaledFont(nullptr, &ax5), nullptr);
}

TEST(FontTraits, SystemFontByWeight_KeepsTheWeightAndPicksTheFace) {
    struct Case {
        double weight;
        bool bold;
    };
    for (const Case c : {Case{FontWeight::Light, false}, Case{FontWeight::Regular, false},
                         Case{FontWeight::Medium, true}, Case{FontWeight::Semibold, true},
                         Case{FontWeight::Black, true}}) {
        const auto font = Font::systemFont(14, c.weight);
        EXPECT_EQ(font->weight(), c.weight);
        EXPECT_EQ(font->pointSize(), 14);
        EXPECT_EQ(font->isBold(), c.bold) << c.weight;
        EXPECT_FALSE(font->isItalic());
        EXPECT_EQ(font->withSize(20)->weight(), c.weight) << "another size keeps the weight";
    }
}

TEST(FontTraits, WithTraits_GivesExactlyTheTraitsAskedFor) {
    const auto body = Font::systemFont(17);
    if (!body->hasFace()) GTEST_SKIP() << "no fonts installed";
    const auto bold = body->withTraits(true, false);
    EXPECT_TRUE(bold->isBold());
    EXPECT_FALSE(bold->isItalic());
    EXPECT_EQ(bold->pointSize(), 17) << "the size stays";
    const auto italic = body->withTraits(false, true);
    EXPECT_TRUE(italic->isItalic());
    EXPECT_FALSE(italic->isBold());
    // Traits replace, not add: the bold form of an italic font is upright.
    const auto fromItalic = italic->withTraits(true, false);
    EXPECT_TRUE(fromItalic->isBold());
    EXPECT_FALSE(fromItalic->isItalic());
    const auto both = body->withTraits(true, true);
    EXPECT_TRUE(both->isBold());
    EXPECT_TRUE(both->isItalic());
    EXPECT_EQ(both->familyName(), body->familyName());
    // A different face: bold and italic text measure differently.
    EXPECT_NE(bold->advance(U'm'), body->advance(U'm'));
}

TEST(FontTraits, WithTraits_OfAFontWithoutAFamily_GivesTheSameFont) {
    // Made without a face (as when no fonts are installed).
    const Font bare("Nothing", 12, nullptr);
    const auto same = bare.withTraits(true, true);
    EXPECT_EQ(same->pointSize(), 12);
    EXPECT_EQ(same->name(), "Nothing");
}

TEST(Underline, AttributesCarryTheStyleBits) {
    host::TextAttributes attributes;
    EXPECT_EQ(attributes.underlineStyle, host::UnderlineStyleNone);
    attributes.underlineStyle = host::UnderlineStyleSingle | host::UnderlinePatternDot;
    EXPECT_EQ(attributes.underlineStyle, 257);
    host::AttributedString text("depth", attributes);
    EXPECT_EQ(text.attributesAt(2).underlineStyle, 257);
}

}  // namespace
