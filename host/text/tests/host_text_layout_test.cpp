#include "host/text/host_text_layout.h"

#include <gtest/gtest.h>

#include "host/graphics/host_graphics_context.h"
#include "host/text/host_attributed_string.h"
#include "host/text/host_font.h"

namespace {

using host::AttributedString;
using host::Font;
using host::LineBreakMode;
using host::Rect;
using host::Size;
using host::TextAlignment;
using host::TextAttributes;
using host::TextLayout;
using host::TextLayoutLimits;

// In fixed-metric mode a 10-point character advances 6 and a line is 10 high.
class HostTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { Font::setFixedMetricMode(true); }
    void TearDown() override { Font::setFixedMetricMode(false); }

    static TextAttributes Attrs(double size = 10, LineBreakMode mode = LineBreakMode::WordWrap,
                                TextAlignment align = TextAlignment::Left) {
        TextAttributes a;
        a.font = Font::systemFont(size);
        a.paragraph.lineBreakMode = mode;
        a.paragraph.alignment = align;
        return a;
    }
    static std::string LineText(const TextLayout& layout, std::size_t i) {
        std::string out;
        for (const auto& g : layout.lines()[i].glyphs) {
            out += g.character == 0x2026 ? std::string("~")
                                         : std::string(1, static_cast<char>(g.character));
        }
        return out;
    }
};

TEST_F(HostTextLayoutTest, SingleLine_MeasuresAdvancesAndLineHeight) {
    EXPECT_EQ(host::MeasureSingleLine("Depth", Font::systemFont(10)), (Size{30, 10}));
    EXPECT_EQ(host::MeasureSingleLine("", Font::systemFont(10)), (Size{0, 0}));
    EXPECT_EQ(host::MeasureSingleLine("a\nb", Font::systemFont(20)), (Size{36, 20}));
}

TEST_F(HostTextLayoutTest, Wrapping_BreaksAtSpacesWithinTheWidth) {
    struct Case {
        const char* text;
        double width;
        LineBreakMode mode;
        std::vector<std::string> lines;
        Size size;
    };
    const Case kCases[] = {
        {"one two three", 0, LineBreakMode::WordWrap, {"one two three"}, {78, 10}},
        {"one two three", 50, LineBreakMode::WordWrap, {"one two ", "three"}, {42, 20}},
        {"one two three", 30, LineBreakMode::WordWrap, {"one ", "two ", "three"}, {30, 30}},
        {"abcdefgh",
         30,
         LineBreakMode::WordWrap,
         {"abcde", "fgh"},
         {30, 20}},  // no space: by characters
        {"one two", 30, LineBreakMode::CharWrap, {"one t", "wo"}, {30, 20}},
        {"line\nnext", 0, LineBreakMode::WordWrap, {"line", "next"}, {24, 20}},
        {"end\n", 0, LineBreakMode::WordWrap, {"end", ""}, {18, 20}},
        {"one two three", 30, LineBreakMode::Clip, {"one two three"}, {30, 10}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout(AttributedString(c.text, Attrs(10, c.mode)), {c.width, 0, 0});
        ASSERT_EQ(layout.lines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(LineText(layout, i), c.lines[i]);
        EXPECT_EQ(layout.size(), c.size);
    }
}

TEST_F(HostTextLayoutTest, Limits_TruncateTheLastLineWithAnEllipsis) {
    struct Case {
        LineBreakMode mode;
        TextLayoutLimits limits;
        std::vector<std::string> lines;
    };
    const char* text = "alpha beta gamma delta";
    // Ten characters fit in 60 points; a trailing space may hang over.
    const Case kCases[] = {
        {LineBreakMode::TruncateTail, {60, 0, 1}, {"alpha bet~"}},
        {LineBreakMode::TruncateTail, {60, 0, 2}, {"alpha beta ", "gamma del~"}},
        {LineBreakMode::TruncateTail, {60, 25, 0}, {"alpha beta ", "gamma del~"}},
        {LineBreakMode::TruncateHead, {60, 0, 1}, {"~mma delta"}},
        {LineBreakMode::TruncateMiddle, {60, 0, 1}, {"alph~delta"}},
        {LineBreakMode::WordWrap,
         {60, 0, 2},
         {"alpha beta ", "gamma "}},  // cut without an ellipsis
    };
    for (const Case& c : kCases) {
        const TextLayout layout(AttributedString(text, Attrs(10, c.mode)), c.limits);
        ASSERT_EQ(layout.lines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(LineText(layout, i), c.lines[i]);
        EXPECT_TRUE(layout.truncated());
        EXPECT_LE(layout.size().width, 60);
    }
    const TextLayout fits(AttributedString("short", Attrs(10, LineBreakMode::TruncateTail)),
                          {60, 0, 1});
    EXPECT_FALSE(fits.truncated());
    EXPECT_EQ(LineText(fits, 0), "short");
}

TEST_F(HostTextLayoutTest, Runs_MixFontsAndTheTallestSetsTheLine) {
    AttributedString text;
    text.append("ab", Attrs(10));
    text.append("CD", Attrs(20));
    const TextLayout layout(text, {});
    EXPECT_EQ(layout.size(), (Size{12 + 24, 20}));
    EXPECT_DOUBLE_EQ(layout.lines()[0].baseline, 16);  // the larger ascender
    EXPECT_EQ(layout.rectForRange(2, 1), Rect(12, 0, 12, 20));
    EXPECT_EQ(layout.rectForRange(0, 4), Rect(0, 0, 36, 20));
    EXPECT_TRUE(layout.rectForRange(10, 2).isNull());
}

TEST_F(HostTextLayoutTest, SetAttributes_SplitsRuns) {
    AttributedString text("abcdef", Attrs(10));
    text.setAttributes(2, 2, Attrs(20));
    ASSERT_EQ(text.runs().size(), 3u);
    EXPECT_EQ(text.runs()[1].start, 2u);
    EXPECT_EQ(text.attributesAt(3).font->pointSize(), 20);
    EXPECT_EQ(text.attributesAt(4).font->pointSize(), 10);
    EXPECT_EQ(host::MeasureText(text), (Size{4 * 6 + 2 * 12, 20}));
}

TEST_F(HostTextLayoutTest, ParagraphStyle_SpacingAlignmentAndLineHeight) {
    TextAttributes a = Attrs(10, LineBreakMode::WordWrap, TextAlignment::Center);
    a.paragraph.lineSpacing = 4;
    a.paragraph.paragraphSpacing = 10;
    const TextLayout layout(AttributedString("ab\ncdef", a), {100, 0, 0});
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_DOUBLE_EQ(layout.lines()[1].top, 10 + 4 + 10);
    EXPECT_DOUBLE_EQ(layout.lines()[0].x, (100 - 12) / 2.0);
    EXPECT_DOUBLE_EQ(layout.lines()[1].x, (100 - 24) / 2.0);
    TextAttributes tall = Attrs(10);
    tall.paragraph.lineHeightMultiple = 2;
    const TextLayout doubled(AttributedString("x", tall), {});
    EXPECT_DOUBLE_EQ(doubled.size().height, 20);
    EXPECT_DOUBLE_EQ(doubled.lines()[0].baseline, 10 + 8);  // the extra height sits above
}

TEST_F(HostTextLayoutTest, Decoding_CountsCharactersNotBytes) {
    // "Ø" and "°" are two bytes each; a stray byte counts as one character.
    EXPECT_EQ(host::MeasureSingleLine("Ø 5°", Font::systemFont(10)).width, 24);
    EXPECT_EQ(host::MeasureSingleLine(std::string("a\xff") + "b", Font::systemFont(10)).width, 18);
}

TEST(HostTextFontTest, Fonts_LoadByNameAndFallBack) {
    const host::FontRef known = Font::named("HelveticaNeue-Bold", 14);
    ASSERT_TRUE(known->hasFace());
    EXPECT_EQ(known->name(), "HelveticaNeue-Bold");
    EXPECT_GT(known->ascender(), 0);
    EXPECT_GT(known->lineHeight(), known->ascender());
    EXPECT_GT(known->advance('W'), known->advance('i'));  // a proportional face
    const host::FontRef unknown = Font::named("NoSuchFont-Regular", 14);
    EXPECT_TRUE(unknown->hasFace());
    EXPECT_EQ(unknown->withSize(28)->pointSize(), 28);
}

TEST(HostTextFontTest, Draw_PutsInkInTheRectOnly) {
    host::GraphicsContext context({120, 40}, 2);
    TextAttributes a;
    a.font = Font::boldSystemFont(20);
    a.color = host::Color::blackColor();
    host::DrawText(context, AttributedString("Hello", a), Rect(10, 5, 100, 30));
    int inked = 0, outside = 0;
    for (int y = 0; y < context.pixelHeight(); ++y) {
        for (int x = 0; x < context.pixelWidth(); ++x) {
            if (context.pixelAt(x, y).alpha8() == 0) continue;
            ++inked;
            if (x < 20 || y < 10) ++outside;
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0);
}

TEST(HostTextFontTest, Draw_OutlinedTextStrokesOnly) {
    TextAttributes a;
    a.font = Font::boldSystemFont(40);
    a.color = host::Color::redColor();
    a.strokeWidth = 3;
    a.strokeColor = host::Color::blueColor();
    host::GraphicsContext context({60, 60});
    host::DrawText(context, AttributedString("O", a), Rect(0, 0, 60, 60));
    int red = 0, blue = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const host::Color c = context.pixelAt(x, y);
            if (c.alpha8() < 200) continue;
            if (c.red8() > 200) ++red;
            if (c.blue8() > 200) ++blue;
        }
    }
    EXPECT_EQ(red, 0);
    EXPECT_GT(blue, 20);
}

// Stroked and filled text (a negative width) keeps its glyphs in the fill
// colour with the halo around them: a halo as wide as a stem must not cover
// the stem it surrounds.
TEST(HostTextFontTest, Draw_HaloedTextKeepsItsGlyphsInTheFillColour) {
    TextAttributes a;
    a.font = Font::boldSystemFont(40);
    a.color = host::Color::redColor();
    a.strokeWidth = -25;  // 10 points, wider than the stem of the I
    a.strokeColor = host::Color::blueColor();
    host::GraphicsContext context({60, 60});
    host::DrawText(context, AttributedString("I", a), Rect(10, 0, 50, 60));
    int red = 0, blue = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const host::Color c = context.pixelAt(x, y);
            if (c.alpha8() < 200) continue;
            if (c.red8() > 200 && c.blue8() < 60) ++red;
            if (c.blue8() > 200 && c.red8() < 60) ++blue;
        }
    }
    EXPECT_GT(red, 100) << "the halo covered the glyph";
    EXPECT_GT(blue, red);
}

}  // namespace
