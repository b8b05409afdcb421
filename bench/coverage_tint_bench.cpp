// Per-pixel cost of the raster layer clipping (EnhanceImage: clip by the
// land/water mask, with and without brightness) and of the coverage tinting
// (TileCoverage: darken where the coverage mask says uncovered) on a 256 x 256
// 32-bit tile, against pixman's masked composite of the same images: the
// layer through an 8-bit alpha mask (SRC), and a translucent black through
// the mask (OVER), which darkens the same pixels.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/draw/orv_coverage_drawers.h"
#include "engine/draw/orv_drawer_mask.h"
#include "engine/foundation/formats/orv_image.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

constexpr int kSide = 256;
constexpr uint32_t kInside = 0xFF336699u;

struct Images {
    Orvane::OrvImage layer{kSide, kSide, PixelFormat::Argb8888, nullptr};
    Orvane::OrvDrawer::DrawerMask mask;
    Orvane::OrvImage coverage{kSide, kSide, PixelFormat::Indexed8, nullptr};
    std::vector<uint8_t> alpha = std::vector<uint8_t>(kSide * kSide);  // pixman's a8 mask

    Images() {
        std::mt19937 random(3);
        auto* pixels = reinterpret_cast<uint32_t*>(layer.pixels);
        for (int i = 0; i < kSide * kSide; ++i) pixels[i] = 0xFF000000u | (random() & 0xFFFFFFu);
        mask.insideColor = kInside;
        mask.maskImage.Set(kSide, kSide, PixelFormat::Indexed8, nullptr);
        mask.maskImage.palette = {Color(0xFFFFFFFFu), Color(kInside)};
        coverage.palette = {Color(0xFFFFFFFFu), Color(0xFF000000u)};
        // Land and water in blobs, as a coast cuts a tile.
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const bool inside = (x - 100) * (x - 100) + (y - 120) * (y - 120) < 90 * 90;
                mask.maskImage.pixels[y * mask.maskImage.stride + x] = inside ? 1 : 0;
                coverage.pixels[y * coverage.stride + x] = inside ? 1 : 0;
                alpha[y * kSide + x] = inside ? 0xFF : 0;
            }
        }
    }
};

Images& TheImages() {
    static Images images;
    return images;
}

pixman_image_t* Wrap(Orvane::OrvImage& image) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                    reinterpret_cast<uint32_t*>(image.pixels), kSide * 4);
}

void Ours_Clip(benchmark::State& state) {
    Images& images = TheImages();
    const float brightness = state.range(0) == 0 ? 1.0f : 0.6f;
    for (auto _ : state) {
        Orvane::OrvDrawer::MaskGenerator::EnhanceImage(images.mask, true, brightness, images.layer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void Pixman_Clip(benchmark::State& state) {
    Images& images = TheImages();
    Orvane::OrvImage out(kSide, kSide, PixelFormat::Argb8888, nullptr);
    pixman_image_t* src = Wrap(images.layer);
    pixman_image_t* dst = Wrap(out);
    pixman_image_t* mask = pixman_image_create_bits(
        PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(images.alpha.data()), kSide);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, mask, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void Ours_Tint(benchmark::State& state) {
    Images& images = TheImages();
    for (auto _ : state) {
        Orvane::OrvCoverageDrawers::TileCoverage(images.layer, images.coverage, 0,
                                                 Orvane::OrvCoverageDrawers::kDarken,
                                                 Orvane::OrvCoverageDrawers::kKeepThreeQuarters);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void Pixman_Tint(benchmark::State& state) {
    Images& images = TheImages();
    std::vector<uint8_t> uncovered(images.alpha.size());
    for (std::size_t i = 0; i < uncovered.size(); ++i) uncovered[i] = images.alpha[i] ? 0 : 0xFF;
    const pixman_color_t quarterBlack = {0, 0, 0, 0x4000};
    pixman_image_t* shade = pixman_image_create_solid_fill(&quarterBlack);
    pixman_image_t* mask = pixman_image_create_bits(
        PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(uncovered.data()), kSide);
    pixman_image_t* dst = Wrap(images.layer);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, shade, mask, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(dst);
    pixman_image_unref(mask);
    pixman_image_unref(shade);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// Argument of the clip: 0 brightness 1, 1 brightness 0.6 (pixman's side
// composites the same way for both).
BENCHMARK(Ours_Clip)->Arg(0)->Arg(1);
BENCHMARK(Pixman_Clip)->Arg(0)->Arg(1);
BENCHMARK(Ours_Tint);
BENCHMARK(Pixman_Tint);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Pixman_", "our per-pixel time / pixman's");
    return bench::RunWithReporter(argc, argv, reporter);
}
