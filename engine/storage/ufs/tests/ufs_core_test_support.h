/*
 * Implements a file system driver over a tree of nodes in memory and a fixture that runs the
 * volume and inode layers on top of it. The layers call the driver through its operation tables,
 * and each configured inode carries a plain pointer to its node. The partition owns the root node,
 * and every node owns its children, so unmounting frees the whole tree. The fixture brings the
 * layers up in order, resets the shared counters, and unmounts everything before powering the
 * layers down in reverse.
 */
#pragma once
// Test support for the volume and inode layers: a small in-memory driver
// ("testfs") whose calls can be counted, and a fixture that powers the layers
// up and down around every test.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_file.h"
#include "engine/storage/ufs/ufs_internal.h"

namespace ufs_test {

// Inodes keep raw pointers to nodes. Holding children by unique_ptr keeps those addresses stable
// when the vector grows or a node moves to another directory. The parent link does not own
// anything.
struct Node {
    std::string name;
    uint8_t attr = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::string target;
    uint64_t size = 0;
};

// Atomic, so driver calls on one thread can be counted while a test reads the values on another.
struct Counters {
    std::atomic<int> create_confirm{0};
    std::atomic<int> rename{0};
    std::atomic<int> evicted{0};
    std::atomic<int> unmounted{0};
    std::atomic<int> lookups{0};
};

// The counters are one object for the whole process, so CoreFixture zeroes them before each test.
inline Counters& counters() {
    static Counters c;
    return c;
}

inline Node* node_of(ufs_inode* inode) {
    return static_cast<Node*>(ufs_inode_fs_data_get_unlocked(inode));
}

// The result is borrowed from the directory and is valid until that child is erased; null means no
// exact match.
inline Node* child_named(Node* dir, const char* name) {
    for (auto& c : dir->children) {
        if (c->name == name) {
            return c.get();
        }
    }
    return nullptr;
}

// Declared early because t_create and t_lookup hand out this table, which itself lists them.
const ufs_inode_ops& inode_ops();

inline const ufs_file_ops* file_ops(ufs_inode*) {
    static const ufs_file_ops ops{};
    return &ops;
}

inline const ufs_dir_ops* dir_ops(ufs_inode*) {
    static const ufs_dir_ops ops{};
    return &ops;
}

// The name must be new in the directory: a second node of the same name would be appended, and
// child_named would keep finding the first.
inline int32_t t_create(ufs_inode* dir, const char* name, uint8_t attr, ufs_inode* inode) {
    Node* d = node_of(dir);
    auto n = std::make_unique<Node>();
    n->name = name;
    n->attr = attr;
    n->parent = d;
    ufs_inode_configure(inode, attr, 0, name, n.get(), &inode_ops());
    d->children.push_back(std::move(n));
    return 0;
}

inline int32_t t_symlink(ufs_inode* dir, const char* name, const char* target, ufs_inode* inode) {
    const int32_t rc = t_create(dir, name, UFS_ATTR_SYMLINK, inode);
    // t_create appends the new node at the end, so back() is the link just made.
    node_of(dir)->children.back()->target = target;
    return rc;
}

// Erasing a node also frees everything below it, so a directory should be known to be empty first;
// t_has_children answers that.
inline int32_t t_delete(ufs_inode* dir, const char* name, uint8_t, uint32_t flags) {
    if (flags != 0) {
        return UFS_ERR_UNSUPPORTED;
    }
    auto& kids = node_of(dir)->children;
    for (auto it = kids.begin(); it != kids.end(); ++it) {
        if ((*it)->name == name) {
            kids.erase(it);
            return 0;
        }
    }
    return UFS_ERR_FILE_NOT_FOUND;
}

inline int t_has_children(ufs_inode* inode) { return node_of(inode)->children.empty() ? 0 : 1; }

inline int32_t t_lookup(ufs_inode* dir, const char* name, ufs_inode* inode) {
    // Counted before the search, so misses are included.
    counters().lookups++;
    Node* c = child_named(node_of(dir), name);
    if (c == nullptr) {
        return UFS_ERR_FILE_NOT_FOUND;
    }
    ufs_inode_configure(inode, c->attr, 0, name, c, &inode_ops());
    return 0;
}

// The source is taken out before any target is removed. A missing source therefore leaves the
// target untouched, and renaming a node to its own name just puts it back. The node keeps its
// address, so inodes pointing to it remain valid.
inline int32_t t_rename(ufs_inode* od, const char* on, ufs_inode* nd, const char* nn) {
    counters().rename++;
    Node* o = node_of(od);
    Node* n = node_of(nd);
    std::unique_ptr<Node> moving;
    for (auto it = o->children.begin(); it != o->children.end(); ++it) {
        if ((*it)->name == on) {
            moving = std::move(*it);
            o->children.erase(it);
            break;
        }
    }
    if (!moving) {
        return UFS_ERR_FILE_NOT_FOUND;
    }
    for (auto it = n->children.begin(); it != n->children.end(); ++it) {
        if ((*it)->name == nn) {
            n->children.erase(it);
            break;
        }
    }
    moving->name = nn;
    moving->parent = n;
    n->children.push_back(std::move(moving));
    return 0;
}

// The node is not freed here: it belongs to the tree and must be found again by a later lookup.
inline void t_evicted(ufs_inode*) { counters().evicted++; }

inline int32_t t_attr_get(ufs_inode* inode, uint8_t* out) {
    *out = node_of(inode)->attr;
    return 0;
}

inline int32_t t_attr_set(ufs_inode* inode, uint8_t attr) {
    node_of(inode)->attr = attr;
    return 0;
}

inline int32_t t_readlink(ufs_inode* inode, char** out) {
    *out = strdup(node_of(inode)->target.c_str());
    return *out == nullptr ? UFS_ERR_NO_RESOURCES : 0;
}

inline int32_t t_size(ufs_inode* inode, uint64_t* out) {
    *out = node_of(inode)->size;
    return 0;
}

inline int32_t t_confirm(ufs_inode*) {
    counters().create_confirm++;
    return 0;
}

inline const ufs_inode_ops& inode_ops() {
    // The entries are positional and must follow the field order of ufs_inode_ops; null marks an
    // operation testfs does not provide.
    static const ufs_inode_ops ops = {
        t_create, t_delete,   t_has_children, t_lookup,  t_rename,   t_evicted,
        nullptr,  file_ops,   dir_ops,        nullptr,   nullptr,    nullptr,
        nullptr,  t_attr_set, t_attr_get,     t_symlink, t_readlink, nullptr,
        t_size,   nullptr,    t_confirm,      nullptr,   nullptr,
    };
    return ops;
}

inline int32_t t_stats(ufs_partition*, ufs_vstat_info* out) {
    out->blk_size = 512;
    return 0;
}

inline void t_unmount(ufs_partition* partition) {
    counters().unmounted++;
    // This is the root node allocated in t_create_part; deleting it frees all its descendants.
    delete static_cast<Node*>(ufs_partition_fs_data_get(partition));
}

inline const ufs_partition_ops& part_ops() {
    static const ufs_partition_ops ops = {t_stats, t_unmount, nullptr, nullptr};
    return ops;
}

// Declared ahead because the two driver records need its address, and its body refers back to
// them.
inline int32_t t_create_part(const char* device, uint32_t flags, const char* options,
                             ufs_partition* partition, ufs_inode* root);

// id 1: inodes stay cached when released; id 2: evicted at the last release.
inline const ufs_fs kTestFs = {1, "testfs", 0, t_create_part};
inline const ufs_fs kTestFsEvict = {2, "testfs-evict", UFS_FS_FLAG_EVICT_ON_RELEASE, t_create_part};

// Parameters are rejected before the node is allocated, so a failed mount leaves nothing to free.
// "fail" must be the entire option string, while "evict" may appear anywhere in it.
inline int32_t t_create_part(const char* device, uint32_t flags, const char* options,
                             ufs_partition* partition, ufs_inode* root) {
    if (device != nullptr || (options != nullptr && std::strcmp(options, "fail") == 0)) {
        return UFS_ERR_BAD_PARAMS;
    }
    auto* node = new Node;
    node->name = "/";
    node->attr = UFS_ATTR_DIR;
    const bool evicting = options != nullptr && std::strstr(options, "evict") != nullptr;
    // The record is chosen by the options, so mounting kTestFs with "evict" yields an evicting
    // partition. The node's address serves as a number that no other live test partition shares.
    ufs_partition_configure(partition, flags, reinterpret_cast<uintptr_t>(node),
                            evicting ? &kTestFsEvict : &kTestFs, node, &part_ops());
    ufs_inode_configure(root, UFS_ATTR_DIR, 0, "/", node, &inode_ops());
    return 0;
}

// Powers the layers up with the test drivers registered and "UFS Main"
// running; every test starts with an empty table.
class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        ufs_tls_pwrp();
        ufs_vfs_pwrp();
        ufs_main_pwrp();
        ufs_inode_pwrp();
        ufs_partition_pwrp();
        ufs_file_pwrp();
        ufs_register_fs(&kTestFs);
        ufs_register_fs(&kTestFsEvict);
        ufs_main_init();
        counters().create_confirm = 0;
        counters().rename = 0;
        counters().evicted = 0;
        counters().unmounted = 0;
        counters().lookups = 0;
    }

    void TearDown() override {
        // "UFS Main" stops first, while the inode, partition and file layers stay up because the
        // unmounts below need them.
        ufs_main_pwrdn();
        // Drivers' partition state goes with an orderly unmount; whatever a
        // test left mounted is unmounted here, topmost first.
        for (int round = 0; round < 20; ++round) {
            // The table is read afresh each round, since one pass may not empty it; the limit of
            // 20 keeps a stuck mount from hanging the test.
            UFS_mount_list* list = UFS_mounts_get();
            const uint32_t count = list == nullptr ? 0 : list->count;
            UFS_mounts_free(list);
            if (count == 0) {
                break;
            }
            unmount_any();
        }
        ufs_file_pwrdn();
        ufs_partition_pwrdn();
        ufs_inode_pwrdn();
        ufs_vfs_pwrdn();
        ufs_tls_pwrdn();
    }

    static void unmount_any() {
        UFS_mount_list* list = UFS_mounts_get();
        // Goes from the last entry to the first. The decrement happens in the test, so the
        // unsigned index stops after 0 without wrapping.
        for (uint32_t i = list->count; i-- > 0;) {
            const char* path = list->entries[i].mount_path;
            if (std::strcmp(path, "/") == 0) {
                ufs_inode* root = ufs_root_get();
                ufs_inode* mp = ufs_root_mount_get(root);
                if (mp == nullptr) {
                    // Stacked roots first; the root partition last.
                    ufs_inode* top = root;
                    // The extra reference lets the loop release each level as it climbs, while
                    // root keeps its own reference for later.
                    ufs_inode_ref_inc(top);
                    while (ufs_inode* next = ufs_inode_mount_root_get(top)) {
                        ufs_inode_ref_dec(top);
                        top = next;
                    }
                    ufs_inode* under = ufs_root_mount_get(top);
                    ufs_inode_ref_dec(top);
                    if (under != nullptr) {
                        ufs_inode_unmount_part(under, 0);
                        ufs_inode_ref_dec(under);
                    } else {
                        // The reference is given up before the root partition is unmounted, and
                        // root is cleared so the release below does not drop it twice.
                        ufs_inode_ref_dec(root);
                        root = nullptr;
                        ufs_unmount_root(0);
                    }
                } else {
                    ufs_inode_unmount_part(mp, 0);
                    ufs_inode_ref_dec(mp);
                }
                ufs_inode_ref_dec(root);
                continue;
            }
            char last[UFS_NAME_BUF_SIZE];
            ufs_inode* parent = nullptr;
            // For "/a/b" this gives the inode of "/a" and the name "b". Looking the name up in the
            // parent yields the mount point that the unmount call takes.
            if (ufs_path_lookup_parent(path, &parent, last) == 0) {
                ufs_inode* mp = nullptr;
                ufs_inode_lock(parent);
                const int32_t rc = ufs_inode_lookup(parent, last, &mp);
                ufs_inode_unlock(parent);
                if (rc == 0) {
                    ufs_inode_unmount_part(mp, 0);
                    ufs_inode_ref_dec(mp);
                }
                ufs_inode_ref_dec(parent);
            }
        }
        UFS_mounts_free(list);
    }

    // Mounts a test partition as the root.
    static void mount_root(const char* options = nullptr) {
        // A failed ASSERT returns from this helper only, so the calling test continues. The device
        // is null because t_create_part refuses any other.
        ASSERT_EQ(ufs_mount(nullptr, nullptr, kTestFs.id, 0, options), 0);
    }

    // Every error becomes null. A returned inode carries a reference that the caller must drop
    // with ufs_inode_ref_dec.
    static ufs_inode* lookup(const char* path, uint32_t flags = 0) {
        ufs_inode* inode = nullptr;
        return ufs_path_lookup(path, flags, &inode) == 0 ? inode : nullptr;
    }

    static int32_t make(const char* path) { return ufs_path_make(path, nullptr); }

    // Creates a file under an existing directory path.
    static int32_t create_file(const char* dir_path, const char* name) {
        ufs_inode* dir = lookup(dir_path);
        if (dir == nullptr) {
            return UFS_ERR_FILE_NOT_FOUND;
        }
        const int32_t rc = ufs_inode_create(dir, name, UFS_ATTR_FILE, nullptr);
        // Dropped whether or not the creation succeeded, so the directory is not left referenced
        // at teardown.
        ufs_inode_ref_dec(dir);
        return rc;
    }
};

}  // namespace ufs_test
