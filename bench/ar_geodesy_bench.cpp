// Range and bearing (ORV_geodesic) and the flat-earth forward position
// (ORV_lat_lon_fe) a call, against GeographicLib's ellipsoidal Inverse and
// Direct over the same table of positions.

#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/autorouting/geodesy/orv_geodesy.h"

namespace {

// One pair of positions held in both forms, degrees for GeographicLib and scaled integers for the
// engine, so the conversion stays out of the timed loops.
struct Pair {
    double lat1, lon1, lat2, lon2;
    scposn_type_ a, b;
};

// Maps 180 degrees to 2^31, so 90 becomes 1073741824. The input must stay below 180, whose image
// no longer fits int32_t; the table's longitudes keep within 171 either way.
int32_t Sc(double deg) { return static_cast<int32_t>(std::llround(deg * 2147483648.0 / 180.0)); }

const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = [] {
        std::vector<Pair> out;
        uint32_t s = 12345;
        auto next = [&s](double range) {
            // Unsigned arithmetic wraps modulo 2^32, and with the fixed seed every run gets the
            // same table.
            s = s * 1664525u + 1013904223u;
            // The upper 24 bits give a fraction from 0 up to but not including 1, so next(150)
            // spans -75 to just under 75.
            return (static_cast<double>(s >> 8) / 16777216.0 - 0.5) * range;
        };
        for (int i = 0; i < 1024; ++i) {
            Pair p{};
            p.lat1 = next(150);
            p.lon1 = next(340);
            p.lat2 = p.lat1 + next(2);
            p.lon2 = p.lon1 + next(2);
            p.a = {Sc(p.lat1), Sc(p.lon1)};
            p.b = {Sc(p.lat2), Sc(p.lon2)};
            out.push_back(p);
        }
        return out;
    }();
    return pairs;
}

void Ours_Inverse(benchmark::State& state) {
    // Taken before the loop, so that building the table on first use is not timed.
    const auto& pairs = Pairs();
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            float range = 0;
            float bearing = 0;
            ORV_geodesic(&p.a, &p.b, &range, &bearing);
            benchmark::DoNotOptimize(range);
            benchmark::DoNotOptimize(bearing);
        }
    }
    // One iteration makes 1024 calls, so items per second counts calls while the reported time
    // covers the whole table.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}

void GeographicLib_Inverse(benchmark::State& state) {
    const auto& pairs = Pairs();
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            double s12 = 0;
            double azi1 = 0;
            double azi2 = 0;
            wgs84.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
            benchmark::DoNotOptimize(s12);
            benchmark::DoNotOptimize(azi1);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}

void Ours_Direct(benchmark::State& state) {
    const auto& pairs = Pairs();
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            scposn_type_ end{};
            ORV_lat_lon_fe(&p.a, &end, 5000.0f, static_cast<float>(p.lon2 - p.lon1));
            benchmark::DoNotOptimize(end);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}

void GeographicLib_Direct(benchmark::State& state) {
    const auto& pairs = Pairs();
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            double lat2 = 0;
            double lon2 = 0;
            // Direct takes its azimuth in degrees, so the number the engine gets as radians is
            // multiplied by 180/pi: 0.5 becomes about 28.65.
            wgs84.Direct(p.lat1, p.lon1, (p.lon2 - p.lon1) * 57.29577951308232, 5000.0, lat2, lon2);
            benchmark::DoNotOptimize(lat2);
            benchmark::DoNotOptimize(lon2);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}

BENCHMARK(Ours_Inverse);
BENCHMARK(GeographicLib_Inverse);
BENCHMARK(Ours_Direct);
BENCHMARK(GeographicLib_Direct);

}  // namespace

int main(int argc, char** argv) {
    // Cases are matched by what follows the prefix, so Ours_Inverse is divided by
    // GeographicLib_Inverse; a new case needs a twin with the same ending to get a ratio.
    bench::PrefixRatioReporter reporter("Ours_", "GeographicLib_",
                                        "geodesy time a call / GeographicLib's");
    return bench::RunWithReporter(argc, argv, reporter);
}
