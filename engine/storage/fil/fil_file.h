#pragma once
// A sub-file of a map disk image behind the engine's file interface, for the
// block cache's file opener. Read-only.

#include <cstdint>
#include <string>

#include "engine/storage/cache/kld_ifile.h"

namespace Velmarsh::FIL {

class FilFile : public KLD::FileSystem::IFile {
public:
    // name: UTF-8 "<volume>:<name>.<ext>"; directory_sector: the directory
    // sector of its first entry, or 0xFFFF to search by name.
    FilFile(const char* name, uint32_t directory_sector);
    ~FilFile() override;
    FilFile(const FilFile&) = delete;
    FilFile& operator=(const FilFile&) = delete;

    bool IsReadable() const override;
    bool IsWritable() const override;
    bool Close() override;
    long long Read(void* buffer, long long count) override;
    long long Write(void* buffer, long long count) override;
    long long Seek(long long offset, SeekType whence) override;
    long long Tell() override;
    std::string GetErrorString() const override;

private:
    uint64_t handle_ = 0;
    uint64_t size_ = 0;
    std::string last_error_;
};

}  // namespace Velmarsh::FIL
