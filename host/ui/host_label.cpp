#include "host/ui/host_label.h"

#include <algorithm>
#include <cmath>

#include "host/graphics/host_graphics_context.h"
#include "host/text/host_text_layout.h"

namespace host {

namespace {
const std::string kEmpty;
}

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame), font_(Font::systemFont(17)) {
    setUserInteractionEnabled(false);
}

const std::string& Label::text() const { return attributed_ ? attributed_->text() : text_; }

void Label::setText(std::string text) {
    if (!attributed_ && text == text_) {
        return;
    }
    text_ = std::move(text);
    attributed_.reset();
    changed();
}

void Label::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
    text_.clear();
    changed();
}

void Label::setFont(FontRef font) {
    if (font && font_ && font->name() == font_->name() && font->pointSize() == font_->pointSize()) {
        return;
    }
    font_ = font ? std::move(font) : Font::systemFont(17);
    changed();
}

void Label::setTextColor(const Color& color) {
    if (color == textColor_) {
        return;
    }
    textColor_ = color;
    changed();
}

void Label::setTextAlignment(TextAlignment alignment) {
    if (alignment == alignment_) {
        return;
    }
    alignment_ = alignment;
    changed();
}

void Label::setNumberOfLines(int lines) {
    lines_ = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreak_ = mode;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    shrink_ = adjusts;
    changed();
}

void Label::setMinimumScaleFactor(double factor) {
    minimumScale_ = std::clamp(factor, 0.0, 1.0);
    changed();
}

void Label::setOutline(std::optional<Color> color, double widthPercent) {
    outlineColor_ = color;
    outlineWidth_ = widthPercent;
    changed();
}

void Label::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void Label::changed() {
    // Only the drawing changes: whoever sizes the label from its text lays
    // it out again itself (a layout pass that sets texts must not start the
    // next pass).
    setNeedsDisplay();
}

AttributedString Label::styled(double fontScale) const {
    ParagraphStyle paragraph;
    paragraph.alignment = alignment_;
    paragraph.lineBreakMode = lineBreak_;
    auto scaled = [fontScale](const FontRef& f) {
        const FontRef base = f ? f : Font::systemFont(17);
        return fontScale == 1.0 ? base : base->withSize(base->pointSize() * fontScale);
    };
    if (attributed_) {
        AttributedString out;
        for (const auto& run : attributed_->runs()) {
            TextAttributes a = run.attributes;
            a.font = scaled(a.font);
            a.paragraph.alignment = alignment_;
            a.paragraph.lineBreakMode = lineBreak_;
            out.append(std::string_view(attributed_->text()).substr(run.start, run.length), a);
        }
        return out;
    }
    TextAttributes a;
    a.font = scaled(font_);
    a.color = enabled_ ? textColor_ : textColor_.withAlpha(textColor_.alpha * 0.5);
    a.paragraph = paragraph;
    a.strokeColor = outlineColor_;
    a.strokeWidth = outlineWidth_;
    return AttributedString(text_, a);
}

double Label::shrinkScale() const {
    if (!shrink_ || lines_ != 1 || bounds().width() <= 0) {
        return 1;
    }
    const AttributedString full = styled(1);
    const double width = MeasureText(full, {}).width;
    if (width <= bounds().width()) {
        return 1;
    }
    // Advances scale with the size, so one step finds the fitting size.
    const double scale = bounds().width() / width;
    const double floor = minimumScale_ > 0 ? minimumScale_ : 0.01;
    return std::max(scale, floor);
}

double Label::displayedFontSize() const {
    const FontRef f =
        attributed_ && !attributed_->runs().empty() && attributed_->runs().front().attributes.font
            ? attributed_->runs().front().attributes.font
            : font_;
    return f->pointSize() * shrinkScale();
}

AttributedString Label::displayedText() const { return styled(shrinkScale()); }

TextLayoutLimits Label::layoutLimits() const {
    // A single line is shown whole even in a label lower than the line.
    return {bounds().width(), lines_ == 1 ? 0 : bounds().height(), lines_};
}

Point Label::textOrigin(Size textSize) const {
    const Rect b = bounds();
    return {b.minX(), b.minY() + std::max(0.0, (b.height() - textSize.height) / 2)};
}

bool Label::isTruncated() const {
    const AttributedString shown = displayedText();
    TextLayout layout(shown, layoutLimits());
    return layout.truncated();
}

Rect Label::rectForRange(std::size_t start, std::size_t length) const {
    const AttributedString shown = displayedText();
    TextLayout layout(shown, layoutLimits());
    const Rect r = layout.rectForRange(start, length);
    if (r.isNull()) {
        return r;
    }
    const Point o = textOrigin(layout.size());
    return r.offsetBy(o.x, o.y);
}

std::optional<std::size_t> Label::characterIndexAt(Point p) const {
    const AttributedString shown = displayedText();
    TextLayout layout(shown, layoutLimits());
    const Point o = textOrigin(layout.size());
    for (const auto& line : layout.lines()) {
        if (p.y < o.y + line.top || p.y >= o.y + line.top + line.height) {
            continue;
        }
        for (const auto& g : line.glyphs) {
            const double x = o.x + line.x + g.x;
            if (p.x >= x && p.x < x + g.advance && g.run != static_cast<std::size_t>(~0)) {
                return g.byteStart;
            }
        }
    }
    return std::nullopt;
}

Size Label::sizeThatFits(Size size) const {
    const AttributedString shown = styled(1);
    const Size s = MeasureText(shown, {size.width > 0 ? size.width : 0, 0, lines_});
    return {std::ceil(s.width), std::ceil(s.height)};
}

Size Label::intrinsicContentSize() const { return sizeThatFits({0, 0}); }

void Label::draw(GraphicsContext& context, const Rect&) {
    const AttributedString shown = displayedText();
    TextLayout layout(shown, layoutLimits());
    context.saveState();
    context.clipToRect(bounds());
    layout.draw(context, textOrigin(layout.size()), bounds().width());
    context.restoreState();
}

}  // namespace host
