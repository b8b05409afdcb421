// SHA-256 of the engine against OpenSSL's, over the same buffers in one run.
// Each size runs as a pair, "Engine_Sha256/<bytes>" and "OpenSsl_Sha256/<bytes>";
// after the run a table gives the engine's time divided by OpenSSL's
// (above 1: the engine is slower).

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "engine/platform/sha/ges_sha2.h"

namespace {

std::vector<unsigned char> MakeData(size_t n)
{
    std::vector<unsigned char> data(n);
    uint32_t x = 2463534242u;
    for (auto& b : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    return data;
}

void Engine_Sha256(benchmark::State& state)
{
    const auto data = MakeData(static_cast<size_t>(state.range(0)));
    unsigned char out[32];
    for (auto _ : state) {
        GES_sha2(data.data(), static_cast<int32_t>(data.size()), out, 0);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void OpenSsl_Sha256(benchmark::State& state)
{
    const auto data = MakeData(static_cast<size_t>(state.range(0)));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        EVP_Digest(data.data(), data.size(), out, &n, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// From one block to a large map file chunk.
BENCHMARK(Engine_Sha256)->Arg(64)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(OpenSsl_Sha256)->Arg(64)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

// Prints the usual console output and remembers each run's time, so that the
// ratios can be given at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nengine SHA-256 time / OpenSSL time (above 1: the engine is slower)\n");
        const std::string ours = "Engine_";
        for (const auto& [name, t] : times_) {
            if (name.rfind(ours, 0) != 0) {
                continue;
            }
            const auto peer = times_.find("OpenSsl_" + name.substr(ours.size()));
            if (peer == times_.end() || peer->second <= 0) {
                continue;
            }
            std::printf("  %-22s %6.2f\n", name.substr(ours.size()).c_str(), t / peer->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
