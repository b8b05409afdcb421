#include "engine/foundation/fs/directory_impl.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"

namespace Velmarsh::FileSystem {

namespace {

constexpr unsigned kMoveBufferBytes = 131072;

// The upper-cased text after the pattern's last "."; empty for no filter.
UNI::String ExtensionFilter(const UNI::String& pattern) {
    if (pattern == "*.*") return UNI::String();
    const uint64_t dot = pattern.findLastOf('.');
    if (dot == UNI::String::npos || dot + 1 >= pattern.size()) return UNI::String();
    return pattern.subString(dot + 1).toUpper();
}

bool PassesFilter(const char* name, const UNI::String& filter) {
    if (filter.empty()) return true;
    const UNI::String text(name);
    const uint64_t dot = text.findLastOf('.');
    if (dot == UNI::String::npos || dot + 1 >= text.size()) return false;
    return text.subString(dot + 1).caseInsensitiveCompare(filter.cString()) == 0;
}

bool IsUsableFolder(const char* path) {
    struct stat info {};
    return path != nullptr && path[0] != '\0' && ::stat(path, &info) == 0 &&
           S_ISDIR(info.st_mode) && ::access(path, W_OK | X_OK) == 0;
}

}  // namespace

bool DirectoryImpl::Rename(const UNI::String& from, const UNI::String& to) {
    if (std::rename(from.cString(), to.cString()) == 0) return true;
    if (errno != EXDEV) return false;
    if (!Directory::Copy(from, to, true, kMoveBufferBytes)) return false;
    return Directory::Delete(from);
}

bool DirectoryImpl::EnumFiles(const UNI::String& folder, const UNI::String& pattern, int type,
                              std::vector<UNI::String>& names) {
    names.clear();
    const UNI::String filter = ExtensionFilter(pattern);
    DIR* dir = ::opendir(folder.cString());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        // The entry's own type where the file system gives it: a query per
        // entry made listing a folder of tiles many times its reading.
        bool isDir = entry->d_type == DT_DIR;
        bool isRegular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            const UNI::String full = folder + entry->d_name;
            struct stat info {};
            if (::lstat(full.cString(), &info) != 0) {
                std::fprintf(stderr, "stat Error: %d\n", errno);
                continue;
            }
            isDir = S_ISDIR(info.st_mode);
            isRegular = S_ISREG(info.st_mode);
        }
        bool keep = false;
        if (isDir) {
            const UNI::String name(entry->d_name);
            keep = (type & 2) != 0 && name != "." && name != "..";
        } else if (isRegular) {
            keep = (type & 1) != 0;
        }
        if (keep && PassesFilter(entry->d_name, filter)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

bool DirectoryImpl::GetTemporaryPath(UNI::String& out) {
    // The folder the system would place a temporary name in: $TMPDIR when
    // usable, else the C library's default folder.
    const char* candidates[] = {std::getenv("TMPDIR"), P_tmpdir, "/tmp"};
    for (const char* candidate : candidates) {
        if (IsUsableFolder(candidate)) {
            out = Path::Validate(UNI::String(candidate));
            return true;
        }
    }
    return false;
}

}  // namespace Velmarsh::FileSystem
