#pragma once
// Test support for the block cache: an in-memory set of files behind the
// cache's opener, counting opens and closes per path and failing on request.
// An open file keeps the content it was opened with, as a platform file keeps
// its inode when the path is replaced.

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/storage/cache/kld_ifile.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_info.h"

namespace iocache_test {

using KLD::FileSystem::IFile;
using Velmarsh::Razurarez::IOCache::FileInfo;

// The page size the tests give the cache, in bytes (the patterns change at its multiples).
inline constexpr unsigned long kPage = 8192;

// Content whose byte at offset i is a function of a seed and i.
inline std::string Pattern(size_t size, unsigned seed) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>((i * 7 + seed * 13 + i / 8192) & 0xFF);
    return text;
}

struct FakeDisk {
    struct Entry {
        std::shared_ptr<const std::string> content;
        long long reportedSize = -1;  // >= 0: the size Seek(end) reports instead
        bool failSeekEnd = false;
        bool failTell = false;
        bool failRead = false;
    };

    void Put(const std::string& path, std::string content) {
        std::lock_guard<std::mutex> guard(mutex);
        files[path].content = std::make_shared<const std::string>(std::move(content));
    }
    Entry& At(const std::string& path) {
        std::lock_guard<std::mutex> guard(mutex);
        return files[path];
    }
    int Opens(const std::string& path) {
        std::lock_guard<std::mutex> guard(mutex);
        return opens[path];
    }
    int Closes(const std::string& path) {
        std::lock_guard<std::mutex> guard(mutex);
        return closes[path];
    }

    std::mutex mutex;
    std::map<std::string, Entry> files;
    std::map<std::string, int> opens;
    std::map<std::string, int> closes;
};

class FakeFile : public IFile {
public:
    FakeFile(std::shared_ptr<FakeDisk> disk, std::string path, FakeDisk::Entry entry)
        : disk_(std::move(disk)), path_(std::move(path)), entry_(std::move(entry)) {}
    ~FakeFile() override { Close(); }

    bool IsReadable() const override { return open_; }
    bool IsWritable() const override { return false; }
    bool Close() override {
        if (!open_) return false;
        open_ = false;
        std::lock_guard<std::mutex> guard(disk_->mutex);
        ++disk_->closes[path_];
        return true;
    }
    long long Read(void* buffer, long long count) override {
        if (!open_ || entry_.failRead || count < 0) return -1;
        const long long size = static_cast<long long>(entry_.content->size());
        if (position_ >= size) return 0;
        const long long done = std::min(count, size - position_);
        std::memcpy(buffer, entry_.content->data() + position_, static_cast<size_t>(done));
        position_ += done;
        return done;
    }
    long long Write(void*, long long) override { return -1; }
    long long Seek(long long offset, SeekType whence) override {
        if (!open_) return -1;
        const long long size = entry_.reportedSize >= 0
                                   ? entry_.reportedSize
                                   : static_cast<long long>(entry_.content->size());
        long long target = offset;
        if (whence == kSeekEnd) {
            if (entry_.failSeekEnd) return -1;
            target = size + offset;
        } else if (whence == kSeekCurrent) {
            target = position_ + offset;
        }
        if (target < 0) return -1;
        position_ = target;
        return position_;
    }
    long long Tell() override { return entry_.failTell ? -1 : position_; }
    std::string GetErrorString() const override { return "fake"; }

private:
    std::shared_ptr<FakeDisk> disk_;
    std::string path_;
    FakeDisk::Entry entry_;
    long long position_ = 0;
    bool open_ = true;
};

// The cache's opener over the disk: null for a path the disk lacks.
inline Velmarsh::Razurarez::IOCache::Cache::Opener OpenerOf(std::shared_ptr<FakeDisk> disk) {
    return [disk](const FileInfo& info) -> std::shared_ptr<IFile> {
        const std::string path = info.path.cString();
        FakeDisk::Entry entry;
        {
            std::lock_guard<std::mutex> guard(disk->mutex);
            const auto found = disk->files.find(path);
            if (found == disk->files.end()) return nullptr;
            entry = found->second;
            ++disk->opens[path];
        }
        return std::make_shared<FakeFile>(disk, path, std::move(entry));
    };
}

inline FileInfo Describe(const char* path, unsigned int fileId, unsigned char kind = 0) {
    FileInfo info;
    info.path = path;
    info.fileId = fileId;
    info.subFileKind = kind;
    return info;
}

}  // namespace iocache_test
