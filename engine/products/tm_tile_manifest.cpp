/*
 * Keeps a folder's installed tiles in the SQLite table map_tiles and turns its rows into tiles
 * during a tile-list build. Operations take the object's mutex and share one connection; Open,
 * OpenForReading and the two transaction helpers take no lock and expect it held. A read that
 * finds no connection opens a read-only one and drops it at its end, while CreateManifest,
 * OpenManifestForWriting and AddUpdateFile leave theirs open until Close. SQLite exceptions are
 * caught here and become false, zero, or an empty or partial result.
 */
#include "engine/products/tm_tile_manifest.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <exception>
#include <string>

#include "engine/platform/sql/sql_ufs_sqlite3.h"
#include "engine/products/tm_disk_info_collection.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_mpl_ld_info.h"
#include "engine/products/tm_tile.h"
#include "engine/products/tm_tile_list_factory.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/products/tm_ufs_extension.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

constexpr int kManifestBusyTimeoutMs = 500;
// SQLite's result code for a step that produced a row; tryExecuteStep returns such codes instead
// of throwing.
constexpr int kSqliteRow = 100;

// Only MapId is unique. Nothing in the table stops two rows from naming the same file, so
// AddUpdateFile has to keep file names single itself.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS map_tiles (MapId INTEGER NOT NULL CONSTRAINT PK_map_tiles "
    "PRIMARY KEY, FileName TEXT NULL, CreationDay INTEGER NOT NULL, FileSize INTEGER NOT NULL, "
    "Md5 TEXT NULL, DownloadedFilePath TEXT NULL, Expires INTEGER NOT NULL, FileFlags INTEGER NOT "
    "NULL, ProductIdentifier INTEGER NOT NULL, RemoveFile INTEGER NOT NULL);";
constexpr const char* kInsertOrReplace =
    "INSERT OR REPLACE INTO map_tiles (MapId, FileName, CreationDay, FileSize, Md5, "
    "DownloadedFilePath, Expires, FileFlags, ProductIdentifier, RemoveFile) VALUES (?, ?, ?, ?, "
    "?, ?, 0, ?, ?, 0)";
// NOCASE folds ASCII letters only: "A.IMG" also deletes the row of "a.img".
constexpr const char* kDeleteByFileName =
    "DELETE FROM map_tiles where FileName = ? COLLATE NOCASE;";
// ReadManifestRecord reads these columns by position, so a change of the order here must be made
// there too.
constexpr const char* kSelectAll =
    "SELECT MapId, FileName, CreationDay, FileSize, DownloadedFilePath, FileFlags FROM "
    "map_tiles;";
// The sum over an empty table is NULL, which reads as the integer 0.
constexpr const char* kSumFileSize = "SELECT SUM(FileSize) FROM map_tiles;";
constexpr const char* kCount = "SELECT COUNT(1) FROM map_tiles;";
constexpr const char* kMapIdByFileName =
    "SELECT MapId FROM map_tiles WHERE FileName = ? COLLATE NOCASE;";
constexpr const char* kInfoByMapId =
    "SELECT FileName, CreationDay, FileSize, Md5, DownloadedFilePath, FileFlags, "
    "ProductIdentifier FROM map_tiles WHERE MapId = ?;";
constexpr const char* kInfoByFileName =
    "SELECT MapId, CreationDay, FileSize, Md5, DownloadedFilePath, FileFlags, ProductIdentifier "
    "FROM map_tiles WHERE FileName = ? COLLATE NOCASE;";
constexpr const char* kRequestInfos = "SELECT MapId, FileName, ProductIdentifier FROM map_tiles;";

// Keeps the low 32 bits of SQLite's 64-bit integer: a stored 4294967297 comes back as 1.
uint32_t U32(const SQLite::Column& column) { return static_cast<uint32_t>(column.getInt64()); }
UNI::String Text(const SQLite::Column& column) { return UNI::String(column.getString()); }

// The columns after the key (map identifier or file name) that both lookups
// of one tile select, in the order of their queries.
void ReadTileColumns(SQLite::Statement& query, ManifestTileInfo& found) {
    // Column 0 differs between the two queries (file name or map identifier), so the callers read
    // it themselves.
    found.creationDay = U32(query.getColumn(1));
    found.fileSize = U32(query.getColumn(2));
    found.md5 = Text(query.getColumn(3));
    found.downloadFilePath = Text(query.getColumn(4));
    found.fileFlags = static_cast<uint64_t>(query.getColumn(5).getInt64());
    found.productId = U32(query.getColumn(6));
}

// Closes at the end of a read what the read opened.
class ReadScope {
public:
    // Declare it after the lock guard, so that the connection is reset while the mutex is still
    // held, and outside the block of the statements, so that they are finished before their
    // database closes.
    ReadScope(std::unique_ptr<SQLite::Database>& database, bool opened)
        : mDatabase(database), mOpened(opened) {}
    ~ReadScope() {
        if (mOpened) mDatabase.reset();
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    std::unique_ptr<SQLite::Database>& mDatabase;
    const bool mOpened;
};

}  // namespace

// The directory is taken from mPath because the parameter has been moved from by then; mPath must
// therefore stay declared before mDirectory in the class.
TileManifest::TileManifest(UNI::String path)
    : mPath(std::move(path)), mDirectory(UfsExtension::GetDirectoryName(mPath)) {}

TileManifest::~TileManifest() = default;

bool TileManifest::IsOpen() {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mDatabase != nullptr;
}

// The flags choose how a new connection is opened; one that is already open is not reopened with
// them. Success shows only in mDatabase being set afterwards.
void TileManifest::Open(int flags) {
    if (!mDatabase) {
        sql_ufs_pwrp();
        // The first name that opens wins; a constructor that throws leaves the next one to be
        // tried.
        for (const char* vfs : {static_cast<const char*>(SQL_UFS_VFS_NAME), ""}) {
            try {
                mDatabase = std::make_unique<SQLite::Database>(mPath.cString(), flags,
                                                               kManifestBusyTimeoutMs, vfs);
                break;
            } catch (const std::exception&) {
                mDatabase.reset();
            }
        }
    }
    if (!mDatabase) return;
    try {
        // In exclusive mode a writing connection keeps its file locks after a transaction ends, so
        // other connections can stay shut out until it is closed. Reads use normal mode and
        // release theirs.
        mDatabase->exec((flags & SQLite::OPEN_READWRITE) != 0 ? "PRAGMA locking_mode = exclusive;"
                                                              : "PRAGMA locking_mode = normal;");
        mDatabase->exec("PRAGMA journal_mode = delete;");
    } catch (const std::exception&) {
        // A connection that refused its settings is dropped, so a non-null mDatabase has its
        // locking and journal modes applied.
        mDatabase.reset();
    }
}

// Sets opened when there was no connection before the call, even if the open then fails. ReadScope
// uses it to close only what the read itself opened and to leave a writer's connection alone.
bool TileManifest::OpenForReading(bool& opened) {
    opened = !mDatabase;
    if (opened) Open(SQLite::OPEN_READONLY);
    return mDatabase != nullptr;
}

// Refuses when a connection is already open. A table that exists is kept with its rows and still
// counts as success.
bool TileManifest::CreateManifest() {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mDatabase) return false;
    if (!UfsExtension::CheckFullPath(mPath)) return false;
    Open(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (!mDatabase) return false;
    try {
        mDatabase->exec(kCreateTable);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A connection found here can write: read-only ones live only inside a read that holds the mutex.
bool TileManifest::OpenManifestForWriting() {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (!mDatabase) Open(SQLite::OPEN_READWRITE);
    return mDatabase != nullptr;
}

void TileManifest::Close() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mDatabase.reset();
}

bool TileManifest::BeginTransaction() {
    if (!mDatabase) return false;
    try {
        mDatabase->exec("BEGIN TRANSACTION;");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// True only for a committed transaction. A commit that throws falls through to the rollback, so
// the connection is not left inside a transaction that would make the next BEGIN fail.
bool TileManifest::EndTransaction(bool commit) {
    if (!mDatabase) return false;
    if (commit) {
        try {
            mDatabase->exec("END TRANSACTION;");
            return true;
        } catch (const std::exception&) {
            // Rolled back below.
        }
    }
    try {
        mDatabase->exec("ROLLBACK;");
    } catch (const std::exception&) {
        // Nothing is left to undo when the rollback itself fails.
    }
    return false;
}

// Replaces whatever the table holds for this file name or this map identifier, in one transaction,
// so that a failure between the two statements keeps the old row.
bool TileManifest::AddUpdateFile(const ManifestTileInfo& info) {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (!mDatabase) Open(SQLite::OPEN_READWRITE);
    if (!mDatabase || !BeginTransaction()) return false;
    bool written = false;
    try {
        // A file can come back with another map identifier. With row 7 "a.img" stored and 9
        // "a.img" to add, the insert alone would replace nothing and leave two rows for one file.
        SQLite::Statement remove(*mDatabase, kDeleteByFileName);
        remove.bind(1, info.fileName.cString());
        remove.exec();
        SQLite::Statement insert(*mDatabase, kInsertOrReplace);
        insert.bind(1, static_cast<int64_t>(info.mapId));
        insert.bind(2, info.fileName.cString());
        insert.bind(3, static_cast<int64_t>(info.creationDay));
        insert.bind(4, static_cast<int64_t>(info.fileSize));
        insert.bind(5, info.md5.cString());
        insert.bind(6, info.downloadFilePath.cString());
        // Flags with the top bit set are stored as a negative number; the cast back to uint64_t on
        // reading restores them.
        insert.bind(7, static_cast<int64_t>(info.fileFlags));
        insert.bind(8, static_cast<int64_t>(info.productId));
        written = insert.exec() > 0;
    } catch (const std::exception&) {
        written = false;
    }
    return EndTransaction(written);
}

// A name without a row still answers true: what counts is that the statement ran and was
// committed, not how many rows went.
bool TileManifest::DeleteFileFromManifest(const UNI::String& fileName) {
    const std::lock_guard<std::mutex> lock(mMutex);
    const bool opened = !mDatabase;
    if (opened) Open(SQLite::OPEN_READWRITE);
    if (!mDatabase) return false;
    bool deleted = false;
    if (BeginTransaction()) {
        try {
            SQLite::Statement remove(*mDatabase, kDeleteByFileName);
            remove.bind(1, fileName.cString());
            remove.exec();
            deleted = true;
        } catch (const std::exception&) {
            deleted = false;
        }
        deleted = EndTransaction(deleted);
    }
    if (opened) mDatabase.reset();
    return deleted;
}

// Adds the size of the manifest file itself to the sizes in its rows: rows of 1000 and 500 bytes
// in a 4096-byte manifest give 5596. When the rows cannot be read the file's size alone is
// returned; when the file cannot be examined the answer is 0.
uint64_t TileManifest::GetFilesSize() {
    const std::lock_guard<std::mutex> lock(mMutex);
    uint64_t sum = 0;
    bool opened = false;
    if (OpenForReading(opened)) {
        const ReadScope scope(mDatabase, opened);
        try {
            SQLite::Statement query(*mDatabase, kSumFileSize);
            if (query.executeStep()) sum = static_cast<uint64_t>(query.getColumn(0).getInt64());
        } catch (const std::exception&) {
            sum = 0;
        }
    }
    ufs_stat_info stat{};
    if (UFS_lstat(mPath.cString(), &stat) != UFS_SUCCESS) return 0;
    return sum + stat.size;
}

uint32_t TileManifest::GetTileManifestCount() {
    const std::lock_guard<std::mutex> lock(mMutex);
    bool opened = false;
    if (!OpenForReading(opened)) return 0;
    const ReadScope scope(mDatabase, opened);
    try {
        // Stepping the full query first makes a table that lacks one of its columns count as 0,
        // which COUNT(1) alone would not notice. An empty table ends here as well.
        SQLite::Statement rows(*mDatabase, kSelectAll);
        if (rows.tryExecuteStep() != kSqliteRow) return 0;
        SQLite::Statement count(*mDatabase, kCount);
        return count.executeStep() ? U32(count.getColumn(0)) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// True means that the manifest could be read, not that the file is in it: an unknown name gives
// true with mapId 0.
bool TileManifest::GetFileMapId(const UNI::String& fileName, uint32_t& mapId) {
    const std::lock_guard<std::mutex> lock(mMutex);
    mapId = 0;
    bool opened = false;
    if (!OpenForReading(opened)) return false;
    const ReadScope scope(mDatabase, opened);
    try {
        SQLite::Statement query(*mDatabase, kMapIdByFileName);
        query.bind(1, fileName.cString());
        if (query.executeStep()) mapId = U32(query.getColumn(0));
        return true;
    } catch (const std::exception&) {
        mapId = 0;
        return false;
    }
}

bool TileManifest::GetManifestInfo(uint32_t mapId, ManifestTileInfo& info) {
    const std::lock_guard<std::mutex> lock(mMutex);
    bool opened = false;
    if (!OpenForReading(opened)) return false;
    const ReadScope scope(mDatabase, opened);
    try {
        SQLite::Statement query(*mDatabase, kInfoByMapId);
        query.bind(1, static_cast<int64_t>(mapId));
        if (!query.executeStep()) return false;
        // Filled apart from the caller's record, which stays untouched when reading a column
        // throws.
        ManifestTileInfo found;
        found.mapId = mapId;
        found.fileName = Text(query.getColumn(0));
        ReadTileColumns(query, found);
        info = std::move(found);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TileManifest::GetManifestInfoByFileName(const UNI::String& fileName, ManifestTileInfo& info) {
    const std::lock_guard<std::mutex> lock(mMutex);
    bool opened = false;
    if (!OpenForReading(opened)) return false;
    const ReadScope scope(mDatabase, opened);
    try {
        SQLite::Statement query(*mDatabase, kInfoByFileName);
        query.bind(1, fileName.cString());
        if (!query.executeStep()) return false;
        ManifestTileInfo found;
        found.mapId = U32(query.getColumn(0));
        // The caller's spelling is returned, which may differ in case from the stored one.
        found.fileName = fileName;
        ReadTileColumns(query, found);
        info = std::move(found);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TileManifest::GetManifestInfos(std::vector<TileManifestRequestInfo>& infos) {
    const std::lock_guard<std::mutex> lock(mMutex);
    bool opened = false;
    if (!OpenForReading(opened)) return false;
    const ReadScope scope(mDatabase, opened);
    // The caller's list may already hold rows; on failure only those added here are taken back.
    const size_t before = infos.size();
    try {
        SQLite::Statement query(*mDatabase, kRequestInfos);
        while (query.executeStep()) {
            infos.push_back(
                {U32(query.getColumn(0)), query.getColumn(1).getString(), U32(query.getColumn(2))});
        }
        return true;
    } catch (const std::exception&) {
        // An update check must not believe a part of the list is all of it.
        infos.resize(before);
        return false;
    }
}

// The query selects neither Md5 nor ProductIdentifier, so those two fields keep their defaults in
// the records and in the tiles built from them.
ManifestTileInfo TileManifest::ReadManifestRecord(SQLite::Statement& row) {
    ManifestTileInfo info;
    info.mapId = U32(row.getColumn(0));
    info.fileName = Text(row.getColumn(1));
    info.creationDay = U32(row.getColumn(2));
    info.fileSize = U32(row.getColumn(3));
    info.downloadFilePath = Text(row.getColumn(4));
    info.fileFlags = static_cast<uint64_t>(row.getColumn(5).getInt64());
    return info;
}

// All rows or none; an empty list can mean an empty table or a failed read.
std::vector<ManifestTileInfo> TileManifest::ReadManifestRecords() {
    const std::lock_guard<std::mutex> lock(mMutex);
    std::vector<ManifestTileInfo> records;
    bool opened = false;
    if (!OpenForReading(opened)) return records;
    const ReadScope scope(mDatabase, opened);
    try {
        SQLite::Statement query(*mDatabase, kSelectAll);
        while (query.executeStep()) records.push_back(ReadManifestRecord(query));
    } catch (const std::exception&) {
        records.clear();
    }
    return records;
}

// True when at least one row became a tile. The mutex is held throughout, also while the tile
// manager is called, so nothing reached from here may call back into this manifest on the same
// thread: it would wait for itself.
bool TileManifest::ProcessManifest(DiskInfoCollection& disks) {
    const std::lock_guard<std::mutex> lock(mMutex);
    bool opened = false;
    if (!OpenForReading(opened)) return false;
    bool added = false;
    uint32_t rows = 0;
    // Collected first and handed to the disks after the loop, because each entry carries the row
    // count of the whole manifest.
    std::vector<RpdStatus> rpds;
    {
        const ReadScope scope(mDatabase, opened);
        try {
            SQLite::Statement query(*mDatabase, kSelectAll);
            while (query.executeStep()) {
                tm_mpl_inc_tile_ld_prcnt();
                // Counts rows that give no tile too.
                ++rows;
                if (ProcessManifestInfo(ReadManifestRecord(query), rpds)) added = true;
            }
        } catch (const std::exception&) {
            // The tiles added until then stay.
        }
    }
    // Held at the 16-bit limit: 70000 rows are reported as 65535, where a plain cast would give
    // 4464.
    const uint16_t count = rows > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(rows);
    for (const RpdStatus& rpd : rpds) disks.Add(rpd.name, count, rpd.failed ? 1 : 0);
    return added;
}

// Turns one row into a tile of the current manager. Rows without a file name or of an unknown file
// type are skipped, as are all rows while no manager is published.
bool TileManifest::ProcessManifestInfo(const ManifestTileInfo& record,
                                       std::vector<RpdStatus>& rpds) {
    if (record.fileName.empty()) return false;
    const std::shared_ptr<TileManager> manager = TileManager_Get();
    if (manager == nullptr) return false;
    auto tile = std::make_shared<Tile>(record, mDirectory, false);
    const FileType type = tile->GetFileInfo().GetFileType();
    if (type == FileType::Unknown) return false;
    // Only the signed-RPD branch passes these on to be set; other tiles reach AddTile with 0 and
    // false.
    uint32_t replacedMapId = 0;
    bool replacedWasBuiltIn = false;
    if (type == FileType::SignedRpd) {
        const bool processed = manager->ProcessAndAddRpd(*tile, replacedMapId, replacedWasBuiltIn);
        MDB_map_info_type info;
        tile->GetMapInfo(info, true);
        // Recorded before the failure return, so that a rejected file still gets its disk entry,
        // marked as failed.
        rpds.push_back({record.fileName, !processed, info.family_id});
        if (!processed) return false;
    } else {
        manager->GetRpdCollection().SetIsTileRpdPartial(*tile);
    }
    if ((tile->GetFlagBits() & (1U << Tile::kDemoMap)) != 0) {
        // The argument is a bit's position, not its mask: 1 << 2 is 0x4, kDemoMapBit. A signed RPD
        // that failed has already returned and sends no notification.
        TileListFactory::SetNotificationBit(2);
    }
    manager->AddTile(tile, replacedMapId, replacedWasBuiltIn);
    return true;
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
