/*
 * Turns attributed text into positioned lines and paints them through Cairo. The constructor does
 * all the layout: it decodes the text to code points, breaks them into pending lines, keeps those
 * that fit the limits, replaces the overflow with an ellipsis where the style asks for it, and
 * then works out size and alignment. Drawing and range queries just read the stored lines, whose
 * glyphs keep byte offsets and run indexes into the source text. The layout holds that text by
 * reference, so the text must outlive it unchanged. The free functions at the end build a
 * short-lived layout for one measurement or one drawing.
 */
#include "host/text/host_text_layout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/graphics/host_graphics_context.h"
#include "host/text/host_utf8.h"

namespace host {
namespace {

constexpr char32_t kEllipsis = 0x2026;
// Marks a glyph that belongs to no run. It must not be used to index runs(); draw() tests for it
// and takes the attributes at offset 0 instead.
constexpr std::size_t kEllipsisRun = std::numeric_limits<std::size_t>::max();
constexpr double kDefaultFontSize = 17;

// Keeps the byte offset and length beside the code point, so that glyphs can be matched to byte
// ranges of the source later.
struct Char {
    std::size_t start;
    std::size_t length;
    char32_t cp;
};

// UTF-8 to code points; a malformed byte stands for itself as U+FFFD.
std::vector<Char> Decode(const std::string& s) {
    std::vector<Char> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the string fails here, before the loop could read past
        // it.
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits. For C3 A9 the lead byte gives 3, and 3 * 64 +
            // 0x29 makes 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Skips one byte and not the whole supposed sequence, so a valid character right after a
        // bad lead byte is still decoded. E2 82 at the end of the text gives two U+FFFD entries.
        if (!ok) {
            out.push_back({i, 1, 0xFFFD});
            ++i;
            continue;
        }
        out.push_back({i, len, cp});
        i += len;
    }
    return out;
}

// The default font is made on first use and then shared by every text without a font of its own.
FontRef FontOf(const TextAttributes& a) {
    static const FontRef kDefault = Font::systemFont(kDefaultFontSize);
    return a.font ? a.font : kDefault;
}

// Runs are half-open byte ranges, searched in order. An offset that no run covers takes the last
// run, and a text without runs gives the sentinel.
std::size_t RunIndex(const AttributedString& text, std::size_t offset) {
    const auto& runs = text.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (offset >= runs[i].start && offset < runs[i].start + runs[i].length) return i;
    }
    return runs.empty() ? kEllipsisRun : runs.size() - 1;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

TextLayout::TextLayout(const AttributedString& text, const TextLayoutLimits& limits)
    : text_(text), limitWidth_(limits.width) {
    const std::vector<Char> chars = Decode(text.text());
    const TextAttributes& first = text.attributesAt(0);
    // The paragraph style at offset 0 governs the whole text; paragraph styles of later runs are
    // not read.
    const ParagraphStyle& style = first.paragraph;
    // The truncating modes wrap as well. Their surplus lines are gathered up again further down,
    // when the ellipsis is placed.
    const bool wraps = style.lineBreakMode != LineBreakMode::Clip && limits.width > 0;
    const bool byWord = style.lineBreakMode != LineBreakMode::CharWrap;

    struct Pending {
        std::vector<Glyph> glyphs;
        bool endsParagraph = false;
    };
    std::vector<Pending> raw;
    Pending line;
    double x = 0;
    bool firstOfParagraph = true;
    auto indent = [&] { return firstOfParagraph ? style.firstLineHeadIndent : style.headIndent; };
    x = indent();
    // Closes the current line and sets x for the next one. firstOfParagraph must be updated before
    // indent() is called, since it selects which indent applies.
    auto finish = [&](bool paragraphEnd) {
        line.endsParagraph = paragraphEnd;
        raw.push_back(std::move(line));
        line = Pending{};
        firstOfParagraph = paragraphEnd;
        x = indent();
    };
    for (const Char& c : chars) {
        if (c.cp == '\n') {
            finish(true);
            continue;
        }
        const std::size_t run = RunIndex(text, c.start);
        const TextAttributes& attrs = text.runs()[run].attributes;
        const double advance = FontOf(attrs)->advance(c.cp) + attrs.kern;
        // A space never starts a new line, so spaces may hang past the edge. The check for an
        // empty line puts at least one character on each wrapped line, however narrow the width.
        // The small tolerance stops rounding from breaking a line that fits exactly: five advances
        // of 6 fit a width of 30.
        if (wraps && !line.glyphs.empty() && !IsSpace(c.cp) && x + advance > limits.width + 1e-9) {
            // Break after the last space when breaking by words and the line
            // has one; otherwise before this character.
            std::size_t breakAt = line.glyphs.size();
            if (byWord) {
                for (std::size_t k = line.glyphs.size(); k > 0; --k) {
                    if (IsSpace(line.glyphs[k - 1].character)) {
                        breakAt = k;
                        break;
                    }
                }
            }
            // The unfinished word moves down to the next line. With advances of 6, no indents and
            // a width of 24, "ab cd" overflows at d (24 + 6 > 24): the line keeps "ab " and c is
            // carried to x 0, with d following at 6. If the last glyph is a space, nothing is
            // carried.
            std::vector<Glyph> carried(line.glyphs.begin() + static_cast<std::ptrdiff_t>(breakAt),
                                       line.glyphs.end());
            line.glyphs.resize(breakAt);
            finish(false);
            for (Glyph g : carried) {
                g.x = x;
                x += g.advance;
                line.glyphs.push_back(g);
            }
        }
        line.glyphs.push_back({c.start, c.length, c.cp, x, advance, run});
        x += advance;
    }
    // A final line break leaves an empty last line, as in a text editor.
    if (!text.empty()) finish(true);

    // Lines that fit the line and height limits.
    auto lineHeightOf = [&](const Pending& p, double& ascent, double& natural) {
        double height = 0;
        ascent = 0;
        // A blank line has no glyph to measure, so it takes its height from the font at the start
        // of the text.
        if (p.glyphs.empty()) {
            const FontRef f = FontOf(text.attributesAt(0));
            ascent = f->ascender();
            height = f->lineHeight();
        }
        for (const Glyph& g : p.glyphs) {
            const FontRef f = FontOf(text.runs()[g.run].attributes);
            height = std::max(height, f->lineHeight());
            ascent = std::max(ascent, f->ascender());
        }
        natural = height;
        // natural was stored before this scaling, so the caller can tell how much height the style
        // added. A natural height of 10 with a multiple of 1.5 and an ascent of 8 gives a line of
        // 15 with its baseline 5 + 8 = 13 below its top.
        if (style.lineHeightMultiple > 0) height *= style.lineHeightMultiple;
        height = std::max(height, style.minimumLineHeight);
        return height;
    };
    double y = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (limits.maxLines > 0 && static_cast<int>(i) >= limits.maxLines) break;
        double ascent = 0;
        double natural = 0;
        const double h = lineHeightOf(raw[i], ascent, natural);
        // The first line is always kept, as the platform draws it clipped.
        if (limits.height > 0 && i > 0 && y + h > limits.height + 1e-9) break;
        Line out;
        out.glyphs = raw[i].glyphs;
        out.top = y;
        out.height = h;
        // Extra height from the paragraph style goes above the text.
        out.baseline = y + std::max(0.0, h - natural) + ascent;
        lines_.push_back(std::move(out));
        // The spacing moves the next line down and so counts in that line's height check. It is
        // not part of this line's own height.
        y += h + style.lineSpacing + (raw[i].endsParagraph ? style.paragraphSpacing : 0);
        ++kept;
    }
    // Dropped lines count as truncation in every mode, even where no ellipsis is drawn.
    truncated_ = kept < raw.size();
    const bool truncates = style.lineBreakMode == LineBreakMode::TruncateTail ||
                           style.lineBreakMode == LineBreakMode::TruncateHead ||
                           style.lineBreakMode == LineBreakMode::TruncateMiddle;
    // A single unwrapped line that is too wide is truncated too.
    const bool tooWide =
        !lines_.empty() && limits.width > 0 && !lines_.back().glyphs.empty() &&
        lines_.back().glyphs.back().x + lines_.back().glyphs.back().advance > limits.width + 1e-9;
    if (truncates && !lines_.empty() && (truncated_ || tooWide) && limits.width > 0) {
        Line& last = lines_.back();
        // The last line stands for the rest of the text.
        std::vector<Glyph> rest = last.glyphs;
        // Line breaks produced no glyphs, so text from later paragraphs follows on directly here.
        // The x values in rest are still those of the old lines and are reassigned once the
        // ellipsis is in.
        for (std::size_t i = kept; i < raw.size(); ++i) {
            rest.insert(rest.end(), raw[i].glyphs.begin(), raw[i].glyphs.end());
        }
        // The ellipsis takes the run, and so the font and colour, of the last glyph of the
        // remaining text, even though that glyph may be cut.
        const std::size_t ellipsisRun = rest.empty() ? kEllipsisRun : rest.back().run;
        const FontRef font = ellipsisRun == kEllipsisRun
                                 ? FontOf(text.attributesAt(0))
                                 : FontOf(text.runs()[ellipsisRun].attributes);
        const double ellipsisWidth = font->advance(kEllipsis);
        const double room = std::max(0.0, limits.width - ellipsisWidth);
        std::vector<Glyph> head, tail;
        double used = 0;
        // Cutting at the head or middle needs the whole text on one line; with several kept lines
        // the end is cut instead. For "abcdefgh" with advances of 6 and a width of 30, the room is
        // 24: the tail mode gives "abcd…", the head mode "…efgh" and the middle mode "ab…gh".
        if (style.lineBreakMode == LineBreakMode::TruncateTail || kept > 1 || rest.empty()) {
            for (const Glyph& g : rest) {
                if (used + g.advance > room + 1e-9) break;
                head.push_back(g);
                used += g.advance;
            }
            while (!head.empty() && IsSpace(head.back().character)) head.pop_back();
        } else if (style.lineBreakMode == LineBreakMode::TruncateHead) {
            for (auto it = rest.rbegin(); it != rest.rend() && used + it->advance <= room + 1e-9;
                 ++it) {
                tail.insert(tail.begin(), *it);
                used += it->advance;
            }
        } else {
            // The end of the text gets all the room the beginning left over, not just half. With a
            // room of 30 and advances of 6, the head takes two glyphs (12 of 15) and the tail
            // three (18).
            const double half = room / 2;
            double usedHead = 0, usedTail = 0;
            for (const Glyph& g : rest) {
                if (usedHead + g.advance > half + 1e-9) break;
                head.push_back(g);
                usedHead += g.advance;
            }
            for (auto it = rest.rbegin();
                 it != rest.rend() && usedTail + it->advance <= room - usedHead + 1e-9; ++it) {
                tail.insert(tail.begin(), *it);
                usedTail += it->advance;
            }
        }
        std::vector<Glyph> glyphs = head;
        // The ellipsis gets a byte position but a length of 0, which is how rectForRange knows to
        // pass over it.
        const std::size_t at =
            head.empty() ? (rest.empty() ? 0 : rest.front().byteStart) : head.back().byteStart;
        glyphs.push_back({at, 0, kEllipsis, 0, ellipsisWidth, ellipsisRun});
        glyphs.insert(glyphs.end(), tail.begin(), tail.end());
        // Starting from the first glyph's old x keeps the line's indent.
        double gx = rest.empty() ? 0 : rest.front().x;
        for (Glyph& g : glyphs) {
            g.x = gx;
            gx += g.advance;
        }
        last.glyphs = std::move(glyphs);
        truncated_ = true;
    }

    double widest = 0;
    for (Line& l : lines_) {
        // Ends at the right edge of the last character that is not a space. Glyph positions start
        // at the indent, so the width includes it.
        double w = 0;
        for (const Glyph& g : l.glyphs) {
            if (!IsSpace(g.character)) w = g.x + g.advance;
        }
        l.width = w;
        widest = std::max(widest, w);
    }
    // Measured from the last line's box, so the spacing after that line is left out.
    const double height = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
    size_ = {limits.width > 0 ? std::min(widest, limits.width) : widest, height};
    if (style.lineBreakMode == LineBreakMode::Clip && limits.width > 0)
        size_.width = std::min(widest, limits.width);
    const double alignWidth = limits.width > 0 ? limits.width : widest;
    for (Line& l : lines_) {
        switch (style.alignment) {
            case TextAlignment::Center:
                // Negative when an unwrapped line is wider than the limit: a line of 42 in a width
                // of 30 starts at -6 and overhangs both sides equally.
                l.x = (alignWidth - l.width) / 2;
                break;
            case TextAlignment::Right:
                l.x = alignWidth - l.width;
                break;
            default:
                l.x = 0;
                break;
        }
    }
}

Rect TextLayout::rectForRange(std::size_t start, std::size_t length) const {
    Rect out = Rect::null();
    // The range is half-open, and a character it touches only partly counts whole. Characters cut
    // by truncation have no glyph left and add nothing. A range over several lines gives one
    // rectangle around all its pieces.
    const std::size_t end = start + length;
    for (const Line& l : lines_) {
        for (const Glyph& g : l.glyphs) {
            if (g.byteLength == 0 || g.byteStart >= end || g.byteStart + g.byteLength <= start)
                continue;
            out = out.unionWith(Rect(l.x + g.x, l.top, g.advance, l.height));
        }
    }
    return out;
}

namespace {

// One glyph's stretch of an underline, below the baseline by a tenth of the
// font size; patterns run on from glyph to glyph (the dash offset is the
// absolute x).
void DrawUnderline(cairo_t* cr, const TextAttributes& attrs, const Font& font, double x,
                   double baseline, double advance, double alpha) {
    // The low byte holds the line style and the next byte the dash pattern, so the two are read
    // separately.
    const int line = attrs.underlineStyle & 0xFF;
    const double thickness = std::max(1.0, font.pointSize() / 16) * (line == 2 ? 2 : 1);
    const Color c = attrs.underlineColor.value_or(attrs.color);
    // Keeps the dash pattern and line width from leaking into the glyph outlines that draw()
    // strokes on the same context.
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
    cairo_set_line_width(cr, thickness);
    const double t = thickness;
    switch (attrs.underlineStyle & 0xFF00) {
        case UnderlinePatternDot: {
            const double d[] = {t, 2 * t};
            // With a thickness of 1 the pattern repeats every 3 units, so a glyph at x 10 starts 1
            // unit into it, just where a line drawn from 0 would be.
            cairo_set_dash(cr, d, 2, x);
            break;
        }
        case UnderlinePatternDash: {
            const double d[] = {4 * t, 2 * t};
            cairo_set_dash(cr, d, 2, x);
            break;
        }
        case UnderlinePatternDashDot: {
            const double d[] = {4 * t, 2 * t, t, 2 * t};
            cairo_set_dash(cr, d, 4, x);
            break;
        }
        case UnderlinePatternDashDotDot: {
            const double d[] = {4 * t, 2 * t, t, 2 * t, t, 2 * t};
            cairo_set_dash(cr, d, 6, x);
            break;
        }
        default:
            break;
    }
    const double y = baseline + font.pointSize() / 10;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + advance, y);
    // Two thicknesses down from the first line, which leaves a clear gap of one thickness between
    // them.
    if (line == UnderlineStyleDouble) {
        cairo_move_to(cr, x, y + 2 * t);
        cairo_line_to(cr, x + advance, y + 2 * t);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void TextLayout::draw(GraphicsContext& context, Point origin, double width) const {
    cairo_t* cr = context.cairo();
    if (context.drawsNothing()) return;
    const double alignWidth = width > 0 ? width : (limitWidth_ > 0 ? limitWidth_ : size_.width);
    // Lines were aligned in the layout's own width, so only the difference is added here: half of
    // it for centred text, all of it for right-aligned. A centred line of 40 in an unlimited
    // layout 60 wide has x 10; drawn in a width of 100 it gains 20 and starts at 30.
    const double shift = alignWidth - (limitWidth_ > 0 ? limitWidth_ : size_.width);
    const ParagraphStyle& style = text_.attributesAt(0).paragraph;
    const double lineShiftFactor = style.alignment == TextAlignment::Center  ? 0.5
                                   : style.alignment == TextAlignment::Right ? 1.0
                                                                             : 0.0;
    const double alpha = context.alpha();
    cairo_save(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Keeps Cairo from rounding font metrics to whole device pixels, since the glyph positions are
    // fractional.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // Text that is stroked and filled (a negative stroke width) gets its
    // strokes first, all of them, and its fills over them: the halo then
    // stays outside every glyph, where a glyph's stroke drawn over its own
    // fill, or a neighbour's, would eat into the thin strokes of the digits.
    // Round joins keep the halo from spiking at sharp corners.
    for (const bool haloPass : {true, false}) {
        for (const Line& line : lines_) {
            for (const Glyph& g : line.glyphs) {
                const TextAttributes& attrs =
                    g.run == kEllipsisRun ? text_.attributesAt(0) : text_.runs()[g.run].attributes;
                const bool halo = attrs.strokeWidth < 0;
                // The first pass handles halo text alone. Underlines, backgrounds, fills and plain
                // outlines wait for the second.
                if (haloPass && !halo) continue;
                const FontRef font = FontOf(attrs);
                const double gx = origin.x + line.x + shift * lineShiftFactor + g.x;
                const double gy = origin.y + line.baseline - attrs.baselineOffset;
                // Under spaces too, so an underlined phrase has one line.
                if (!haloPass && (attrs.underlineStyle & 0xFF) != 0 && g.run != kEllipsisRun) {
                    DrawUnderline(cr, attrs, *font, gx, gy, g.advance, alpha);
                }
                if (IsSpace(g.character)) continue;
                // Must come before the font lookup below, because scaledFontFor gives null without
                // a face.
                if (!font->hasFace()) continue;
                if (!haloPass && attrs.backgroundColor) {
                    const Color& b = *attrs.backgroundColor;
                    cairo_set_source_rgba(cr, b.red, b.green, b.blue, b.alpha * alpha);
                    cairo_rectangle(cr, gx, origin.y + line.top, g.advance, line.height);
                    cairo_fill(cr);
                }
                // Each character in the face that has its glyph, so that a run
                // mixing Latin and Chinese, Japanese or Korean text draws both.
                cairo_set_font_face(
                    cr, cairo_scaled_font_get_font_face(font->scaledFontFor(g.character)));
                // The face taken from the scaled font carries no size, so the size has to be set
                // separately.
                cairo_set_font_size(cr, font->pointSize());
                std::string utf8;
                AppendUtf8(utf8, g.character);
                cairo_move_to(cr, gx, gy);
                const Color& c = attrs.color;
                // Zero fills the glyph, a positive width draws just its outline, and a negative
                // one strokes it in the first pass and fills it in the second.
                if (attrs.strokeWidth == 0) {
                    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
                    cairo_show_text(cr, utf8.c_str());
                    continue;
                }
                cairo_text_path(cr, utf8.c_str());
                if (halo && !haloPass) {
                    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
                    cairo_fill(cr);
                    continue;
                }
                const Color s = attrs.strokeColor.value_or(c);
                cairo_set_source_rgba(cr, s.red, s.green, s.blue, s.alpha * alpha);
                cairo_set_line_width(cr, std::fabs(attrs.strokeWidth) / 100.0 * font->pointSize());
                cairo_set_line_join(cr, halo ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
                cairo_stroke(cr);
            }
        }
    }
    cairo_restore(cr);
}

Size MeasureText(const AttributedString& text, const TextLayoutLimits& limits) {
    return TextLayout(text, limits).size();
}

Size MeasureSingleLine(std::string_view text, const FontRef& font) {
    // A null font is allowed and measures with the default system font. Clip mode with no limits
    // rules out both wrapping and an ellipsis, and trailing spaces do not count in the width.
    TextAttributes attrs;
    attrs.font = font;
    attrs.paragraph.lineBreakMode = LineBreakMode::Clip;
    // One line: line breaks count as spaces.
    std::string flat(text);
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    // The temporary text lives until the end of this statement, so the layout that refers to it
    // must not be kept beyond it.
    return TextLayout(AttributedString(flat, attrs), {}).size();
}

void DrawText(GraphicsContext& context, const AttributedString& text, const Rect& rect,
              int maxLines) {
    TextLayoutLimits limits;
    // A width or height of 0 means no limit to the layout, not an empty area.
    limits.width = rect.width();
    limits.height = rect.height();
    limits.maxLines = maxLines;
    TextLayout layout(text, limits);
    context.saveState();
    // The first line is kept even when it is taller than the rectangle, and unwrapped lines may be
    // wider, so the clip is what holds them inside. The saved state limits the clip to this call.
    context.clipToRect(rect);
    layout.draw(context, rect.origin, rect.width());
    context.restoreState();
}

}  // namespace host
