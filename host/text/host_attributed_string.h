#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/host_font.h"
#include "host/text/host_text_alignment.h"
#include "host/view/host_color.h"

// Text in runs of attributes: font, colour, baseline offset, outline and
// paragraph style. Text is UTF-8; ranges are byte offsets on character
// boundaries.

namespace host {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double lineSpacing = 0;         // added between the lines of a paragraph
    double paragraphSpacing = 0;    // added after each paragraph's last line
    double lineHeightMultiple = 0;  // 0: the font's own line height
    double minimumLineHeight = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// Underlines: a line style, optionally with a pattern bit (a platform
// underline style is the two or-ed: single dotted is 0x101).
enum UnderlineStyle : int {
    UnderlineStyleNone = 0,
    UnderlineStyleSingle = 0x01,
    UnderlineStyleThick = 0x02,
    UnderlineStyleDouble = 0x09,
    UnderlinePatternSolid = 0x0000,
    UnderlinePatternDot = 0x0100,
    UnderlinePatternDash = 0x0200,
    UnderlinePatternDashDot = 0x0300,
    UnderlinePatternDashDotDot = 0x0400,
};

struct TextAttributes {
    FontRef font;  // the system font of 17 points when null
    Color color = Color::blackColor();
    double baselineOffset = 0;  // positive raises the text
    // Outlined text: the outline's width in percent of the font size;
    // positive strokes only, negative strokes and fills.
    double strokeWidth = 0;
    std::optional<Color> strokeColor;  // the text colour when empty
    std::optional<Color> backgroundColor;
    double kern = 0;                          // extra advance after each character
    int underlineStyle = UnderlineStyleNone;  // UnderlineStyle bits
    std::optional<Color> underlineColor;      // the text colour when empty
    ParagraphStyle paragraph;
};

class AttributedString {
public:
    struct Run {
        std::size_t start = 0;
        std::size_t length = 0;
        TextAttributes attributes;
    };

    AttributedString() = default;
    AttributedString(std::string text, TextAttributes attributes);

    const std::string& text() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    void append(std::string_view text, const TextAttributes& attributes);
    void append(const AttributedString& other);
    // Replaces the attributes of a byte range (clipped to the text).
    void setAttributes(std::size_t start, std::size_t length, const TextAttributes& attributes);
    // The attributes at a byte offset (the last run's past the end; the
    // defaults for an empty text).
    const TextAttributes& attributesAt(std::size_t offset) const;

private:
    std::string text_;
    std::vector<Run> runs_;
};

}  // namespace host
