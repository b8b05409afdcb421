// Fuzzes a folder's tile manifest on arbitrary bytes in the place of its
// "manifest.db": every read and write of the manifest runs over the file
// (on a RAM partition of the engine's file layer). SQLite's errors must
// come back as failure values: nothing may crash, throw or leak, a failed
// list adds nothing, and the manifest is closed after each reading.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/products/tm_tile_manifest.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Velmarsh::TileManager::ManifestTileInfo;
using Velmarsh::TileManager::TileManifestRequestInfo;
using Velmarsh::TileManager::Internal::ProductList::TileManifest;

constexpr const char* kManifestPath = "/tmp/fuzz/manifest.db";

bool PowerUp() {
    const char* folder = fuzz::ScratchFolder("tm_manifest_db_fuzz");
    TSK_pwrp();
    SYC_env_set("INTERNAL_DATA_PATH", folder);
    SYC_env_set("PRIVATE_DATA_PATH", folder);
    UFS_pwrp();
    UFS_init();
    if (UFS_mkpath("/tmp/fuzz") != 0) std::abort();
    return true;
}

void WriteManifest(const uint8_t* data, size_t size) {
    UFS_unlink(kManifestPath);
    UFS_unlink("/tmp/fuzz/manifest.db-journal");
    const int32_t fd = UFS_open(kManifestPath, UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
    if (fd < 0) std::abort();
    if (size > 0 && UFS_write(fd, data, static_cast<uint32_t>(size)) != static_cast<int32_t>(size))
        std::abort();
    UFS_close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool up = PowerUp();
    (void)up;
    WriteManifest(data, size);

    TileManifest manifest{UNI::String(kManifestPath)};
    (void)manifest.GetTileManifestCount();
    CHECK(!manifest.IsOpen());
    (void)manifest.GetFilesSize();
    uint32_t mapId = 1;
    if (!manifest.GetFileMapId(UNI::String("T1A.DAZ"), mapId)) CHECK(mapId == 0);
    ManifestTileInfo info;
    (void)manifest.GetManifestInfo(5, info);
    (void)manifest.GetManifestInfoByFileName(UNI::String("t1a.daz"), info);
    std::vector<TileManifestRequestInfo> infos(1);
    if (!manifest.GetManifestInfos(infos)) CHECK(infos.size() == 1);
    (void)manifest.ReadManifestRecords();
    CHECK(!manifest.IsOpen());

    ManifestTileInfo record;
    record.mapId = 7;
    record.fileName = "T1A.DAZ";
    record.fileFlags = 0x65;
    (void)manifest.AddUpdateFile(record);
    (void)manifest.GetTileManifestCount();
    (void)manifest.DeleteFileFromManifest(UNI::String("T1A.DAZ"));
    manifest.Close();
    return 0;
}
