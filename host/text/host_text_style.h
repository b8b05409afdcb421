#pragma once

#include "host/text/host_font.h"
#include "host/window/host_trait_collection.h"

// Text styles (Dynamic Type): the font of each role of text at the user's
// preferred text size. Each style has a point size per content-size
// category; font metrics scale any font the way a style grows and shrinks
// from its size at the default category (Large).

namespace host {

enum class TextStyle {
    LargeTitle,
    Title1,
    Title2,
    Title3,
    Headline,
    Subheadline,
    Body,
    Callout,
    Footnote,
    Caption1,
    Caption2,
};

// The style's point size at the category.
double PreferredPointSize(TextStyle style, ContentSizeCategory category);
// The style's weight (FontWeight): semibold for the headline, else regular.
double PreferredWeight(TextStyle style);
// The system font of the style at the traits' category (the current traits
// when none are given).
FontRef PreferredFont(TextStyle style, const TraitCollection* traits = nullptr);

// Scales fonts and values like one text style.
class FontMetrics {
public:
    explicit FontMetrics(TextStyle style) : style_(style) {}

    // The factor of the traits' category (the current traits when none are
    // given) against the default category: the style's size there over its
    // size at Large.
    double scaleFactor(const TraitCollection* traits = nullptr) const;
    // The font at its size times scaleFactor(), same face and weight.
    FontRef scaledFont(const FontRef& font, const TraitCollection* traits = nullptr) const;
    double scaledValue(double value, const TraitCollection* traits = nullptr) const {
        return value * scaleFactor(traits);
    }

private:
    TextStyle style_;
};

}  // namespace host
