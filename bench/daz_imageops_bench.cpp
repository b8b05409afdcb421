// The image operations against Cairo (pixman) on the same pixels, in one
// run: bilinear and nearest scaling, format conversion and blending. Each
// iteration runs both sides; the counters give megapixels per second of the
// destination for each and the ratio ours_over_cairo (above 1: we are faster).
//
// Cairo's ARGB32 is premultiplied A, R, G, B in a native 32-bit word, the
// layout of Argb8888, so both sides read the very same buffer.

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include <benchmark/benchmark.h>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;
using Clock = std::chrono::steady_clock;

constexpr int kSourceSide = 1024;
constexpr int kScaledSide = 700;

Image MakePicture(int side, PixelFormat format)
{
    Image image(side, side, format, static_cast<const void*>(nullptr));
    Image argb(side, side, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    auto* p = reinterpret_cast<uint32_t*>(argb.pixels);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t a = (x / 16 + y / 16) % 3 ? 0xFFu : 0x80u;
            const Color c(a << 24 | uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((x ^ y) & 0xFF) << 8 |
                          uint32_t((x * y / 64) & 0xFF));
            p[size_t(y) * argb.stride + size_t(x)] = c.Pixel(PixelFormat::Argb8888);
        }
    if (format == PixelFormat::Argb8888) return argb;
    image.Convert(argb);
    return image;
}

cairo_surface_t* Wrap(Image& image, cairo_format_t format)
{
    const int rowBytes = int(image.depth == 3 ? image.stride : image.stride * uint32_t(image.depth));
    return cairo_image_surface_create_for_data(image.pixels, format, image.width, image.height, rowBytes);
}

// Times ours() and cairo() in turn each iteration and reports the rates.
template <typename Ours, typename Cairo>
void Compare(benchmark::State& state, double pixelsPerRun, Ours ours, Cairo cairo)
{
    Clock::duration ourTime{}, cairoTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        ours();
        const auto middle = Clock::now();
        cairo();
        const auto end = Clock::now();
        ourTime += middle - start;
        cairoTime += end - middle;
    }
    const double runs = double(state.iterations());
    const double ourSeconds = std::chrono::duration<double>(ourTime).count();
    const double cairoSeconds = std::chrono::duration<double>(cairoTime).count();
    state.counters["ours_MPps"] = ourSeconds > 0 ? pixelsPerRun * runs / ourSeconds / 1e6 : 0.0;
    state.counters["cairo_MPps"] = cairoSeconds > 0 ? pixelsPerRun * runs / cairoSeconds / 1e6 : 0.0;
    state.counters["ours_over_cairo"] = ourSeconds > 0 ? cairoSeconds / ourSeconds : 0.0;
}

void Scale(benchmark::State& state, Image::InterpolationMode mode, cairo_filter_t filter)
{
    Image source = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image ours(kScaledSide, kScaledSide, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    Image theirs(kScaledSide, kScaledSide, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    cairo_surface_t* from = Wrap(source, CAIRO_FORMAT_ARGB32);
    cairo_surface_t* to = Wrap(theirs, CAIRO_FORMAT_ARGB32);
    cairo_t* cr = cairo_create(to);
    const double factor = double(kScaledSide) / kSourceSide;
    Compare(
        state, double(kScaledSide) * kScaledSide,
        [&] {
            source.Copy(Rect(0, 0, kSourceSide, kSourceSide), ours, mode);
            benchmark::DoNotOptimize(ours.pixels);
        },
        [&] {
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_scale(cr, factor, factor);
            cairo_set_source_surface(cr, from, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), filter);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_flush(to);
            benchmark::DoNotOptimize(theirs.pixels);
        });
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
}

void BM_ScaleBilinear(benchmark::State& state)
{
    Scale(state, Image::InterpolationMode::Linear, CAIRO_FILTER_BILINEAR);
}

void BM_ScaleNearest(benchmark::State& state)
{
    Scale(state, Image::InterpolationMode::Nearest, CAIRO_FILTER_NEAREST);
}

// Argb8888 into Rgb565.
void BM_Convert(benchmark::State& state)
{
    Image source = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image ours(kSourceSide, kSourceSide, PixelFormat::Rgb565, static_cast<const void*>(nullptr));
    Image theirs(kSourceSide, kSourceSide, PixelFormat::Rgb565, static_cast<const void*>(nullptr));
    cairo_surface_t* from = Wrap(source, CAIRO_FORMAT_ARGB32);
    cairo_surface_t* to = Wrap(theirs, CAIRO_FORMAT_RGB16_565);
    cairo_t* cr = cairo_create(to);
    Compare(
        state, double(kSourceSide) * kSourceSide,
        [&] {
            ours.Convert(source);
            benchmark::DoNotOptimize(ours.pixels);
        },
        [&] {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, from, 0, 0);
            cairo_paint(cr);
            cairo_surface_flush(to);
            benchmark::DoNotOptimize(theirs.pixels);
        });
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
}

// Blending one 32-bit picture over another: our keyed copy against Cairo's
// OVER, and our multiply (by a 16-bit picture) against Cairo's MULTIPLY.
void Blend(benchmark::State& state, Image::BlendingMode mode, PixelFormat otherFormat, cairo_operator_t op)
{
    const Image base = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image over = MakePicture(kSourceSide, otherFormat);
    Image overArgb = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image ours = base;
    Image theirs = base;
    cairo_surface_t* from = Wrap(overArgb, CAIRO_FORMAT_ARGB32);
    cairo_surface_t* to = Wrap(theirs, CAIRO_FORMAT_ARGB32);
    cairo_t* cr = cairo_create(to);
    const Color key(0xFF000000u);
    const size_t bytes = base.size;
    Compare(
        state, double(kSourceSide) * kSourceSide,
        [&] {
            std::memcpy(ours.pixels, base.pixels, bytes);
            ours.Blend(over, mode, &key);
            benchmark::DoNotOptimize(ours.pixels);
        },
        [&] {
            std::memcpy(theirs.pixels, base.pixels, bytes);
            cairo_surface_mark_dirty(to);
            cairo_set_operator(cr, op);
            cairo_set_source_surface(cr, from, 0, 0);
            cairo_paint(cr);
            cairo_surface_flush(to);
            benchmark::DoNotOptimize(theirs.pixels);
        });
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
}

void BM_BlendKeyed(benchmark::State& state)
{
    Blend(state, Image::BlendingMode::KeyColor, PixelFormat::Argb8888, CAIRO_OPERATOR_OVER);
}

void BM_BlendMultiply(benchmark::State& state)
{
    Blend(state, Image::BlendingMode::Multiply, PixelFormat::Rgb565, CAIRO_OPERATOR_MULTIPLY);
}

BENCHMARK(BM_ScaleBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendMultiply)->Unit(benchmark::kMillisecond);

}  // namespace
