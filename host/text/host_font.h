#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

typedef struct _cairo_scaled_font cairo_scaled_font_t;

// A font: a face found by PostScript name through fontconfig
// (host/fonts/host_font_lookup.h), loaded with FreeType and used through
// Cairo, at a size in points. An unknown name falls back to the system face,
// as the platform does. A character the face has no glyph for (Chinese,
// Japanese and Korean in the DejaVu faces) is measured and drawn with an
// installed face that has one, as the platform's font cascade does.
//
// The fixed-metric mode gives every font the same simple metrics, so unit
// tests measure text exactly whatever fonts are installed: each character
// advances 0.6 of the size, the ascender is 0.8 and the descender 0.2 of it,
// and a line is one size high, the cap height is 0.7 of it and the leading
// 0.

namespace host {

class Font;
using FontRef = std::shared_ptr<const Font>;

// Font weights on the platform's scale (-1 thinnest to 1 heaviest). The
// installed system family has an extra-light, a book and a bold face: light
// and thinner weights draw extra-light, medium and heavier draw bold.
struct FontWeight {
    static constexpr double UltraLight = -0.8;
    static constexpr double Thin = -0.6;
    static constexpr double Light = -0.4;
    static constexpr double Regular = 0;
    static constexpr double Medium = 0.23;
    static constexpr double Semibold = 0.3;
    static constexpr double Bold = 0.4;
    static constexpr double Heavy = 0.56;
    static constexpr double Black = 0.62;
};

class Font {
public:
    static FontRef named(std::string_view postScriptName, double size);
    static FontRef systemFont(double size);
    static FontRef boldSystemFont(double size);
    // The system font in a weight (FontWeight); the weight is kept as given.
    static FontRef systemFont(double size, double weight);

    // Process-wide; for unit tests (off by default).
    static void setFixedMetricMode(bool fixed);
    static bool fixedMetricMode();

    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    // The same face, weight and slant at another size.
    FontRef withSize(double size) const;
    // The weight (FontWeight scale) and slant the font was made with.
    double weight() const { return weight_; }
    bool isBold() const { return bold_; }
    bool isItalic() const { return italic_; }
    // The family of the face (empty without a face).
    const std::string& familyName() const { return family_; }
    // The face of the same family and size with exactly these traits (bold
    // or not, italic or not; the others are dropped). When the family has
    // no such face, the same font again.
    FontRef withTraits(bool bold, bool italic) const;
    // False when no face could be loaded (no fonts installed); such a font
    // measures like the fixed-metric mode and draws nothing.
    bool hasFace() const { return scaled_ != nullptr; }

    double ascender() const;
    double descender() const;  // positive: the depth below the baseline
    double lineHeight() const;
    // The height of the capitals above the baseline (the face's own figure,
    // else the height of "H").
    double capHeight() const;
    // The space the face puts between lines beyond its ascender and
    // descender (never negative).
    double leading() const;
    // The advance of one character (a Unicode code point).
    double advance(char32_t character) const;

    // The Cairo font at this size, for drawing; null without a face.
    cairo_scaled_font_t* scaledFont() const { return scaled_; }
    // The Cairo font that draws the character: this font's own when its face
    // has a glyph for it, else one of an installed face that has (of the same
    // size and weight), else this font's own, which draws the missing-glyph
    // box. Null without a face.
    cairo_scaled_font_t* scaledFontFor(char32_t character) const;

    Font(std::string name, double size, cairo_scaled_font_t* scaled, bool bold = false);
    // With the face's family, the weight asked for and the slant.
    Font(std::string name, double size, cairo_scaled_font_t* scaled, bool bold, std::string family,
         double weight, bool italic);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    static FontRef NamedUncached(std::string_view postScriptName, double size);
    cairo_scaled_font_t* coveringFontLocked(char32_t character) const;

    std::string name_;
    double size_;
    cairo_scaled_font_t* scaled_;
    bool bold_;
    std::string family_;
    double weight_ = 0;
    bool italic_ = false;
    double ascent_ = 0;
    double descent_ = 0;
    double height_ = 0;
    double capHeight_ = 0;
    // Guards the caches below. Taken before fontconfig's lock and the face
    // cache's (while a fallback face is looked up), never after them.
    mutable std::mutex advancesMutex_;
    mutable std::map<char32_t, double> advances_;
    // The font each character is drawn with (scaled_ or one of fallbacks_).
    mutable std::map<char32_t, cairo_scaled_font_t*> covering_;
    // Fallback fonts by face ("path#index"), owned.
    mutable std::map<std::string, cairo_scaled_font_t*> fallbacks_;
};

}  // namespace host
