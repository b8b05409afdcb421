// Fuzzes the product-list database on arbitrary bytes in the place of its
// "mpl.db" (on a RAM partition of the engine's file layer): the storage
// opens it (replacing what it cannot use), loads disks, tiles, copyrights
// and labels, and saves. SQLite's errors must come back as failure values:
// nothing may crash, throw or leak, no load may answer 2, and a file the
// storage opened must pass its integrity check afterwards.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/sql/sql.h"
#include "engine/products/tm_product_collections.h"
#include "engine/products/tm_tile.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_scratch.h"

namespace {

namespace ProductList = Velmarsh::TileManager::Internal::ProductList;
using Velmarsh::TileManager::Internal::Tile;

constexpr const char* kPath = "/tmp/fuzz/mpl.db";

bool PowerUp() {
    const char* folder = fuzz::ScratchFolder("tm_mpl_db_fuzz");
    TSK_pwrp();
    SYC_env_set("INTERNAL_DATA_PATH", folder);
    SYC_env_set("PRIVATE_DATA_PATH", folder);
    UFS_pwrp();
    UFS_init();
    SQL_pwrp();
    if (UFS_mkpath("/tmp/fuzz") != 0) std::abort();
    return true;
}

void WriteDatabase(const uint8_t* data, size_t size) {
    UFS_unlink(kPath);
    UFS_unlink("/tmp/fuzz/mpl.db-journal");
    UFS_unlink("/tmp/fuzz/mpl.db-wal");
    const int32_t fd = UFS_open(kPath, UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
    if (fd < 0) std::abort();
    if (size > 0 && UFS_write(fd, data, static_cast<uint32_t>(size)) != static_cast<int32_t>(size))
        std::abort();
    UFS_close(fd);
}

bool ValidLoad(int result) {
    return result == ProductList::Storage::kLoaded || result == ProductList::Storage::kFailure ||
           result == ProductList::Storage::kNotStored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool up = PowerUp();
    (void)up;
    WriteDatabase(data, size);

    ProductList::Storage storage{UNI::String(kPath)};
    storage.Init();
    const bool open = storage.IsOpen();
    for (int64_t key : {int64_t{0}, int64_t{1}, int64_t{9}}) {
        std::vector<ProductList::StorageTileInfo> tiles;
        ProductList::StorageImageInfo image;
        CHECK(ValidLoad(storage.LoadDisk(key, 3, tiles, image)));
    }
    for (uint32_t mapId : {1U, 2U, 0x10U}) {
        ProductList::StorageTileInfo tile;
        CHECK(ValidLoad(storage.LoadTile(mapId, tile)));
    }
    std::set<ProductList::Copyright> copyrights;
    (void)storage.LoadCopyrights(copyrights);
    (void)storage.LoadCopyrightStrings({0, 1, 2});
    std::set<ProductList::ProductInfo> products;
    (void)storage.LoadProductInfos(products);
    (void)storage.LoadProductInfoStrings({0, 1});
    (void)storage.LoadProductInfoVersion(1);

    storage.CheckMemoryConstraints();
    Velmarsh::Mdb::TileInfo record;
    record.map_id = 7;
    record.path = "/maps/F";
    const std::map<uint32_t, std::shared_ptr<Tile>> tiles = {
        {7, std::make_shared<Tile>(record, nullptr, false, false, std::set<int32_t>{1}, 0)}};
    (void)storage.SaveTiles(tiles);
    (void)storage.SaveCopyrights({ProductList::Copyright(UNI::String("c"), 1)});
    storage.Close();

    if (open) {
        SQL_dbhndl_struct* db = nullptr;
        CHECK(SQL_open(kPath, &db, SQL_OPEN_READWRITE) == SQL_RSLT_OK);
        // The file is in the "wal" journal, which the file layer reads only
        // in the exclusive locking mode.
        CHECK(SQL_set_locking_mode(db, SQL_LOCKING_EXCLUSIVE) == 1);
        CHECK(SQL_integrity_check(db) == 1);
        SQL_close(&db);
    }
    return 0;
}
