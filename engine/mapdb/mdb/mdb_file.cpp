#include "engine/mapdb/mdb/mdb_file.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/storage/cache/kld_ifile.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/iocache/iocache_cache_file.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"

namespace {

using Velmarsh::Razurarez::IOCache::FileInfo;
using Velmarsh::Razurarez::IOCache::FileOpenCacheFactory;

// The file index of a disk file opened by name (the disk library's "no
// directory sector").
constexpr uint16_t kSearchByName = 0xFFFF;

// Fills the block cache's description of a file inside a map disk image. The
// failures throw with their texts; mdb_fopen turns them into status 1.
void DescribeDiskFile(FileInfo& info, const char* name, uint16_t file_index) {
    const char* colon = std::strchr(name, ':');
    if (colon == nullptr) {
        throw std::runtime_error(
            std::string("mdb_fopen - unable to find disk index for FIL based file ") + name);
    }
    const unsigned long disk = std::strtoul(std::string(name, colon).c_str(), nullptr, 10);
    char* image_path = nullptr;
    if (FIL_ufs_get_path(static_cast<uint16_t>(disk % 65536), &image_path) != 0 ||
        image_path == nullptr) {
        throw std::runtime_error(std::string("mdb_fopen - unable to get UFS path for file  ") +
                                 name);
    }
    info.imagePath = image_path;
    std::free(image_path);
    const char* point = std::strrchr(name, '.');
    const char* extension = point == nullptr ? name : point + 1;
    if (point != nullptr && *extension == '\0') {
        throw std::runtime_error(
            std::string("mdb_fopen - unable to find extension for FIL based file ") + name);
    }
    info.type = FileInfo::kImageFile;
    info.imageIndex = file_index;
    info.subFileKind = static_cast<unsigned char>(mdb_fil_name_ext_type_idx(extension));
}

// The block cache keys a page by the file's identity, its kind and the page
// number. Map identifiers are no identity: two disks may hold maps of one
// identifier, and several sub-file kinds share kind 0, so their pages would
// be read for each other. Each file (the disk image's path with the
// directory entry, or the path in the file system) gets a number of its own
// instead, the same at every open.
unsigned int FileIdentity(const std::string& key) {
    static std::mutex lock;
    static std::unordered_map<std::string, unsigned int> identities;
    std::lock_guard<std::mutex> guard(lock);
    const auto [it, added] =
        identities.emplace(key, static_cast<unsigned int>(identities.size() + 1));
    return it->second;
}

}  // namespace

unsigned mdb_fil_name_ext_type_idx(const char* extension) {
    if (extension == nullptr) {
        return 7;
    }
    struct Entry {
        const char* text;
        unsigned index;
    };
    static constexpr Entry kTable[] = {
        {"DEM", 5}, {"TRE", 0},  {"GMP", 0}, {"LBL", 1}, {"RGN", 2}, {"NET", 3},
        {"NOD", 4}, {"MPS", 33}, {"MET", 0}, {"MAR", 0}, {"SRT", 6},
    };
    for (const Entry& entry : kTable) {
        // strncmp stops at a terminator in extension, so short texts are safe.
        if (std::strncmp(extension, entry.text, 3) == 0) {
            return entry.index;
        }
    }
    return 7;
}

int mdb_fopen(MDB_file_handle& handle, const char* name, uint32_t value, MDB_fp_idx_type kind,
              uint16_t file_index) {
    handle.reset();
    try {
        if (name == nullptr) {
            throw std::runtime_error("mdb_fopen - no file name provided");
        }
        FileInfo info;
        info.path = name;
        std::string identity;
        if (kind == MDB_FP_IDX_FIL) {
            DescribeDiskFile(info, name, file_index);
            // A file opened by name has no entry index: its name (without
            // the disk number, which another mount may reuse) stands in.
            const char* colon = std::strchr(name, ':');
            identity = "fil:" + info.imagePath.toUtf8() + "#" + std::to_string(file_index) + "#" +
                       (file_index == kSearchByName ? std::string(colon + 1) : std::string());
        } else if (kind == MDB_FP_IDX_UFS) {
            identity = std::string("ufs:") + name;
        } else {
            throw std::runtime_error("mdb_fopen - invalid MDB_fp_idx_type type of " +
                                     std::to_string(static_cast<int>(kind)));
        }
        info.fileId = value == 0 ? 0 : FileIdentity(identity);
        MDB_file_handle file = FileOpenCacheFactory::GetCacheFile(info);
        // A file the cache could not open is a failed open here, not a
        // success with a handle that fails at the first read.
        if (file == nullptr) {
            return 1;
        }
        handle = std::move(file);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

int mdb_fread(const MDB_file_handle& handle, int offset, void* destination, unsigned count) {
    if (handle == nullptr) {
        return 1;
    }
    if (offset >= 0 && handle->Seek(offset, KLD::FileSystem::IFile::kSeekStart) != offset) {
        return 1;
    }
    if (count == 0) {
        return 0;
    }
    const long long got = handle->Read(destination, count);
    return got == static_cast<long long>(count) ? 0 : 1;
}

int mdb_fseek(const MDB_file_handle& handle, int offset, int origin) {
    if (handle == nullptr || origin < 0 || origin > 2) {
        return -1;
    }
    const long long position =
        handle->Seek(offset, static_cast<KLD::FileSystem::IFile::SeekType>(origin));
    return position < 0 || position > INT_MAX ? -1 : static_cast<int>(position);
}

int mdb_ftell(const MDB_file_handle& handle) {
    if (handle == nullptr) {
        return -1;
    }
    const long long position = handle->Tell();
    return position < 0 || position > INT_MAX ? -1 : static_cast<int>(position);
}

MDB_file_handle mdb_fclose(MDB_file_handle& handle) {
    handle.reset();
    return {};
}

void mdb_set_fp_invalid(MDB_file_handle& handle) { handle.reset(); }
