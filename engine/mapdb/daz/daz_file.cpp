#include "engine/mapdb/daz/daz_file.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace Velmarsh::Daz::FileSystem {

namespace {

const char* StreamMode(int mode) {
    switch (mode) {
        case PosixFile::kRead:
            return "rb";
        case PosixFile::kReadWrite:
            return "r+b";
        case PosixFile::kWrite:
            return "wb";
        case PosixFile::kAppend:
            return "ab";
        default:
            return nullptr;
    }
}

}  // namespace

PosixFile::PosixFile(const UNI::String& path, OpenMode mode) : mName(path), mMode(mode) {
    Open(path, mode);
}

PosixFile::~PosixFile() { Close(); }

void PosixFile::SetSystemError(const char* text) {
    const int error = errno;
    mError = text;
    mError += std::strerror(error);
}

bool PosixFile::Open(const UNI::String& path, OpenMode mode) {
    Close();
    const char* streamMode = StreamMode(mode);
    if (!streamMode) {
        errno = EINVAL;
        SetSystemError("DAZ::PosixFile Open failed with error: ");
        return false;
    }
    mName = path;
    mMode = mode;
    mLastOp = LastOp::None;
    mStream = std::fopen(path.cString(), streamMode);
    if (!mStream) {
        SetSystemError("DAZ::PosixFile Open failed with error: ");
        return false;
    }
    return true;
}

bool PosixFile::IsReadable() const { return mStream && (mMode == kRead || mMode == kReadWrite); }

bool PosixFile::IsWritable() const {
    return mStream && (mMode == kReadWrite || mMode == kWrite || mMode == kAppend);
}

bool PosixFile::Close() {
    if (!mStream) return true;
    std::FILE* stream = mStream;
    mStream = nullptr;
    mLastOp = LastOp::None;
    if (std::fclose(stream) != 0) {
        SetSystemError("DAZ::PosixFile Close failed with error: ");
        return false;
    }
    return true;
}

void PosixFile::PrepareFor(LastOp op) {
    if (mLastOp != LastOp::None && mLastOp != op) std::fseek(mStream, 0, SEEK_CUR);
    mLastOp = op;
}

long long PosixFile::Read(void* buffer, long long size) {
    if (!IsReadable()) {
        mError = "DAZ::PosixFile Read the file is not readable.";
        return -1;
    }
    if (size < 0) {
        mError = "DAZ::PosixFile Read of negative offset is not allowed.";
        return -1;
    }
    if (size == 0) return 0;
    PrepareFor(LastOp::Read);
    const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), mStream);
    if (count < static_cast<size_t>(size) && std::ferror(mStream)) {
        SetSystemError("DAZ::PosixFile Read failed with error: ");
        std::clearerr(mStream);
        return -1;
    }
    return static_cast<long long>(count);
}

long long PosixFile::Write(void* buffer, long long size) {
    if (!IsWritable()) {
        mError = "DAZ::PosixFile Write the file is not writeable.";
        return -1;
    }
    if (size < 0) {
        mError = "DAZ::PosixFile Write of negative offset is not allowed.";
        return -1;
    }
    if (size == 0) return 0;
    PrepareFor(LastOp::Write);
    const size_t count = std::fwrite(buffer, 1, static_cast<size_t>(size), mStream);
    if (count < static_cast<size_t>(size) && std::ferror(mStream)) {
        SetSystemError("DAZ::PosixFile Write failed with error: ");
        std::clearerr(mStream);
        return -1;
    }
    return static_cast<long long>(count);
}

long long PosixFile::Seek(long long offset, SeekType origin) {
    if (!mStream) {
        mError = "DAZ::PosixFile Seek the file is not opened.";
        return -1;
    }
    const int originValue = static_cast<int>(origin);
    if (originValue < 0 || originValue > 2) {
        mError = "DAZ::PosixFile Seek unspecified seek mode: " + std::to_string(originValue);
        return -1;
    }
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (fseeko(mStream, static_cast<off_t>(offset), kWhence[originValue]) != 0) {
        SetSystemError("DAZ::PosixFile Seek failed with error: ");
        return -1;
    }
    // A seek is the switch point between reading and writing.
    mLastOp = LastOp::None;
    return Tell();
}

long long PosixFile::Tell() {
    if (!mStream) {
        mError = "DAZ::PosixFile Tell the file is not opened.";
        return -1;
    }
    const off_t position = ftello(mStream);
    if (position < 0) {
        SetSystemError("DAZ::PosixFile Tell failed with error: ");
        return -1;
    }
    return static_cast<long long>(position);
}

int PosixFile::Flush() {
    if (!mStream) return 0;
    return std::fflush(mStream);
}

bool PosixFile::GetIdentity(FileIdentity& identity) const {
    if (!mStream) return false;
    struct stat info {};
    if (fstat(fileno(mStream), &info) != 0) return false;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.modifiedNs =
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.size = static_cast<int64_t>(info.st_size);
    return true;
}

bool PosixFile::Delete(const UNI::String& path) { return std::remove(path.cString()) == 0; }

}  // namespace Velmarsh::Daz::FileSystem
