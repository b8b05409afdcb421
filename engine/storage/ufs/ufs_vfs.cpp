// The public operations of the unified file system: thin shells over the
// volume, inode and open-file layers that record a negative answer as the
// calling thread's last error, plus the path-text operations, copies of files
// and trees, unique temporary files and the texts of the status codes.

#include "engine/storage/ufs/ufs_vfs.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/platform/utl/utl_fmt_str.h"
#include "engine/platform/utl/utl_rand.h"
#include "engine/storage/ufs/ufs_driver.h"
#include "engine/storage/ufs/ufs_file.h"
#include "engine/storage/ufs/ufs_ftw.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "engine/storage/ufs/ufs_posix_drv.h"
#include "engine/storage/ufs/ufs_ramfs.h"
#include "engine/storage/ufs/ufs_stream.h"

namespace {

// One row of the status text table. UFS_error_str answers `text` and UFS_error_str_a answers
// `text_a`; both point to static strings, which a caller must not free.
struct ErrorText {
    int32_t code;
    const char* text;
    const char* text_a;
};

// One row for each code from 0 down to -26. Both lookups scan for the code itself, so the order of
// the rows carries no meaning, but a code without a row is shown as "Unknown Error".
constexpr ErrorText kErrorTexts[] = {
    {0, "Success", "Success"},
    {-1, "End Of File", "End Of File"},
    {-2, "End Of Directory", "End Of Directory"},
    {-3, "Name too Long", "Name too Long"},
    {-4, "Invalid Path", "Invalid Path"},
    {-5, "File Not Found", "File Not Found"},
    {-6, "File Already Exists", "File Already Exists"},
    {-7, "Directory Not Empty", "Directory Not Empty"},
    {-8, "File In Use", "File In Use"},
    {-9, "Invalid Name", "Invalid Name"},
    {-10, "Internal Error", "Internal Error"},
    {-11, "Unsupported Operation", "Unsupported Operation"},
    {-12, "Volume Already Mounted", "Volume Already Mounted"},
    {-13, "No Volume Mounted Here", "No Volume Mounted Here"},
    {-14, "Insufficent Resources", "Insufficent Resources"},
    {-15, "Wrong File Type", "Wrong File Type"},
    {-16, "Cannot Cross Volume Boundries", "Cannot Cross Volume Boundries"},
    {-17, "Invalid Handle", "Invalid Handle"},
    {-18, "Access Denied", "Access Denied"},
    {-19, "Bad Parameters", "Bad Parameters"},
    {-20, "Bad Mount Device", "Bad Mount Device"},
    {-21, "Lock Failed", "Lock Failed"},
    {-22, "Too Many Symlinks", "Too Many Symlinks"},
    {-23, "I/O Error", "I/O Error"},
    {-24, "Already Initialized", "Already Initialized"},
    {-25, "Bad Alignment", "Bad Alignment"},
    {-26, "Device full", "Device full"},
};
// Stops the build when a row is added or dropped without the count being changed with it: the
// codes 0 to -26 make 27 rows.
static_assert(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]) == 27);

constexpr const char* kUnknownError = "Unknown Error";
constexpr uint32_t kCopyBufferSize = 8192;
constexpr int kTempNameAttempts = 100;
constexpr int32_t kMaxIoCount = 0x7FFFFFFF;  // the layers count bytes in signed 32 bits

// Only a failure reaches the thread's record: success, by far the common
// answer, costs no call.
int32_t fail(int32_t code) { return code < 0 ? ufs_tls_last_error_set_32(code) : code; }
// The 64-bit twin for seek and tell. A position of 0 or more passes through untouched; a negative
// status is narrowed to 32 bits when it is recorded.
int64_t fail64(int64_t code) { return code < 0 ? ufs_tls_last_error_set_64(code) : code; }

// References and locks on inodes as scoped owners.
class InodeRef {
public:
    InodeRef() = default;
    // Gives the reference back on every way out of the owning function. It also runs for an owner
    // that was never filled, for instance new_dir in UFS_rename when the old path fails, and then
    // passes null.
    ~InodeRef() { ufs_inode_ref_dec(inode_); }
    InodeRef(const InodeRef&) = delete;
    InodeRef& operator=(const InodeRef&) = delete;
    // The slot for a lookup to store its counted inode in. Fill an owner once: a second store
    // would overwrite the first pointer and its reference would never be given back.
    ufs_inode** out() { return &inode_; }
    ufs_inode* get() const { return inode_; }

private:
    ufs_inode* inode_ = nullptr;
};

// Byte length of the well-formed UTF-8 character at text, 0 when it is not one.
size_t utf8_char_length(const unsigned char* text) {
    // Reads no further than the terminating zero: a zero in place of a continuation byte fails the
    // 10xxxxxx test below and ends the check.
    unsigned char lead = text[0];
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t code;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Each continuation byte adds six bits. For E2 82 AC the code goes from 0x02 to 0x82 to
    // 0x20AC, which lies above the minimum of 0x800 for three bytes, so the length 3 is answered.
    for (size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (text[i] & 0x3F);
    }
    // Smallest code allowed for each length, indexed by the length. It turns away overlong forms:
    // C0 AF decodes to 0x2F, below 0x80, and so is no character. Surrogates and codes above
    // 0x10FFFF are refused with it.
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Walks character by character to the terminating zero; the empty text is valid. UFS_mkostemps
// depends on this check, since its own walk advances by utf8_char_length and would stand still on
// a length of 0.
bool utf8_valid(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        size_t length = utf8_char_length(p);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

// Where a path splits: the directory part is [0, dir_end), the last
// component starts at base_start. No "/" gives dir_end 0 and base_start 0.
struct Split {
    size_t dir_end;
    size_t base_start;
    bool has_slash;
};

// Splits at the last slash and then drops the run of slashes before it. "a//b" has its last slash
// at 2, so base_start is 3 and dir_end falls from 2 to 1: "a" and "b". A trailing slash gives an
// empty last component: "a/b/" splits into "a/b" and "".
Split split_path(const char* path) {
    const char* last = strrchr(path, '/');
    if (last == nullptr) return {0, 0, false};
    size_t base_start = static_cast<size_t>(last - path) + 1;
    size_t dir_end = base_start - 1;
    while (dir_end > 0 && path[dir_end - 1] == '/') --dir_end;
    return {dir_end, base_start, true};
}

// The text without its last component, by the rules of UFS_dirname, but
// empty instead of ".".
std::string drop_last_component(const std::string& path) {
    Split split = split_path(path.c_str());
    if (!split.has_slash) return std::string();
    // A dir_end of 0 with a slash present means the component hangs directly below the root, so
    // "/a" gives "/" and not the empty text.
    if (split.dir_end == 0) return path[0] == '/' ? std::string("/") : std::string();
    return path.substr(0, split.dir_end);
}

// Adds a slash only where one is needed: "/" and "a" give "/a", "/a" and "b" give "/a/b", and an
// empty first text gives the second alone.
std::string join2(const std::string& a, const std::string& b) {
    std::string result = a;
    if (!result.empty() && result.back() != '/') result += '/';
    result += b;
    return result;
}

// Answers the raw status without recording it, as canonical and remove_entry do too; the public
// operation that calls them decides whether the status is a failure.
int32_t lookup(const char* path, uint32_t flags, InodeRef& inode) {
    return ufs_path_lookup(path, flags, inode.out());
}

// Resolves an existing path to its full text. UFS_realpath_arb meets "not found" here as an
// ordinary step, which is why the status is returned without touching the thread's last error.
int32_t canonical(const char* path, std::string& out) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return status;
    char* text = nullptr;
    status = ufs_path_get(inode.get(), &text);
    if (status < 0) return status;
    out = text;
    // The text from ufs_path_get is heap memory owned by this function once the copy is made.
    free(text);
    return UFS_SUCCESS;
}

// Removes the entry named by path (flags 0 plain, 1 secure).
int32_t remove_entry(const char* path, uint32_t flags) {
    InodeRef dir;
    char name[UFS_NAME_BUF_SIZE];
    int32_t status = ufs_path_lookup_parent(path, dir.out(), name);
    if (status < 0) return status;
    // Held across the deletion. Being declared after `dir`, the lock is destroyed first, so the
    // directory is unlocked while its reference is still held.
    InodeLock lock(dir.get());
    return ufs_inode_delete(dir.get(), name, flags);
}

// ---------------------------------------------------------------------------
// Copying and removing trees over the file-tree walk.

struct CopyTree {
    std::string destination;
};

// Called by UFS_ftw for the entries of the source tree. Files are copied and directories created
// under the same relative path; other kinds, links among them, are passed over with 0. With the
// destination "/b", the entry "x/y" goes to "/b/x/y".
int32_t copytree_visit(const char* path, const ufs_stat_info* /*stat*/, int32_t kind,
                       const UFS_ftw_info* info, void* user_data) {
    auto* copy = static_cast<CopyTree*>(user_data);
    if (kind != UFS_FTW_KIND_FILE && kind != UFS_FTW_KIND_DIR) return 0;
    try {
        // The relative path is already in path form (names escaped).
        std::string target = copy->destination + "/" + info->rel_path;
        if (kind == UFS_FTW_KIND_FILE) return UFS_copy(path, target.c_str());
        return UFS_mkpath(target.c_str());
    } catch (const std::bad_alloc&) {
        // Turned into a status here so that the exception does not unwind through the walk that
        // called this visitor.
        return fail(UFS_ERR_NO_RESOURCES);
    }
}

// True when the canonical path inside lies at or below the canonical path
// outer.
bool path_within(const std::string& inside, const std::string& outer) {
    // The root needs its own case: its text already ends in a slash, so the test for a slash after
    // the prefix would miss "/a".
    if (outer == "/") return true;
    if (inside.compare(0, outer.size(), outer) != 0) return false;
    // A shared prefix is not enough. "/a/bc" begins with "/a/b", but the next character is "c" and
    // not a slash, so it lies outside; "/a/b" itself and "/a/b/x" lie inside.
    return inside.size() == outer.size() || inside[outer.size()] == '/';
}

// Removes one entry per call. Directories are accepted only in their post-order visit, when their
// content has already been removed. The reason for a stop travels through user_data, because the
// returned UFS_FTW_STOP does not say which failure occurred; UFS_rmtree reads it after the walk.
int32_t rmtree_visit(const char* path, const ufs_stat_info* /*stat*/, int32_t kind,
                     const UFS_ftw_info* /*info*/, void* user_data) {
    auto* code = static_cast<int32_t*>(user_data);
    if (kind == UFS_FTW_KIND_FILE || kind == (UFS_FTW_KIND_DIR | UFS_FTW_KIND_DIR_POST) ||
        kind == UFS_FTW_KIND_LINK) {
        int32_t status = UFS_unlink(path);
        if (status < 0) {
            *code = status;
            return UFS_FTW_STOP;
        }
        // Listings may shift after a removal (the RAM driver's do): read the
        // directory again from its start so that no entry is passed over.
        return UFS_FTW_RESTART_DIR;
    }
    *code = fail(UFS_ERR_BAD_PARAMS);
    return UFS_FTW_STOP;
}

// How far the file system is up: the engine's layer stays powered through
// its last user's power-down and runs its power-up again for the next user,
// which must neither mount the default table a second time nor reset the
// partitions, tasks and locks of the running file system.
enum class Stage { kDown, kPowered, kInitialised };
std::atomic<Stage> g_stage{Stage::kDown};

}  // namespace

// ---------------------------------------------------------------------------
// Power-up and errors

void UFS_pwrp() {
    // Does something only from the down stage, so a repeated call leaves a powered or initialised
    // file system as it is.
    if (g_stage.load() != Stage::kDown) return;
    // The per-thread record comes first: until its key exists ufs_tls_get answers null, and a
    // failure in a later step could not be recorded.
    ufs_tls_pwrp();
    ufs_vfs_pwrp();
    ufs_main_pwrp();
    ufs_inode_pwrp();
    ufs_partition_pwrp();
    ufs_file_pwrp();
    ufs_stdio_pwrp();
    ufs_posixfs_pwrp();
    ufs_ramfs_pwrp();
    g_stage.store(Stage::kPowered);
}

// Expects UFS_pwrp to have run. It acts once until the next UFS_pwrdn, so the default table is not
// mounted twice.
void UFS_init() {
    if (g_stage.load() == Stage::kInitialised) return;
    ufs_tls_init();
    ufs_vfs_init();
    ufs_main_init();
    ufs_inode_init();
    ufs_partition_init();
    ufs_file_init();
    ufs_stdio_init();
    ufs_ramfs_init();
    ufs_posixfs_init();
    // Mounts last, when the layers and both drivers have been initialised. The stage changes after
    // that, so UFS_is_initialised still answers false while the table is being mounted.
    ufs_fstab_mount_all();
    g_stage.store(Stage::kInitialised);
}

bool UFS_is_initialised() { return g_stage.load() == Stage::kInitialised; }

void UFS_pwrdn() {
    // "UFS Main" stops first: a cleanup round still under way (or started by
    // its re-poll timer) would otherwise take the locks of the open files,
    // partitions and inodes after they were destroyed.
    ufs_main_pwrdn();
    // Streams flush their buffers through the open files and the drivers,
    // so they go while those still stand.
    ufs_stdio_pwrdn();
    ufs_ramfs_pwrdn();
    ufs_posixfs_pwrdn();
    ufs_file_pwrdn();
    ufs_partition_pwrdn();
    ufs_inode_pwrdn();
    ufs_vfs_pwrdn();
    // Goes last, so that the steps above can still record a failure. Afterwards ufs_tls_get
    // answers null and UFS_errno gives 0.
    ufs_tls_pwrdn();
    g_stage.store(Stage::kDown);
}

void UFS_chkdsk_set_abort_check_cb(UFS_chkdsk_abort_check_cb /*callback*/, void* /*context*/) {}

// The calling thread's last recorded failure. Successful operations do not reset it, so the value
// is meaningful only right after an operation has failed; a thread without a failure reads 0.
int32_t UFS_errno() {
    ufs_tls_rec* rec = ufs_tls_get();
    return rec != nullptr ? rec->last_error : 0;
}

// Looks the code up in the table. Positive values and codes below -26 have no row and answer
// "Unknown Error", so the result is never null.
const char* UFS_error_str(int32_t code) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) return entry.text;
    }
    return kUnknownError;
}

const char* UFS_error_str_a(int32_t code) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) return entry.text_a;
    }
    return kUnknownError;
}

// ---------------------------------------------------------------------------
// Path texts

char* UFS_dirname(const char* path) {
    // The answers are heap copies, the constant ones included, so the caller can free whatever
    // comes back.
    if (path == nullptr || path[0] == '\0') return strdup(".");
    if (!utf8_valid(path)) return nullptr;
    Split split = split_path(path);
    // "a" has no directory part and gives ".", while "/a" gives "/". With a trailing slash the
    // whole name stays: "/a/b/" gives "/a/b". Text that is not valid UTF-8 answers null.
    if (split.dir_end == 0) return strdup(path[0] == '/' ? "/" : ".");
    return strndup(path, split.dir_end);
}

// Answers a heap copy of what follows the last slash: "/a/b" gives "b", "/a/b/" gives the empty
// text and "a" gives "a". A null path gives the empty text, whereas invalid UTF-8 or a failed
// allocation gives null.
char* UFS_basename(const char* path) {
    if (path == nullptr || path[0] == '\0') return strdup("");
    if (!utf8_valid(path)) return nullptr;
    return strdup(path + split_path(path).base_start);
}

// Splits in place: the caller's text is cut at the directory part and the result points into the
// same memory, so it must not be freed and lives only as long as `path`.
char* UFS_pathsplit(char* path) {
    if (path == nullptr || !utf8_valid(path) || strcmp(path, "/") == 0) return nullptr;
    Split split = split_path(path);
    if (!split.has_slash) return nullptr;
    // "/a/b" becomes "/a" with the answer "b". For "/a" dir_end is 0, so the directory part left
    // behind is the empty text and not "/".
    path[split.dir_end] = '\0';
    return path + split.base_start;
}

// Joins the texts with single slashes into a heap text for the caller to free. The arguments must
// end with a null pointer, which is what stops both passes over them.
char* UFS_path_join_args(const char* first, ...) {
    if (first == nullptr) return strdup("");
    // The buffer: the texts' lengths plus one byte per text.
    size_t size = strlen(first) + 1;
    va_list values;
    va_start(values, first);
    for (const char* text = va_arg(values, const char*); text != nullptr;
         text = va_arg(values, const char*)) {
        size += strlen(text) + 1;
    }
    va_end(values);
    char* result = static_cast<char*>(malloc(size));
    if (result == nullptr) return nullptr;
    size_t length = strlen(first);
    memcpy(result, first, length + 1);
    bool last_empty = length == 0;
    // The first pass used the list up, so it has to be started again for the copying.
    va_start(values, first);
    for (const char* text = va_arg(values, const char*); text != nullptr;
         text = va_arg(values, const char*)) {
        // No slash goes before the first text that has content, after one that already ends in a
        // slash, or after an empty one. So "" and "b" give "b", "a", "" and "b" give "a/b", and a
        // trailing empty text leaves "a/".
        if (!last_empty && length > 0 && result[length - 1] != '/') result[length++] = '/';
        size_t text_length = strlen(text);
        memcpy(result + length, text, text_length + 1);
        length += text_length;
        last_empty = text_length == 0;
    }
    va_end(values);
    return result;
}

// The whole path must exist and is answered in its resolved form. The caller frees the text; with
// a null `out` the call only tells whether the path resolves.
int32_t UFS_realpath(const char* path, char** out) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    char* text = nullptr;
    status = ufs_path_get(inode.get(), &text);
    if (status < 0) return fail(status);
    if (out != nullptr) {
        *out = text;
    } else {
        free(text);
    }
    return UFS_SUCCESS;
}

// Like UFS_realpath, but components may be missing. It builds the path from the front: while the
// path so far exists its resolved text is taken over, and once a lookup reports "not found" the
// component is applied to the text alone.
int32_t UFS_realpath_arb(const char* path, char** out) {
    if (out != nullptr) *out = nullptr;
    if (path == nullptr || path[0] == '\0') return UFS_realpath(path, out);
    try {
        // Components from last to first, empty ones skipped.
        std::vector<std::string> components;
        std::string rest = path;
        for (;;) {
            // Peels off the last component each time round. "/a/x/../y" gives "y", "..", "x" and
            // "a", and the empty rest stands for the root. Doubled and trailing slashes yield
            // empty components, which are dropped.
            Split split = split_path(rest.c_str());
            if (!split.has_slash) break;
            std::string component = rest.substr(split.base_start);
            if (!component.empty()) components.push_back(component);
            rest.resize(split.dir_end);
        }
        components.push_back(rest.empty() ? std::string("/") : rest);

        std::string accumulated;
        // Runs backwards through the list and so from the front of the path. Say "/a" exists and
        // "/a/x" does not: "/a/x/../y" goes through "/", "/a" and "/a/x", back to "/a" at "..",
        // and on to "/a/y".
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            const std::string& component = *it;
            std::string candidate = accumulated.empty() ? component : join2(accumulated, component);
            std::string resolved;
            int32_t status = canonical(candidate.c_str(), resolved);
            if (status == UFS_SUCCESS) {
                accumulated = resolved;
            } else if (status == UFS_ERR_FILE_NOT_FOUND) {
                if (component == ".") {
                    accumulated = drop_last_component(candidate);
                } else if (component == "..") {
                    // The first cut removes the ".." itself and the second the component before
                    // it: "/a/x/.." becomes "/a/x" and then "/a". When a cut leaves nothing, as
                    // for "x/..", there is no parent to go to and the path is invalid.
                    std::string without = drop_last_component(candidate);
                    if (without.empty()) return fail(UFS_ERR_INVALID_PATH);
                    accumulated = drop_last_component(without);
                    if (accumulated.empty()) return fail(UFS_ERR_INVALID_PATH);
                } else {
                    accumulated = candidate;
                }
            } else if (status == UFS_ERR_WRONG_FILE_TYPE) {
                // A component that cannot contain the next one makes the path as a whole invalid,
                // so the caller sees that code instead of the file type error.
                return fail(UFS_ERR_INVALID_PATH);
            } else {
                return fail(status);
            }
        }
        char* text = strdup(accumulated.c_str());
        if (text == nullptr) return fail(UFS_ERR_INTERNAL);
        if (out != nullptr) {
            *out = text;
        } else {
            free(text);
        }
        return UFS_SUCCESS;
    } catch (const std::bad_alloc&) {
        return fail(UFS_ERR_INTERNAL);
    }
}

// ---------------------------------------------------------------------------
// Objects by path

int32_t UFS_access(const char* path, int32_t mode) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    // Only the write bit is tested. For other modes the answer is whether the path can be
    // resolved.
    if ((mode & UFS_ACCESS_WRITE) != 0 && ufs_inode_is_readonly(inode.get()))
        return fail(UFS_ERR_ACCESS_DENIED);
    return UFS_SUCCESS;
}

// Answers 1 or 0, not a status. Any failed lookup counts as absent, but its code is recorded, so
// UFS_errno can tell a missing file from another failure.
int32_t UFS_file_exists(const char* path) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) {
        fail(status);
        return 0;
    }
    return 1;
}

int32_t UFS_stat(const char* path, ufs_stat_info* info) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    return fail(ufs_inode_stats_get(inode.get(), info));
}

int32_t UFS_lstat(const char* path, ufs_stat_info* info) {
    InodeRef inode;
    // Without following, the information is that of the link itself and not of its target, which
    // is the difference from UFS_stat.
    int32_t status = lookup(path, UFS_LOOKUP_NOFOLLOW, inode);
    if (status < 0) return fail(status);
    return fail(ufs_inode_stats_get(inode.get(), info));
}

int32_t UFS_vstat(const char* path, ufs_vstat_info* info) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    status = ufs_inode_vstat_get(inode.get(), info);
    // When the inode cannot supply volume figures itself, those of its partition are used. Other
    // failures are reported as they are.
    if (status == UFS_ERR_UNSUPPORTED)
        status = ufs_partition_stats_get(ufs_inode_partition_get(inode.get()), info);
    return fail(status);
}

// Creates just the last component; its parent must already exist. The lock on the parent is held
// through the creation, and the null says that no reference to the new directory is wanted.
int32_t UFS_mkdir(const char* path) {
    InodeRef dir;
    char name[UFS_NAME_BUF_SIZE];
    int32_t status = ufs_path_lookup_parent(path, dir.out(), name);
    if (status < 0) return fail(status);
    InodeLock lock(dir.get());
    return fail(ufs_inode_create(dir.get(), name, UFS_ATTR_DIR, nullptr));
}

int32_t UFS_mkpath(const char* path) { return fail(ufs_path_make(path, nullptr)); }

int32_t UFS_rmdir(const char* path) { return fail(remove_entry(path, 0)); }

// The same removal as UFS_rmdir, with no check of the entry's type at this level. The tree removal
// relies on this and uses it for files, links and emptied directories alike.
int32_t UFS_unlink(const char* path) { return fail(remove_entry(path, 0)); }

int32_t UFS_secure_unlink(const char* path, int32_t method) {
    if (method != 1) return fail(UFS_ERR_BAD_PARAMS);
    return fail(remove_entry(path, 1));
}

// Both parents must resolve before anything is changed. They are handed to ufs_inode_rename
// unlocked, unlike in UFS_mkdir and UFS_symlink, which lock their directory here.
int32_t UFS_rename(const char* old_path, const char* new_path) {
    InodeRef old_dir;
    InodeRef new_dir;
    char old_name[UFS_NAME_BUF_SIZE];
    char new_name[UFS_NAME_BUF_SIZE];
    int32_t status = ufs_path_lookup_parent(old_path, old_dir.out(), old_name);
    if (status < 0) return fail(status);
    status = ufs_path_lookup_parent(new_path, new_dir.out(), new_name);
    if (status < 0) return fail(status);
    return fail(ufs_inode_rename(old_dir.get(), old_name, new_dir.get(), new_name));
}

// Only the parent of the link is resolved. The target is passed on as text without being looked up
// here.
int32_t UFS_symlink(const char* link_path, const char* target) {
    InodeRef dir;
    char name[UFS_NAME_BUF_SIZE];
    int32_t status = ufs_path_lookup_parent(link_path, dir.out(), name);
    if (status < 0) return fail(status);
    InodeLock lock(dir.get());
    return fail(ufs_inode_symlink(dir.get(), name, target, nullptr));
}

int32_t UFS_readlink(const char* path, char** out) {
    InodeRef inode;
    // The link itself is wanted, so the lookup must not go on to its target. The text read from it
    // belongs to the caller, or is freed here when `out` is null.
    int32_t status = lookup(path, UFS_LOOKUP_NOFOLLOW, inode);
    if (status < 0) return fail(status);
    char* text = nullptr;
    status = ufs_inode_readlink(inode.get(), &text);
    if (status < 0) return fail(status);
    if (out != nullptr) {
        *out = text;
    } else {
        free(text);
    }
    return UFS_SUCCESS;
}

int32_t UFS_set_attr(const char* path, uint8_t attributes) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    return fail(ufs_inode_attr_set(inode.get(), attributes));
}

int32_t UFS_utime(const char* path, uint32_t atime, uint32_t ctime, uint32_t mtime) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    // The three times are set one after another and the first failure ends the row, so the times
    // set before it stay changed.
    status = ufs_inode_atime_set(inode.get(), atime);
    if (status >= 0) status = ufs_inode_ctime_set(inode.get(), ctime);
    if (status >= 0) status = ufs_inode_mtime_set(inode.get(), mtime);
    return fail(status);
}

int32_t UFS_copy(const char* source, const char* destination) {
    // The source is opened first: if that fails, the destination is neither created nor truncated.
    // The UFS_ operations called here have already recorded their failures, so the codes are
    // returned as they are.
    int32_t in = UFS_open(source, UFS_O_READ);
    if (in < 0) return in;
    int32_t out = UFS_open(destination, UFS_O_WRITE | UFS_O_TRUNC | UFS_O_CREAT);
    if (out < 0) {
        UFS_close(in);
        return out;
    }
    int32_t status = UFS_copy_fd(in, out);
    UFS_close(out);
    UFS_close(in);
    return status;
}

int32_t UFS_copy_unique(const char* source, char* name_template, int32_t suffix_length) {
    int32_t in = UFS_open(source, UFS_O_READ);
    if (in < 0) return in;
    // The template is rewritten with the name that was created, so after a success the caller
    // finds the copy's name in it.
    int32_t out = UFS_mkostemps(name_template, suffix_length, 0);
    if (out < 0) {
        UFS_close(in);
        return out;
    }
    int32_t status = UFS_copy_fd(in, out);
    UFS_close(out);
    UFS_close(in);
    return status;
}

int32_t UFS_copytree(const char* source, const char* destination) {
    if (source == nullptr) return fail(UFS_ERR_INVALID_PATH);
    try {
        // A destination at or below the source would be walked while it is
        // being filled and the copy would never end.
        std::string source_path;
        if (canonical(source, source_path) == UFS_SUCCESS && destination != nullptr) {
            char* text = nullptr;
            // The destination may not exist yet, hence the variant that accepts missing
            // components. Copying "/a" to "/a/b" is refused, "/a" to "/ab" is not. If either path
            // does not resolve the test is skipped.
            if (UFS_realpath_arb(destination, &text) == UFS_SUCCESS) {
                std::string destination_path = text;
                free(text);
                if (path_within(destination_path, source_path)) return fail(UFS_ERR_BAD_PARAMS);
            }
        }
        int32_t status = UFS_mkpath(destination);
        if (status < 0) return status;
        CopyTree copy{destination};
        return fail(UFS_ftw(source, copytree_visit, -1, 0, &copy));
    } catch (const std::bad_alloc&) {
        return fail(UFS_ERR_NO_RESOURCES);
    }
}

int32_t UFS_rmtree(const char* path, uint32_t flags) {
    if (path == nullptr) return fail(UFS_ERR_INVALID_PATH);
    int32_t code = UFS_SUCCESS;
    // Post-order visits a directory after its content. Two results come back: `status` from the
    // walk itself and `code` from the visitor, and both have to be looked at.
    int32_t status = UFS_ftw(path, rmtree_visit, -1,
                             UFS_FTW_POST_ORDER | UFS_FTW_PHYSICAL | UFS_FTW_STEER, &code);
    if (status < 0) return fail(status);
    if (code < 0) return fail(code);
    // `code` is still 0 here. The root is removed by the last call, after the walk, which is what
    // makes keeping it possible.
    if ((flags & UFS_RMTREE_KEEP_ROOT) != 0) return code;
    return UFS_unlink(path);
}

// ---------------------------------------------------------------------------
// Descriptors

int32_t UFS_open(const char* path, uint32_t flags) {
    if ((flags & (UFS_O_READ | UFS_O_WRITE)) == 0) return fail(UFS_ERR_BAD_PARAMS);
    InodeRef parent;
    char name[UFS_NAME_BUF_SIZE];
    int32_t status = ufs_path_lookup_parent(path, parent.out(), name);
    if (status < 0) return fail(status);

    // The whole path is resolved before the parent is locked: resolution locks
    // the directories from the root down, and holding a descendant's lock
    // while taking an ancestor's would invert the lock order.
    InodeRef inode;
    status = lookup(path, 0, inode);
    if (status == UFS_SUCCESS) {
        // Both flags together demand a new file, so one that exists is a failure. UFS_O_EXCL alone
        // has no effect on this path.
        if ((flags & (UFS_O_CREAT | UFS_O_EXCL)) == (UFS_O_CREAT | UFS_O_EXCL))
            return fail(UFS_ERR_FILE_EXISTS);
        return fail(ufs_file_open(inode.get(), flags, UFS_FILE_LOCK_BY_MODE));
    }
    // Creation goes ahead for a missing file only; another failure, such as a denied access, is
    // answered as it came.
    if ((flags & UFS_O_CREAT) == 0 || status != UFS_ERR_FILE_NOT_FOUND) return fail(status);

    // Create under the parent's lock, so that one creator wins and the
    // others find its file.
    InodeLock lock(parent.get());
    // This reference and `created` are declared after the lock, so they are given back while the
    // parent is still locked.
    InodeRef direct;
    status = ufs_inode_lookup(parent.get(), name, direct.out());
    if (status == UFS_SUCCESS) {
        // Another task created it meanwhile; a link whose target is missing is
        // never created through.
        if (ufs_inode_type_get(direct.get()) == UFS_ATTR_SYMLINK)
            return fail(UFS_ERR_FILE_NOT_FOUND);
        if ((flags & UFS_O_EXCL) != 0) return fail(UFS_ERR_FILE_EXISTS);
        return fail(ufs_file_open(direct.get(), flags, UFS_FILE_LOCK_BY_MODE));
    }
    if (status != UFS_ERR_FILE_NOT_FOUND) return fail(UFS_ERR_FILE_NOT_FOUND);
    InodeRef created;
    status = ufs_inode_create(parent.get(), name, UFS_ATTR_FILE, created.out());
    if (status < 0) return fail(status);
    // The confirmation follows the open whether or not it succeeded, so the result is kept and
    // reported only after it.
    int32_t fd = ufs_file_open(created.get(), flags, UFS_FILE_LOCK_BY_MODE);
    ufs_inode_create_confirm(created.get());
    return fail(fd);
}

int32_t UFS_close(int32_t fd) { return fail(ufs_file_close(fd)); }

int32_t UFS_read(int32_t fd, void* buffer, uint32_t count) {
    // The number of bytes comes back as a signed 32-bit value in which negatives are failures, so
    // 0x80000000 is cut to 0x7FFFFFFF. A caller with more to transfer has to go on from the count
    // answered.
    if (count > static_cast<uint32_t>(kMaxIoCount)) count = kMaxIoCount;
    UFS_iovec vector{buffer, count};
    return fail(ufs_file_readv(fd, &vector, 1));
}

int32_t UFS_write(int32_t fd, const void* data, uint32_t count) {
    if (count > static_cast<uint32_t>(kMaxIoCount)) count = kMaxIoCount;
    // UFS_iovec serves reads as well and so holds a pointer to writable memory; the cast only
    // makes the caller's data fit it.
    UFS_iovec vector{const_cast<void*>(data), count};
    return fail(ufs_file_writev(fd, &vector, 1));
}

int32_t UFS_readv(int32_t fd, const UFS_iovec* vectors, uint32_t count) {
    return fail(ufs_file_readv(fd, vectors, count));
}

int32_t UFS_writev(int32_t fd, const UFS_iovec* vectors, uint32_t count) {
    return fail(ufs_file_writev(fd, vectors, count));
}

int32_t UFS_pread(int32_t fd, void* buffer, uint32_t count, int64_t offset) {
    if (count > static_cast<uint32_t>(kMaxIoCount)) count = kMaxIoCount;
    UFS_iovec vector{buffer, count};
    return fail(ufs_file_preadv(fd, &vector, 1, offset));
}

int32_t UFS_pwrite(int32_t fd, const void* data, uint32_t count, int64_t offset) {
    if (count > static_cast<uint32_t>(kMaxIoCount)) count = kMaxIoCount;
    UFS_iovec vector{const_cast<void*>(data), count};
    return fail(ufs_file_pwritev(fd, &vector, 1, offset));
}

int32_t UFS_preadv(int32_t fd, const UFS_iovec* vectors, uint32_t count, int64_t offset) {
    return fail(ufs_file_preadv(fd, vectors, count, offset));
}

int32_t UFS_pwritev(int32_t fd, const UFS_iovec* vectors, uint32_t count, int64_t offset) {
    return fail(ufs_file_pwritev(fd, vectors, count, offset));
}

// Works in 64 bits throughout, so positions beyond 2 GB are not mistaken for failures; only a
// negative answer is one.
int64_t UFS_lseek(int32_t fd, int64_t offset, int32_t origin) {
    return fail64(ufs_file_seek(fd, offset, origin));
}

int64_t UFS_tell(int32_t fd) { return fail64(ufs_file_tell(fd)); }

int32_t UFS_ftruncate(int32_t fd, int64_t length) { return fail(ufs_file_truncate(fd, length)); }

int32_t UFS_fallocate(int32_t fd, int64_t offset, int64_t length) {
    return fail(ufs_file_allocate(fd, offset, length));
}

int32_t UFS_fstat(int32_t fd, ufs_stat_info* info) { return fail(ufs_file_stat(fd, info)); }

int32_t UFS_fsync(int32_t fd) { return fail(ufs_file_sync(fd)); }

int32_t UFS_flock(int32_t fd, int32_t kind, int32_t timeout_ms) {
    // Checked before the value is narrowed to 8 bits: a number 256 above a valid kind would
    // otherwise wrap round to that kind.
    if (kind < UFS_LOCK_NONE || kind > UFS_LOCK_EXCL) return fail(UFS_ERR_BAD_PARAMS);
    return fail(ufs_file_lock(fd, static_cast<uint8_t>(kind), timeout_ms));
}

// Unlocking is a lock request of the kind "none"; UFS_flock records a failure.
int32_t UFS_funlock(int32_t fd) { return UFS_flock(fd, UFS_LOCK_NONE, -1); }

int32_t UFS_futime(int32_t fd, uint32_t atime, uint32_t ctime, uint32_t mtime) {
    return fail(ufs_file_futime(fd, atime, ctime, mtime));
}

// Formats into a heap text of the size needed and writes it with one call, so the length is not
// bound by a fixed buffer as in UFS_fprintf. Answers the result of the write. The caller ends
// `values`, as UFS_fhprintf does.
int32_t UFS_vfhprintf(int32_t fd, const char* format, va_list values) {
    char* text = nullptr;
    int length = UTL_vasprintf(&text, format, values);
    if (length < 0 || text == nullptr) return fail(UFS_ERR_NO_RESOURCES);
    UFS_iovec vector{text, static_cast<uint64_t>(length)};
    int32_t result = ufs_file_writev(fd, &vector, 1);
    free(text);
    return fail(result);
}

int32_t UFS_fhprintf(int32_t fd, const char* format, ...) {
    va_list values;
    va_start(values, format);
    int32_t result = UFS_vfhprintf(fd, format, values);
    va_end(values);
    return result;
}

// Copies the source from its start, wherever its position was, to the destination's current
// position. Both descriptors stay open, and the source's position is moved.
int32_t UFS_copy_fd(int32_t source_fd, int32_t destination_fd) {
    if (source_fd < 0 || destination_fd < 0) return fail(UFS_ERR_INVALID_HANDLE);
    int64_t length = UFS_lseek(source_fd, 0, UFS_SEEK_END);
    if (length < 0) return static_cast<int32_t>(length);
    int64_t start = UFS_lseek(source_fd, 0, UFS_SEEK_SET);
    if (start < 0) return static_cast<int32_t>(start);
    // Sets the destination to the source's length before any data is written. This cuts off the
    // tail of a longer destination, which the writes alone would leave in place.
    int32_t status = UFS_ftruncate(destination_fd, length);
    if (status < 0) return status;
    auto* buffer = static_cast<uint8_t*>(malloc(kCopyBufferSize));
    if (buffer == nullptr) return fail(UFS_ERR_NO_RESOURCES);
    status = UFS_SUCCESS;
    for (;;) {
        int32_t got = UFS_read(source_fd, buffer, kCopyBufferSize);
        // The end of the source is a read of 0, which becomes the success status; a negative count
        // becomes the failure. A source of 20000 bytes takes reads of 8192, 8192 and 3616 and then
        // the one of 0.
        if (got <= 0) {
            status = got;
            break;
        }
        int32_t put = 0;
        // A write may take less than it was offered. If 5000 of 8192 bytes were written, the next
        // round offers the remaining 3192 from offset 5000.
        while (put < got) {
            int32_t written =
                UFS_write(destination_fd, buffer + put, static_cast<uint32_t>(got - put));
            // A write of 0 bytes is treated as a failure, because repeating it could go on for
            // ever. The break leaves only the inner loop, so the status is tested again after it.
            if (written <= 0) {
                status = written < 0 ? written : fail(UFS_ERR_INTERNAL);
                break;
            }
            put += written;
        }
        if (status < 0) break;
    }
    free(buffer);
    return status;
}

// Replaces six X characters before the suffix with digits and creates a file of that name,
// answering its descriptor. The template must be writable; it holds the last name tried, even
// after a failure.
int32_t UFS_mkostemps(char* name_template, int32_t suffix_length, uint32_t flags) {
    if (name_template == nullptr || suffix_length < 0 || !utf8_valid(name_template))
        return fail(UFS_ERR_BAD_PARAMS);
    // Byte offsets of the characters, to count from the end in characters.
    std::vector<size_t> starts;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name_template);
    for (size_t i = 0; bytes[i] != 0; i += utf8_char_length(bytes + i)) starts.push_back(i);
    if (starts.size() < 6 + static_cast<size_t>(suffix_length)) return fail(UFS_ERR_BAD_PARAMS);
    // The suffix is counted in characters, not bytes. "logXXXXXX.txt" with a suffix of 4 has 13
    // characters, so the X run starts at 13 - 4 - 6 = 3.
    size_t first_x = starts[starts.size() - static_cast<size_t>(suffix_length) - 6];
    for (size_t i = 0; i < 6; ++i) {
        if (name_template[first_x + i] != 'X') return fail(UFS_ERR_BAD_PARAMS);
    }
    int32_t result = UFS_ERR_FILE_EXISTS;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        uint32_t random = 0;
        UTL_rand_data(&random, sizeof(random));
        char digits[8];
        // Zero padding keeps the number at six digits, as 42 becomes "000042", so it fills the
        // place of the six X exactly and the suffix stays where it was.
        if (snprintf(digits, sizeof(digits), "%06u", random % 1000000u) != 6)
            return fail(UFS_ERR_INTERNAL);
        memcpy(name_template + first_x, digits, 6);
        // Creation together with UFS_O_EXCL means that a name already in use is refused, never
        // opened. Only that refusal leads to another number; success or another failure ends the
        // loop, and after 100 refusals "file exists" is the answer.
        result =
            UFS_open(name_template, flags | UFS_O_READ | UFS_O_WRITE | UFS_O_CREAT | UFS_O_EXCL);
        if (result != UFS_ERR_FILE_EXISTS) break;
    }
    return fail(result);
}

int32_t UFS_mkstemp(char* name_template) { return UFS_mkostemps(name_template, 0, 0); }
int32_t UFS_mkostemp(char* name_template, uint32_t flags) {
    return UFS_mkostemps(name_template, 0, flags);
}
int32_t UFS_mkstemps(char* name_template, int32_t suffix_length) {
    return UFS_mkostemps(name_template, suffix_length, 0);
}

// ---------------------------------------------------------------------------
// Open directories

int32_t UFS_opendir(const char* path) {
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    return fail(ufs_dir_open(inode.get()));
}

// Directory descriptors go to the ufs_dir_ functions, here and in the operations below, while
// UFS_close passes its descriptor to ufs_file_close.
int32_t UFS_closedir(int32_t fd) { return fail(ufs_dir_close(fd)); }
int32_t UFS_readdir(int32_t fd, UFS_dirent_struct* entry) {
    return fail(ufs_dir_readdir(fd, entry));
}
int32_t UFS_rewinddir(int32_t fd) { return fail(ufs_dir_rewind(fd)); }
int32_t UFS_dstat(int32_t fd, ufs_stat_info* info) { return fail(ufs_dir_stat(fd, info)); }
int32_t UFS_dsync(int32_t fd) { return fail(ufs_dir_sync(fd)); }

// ---------------------------------------------------------------------------
// Volumes

int32_t UFS_mount(const char* device_path, const char* mount_point, uint8_t fs_id, uint32_t flags,
                  const char* options) {
    // Null, the empty text and "/" all mean the root volume, which is mounted with a null inode. A
    // lookup of "/" could not serve here, since it needs a root volume to be mounted already. Any
    // other mount point must exist.
    if (mount_point == nullptr || mount_point[0] == '\0' || strcmp(mount_point, "/") == 0) {
        return fail(ufs_mount(device_path, nullptr, fs_id, flags, options));
    }
    InodeRef inode;
    int32_t status = lookup(mount_point, 0, inode);
    if (status < 0) return fail(status);
    return fail(ufs_mount(device_path, inode.get(), fs_id, flags, options));
}

int32_t UFS_unmount(const char* path, int32_t force) {
    if (path == nullptr || path[0] == '\0') path = "/";
    ufs_inode* mount_point = nullptr;
    {
        InodeRef inode;
        int32_t status = lookup(path, 0, inode);
        if (status < 0) return fail(status);
        ufs_partition* partition = ufs_inode_partition_get(inode.get());
        // The path must lead to the root of a mounted volume. A directory somewhere inside one has
        // a partition too, but is not its root, and is refused.
        if (partition == nullptr || ufs_partition_root_get(partition) != inode.get()) {
            return fail(UFS_ERR_NO_VOL_MOUNTED);
        }
        // The inode the volume was mounted on, with a reference that is given back after the
        // unmount. Null means the volume is the root one, which has no inode below it and is
        // unmounted by its own call.
        mount_point = ufs_root_mount_get(inode.get());
    }
    // Our reference on the partition's root is gone: it would keep it busy.
    int32_t status;
    if (mount_point != nullptr) {
        status = ufs_inode_unmount_part(mount_point, static_cast<uint32_t>(force));
        ufs_inode_ref_dec(mount_point);
    } else {
        status = ufs_unmount_root(static_cast<uint32_t>(force));
    }
    // Runs after a failed unmount as well; the status is kept and reported once the wait is over.
    ufs_partition_unmount_wait();
    return fail(status);
}

int32_t UFS_vol_clean(const char* path, uint32_t flags, uint64_t arg_a, uint64_t arg_b) {
    // No flags are defined for this operation, so a value other than 0 is refused before the path
    // is looked up. The two arguments go to the partition layer unchanged.
    if (flags != 0) return fail(UFS_ERR_BAD_PARAMS);
    InodeRef inode;
    int32_t status = lookup(path, 0, inode);
    if (status < 0) return fail(status);
    return fail(ufs_partition_clean(ufs_inode_partition_get(inode.get()), arg_a, arg_b));
}

void UFS_sync() { ufs_mounts_sync(); }
