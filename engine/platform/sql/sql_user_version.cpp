// The versioned open of the SQL wrapper: a database is created, checked,
// upgraded or downgraded according to its user_version.

#include <cstring>

#include "engine/platform/sql/sql.h"

namespace {

constexpr char kMemoryName[] = ":memory:";

// Integrity check of an existing database before it is used; a failing
// check goes to the corrupt callback, which may repair or remove the file and
// ask for another attempt, a bounded number of times.
bool passes_check_first(const SQL_user_version_db_init_type* init) {
    int attempts = 0;
    while (SQL_db_exists(init->path)) {
        SQL_dbhndl_struct* check_db = nullptr;
        if (SQL_open(init->path, &check_db, SQL_OPEN_READWRITE) != SQL_RSLT_OK) return false;
        if (init->exclusive && !SQL_set_locking_mode(check_db, SQL_LOCKING_EXCLUSIVE)) {
            SQL_close(&check_db);
            return false;
        }
        const int intact = SQL_integrity_check(check_db);
        SQL_close(&check_db);
        if (intact) return true;
        if (init->corrupt == nullptr || !init->corrupt(init->path, init->user_data)) return false;
        if (++attempts >= SQL_MAX_CORRUPT_RETRIES) return false;
    }
    return true;
}

// The locking mode comes first: without shared memory the file layer reads a
// database in the "wal" journal only in the exclusive locking mode.
bool set_locking_mode(const SQL_user_version_db_init_type* init, SQL_dbhndl_struct* db) {
    return !init->exclusive || SQL_set_locking_mode(db, SQL_LOCKING_EXCLUSIVE) == 1;
}

bool set_journal_mode(const SQL_user_version_db_init_type* init, SQL_dbhndl_struct* db) {
    uint8_t journal = SQL_JOURNAL_PERSIST;
    if (init->exclusive)
        journal = strcmp(init->path, kMemoryName) == 0 ? SQL_JOURNAL_MEMORY : SQL_JOURNAL_WAL;
    return SQL_set_journal_mode(db, journal) == 1;
}

bool create_schema(const SQL_user_version_db_init_type* init, SQL_dbhndl_struct** db) {
    if (SQL_exec(*db, "BEGIN EXCLUSIVE TRANSACTION") != SQL_RSLT_DONE) return false;
    if (init->create(db, init->user_data) && SQL_set_user_version(*db, init->version) &&
        SQL_exec(*db, "COMMIT TRANSACTION") == SQL_RSLT_DONE) {
        return true;
    }
    SQL_exec(*db, "ROLLBACK TRANSACTION");
    return false;
}

}  // namespace

int SQL_user_version_db_init(const SQL_user_version_db_init_type* init, SQL_dbhndl_struct** db) {
    if (init == nullptr || init->path == nullptr || init->create == nullptr || db == nullptr)
        return 0;
    if (init->check_first && !passes_check_first(init)) return 0;

    if (SQL_open(init->path, db, SQL_OPEN_READWRITE | SQL_OPEN_CREATE) != SQL_RSLT_OK) return 0;
    if (!set_locking_mode(init, *db)) return 0;

    // The version is read before the journal mode is set, because switching
    // the journal rewrites the file's header and a database that is refused
    // must stay exactly as it is.
    uint32_t stored = 0;
    if (!SQL_get_user_version(*db, &stored)) return 0;
    if (stored > init->version && init->downgrade == nullptr) {
        // Written by a newer release: refuse it rather than throw the user's
        // data away, and keep nobody working on it.
        SQL_close(db);
        return 0;
    }
    if (!set_journal_mode(init, *db)) return 0;

    if (stored == 0) {
        if (!create_schema(init, db)) return 0;
    } else if (stored < init->version) {
        if (init->upgrade == nullptr) return 0;
        // The upgrade sets the user_version itself; the check below holds it
        // to that.
        const uint8_t upgraded = init->upgrade(db, stored, init->version, init->user_data);
        if (upgraded != 1) return upgraded;
    } else if (stored > init->version) {
        const uint8_t downgraded = init->downgrade(db, stored, init->version, init->user_data);
        if (downgraded != 1) return downgraded;
        const int intact = SQL_integrity_check(*db);
        if (intact != 1) return intact;
    }

    uint32_t current = 0;
    if (!SQL_get_user_version(*db, &current)) return 0;
    return current == init->version ? 1 : 0;
}
