// Conversion of engine images into the facade's 32-bit bitmap (alpha in the
// top byte, then red, green, blue) for tiles of 256 and 768 pixels a side,
// against pixman converting the same pixels with a SRC composite into
// a8r8g8b8: 16-bit ARGB 4444 (format 7) and RGB 565 (format 2; the
// drawing's format 1, an 8-bit palette image, is not one this conversion
// takes). Read the per-pixel ratios.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/mapdb/image/image.h"

namespace {

using Velmarsh::Daz::Image::PixelFormat;

std::vector<std::uint16_t> Pixels(int side) {
    std::mt19937 random(7);
    std::vector<std::uint16_t> pixels(static_cast<std::size_t>(side) * side);
    for (std::uint16_t& p : pixels) {
        p = static_cast<std::uint16_t>(random());
        // Neither transparent marker, so that both sides convert the same values.
        if (p == 0x0FFF || p == 0xFFFF) p = 0x1234;
    }
    return pixels;
}

PixelFormat FormatOf(std::int64_t arg) {
    return arg == 7 ? PixelFormat::Argb4444 : PixelFormat::Rgb565;
}

void Ours_Convert(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::vector<std::uint16_t> pixels = Pixels(side);
    Velmarsh::Daz::Image::Image image(side, side, FormatOf(state.range(1)), pixels.data(),
                                      static_cast<std::uint32_t>(pixels.size() * 2), false);
    for (auto _ : state) {
        auto bitmap = OrviCGUtilities::createBitmapFromOrvImage(image);
        benchmark::DoNotOptimize(bitmap);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void Pixman_Convert(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::vector<std::uint16_t> pixels = Pixels(side);
    const pixman_format_code_t format = state.range(1) == 7 ? PIXMAN_a4r4g4b4 : PIXMAN_r5g6b5;
    pixman_image_t* src = pixman_image_create_bits(
        format, side, side, reinterpret_cast<std::uint32_t*>(pixels.data()), side * 2);
    for (auto _ : state) {
        // A new bitmap each time, as ours makes one.
        std::vector<std::uint32_t> out(static_cast<std::size_t>(side) * side);
        pixman_image_t* dst =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, out.data(), side * 4);
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, side, side);
        pixman_image_unref(dst);
        benchmark::DoNotOptimize(out);
    }
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Arguments: tile side, engine pixel format.
BENCHMARK(Ours_Convert)->Args({256, 7})->Args({768, 7})->Args({256, 2})->Args({768, 2});
BENCHMARK(Pixman_Convert)->Args({256, 7})->Args({768, 7})->Args({256, 2})->Args({768, 2});

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Pixman_", "our per-pixel time / pixman's");
    return bench::RunWithReporter(argc, argv, reporter);
}
