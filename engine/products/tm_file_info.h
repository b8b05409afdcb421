#pragma once
// The description of one map file the tile manager handles: its type, its
// path without extension and base name, the manifest folder it was listed
// in, and what the map-database reader is handed to open it.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_file_type.h"

namespace Velmarsh::Mdb {
struct TileInfo;
}

namespace Velmarsh::TileManager {

struct ManifestTileInfo;

namespace Internal {

namespace ProductList {
struct StorageTileInfo;
}

class FileInfo {
public:
    FileInfo() = default;
    // A map the reader already describes; typed GMP.
    explicit FileInfo(Mdb::FileInfo mdb);
    // A map of a disk image or folder; stand-alone when not a member of an
    // IMG image.
    FileInfo(const Mdb::TileInfo& tile, bool standAlone);
    // A file a manifest in `directory` lists, cut before the first '.' of
    // its joined path (manifest folders hold none).
    FileInfo(const ManifestTileInfo& manifest, const UNI::String& directory);
    // A map the product-list database stored; stand-alone when it lies in
    // no disk image.
    FileInfo(const ProductList::StorageTileInfo& stored, bool standAlone);
    // A file given by its path, cut before its last '.'.
    FileInfo(const UNI::String& path, uint32_t mapId);
    virtual ~FileInfo() = default;
    FileInfo(const FileInfo&) = default;
    FileInfo& operator=(const FileInfo&) = default;

    // The folder part of the path.
    virtual UNI::String GetDirectoryName() const;
    virtual const UNI::String& GetFilePath() const { return mPath; }
    virtual const FileType& GetFileType() const { return mType; }
    virtual const Mdb::FileInfo& GetMdbFileInfo() const { return mMdb; }
    const UNI::String& GetBaseName() const { return mBaseName; }
    // The manifest folder the file was listed in; empty otherwise.
    const UNI::String& GetManifestDirectory() const { return mDirectory; }

private:
    FileType mType = FileType::Gmp;
    UNI::String mBaseName;
    UNI::String mPath;
    UNI::String mDirectory;
    Mdb::FileInfo mMdb;
};

// The file name without folders, and the folders without the name.
UNI::String GetBaseFileName(const UNI::String& path);
UNI::String GetDirectoryName(const UNI::String& path);

}  // namespace Internal

}  // namespace Velmarsh::TileManager
