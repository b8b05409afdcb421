#pragma once
// The process-wide block cache through which the map readers read their
// files. It combines three pools, all fixed in size at construction: page
// buffers carved from memory the creator supplies and indexed by page key in
// an LRU index, entries that keep platform files open between readers of the
// same file, and scratch byte arrays for block loaders.
//
// Failures are exceptions (std::runtime_error, std::invalid_argument); the
// cached file turns them into -1 results with an error text.
//
// Lock order: the shared lock before the task mutex. Opens, page loads and
// direct reads hold the shared lock shared for their whole run, file I/O
// included; update holds and prefix removal hold it exclusively, so they wait
// for running reads and keep new ones out. File I/O, block hooks and loaders
// run without the task mutex; a hook runs before any lock is taken.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/os/tsk-cpp/tsk_condition.h"
#include "engine/platform/os/tsk-cpp/tsk_mutex.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/storage/cache/lru_resource_cache.h"
#include "engine/storage/iocache/iocache_file_cache_resource.h"
#include "engine/storage/iocache/iocache_file_info.h"

namespace KLD::FileSystem {
class IFile;
}

namespace Velmarsh::Razurarez::IOCache {

// The value stored per page key: the page buffer and its pin count. A page
// with a pin count above 0 is never evicted. Pins are taken under the task
// mutex and dropped without it. Copies take the count's current value.
struct PageData {
    unsigned char* buffer = nullptr;
    std::atomic<int32_t> pinCount{0};

    PageData() = default;
    PageData(unsigned char* pageBuffer, int32_t pins) : buffer(pageBuffer), pinCount(pins) {}
    PageData(const PageData& other) : buffer(other.buffer), pinCount(other.pinCount.load()) {}
    PageData& operator=(const PageData& other) {
        buffer = other.buffer;
        pinCount.store(other.pinCount.load());
        return *this;
    }
};

struct CacheStats {
    uint32_t pagesCarved = 0;
    uint32_t hits = 0;
    uint32_t misses = 0;
};

struct FileCachePoolEntry;

// Intrusive links of the file entries: an entry sits on at most one pool's
// idle list and on the cache's available list, without allocating for either.
struct FileCacheEntryLink {
    FileCachePoolEntry* prev = nullptr;
    FileCachePoolEntry* next = nullptr;
    bool linked = false;
};

struct FileCacheEntryList {
    FileCachePoolEntry* front = nullptr;
    FileCachePoolEntry* back = nullptr;
    bool empty() const { return front == nullptr; }
};

// What the cache keeps per resource key while any resource of it is open or
// any idle entry holds its file.
struct FileCachePool {
    UNI::String key;
    long long fileSize = -1;  // -1 while not measured
    unsigned int openCount = 0;
    FileCacheEntryList idle;  // most recently released first
};

// One allowed open file. In use (on no list), or available (on the available
// list, and also on its pool's idle list while it holds an open file).
struct FileCachePoolEntry {
    std::shared_ptr<KLD::FileSystem::IFile> file;
    FileCachePool* pool = nullptr;
    FileCacheEntryLink idleLink;
    FileCacheEntryLink availableLink;
};

class Cache {
public:
    // Empty result: the file cannot be opened.
    using Opener = std::function<std::shared_ptr<KLD::FileSystem::IFile>(const FileInfo&)>;

    // The page memory (maxPages × pageSize bytes) belongs to the creator and
    // outlives the cache, which carves page buffers from it and never frees it.
    Cache(unsigned char* pageMemory, unsigned long pageSize, unsigned long maxPages,
          unsigned long maxOpenFiles, Opener opener);
    // Closes every file still held by an entry.
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // Opens a resource (its constructor calls this). A failure leaves the
    // resource off its pool, as if it had never been opened.
    void OpenFileResource(FileCacheResource& resource);
    // Unlinks the resource and takes it off its pool.
    void CloseFileResource(FileCacheResource& resource);

    // Up to n bytes at the resource's position through the page index; moves
    // the position. Throws std::invalid_argument for a position outside
    // [0, size) of a cached file.
    long long Read(FileCacheResource& resource, void* dst, long long n);
    // Reads at offset without the page index; the position stays.
    long long ReadDirect(FileCacheResource& resource, long long offset, void* dst, long long n);
    // The direct read of a file with an uncompressed size, block by block
    // through its loader.
    long long DecompressReadDirect(FileCacheResource& resource, long long offset, void* dst,
                                   long long n);
    // Loads the block holding the page and returns that page pinned (the
    // caller drops the pin), or null when no page buffers can be had.
    PageData* ReadPage(FileCacheResource& resource, unsigned int page);

    // Closes the idle files of every key that begins with prefix and drops
    // their pools when no resource of them is open.
    void RemoveResourcesForPathPrefix(UNI::String prefix);
    // Keeps readers away from path while its file is replaced or deleted:
    // closes its idle files, refuses new opens, cuts off the resources open
    // now (their next file access fails), forgets its measured size and takes
    // its pages out of the index, so that no reader gets pages of the old
    // file afterwards.
    void AddFileUpdateHold(const UNI::String& path);
    void ReleaseFileUpdateHold(const UNI::String& path);

    void GetStatus(CacheStats& stats);
    void ResetCacheStats();

    unsigned long GetPageSize() const { return mPageSize; }
    // Bits 32 to 63 the file identifier, 24 to 31 the sub-file kind, 0 to 23
    // the low bits of the page number.
    static unsigned long long PageKey(unsigned int fileId, unsigned char subFileKind,
                                      unsigned long long page) {
        return (static_cast<unsigned long long>(fileId) << 32) |
               (static_cast<unsigned long long>(subFileKind) << 24) | (page & 0xFFFFFFull);
    }

private:
    // Per page-key prefix (identifier and kind) with pages in the index: the
    // resource key that loaded them and how many there are, so that an update
    // hold finds the pages of its path.
    struct PrefixPages {
        UNI::String key;
        unsigned long pages = 0;
    };

    // With the task mutex held.
    unsigned char* AcquirePage();
    FileCachePoolEntry* GetFile(FileCacheResource& resource, bool force);
    void ReleaseFile(FileCacheResource& resource, FileCachePoolEntry*& entry);
    void ReleaseAndCloseFile(FileCachePoolEntry* entry);
    void ReclaimFilePool(FileCachePool& pool);
    void ValidateAndAddResource(FileCacheResource& resource);
    void RemovePathByPrefix(const UNI::String& path, bool exact);
    void UnlinkResource(FileCacheResource& resource);
    void LeavePool(FileCacheResource& resource);
    void MakeAvailable(FileCachePoolEntry* entry, bool atFront);
    void ClearEntry(FileCachePoolEntry* entry);
    void TakeScratch(std::vector<unsigned char>& scratch);
    void GiveBackScratch(std::vector<unsigned char>& scratch);
    // The indexed page of key, or null. A page of a replaced file is dropped
    // once unpinned; while an old reader still pins it, the result is null
    // and *inUseByOldReader is set.
    PageData* FindPage(unsigned long long key, bool* inUseByOldReader);
    void IndexPage(unsigned long long key, unsigned char* buffer, const UNI::String& owner);
    void DropPage(unsigned long long key);
    void DropPagesOf(const UNI::String& key);

    // Without the task mutex; the entry is in the caller's use.
    void EnsureOpen(FileCachePoolEntry& entry, FileCacheResource& resource);
    long long GetFileEntryFileSize(FileCachePoolEntry& entry, FileCacheResource& resource);

    tsk::Mutex mMutex;  // guards every field below but the shared lock
    LruCache::ResourceCache<unsigned long long, PageData> mPageIndex;
    unsigned char* mPageCursor;
    unsigned long mPagesCarved = 0;
    unsigned long mMaxPages;
    unsigned long mPageSize;
    uint32_t mHits = 0;
    uint32_t mMisses = 0;
    Opener mOpener;
    std::vector<unsigned char*> mFreePages;
    BlockLoader mDefaultLoader;
    std::vector<FileCachePoolEntry> mEntries;
    // Closed entries at the front, entries keeping an open file at the back;
    // takers take from the front.
    FileCacheEntryList mAvailable;
    tsk::Condition mAvailableCond;  // notified whenever an entry joins mAvailable
    std::unordered_map<UNI::String, FileCachePool> mPools;
    std::vector<std::vector<unsigned char>> mScratchPool;  // at most one per entry
    std::shared_timed_mutex mSharedLock;
    std::unordered_set<UNI::String> mUpdateHolds;
    FileCacheResource* mLinked = nullptr;  // front of the linked resources
    std::unordered_map<unsigned long long, PrefixPages> mPrefixPages;
    // Pages of replaced files that old readers still pin; they leave the
    // index as soon as they are found unpinned.
    std::unordered_set<unsigned long long> mStalePages;
};

}  // namespace Velmarsh::Razurarez::IOCache
