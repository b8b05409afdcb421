// Reads through the block cache against plain pread on the same platform
// file, both over the same offsets in one run. The hit rows read 4 KiB pieces
// from a working set that the cache holds; the miss rows spread them over a
// 64 MiB file with a cache of 16 pages, so nearly every read loads a page
// through the unified file system. Compare each ratio counter
// ("cache_over_pread", 1.0 = as fast as pread).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ufs_data.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_cache_file.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

using Velmarsh::Razurarez::IOCache::Cache;
using Velmarsh::Razurarez::IOCache::CacheFile;
using Velmarsh::Razurarez::IOCache::FileInfo;
using Velmarsh::Razurarez::IOCache::FileOpenCacheFactory;

// Times 4 KiB reads at random offsets through a page cache and through pread. setup() supplies one
// file for the whole process, random_offsets() gives repeatable positions, and OwnCache gives a
// benchmark a fresh cache, so no row inherits pages from another. The argument picks the span of
// the offsets and the size of the cache together, and that pair decides whether reads mostly hit
// or mostly miss. BM_CacheOverPread takes turns between both ways within each iteration and
// reports their ratio, while the other two time one way each.
constexpr int64_t kFileSize = 64ll << 20;
constexpr unsigned long kPageSize = 8192;
constexpr int64_t kHotBytes = 2ll << 20;  // the hit rows' working set
constexpr size_t kPiece = 4096;

// The data is made on the first call and shared from then on. Benchmarks call this before building
// an OwnCache, which names the same file by its path in the unified file system.
BenchUfsData& setup() {
    static BenchUfsData instance("chart.bin", kFileSize);
    return instance;
}

std::vector<int64_t> random_offsets(int64_t span, size_t count) {
    std::mt19937_64 random(42);
    std::vector<int64_t> result(count);
    // The modulus keeps at + 4096 below span, so a read never runs past the end; span must be
    // larger than kPiece. Offsets are not aligned: a piece at 5000 ends at byte 9095 and so
    // touches two 8192-byte pages.
    for (int64_t& at : result)
        at = static_cast<int64_t>(random() % static_cast<uint64_t>(span - kPiece));
    return result;
}

// A cache of its own over the unified file system, with `pages` pages.
struct OwnCache {
    // The order of these members matters. They are destroyed in reverse, so the file goes before
    // the cache it refers to, and the cache before the memory it was given.
    std::vector<unsigned char> memory;
    std::unique_ptr<Cache> cache;
    std::unique_ptr<CacheFile> file;

    explicit OwnCache(unsigned long pages) : memory(pages * kPageSize) {
        cache = std::make_unique<Cache>(memory.data(), kPageSize, pages, 4,
                                        &FileOpenCacheFactory::GetFile);
        FileInfo info;
        info.path = "/data/chart.bin";
        info.fileId = 1;
        file = std::make_unique<CacheFile>(info, *cache);
    }
};

// The position is state of the CacheFile, so each read needs its own Seek first. A short read
// counts as a failure.
bool cache_read(CacheFile& file, std::vector<char>& buffer, int64_t at) {
    file.Seek(at, KLD::FileSystem::IFile::kSeekStart);
    return file.Read(buffer.data(), static_cast<long long>(buffer.size())) ==
           static_cast<long long>(buffer.size());
}

// pread takes the offset directly and leaves the descriptor's position alone. An error returns -1,
// which fails the comparison just as a short read does.
bool plain_read(int fd, std::vector<char>& buffer, int64_t at) {
    return pread(fd, buffer.data(), buffer.size(), at) == static_cast<ssize_t>(buffer.size());
}

// Both ways over the same offsets in one run; argument 0: hits, 1: misses.
void BM_CacheOverPread(benchmark::State& state) {
    setup();
    const bool misses = state.range(0) != 0;
    // The hot 2 MiB fill 256 pages, so the hit row gets 272 and has 16 to spare. The miss row has
    // 16 pages for a file of 8192.
    OwnCache own(misses ? 16 : static_cast<unsigned long>(kHotBytes / kPageSize) + 16);
    const std::vector<int64_t> at = random_offsets(misses ? kFileSize : kHotBytes, 1 << 14);
    std::vector<char> buffer(kPiece);
    const int fd = open(setup().file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) state.SkipWithError("open failed");
    // Reads the hot range once from end to end, 512 pieces, so that its pages are loaded before
    // timing starts.
    if (!misses) {
        for (int64_t offset = 0; offset + static_cast<int64_t>(kPiece) <= kHotBytes;
             offset += kPiece) {
            cache_read(*own.file, buffer, offset);
        }
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration cache_time{};
    Clock::duration pread_time{};
    constexpr size_t kReadsPerPass = 256;
    size_t next = 0;
    // Each iteration reads one batch of 256 offsets through the cache and then the same batch with
    // pread, so a change in the machine's speed during the run falls on both sums.
    for (auto _ : state) {
        const size_t first = next;
        const auto start = Clock::now();
        for (size_t i = 0; i < kReadsPerPass; ++i) {
            if (!cache_read(*own.file, buffer, at[(first + i) % at.size()]))
                state.SkipWithError("cache read");
        }
        const auto middle = Clock::now();
        for (size_t i = 0; i < kReadsPerPass; ++i) {
            if (!plain_read(fd, buffer, at[(first + i) % at.size()])) state.SkipWithError("pread");
        }
        const auto end = Clock::now();
        cache_time += middle - start;
        pread_time += end - middle;
        // 16384 offsets are exactly 64 batches, so next returns to 0 without splitting a batch.
        next = (first + kReadsPerPass) % at.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    // A ratio of total times, so the clock's unit cancels out: 30 ms against 20 ms gives 1.5. With
    // no pread time the counter is 0 instead of a division by zero.
    state.counters["cache_over_pread"] =
        pread_time.count() > 0
            ? static_cast<double>(cache_time.count()) / static_cast<double>(pread_time.count())
            : 0.0;
    Velmarsh::Razurarez::IOCache::CacheStats stats;
    own.cache->GetStatus(stats);
    // Nothing resets the statistics after the warm-up, so its lookups count in the hit rate too.
    const double lookups = static_cast<double>(stats.hits) + static_cast<double>(stats.misses);
    state.counters["hit_rate"] = lookups > 0 ? static_cast<double>(stats.hits) / lookups : 0.0;
    close(fd);
}

// Single rows for the absolute numbers; argument as above.
void BM_CacheRead(benchmark::State& state) {
    setup();
    const bool misses = state.range(0) != 0;
    // There is no warm-up here, so in the hit row the first read of a hot page loads it inside the
    // timed loop.
    OwnCache own(misses ? 16 : static_cast<unsigned long>(kHotBytes / kPageSize) + 16);
    const std::vector<int64_t> at = random_offsets(misses ? kFileSize : kHotBytes, 1 << 14);
    std::vector<char> buffer(kPiece);
    size_t next = 0;
    for (auto _ : state) {
        if (!cache_read(*own.file, buffer, at[next])) state.SkipWithError("cache read");
        next = next + 1 == at.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kPiece));
}

void BM_Pread(benchmark::State& state) {
    setup();
    const bool spread = state.range(0) != 0;
    // The seed is fixed, so these are the same offsets that BM_CacheRead uses for the same
    // argument.
    const std::vector<int64_t> at = random_offsets(spread ? kFileSize : kHotBytes, 1 << 14);
    std::vector<char> buffer(kPiece);
    const int fd = open(setup().file.c_str(), O_RDONLY | O_CLOEXEC);
    size_t next = 0;
    for (auto _ : state) {
        if (!plain_read(fd, buffer, at[next])) state.SkipWithError("pread");
        next = next + 1 == at.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(buffer.data());
    }
    // One piece is read per iteration, so the bytes are iterations times 4096.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kPiece));
    close(fd);
}

BENCHMARK(BM_CacheOverPread)->Arg(0)->Arg(1);
BENCHMARK(BM_CacheRead)->Arg(0)->Arg(1);
BENCHMARK(BM_Pread)->Arg(0)->Arg(1);

}  // namespace
