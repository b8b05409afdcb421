#include "tests/support/ufs_fixture.h"

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace testsupport {

void UfsFixture::SetUp() {
    TSK_pwrp();
    data_ = std::make_unique<TempDir>();
    private_ = std::make_unique<TempDir>();
    std::filesystem::create_directories(private_->path() / "usr");
    ASSERT_EQ(SYC_env_set("INTERNAL_DATA_PATH", data_->path().c_str()), 1);
    ASSERT_EQ(SYC_env_set("PRIVATE_DATA_PATH", private_->path().c_str()), 1);
    UFS_pwrp();
    UFS_init();
}

void UnmountAll() {
    for (int round = 0; round < 20; ++round) {
        UFS_mount_list* list = UFS_mounts_get();
        const uint32_t count = list == nullptr ? 0 : list->count;
        for (uint32_t i = count; i-- > 0;) UFS_unmount(list->entries[i].mount_path, 0);
        UFS_mounts_free(list);
        if (count == 0) break;
    }
}

void UfsFixture::TearDown() {
    BeforeUnmount();
    UnmountAll();
    UFS_pwrdn();
    data_.reset();
    private_.reset();
}

}  // namespace testsupport
