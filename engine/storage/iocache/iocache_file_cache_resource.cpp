/*
 * Ties a reader's resource to the cache from construction to Close. The block loader in mInfo
 * doubles as the open flag.
 */
#include "engine/storage/iocache/iocache_file_cache_resource.h"

#include <stdexcept>
#include <string>

#include "engine/storage/iocache/iocache_cache.h"

namespace Velmarsh::Razurarez::IOCache {

FileCacheResource::FileCacheResource(const FileInfo& info, Cache& cache)
    : mCache(cache), mInfo(info) {
    if (mInfo.type == FileInfo::kImageFile) {
        // Image path "disk.img", index 2 and path "a" give "disk.img_2_a", which keeps equal paths
        // in different images apart.
        mKey.format("%s_%i_%s", mInfo.imagePath.cString(), static_cast<int>(mInfo.imageIndex),
                    mInfo.path.cString());
    } else {
        mKey = mInfo.path;
    }
    mCache.OpenFileResource(*this);
}

FileCacheResource::~FileCacheResource() { Close(); }

void FileCacheResource::Close() {
    if (!IsOpen()) {
        return;
    }
    mCache.CloseFileResource(*this);
    if (mCurrentPage != nullptr) {
        mCurrentPage->pinCount.fetch_sub(1, std::memory_order_acq_rel);
        mCurrentPage = nullptr;
    }
    // From here IsOpen is false, so the destructor after an explicit Close does not take the
    // resource off the cache twice.
    mInfo.blockLoader = nullptr;
}

void FileCacheResource::ThrowIfNotOpen() const {
    if (!IsOpen()) {
        throw std::runtime_error("File " + std::string(mInfo.path.cString()) + " is not open");
    }
}

}  // namespace Velmarsh::Razurarez::IOCache
