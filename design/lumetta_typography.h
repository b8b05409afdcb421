#pragma once

#include "host/text/host_font.h"
#include "host/text/host_text_style.h"

// The design system's text styles. Every member but buttonSmall follows the
// user's text size (the current traits' content-size category), because it
// is built on a platform text style; each call builds a new font for the
// category current at that moment, so a screen that wants to follow a later
// change asks again.

namespace lumetta {

class Typography {
public:
    static host::FontRef largeTitle();  // large title, bold
    static host::FontRef title();       // title 1, bold
    static host::FontRef subTitle();    // subheadline
    static host::FontRef body();        // body
    // The body style in the medium weight, whatever weight is passed (the
    // app passes the medium weight).
    static host::FontRef body(double weight);
    static host::FontRef bodyWithWeight(double weight) { return body(weight); }
    static host::FontRef button();       // headline (the buttons' titles)
    static host::FontRef caption();      // caption 1
    static host::FontRef headLine();     // title 2, bold (not the headline style)
    static host::FontRef footNote();     // footnote
    static host::FontRef buttonSmall();  // system font, 14 points semibold, fixed size
};

// The font extension: the same font with other traits, its bold and italic
// forms, and a system font of a weight that scales like a text style.

// The receiver's face family and size with exactly these traits; the same
// font again when the family has no face with them (callers only ask for the
// bold or italic form of the system's text-style fonts, which exist).
struct FontTraits {
    bool bold = false;
    bool italic = false;
};
host::FontRef WithTraits(const host::FontRef& font, FontTraits traits);
inline host::FontRef WithTraitsWithTraits(const host::FontRef& font, FontTraits traits) {
    return WithTraits(font, traits);
}
host::FontRef Bold(const host::FontRef& font);
host::FontRef Italic(const host::FontRef& font);

// The system font of the weight, sized as the text style is at the default
// category (Large) and then scaled by the style's font metrics for the
// current category: it grows and shrinks exactly as the style does.
host::FontRef PreferredFont(host::TextStyle style, double weight);
inline host::FontRef PreferredFontFor(host::TextStyle style, double weight) {
    return PreferredFont(style, weight);
}

}  // namespace lumetta
