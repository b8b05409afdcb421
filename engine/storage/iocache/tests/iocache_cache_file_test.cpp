// The cached file's interface over a block cache on an in-memory disk: its
// failures become -1 results with texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/os/tsk.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_cache_file.h"
#include "engine/storage/iocache/tests/iocache_fake_files.h"

namespace iocache_test {
namespace {

using Velmarsh::Razurarez::IOCache::Cache;
using Velmarsh::Razurarez::IOCache::CacheFile;
using Velmarsh::Razurarez::IOCache::CFWriteNotSupported;

// Each test gets a fresh cache of eight pages and three file entries over an in-memory disk. The
// one file is two pages and 10 bytes long, 16394 bytes at 8192 to the page, so its third page is
// short and reads can cross page borders as well as the end.
class CacheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        memory_.assign(kPage * 8, 0);
        cache_ = std::make_unique<Cache>(memory_.data(), kPage, 8, 3, OpenerOf(disk_));
        content_ = Pattern(2 * kPage + 10, 30);
        disk_->Put("/d/a", content_);
    }

    // A failed read comes back as "<-1>", so that it can't be mistaken for a read of zero bytes,
    // which gives "".
    std::string Read(CacheFile& file, long long n) {
        std::string out(static_cast<size_t>(n), '\0');
        const long long done = file.Read(out.data(), n);
        if (done < 0) return "<-1>";
        out.resize(static_cast<size_t>(done));
        return out;
    }

    // Members are destroyed in reverse order: cache_ goes before memory_, whose bytes it was given
    // as a raw pointer. Keep cache_ declared below both.
    std::shared_ptr<FakeDisk> disk_ = std::make_shared<FakeDisk>();
    std::vector<unsigned char> memory_;
    std::unique_ptr<Cache> cache_;
    std::string content_;
};

TEST_F(CacheFileTest, Write_IsNotSupported) {
    CacheFile file(Describe("/d/a", 1), *cache_);
    char buffer[4] = {};
    EXPECT_EQ(file.Write(buffer, 4), -1);
    EXPECT_EQ(file.GetErrorString(), "CacheFile Write Operation Not Supported");
    EXPECT_STREQ(CFWriteNotSupported, "CacheFile Write Operation Not Supported");
    EXPECT_TRUE(file.IsReadable());
    EXPECT_FALSE(file.IsWritable());
}

TEST_F(CacheFileTest, Seek_TargetsFromEachOrigin) {
    CacheFile file(Describe("/d/a", 1), *cache_);
    const long long size = static_cast<long long>(content_.size());
    struct Case {
        long long offset;
        int whence;
        long long expected;
    };
    // Each row starts at position 100 in a file of 16394 bytes. Going back 10 from there gives 90,
    // while an origin of 3, which is none of start, current or end, fails with the same text as a
    // target before the start. A target past the end is accepted: 100 from the end gives 16494.
    const Case kCases[] = {
        {0, 2, size}, {100, 0, 100},      {-10, 1, 90},         {-10, 0, -1},
        {5, 3, -1},   {-size - 1, 2, -1}, {100, 2, size + 100},
    };
    for (const Case& c : kCases) {
        // Seeking to 100 again for each row makes the rows independent and lets the check after a
        // failure show that the position did not move.
        file.Seek(100, KLD::FileSystem::IFile::kSeekStart);
        EXPECT_EQ(file.Seek(c.offset, static_cast<KLD::FileSystem::IFile::SeekType>(c.whence)),
                  c.expected)
            << c.offset << " " << c.whence;
        if (c.expected < 0) {
            EXPECT_EQ(file.GetErrorString(),
                      "CacheFile::Seek - attempt to seek before file start /d/a");
            EXPECT_EQ(file.Tell(), 100);
        } else {
            EXPECT_EQ(file.Tell(), c.expected);
        }
    }
}

// The seek past the end succeeds and the read is what fails. The second half shows that the range
// is half-open: a position equal to the size is refused too.
TEST_F(CacheFileTest, Read_PastTheEndOfACachedFileFails) {
    CacheFile file(Describe("/d/a", 1), *cache_);
    file.Seek(100, KLD::FileSystem::IFile::kSeekEnd);
    EXPECT_EQ(Read(file, 10), "<-1>");
    EXPECT_EQ(file.GetErrorString(), "Cache::Read - File offset should be within [0, fileSize)");
    file.Seek(0, KLD::FileSystem::IFile::kSeekEnd);
    EXPECT_EQ(Read(file, 10), "<-1>");
}

// File id 0 bypasses the page index, so the range check of a cached file does not apply. With 5
// bytes left a request for 10 is cut short; the next one gets nothing from the file and fails with
// the text of the direct read.
TEST_F(CacheFileTest, Read_AtTheEndOfAnUncachedFileFails) {
    CacheFile file(Describe("/d/a", 0), *cache_);
    file.Seek(-5, KLD::FileSystem::IFile::kSeekEnd);
    EXPECT_EQ(Read(file, 10), content_.substr(content_.size() - 5));
    EXPECT_EQ(Read(file, 10), "<-1>");
    EXPECT_EQ(file.GetErrorString(), "Cache:SeekThenRead - Unable to read");
}

// The same position with a loader and a given uncompressed size is no failure: the read returns 0,
// seen here as "" instead of "<-1>".
TEST_F(CacheFileTest, Read_AtTheEndOfAnUncompressedSizeFileReturnsZero) {
    FileInfo info = Describe("/d/a", 0);
    info.fileBlockSize = kPage;
    info.uncompressedSize = content_.size();
    info.blockLoader = [](IFile& file, unsigned int block, std::vector<unsigned char>&,
                          unsigned int pageSize, const std::vector<unsigned char*>& pages) {
        file.Seek(static_cast<long long>(block) * pageSize, IFile::kSeekStart);
        file.Read(pages[0], pageSize);
    };
    CacheFile file(info, *cache_);
    file.Seek(0, KLD::FileSystem::IFile::kSeekEnd);
    EXPECT_EQ(Read(file, 10), "");
}

TEST_F(CacheFileTest, Read_SequentialPiecesMatchTheFile) {
    CacheFile file(Describe("/d/a", 1), *cache_);
    std::string all;
    // Pieces of 333 bytes do not divide the page size, so the 25th piece, from 7992 to 8325,
    // crosses into the second page. Fifty reads are enough, the last one giving 77 bytes; the
    // limit of 100 ends the loop if reads stop making progress.
    for (int i = 0; i < 100 && all.size() < content_.size(); ++i) all += Read(file, 333);
    EXPECT_EQ(all, content_);
    EXPECT_EQ(file.Tell(), static_cast<long long>(content_.size()));
}

TEST_F(CacheFileTest, ReadDirect_BypassesTheIndexAndMovesThePosition) {
    CacheFile file(Describe("/d/a", 1), *cache_);
    file.Seek(kPage, KLD::FileSystem::IFile::kSeekStart);
    std::string out(20, '\0');
    EXPECT_EQ(file.ReadDirect(out.data(), 20), 20);
    EXPECT_EQ(out, content_.substr(kPage, 20));
    EXPECT_EQ(file.Tell(), static_cast<long long>(kPage + 20));
    // A read through the index would have counted a miss for this page, which nothing has loaded
    // yet.
    Velmarsh::Razurarez::IOCache::CacheStats stats;
    cache_->GetStatus(stats);
    EXPECT_EQ(stats.misses, 0u);
}

TEST_F(CacheFileTest, Close_LeavesOnlyTellWorking) {
    CacheFile file(Describe("/d/a", 1), *cache_);
    file.Seek(42, KLD::FileSystem::IFile::kSeekStart);
    EXPECT_TRUE(file.Close());
    // Closing a second time also reports success, so callers need not track whether they closed
    // the file already.
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsReadable());
    EXPECT_EQ(Read(file, 1), "<-1>");
    EXPECT_EQ(file.GetErrorString(), "File /d/a is not open");
    EXPECT_EQ(file.Seek(0, KLD::FileSystem::IFile::kSeekStart), -1);
    EXPECT_EQ(file.GetErrorString(), "File /d/a is not open");
    char byte;
    EXPECT_EQ(file.ReadDirect(&byte, 1), -1);
    EXPECT_EQ(file.Tell(), 42);
}

// Both files share the cache and the path, but each keeps its own position: the read of second at
// page 1 leaves first to go on at 100.
TEST_F(CacheFileTest, TwoFilesOfOnePathKeepTheirOwnPositions) {
    CacheFile first(Describe("/d/a", 1), *cache_);
    CacheFile second(Describe("/d/a", 1), *cache_);
    EXPECT_EQ(Read(first, 100), content_.substr(0, 100));
    second.Seek(kPage, KLD::FileSystem::IFile::kSeekStart);
    EXPECT_EQ(Read(second, 100), content_.substr(kPage, 100));
    EXPECT_EQ(Read(first, 100), content_.substr(100, 100));
    EXPECT_EQ(first.Tell(), 200);
    EXPECT_EQ(second.Tell(), static_cast<long long>(kPage + 100));
}

TEST_F(CacheFileTest, Read_LoaderFailuresOfAnyKindBecomeResults) {
    FileInfo info = Describe("/d/a", 1);
    info.fileBlockSize = kPage;
    info.uncompressedSize = content_.size();
    // The thrown int is not a std::exception, so it has no text to pass on. It must still end as
    // -1 with a fixed text and not leave Read as an exception.
    info.blockLoader = [](IFile&, unsigned int, std::vector<unsigned char>&, unsigned int,
                          const std::vector<unsigned char*>&) { throw 7; };
    CacheFile file(info, *cache_);
    EXPECT_EQ(Read(file, 1), "<-1>");
    EXPECT_EQ(file.GetErrorString(), "CacheFile - unknown failure");
}

}  // namespace
}  // namespace iocache_test
