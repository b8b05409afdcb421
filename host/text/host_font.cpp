/*
 * Turns a request for a font into a shared Font around a Cairo scaled font, and answers its
 * metrics and character widths. A name or family is looked up as a font file, FaceCache opens that
 * file once, MakeScaled sizes it and FromFace wraps the result; requests by name or by new size
 * also go through FontCache. A Font without a scaled font still works and answers with fixed
 * fractions of its size, the same figures that the process-wide fixed metric mode gives.
 * Characters its own face lacks are found in other faces on first use and remembered per Font.
 */
#include "host/text/host_font.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

#include "host/fonts/host_font_lookup.h"
#include "host/text/host_utf8.h"

namespace host {
namespace {

constexpr const char* kSystemFontName = "HelveticaNeue";
constexpr const char* kBoldSystemFontName = "HelveticaNeue-Bold";

// Read on each metric call and not stored in a Font, so a switch also affects fonts already made
// and cached.
std::atomic<bool> gFixedMetrics{false};

// Cairo tells user data apart by the address of the key; its content does not matter.
const cairo_user_data_key_t kFaceKey{};

// The FreeType library and the Cairo faces made from font files, one per
// file and face index, kept for the life of the process: fonts are few and
// Cairo caches glyphs per face.
class FaceCache {
public:
    static FaceCache& instance() {
        // Never destroyed: Cairo keeps faces in caches of its own until exit,
        // and the library must outlive them. Still reachable, so no leak.
        static FaceCache* cache = new FaceCache;
        return *cache;
    }

    // The cache keeps its reference, so callers borrow the face and must not destroy it. The lock
    // is held while the file is opened, because FreeType does not allow faces of one library to be
    // opened from several threads at once.
    cairo_font_face_t* face(const FontFace& which) {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string key = which.path + "#" + std::to_string(which.faceIndex);
        if (auto it = faces_.find(key); it != faces_.end()) return it->second;
        cairo_font_face_t* made = nullptr;
        if (library_ != nullptr) {
            FT_Face ft = nullptr;
            if (FT_New_Face(library_, which.path.c_str(), which.faceIndex, &ft) == 0) {
                made = cairo_ft_font_face_create_for_ft_face(ft, 0);
                // The FreeType face lives as long as the Cairo face.
                if (cairo_font_face_set_user_data(made, &kFaceKey, ft, [](void* f) {
                        FT_Done_Face(static_cast<FT_Face>(f));
                    }) != CAIRO_STATUS_SUCCESS) {
                    // The callback was not attached, so the FreeType face has to be released by
                    // hand, after the Cairo face that refers to it.
                    cairo_font_face_destroy(made);
                    FT_Done_Face(ft);
                    made = nullptr;
                }
            }
        }
        // Failures are kept too, as null, so a file that will not open is not tried again.
        faces_[key] = made;
        return made;
    }

private:
    FaceCache() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<std::string, cairo_font_face_t*> faces_;
};

cairo_scaled_font_t* MakeScaled(cairo_font_face_t* face, double size) {
    if (face == nullptr || size <= 0) return nullptr;
    cairo_matrix_t fontMatrix, ctm;
    // The size goes into the font matrix and the other matrix stays identity, so the extents come
    // back in the same units as the size.
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    // Metrics that do not depend on the pixel grid, so layout is the same at
    // every scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    // Cairo reports failure through an object in an error state and not through null. Callers get
    // null instead and need only one check.
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(scaled);
        return nullptr;
    }
    return scaled;
}

std::string FaceKey(const FontFace& face) {
    return face.path + "#" + std::to_string(face.faceIndex);
}

// The face's cap height at the size: the OS/2 table's figure when the face
// states one, else the top of its "H" (faces of old tables leave it 0).
double FaceCapHeight(cairo_scaled_font_t* scaled, double size) {
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (face == nullptr) return 0.7 * size;
    double cap = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The cap height field exists from version 2 of the table on. It is in font units: 700 with
    // 1000 units per em at size 20 gives 14.
    if (os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0 && face->units_per_EM > 0)
        cap = size * os2->sCapHeight / face->units_per_EM;
    cairo_ft_scaled_font_unlock_face(scaled);
    if (cap > 0) return cap;
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(scaled, "H", &extents);
    // In Cairo y grows downwards, so an "H" that rises 14 above the baseline has a bearing of -14.
    // Without ink above the baseline the result is the fixed fraction.
    return extents.y_bearing < 0 ? -extents.y_bearing : 0.7 * size;
}

bool HasGlyph(cairo_scaled_font_t* scaled, char32_t character) {
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    if (face == nullptr) return false;
    // FreeType gives index 0 for a character the face does not map.
    const bool has = FT_Get_Char_Index(face, character) != 0;
    cairo_ft_scaled_font_unlock_face(scaled);
    return has;
}

// Looks for a part of the style name, so "Bold Oblique" is both bold and italic. Letter case
// counts.
bool IsBold(const FontFace& face) { return face.style.find("Bold") != std::string::npos; }
bool IsItalic(const FontFace& face) {
    return face.style.find("Oblique") != std::string::npos ||
           face.style.find("Italic") != std::string::npos;
}

// fontconfig's weight for a weight of the platform's scale.
int FontconfigWeight(double weight) {
    // Only three weights are asked of fontconfig. Medium already counts as bold, the same border
    // FromFace uses for the bold flag, so the two should change together.
    if (weight <= FontWeight::Light) return FC_WEIGHT_EXTRALIGHT;
    if (weight < FontWeight::Medium) return FC_WEIGHT_REGULAR;
    return FC_WEIGHT_BOLD;
}

// Fonts are immutable and shared: the styled value texts of a console ask
// for the same few faces and sizes on every refresh, and making one loads a
// scaled face. Bounded; emptied whole when full.
class FontCache {
public:
    static FontCache& instance() {
        static FontCache* cache = new FontCache;
        return *cache;
    }
    FontRef find(const std::string& key) {
        std::lock_guard lock(mutex_);
        const auto it = fonts_.find(key);
        return it == fonts_.end() ? nullptr : it->second;
    }
    void keep(const std::string& key, const FontRef& font) {
        std::lock_guard lock(mutex_);
        // Dropping the entries does not harm fonts in use, since their holders share ownership.
        if (fonts_.size() >= 512) fonts_.clear();
        fonts_.emplace(key, font);
    }

private:
    std::mutex mutex_;
    std::map<std::string, FontRef> fonts_;
};

FontRef FromFace(std::string name, const std::optional<FontFace>& face, double size, double weight,
                 bool italic) {
    // The new Font takes over the scaled font and destroys it in its destructor. With no face, or
    // one that cannot be scaled, it is null and the Font falls back to the fixed fractions.
    cairo_scaled_font_t* scaled =
        face ? MakeScaled(FaceCache::instance().face(*face), size) : nullptr;
    return std::make_shared<const Font>(std::move(name), size, scaled, weight >= FontWeight::Medium,
                                        face ? face->family : std::string(), weight, italic);
}

// The cached font of the request, else the one made (and kept).
template <typename Make>
FontRef Cached(const char* kind, std::string_view name, double size, double weight, bool italic,
               Make make) {
    char numbers[96];
    // Seventeen digits tell any two different doubles apart, so sizes that are nearly equal do not
    // share an entry.
    std::snprintf(numbers, sizeof numbers, "|%.17g|%.17g|%d", size, weight, italic ? 1 : 0);
    const std::string key = std::string(kind) + "|" + std::string(name) + numbers;
    // No lock is held between looking and keeping, so two threads may both make the same font. The
    // first one kept stays in the cache, and the other still serves its caller.
    if (FontRef cached = FontCache::instance().find(key)) return cached;
    FontRef font = make();
    FontCache::instance().keep(key, font);
    return font;
}

}  // namespace

FontRef Font::named(std::string_view postScriptName, double size) {
    return Cached("named", postScriptName, size, 0, false,
                  [&] { return NamedUncached(postScriptName, size); });
}

FontRef Font::NamedUncached(std::string_view postScriptName, double size) {
    std::optional<FontFace> face = FindFontByPostScriptName(postScriptName);
    // An unknown name gets the system font's face but keeps the name asked for, and withSize later
    // looks that name up again.
    if (!face) face = FindFontByPostScriptName(kSystemFontName);
    // The name decides only when no face was found at all; otherwise the style of the face does,
    // even if it is the substitute.
    const bool bold = face ? IsBold(*face) : postScriptName == kBoldSystemFontName;
    return FromFace(std::string(postScriptName), face, size,
                    bold ? FontWeight::Bold : FontWeight::Regular, face && IsItalic(*face));
}

FontRef Font::systemFont(double size) { return named(kSystemFontName, size); }
FontRef Font::boldSystemFont(double size) { return named(kBoldSystemFontName, size); }

// Finds the system family through its regular face, then the nearest weight in it. If the family
// has none, the regular face is used, but the Font still records the weight asked for. Unlike the
// overloads above it is not cached.
FontRef Font::systemFont(double size, double weight) {
    std::optional<FontFace> face;
    if (const std::optional<FontFace> system = FindFontByPostScriptName(kSystemFontName)) {
        face = FindFontInFamily(system->family, FontconfigWeight(weight), false);
        if (!face) face = system;
    }
    return FromFace(face ? face->postScriptName : std::string(kSystemFontName), face, size, weight,
                    false);
}

FontRef Font::withSize(double size) const {
    // The weight and slant are part of the key because fonts of one name may carry different ones,
    // and the result keeps them.
    return Cached("sized", name_, size, weight_, italic_, [&] {
        std::optional<FontFace> face = FindFontByPostScriptName(name_);
        if (!face) face = FindFontByPostScriptName(kSystemFontName);
        return FromFace(name_, face, size, weight_, italic_);
    });
}

FontRef Font::withTraits(bool bold, bool italic) const {
    // Only two weights are possible here, so a font of another weight turns into Bold or Regular
    // when a matching face is found. If none is, withSize gives back the same font with its weight
    // unchanged.
    const double weight = bold ? FontWeight::Bold : FontWeight::Regular;
    std::optional<FontFace> face;
    if (!family_.empty()) face = FindFontInFamily(family_, FontconfigWeight(weight), italic);
    // Only a face that really has the traits asked for will do.
    if (!face || IsBold(*face) != bold || IsItalic(*face) != italic) return withSize(size_);
    return FromFace(face->postScriptName, face, size_, weight, italic);
}

void Font::setFixedMetricMode(bool fixed) { gFixedMetrics.store(fixed); }
bool Font::fixedMetricMode() { return gFixedMetrics.load(); }

// Leaves the family empty, so withTraits cannot search for a relative of such a font and ends in
// withSize.
Font::Font(std::string name, double size, cairo_scaled_font_t* scaled, bool bold)
    : Font(std::move(name), size, scaled, bold, std::string(),
           bold ? FontWeight::Bold : FontWeight::Regular, false) {}

Font::Font(std::string name, double size, cairo_scaled_font_t* scaled, bool bold,
           std::string family, double weight, bool italic)
    : name_(std::move(name)),
      size_(size),
      scaled_(scaled),
      bold_(bold),
      family_(std::move(family)),
      weight_(weight),
      italic_(italic) {
    // Metrics are read once here, before the Font is shared, so the getters need no lock for them.
    if (scaled_ != nullptr) {
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(scaled_, &extents);
        ascent_ = extents.ascent;
        descent_ = extents.descent;
        height_ = extents.height;
        capHeight_ = FaceCapHeight(scaled_, size_);
    }
}

Font::~Font() {
    // An entry may be null when a fallback could not be scaled, which Cairo's destroy accepts. The
    // pointers in covering_ are borrowed from here or from scaled_ and must not be released again.
    for (const auto& [key, fallback] : fallbacks_) cairo_scaled_font_destroy(fallback);
    if (scaled_ != nullptr) cairo_scaled_font_destroy(scaled_);
}

// The caller must hold advancesMutex_, which guards covering_ and fallbacks_ as well as the
// advances.
cairo_scaled_font_t* Font::coveringFontLocked(char32_t c) const {
    if (scaled_ == nullptr) return nullptr;
    if (auto it = covering_.find(c); it != covering_.end()) return it->second;
    cairo_scaled_font_t* chosen = scaled_;
    if (!HasGlyph(scaled_, c)) {
        if (const std::optional<FontFace> face = FindFontForCharacter(c, bold_)) {
            const std::string key = FaceKey(*face);
            auto it = fallbacks_.find(key);
            // Stored per face, not per character, so a whole run of text in another script shares
            // one scaled font.
            if (it == fallbacks_.end()) {
                it = fallbacks_.emplace(key, MakeScaled(FaceCache::instance().face(*face), size_))
                         .first;
            }
            if (it->second != nullptr) chosen = it->second;
        }
    }
    // With no usable fallback the font's own face is remembered, so the search is not repeated and
    // the character shows as its missing glyph.
    covering_[c] = chosen;
    return chosen;
}

// The result belongs to this Font and is valid only while the Font lives, unless the caller takes
// a reference.
cairo_scaled_font_t* Font::scaledFontFor(char32_t c) const {
    std::lock_guard<std::mutex> lock(advancesMutex_);
    return coveringFontLocked(c);
}

// The fixed figures fit together: at size 10 the ascender is 8, the descender 2 and the line
// height 10, which leaves no leading.
double Font::ascender() const { return fixedMetricMode() || !scaled_ ? 0.8 * size_ : ascent_; }
double Font::descender() const { return fixedMetricMode() || !scaled_ ? 0.2 * size_ : descent_; }
double Font::lineHeight() const { return fixedMetricMode() || !scaled_ ? size_ : height_; }
double Font::capHeight() const { return fixedMetricMode() || !scaled_ ? 0.7 * size_ : capHeight_; }
double Font::leading() const {
    if (fixedMetricMode() || !scaled_) return 0;
    // A face may state a height below its ascent plus descent: 10 against 9 + 2 would give -1, and
    // the result is 0.
    return std::max(0.0, height_ - ascent_ - descent_);
}

double Font::advance(char32_t c) const {
    // Comes before the cache, so fixed widths are not stored and measured ones are not returned in
    // fixed mode.
    if (fixedMetricMode() || !scaled_) return 0.6 * size_;
    std::lock_guard<std::mutex> lock(advancesMutex_);
    if (auto it = advances_.find(c); it != advances_.end()) return it->second;
    // Room for the four bytes of the longest UTF-8 character and the zero that Cairo needs at the
    // end.
    char utf8[5] = {};
    EncodeUtf8(static_cast<std::uint32_t>(c), utf8);
    cairo_text_extents_t extents;
    // Calls the locked variant because the mutex is already held; scaledFontFor would lock it a
    // second time. The character is measured alone, so the width holds no kerning with its
    // neighbours.
    cairo_scaled_font_text_extents(coveringFontLocked(c), utf8, &extents);
    advances_[c] = extents.x_advance;
    return extents.x_advance;
}

}  // namespace host
