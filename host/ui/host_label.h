#pragma once

#include <optional>
#include <string>

#include "host/text/host_attributed_string.h"
#include "host/text/host_text_layout.h"
#include "host/view/host_view.h"

// A label: text in one font and colour (or attributed text), on a number of
// lines (0: as many as needed), truncated or clipped as its line-break mode
// says, aligned left, centred or right, optionally shrunk to fit its width on
// one line, optionally outlined. The text is centred vertically in the bounds.

namespace host {

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const;
    // Plain text in the label's font, colour and alignment.
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributed_; }
    // Attributed text; the label's alignment and line-break mode apply to it.
    void setAttributedText(AttributedString text);

    const FontRef& font() const { return font_; }
    void setFont(FontRef font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double factor);
    // Outlined text: the outline colour and width in percent of the font size
    // (negative also fills the letters); width 0 turns it off.
    void setOutline(std::optional<Color> color, double widthPercent);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // What is drawn: the text with the label's attributes, shrunk if asked.
    AttributedString displayedText() const;
    // The font size used after shrinking to fit (the font's size otherwise).
    double displayedFontSize() const;
    // Whether the text does not fit the bounds and was cut.
    bool isTruncated() const;
    // The rectangle of the characters in the byte range, in the label's
    // coordinates; null when none of them is shown.
    Rect rectForRange(std::size_t start, std::size_t length) const;
    // The byte offset of the character under `p` (label coordinates), if any.
    std::optional<std::size_t> characterIndexAt(Point p) const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    AttributedString styled(double fontScale) const;
    double shrinkScale() const;
    // The text's top-left corner in the bounds (centred vertically).
    Point textOrigin(Size textSize) const;
    TextLayoutLimits layoutLimits() const;
    void changed();

    std::string text_;
    std::optional<AttributedString> attributed_;
    FontRef font_;
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    bool shrink_ = false;
    double minimumScale_ = 0;
    std::optional<Color> outlineColor_;
    double outlineWidth_ = 0;
    bool enabled_ = true;
};

}  // namespace host
