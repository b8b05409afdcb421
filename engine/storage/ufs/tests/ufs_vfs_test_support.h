#pragma once
// Test support for the public file interface and its drivers: a fixture that
// points the engine's data folders at fresh temporary folders, powers the
// unified file system up with its default mounts ("/" and "/usr" over the
// folders, "/tmp" and "/mnt" in memory) and tears everything down again.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/os/tsk.h"
#include "engine/platform/stubs/env/syc_env.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/temp_dir.h"

namespace ufs_vfs_test {

class UfsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        data_ = std::make_unique<testsupport::TempDir>();
        private_ = std::make_unique<testsupport::TempDir>();
        std::filesystem::create_directories(private_->path() / "usr");
        ASSERT_EQ(SYC_env_set("INTERNAL_DATA_PATH", data_->path().c_str()), 1);
        ASSERT_EQ(SYC_env_set("PRIVATE_DATA_PATH", private_->path().c_str()), 1);
        UFS_pwrp();
        UFS_init();
    }

    void TearDown() override {
        // Newest partitions first, so that nothing is unmounted from under
        // another mount.
        for (int round = 0; round < 20; ++round) {
            UFS_mount_list* list = UFS_mounts_get();
            const uint32_t count = list == nullptr ? 0 : list->count;
            for (uint32_t i = count; i-- > 0;) UFS_unmount(list->entries[i].mount_path, 0);
            UFS_mounts_free(list);
            if (count == 0) break;
        }
        UFS_pwrdn();
        data_.reset();
        private_.reset();
    }

    // The platform folder behind "/".
    const std::filesystem::path& data_dir() const { return data_->path(); }

    static int32_t write_file(const char* path, const std::string& content) {
        int32_t fd = UFS_open(path, UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
        if (fd < 0) return fd;
        int32_t written = content.empty() ? 0 : UFS_write(fd, content.data(), static_cast<uint32_t>(content.size()));
        UFS_close(fd);
        return written < 0 ? written : 0;
    }

    // The file's whole content; "<error N>" when it cannot be read.
    static std::string read_file(const char* path) {
        int32_t fd = UFS_open(path, UFS_O_READ | UFS_O_NOLOCK);
        if (fd < 0) return "<error " + std::to_string(fd) + ">";
        std::string content;
        char buffer[4096];
        int32_t got;
        while ((got = UFS_read(fd, buffer, sizeof(buffer))) > 0) content.append(buffer, static_cast<size_t>(got));
        UFS_close(fd);
        return got < 0 ? "<error " + std::to_string(got) + ">" : content;
    }

    static uint64_t size_of(const char* path) {
        ufs_stat_info info{};
        return UFS_stat(path, &info) == 0 ? info.size : ~0ull;
    }

private:
    std::unique_ptr<testsupport::TempDir> data_;
    std::unique_ptr<testsupport::TempDir> private_;
};

}  // namespace ufs_vfs_test
