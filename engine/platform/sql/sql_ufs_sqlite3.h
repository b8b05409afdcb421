#pragma once
// The SQLite file layer "UFS": SQLite keeps its databases, journals and
// temporary files in the engine's unified file system through it.
//
// It offers the first version of SQLite's file-system and file interfaces:
// no shared memory and no memory mapping, so a database in the "wal" journal
// mode works through it only with the exclusive locking mode. Locks are
// kept in the process (engine/platform/sql/sql_ufs_lock_list.h); another
// process that opens the same files is not excluded.
//
// Names are UTF-8 paths of the unified tree. A file opened without a name
// (a temporary file) is created at the root of the tree as "/etilqs_"
// followed by six digits and removed when it is closed.

#include <cstdint>

struct sqlite3_vfs;

// The name the layer is registered under.
inline constexpr const char* SQL_UFS_VFS_NAME = "UFS";
// Longest path SQLite hands the layer.
constexpr int32_t SQL_UFS_MAX_PATH = 256;

// Registers the layer with SQLite, not as the default. SQLite's answer
// (SQLITE_OK on success); registering again is harmless.
int sql_ufs_pwrp();

// The layer's file-system record.
sqlite3_vfs* sql_ufs_vfs();
