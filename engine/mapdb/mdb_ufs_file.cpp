/*
 * Turns the descriptor calls of the unified file system into the engine's file interface. A
 * negative result from below is kept as the status and reported as -1; later successes do not
 * clear it. A descriptor of -1 means closed.
 */
#include "engine/mapdb/mdb_ufs_file.h"

#include <algorithm>
#include <limits>

#include "engine/storage/ufs/ufs_vfs.h"

namespace UFS {

namespace {

// The unified file system counts in signed 32 bits; larger requests are cut.
uint32_t ClampCount(long long count) {
    // A request for 3000000000 bytes becomes 2147483647 and a negative one becomes 0, so callers
    // must go by the count returned.
    return static_cast<uint32_t>(
        std::clamp<long long>(count, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

UfsFile::UfsFile(const char* path, unsigned int flags) : mFlags(flags) {
    const int32_t fd = UFS_open(path, flags);
    if (fd < 0) {
        mStatus = fd;
    } else {
        mFd = fd;
    }
}

UfsFile::~UfsFile() { Close(); }

bool UfsFile::IsReadable() const { return mFd >= 0 && (mFlags & UFS_O_READ) != 0; }

bool UfsFile::IsWritable() const { return mFd >= 0 && (mFlags & UFS_O_WRITE) != 0; }

bool UfsFile::Close() {
    if (mFd < 0) {
        return false;
    }
    const int32_t status = UFS_close(mFd);
    // Given up before the result is checked, so after a failed close neither a second Close nor
    // the destructor tries the descriptor again.
    mFd = -1;
    if (status < 0) {
        mStatus = status;
        return false;
    }
    return true;
}

long long UfsFile::Read(void* buffer, long long count) {
    const int32_t done = UFS_read(mFd, buffer, ClampCount(count));
    return done < 0 ? Fail(done) : done;
}

long long UfsFile::Write(void* buffer, long long count) {
    const int32_t done = UFS_write(mFd, buffer, ClampCount(count));
    return done < 0 ? Fail(done) : done;
}

long long UfsFile::Seek(long long offset, SeekType whence) {
    // The default also covers origin values other than the three named ones.
    int32_t origin = UFS_SEEK_CUR;
    if (whence == kSeekStart) {
        origin = UFS_SEEK_SET;
    } else if (whence == kSeekEnd) {
        origin = UFS_SEEK_END;
    }
    const int64_t position = UFS_lseek(mFd, offset, origin);
    return position < 0 ? Fail(position) : position;
}

long long UfsFile::Tell() {
    // The unified file system answers 0 for a descriptor that is not open.
    if (mFd < 0) {
        // No status is stored here, so the code of a failed open stays readable.
        return -1;
    }
    const int64_t position = UFS_tell(mFd);
    return position < 0 ? Fail(position) : position;
}

std::string UfsFile::GetErrorString() const { return UFS_error_str(mStatus); }

long long UfsFile::Fail(int64_t status) {
    mStatus = static_cast<int32_t>(status);
    return -1;
}

}  // namespace UFS
