#pragma once

#include <string>

namespace KLD::FileSystem {

// The engine's abstract file: the map readers read through it without knowing
// whether a file is block-cached, inside a map disk image or a plain file of
// the unified file system. Files are held by std::shared_ptr; the last
// owner's release destroys the object, whose destructor closes what it holds.
//
// Errors cross this interface only as -1 (or false) with a text kept for
// GetErrorString; no operation lets an exception out.
class IFile {
public:
    // Origins of Seek. Callers may pass any number; implementations treat
    // values outside these three as errors or as their own defaults.
    enum SeekType : int {
        kSeekStart = 0,
        kSeekCurrent = 1,
        kSeekEnd = 2,
    };

    virtual ~IFile();

    virtual bool IsReadable() const = 0;
    virtual bool IsWritable() const = 0;
    virtual bool Close() = 0;
    // Bytes read, or -1.
    virtual long long Read(void* buffer, long long count) = 0;
    // Bytes written, or -1.
    virtual long long Write(void* buffer, long long count) = 0;
    // The new position, or -1.
    virtual long long Seek(long long offset, SeekType whence) = 0;
    // The position, or -1.
    virtual long long Tell() = 0;
    // The text of the last error, a byte string.
    virtual std::string GetErrorString() const = 0;

protected:
    IFile() = default;
    IFile(const IFile&) = default;
    IFile& operator=(const IFile&) = default;
};

}  // namespace KLD::FileSystem
