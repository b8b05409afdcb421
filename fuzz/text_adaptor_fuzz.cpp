// Fuzzes chart text through the engine's text adaptor: arbitrary bytes
// (taken as UTF-8, whatever they are, line feeds included) registered,
// measured, split into aligned lines and drawn, upright or rotated, onto
// small 32-, 16- and 8-bit frames, once with the FreeType renderer the
// factory builds over the copied system fonts and once with the bitmap-font
// renderer it falls back to without them. Nothing may crash or write outside
// a frame.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/raster/gr_font.h"
#include "engine/draw/orv_2d_engine_palette.h"
#include "engine/draw/orv_text_renderer.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/gl_text_renderer.h"
#include "fuzz/fuzz_scratch.h"

// The factory finds the system fonts through fontconfig, which loses a few
// hundred bytes while it loads its configuration; that is its leak, not
// ours, so the leak checker is told to pass over it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

#define CHECK(cond)                    \
    do {                               \
        if (!(cond)) __builtin_trap(); \
    } while (0)

using PF = Velmarsh::Daz::Image::PixelFormat;

constexpr int kWidth = 48;
constexpr int kHeight = 32;
constexpr uint32_t kGuard = 0xA5A5A5A5u;

struct Frame {
    PF format;
    unsigned bpp;
};
const Frame kFrames[] = {{PF::Argb8888, 32}, {PF::Rgb565, 16}, {PF::Indexed8, 8}};

struct Adaptors {
    std::vector<std::unique_ptr<Orvane::Orv2DEnginePalette>> palettes;
    std::vector<std::unique_ptr<Orvane::OrvTextRenderer>> freeType;
    std::vector<std::unique_ptr<Orvane::OrvTextRenderer>> bitmap;
};

Adaptors& Shared() {
    static Adaptors* adaptors = [] {
        auto* made = new Adaptors;
        for (const Frame& f : kFrames) {
            made->palettes.push_back(std::make_unique<Orvane::Orv2DEnginePalette>(f.format));
            made->freeType.push_back(std::make_unique<Orvane::OrvTextRenderer>(
                UNI::String(), 2, f.format, made->palettes.back().get()));
            CHECK(dynamic_cast<Orvane::FTTextRenderer*>(made->freeType.back()->Renderer()));
        }
        // Without a private temporary folder (its name taken by a folder open
        // to everyone) and without a font folder there is no font file: the
        // factory falls back to the bitmap fonts.
        const std::string shared = std::string(fuzz::ScratchFolder("text_adaptor_fuzz")) +
                                   "/quenmar-" + std::to_string(::geteuid());
        std::filesystem::create_directories(shared);
        ::chmod(shared.c_str(), 0777);
        const char* old = std::getenv("TMPDIR");
        const std::string saved = old != nullptr ? old : "";
        ::setenv("TMPDIR", fuzz::ScratchFolder("text_adaptor_fuzz"), 1);
        for (size_t i = 0; i < std::size(kFrames); ++i) {
            made->bitmap.push_back(std::make_unique<Orvane::OrvTextRenderer>(
                UNI::String(), 1, kFrames[i].format, made->palettes[i].get()));
            CHECK(dynamic_cast<Orvane::GLTextRenderer*>(made->bitmap.back()->Renderer()));
        }
        if (old != nullptr)
            ::setenv("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        return made;
    }();
    return *adaptors;
}

void Exercise(Orvane::OrvTextRenderer& adaptor, unsigned bpp, const UNI::String& text, uint32_t id,
              int alignment, unsigned degrees, int penX, int penY) {
    Orvane::Gr2D_Font info;
    adaptor.GetTextInfo(id, text, info);
    adaptor.GetLinesOffset(text, id, alignment);
    const int count = Orvane::TextRenderer::CodePointCount(text.cString());
    std::vector<Orvane::Gr2D_GlyphInfo> glyphs(static_cast<size_t>(count));
    std::vector<Orvane::Gr2D_KernInfo> kerning(static_cast<size_t>(count) + 1);
    adaptor.GetGlyphInfo(id, text.cString(), glyphs.data());
    adaptor.GetKernInfo(id, text.cString(), kerning.data());

    const size_t words =
        static_cast<size_t>(gr_MemAmount(kWidth, kHeight, 32 / static_cast<int>(bpp))) / 4;
    std::vector<uint32_t> memory(words + 2, kGuard);
    GR_CONTEXT ctx{};
    gr_InitGC(&ctx, GR_SIZE{kWidth, kHeight}, memory.data() + 1, bpp);
    gr_SetColor(&ctx, 1);
    gr_SetPrintingDirection(&ctx, degrees);
    gr_SetAbsPenPos(&ctx, penX, penY);
    adaptor.SetAlignment(alignment);
    adaptor.RenderText(&ctx, text, id);
    CHECK(memory.front() == kGuard && memory.back() == kGuard);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    Adaptors& a = Shared();
    const uint8_t options = data[0];
    const int alignment = data[1] & 0x3F;
    const int penX = static_cast<int8_t>(data[2]) / 2;
    const int penY = static_cast<int8_t>(data[3]) / 2;
    const UNI::String text(reinterpret_cast<const char*>(data + 4), size - 4);

    static const int kSizes[] = {9, 11, 13, 15, 17, 21, 29, 40};
    static const unsigned kAngles[] = {0, 0, 30, 90, 180, 270};
    Orvane::Gr2D_FontAttrib attrib;
    attrib.height = attrib.width = kSizes[options & 7];
    attrib.style = static_cast<Orvane::Gr2D_FontStyle>((options >> 3) % 3);
    attrib.type =
        (options & 0x20) != 0 ? Orvane::Gr2D_FontType::Bold : Orvane::Gr2D_FontType::Regular;
    attrib.antialiasing = (options & 0x40) != 0;
    const unsigned degrees = kAngles[(data[1] >> 6) % std::size(kAngles)];

    const uint32_t id = a.freeType[0]->AddFontAttrib(attrib);
    a.freeType[0]->SetTextColor((options & 0x80) != 0 ? 0xFF000000u : 0xFF0000A0u);
    for (size_t i = 0; i < std::size(kFrames); ++i) {
        Exercise(*a.freeType[i], kFrames[i].bpp, text, id, alignment, degrees, penX, penY);
        Exercise(*a.bitmap[i], kFrames[i].bpp, text, id, alignment, degrees, penX, penY);
    }
    Orvane::OrvTextRenderer::RemoveFontAttrib(id);
    return 0;
}
