// Conversion of the drawer's engine images into the facade's 32-bit bitmap
// (alpha in the top byte, then red, green, blue) for tiles of 256 and 768
// pixels a side, against pixman converting the same pixels with a SRC
// composite into a8r8g8b8:
// - format 1, an 8-bit palette image, and format 7, 16-bit ARGB 4444: the
//   drawing context's conversion into the bitmap it keeps for its drawer
//   (made once, so neither side allocates per tile);
// - format 2, RGB 565: the conversion that makes a new bitmap each time (so
//   pixman's side makes its destination each time too).
// Read the per-pixel ratios.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/mapdb/image/image.h"

namespace {

using Velmarsh::Daz::Image::PixelFormat;

PixelFormat FormatOf(std::int64_t arg) {
    return arg == 1   ? PixelFormat::Indexed8
           : arg == 7 ? PixelFormat::Argb4444
                      : PixelFormat::Rgb565;
}

// Random pixels of the format, as bytes; never a transparent marker, so
// that both sides convert the same values.
std::vector<std::uint8_t> Pixels(int side, PixelFormat format) {
    std::mt19937 random(7);
    const std::size_t count = static_cast<std::size_t>(side) * side;
    if (format == PixelFormat::Indexed8) {
        std::vector<std::uint8_t> pixels(count);
        for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(random() % 60);
        return pixels;
    }
    std::vector<std::uint8_t> pixels(count * 2);
    auto* words = reinterpret_cast<std::uint16_t*>(pixels.data());
    for (std::size_t i = 0; i < count; ++i) {
        auto p = static_cast<std::uint16_t>(random());
        if (p == 0x0FFF || p == 0xFFFF) p = 0x1234;
        words[i] = p;
    }
    return pixels;
}

// A chart palette of 60 opaque colours.
std::vector<std::uint32_t> Palette() {
    std::mt19937 random(11);
    std::vector<std::uint32_t> palette(60);
    for (std::uint32_t& c : palette) c = 0xFF000000u | (random() & 0xFFFFFFu);
    return palette;
}

void Ours_Convert(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const PixelFormat format = FormatOf(state.range(1));
    std::vector<std::uint8_t> pixels = Pixels(side, format);
    Velmarsh::Daz::Image::Image image(side, side, format, pixels.data(),
                                      static_cast<std::uint32_t>(pixels.size()), false);
    if (format == PixelFormat::Indexed8) {
        for (std::uint32_t c : Palette()) image.palette.emplace_back(c);
    }
    if (format == PixelFormat::Rgb565) {
        for (auto _ : state) {
            auto bitmap = OrviCGUtilities::createBitmapFromOrvImage(image);
            benchmark::DoNotOptimize(bitmap);
        }
    } else {
        OrviBitmap32 bitmap{side, side, std::vector<std::uint32_t>(pixels.size())};
        for (auto _ : state) {
            const bool done = OrviCGUtilities::drawOrvImageIntoBitmap(image, bitmap);
            benchmark::DoNotOptimize(done);
            benchmark::DoNotOptimize(bitmap.pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void Pixman_Convert(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const PixelFormat format = FormatOf(state.range(1));
    std::vector<std::uint8_t> pixels = Pixels(side, format);
    const pixman_format_code_t code = format == PixelFormat::Indexed8   ? PIXMAN_c8
                                      : format == PixelFormat::Argb4444 ? PIXMAN_a4r4g4b4
                                                                        : PIXMAN_r5g6b5;
    const int depth = format == PixelFormat::Indexed8 ? 1 : 2;
    pixman_image_t* src = pixman_image_create_bits(
        code, side, side, reinterpret_cast<std::uint32_t*>(pixels.data()), side * depth);
    auto indexed = std::make_unique<pixman_indexed_t>();
    if (format == PixelFormat::Indexed8) {
        const std::vector<std::uint32_t> palette = Palette();
        for (std::size_t i = 0; i < palette.size(); ++i) indexed->rgba[i] = palette[i];
        pixman_image_set_indexed(src, indexed.get());
    }
    if (format == PixelFormat::Rgb565) {
        for (auto _ : state) {
            std::vector<std::uint32_t> out(static_cast<std::size_t>(side) * side);
            pixman_image_t* dst =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, out.data(), side * 4);
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, side,
                                     side);
            pixman_image_unref(dst);
            benchmark::DoNotOptimize(out);
        }
    } else {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(side) * side);
        pixman_image_t* dst =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, out.data(), side * 4);
        for (auto _ : state) {
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, side,
                                     side);
            benchmark::DoNotOptimize(out.data());
        }
        pixman_image_unref(dst);
    }
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Arguments: tile side, engine pixel format.
void Cases(benchmark::internal::Benchmark* b) {
    for (int format : {1, 7, 2}) {
        for (int side : {256, 768}) b->Args({side, format});
    }
}
BENCHMARK(Ours_Convert)->Apply(Cases);
BENCHMARK(Pixman_Convert)->Apply(Cases);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Pixman_", "our per-pixel time / pixman's");
    return bench::RunWithReporter(argc, argv, reporter);
}
