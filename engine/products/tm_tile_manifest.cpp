#include "engine/products/tm_tile_manifest.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "engine/platform/sql/sql_ufs_sqlite3.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

constexpr int kBusyTimeoutMs = 500;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS map_tiles (MapId INTEGER NOT NULL CONSTRAINT PK_map_tiles "
    "PRIMARY KEY, FileName TEXT NULL, CreationDay INTEGER NOT NULL, FileSize INTEGER NOT NULL, "
    "Md5 TEXT NULL, DownloadedFilePath TEXT NULL, Expires INTEGER NOT NULL, FileFlags INTEGER NOT "
    "NULL, ProductIdentifier INTEGER NOT NULL, RemoveFile INTEGER NOT NULL);";

}  // namespace

TileManifest::TileManifest(UNI::String path) : mPath(std::move(path)) {}

TileManifest::~TileManifest() = default;

void TileManifest::Open(int flags) {
    if (!mDatabase) {
        sql_ufs_pwrp();
        for (const char* vfs : {static_cast<const char*>(SQL_UFS_VFS_NAME), ""}) {
            try {
                mDatabase =
                    std::make_unique<SQLite::Database>(mPath.cString(), flags, kBusyTimeoutMs, vfs);
                break;
            } catch (const std::exception&) {
                mDatabase.reset();
            }
        }
    }
    if (!mDatabase) return;
    try {
        mDatabase->exec((flags & SQLite::OPEN_READWRITE) != 0 ? "PRAGMA locking_mode = exclusive;"
                                                              : "PRAGMA locking_mode = normal;");
        mDatabase->exec("PRAGMA journal_mode = delete;");
    } catch (const std::exception&) {
        mDatabase.reset();
    }
}

bool TileManifest::CreateManifest() {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (mDatabase) return false;
    char* folder = UFS_dirname(mPath.cString());
    if (folder == nullptr) return false;
    const bool made = UFS_access(folder, 0) == 0 || UFS_mkpath(folder) == 0;
    std::free(folder);
    if (!made) return false;
    Open(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (!mDatabase) return false;
    try {
        mDatabase->exec(kCreateTable);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TileManifest::Close() {
    const std::lock_guard<std::mutex> lock(mMutex);
    mDatabase.reset();
}

uint32_t TileManifest::GetTileManifestCount() {
    const std::lock_guard<std::mutex> lock(mMutex);
    const bool opened = !mDatabase;
    if (opened) Open(SQLite::OPEN_READONLY);
    if (!mDatabase) return 0;
    uint32_t count = 0;
    try {
        SQLite::Statement query(*mDatabase, "SELECT COUNT(1) FROM map_tiles;");
        if (query.executeStep()) count = static_cast<uint32_t>(query.getColumn(0).getInt64());
    } catch (const std::exception&) {
        count = 0;
    }
    if (opened) mDatabase.reset();
    return count;
}

bool TileManifest::ProcessManifest() { return false; }

}  // namespace Velmarsh::TileManager::Internal::ProductList
