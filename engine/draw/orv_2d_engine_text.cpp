// The engine's text operations: each forwards to the engine's text adaptor.

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_2d_engine_impl.h"
#include "engine/draw/orv_text_renderer.h"

namespace Orvane {

uint32_t Orv2DEngine::StringAlignment(Gr2D_Alignment alignment) {
    // The bits are passed on unchecked, and the result is kGr2D_Ok whatever their value.
    Impl().text->SetAlignment(alignment);
    return kGr2D_Ok;
}

// Renders the whole text once for each clip rectangle and lets the raster clip cut each pass, so
// an empty clip list draws nothing. Having no frame counts as success too.
uint32_t Orv2DEngine::PrintString(int font, const UNI::String& text) {
    Detail::Orv2DEngineImpl& m = Impl();
    if (!m.HasFrame()) return kGr2D_Ok;
    int32_t pen[2];
    gr_GetLogicPosition(&m.ctx, pen);
    for (const gl_boundingbox_tag& r : m.clipList) {
        m.ClipToRect(r);
        // Each rectangle draws from the same pen: the renderer moves it.
        gr_SetAbsPenPos(&m.ctx, pen[0], pen[1]);
        m.text->RenderText(&m.ctx, text, static_cast<uint32_t>(font));
    }
    // Lifts the last rectangle's clip, which would otherwise confine later drawing on this
    // context. The pen is not put back: it stays where the last pass left it.
    m.SetRasterClipToFrame();
    return kGr2D_Ok;
}

const char* Orv2DEngine::GetDefaultFontName() const { return Impl().text->GetDefaultFontName(); }

int Orv2DEngine::GetFontNames(const char** out) const { return Impl().text->GetFontNames(out); }

int Orv2DEngine::AddNamedFontAttrib(const char* family, const Gr2D_FontAttrib& attrib) {
    return Impl().text->AddNamedFontAttrib(family, attrib);
}

int Orv2DEngine::AddFontAttrib(const Gr2D_FontAttrib& attrib) {
    // Font ids are int in this interface and uint32_t towards the renderer. The casts keep the bit
    // pattern, so a negative id such as -1 arrives there as 0xFFFFFFFF.
    return static_cast<int>(Impl().text->AddFontAttrib(attrib));
}

// Called on the class and not through this engine's adaptor, as are the style, type and
// antialiasing setters below, so the renderer is not told which engine asked.
uint32_t Orv2DEngine::RemoveFontAttrib(int font) {
    // Unlike the other text operations, success here is 0.
    return OrvTextRenderer::RemoveFontAttrib(static_cast<uint32_t>(font)) ? 0 : kGr2D_ErrArgument;
}

uint32_t Orv2DEngine::GetFontInfo(int font, Gr2D_Font& out) const {
    return Impl().text->GetFontInfo(static_cast<uint32_t>(font), out) ? kGr2D_Ok
                                                                      : kGr2D_ErrArgument;
}

uint32_t Orv2DEngine::GetTextInfo(const UNI::String& text, int font, Gr2D_Font& out) const {
    return Impl().text->GetTextInfo(static_cast<uint32_t>(font), text, out) ? kGr2D_Ok
                                                                            : kGr2D_ErrArgument;
}

uint32_t Orv2DEngine::GetGlyphInfo(const char* text, int font, Gr2D_GlyphInfo* out) const {
    // Only -1 means failure; 0 and every other result count as success.
    return Impl().text->GetGlyphInfo(static_cast<uint32_t>(font), text, out) == -1
               ? kGr2D_ErrArgument
               : kGr2D_Ok;
}

uint32_t Orv2DEngine::GetKernInfo(const char* text, int font, Gr2D_KernInfo* out) const {
    return Impl().text->GetKernInfo(static_cast<uint32_t>(font), text, out) == -1
               ? kGr2D_ErrArgument
               : kGr2D_Ok;
}

bool Orv2DEngine::SetFontStyle(int font, Gr2D_FontStyle style) {
    return OrvTextRenderer::SetFontStyle(static_cast<uint32_t>(font), style);
}

bool Orv2DEngine::SetFontType(int font, Gr2D_FontType type) {
    return OrvTextRenderer::SetFontType(static_cast<uint32_t>(font), type);
}

bool Orv2DEngine::IsFontAntialiasingEnabled(int font) const {
    return OrvTextRenderer::IsFontAntialiasingEnabled(static_cast<uint32_t>(font));
}

bool Orv2DEngine::IsFontAntialiasingSupported() const {
    return Impl().text->IsFontAntialiasingSupported();
}

void Orv2DEngine::SetFontAntialiasingEnabled(int font, bool enabled) {
    OrvTextRenderer::SetFontAntialiasingEnabled(static_cast<uint32_t>(font), enabled);
}

std::vector<Orv2DEngine::LineOffset> Orv2DEngine::GetLinesOffset(const UNI::String& text, int font,
                                                                 Gr2D_Alignment alignment) const {
    std::vector<LineOffset> result;
    // The non-const reference lets each line's text be moved into the result instead of copied,
    // which leaves the source line's text unspecified. The alignment is the argument of this call,
    // not a value read back from StringAlignment.
    for (LINE_OFFSET& line :
         Impl().text->GetLinesOffset(text, static_cast<uint32_t>(font), alignment))
        result.push_back(LineOffset{std::move(line.text), line.dx, line.dy});
    return result;
}

}  // namespace Orvane
