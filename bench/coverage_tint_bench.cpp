// Per-pixel cost of the raster layer clipping (EnhanceImage: clip by the
// land/water mask, with and without brightness) and of the coverage tinting
// (TileCoverage: darken where the coverage mask says uncovered) on a 256 x 256
// 32-bit tile, against pixman's masked composite of the same images: the
// layer through an 8-bit alpha mask (SRC), and a translucent black through
// the mask (OVER), which darkens the same pixels.
//
// Clipping and tinting change the image in place, so every repetition starts
// from a fresh copy of the same layer (copied with the timer paused, on both
// sides alike). Before timing, the two tints are compared: pixman's 1/4 black
// OVER and the engine's 3/4 of each channel may differ by rounding only.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// Largest difference of a channel between the two tints.
constexpr int kTintTolerance = 2;

struct Images {
    Orvane::OrvImage source{kSide, kSide, PixelFormat::Argb8888, nullptr};  // never changed
    Orvane::OrvImage layer{kSide, kSide, PixelFormat::Argb8888, nullptr};   // worked on
    Orvane::OrvDrawer::DrawerMask mask;
    Orvane::OrvImage coverage{kSide, kSide, PixelFormat::Indexed8, nullptr};
    std::vector<uint8_t> alpha = std::vector<uint8_t>(kSide * kSide);  // pixman's a8 mask

    Images() {
        std::mt19937 random(3);
        auto* pixels = reinterpret_cast<uint32_t*>(source.pixels);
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
        Refresh();
    }

    void Refresh() { std::memcpy(layer.pixels, source.pixels, std::size_t{kSide} * kSide * 4); }
};

// The layer made fresh for the next repetition, outside the timing.
void Refresh(benchmark::State& state, Images& images) {
    state.PauseTiming();
    images.Refresh();
    state.ResumeTiming();
}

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
        Refresh(state, images);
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
        Refresh(state, images);
        pixman_image_composite32(PIXMAN_OP_SRC, src, mask, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void OursTint(Images& images) {
    Orvane::OrvCoverageDrawers::TileCoverage(images.layer, images.coverage, 0,
                                             Orvane::OrvCoverageDrawers::kDarken,
                                             Orvane::OrvCoverageDrawers::kKeepThreeQuarters);
}

// pixman's side of the tint: 1/4 black OVER the pixels the coverage leaves
// uncovered.
class PixmanTint {
public:
    explicit PixmanTint(Images& images) : uncovered_(images.alpha.size()) {
        for (std::size_t i = 0; i < uncovered_.size(); ++i)
            uncovered_[i] = images.alpha[i] ? 0 : 0xFF;
        const pixman_color_t quarterBlack = {0, 0, 0, 0x4000};
        shade_ = pixman_image_create_solid_fill(&quarterBlack);
        mask_ = pixman_image_create_bits(PIXMAN_a8, kSide, kSide,
                                         reinterpret_cast<uint32_t*>(uncovered_.data()), kSide);
        dst_ = Wrap(images.layer);
    }
    ~PixmanTint() {
        pixman_image_unref(dst_);
        pixman_image_unref(mask_);
        pixman_image_unref(shade_);
    }
    PixmanTint(const PixmanTint&) = delete;
    PixmanTint& operator=(const PixmanTint&) = delete;

    void Run() {
        pixman_image_composite32(PIXMAN_OP_OVER, shade_, mask_, dst_, 0, 0, 0, 0, 0, 0, kSide,
                                 kSide);
    }

private:
    std::vector<uint8_t> uncovered_;
    pixman_image_t* shade_;
    pixman_image_t* mask_;
    pixman_image_t* dst_;
};

void Ours_Tint(benchmark::State& state) {
    Images& images = TheImages();
    for (auto _ : state) {
        Refresh(state, images);
        OursTint(images);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void Pixman_Tint(benchmark::State& state) {
    Images& images = TheImages();
    PixmanTint tint(images);
    for (auto _ : state) {
        Refresh(state, images);
        tint.Run();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The largest channel difference between the two tints of the fresh layer.
int TintDifference() {
    Images& images = TheImages();
    images.Refresh();
    OursTint(images);
    const std::vector<uint8_t> ours(images.layer.pixels,
                                    images.layer.pixels + std::size_t{kSide} * kSide * 4);
    images.Refresh();
    PixmanTint(images).Run();
    int worst = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(int{ours[i]} - int{images.layer.pixels[i]}));
    images.Refresh();
    return worst;
}

// Argument of the clip: 0 brightness 1, 1 brightness 0.6 (pixman's side
// composites the same way for both).
BENCHMARK(Ours_Clip)->Arg(0)->Arg(1);
BENCHMARK(Pixman_Clip)->Arg(0)->Arg(1);
BENCHMARK(Ours_Tint);
BENCHMARK(Pixman_Tint);

}  // namespace

int main(int argc, char** argv) {
    if (const int difference = TintDifference(); difference > kTintTolerance) {
        std::fprintf(stderr, "the two tints differ by %d in a channel (at most %d allowed)\n",
                     difference, kTintTolerance);
        return 1;
    }
    bench::PrefixRatioReporter reporter("Ours_", "Pixman_", "our per-pixel time / pixman's");
    return bench::RunWithReporter(argc, argv, reporter);
}
