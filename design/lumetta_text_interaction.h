#pragma once

#include <cstddef>

// Two small extensions for screens: centring a text view's content
// vertically, and telling whether a tap fell on a range of a label's text
// (so that a word inside a label can act as a link).

namespace host {
class GestureRecognizer;
class Label;
class TextView;
}  // namespace host

namespace lumetta {

// A range of a label's text in UTF-16 code units, as the platform counts.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

// Sets the text view's top content inset to half the room left by its
// content at its zoom: (frame height - content height x zoom) / 2, rounded
// to the nearest whole number with halves to the even one, never below 0;
// the other insets stay. Call it after the text or the size changed.
void AlignTextVerticallyInContainer(host::TextView& textView);

// Whether the recogniser's touch lies on a character inside `range` of the
// label's text, modelling the label drawing its text block centred in its
// bounds: the text is laid out in the label's size, lines and line-break
// mode, the touch is taken relative to the centred block and mapped to the
// nearest character (a touch outside the text maps to the nearest one too).
// False for a label without text and for an empty range.
bool DidTapAttributedTextInLabel(const host::GestureRecognizer& recognizer,
                                 const host::Label& label, TextRange range);
inline bool DidTapAttributedTextInLabelWithLabel(const host::GestureRecognizer& recognizer,
                                                 const host::Label& label, TextRange range) {
    return DidTapAttributedTextInLabel(recognizer, label, range);
}

}  // namespace lumetta
