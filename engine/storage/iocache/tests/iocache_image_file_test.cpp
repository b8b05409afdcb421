// Cached files inside map disk images, opened through the process-wide cache.

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/fil/tests/fil_test_support.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_cache_file.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"

namespace {

using Velmarsh::Razurarez::IOCache::FileInfo;
using Velmarsh::Razurarez::IOCache::FileOpenCacheFactory;

// Reads a file stored inside a disk image through the process-wide cache. The test builds a
// one-volume image, maps it at a fixed path and opens the sub-file by a description carrying that
// path. Idle cache entries are dropped before the base fixture takes the image down.
class CachedImageFileTest : public fil_test::FilFixture {
protected:
    void TearDown() override {
        // Idle sub-files of the process-wide cache must not outlive the image.
        FileOpenCacheFactory::GetSystemCache()->RemoveResourcesForPathPrefix("/");
        FilFixture::TearDown();
    }

    static FileInfo Describe(const char* name, unsigned int fileId) {
        FileInfo info;
        info.type = FileInfo::kImageFile;
        info.path = name;
        info.fileId = fileId;
        // No image index is given, so the image is identified by imagePath, which must equal the
        // path the test passes to map_image.
        info.imageIndex = FIL_DIR_IDX_NONE;
        info.imagePath = "/maps/one.img";
        return info;
    }
};

TEST_F(CachedImageFileTest, SubFileReadsThroughTheCache) {
    const std::string data = fil_test::pattern(20000, 3);
    fil_test::FileSpec file_spec;
    file_spec.name = "MAP00001";
    file_spec.ext = "TRE";
    file_spec.data = data;
    const fil_test::ImageSpec spec = one_volume({file_spec});
    ASSERT_EQ(map_image("/maps/one.img", fil_test::build_image(spec).bytes), 0);

    const auto file = FileOpenCacheFactory::GetCacheFile(Describe("0:MAP00001.TRE", 77));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Seek(0, KLD::FileSystem::IFile::kSeekEnd), static_cast<long long>(data.size()));
    // With pages of 8192 bytes this read takes the last 192 bytes of page 0, all 8192 of page 1
    // and the first 1616 of page 2, which together make 10000.
    file->Seek(8000, KLD::FileSystem::IFile::kSeekStart);
    std::string out(10000, '\0');
    EXPECT_EQ(file->Read(out.data(), 10000), 10000);
    EXPECT_EQ(out, data.substr(8000, 10000));

    // The image is mapped and readable here, so the null result comes from the missing name alone.
    EXPECT_EQ(FileOpenCacheFactory::GetCacheFile(Describe("0:NOFILE.TRE", 78)), nullptr);
}

}  // namespace
