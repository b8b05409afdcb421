// The FreeType renderer's measuring and drawing: which font serves each
// character, the advance rule, metrics, kerning, and the writing of rendered
// glyphs into a raster context, plain, outlined or shadowed.

#include <algorithm>
#include <string>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/draw/orv_2d_engine_palette.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/ft_text_renderer_internal.h"
#include "engine/mapdb/image/color.h"

namespace Orvane {

using Velmarsh::Daz::Image::Color;

// The font choice while walking the code points of one text: it changes only
// when the writing system does.
struct FTTextRenderer::Walk {
    int32_t writingSystem = -1;  // none yet
    // May be null, for a slot without a usable FreeType font: the null is kept too, so the slot is
    // not asked again until the writing system changes.
    std::shared_ptr<FTFontHandler> handler;
    // Pixel size to ask the handler for, the writing system's delta included. It is meaningful
    // only after updateFontForChar has returned a handler for the current character.
    int32_t size = 0;
};

namespace {

// Never measured nor drawn, and no advance.
bool IsControl(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Whatever lies outside the tested ranges falls back to the Latin font: a combining accent at
// U+0300 and a Hangul syllable at U+AC00 both end there.
Gr2D_FontWritingSystem WritingSystemOf(uint32_t cp) {
    if (cp < 0x250) return Gr2D_FontWritingSystem::Latin;
    if (cp >= 0x370 && cp <= 0x3FF) return Gr2D_FontWritingSystem::Greek;
    if (cp >= 0x400 && cp <= 0x4FF) return Gr2D_FontWritingSystem::Cyrillic;
    if ((cp >= 0x3000 && cp <= 0x3400) || (cp >= 0x4E00 && cp <= 0x9FFF))
        return Gr2D_FontWritingSystem::CJK;
    return Gr2D_FontWritingSystem::Latin;
}

int32_t DeltaOf(const RendererProperties& properties, Gr2D_FontWritingSystem ws) {
    auto it = properties.sizeDeltas.find(ws);
    return it == properties.sizeDeltas.end() ? 0 : it->second;
}

}  // namespace

// Worked cases as width, left bearing, FreeType advance: 6, 1, 8 gives 6 + 1 = 7; 6, 1, 6 gives 6;
// 6, 0, 7 gives 6 + 1 = 7; 7, -2, 7 gives 7 + 1 = 8; 12, -1, 8 gives 8 + 1 = 9. Only a negative
// bearing can leave the result smaller than the width, as in the last case.
int32_t FTGlyphAdvance(const FTSmallBitmap& b) {
    const int32_t w = b.width;
    const int32_t l = b.left;
    const int32_t x = b.xAdvance;
    // A glyph without ink, such as a space, has no bearing to correct and keeps FreeType's
    // advance.
    if (w == 0) return x;
    if (l >= 0) {
        if (x == w && l == 1) return w;
        if (x != w && l != 0) return w + l;
        return w + 1;
    }
    return x == w ? x + 1 : x - l;
}

namespace {

// Writes pixels of the context's frame by device coordinates (x from the
// left, y a row from the top), one by one without blending. Only 8-, 16- and
// 32-bit frames are written, and never outside the frame's memory.
class FrameWriter {
public:
    explicit FrameWriter(GR_CONTEXT* ctx) : ctx_(ctx) {
        const int32_t bpp = ctx->bitsPerPixel;
        bytes_ = bpp == 8 ? 1 : bpp == 16 ? 2 : bpp == 32 ? 4 : 0;
        // Zero bytes per pixel marks a frame that cannot be written; put then returns at once.
        if (ctx->buffer == nullptr || ctx->bufferBytes <= 0) bytes_ = 0;
        // Rows are stepped by their stored length, which can be longer than the visible width. The
        // product is taken in 64 bits so that it cannot overflow.
        rowPixels_ = static_cast<int64_t>(ctx->pixelsPerWord) * ctx->wordsPerRow;
    }
    int32_t bytesPerPixel() const { return bytes_; }

    // With rows of 640 pixels at 4 bytes, x 3 and y 2 give offset (2 * 640 + 3) * 4 = 5132. The
    // test against the width is needed besides the one against the buffer size: an x past the
    // row's end would still fall inside the memory, in padding or in the next row.
    void put(int32_t x, int32_t y, uint32_t value) {
        if (bytes_ == 0 || x < 0 || y < 0 || x >= ctx_->width || y >= ctx_->height) return;
        const int64_t offset = (static_cast<int64_t>(y) * rowPixels_ + x) * bytes_;
        if (offset < 0 || offset + bytes_ > ctx_->bufferBytes) return;
        auto* base = reinterpret_cast<uint8_t*>(ctx_->buffer) + offset;
        if (bytes_ == 1)
            *base = static_cast<uint8_t>(value);
        else if (bytes_ == 2)
            *reinterpret_cast<uint16_t*>(base) = static_cast<uint16_t>(value);
        else
            *reinterpret_cast<uint32_t*>(base) = value;
    }

private:
    // Borrowed, and must outlive the writer. The pixel size and row length below are taken once
    // from it, so its frame must not be exchanged while a writer is in use.
    GR_CONTEXT* ctx_;
    int32_t bytes_ = 0;
    int64_t rowPixels_ = 0;
};

// Writes the set bits only, so the background shows through the clear ones. The bitmap must have a
// buffer unless its height is 0; renderText checks that before calling.
void DrawMonoBitmap(FrameWriter& writer, const FTSmallBitmap& b, int32_t x, int32_t y,
                    uint32_t device) {
    for (int32_t r = 0; r < b.height; ++r) {
        const uint8_t* row = b.buffer + static_cast<int64_t>(r) * b.pitch;
        // Column 10 is read from byte 10 / 8 = 1, shifted right by 7 - 10 % 8 = 5.
        for (int32_t c = 0; c < b.width; ++c)
            if ((row[c / 8] >> (7 - c % 8)) & 1) writer.put(x + c, y + r, device);
    }
}

// Coverage g becomes the pass colour with alpha g, converted to the frame's
// format; pixels without coverage stay as they are.
void DrawGrayBitmap(FrameWriter& writer, const FTSmallBitmap& b, int32_t x, int32_t y,
                    uint32_t argb, Velmarsh::Daz::Image::PixelFormat format) {
    if (writer.bytesPerPixel() != 2 && writer.bytesPerPixel() != 4) return;
    // The fallback also keeps the division below from dividing by zero. With 15 as the highest
    // level, a stored 5 becomes 5 * 255 / 15 = 85.
    const int32_t levels = b.maxGrays > 0 ? b.maxGrays : 255;
    for (int32_t r = 0; r < b.height; ++r) {
        const uint8_t* row = b.buffer + static_cast<int64_t>(r) * b.pitch;
        for (int32_t c = 0; c < b.width; ++c) {
            const uint32_t g = static_cast<uint32_t>(row[c]) * 255u / static_cast<uint32_t>(levels);
            if (g == 0) continue;
            // The cap keeps a value above the highest level from spilling out of the alpha byte.
            // The pass colour's own alpha is dropped.
            const Color colour((std::min(g, 255u) << 24) | (argb & 0xFFFFFFu));
            writer.put(x + c, y + r, colour.Pixel(format));
        }
    }
}

}  // namespace

// Returns null for a character to be skipped, and the callers then neither measure, draw nor
// advance. The base size must stay the same throughout one walk, because the size is worked out
// again only when the writing system changes.
std::shared_ptr<FTFontHandler> FTTextRenderer::updateFontForChar(
    uint32_t codePoint, int32_t baseSize, const RendererProperties& properties, Walk& walk) {
    if (IsControl(codePoint)) return nullptr;
    // A named font serves every writing system, and no size delta is applied to it.
    if (properties.fontEntryId != -1) {
        walk.handler = getNamedFontHandler(properties);
        walk.size = baseSize;
    } else {
        const Gr2D_FontWritingSystem ws = WritingSystemOf(codePoint);
        if (static_cast<int32_t>(ws) != walk.writingSystem) {
            walk.writingSystem = static_cast<int32_t>(ws);
            // The cast gives null when the slot holds another kind of handler, and the character
            // is then skipped.
            walk.handler =
                std::dynamic_pointer_cast<FTFontHandler>(drawingSlot(ws, properties.attrib.type));
            walk.size = baseSize + DeltaOf(properties, ws);
        }
    }
    if (!walk.handler || !walk.handler->usable()) return nullptr;
    return walk.handler;
}

// On any failure the metrics are left untouched, so the caller has to fill them beforehand if it
// reads them regardless.
void FTTextRenderer::getFontMetrics(Gr2D_FontWritingSystem writingSystem,
                                    const RendererProperties& properties, FontMetrics* metrics) {
    if (metrics == nullptr) return;
    auto handler = std::dynamic_pointer_cast<FTFontHandler>(
        drawingSlot(writingSystem, properties.attrib.type));
    if (!handler || !handler->usable()) return;
    FTSizeMetrics m;
    if (!handler->sizeMetrics(properties.attrib.height + DeltaOf(properties, writingSystem), &m))
        return;
    const int32_t widen = properties.attrib.style != Gr2D_FontStyle::Plain ? 2 : 0;
    metrics->maxAdvance = m.maxAdvance + widen;
    metrics->lineHeight = m.height - m.descender + widen;
    // FreeType's descender is negative below the baseline, the descent here is positive: -4
    // becomes 4.
    metrics->descent = -m.descender;
    metrics->ascent = m.ascender;
}

int FTTextRenderer::textWidth(const char* text, const RendererProperties& properties) {
    const int32_t extra = properties.attrib.style != Gr2D_FontStyle::Plain ? 1 : 0;
    int32_t sum = 0;
    int32_t overhang = 0;
    Walk walk;
    for (wchar_t ch : CodePoints(text)) {
        const auto cp = static_cast<uint32_t>(ch);
        auto handler = updateFontForChar(cp, properties.attrib.height, properties, walk);
        if (!handler) continue;
        FTSmallBitmap bitmap;
        if (!handler->smallBitmap(handler->glyphIndex(cp), walk.size, FTGlyphUse::Measure, &bitmap))
            continue;
        const int32_t advance = FTGlyphAdvance(bitmap);
        sum += advance + extra;
        // The overhang is the ink reaching past the pen. In plain text a glyph of width 12 and
        // advance 9 leaves 3; a next one of width 1 and advance 2 uses up 2 of them, leaving 1.
        // The total is 9 + 2 + 1 = 12, the first glyph's right edge.
        overhang = std::max({0, bitmap.width - advance, overhang - advance});
    }
    return sum + overhang;
}

// The records need room for one entry per code point, since they are indexed by character
// position. Skipped characters leave their entry as it was.
void FTTextRenderer::glyphMetrics(const char* text, const RendererProperties& properties,
                                  Gr2D_GlyphInfo* records) {
    if (records == nullptr) return;
    Walk walk;
    const std::wstring cps = CodePoints(text);
    for (size_t i = 0; i < cps.size(); ++i) {
        const auto cp = static_cast<uint32_t>(cps[i]);
        auto handler = updateFontForChar(cp, properties.attrib.height, properties, walk);
        if (!handler) continue;
        FTSmallBitmap bitmap;
        if (!handler->smallBitmap(handler->glyphIndex(cp), walk.size, FTGlyphUse::Measure, &bitmap))
            continue;
        // The second value is the bitmap's lower edge relative to the baseline: top 10 and height
        // 13 give -3. The advance is FreeType's own, not the one from FTGlyphAdvance.
        records[i] = Gr2D_GlyphInfo{bitmap.left, bitmap.top - bitmap.height, bitmap.width,
                                    bitmap.height, bitmap.xAdvance};
    }
}

// The list needs room for as many entries as the text has code points: at most one per
// neighbouring pair, then the closing zero entry. Entries are packed, so after a skipped character
// they no longer line up with text positions.
void FTTextRenderer::textKernings(const char* text, const RendererProperties& properties,
                                  Gr2D_KernInfo* list) {
    Walk walk;
    const std::wstring cps = CodePoints(text);
    size_t j = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const auto cp = static_cast<uint32_t>(cps[i]);
        auto handler = updateFontForChar(cp, properties.attrib.height, properties, walk);
        if (!handler) continue;
        // Kerning is scaled by the face's selected size: select this
        // character's size first, whatever size the face was last used at.
        FTSizeMetrics ignored;
        if (!handler->sizeMetrics(walk.size, &ignored)) continue;
        const uint32_t glyph = handler->glyphIndex(cp);
        if (!handler->loadGlyph(glyph)) continue;
        if (list == nullptr || i == 0) continue;
        Gr2D_KernInfo kern;
        // The left character is looked up in the right character's font, as kerning works within
        // one face. If the call fails, the entry keeps its old content but still counts.
        if (handler->kerning(handler->glyphIndex(static_cast<uint32_t>(cps[i - 1])), glyph, &kern))
            list[j] = kern;
        ++j;
    }
    // A single character gets this entry alone; an empty text writes nothing.
    if (list != nullptr && !cps.empty()) list[j] = Gr2D_KernInfo{0, 0};
}

// Anti-aliased drawing stores coverage as the pixel's alpha instead of blending, so the format
// must have an alpha channel and also be one of those listed.
bool FTTextRenderer::isAntialiasingSupported() const {
    const PixelFormat format = pixelFormat();
    if (!Color::HasAlphaChannel(format)) return false;
    switch (format) {
        case PixelFormat::Argb4444:
        case PixelFormat::Rgba4444:
        case PixelFormat::Argb8888:
        case PixelFormat::Rgba8888:
        case PixelFormat::Abgr8888:
            return true;
        default:
            return false;
    }
}

// The result is 0 in every case, and the pen is advanced only in a local copy, never written back
// to the context.
int FTTextRenderer::renderText(GR_CONTEXT* context, const char* text,
                               const RendererProperties& properties) {
    if (context == nullptr) return 0;
    const int32_t s = scale();
    const int32_t baseSize = properties.attrib.height * s;
    const PixelFormat format = pixelFormat();

    // A copy whose colour the frame cannot take (a full palette) is left out.
    struct Pass {
        uint32_t argb;
        uint32_t device;
        bool drawable;
    };
    const auto passOf = [&](uint32_t argb) {
        if (format == PixelFormat::Indexed8) {
            const int32_t index = palette() != nullptr ? palette()->GetPixel(argb) : -1;
            return Pass{argb, static_cast<uint32_t>(index), index >= 0};
        }
        return Pass{argb, Color(argb).Pixel(format), true};
    };
    const Pass a = passOf(properties.outlineColor1);
    const Pass b = passOf(properties.outlineColor2);
    const Pass c = passOf(properties.textColor);

    const bool antialiased = properties.antialiasing && isAntialiasingSupported();
    const Gr2D_FontStyle style = properties.attrib.style;
    const int32_t margin = style != Gr2D_FontStyle::Plain ? 2 : 0;
    const int32_t extra = style != Gr2D_FontStyle::Plain ? 1 : 0;
    int32_t px = context->penX;
    const int32_t py = context->penY;
    FrameWriter writer(context);

    Walk walk;
    for (wchar_t ch : CodePoints(text)) {
        const auto cp = static_cast<uint32_t>(ch);
        auto handler = updateFontForChar(cp, baseSize, properties, walk);
        if (!handler) continue;
        FTSizeMetrics size;
        // The descender places the glyph: with the pen's row at 100, a descender of -4 and a top
        // bearing of 10, the first row is 100 - 10 - 4 = 86, ten above the baseline at 96.
        if (!handler->sizeMetrics(walk.size, &size)) continue;
        FTSmallBitmap bitmap;
        if (!handler->smallBitmap(handler->glyphIndex(cp), walk.size,
                                  antialiased ? FTGlyphUse::Gray : FTGlyphUse::Mono, &bitmap))
            continue;
        // The pen's row is the bottom of the line; the baseline lies the
        // descent above it.
        const int32_t y = py - bitmap.top + size.descender;
        // A coarse test that spares the pixel loops; glyphs partly in view pass it and are clipped
        // pixel by pixel in FrameWriter::put.
        const bool outside = px + margin + bitmap.width < 0 || px > context->width ||
                             margin + bitmap.height + y < 0 || y > context->height;
        if (!outside && bitmap.buffer != nullptr) {
            const auto copy = [&](const Pass& pass, int32_t x, int32_t row) {
                if (!pass.drawable) return;
                gr_SetColor(context, pass.device);
                // A font can answer a gray request with an embedded one-bit bitmap, so the
                // bitmap's own format picks the routine.
                if (antialiased && !bitmap.mono)
                    DrawGrayBitmap(writer, bitmap, x, row, pass.argb, format);
                else if (bitmap.mono)
                    DrawMonoBitmap(writer, bitmap, x, row, pass.device);
            };
            // The text colour goes last because pixels are replaced, not blended. Its copy sits
            // one step right of the pen, with the first outline colour to its left and above, the
            // second to its right and below.
            if (style == Gr2D_FontStyle::Outlined) {
                copy(a, px, y);
                copy(a, px + s, y - s);
                copy(b, px + 2 * s, y);
                copy(b, px + s, y + s);
                copy(c, px + s, y);
            } else if (style == Gr2D_FontStyle::Shadowed) {
                // Both shadow copies use the first outline colour, left of the body and straight
                // below it.
                copy(a, px, y);
                copy(a, px + s, y + s);
                copy(c, px + s, y);
            } else {
                copy(c, px, y);
            }
        }
        // The pen moves on for blank and out-of-view glyphs too, by the same rule and extra pixel
        // as in textWidth.
        px += FTGlyphAdvance(bitmap) + extra;
    }
    return 0;
}

}  // namespace Orvane
