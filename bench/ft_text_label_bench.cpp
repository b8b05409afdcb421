// Chart labels with a halo: the FreeType text renderer drawing outlined
// labels (one-bit glyphs, halo copies on four sides) against Cairo drawing
// the same labels in the same DejaVu Sans file at the same pixel size with an
// outline (the text's path stroked 2 pixels wide in white, then filled in
// black), both into a 256 x 256 frame of 32 bits a pixel, Cairo without
// anti-aliasing so both produce hard-edged pixels. Each iteration draws the
// whole label set once; labels per second is the items rate. Before timing,
// both sides draw the set once and the run stops when their text pixels do
// not lie where the other side's are (kLeastMatched).

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Ours: the FreeType text renderer with its label settings.
struct Ours {
    std::unique_ptr<Orvane::FTTextRenderer> renderer;
    Orvane::RendererProperties properties;
    std::vector<uint32_t> words;
    GR_CONTEXT ctx{};

    Ours()
        : renderer(Orvane::TextRendererFactory::CreateFreeType(
              {UNI::String(kFolder)}, UNI::String("DejaVuSans"), UNI::String("DejaVuSans"), 1,
              Velmarsh::Daz::Image::PixelFormat::Argb8888, nullptr)),
          words(static_cast<size_t>(gr_MemAmount(kSize, kSize, 1)) / 4) {
        properties.attrib.width = properties.attrib.height = kPixelSize;
        properties.attrib.style = Orvane::Gr2D_FontStyle::Outlined;
        properties.textColor = 0xFF000000u;
        gr_InitGC(&ctx, GR_SIZE{kSize, kSize}, words.data(), 32);
    }
    void draw(const std::vector<Label>& labels) {
        for (const Label& label : labels) {
            ctx.penX = label.x;
            ctx.penY = label.row;
            renderer->renderText(&ctx, label.text.c_str(), properties);
        }
    }
    // Row y of the frame, kSize pixels of 0xAARRGGBB.
    const uint32_t* row(int y) const {
        return words.data() + static_cast<size_t>(y) * static_cast<size_t>(ctx.wordsPerRow);
    }
};

// The peer: Cairo with the same face file, hard-edged.
struct Peer {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* fontFace = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_options_t* options = nullptr;

    Peer() {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFile, 0, &face) != 0) return;
        fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        // Cairo may keep the font face past our last reference: the FreeType
        // face goes with it.
        static cairo_user_data_key_t kFaceKey;
        cairo_font_face_set_user_data(fontFace, &kFaceKey, face,
                                      [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
        cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        cairo_set_font_options(cr, options);
        cairo_set_font_face(cr, fontFace);
        cairo_set_font_size(cr, kPixelSize);
        cairo_set_line_width(cr, 2.0);
    }
    ~Peer() {
        if (options != nullptr) cairo_font_options_destroy(options);
        if (cr != nullptr) cairo_destroy(cr);
        if (surface != nullptr) cairo_surface_destroy(surface);
        if (fontFace != nullptr) cairo_font_face_destroy(fontFace);
        // The library stays: the face may outlive this case inside Cairo's caches.
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    bool ok() const { return cr != nullptr; }
    void draw(const std::vector<Label>& labels) {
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
    }
    const uint32_t* row(int y) const {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                 static_cast<ptrdiff_t>(y) *
                                                     cairo_image_surface_get_stride(surface));
    }
};

// The text's own pixels (opaque and dark; the halo is opaque and white) of a
// frame of 0xAARRGGBB words, premultiplied or not (both are the same for
// opaque pixels).
template <typename Frame>
std::vector<bool> Ink(const Frame& frame) {
    std::vector<bool> ink(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y) {
        const uint32_t* row = frame.row(y);
        for (int x = 0; x < kSize; ++x) {
            const uint32_t p = row[x];
            const uint32_t sum = (p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu);
            ink[static_cast<size_t>(y) * kSize + x] = (p >> 24) >= 0x80u && sum < 3 * 0x80u;
        }
    }
    return ink;
}

// The share of a's ink pixels with an ink pixel of b at most one pixel away
// (the two rasterisers may place a stem a pixel apart); 0 without ink.
double Matched(const std::vector<bool>& a, const std::vector<bool>& b) {
    long inked = 0, matched = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!a[static_cast<size_t>(y) * kSize + x]) continue;
            ++inked;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < kSize && v < kSize &&
                           b[static_cast<size_t>(v) * kSize + u];
                }
            matched += near;
        }
    }
    return inked == 0 ? 0.0 : static_cast<double>(matched) / static_cast<double>(inked);
}

// Both sides must draw the labels in the same places: at least this share
// of each side's text pixels lies within a pixel of the other side's.
constexpr double kLeastMatched = 0.85;

std::vector<bool> OursOnce() {
    Ours ours;
    if (!ours.renderer) return {};
    ours.draw(Labels());
    return Ink(ours);
}

std::vector<bool> PeerOnce() {
    Peer peer;
    if (!peer.ok()) return {};
    peer.draw(Labels());
    return Ink(peer);
}

void BM_Engine_OutlinedLabels(benchmark::State& state) {
    Ours ours;
    if (!ours.renderer) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    const std::vector<Label> labels = Labels();
    for (auto _ : state) {
        ours.draw(labels);
        benchmark::DoNotOptimize(ours.words.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * labels.size()));
}
BENCHMARK(BM_Engine_OutlinedLabels);

void BM_Cairo_OutlinedLabels(benchmark::State& state) {
    Peer peer;
    if (!peer.ok()) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    const std::vector<Label> labels = Labels();
    for (auto _ : state) {
        peer.draw(labels);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(peer.surface));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * labels.size()));
}
BENCHMARK(BM_Cairo_OutlinedLabels);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<bool> ours = OursOnce();
    const std::vector<bool> peer = PeerOnce();
    if (!ours.empty() && !peer.empty()) {
        const double oursMatched = Matched(ours, peer);
        const double peerMatched = Matched(peer, ours);
        std::printf("text pixels within a pixel of the other side's: ours %.3f, Cairo's %.3f\n",
                    oursMatched, peerMatched);
        if (oursMatched < kLeastMatched || peerMatched < kLeastMatched) {
            std::fprintf(stderr, "the two sides draw different labels (least share %.2f)\n",
                         kLeastMatched);
            return 1;
        }
    }
    bench::PrefixRatioReporter reporter("BM_Engine_", "BM_Cairo_", "engine time / Cairo time");
    return bench::RunWithReporter(argc, argv, reporter);
}
