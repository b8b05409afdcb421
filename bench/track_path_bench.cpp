// Building the chart's track line from a day of recording (86,400 points,
// one a second) at three zooms: the engine's drawing points of the view
// square (cut at its border, thinned to the screen) walked into the solid
// and dashed paths, against Clipper cutting the same open polyline to the
// same square and the result turned into one path in the same screen
// points. Also how soon a walk over every point stops once it is told to.
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "bench/bench_ratio.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/graphics/host_path.h"

namespace {

constexpr int kPoints = 86'400;
constexpr double kViewSide = 1024;  // points across the drawing square
// The view squares: the whole day, a harbour approach, a close look.
constexpr std::int32_t kSides[] = {120'000, 12'000, 1'500};

// A boat wandering at about 3 m/s with slow turns; now and then a stretch
// of poor accuracy and a pause.
const std::vector<OrviTrackPoint>& Day() {
    static const std::vector<OrviTrackPoint> points = [] {
        std::mt19937 random(47);
        std::normal_distribution<double> turn(0, 0.02);
        std::vector<OrviTrackPoint> out;
        out.reserve(kPoints);
        double x = 0, y = 0, heading = 0.3;
        for (int i = 0; i < kPoints; ++i) {
            heading += turn(random) + 0.0008 * std::sin(i / 5000.0);
            x += 3 * std::cos(heading);
            y += 3 * std::sin(heading);
            OrviTrackPoint p;
            p.position = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
            p.horizontalAccuracy = (i / 3000) % 7 == 3 ? 80 : 6;
            p.afterPause = i % 20'000 == 19'999;
            p.time = i;
            out.push_back(p);
        }
        return out;
    }();
    return points;
}

const OrviItemAppTrack& Track() {
    static const OrviItemAppTrack* track = [] {
        auto* t = new OrviItemAppTrack();
        t->setPoints(Day());
        return t;
    }();
    return *track;
}

// The square of `side` about the boat's position at noon, so that every
// zoom has the track in view.
OrviMercatorSquare Square(std::int32_t side) { return {Day()[kPoints / 2].position, side}; }

void Ours(benchmark::State& state) {
    const OrviMercatorSquare square = Square(kSides[state.range(0)]);
    const host::Rect rect(0, 0, kViewSide, kViewSide);
    const std::int32_t h = square.side / 2;
    const std::atomic<bool> abort{false};
    std::size_t elements = 0;
    for (auto _ : state) {
        OrviTrackDraw draw(kViewSide);
        Track().fillTrackDraw(draw, {square.center.x - h, square.center.y - h},
                              {square.center.x + h, square.center.y + h}, 50);
        host::Path solid, dashed;
        brisel::BuildTrackPaths(draw, square, rect, abort, solid, dashed);
        elements = solid.elements().size() + dashed.elements().size();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["path elements"] = static_cast<double>(elements);
}

void Clipper(benchmark::State& state) {
    const OrviMercatorSquare square = Square(kSides[state.range(0)]);
    const host::Rect rect(0, 0, kViewSide, kViewSide);
    const std::int32_t h = square.side / 2;
    ClipperLib::Path subject;
    subject.reserve(Day().size());
    for (const OrviTrackPoint& p : Day()) subject.emplace_back(p.position.x, p.position.y);
    const ClipperLib::Path clip{{square.center.x - h, square.center.y - h},
                                {square.center.x + h, square.center.y - h},
                                {square.center.x + h, square.center.y + h},
                                {square.center.x - h, square.center.y + h}};
    std::size_t elements = 0;
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPath(subject, ClipperLib::ptSubject, false);
        clipper.AddPath(clip, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        clipper.Execute(ClipperLib::ctIntersection, tree);
        ClipperLib::Paths open;
        ClipperLib::OpenPathsFromPolyTree(tree, open);
        host::Path path;
        for (const ClipperLib::Path& run : open) {
            for (std::size_t i = 0; i < run.size(); ++i) {
                const host::Point p = OrviCGUtilities::convertMercatorPoint(
                    {static_cast<std::int32_t>(run[i].X), static_cast<std::int32_t>(run[i].Y)},
                    square, rect);
                if (i == 0) {
                    path.moveTo(p);
                } else {
                    path.lineTo(p);
                }
            }
        }
        elements = path.elements().size();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["path elements"] = static_cast<double>(elements);
}

// From the abort to the walk's return, with every point of the day in view
// and none thinned away (the longest walk there can be).
void AbortLatency(benchmark::State& state) {
    static const OrviTrackDraw* draw = [] {
        auto* d = new OrviTrackDraw(1e12);
        Track().fillTrackDraw(*d, {-10'000'000, -10'000'000}, {10'000'000, 10'000'000}, 50);
        return d;
    }();
    const OrviMercatorSquare square = Square(kSides[0]);
    const host::Rect rect(0, 0, kViewSide, kViewSide);
    for (auto _ : state) {
        std::atomic<bool> abort{false};
        std::atomic<bool> started{false};
        std::chrono::steady_clock::time_point returned;
        std::thread walker([&] {
            host::Path solid, dashed;
            started = true;
            brisel::BuildTrackPaths(*draw, square, rect, abort, solid, dashed);
            returned = std::chrono::steady_clock::now();
        });
        while (!started) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto told = std::chrono::steady_clock::now();
        abort = true;
        walker.join();
        state.SetIterationTime(
            std::max(0.0, std::chrono::duration<double>(returned - told).count()));
    }
    state.counters["points"] = static_cast<double>(draw->getTrackDrawDataCount());
}

// The floor of that measure on this machine: a thread that does nothing but
// watch the flag.
void AbortFloor(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<bool> abort{false};
        std::atomic<bool> started{false};
        std::chrono::steady_clock::time_point returned;
        std::thread walker([&] {
            started = true;
            while (!abort.load(std::memory_order_relaxed)) {
            }
            returned = std::chrono::steady_clock::now();
        });
        while (!started) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto told = std::chrono::steady_clock::now();
        abort = true;
        walker.join();
        state.SetIterationTime(
            std::max(0.0, std::chrono::duration<double>(returned - told).count()));
    }
}

}  // namespace

BENCHMARK(AbortFloor)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Clipper)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(AbortLatency)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours", "Clipper",
                                        "track path time / Clipper cut-and-path time, by zoom "
                                        "(0 the whole day, 1 a harbour, 2 close)");
    return bench::RunWithReporter(argc, argv, reporter);
}
