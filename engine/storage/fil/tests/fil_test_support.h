#pragma once
// Test support for the disk-image library: the unified file system over
// temporary folders (ufs_vfs_test_support.h), the library powered up on it,
// and images from the test writer put into the tree and mapped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/fil/fil_io.h"
#include "engine/storage/fil/tests/fil_image_writer.h"
#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace fil_test {

// The open mode of a disk image that the tests both read and write.
inline constexpr uint32_t kReadWrite = UFS_O_READ | UFS_O_WRITE;

class FilFixture : public ufs_vfs_test::UfsFixture {
protected:
    void SetUp() override {
        UfsFixture::SetUp();
        ASSERT_EQ(UFS_mkpath("/maps"), 0);
        FIL_pwrp();
        FIL_init();
    }

    void TearDown() override {
        for (uint16_t slot = 0; slot < FIL_MAX_DISKS; ++slot) {
            char* path = nullptr;
            if (FIL_ufs_get_path(slot, &path) == 0) {
                FIL_ufs_raw_file_remove(path);
                std::free(path);
            }
        }
        FIL_pwrdn();
        UfsFixture::TearDown();
    }

    // Writes the bytes to the path of the unified tree.
    static void put_image(const char* path, const std::string& bytes) {
        ASSERT_EQ(write_file(path, bytes), 0);
    }

    // Writes and maps an image; the slot.
    static uint16_t map_image(const char* path, const std::string& bytes,
                              uint32_t flags = UFS_O_READ) {
        put_image(path, bytes);
        return FIL_ufs_image_add(path, flags);
    }

    // A disk of one volume holding the given files.
    static ImageSpec one_volume(std::vector<FileSpec> files, uint8_t e2 = 0) {
        ImageSpec spec;
        VolumeSpec volume;
        volume.e2 = e2;
        volume.files = std::move(files);
        spec.volumes.push_back(volume);
        return spec;
    }

    // Reads a whole sub-file through the library; "<error N>" on failure.
    static std::string read_all(const std::string& name) {
        FIL_hndl_type handle = 0;
        int32_t result = FIL_idx_open(&handle, name.c_str(), FIL_DIR_IDX_NONE);
        if (result != 0) return "<error " + std::to_string(result) + ">";
        const int32_t size = FIL_seek(handle, 0, 2);
        FIL_seek(handle, 0, 0);
        std::string data(static_cast<size_t>(size), '\0');
        result = FIL_read(handle, data.data(), static_cast<uint32_t>(size));
        FIL_close(&handle);
        return result == 0 ? data : "<error " + std::to_string(result) + ">";
    }
};

}  // namespace fil_test
