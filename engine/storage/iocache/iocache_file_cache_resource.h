#pragma once
// One reader's open file in the block cache: its description, position,
// logical size and the page it keeps pinned between reads.

#include "engine/storage/iocache/iocache_file_info.h"

namespace Velmarsh::Razurarez::IOCache {

class Cache;
struct FileCachePool;
struct PageData;

// Used by one thread at a time: the position and the current page are not
// guarded. Never reopened once closed.
class FileCacheResource {
public:
    // Copies the description, builds the key and opens the resource in the
    // cache; the cache's exceptions leave the constructor.
    FileCacheResource(const FileInfo& info, Cache& cache);
    // Closes the resource if it is still open.
    ~FileCacheResource();
    FileCacheResource(const FileCacheResource&) = delete;
    FileCacheResource& operator=(const FileCacheResource&) = delete;

    // Takes the resource off the cache, drops the pin of its current page and
    // empties its loader: the resource counts as not open from then on. A
    // second call does nothing.
    void Close();
    // Throws std::runtime_error "File <path> is not open" after Close.
    void ThrowIfNotOpen() const;
    // Open while the loader is set.
    bool IsOpen() const { return static_cast<bool>(mInfo.blockLoader); }

    Cache& GetCache() const { return mCache; }
    const FileInfo& GetFileInfo() const { return mInfo; }
    // The path, or "<image path>_<image index>_<path>" for an image file.
    const UNI::String& GetKey() const { return mKey; }
    long long GetPosition() const { return mPosition; }
    void SetPosition(long long position) { mPosition = position; }
    long long GetSize() const { return mSize; }
    unsigned long long GetPagesPerBlock() const { return mPagesPerBlock; }
    // Whether a page is pinned as the current page, and its page key.
    bool HasCurrentPage() const { return mCurrentPage != nullptr; }
    unsigned long long GetCurrentPageKey() const { return mCurrentPageKey; }

private:
    friend class Cache;

    Cache& mCache;
    FileInfo mInfo;
    UNI::String mKey;
    long long mPosition = 0;
    long long mSize = 0;
    unsigned long long mCurrentPageKey = 0;
    PageData* mCurrentPage = nullptr;
    unsigned long long mPagesPerBlock = 0;
    // Link in the cache's list of linked resources, guarded by its task mutex.
    FileCacheResource* mLinkPrev = nullptr;
    FileCacheResource* mLinkNext = nullptr;
    bool mLinked = false;
    FileCachePool* mPool = nullptr;
};

}  // namespace Velmarsh::Razurarez::IOCache
