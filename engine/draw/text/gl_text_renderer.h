#pragma once
// The text renderer that needs no font file: it measures and draws with the
// six bitmap fonts built into the engine, through the raster library's own
// text drawing. A font is chosen by exact size (its cell height: 9, 11, 15,
// 17, 21 or 29), unscaled; other sizes measure 0 and draw nothing. No
// anti-aliasing, outlines, kerning or characters beyond one byte: each code
// point is drawn as its low eight bits, and since the raster library reads a
// zero-terminated string, a code point whose low byte is 0 ends the text.

#include <array>
#include <memory>

#include "engine/chartlib/raster/gr_font.h"
#include "engine/draw/text/text_renderer.h"

namespace Orvane {

class GLFontHandler : public FontHandler {
public:
    static constexpr int kFontCount = 6;
    // Filled by the fonts' initialisers: 06x09, 06x11, 09x15, 12x17, 12x21,
    // 18x29.
    GLFontHandler();
    const GR_FONT& font(int index) const { return fonts_[static_cast<size_t>(index)]; }

private:
    std::array<GR_FONT, kFontCount> fonts_{};
};

class GLTextRenderer : public TextRenderer {
public:
    GLTextRenderer(int32_t scale, PixelFormat pixelFormat, Orv2DEnginePalette* palette);

    // The first font whose cell height equals height, or -1.
    static int getFontIndexForSize(int32_t height);

    const char* defaultFontName() const override { return nullptr; }
    int fontNames(const char**) const override { return 0; }
    // Puts the one handler into the slots by type; the name is ignored.
    bool createFontHandler(Gr2D_FontWritingSystem writingSystem, const char* family,
                           Gr2D_FontType type) override;
    // All four values 0 without a font of the size or with an empty slot.
    void getFontMetrics(Gr2D_FontWritingSystem writingSystem, const RendererProperties& properties,
                        FontMetrics* metrics) override;
    int textWidth(const char* text, const RendererProperties& properties) override;
    // One {0, 0} a code point, no terminator.
    void textKernings(const char* text, const RendererProperties& properties,
                      Gr2D_KernInfo* list) override;
    void glyphMetrics(const char* text, const RendererProperties& properties,
                      Gr2D_GlyphInfo* records) override;
    int fontEntryId(const char*, const Gr2D_FontAttrib&) override { return -1; }
    // In the context's current colour, printing direction and font zoom; the
    // properties' colours, style and anti-aliasing are not used.
    int renderText(GR_CONTEXT* context, const char* text,
                   const RendererProperties& properties) override;
    void writingSystemsSupport(const char*, WritingSystemSupportInfo*, int* count) override;
    bool isAntialiasingSupported() const override { return false; }

private:
    // The font for measuring and drawing: writing system 4's slot by type,
    // at the properties' size; null without one.
    const GR_FONT* textFont(const RendererProperties& properties) const;

    std::shared_ptr<GLFontHandler> handler_;
};

}  // namespace Orvane
