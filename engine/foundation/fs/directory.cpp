#include "engine/foundation/fs/directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/foundation/fs/directory_impl.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/path.h"
#include "host/store/host_atomic_file.h"

namespace Velmarsh::FileSystem {

namespace {

constexpr unsigned kMinHalvedBufferBytes = 4096;

UNI::String WithoutTrailingSlash(const UNI::String& path) {
    const uint64_t n = path.size();
    if (n > 1 && path[n - 1] == '/') return path.subString(0, n - 1);
    return path;
}

// Kind of the item itself, links not followed.
enum class Kind { Missing, Regular, Folder, Other };

Kind KindOf(const UNI::String& path) {
    struct stat info {};
    if (::lstat(WithoutTrailingSlash(path).cString(), &info) != 0) return Kind::Missing;
    if (S_ISREG(info.st_mode)) return Kind::Regular;
    if (S_ISDIR(info.st_mode)) return Kind::Folder;
    return Kind::Other;
}

// Moves without ever replacing an existing item at `to`.
bool RenameNoReplace(const UNI::String& from, const UNI::String& to) {
    if (::renameat2(AT_FDCWD, from.cString(), AT_FDCWD, to.cString(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: check, then move (a narrow race remains).
    if (KindOf(to) != Kind::Missing) return false;
    return std::rename(from.cString(), to.cString()) == 0;
}

// True when `inner` is `outer` or lies inside it, by their real locations.
bool IsSameOrInside(const UNI::String& outer, const UNI::String& inner) {
    std::error_code error;
    const std::filesystem::path a =
        std::filesystem::weakly_canonical(WithoutTrailingSlash(outer).cString(), error);
    if (error) return false;
    const std::filesystem::path b =
        std::filesystem::weakly_canonical(WithoutTrailingSlash(inner).cString(), error);
    if (error) return false;
    auto ai = a.begin();
    auto bi = b.begin();
    for (; ai != a.end(); ++ai, ++bi) {
        if (ai->empty()) continue;  // a trailing separator's empty element
        if (bi == b.end() || *ai != *bi) return false;
    }
    return true;
}

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};

bool CopyFileContent(const UNI::String& from, const UNI::String& to, unsigned bufferSize) {
    // The source is opened and checked before anything happens to the target.
    struct stat info {};
    if (::stat(from.cString(), &info) != 0) return false;
    File source(from, File::ModeRead);
    if (!source.IsOpened()) return false;

    const uint64_t fileBytes = static_cast<uint64_t>(info.st_size);
    uint64_t want = fileBytes < bufferSize ? fileBytes : bufferSize;
    if (want == 0) want = 1;
    std::unique_ptr<unsigned char, FreeDeleter> buffer;
    for (;;) {
        buffer.reset(static_cast<unsigned char*>(std::malloc(want)));
        if (buffer) break;
        if (want < kMinHalvedBufferBytes) return false;
        want /= 2;
    }
    const unsigned chunk = static_cast<unsigned>(want);

    // The copy replaces the target only when complete, so a failed copy
    // leaves the old target as it was; it takes the source's permissions. A
    // target that is no regular file is written in place or refused, never
    // replaced.
    host::AtomicFileWriter target(std::string(to.cString(), to.size()), info.st_mode & 07777);
    bool ok = target.isOpen();
    while (ok) {
        const unsigned got = source.Read(buffer.get(), chunk);
        if (got < chunk && source.HasError()) {
            ok = false;
            break;
        }
        if (got == 0) break;
        ok = target.Write(std::string_view(reinterpret_cast<const char*>(buffer.get()), got));
    }
    source.Close();
    return ok && target.Commit();
}

}  // namespace

bool Directory::Create(const UNI::String& path) { return ::mkdir(path.cString(), 0777) == 0; }

bool Directory::RecursiveCreate(const UNI::String& path) {
    if (path == "." || path == "/") return true;
    const UNI::String folder = Path::Validate(path);
    for (uint64_t i = 0; i < folder.size(); ++i) {
        if (folder[i] != '/' || i == 0) continue;
        ::mkdir(folder.subString(0, i).cString(), 0777);
    }
    return true;
}

bool Directory::Delete(const UNI::String& path) {
    const Kind kind = KindOf(path);
    if (kind == Kind::Regular || kind == Kind::Other) return ::unlink(path.cString()) == 0;
    return ::rmdir(path.cString()) == 0;
}

bool Directory::RecursiveDelete(const UNI::String& path) {
    const Kind kind = KindOf(path);
    if (kind == Kind::Missing) return false;
    // A file or a link is removed itself; a link is never followed.
    if (kind != Kind::Folder) return ::unlink(WithoutTrailingSlash(path).cString()) == 0;

    // Entry names are joined to the folder, so it must be in folder form.
    const UNI::String folder = Path::Validate(path);
    DeleteFilesInDirectory(folder, UNI::String());
    std::vector<UNI::String> folders;
    DirectoryImpl::EnumFiles(folder, UNI::String("*.*"), Folders, folders);
    for (const UNI::String& name : folders) {
        if (!RecursiveDelete(folder + name + "/")) return false;
    }
    // Entries that are neither files nor folders (links, sockets) are removed
    // themselves, or the folder could never go.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.cString(), error)) {
        if (!entry.is_symlink(error) && !entry.is_other(error)) continue;
        ::unlink(entry.path().c_str());
    }
    return ::rmdir(WithoutTrailingSlash(folder).cString()) == 0;
}

bool Directory::DeleteFilesInDirectory(const UNI::String& folder, const UNI::String& pattern) {
    std::vector<UNI::String> names;
    EnumFiles(folder + pattern, Files, names);
    for (const UNI::String& name : names) std::remove((folder + name).cString());
    return !names.empty();
}

bool Directory::EnumFiles(const UNI::String& path, FileType type, std::vector<UNI::String>& names) {
    const Path parsed(path);
    const UNI::String pattern = parsed.GetFileName().empty()
                                    ? UNI::String("*.*")
                                    : parsed.GetFileName() + "." + parsed.GetFileExtension();
    return DirectoryImpl::EnumFiles(parsed.GetPath(), pattern, type, names);
}

bool Directory::RecursiveEnumFolders(const UNI::String& folder, const UNI::String& pattern,
                                     std::vector<UNI::String>& out,
                                     const std::vector<UNI::String>& excluded) {
    std::vector<UNI::String> names;
    DirectoryImpl::EnumFiles(folder, pattern, Folders, names);
    for (const UNI::String& name : names) {
        bool skip = false;
        for (const UNI::String& ex : excluded) skip = skip || ex == name;
        if (skip) continue;
        const UNI::String sub = folder + name + "/";
        out.push_back(sub);
        RecursiveEnumFolders(sub, pattern, out, excluded);
    }
    return true;
}

bool Directory::EnumFolders(const UNI::String& path, FileType type, std::vector<UNI::String>& out,
                            const std::vector<UNI::String>& excluded) {
    const Path parsed(path);
    const UNI::String pattern =
        parsed.GetFileName().empty()
            ? UNI::String("*.*")
            : parsed.GetFileName() + Path::ValidateExtension(parsed.GetFileExtension());
    if (type == Files) {
        std::vector<UNI::String> folders;
        RecursiveEnumFolders(parsed.GetPath(), pattern, folders, excluded);
        std::vector<UNI::String> names;
        EnumFiles(path, Files, names);
        for (const UNI::String& name : names) out.push_back(parsed.GetPath() + name);
        for (const UNI::String& folder : folders) {
            EnumFiles(folder, Files, names);
            for (const UNI::String& name : names) out.push_back(folder + name);
        }
    } else {
        RecursiveEnumFolders(parsed.GetPath(), pattern, out, excluded);
    }
    return !out.empty();
}

bool Directory::Copy(const UNI::String& from, const UNI::String& to, bool overwrite,
                     unsigned bufferSize) {
    if (bufferSize == 0) return false;
    const Kind source = KindOf(from);
    if (source == Kind::Folder) return CopyRecursive(from, to, 0, overwrite, bufferSize);
    if (source == Kind::Missing) return false;
    const Kind target = KindOf(to);
    if (target == Kind::Folder) return false;
    if (target == Kind::Regular && !overwrite) return false;
    return CopyFileContent(from, to, bufferSize);
}

bool Directory::CopyRecursive(const UNI::String& from, const UNI::String& to, int depth,
                              bool overwrite, unsigned bufferSize) {
    if (KindOf(from) != Kind::Folder) return false;
    // Copying a tree into itself would delete or endlessly grow the source.
    if (IsSameOrInside(from, to)) return false;
    if (KindOf(to) == Kind::Folder && !overwrite) return false;
    if (KindOf(to) != Kind::Missing && !RecursiveDelete(Path::Validate(to))) return false;
    if (::mkdir(WithoutTrailingSlash(to).cString(), 0777) != 0) return false;

    const UNI::String source = Path::Validate(from);
    const UNI::String target = Path::Validate(to);
    std::vector<UNI::String> names;
    if (!DirectoryImpl::EnumFiles(source, UNI::String("*.*"), FilesAndFolders, names)) return false;
    bool ok = true;
    for (const UNI::String& name : names) {
        const UNI::String item = source + name;
        if (KindOf(item) == Kind::Folder) {
            // Deeper folders are not copied; the copy then reports that it is incomplete.
            if (depth >= kMaxCopyDepth) {
                ok = false;
                continue;
            }
            if (!CopyRecursive(item, target + name, depth + 1, overwrite, bufferSize)) return false;
        } else if (!Copy(item, target + name, overwrite, bufferSize)) {
            ok = false;
        }
    }
    return ok;
}

bool Directory::Rename(const UNI::String& from, const UNI::String& to, bool printWarnings) {
    if (DirectoryImpl::Rename(from, to)) return true;
    if (printWarnings) {
        std::fprintf(stderr,
                     "Warning: attempting to rename an existing file or folder OLD %s NEW %s \n",
                     from.cString(), to.cString());
    }
    const Path parsed(to);
    if (parsed.GetPath() == to) return false;
    // The existing target is set aside under a name that must not already
    // be taken, so nothing unrelated is ever replaced.
    const UNI::String aside = to + "tmp";
    if (!RenameNoReplace(to, aside)) return false;
    if (printWarnings) std::fprintf(stderr, "Renamed existing file to tmp:");
    if (DirectoryImpl::Rename(from, to)) {
        if (printWarnings) std::fprintf(stderr, "Moved file and removed tmp file\n");
        File::Delete(aside);
        return true;
    }
    if (printWarnings) std::fprintf(stderr, "Moving FAILS: restored existing file\n");
    RenameNoReplace(aside, to);
    return false;
}

bool Directory::GetAttributes(const UNI::String& path, DirectoryStats& stats) {
    struct statvfs info {};
    if (::statvfs(path.cString(), &info) != 0) {
        std::printf("Couldn't get file system statistics\n");
        return false;
    }
    // Block counts are in fragment-size units.
    stats.blockSize = info.f_frsize;
    stats.blockCount = info.f_blocks;
    stats.totalBytes = stats.blockSize * stats.blockCount;
    stats.freeBytes = stats.blockSize * info.f_bfree;
    stats.usedBytes = stats.totalBytes - stats.freeBytes;
    return true;
}

void Directory::Sync() { ::sync(); }

bool Directory::GetTemporaryPath(UNI::String& out) { return DirectoryImpl::GetTemporaryPath(out); }

UNI::String Directory::GetCurrentPath() {
    char buffer[1024];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return UNI::String();
    return UNI::String(buffer);
}

}  // namespace Velmarsh::FileSystem
