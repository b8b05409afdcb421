// Fuzzes the engine's text path on arbitrary bytes: the bytes after the
// first two are a text (not necessarily UTF-8, with line feeds anywhere),
// measured and drawn through an engine's text adaptor onto a small frame,
// once with the FreeType renderer and once with the built-in bitmap fonts.
// The first two bytes choose the frame's format, scale, the font size, style
// and alignment, and a printing direction. Nothing may read or write beyond
// the frame or the caller's record arrays.

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_2d_engine_palette.h"
#include "engine/draw/orv_text_renderer_internal.h"
#include "engine/draw/text/gl_text_renderer.h"
#include "engine/draw/text/text_renderer_factory.h"
#include "engine/mapdb/image/color.h"
#include "fuzz/fuzz_check.h"

namespace {

using Orvane::Orv2DEngine;
using Velmarsh::Daz::Image::PixelFormat;

constexpr int kWidth = 48;
constexpr int kHeight = 40;
constexpr uint32_t kGuard = 0x5AA55AA5u;

Orvane::TextRenderer* MakeGL(const UNI::String&, int scale, PixelFormat format,
                             Orvane::Orv2DEnginePalette* palette) {
    return Orvane::TextRendererFactory::CreateGL(scale, format, palette);
}

void DrawWith(Orvane::DrawInternal::TextRendererMaker maker, uint8_t choice, uint8_t more,
              const std::string& text) {
    const PixelFormat kFormats[] = {PixelFormat::Indexed8, PixelFormat::Rgb565,
                                    PixelFormat::Argb8888, PixelFormat::Argb4444};
    const PixelFormat format = kFormats[choice & 3];
    const int scale = (choice & 4) != 0 ? 2 : 1;
    const int bpp = Velmarsh::Daz::Image::Color::FormatToBpp(format);
    const int w = kWidth * scale, h = kHeight * scale;
    const size_t words = size_t(h) * size_t((w * bpp + 31) / 32);
    std::vector<uint32_t> frame(words + 1, 0);
    frame.back() = kGuard;

    Orvane::DrawInternal::RendererMaker() = maker;
    Orv2DEngine engine(w, h, frame.data(), format, 1, scale);
    const uint32_t palette[] = {0xFFFFFFFFu, 0xFF000000u, 0xFF0000FFu};
    engine.SetPalette(palette, 3);
    engine.SetColor((choice & 8) != 0 ? 0xFF000000u : 0xFF0000FFu);
    Orvane::Gr2D_FontAttrib attrib;
    attrib.height = 6 + (more & 31);
    attrib.width = attrib.height;
    attrib.style = static_cast<Orvane::Gr2D_FontStyle>((choice >> 4) % 3);
    attrib.type = static_cast<Orvane::Gr2D_FontType>((more >> 5) % 3);
    const int id = engine.AddFontAttrib(attrib);
    engine.StringAlignment((choice >> 6) == 0 ? 12 : (choice >> 6) | 0x10);
    engine.SetPrintingDirection((more & 0x80) != 0 ? 90 : 0);

    Orvane::Gr2D_Font info;
    engine.GetTextInfo(text.c_str(), id, info);
    const int count = Orvane::TextRenderer::CodePointCount(text.c_str());
    std::vector<Orvane::Gr2D_GlyphInfo> glyphs(size_t(count) + 1);
    engine.GetGlyphInfo(text.c_str(), id, glyphs.data());
    std::vector<Orvane::Gr2D_KernInfo> kerns(size_t(count) + 1);
    engine.GetKernInfo(text.c_str(), id, kerns.data());
    engine.SetAbsPosition(4, kHeight / 2);
    engine.PrintString(id, text.c_str());
    engine.AddClipRect(0, 0, kWidth / 2, kHeight, true);
    engine.AddClipRect(kWidth / 2 + 3, 0, kWidth, kHeight, false);
    engine.SetAbsPosition(kWidth / 3, 3);
    engine.PrintString(id, text.c_str());
    engine.RemoveFontAttrib(id);
    CHECK(frame.back() == kGuard);
}

}  // namespace

// The first FreeType renderer of the process copies the system fonts, and
// fontconfig keeps part of what it loads for that until the process ends:
// done once here, outside the leak check, instead of inside the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __lsan_disable();
    Orvane::Orv2DEnginePalette palette(PixelFormat::Argb8888);
    delete Orvane::TextRendererFactory::CreateTextRenderer(UNI::String(), 1, PixelFormat::Argb8888,
                                                           &palette);
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Texts beyond a few lines of labels add nothing but time.
    const std::string text(reinterpret_cast<const char*>(data) + 2,
                           std::min<size_t>(size - 2, 256));
    const auto saved = Orvane::DrawInternal::RendererMaker();
    DrawWith(Orvane::TextRendererFactory::CreateTextRenderer, data[0], data[1], text);
    DrawWith(MakeGL, data[0], data[1], text);
    Orvane::DrawInternal::RendererMaker() = saved;
    return 0;
}
