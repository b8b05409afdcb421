// Checks and settings of the SQL wrapper: existence of databases, tables,
// indexes and columns, the user_version, the journal and locking modes and
// the integrity check. Values always travel as bound parameters; names that
// must be written into SQL are quoted as identifiers.

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/sql/sql.h"
#include "engine/platform/sql/sql_text.h"
#include "engine/platform/sql/sql_ufs_sqlite3.h"

namespace {

constexpr char kMemoryName[] = ":memory:";
constexpr const char* kJournalModes[] = {"delete", "truncate", "persist", "wal", "memory"};
constexpr const char* kLockingModes[] = {"normal", "exclusive"};

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        prepared_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return prepared_ == SQLITE_OK && stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int prepared_ = SQLITE_ERROR;
};

// The name as an SQL identifier: in double quotes, each double quote inside
// doubled, so that no name can end the identifier early.
std::string quote_identifier(const char* name) {
    std::string quoted = "\"";
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '"') quoted += '"';
        quoted += *p;
    }
    quoted += '"';
    return quoted;
}

// Runs a pragma and compares the text of the first column of its first row.
bool pragma_answers(sqlite3* db, const char* sql, const char* expected) {
    Statement stmt(db, sql);
    if (!stmt.ok() || sqlite3_step(stmt.get()) != SQLITE_ROW) return false;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    return text != nullptr && strcmp(text, expected) == 0;
}

int schema_object_exists(sqlite3* db, const char* type, const char* name) {
    if (name == nullptr) return 0;
    Statement stmt(db, "SELECT name FROM sqlite_master WHERE type=? AND name=?");
    if (!stmt.ok()) return 0;
    if (sqlite3_bind_text(stmt.get(), 1, type, -1, SQLITE_STATIC) != SQLITE_OK) return 0;
    if (sqlite3_bind_text(stmt.get(), 2, name, -1, SQLITE_TRANSIENT) != SQLITE_OK) return 0;
    return sqlite3_step(stmt.get()) == SQLITE_ROW ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Databases, by name in the unified file system only

int SQL_db_exists_utf8(const char* name) {
    if (name == nullptr || strcmp(name, kMemoryName) == 0) return 0;
    sqlite3_vfs* vfs = sql_ufs_vfs();
    char full_name[SQL_UFS_MAX_PATH];
    if (vfs->xFullPathname(vfs, name, vfs->mxPathname, full_name) != SQLITE_OK) return 0;
    int exists = 0;
    if (vfs->xAccess(vfs, full_name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK) return 0;
    return exists != 0 ? 1 : 0;
}

int SQL_db_exists(const char* name) {
    SqlText utf8 = sql_utf8_from_sys(name);
    if (!utf8) return 0;
    return SQL_db_exists_utf8(utf8.get());
}

int SQL_drop_db_utf8(const char* name) {
    if (name == nullptr) return 0;
    if (strcmp(name, kMemoryName) == 0) return 1;
    sqlite3_vfs* vfs = sql_ufs_vfs();
    char full_name[SQL_UFS_MAX_PATH];
    if (vfs->xFullPathname(vfs, name, vfs->mxPathname, full_name) != SQLITE_OK) return 0;
    if (vfs->xDelete(vfs, full_name, 0) != SQLITE_OK) return 0;
    return SQL_db_exists_utf8(name) ? 0 : 1;
}

int SQL_drop_db(const char* name) {
    SqlText utf8 = sql_utf8_from_sys(name);
    if (!utf8) return 0;
    return SQL_drop_db_utf8(utf8.get());
}

// ---------------------------------------------------------------------------
// Schema objects

int SQL_table_exists_utf8(SQL_dbhndl_struct* db, const char* name) {
    return schema_object_exists(db, "table", name);
}

int SQL_table_exists(SQL_dbhndl_struct* db, const char* name) {
    SqlText utf8 = sql_utf8_from_sys(name);
    return utf8 ? SQL_table_exists_utf8(db, utf8.get()) : 0;
}

int SQL_index_exists_utf8(SQL_dbhndl_struct* db, const char* name) {
    return schema_object_exists(db, "index", name);
}

int SQL_index_exists(SQL_dbhndl_struct* db, const char* name) {
    SqlText utf8 = sql_utf8_from_sys(name);
    return utf8 ? SQL_index_exists_utf8(db, utf8.get()) : 0;
}

int SQL_column_exists_utf8(SQL_dbhndl_struct* db, const char* table, const char* column) {
    if (table == nullptr || column == nullptr) return 0;
    // The column is qualified by its table: SQLite reads a lone quoted name
    // that matches no column as a string literal, which would always prepare.
    const std::string quoted_table = quote_identifier(table);
    const std::string sql =
        "SELECT " + quoted_table + "." + quote_identifier(column) + " FROM " + quoted_table;
    Statement stmt(db, sql.c_str());
    return stmt.ok() ? 1 : 0;
}

int SQL_column_exists(SQL_dbhndl_struct* db, const char* table, const char* column) {
    SqlText table_utf8 = sql_utf8_from_sys(table);
    SqlText column_utf8 = sql_utf8_from_sys(column);
    if (!table_utf8 || !column_utf8) return 0;
    return SQL_column_exists_utf8(db, table_utf8.get(), column_utf8.get());
}

// ---------------------------------------------------------------------------
// Settings

int SQL_get_user_version(SQL_dbhndl_struct* db, uint32_t* version) {
    if (version == nullptr) return 0;
    *version = 0;
    Statement stmt(db, "PRAGMA user_version;");
    if (!stmt.ok() || sqlite3_step(stmt.get()) != SQLITE_ROW) return 0;
    *version = static_cast<uint32_t>(sqlite3_column_int64(stmt.get(), 0));
    return 1;
}

int SQL_set_user_version(SQL_dbhndl_struct* db, uint32_t version) {
    // SQLite keeps the user_version as a signed 32-bit word and reads larger
    // numbers as 0: hand it the same bits as a signed number, which
    // SQL_get_user_version turns back.
    char sql[48];
    snprintf(sql, sizeof(sql), "PRAGMA user_version = %d;", static_cast<int32_t>(version));
    return SQL_exec_utf8(db, sql) == SQL_RSLT_DONE ? 1 : 0;
}

int SQL_set_journal_mode(SQL_dbhndl_struct* db, uint8_t mode) {
    if (mode >= sizeof(kJournalModes) / sizeof(kJournalModes[0])) return 0;
    char sql[48];
    snprintf(sql, sizeof(sql), "PRAGMA journal_mode = %s;", kJournalModes[mode]);
    return pragma_answers(db, sql, kJournalModes[mode]) ? 1 : 0;
}

int SQL_set_locking_mode(SQL_dbhndl_struct* db, uint8_t mode) {
    if (mode >= sizeof(kLockingModes) / sizeof(kLockingModes[0])) return 0;
    char sql[48];
    snprintf(sql, sizeof(sql), "PRAGMA locking_mode = %s;", kLockingModes[mode]);
    return pragma_answers(db, sql, kLockingModes[mode]) ? 1 : 0;
}

int SQL_integrity_check(SQL_dbhndl_struct* db) {
    return pragma_answers(db, "PRAGMA integrity_check", "ok") ? 1 : 0;
}
