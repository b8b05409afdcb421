// File-tree walk over the public operations of the unified file system.
//
// A directory is read while its entries are visited, one open directory per
// level of the walk. Entry names become path components with "\" escaping
// "\" and "/", so that every joined path resolves to the entry it names.

#include "engine/storage/ufs/ufs_ftw.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

// Walks a directory tree depth first and calls a function with the path, status and kind of what
// it finds. UFS_ftw checks the function and hands over to walk_tree, which sets up one Walk shared
// by the whole recursion. From there visit classifies an entry and reports it, visit_contents
// reads a directory and calls visit for its entries, and the two recurse into each other. Results
// travel back up the same way: zero goes on, a negative code ends the walk, and with UFS_FTW_STEER
// small positive answers are consumed at the level they concern.
constexpr int32_t kNoLimit = 2147483647;

// What makes a directory the same object as another: its volume and the
// driver's identity of it.
struct DirIdentity {
    uint8_t fs_id;
    uint64_t serial;
    uint64_t fs_uid;

    bool operator==(const DirIdentity& other) const {
        return fs_id == other.fs_id && serial == other.serial && fs_uid == other.fs_uid;
    }
};

// Matches the all-ones fs_uid that ufs_inode_stats_get leaves when a driver offers no identity;
// such directories are left out of the loop check.
constexpr uint64_t kNoIdentity = ~0ull;

struct Walk {
    UFS_ftw_func function;
    void* user_data;
    int32_t depth_limit;
    uint32_t flags;
    uint8_t start_fs_id;
    uint64_t start_serial;
    // The directories whose contents are being visited, outermost first.
    std::vector<DirIdentity> inside;

    bool has(uint32_t flag) const { return (flags & flag) != 0; }
};

// Where an entry sits in the walk.
struct Place {
    // The pointers are borrowed from the caller's stack frame and last for the duration of one
    // visit.
    const char* path;
    const char* name;
    const std::string* relative;
    int32_t level;
    // Level of the first followed link on the way down; -1 when none.
    int32_t link_level;
};

// Owns a string that is given back with free. The text may be null, which free accepts, so callers
// test get() before use.
class CText {
public:
    explicit CText(char* text) : text_(text) {}
    ~CText() { free(text_); }
    CText(const CText&) = delete;
    CText& operator=(const CText&) = delete;
    const char* get() const { return text_; }

private:
    char* text_;
};

class OpenDir {
public:
    explicit OpenDir(int32_t fd) : fd_(fd) {}
    // Also runs when std::bad_alloc unwinds the walk, so a level does not leave its descriptor
    // open.
    ~OpenDir() {
        if (fd_ >= 0) UFS_closedir(fd_);
    }
    OpenDir(const OpenDir&) = delete;
    OpenDir& operator=(const OpenDir&) = delete;

private:
    int32_t fd_;
};

// For example, a\b becomes a\\b, and an entry named x/y becomes x\/y instead of two components.
std::string escape_name(const char* name) {
    std::string result;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') result += '\\';
        result += *p;
    }
    return result;
}

int32_t visit(Walk& walk, const Place& place);

int32_t visit_contents(Walk& walk, const Place& place, const DirIdentity& identity) {
    const int32_t fd = UFS_opendir(place.path);
    if (fd < 0) return fd;
    OpenDir open_dir(fd);
    // Pushed before the first entry is visited and popped after the last, so that inside holds the
    // chain of ancestors visit compares against.
    walk.inside.push_back(identity);
    int32_t result = 0;
    UFS_dirent_struct entry;
    for (;;) {
        const int32_t status = UFS_readdir(fd, &entry);
        if (status == UFS_ERR_END_OF_DIR) break;
        if (status < 0) {
            result = status;
            break;
        }
        const std::string component = escape_name(entry.name);
        CText child(UFS_path_join_args(place.path, component.c_str(), nullptr));
        if (child.get() == nullptr) {
            result = UFS_ERR_INTERNAL;
            break;
        }
        // The start's own "." is left out: entry b gets "b" and its child c gets "b/c".
        const std::string relative =
            place.level == 0 ? component : *place.relative + "/" + component;
        const int32_t answer = visit(
            walk, Place{child.get(), entry.name, &relative, place.level + 1, place.link_level});
        // Without steering, a nonzero answer of either sign ends the walk and becomes its result.
        if (!walk.has(UFS_FTW_STEER)) {
            if (answer != 0) {
                result = answer;
                break;
            }
            continue;
        }
        if (answer == UFS_FTW_CONTINUE || answer == UFS_FTW_SKIP_SUBTREE) continue;
        if (answer == UFS_FTW_RESTART_DIR) {
            // Entries already reported come round again after the rewind, so the function has to
            // stop asking for it at some point.
            UFS_rewinddir(fd);
            continue;
        }
        // UFS_FTW_SKIP_SIBLINGS is used up here: this directory ends with 0 and the parent's loop
        // goes on. UFS_FTW_STOP and negative codes are passed up.
        if (answer != UFS_FTW_SKIP_SIBLINGS) result = answer;
        break;
    }
    walk.inside.pop_back();
    return result;
}

// With these codes a link is reported as broken; other failures of UFS_stat end the walk.
bool is_missing_target(int32_t status) {
    return status == UFS_ERR_FILE_NOT_FOUND || status == UFS_ERR_INVALID_PATH ||
           status == UFS_ERR_ACCESS_DENIED;
}

int32_t visit(Walk& walk, const Place& place) {
    // A limit of 0 visits the start alone, since its entries sit at level 1.
    if (place.level > walk.depth_limit) return 0;

    ufs_stat_info stat{};
    int32_t kind = -1;
    int32_t link_level = place.link_level;
    int32_t status = UFS_lstat(place.path, &stat);
    if (status == UFS_SUCCESS && (stat.attr & UFS_ATTR_TYPE_MASK) == UFS_ATTR_SYMLINK &&
        !walk.has(UFS_FTW_PHYSICAL)) {
        ufs_stat_info target{};
        status = UFS_stat(place.path, &target);
        if (is_missing_target(status)) {
            kind = UFS_FTW_KIND_LINK | UFS_FTW_KIND_LINK_BROKEN;
        } else if (status < 0) {
            return status;
        } else {
            stat = target;
            // Kept from the outermost followed link, so a second link further down does not
            // restart the count of levels.
            if (link_level < 0) link_level = place.level;
        }
    } else if (status == UFS_ERR_ACCESS_DENIED) {
        kind = UFS_FTW_KIND_DENIED;
    } else if (status < 0) {
        return status;
    }

    DirIdentity identity{0, 0, kNoIdentity};
    if (kind < 0) {
        switch (stat.attr & UFS_ATTR_TYPE_MASK) {
            case UFS_ATTR_FILE:
                kind = UFS_FTW_KIND_FILE;
                break;
            case UFS_ATTR_DIR: {
                kind = UFS_FTW_KIND_DIR;
                // UFS_stat and UFS_lstat identify the object within its volume and UFS_vstat adds
                // the volume; both are needed, as two volumes may use the same fs_uid.
                ufs_vstat_info volume{};
                status = UFS_vstat(place.path, &volume);
                if (status < 0) return status;
                identity = DirIdentity{volume.fs_id, volume.serial, stat.fs_uid};
                break;
            }
            case UFS_ATTR_SYMLINK:
                kind = UFS_FTW_KIND_LINK;
                break;
            default:
                kind = UFS_FTW_KIND_OTHER;
                break;
        }
    }

    const bool is_dir = kind == UFS_FTW_KIND_DIR;
    if (is_dir) {
        if (walk.has(UFS_FTW_ONE_VOLUME) &&
            (identity.fs_id != walk.start_fs_id || identity.serial != walk.start_serial)) {
            // The directory is neither reported nor entered, and the walk goes on with its
            // siblings.
            return 0;
        }
        // Entering a directory we are already inside of would never end.
        if (identity.fs_uid != kNoIdentity) {
            for (const DirIdentity& outer : walk.inside) {
                if (outer == identity) return UFS_ERR_TOO_MANY_SYMLINKS;
            }
        }
        // With a link followed at level 3, directories down to level 259 pass (259 - 3 = 256) and
        // one at level 260 fails.
        if (link_level >= 0 && place.level - link_level > UFS_FTW_MAX_LINKED_LEVELS) {
            return UFS_ERR_TOO_MANY_SYMLINKS;
        }
    }
    const Place inner{place.path, place.name, place.relative, place.level, link_level};

    if (is_dir && walk.has(UFS_FTW_POST_ORDER)) {
        // A stop or an error inside the contents returns before the directory itself is reported.
        // The kind reported afterwards is 0x02 | 0x04 = 0x06.
        status = visit_contents(walk, inner, identity);
        if (status != 0) return status;
        kind |= UFS_FTW_KIND_DIR_POST;
    }

    bool skip_siblings = false;
    if (place.level > 0 || walk.has(UFS_FTW_REPORT_START)) {
        const UFS_ftw_info info{place.name, place.level, place.relative->c_str()};
        const int32_t answer = walk.function(place.path, &stat, kind, &info, walk.user_data);
        if (!walk.has(UFS_FTW_STEER)) {
            if (answer != 0) return answer;
        } else if (answer == UFS_FTW_STOP || answer == UFS_FTW_SKIP_SUBTREE ||
                   answer == UFS_FTW_RESTART_DIR) {
            // Returning here skips the contents in pre-order; the parent's visit_contents then
            // acts on the answer.
            return answer;
        } else if (answer == UFS_FTW_SKIP_SIBLINGS) {
            // Just remembered for now: a pre-order directory still has its contents visited, and
            // the answer goes to the parent afterwards.
            skip_siblings = true;
        }
    }

    if (is_dir && !walk.has(UFS_FTW_POST_ORDER)) {
        status = visit_contents(walk, inner, identity);
        if (status == UFS_FTW_STOP || status < 0) return status;
        if (!walk.has(UFS_FTW_STEER)) return status;
    }
    return skip_siblings ? UFS_FTW_SKIP_SIBLINGS : 0;
}

int32_t walk_tree(const char* path, UFS_ftw_func function, int32_t depth_limit, uint32_t flags,
                  void* user_data) {
    ufs_vstat_info volume{};
    int32_t status = UFS_vstat(path, &volume);
    if (status < 0) return status;
    CText base(UFS_basename(path));
    if (base.get() == nullptr) return UFS_ERR_INTERNAL;

    Walk walk{function, user_data,    depth_limit == -1 ? kNoLimit : depth_limit,
              flags,    volume.fs_id, volume.serial,
              {}};
    const std::string start_relative = ".";
    status = visit(walk, Place{path, base.get(), &start_relative, 0, -1});
    // Steering answers given for the start have no parent loop to consume them, so 2, 3 and 4
    // become 0 while 1 stays.
    if (walk.has(UFS_FTW_STEER) && status >= 0 && status != UFS_FTW_STOP) status = 0;
    return status;
}

}  // namespace

int32_t UFS_ftw(const char* path, UFS_ftw_func function, int32_t depth_limit, uint32_t flags,
                void* user_data) {
    if (function == nullptr) return ufs_tls_last_error_set_32(UFS_ERR_BAD_PARAMS);
    int32_t status;
    try {
        // Strings and the inside vector allocate during the walk; the destructors have closed the
        // open directories by the time the handler runs.
        status = walk_tree(path, function, depth_limit, flags, user_data);
    } catch (const std::bad_alloc&) {
        status = UFS_ERR_INTERNAL;
    }
    return ufs_tls_last_error_set_32(status);
}
