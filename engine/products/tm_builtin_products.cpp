#include "engine/products/tm_builtin_products.h"

#include <cstdlib>
#include <string>

#include "engine/products/tm_file_system_paths.h"
#include "engine/storage/fil/fil_dsk.h"

bool TM_is_builtin_inland_product_line(uint16_t productLine) { return productLine == 9; }

bool TM_is_builtin_offshore_product_line(uint16_t productLine) { return productLine == 8; }

bool TM_is_builtin_unified_product_line(uint16_t productLine) {
    return productLine == 12 || productLine == 24;
}

bool tm_is_disk_builtin_map(uint16_t disk, bool& local) {
    namespace Paths = Velmarsh::TileManager::Internal::FileSystemPaths;
    local = false;
    char* found = nullptr;
    if (FIL_ufs_get_path(disk, &found) != 0 || found == nullptr) {
        local = FIL_get_dsk_rgn() == 3;
        return local;
    }
    const std::string path = found;
    std::free(found);
    if (path.starts_with(Paths::mLocalBuiltInMapDirectorySlash.cString())) {
        local = true;
        return true;
    }
    return path.starts_with(Paths::mRemoteBuiltInMapDirectorySlash.cString());
}
