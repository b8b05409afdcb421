// Reads through the chart read cache against plain pread on the same file,
// both over the same offsets in one run, with the registry's geometry (an
// 8,421,376-byte buffer of 4096-byte lines). Rows:
//   0 random 4-byte values in a 4 MiB working set the cache holds (hits);
//   1 random 4-byte values over a 32 MiB file (mostly misses);
//   2 sequential 4-byte values through the whole file;
//   3 sequential 4 KiB blocks through the whole file.
// Compare the ratio counter "cache_over_pread" (1.0 = as fast as pread).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"

namespace {

constexpr uint32_t kFileSize = 32u << 20;
constexpr uint32_t kHotBytes = 4u << 20;
constexpr uint32_t kBlock = 4096;

struct BenchFile {
    std::filesystem::path path;
    BenchFile() {
        path = std::filesystem::temp_directory_path() /
               ("chart_cache_bench_" + std::to_string(getpid()) + ".qz3");
        std::vector<char> bytes(kFileSize);
        for (uint32_t i = 0; i < kFileSize; ++i) {
            bytes[i] = static_cast<char>((i * 131u) ^ (i >> 11));
        }
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~BenchFile() { std::filesystem::remove(path); }
};

const BenchFile& File() {
    static BenchFile file;
    return file;
}

struct Cache {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(0x808000);
    ChartCache_tag* cache = nullptr;
    int id = -1;
    Cache() {
        const CacheInit_tag init{buffer.data(), static_cast<uint32_t>(buffer.size()), 4096};
        init_cache(&cache, &init);
        id = add_chart(cache, File().path.c_str());
    }
    ~Cache() { uninit_cache(&cache); }
};

// Random offsets for modes 0 and 1; the sequential modes walk the file.
std::vector<uint32_t> RandomOffsets(int mode, size_t count) {
    std::vector<uint32_t> at(count);
    std::mt19937 random(42);
    const uint32_t span = mode == 0 ? kHotBytes : kFileSize;
    for (uint32_t& offset : at) {
        offset = random() % (span - 8);
    }
    return at;
}

uint32_t OffsetAt(int mode, const std::vector<uint32_t>& random, size_t index) {
    if (mode <= 1) {
        return random[index % random.size()];
    }
    const uint64_t step = mode == 3 ? kBlock : 4;
    return static_cast<uint32_t>((index * step) % (kFileSize - step + 1));
}

void BM_ChartCacheOverPread(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    Cache own;
    const int fd = open(File().path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || own.id < 0) {
        state.SkipWithError("open failed");
        return;
    }
    const std::vector<uint32_t> at = RandomOffsets(mode, 1 << 16);
    const size_t piece = mode == 3 ? kBlock : 4;
    std::vector<uint8_t> buffer(kBlock);
    lock_all_cache(own.cache);
    if (mode == 0) {
        for (uint32_t offset = 0; offset < kHotBytes; offset += 4096) {
            ReadPosition_tag pos{static_cast<uint32_t>(own.id), offset};
            read_byte(own.cache, &pos);
        }
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration cacheTime{};
    Clock::duration preadTime{};
    constexpr size_t kReadsPerPass = 512;
    size_t next = 0;
    uint32_t sink = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (size_t i = 0; i < kReadsPerPass; ++i) {
            ReadPosition_tag pos{static_cast<uint32_t>(own.id), OffsetAt(mode, at, next + i)};
            if (piece == 4) {
                sink += read_long(own.cache, &pos);
            } else {
                read_block(own.cache, &pos, buffer.data(), kBlock);
            }
        }
        const auto middle = Clock::now();
        for (size_t i = 0; i < kReadsPerPass; ++i) {
            if (pread(fd, buffer.data(), piece, OffsetAt(mode, at, next + i)) !=
                static_cast<ssize_t>(piece)) {
                state.SkipWithError("pread");
            }
            sink += buffer[0];
        }
        const auto end = Clock::now();
        cacheTime += middle - start;
        preadTime += end - middle;
        next += kReadsPerPass;
        benchmark::DoNotOptimize(sink);
        benchmark::DoNotOptimize(buffer.data());
    }
    unlock_all_cache();
    close(fd);
    state.counters["cache_over_pread"] =
        preadTime.count() > 0
            ? static_cast<double>(cacheTime.count()) / static_cast<double>(preadTime.count())
            : 0.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kReadsPerPass * piece * 2));
}

BENCHMARK(BM_ChartCacheOverPread)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
