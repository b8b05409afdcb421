// Path parsing and mount-option parsing of the unified file system, fed
// arbitrary text. The first byte picks the target; the tree is a small RAM
// partition set up once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_file.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "engine/storage/ufs/ufs_ramfs.h"

namespace {

// Runs once, from the static in the entry point; later inputs share the tree. The power-up calls
// come before the mount, and the mount before the paths made in it.
bool power_up() {
    TSK_pwrp();
    ufs_tls_pwrp();
    ufs_vfs_pwrp();
    ufs_main_pwrp();
    ufs_inode_pwrp();
    ufs_partition_pwrp();
    ufs_file_pwrp();
    ufs_ramfs_pwrp();
    ufs_main_init();
    ufs_mount(nullptr, nullptr, UFS_FS_ID_RAMFS, 0, nullptr);
    ufs_path_make("/a/b/c", nullptr);
    // The escapes give a name of two backslashes and a "b".
    ufs_path_make("/a/\\\\b", nullptr);
    ufs_inode* a = nullptr;
    if (ufs_path_lookup("/a", 0, &a) == 0) {
        ufs_inode_symlink(a, "up", "..", nullptr);
        // Following a link to itself never reaches a target, so a lookup needs a bound to end
        // here.
        ufs_inode_symlink(a, "self", "self", nullptr);
        ufs_inode_ref_dec(a);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = power_up();
    (void)ready;
    if (size == 0) {
        return 0;
    }
    // The low two bits pick the target. Bit 0x10 is independent of them: 0x01 looks a path up
    // without flags, 0x11 with UFS_LOOKUP_NOFOLLOW.
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* c_text = text.c_str();
    switch (mode % 4) {
        case 0: {
            const char* cursor = c_text;
            char key[20];
            char value[64];
            // The cursor goes in by address, so that one call can carry on where the last one
            // stopped. The 64 rounds end the loop even if the answer stays above zero.
            for (int i = 0; i < 64 && ufs_parse_mount_opts(&cursor, key, sizeof(key), value,
                                                           sizeof(value)) > 0;
                 ++i) {
                // At most 19 characters of key and 63 of value leave room for the terminator.
                if (std::strlen(key) >= sizeof(key) || std::strlen(value) >= sizeof(value)) {
                    std::abort();
                }
            }
            break;
        }
        case 1: {
            ufs_inode* inode = nullptr;
            if (ufs_path_lookup(c_text, mode & 0x10 ? UFS_LOOKUP_NOFOLLOW : 0, &inode) == 0) {
                char* path = nullptr;
                if (ufs_path_get(inode, &path) == 0 && path[0] != '/') {
                    std::abort();
                }
                // Freed whether or not the path was read: it starts as null, which free accepts.
                std::free(path);
                ufs_inode_ref_dec(inode);
            }
            break;
        }
        case 2: {
            ufs_inode* parent = nullptr;
            char last[UFS_NAME_BUF_SIZE];
            if (ufs_path_lookup_parent(c_text, &parent, last) == 0) {
                if (std::strlen(last) >= UFS_NAME_BUF_SIZE) {
                    std::abort();
                }
                ufs_inode_ref_dec(parent);
            }
            break;
        }
        default:
            ufs_validate_name(c_text);
            break;
    }
    return 0;
}
