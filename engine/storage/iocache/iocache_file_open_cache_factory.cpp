#include "engine/storage/iocache/iocache_file_open_cache_factory.h"

#include <exception>

#include "engine/mapdb/mdb_ufs_file.h"
#include "engine/storage/fil/fil_file.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_cache_file.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::Razurarez::IOCache {

namespace {

// The page memory of the process-wide cache.
alignas(64) unsigned char sMyCachePages[cFileCacheBlockSize * cMaxFileCacheBlocks];

// Made on first use, which the initialiser below makes happen during static
// initialisation; a static of another unit that reaches for the cache earlier
// still finds it.
std::shared_ptr<Cache>& SystemCache() {
    static std::shared_ptr<Cache> sMySystemCache =
        std::make_shared<Cache>(sMyCachePages, cFileCacheBlockSize, cMaxFileCacheBlocks,
                                cMaxOpenedFiles, &FileOpenCacheFactory::GetFile);
    return sMySystemCache;
}

[[maybe_unused]] const bool sSystemCacheCreated = (SystemCache(), true);

}  // namespace

std::shared_ptr<KLD::FileSystem::IFile> FileOpenCacheFactory::GetFile(const FileInfo& info) {
    std::shared_ptr<KLD::FileSystem::IFile> file;
    if (info.type == FileInfo::kUfsFile) {
        file = std::make_shared<UFS::UfsFile>(info.path.cString(), UFS_O_READ);
    } else {
        file = std::make_shared<Velmarsh::FIL::FilFile>(info.path.cString(), info.imageIndex);
    }
    if (!file->IsReadable()) {
        return nullptr;
    }
    return file;
}

std::shared_ptr<CacheFile> FileOpenCacheFactory::GetCacheFile(const FileInfo& info) {
    try {
        return std::make_shared<CacheFile>(info, *SystemCache());
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<Cache> FileOpenCacheFactory::GetSystemCache() { return SystemCache(); }

}  // namespace Velmarsh::Razurarez::IOCache
