#pragma once
// A file of the unified file system behind the engine's file interface, so
// that the map readers and the block cache can read it like any other file.

#include <cstdint>
#include <string>

#include "engine/storage/cache/kld_ifile.h"

namespace UFS {

class UfsFile : public KLD::FileSystem::IFile {
public:
    // Opens `path` with the unified file system's open flags (UFS_O_*). A
    // failure leaves the file closed and keeps the status code for
    // GetErrorString.
    UfsFile(const char* path, unsigned int flags);
    ~UfsFile() override;
    UfsFile(const UfsFile&) = delete;
    UfsFile& operator=(const UfsFile&) = delete;

    bool IsReadable() const override;
    bool IsWritable() const override;
    // True when the descriptor was closed; false when none was open or the
    // close failed.
    bool Close() override;
    // At most the largest signed 32-bit count per call; the count done, or -1.
    long long Read(void* buffer, long long count) override;
    long long Write(void* buffer, long long count) override;
    // Origin 0 from the start, 2 from the end, any other from the current
    // position; the new position, or -1.
    long long Seek(long long offset, SeekType whence) override;
    long long Tell() override;
    // The unified file system's text of the last kept status code.
    std::string GetErrorString() const override;

private:
    // Keeps a failed call's status code; answers -1 for the caller to return.
    long long Fail(int64_t status);

    int32_t mFd = -1;
    unsigned int mFlags;
    int32_t mStatus = 0;
};

}  // namespace UFS
