#pragma once
// The tiled-image library's own file: a buffered C stream behind the engine's
// abstract file. Failures never throw; they answer -1 or false and leave a
// readable text for GetErrorString. Successes keep the previous text.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/uni/uni_string.h"
#include "engine/storage/cache/kld_ifile.h"

namespace Velmarsh::Daz::FileSystem {

// What tells one file's content from another under the same name: a file
// replaced by rename gets a new inode, one rewritten in place a new
// modification time or size.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNs = 0;
    int64_t size = 0;

    bool operator==(const FileIdentity&) const = default;
};

class PosixFile : public KLD::FileSystem::IFile {
public:
    enum OpenMode : int {
        kRead = 1,       // "rb"
        kReadWrite = 2,  // "r+b": the file must exist
        kWrite = 4,      // "wb": created or truncated
        kAppend = 8,     // "ab"
    };

    PosixFile(const UNI::String& path, OpenMode mode);
    ~PosixFile() override;

    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // Closes an open stream first. False for a mode outside OpenMode or when
    // the stream does not open.
    bool Open(const UNI::String& path, OpenMode mode);
    bool IsOpened() const noexcept { return mStream != nullptr; }

    bool IsReadable() const override;
    bool IsWritable() const override;
    // True when there was no stream. The stream is forgotten even when
    // closing it fails.
    bool Close() override;
    // Bytes read, 0 at the end of the file, -1 on error.
    long long Read(void* buffer, long long size) override;
    // size when all was written, a smaller count when the stream stopped
    // without an error, -1 on error.
    long long Write(void* buffer, long long size) override;
    // The new position, or -1.
    long long Seek(long long offset, SeekType origin) override;
    long long Tell() override;
    std::string GetErrorString() const override { return mError; }

    // The stream's flush result; 0 when not open.
    int Flush();

    // The identity of the open file; false without a stream.
    bool GetIdentity(FileIdentity& identity) const;

    void SetFileName(const UNI::String& path) { mName = path; }
    const UNI::String& GetFileName() const noexcept { return mName; }

    static bool Delete(const UNI::String& path);

private:
    // The C library wants a flush or a seek between a write and a read on
    // the same stream (and a seek between a read and a write).
    enum class LastOp { None, Read, Write };
    void PrepareFor(LastOp op);
    void SetSystemError(const char* text);

    UNI::String mName;
    std::FILE* mStream = nullptr;
    int mMode = 0;
    std::string mError;
    LastOp mLastOp = LastOp::None;
};

}  // namespace Velmarsh::Daz::FileSystem
