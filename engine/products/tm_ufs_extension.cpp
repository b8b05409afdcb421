/*
 * Wraps the file layer's C calls and some plain string tests into helpers that answer with a bool
 * or a UNI::String. Text allocated by the file layer is held by a unique_ptr whose deleter calls
 * free, so it is released on every return path. Nothing is kept between calls except the read
 * position of the folder handle that the caller passes in for deletion.
 */
#include "engine/products/tm_ufs_extension.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_search.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager::Internal {

namespace {

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using OwnedText = std::unique_ptr<char, FreeText>;

UNI::String TakeText(char* text) {
    // Owned before the copy is made, so the text is released even if building the string throws.
    // Null becomes an empty string.
    const OwnedText owned(text);
    return owned ? UNI::String(owned.get()) : UNI::String();
}

}  // namespace

bool UfsExtension::CheckFileExtension(const UNI::String& path, const UNI::String& extension) {
    if (path.empty()) return false;
    const uint64_t dot = path.findLastOf('.');
    // Both "a.G1" and a bare "G1" become ".G1" and so match ".g1".
    const UNI::String last = dot == UNI::String::npos ? path : path.subString(dot + 1);
    return (UNI::String(".") + last).toLower() == extension.toLower();
}

bool UfsExtension::CheckFileExtension(const UNI::String& path,
                                      const std::vector<UNI::String>& extensions) {
    for (const UNI::String& extension : extensions) {
        if (CheckFileExtension(path, extension)) return true;
    }
    return false;
}

bool UfsExtension::CheckFullPath(const UNI::String& path) {
    // Only the parent is made: "a/b/c.db" makes "a/b". A null folder name counts as a failure.
    const OwnedText folder(UFS_dirname(path.cString()));
    return folder && UFS_mkpath(folder.get()) == UFS_SUCCESS;
}

bool UfsExtension::DeleteFilesByPattern(int32_t folder, const UNI::String& folderPath,
                                        const UNI::String& pattern) {
    return DeleteFilesByPatternWatched(folder, folderPath, pattern, nullptr);
}

bool UfsExtension::DeleteFilesByPatternWatched(
    int32_t folder, const UNI::String& folderPath, const UNI::String& pattern,
    const std::function<void(const UNI::String&)>& removed) {
    UFS_dirent_struct entry{};
    // Each restart has one matching file fewer to find, which is what ends the loop. The callback
    // runs after the unlink, when the path no longer exists.
    while (UFS_find_next_file(folder, pattern.cString(), &entry) == UFS_SUCCESS) {
        const UNI::String path = folderPath + "/" + entry.name;
        if (UFS_unlink(path.cString()) != UFS_SUCCESS) return false;
        if (removed) removed(path);
        // Removing an entry moves the ones after it: the walk starts again.
        UFS_rewinddir(folder);
    }
    return true;
}

bool UfsExtension::DoesFileNameEndWith(const UNI::String& name, const UNI::String& suffix) {
    // The size test keeps the subtraction below from wrapping: "tile.g1" with ".g1" compares 3
    // bytes from offset 7 - 3 = 4.
    if (suffix.empty() || name.size() < suffix.size()) return false;
    return std::memcmp(name.cString() + (name.size() - suffix.size()), suffix.cString(),
                       suffix.size()) == 0;
}

UNI::String UfsExtension::GetBaseFileName(const UNI::String& path) {
    return TakeText(UFS_basename(path.cString()));
}

UNI::String UfsExtension::GetDirectoryName(const UNI::String& path) {
    return TakeText(UFS_dirname(path.cString()));
}

UNI::String UfsExtension::GetLastFileExtension(const UNI::String& path) {
    const uint64_t dot = path.findLastOf('.');
    return dot == UNI::String::npos ? UNI::String() : path.subString(dot);
}

}  // namespace Velmarsh::TileManager::Internal
