/*
 * Builds file descriptions from the different sources of map files: reader records, stored tiles,
 * manifest entries and plain paths. The constructors leave the same path in the object and in the
 * reader's record, with the base name derived from it. Only the manifest and plain-path
 * constructors cut the extension.
 */
#include "engine/products/tm_file_info.h"

#include <string>

#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/products/tm_storage_records.h"
#include "engine/products/tm_tile_manager.h"

namespace Velmarsh::TileManager {

namespace {

constexpr uint32_t kStandAlone = 1;

// The path cut before the first (or last) '.' of its file name.
std::string CutExtension(const std::string& path, bool atFirstDot) {
    const size_t nameStart =
        path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    // With "/maps/x.1.img" the first dot gives "/maps/x" and the last gives "/maps/x.1".
    const size_t dot = atFirstDot ? path.find('.', nameStart) : path.find_last_of('.');
    // A dot in a folder name does not count: in "/a.b/file" the last dot is at 2, before the name
    // starts at 5, so the path comes back whole.
    if (dot == std::string::npos || dot < nameStart) return path;
    return path.substr(0, dot);
}

}  // namespace

namespace Internal {

UNI::String GetBaseFileName(const UNI::String& path) {
    const std::string text = path.cString();
    const size_t slash = text.find_last_of('/');
    return UNI::String((slash == std::string::npos ? text : text.substr(slash + 1)).c_str());
}

UNI::String GetDirectoryName(const UNI::String& path) {
    const std::string text = path.cString();
    const size_t slash = text.find_last_of('/');
    if (slash == std::string::npos) return UNI::String();
    return UNI::String(text.substr(0, slash).c_str());
}

// The name and path are read from the argument before it is moved from, because mMdb is declared
// after them and so initialized last.
FileInfo::FileInfo(Mdb::FileInfo mdb)
    : mBaseName(GetBaseFileName(mdb.path)), mPath(mdb.path), mMdb(std::move(mdb)) {}

FileInfo::FileInfo(const Mdb::TileInfo& tile, bool standAlone)
    : mType(FileType::Gmp), mBaseName(GetBaseFileName(tile.path)), mPath(tile.path) {
    mMdb.subfiles = tile.subfiles;
    mMdb.location = standAlone ? kStandAlone : 0;
    mMdb.map_id = tile.map_id;
    mMdb.path = mPath;
}

FileInfo::FileInfo(const ProductList::StorageTileInfo& stored, bool standAlone)
    : mType(FileType::Gmp), mBaseName(GetBaseFileName(stored.filePath)), mPath(stored.filePath) {
    mMdb.subfiles.insert(stored.subfileIndex.begin(), stored.subfileIndex.end());
    mMdb.location = standAlone ? kStandAlone : 0;
    mMdb.map_id = stored.mapId;
    mMdb.path = mPath;
}

FileInfo::FileInfo(const ManifestTileInfo& manifest, const UNI::String& directory)
    : mType(Internal::GetFileType(manifest.fileName)),
      mPath(CutExtension(manifest.GetFilePath(directory).cString(), true).c_str()),
      mDirectory(directory) {
    // Set in the body because mBaseName is declared before mPath; in the initializer list it would
    // read a path not yet built.
    mBaseName = GetBaseFileName(mPath);
    mMdb.location = kStandAlone;
    mMdb.map_id = manifest.mapId;
    mMdb.path = mPath;
}

FileInfo::FileInfo(const UNI::String& path, uint32_t mapId)
    : mType(Internal::GetFileType(path)), mPath(CutExtension(path.cString(), false).c_str()) {
    mBaseName = GetBaseFileName(mPath);
    mMdb.location = kStandAlone;
    mMdb.map_id = mapId;
    mMdb.path = mPath;
}

UNI::String FileInfo::GetDirectoryName() const { return Internal::GetDirectoryName(mPath); }

}  // namespace Internal

}  // namespace Velmarsh::TileManager
