/*
 * Puts SQLite connections, statements, backups and collations behind calls that mostly answer
 * SQL_RSLT codes. SQL_pwrp configures SQLite before the first open; a connection then feeds either
 * SQL_prepare, SQL_step, SQL_reset and SQL_finalize, or SQL_exec, which does the whole round for
 * one statement. The variants taking system encoding convert their text and hand it to their _utf8
 * twin. Statements must be finalized before SQL_close can succeed, and connections closed before
 * SQL_pwrdn.
 */
#include "engine/platform/sql/sql.h"

#include <sqlite3.h>

#include <cstring>

#include "engine/platform/sql/sql_text.h"
#include "engine/platform/sql/sql_ufs_sqlite3.h"

namespace {

// SQLite 3.26.0 brought the defensive mode.
constexpr int kDefensiveModeVersion = 3026000;
constexpr char kUriPrefix[] = "file:";

void drop_log_message(void*, int, const char*) {}

// The two modes default to opposite caches: read-write shares its cache unless told otherwise,
// read-only keeps a private one. Read-write wins when both bits are set. For example, flags 0x06
// give SQLITE_OPEN_READWRITE, SQLITE_OPEN_SHAREDCACHE and SQLITE_OPEN_CREATE.
int translate_open_flags(uint8_t flags) {
    int sqlite_flags = 0;
    if (flags & SQL_OPEN_READWRITE) {
        sqlite_flags |= SQLITE_OPEN_READWRITE;
        sqlite_flags |=
            (flags & SQL_OPEN_PRIVATECACHE) ? SQLITE_OPEN_PRIVATECACHE : SQLITE_OPEN_SHAREDCACHE;
    } else if (flags & SQL_OPEN_READONLY) {
        sqlite_flags |= SQLITE_OPEN_READONLY;
        sqlite_flags |=
            (flags & SQL_OPEN_SHAREDCACHE) ? SQLITE_OPEN_SHAREDCACHE : SQLITE_OPEN_PRIVATECACHE;
    }
    if (flags & SQL_OPEN_CREATE) sqlite_flags |= SQLITE_OPEN_CREATE;
    return sqlite_flags;
}

}  // namespace

uint8_t sql_rslt_from_sqlite(int sqlite_code) {
    // Extended codes carry the primary code in their low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xFF is 19, SQLITE_CONSTRAINT. Without the mask it would fall to the default.
    switch (sqlite_code & 0xFF) {
        case SQLITE_OK:
            return SQL_RSLT_OK;
        case SQLITE_BUSY:
            return SQL_RSLT_BUSY;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return SQL_RSLT_CORRUPT;
        case SQLITE_ROW:
            return SQL_RSLT_ROW;
        case SQLITE_DONE:
            return SQL_RSLT_DONE;
        case SQLITE_CONSTRAINT:
            return SQL_RSLT_CONSTRAINT;
        case SQLITE_NOMEM:
            return SQL_RSLT_NOMEM;
        // SQLITE_LOCKED also lands here, not under SQL_RSLT_BUSY, as do SQLITE_MISUSE and
        // SQLITE_RANGE.
        default:
            return SQL_RSLT_ERROR;
    }
}

// ---------------------------------------------------------------------------
// Power-up

void SQL_pwrp() {
    // Both settings are refused once SQLite runs; they hold from the first
    // power-up and after every shut-down.
    sqlite3_config(SQLITE_CONFIG_LOG, drop_log_message, nullptr);
    // Database names are paths of the unified file system only: a "file:"
    // URI could name another file layer or a host file.
    sqlite3_config(SQLITE_CONFIG_URI, 0);
    // Registering a file layer starts SQLite, so this has to follow the two settings above.
    sql_ufs_pwrp();
}

void SQL_init() {}

int SQL_init_done() { return 1; }

void SQL_pwrdn() { sqlite3_shutdown(); }

void SQL_notify_vol_invalid() {}

void SQL_notify_vol_valid() {}

int SQL_trace() { return 1; }

int SQL_lib_api_version_ok(uint32_t version) { return version == 1 || version == 2 ? 1 : 0; }

// ---------------------------------------------------------------------------
// Connections and statements

uint8_t SQL_open_utf8(const char* name, SQL_dbhndl_struct** db, uint8_t flags) {
    if (name == nullptr || (flags & SQL_OPEN_REFUSED) != 0) return SQL_RSLT_ERROR;
    if (db == nullptr) return SQL_RSLT_ERROR;
    *db = nullptr;
    // Should URI names still be on (SQLite started before SQL_pwrp), a URI
    // must not pick its own file layer.
    if (strncmp(name, kUriPrefix, sizeof(kUriPrefix) - 1) == 0) return SQL_RSLT_ERROR;

    sqlite3* connection = nullptr;
    // The file layer is named explicitly because it is not registered as SQLite's default.
    const int status =
        sqlite3_open_v2(name, &connection, translate_open_flags(flags), SQL_UFS_VFS_NAME);
    if (status != SQLITE_OK) {
        // SQLite usually hands out a connection even when the open fails. It holds the detailed
        // code, which must be read before the close frees it; the connection is null only when
        // memory ran out, and closing null does nothing.
        const int code = connection != nullptr ? sqlite3_extended_errcode(connection) : status;
        sqlite3_close(connection);
        return sql_rslt_from_sqlite(code);
    }
    *db = connection;
    // Asks the library actually running, which may be older than the header compiled against. A
    // library below 3.26.0 does not know the option, so the open then succeeds without it.
    if (sqlite3_libversion_number() >= kDefensiveModeVersion) {
        return sql_rslt_from_sqlite(
            sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr));
    }
    return SQL_RSLT_OK;
}

uint8_t SQL_open(const char* name, SQL_dbhndl_struct** db, uint8_t flags) {
    if (name == nullptr || (flags & SQL_OPEN_REFUSED) != 0) return SQL_RSLT_ERROR;
    SqlText utf8 = sql_utf8_from_sys(name);
    if (!utf8) return SQL_RSLT_ERROR;
    return SQL_open_utf8(utf8.get(), db, flags);
}

uint8_t SQL_close(SQL_dbhndl_struct** db) {
    if (db == nullptr || *db == nullptr) return SQL_RSLT_OK;
    const int status = sqlite3_close(*db);
    if (status == SQLITE_OK) *db = nullptr;
    return sql_rslt_from_sqlite(status);
}

// Rows are not handed out: a SELECT stops at its first row and answers SQL_RSLT_ROW. For the text
// "A; B" only A is prepared and run.
uint8_t SQL_exec_utf8(SQL_dbhndl_struct* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (prepared != SQLITE_OK) return sql_rslt_from_sqlite(prepared);
    // A text of only blanks or comments holds no statement to run.
    if (stmt == nullptr) return SQL_RSLT_ERROR;
    const int stepped = sqlite3_step(stmt);
    // Finalizing comes before the checks so that the statement is released on the failure paths
    // too; a statement left behind would keep SQL_close from succeeding.
    const int finalized = sqlite3_finalize(stmt);
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) return sql_rslt_from_sqlite(stepped);
    if (finalized != SQLITE_OK) return sql_rslt_from_sqlite(finalized);
    return sql_rslt_from_sqlite(stepped);
}

uint8_t SQL_exec(SQL_dbhndl_struct* db, const char* sql) {
    SqlText utf8 = sql_utf8_from_sys(sql);
    if (!utf8) return SQL_RSLT_ERROR;
    return SQL_exec_utf8(db, utf8.get());
}

// Unlike SQL_exec_utf8, a text of only blanks or comments answers SQL_RSLT_OK here and leaves
// *stmt null.
uint8_t SQL_prepare_utf8(SQL_dbhndl_struct* db, const char* sql, SQL_stmt_struct** stmt) {
    if (stmt == nullptr) return SQL_RSLT_ERROR;
    return sql_rslt_from_sqlite(sqlite3_prepare_v2(db, sql, -1, stmt, nullptr));
}

uint8_t SQL_prepare(SQL_dbhndl_struct* db, const char* sql, SQL_stmt_struct** stmt) {
    SqlText utf8 = sql_utf8_from_sys(sql);
    if (!utf8) return SQL_RSLT_ERROR;
    return SQL_prepare_utf8(db, utf8.get(), stmt);
}

uint8_t SQL_step(SQL_stmt_struct* stmt) { return sql_rslt_from_sqlite(sqlite3_step(stmt)); }

uint8_t SQL_reset(SQL_stmt_struct* stmt) {
    const int status = sqlite3_reset(stmt);
    // sqlite3_reset repeats the error of a failed last step, so the code returned here can belong
    // to that earlier step; the bindings then keep their values.
    if (status != SQLITE_OK) return sql_rslt_from_sqlite(status);
    return sql_rslt_from_sqlite(sqlite3_clear_bindings(stmt));
}

uint8_t SQL_finalize(SQL_stmt_struct** stmt) {
    if (stmt == nullptr || *stmt == nullptr) return SQL_RSLT_OK;
    // The statement is destroyed whatever the status, which again reports the last step's failure.
    const int status = sqlite3_finalize(*stmt);
    *stmt = nullptr;
    return sql_rslt_from_sqlite(status);
}

int32_t SQL_num_changed_rows(SQL_dbhndl_struct* db) { return sqlite3_changes(db); }

int64_t SQL_last_insert_row_id(SQL_dbhndl_struct* db) { return sqlite3_last_insert_rowid(db); }

int SQL_list_stmt_hndls(SQL_dbhndl_struct* db) {
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt != nullptr;
         stmt = sqlite3_next_stmt(db, stmt)) {
    }
    return 0;
}

uint8_t SQL_backup_db(SQL_dbhndl_struct* source, SQL_dbhndl_struct* destination) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    // A failed start, such as source and destination being the same connection, leaves its error
    // on the destination connection.
    if (backup == nullptr) return sql_rslt_from_sqlite(sqlite3_errcode(destination));
    // A page count of -1 copies all remaining pages in this one call.
    sqlite3_backup_step(backup, -1);
    return sql_rslt_from_sqlite(sqlite3_backup_finish(backup));
}

// SQLite does not call destroy when the registration itself fails, so the context then still
// belongs to the caller.
uint8_t SQL_create_collation_utf8(SQL_dbhndl_struct* db, const char* name, void* context,
                                  SQL_collation_compare_fn compare,
                                  SQL_collation_destroy_fn destroy) {
    return sql_rslt_from_sqlite(
        sqlite3_create_collation_v2(db, name, SQLITE_UTF8, context, compare, destroy));
}

uint8_t SQL_create_collation(SQL_dbhndl_struct* db, const char* name, void* context,
                             SQL_collation_compare_fn compare, SQL_collation_destroy_fn destroy) {
    SqlText utf8 = sql_utf8_from_sys(name);
    if (!utf8) return SQL_RSLT_ERROR;
    return SQL_create_collation_utf8(db, utf8.get(), context, compare, destroy);
}
