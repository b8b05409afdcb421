// The process-wide block cache and its opener over the unified file system.

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_cache_file.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "engine/storage/iocache/tests/iocache_fake_files.h"
#include "engine/storage/iocache/tests/iocache_ufs_fixture.h"

namespace iocache_test {
namespace {

using Velmarsh::Razurarez::IOCache::CacheFile;
using Velmarsh::Razurarez::IOCache::FileOpenCacheFactory;

// Checks the process-wide cache and its opener with real files, written to the host folder and
// then opened by their unified path. Plain files come from GetFile and cached ones from
// GetCacheFile, and both answer null when the file cannot be opened. The cache outlives each test,
// so the cached files use different ids and idle entries are dropped before the file system is
// unmounted.
class FactoryTest : public UfsFixture {
protected:
    // Idle files of the process-wide cache must not outlive this file system.
    void BeforeUnmount() override {
        FileOpenCacheFactory::GetSystemCache()->RemoveResourcesForPathPrefix("/");
    }
};

TEST_F(FactoryTest, SystemCacheExistsBeforeFirstUseAndIsShared) {
    const auto cache = FileOpenCacheFactory::GetSystemCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache, FileOpenCacheFactory::GetSystemCache());
    EXPECT_EQ(cache->GetPageSize(), 8192u);
}

TEST_F(FactoryTest, MissingFileGivesEmptyResults) {
    EXPECT_EQ(FileOpenCacheFactory::GetFile(Describe("/data/missing.bin", 0)), nullptr);
    EXPECT_EQ(FileOpenCacheFactory::GetCacheFile(Describe("/data/missing.bin", 11)), nullptr);
}

TEST_F(FactoryTest, OpenerGivesAReadOnlyUnifiedFile) {
    Put("a.bin", "hello");
    const auto file = FileOpenCacheFactory::GetFile(Describe("/data/a.bin", 0));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsReadable());
    EXPECT_FALSE(file->IsWritable());
    // Zero-filled because the read delivers 5 of the 8 bytes requested and adds no terminator; the
    // remaining zeros end the string for the comparison.
    char buffer[8] = {};
    EXPECT_EQ(file->Read(buffer, 8), 5);
    EXPECT_STREQ(buffer, "hello");
}

TEST_F(FactoryTest, ImageFileNotInAnyLoadedImageGivesEmptyResults) {
    // The image layer is powered up without loading an image, so the lookup itself has to fail.
    // The checks are EXPECT rather than ASSERT, so the power-down at the end is still reached.
    FIL_pwrp();
    FIL_init();
    FileInfo info = Describe("0:NOFILE.RGN", 0);
    info.type = FileInfo::kImageFile;
    info.imagePath = "/data/none.img";
    EXPECT_EQ(FileOpenCacheFactory::GetFile(info), nullptr);
    EXPECT_EQ(FileOpenCacheFactory::GetCacheFile(info), nullptr);
    FIL_pwrdn();
}

TEST_F(FactoryTest, CachedFileReadsTheFileThroughThePageIndex) {
    // 24593 bytes, which is three full pages and 17 bytes of a fourth, so the read crosses page
    // borders and ends in a partial page.
    const std::string content = Pattern(3 * 8192 + 17, 40);
    Put("chart.bin", content);
    const auto file = FileOpenCacheFactory::GetCacheFile(Describe("/data/chart.bin", 41));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Seek(0, KLD::FileSystem::IFile::kSeekEnd),
              static_cast<long long>(content.size()));
    // The seek to the end moved the position there, so it must go back before the whole content
    // can be read.
    file->Seek(0, KLD::FileSystem::IFile::kSeekStart);
    std::string out(content.size(), '\0');
    EXPECT_EQ(file->Read(out.data(), static_cast<long long>(out.size())),
              static_cast<long long>(content.size()));
    EXPECT_EQ(out, content);
}

// The same path and id are used before and after the hold, so the last read shows whether anything
// cached from the old content survived. The old file has 11 bytes and the new one 19, so a
// remembered size would show as well.
TEST_F(FactoryTest, UpdateHoldRefusesCachedFilesUntilReleased) {
    Put("tile.bin", "old content");
    const auto cache = FileOpenCacheFactory::GetSystemCache();
    {
        // The file is released at the end of this block, so nobody is using it when the hold
        // begins.
        const auto file = FileOpenCacheFactory::GetCacheFile(Describe("/data/tile.bin", 42));
        char buffer[3];
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Read(buffer, 3), 3);
    }
    cache->AddFileUpdateHold("/data/tile.bin");
    EXPECT_EQ(FileOpenCacheFactory::GetCacheFile(Describe("/data/tile.bin", 42)), nullptr);
    Put("tile.bin", "new content, longer");
    cache->ReleaseFileUpdateHold("/data/tile.bin");
    const auto file = FileOpenCacheFactory::GetCacheFile(Describe("/data/tile.bin", 42));
    ASSERT_NE(file, nullptr);
    std::string out(19, '\0');
    EXPECT_EQ(file->Read(out.data(), 19), 19);
    EXPECT_EQ(out, "new content, longer");
}

}  // namespace
}  // namespace iocache_test
