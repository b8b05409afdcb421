// The image operations against Cairo (pixman) on the same pixels, in one
// run: bilinear and nearest scaling, format conversion and blending. Each
// operation runs as a pair, "Ours_<operation>" and "Cairo_<operation>"; after
// the run a table gives our time divided by Cairo's (above 1: ours is
// slower).
//
// Cairo's ARGB32 is premultiplied A, R, G, B in a native 32-bit word, the
// layout of Argb8888, so both sides read the very same buffer.

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <benchmark/benchmark.h>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"

#include "bench/bench_ratio.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;

constexpr int kSourceSide = 1024;
constexpr int kScaledSide = 700;

Image MakePicture(int side, PixelFormat format) {
    Image image(side, side, format, static_cast<const void*>(nullptr));
    Image argb(side, side, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    auto* p = reinterpret_cast<uint32_t*>(argb.pixels);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t a = (x / 16 + y / 16) % 3 ? 0xFFu : 0x80u;
            const Color c(a << 24 | uint32_t((x * 7 + y) & 0xFF) << 16 |
                          uint32_t((x ^ y) & 0xFF) << 8 | uint32_t((x * y / 64) & 0xFF));
            p[size_t(y) * argb.stride + size_t(x)] = c.Pixel(PixelFormat::Argb8888);
        }
    if (format == PixelFormat::Argb8888) return argb;
    image.Convert(argb);
    return image;
}

cairo_surface_t* Wrap(Image& image, cairo_format_t format) {
    const int rowBytes =
        int(image.depth == 3 ? image.stride : image.stride * uint32_t(image.depth));
    return cairo_image_surface_create_for_data(image.pixels, format, image.width, image.height,
                                               rowBytes);
}

// Destination megapixels a second.
void CountPixels(benchmark::State& state, double pixelsPerRun) {
    state.counters["MPps"] = benchmark::Counter(pixelsPerRun * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void OursScale(benchmark::State& state, Image::InterpolationMode mode) {
    Image source = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image ours(kScaledSide, kScaledSide, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    for (auto _ : state) {
        source.Copy(Rect(0, 0, kSourceSide, kSourceSide), ours, mode);
        benchmark::DoNotOptimize(ours.pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, double(kScaledSide) * kScaledSide);
}

void CairoScale(benchmark::State& state, cairo_filter_t filter) {
    Image source = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image theirs(kScaledSide, kScaledSide, PixelFormat::Argb8888,
                 static_cast<const void*>(nullptr));
    cairo_surface_t* from = Wrap(source, CAIRO_FORMAT_ARGB32);
    cairo_surface_t* to = Wrap(theirs, CAIRO_FORMAT_ARGB32);
    cairo_t* cr = cairo_create(to);
    const double factor = double(kScaledSide) / kSourceSide;
    for (auto _ : state) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_scale(cr, factor, factor);
        cairo_set_source_surface(cr, from, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_flush(to);
        benchmark::DoNotOptimize(theirs.pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, double(kScaledSide) * kScaledSide);
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
}

void Ours_ScaleBilinear(benchmark::State& state) {
    OursScale(state, Image::InterpolationMode::Linear);
}

void Cairo_ScaleBilinear(benchmark::State& state) { CairoScale(state, CAIRO_FILTER_BILINEAR); }

void Ours_ScaleNearest(benchmark::State& state) {
    OursScale(state, Image::InterpolationMode::Nearest);
}

void Cairo_ScaleNearest(benchmark::State& state) { CairoScale(state, CAIRO_FILTER_NEAREST); }

// Argb8888 into Rgb565.
void Ours_Convert(benchmark::State& state) {
    Image source = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image ours(kSourceSide, kSourceSide, PixelFormat::Rgb565, static_cast<const void*>(nullptr));
    for (auto _ : state) {
        ours.Convert(source);
        benchmark::DoNotOptimize(ours.pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, double(kSourceSide) * kSourceSide);
}

void Cairo_Convert(benchmark::State& state) {
    Image source = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image theirs(kSourceSide, kSourceSide, PixelFormat::Rgb565, static_cast<const void*>(nullptr));
    cairo_surface_t* from = Wrap(source, CAIRO_FORMAT_ARGB32);
    cairo_surface_t* to = Wrap(theirs, CAIRO_FORMAT_RGB16_565);
    cairo_t* cr = cairo_create(to);
    for (auto _ : state) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, from, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(to);
        benchmark::DoNotOptimize(theirs.pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, double(kSourceSide) * kSourceSide);
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
}

// Blending one 32-bit picture over another: our keyed copy against Cairo's
// OVER, and our multiply (by a 16-bit picture) against Cairo's MULTIPLY.
// Each run starts again from the same base picture on both sides.
//
// The keyed copy lays a drawing made on a background cleared with the key
// (the background colour with alpha cleared, a transparent pixel) over the
// base, as the vector layer does. OVER is the pixman operation closest to it:
// on a drawing whose pixels are opaque or transparent both give the same
// picture (the opaque pixels copied, the transparent ones leaving the base),
// which the run checks before timing. The drawing is the test picture with
// its half-transparent blocks cleared.
Image Drawing() {
    Image drawing = MakePicture(kSourceSide, PixelFormat::Argb8888);
    auto* p = reinterpret_cast<uint32_t*>(drawing.pixels);
    for (size_t i = 0; i < size_t(kSourceSide) * kSourceSide; ++i)
        if ((p[i] >> 24) != 0xFFu) p[i] = 0;
    return drawing;
}

const Color kKey(0x00000000u);

Image OverFor(Image::BlendingMode mode, PixelFormat otherFormat) {
    return mode == Image::BlendingMode::KeyColor ? Drawing()
                                                 : MakePicture(kSourceSide, otherFormat);
}

void OursBlend(benchmark::State& state, Image::BlendingMode mode, PixelFormat otherFormat) {
    const Image base = MakePicture(kSourceSide, PixelFormat::Argb8888);
    const Image over = OverFor(mode, otherFormat);
    Image ours = base;
    const Color key = kKey;
    for (auto _ : state) {
        std::memcpy(ours.pixels, base.pixels, base.size);
        ours.Blend(over, mode, &key);
        benchmark::DoNotOptimize(ours.pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, double(kSourceSide) * kSourceSide);
}

void CairoBlend(benchmark::State& state, cairo_operator_t op) {
    const Image base = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image overArgb =
        op == CAIRO_OPERATOR_OVER ? Drawing() : MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image theirs = base;
    cairo_surface_t* from = Wrap(overArgb, CAIRO_FORMAT_ARGB32);
    cairo_surface_t* to = Wrap(theirs, CAIRO_FORMAT_ARGB32);
    cairo_t* cr = cairo_create(to);
    for (auto _ : state) {
        std::memcpy(theirs.pixels, base.pixels, base.size);
        cairo_surface_mark_dirty(to);
        cairo_set_operator(cr, op);
        cairo_set_source_surface(cr, from, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(to);
        benchmark::DoNotOptimize(theirs.pixels);
        benchmark::ClobberMemory();
    }
    CountPixels(state, double(kSourceSide) * kSourceSide);
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
}

void Ours_BlendKeyed(benchmark::State& state) {
    OursBlend(state, Image::BlendingMode::KeyColor, PixelFormat::Argb8888);
}

void Cairo_BlendKeyed(benchmark::State& state) { CairoBlend(state, CAIRO_OPERATOR_OVER); }

void Ours_BlendMultiply(benchmark::State& state) {
    OursBlend(state, Image::BlendingMode::Multiply, PixelFormat::Rgb565);
}

void Cairo_BlendMultiply(benchmark::State& state) { CairoBlend(state, CAIRO_OPERATOR_MULTIPLY); }

BENCHMARK(Ours_ScaleBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_ScaleBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_ScaleNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_ScaleNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_Convert)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_Convert)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_BlendKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_BlendKeyed)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_BlendMultiply)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_BlendMultiply)->Unit(benchmark::kMillisecond);

}  // namespace

// Whether the keyed copy and Cairo's OVER give the same picture, to the bit.
bool KeyedCopyMatchesOver() {
    const Image base = MakePicture(kSourceSide, PixelFormat::Argb8888);
    Image drawing = Drawing();
    Image ours = base;
    ours.Blend(drawing, Image::BlendingMode::KeyColor, &kKey);
    Image theirs = base;
    cairo_surface_t* from = Wrap(drawing, CAIRO_FORMAT_ARGB32);
    cairo_surface_t* to = Wrap(theirs, CAIRO_FORMAT_ARGB32);
    cairo_t* cr = cairo_create(to);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_paint(cr);
    cairo_surface_flush(to);
    cairo_destroy(cr);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    return std::memcmp(ours.pixels, theirs.pixels, base.size) == 0;
}

int main(int argc, char** argv) {
    if (!KeyedCopyMatchesOver()) {
        std::fprintf(stderr, "the keyed copy and Cairo's OVER give different pictures\n");
        return 1;
    }
    bench::PrefixRatioReporter reporter("Ours_", "Cairo_", "our image operation time / Cairo's");
    return bench::RunWithReporter(argc, argv, reporter);
}
