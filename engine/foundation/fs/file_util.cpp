#include "engine/foundation/fs/file_util.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/foundation/fs/path.h"

namespace Velmarsh::FileSystem {

bool FileUtilImpl::GetFileAttributesImpl(const UNI::String& path, FileAttributes& out) {
    struct stat info {};
    if (::stat(path.cString(), &info) != 0) return false;
    // The kind is one value of the type field, not a set of bits: a socket
    // (0xC000) shares bits with both a file and a folder.
    out.isRegular = S_ISREG(info.st_mode);
    out.isFolder = S_ISDIR(info.st_mode);
    out.isReadOnly = (info.st_mode & 0400) != 0 && (info.st_mode & 0200) == 0;
    out.size = static_cast<uint32_t>(static_cast<uint64_t>(info.st_size));
    std::tm local{};
    const std::time_t modified = info.st_mtime;
    try {
        if (::localtime_r(&modified, &local) == nullptr) throw 0;
        out.modified.SetDate(static_cast<unsigned>(local.tm_mday),
                             static_cast<unsigned>(local.tm_mon + 1),
                             static_cast<unsigned>(local.tm_year + 1900));
        out.modified.SetTimeOfDay(static_cast<unsigned>(local.tm_hour),
                                  static_cast<unsigned>(local.tm_min),
                                  static_cast<unsigned>(local.tm_sec));
    } catch (...) {
        // Dates outside the engine's range fall back to its first day.
        out.modified = UTL::DateTime(1, 1, 1970);
    }
    return true;
}

FileStatus FileUtil::getFileAttributes(const UNI::String& path) {
    UNI::String probe = path;
    const uint64_t n = probe.size();
    if (n > 1 && probe[n - 1] == '/' && probe[n - 2] != ':') probe = probe.subString(0, n - 1);

    FileStatus status;
    FileAttributes attributes;
    if (!FileUtilImpl::GetFileAttributesImpl(probe, attributes)) return status;
    status.flags = FileStatus::Exists;
    if (attributes.isRegular) status.flags |= FileStatus::Regular;
    if (attributes.isFolder) status.flags |= FileStatus::Folder;
    if (attributes.isReadOnly) status.flags |= FileStatus::ReadOnly;
    status.size = attributes.size;
    status.modified = attributes.modified;
    return status;
}

bool FileUtil::IsRegularFile(const UNI::String& path) {
    return (getFileAttributes(path).flags & FileStatus::Regular) != 0;
}

bool FileUtil::FileExists(UNI::String& path) {
    const Path parsed(path);
    if (parsed.GetFileExtension().empty()) return IsRegularFile(path);

    // ValidateExtension gives the extension with its dot; the dot is kept once.
    const UNI::String ext = Path::ValidateExtension(parsed.GetFileExtension());
    const UNI::String stem = parsed.GetPath() + parsed.GetFileName();
    if (IsRegularFile(stem + ext.toLower())) return true;
    const UNI::String upper = stem + ext.toUpper();
    if (IsRegularFile(upper)) {
        path = upper;
        return true;
    }
    return false;
}

}  // namespace Velmarsh::FileSystem
