#pragma once
// The SQL wrapper: the procedural layer through which the engine's modules
// open and query their SQLite databases.
//
// Database names are paths of the unified file system, opened through the
// SQLite file layer "UFS" (engine/platform/sql/sql_ufs_sqlite3.h); a name is
// never tried as a host path. ":memory:" opens an in-memory database.
//
// Functions whose names end in _utf8 take and give UTF-8; the others take
// texts in the system encoding. Operations answer the result codes below;
// those documented as answering 1 or 0 answer yes (1) or no (0) instead.
// Parameter and column indexes count from 0.

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

using SQL_dbhndl_struct = sqlite3;
using SQL_stmt_struct = sqlite3_stmt;

// ---------------------------------------------------------------------------
// Result codes

constexpr uint8_t SQL_RSLT_OK = 0;
constexpr uint8_t SQL_RSLT_ERROR = 1;  // every failure not listed below
constexpr uint8_t SQL_RSLT_BUSY = 2;
constexpr uint8_t SQL_RSLT_CORRUPT = 3;  // also a file that is not a database
constexpr uint8_t SQL_RSLT_ROW = 4;      // a row is ready
constexpr uint8_t SQL_RSLT_DONE = 5;
constexpr uint8_t SQL_RSLT_CONSTRAINT = 6;
constexpr uint8_t SQL_RSLT_NOMEM = 7;

// The result code of an SQLite result code (primary or extended).
uint8_t sql_rslt_from_sqlite(int sqlite_code);

// ---------------------------------------------------------------------------
// Open flags

constexpr uint8_t SQL_OPEN_READONLY = 0x01;  // used when SQL_OPEN_READWRITE is absent
constexpr uint8_t SQL_OPEN_READWRITE = 0x02;
constexpr uint8_t SQL_OPEN_CREATE = 0x04;
constexpr uint8_t SQL_OPEN_REFUSED = 0x08;       // the open answers 1 without opening
constexpr uint8_t SQL_OPEN_PRIVATECACHE = 0x10;  // with read-write: private instead of shared cache
constexpr uint8_t SQL_OPEN_SHAREDCACHE = 0x20;   // with read-only: shared instead of private cache

// Journal modes of SQL_set_journal_mode and locking modes of
// SQL_set_locking_mode.
constexpr uint8_t SQL_JOURNAL_DELETE = 0;
constexpr uint8_t SQL_JOURNAL_TRUNCATE = 1;
constexpr uint8_t SQL_JOURNAL_PERSIST = 2;
constexpr uint8_t SQL_JOURNAL_WAL = 3;
constexpr uint8_t SQL_JOURNAL_MEMORY = 4;
constexpr uint8_t SQL_LOCKING_NORMAL = 0;
constexpr uint8_t SQL_LOCKING_EXCLUSIVE = 1;

// ---------------------------------------------------------------------------
// Power-up

// Routes SQLite's error log to a callback that drops it, turns off URI file
// names, and registers the "UFS" file layer (not as the default).
void SQL_pwrp();
void SQL_init();                // nothing
int SQL_init_done();            // 1
void SQL_pwrdn();               // shuts SQLite down; every connection must be closed
void SQL_notify_vol_invalid();  // nothing
void SQL_notify_vol_valid();    // nothing
int SQL_trace();                // nothing; 1
// 1 for the interface versions 1 and 2, else 0.
int SQL_lib_api_version_ok(uint32_t version);

// ---------------------------------------------------------------------------
// Connections and statements

// Opens the database name of the unified file system into *db. A null name
// or SQL_OPEN_REFUSED answers 1 and leaves *db alone. On failure *db is null
// and the answer is the failure's code. An opened connection is put into
// SQLite's defensive mode.
uint8_t SQL_open(const char* name, SQL_dbhndl_struct** db, uint8_t flags);
uint8_t SQL_open_utf8(const char* name, SQL_dbhndl_struct** db, uint8_t flags);

// 0 for a null connection. 2, connection left open, while statements are
// not finalized; *db becomes null only on success.
uint8_t SQL_close(SQL_dbhndl_struct** db);

// Prepares the first statement of sql (the rest is ignored), steps it once
// and finalizes it: 5 when it completed, 4 when it produced a row, or the
// code of the failing step.
uint8_t SQL_exec(SQL_dbhndl_struct* db, const char* sql);
uint8_t SQL_exec_utf8(SQL_dbhndl_struct* db, const char* sql);

// Prepares the first statement of sql into *stmt.
uint8_t SQL_prepare(SQL_dbhndl_struct* db, const char* sql, SQL_stmt_struct** stmt);
uint8_t SQL_prepare_utf8(SQL_dbhndl_struct* db, const char* sql, SQL_stmt_struct** stmt);

uint8_t SQL_step(SQL_stmt_struct* stmt);       // 4 with a row, 5 when done, or a failure
uint8_t SQL_reset(SQL_stmt_struct* stmt);      // resets and then clears the bindings
uint8_t SQL_finalize(SQL_stmt_struct** stmt);  // *stmt is null afterwards; 0 for null

int32_t SQL_num_changed_rows(SQL_dbhndl_struct* db);
int64_t SQL_last_insert_row_id(SQL_dbhndl_struct* db);
int SQL_list_stmt_hndls(SQL_dbhndl_struct* db);  // walks the statements; 0

// Copies the source's "main" database over the destination's in one step.
uint8_t SQL_backup_db(SQL_dbhndl_struct* source, SQL_dbhndl_struct* destination);

using SQL_collation_compare_fn = int (*)(void* context, int length_a, const void* a, int length_b,
                                         const void* b);
using SQL_collation_destroy_fn = void (*)(void* context);
// Registers a collation on UTF-8 texts.
uint8_t SQL_create_collation(SQL_dbhndl_struct* db, const char* name, void* context,
                             SQL_collation_compare_fn compare, SQL_collation_destroy_fn destroy);
uint8_t SQL_create_collation_utf8(SQL_dbhndl_struct* db, const char* name, void* context,
                                  SQL_collation_compare_fn compare,
                                  SQL_collation_destroy_fn destroy);

// ---------------------------------------------------------------------------
// Bindings (index from 0; texts and blobs are copied by SQLite)

uint8_t SQL_bind_null(SQL_stmt_struct* stmt, int index);
uint8_t SQL_bind_sint32(SQL_stmt_struct* stmt, int index, int32_t value);
uint8_t SQL_bind_uint32(SQL_stmt_struct* stmt, int index, uint32_t value);  // stays positive
uint8_t SQL_bind_sint64(SQL_stmt_struct* stmt, int index, int64_t value);
uint8_t SQL_bind_row_id(SQL_stmt_struct* stmt, int index, int64_t value);
uint8_t SQL_bind_uint64(SQL_stmt_struct* stmt, int index, uint64_t value);  // same bits as signed
uint8_t SQL_bind_double(SQL_stmt_struct* stmt, int index, double value);
uint8_t SQL_bind_float(SQL_stmt_struct* stmt, int index, float value);
uint8_t SQL_bind_text_utf8(SQL_stmt_struct* stmt, int index, const char* text);
uint8_t SQL_bind_text(SQL_stmt_struct* stmt, int index, const char* text);
uint8_t SQL_bind_blob(SQL_stmt_struct* stmt, int index, const void* data, int32_t length);

// ---------------------------------------------------------------------------
// Column reads (index from 0; SQLite's conversions of the stored value apply)

int32_t SQL_read_sint32(SQL_stmt_struct* stmt, int index);
uint32_t SQL_read_uint32(SQL_stmt_struct* stmt, int index);  // low 32 bits of the 64-bit value
int64_t SQL_read_sint64(SQL_stmt_struct* stmt, int index);
uint64_t SQL_read_uint64(SQL_stmt_struct* stmt, int index);
int64_t SQL_read_row_id(SQL_stmt_struct* stmt, int index);
double SQL_read_double(SQL_stmt_struct* stmt, int index);
float SQL_read_float(SQL_stmt_struct* stmt, int index);
// Valid until the statement is stepped, reset or finalized; null for 0 bytes.
const void* SQL_read_blob(SQL_stmt_struct* stmt, int index);
int32_t SQL_read_blob_len(SQL_stmt_struct* stmt, int index);
const char* SQL_read_text_utf8(SQL_stmt_struct* stmt, int index);
// A new text in the system encoding, null for NULL; freed with SQL_free_text.
char* SQL_read_text(SQL_stmt_struct* stmt, int index);
int SQL_is_null(SQL_stmt_struct* stmt, int index);
void SQL_free_text(char* text);

// ---------------------------------------------------------------------------
// Checks and settings (answers 1 or 0)

// Whether the database file exists in the unified file system; 0 for
// ":memory:".
int SQL_db_exists(const char* name);
int SQL_db_exists_utf8(const char* name);
// Deletes the database file from the unified file system; 1 for ":memory:",
// else 1 when the deletion succeeded and the file no longer exists.
int SQL_drop_db(const char* name);
int SQL_drop_db_utf8(const char* name);

int SQL_table_exists(SQL_dbhndl_struct* db, const char* name);
int SQL_table_exists_utf8(SQL_dbhndl_struct* db, const char* name);
int SQL_index_exists(SQL_dbhndl_struct* db, const char* name);
int SQL_index_exists_utf8(SQL_dbhndl_struct* db, const char* name);
// 1 when a query selecting the column from the table prepares.
int SQL_column_exists(SQL_dbhndl_struct* db, const char* table, const char* column);
int SQL_column_exists_utf8(SQL_dbhndl_struct* db, const char* table, const char* column);

int SQL_get_user_version(SQL_dbhndl_struct* db, uint32_t* version);
int SQL_set_user_version(SQL_dbhndl_struct* db, uint32_t version);
// 1 when SQLite reports the mode it was asked for.
int SQL_set_journal_mode(SQL_dbhndl_struct* db, uint8_t mode);
int SQL_set_locking_mode(SQL_dbhndl_struct* db, uint8_t mode);
int SQL_integrity_check(SQL_dbhndl_struct* db);  // 1 when the first row is "ok"

// ---------------------------------------------------------------------------
// Versioned open

struct SQL_user_version_db_init_type {
    const char* path;     // database name, system encoding
    uint32_t version;     // the user_version the caller expects
    uint8_t check_first;  // 1: integrity check of an existing database first
    uint8_t exclusive;    // 1: exclusive locking mode and the "wal" journal
    void* user_data;      // handed to every callback
    // Creates the schema of a new database; true on success. Required.
    bool (*create)(SQL_dbhndl_struct** db, void* user_data);
    // Brings an older database up to expected, user_version included; 1 on
    // success.
    uint8_t (*upgrade)(SQL_dbhndl_struct** db, uint32_t stored, uint32_t expected, void* user_data);
    // The same for a database newer than expected; may be null.
    uint8_t (*downgrade)(SQL_dbhndl_struct** db, uint32_t stored, uint32_t expected,
                         void* user_data);
    // Called when the integrity check fails; true asks for another attempt
    // after it repaired or removed the file. May be null.
    bool (*corrupt)(const char* path, void* user_data);
};

// How many times a failed integrity check is handed to the corrupt callback
// before the open gives up, so that a callback that answers true without
// repairing cannot hold the open forever.
constexpr int SQL_MAX_CORRUPT_RETRIES = 4;

// Opens, creates, checks or upgrades the database as its user_version asks;
// 1 when *db is open at the expected version. When the answer is 0, *db may
// still be open and the caller closes it. A database newer than expected
// without a downgrade callback is refused: the answer is 0, *db is closed and
// null, and the file is left as it is.
int SQL_user_version_db_init(const SQL_user_version_db_init_type* init, SQL_dbhndl_struct** db);
