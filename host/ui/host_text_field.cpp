/*
 * Backs a single-line text field and a multi-line text view that keep UTF-8 text, edit it with a
 * delegate's consent and draw it themselves. Editing starts with becomeFirstResponder, which sets
 * the editing flag and raises the window's keyboard; resignFirstResponder undoes both. Typed input
 * goes through insertText or deleteBackward into replace, which refuses while the flag is off,
 * asks the delegate, changes the text, requests a redraw and reports the change. The field also
 * reports through control events, while the view tells its delegate alone. When no delegate can be
 * locked, the change goes ahead. The setters skip both the delegate and the events.
 */
#include "host/ui/host_text_field.h"

#include <algorithm>
#include <cmath>

#include "host/graphics/host_graphics_context.h"
#include "host/text/host_attributed_string.h"
#include "host/text/host_text_layout.h"
#include "host/window/host_window.h"

namespace host {

namespace {

// The byte length of the last UTF-8 character of `text`.
std::size_t lastCharacterLength(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    std::size_t i = text.size() - 1;
    // Continuation bytes have the top bits 10, so this steps back to the lead byte. For "é" (C3
    // A9) i goes from 1 to 0 and the result is 2. The i > 0 test ends the walk even when the text
    // holds no lead byte.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        --i;
    }
    return text.size() - i;
}

// Counts the bytes that are not continuation bytes, so "é", two bytes long, counts as 1.
std::size_t characterCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void showKeyboard(View& v, bool show) {
    // The cast gives null for a view outside a window, and then the keyboard request is dropped
    // while the caller's editing state still changes.
    if (auto* w = dynamic_cast<Window*>(v.window())) {
        if (show) {
            w->showKeyboard(kKeyboardHeightPt);
        } else {
            w->hideKeyboard();
        }
    }
}

}  // namespace

// ---- TextField -----------------------------------------------------------------------------

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame), font_(Font::systemFont(17)) {}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

void TextField::setFont(FontRef font) {
    // A null font falls back to the system font, because draw and sizeThatFits dereference font_
    // without a check.
    font_ = font ? std::move(font) : Font::systemFont(17);
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

// The placeholder is returned before the secure check, so it is never masked. Secure text becomes
// one bullet per character, not per byte: "añb" is four bytes but gives three bullets.
std::string TextField::displayedText() const {
    if (text_.empty()) {
        return placeholder_;
    }
    if (!secure_) {
        return text_;
    }
    std::string dots;
    for (std::size_t i = 0; i < characterCount(text_); ++i) {
        dots += "\u2022";
    }
    return dots;
}

bool TextField::becomeFirstResponder() {
    if (editing_ || !canBecomeFirstResponder()) {
        // True when editing was already under way, false when the field cannot become first
        // responder; neither case notifies anyone.
        return editing_;
    }
    auto d = delegate_.lock();
    if (d && !d->textFieldShouldBeginEditing(*this)) {
        return false;
    }
    // Set before the callbacks below, so a nested becomeFirstResponder call from one of them
    // returns at once.
    editing_ = true;
    if (clearsOnBeginEditing) {
        text_.clear();
    }
    showKeyboard(*this, true);
    if (d) {
        d->textFieldDidBeginEditing(*this);
    }
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!editing_) {
        return true;
    }
    auto d = delegate_.lock();
    // Asked before any state changes, so a refusal leaves the field editing with its keyboard up.
    if (d && !d->textFieldShouldEndEditing(*this)) {
        return false;
    }
    editing_ = false;
    showKeyboard(*this, false);
    if (d) {
        d->textFieldDidEndEditing(*this);
    }
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    return true;
}

// start and length are byte offsets, not character counts. A start past the end makes
// std::string::replace throw, while a length that runs past it is cut short. The delegate is asked
// while text_ still holds the old text.
bool TextField::replace(std::size_t start, std::size_t length, const std::string& replacement) {
    if (!editing_) {
        return false;
    }
    if (auto d = delegate_.lock();
        d && !d->shouldChangeCharacters(*this, start, length, replacement)) {
        return false;
    }
    text_.replace(start, length, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) { return replace(text_.size(), 0, text); }

// Removes a whole character: for "añ" (three bytes) n is 2 and the call is replace(1, 2, "").
// Empty text gives false without asking the delegate.
bool TextField::deleteBackward() {
    const std::size_t n = lastCharacterLength(text_);
    return n > 0 && replace(text_.size() - n, n, "");
}

// Unlike replace, this works when the field is not being edited.
bool TextField::clear() {
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) {
        return false;
    }
    text_.clear();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

bool TextField::pressReturn() {
    if (!editing_) {
        return false;
    }
    if (auto d = delegate_.lock(); d && !d->textFieldShouldReturn(*this)) {
        return false;
    }
    // Both events go out in one call. editing_ is left as it is, so editing ends only when
    // something calls resignFirstResponder.
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit |
                                ControlEventPrimaryActionTriggered);
    return true;
}

void TextField::touchesEnded(const TouchList& touches, const Event* event) {
    Control::touchesEnded(touches, event);
    becomeFirstResponder();
}

Size TextField::sizeThatFits(Size) const {
    // An empty string is measured as a space. The 14 added to the width is the 7-point side inset
    // that draw uses, twice: a text 50.2 wide gives 51 + 14 = 65.
    const Size s = MeasureSingleLine(displayedText().empty() ? " " : displayedText(), font_);
    return {std::ceil(s.width) + 14, std::ceil(std::max(s.height, font_->lineHeight())) + 14};
}

void TextField::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    if (hasBorder) {
        context.setStrokeColor(Color::white(0.8));
        context.setLineWidth(1);
        // A 1-point line is centred on its path, so the half-point inset keeps the whole stroke
        // inside the bounds.
        context.strokeRect(b.insetBy(0.5, 0.5));
    }
    TextAttributes a;
    a.font = font_;
    a.color = text_.empty() ? Color::white(0.7) : textColor_;
    a.paragraph.alignment = alignment_;
    a.paragraph.lineBreakMode = LineBreakMode::TruncateTail;
    const AttributedString shown(displayedText(), a);
    const Rect inner = b.insetBy(7, 0);
    const double h = font_->lineHeight();
    context.saveState();
    context.clipToRect(inner);
    // Centres one line vertically: with a height of 44 and a line height of 20, the top is 22 - 10
    // = 12.
    DrawText(context, shown, {inner.minX(), inner.midY() - h / 2, inner.width(), h}, 1);
    context.restoreState();
}

// ---- TextView -------------------------------------------------------------------------------

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(const Rect& frame) : View(frame), font_(Font::systemFont(12)) {}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextView::setFont(FontRef font) {
    font_ = font ? std::move(font) : Font::systemFont(12);
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

bool TextView::becomeFirstResponder() {
    // editable_ is the only gate here; the delegate hears of the start but is not asked.
    if (editing_ || !editable_) {
        return editing_;
    }
    editing_ = true;
    showKeyboard(*this, true);
    if (auto d = delegate_.lock()) {
        d->textViewDidBeginEditing(*this);
    }
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) {
        return true;
    }
    editing_ = false;
    showKeyboard(*this, false);
    if (auto d = delegate_.lock()) {
        d->textViewDidEndEditing(*this);
    }
    return true;
}

bool TextView::replace(std::size_t start, std::size_t length, const std::string& replacement) {
    if (!editing_) {
        return false;
    }
    // Held for the whole call, so the delegate that allowed the change is the one told about it.
    auto d = delegate_.lock();
    if (d && !d->shouldChangeText(*this, start, length, replacement)) {
        return false;
    }
    text_.replace(start, length, replacement);
    setNeedsDisplay();
    if (d) {
        d->textViewDidChange(*this);
    }
    return true;
}

bool TextView::insertText(const std::string& text) { return replace(text_.size(), 0, text); }

bool TextView::deleteBackward() {
    const std::size_t n = lastCharacterLength(text_);
    return n > 0 && replace(text_.size() - n, n, "");
}

Size TextView::sizeThatFits(Size size) const {
    TextAttributes a;
    a.font = font_;
    // The text is measured in the width left between the container insets, never below 0: a width
    // of 320 with insets of 5 on each side measures at 310 and still returns 320. Without a given
    // width, the measured width plus the insets is returned.
    const double inner =
        size.width > 0
            ? std::max(0.0, size.width - textContainerInset.left - textContainerInset.right)
            : 0;
    const Size s = MeasureText(AttributedString(text_, a), {inner, 0, 0});
    return {size.width > 0
                ? size.width
                : std::ceil(s.width) + textContainerInset.left + textContainerInset.right,
            std::ceil(s.height) + textContainerInset.top + textContainerInset.bottom};
}

void TextView::setContentInset(const EdgeInsets& insets) {
    contentInset_ = insets;
    setNeedsDisplay();
}

Size TextView::contentSize() const {
    // A size set explicitly wins; setting nullopt goes back to measuring the text at the current
    // bounds width.
    if (contentSize_) return *contentSize_;
    return sizeThatFits({bounds().size.width, 0});
}

void TextView::setContentSize(std::optional<Size> size) { contentSize_ = size; }

void TextView::setZoomScale(double scale) {
    // NaN, infinite, zero and negative scales are ignored and the previous scale stays.
    if (std::isfinite(scale) && scale > 0) zoomScale_ = scale;
}

void TextView::draw(GraphicsContext& context, const Rect&) {
    TextAttributes a;
    a.font = font_;
    a.color = textColor_;
    Rect inner = bounds().inset(textContainerInset);
    // The content inset moves the text without shrinking its rectangle, so that rectangle can
    // reach past the bounds; the clip below cuts off what sticks out.
    inner.origin.x += contentInset_.left;
    inner.origin.y += contentInset_.top;
    context.saveState();
    context.clipToRect(bounds());
    DrawText(context, AttributedString(text_, a), inner);
    context.restoreState();
}

}  // namespace host
