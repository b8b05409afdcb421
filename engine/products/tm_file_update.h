#pragma once
// Moves a freshly downloaded tile file into its folder and records it in the
// folder's tile manifest. The download path and file name come from the
// chart service: the target must stay inside the manifest's folder, and the
// file must have the size and MD5 the record gives, before anything moves. A
// refused or failed install leaves the folder and the manifest as they were.

#include <memory>

#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_manifest_tile_info.h"

namespace Velmarsh::Razurarez::IOCache {
class Cache;
}

namespace Velmarsh::TileManager::Internal::ProductList {
class TileManifest;
}

namespace Velmarsh::TileManager::Internal::Update {

class FileUpdate {
public:
    // The manifest is the registered one at the path, or a new one when no
    // file lies there yet; a tile the file replaces leaves the tile lists.
    // The old path is a previous location of the file, removed once the new
    // one is in place (empty: none). Leaves the manifest closed.
    static bool ReplaceTileFile(const UNI::String& manifestPath, const UNI::String& sourceFile,
                                const ManifestTileInfo& record, const UNI::String& oldPath);
    // Makes the target's folder, checks the source against the record,
    // renames it to the target and writes the record's row. Leaves the
    // manifest open for the caller to close.
    static bool InstallAndUpdateFile(const UNI::String& sourceFile, const UNI::String& targetPath,
                                     ProductList::TileManifest& manifest,
                                     const ManifestTileInfo& record);

    // A download path of relative components below the folder ("\" or "/"
    // separated, no "." or "..") and a plain file name: true when the
    // record's file lands inside its folder.
    static bool IsRecordPathInsideFolder(const ManifestTileInfo& record);
    // The size and the MD5 (letter case aside) the record gives.
    static bool DoesFileMatchRecord(const UNI::String& path, const ManifestTileInfo& record);
};

// Keeps the system file cache's blocks of the path away from readers while
// the file is replaced or deleted, for the guard's life.
class FileUpdateHold {
public:
    explicit FileUpdateHold(UNI::String path);
    ~FileUpdateHold();
    FileUpdateHold(const FileUpdateHold&) = delete;
    FileUpdateHold& operator=(const FileUpdateHold&) = delete;

private:
    std::shared_ptr<Razurarez::IOCache::Cache> mCache;
    UNI::String mPath;
};

}  // namespace Velmarsh::TileManager::Internal::Update
