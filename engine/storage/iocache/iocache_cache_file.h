#pragma once
// The block-cached file through which the map readers read their files: a
// read-only file interface over one resource of the block cache.

#include <string>

#include "engine/storage/cache/kld_ifile.h"
#include "engine/storage/iocache/iocache_file_cache_resource.h"

namespace Velmarsh::Razurarez::IOCache {

class Cache;

// "CacheFile Write Operation Not Supported"
extern const char* const CFWriteNotSupported;

// Used by one thread at a time; different cached files, also of one path,
// may be used by different threads at once. No operation lets an exception
// out: failures answer -1 and keep the exception's text for GetErrorString.
class CacheFile : public KLD::FileSystem::IFile {
public:
    // Opens the file in the cache; a failure of that open leaves the
    // constructor as its exception.
    CacheFile(const FileInfo& info, Cache& cache);
    ~CacheFile() override;
    CacheFile(const CacheFile&) = delete;
    CacheFile& operator=(const CacheFile&) = delete;

    // True while the resource is open.
    bool IsReadable() const override;
    bool IsWritable() const override;
    // Closes the resource; true, also for a second call.
    bool Close() override;
    long long Read(void* buffer, long long count) override;
    // Always -1 with CFWriteNotSupported.
    long long Write(void* buffer, long long count) override;
    // Any position from 0 on, also beyond the end; -1 for a target before the
    // start or an unknown origin.
    long long Seek(long long offset, SeekType whence) override;
    // The position; never fails, also after Close.
    long long Tell() override;
    std::string GetErrorString() const override;

    // Reads at the position without the page index and moves the position.
    long long ReadDirect(void* buffer, long long count);

private:
    FileCacheResource mResource;
    std::string mLastError;
};

}  // namespace Velmarsh::Razurarez::IOCache
