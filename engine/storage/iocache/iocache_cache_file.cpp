/*
 * Turns file calls into block cache calls on one resource, and exceptions into return values. Read
 * and ReadDirect check that the resource is open and then hand the transfer to the cache, while
 * Seek only computes and stores a position without touching the file. A failing call overwrites
 * mLastError and a later success does not clear it, so the text describes the latest failure, not
 * the latest call.
 */
#include "engine/storage/iocache/iocache_cache_file.h"

#include <exception>
#include <stdexcept>

#include "engine/storage/iocache/iocache_cache.h"

namespace Velmarsh::Razurarez::IOCache {

const char* const CFWriteNotSupported = "CacheFile Write Operation Not Supported";

namespace {

// Loaders are the readers' own code and might throw anything.
constexpr const char* kUnknownFailure = "CacheFile - unknown failure";

}  // namespace

CacheFile::CacheFile(const FileInfo& info, Cache& cache) : mResource(info, cache) {}

CacheFile::~CacheFile() { mResource.Close(); }

bool CacheFile::IsReadable() const { return mResource.IsOpen(); }

bool CacheFile::IsWritable() const { return false; }

bool CacheFile::Close() {
    mResource.Close();
    return true;
}

long long CacheFile::Read(void* buffer, long long count) {
    try {
        mResource.ThrowIfNotOpen();
        // The cache moves the position itself on this path, so nothing is added to it here, unlike
        // in ReadDirect.
        return mResource.GetCache().Read(mResource, buffer, count);
    } catch (const std::exception& failure) {
        mLastError = failure.what();
    } catch (...) {
        mLastError = kUnknownFailure;
    }
    return -1;
}

long long CacheFile::Write(void* /*buffer*/, long long /*count*/) {
    mLastError = CFWriteNotSupported;
    return -1;
}

long long CacheFile::Seek(long long offset, SeekType whence) {
    try {
        mResource.ThrowIfNotOpen();
        // Stays -1 for an unknown origin, which the check below then refuses.
        long long target = -1;
        bool overflow = false;
        switch (whence) {
            case kSeekStart:
                target = offset;
                break;
            case kSeekCurrent:
                overflow = __builtin_add_overflow(mResource.GetPosition(), offset, &target);
                break;
            case kSeekEnd:
                // With a size of 100, offset -30 gives 70, while -101 gives -1 and is refused.
                overflow = __builtin_add_overflow(mResource.GetSize(), offset, &target);
                break;
            default:
                break;
        }
        if (overflow || target < 0) {
            throw std::runtime_error("CacheFile::Seek - attempt to seek before file start " +
                                     std::string(mResource.GetFileInfo().path.cString()));
        }
        // Reached only with a valid target, so a failed seek leaves the position as it was.
        mResource.SetPosition(target);
        return target;
    } catch (const std::exception& failure) {
        mLastError = failure.what();
    }
    return -1;
}

long long CacheFile::Tell() { return mResource.GetPosition(); }

std::string CacheFile::GetErrorString() const { return mLastError; }

long long CacheFile::ReadDirect(void* buffer, long long count) {
    try {
        mResource.ThrowIfNotOpen();
        const long long done =
            mResource.GetCache().ReadDirect(mResource, mResource.GetPosition(), buffer, count);
        // The cache's direct read leaves the position alone, so it advances here by what was
        // delivered: from 4096, a request for 1000 that yields 300 ends at 4396.
        mResource.SetPosition(mResource.GetPosition() + done);
        return done;
    } catch (const std::exception& failure) {
        mLastError = failure.what();
    } catch (...) {
        mLastError = kUnknownFailure;
    }
    return -1;
}

}  // namespace Velmarsh::Razurarez::IOCache
