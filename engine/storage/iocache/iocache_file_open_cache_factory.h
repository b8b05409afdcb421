#pragma once
// Owner of the process-wide block cache and maker of cached files. The cache
// exists from static initialisation on and lives until the process ends.

#include <memory>

#include "engine/storage/iocache/iocache_file_info.h"

namespace KLD::FileSystem {
class IFile;
}

namespace Velmarsh::Razurarez::IOCache {

class Cache;
class CacheFile;

constexpr unsigned long cFileCacheBlockSize = 8192;  // page size in bytes
constexpr unsigned long cMaxFileCacheBlocks = 6144;  // pages
constexpr unsigned long cMaxOpenedFiles = 15;        // open-file entries

class FileOpenCacheFactory {
public:
    // The opener of the process-wide cache: a unified file system file opened
    // for reading, or a sub-file of a map disk image; empty when the file
    // cannot be read.
    static std::shared_ptr<KLD::FileSystem::IFile> GetFile(const FileInfo& info);
    // A cached file on the process-wide cache; empty when it cannot be opened
    // (update hold, block size, size limit, missing file).
    static std::shared_ptr<CacheFile> GetCacheFile(const FileInfo& info);
    static std::shared_ptr<Cache> GetSystemCache();
};

}  // namespace Velmarsh::Razurarez::IOCache
