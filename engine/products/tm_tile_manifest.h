#pragma once
// The SQLite manifest "manifest.db" of a folder of downloaded chart tiles:
// one map_tiles row per tile file installed there. Every operation is
// serialised by the manifest's lock and turns SQLite's errors into its
// failure value (false, 0, an empty result); a failed write leaves the
// table as it was before. A read opens the file read-only when it is
// closed and closes it again; a write opens it read-write, in exclusive
// locking mode, and leaves it open for the writer to close, so that other
// connections cannot read a file half way through an install. File names
// match without regard to case and reach SQL only as bound values.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_manifest_tile_info.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace Velmarsh::TileManager {
struct TileManifestRequestInfo;
namespace Internal {
class DiskInfoCollection;
}
}  // namespace Velmarsh::TileManager

namespace Velmarsh::TileManager::Internal::ProductList {

class TileManifest {
public:
    explicit TileManifest(UNI::String path);
    ~TileManifest();
    TileManifest(const TileManifest&) = delete;
    TileManifest& operator=(const TileManifest&) = delete;

    // Owned by the manifest collection: builds skip an inactive manifest.
    bool mIsActive = false;

    const UNI::String& GetPath() const { return mPath; }
    const UNI::String& GetDirectory() const { return mDirectory; }
    bool IsOpen();

    // Makes the folder and the database with its map_tiles table and keeps
    // it open; false when it is open already or either cannot be made.
    bool CreateManifest();
    // True when open, or opened read-write now.
    bool OpenManifestForWriting();
    void Close();
    // On an open connection, without the lock: for the holder of a writer.
    bool BeginTransaction();
    // Commits with the flag; without it, or when the commit fails, rolls
    // back. False unless committed.
    bool EndTransaction(bool commit);

    // Replaces the row of the record's file name, whatever its map id and
    // letter case, by the record. Leaves the connection open.
    bool AddUpdateFile(const ManifestTileInfo& info);
    // A name without a row is a success.
    bool DeleteFileFromManifest(const UNI::String& fileName);

    // The files' bytes plus the manifest's own; 0 without a manifest file.
    uint64_t GetFilesSize();
    // The number of rows; 0 when the manifest cannot be read.
    uint32_t GetTileManifestCount();
    // True, map id 0, for a name without a row; false when the manifest
    // cannot be read.
    bool GetFileMapId(const UNI::String& fileName, uint32_t& mapId);
    // True only when a row exists.
    bool GetManifestInfo(uint32_t mapId, ManifestTileInfo& info);
    // The record carries the caller's spelling of the name.
    bool GetManifestInfoByFileName(const UNI::String& fileName, ManifestTileInfo& info);
    // Appends one entry per row in the database's order; on a failure part
    // way nothing is appended and the answer is false.
    bool GetManifestInfos(std::vector<TileManifestRequestInfo>& infos);
    // Every row as the build reads it (no MD5, product identifier 0); empty
    // when the manifest cannot be read.
    std::vector<ManifestTileInfo> ReadManifestRecords();
    // The build's reading: every row becomes a tile of the tile manager,
    // and every product description one entry of disks. True when a tile
    // was added. Calls into the tile manager with the manifest's lock held.
    bool ProcessManifest(DiskInfoCollection& disks);

    // One row of "SELECT MapId, FileName, CreationDay, FileSize,
    // DownloadedFilePath, FileFlags": MD5 empty, product identifier 0.
    static ManifestTileInfo ReadManifestRecord(SQLite::Statement& row);

    // A product description the build met: its name, whether it failed,
    // its family.
    struct RpdStatus {
        UNI::String name;
        bool failed = false;
        uint16_t family = 0;
    };
    // One record's tile; false when none was added.
    bool ProcessManifestInfo(const ManifestTileInfo& record, std::vector<RpdStatus>& rpds);

private:
    // Opens on the engine's file layer, else SQLite's own files; reports
    // nothing (the caller tests mDatabase). The caller holds mMutex.
    void Open(int flags);
    // A read's opening: true when it opened the connection itself, which
    // it then closes again.
    bool OpenForReading(bool& opened);

    const UNI::String mPath;
    const UNI::String mDirectory;
    std::unique_ptr<SQLite::Database> mDatabase;
    std::mutex mMutex;
};

}  // namespace Velmarsh::TileManager::Internal::ProductList
