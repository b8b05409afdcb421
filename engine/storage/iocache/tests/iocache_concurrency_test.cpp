// Several reader threads on one block cache: shared pinned pages, eviction
// under pressure, statistics and update holds from other threads.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/os/tsk.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_cache_resource.h"
#include "engine/storage/iocache/tests/iocache_fake_files.h"

namespace iocache_test {
namespace {

using Velmarsh::Razurarez::IOCache::Cache;
using Velmarsh::Razurarez::IOCache::CacheStats;
using Velmarsh::Razurarez::IOCache::FileCacheResource;

// Runs several reader threads against one shared cache over in-memory files and counts reads whose
// length or bytes differ from the known contents. Each reader has its own file resources,
// positions and random generator, so the cache and its pages are what they contend for. The
// mismatch count is atomic and is checked after the readers are joined. In two tests a background
// thread works on the same cache until a flag stops it, and that flag is set only once the readers
// have finished.
constexpr int kReaders = 6;

// The cache works in memory_, so memory_ is declared before cache_ and is therefore destroyed
// after it.
class CacheConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        for (int i = 0; i < 3; ++i) {
            paths_.push_back("/d/f" + std::to_string(i));
            // Each file is 16 full pages and a 100-byte tail, 131172 bytes. Neighbouring seeds
            // shift every byte by 13, so a page taken from the wrong file at the same index shows
            // up as a mismatch.
            contents_.push_back(Pattern(16 * kPage + 100, 50 + i));
            disk_->Put(paths_.back(), contents_.back());
        }
    }

    // Call it once per test, before any reader starts: assign() rewrites the memory that an
    // existing cache would still be using.
    void Make(unsigned long maxPages, unsigned long maxFiles) {
        memory_.assign(kPage * maxPages + 1, 0);
        cache_ =
            std::make_unique<Cache>(memory_.data(), kPage, maxPages, maxFiles, OpenerOf(disk_));
    }

    // Random reads of every file by one thread, each checked against the
    // content; the number of mismatches.
    int ReadRandomly(unsigned seed, int rounds, long long maxOffset) {
        // A fixed seed per thread makes the offsets and lengths repeatable, though not the
        // interleaving of the threads.
        std::mt19937 random(seed);
        std::vector<std::unique_ptr<FileCacheResource>> files;
        for (size_t i = 0; i < paths_.size(); ++i) {
            files.push_back(
                std::make_unique<FileCacheResource>(Describe(paths_[i].c_str(), 10 + i), *cache_));
        }
        int wrong = 0;
        std::string buffer;
        for (int round = 0; round < rounds; ++round) {
            const size_t which = random() % files.size();
            const long long size = static_cast<long long>(contents_[which].size());
            // The offset stays below the file size, so at least one byte is due. From offset
            // 131171 a read of 100 bytes must return 1.
            const long long offset =
                static_cast<long long>(random() % static_cast<unsigned>(std::min(size, maxOffset)));
            const long long n = 1 + static_cast<long long>(random() % (2 * kPage));
            buffer.assign(static_cast<size_t>(n), '\0');
            files[which]->SetPosition(offset);
            const long long done = cache_->Read(*files[which], buffer.data(), n);
            // The length is compared first, so a negative result counts as wrong before it could
            // be cast to a huge size for compare().
            if (done != std::min(n, size - offset) ||
                contents_[which].compare(static_cast<size_t>(offset), static_cast<size_t>(done),
                                         buffer, 0, static_cast<size_t>(done)) != 0) {
                ++wrong;
            }
        }
        return wrong;
    }

    std::shared_ptr<FakeDisk> disk_ = std::make_shared<FakeDisk>();
    std::vector<std::string> paths_;
    std::vector<std::string> contents_;
    std::vector<unsigned char> memory_;
    std::unique_ptr<Cache> cache_;
};

// Starts lie in pages 0 and 1, but a read of up to 16384 bytes can end in page 3. The three files
// thus need at most twelve distinct pages, well within the 64.
TEST_F(CacheConcurrencyTest, ReadersShareHotPinnedPages) {
    Make(64, 4);
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    // Every reader stays within the first two pages of each file, so they
    // keep finding pages that the others hold pinned.
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&, i] { wrong += ReadRandomly(100 + i, 1500, 2 * kPage); });
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    CacheStats stats;
    cache_->GetStatus(stats);
    EXPECT_GT(stats.hits, 0u);
    EXPECT_LE(stats.pagesCarved, 64u);
}

TEST_F(CacheConcurrencyTest, ReadersUnderEvictionPressureWithStatistics) {
    // Fewer pages than readers pin at once, fewer entries than files.
    Make(8, 2);
    std::atomic<int> wrong{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        // The limit of 1 << 30 exceeds the file size, so reads start anywhere in a file.
        readers.emplace_back([&, i] { wrong += ReadRandomly(200 + i, 800, 1 << 30); });
    }
    std::thread statistics([&] {
        CacheStats stats;
        while (!done.load()) {
            cache_->GetStatus(stats);
            // Counters are reset while reads are running, so this test checks only the data and
            // not the statistics.
            cache_->ResetCacheStats();
            std::this_thread::yield();
        }
    });
    for (std::thread& reader : readers) reader.join();
    done = true;
    statistics.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(CacheConcurrencyTest, UpdateHoldsWhileOthersRead) {
    Make(16, 3);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&, i] {
            std::mt19937 random(300 + i);
            std::string buffer(100, '\0');
            for (int round = 0; round < 400; ++round) {
                try {
                    FileCacheResource file(Describe(paths_[0].c_str(), 10), *cache_);
                    for (int read = 0; read < 5; ++read) {
                        // The highest start is 131071, which leaves 101 bytes in the file, so a
                        // read that is not refused must return all 100.
                        const long long offset = static_cast<long long>(random() % (16 * kPage));
                        file.SetPosition(offset);
                        if (cache_->Read(file, buffer.data(), 100) != 100 ||
                            contents_[0].compare(static_cast<size_t>(offset), 100, buffer) != 0) {
                            ++wrong;
                        }
                    }
                } catch (const std::runtime_error&) {
                    // Refused or cut off by a hold: expected while it lasts.
                }
            }
        });
    }
    std::thread holder([&] {
        // The flag is tested only between passes, so each hold is released before the thread ends.
        while (!done.load()) {
            cache_->AddFileUpdateHold(paths_[0].c_str());
            std::this_thread::yield();
            cache_->ReleaseFileUpdateHold(paths_[0].c_str());
            cache_->RemoveResourcesForPathPrefix("/d/");
            std::this_thread::yield();
        }
    });
    for (std::thread& reader : readers) reader.join();
    done = true;
    holder.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace iocache_test
