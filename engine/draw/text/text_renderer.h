#pragma once
// The text renderer interface: an object that turns UTF-8 text, a set of font
// properties and a raster context into pixels and metrics. Two renderers
// stand behind it: FTTextRenderer draws TrueType fonts with FreeType,
// GLTextRenderer the six bitmap fonts built into the engine. The text renderer
// factory (text_renderer_factory.h) chooses and builds one; the engine's text
// adaptor owns it.
//
// Text is UTF-8, read into code points with Orvane::FromUTF8 (a character
// above U+FFFF counts as two code points, its UTF-16 pair). A null text reads
// as empty. The record arrays that glyphMetrics and textKernings fill belong
// to the caller: glyphMetrics writes at most CodePointCount(text) records,
// textKernings at most CodePointCount(text) + 1 (the FreeType renderer ends
// its list with {0, 0}).
//
// A renderer is used by one thread at a time; nothing here takes a lock.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/draw/text/gr2d_text_types.h"
#include "engine/mapdb/image/pixel_format.h"

struct GR_CONTEXT;

namespace Orvane {

class Orv2DEnginePalette;

// The complete description of one registered font as the renderers receive
// it. Colours are 0xAARRGGBB.
struct RendererProperties {
    // -1: the font is chosen per character by writing system; else the id of
    // a named font entry of the FreeType renderer.
    int32_t fontEntryId = -1;
    // attrib.height is the size, attrib.type the type, attrib.style the
    // outline mode.
    Gr2D_FontAttrib attrib;
    // Starts as attrib.antialiasing; the adaptor may change it later.
    bool antialiasing = false;
    // Pixels added to the size for the characters of a writing system.
    std::map<Gr2D_FontWritingSystem, int32_t> sizeDeltas;
    uint32_t outlineColor1 = 0xFFFFFFFFu;  // halo or shadow: left and upper copies
    uint32_t outlineColor2 = 0xFFFFFFFFu;  // halo: right and lower copies
    uint32_t textColor = 0xFF000000u;
};

// In pixels; descent is positive, below the baseline.
struct FontMetrics {
    int32_t maxAdvance = 0;
    int32_t lineHeight = 0;
    int32_t descent = 0;
    int32_t ascent = 0;
};

// How well a font file covers a writing system's Unicode blocks.
struct WritingSystemSupportInfo {
    int32_t writingSystem = 0;
    int32_t supported = 0;  // code points of the blocks the font maps to a glyph
    int32_t total = 0;      // code points in the blocks
};

// The base of the per-font objects. Handlers are shared: one handler may fill
// several slots, and it is destroyed with its last holder.
class FontHandler {
public:
    virtual ~FontHandler();
};

class TextRenderer {
public:
    using PixelFormat = Velmarsh::Daz::Image::PixelFormat;

    // scale: device pixels per logical pixel. The palette is borrowed: it
    // turns colours into indexes on an 8-bit indexed frame (format 1) and
    // must outlive the renderer.
    TextRenderer(int32_t scale, PixelFormat pixelFormat, Orv2DEnginePalette* palette);
    virtual ~TextRenderer();

    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The family given at construction; null for a renderer without named
    // fonts.
    virtual const char* defaultFontName() const = 0;
    // The number of registered families; with out, their names are written
    // there first (out must hold that many pointers, valid while the renderer
    // lives).
    virtual int fontNames(const char** out) const = 0;
    // Fills the writing system's slots by type (Regular: regular slot, Bold:
    // bold slot, Unstyled: both) with a handler of the family. False when the
    // family or type is unknown, the font does not open, or the writing
    // system is not one of the five.
    virtual bool createFontHandler(Gr2D_FontWritingSystem writingSystem, const char* family,
                                   Gr2D_FontType type) = 0;
    // Metrics of the writing system's font at the properties' size; metrics
    // is left alone when the renderer has no such font (see each renderer).
    virtual void getFontMetrics(Gr2D_FontWritingSystem writingSystem,
                                const RendererProperties& properties, FontMetrics* metrics) = 0;
    // Width in device pixels of one line at the properties' size.
    virtual int textWidth(const char* text, const RendererProperties& properties) = 0;
    virtual void textKernings(const char* text, const RendererProperties& properties,
                              Gr2D_KernInfo* list) = 0;
    // Record i belongs to code point i; records of skipped characters are not
    // written.
    virtual void glyphMetrics(const char* text, const RendererProperties& properties,
                              Gr2D_GlyphInfo* records) = 0;
    // The id of the first named font entry of the family and attrib.type, or
    // -1.
    virtual int fontEntryId(const char* family, const Gr2D_FontAttrib& attrib) = 0;
    // Draws one line at the context's pen (the pen's row is the bottom of the
    // line). Returns 0.
    virtual int renderText(GR_CONTEXT* context, const char* text,
                           const RendererProperties& properties) = 0;
    // One record per writing system with Unicode blocks, count set to their
    // number; records must hold kGr2D_WritingSystemCount entries. When the
    // file does not open, count and records are left as they were.
    virtual void writingSystemsSupport(const char* fontPath, WritingSystemSupportInfo* records,
                                       int* count) = 0;
    virtual bool isAntialiasingSupported() const = 0;

    // Gives `to` both handlers of `from` (shared, not copied). False, with
    // nothing changed, when `from` has neither handler or `to` already has
    // one, or either is not one of the five writing systems.
    bool cloneWritingSystem(Gr2D_FontWritingSystem from, Gr2D_FontWritingSystem to);

    // The handler in a slot (bold or regular); empty when none or for a
    // writing system outside the five.
    std::shared_ptr<FontHandler> slotHandler(Gr2D_FontWritingSystem writingSystem, bool bold) const;

    int32_t scale() const { return scale_; }
    PixelFormat pixelFormat() const { return pixelFormat_; }
    Orv2DEnginePalette* palette() const { return palette_; }

    // Kept for the adaptor; no drawing reads the outline colour, and the
    // adaptor copies the text colour into the properties of every text.
    uint32_t outlineColor() const { return outlineColor_; }
    void setOutlineColor(uint32_t color) { outlineColor_ = color; }
    uint32_t textColor() const { return textColor_; }
    void setTextColor(uint32_t color) { textColor_ = color; }

    // The number of code points text reads as (the records glyphMetrics may
    // write); 0 for null.
    static int CodePointCount(const char* text);
    // The code points themselves; empty for null.
    static std::wstring CodePoints(const char* text);

protected:
    // Puts handler into the writing system's slots by type. False for a
    // writing system outside the five.
    bool fillSlots(Gr2D_FontWritingSystem writingSystem, Gr2D_FontType type,
                   const std::shared_ptr<FontHandler>& handler);
    // The slot that draws text of a type: bold for Bold, else regular.
    const std::shared_ptr<FontHandler>& drawingSlot(Gr2D_FontWritingSystem writingSystem,
                                                    Gr2D_FontType type) const;

private:
    struct SlotPair {
        std::shared_ptr<FontHandler> regular;
        std::shared_ptr<FontHandler> bold;
    };

    int32_t scale_;
    SlotPair slots_[kGr2D_WritingSystemCount];
    PixelFormat pixelFormat_;
    Orv2DEnginePalette* palette_;
    uint32_t outlineColor_ = 0xFFFFFFFFu;
    uint32_t textColor_ = 0;
};

}  // namespace Orvane
