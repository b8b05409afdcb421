#pragma once
// One opened TrueType file of the FreeType text renderer: face 0 of the file
// with a FreeType library of its own (handlers never share FreeType state)
// and a cache manager that keeps its character-map lookups and rendered
// small bitmaps, at most kFontCacheBytes of them. The file's bytes are
// mapped once for all handlers of the same file (every drawing context has
// its own handlers): FreeType only reads them.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/draw/text/gr2d_text_types.h"
#include "engine/draw/text/text_renderer.h"
#include "engine/platform/uni/uni_string.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FTC_ManagerRec_;
struct FTC_CMapCacheRec_;
struct FTC_SBitCacheRec_;

namespace Orvane {

// A rendered glyph as FreeType's small-bitmap cache keeps it. Sizes and
// bearings are in pixels; the bearing and advance fields are 8-bit in the
// cache, so glyphs too large for them come back as no bitmap.
struct FTSmallBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;  // left bearing
    int32_t top = 0;   // top bearing: rows from the baseline up to the first row
    int32_t maxGrays = 0;
    int32_t pitch = 0;  // bytes per row
    int32_t xAdvance = 0;
    bool mono = false;  // one bit per pixel, most significant bit leftmost
    const uint8_t* buffer = nullptr;
};

// The horizontal advance of a glyph from its small bitmap. The bitmap is
// placed at the pen itself; the left bearing only enters the advance, and a
// glyph that reaches past its own advance pushes the pen on by a pixel.
int32_t FTGlyphAdvance(const FTSmallBitmap& bitmap);

// FreeType's size metrics in whole pixels (26.6 values shifted right by 6).
struct FTSizeMetrics {
    int32_t ascender = 0;
    int32_t descender = 0;  // negative below the baseline
    int32_t height = 0;
    int32_t maxAdvance = 0;
};

// What the small-bitmap lookups are for: measuring (outlines only, never an
// embedded bitmap), one-bit drawing or anti-aliased drawing.
enum class FTGlyphUse { Measure, Mono, Gray };

class FTFontHandler : public FontHandler {
public:
    static constexpr unsigned long kFontCacheBytes = 61440;
    // Larger sizes are refused: their glyphs do not fit the small bitmaps.
    static constexpr int32_t kMaxSizePx = 255;

    explicit FTFontHandler(const UNI::String& path);
    ~FTFontHandler() override;

    FTFontHandler(const FTFontHandler&) = delete;
    FTFontHandler& operator=(const FTFontHandler&) = delete;

    // A handler is usable when its face opened.
    bool usable() const { return face_ != nullptr; }
    const UNI::String& path() const { return path_; }
    // The font file's bytes the face reads: the same for every handler of
    // one unchanged file while any of them lives; null when the file could
    // not be mapped (FreeType then read it itself).
    const void* fileBytes() const { return fileBytes_.get(); }

    // The glyph of a code point in the face's selected character map; 0 (the
    // missing-glyph glyph) when the face has none.
    uint32_t glyphIndex(uint32_t codePoint);
    // False when FreeType gives no bitmap (size out of range, load failure,
    // glyph too large for the cache).
    bool smallBitmap(uint32_t glyph, int32_t sizePx, FTGlyphUse use, FTSmallBitmap* out);
    // Selects the size on the face (kerning and loads then use it). False for
    // a size FreeType refuses.
    bool sizeMetrics(int32_t sizePx, FTSizeMetrics* out);
    // Loads the glyph for measuring at the face's selected size.
    bool loadGlyph(uint32_t glyph);
    // Kerning between two glyphs at the face's selected size, whole pixels.
    bool kerning(uint32_t left, uint32_t right, Gr2D_KernInfo* out);

private:
    UNI::String path_;
    // Outlives the face: the destructor closes FreeType before members go.
    std::shared_ptr<const void> fileBytes_;
    std::size_t fileSize_ = 0;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    FTC_ManagerRec_* manager_ = nullptr;
    FTC_CMapCacheRec_* charMapCache_ = nullptr;
    FTC_SBitCacheRec_* smallBitmapCache_ = nullptr;
};

}  // namespace Orvane
