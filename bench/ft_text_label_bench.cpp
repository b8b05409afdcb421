// Chart labels with a halo: the FreeType text renderer drawing outlined
// labels (one-bit glyphs, halo copies on four sides) against Cairo drawing
// the same labels in the same DejaVu Sans file at the same pixel size with an
// outline (the text's path stroked 2 pixels wide in white, then filled in
// black), both into a 256 x 256 frame of 32 bits a pixel, Cairo without
// anti-aliasing so both produce hard-edged pixels. Each iteration draws the
// whole label set once; labels per second is the items rate.

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/chartlib/raster/gr_context.h"
#include "engine/draw/text/ft_text_renderer.h"
#include "engine/draw/text/text_renderer_factory.h"

namespace {

constexpr int kSize = 256;
constexpr int kPixelSize = 13;
constexpr const char* kFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Label {
    std::string text;
    int x;
    int row;  // the bottom of the line
};

// Place names and soundings as a harbour tile shows them.
std::vector<Label> Labels() {
    const char* kTexts[] = {"Golden Gate", "Point Bonita", "Fort Point", "Mile Rock",
                            "Alcatraz",    "12",           "7.5",        "Fl(2) 5s",
                            "Lime Point",  "Angel Island", "Bay Bridge", "Yerba Buena",
                            "33",          "Q.G",          "Harbour",    "Pier 39"};
    std::vector<Label> labels;
    int i = 0;
    for (const char* text : kTexts) {
        labels.push_back({text, 6 + (i % 3) * 80, 20 + (i / 3) * 40 + (i % 3) * 7});
        ++i;
    }
    return labels;
}

void BM_Engine_OutlinedLabels(benchmark::State& state) {
    std::unique_ptr<Orvane::FTTextRenderer> renderer(Orvane::TextRendererFactory::CreateFreeType(
        {UNI::String(kFolder)}, UNI::String("DejaVuSans"), UNI::String("DejaVuSans"), 1,
        Velmarsh::Daz::Image::PixelFormat::Argb8888, nullptr));
    if (!renderer) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    Orvane::RendererProperties p;
    p.attrib.width = p.attrib.height = kPixelSize;
    p.attrib.style = Orvane::Gr2D_FontStyle::Outlined;
    p.textColor = 0xFF000000u;
    std::vector<uint32_t> words(static_cast<size_t>(gr_MemAmount(kSize, kSize, 1)) / 4);
    GR_CONTEXT ctx{};
    gr_InitGC(&ctx, GR_SIZE{kSize, kSize}, words.data(), 32);
    const std::vector<Label> labels = Labels();
    for (auto _ : state) {
        for (const Label& label : labels) {
            ctx.penX = label.x;
            ctx.penY = label.row;
            renderer->renderText(&ctx, label.text.c_str(), p);
        }
        benchmark::DoNotOptimize(words.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * labels.size()));
}
BENCHMARK(BM_Engine_OutlinedLabels);

void BM_Cairo_OutlinedLabels(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFile, 0, &face) != 0) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    cairo_font_face_t* fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo may keep the font face past our last reference: the FreeType
    // face goes with it.
    static cairo_user_data_key_t kFaceKey;
    cairo_font_face_set_user_data(fontFace, &kFaceKey, face,
                                  [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, options);
    cairo_set_font_face(cr, fontFace);
    cairo_set_font_size(cr, kPixelSize);
    cairo_set_line_width(cr, 2.0);
    const std::vector<Label> labels = Labels();
    for (auto _ : state) {
        for (const Label& label : labels) {
            // Cairo places text on its baseline; ours sits the descent above
            // the pen's row, about 3 pixels at this size.
            cairo_move_to(cr, label.x, label.row - 3);
            cairo_text_path(cr, label.text.c_str());
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_stroke_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * labels.size()));
    cairo_font_options_destroy(options);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(fontFace);
    // The library stays: the face may outlive this case inside Cairo's caches.
}
BENCHMARK(BM_Cairo_OutlinedLabels);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("BM_Engine_", "BM_Cairo_", "engine time / Cairo time");
    return bench::RunWithReporter(argc, argv, reporter);
}
