#include "engine/mapdb/daz/daz_image_reader.h"

#include <cstring>

#include "engine/mapdb/daz/daz_file.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/rect.h"
#include "engine/storage/iocache/iocache_cache_file.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::Daz::Reader {

namespace {

// Any image file of the system may start with the 34-byte leading record of
// a DAZ file: 0x22 0x00, then twenty 0xFF bytes, then twelve more.
constexpr size_t kLeadingRecordBytes = 34;

bool HasLeadingRecord(const uint8_t* head) {
    if (head[0] != 0x22 || head[1] != 0) return false;
    for (size_t i = 2; i < 22; ++i)
        if (head[i] != 0xFF) return false;
    return true;
}

// Reads exactly count bytes unless the file ends or fails first.
bool ReadAll(KLD::FileSystem::IFile& file, uint8_t* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        const long long n = file.Read(buffer + done, static_cast<long long>(count - done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

IImageReader::IImageReader() = default;

IImageReader::IImageReader(const UNI::String& path, uint32_t cacheTag) : mPath(path) {
    auto plain = std::make_shared<FileSystem::PosixFile>(path, FileSystem::PosixFile::kRead);
    if (plain->IsReadable()) {
        mFile = std::move(plain);
        return;
    }
    // Not a plain file: one of the engine's file layer, when that is up.
    if (!UFS_is_initialised()) return;
    try {
        Razurarez::IOCache::FileInfo info;
        info.path = path;
        info.fileId = cacheTag;
        mFile = Razurarez::IOCache::FileOpenCacheFactory::GetCacheFile(info);
    } catch (...) {
        // A file the cache cannot open either leaves the reader without one:
        // every load then fails.
        mFile.reset();
    }
}

IImageReader::~IImageReader() = default;

bool IImageReader::load(std::vector<uint8_t>& bytes) {
    if (!mFile || !mFile->IsReadable()) return false;
    KLD::FileSystem::IFile& file = *mFile;
    uint8_t head[kLeadingRecordBytes];
    if (file.Seek(0, KLD::FileSystem::IFile::kSeekStart) != 0) return false;
    if (!ReadAll(file, head, sizeof head)) return false;
    long long start = 0;
    if (head[0] == 0x22) {
        if (!HasLeadingRecord(head)) return false;
        start = static_cast<long long>(kLeadingRecordBytes);
    }
    const long long end = file.Seek(0, KLD::FileSystem::IFile::kSeekEnd);
    if (end < start) return false;
    if (file.Seek(start, KLD::FileSystem::IFile::kSeekStart) != start) return false;
    try {
        bytes.resize(static_cast<size_t>(end - start));
    } catch (...) {
        return false;
    }
    return ReadAll(file, bytes.data(), bytes.size());
}

bool IImageReader::load(Image::Image& image) {
    std::vector<uint8_t> bytes;
    return load(bytes) && decode(image, bytes);
}

bool IImageReader::load(const Image::Rect& rect, Image::Image& image) {
    std::vector<uint8_t> bytes;
    Info info;
    if (!load(bytes) || !getInfo(info)) return false;
    Image::Image whole(info.width, info.height, image.format, static_cast<const void*>(nullptr));
    if (!whole.pixels || !decode(whole, bytes)) return false;
    return whole.Copy(rect, image, Image::Image::InterpolationMode::Linear);
}

}  // namespace Velmarsh::Daz::Reader
