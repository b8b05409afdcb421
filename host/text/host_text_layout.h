#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/text/host_attributed_string.h"
#include "host/view/host_geometry.h"

// Lines of attributed text laid out in a width: broken at spaces (or at any
// character), at most a number of lines and a height, the last line
// truncated with an ellipsis when the text does not fit and the paragraph
// style asks for it. Characters advance one by one by their font's advance
// (no kerning or shaping), so measuring and drawing agree; a character the
// font's face lacks is measured and drawn in a face that has it
// (Font::scaledFontFor).

namespace host {

class GraphicsContext;

struct TextLayoutLimits {
    double width = 0;   // 0: no limit
    double height = 0;  // 0: no limit
    int maxLines = 0;   // 0: no limit
};

class TextLayout {
public:
    struct Glyph {
        std::size_t byteStart = 0;
        std::size_t byteLength = 0;
        char32_t character = 0;
        double x = 0;  // from the line's start
        double advance = 0;
        std::size_t run = 0;  // index into the text's runs (or ~0 for an ellipsis)
    };
    struct Line {
        std::vector<Glyph> glyphs;
        double x = 0;  // after alignment, within the layout's width
        double top = 0;
        double height = 0;
        double baseline = 0;  // from the layout's top
        double width = 0;     // without trailing spaces
    };

    TextLayout(const AttributedString& text, const TextLayoutLimits& limits);

    const std::vector<Line>& lines() const { return lines_; }
    // The size the lines take (the widest line, the lines' total height).
    Size size() const { return size_; }
    bool truncated() const { return truncated_; }
    // The union of the boxes of the characters in the byte range, in layout
    // coordinates; null when none of them is shown.
    Rect rectForRange(std::size_t start, std::size_t length) const;
    // Draws the lines with their top-left corner at `origin`; alignment
    // places them within `width` (the layout's width limit when 0, else its
    // size's width).
    void draw(GraphicsContext& context, Point origin, double width = 0) const;

private:
    const AttributedString& text_;
    std::vector<Line> lines_;
    Size size_;
    bool truncated_ = false;
    double limitWidth_ = 0;
};

// The bounding size of the text within the limits.
Size MeasureText(const AttributedString& text, const TextLayoutLimits& limits = {});
// One unbroken line of text in a font.
Size MeasureSingleLine(std::string_view text, const FontRef& font);
// Lays out and draws the text inside `rect` (its width as the limit), from its top.
void DrawText(GraphicsContext& context, const AttributedString& text, const Rect& rect,
              int maxLines = 0);

}  // namespace host
