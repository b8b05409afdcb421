// Names and paths of the unified tree: resolution across mounts and symbolic
// links, the absolute path of an inode, visibility under mounts, name rules
// and the mount options text.

#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_utf8_step.h"
#include "engine/storage/ufs/ufs_core.h"

namespace {

constexpr uint32_t kMaxLinkDepth = 4;

// Leaves every inode of a partition stack to the topmost root stacked on it.
ufs_inode* descend_mounts(ufs_inode* inode) {
    for (;;) {
        ufs_inode* root = ufs_inode_mount_root_get(inode);
        if (root == nullptr) {
            return inode;
        }
        ufs_inode_ref_dec(inode);
        inode = root;
    }
}

// Next inode upwards without references: the parent, or for a partition
// root its mount point; null at the top. Table semaphore held.
ufs_inode* step_up(ufs_inode* inode) {
    if (ufs_inode* parent = ufs_inode_parent_get(inode); parent != nullptr) {
        return parent;
    }
    ufs_partition* p = ufs_inode_partition_get(inode);
    if (p == nullptr || ufs_partition_root_get(p) != inode) {
        return nullptr;
    }
    return ufs_partition_mount_point_get(p);
}

bool is_partition_root(ufs_inode* inode) {
    ufs_partition* p = ufs_inode_partition_get(inode);
    return p != nullptr && ufs_inode_parent_get(inode) == nullptr &&
           ufs_partition_root_get(p) == inode;
}

// Whether the inode is "/": the root partition's root or a root stacked on it.
bool at_global_root(ufs_inode* inode) {
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    bool top = false;
    for (ufs_inode* i = inode; is_partition_root(i);) {
        i = step_up(i);
        if (i == nullptr) {
            top = true;
            break;
        }
    }
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    return top;
}

// Reads one component at *p into name (UFS_NAME_BUF_SIZE bytes). Only "\\"
// may be escaped: an escaped "/" would put a separator into one name, and a
// driver handed "../x" or "/etc/x" as a name would resolve it on the platform,
// outside its partition. Such a path is refused here, before any driver sees
// it.
int32_t read_component(const char** p, char* name) {
    const char* s = *p;
    uint32_t len = 0;
    while (*s != '\0' && *s != '/') {
        char c = *s++;
        if (c == '\\') {
            if (*s != '\\') {
                return UFS_ERR_INVALID_PATH;
            }
            c = *s++;
        }
        if (len + 1 >= UFS_NAME_BUF_SIZE) {
            return UFS_ERR_NAME_TOO_LONG;
        }
        name[len++] = c;
    }
    name[len] = '\0';
    *p = s;
    return len == 0 ? UFS_ERR_INVALID_PATH : UFS_SUCCESS;
}

// Follows, inside one shared section of the tree lock, the run of components
// whose entries are cached: plain names, no link to resolve, not the last
// name of a parent lookup. Nothing in the tree changes inside the section, so
// the entries passed need neither their locks nor references; only the inode
// reached takes over the reference of the one started from (an ancestor that
// its cached descendants keep referenced, so dropping it evicts nothing).
// Stops before the first component the step-by-step resolution has to take
// (an uncached name, ".", "..", a link, a malformed name, a file followed by
// "/") and after entering a mount point, which the caller descends through.
// True when it stopped at a mount point.
bool walk_cached(ufs_inode** cur, const char** p, bool parent_lookup, uint32_t flags) {
    ufs_inode* const start = *cur;
    ufs_inode* at = start;
    const char* s = *p;
    char name[UFS_NAME_BUF_SIZE];
    UfsTreeShared section;
    while (*s != '\0' && at->mounted.load() == nullptr) {
        const char* next = s;
        if (read_component(&next, name) < 0) {
            break;
        }
        bool slash_followed = false;
        while (*next == '/') {
            ++next;
            slash_followed = true;
        }
        const bool is_last = *next == '\0';
        if ((parent_lookup && is_last) || std::strcmp(name, ".") == 0 ||
            std::strcmp(name, "..") == 0) {
            break;
        }
        ufs_inode* entry = ufs_inode_lookup_cached(at, name);
        if (entry == nullptr) {
            break;
        }
        const uint8_t type = ufs_inode_type_get(entry);
        if ((type == UFS_ATTR_SYMLINK && (!is_last || (flags & UFS_LOOKUP_NOFOLLOW) == 0)) ||
            (slash_followed && type != UFS_ATTR_DIR)) {
            break;
        }
        at = entry;
        s = next;
    }
    if (at == start) {
        return false;
    }
    ufs_inode_ref_inc(at);
    ufs_inode_ref_dec(start);
    *cur = at;
    *p = s;
    return at->mounted.load() != nullptr;
}

// The resolver. A parent lookup passes last_name; it then stops before the
// last component and hands back its text.
int32_t lookup_path(const char* path, ufs_inode* start, ufs_inode** out, char* last_name,
                    uint32_t flags, uint32_t depth) {
    *out = nullptr;
    ufs_inode* global = ufs_root_get();
    if (path == nullptr || path[0] == '\0' || global == nullptr) {
        ufs_inode_ref_dec(global);
        return UFS_ERR_INVALID_PATH;
    }
    if (depth > kMaxLinkDepth) {
        ufs_inode_ref_dec(global);
        return UFS_ERR_TOO_MANY_SYMLINKS;
    }
    ufs_inode* cur = nullptr;
    if (path[0] == '/') {
        cur = global;
    } else {
        ufs_inode_ref_dec(global);
        if (start == nullptr) {
            return UFS_ERR_INVALID_PATH;
        }
        if (ufs_inode_type_get(start) != UFS_ATTR_DIR) {
            return UFS_ERR_WRONG_FILE_TYPE;
        }
        ufs_inode_ref_inc(start);
        cur = start;
    }
    const char* p = path;
    while (*p == '/') {
        ++p;
    }
    const bool parent_lookup = last_name != nullptr;
    char name[UFS_NAME_BUF_SIZE];
    int32_t rc = UFS_SUCCESS;
    // Set once a parent lookup has stored its last component: the loop then
    // ends at the directory that holds it, which may well be "/".
    bool took_last = false;
    for (;;) {
        cur = descend_mounts(cur);
        if (walk_cached(&cur, &p, parent_lookup, flags)) {
            continue;
        }
        if (*p == '\0') {
            if (parent_lookup && !took_last && at_global_root(cur)) {
                rc = UFS_ERR_INVALID_PATH;  // the path names "/"
            }
            break;
        }
        rc = read_component(&p, name);
        if (rc < 0) {
            break;
        }
        bool slash_followed = false;
        while (*p == '/') {
            ++p;
            slash_followed = true;
        }
        const bool is_last = *p == '\0';

        if (std::strcmp(name, "..") == 0) {
            if (parent_lookup && is_last) {
                rc = UFS_ERR_INVALID_PATH;
                break;
            }
            // Up through the mount points of stacked partitions, then to the
            // parent; at the global root there is nothing above.
            while (is_partition_root(cur)) {
                ufs_inode* mount_point = ufs_root_mount_get(cur);
                if (mount_point == nullptr) {
                    break;
                }
                ufs_inode_ref_dec(cur);
                cur = mount_point;
            }
            ufs_inode* parent = ufs_inode_parent_get(cur);
            if (parent == nullptr) {
                rc = UFS_ERR_INVALID_PATH;
                break;
            }
            ufs_inode_ref_inc(parent);
            ufs_inode_ref_dec(cur);
            cur = parent;
            continue;
        }
        if (std::strcmp(name, ".") == 0) {
            if (parent_lookup && is_last) {
                rc = UFS_ERR_INVALID_PATH;
                break;
            }
            continue;
        }
        if (parent_lookup && is_last) {
            std::memcpy(last_name, name, std::strlen(name) + 1);
            took_last = true;
            continue;
        }

        ufs_inode* entry = nullptr;
        ufs_inode_lock(cur);
        rc = ufs_inode_lookup(cur, name, &entry);
        if (rc == UFS_ERR_FILE_NOT_FOUND && (flags & UFS_LOOKUP_CREATE_DIRS) != 0) {
            if (ufs_inode_type_get(cur) != UFS_ATTR_DIR) {
                rc = UFS_ERR_FILE_NOT_FOUND;
            } else {
                rc = ufs_inode_create(cur, name, UFS_ATTR_DIR, &entry);
                if (rc == UFS_SUCCESS) {
                    ufs_inode_create_confirm(entry);
                } else if (rc == UFS_ERR_FILE_EXISTS) {
                    rc = ufs_inode_lookup(cur, name, &entry);
                }
            }
        }
        ufs_inode_unlock(cur);
        if (rc < 0) {
            break;
        }
        if (ufs_inode_type_get(entry) == UFS_ATTR_SYMLINK &&
            (!is_last || (flags & UFS_LOOKUP_NOFOLLOW) == 0)) {
            char* target = nullptr;
            rc = ufs_inode_readlink(entry, &target);
            ufs_inode* resolved = nullptr;
            if (rc >= 0) {
                // Relative targets are relative to the directory holding the link.
                rc = lookup_path(target, cur, &resolved, nullptr, 0, depth + 1);
            }
            std::free(target);
            ufs_inode_ref_dec(entry);
            if (rc < 0) {
                break;
            }
            entry = resolved;
        }
        ufs_inode_ref_dec(cur);
        cur = entry;
        if (slash_followed && ufs_inode_type_get(cur) != UFS_ATTR_DIR) {
            rc = UFS_ERR_INVALID_PATH;
            break;
        }
    }
    if (rc < 0) {
        ufs_inode_ref_dec(cur);
        return rc;
    }
    *out = cur;
    return UFS_SUCCESS;
}

// Appends one character to a NUL-terminated buffer; false when it does not fit.
bool append_char(char* buffer, uint32_t size, uint32_t* used, const char* bytes, size_t n) {
    if (buffer == nullptr) {
        return true;
    }
    if (*used + n + 1 > size) {
        return false;
    }
    std::memcpy(buffer + *used, bytes, n);
    *used += static_cast<uint32_t>(n);
    buffer[*used] = '\0';
    return true;
}

}  // namespace

int32_t ufs_path_lookup(const char* path, uint32_t flags, ufs_inode** out) {
    if (out == nullptr) {
        return UFS_ERR_BAD_PARAMS;
    }
    return lookup_path(path, nullptr, out, nullptr, flags, 0);
}

int32_t ufs_path_lookup_parent(const char* path, ufs_inode** out, char* last_name) {
    if (out == nullptr || last_name == nullptr) {
        return UFS_ERR_BAD_PARAMS;
    }
    last_name[0] = '\0';
    return lookup_path(path, nullptr, out, last_name, 0, 0);
}

int32_t ufs_path_make(const char* path, ufs_inode** out) {
    ufs_inode* inode = nullptr;
    const int32_t rc = lookup_path(path, nullptr, &inode, nullptr, UFS_LOOKUP_CREATE_DIRS, 0);
    if (out != nullptr) {
        *out = inode;
    } else {
        ufs_inode_ref_dec(inode);
    }
    return rc;
}

int32_t ufs_validate_name(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return UFS_ERR_INVALID_NAME;
    }
    const size_t len = std::strlen(name);
    if (len >= UFS_NAME_BUF_SIZE) {
        return UFS_ERR_NAME_TOO_LONG;
    }
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
        std::memchr(name, '/', len) != nullptr) {
        return UFS_ERR_INVALID_NAME;
    }
    for (size_t i = 0; i < len;) {
        uint32_t c = 0;
        const size_t n = uni_utf8::decode(name + i, len - i, &c);
        if (n == 0) {
            return UFS_ERR_INVALID_NAME;
        }
        i += n;
    }
    return UFS_SUCCESS;
}

int32_t ufs_path_get(ufs_inode* inode, char** out) {
    *out = nullptr;
    if (inode == nullptr) {
        return UFS_ERR_INTERNAL;
    }
    char name[UFS_NAME_BUF_SIZE];
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    size_t length = 0;
    for (ufs_inode* i = inode; i != nullptr; i = step_up(i)) {
        if (!is_partition_root(i)) {
            ufs_inode_name_get(i, name);
            length += std::strlen(name) + 1;
        }
    }
    int32_t rc = UFS_SUCCESS;
    char* text = static_cast<char*>(std::malloc(length + 2));
    if (text == nullptr) {
        rc = UFS_ERR_NO_RESOURCES;
    } else {
        size_t end = length;
        text[length] = '\0';
        for (ufs_inode* i = inode; i != nullptr && rc == UFS_SUCCESS; i = step_up(i)) {
            if (is_partition_root(i)) {
                continue;
            }
            ufs_inode_name_get(i, name);
            const size_t n = std::strlen(name);
            if (n + 1 > end) {
                rc = UFS_ERR_INTERNAL;
                break;
            }
            end -= n;
            std::memcpy(text + end, name, n);
            text[--end] = '/';
        }
        if (rc == UFS_SUCCESS && end != 0) {
            rc = UFS_ERR_INTERNAL;
        }
        if (rc == UFS_SUCCESS && length == 0) {
            text[0] = '/';
            text[1] = '\0';
        }
    }
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    if (rc != UFS_SUCCESS) {
        std::free(text);
        return rc;
    }
    *out = text;
    return UFS_SUCCESS;
}

int ufs_is_exposed(ufs_inode* inode) {
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    int exposed = 1;
    ufs_inode* i = inode;
    while (i != nullptr) {
        if (ufs_inode_mount_get(i) != nullptr) {
            exposed = 0;
            break;
        }
        if (is_partition_root(i)) {
            ufs_inode* mount_point = step_up(i);
            i = mount_point != nullptr ? ufs_inode_parent_get(mount_point) : nullptr;
        } else {
            i = ufs_inode_parent_get(i);
        }
    }
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    return exposed;
}

int32_t ufs_fs_info_get(const char* path, ufs_fs_info* out) {
    ufs_inode* inode = nullptr;
    const int32_t rc = ufs_path_lookup(path, 0, &inode);
    if (rc < 0) {
        return rc;
    }
    ufs_partition* p = ufs_inode_partition_get(inode);
    const ufs_fs* fs = ufs_partition_fs_get(p);
    out->fs_id = fs != nullptr ? fs->id : 0;
    out->serial = 0;
    if (p != nullptr) {
        ufs_partition_serial_get(p, &out->serial);
    }
    ufs_inode_ref_dec(inode);
    return UFS_SUCCESS;
}

int32_t ufs_parse_mount_opts(const char** cursor, char* key, uint32_t key_size, char* value,
                             uint32_t value_size) {
    if (key == nullptr || key_size == 0) {
        key = nullptr;
    } else {
        key[0] = '\0';
    }
    if (value == nullptr || value_size == 0) {
        value = nullptr;
    } else {
        value[0] = '\0';
    }
    if (cursor == nullptr || *cursor == nullptr || **cursor == '\0') {
        return 0;
    }
    const char* s = *cursor;
    size_t left = std::strlen(s);
    uint32_t key_used = 0;
    uint32_t value_used = 0;
    bool in_value = false;
    while (left > 0) {
        uint32_t c = 0;
        size_t n = uni_utf8::decode(s, left, &c);
        if (n == 0) {
            c = static_cast<unsigned char>(*s);
            n = 1;
        }
        const char* bytes = s;
        s += n;
        left -= n;
        if (c == ';') {
            *cursor = s;
            return 1;
        }
        if (c == '=' && !in_value) {
            in_value = true;
            continue;
        }
        if (c == '=') {
            continue;  // further separators are dropped
        }
        if (c == '\\') {
            if (left == 0) {
                *cursor = s;
                return 0;  // a lone backslash at the end
            }
            if (*s != '\\' && *s != ';' && *s != '=') {
                return 0;
            }
            bytes = s;
            n = 1;
            s += 1;
            left -= 1;
        }
        // A key or value that does not fit is refused, never cut short: a
        // shortened root path would name another folder.
        const bool fits = in_value ? append_char(value, value_size, &value_used, bytes, n)
                                   : append_char(key, key_size, &key_used, bytes, n);
        if (!fits) {
            return UFS_ERR_BAD_PARAMS;
        }
    }
    *cursor = s;
    return 1;
}
