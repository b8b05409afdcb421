/*
 * Builds the design system's fonts, nearly all from the platform's text styles. The bold titles
 * pass a preferred font through Bold and so through WithTraits, while the medium body text comes
 * from PreferredFont, which scales a system font by the style's metrics. No font is kept here
 * between calls.
 */
#include "design/lumetta_typography.h"

#include "host/text/host_text_style.h"
#include "host/window/host_trait_collection.h"

namespace lumetta {

using host::FontRef;
using host::TextStyle;

FontRef Typography::largeTitle() { return Bold(host::PreferredFont(TextStyle::LargeTitle)); }
FontRef Typography::title() { return Bold(host::PreferredFont(TextStyle::Title1)); }
FontRef Typography::subTitle() { return host::PreferredFont(TextStyle::Subheadline); }
FontRef Typography::body() { return host::PreferredFont(TextStyle::Body); }
FontRef Typography::body(double /*weight*/) {
    // The weight asked for is not used: the style is always the medium one.
    return PreferredFont(TextStyle::Body, host::FontWeight::Medium);
}
FontRef Typography::button() { return host::PreferredFont(TextStyle::Headline); }
FontRef Typography::caption() { return host::PreferredFont(TextStyle::Caption1); }
FontRef Typography::headLine() { return Bold(host::PreferredFont(TextStyle::Title2)); }
FontRef Typography::footNote() { return host::PreferredFont(TextStyle::Footnote); }
FontRef Typography::buttonSmall() { return host::Font::systemFont(14, host::FontWeight::Semibold); }

FontRef WithTraits(const FontRef& font, FontTraits traits) {
    // A null font comes back unchanged, so Bold and Italic accept one as well.
    if (!font) return font;
    return font->withTraits(traits.bold, traits.italic);
}

// A trait left out is false, so the bold form of an italic font is asked for without italic.
FontRef Bold(const FontRef& font) { return WithTraits(font, {.bold = true}); }
FontRef Italic(const FontRef& font) { return WithTraits(font, {.italic = true}); }

FontRef PreferredFont(TextStyle style, double weight) {
    host::TraitCollection large;
    // The base size is read at Large because scaledFont applies the user's category afterwards;
    // starting from the current category's size would scale it twice.
    large.preferredContentSizeCategory = host::ContentSizeCategory::Large;
    const double size = host::PreferredPointSize(style, large.preferredContentSizeCategory);
    return host::FontMetrics(style).scaledFont(host::Font::systemFont(size, weight));
}

}  // namespace lumetta
