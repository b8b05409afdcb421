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
// and a line is one size high.

namespace host {

class Font;
using FontRef = std::shared_ptr<const Font>;

class Font {
public:
    static FontRef named(std::string_view postScriptName, double size);
    static FontRef systemFont(double size);
    static FontRef boldSystemFont(double size);

    // Process-wide; for unit tests (off by default).
    static void setFixedMetricMode(bool fixed);
    static bool fixedMetricMode();

    const std::string& name() const { return name_; }
    double pointSize() const { return size_; }
    FontRef withSize(double size) const { return named(name_, size); }
    // False when no face could be loaded (no fonts installed); such a font
    // measures like the fixed-metric mode and draws nothing.
    bool hasFace() const { return scaled_ != nullptr; }

    double ascender() const;
    double descender() const;  // positive: the depth below the baseline
    double lineHeight() const;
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
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    cairo_scaled_font_t* coveringFontLocked(char32_t character) const;

    std::string name_;
    double size_;
    cairo_scaled_font_t* scaled_;
    bool bold_;
    double ascent_ = 0;
    double descent_ = 0;
    double height_ = 0;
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
