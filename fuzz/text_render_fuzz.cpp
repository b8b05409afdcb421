// Fuzzes chart text: arbitrary bytes (taken as UTF-8, whatever they are)
// measured and drawn onto small frames by the FreeType renderer, plain,
// outlined, shadowed and anti-aliased, on 32-bit and indexed frames, and by
// the renderer of the built-in bitmap fonts. Nothing may crash, write outside
// a frame or outside the record arrays sized as the interface says.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/draw/orv_2d_engine_palette.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/gl_text_renderer.h"
#include "engine/draw/text/text_renderer_factory.h"
#include "fuzz/fuzz_check.h"

namespace {

using Orvane::Gr2D_FontWritingSystem;
using PF = Velmarsh::Daz::Image::PixelFormat;

constexpr int kWidth = 40;
constexpr int kHeight = 24;
// Guard words around each frame catch a write past its end.
constexpr uint32_t kGuard = 0xA5A5A5A5u;

struct Renderers {
    Orvane::Orv2DEnginePalette palette{PF::Indexed8};
    std::unique_ptr<Orvane::FTTextRenderer> ft32;
    std::unique_ptr<Orvane::FTTextRenderer> ft8;
    std::unique_ptr<Orvane::GLTextRenderer> gl;
};

std::unique_ptr<Orvane::FTTextRenderer> MakeFreeType(int scale, PF format,
                                                     Orvane::Orv2DEnginePalette* palette) {
    // DejaVu's own folder: family "DejaVuSans" is DejaVuSans.ttf and
    // DejaVuSans-Bold.ttf (fonts-dejavu-core).
    std::unique_ptr<Orvane::FTTextRenderer> renderer(Orvane::TextRendererFactory::CreateFreeType(
        {UNI::String("/usr/share/fonts/truetype/dejavu/")}, UNI::String("DejaVuSans"),
        UNI::String("DejaVuSans"), scale, format, palette));
    CHECK(renderer != nullptr);
    return renderer;
}

Renderers& Shared() {
    static Renderers* renderers = [] {
        auto* made = new Renderers;
        made->ft32 = MakeFreeType(1, PF::Argb8888, nullptr);
        made->ft8 = MakeFreeType(2, PF::Indexed8, &made->palette);
        made->gl.reset(Orvane::TextRendererFactory::CreateGL(1, PF::Indexed8, nullptr));
        CHECK(made->gl != nullptr);
        return made;
    }();
    return *renderers;
}

void Exercise(Orvane::TextRenderer& renderer, const std::string& text,
              const Orvane::RendererProperties& properties, unsigned bpp, int penX, int penRow) {
    const int count = Orvane::TextRenderer::CodePointCount(text.c_str());
    std::vector<Orvane::Gr2D_GlyphInfo> glyphs(static_cast<size_t>(count));
    std::vector<Orvane::Gr2D_KernInfo> kerning(static_cast<size_t>(count) + 1);
    renderer.glyphMetrics(text.c_str(), properties, glyphs.data());
    renderer.textKernings(text.c_str(), properties, kerning.data());
    CHECK(renderer.textWidth(text.c_str(), properties) >= 0);
    Orvane::FontMetrics metrics;
    renderer.getFontMetrics(Gr2D_FontWritingSystem::Latin, properties, &metrics);

    const size_t words =
        static_cast<size_t>(gr_MemAmount(kWidth, kHeight, 32 / static_cast<int>(bpp))) / 4;
    std::vector<uint32_t> memory(words + 2, kGuard);
    GR_CONTEXT ctx{};
    gr_InitGC(&ctx, GR_SIZE{kWidth, kHeight}, memory.data() + 1, bpp);
    gr_SetColor(&ctx, 1);
    ctx.penX = penX;
    ctx.penY = penRow;
    renderer.renderText(&ctx, text.c_str(), properties);
    CHECK(memory.front() == kGuard && memory.back() == kGuard);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    Renderers& r = Shared();
    const uint8_t options = data[0];
    const int penX = static_cast<int8_t>(data[1]) / 2;
    const int penRow = static_cast<int8_t>(data[2]) / 2;
    // The text ends at its first zero byte, as every caller's does.
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

    static const int kSizes[] = {9, 11, 12, 15, 17, 21, 29, 40};
    Orvane::RendererProperties p;
    p.attrib.height = p.attrib.width = kSizes[options & 7];
    p.attrib.style = static_cast<Orvane::Gr2D_FontStyle>((options >> 3) % 3);
    p.attrib.type =
        (options & 0x20) != 0 ? Orvane::Gr2D_FontType::Bold : Orvane::Gr2D_FontType::Regular;
    p.antialiasing = (options & 0x40) != 0;
    if ((options & 0x80) != 0) p.sizeDeltas[Gr2D_FontWritingSystem::CJK] = 5;
    p.textColor = 0xFF000080u;

    Exercise(*r.ft32, text, p, 32, penX, penRow);
    Exercise(*r.ft8, text, p, 8, penX, penRow);
    Exercise(*r.gl, text, p, 8, penX, penRow);
    return 0;
}
