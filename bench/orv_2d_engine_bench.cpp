// The 2D raster engine against Cairo on the same pixels, 512 x 512 at 32 bits
// a pixel, Cairo without antialiasing so both produce hard-edged pixels:
//   ClippedPolygonFill  a 120-point star (even-odd) through the engine's
//                       polygon calls under a clip list of four rectangles,
//                       against Cairo filling the same path even-odd under a
//                       clip of the same four rectangles;
//   ColourClasses       DrawMaskWithColors of a frame painted in three
//                       colours into one byte a pixel, against Cairo
//                       painting the same frame into an 8-bit (A8) surface,
//                       its own one-byte-a-pixel pass over every pixel.
// Each iteration draws the whole shape, or classifies the whole frame, once.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/draw/orv_2d_engine.h"

namespace {

using Orvane::Orv2DEngine;
using Velmarsh::Daz::Image::PixelFormat;

constexpr int kSize = 512;
constexpr int kStarPoints = 120;
// Four bands with gaps between them, as a chart's cut-out areas give.
constexpr int kClip[4][4] = {
    {0, 0, 240, 250}, {260, 0, 252, 250}, {0, 262, 240, 250}, {260, 262, 252, 250}};

std::vector<int> Star() {
    std::vector<int> xy;
    for (int i = 0; i <= kStarPoints; ++i) {
        const double a = 2.0 * M_PI * (i % kStarPoints) / kStarPoints;
        const double r = (i % 2 == 0) ? 250.0 : 100.0;
        xy.push_back(static_cast<int>(256 + r * std::cos(a)));
        xy.push_back(static_cast<int>(256 + r * std::sin(a)));
    }
    return xy;
}

void BM_Engine_ClippedPolygonFill(benchmark::State& state) {
    std::vector<uint32_t> frame(kSize * kSize);
    Orv2DEngine engine(kSize, kSize, frame.data(), PixelFormat::Argb8888, 3, 1);
    engine.SetColor(0xFF3366CCu);
    for (int i = 0; i < 4; ++i)
        engine.AddClipRect(kClip[i][0], kClip[i][1], kClip[i][2], kClip[i][3], i == 0);
    const std::vector<int> star = Star();
    std::vector<int> vertices;
    for (auto _ : state) {
        vertices = star;  // the engine may scale the caller's array in place
        engine.SetPolygonClippingBox(nullptr);
        engine.PolyFillAddVertices(vertices.data(), static_cast<int>(vertices.size() / 2));
        engine.PolyFillDraw(true);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_Engine_ClippedPolygonFill);

void BM_Cairo_ClippedPolygonFill(benchmark::State& state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cr, 0.8, 0.4, 0.2);
    for (const auto& r : kClip) cairo_rectangle(cr, r[0], kSize - r[1] - r[3], r[2] + 1, r[3] + 1);
    cairo_clip(cr);
    const std::vector<int> star = Star();
    for (auto _ : state) {
        cairo_new_path(cr);
        cairo_move_to(cr, star[0] + 0.5, kSize - 1 - star[1] + 0.5);
        for (size_t i = 2; i < star.size(); i += 2)
            cairo_line_to(cr, star[i] + 0.5, kSize - 1 - star[i + 1] + 0.5);
        cairo_fill(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_Cairo_ClippedPolygonFill);

// A frame of three colour bands and a few stray pixels.
void PaintBands(Orv2DEngine& engine) {
    const uint32_t colours[] = {0xFF102030u, 0xFF405060u, 0xFF708090u};
    for (int i = 0; i < 3; ++i) {
        engine.SetColor(colours[i]);
        engine.FillRectangle(0, i * kSize / 3, kSize, kSize / 3 + 1);
    }
    for (int i = 0; i < kSize; i += 7) engine.DrawPixel(i, (i * 13) % kSize, 1, 0xFFFFFFFFu);
}

void BM_Engine_ColourClasses(benchmark::State& state) {
    std::vector<uint32_t> frame(kSize * kSize);
    Orv2DEngine engine(kSize, kSize, frame.data(), PixelFormat::Argb8888, 1, 1);
    PaintBands(engine);
    const uint32_t classes[] = {0xFF102030u, 0xFF405060u, 0xFF708090u};
    std::vector<uint8_t> mask(kSize * kSize);
    Orvane::Gr2D_Buffer out{mask.data(), kSize, kSize, 1};
    for (auto _ : state) {
        engine.DrawMaskWithColors(&out, classes, 3);
        benchmark::DoNotOptimize(mask.data());
    }
}
BENCHMARK(BM_Engine_ColourClasses);

void BM_Cairo_ColourClasses(benchmark::State& state) {
    std::vector<uint32_t> frame(kSize * kSize);
    Orv2DEngine engine(kSize, kSize, frame.data(), PixelFormat::Argb8888, 1, 1);
    PaintBands(engine);
    cairo_surface_t* source =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame.data()),
                                            CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cairo_t* cr = cairo_create(mask);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    for (auto _ : state) {
        cairo_paint(cr);
        cairo_surface_flush(mask);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(mask));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
    cairo_surface_destroy(source);
}
BENCHMARK(BM_Cairo_ColourClasses);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("BM_Engine_", "BM_Cairo_", "2D engine time / Cairo time");
    return bench::RunWithReporter(argc, argv, reporter);
}
