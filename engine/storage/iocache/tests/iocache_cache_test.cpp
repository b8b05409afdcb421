// The block cache on an in-memory disk: page index, open-file pool, loaders,
// update holds and failures.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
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

using Velmarsh::Razurarez::IOCache::BlockLoader;
using Velmarsh::Razurarez::IOCache::Cache;
using Velmarsh::Razurarez::IOCache::CacheStats;
using Velmarsh::Razurarez::IOCache::FileCacheResource;
using Velmarsh::Razurarez::IOCache::PageData;

// The failure text of fn, or "" when it does not throw.
template <typename Fn>
std::string FailureOf(Fn&& fn) {
    // Only std::exception is caught; anything else leaves the helper and fails the test.
    try {
        fn();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// Each test calls Make first, because the numbers of pages and file entries decide what gets
// evicted or closed. The counters from Stats and the open and close counts of the fake disk then
// show which path a read took, which the returned bytes alone can't tell.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override { TSK_pwrp(); }

    // A cache over the fake disk with maxPages pages and maxFiles entries.
    void Make(unsigned long maxPages, unsigned long maxFiles) {
        // The extra byte keeps the vector non-empty for a cache of no pages, where data() could
        // otherwise be null.
        memory_.assign(kPage * maxPages + 1, 0);
        cache_ =
            std::make_unique<Cache>(memory_.data(), kPage, maxPages, maxFiles, OpenerOf(disk_));
    }

    CacheStats Stats() {
        CacheStats stats;
        cache_->GetStatus(stats);
        return stats;
    }

    // n bytes at offset through the page index.
    std::string ReadAt(FileCacheResource& resource, long long offset, long long n) {
        // The position is set before each read, so reads made through this helper don't depend on
        // one another's position. The result is cut to the bytes delivered, and failures of the
        // cache pass through as exceptions.
        std::string out(static_cast<size_t>(n), '\0');
        resource.SetPosition(offset);
        const long long done = cache_->Read(resource, out.data(), n);
        out.resize(static_cast<size_t>(std::max(done, 0ll)));
        return out;
    }

    // The cache works in memory_ through a raw pointer, so cache_ stays last here in order to be
    // destroyed first.
    std::shared_ptr<FakeDisk> disk_ = std::make_shared<FakeDisk>();
    std::vector<unsigned char> memory_;
    std::unique_ptr<Cache> cache_;
};

TEST_F(CacheTest, Read_FileIdZeroReadsDirectAndLeavesIndexAlone) {
    Make(4, 2);
    const std::string content = Pattern(3 * kPage, 1);
    disk_->Put("/d/a", content);
    FileCacheResource resource(Describe("/d/a", 0), *cache_);
    EXPECT_EQ(resource.GetSize(), static_cast<long long>(content.size()));
    // The 9000 bytes from offset 100 cross the page border at 8192, yet no page is carved and
    // neither a hit nor a miss is counted.
    EXPECT_EQ(ReadAt(resource, 100, 9000), content.substr(100, 9000));
    EXPECT_EQ(resource.GetPosition(), 9100);
    EXPECT_FALSE(resource.HasCurrentPage());
    const CacheStats stats = Stats();
    EXPECT_EQ(stats.pagesCarved, 0u);
    EXPECT_EQ(stats.hits, 0u);
    EXPECT_EQ(stats.misses, 0u);
}

TEST_F(CacheTest, Read_PositionOutsideFileFailsAndEmptyRequestReturnsZero) {
    Make(4, 2);
    disk_->Put("/d/a", Pattern(1000, 2));
    FileCacheResource resource(Describe("/d/a", 5), *cache_);
    char byte = 0;
    // In a file of 1000 bytes the last valid position is 999, so 1000 is refused even for a single
    // byte.
    resource.SetPosition(1000);
    EXPECT_EQ(FailureOf([&] { cache_->Read(resource, &byte, 1); }),
              "Cache::Read - File offset should be within [0, fileSize)");
    resource.SetPosition(-1);
    EXPECT_THROW(cache_->Read(resource, &byte, 1), std::invalid_argument);
    resource.SetPosition(10);
    EXPECT_EQ(cache_->Read(resource, &byte, 0), 0);
    EXPECT_EQ(resource.GetPosition(), 10);
}

// The read takes 50 bytes from page 0 and 50 from page 1. A resource has one current page, so
// moving on to page 1 replaces page 0 as the pinned one.
TEST_F(CacheTest, Read_StraddlingTwoPagesKeepsTheSecondPinned) {
    Make(4, 2);
    const std::string content = Pattern(3 * kPage, 3);
    disk_->Put("/d/a", content);
    FileCacheResource resource(Describe("/d/a", 9, 4), *cache_);
    EXPECT_EQ(ReadAt(resource, kPage - 50, 100), content.substr(kPage - 50, 100));
    EXPECT_TRUE(resource.HasCurrentPage());
    EXPECT_EQ(resource.GetCurrentPageKey(), Cache::PageKey(9, 4, 1));
    // The layout of the key is spelled out: the file id from bit 32 up, the second number from bit
    // 24, the page number in the low 24 bits. Changing it would change which pages count as the
    // same.
    EXPECT_EQ(resource.GetCurrentPageKey(), (9ull << 32) | (4ull << 24) | 1ull);
    EXPECT_EQ(Stats().misses, 2u);
}

TEST_F(CacheTest, Read_SamePageTwiceUsesTheCurrentPageWithoutLookup) {
    Make(4, 2);
    const std::string content = Pattern(2 * kPage, 4);
    disk_->Put("/d/a", content);
    FileCacheResource resource(Describe("/d/a", 9), *cache_);
    EXPECT_EQ(ReadAt(resource, 0, 10), content.substr(0, 10));
    // Offset 20 lies in the page that is already pinned, so neither counter moves. A count of hits
    // therefore means lookups that succeeded, not reads served from memory.
    EXPECT_EQ(ReadAt(resource, 20, 10), content.substr(20, 10));
    CacheStats stats = Stats();
    EXPECT_EQ(stats.misses, 1u);
    EXPECT_EQ(stats.hits, 0u);

    // Another reader of the page finds it in the index.
    FileCacheResource other(Describe("/d/a", 9), *cache_);
    EXPECT_EQ(ReadAt(other, 5, 10), content.substr(5, 10));
    stats = Stats();
    EXPECT_EQ(stats.hits, 1u);
    EXPECT_EQ(stats.pagesCarved, 1u);
}

TEST_F(CacheTest, Read_LastShortPageAndWholeFile) {
    Make(4, 2);
    const std::string content = Pattern(2 * kPage + 123, 5);
    disk_->Put("/d/a", content);
    FileCacheResource resource(Describe("/d/a", 9), *cache_);
    // A request past the end is cut to the size.
    EXPECT_EQ(ReadAt(resource, 0, 1 << 20), content);
    EXPECT_EQ(resource.GetPosition(), static_cast<long long>(content.size()));
}

// There are two pages for three readers: first pins page 0 and second pins page 1, which leaves
// nothing to evict for third. Its read, which runs from page 2 into page 3, must still succeed,
// and it ends without a current page.
TEST_F(CacheTest, Read_FallsBackToDirectReadWhenEveryPageIsPinned) {
    Make(2, 3);
    const std::string content = Pattern(4 * kPage, 6);
    disk_->Put("/d/a", content);
    FileCacheResource first(Describe("/d/a", 9), *cache_);
    FileCacheResource second(Describe("/d/a", 9), *cache_);
    FileCacheResource third(Describe("/d/a", 9), *cache_);
    ReadAt(first, 0, 1);
    ReadAt(second, kPage, 1);
    EXPECT_EQ(ReadAt(third, 2 * kPage + 7, kPage), content.substr(2 * kPage + 7, kPage));
    EXPECT_FALSE(third.HasCurrentPage());
    EXPECT_EQ(Stats().pagesCarved, 2u);

    // Once a pin is dropped, its page is the one evicted.
    first.Close();
    EXPECT_EQ(ReadAt(third, 3 * kPage, 10), content.substr(3 * kPage, 10));
    EXPECT_TRUE(third.HasCurrentPage());
    // Page 1 stayed pinned through the eviction, so second must still see its own bytes and not
    // those of page 3.
    EXPECT_EQ(ReadAt(second, kPage + 1, 10), content.substr(kPage + 1, 10));
}

TEST_F(CacheTest, Read_CacheWithoutPagesReadsDirect) {
    Make(0, 1);
    const std::string content = Pattern(kPage, 7);
    disk_->Put("/d/a", content);
    FileCacheResource resource(Describe("/d/a", 9), *cache_);
    EXPECT_EQ(ReadAt(resource, 10, 20), content.substr(10, 20));
    // With no pages the index is not even consulted: a cached file id gives no miss.
    EXPECT_EQ(Stats().misses, 0u);
}

TEST_F(CacheTest, Open_CallerLoaderBlockSizeMustBeAPositiveMultipleOfThePage) {
    Make(4, 2);
    disk_->Put("/d/a", Pattern(kPage, 8));
    struct Case {
        unsigned int blockSize;
        bool opens;
        unsigned long long pagesPerBlock;
    };
    // With pages of 8192 bytes, 12288 is one and a half pages and 4096 is half a page, so neither
    // fills whole pages. 16384 gives two pages per block. Zero is a multiple in arithmetic but has
    // to be refused on its own, as it would give blocks without pages.
    const Case kCases[] = {
        {12288, false, 0}, {16384, true, 2}, {8192, true, 1}, {0, false, 0}, {4096, false, 0}};
    for (const Case& c : kCases) {
        FileInfo info = Describe("/d/a", 9);
        info.blockLoader = [](IFile&, unsigned int, std::vector<unsigned char>&, unsigned int,
                              const std::vector<unsigned char*>&) {};
        info.fileBlockSize = c.blockSize;
        // The size comes from this field, which is why no file has to be opened to measure it.
        info.uncompressedSize = 4 * kPage;
        if (c.opens) {
            FileCacheResource resource(info, *cache_);
            EXPECT_EQ(resource.GetPagesPerBlock(), c.pagesPerBlock);
            EXPECT_EQ(resource.GetSize(), static_cast<long long>(4 * kPage));
        } else {
            EXPECT_EQ(FailureOf([&] { FileCacheResource resource(info, *cache_); }),
                      "Cache::OpenFileResource - file block size should be a multiple of cache "
                      "block size, /d/a")
                << c.blockSize;
        }
    }
    // Opening with a loader does not open the file.
    EXPECT_EQ(disk_->Opens("/d/a"), 0);
}

TEST_F(CacheTest, Open_SizeLimitAppliesToCachedFilesOnly) {
    Make(4, 2);
    disk_->Put("/d/big", "x");
    // 8192 << 24 is 137438953472, the limit named in the text, and a size equal to it is already
    // refused. The limit fits the page key, whose page number has 24 bits. File id 0 uses no key,
    // so the same size is accepted below.
    disk_->At("/d/big").reportedSize = static_cast<long long>(kPage) << 24;
    EXPECT_EQ(FailureOf([&] { FileCacheResource resource(Describe("/d/big", 9), *cache_); }),
              "Cache::ValidateAndAddResource - /d/big exceeds maximum cache file open size of "
              "137438953472");
    FileCacheResource uncached(Describe("/d/big", 0), *cache_);
    EXPECT_EQ(uncached.GetSize(), static_cast<long long>(kPage) << 24);
}

TEST_F(CacheTest, Open_FailedOpenDoesNotKeepThePoolOrItsSize) {
    // The single entry is what makes the check work: opening another file has to take the entry
    // that the failed open left idle.
    Make(4, 1);
    disk_->Put("/d/big", Pattern(100, 9));
    disk_->Put("/d/other", Pattern(100, 9));
    disk_->At("/d/big").reportedSize = static_cast<long long>(kPage) << 24;
    EXPECT_THROW(FileCacheResource(Describe("/d/big", 9), *cache_), std::runtime_error);
    // Its idle file is closed for another file; the pool goes with it unless
    // the failed open left its count behind.
    FileCacheResource other(Describe("/d/other", 10), *cache_);
    // One close shows that the failed open had left its file open and idle, and that it was closed
    // only now to make room.
    EXPECT_EQ(disk_->Closes("/d/big"), 1);
    // The file shrinks: a pool kept by the failed open would still answer the
    // old size and refuse the file again.
    disk_->At("/d/big").reportedSize = -1;
    FileCacheResource resource(Describe("/d/big", 9), *cache_);
    EXPECT_EQ(resource.GetSize(), 100);
    EXPECT_EQ(disk_->Opens("/d/big"), 2);
}

TEST_F(CacheTest, Open_FailuresReportTheirTexts) {
    // There are two entries and three failing opens. If each failure kept its entry, none would be
    // left for the good file at the end.
    Make(4, 2);
    disk_->Put("/d/noseek", "abc");
    disk_->At("/d/noseek").failSeekEnd = true;
    disk_->Put("/d/notell", "abc");
    disk_->At("/d/notell").failTell = true;
    struct Case {
        const char* path;
        const char* text;
    };
    const Case kCases[] = {
        {"/d/missing", "Cache::EnsureOpen - unable to open /d/missing"},
        {"/d/noseek", "Cache::SetFileEntryFileSize - /d/noseek unable to seek() to get size"},
        {"/d/notell", "Cache::SetFileEntryFileSize - /d/notell unable to tell() to get size"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(FailureOf([&] { FileCacheResource resource(Describe(c.path, 3), *cache_); }),
                  c.text);
    }
    // The failed entries were closed and made available again.
    disk_->Put("/d/a", "abc");
    FileCacheResource resource(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(ReadAt(resource, 0, 3), "abc");
    EXPECT_EQ(disk_->Closes("/d/noseek"), 1);
}

// The key joins the image path, the index and the name with underscores, so sub-files of one image
// get separate entries. The image was not put on the disk: with a loader the open succeeds without
// touching it.
TEST_F(CacheTest, Open_ImageFileKeyJoinsImagePathIndexAndName) {
    Make(4, 2);
    FileInfo info = Describe("0:MAP.RGN", 0);
    info.type = FileInfo::kImageFile;
    info.imagePath = "/maps/a.img";
    info.imageIndex = 3;
    info.blockLoader = [](IFile&, unsigned int, std::vector<unsigned char>&, unsigned int,
                          const std::vector<unsigned char*>&) {};
    info.fileBlockSize = kPage;
    FileCacheResource resource(info, *cache_);
    EXPECT_STREQ(resource.GetKey().cString(), "/maps/a.img_3_0:MAP.RGN");
}

TEST_F(CacheTest, Open_AlreadyLinkedResourceIsRefused) {
    Make(4, 2);
    disk_->Put("/d/a", "abc");
    FileCacheResource resource(Describe("/d/a", 3), *cache_);
    // The constructor has already opened and linked the resource, so this direct call is the
    // second open. It must throw before it changes the link.
    EXPECT_EQ(FailureOf([&] { cache_->OpenFileResource(resource); }),
              "Cache::OpenFileResource - attempt to open already linked file cache resource /d/a");
}

TEST_F(CacheTest, Files_IdleFileIsReusedAndSizeMeasuredOncePerKey) {
    Make(4, 2);
    const std::string content = Pattern(2 * kPage, 10);
    disk_->Put("/d/a", content);
    {
        FileCacheResource first(Describe("/d/a", 0), *cache_);
        FileCacheResource second(Describe("/d/a", 0), *cache_);
        EXPECT_EQ(ReadAt(first, 0, 10), content.substr(0, 10));
        EXPECT_EQ(ReadAt(second, 10, 10), content.substr(10, 10));
    }
    // Reads that follow one another share one open file, and so does the measuring of the size.
    // After both resources are gone the file stays open and idle, hence no close.
    EXPECT_EQ(disk_->Opens("/d/a"), 1);
    EXPECT_EQ(disk_->Closes("/d/a"), 0);
}

TEST_F(CacheTest, Files_NewFileClosesTheLeastRecentlyReleasedOne) {
    Make(4, 2);
    for (const char* path : {"/d/a", "/d/b", "/d/c"}) disk_->Put(path, Pattern(100, 11));
    FileCacheResource a(Describe("/d/a", 0), *cache_);
    FileCacheResource b(Describe("/d/b", 0), *cache_);
    // The order of these two reads decides the outcome: the entry of a is released before that of
    // b, so c takes the one of a.
    ReadAt(a, 0, 10);
    ReadAt(b, 0, 10);
    FileCacheResource c(Describe("/d/c", 0), *cache_);
    ReadAt(c, 0, 10);
    EXPECT_EQ(disk_->Closes("/d/a"), 1);
    EXPECT_EQ(disk_->Closes("/d/b"), 0);
    // a opens its file again for its next read.
    ReadAt(a, 0, 10);
    EXPECT_EQ(disk_->Opens("/d/a"), 2);
}

TEST_F(CacheTest, Files_ClosedResourceFailsAndItsSizeLivesWithItsIdleFile) {
    // With a single entry, whether /d/a is still open depends only on whether another file was
    // opened since.
    Make(4, 1);
    disk_->Put("/d/a", "abcdef");
    disk_->Put("/d/b", "xyz");
    FileCacheResource resource(Describe("/d/a", 3), *cache_);
    ReadAt(resource, 0, 2);
    resource.Close();
    EXPECT_FALSE(resource.IsOpen());
    EXPECT_FALSE(resource.HasCurrentPage());
    EXPECT_EQ(FailureOf([&] { resource.ThrowIfNotOpen(); }), "File /d/a is not open");
    // A second close must do nothing: it neither throws nor gives the entry back twice.
    resource.Close();
    {
        // The idle file keeps the pool and its measured size.
        FileCacheResource again(Describe("/d/a", 3), *cache_);
        EXPECT_EQ(again.GetSize(), 6);
        EXPECT_EQ(disk_->Opens("/d/a"), 1);
    }
    // Taking the only entry for another file closes it and drops the pool:
    // the next open measures again.
    FileCacheResource b(Describe("/d/b", 4), *cache_);
    // The file grows from 6 to 8 bytes while no resource has it open. A size kept from before
    // would still answer 6.
    disk_->Put("/d/a", "abcdefgh");
    FileCacheResource measured(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(measured.GetSize(), 8);
}

TEST_F(CacheTest, Read_DirectReadAtEndFails) {
    Make(4, 2);
    disk_->Put("/d/a", "abc");
    FileCacheResource resource(Describe("/d/a", 0), *cache_);
    char buffer[4];
    // The file is 3 bytes long, so offset 3 is its end. A direct read that gets nothing is a
    // failure here, not a result of 0.
    EXPECT_EQ(FailureOf([&] { cache_->ReadDirect(resource, 3, buffer, 1); }),
              "Cache:SeekThenRead - Unable to read");
    EXPECT_EQ(FailureOf([&] { cache_->ReadDirect(resource, -5, buffer, 1); }),
              "Cache:SeekThenRead - unable able to seek to -5");
    // The failed entries were closed; the next read opens the file again.
    EXPECT_EQ(cache_->ReadDirect(resource, 1, buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "bc");
    // The first open measured the size, and each of the two failures closed the file. The -5 read
    // and the last read therefore had to open it again, which makes three.
    EXPECT_EQ(disk_->Opens("/d/a"), 3);
}

TEST_F(CacheTest, Load_FailedLoaderLeavesIndexAndBuffersUnchanged) {
    Make(4, 2);
    const std::string content = Pattern(2 * kPage, 12);
    disk_->Put("/d/a", content);
    disk_->At("/d/a").failRead = true;
    // Opening succeeds although reads fail, because the size is found by seek and tell. The
    // failure comes with the first page load.
    FileCacheResource resource(Describe("/d/a", 3), *cache_);
    char buffer[10];
    EXPECT_EQ(FailureOf([&] { cache_->Read(resource, buffer, 10); }),
              "Cache:SeekThenRead - Unable to read");
    // The file of a failed read is closed and not kept idle, so the next read starts with a newly
    // opened one.
    EXPECT_EQ(disk_->Closes("/d/a"), 1);
    disk_->At("/d/a").failRead = false;
    resource.SetPosition(0);
    EXPECT_EQ(ReadAt(resource, 0, 10), content.substr(0, 10));
    // The buffer of the failed load went back to the free list.
    EXPECT_EQ(Stats().pagesCarved, 1u);
}

// A caller's loader that expands a block of two pages from the file, each
// byte of the file standing for itself; it counts its calls.
struct DoublingLoader {
    // The counters are shared pointers because the FileInfo holds copies of the callbacks. Each
    // copy must count into the same place that the test looks at.
    std::shared_ptr<std::vector<unsigned int>> hooked =
        std::make_shared<std::vector<unsigned int>>();
    std::shared_ptr<int> loads = std::make_shared<int>(0);

    FileInfo Describe(const char* path, unsigned int fileId, unsigned long long size) const {
        FileInfo info = iocache_test::Describe(path, fileId);
        // The locals let the lambdas capture the counters by value and not this, so the callbacks
        // don't depend on the life of the loader object.
        auto counter = loads;
        auto hooks = hooked;
        info.blockHook = [hooks](unsigned int block) { hooks->push_back(block); };
        info.blockLoader = [counter](IFile& file, unsigned int block,
                                     std::vector<unsigned char>& scratch, unsigned int pageSize,
                                     const std::vector<unsigned char*>& pages) {
            ++*counter;
            // The loader takes the block size from the pages it is handed: two pages of 8192 bytes
            // make 16384, so block 1 starts at byte 16384 of the file.
            const long long blockBytes =
                static_cast<long long>(pageSize) * static_cast<long long>(pages.size());
            scratch.resize(static_cast<size_t>(blockBytes));
            if (file.Seek(block * blockBytes, IFile::kSeekStart) < 0)
                throw std::runtime_error("seek");
            const long long got = file.Read(scratch.data(), blockBytes);
            if (got <= 0) throw std::runtime_error("loader read");
            // Each page gets its own slice of the scratch buffer, since the page buffers are
            // separate pointers and need not lie next to each other.
            for (size_t i = 0; i < pages.size(); ++i) {
                std::memcpy(pages[i], scratch.data() + i * pageSize, pageSize);
            }
        };
        info.fileBlockSize = 2 * kPage;
        info.uncompressedSize = size;
        return info;
    }
};

TEST_F(CacheTest, Load_CallerLoaderFillsEveryPageOfItsBlock) {
    Make(8, 2);
    const std::string content = Pattern(4 * kPage, 13);
    disk_->Put("/d/w.gmp", content);
    DoublingLoader loader;
    FileCacheResource resource(loader.Describe("/d/w.gmp", 7, content.size()), *cache_);
    // The read covers bytes 8187 to 24570, that is pages 0, 1 and 2. Page 0 misses and loads block
    // 0, page 1 is then a hit, and page 2 misses and loads block 1. Page 3 is carved as well,
    // although nobody asked for it.
    EXPECT_EQ(ReadAt(resource, kPage - 5, 2 * kPage), content.substr(kPage - 5, 2 * kPage));
    // Pages 0 and 1 came with one load, pages 2 and 3 with another.
    EXPECT_EQ(*loader.loads, 2);
    EXPECT_EQ(*loader.hooked, (std::vector<unsigned int>{0, 1}));
    const CacheStats stats = Stats();
    EXPECT_EQ(stats.misses, 2u);
    EXPECT_EQ(stats.hits, 1u);
    EXPECT_EQ(stats.pagesCarved, 4u);
}

TEST_F(CacheTest, Load_UncompressedFileReadsDirectBlockByBlock) {
    Make(8, 2);
    const std::string content = Pattern(4 * kPage, 14);
    disk_->Put("/d/w.gmp", content);
    DoublingLoader loader;
    FileCacheResource resource(loader.Describe("/d/w.gmp", 0, content.size()), *cache_);
    std::string out(3 * kPage, '\0');
    // The read starts in the middle of block 0, so that block is loaded whole for its second page
    // alone; block 1 is then used in full.
    EXPECT_EQ(cache_->ReadDirect(resource, kPage, out.data(), 3 * kPage),
              static_cast<long long>(3 * kPage));
    EXPECT_EQ(out, content.substr(kPage, 3 * kPage));
    EXPECT_EQ(*loader.hooked, (std::vector<unsigned int>{0, 1}));
    // At and past the end there is nothing to read.
    EXPECT_EQ(cache_->ReadDirect(resource, 4 * kPage, out.data(), 10), 0);
    EXPECT_EQ(cache_->ReadDirect(resource, 5 * kPage, out.data(), 10), 0);
    EXPECT_EQ(Stats().pagesCarved, 0u);
}

// Two readers load the same page at once. The first loader is held until the second reader has
// loaded, indexed and read the page, so the first must find the page already there when it
// finishes.
TEST_F(CacheTest, Load_SecondLoaderOfAPageAddsNothingTwice) {
    Make(8, 2);
    const std::string content = Pattern(2 * kPage, 15);
    disk_->Put("/d/a", content);
    std::mutex mutex;
    std::condition_variable changed;
    int loading = 0;
    bool firstMayFinish = false;
    FileInfo info = Describe("/d/a", 3);
    info.fileBlockSize = kPage;
    info.uncompressedSize = content.size();
    // This works only if the cache runs loaders without holding a lock that the second reader
    // needs. The waits end after 30 seconds, so a cache that blocks there fails the checks and
    // doesn't hang the test.
    info.blockLoader = [&](IFile& file, unsigned int block, std::vector<unsigned char>&,
                           unsigned int pageSize, const std::vector<unsigned char*>& pages) {
        std::unique_lock<std::mutex> lock(mutex);
        // The count is raised under the mutex, so exactly one call sees 0 and becomes the one that
        // waits.
        const bool first = loading++ == 0;
        changed.notify_all();
        if (first) {
            // Hold the first load until the second reader has loaded too.
            changed.wait_for(lock, std::chrono::seconds(30), [&] { return firstMayFinish; });
        }
        // The mutex guards the test's own state and is dropped before the file access.
        lock.unlock();
        file.Seek(static_cast<long long>(block) * pageSize, IFile::kSeekStart);
        file.Read(pages[0], pageSize);
    };
    FileCacheResource first(info, *cache_);
    FileCacheResource second(info, *cache_);
    std::string firstOut;
    std::thread reader([&] { firstOut = ReadAt(first, 0, 10); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The second reader may start only once the first is inside its loader; otherwise either
        // of them could become the one that waits.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return loading == 1; }));
    }
    EXPECT_EQ(ReadAt(second, 5, 10), content.substr(5, 10));
    {
        std::lock_guard<std::mutex> lock(mutex);
        firstMayFinish = true;
    }
    changed.notify_all();
    // firstOut is written by the other thread, so it may be read only after the join.
    reader.join();
    EXPECT_EQ(firstOut, content.substr(0, 10));
    // Both readers share the page the second one indexed; the first loader's
    // buffer went to the free list and serves the next page.
    EXPECT_EQ(first.GetCurrentPageKey(), second.GetCurrentPageKey());
    // Each load had a buffer of its own, hence two carved. Page 1 then uses the spare one and the
    // count stays at 2.
    EXPECT_EQ(Stats().pagesCarved, 2u);
    EXPECT_EQ(ReadAt(second, kPage, 10), content.substr(kPage, 10));
    EXPECT_EQ(Stats().pagesCarved, 2u);
}

TEST_F(CacheTest, Hold_RefusesOpensAndCutsOffOpenResources) {
    Make(4, 2);
    const std::string content = Pattern(2 * kPage, 16);
    disk_->Put("/d/a", content);
    FileCacheResource open(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(ReadAt(open, 0, 10), content.substr(0, 10));
    cache_->AddFileUpdateHold("/d/a");
    EXPECT_EQ(FailureOf([&] { FileCacheResource resource(Describe("/d/a", 3), *cache_); }),
              "Cache::OpenFileResource - update in progress for, cannot open /d/a");
    // Its pinned current page still serves it; file access fails.
    EXPECT_EQ(ReadAt(open, 10, 10), content.substr(10, 10));
    EXPECT_EQ(FailureOf([&] { ReadAt(open, kPage, 10); }),
              "Cache::GetFile - File marked for update /d/a");
    cache_->ReleaseFileUpdateHold("/d/a");
    // Releasing the hold doesn't bring back a resource that was open during it. Only one opened
    // afterwards can reach the file.
    EXPECT_EQ(FailureOf([&] { ReadAt(open, kPage, 10); }),
              "Cache::GetFile - File marked for update /d/a");
    FileCacheResource reopened(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(ReadAt(reopened, kPage, 10), content.substr(kPage, 10));
}

TEST_F(CacheTest, Hold_ReplacedFileIsReadNewAfterItsReadersClosed) {
    Make(4, 2);
    disk_->Put("/d/a", Pattern(2 * kPage, 17));
    {
        FileCacheResource before(Describe("/d/a", 3), *cache_);
        ReadAt(before, 0, 2 * kPage);
    }
    // The order matters: the file is replaced between hold and release, so no open can succeed on
    // a half-written file.
    cache_->AddFileUpdateHold("/d/a");
    const std::string replaced = Pattern(3 * kPage, 18);
    disk_->Put("/d/a", replaced);
    cache_->ReleaseFileUpdateHold("/d/a");
    FileCacheResource after(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(after.GetSize(), static_cast<long long>(replaced.size()));
    EXPECT_EQ(ReadAt(after, 0, 3 * kPage), replaced);
    // The new reader has the same file id, hence the same page keys as before. No hits means the
    // old pages 0 and 1 could not be found under them.
    EXPECT_EQ(Stats().hits, 0u);
}

TEST_F(CacheTest, Hold_ReplacedFileIsReadNewWhileAnOldReaderPinsItsPage) {
    Make(4, 2);
    const std::string original = Pattern(2 * kPage, 19);
    disk_->Put("/d/a", original);
    FileCacheResource old(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(ReadAt(old, 0, 10), original.substr(0, 10));
    cache_->AddFileUpdateHold("/d/a");
    const std::string replaced = Pattern(kPage + 500, 20);
    disk_->Put("/d/a", replaced);
    cache_->ReleaseFileUpdateHold("/d/a");

    // The new reader neither gets the old size nor the page the old reader
    // still pins.
    FileCacheResource fresh(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(fresh.GetSize(), static_cast<long long>(replaced.size()));
    EXPECT_EQ(ReadAt(fresh, 0, 100), replaced.substr(0, 100));
    // Offset 20 is in page 0, which the old reader still pins, so it goes on seeing the old bytes.
    // Leaving that page would need the file and fail.
    EXPECT_EQ(ReadAt(old, 20, 10), original.substr(20, 10));

    // Once the old reader lets go, the old page leaves and the new one is
    // loaded and shared.
    old.Close();
    FileCacheResource third(Describe("/d/a", 3), *cache_);
    EXPECT_EQ(ReadAt(third, 0, 100), replaced.substr(0, 100));
    EXPECT_EQ(ReadAt(fresh, 200, 100), replaced.substr(200, 100));
}

TEST_F(CacheTest, Hold_LeavesOtherFilesPagesAlone) {
    Make(4, 2);
    disk_->Put("/d/a", Pattern(kPage, 21));
    disk_->Put("/d/b", Pattern(kPage, 22));
    {
        FileCacheResource a(Describe("/d/a", 3), *cache_);
        FileCacheResource b(Describe("/d/b", 4), *cache_);
        ReadAt(a, 0, 1);
        ReadAt(b, 0, 1);
    }
    cache_->AddFileUpdateHold("/d/a");
    cache_->ReleaseFileUpdateHold("/d/a");
    // The counters are cleared so that the one hit checked below can only come from the page of
    // /d/b that outlived its reader and the hold on /d/a.
    cache_->ResetCacheStats();
    FileCacheResource b(Describe("/d/b", 4), *cache_);
    ReadAt(b, 0, 1);
    EXPECT_EQ(Stats().hits, 1u);
}

TEST_F(CacheTest, Prefix_ClosesIdleFilesUnderTheFolderOnly) {
    // Three entries give each file its own, so a close can only come from the prefix call and not
    // from a lack of entries.
    Make(4, 3);
    for (const char* path : {"/d/x/a", "/d/x/b", "/d/y/c"}) disk_->Put(path, Pattern(100, 23));
    {
        FileCacheResource a(Describe("/d/x/a", 0), *cache_);
        ReadAt(a, 0, 1);
    }
    FileCacheResource b(Describe("/d/x/b", 0), *cache_);
    FileCacheResource c(Describe("/d/y/c", 0), *cache_);
    ReadAt(b, 0, 1);
    ReadAt(c, 0, 1);
    cache_->RemoveResourcesForPathPrefix("/d/x/");
    EXPECT_EQ(disk_->Closes("/d/x/a"), 1);
    EXPECT_EQ(disk_->Closes("/d/x/b"), 1);
    EXPECT_EQ(disk_->Closes("/d/y/c"), 0);
    // The open reader goes on, opening its file again.
    EXPECT_EQ(ReadAt(b, 1, 10).size(), 10u);
    EXPECT_EQ(disk_->Opens("/d/x/b"), 2);
    // a's pool went: its next open measures again.
    FileCacheResource a(Describe("/d/x/a", 0), *cache_);
    EXPECT_EQ(disk_->Opens("/d/x/a"), 2);
}

TEST_F(CacheTest, Stats_ResetClearsHitsAndMissesOnly) {
    Make(4, 2);
    disk_->Put("/d/a", Pattern(kPage, 24));
    FileCacheResource a(Describe("/d/a", 3), *cache_);
    FileCacheResource b(Describe("/d/a", 3), *cache_);
    ReadAt(a, 0, 1);
    ReadAt(b, 0, 1);
    cache_->ResetCacheStats();
    const CacheStats stats = Stats();
    EXPECT_EQ(stats.hits, 0u);
    EXPECT_EQ(stats.misses, 0u);
    // The carved count tells how much of the memory is in use, and the reset frees no page, so it
    // stays at 1.
    EXPECT_EQ(stats.pagesCarved, 1u);
}

TEST_F(CacheTest, Destructor_ClosesIdleFiles) {
    Make(4, 2);
    disk_->Put("/d/a", "abc");
    {
        // The resource has to be gone before the cache is destroyed, because it was made on that
        // cache. The disk is held by the test as well, so its counts can still be read afterwards.
        FileCacheResource a(Describe("/d/a", 0), *cache_);
        ReadAt(a, 0, 1);
    }
    cache_.reset();
    EXPECT_EQ(disk_->Closes("/d/a"), 1);
}

}  // namespace
}  // namespace iocache_test
