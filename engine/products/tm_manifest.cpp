#include "engine/products/tm_manifest.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager {

namespace {

std::string ManifestFolderOf(const UNI::String& path) {
    char* folder = UFS_dirname(path.cString());
    if (folder == nullptr) return {};
    std::string text(folder);
    std::free(folder);
    return text;
}

}  // namespace

bool Manifest::Read(const UNI::String& path, bool checkExistence) {
    if (path.empty()) return false;
    const int32_t fd = UFS_open(path.cString(), UFS_O_READ);
    if (fd < 0) return false;
    ufs_stat_info info{};
    bool ok = UFS_fstat(fd, &info) == 0 && info.size < UINT32_MAX;
    if (ok) {
        const auto size = static_cast<uint32_t>(info.size);
        std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
        uint32_t total = 0;
        while (ok && total < size) {
            const int32_t got = UFS_read(fd, buffer.data() + total, size - total);
            if (got <= 0) {
                ok = false;
            } else {
                total += static_cast<uint32_t>(got);
            }
        }
        if (ok) Parse(buffer.data(), size, path, checkExistence);
    }
    UFS_close(fd);
    return ok;
}

void Manifest::ReadBuffer(const char* buffer, size_t length) {
    Parse(buffer, length, UNI::String(), false);
}

void Manifest::Parse(const char* buffer, size_t length, const UNI::String& manifestPath,
                     bool checkExistence) {
    if (buffer == nullptr) return;
    const std::string folder =
        manifestPath.empty() ? std::string() : ManifestFolderOf(manifestPath);
    if (!manifestPath.empty() && folder.empty()) return;
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && buffer[end] != '\n' && buffer[end] != '\0') ++end;
        if (end > start) {
            const std::string token(buffer + start, end - start);
            UNI::String entry(manifestPath.empty() ? token : folder + "/" + token);
            // Bytes that are not UTF-8 make no entry.
            if (!entry.empty() &&
                (!checkExistence || UFS_access(entry.cString(), UFS_ACCESS_EXISTS) == 0)) {
                mPaths.insert(std::move(entry));
            }
        }
        if (end < length && buffer[end] == '\0') break;
        start = end + 1;
    }
}

bool Manifest::Write(const UNI::String& path) const {
    if (path.empty()) return false;
    const std::string temporary = path.toUtf8() + "_tmp";
    const int32_t fd =
        UFS_open(temporary.c_str(), UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC | UFS_O_READ);
    if (fd < 0) return false;
    bool ok = true;
    for (const UNI::String& entry : mPaths) {
        std::string line = entry.toUtf8();
        line += '\n';
        const auto size = static_cast<uint32_t>(line.size());
        if (UFS_write(fd, line.data(), size) != static_cast<int32_t>(size)) {
            ok = false;
            break;
        }
    }
    ok = UFS_close(fd) == 0 && ok;
    if (ok) ok = UFS_rename(temporary.c_str(), path.cString()) == 0;
    if (!ok) UFS_unlink(temporary.c_str());
    return ok;
}

}  // namespace Velmarsh::TileManager
