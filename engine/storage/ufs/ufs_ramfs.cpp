// The RAM driver: a tree of nodes whose file contents live in 512-byte blocks
// reached through ten direct pointers, one single-indirect and one
// double-indirect pointer block (64 pointers each). A missing pointer at any
// level is a hole that reads as zeros.
//
// Invariant: every byte of an allocated data block that lies at or beyond the
// file's size is zero. Blocks are allocated zero-filled and truncation clears
// what it cuts off, so growing a file (by truncation or by a write past the
// end) never brings old bytes back.

#include "engine/storage/ufs/ufs_ramfs.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/storage/ufs/ufs_driver.h"
#include "engine/storage/ufs/ufs_file.h"
#include "engine/storage/ufs/ufs_internal.h"

namespace {

constexpr uint32_t kDirectBlocks = 10;
constexpr uint32_t kPointersPerBlock = UFS_RAMFS_BLOCK_SIZE / sizeof(void*);
constexpr uint32_t kSingleFirst = kDirectBlocks;                     // 10
constexpr uint32_t kDoubleFirst = kSingleFirst + kPointersPerBlock;  // 74
static_assert(kPointersPerBlock == 64, "a pointer block holds 64 pointers");
static_assert(kDoubleFirst + kPointersPerBlock * kPointersPerBlock == UFS_RAMFS_MAX_BLOCKS);

struct RamNode {
    char* name;
    uint32_t attributes;  // low byte: the attribute byte, type bits included
    RamNode* parent;
    RamNode* next;
    RamNode* prev;
    uint32_t atime;
    uint32_t mtime;
    uint32_t ctime;
    // Regular file.
    uint32_t size;
    uint8_t* direct[kDirectBlocks];
    uint8_t** single;  // kPointersPerBlock data blocks
    uint8_t*** dbl;    // kPointersPerBlock second-level pointer blocks
    // Directory.
    RamNode* first_child;
    // Symbolic link.
    char* target;
};

uint8_t node_type(const RamNode* node) {
    return static_cast<uint8_t>(node->attributes) & UFS_ATTR_TYPE_MASK;
}
bool is_file(const RamNode* node) { return node_type(node) == UFS_ATTR_FILE; }
bool is_dir(const RamNode* node) { return node_type(node) == UFS_ATTR_DIR; }
bool is_link(const RamNode* node) { return node_type(node) == UFS_ATTR_SYMLINK; }

// A directory listing reads each child's size and attribute word under the
// directory's lock, while writes, truncation and attribute changes update
// them under the child's own lock: those two fields are therefore read and
// written atomically wherever the two locks meet.
uint32_t load_shared(uint32_t* field) {
    return std::atomic_ref<uint32_t>(*field).load(std::memory_order_relaxed);
}
void store_shared(uint32_t* field, uint32_t value) {
    std::atomic_ref<uint32_t>(*field).store(value, std::memory_order_relaxed);
}

RamNode* node_of(ufs_inode* inode) { return static_cast<RamNode*>(ufs_inode_fs_data_get(inode)); }

RamNode* node_new(const char* name, uint32_t attributes) {
    auto* node = static_cast<RamNode*>(calloc(1, sizeof(RamNode)));
    if (node == nullptr) return nullptr;
    node->name = strdup(name);
    if (node->name == nullptr) {
        free(node);
        return nullptr;
    }
    node->attributes = attributes;
    node->atime = node->mtime = node->ctime = UFS_TIME_NONE;
    return node;
}

// ---------------------------------------------------------------------------
// Blocks

uint8_t* block_new() { return static_cast<uint8_t*>(calloc(1, UFS_RAMFS_BLOCK_SIZE)); }

template <typename T>
T* pointer_block_new() {
    return static_cast<T*>(calloc(kPointersPerBlock, sizeof(void*)));
}

// The data block of block index `index`; with `create`, missing pointer
// blocks and the data block are made zero-filled. Null for a hole, an index
// beyond the largest file, or no memory.
uint8_t* block_get(RamNode* node, uint32_t index, bool create) {
    uint8_t** slot = nullptr;
    if (index < kSingleFirst) {
        slot = &node->direct[index];
    } else if (index < kDoubleFirst) {
        if (node->single == nullptr) {
            if (!create) return nullptr;
            node->single = pointer_block_new<uint8_t*>();
            if (node->single == nullptr) return nullptr;
        }
        slot = &node->single[index - kSingleFirst];
    } else if (index < UFS_RAMFS_MAX_BLOCKS) {
        if (node->dbl == nullptr) {
            if (!create) return nullptr;
            node->dbl = pointer_block_new<uint8_t**>();
            if (node->dbl == nullptr) return nullptr;
        }
        uint32_t rel = index - kDoubleFirst;
        uint8_t**& second = node->dbl[rel / kPointersPerBlock];
        if (second == nullptr) {
            if (!create) return nullptr;
            second = pointer_block_new<uint8_t*>();
            if (second == nullptr) return nullptr;
        }
        slot = &second[rel % kPointersPerBlock];
    } else {
        return nullptr;
    }
    if (*slot == nullptr && create) *slot = block_new();
    return *slot;
}

// Releases every data block whose index is `keep` or above, and every pointer
// block that then covers no kept block.
void blocks_release_from(RamNode* node, uint32_t keep) {
    for (uint32_t i = keep; i < kDirectBlocks; ++i) {
        free(node->direct[i]);
        node->direct[i] = nullptr;
    }
    if (node->single != nullptr) {
        for (uint32_t e = 0; e < kPointersPerBlock; ++e) {
            if (kSingleFirst + e >= keep) {
                free(node->single[e]);
                node->single[e] = nullptr;
            }
        }
        if (keep <= kSingleFirst) {
            free(node->single);
            node->single = nullptr;
        }
    }
    if (node->dbl != nullptr) {
        for (uint32_t s = 0; s < kPointersPerBlock; ++s) {
            uint8_t** second = node->dbl[s];
            if (second == nullptr) continue;
            uint32_t first_index = kDoubleFirst + s * kPointersPerBlock;
            for (uint32_t e = 0; e < kPointersPerBlock; ++e) {
                if (first_index + e >= keep) {
                    free(second[e]);
                    second[e] = nullptr;
                }
            }
            if (first_index >= keep) {
                free(second);
                node->dbl[s] = nullptr;
            }
        }
        if (keep <= kDoubleFirst) {
            free(node->dbl);
            node->dbl = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------
// Tree

void child_unlink(RamNode* child) {
    RamNode* parent = child->parent;
    if (child->prev != nullptr) {
        child->prev->next = child->next;
    } else if (parent != nullptr && parent->first_child == child) {
        parent->first_child = child->next;
    }
    if (child->next != nullptr) child->next->prev = child->prev;
    child->next = child->prev = nullptr;
    child->parent = nullptr;
}

void child_link_head(RamNode* dir, RamNode* child) {
    child->parent = dir;
    child->prev = nullptr;
    child->next = dir->first_child;
    if (dir->first_child != nullptr) dir->first_child->prev = child;
    dir->first_child = child;
}

RamNode* child_find(RamNode* dir, const char* name) {
    if (dir == nullptr || !is_dir(dir)) return nullptr;
    for (RamNode* child = dir->first_child; child != nullptr; child = child->next) {
        if (strcmp(child->name, name) == 0) return child;
    }
    return nullptr;
}

// Frees what the node owns below itself: blocks, link target, children.
void subtree_free(RamNode* node) {
    if (is_file(node)) {
        blocks_release_from(node, 0);
    } else if (is_link(node)) {
        free(node->target);
        node->target = nullptr;
    } else if (is_dir(node)) {
        // Newest first: the children list is kept newest first.
        while (node->first_child != nullptr) {
            RamNode* child = node->first_child;
            node->first_child = child->next;
            subtree_free(child);
            free(child->name);
            free(child);
        }
    }
}

void node_destroy(RamNode* node) {
    subtree_free(node);
    free(node->name);
    free(node);
}

// ---------------------------------------------------------------------------
// Operation tables (defined below)

extern const ufs_partition_ops kPartitionOps;
extern const ufs_inode_ops kInodeOps;
extern const ufs_file_ops kFileOps;
extern const ufs_dir_ops kDirOps;
extern const ufs_fs kRamFs;

void inode_configure(ufs_inode* inode, RamNode* node) {
    ufs_inode_configure(inode, static_cast<uint8_t>(node->attributes), 0, node->name, node,
                        &kInodeOps);
}

// ---------------------------------------------------------------------------
// Partition operations

int32_t create_part(const char* device_path, uint32_t part_flags, const char* /*options*/,
                    ufs_partition* partition, ufs_inode* root) {
    if (device_path != nullptr && device_path[0] != '\0') return UFS_ERR_BAD_PARAMS;
    RamNode* node = node_new("/", UFS_ATTR_DIR);
    if (node == nullptr) return UFS_ERR_NO_RESOURCES;
    ufs_partition_configure(partition, part_flags,
                            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node)), &kRamFs, node,
                            &kPartitionOps);
    inode_configure(root, node);
    return UFS_SUCCESS;
}

int32_t part_get_stats(ufs_partition* /*partition*/, ufs_vstat_info* stats) {
    stats->blk_size = UFS_RAMFS_BLOCK_SIZE;
    stats->blk_total = 0xFFFFFFFFu;  // not limited
    stats->blk_avail = 0xFFFFFFFFu;
    return UFS_SUCCESS;
}

void part_on_unmount(ufs_partition* partition) {
    auto* root = static_cast<RamNode*>(ufs_partition_fs_data_get(partition));
    if (root != nullptr) node_destroy(root);
}

// ---------------------------------------------------------------------------
// Inode operations

int32_t ino_create(ufs_inode* dir, const char* name, uint8_t attributes, ufs_inode* new_inode) {
    RamNode* parent = node_of(dir);
    if (parent == nullptr || !is_dir(parent)) return UFS_ERR_INTERNAL;
    RamNode* node = node_new(name, attributes);
    if (node == nullptr) return UFS_ERR_NO_RESOURCES;
    child_link_head(parent, node);
    inode_configure(new_inode, node);
    return UFS_SUCCESS;
}

int32_t ino_symlink(ufs_inode* dir, const char* name, const char* target, ufs_inode* new_inode) {
    RamNode* parent = node_of(dir);
    if (parent == nullptr || !is_dir(parent)) return UFS_ERR_INTERNAL;
    RamNode* node = node_new(name, UFS_ATTR_SYMLINK);
    if (node == nullptr) return UFS_ERR_NO_RESOURCES;
    node->target = strdup(target);
    if (node->target == nullptr) {
        node_destroy(node);
        return UFS_ERR_NO_RESOURCES;
    }
    child_link_head(parent, node);
    inode_configure(new_inode, node);
    return UFS_SUCCESS;
}

int32_t ino_lookup(ufs_inode* dir, const char* name, ufs_inode* new_inode) {
    RamNode* child = child_find(node_of(dir), name);
    if (child == nullptr) return UFS_ERR_FILE_NOT_FOUND;
    inode_configure(new_inode, child);
    return UFS_SUCCESS;
}

int32_t ino_delete(ufs_inode* dir, const char* name, uint8_t /*type*/, uint32_t flags) {
    if (flags != 0) return UFS_ERR_UNSUPPORTED;  // no secure removal in memory
    RamNode* child = child_find(node_of(dir), name);
    if (child == nullptr) return UFS_ERR_FILE_NOT_FOUND;
    child_unlink(child);
    node_destroy(child);
    return UFS_SUCCESS;
}

int ino_has_children(ufs_inode* inode) {
    RamNode* node = node_of(inode);
    return node != nullptr && is_dir(node) && node->first_child != nullptr;
}

int32_t ino_rename(ufs_inode* old_dir, const char* old_name, ufs_inode* new_dir,
                   const char* new_name) {
    RamNode* old_parent = node_of(old_dir);
    RamNode* new_parent = node_of(new_dir);
    RamNode* child = child_find(old_parent, old_name);
    RamNode* existing = child_find(new_parent, new_name);
    char* name_copy = strdup(new_name);
    if (child == nullptr || name_copy == nullptr || new_parent == nullptr || !is_dir(new_parent)) {
        free(name_copy);
        return UFS_ERR_FILE_NOT_FOUND;
    }
    if (existing != nullptr && existing != child) {
        child_unlink(existing);
        node_destroy(existing);
    }
    child_unlink(child);
    child_link_head(new_parent, child);
    free(child->name);
    child->name = name_copy;
    return UFS_SUCCESS;
}

int ino_validate(ufs_inode* /*dir*/, const char* /*name*/) { return 1; }

const ufs_file_ops* ino_get_file_ops(ufs_inode* /*inode*/) { return &kFileOps; }
const ufs_dir_ops* ino_get_dir_ops(ufs_inode* /*inode*/) { return &kDirOps; }

int32_t ino_atime_set(ufs_inode* inode, uint32_t seconds) {
    node_of(inode)->atime = seconds;
    return UFS_SUCCESS;
}

int32_t ino_mtime_set(ufs_inode* inode, uint32_t seconds) {
    node_of(inode)->mtime = seconds;
    return UFS_SUCCESS;
}

int32_t ino_ctime_set(ufs_inode* inode, uint32_t seconds) {
    node_of(inode)->ctime = seconds;
    return UFS_SUCCESS;
}

int32_t ino_timestamp_get(ufs_inode* inode, ufs_timestamps* out) {
    RamNode* node = node_of(inode);
    out->ctime = node->ctime;
    out->mtime = node->mtime;
    out->atime = node->atime;
    return UFS_SUCCESS;
}

int32_t ino_attr_set(ufs_inode* inode, uint8_t attributes) {
    store_shared(&node_of(inode)->attributes, attributes);
    return UFS_SUCCESS;
}

int32_t ino_attr_get(ufs_inode* inode, uint8_t* out) {
    *out = static_cast<uint8_t>(node_of(inode)->attributes);
    return UFS_SUCCESS;
}

int32_t ino_readlink(ufs_inode* inode, char** out) {
    RamNode* node = node_of(inode);
    if (!is_link(node)) return UFS_ERR_INTERNAL;
    char* copy = strdup(node->target);
    if (copy == nullptr) return UFS_ERR_NO_RESOURCES;
    *out = copy;
    return UFS_SUCCESS;
}

int32_t ino_size_get(ufs_inode* inode, uint64_t* out) {
    RamNode* node = node_of(inode);
    *out = is_file(node) ? node->size : 0;
    return UFS_SUCCESS;
}

int32_t ino_blk_stat_get(ufs_inode* inode, ufs_blk_stat* out) {
    RamNode* node = node_of(inode);
    uint64_t bytes = 0;
    if (is_file(node)) {
        bytes = node->size;
    } else if (is_dir(node)) {
        for (RamNode* child = node->first_child; child != nullptr; child = child->next)
            bytes += 256;
    } else if (is_link(node)) {
        bytes = strlen(node->target) + 1;
    }
    out->blk_shift = 9;
    out->io_shift_rd = 0;
    out->io_shift_wr = 0;
    out->blk_count =
        static_cast<uint32_t>((bytes + UFS_RAMFS_BLOCK_SIZE - 1) / UFS_RAMFS_BLOCK_SIZE);
    return UFS_SUCCESS;
}

int32_t ino_fs_uid_get(ufs_inode* inode, uint64_t* out) {
    *out = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node_of(inode)));
    return UFS_SUCCESS;
}

// ---------------------------------------------------------------------------
// File operations

int32_t file_read(ufs_inode* inode, void* /*file_data*/, const UFS_iovec* iov, uint32_t count,
                  uint64_t offset) {
    RamNode* node = node_of(inode);
    if (node == nullptr || !is_file(node)) return UFS_ERR_INTERNAL;
    if (offset >= node->size) return 0;
    ufs_iov_cursor cursor;
    ufs_iov_init_read(&cursor, iov, count, node->size - static_cast<uint32_t>(offset));
    while (ufs_iov_remaining(&cursor) > 0) {
        uint64_t position = offset + cursor.done;
        uint32_t index = static_cast<uint32_t>(position / UFS_RAMFS_BLOCK_SIZE);
        if (index >= UFS_RAMFS_MAX_BLOCKS) break;
        uint32_t in_block = static_cast<uint32_t>(position % UFS_RAMFS_BLOCK_SIZE);
        uint32_t piece = UFS_RAMFS_BLOCK_SIZE - in_block;
        if (piece > ufs_iov_remaining(&cursor)) piece = ufs_iov_remaining(&cursor);
        const uint8_t* block = block_get(node, index, false);
        if (block == nullptr) {
            ufs_iov_fill(&cursor, 0, piece);
        } else {
            ufs_iov_read(&cursor, block + in_block, piece);
        }
    }
    return static_cast<int32_t>(cursor.done);
}

int32_t file_write(ufs_inode* inode, void* /*file_data*/, const UFS_iovec* iov, uint32_t count,
                   uint64_t offset) {
    RamNode* node = node_of(inode);
    if (node == nullptr || !is_file(node)) return UFS_ERR_INTERNAL;
    if (offset >= UFS_RAMFS_MAX_FILE_SIZE) return 0;
    ufs_iov_cursor cursor;
    ufs_iov_init_write(&cursor, iov, count, 0xFFFFFFFFu);
    while (ufs_iov_remaining(&cursor) > 0) {
        uint64_t position = offset + cursor.done;
        uint32_t index = static_cast<uint32_t>(position / UFS_RAMFS_BLOCK_SIZE);
        if (index >= UFS_RAMFS_MAX_BLOCKS) break;
        uint32_t in_block = static_cast<uint32_t>(position % UFS_RAMFS_BLOCK_SIZE);
        uint32_t piece = UFS_RAMFS_BLOCK_SIZE - in_block;
        if (piece > ufs_iov_remaining(&cursor)) piece = ufs_iov_remaining(&cursor);
        uint8_t* block = block_get(node, index, true);
        if (block == nullptr) break;  // no memory: what was written so far counts
        ufs_iov_write(block + in_block, &cursor, piece);
    }
    uint64_t end = offset + cursor.done;
    if (end > node->size) store_shared(&node->size, static_cast<uint32_t>(end));
    return static_cast<int32_t>(cursor.done);
}

int32_t file_truncate(ufs_inode* inode, void* /*file_data*/, int64_t length) {
    RamNode* node = node_of(inode);
    if (length < 0 || node == nullptr || !is_file(node)) return UFS_ERR_INTERNAL;
    uint32_t new_size = length > static_cast<int64_t>(UFS_RAMFS_MAX_FILE_SIZE)
                            ? UFS_RAMFS_MAX_FILE_SIZE
                            : static_cast<uint32_t>(length);
    if (new_size < node->size) {
        // Blocks that hold no byte below the new size go; the block holding the
        // new end keeps its bytes below it and is cleared beyond it, so a later
        // write past the end exposes zeros, not the cut-off data.
        uint32_t kept_blocks = (new_size + UFS_RAMFS_BLOCK_SIZE - 1) / UFS_RAMFS_BLOCK_SIZE;
        blocks_release_from(node, kept_blocks);
        uint32_t in_block = new_size % UFS_RAMFS_BLOCK_SIZE;
        if (in_block != 0) {
            uint8_t* last = block_get(node, kept_blocks - 1, false);
            if (last != nullptr) memset(last + in_block, 0, UFS_RAMFS_BLOCK_SIZE - in_block);
        }
    }
    store_shared(&node->size, new_size);
    return UFS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Directory operations

int32_t dir_readdir(ufs_inode* inode, void* dir_data, UFS_dirent_struct* entry, int restart) {
    RamNode* node = node_of(inode);
    if (node == nullptr || !is_dir(node) || dir_data == nullptr) return UFS_ERR_INTERNAL;
    auto* position = static_cast<uint64_t*>(dir_data);
    uint64_t skip = restart ? 0 : *position;
    RamNode* child = node->first_child;
    uint64_t number = 0;
    while (child != nullptr && number < skip) {
        child = child->next;
        ++number;
    }
    if (child == nullptr) return UFS_ERR_END_OF_DIR;
    const uint32_t attributes = load_shared(&child->attributes);
    entry->attr = static_cast<uint8_t>(attributes);
    entry->size =
        (attributes & UFS_ATTR_TYPE_MASK) == UFS_ATTR_FILE ? load_shared(&child->size) : 0;
    size_t length = strlen(child->name);
    if (length > sizeof(entry->name) - 1) length = sizeof(entry->name) - 1;
    memcpy(entry->name, child->name, length);
    entry->name[length] = '\0';
    *position = number + 1;
    return UFS_SUCCESS;
}

const ufs_partition_ops kPartitionOps = {
    part_get_stats, part_on_unmount,
    nullptr,  // sync: nothing to write out
    nullptr,  // clean
};

const ufs_inode_ops kInodeOps = {
    ino_create,     ino_delete,        ino_has_children, ino_lookup,    ino_rename,
    nullptr,  // on_evicted: nodes outlive their inodes
    ino_validate,   ino_get_file_ops,  ino_get_dir_ops,  ino_atime_set, ino_mtime_set,
    ino_ctime_set,  ino_timestamp_get, ino_attr_set,     ino_attr_get,  ino_symlink,
    ino_readlink,
    nullptr,  // sync
    ino_size_get,   ino_blk_stat_get,
    nullptr,  // create_confirm
    ino_fs_uid_get,
    nullptr,  // vstat_get
};

const ufs_file_ops kFileOps = {
    file_read, file_write, file_truncate, nullptr, nullptr,
    nullptr,   nullptr,    nullptr,       nullptr, nullptr,
};

const ufs_dir_ops kDirOps = {
    dir_readdir,
    ufs_generic_dir_open_hook,
    ufs_generic_dir_close_hook,
};

const ufs_fs kRamFs = {UFS_FS_ID_RAMFS, "ramfs", 0, create_part};

}  // namespace

void ufs_ramfs_pwrp() { ufs_register_fs(&kRamFs); }
void ufs_ramfs_init() {}
void ufs_ramfs_pwrdn() {}
