// The raster library against Cairo drawing the same shapes into an image
// surface of the same size and depth (1024 x 1024, 32 bits a pixel), Cairo
// without antialiasing so both produce hard-edged pixels:
//   PolygonFill  a 200-point star polygon (even-odd), solid colour;
//   ThickLines   a 256-segment polyline 5 pixels wide (round brush / round
//                joins and caps).
// Compare the rows of one shape; each iteration draws the whole shape once.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_polygon.h"

namespace {

// Times a filled star and a thick polyline drawn by the raster library and by Cairo. Both sides
// take the same flat lists of x, y pairs: the raster calls use them as they are, and
// CairoSurface::Path flips them. Shapes and surfaces are made before each timed loop, and nothing
// clears the frame between iterations, so later passes paint over the same pixels.
constexpr int32_t kSize = 1024;
constexpr int kStarPoints = 200;
constexpr int kSegments = 256;
constexpr int kLineWidth = 5;

// Public coordinates (y upwards); Cairo gets y flipped onto its rows.
std::vector<int32_t> StarPolygon() {
    std::vector<int32_t> xy;
    // Even points lie 480 from the centre and odd ones 200, so i = 0 gives (992, 512) and all
    // coordinates stay within 32 to 992. The last step wraps to point 0 and closes the outline,
    // 201 pairs in all.
    for (int i = 0; i <= kStarPoints; ++i) {
        const double a = 2.0 * M_PI * (i % kStarPoints) / kStarPoints;
        const double r = (i % 2 == 0) ? 480.0 : 200.0;
        xy.push_back(static_cast<int32_t>(512 + r * std::cos(a)));
        xy.push_back(static_cast<int32_t>(512 + r * std::sin(a)));
    }
    return xy;
}

std::vector<int32_t> Polyline() {
    // A fixed seed gives both ThickLines rows the same line. Coordinates run from 8 to 1015, so a
    // 5-pixel stroke stays clear of the edges.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int32_t> coord(8, kSize - 9);
    std::vector<int32_t> xy;
    for (int i = 0; i <= kSegments; ++i) {
        xy.push_back(coord(rng));
        xy.push_back(coord(rng));
    }
    return xy;
}

struct RasterSurface {
    std::vector<uint32_t> words =
        std::vector<uint32_t>(static_cast<size_t>(gr_MemAmount(kSize, kSize, 1)) / 4);
    GR_CONTEXT ctx{};
    RasterSurface() {
        gr_InitGC(&ctx, GR_SIZE{kSize, kSize}, words.data(), 32);
        gr_SetColor(&ctx, 0xFF3366CCu);
    }
};

struct CairoSurface {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    CairoSurface() {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // 0.8, 0.4 and 0.2 of 255 are 204, 102 and 51, the bytes CC, 66 and 33 of the raster
        // side's colour.
        cairo_set_source_rgb(cr, 0.8, 0.4, 0.2);
    }
    ~CairoSurface() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    void Path(const std::vector<int32_t>& xy) const {
        cairo_new_path(cr);
        // Half a pixel moves the point to a pixel centre, and the flip sends y = 0 to 1023.5 and y
        // = 1023 to 0.5. The path is left open, as the polyline's stroke needs.
        cairo_move_to(cr, xy[0] + 0.5, kSize - 1 - xy[1] + 0.5);
        for (size_t i = 2; i < xy.size(); i += 2)
            cairo_line_to(cr, xy[i] + 0.5, kSize - 1 - xy[i + 1] + 0.5);
    }
};

void BM_Raster_PolygonFill(benchmark::State& state) {
    RasterSurface s;
    auto poly = std::make_unique<GR_POLY_CONTEXT>();
    gr_PolyFillInit(poly.get(), &s.ctx);
    const std::vector<int32_t> star = StarPolygon();
    const int32_t whole[1][4] = {{0, 0, kSize - 1, kSize - 1}};
    for (auto _ : state) {
        gr_PolyFillStart(poly.get(), nullptr, 1);
        // The call counts vertices, not numbers: 402 / 2 = 201.
        gr_PolyFillAddVertices(poly.get(), star.data(), static_cast<int32_t>(star.size() / 2));
        gr_PolyFillDraw(poly.get(), whole, 1);
        benchmark::DoNotOptimize(s.words.data());
    }
}
BENCHMARK(BM_Raster_PolygonFill);

void BM_Cairo_PolygonFill(benchmark::State& state) {
    CairoSurface s;
    cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_EVEN_ODD);
    const std::vector<int32_t> star = StarPolygon();
    for (auto _ : state) {
        // cairo_fill clears the path, so it is built again for each pass and that work is timed.
        s.Path(star);
        cairo_fill(s.cr);
        cairo_surface_flush(s.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(s.surface));
    }
}
BENCHMARK(BM_Cairo_PolygonFill);

void BM_Raster_ThickLines(benchmark::State& state) {
    RasterSurface s;
    gr_SetDrawingTool(&s.ctx, GR_TOOL_BRUSH);
    gr_SetPixelSize(&s.ctx, kLineWidth);
    const std::vector<int32_t> line = Polyline();
    for (auto _ : state) {
        // Only the first point moves the pen. Each line then starts where the last one ended, so
        // the 256 segments are separate calls, where Cairo strokes one path.
        gr_SetAbsPenPos(&s.ctx, line[0], line[1]);
        for (size_t i = 2; i < line.size(); i += 2) gr_DrawAbsLine(&s.ctx, line[i], line[i + 1]);
        benchmark::DoNotOptimize(s.words.data());
    }
}
BENCHMARK(BM_Raster_ThickLines);

void BM_Cairo_ThickLines(benchmark::State& state) {
    CairoSurface s;
    cairo_set_line_width(s.cr, kLineWidth);
    cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(s.cr, CAIRO_LINE_JOIN_ROUND);
    const std::vector<int32_t> line = Polyline();
    for (auto _ : state) {
        s.Path(line);
        cairo_stroke(s.cr);
        cairo_surface_flush(s.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(s.surface));
    }
}
BENCHMARK(BM_Cairo_ThickLines);

}  // namespace
