// Characters that the named face lacks (Chinese, Japanese and Korean in the
// DejaVu faces) are measured and drawn with an installed face that has them.
//
// The rendering is compared with a reference image (data/host_text_cjk.png),
// checked by eye when it was made. A missing reference fails. After a
// deliberate change of the drawing, write a new one with
//
//     QUENMAR_UPDATE_REFERENCES=1 build/<dir>/host/host_text_fallback_test
//
// and check it by eye again before committing it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fonts/host_font_lookup.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_image.h"
#include "host/text/host_attributed_string.h"
#include "host/text/host_font.h"
#include "host/text/host_text_layout.h"
#include "tests/support/host_reference_image.h"

namespace {

using host::AttributedString;
using host::Font;
using host::FontRef;
using host::Rect;
using host::TextAttributes;

// "Harbour" in Chinese, Japanese and Korean after a Latin word.
constexpr const char* kHarbours =
    "Port \xE6\xB8\xAF\xE5\x8F\xA3 \xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88 "
    "\xED\x95\xAD\xEA\xB5\xAC";

constexpr char32_t kHan = 0x6E2F;       // 港
constexpr char32_t kKatakana = 0x30DD;  // ポ
constexpr char32_t kHangul = 0xD56D;    // 항

// The text drawn black on white, 2 pixels a point.
host::ImageRef Render(const std::string& text, double width) {
    host::GraphicsContext context({width, 30}, 2, true);
    context.setFillColor(host::Color::whiteColor());
    context.fillRect(Rect(0, 0, width, 30));
    TextAttributes attrs;
    attrs.font = Font::systemFont(18);
    attrs.color = host::Color::blackColor();
    host::DrawText(context, AttributedString(text, attrs), Rect(4, 4, width - 8, 24));
    return context.makeImage();
}

TEST(HostTextFallbackTest, Lookup_FindsAFaceForEachScriptAndNoneForANonCharacter) {
    for (const char32_t c : {kHan, kKatakana, kHangul}) {
        const auto face = host::FindFontForCharacter(c, false);
        ASSERT_TRUE(face) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(face->family.find("DejaVu"), std::string::npos) << face->family;
        EXPECT_TRUE(host::FindFontForCharacter(c, true)) << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(host::FindFontForCharacter(0xFFFF, false));  // a non-character
    EXPECT_FALSE(host::FindFontForCharacter(0x110000, false));
    EXPECT_FALSE(host::FindFontForCharacter(0, false));
}

TEST(HostTextFallbackTest, Font_MeasuresEachCharacterInTheFaceThatHasIt) {
    const FontRef font = Font::systemFont(20);
    ASSERT_TRUE(font->hasFace());
    EXPECT_EQ(font->scaledFontFor('A'), font->scaledFont());
    for (const char32_t c : {kHan, kKatakana, kHangul}) {
        EXPECT_NE(font->scaledFontFor(c), font->scaledFont())
            << std::hex << static_cast<unsigned>(c);
        EXPECT_NE(font->scaledFontFor(c), nullptr);
        // Full-width glyphs, about a square em; the missing-glyph box of the
        // system face is narrower.
        EXPECT_NEAR(font->advance(c), 20, 2) << std::hex << static_cast<unsigned>(c);
    }
    // One fallback font serves all three, at the font's size.
    EXPECT_EQ(font->scaledFontFor(kHan), font->scaledFontFor(kHangul));

    // Unit tests' fixed metrics hold for every character.
    Font::setFixedMetricMode(true);
    const FontRef fixed = Font::systemFont(10);
    EXPECT_EQ(fixed->advance(kHan), 6);
    EXPECT_EQ(host::MeasureSingleLine(kHarbours, fixed).width, 6 * 14);
    Font::setFixedMetricMode(false);
}

TEST(HostTextFallbackTest, Draw_ShowsChineseJapaneseAndKoreanGlyphs) {
    const host::ImageRef image = Render(kHarbours, 200);
    ASSERT_NE(image, nullptr);
    testsupport::ExpectImageMatchesReference(image, "host/text/tests/data/host_text_cjk.png");
}

}  // namespace
