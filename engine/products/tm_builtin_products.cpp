/*
 * Decides whether a disk or file belongs to the built-in maps by comparing the start of its path
 * with two folder names, and recognises built-in product lines by number. Disks without a path are
 * judged by the file layer's region instead.
 */
#include "engine/products/tm_builtin_products.h"

#include <cstdlib>
#include <cstring>

#include "engine/products/tm_file_system_paths.h"
#include "engine/storage/fil/fil_dsk.h"

namespace {

namespace Paths = Velmarsh::TileManager::Internal::FileSystemPaths;

constexpr uint8_t kBuiltInDiskRegion = 3;

// A null path matches no folder. The folder's closing slash is part of the comparison, so
// /maps2/a.img does not match /maps/.
bool StartsWith(const char* path, const UNI::String& folder) {
    return path != nullptr && std::strncmp(path, folder.cString(), folder.size()) == 0;
}

}  // namespace

bool tm_is_disk_builtin_map(uint16_t disk, bool* local) {
    if (local != nullptr) *local = false;
    char* path = nullptr;
    if (FIL_ufs_get_path(disk, &path) != 0 || path == nullptr) {
        const bool builtIn = FIL_get_dsk_rgn() == kBuiltInDiskRegion;
        if (local != nullptr) *local = builtIn;
        return builtIn;
    }
    bool builtIn = false;
    if (StartsWith(path, Paths::mLocalBuiltInMapDirectorySlash)) {
        if (local != nullptr) *local = true;
        builtIn = true;
    } else {
        // Here local keeps the false set at the start: /mnt/maps/a.img is built-in but not local.
        builtIn = StartsWith(path, Paths::mRemoteBuiltInMapDirectorySlash);
    }
    // The path belongs to this function once it is returned, so it is released after the last
    // prefix test.
    std::free(path);
    return builtIn;
}

bool TM_is_builtin_map_file(const char* path) {
    return StartsWith(path, Paths::mLocalBuiltInMapDirectorySlash) ||
           StartsWith(path, Paths::mRemoteBuiltInMapDirectorySlash);
}

bool TM_is_builtin_inland_product_line(uint16_t productLine) { return productLine == 9; }

bool TM_is_builtin_offshore_product_line(uint16_t productLine) { return productLine == 8; }

bool TM_is_builtin_unified_product_line(uint16_t productLine) {
    return productLine == 12 || productLine == 24;
}
