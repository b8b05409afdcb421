/*
 * Treats text as a row of equal cells taken from one of six built-in fonts. The requested height
 * picks a font index, and the slot for the type supplies the handler that owns the fonts, so
 * createFontHandler must have filled that slot before anything measures or draws. Width, glyph
 * records and drawing share textFont, which keeps them on the same font; getFontMetrics does its
 * own lookup because it honours the writing system it is given.
 */
#include "engine/draw/text/gl_text_renderer.h"

#include <string>

#include "engine/tiles/fnt_builtin_fonts.h"

namespace Orvane {

namespace {

// Position i must describe fonts_[i] as the constructor below fills it: height 15 is index 2, the
// 09x15 font. Reordering one without the other would select the wrong font.
constexpr int32_t kCellHeights[GLFontHandler::kFontCount] = {9, 11, 15, 17, 21, 29};

}  // namespace

GLFontHandler::GLFontHandler() {
    fnt_INIT_Orvane06x09(&fonts_[0]);
    fnt_INIT_Orvane06x11(&fonts_[1]);
    fnt_INIT_Orvane09x15(&fonts_[2]);
    fnt_INIT_Orvane12x17_OldEy(&fonts_[3]);
    fnt_INIT_Orvane12x21_OldEy(&fonts_[4]);
    fnt_INIT_Orvane18x29_OldEy(&fonts_[5]);
}

GLTextRenderer::GLTextRenderer(int32_t scale, PixelFormat pixelFormat, Orv2DEnginePalette* palette)
    : TextRenderer(scale, pixelFormat, palette), handler_(std::make_shared<GLFontHandler>()) {}

// There is no rounding to a near size: 17 gives 3, but 16 gives -1.
int GLTextRenderer::getFontIndexForSize(int32_t height) {
    for (int i = 0; i < GLFontHandler::kFontCount; ++i)
        if (kCellHeights[i] == height) return i;
    return -1;
}

// Each slot receives the same handler, so Bold and Regular text look alike.
bool GLTextRenderer::createFontHandler(Gr2D_FontWritingSystem writingSystem, const char*,
                                       Gr2D_FontType type) {
    return fillSlots(writingSystem, type, handler_);
}

const GR_FONT* GLTextRenderer::textFont(const RendererProperties& properties) const {
    const int index = getFontIndexForSize(properties.attrib.height);
    if (index < 0) return nullptr;
    // The cast gives null for an empty slot as well as for a handler of another kind. The returned
    // font lives inside the handler, which handler_ keeps alive with the renderer.
    const auto* handler = dynamic_cast<const GLFontHandler*>(
        drawingSlot(Gr2D_FontWritingSystem::Latin, properties.attrib.type).get());
    return handler != nullptr ? &handler->font(index) : nullptr;
}

void GLTextRenderer::getFontMetrics(Gr2D_FontWritingSystem writingSystem,
                                    const RendererProperties& properties, FontMetrics* metrics) {
    if (metrics == nullptr) return;
    *metrics = FontMetrics{};
    const int index = getFontIndexForSize(properties.attrib.height);
    if (index < 0) return;
    const auto* handler = dynamic_cast<const GLFontHandler*>(
        drawingSlot(writingSystem, properties.attrib.type).get());
    if (handler == nullptr) return;
    const GR_FONT& font = handler->font(index);
    metrics->maxAdvance = font.maxWidth;
    metrics->lineHeight = font.height;
    metrics->descent = font.descender;
    metrics->ascent = 0;
}

int GLTextRenderer::textWidth(const char* text, const RendererProperties& properties) {
    const GR_FONT* font = textFont(properties);
    if (font == nullptr) return 0;
    // With a maxWidth of 9, five code points measure 45.
    return static_cast<int>(CodePoints(text).size()) * font->maxWidth;
}

void GLTextRenderer::textKernings(const char* text, const RendererProperties&,
                                  Gr2D_KernInfo* list) {
    if (list == nullptr) return;
    // list needs room for one record per code point, not per byte of text.
    const size_t count = CodePoints(text).size();
    for (size_t i = 0; i < count; ++i) list[i] = Gr2D_KernInfo{0, 0};
}

// Each glyph fills its whole cell and advances by the cell's width, so the advances add up to
// textWidth.
void GLTextRenderer::glyphMetrics(const char* text, const RendererProperties& properties,
                                  Gr2D_GlyphInfo* records) {
    const GR_FONT* font = textFont(properties);
    if (font == nullptr || records == nullptr) return;
    const size_t count = CodePoints(text).size();
    for (size_t i = 0; i < count; ++i)
        records[i] = Gr2D_GlyphInfo{0, 0, font->maxWidth, font->height, font->maxWidth};
}

int GLTextRenderer::renderText(GR_CONTEXT* context, const char* text,
                               const RendererProperties& properties) {
    const GR_FONT* font = textFont(properties);
    if (context == nullptr || font == nullptr) return 0;
    // The font stays selected in the context after the call.
    gr_SetFont(context, font);
    std::string bytes;
    for (wchar_t ch : CodePoints(text)) {
        // U+0141 becomes 0x41 and draws as "A"; U+0100 becomes 0 and ends the text.
        const auto byte = static_cast<char>(static_cast<uint32_t>(ch) & 0xFFu);
        if (byte == '\0') break;
        bytes += byte;
    }
    gr_PrintString(context, bytes.c_str());
    return 0;
}

void GLTextRenderer::writingSystemsSupport(const char*, WritingSystemSupportInfo*, int* count) {
    if (count != nullptr) *count = 0;
}

}  // namespace Orvane
