// The routing tile's two mask passes against OpenCV on the same synthetic
// masks (a coast with islands and lakes, 30 % and 70 % water): releasing a
// limited-entry zone by flood fill against cv::floodFill (4-connected) from
// the same seed, and tracing the points of view against cv::findContours of
// the same obstacles. Each side's per-iteration setup (a fresh tile, a fresh
// copy of the mask) is outside the timing.

#include <benchmark/benchmark.h>

#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/autorouting/grid/orv_ar_tile_grid.h"
#include "engine/autorouting/tests/support/ar_mask_painter.h"

namespace {

using Orvane::OrvARTileGrid;

const artest::MaskPainter& Mask(int64_t waterPercent) {
    static const auto* masks = [] {
        auto* m = new artest::MaskPainter[2];
        m[0].Chart(0.3, 5);
        m[1].Chart(0.7, 5);
        return m;
    }();
    return masks[waterPercent >= 50 ? 1 : 0];
}

// A water cell far out at sea, where the fill starts on both sides.
void Seed(const artest::MaskPainter& mask, int& x, int& y) {
    for (y = 512; y < 1024; ++y)
        for (x = 1023; x >= 0; --x)
            if (mask.Get(x, y) == artest::kWater) return;
}

cv::Mat AsMat(const artest::MaskPainter& mask) {
    return cv::Mat(artest::kMaskDim, artest::kMaskDim, CV_8UC1, mask.image.pixels,
                   mask.image.stride);
}

void Ours_FloodFill(benchmark::State& state) {
    const artest::MaskPainter& mask = Mask(state.range(0));
    int x = 0;
    int y = 0;
    Seed(mask, x, y);
    for (auto _ : state) {
        state.PauseTiming();
        // Every water cell is limited-entry, so the fill releases the sea.
        auto tile = std::make_unique<OrvARTileGrid>(0, 0, false, false);
        tile->CreateNRZ(mask.image, artest::kWater, artest::kLand);
        std::vector<OrvARTileGrid::Pixel> seeds{OrvARTileGrid::Pixel(x, y)};
        std::vector<OrvARTileGrid::Pixel> edges;
        state.ResumeTiming();
        tile->FloodFillLimitedEntryNRZ(seeds, edges);
        benchmark::DoNotOptimize(edges.data());
    }
}

void OpenCV_FloodFill(benchmark::State& state) {
    const artest::MaskPainter& mask = Mask(state.range(0));
    int x = 0;
    int y = 0;
    Seed(mask, x, y);
    const cv::Mat source = AsMat(mask);
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat image = source.clone();
        state.ResumeTiming();
        const int filled = cv::floodFill(image, cv::Point(x, artest::kMaskDim - 1 - y),
                                         cv::Scalar(7), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
        benchmark::DoNotOptimize(filled);
    }
}

void Ours_Contours(benchmark::State& state) {
    const artest::MaskPainter& mask = Mask(state.range(0));
    size_t polylines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tile = std::make_unique<OrvARTileGrid>(0, 0, false, false);
        tile->CreateSubTiles(mask.image, artest::kWater);
        state.ResumeTiming();
        polylines = static_cast<size_t>(tile->CreatePov());
        benchmark::DoNotOptimize(polylines);
    }
    state.counters["polylines"] = static_cast<double>(polylines);
}

void OpenCV_Contours(benchmark::State& state) {
    const artest::MaskPainter& mask = Mask(state.range(0));
    cv::Mat blocked;
    cv::compare(AsMat(mask), cv::Scalar(artest::kWater), blocked, cv::CMP_NE);
    size_t contours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cv::Mat image = blocked.clone();
        std::vector<std::vector<cv::Point>> found;
        state.ResumeTiming();
        cv::findContours(image, found, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
        contours = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["contours"] = static_cast<double>(contours);
}

// Interleaved: ours, then the peer, for each mask.
BENCHMARK(Ours_FloodFill)->Arg(30)->Arg(70)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCV_FloodFill)->Arg(30)->Arg(70)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours_Contours)->Arg(30)->Arg(70)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenCV_Contours)->Arg(30)->Arg(70)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "OpenCV_", "tile pass time / OpenCV's");
    return bench::RunWithReporter(argc, argv, reporter);
}
