// The harmonic tide engine on one real station (San Francisco, 30
// constituents), per call:
//   Engine_TideDay        a 480-sample day (every 180 s) of TC_compute_primary_tide_array;
//   Engine_DailyEvents    TC_next_primary_tides, 5 events;
//   Engine_NodeData       one compute_global_tide_data plus set_tide_data;
// against the same day computed in double precision by the test reference
// (astronomical arguments, node factors and angles at every sample):
//   Reference_TideDay     480 heights;
//   Reference_DailyEvents 5 extremes found by 5-minute rate sampling and
//                         bisection to the second.

#include <cstdint>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tests/tc_accuracy_station_fixture.h"
#include "engine/chartlib/tides/tests/tc_tide_reference.h"

namespace {

// The value is 9556 x 86400, a whole number of days, so counted from 2000-01-01 it falls exactly
// on midnight.
constexpr int64_t kDay = 825638400;  // 2026-03-01 00:00, station seconds
constexpr int32_t kSamples = 480;
// 480 samples of 180 s make 86400 s, so one series covers the day once and its last sample is at
// 23:57.
constexpr int32_t kStepS = 180;
constexpr int32_t kEvents = 5;

// The station holds a bare pointer into the constituents vector beside it, so the two must live
// together; a copied Fixture would still point into the first one's buffer.
struct Fixture {
    std::vector<TideConstituent_tag> constituents;
    TideStation_tag station{};

    Fixture() {
        for (const TcAccuracyConstituent& c : kAccuracyConstituents) {
            // A full turn is 65536 units, so a phase of 90 degrees becomes 16384. Adding 0.5
            // before the cast rounds a non-negative phase to the nearest unit.
            constituents.push_back(
                {static_cast<tc_fixed>(c.phaseDeg / 360.0 * 65536.0 + 0.5), c.amplitudeMm, c.row});
        }
        station.z0 = kAccuracyDatumMm;
        station.count = static_cast<int32_t>(constituents.size());
        // Taken only after the last push_back, because a growing vector moves its elements and
        // would leave this pointer dangling.
        station.constituents = constituents.data();
        station.meridian = kAccuracyMeridianS;
    }

    // The engine's array and event calls are given station-local time, while the reference gets
    // the unconverted time together with the meridian.
    int32_t Local(int64_t t) const { return tc_station_to_local(&station, t); }
};

const Fixture& TheFixture() {
    static const Fixture fixture;
    return fixture;
}

void Engine_TideDay(benchmark::State& state) {
    const Fixture& f = TheFixture();
    std::vector<TideSample_tag> out(kSamples);
    std::vector<int32_t> values(kTcChunkSamples);
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    for (auto _ : state) {
        TC_compute_primary_tide_array(&f.station, f.Local(kDay), kStepS, kSamples, out.data(),
                                      values.data(), ratios.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Engine_TideDay);

void Engine_DailyEvents(benchmark::State& state) {
    const Fixture& f = TheFixture();
    std::vector<TideSample_tag> out(kEvents);
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    for (auto _ : state) {
        TC_next_primary_tides(&f.station, f.Local(kDay), out.data(), kEvents, ratios.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Engine_DailyEvents);

void Engine_NodeData(benchmark::State& state) {
    const Fixture& f = TheFixture();
    TcNodeData_tag node;
    TcComponent_tag components[kTcMaxConstituents];
    int64_t t = kDay;
    for (auto _ : state) {
        compute_global_tide_data(&node, t);
        set_tide_data(&f.station, &node, components);
        benchmark::DoNotOptimize(components);
        // Moves the instant on with each pass, so no pass repeats the time of the one before.
        t += 1801;
    }
}
BENCHMARK(Engine_NodeData);

double Height(int64_t t, double* rate) {
    double h = 0;
    tc_reference::HeightAt(kAccuracyConstituents, std::size(kAccuracyConstituents),
                           kAccuracyDatumMm, kAccuracyMeridianS, t, &h, rate);
    return h;
}

void Reference_TideDay(benchmark::State& state) {
    std::vector<double> heights(kSamples);
    for (auto _ : state) {
        double rate = 0;
        for (int32_t i = 0; i < kSamples; ++i) {
            heights[i] = Height(kDay + static_cast<int64_t>(kStepS) * i, &rate);
        }
        benchmark::DoNotOptimize(heights.data());
    }
}
BENCHMARK(Reference_TideDay);

// The rate at the end of one 5-minute step is carried over as the start of the next, so the scan
// evaluates each sample once. Two turns inside one step would cancel out and go unseen.
void Reference_DailyEvents(benchmark::State& state) {
    for (auto _ : state) {
        int found = 0;
        int64_t a = kDay;
        double ra = 0;
        Height(a, &ra);
        while (found < kEvents) {
            const int64_t b = a + 300;
            double rb = 0;
            Height(b, &rb);
            if ((ra > 0) != (rb > 0)) {
                int64_t lo = a;
                int64_t hi = b;
                double rlo = ra;
                // The root stays between lo, which keeps the sign of the rate at a, and hi. An
                // interval of 300 s shrinks to 1 s in at most nine halvings.
                while (hi - lo > 1) {
                    const int64_t mid = (lo + hi) / 2;
                    double rm = 0;
                    Height(mid, &rm);
                    if ((rm > 0) == (rlo > 0)) {
                        lo = mid;
                        rlo = rm;
                    } else {
                        hi = mid;
                    }
                }
                double ignored = 0;
                // The height at the turn is computed as part of the work, since an event consists
                // of a time and a height.
                benchmark::DoNotOptimize(Height(lo, &ignored));
                ++found;
            }
            a = b;
            ra = rb;
        }
    }
}
BENCHMARK(Reference_DailyEvents);

}  // namespace
