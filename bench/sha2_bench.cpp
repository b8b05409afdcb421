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

#include "bench/bench_ratio.h"

namespace {

std::vector<unsigned char> MakeData(size_t n) {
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

void Engine_Sha256(benchmark::State& state) {
    const auto data = MakeData(static_cast<size_t>(state.range(0)));
    unsigned char out[32];
    for (auto _ : state) {
        GES_sha2(data.data(), static_cast<int32_t>(data.size()), out, 0);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void OpenSsl_Sha256(benchmark::State& state) {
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

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Engine_", "OpenSsl_",
                                        "engine SHA-256 time / OpenSSL time");
    return bench::RunWithReporter(argc, argv, reporter);
}
