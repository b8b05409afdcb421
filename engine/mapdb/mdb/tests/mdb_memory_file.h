#pragma once
// Test support: a read-only file over bytes held in memory, for the readers
// that take an open sub-file.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/storage/cache/kld_ifile.h"

namespace mdb_test {

// Where the field tests put a field's data: after 4 filler bytes, so that a
// reader that ignores the offset it is given reads the wrong bytes.
inline constexpr int kAt = 4;

class MemoryFile : public KLD::FileSystem::IFile {
public:
    explicit MemoryFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    bool IsReadable() const override { return true; }
    bool IsWritable() const override { return false; }
    bool Close() override { return true; }
    long long Read(void* buffer, long long count) override {
        ++reads;
        if (count < 0) return -1;
        const long long left = static_cast<long long>(bytes_.size()) - position_;
        const long long n = std::max(0LL, std::min(count, left));
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
        position_ += n;
        return n;
    }
    long long Write(void*, long long) override { return -1; }
    long long Seek(long long offset, SeekType whence) override {
        const long long base = whence == kSeekStart     ? 0
                               : whence == kSeekCurrent ? position_
                               : whence == kSeekEnd     ? static_cast<long long>(bytes_.size())
                                                        : -1;
        if (base < 0 || base + offset < 0) return -1;
        position_ = base + offset;
        return position_;
    }
    long long Tell() override { return position_; }
    std::string GetErrorString() const override { return {}; }

    int reads = 0;

private:
    std::vector<uint8_t> bytes_;
    long long position_ = 0;
};

inline MDB_file_handle MemoryHandle(std::vector<uint8_t> bytes) {
    return std::make_shared<MemoryFile>(std::move(bytes));
}

}  // namespace mdb_test
