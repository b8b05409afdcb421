#pragma once
// Test support: the unified file system powered up over a fresh temporary
// folder mapped to "/", with the folder "/data" in it. Files directly under
// "/" are avoided on purpose.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/os/tsk.h"
#include "engine/platform/stubs/env/syc_env.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/temp_dir.h"

namespace iocache_test {

class UfsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSK_pwrp();
        data_ = std::make_unique<testsupport::TempDir>();
        private_ = std::make_unique<testsupport::TempDir>();
        std::filesystem::create_directories(private_->path() / "usr");
        std::filesystem::create_directories(data_->path() / "data");
        ASSERT_EQ(SYC_env_set("INTERNAL_DATA_PATH", data_->path().c_str()), 1);
        ASSERT_EQ(SYC_env_set("PRIVATE_DATA_PATH", private_->path().c_str()), 1);
        UFS_pwrp();
        UFS_init();
    }

    void TearDown() override
    {
        BeforeUnmount();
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

    // Runs before the file system goes: close what is still open on it.
    virtual void BeforeUnmount() {}

    // Writes a platform file behind the unified path "/data/<name>".
    void Put(const std::string& name, const std::string& content)
    {
        std::ofstream out(data_->path() / "data" / name, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    const std::filesystem::path& DataDir() const { return data_->path(); }

private:
    std::unique_ptr<testsupport::TempDir> data_;
    std::unique_ptr<testsupport::TempDir> private_;
};

}  // namespace iocache_test
