// The harmonic tide engine against an independent double-precision predictor
// written from Schureman's formulas (tc_schureman_predictor.h), on ten real
// stations of every character (constants of Debian's xtide-data,
// engine/chartlib/tides/tests/tc_xtide_stations_fixture.h): the same 30-day
// series at 6-minute steps from 2026-03-01 00:00 UTC, on the same constants
// (the constituents both know; the counters say how many were left out).
//   Engine_Month/<station>     TC_compute_primary_tide_array, 7,200 heights
//   Schureman_Month/<station>  the reference's 7,200 heights
// Counters: station-days per second (read its inverse as the time per
// station-day) and, on the engine's cases, the largest and the root-mean-square
// height difference from the reference over the month, in millimetres.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/tc_schureman_predictor.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tests/tc_xtide_stations_fixture.h"

namespace {

constexpr int64_t kStartUtc2000 = 825638400;  // 2026-03-01 00:00 UTC
constexpr int32_t kDays = 30;
constexpr int32_t kStepS = 360;
constexpr int32_t kSamples = kDays * 86400 / kStepS;
constexpr double kFeetMm = 304.8;

// One station on both sides, from the same constants.
struct Station {
    std::string name;
    std::vector<TideConstituent_tag> constituents;
    TideStation_tag engine{};
    std::vector<tc_schureman::Term> terms;
    double datumMm = 0;
    int leftOut = 0;

    explicit Station(const TcXtideStation& s) : name(s.name) {
        const double mmPerUnit = s.feet ? kFeetMm : 1000.0;
        for (int i = 0; i < s.count; ++i) {
            const TcXtideConstituent& c = s.constituents[i];
            const tc_schureman::Constituent* known = tc_schureman::ConstituentOfRow(c.row);
            if (known == nullptr) {
                ++leftOut;
                continue;
            }
            // As the station loader stores them: millimetres truncated, phase
            // rounded to 16.16 turns.
            constituents.push_back(
                {static_cast<tc_fixed>(std::lround(c.phaseDeg / 360.0 * 65536.0)),
                 static_cast<uint16_t>(c.amplitude * static_cast<float>(mmPerUnit)), c.row});
            terms.push_back({known, c.amplitude * mmPerUnit, c.phaseDeg});
        }
        datumMm = s.datum * mmPerUnit;
        engine.z0 = static_cast<int16_t>(s.datum * static_cast<float>(mmPerUnit));
        engine.count = static_cast<int32_t>(constituents.size());
        engine.constituents = constituents.data();
        engine.meridian = s.meridianMinutes * 60;
    }

    int32_t Local() const { return tc_station_to_local(&engine, kStartUtc2000 + engine.meridian); }

    void EngineMonth(std::vector<TideSample_tag>* out) const {
        std::vector<int32_t> values(kTcChunkSamples);
        std::vector<tc_fixed> ratios(kTcMaxRatios);
        TC_compute_primary_tide_array(&engine, Local(), kStepS, kSamples, out->data(),
                                      values.data(), ratios.data());
    }

    void ReferenceMonth(std::vector<double>* out) const {
        tc_schureman::Series(terms, datumMm, static_cast<double>(kStartUtc2000), kStepS, kSamples,
                             out->data());
    }
};

const std::vector<Station>& Stations() {
    static const std::vector<Station> stations = [] {
        std::vector<Station> list;
        for (const TcXtideStation& s : kXtideStations) {
            if (!s.current) list.emplace_back(s);
        }
        return list;
    }();
    return stations;
}

void Engine_Month(benchmark::State& state) {
    const Station& s = Stations()[static_cast<size_t>(state.range(0))];
    state.SetLabel(s.name);
    std::vector<TideSample_tag> out(kSamples);
    for (auto _ : state) {
        s.EngineMonth(&out);
        benchmark::DoNotOptimize(out.data());
    }
    std::vector<double> reference(kSamples);
    s.ReferenceMonth(&reference);
    double largest = 0;
    double squares = 0;
    for (int32_t i = 0; i < kSamples; ++i) {
        const double d = out[i].height * 1000.0 - reference[i];
        largest = std::max(largest, std::fabs(d));
        squares += d * d;
    }
    state.counters["station_days"] =
        benchmark::Counter(kDays, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["max_diff_mm"] = largest;
    state.counters["rms_diff_mm"] = std::sqrt(squares / kSamples);
    state.counters["constituents"] = static_cast<double>(s.terms.size());
    state.counters["left_out"] = s.leftOut;
}

void Schureman_Month(benchmark::State& state) {
    const Station& s = Stations()[static_cast<size_t>(state.range(0))];
    state.SetLabel(s.name);
    std::vector<double> out(kSamples);
    for (auto _ : state) {
        s.ReferenceMonth(&out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["station_days"] =
        benchmark::Counter(kDays, benchmark::Counter::kIsIterationInvariantRate);
}

void StationArguments(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < Stations().size(); ++i) b->Arg(static_cast<int64_t>(i));
}

BENCHMARK(Engine_Month)->Apply(StationArguments);
BENCHMARK(Schureman_Month)->Apply(StationArguments);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Engine_", "Schureman_",
                                        "engine time / Schureman predictor time, same series");
    return bench::RunWithReporter(argc, argv, reporter);
}
