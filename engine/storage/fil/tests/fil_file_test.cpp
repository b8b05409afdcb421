// Velmarsh::FIL::FilFile: a sub-file of a map disk image behind the engine's
// file interface.

#include "engine/storage/fil/fil_file.h"

#include <memory>

#include "engine/storage/fil/tests/fil_test_support.h"

namespace fil_test {
namespace {

using Velmarsh::FIL::FilFile;
using SeekType = KLD::FileSystem::IFile::SeekType;

// Checks a file object that reads one sub-file of a mapped disk image, from opening to closing.
// SetUp maps an image holding a single 3000-byte file, and the tests open it by name, then read,
// seek or close and compare results, positions and error texts. Opening happens in the
// constructor, so a failed open shows through IsReadable and GetErrorString. The count of
// descriptors in use is shared library state, which several tests read to see that a handle was
// given back.
class FilFileTest : public FilFixture {
protected:
    void SetUp() override {
        FilFixture::SetUp();
        // Slot 0 is asserted because the tests write the slot into their file names as the prefix
        // "0:".
        ASSERT_EQ(
            map_image("/maps/f.img", build_image(one_volume({{"MAP00001", "TRE", data_}})).bytes),
            0);
    }
    const std::string data_ = pattern(3000, 7);
};

TEST_F(FilFileTest, Open_ReadsTheWholeFile) {
    FilFile file("0:MAP00001.TRE", FIL_DIR_IDX_NONE);
    ASSERT_TRUE(file.IsReadable());
    EXPECT_FALSE(file.IsWritable());
    EXPECT_EQ(file.Tell(), 0);
    std::string got(4000, '\0');
    EXPECT_EQ(file.Read(got.data(), 4000), 3000);  // cut to the size
    EXPECT_EQ(got.substr(0, 3000), data_);
    // At the end of the file a read gives 0, not the -1 of a closed file; a negative count also
    // gives 0.
    EXPECT_EQ(file.Read(got.data(), 10), 0);
    EXPECT_EQ(file.Read(got.data(), -1), 0);
}

TEST_F(FilFileTest, Read_NearTheEndIsCutToWhatIsLeft) {
    FilFile file("0:MAP00001.TRE", FIL_DIR_IDX_NONE);
    ASSERT_EQ(file.Seek(-5, SeekType::kSeekEnd), 2995);
    char buffer[10];
    EXPECT_EQ(file.Read(buffer, 10), 5);
    EXPECT_EQ(std::string(buffer, 5), data_.substr(2995));
}

TEST_F(FilFileTest, Seek_Table) {
    FilFile file("0:MAP00001.TRE", FIL_DIR_IDX_NONE);
    struct Case {
        long long offset;
        int whence;
        long long result;
    };
    // The rows run in order on one open file, so a relative row depends on the one before: 100 +
    // 50 = 150. The row of type 3 starts at 3000 and ends at 3010, so that path is not cut to the
    // size.
    const Case cases[] = {
        {100, 0, 100},
        {50, 1, 150},
        {0, 2, 3000},
        {-100, 2, 2900},
        {5000, 0, 3000},  // cut to the size
        {10, 3, 3010},    // any other type counts from the position
        {-1, 0, 0},       // before the start: position 0
        {-5000000000LL, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.whence));
        EXPECT_EQ(file.Seek(c.offset, static_cast<SeekType>(c.whence)), c.result);
        EXPECT_EQ(file.Tell(), c.result);
    }
}

TEST_F(FilFileTest, Write_IsNotSupported) {
    FilFile file("0:MAP00001.TRE", FIL_DIR_IDX_NONE);
    char byte = 'x';
    EXPECT_EQ(file.Write(&byte, 1), -1);
    EXPECT_EQ(file.GetErrorString(), "FIL Write Operation Not Supported");
}

TEST_F(FilFileTest, Close_ThenEveryOperationReportsNotOpen) {
    FilFile file("0:MAP00001.TRE", FIL_DIR_IDX_NONE);
    // The constructor took the one descriptor, and Close must return it at once rather than leave
    // it to the destructor.
    EXPECT_EQ(FIL_file_desc_in_use(), 1u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(FIL_file_desc_in_use(), 0u);
    EXPECT_FALSE(file.IsReadable());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetErrorString(), "FIL File Not Open");
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), -1);
    EXPECT_EQ(file.Seek(0, SeekType::kSeekStart), -1);
    EXPECT_EQ(file.GetErrorString(), "FIL File Not Open");
}

TEST_F(FilFileTest, Open_FailuresSetTheirTexts) {
    struct Case {
        const char* name;
        const char* error;
    };
    // The three encoding rows fail on the text of the name; "0:ABCDEFGH.ABC12345" has 19
    // characters before its terminator. Slot 5 has no image mapped.
    const Case cases[] = {
        {"0:MISSING.TRE", "FIL File Not Found"},
        {"0:BAD-NAME", "FIL Error"},
        {"5:MAP00001.TRE", "FIL Error"},
        {"0:\xE6\x97\xA5\xE6\x9C\xAC", "FIL Name Encoding Error"},  // not in code page 1252
        {"0:ABCDEFGH.ABC12345", "FIL Name Encoding Error"},         // does not fit 18 bytes
        {"0:\xC3", "FIL Name Encoding Error"},                      // not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilFile file(c.name, FIL_DIR_IDX_NONE);
        EXPECT_FALSE(file.IsReadable());
        EXPECT_EQ(file.GetErrorString(), c.error);
    }
    FilFile null_name(nullptr, FIL_DIR_IDX_NONE);
    EXPECT_EQ(null_name.GetErrorString(), "FIL Name Encoding Error");
    // None of the failed opens may keep a descriptor.
    EXPECT_EQ(FIL_file_desc_in_use(), 0u);
}

TEST_F(FilFileTest, Open_ByDirectorySector) {
    FIL_hndl_type handle = 0;
    ASSERT_EQ(FIL_idx_open(&handle, "0:MAP00001.TRE", FIL_DIR_IDX_NONE), 0);
    const uint32_t sector = FIL_get_dir_idx(handle);
    // The sector number stays usable after the handle that supplied it is closed.
    FIL_close(&handle);
    FilFile file("0:MAP00001.TRE", sector);
    ASSERT_TRUE(file.IsReadable());
    EXPECT_EQ(file.Seek(0, SeekType::kSeekEnd), 3000);
}

TEST_F(FilFileTest, Destructor_ClosesTheFile) {
    {
        // The inner block ends both shared pointers, so the destructor has run before the count is
        // read again.
        auto file = std::make_shared<FilFile>("0:MAP00001.TRE", FIL_DIR_IDX_NONE);
        std::shared_ptr<KLD::FileSystem::IFile> as_interface = file;
        EXPECT_TRUE(as_interface->IsReadable());
        EXPECT_EQ(FIL_file_desc_in_use(), 1u);
    }
    EXPECT_EQ(FIL_file_desc_in_use(), 0u);
}

TEST_F(FilFileTest, RemovedImage_LeavesTheFileNotOpen) {
    FilFile file("0:MAP00001.TRE", FIL_DIR_IDX_NONE);
    // The image goes away while the file is open, and the object must notice this without a call
    // to Close.
    ASSERT_EQ(FIL_ufs_image_remove("/maps/f.img"), 0);
    EXPECT_FALSE(file.IsReadable());
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), -1);
    EXPECT_EQ(file.GetErrorString(), "FIL File Not Open");
}

}  // namespace
}  // namespace fil_test
