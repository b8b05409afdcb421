// Reads of a 64 MiB file through the unified file system against plain
// pread on the same platform file, sequential and random, 64 KiB and 4 KiB
// pieces. Compare each UFS row with its pread row: the ratio is the cost of
// the layers (handle table, locks, inode and driver calls).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ufs_data.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

constexpr int64_t kFileSize = 64ll << 20;

BenchUfsData& setup() {
    static BenchUfsData instance("big.bin", kFileSize);
    return instance;
}

std::vector<int64_t> offsets(size_t piece, bool random_order) {
    std::vector<int64_t> result;
    for (int64_t at = 0; at + static_cast<int64_t>(piece) <= kFileSize;
         at += static_cast<int64_t>(piece)) {
        result.push_back(at);
    }
    if (random_order) std::shuffle(result.begin(), result.end(), std::mt19937(42));
    return result;
}

void run(benchmark::State& state, bool through_ufs, bool random_order) {
    setup();
    const size_t piece = static_cast<size_t>(state.range(0));
    const std::vector<int64_t> at = offsets(piece, random_order);
    std::vector<char> buffer(piece);
    int platform_fd = -1;
    int32_t ufs_fd = -1;
    if (through_ufs) {
        ufs_fd = UFS_open("/data/big.bin", UFS_O_READ);
        if (ufs_fd < 0) state.SkipWithError("UFS_open failed");
    } else {
        platform_fd = open(setup().file.c_str(), O_RDONLY | O_CLOEXEC);
        if (platform_fd < 0) state.SkipWithError("open failed");
    }
    size_t next = 0;
    for (auto _ : state) {
        int64_t offset = at[next];
        next = next + 1 == at.size() ? 0 : next + 1;
        int64_t got = through_ufs
                          ? UFS_pread(ufs_fd, buffer.data(), static_cast<uint32_t>(piece), offset)
                          : pread(platform_fd, buffer.data(), piece, offset);
        if (got != static_cast<int64_t>(piece)) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(piece));
    if (through_ufs) {
        UFS_close(ufs_fd);
    } else {
        close(platform_fd);
    }
}

void BM_Sequential_Pread(benchmark::State& state) { run(state, false, false); }
void BM_Sequential_Ufs(benchmark::State& state) { run(state, true, false); }
void BM_Random_Pread(benchmark::State& state) { run(state, false, true); }
void BM_Random_Ufs(benchmark::State& state) { run(state, true, true); }

// Both ways in one run over the same offsets, the ratio as a counter
// ("ufs_over_pread", 1.0 = no overhead). Arguments: 0 sequential or 1
// random, then the piece size. The two ways alternate every pass, so a busy
// machine slows both alike and the ratio stays steadier than that of two
// separate rows.
void BM_UfsOverPread(benchmark::State& state) {
    setup();
    const size_t kPiece = static_cast<size_t>(state.range(1));
    constexpr size_t kReadsPerPass = 256;
    const std::vector<int64_t> at = offsets(kPiece, state.range(0) != 0);
    std::vector<char> buffer(kPiece);
    int platform_fd = open(setup().file.c_str(), O_RDONLY | O_CLOEXEC);
    int32_t ufs_fd = UFS_open("/data/big.bin", UFS_O_READ);
    if (platform_fd < 0 || ufs_fd < 0) state.SkipWithError("open failed");
    using Clock = std::chrono::steady_clock;
    Clock::duration ufs_time{};
    Clock::duration pread_time{};
    size_t next = 0;
    for (auto _ : state) {
        const size_t first = next;
        auto start = Clock::now();
        for (size_t i = 0; i < kReadsPerPass; ++i) {
            UFS_pread(ufs_fd, buffer.data(), static_cast<uint32_t>(kPiece),
                      at[(first + i) % at.size()]);
        }
        auto middle = Clock::now();
        for (size_t i = 0; i < kReadsPerPass; ++i) {
            if (pread(platform_fd, buffer.data(), kPiece, at[(first + i) % at.size()]) < 0) abort();
        }
        auto end = Clock::now();
        ufs_time += middle - start;
        pread_time += end - middle;
        next = (first + kReadsPerPass) % at.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["ufs_over_pread"] =
        pread_time.count() > 0
            ? static_cast<double>(ufs_time.count()) / static_cast<double>(pread_time.count())
            : 0.0;
    UFS_close(ufs_fd);
    close(platform_fd);
}

BENCHMARK(BM_UfsOverPread)->Args({0, 65536})->Args({1, 65536})->Args({0, 4096})->Args({1, 4096});
BENCHMARK(BM_Sequential_Pread)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Sequential_Ufs)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Random_Pread)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Random_Ufs)->Arg(4096)->Arg(65536);

}  // namespace
