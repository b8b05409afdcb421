/*
 * Serves file reads through a fixed set of page buffers and a fixed set of file entries that open
 * files share. A read looks for each page in the index, loads the whole block around a missing
 * page, and goes straight to the file when no buffer can be had. The mutex guards the lists,
 * pools, index and counters and is released during file I/O. The shared lock is held throughout
 * that I/O, so an update hold, which takes it exclusively, waits until borrowed entries are back.
 * Where both locks are needed, the shared lock comes first.
 */
#include "engine/storage/iocache/iocache_cache.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/storage/cache/kld_ifile.h"

namespace Velmarsh::Razurarez::IOCache {

namespace {

using KLD::FileSystem::IFile;
using tsk::MutexLocker;

// The page-number field of a page key holds 24 bits.
constexpr unsigned long long kPageNumberRange = 1ull << 24;
// The page number takes the low bits, and the bits above it tell which file the page belongs to.
constexpr unsigned long long kPageNumberMask = kPageNumberRange - 1;

std::string Text(const UNI::String& text) { return std::string(text.cString(), text.size()); }

// The length check keeps memcmp within text. An empty prefix matches every text.
bool StartsWith(const UNI::String& text, const UNI::String& prefix) {
    return text.size() >= prefix.size() &&
           std::memcmp(text.cString(), prefix.cString(), prefix.size()) == 0;
}

unsigned long long PrefixOf(unsigned long long pageKey) { return pageKey & ~kPageNumberMask; }

// Seeks to offset from the start and reads n bytes; a short count is a
// success, nothing read is a failure.
long long SeekThenRead(IFile& file, long long offset, void* dst, long long n) {
    // Each seek is absolute, so it does not matter where the last borrower of the entry left the
    // file position.
    if (file.Seek(offset, IFile::kSeekStart) != offset) {
        throw std::runtime_error("Cache:SeekThenRead - unable able to seek to " +
                                 std::to_string(offset));
    }
    const long long done = file.Read(dst, n);
    if (done <= 0) {
        throw std::runtime_error("Cache:SeekThenRead - Unable to read");
    }
    return done;
}

// Eviction predicate of the page index: only unpinned pages may go.
bool CheckPinned(const unsigned long long& /*key*/, const PageData& page) {
    // True means the page may be evicted, whatever the name suggests. The acquire load pairs with
    // the release in a reader's unpin, so the reader's copying is over before the buffer is
    // reused.
    return page.pinCount.load(std::memory_order_acquire) == 0;
}

// Intrusive list operations over one of the two links of a file entry.
template <FileCacheEntryLink FileCachePoolEntry::*Link>
void PushFront(FileCacheEntryList& list, FileCachePoolEntry* entry) {
    // The entry must not be on this list already. It has one link for each kind of list, so it can
    // sit on a pool's idle list and on the available list at once.
    FileCacheEntryLink& link = entry->*Link;
    link.prev = nullptr;
    link.next = list.front;
    link.linked = true;
    if (list.front != nullptr) {
        (list.front->*Link).prev = entry;
    } else {
        list.back = entry;
    }
    list.front = entry;
}

template <FileCacheEntryLink FileCachePoolEntry::*Link>
void PushBack(FileCacheEntryList& list, FileCachePoolEntry* entry) {
    FileCacheEntryLink& link = entry->*Link;
    link.prev = list.back;
    link.next = nullptr;
    link.linked = true;
    if (list.back != nullptr) {
        (list.back->*Link).next = entry;
    } else {
        list.front = entry;
    }
    list.back = entry;
}

template <FileCacheEntryLink FileCachePoolEntry::*Link>
void Unlink(FileCacheEntryList& list, FileCachePoolEntry* entry) {
    FileCacheEntryLink& link = entry->*Link;
    // A sole element has null neighbours, just like an entry on no list; only the flag tells them
    // apart. It also makes a second unlink do nothing.
    if (!link.linked) {
        return;
    }
    if (link.prev != nullptr) {
        (link.prev->*Link).next = link.next;
    } else {
        list.front = link.next;
    }
    if (link.next != nullptr) {
        (link.next->*Link).prev = link.prev;
    } else {
        list.back = link.prev;
    }
    link = FileCacheEntryLink{};
}

// Name the link that the list templates work on: a pool's idle list or the cache-wide available
// list.
constexpr auto kIdle = &FileCachePoolEntry::idleLink;
constexpr auto kAvailable = &FileCachePoolEntry::availableLink;

}  // namespace

// The caller supplies pageMemory, which must hold pageSize * maxPages bytes and outlive the cache.
// Buffers are carved from it on demand. Every file entry starts out empty and available.
Cache::Cache(unsigned char* pageMemory, unsigned long pageSize, unsigned long maxPages,
             unsigned long maxOpenFiles, Opener opener)
    : mPageIndex(maxPages),
      mPageCursor(pageMemory),
      mMaxPages(maxPages),
      mPageSize(pageSize),
      mOpener(std::move(opener)),
      mEntries(maxOpenFiles),
      mAvailableCond(mMutex) {
    if (pageSize == 0) {
        throw std::invalid_argument("Cache::Cache - page size must not be 0");
    }
    // The free list can never hold more than maxPages buffers, so with this room reserved the
    // error paths can give buffers back without allocating.
    mFreePages.reserve(maxPages);
    // Blocks and pages coincide for files read without a caller's loader.
    mDefaultLoader = [](IFile& file, unsigned int blockIndex,
                        std::vector<unsigned char>& /*scratch*/, unsigned int blockPageSize,
                        const std::vector<unsigned char*>& pages) {
        // The index is widened before the multiplication: block 2000000 of 4096 bytes starts at
        // 8192000000, beyond 32 bits. The last page of a file may come back short.
        SeekThenRead(file, static_cast<long long>(blockIndex) * blockPageSize, pages[0],
                     blockPageSize);
    };
    for (FileCachePoolEntry& entry : mEntries) {
        PushBack<kAvailable>(mAvailable, &entry);
    }
    mPools.max_load_factor(1.0f);
    mUpdateHolds.max_load_factor(1.0f);
}

// Takes no lock, so no other thread may still be using the cache.
Cache::~Cache() {
    for (FileCachePoolEntry& entry : mEntries) {
        if (entry.file) {
            entry.file->Close();
            entry.file.reset();
        }
    }
}

// ---------------------------------------------------------------------------
// Resources

void Cache::OpenFileResource(FileCacheResource& resource) {
    // Held for the whole open, also while the mutex is released to measure the file, so no update
    // hold can begin halfway.
    std::shared_lock shared(mSharedLock);
    MutexLocker locker(mMutex);
    if (resource.mLinked) {
        throw std::runtime_error(
            "Cache::OpenFileResource - attempt to open already linked file cache resource " +
            Text(resource.mInfo.path));
    }
    if (mUpdateHolds.count(resource.mInfo.path) != 0) {
        throw std::runtime_error("Cache::OpenFileResource - update in progress for, cannot open " +
                                 Text(resource.mInfo.path));
    }
    const auto [slot, inserted] = mPools.try_emplace(resource.mKey);
    FileCachePool& pool = slot->second;
    if (inserted) {
        pool.key = resource.mKey;
    }
    // Counted before anything below can fail, so LeavePool in the handler balances it. The count
    // also keeps the pool alive while the mutex is released.
    ++pool.openCount;
    resource.mPool = &pool;

    FileCachePoolEntry* entry = nullptr;
    try {
        FileInfo& info = resource.mInfo;
        if (info.blockLoader) {
            // A block must fill whole pages: 65536 bytes over 4096-byte pages gives 16 pages per
            // block.
            if (info.fileBlockSize == 0 || info.fileBlockSize % mPageSize != 0) {
                throw std::runtime_error(
                    "Cache::OpenFileResource - file block size should be a multiple of cache block "
                    "size, " +
                    Text(info.path));
            }
            resource.mPagesPerBlock = info.fileBlockSize / mPageSize;
            resource.mSize = static_cast<long long>(info.uncompressedSize);
        } else {
            info.blockLoader = mDefaultLoader;
            info.fileBlockSize = static_cast<unsigned int>(mPageSize);
            resource.mPagesPerBlock = 1;
            // A negative size means not measured yet. Later opens of the same key take the
            // recorded size and leave the file alone.
            if (pool.fileSize >= 0) {
                resource.mSize = pool.fileSize;
            } else {
                // Forced, because the resource is linked only at the end and GetFile refuses
                // unlinked ones.
                entry = GetFile(resource, true);
                long long size = 0;
                {
                    // The borrowed entry is on no list, so no other thread can take it while the
                    // mutex is released. Leaving this scope takes the mutex again, also when an
                    // exception passes through.
                    MutexLocker::MutexUnlocker unlocked(locker);
                    size = GetFileEntryFileSize(*entry, resource);
                }
                pool.fileSize = size;
                resource.mSize = size;
                ReleaseFile(resource, entry);
            }
        }
        ValidateAndAddResource(resource);
    } catch (...) {
        // The entry is null here if none was borrowed or if it has already been released; the call
        // then does nothing.
        ReleaseAndCloseFile(entry);
        // A failed open leaves no trace on the pool: the open count would
        // otherwise keep the pool, and any size it recorded, for the life of
        // the cache.
        LeavePool(resource);
        throw;
    }
}

// The pool outlives its last resource while it still has idle entries, so opening the path again
// can reuse an open file.
void Cache::CloseFileResource(FileCacheResource& resource) {
    MutexLocker locker(mMutex);
    UnlinkResource(resource);
    LeavePool(resource);
}

void Cache::ValidateAndAddResource(FileCacheResource& resource) {
    // Page numbers must fit their 24-bit field, or pages of a large file would share keys with
    // another. With 4096-byte pages the limit is 64 GiB. A file with id 0 is read without page
    // keys and is exempt.
    const unsigned long long limit = mPageSize * kPageNumberRange;
    if (resource.mInfo.fileId != 0 && resource.mSize >= 0 &&
        static_cast<unsigned long long>(resource.mSize) >= limit) {
        throw std::runtime_error("Cache::ValidateAndAddResource - " + Text(resource.mInfo.path) +
                                 " exceeds maximum cache file open size of " +
                                 std::to_string(limit));
    }
    resource.mLinkPrev = nullptr;
    resource.mLinkNext = mLinked;
    if (mLinked != nullptr) {
        mLinked->mLinkPrev = &resource;
    }
    mLinked = &resource;
    resource.mLinked = true;
}

// An unlinked resource can no longer get a file entry through GetFile. Calling this twice is
// harmless, which matters when a resource is closed after an update hold has unlinked it.
void Cache::UnlinkResource(FileCacheResource& resource) {
    if (!resource.mLinked) {
        return;
    }
    if (resource.mLinkPrev != nullptr) {
        resource.mLinkPrev->mLinkNext = resource.mLinkNext;
    } else {
        mLinked = resource.mLinkNext;
    }
    if (resource.mLinkNext != nullptr) {
        resource.mLinkNext->mLinkPrev = resource.mLinkPrev;
    }
    resource.mLinkPrev = nullptr;
    resource.mLinkNext = nullptr;
    resource.mLinked = false;
}

void Cache::LeavePool(FileCacheResource& resource) {
    FileCachePool* pool = resource.mPool;
    if (pool == nullptr) {
        return;
    }
    // Cleared first, so a second call does not lower the count again.
    resource.mPool = nullptr;
    --pool->openCount;
    ReclaimFilePool(*pool);
}

// A pool stays as long as a resource has it open or an idle entry points to it. The reference may
// be dead after this call.
void Cache::ReclaimFilePool(FileCachePool& pool) {
    if (pool.openCount != 0 || !pool.idle.empty()) {
        return;
    }
    // Erase through an iterator: the key argument would live in the node.
    if (const auto found = mPools.find(pool.key);
        found != mPools.end() && &found->second == &pool) {
        mPools.erase(found);
    }
}

// ---------------------------------------------------------------------------
// Reads

long long Cache::Read(FileCacheResource& resource, void* dst, long long n) {
    // Without a file id or any page buffers there is nothing to index, so the read goes straight
    // to the file.
    if (resource.mInfo.fileId == 0 || mMaxPages == 0) {
        const long long done = ReadDirect(resource, resource.mPosition, dst, n);
        resource.mPosition += done;
        return done;
    }
    // A read at the very end throws instead of returning 0, so callers must stop at the file size
    // themselves. An empty file has no valid position.
    if (resource.mPosition < 0 || resource.mPosition >= resource.mSize) {
        throw std::invalid_argument("Cache::Read - File offset should be within [0, fileSize)");
    }
    // Cut at the end of the file: with size 10000 and position 9000, a request for 4096 bytes
    // becomes 1000.
    long long remaining = std::min(n, resource.mSize - resource.mPosition);
    if (remaining <= 0) {
        return 0;
    }
    const long long pageSize = static_cast<long long>(mPageSize);
    auto* out = static_cast<unsigned char*>(dst);
    long long total = 0;
    while (remaining > 0) {
        const long long page = resource.mPosition / pageSize;
        const unsigned long long key = PageKey(resource.mInfo.fileId, resource.mInfo.subFileKind,
                                               static_cast<unsigned long long>(page));
        // The current page stays pinned between calls, so small reads within one page need no lock
        // and count as neither hit nor miss.
        if (resource.mCurrentPage == nullptr || resource.mCurrentPageKey != key) {
            if (resource.mCurrentPage != nullptr) {
                // The old pin goes before the next page is looked up, so a resource holds at most
                // one pin and cannot block the eviction it may need itself.
                resource.mCurrentPage->pinCount.fetch_sub(1, std::memory_order_acq_rel);
                resource.mCurrentPage = nullptr;
            }
            PageData* found = nullptr;
            bool inUseByOldReader = false;
            {
                MutexLocker locker(mMutex);
                found = FindPage(key, &inUseByOldReader);
                if (found != nullptr) {
                    // Pinned under the mutex, which eviction also needs, so the page cannot be
                    // recycled between lookup and pin.
                    found->pinCount.fetch_add(1, std::memory_order_acq_rel);
                    ++mHits;
                } else {
                    ++mMisses;
                }
            }
            // An old reader still holds the outdated page under this key, so a fresh copy cannot
            // be indexed yet. The read bypasses the index instead.
            if (found == nullptr && !inUseByOldReader) {
                found = ReadPage(resource, static_cast<unsigned int>(page));
            }
            if (found == nullptr) {
                // The direct read is asked for all that remains and ends the loop; it may return
                // fewer bytes.
                const long long done = ReadDirect(resource, resource.mPosition, out, remaining);
                resource.mPosition += done;
                return total + done;
            }
            resource.mCurrentPage = found;
            resource.mCurrentPageKey = key;
        }
        // At position 10000 with 4096-byte pages this is page 2, offset 1808, and at most 2288
        // bytes come from it.
        const long long inPage = resource.mPosition - page * pageSize;
        const long long chunk = std::min(pageSize - inPage, remaining);
        std::memcpy(out, resource.mCurrentPage->buffer + inPage, static_cast<size_t>(chunk));
        out += chunk;
        resource.mPosition += chunk;
        total += chunk;
        remaining -= chunk;
    }
    return total;
}

// Loads the whole block that holds the page, indexes all its pages and returns the wanted one
// pinned, or null if it could not be had. With 4096-byte pages and 65536-byte blocks, page 21
// belongs to block 1, which fills pages 16 to 31.
PageData* Cache::ReadPage(FileCacheResource& resource, unsigned int page) {
    const FileInfo& info = resource.mInfo;
    const auto blockIndex = static_cast<unsigned int>(static_cast<unsigned long long>(page) *
                                                      mPageSize / info.fileBlockSize);
    if (info.blockHook) {
        info.blockHook(blockIndex);
    }
    std::shared_lock shared(mSharedLock);
    MutexLocker locker(mMutex);
    std::vector<unsigned char*> pages;
    pages.reserve(resource.mPagesPerBlock);
    for (unsigned long long i = 0; i < resource.mPagesPerBlock; ++i) {
        unsigned char* buffer = AcquirePage();
        // No free buffer is left and the indexed pages are all pinned. The buffers gathered so far
        // go back, and the null result sends the caller to a direct read.
        if (buffer == nullptr) {
            mFreePages.insert(mFreePages.end(), pages.begin(), pages.end());
            return nullptr;
        }
        pages.push_back(buffer);
    }
    std::vector<unsigned char> scratch;
    if (info.uncompressedSize != 0) {
        TakeScratch(scratch);
    }
    FileCachePoolEntry* entry = nullptr;
    size_t placed = 0;
    try {
        entry = GetFile(resource, false);
        {
            // The buffers are not indexed yet and the entry is on no list, so the loader can fill
            // them without the mutex while other readers go on.
            MutexLocker::MutexUnlocker unlocked(locker);
            EnsureOpen(*entry, resource);
            info.blockLoader(*entry->file, blockIndex, scratch,
                             static_cast<unsigned int>(mPageSize), pages);
        }
        ReleaseFile(resource, entry);
        GiveBackScratch(scratch);
        const unsigned long long firstPage =
            static_cast<unsigned long long>(blockIndex) * resource.mPagesPerBlock;
        // placed counts the buffers already handed to the index or the free list. If indexing
        // throws, the handler returns only the rest, so no buffer is given back twice.
        for (; placed < pages.size(); ++placed) {
            const unsigned long long key =
                PageKey(info.fileId, info.subFileKind, firstPage + placed);
            bool inUseByOldReader = false;
            // Another reader may have loaded the page meanwhile: keep its copy.
            if (FindPage(key, &inUseByOldReader) != nullptr || inUseByOldReader) {
                mFreePages.push_back(pages[placed]);
            } else {
                IndexPage(key, pages[placed], resource.mKey);
            }
        }
    } catch (...) {
        // The entry loses its file instead of going back to the idle list, so its next borrower
        // opens it afresh. If ReleaseFile has already run, entry is null and nothing happens.
        ReleaseAndCloseFile(entry);
        GiveBackScratch(scratch);
        mFreePages.insert(mFreePages.end(), pages.begin() + static_cast<std::ptrdiff_t>(placed),
                          pages.end());
        throw;
    }
    // Pinned before the mutex is let go, since the new pages start unpinned and could be evicted
    // at once. The result is null if an old reader still holds an outdated page under this key.
    PageData* result = FindPage(PageKey(info.fileId, info.subFileKind, page), nullptr);
    if (result != nullptr) {
        result->pinCount.fetch_add(1, std::memory_order_acq_rel);
    }
    return result;
}

// Reads around the page index with a single seek and read, so the count may be short. When
// uncompressedSize is set, offsets in the content are not offsets in the file, and the read must
// go through the block loader.
long long Cache::ReadDirect(FileCacheResource& resource, long long offset, void* dst, long long n) {
    if (resource.mInfo.uncompressedSize != 0) {
        return DecompressReadDirect(resource, offset, dst, n);
    }
    std::shared_lock shared(mSharedLock);
    MutexLocker locker(mMutex);
    FileCachePoolEntry* entry = GetFile(resource, false);
    try {
        long long done = 0;
        {
            MutexLocker::MutexUnlocker unlocked(locker);
            EnsureOpen(*entry, resource);
            done = SeekThenRead(*entry->file, offset, dst, n);
        }
        ReleaseFile(resource, entry);
        return done;
    } catch (...) {
        ReleaseAndCloseFile(entry);
        throw;
    }
}

long long Cache::DecompressReadDirect(FileCacheResource& resource, long long offset, void* dst,
                                      long long n) {
    if (offset < 0) {
        throw std::invalid_argument("Cache::Read - File offset should be within [0, fileSize)");
    }
    // Requests are cut at the end of the content; at or past it the result is 0, not an exception.
    long long remaining = std::min(n, resource.mSize - offset);
    if (remaining < 1) {
        return 0;
    }
    const FileInfo& info = resource.mInfo;
    const long long blockSize = info.fileBlockSize;
    auto* out = static_cast<unsigned char*>(dst);
    long long at = offset;
    long long copied = 0;
    while (remaining > 0) {
        const long long blockIndex = at / blockSize;
        if (info.blockHook) {
            info.blockHook(static_cast<unsigned int>(blockIndex));
        }
        // Both locks are taken anew for each block, so an update hold can get in between two
        // blocks. GetFile then throws for the unlinked resource and the read fails partway.
        std::shared_lock shared(mSharedLock);
        MutexLocker locker(mMutex);
        std::vector<unsigned char> scratch;
        std::vector<unsigned char> block;
        // One buffer is the loader's working space, the other receives the finished block.
        TakeScratch(scratch);
        TakeScratch(block);
        FileCachePoolEntry* entry = nullptr;
        try {
            entry = GetFile(resource, false);
            long long chunk = 0;
            {
                MutexLocker::MutexUnlocker unlocked(locker);
                EnsureOpen(*entry, resource);
                // A reused buffer keeps the size of its last use, so it must be set before the
                // loader writes.
                block.resize(static_cast<size_t>(blockSize));
                const std::vector<unsigned char*> pages{block.data()};
                // Passing the block size as the page size, with one buffer, makes the loader write
                // the whole block in one piece.
                info.blockLoader(*entry->file, static_cast<unsigned int>(blockIndex), scratch,
                                 static_cast<unsigned int>(blockSize), pages);
                // With 65536-byte blocks, offset 70000 is byte 4464 of block 1, which can supply
                // up to 61072 bytes.
                const long long inBlock = at - blockIndex * blockSize;
                chunk = std::min(blockSize - inBlock, remaining);
                std::memcpy(out + copied, block.data() + inBlock, static_cast<size_t>(chunk));
            }
            ReleaseFile(resource, entry);
            GiveBackScratch(scratch);
            GiveBackScratch(block);
            at += chunk;
            copied += chunk;
            remaining -= chunk;
        } catch (...) {
            ReleaseAndCloseFile(entry);
            GiveBackScratch(scratch);
            GiveBackScratch(block);
            throw;
        }
    }
    return copied;
}

// ---------------------------------------------------------------------------
// Page buffers and the page index (task mutex held)

unsigned char* Cache::AcquirePage() {
    // Returned buffers come first, then memory not carved yet, and only then the least recent
    // unpinned page is evicted. Null means that every indexed page is pinned.
    if (!mFreePages.empty()) {
        unsigned char* buffer = mFreePages.back();
        mFreePages.pop_back();
        return buffer;
    }
    if (mPagesCarved < mMaxPages) {
        unsigned char* buffer = mPageCursor;
        mPageCursor += mPageSize;
        ++mPagesCarved;
        return buffer;
    }
    unsigned long long key = 0;
    PageData* victim = mPageIndex.FindLeastRecentIf(CheckPinned, &key);
    if (victim == nullptr) {
        return nullptr;
    }
    // The buffer must be read before DropPage takes the entry out of the index.
    unsigned char* buffer = victim->buffer;
    DropPage(key);
    return buffer;
}

// Returns null for a page outdated by an update hold. If nobody has it pinned, it is dropped here
// and its buffer freed, so the key can be loaded again; otherwise the flag reports that the key is
// still taken.
PageData* Cache::FindPage(unsigned long long key, bool* inUseByOldReader) {
    PageData* page = mPageIndex.Get(key);
    if (page == nullptr || mStalePages.empty() || mStalePages.count(key) == 0) {
        return page;
    }
    if (page->pinCount.load(std::memory_order_acquire) == 0) {
        mFreePages.push_back(page->buffer);
        DropPage(key);
    } else if (inUseByOldReader != nullptr) {
        *inUseByOldReader = true;
    }
    return nullptr;
}

// The prefix table records which path owns the pages under a key prefix and how many there are, so
// that DropPagesOf can find them. The count goes up first and is taken back if the index refuses
// the page.
void Cache::IndexPage(unsigned long long key, unsigned char* buffer, const UNI::String& owner) {
    PrefixPages& prefix = mPrefixPages[PrefixOf(key)];
    if (!(prefix.key == owner)) {
        prefix.key = owner;
    }
    ++prefix.pages;
    try {
        mPageIndex.Add(key, PageData(buffer, 0));
    } catch (...) {
        if (--prefix.pages == 0) {
            mPrefixPages.erase(PrefixOf(key));
        }
        throw;
    }
}

// Takes the key out of the index; the caller takes care of its buffer.
void Cache::DropPage(unsigned long long key) {
    mPageIndex.Remove(key);
    if (const auto found = mPrefixPages.find(PrefixOf(key)); found != mPrefixPages.end()) {
        if (--found->second.pages == 0) {
            mPrefixPages.erase(found);
        }
    }
    // The stale mark must go with the page, or a fresh page later loaded under the same key would
    // be taken for outdated.
    if (!mStalePages.empty()) {
        mStalePages.erase(key);
    }
}

void Cache::DropPagesOf(const UNI::String& key) {
    // One path can own several prefixes, so all of them are gathered first.
    std::unordered_set<unsigned long long> prefixes;
    for (const auto& [prefix, pages] : mPrefixPages) {
        if (pages.key == key) {
            prefixes.insert(prefix);
        }
    }
    if (prefixes.empty()) {
        return;
    }
    // Pages are collected first and dropped afterwards, because DropPage changes the index that is
    // being walked.
    std::vector<std::pair<unsigned long long, PageData*>> doomed;
    mPageIndex.FindLeastRecentIf([&](const unsigned long long& pageKey, PageData& page) {
        if (prefixes.count(PrefixOf(pageKey)) != 0) {
            doomed.emplace_back(pageKey, &page);
        }
        // Never accepting a page makes the search visit the whole index.
        return false;
    });
    for (const auto& [pageKey, page] : doomed) {
        if (page->pinCount.load(std::memory_order_acquire) == 0) {
            mFreePages.push_back(page->buffer);
            DropPage(pageKey);
        } else {
            // An old reader still copies from it; it leaves once unpinned.
            mStalePages.insert(pageKey);
        }
    }
}

// ---------------------------------------------------------------------------
// File entries

FileCachePoolEntry* Cache::GetFile(FileCacheResource& resource, bool force) {
    if (resource.mPool == nullptr) {
        throw std::runtime_error("File " + Text(resource.mInfo.path) + " is not open");
    }
    // An update hold unlinks the resources of its path, and this check stops them from touching
    // the file. force is for the open itself, before the resource is linked.
    if (!force && !resource.mLinked) {
        throw std::runtime_error("Cache::GetFile - File marked for update " + Text(resource.mKey));
    }
    FileCachePool& pool = *resource.mPool;
    // An idle entry of the same pool was released with its file open, and the front one is the
    // latest released. It leaves both lists, which makes it the borrower's alone.
    if (!pool.idle.empty()) {
        FileCachePoolEntry* entry = pool.idle.front;
        Unlink<kIdle>(pool.idle, entry);
        Unlink<kAvailable>(mAvailable, entry);
        return entry;
    }
    // A loop, because another thread can take the entry between the wake-up and this thread's
    // turn.
    while (mAvailable.empty()) {
        mAvailableCond.wait();
    }
    // Entries without a file are put at the front and released ones at the back, so empty entries
    // go first and then the one idle longest.
    FileCachePoolEntry* entry = mAvailable.front;
    Unlink<kAvailable>(mAvailable, entry);
    if (FileCachePool* owner = entry->pool; owner != nullptr) {
        Unlink<kIdle>(owner->idle, entry);
        entry->pool = nullptr;
        // Losing its last idle entry may leave the former owner unused. The pool being served has
        // an open resource and stays.
        if (owner != &pool) {
            ReclaimFilePool(*owner);
        }
    }
    // The entry goes out without a file; EnsureOpen opens the right one once the mutex is
    // released.
    ClearEntry(entry);
    return entry;
}

// Called with the mutex released, on an entry that only the caller holds. A failed open leaves the
// entry empty.
void Cache::EnsureOpen(FileCachePoolEntry& entry, FileCacheResource& resource) {
    if (entry.file) {
        return;
    }
    std::shared_ptr<IFile> file = mOpener(resource.mInfo);
    if (!file) {
        throw std::runtime_error("Cache::EnsureOpen - unable to open " + Text(resource.mInfo.path));
    }
    entry.file = std::move(file);
}

long long Cache::GetFileEntryFileSize(FileCachePoolEntry& entry, FileCacheResource& resource) {
    EnsureOpen(entry, resource);
    if (entry.file->Seek(0, IFile::kSeekEnd) == -1) {
        throw std::runtime_error("Cache::SetFileEntryFileSize - " + Text(resource.mInfo.path) +
                                 " unable to seek() to get size");
    }
    const long long size = entry.file->Tell();
    if (size < 0) {
        throw std::runtime_error("Cache::SetFileEntryFileSize - " + Text(resource.mInfo.path) +
                                 " unable to tell() to get size");
    }
    return size;
}

// Puts the entry on the pool's idle list and at the back of the available list: the file stays
// open for reuse, yet another pool may claim the entry. The caller's pointer is cleared so that a
// later error handler does not release it again.
void Cache::ReleaseFile(FileCacheResource& resource, FileCachePoolEntry*& entry) {
    if (entry == nullptr) {
        return;
    }
    if (!entry->file || resource.mPool == nullptr) {
        ReleaseAndCloseFile(entry);
        entry = nullptr;
        return;
    }
    PushFront<kIdle>(resource.mPool->idle, entry);
    entry->pool = resource.mPool;
    MakeAvailable(entry, false);
    entry = nullptr;
}

// Takes the pointer by value, so the caller's copy stays set and must not be released again.
void Cache::ReleaseAndCloseFile(FileCachePoolEntry* entry) {
    if (entry == nullptr) {
        return;
    }
    if (entry->pool != nullptr) {
        Unlink<kIdle>(entry->pool->idle, entry);
        entry->pool = nullptr;
    }
    ClearEntry(entry);
    MakeAvailable(entry, true);
}

void Cache::MakeAvailable(FileCachePoolEntry* entry, bool atFront) {
    if (atFront) {
        PushFront<kAvailable>(mAvailable, entry);
    } else {
        PushBack<kAvailable>(mAvailable, entry);
    }
    // Every entry made available wakes a waiter: waking only on the empty to
    // non-empty step lost a wake-up when two entries came back before the
    // first woken waiter ran, leaving a second waiter asleep beside a free
    // entry.
    mAvailableCond.notify();
}

// Only closes the file; the entry's pool and list links are the caller's business.
void Cache::ClearEntry(FileCachePoolEntry* entry) {
    if (entry->file) {
        entry->file->Close();
        entry->file.reset();
    }
}

// The buffer may still hold bytes and a size from its last use. With an empty pool the vector is
// left as it was.
void Cache::TakeScratch(std::vector<unsigned char>& scratch) {
    if (!mScratchPool.empty()) {
        scratch = std::move(mScratchPool.back());
        mScratchPool.pop_back();
    }
}

void Cache::GiveBackScratch(std::vector<unsigned char>& scratch) {
    // Keeps at most as many buffers as there are file entries; beyond that the memory is freed.
    if (scratch.capacity() != 0 && mScratchPool.size() < mEntries.size()) {
        mScratchPool.push_back(std::move(scratch));
    }
    // Leaves the caller's vector without capacity, so a second call, as from an error handler,
    // adds nothing to the pool.
    scratch = std::vector<unsigned char>();
}

// ---------------------------------------------------------------------------
// Update holds and prefix removal

void Cache::RemovePathByPrefix(const UNI::String& path, bool exact) {
    // Both callers hold the shared lock exclusively, so no entry is borrowed and each open file of
    // a matching pool is on its idle list.
    for (auto it = mPools.begin(); it != mPools.end();) {
        FileCachePool& pool = it->second;
        // The prefix is compared as plain text, without regard to path separators: a/b also
        // matches a/bc.
        if (exact ? !(pool.key == path) : !StartsWith(pool.key, path)) {
            ++it;
            continue;
        }
        while (!pool.idle.empty()) {
            FileCachePoolEntry* entry = pool.idle.front;
            Unlink<kIdle>(pool.idle, entry);
            Unlink<kAvailable>(mAvailable, entry);
            entry->pool = nullptr;
            ClearEntry(entry);
            MakeAvailable(entry, true);
        }
        // A pool with open resources must stay, since they point to it.
        if (pool.openCount == 0) {
            it = mPools.erase(it);
        } else {
            ++it;
        }
    }
}

// Closes idle files only. Open resources stay linked and cached pages stay indexed; the next read
// that needs a file opens it again.
void Cache::RemoveResourcesForPathPrefix(UNI::String prefix) {
    std::unique_lock exclusive(mSharedLock);
    MutexLocker locker(mMutex);
    RemovePathByPrefix(prefix, false);
}

void Cache::AddFileUpdateHold(const UNI::String& path) {
    // Waits for running loads to finish, since they hold the lock shared while the mutex is
    // released.
    std::unique_lock exclusive(mSharedLock);
    MutexLocker locker(mMutex);
    RemovePathByPrefix(path, true);
    mUpdateHolds.insert(path);
    for (FileCacheResource* resource = mLinked; resource != nullptr;) {
        // Saved first, because UnlinkResource clears the link.
        FileCacheResource* next = resource->mLinkNext;
        if (resource->mKey == path) {
            UnlinkResource(*resource);
        }
        resource = next;
    }
    // The file is about to change: readers after the hold must neither see
    // its old size nor its old pages.
    if (const auto found = mPools.find(path); found != mPools.end()) {
        found->second.fileSize = -1;
    }
    DropPagesOf(path);
}

// Allows new opens of the path. Resources unlinked by the hold stay unlinked and have to be closed
// and opened again.
void Cache::ReleaseFileUpdateHold(const UNI::String& path) {
    MutexLocker locker(mMutex);
    mUpdateHolds.erase(path);
}

void Cache::GetStatus(CacheStats& stats) {
    MutexLocker locker(mMutex);
    // Counts buffers ever carved, not those in use, so it does not fall when pages are dropped.
    stats.pagesCarved = static_cast<uint32_t>(mPagesCarved);
    stats.hits = mHits;
    stats.misses = mMisses;
}

// The carved count is kept, because AcquirePage uses it to stay within the page memory.
void Cache::ResetCacheStats() {
    MutexLocker locker(mMutex);
    mHits = 0;
    mMisses = 0;
}

}  // namespace Velmarsh::Razurarez::IOCache
