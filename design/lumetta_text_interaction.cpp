/*
 * Centres a text view's content vertically and decides whether a tap hit a given range of a
 * label's text. The tap test lays the text out again in a container of the label's size, moves the
 * touch into that layout's coordinates, picks a line and then a glyph, and compares the glyph's
 * UTF-16 offset with the range. Nothing is kept between calls, so each one measures the view as it
 * is at that moment.
 */
#include "design/lumetta_text_interaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/gesture/host_gesture_recognizer.h"
#include "host/text/host_text_layout.h"
#include "host/ui/host_label.h"
#include "host/ui/host_text_field.h"

namespace lumetta {
namespace {

// Rounds to the nearest whole number, a half to the even neighbour
// (99.5 -> 100, 98.5 -> 98).
double RoundHalfToEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction < 0.5) return down;
    if (fraction > 0.5) return down + 1;
    // Exactly a half: an even floor stays and an odd one goes up. Negative values work too: -0.5
    // has floor -1, whose fmod is -1 and not 0, so the result is 0.
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// The UTF-16 units of the UTF-8 text before byte `end`.
std::size_t Utf16Offset(const std::string& text, std::size_t end) {
    std::size_t units = 0;
    // An offset past the end counts the whole text instead of reading beyond it.
    end = std::min(end, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        // With one ASCII letter followed by a four-byte character, end = 5 gives 1 + 2 = 3 units.
        units += byte >= 0xF0 ? 2 : 1;        // four-byte characters are surrogate pairs
    }
    return units;
}

}  // namespace

void AlignTextVerticallyInContainer(host::TextView& textView) {
    const double frameHeight = textView.frame().size.height;
    const double contentHeight = textView.contentSize().height;
    const double top = RoundHalfToEven((frameHeight - contentHeight * textView.zoomScale()) * 0.5);
    host::EdgeInsets insets = textView.contentInset();
    // Content taller than the frame gives a negative value, which becomes 0. A frame of 200 with
    // content of 51 at zoom 1 gives 74.5, rounded to 74.
    insets.top = std::max(0.0, top);
    textView.setContentInset(insets);
}

bool DidTapAttributedTextInLabel(const host::GestureRecognizer& recognizer,
                                 const host::Label& label, TextRange range) {
    host::AttributedString text;
    if (label.attributedText()) {
        text = *label.attributedText();
    } else if (!label.text().empty()) {
        host::TextAttributes attributes;
        attributes.font = label.font();
        text = host::AttributedString(label.text(), attributes);
    }
    if (text.empty() || range.length == 0) return false;
    // The container is set up like the label: its line-break mode, lines and size.
    host::AttributedString laid = text;
    // The runs are read from `text` while `laid` is changed, so the loop never walks a list it is
    // rewriting.
    for (const auto& run : text.runs()) {
        host::TextAttributes attributes = run.attributes;
        attributes.paragraph.lineBreakMode = label.lineBreakMode();
        laid.setAttributes(run.start, run.length, attributes);
    }
    const host::Size box = label.bounds().size;
    const host::TextLayout layout(laid, {box.width, box.height, label.numberOfLines()});
    if (layout.lines().empty()) return false;

    // The used rectangle: the lines as laid out in the container.
    double usedLeft = std::numeric_limits<double>::infinity();
    double usedRight = -std::numeric_limits<double>::infinity();
    for (const auto& line : layout.lines()) {
        usedLeft = std::min(usedLeft, line.x);
        usedRight = std::max(usedRight, line.x + line.width);
    }
    const double usedWidth = usedRight - usedLeft;
    const double usedHeight = layout.size().height;
    // Taking usedLeft away cancels the alignment the layout applied. In a box 200 wide with lines
    // from 10 to 90, the offset is 60 - 10 = 50, which puts the block's left edge at 60.
    const host::Point offset{(box.width - usedWidth) * 0.5 - usedLeft,
                             (box.height - usedHeight) * 0.5};
    const host::Point touch = recognizer.locationInView(&label);
    const host::Point p{touch.x - offset.x, touch.y - offset.y};

    // The nearest line, then the nearest character on it.
    const host::TextLayout::Line* line = &layout.lines().back();
    // Only the bottom edge is tested: a touch above the text takes the first line, and one below
    // it keeps the last.
    for (const auto& candidate : layout.lines()) {
        if (p.y < candidate.top + candidate.height) {
            line = &candidate;
            break;
        }
    }
    if (line->glyphs.empty()) return false;
    const host::TextLayout::Glyph* hit = &line->glyphs.back();
    for (const auto& glyph : line->glyphs) {
        if (p.x < line->x + glyph.x + glyph.advance) {
            hit = &glyph;
            break;
        }
    }
    // The glyph's position is in bytes but the range is in UTF-16 units, so it is converted before
    // comparing.
    const std::size_t index = Utf16Offset(laid.text(), hit->byteStart);
    // The first test keeps the unsigned subtraction from wrapping, and no sum of location and
    // length can overflow. Location 5 with length 3 accepts 5 to 7.
    return range.location <= index && index - range.location < range.length;
}

}  // namespace lumetta
