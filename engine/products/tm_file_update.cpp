/*
 * Installs a downloaded tile file together with its manifest row. ReplaceTileFile vets the
 * record's path and the file's size and MD5, obtains the manifest, withdraws the tile being
 * replaced and holds its cached blocks, then calls InstallAndUpdateFile. That moves the source to
 * a ".part" name, writes the row and renames the file to its target. The manifest is closed before
 * the cache hold ends, and an old copy is deleted last, only after success.
 */
#include "engine/products/tm_file_update.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_manifest_collection.h"
#include "engine/products/tm_tile_manifest.h"
#include "engine/products/tm_ufs_extension.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager::Internal::Update {

namespace {

// A component the folder's own path cannot be left through.
bool IsPlainComponent(const std::string& component) {
    // Only whole components are refused: "..a" passes while ".." does not. An empty one, as in
    // "a//b", and one with a colon, as in "1:", fail too.
    return !component.empty() && component != "." && component != ".." &&
           component.find(':') == std::string::npos;
}

struct UpdateMdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Closes the descriptor on each way out of Md5OfFile; a failed open leaves a negative one, which
// is skipped.
struct UpdateFdClose {
    int32_t fd;
    ~UpdateFdClose() {
        if (fd >= 0) UFS_close(fd);
    }
};

// Lower-case hexadecimal MD5 of the file's bytes; empty when it cannot be
// read whole.
std::string Md5OfFile(const UNI::String& path, uint64_t& size) {
    const UpdateFdClose file{UFS_open(path.cString(), UFS_O_READ | UFS_O_NOLOCK)};
    if (file.fd < 0) return {};
    std::unique_ptr<EVP_MD_CTX, UpdateMdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return {};
    std::vector<unsigned char> chunk(64 * 1024);
    // Set only once the file is open and the digest started, so the caller must give size a first
    // value itself.
    size = 0;
    for (;;) {
        // A short read is no error: just the bytes got are hashed and counted, and zero marks the
        // end.
        const int32_t got = UFS_read(file.fd, chunk.data(), static_cast<uint32_t>(chunk.size()));
        if (got < 0) return {};
        if (got == 0) break;
        if (EVP_DigestUpdate(ctx.get(), chunk.data(), static_cast<size_t>(got)) != 1) return {};
        size += static_cast<uint64_t>(got);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return {};
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[3];
        // The leading zero keeps the length fixed: byte 10 gives "0a", and the 16 bytes of an MD5
        // give 32 characters.
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string LowerHex(std::string text) {
    // The cast matters because tolower is undefined for a negative char other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool FileUpdate::IsRecordPathInsideFolder(const ManifestTileInfo& record) {
    const std::string name = record.fileName.toUtf8();
    if (!IsPlainComponent(name) || name.find_first_of("/\\") != std::string::npos) return false;
    const std::string folder = record.downloadFilePath.toUtf8();
    if (!folder.empty() && (folder.front() == '/' || folder.front() == '\\')) return false;
    // "x/y" passes, and so does "x/", because start reaches the end after the separator. "x//y"
    // fails on its empty middle part, and an empty folder skips the loop.
    size_t start = 0;
    while (start < folder.size()) {
        size_t end = folder.find_first_of("/\\", start);
        if (end == std::string::npos) end = folder.size();
        if (!IsPlainComponent(folder.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

bool FileUpdate::DoesFileMatchRecord(const UNI::String& path, const ManifestTileInfo& record) {
    uint64_t size = 0;
    const std::string md5 = Md5OfFile(path, size);
    // The empty test keeps an unreadable file from matching a record of size 0 without an MD5.
    return !md5.empty() && size == record.fileSize && md5 == LowerHex(record.md5.toUtf8());
}

bool FileUpdate::ReplaceTileFile(const UNI::String& manifestPath, const UNI::String& sourceFile,
                                 const ManifestTileInfo& record, const UNI::String& oldPath) {
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    if (manager == nullptr || !IsRecordPathInsideFolder(record)) return false;
    // Checked before a new manifest is made, so that a refused file leaves
    // no trace in the folder.
    if (!DoesFileMatchRecord(sourceFile, record)) return false;
    bool created = false;
    const std::shared_ptr<ProductList::TileManifest> manifest =
        manager->GetManifestCollection().GetOrCreateManifest(manifestPath, true, created);
    if (manifest == nullptr) return false;
    const UNI::String target = record.GetFilePath(manifest->GetDirectory());

    bool installed = false;
    // Released after the manifest is closed.
    std::unique_ptr<FileUpdateHold> hold;
    if (created) {
        installed = InstallAndUpdateFile(sourceFile, target, *manifest, record);
    } else {
        uint32_t replacedMapId = 0;
        // When this returns false nothing is installed. With an id of 0 the file is installed, but
        // no tile is withdrawn and no hold is taken.
        if (manifest->GetFileMapId(record.fileName, replacedMapId)) {
            if (replacedMapId != 0) {
                manager->RemoveTile(replacedMapId);
                hold = std::make_unique<FileUpdateHold>(target);
            }
            installed = InstallAndUpdateFile(sourceFile, target, *manifest, record);
        }
    }
    manifest->Close();
    hold.reset();
    // If both paths were equal, the unlink would delete the file just installed.
    if (installed && !oldPath.empty() && oldPath != target) UFS_unlink(oldPath.cString());
    return installed;
}

// Does not compare the source with the record itself; ReplaceTileFile has done that before the
// call.
bool FileUpdate::InstallAndUpdateFile(const UNI::String& sourceFile, const UNI::String& targetPath,
                                      ProductList::TileManifest& manifest,
                                      const ManifestTileInfo& record) {
    if (!UfsExtension::CheckFullPath(targetPath)) return false;
    if (!manifest.OpenManifestForWriting()) return false;
    // A file that is already in place keeps its bytes until the new row is
    // written: the row goes in first, so a failed write moves nothing.
    UNI::String staged = targetPath;
    // Staging beside the target, "a.img.part" for "a.img", keeps the final rename within one
    // folder.
    staged += ".part";
    if (UFS_rename(sourceFile.cString(), staged.cString()) < 0) return false;
    if (!manifest.AddUpdateFile(record)) {
        UFS_rename(staged.cString(), sourceFile.cString());
        return false;
    }
    if (UFS_rename(staged.cString(), targetPath.cString()) < 0) {
        UFS_rename(staged.cString(), sourceFile.cString());
        return false;
    }
    return true;
}

FileUpdateHold::FileUpdateHold(UNI::String path)
    : mCache(Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()), mPath(std::move(path)) {
    // Uses mPath, as path has been moved from; without a system cache the guard does nothing.
    if (mCache) mCache->AddFileUpdateHold(mPath);
}

FileUpdateHold::~FileUpdateHold() {
    // Releases the same path that was added; with copying deleted, a hold is released just once.
    if (mCache) mCache->ReleaseFileUpdateHold(mPath);
}

}  // namespace Velmarsh::TileManager::Internal::Update
