// The drawer's fonts for callers who lay out punctual-data texts: font ids
// by category, conversions, metrics in output pixels, glyphs and kerning.

#include "engine/draw/orv_draw_fonts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/portrayal/orv_pltk.h"

namespace draw_fonts {

using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::SFontInfo;
using Orvane::SFontParams;
using Orvane::SGlyphInfo;
using Orvane::SKernInfo;
using Velmarsh::Daz::Image::PixelFormat;

// Checks the font calls of two drawers that share one context and differ only in their pixel
// ratio, 1 and 2. Font ids are taken from each drawer's own window info, so an id from one drawer
// is not used with the other. Measures of the second drawer are then compared with twice those of
// the first. The context is declared before the drawers because they are built on it and must be
// destroyed before it.
class DrawFonts : public ::testing::Test {
protected:
    OrvContext context_{256, 256};
    OrvDraw one_{context_, false, true, true, PixelFormat::Argb8888, 1, false};
    OrvDraw two_{context_, false, true, true, PixelFormat::Argb8888, 2, false};
};

TEST_F(DrawFonts, FontIdsByCategory) {
    // The stale entry shows that an unknown category empties the list. The later calls reuse the
    // same vector, so they also prove that ids are replaced and not appended.
    std::vector<int> ids = {7};
    one_.GetFontIDs(88, ids);
    EXPECT_TRUE(ids.empty());
    one_.GetFontIDs(16, ids);
    const auto& fonts = one_.GetPltk().GetWindowInfo().fonts;
    EXPECT_EQ(ids, (std::vector<int>{fonts[1], fonts[3], fonts[5], fonts[6]}));
    one_.GetFontIDs(140, ids);
    EXPECT_EQ(ids, (std::vector<int>{fonts[0], fonts[1], fonts[4], fonts[5]}));
}

TEST_F(DrawFonts, ParamsBeyondTheKindsLeaveTheAttribute) {
    // The first case has a known type and style, which are converted. The second has type 3 and
    // style 7, both out of range, so the values preset in the loop must survive.
    struct Case {
        SFontParams params;
        Orvane::Gr2D_FontType type;
        Orvane::Gr2D_FontStyle style;
    };
    const Case kCases[] = {
        {{12, 1, 1, true}, Orvane::Gr2D_FontType::Bold, Orvane::Gr2D_FontStyle::Outlined},
        {{12, 3, 7, false}, Orvane::Gr2D_FontType::Unstyled, Orvane::Gr2D_FontStyle::Shadowed},
    };
    for (const Case& c : kCases) {
        Orvane::Gr2D_FontAttrib attrib;
        attrib.type = Orvane::Gr2D_FontType::Unstyled;
        attrib.style = Orvane::Gr2D_FontStyle::Shadowed;
        Orvane::ConvertFontParams(c.params, attrib);
        // The single size in the parameters sets both width and height.
        EXPECT_EQ(attrib.width, 12);
        EXPECT_EQ(attrib.height, 12);
        EXPECT_EQ(attrib.type, c.type);
        EXPECT_EQ(attrib.style, c.style);
        EXPECT_EQ(attrib.antialiasing, c.params.antialias);
    }
    // A type of 3 registers the font as regular.
    const int font = one_.AddFont({14, 3, 0, false});
    EXPECT_GE(font, 0);
    EXPECT_TRUE(one_.RemoveFont(font));
}

TEST_F(DrawFonts, MetricsAtPixelRatioTwo) {
    const int font = one_.GetPltk().GetWindowInfo().fonts[3];
    SFontInfo a;
    SFontInfo b;
    ASSERT_TRUE(one_.GetFontInfo(font, a));
    // The font is looked up again in the second drawer's own table.
    ASSERT_TRUE(two_.GetFontInfo(two_.GetPltk().GetWindowInfo().fonts[3], b));
    EXPECT_EQ(b.firstChar, 0);
    EXPECT_EQ(b.lastChar, 127);
    EXPECT_EQ(b.maxWidth, 2 * a.maxWidth);
    EXPECT_EQ(b.height, 2 * a.height);
    EXPECT_EQ(b.descent, 2 * a.descent);
    EXPECT_EQ(b.ascent, 2 * a.ascent);
    // The shorter overloads must agree with the full structure; the start values differ from the
    // expected results.
    int w = 0, h = 0, first = -1, last = -1, d = 0;
    ASSERT_TRUE(two_.GetFontInfo(two_.GetPltk().GetWindowInfo().fonts[3], w, h, first, last));
    EXPECT_EQ(w, b.maxWidth);
    EXPECT_EQ(last, 127);
    ASSERT_TRUE(two_.GetFontInfo(two_.GetPltk().GetWindowInfo().fonts[3], w, h, d));
    EXPECT_EQ(d, b.descent);
    // An unknown id is reported by the return value.
    EXPECT_FALSE(one_.GetFontInfo(9999, a));
}

// Entries follow the bytes of the text, not its characters, so a caller can index them by byte
// offset.
TEST_F(DrawFonts, GlyphsAndKerningOneEntryAByte) {
    const int font = one_.GetPltk().GetWindowInfo().fonts[3];
    std::vector<SGlyphInfo> glyphs;
    ASSERT_TRUE(one_.GetGlyphInfos(font, "AV", glyphs));
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_GT(glyphs[0].advance, 0);
    std::vector<SGlyphInfo> doubled;
    ASSERT_TRUE(two_.GetGlyphInfos(two_.GetPltk().GetWindowInfo().fonts[3], "AV", doubled));
    EXPECT_EQ(doubled[0].advance, 2 * glyphs[0].advance);

    // One character of three bytes: three entries, the last two zero.
    std::vector<SGlyphInfo> wide;
    ASSERT_TRUE(one_.GetGlyphInfos(font, "\xE2\x82\xAC", wide));
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[1].advance, 0);
    EXPECT_EQ(wide[2].width, 0);

    std::vector<SKernInfo> kerns;
    ASSERT_TRUE(one_.GetKernInfos(font, "AV", kerns));
    // The last letter has an entry too, although nothing follows it to kern with.
    EXPECT_EQ(kerns.size(), 2u);
    std::vector<SGlyphInfo> none;
    EXPECT_FALSE(one_.GetGlyphInfos(font, "", none));
    EXPECT_FALSE(one_.GetGlyphInfos(9999, "A", none));
    // Both failed calls leave the list empty.
    EXPECT_TRUE(none.empty());
}

TEST_F(DrawFonts, NamesComeFromTheTextRenderer) {
    std::vector<UNI::String> names;
    one_.GetFontNames(names);
    const UNI::String fallback = one_.GetDefaultFontName();
    // The text renderer may hold no faces at all, so a default name is required only when it lists
    // some.
    if (!names.empty()) {
        EXPECT_FALSE(fallback.empty());
    }
    // A face the renderer does not hold gives no font.
    EXPECT_EQ(one_.AddNamedFont(UNI::String("NoSuchFace"), {12, 0, 0, false}), -1);
}

}  // namespace draw_fonts
