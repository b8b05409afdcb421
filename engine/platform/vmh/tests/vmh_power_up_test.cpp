// The platform's own power-up sequence, against temporary data folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/ais/ais_store.h"
#include "engine/mapdb/mdb_power.h"
#include "engine/platform/ais/ais_ac.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/vmh/vmh_initializer.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_power.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/temp_dir.h"

namespace {

using vmh::vmh_initializer;

std::vector<std::string> mount_paths() {
    std::vector<std::string> paths;
    UFS_mount_list* list = UFS_mounts_get();
    for (uint32_t i = 0; list != nullptr && i < list->count; ++i)
        paths.emplace_back(list->entries[i].mount_path);
    UFS_mounts_free(list);
    return paths;
}

// The data folders of the whole program: the file system, once mounted over
// them, stays mounted until the process ends.
struct Folders {
    testsupport::TempDir data;
    testsupport::TempDir priv;
    Folders() {
        std::filesystem::create_directories(priv.path() / "usr");
        SYC_env_set("INTERNAL_DATA_PATH", data.path().c_str());
        SYC_env_set("PRIVATE_DATA_PATH", priv.path().c_str());
    }
};
const Folders& DataFolders() {
    static const Folders folders;
    return folders;
}

TEST(VmhPowerUp, TwoCallersStartTheWholeLayerAndTheLastDeinitPowersDownMapDatabaseVolumesAndAis) {
    const testsupport::TempDir& data = DataFolders().data;

    std::latch start(2);
    std::vector<std::thread> callers;
    for (int i = 0; i < 2; ++i) {
        callers.emplace_back([&] {
            start.arrive_and_wait();
            vmh_initializer::vmh_init();
        });
    }
    for (std::thread& t : callers) t.join();

    // Everything the sequence starts answers.
    EXPECT_EQ(mount_paths(), (std::vector<std::string>{"/", "/usr", "/tmp", "/mnt"}));
    EXPECT_TRUE(std::filesystem::is_directory(data.path() / "tmp"));
    EXPECT_EQ(ESM_add_ufs_path_volume("/maps", 0, 0, 0, 0, 0), ESM_RSLT_SUCCESS);
    EXPECT_EQ(mdb_ready_get(), 1);
    EXPECT_EQ(MDB_elev_in_meters_get(), 0);
    EXPECT_EQ(tm_initialised_get(), 1);
    const auto tileManager = Velmarsh::TileManager::Internal::TileManager_Get();
    ASSERT_NE(tileManager, nullptr);
    EXPECT_EQ(Velmarsh::TileManager::ITileManager_Get(), tileManager);
    EXPECT_TRUE(tileManager->IsInitialised());
    double ll[2];
    EXPECT_EQ(LSM_data_get_ll(0, ll), LSM_POSN_NONE);
    ais_ac_setSafeZoneRange(500);
    EXPECT_EQ(AIS_own_vssl_mmsi_set(244000000), 1);
    EXPECT_GT(TSK_get_active_id_count(), 0u);

    vmh_initializer::vmh_deinit();
    EXPECT_EQ(mdb_wpt_powered_get(), 1);  // one user left: nothing powered down
    vmh_initializer::vmh_deinit();
    EXPECT_EQ(mdb_wpt_powered_get(), 0);
    // Volumes, the AIS store and the file system keep their state.
    EXPECT_EQ(ESM_vol_info_get("/maps", nullptr), ESM_RSLT_SUCCESS);
    EXPECT_EQ(AIS_own_vssl_mmsi_get(), 244000000u);
    EXPECT_EQ(mount_paths().size(), 4u);
    ESM_remove_ufs_path_volume("/maps");
}

// The file system stays up through the last deinit, so the next power-up
// finds it mounted: it mounts nothing again and starts no second set of its
// tasks.
TEST(VmhPowerUp, APowerUpAfterTheLastDeinitMountsNothingTwice) {
    DataFolders();
    const std::vector<std::string> kMounts{"/", "/usr", "/tmp", "/mnt"};
    vmh_initializer::vmh_init();
    EXPECT_EQ(mount_paths(), kMounts);
    const uint32_t tasks = TSK_get_active_id_count();
    for (int cycle = 0; cycle < 2; ++cycle) {
        vmh_initializer::vmh_deinit();
        vmh_initializer::vmh_init();
        EXPECT_EQ(mount_paths(), kMounts) << "cycle " << cycle;
        EXPECT_EQ(TSK_get_active_id_count(), tasks) << "cycle " << cycle;
        EXPECT_EQ(mdb_ready_get(), 1);
    }
    vmh_initializer::vmh_deinit();
}

}  // namespace
