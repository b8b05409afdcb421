// The host driver: every inode of a partition stands for one platform file,
// directory or symbolic link below the partition's directory. A directory
// node keeps its directory open for its whole life and every call below it is
// made relative to that descriptor, so paths are never walked from the
// platform's root and a name never resolves outside the partition.
//
// Names are opened with O_NOFOLLOW after their type was read without
// following links: a symbolic link swapped in between fails the open instead
// of leading out of the partition. A link the tree meets is never followed
// here at all: the volume layer reads its target and resolves it in the
// unified tree. Every name handed to a platform call is a single component
// (checked on the way in), so the platform walks at most one step below the
// descriptor it is given.

#include "engine/storage/ufs/ufs_posix_drv.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/storage/ufs/ufs_driver.h"
#include "engine/storage/ufs/ufs_file.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

static_assert(sizeof(UFS_iovec) == sizeof(struct iovec), "vectors pass to the platform unchanged");

constexpr uint16_t kDefaultFileMode = 0660;
constexpr uint16_t kDefaultDirMode = 0770;
// Both sizes count the terminating NUL, so a key may have 19 bytes and a value 1023. Anything
// longer makes ufs_parse_mount_opts return a negative code, and the mount fails instead of using a
// shortened text.
constexpr uint32_t kKeySize = 20;
constexpr uint32_t kValueSize = 1024;
constexpr uint32_t kCopyBufferSize = 8192;
// Seconds from the platform's epoch (1970-01-01) to the engine's
// (1989-12-31 00:00:00 UTC).
constexpr int64_t kEngineEpochUnixS = 631065600;
// O_DIRECTORY and O_NOFOLLOW make the open fail when the name has become a file or a link since it
// was examined. O_CLOEXEC keeps these long-lived descriptors out of programs started by the
// process.
constexpr int kOpenDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

struct PosixNode;

// Allocated by create_part and freed by part_on_unmount. The root node is only borrowed here: it
// belongs to the root inode and is freed at that inode's eviction, so it must not be touched
// during unmount.
struct PosixPart {
    PosixNode* root;
    // The options "fmask" and "dmask" set these two as complete modes, not as bits to take away:
    // fmask=640 gives files the mode 0640.
    uint16_t file_mode;
    uint16_t dir_mode;
};

// Each node is owned by one inode and freed in ino_on_evicted. The parent pointer is borrowed:
// calls on a closed file or a link go through the parent's descriptor, so a parent node has to
// outlive its children.
struct PosixNode {
    uint8_t kind;  // UFS_ATTR_FILE, _DIR, _DEVICE or _SYMLINK
    // -1 means not open, which is the lasting state of links and devices and the usual one of
    // files. Zero is a real descriptor, so freshly zeroed memory is not yet a valid node.
    int fd;        // directory: its own; file: the creation descriptor until taken
    uint32_t device;
    uint64_t serial;
    char* name;  // the root's: the platform path of the partition's directory
    PosixNode* parent;
    PosixPart* part;
};

// Declared ahead because create_part and the inode operations take the addresses of these tables,
// while the tables themselves are filled from functions defined further down.
extern const ufs_fs kPosixFs;
extern const ufs_partition_ops kPartitionOps;
extern const ufs_inode_ops kInodeOps;
extern const ufs_file_ops kFileOps;
extern const ufs_dir_ops kDirOps;

PosixNode* node_of(ufs_inode* inode) {
    return static_cast<PosixNode*>(ufs_inode_fs_data_get(inode));
}

// Reads errno, so it has to run directly after the failing call. Error paths therefore store its
// result before they close or free something, which could overwrite errno.
int32_t last_err() { return ufs_posix_err(errno); }

// Only block devices count as devices. Character devices, pipes and sockets fall through to the
// last line and appear as plain files.
uint8_t kind_of(mode_t mode) {
    if (S_ISLNK(mode)) return UFS_ATTR_SYMLINK;
    if (S_ISBLK(mode)) return UFS_ATTR_DEVICE;
    if (S_ISDIR(mode)) return UFS_ATTR_DIR;
    return UFS_ATTR_FILE;
}

// Only the partition's root has no parent. Its name is an absolute path, for which the platform
// ignores the descriptor, so AT_FDCWD serves as a placeholder.
int parent_fd(const PosixNode* node) {
    return node->parent != nullptr ? node->parent->fd : AT_FDCWD;
}

// Whether a name stays one step below a directory descriptor: "..", "." and
// anything holding "/" would be walked by the platform (an absolute one even
// ignores the descriptor). The volume layer refuses them before they get
// here; this keeps the driver safe on its own.
bool one_component(const char* name) {
    // Only whole names are compared with the dot forms, so "..." and "a..b" pass while "", ".",
    // ".." and "a/b" are refused. The null test must come first because strcmp would read through
    // the pointer.
    if (name == nullptr || name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return false;
    return strchr(name, '/') == nullptr;
}

uint32_t engine_time(const struct timespec& time) {
    // The subtraction is done in 64 bits so that times before 1989 become negative and are clamped
    // to 0 instead of wrapping. For example, 946684800 (the start of 2000) gives 315619200.
    // UFS_TIME_NONE is a reserved value, so late times stop one below it.
    int64_t seconds = static_cast<int64_t>(time.tv_sec) - kEngineEpochUnixS;
    if (seconds < 0) return 0;
    if (seconds >= static_cast<int64_t>(UFS_TIME_NONE)) return UFS_TIME_NONE - 1;
    return static_cast<uint32_t>(seconds);
}

// Status of the node's object, without following a link.
int32_t node_stat(const PosixNode* node, struct stat* st) {
    // An open descriptor is preferred because it keeps describing the same object even if its name
    // is replaced. Without one, the name is looked up in the parent's directory, and a link
    // reports on itself.
    int rc = node->fd >= 0 ? fstat(node->fd, st)
                           : fstatat(parent_fd(node), node->name, st, AT_SYMLINK_NOFOLLOW);
    return rc == 0 ? UFS_SUCCESS : last_err();
}

void node_free(PosixNode* node) {
    // Accepts null. Before a node comes here its fd must be -1 or a descriptor it owns: with the
    // zero left by calloc, this would close descriptor 0 of the process.
    if (node == nullptr) return;
    if (node->fd >= 0) close(node->fd);
    free(node->name);
    free(node);
}

// Finds name below parent (an absolute platform path without a parent) and
// makes its node.
int32_t native_lookup(PosixNode* parent, const char* name, PosixNode** out) {
    // The check is skipped without a parent because the partition's own path is absolute and
    // contains separators.
    if (parent != nullptr && !one_component(name)) return UFS_ERR_INVALID_NAME;
    int dir_fd = parent != nullptr ? parent->fd : AT_FDCWD;
    struct stat st;
    if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return last_err();
    int fd = -1;
    // Directories are opened at once since everything below them is reached through this
    // descriptor. Files and links hold none, so caching many of them does not use up the process's
    // descriptors.
    if (S_ISDIR(st.st_mode)) {
        fd = openat(dir_fd, name, kOpenDirFlags);
        if (fd < 0) return last_err();
    }
    auto* node = static_cast<PosixNode*>(calloc(1, sizeof(PosixNode)));
    char* copy = strdup(name);
    // Either allocation may have failed, and free accepts null for the other. node_free cannot be
    // used yet because fd still holds the zero from calloc; the real descriptor is closed
    // separately.
    if (node == nullptr || copy == nullptr) {
        free(node);
        free(copy);
        if (fd >= 0) close(fd);
        return UFS_ERR_NO_RESOURCES;
    }
    node->kind = kind_of(st.st_mode);
    node->fd = fd;
    node->device = static_cast<uint32_t>(st.st_dev);
    node->serial = static_cast<uint64_t>(st.st_ino);
    node->name = copy;
    node->parent = parent;
    // Children inherit the partition from their parent. For the root it stays null until
    // create_part fills it in.
    node->part = parent != nullptr ? parent->part : nullptr;
    *out = node;
    return UFS_SUCCESS;
}

uint64_t node_uid(const PosixNode* node) {
    // The device fills the upper half and the platform's inode number is merged in below: device
    // 0x801 with inode 0x1234 gives 0x80100001234.
    return (static_cast<uint64_t>(node->device) << 32) | node->serial;
}

// ---------------------------------------------------------------------------
// Mounting

int32_t parse_mode(const char* text, uint16_t* out) {
    char* end = nullptr;
    errno = 0;
    unsigned long value = strtoul(text, &end, 8);
    // strtoul reports overflow only through errno, hence the reset above. "640" gives 0640; "8"
    // has no octal digit, "64x" leaves a rest, and "0" and "10000" are out of range, so all four
    // are refused. On refusal the caller's value keeps its default.
    if (errno != 0 || end == text || *end != '\0' || value == 0 || value > 07777)
        return UFS_ERR_BAD_PARAMS;
    *out = static_cast<uint16_t>(value);
    return UFS_SUCCESS;
}

int32_t create_part(const char* /*device_path*/, uint32_t part_flags, const char* options,
                    ufs_partition* partition, ufs_inode* root) {
    // Until the two configure calls at the end, this function owns the partition record, the path
    // text and the node. Every failure only sets status and leaves through the one cleanup block.
    auto* part = static_cast<PosixPart*>(calloc(1, sizeof(PosixPart)));
    if (part == nullptr) return UFS_ERR_NO_RESOURCES;
    part->file_mode = kDefaultFileMode;
    part->dir_mode = kDefaultDirMode;

    char* root_path = nullptr;
    char key[kKeySize];
    char value[kValueSize];
    const char* cursor = options != nullptr ? options : "";
    int32_t status = UFS_SUCCESS;
    for (;;) {
        // Each call moves the cursor past one option. "root=/data;fmask=640" yields root with
        // "/data", then fmask with "640", and then 0, which ends the loop.
        int32_t more = ufs_parse_mount_opts(&cursor, key, sizeof(key), value, sizeof(value));
        if (more < 0) {
            status = UFS_ERR_BAD_PARAMS;  // a key or value too long for its buffer
            break;
        }
        if (more == 0) break;
        if (strcmp(key, "root") == 0) {
            // A second root is refused, which also keeps the first copy from leaking. A repeated
            // fmask or dmask replaces the earlier one, and unknown keys are ignored.
            if (root_path != nullptr) {
                status = UFS_ERR_BAD_PARAMS;
                break;
            }
            root_path = strdup(value);
            if (root_path == nullptr) {
                status = UFS_ERR_NO_RESOURCES;
                break;
            }
        } else if (strcmp(key, "fmask") == 0) {
            status = parse_mode(value, &part->file_mode);
            if (status < 0) break;
        } else if (strcmp(key, "dmask") == 0) {
            status = parse_mode(value, &part->dir_mode);
            if (status < 0) break;
        }
    }
    // The root option is mandatory. Null options, a missing key and an empty "root=" all end here
    // with the same error.
    if (status == UFS_SUCCESS && (root_path == nullptr || root_path[0] == '\0'))
        status = UFS_ERR_BAD_PARAMS;

    if (status == UFS_SUCCESS) {
        // An absolute path that is not itself a link is used as given; anything
        // else is made canonical.
        struct stat st;
        // The order of the tests matters: lstat is asked only about absolute paths, and st is read
        // only if lstat filled it. lstat examines just the last component, so links earlier in an
        // absolute path stay in the stored name.
        if (root_path[0] != '/' || lstat(root_path, &st) != 0 || S_ISLNK(st.st_mode)) {
            char* resolved = realpath(root_path, nullptr);
            free(root_path);
            root_path = resolved;
            if (root_path == nullptr) status = UFS_ERR_BAD_PARAMS;
        }
    }
    PosixNode* node = nullptr;
    // native_lookup opens the directory and keeps its own copy of the path, so root_path can be
    // freed afterwards on success and failure alike. It also accepts files, which is why the kind
    // is tested next.
    if (status == UFS_SUCCESS) status = native_lookup(nullptr, root_path, &node);
    if (status == UFS_SUCCESS && node->kind != UFS_ATTR_DIR) status = UFS_ERR_BAD_PARAMS;
    free(root_path);
    if (status < 0) {
        node_free(node);
        free(part);
        return status;
    }
    // Must be set before the root inode can be used: lookups below it copy this pointer, and
    // creation reads the modes through it.
    node->part = part;
    part->root = node;
    ufs_partition_configure(partition, part_flags, node_uid(node), &kPosixFs, part, &kPartitionOps);
    ufs_inode_configure(root, UFS_ATTR_DIR, 0, "/", node, &kInodeOps);
    return UFS_SUCCESS;
}

int32_t part_get_stats(ufs_partition* partition, ufs_vstat_info* stats) {
    auto* part = static_cast<PosixPart*>(ufs_partition_fs_data_get(partition));
    struct statvfs vfs;
    if (fstatvfs(part->root->fd, &vfs) != 0) return last_err();
    // The platform counts f_blocks and f_bavail in units of f_frsize, so that is the block size to
    // report. f_bsize stands in only where the fragment size is given as zero.
    stats->blk_size = static_cast<uint32_t>(vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize);
    stats->blk_total = static_cast<uint32_t>(vfs.f_blocks);
    stats->blk_avail = static_cast<uint32_t>(vfs.f_bavail);
    return UFS_SUCCESS;
}

void part_on_unmount(ufs_partition* partition) {
    // The root node went with the root inode's eviction.
    free(ufs_partition_fs_data_get(partition));
}

int32_t part_sync(ufs_partition* /*partition*/) {
    // Flushes every filesystem of the platform, not just this partition. ino_sync does the same,
    // while file_sync is limited to one file.
    sync();
    return UFS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Inode operations

int32_t ino_create(ufs_inode* dir, const char* name, uint8_t attributes, ufs_inode* new_inode) {
    if (!one_component(name)) return UFS_ERR_INVALID_NAME;
    PosixNode* parent = node_of(dir);
    // Only the type bits matter here. A kind without the file bit is created as a directory.
    uint8_t kind = attributes & UFS_ATTR_TYPE_MASK;
    auto* node = static_cast<PosixNode*>(calloc(1, sizeof(PosixNode)));
    char* copy = strdup(name);
    if (node == nullptr || copy == nullptr) {
        free(node);
        free(copy);
        return UFS_ERR_NO_RESOURCES;
    }
    // Has to precede the first node_free below, which closes any descriptor that is not negative.
    node->fd = -1;
    node->name = copy;
    node->parent = parent;
    node->part = parent->part;
    // The modes are set explicitly after creation: the process's umask must
    // not change what the partition's options say.
    if ((kind & UFS_ATTR_FILE) != 0) {
        // O_EXCL makes the call fail if the name already exists, even as a dangling link. The
        // descriptor is kept for the first file_open, which therefore has read and write access
        // even when the configured mode, such as 0440, would forbid a new open for writing.
        node->fd = openat(parent->fd, name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          parent->part->file_mode);
        if (node->fd < 0) {
            int32_t status = last_err();
            node_free(node);
            return status;
        }
        fchmod(node->fd, parent->part->file_mode);
    } else {
        if (mkdirat(parent->fd, name, parent->part->dir_mode) != 0) {
            int32_t status = last_err();
            node_free(node);
            return status;
        }
        // mkdirat returns no descriptor, so the new directory is opened in a second step, with
        // flags that refuse a link or file put in its place meanwhile.
        node->fd = openat(parent->fd, name, kOpenDirFlags);
        if (node->fd < 0) {
            int32_t status = last_err();
            node_free(node);
            return status;
        }
        fchmod(node->fd, parent->part->dir_mode);
    }
    struct stat st;
    // The device and inode numbers come from the open descriptor, so they belong to the object
    // just created and not to whatever its name may refer to by now.
    if (fstat(node->fd, &st) != 0) {
        int32_t status = last_err();
        node_free(node);
        return status;
    }
    node->kind = kind;
    node->device = static_cast<uint32_t>(st.st_dev);
    node->serial = static_cast<uint64_t>(st.st_ino);
    ufs_inode_configure(new_inode, kind, 0, name, node, &kInodeOps);
    return UFS_SUCCESS;
}

int32_t ino_delete(ufs_inode* dir, const char* name, uint8_t type, uint32_t flags) {
    if (flags != 0) return UFS_ERR_UNSUPPORTED;  // no secure removal on the platform
    if (!one_component(name)) return UFS_ERR_INVALID_NAME;
    // unlinkat removes a directory only with AT_REMOVEDIR and anything else only without it. A
    // directory that still has entries fails with ENOTEMPTY, reported as UFS_ERR_DIR_NOT_EMPTY.
    int unlink_flags = (type & UFS_ATTR_DIR) != 0 ? AT_REMOVEDIR : 0;
    if (unlinkat(node_of(dir)->fd, name, unlink_flags) != 0) return last_err();
    return UFS_SUCCESS;
}

// The platform refuses a non-empty directory itself (ENOTEMPTY).
int ino_has_children(ufs_inode* /*inode*/) { return 0; }

int32_t ino_lookup(ufs_inode* dir, const char* name, ufs_inode* new_inode) {
    PosixNode* node = nullptr;
    int32_t status = native_lookup(node_of(dir), name, &node);
    if (status < 0) return status;
    ufs_inode_configure(new_inode, node->kind, 0, name, node, &kInodeOps);
    return UFS_SUCCESS;
}

int32_t ino_rename(ufs_inode* old_dir, const char* old_name, ufs_inode* new_dir,
                   const char* new_name) {
    if (!one_component(old_name) || !one_component(new_name)) return UFS_ERR_INVALID_NAME;
    // Each name is resolved against its own directory descriptor. If the two directories lie on
    // different platform filesystems the call fails with EXDEV, which becomes
    // UFS_ERR_CROSS_VOLUME.
    if (renameat(node_of(old_dir)->fd, old_name, node_of(new_dir)->fd, new_name) != 0)
        return last_err();
    return UFS_SUCCESS;
}

void ino_on_evicted(ufs_inode* inode) {
    node_free(static_cast<PosixNode*>(ufs_inode_fs_data_get_unlocked(inode)));
}

int ino_validate(ufs_inode* /*dir*/, const char* name) { return one_component(name) ? 1 : 0; }

const ufs_file_ops* ino_get_file_ops(ufs_inode* /*inode*/) { return &kFileOps; }
const ufs_dir_ops* ino_get_dir_ops(ufs_inode* /*inode*/) { return &kDirOps; }

// The platform keeps its own times.
int32_t ino_time_set(ufs_inode* /*inode*/, uint32_t /*seconds*/) { return UFS_SUCCESS; }

int32_t ino_timestamp_get(ufs_inode* inode, ufs_timestamps* out) {
    struct stat st;
    int32_t status = node_stat(node_of(inode), &st);
    if (status < 0) return status;
    out->ctime = engine_time(st.st_ctim);
    out->mtime = engine_time(st.st_mtim);
    out->atime = engine_time(st.st_atim);
    return UFS_SUCCESS;
}

int32_t ino_attr_set(ufs_inode* inode, uint8_t attributes) {
    PosixNode* node = node_of(inode);
    // The mode is rebuilt from the partition's setting and not from the file's present bits. With
    // 0660, setting read-only gives 0440 and clearing it gives 0660 again, whatever the mode was
    // before. Other attributes have no effect here.
    mode_t mode = node->kind == UFS_ATTR_DIR ? node->part->dir_mode : node->part->file_mode;
    if ((attributes & UFS_ATTR_READONLY) != 0) mode &= ~static_cast<mode_t>(0222);
    int rc = node->fd >= 0 ? fchmod(node->fd, mode)
                           : fchmodat(parent_fd(node), node->name, mode, AT_SYMLINK_NOFOLLOW);
    return rc == 0 ? UFS_SUCCESS : last_err();
}

int32_t ino_attr_get(ufs_inode* inode, uint8_t* out) {
    PosixNode* node = node_of(inode);
    struct stat st;
    int32_t status = node_stat(node, &st);
    if (status < 0) return status;
    uint8_t attributes = 0;
    // Hidden follows from a leading dot in the name. The root is left out because its name is a
    // whole platform path. Read-only looks at the owner's write bit alone, so 0640 counts as
    // writable and 0460 as read-only.
    if (node->parent != nullptr && node->name[0] == '.') attributes |= UFS_ATTR_HIDDEN;
    if ((st.st_mode & 0200) == 0) attributes |= UFS_ATTR_READONLY;
    *out = attributes;
    return UFS_SUCCESS;
}

int32_t ino_symlink(ufs_inode* dir, const char* name, const char* target, ufs_inode* new_inode) {
    if (!one_component(name)) return UFS_ERR_INVALID_NAME;
    PosixNode* parent = node_of(dir);
    // The target is stored as plain text and need not exist. It gets a meaning only when the
    // resolver reads it back through ino_readlink.
    if (symlinkat(target, parent->fd, name) != 0) return last_err();
    PosixNode* node = nullptr;
    // symlinkat returns no information about the link, so it is looked up again to obtain its
    // device and inode numbers.
    int32_t status = native_lookup(parent, name, &node);
    if (status < 0) return status;
    ufs_inode_configure(new_inode, UFS_ATTR_SYMLINK, 0, name, node, &kInodeOps);
    return UFS_SUCCESS;
}

int32_t ino_readlink(ufs_inode* inode, char** out) {
    PosixNode* node = node_of(inode);
    struct stat st;
    int32_t status = node_stat(node, &st);
    if (status < 0) return status;
    // For a link st_size is normally the length of its target. Some platform filesystems report
    // zero, and PATH_MAX is assumed then.
    size_t size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : PATH_MAX;
    char* buffer = static_cast<char*>(malloc(size + 1));
    if (buffer == nullptr) return UFS_ERR_NO_RESOURCES;
    // readlinkat cuts a long target silently, so one byte more than expected is requested. With a
    // size of 5, a result of 5 is complete, while 6 means the target grew and is refused. An
    // accepted length leaves room for the NUL. The caller frees the buffer.
    ssize_t length = readlinkat(parent_fd(node), node->name, buffer, size + 1);
    if (length < 0 || static_cast<size_t>(length) > size) {
        status = length < 0 ? last_err() : UFS_ERR_INTERNAL;  // changed under us
        free(buffer);
        return status;
    }
    buffer[length] = '\0';
    *out = buffer;
    return UFS_SUCCESS;
}

int32_t ino_sync(ufs_inode* /*inode*/) {
    sync();
    return UFS_SUCCESS;
}

int32_t ino_size_get(ufs_inode* inode, uint64_t* out) {
    struct stat st;
    int32_t status = node_stat(node_of(inode), &st);
    if (status < 0) return status;
    *out = static_cast<uint64_t>(st.st_size);
    return UFS_SUCCESS;
}

uint8_t lowest_bit(uint64_t value) {
    // The builtin is undefined for zero, hence the special case. For a power of two this is its
    // exponent: a block size of 4096 gives 12.
    return value == 0 ? 0 : static_cast<uint8_t>(__builtin_ctzll(value));
}

int32_t ino_blk_stat_get(ufs_inode* inode, ufs_blk_stat* out) {
    struct stat st;
    int32_t status = node_stat(node_of(inode), &st);
    if (status < 0) return status;
    out->blk_shift = 9;  // the platform counts 512-byte blocks
    out->io_shift_rd = lowest_bit(static_cast<uint64_t>(st.st_blksize));
    out->io_shift_wr = out->io_shift_rd;
    out->blk_count = static_cast<uint32_t>(st.st_blocks);
    return UFS_SUCCESS;
}

int32_t ino_create_confirm(ufs_inode* inode) {
    PosixNode* node = node_of(inode);
    // Closes the creation descriptor if no file_open has taken it by now. A directory must keep
    // its descriptor, since all work below it depends on it.
    if (node->kind != UFS_ATTR_DIR && node->fd >= 0) {
        close(node->fd);
        node->fd = -1;
    }
    return UFS_SUCCESS;
}

int32_t ino_fs_uid_get(ufs_inode* inode, uint64_t* out) {
    *out = node_uid(node_of(inode));
    return UFS_SUCCESS;
}

// ---------------------------------------------------------------------------
// File operations

// The vectors cut to the total the layers count (signed 32 bits), so that the
// platform never moves more than a count can say.
class PlatformVectors {
public:
    // Works in two passes, first counting the vectors needed to cover the total and then filling
    // them. If two vectors of 0x50000000 bytes meet a total cut to 0x7fffffff, the second is
    // shortened to 0x2fffffff. The caller's array is never changed.
    PlatformVectors(const UFS_iovec* iov, uint32_t count) {
        const uint32_t total = ufs_iov_calc_len(iov, count);
        uint32_t used = 0;
        // The platform rejects more than IOV_MAX vectors in one call, so counting stops there. The
        // transfer is then merely shorter, which the returned byte count shows.
        for (uint64_t left = total; used < count && used < IOV_MAX && left > 0; ++used) {
            left -= iov[used].iov_len < left ? iov[used].iov_len : left;
        }
        vectors_ = used <= kInline
                       ? inline_
                       : static_cast<struct iovec*>(malloc(used * sizeof(struct iovec)));
        // After a failed allocation get() returns null and count() zero. Users have to test get()
        // before the transfer.
        if (vectors_ == nullptr) return;
        uint64_t left = total;
        for (uint32_t i = 0; i < used; ++i) {
            uint64_t length = iov[i].iov_len < left ? iov[i].iov_len : left;
            vectors_[i].iov_base = iov[i].iov_base;
            vectors_[i].iov_len = static_cast<size_t>(length);
            left -= length;
        }
        count_ = static_cast<int>(used);
    }
    ~PlatformVectors() {
        if (vectors_ != inline_) free(vectors_);
    }
    // A copy would point into the other object's inline array or free its heap array a second
    // time.
    PlatformVectors(const PlatformVectors&) = delete;
    PlatformVectors& operator=(const PlatformVectors&) = delete;

    const struct iovec* get() const { return vectors_; }
    int count() const { return count_; }

private:
    static constexpr uint32_t kInline = 8;
    struct iovec inline_[kInline];
    struct iovec* vectors_ = nullptr;
    int count_ = 0;
};

int32_t file_read(ufs_inode* /*inode*/, void* file_data, const UFS_iovec* iov, uint32_t count,
                  uint64_t offset) {
    // file_data is the descriptor cell made by file_open. A larger offset would turn negative in
    // the cast to off_t.
    if (file_data == nullptr || offset > static_cast<uint64_t>(INT64_MAX)) return UFS_ERR_INTERNAL;
    PlatformVectors vectors(iov, count);
    if (vectors.get() == nullptr) return UFS_ERR_NO_RESOURCES;
    const int fd = *static_cast<int*>(file_data);
    ssize_t got;
    // Only an interruption before any byte was moved is retried. A short transfer is returned as
    // it is. The offset is passed explicitly, so the descriptor's own file position plays no part.
    do {
        // One buffer, the rule for reads, goes the platform's shorter way.
        got = vectors.count() == 1
                  ? pread(fd, vectors.get()[0].iov_base, vectors.get()[0].iov_len,
                          static_cast<off_t>(offset))
                  : preadv(fd, vectors.get(), vectors.count(), static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return last_err();
    // The platform reports the end of the file as zero bytes, which becomes an error code here.
    // The cast cannot overflow because PlatformVectors limits the total.
    return got == 0 ? UFS_ERR_EOF : static_cast<int32_t>(got);
}

int32_t file_write(ufs_inode* /*inode*/, void* file_data, const UFS_iovec* iov, uint32_t count,
                   uint64_t offset) {
    if (file_data == nullptr || offset > static_cast<uint64_t>(INT64_MAX)) return UFS_ERR_INTERNAL;
    PlatformVectors vectors(iov, count);
    if (vectors.get() == nullptr) return UFS_ERR_NO_RESOURCES;
    const int fd = *static_cast<int*>(file_data);
    ssize_t put;
    do {
        put = vectors.count() == 1
                  ? pwrite(fd, vectors.get()[0].iov_base, vectors.get()[0].iov_len,
                           static_cast<off_t>(offset))
                  : pwritev(fd, vectors.get(), vectors.count(), static_cast<off_t>(offset));
    } while (put < 0 && errno == EINTR);
    if (put < 0) return last_err();
    return put == 0 ? UFS_ERR_EOF : static_cast<int32_t>(put);
}

int32_t file_truncate(ufs_inode* /*inode*/, void* file_data, int64_t length) {
    if (file_data == nullptr) return UFS_ERR_INTERNAL;
    // A length beyond the present end extends the file, and the added part reads as zeros.
    if (ftruncate(*static_cast<int*>(file_data), static_cast<off_t>(length)) != 0)
        return last_err();
    return UFS_SUCCESS;
}

int32_t file_open(ufs_inode* inode, int32_t number, uint32_t open_flags, uint8_t /*lock_kind*/) {
    PosixNode* node = node_of(inode);
    // Every open gets its own heap cell, since several opens of one inode each need a separate
    // descriptor. The cell travels as the open file's driver data until file_close frees it.
    int* cell = static_cast<int*>(malloc(sizeof(int)));
    if (cell == nullptr) return UFS_ERR_NO_RESOURCES;
    if (node->fd >= 0) {
        // The descriptor of the creation passes to the first open.
        *cell = node->fd;
        node->fd = -1;
    } else {
        int extra = O_CLOEXEC | O_NOFOLLOW | ((open_flags & UFS_O_TRUNC) != 0 ? O_TRUNC : 0);
        *cell = openat(parent_fd(node), node->name, O_RDWR | extra);
        const uint32_t mode = open_flags & (UFS_O_READ | UFS_O_WRITE);
        // Read and write access is tried first whatever was asked for. If the platform refuses,
        // for example on a file with mode 0440, a one-way request is retried with just its own
        // direction. A request for both directions has nothing to fall back on.
        if (*cell < 0 && mode != (UFS_O_READ | UFS_O_WRITE)) {
            *cell = openat(parent_fd(node), node->name,
                           (mode == UFS_O_READ ? O_RDONLY : O_WRONLY) | extra);
        }
        if (*cell < 0) {
            int32_t status = last_err();
            free(cell);
            return status;
        }
    }
    ufs_file_set_fs_data(number, cell);
    return UFS_SUCCESS;
}

int32_t file_close(ufs_inode* /*inode*/, void* file_data) {
    int* cell = static_cast<int*>(file_data);
    if (cell == nullptr) return UFS_SUCCESS;
    if (*cell >= 0) close(*cell);
    free(cell);
    return UFS_SUCCESS;
}

int32_t file_sync(ufs_inode* /*inode*/, void* file_data) {
    if (file_data == nullptr) return UFS_ERR_INTERNAL;
    if (fsync(*static_cast<int*>(file_data)) != 0) return last_err();
    return UFS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Directory operations

int32_t dir_open(ufs_inode* inode, int32_t number, uint32_t /*open_flags*/) {
    // A fresh descriptor of the node's own directory: it names the directory
    // the node stands for, whatever its name now points to.
    int fd = openat(node_of(inode)->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return last_err();
    // fdopendir takes over the descriptor only on success, after which closedir closes it. On
    // failure it still belongs to this function. Because it is separate from the node's own
    // descriptor, each listing has its own position and closing one leaves the node usable.
    DIR* stream = fdopendir(fd);
    if (stream == nullptr) {
        int32_t status = last_err();
        close(fd);
        return status;
    }
    ufs_dir_set_fs_data(number, stream);
    return UFS_SUCCESS;
}

int32_t dir_close(ufs_inode* /*inode*/, void* dir_data) {
    if (dir_data != nullptr) closedir(static_cast<DIR*>(dir_data));
    return UFS_SUCCESS;
}

// Copies name to at most 255 bytes without cutting a UTF-8 character.
void copy_name(char* destination, const char* name) {
    size_t length = strlen(name);
    if (length > 255) {
        // If the first byte dropped continues a character, the cut moves back to that character's
        // start. With a two-byte character at positions 254 and 255, the length becomes 254 and
        // the character is left out whole. The destination needs 256 bytes.
        length = 255;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    memcpy(destination, name, length);
    destination[length] = '\0';
}

int32_t dir_readdir(ufs_inode* inode, void* dir_data, UFS_dirent_struct* entry, int restart) {
    auto* stream = static_cast<DIR*>(dir_data);
    if (stream == nullptr) return UFS_ERR_INTERNAL;
    if (restart) rewinddir(stream);
    for (;;) {
        // readdir returns null both at the end and on failure, and leaves errno alone at the end.
        // Clearing it before each call is what tells the two apart.
        errno = 0;
        struct dirent* platform_entry = readdir(stream);
        if (platform_entry == nullptr) return errno == 0 ? UFS_ERR_END_OF_DIR : last_err();
        struct stat st;
        // The listing itself does not supply size and mode, so every entry is examined by name
        // relative to the node's directory. Links are described as links.
        if (fstatat(node_of(inode)->fd, platform_entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed since the listing was read
            return last_err();
        }
        uint8_t attributes = kind_of(st.st_mode);
        if ((st.st_mode & 0200) == 0) attributes |= UFS_ATTR_READONLY;
        if (platform_entry->d_name[0] == '.') attributes |= UFS_ATTR_HIDDEN;
        entry->attr = attributes;
        entry->size = static_cast<uint64_t>(st.st_size);
        copy_name(entry->name, platform_entry->d_name);
        return UFS_SUCCESS;
    }
}

const ufs_partition_ops kPartitionOps = {part_get_stats, part_on_unmount, part_sync, nullptr};

// The entries are matched by position. Several have the same signature, such as ino_sync and
// ino_create_confirm, so exchanging them would still compile.
const ufs_inode_ops kInodeOps = {
    ino_create,        ino_delete,       ino_has_children,
    ino_lookup,        ino_rename,       ino_on_evicted,
    ino_validate,      ino_get_file_ops, ino_get_dir_ops,
    ino_time_set,      ino_time_set,     ino_time_set,
    ino_timestamp_get, ino_attr_set,     ino_attr_get,
    ino_symlink,       ino_readlink,     ino_sync,
    ino_size_get,      ino_blk_stat_get, ino_create_confirm,
    ino_fs_uid_get,
    nullptr,  // vstat_get: the partition answers
};

const ufs_file_ops kFileOps = {
    file_read,  file_write, file_truncate, nullptr, file_open,
    file_close, nullptr,    nullptr,       nullptr, file_sync,
};

const ufs_dir_ops kDirOps = {dir_readdir, dir_open, dir_close};

const ufs_fs kPosixFs = {UFS_FS_ID_POSIXFS, "posixfs", UFS_FS_FLAG_EVICT_ON_RELEASE, create_part};

// ---------------------------------------------------------------------------
// Platform path of an inode (runs under the inode's lock)

int32_t posix_path_of(ufs_inode* inode, void* user_data) {
    auto* out = static_cast<std::string*>(user_data);
    ufs_partition* partition = ufs_inode_partition_get(inode);
    ufs_inode* root = ufs_partition_root_get(partition);
    auto* part = static_cast<PosixPart*>(ufs_partition_fs_data_get(partition));
    if (part == nullptr || part->root == nullptr) return UFS_ERR_INTERNAL;
    std::string path;
    char name[UFS_NAME_BUF_SIZE];
    // Builds the path from the inode upwards, putting each name in front: "c", then "b/c", then
    // "a/b/c". It stops at this partition's root because names above that belong to the unified
    // tree and not to the platform.
    for (ufs_inode* at = inode; at != nullptr && at != root; at = ufs_inode_parent_get(at)) {
        ufs_inode_name_get(at, name);
        path = path.empty() ? std::string(name) : std::string(name) + "/" + path;
    }
    std::string base = part->root->name;
    // The partition root itself maps to the base path. Otherwise a separator is added unless the
    // base already ends in one, so "/" gives "/a" and "/data" gives "/data/a".
    if (path.empty()) {
        *out = base;
    } else {
        *out = base + (!base.empty() && base.back() == '/' ? "" : "/") + path;
    }
    return UFS_SUCCESS;
}

}  // namespace

int32_t ufs_posix_err(int error_number) {
    switch (error_number) {
        case EPERM:
        case EACCES:
        case EROFS:
            return UFS_ERR_ACCESS_DENIED;
        case ENOENT:
            return UFS_ERR_FILE_NOT_FOUND;
        case EIO:
            return UFS_ERR_IO;
        case ENOMEM:
            return UFS_ERR_NO_RESOURCES;
        case EEXIST:
            return UFS_ERR_FILE_EXISTS;
        case EXDEV:
            return UFS_ERR_CROSS_VOLUME;
        case ENOTDIR:
        case EISDIR:
            return UFS_ERR_WRONG_FILE_TYPE;
        case ENOSPC:
            return UFS_ERR_DEVICE_FULL;
        // Besides real link cycles, this is how the platform reports a link met by a file open
        // with O_NOFOLLOW.
        case ELOOP:
            return UFS_ERR_TOO_MANY_SYMLINKS;
        case ENAMETOOLONG:
            return UFS_ERR_INVALID_NAME;
        case ENOTEMPTY:
            return UFS_ERR_DIR_NOT_EMPTY;
        // On platforms where both names have the same value, a second case label would not
        // compile, hence the condition below.
        case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
        case ENOTSUP:
#endif
            return UFS_ERR_UNSUPPORTED;
        default:
            return UFS_ERR_INTERNAL;
    }
}

// Only the table's address is registered, so mounts of this type reach the driver through kPosixFs
// and its create_part.
void ufs_posixfs_pwrp() { ufs_register_fs(&kPosixFs); }
void ufs_posixfs_init() {}
void ufs_posixfs_pwrdn() {}

// Copies from the current position of both handles to the end of the source. Neither handle is
// closed here, and on failure the data already written stays in place.
int32_t UFS_copy_from_posix_hndl(int platform_fd, int32_t fd) {
    auto* buffer = static_cast<uint8_t*>(malloc(kCopyBufferSize));
    if (buffer == nullptr) return UFS_ERR_NO_RESOURCES;
    int32_t status = UFS_SUCCESS;
    for (;;) {
        ssize_t got = read(platform_fd, buffer, kCopyBufferSize);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            status = last_err();
            break;
        }
        if (got == 0) break;
        int32_t put = UFS_write(fd, buffer, static_cast<uint32_t>(got));
        if (put < 0) {
            status = put;
            break;
        }
        // A short write is treated as a failure and not continued, unlike in the opposite
        // direction, where the rest is written again.
        if (put < got) {
            status = UFS_ERR_INTERNAL;
            break;
        }
    }
    free(buffer);
    return status;
}

int32_t UFS_copy_from_posix(const char* platform_path, const char* path, uint32_t open_flags) {
    int platform_fd = open(platform_path, O_RDONLY | O_CLOEXEC);
    if (platform_fd < 0) return last_err();
    // The caller's flags must permit writing, and creation too if the file may not exist yet. They
    // are passed on unchanged.
    int32_t fd = UFS_open(path, open_flags);
    if (fd < 0) {
        close(platform_fd);
        return fd;
    }
    int32_t status = UFS_copy_from_posix_hndl(platform_fd, fd);
    UFS_close(fd);
    close(platform_fd);
    return status;
}

int32_t UFS_copy_to_posix_hndl(int32_t fd, int platform_fd) {
    auto* buffer = static_cast<uint8_t*>(malloc(kCopyBufferSize));
    if (buffer == nullptr) return UFS_ERR_NO_RESOURCES;
    int32_t status = UFS_SUCCESS;
    for (;;) {
        int32_t got = UFS_read(fd, buffer, kCopyBufferSize);
        // A zero count is the end of the source and becomes the successful status; a negative one
        // is an error code and is returned unchanged.
        if (got <= 0) {
            status = got;
            break;
        }
        int32_t put = 0;
        // A platform write may accept only part of the data. If 5000 of 8192 bytes are taken, the
        // next round writes the remaining 3192 from where it stopped. An interrupted write is
        // repeated without advancing.
        while (put < got && status == UFS_SUCCESS) {
            ssize_t written = write(platform_fd, buffer + put, static_cast<size_t>(got - put));
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) {
                status = last_err();
            } else if (written == 0) {
                status = UFS_ERR_INTERNAL;
            } else {
                put += static_cast<int32_t>(written);
            }
        }
        if (status < 0) break;
    }
    free(buffer);
    return status;
}

int32_t UFS_copy_to_posix(const char* path, const char* platform_path, int platform_flags) {
    // The source is opened first, so a missing one is reported before the platform file is created
    // or truncated by the caller's flags.
    int32_t fd = UFS_open(path, UFS_O_READ);
    if (fd < 0) return fd;
    int platform_fd = open(platform_path, platform_flags | O_CLOEXEC, 0660);
    if (platform_fd < 0) {
        int32_t status = last_err();
        UFS_close(fd);
        return status;
    }
    int32_t status = UFS_copy_to_posix_hndl(fd, platform_fd);
    close(platform_fd);
    UFS_close(fd);
    return status;
}

char* UFS_get_posix_path(const char* path) {
    ufs_inode* inode = nullptr;
    if (ufs_path_lookup(path, 0, &inode) < 0) return nullptr;
    std::string result;
    int32_t status;
    // The callback builds strings and may throw when memory runs out. Catching that here turns it
    // into a status, so the reference from the lookup is still dropped below.
    try {
        status = ufs_inode_ioctl(inode, UFS_FS_ID_POSIXFS, posix_path_of, &result);
    } catch (...) {
        status = UFS_ERR_NO_RESOURCES;
    }
    ufs_inode_ref_dec(inode);
    if (status < 0) return nullptr;
    // The text is allocated with strdup and belongs to the caller, who releases it with free. Null
    // stands for every failure, including lack of memory for this copy.
    return strdup(result.c_str());
}
