// The SQL wrapper: opening through the unified file system, statements,
// bindings, column reads, checks and settings.

#include "engine/platform/sql/sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform/sql/tests/sql_test_support.h"

namespace {

// Runs the SQL wrapper against real SQLite databases kept in a unified file system over temporary
// host folders. Tests that need a main database open it into db_, check result codes and stored
// data through the wrapper, and turn to raw SQLite, the unified file system or the host folder
// where the wrapper cannot show the effect itself. Extra connections live in local handles, which
// the tests close themselves. TearDown closes db_ before the base fixture powers the SQL layer
// down, so a statement left unfinalized on db_ shows up there as a failed close.
class SqlTest : public sql_test::SqlFixture {
protected:
    void TearDown() override {
        // Closing a null handle answers OK, so this also holds for tests that never opened db_ or
        // closed it already. It has to come before the base TearDown, which powers SQL and then
        // the file system down under the connection.
        EXPECT_EQ(SQL_close(&db_), SQL_RSLT_OK);
        SqlFixture::TearDown();
    }

    // ASSERT_EQ returns only from this helper, not from the calling test. After a failed open the
    // test would carry on with a null db_, so a test that uses the handle directly checks it
    // first.
    void open_test_db() {
        ASSERT_EQ(SQL_open_utf8("/data/test.db", &db_, SQL_OPEN_READWRITE | SQL_OPEN_CREATE),
                  SQL_RSLT_OK);
    }

    SQL_dbhndl_struct* db_ = nullptr;
};

// An extended SQLite code carries its primary code in the low byte, and that byte decides the
// answer: SQLITE_BUSY_SNAPSHOT is 517, 517 & 255 is 5, which is SQLITE_BUSY, so both give 2. Codes
// without a value of their own, such as SQLITE_CANTOPEN and SQLITE_MISUSE, fall back to the
// general error 1.
TEST(SqlResultCodes, FollowThePrimarySqliteCode) {
    struct Case {
        int sqlite_code;
        uint8_t expected;
    };
    const Case cases[] = {
        {SQLITE_OK, 0},         {SQLITE_ERROR, 1},
        {SQLITE_BUSY, 2},       {SQLITE_BUSY_SNAPSHOT, 2},
        {SQLITE_CORRUPT, 3},    {SQLITE_NOTADB, 3},
        {SQLITE_ROW, 4},        {SQLITE_DONE, 5},
        {SQLITE_CONSTRAINT, 6}, {SQLITE_CONSTRAINT_UNIQUE, 6},
        {SQLITE_NOMEM, 7},      {SQLITE_CANTOPEN, 1},
        {SQLITE_IOERR_READ, 1}, {SQLITE_MISUSE, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sql_rslt_from_sqlite(c.sqlite_code), c.expected) << c.sqlite_code;
}

TEST(SqlPowerUp, FixedAnswers) {
    EXPECT_EQ(SQL_init_done(), 1);
    EXPECT_EQ(SQL_trace(), 1);
    // The values 0 and 3 sit directly on either side of the accepted range 1 to 2.
    for (uint32_t version : {0u, 3u, 4u, 100u})
        EXPECT_EQ(SQL_lib_api_version_ok(version), 0) << version;
    for (uint32_t version : {1u, 2u}) EXPECT_EQ(SQL_lib_api_version_ok(version), 1) << version;
}

// ---------------------------------------------------------------------------
// Opening

TEST_F(SqlTest, Open_RefusedFlagOrNullNameLeavesTheHandle) {
    // This address is only compared, never dereferenced. A recognisable non-null value is needed
    // because other failed opens set the handle to null, and starting from null could not tell
    // "left alone" from "cleared".
    auto* marker = reinterpret_cast<SQL_dbhndl_struct*>(0x1234);
    SQL_dbhndl_struct* db = marker;
    // The refusing flag wins although the remaining flags would be enough to create the file. The
    // existence check at the end shows that the refusal comes before anything is created.
    EXPECT_EQ(
        SQL_open_utf8("/data/x.db", &db, SQL_OPEN_REFUSED | SQL_OPEN_READWRITE | SQL_OPEN_CREATE),
        1);
    EXPECT_EQ(db, marker);
    EXPECT_EQ(SQL_open_utf8(nullptr, &db, SQL_OPEN_READWRITE), 1);
    EXPECT_EQ(SQL_open(nullptr, &db, SQL_OPEN_READWRITE), 1);
    EXPECT_EQ(db, marker);
    EXPECT_EQ(UFS_file_exists("/data/x.db"), 0);
}

TEST_F(SqlTest, Open_CreatesInsideTheUnifiedFileSystem) {
    open_test_db();
    ASSERT_NE(db_, nullptr);
    exec_ok(db_, "CREATE TABLE t(a)");
    EXPECT_EQ(UFS_file_exists("/data/test.db"), 1);
    // The unified name /data/test.db is backed by the host file data/test.db below data_dir(), a
    // mapping the drop and existence tests further down rely on as well.
    EXPECT_TRUE(std::filesystem::exists(data_dir() / "data" / "test.db"));
}

TEST_F(SqlTest, Open_NeverUsesTheNameAsAHostPath) {
    // A host folder that exists, under a name the unified tree does not have.
    const std::filesystem::path host_dir = data_dir() / "host_only";
    // With the folder present on the host, an open that took the text as a host path would succeed
    // and create x.db. The error and the absent file together show that the name was looked up
    // only in the unified tree.
    std::filesystem::create_directories(host_dir);
    const std::string host_name = (host_dir / "x.db").string();
    // In the unified tree that text names nothing that exists.
    SQL_dbhndl_struct* db = nullptr;
    EXPECT_NE(SQL_open_utf8(host_name.c_str(), &db, SQL_OPEN_READWRITE | SQL_OPEN_CREATE),
              SQL_RSLT_OK);
    EXPECT_EQ(db, nullptr);
    EXPECT_FALSE(std::filesystem::exists(host_dir / "x.db"));
}

TEST_F(SqlTest, Open_RefusesUriNamesAndRelativeNames) {
    // With URI handling on, the first name would open /data/u.db, and the second would even pick
    // another SQLite file layer through its vfs parameter. The unified file system wants names
    // that start with a slash, so all three non-empty names fail.
    const char* names[] = {"file:/data/u.db", "file:/data/u.db?vfs=unix", "relative.db", ""};
    for (const char* name : names) {
        SQL_dbhndl_struct* db = nullptr;
        const uint8_t result = SQL_open_utf8(name, &db, SQL_OPEN_READWRITE | SQL_OPEN_CREATE);
        if (name[0] == '\0') {
            // SQLite's private temporary database: no file by that name.
            EXPECT_EQ(result, SQL_RSLT_OK);
            // The handle is local to the loop, so TearDown would not close it.
            SQL_close(&db);
            continue;
        }
        EXPECT_NE(result, SQL_RSLT_OK) << name;
        EXPECT_EQ(db, nullptr) << name;
    }
    // This file would exist if either URI name had been parsed instead of being taken as plain
    // text.
    EXPECT_EQ(UFS_file_exists("/data/u.db"), 0);
}

TEST_F(SqlTest, Open_MissingWithoutCreateFailsWithANullHandle) {
    SQL_dbhndl_struct* db = nullptr;
    // A failed open of a missing file sets the handle to null, unlike the refused flag and the
    // null name above, which leave it as it was. Callers can therefore test the handle after this
    // kind of error.
    EXPECT_EQ(SQL_open_utf8("/data/none.db", &db, SQL_OPEN_READWRITE), SQL_RSLT_ERROR);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(SQL_open_utf8("/data/none.db", &db, SQL_OPEN_READONLY), SQL_RSLT_ERROR);
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(SQL_open_utf8("/data/none.db", &db, 0), SQL_RSLT_ERROR);  // no access flag at all
    EXPECT_EQ(db, nullptr);
}

TEST_F(SqlTest, Open_SwitchesToDefensiveMode) {
    open_test_db();
    int defensive = -1;
    // Passing -1 as the new value makes SQLite leave the setting alone and only report its current
    // state through the last argument. Starting defensive at -1 keeps an unwritten result from
    // looking like an answer.
    ASSERT_EQ(sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive), SQLITE_OK);
    EXPECT_EQ(defensive, 1);
}

TEST_F(SqlTest, Open_ReadOnlyRefusesWrites) {
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a)");
    // Closing sets db_ back to null and leaves the table in the file, so the next open can reuse
    // the same variable for a read-only connection to existing data.
    ASSERT_EQ(SQL_close(&db_), SQL_RSLT_OK);
    ASSERT_EQ(SQL_open("/data/test.db", &db_, SQL_OPEN_READONLY), SQL_RSLT_OK);
    // The statement itself is valid and fails only because the connection may not write. The
    // wrapper has no separate result for that, so it arrives as the general error.
    EXPECT_EQ(SQL_exec(db_, "INSERT INTO t VALUES (1)"), SQL_RSLT_ERROR);
}

// ---------------------------------------------------------------------------
// Statements

TEST_F(SqlTest, Exec_AnswersStepCodeAndRunsOnlyTheFirstStatement) {
    open_test_db();
    EXPECT_EQ(SQL_exec_utf8(db_, "CREATE TABLE t(a)"), SQL_RSLT_DONE);
    EXPECT_EQ(SQL_exec_utf8(db_, "INSERT INTO t VALUES (1)"), SQL_RSLT_DONE);
    EXPECT_EQ(SQL_num_changed_rows(db_), 1);
    // Exec makes a single step and answers its code, so a query that finds a row gives ROW instead
    // of DONE.
    EXPECT_EQ(SQL_exec_utf8(db_, "SELECT a FROM t"), SQL_RSLT_ROW);
    // Only the text up to the first semicolon is run. The table held one row, so the count becomes
    // 2; running both inserts would make it 3.
    EXPECT_EQ(SQL_exec_utf8(db_, "INSERT INTO t VALUES (2); INSERT INTO t VALUES (3)"),
              SQL_RSLT_DONE);
    EXPECT_EQ(query_int(db_, "SELECT count(*) FROM t"), 2);
    EXPECT_EQ(SQL_exec_utf8(db_, "SELEKT 1"), SQL_RSLT_ERROR);
    // SQLite prepares text that holds only blanks and comments without an error but yields no
    // statement. The wrapper reports that case as an error instead of success.
    EXPECT_EQ(SQL_exec_utf8(db_, "  -- nothing "), SQL_RSLT_ERROR);
    // The index can be built because the rows hold the distinct values 1 and 2. From then on a
    // second 1 breaks the uniqueness rule and gives the constraint result.
    EXPECT_EQ(SQL_exec(db_, "CREATE UNIQUE INDEX ta ON t(a)"), SQL_RSLT_DONE);
    EXPECT_EQ(SQL_exec(db_, "INSERT INTO t VALUES (1)"), SQL_RSLT_CONSTRAINT);
}

TEST_F(SqlTest, Close_WaitsForUnfinalizedStatements) {
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a)");
    SQL_stmt_struct* stmt = nullptr;
    ASSERT_EQ(SQL_prepare_utf8(db_, "SELECT a FROM t", &stmt), SQL_RSLT_OK);
    // Kept to prove that a busy close leaves the caller's handle as it was, so the connection can
    // still be used and closed later.
    SQL_dbhndl_struct* db = db_;
    EXPECT_EQ(SQL_close(&db_), SQL_RSLT_BUSY);
    EXPECT_EQ(db_, db);
    // The table is empty, so the first step already ends the query.
    EXPECT_EQ(SQL_step(stmt), SQL_RSLT_DONE);  // still usable
    // A statement is still open here and the answer is 0, so the return value must not be read as
    // the number of open statements.
    EXPECT_EQ(SQL_list_stmt_hndls(db_), 0);
    EXPECT_EQ(SQL_finalize(&stmt), SQL_RSLT_OK);
    EXPECT_EQ(stmt, nullptr);
    // The first finalize has set stmt to null, and finalizing null again is accepted. Close
    // behaves in the same way below, so cleanup code may run twice.
    EXPECT_EQ(SQL_finalize(&stmt), SQL_RSLT_OK);
    EXPECT_EQ(SQL_close(&db_), SQL_RSLT_OK);
    EXPECT_EQ(db_, nullptr);
    EXPECT_EQ(SQL_close(&db_), SQL_RSLT_OK);
}

TEST_F(SqlTest, ResetClearsBindings) {
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a)");
    SQL_stmt_struct* stmt = nullptr;
    ASSERT_EQ(SQL_prepare(db_, "INSERT INTO t VALUES (?)", &stmt), SQL_RSLT_OK);
    // Parameter positions count from 0 in the wrapper, whereas SQLite itself counts them from 1.
    // Position 0 is the single question mark.
    ASSERT_EQ(SQL_bind_sint32(stmt, 0, 7), SQL_RSLT_OK);
    EXPECT_EQ(SQL_step(stmt), SQL_RSLT_DONE);
    EXPECT_EQ(SQL_last_insert_row_id(db_), 1);
    // SQLite's own reset keeps the bound values. The wrapper clears them too, so the next step
    // inserts NULL; with the binding kept there would be two rows of 7 and none of NULL.
    EXPECT_EQ(SQL_reset(stmt), SQL_RSLT_OK);
    EXPECT_EQ(SQL_step(stmt), SQL_RSLT_DONE);
    SQL_finalize(&stmt);
    EXPECT_EQ(query_int(db_, "SELECT count(*) FROM t WHERE a IS NULL"), 1);
    EXPECT_EQ(query_int(db_, "SELECT count(*) FROM t WHERE a = 7"), 1);
}

TEST_F(SqlTest, BindAndRead_RoundTripEveryType) {
    open_test_db();
    // The columns have no declared type, so SQLite applies no conversion and each value comes back
    // in the form in which it was bound.
    exec_ok(db_, "CREATE TABLE t(i32, u32, i64, u64, d, f, txt, utxt, b, n, rid)");
    SQL_stmt_struct* stmt = nullptr;
    ASSERT_EQ(SQL_prepare_utf8(db_, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?,?)", &stmt),
              SQL_RSLT_OK);
    const unsigned char blob[] = {0, 1, 2, 0xFF};
    EXPECT_EQ(SQL_bind_sint32(stmt, 0, -5), SQL_RSLT_OK);
    // SQLite integers are signed 64-bit. The largest unsigned 32-bit value must be widened without
    // its sign bit, or it would be stored as -1; the 64-bit read of column 1 below checks this.
    EXPECT_EQ(SQL_bind_uint32(stmt, 1, 4294967295u), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_sint64(stmt, 2, -(int64_t{1} << 40)), SQL_RSLT_OK);
    // All 64 bits set cannot be stored as a positive SQLite integer. The bits go in as -1 and are
    // turned back into the unsigned value on reading.
    EXPECT_EQ(SQL_bind_uint64(stmt, 3, ~uint64_t{0}), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_double(stmt, 4, 2.5), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_float(stmt, 5, 0.25f), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_text(stmt, 6, "H\xC3\xA4user"), SQL_RSLT_OK);
    // A bound value is never parsed as SQL, so this text is stored as it stands. The last check of
    // the test confirms that the table is still there.
    EXPECT_EQ(SQL_bind_text_utf8(stmt, 7, "'); DROP TABLE t; --"), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_blob(stmt, 8, blob, sizeof(blob)), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_null(stmt, 9), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_row_id(stmt, 10, 99), SQL_RSLT_OK);
    // There are 11 parameters, numbered 0 to 10, so 11 is the first position past the end.
    EXPECT_EQ(SQL_bind_sint32(stmt, 11, 1), SQL_RSLT_ERROR);  // no such parameter
    ASSERT_EQ(SQL_step(stmt), SQL_RSLT_DONE);
    SQL_finalize(&stmt);

    ASSERT_EQ(SQL_prepare_utf8(db_, "SELECT * FROM t", &stmt), SQL_RSLT_OK);
    ASSERT_EQ(SQL_step(stmt), SQL_RSLT_ROW);
    EXPECT_EQ(SQL_read_sint32(stmt, 0), -5);
    EXPECT_EQ(SQL_read_uint32(stmt, 1), 4294967295u);
    EXPECT_EQ(SQL_read_sint64(stmt, 1), 4294967295);  // stored positive
    EXPECT_EQ(SQL_read_sint64(stmt, 2), -(int64_t{1} << 40));
    EXPECT_EQ(SQL_read_uint64(stmt, 3), ~uint64_t{0});
    EXPECT_DOUBLE_EQ(SQL_read_double(stmt, 4), 2.5);
    EXPECT_FLOAT_EQ(SQL_read_float(stmt, 5), 0.25f);
    // SQL_read_text hands the caller a text that must be given back through SQL_free_text. The
    // result of SQL_read_text_utf8 below is used in place and not freed.
    char* text = SQL_read_text(stmt, 6);
    EXPECT_STREQ(text, "H\xC3\xA4user");
    SQL_free_text(text);
    EXPECT_STREQ(SQL_read_text_utf8(stmt, 7), "'); DROP TABLE t; --");
    ASSERT_EQ(SQL_read_blob_len(stmt, 8), 4);
    EXPECT_EQ(memcmp(SQL_read_blob(stmt, 8), blob, sizeof(blob)), 0);
    EXPECT_EQ(SQL_is_null(stmt, 9), 1);
    EXPECT_EQ(SQL_is_null(stmt, 8), 0);
    // A NULL column reads as a null text pointer but as plain 0 for an integer, so only
    // SQL_is_null can tell a stored 0 from NULL.
    EXPECT_EQ(SQL_read_text(stmt, 9), nullptr);
    EXPECT_EQ(SQL_read_sint32(stmt, 9), 0);
    EXPECT_EQ(SQL_read_row_id(stmt, 10), 99);
    SQL_finalize(&stmt);
    EXPECT_EQ(SQL_table_exists(db_, "t"), 1);
}

TEST_F(SqlTest, ReadUint32_KeepsTheLow32Bits) {
    open_test_db();
    EXPECT_EQ(query_int(db_, "SELECT 4294967296"), 4294967296);
    SQL_stmt_struct* stmt = nullptr;
    // The two values are 2^32 and 2^32 + 1. Cutting off everything above bit 31 leaves 0 and 1; a
    // read that clamped to the range would give 4294967295 for both.
    ASSERT_EQ(SQL_prepare_utf8(db_, "SELECT 4294967296, 4294967297", &stmt), SQL_RSLT_OK);
    ASSERT_EQ(SQL_step(stmt), SQL_RSLT_ROW);
    EXPECT_EQ(SQL_read_uint32(stmt, 0), 0u);
    EXPECT_EQ(SQL_read_uint32(stmt, 1), 1u);
    SQL_finalize(&stmt);
}

TEST_F(SqlTest, ReadBlob_EmptyBlobIsNull) {
    open_test_db();
    SQL_stmt_struct* stmt = nullptr;
    ASSERT_EQ(SQL_prepare_utf8(db_, "SELECT x'', ''", &stmt), SQL_RSLT_OK);
    ASSERT_EQ(SQL_step(stmt), SQL_RSLT_ROW);
    // SQLite returns a null pointer for a blob of length zero, so a null pointer from
    // SQL_read_blob does not mean that the column is NULL. Empty text differs: it comes back as a
    // real string that still has to be freed.
    EXPECT_EQ(SQL_read_blob(stmt, 0), nullptr);
    EXPECT_EQ(SQL_read_blob_len(stmt, 0), 0);
    char* empty = SQL_read_text(stmt, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    SQL_free_text(empty);
    SQL_finalize(&stmt);
}

TEST_F(SqlTest, BackupCopiesTheWholeDatabase) {
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a)");
    exec_ok(db_, "INSERT INTO t VALUES (5)");
    SQL_dbhndl_struct* copy = nullptr;
    ASSERT_EQ(SQL_open_utf8(":memory:", &copy, SQL_OPEN_READWRITE | SQL_OPEN_CREATE), SQL_RSLT_OK);
    // The source comes first and the destination second. The copy is then queried on its own
    // connection, so the value 5 can only have come through the backup.
    EXPECT_EQ(SQL_backup_db(db_, copy), SQL_RSLT_OK);
    EXPECT_EQ(query_int(copy, "SELECT a FROM t"), 5);
    // A connection cannot be backed up onto itself.
    EXPECT_EQ(SQL_backup_db(copy, copy), SQL_RSLT_ERROR);
    SQL_close(&copy);
}

// Sorts in descending byte order. SQLite passes lengths because the texts need not end in a zero
// byte, so only the common part is compared. On a tie the longer text comes first: for "ab"
// against "a" the result is 1 - 2 = -1.
int reverse_compare(void*, int length_a, const void* a, int length_b, const void* b) {
    const int common = length_a < length_b ? length_a : length_b;
    const int order = memcmp(a, b, static_cast<size_t>(common));
    if (order != 0) return -order;
    return length_b - length_a;
}

int destroyed = 0;
void count_destroy(void*) { ++destroyed; }

TEST_F(SqlTest, Collation_OrdersByTheGivenCompare) {
    open_test_db();
    // The counter is shared by the whole test program, so it is set to zero before the callback is
    // registered.
    destroyed = 0;
    ASSERT_EQ(SQL_create_collation(db_, "reverse", nullptr, reverse_compare, count_destroy),
              SQL_RSLT_OK);
    exec_ok(db_, "CREATE TABLE t(a TEXT)");
    exec_ok(db_, "INSERT INTO t VALUES ('a')");
    exec_ok(db_, "INSERT INTO t VALUES ('c')");
    exec_ok(db_, "INSERT INTO t VALUES ('b')");
    SQL_stmt_struct* stmt = nullptr;
    ASSERT_EQ(SQL_prepare_utf8(db_, "SELECT a FROM t ORDER BY a COLLATE reverse", &stmt),
              SQL_RSLT_OK);
    // Each text is appended before the next step, because stepping makes the pointer from the
    // previous row invalid.
    std::string order;
    while (SQL_step(stmt) == SQL_RSLT_ROW) order += SQL_read_text_utf8(stmt, 0);
    SQL_finalize(&stmt);
    EXPECT_EQ(order, "cba");
    // SQLite calls the destroy callback when the connection goes away, so the count of 1 can be
    // checked only after the close.
    ASSERT_EQ(SQL_close(&db_), SQL_RSLT_OK);
    EXPECT_EQ(destroyed, 1);
}

// ---------------------------------------------------------------------------
// Checks and settings

TEST_F(SqlTest, DbExists_AsksOnlyTheUnifiedFileSystem) {
    // An in-memory name and a null name stand for no file, so the answer is 0 without an error.
    EXPECT_EQ(SQL_db_exists(":memory:"), 0);
    EXPECT_EQ(SQL_db_exists(nullptr), 0);
    EXPECT_EQ(SQL_db_exists("/data/test.db"), 0);
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a)");
    EXPECT_EQ(SQL_db_exists("/data/test.db"), 1);
    EXPECT_EQ(SQL_db_exists_utf8("/data/test.db"), 1);
    // A host file that is not inside the unified tree.
    const std::string host_name = (data_dir() / "data" / "test.db").string();
    // The same file is visible on the host under this path and in the unified tree under
    // /data/test.db. Only the second name counts for SQL_db_exists.
    EXPECT_TRUE(std::filesystem::exists(host_name));
    EXPECT_EQ(SQL_db_exists(host_name.c_str()), 0);
}

TEST_F(SqlTest, DropDb_RemovesOnlyTheUnifiedFile) {
    // Success means that no such database file is left, not that one was deleted, so the in-memory
    // name and a missing file both answer 1.
    EXPECT_EQ(SQL_drop_db(":memory:"), 1);
    EXPECT_EQ(SQL_drop_db("/data/none.db"), 1);  // already gone
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a)");
    ASSERT_EQ(SQL_close(&db_), SQL_RSLT_OK);

    // A host file under the same name as a unified path must survive.
    const std::filesystem::path host_file = std::filesystem::path(data_dir()) / "data" / "test.db";
    // This is the very file behind /data/test.db. Dropping it by its host name must leave it
    // alone, while the later drop by its unified name removes it, which the last check sees on the
    // host.
    const std::string host_name = host_file.string();
    EXPECT_EQ(SQL_drop_db(host_name.c_str()), 1);  // nothing of that name in the unified tree
    EXPECT_TRUE(std::filesystem::exists(host_file));

    EXPECT_EQ(SQL_drop_db_utf8("/data/test.db"), 1);
    EXPECT_EQ(SQL_db_exists("/data/test.db"), 0);
    EXPECT_FALSE(std::filesystem::exists(host_file));
}

TEST_F(SqlTest, DropDb_ReportsAFailedDeletion) {
    // A folder with something in it cannot be deleted like a file. That gives a name that exists
    // but resists deletion, the one case here in which drop answers 0.
    ASSERT_EQ(UFS_mkpath("/data/dir.db/inner"), 0);
    EXPECT_EQ(SQL_drop_db("/data/dir.db"), 0);
    EXPECT_EQ(UFS_file_exists("/data/dir.db"), 1);
}

TEST_F(SqlTest, SchemaChecks_FindTablesIndexesAndColumns) {
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a, b)");
    exec_ok(db_, "CREATE INDEX ta ON t(a)");
    // Inside a quoted SQL name a double quote is written twice, so this makes the table we"ird
    // with the columns co"l and x y.
    exec_ok(db_, "CREATE TABLE \"we\"\"ird\"(\"co\"\"l\", \"x y\")");
    struct Case {
        const char* table;
        const char* column;
        int expected;
    };
    // SQLite may read an unknown name in double quotes as a string, so a probe that merely
    // selected "c" would succeed for a column that does not exist. The rowid row goes the other
    // way: the column is never declared, yet an ordinary table has it.
    const Case columns[] = {
        {"t", "a", 1},
        {"t", "b", 1},
        {"t", "c", 0},  // not read as the string 'c'
        {"t", "", 0},
        {"none", "a", 0},
        {"we\"ird", "co\"l", 1},
        {"we\"ird", "x y", 1},
        // Names that would break out of a badly quoted identifier.
        {"t", "a\" FROM t; --", 0},
        {"t\" --", "a", 0},
        {"t", "rowid", 1},
    };
    for (const Case& c : columns) {
        EXPECT_EQ(SQL_column_exists(db_, c.table, c.column), c.expected)
            << c.table << "." << c.column;
        EXPECT_EQ(SQL_column_exists_utf8(db_, c.table, c.column), c.expected)
            << c.table << "." << c.column;
    }
    EXPECT_EQ(SQL_column_exists(db_, nullptr, "a"), 0);
    EXPECT_EQ(SQL_table_exists(db_, "t"), 1);
    EXPECT_EQ(SQL_table_exists_utf8(db_, "we\"ird"), 1);
    // Tables and indexes share one catalogue in SQLite, so each check must also look at the kind:
    // ta is an index and t is a table, and neither may answer for the other.
    EXPECT_EQ(SQL_table_exists(db_, "ta"), 0);
    EXPECT_EQ(SQL_table_exists(db_, "t' OR '1'='1"), 0);
    EXPECT_EQ(SQL_index_exists(db_, "ta"), 1);
    EXPECT_EQ(SQL_index_exists_utf8(db_, "t"), 0);
    EXPECT_EQ(SQL_table_exists(db_, nullptr), 0);
}

TEST_F(SqlTest, UserVersion_SetAndGet) {
    open_test_db();
    // Starts at a value other than 0, so that reading 0 from a new database proves the output was
    // written.
    uint32_t version = 99;
    EXPECT_EQ(SQL_get_user_version(db_, &version), 1);
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(SQL_set_user_version(db_, 80), 1);
    EXPECT_EQ(SQL_get_user_version(db_, &version), 1);
    EXPECT_EQ(version, 80u);
    // SQLite keeps a signed 32-bit word: the bits go through unchanged.
    EXPECT_EQ(SQL_set_user_version(db_, 4000000000u), 1);
    EXPECT_EQ(SQL_get_user_version(db_, &version), 1);
    EXPECT_EQ(version, 4000000000u);
    EXPECT_EQ(SQL_get_user_version(db_, nullptr), 0);
}

TEST_F(SqlTest, JournalAndLockingModes_AnswerWhatSqliteKept) {
    open_test_db();
    struct Case {
        uint8_t mode;
        int expected;
    };
    // The answer is 1 only if the requested mode took effect. The values 5 and 255 name no mode
    // and are turned down.
    const Case journal[] = {{SQL_JOURNAL_DELETE, 1},
                            {SQL_JOURNAL_TRUNCATE, 1},
                            {SQL_JOURNAL_PERSIST, 1},
                            {SQL_JOURNAL_MEMORY, 1},
                            {5, 0},
                            {255, 0}};
    for (const Case& c : journal)
        EXPECT_EQ(SQL_set_journal_mode(db_, c.mode), c.expected) << int(c.mode);
    // Without shared memory the file layer refuses "wal" in the normal
    // locking mode; SQLite keeps the mode it had.
    EXPECT_EQ(SQL_set_journal_mode(db_, SQL_JOURNAL_WAL), 0);
    EXPECT_EQ(SQL_set_locking_mode(db_, 2), 0);
    // This has to come before the second WAL request. In exclusive locking mode SQLite keeps the
    // WAL index in its own memory and needs no shared memory, so the request refused above now
    // succeeds.
    EXPECT_EQ(SQL_set_locking_mode(db_, SQL_LOCKING_EXCLUSIVE), 1);
    EXPECT_EQ(SQL_set_journal_mode(db_, SQL_JOURNAL_WAL), 1);
    EXPECT_EQ(SQL_set_locking_mode(db_, SQL_LOCKING_NORMAL), 1);

    SQL_dbhndl_struct* memory = nullptr;
    ASSERT_EQ(SQL_open_utf8(":memory:", &memory, SQL_OPEN_READWRITE | SQL_OPEN_CREATE),
              SQL_RSLT_OK);
    // An in-memory database has no file for a write-ahead log, so SQLite keeps its memory journal
    // and the request counts as not fulfilled.
    EXPECT_EQ(SQL_set_journal_mode(memory, SQL_JOURNAL_WAL), 0);
    EXPECT_EQ(SQL_set_journal_mode(memory, SQL_JOURNAL_MEMORY), 1);
    SQL_close(&memory);
}

TEST_F(SqlTest, IntegrityCheck_OkForASoundDatabase) {
    open_test_db();
    exec_ok(db_, "CREATE TABLE t(a)");
    EXPECT_EQ(SQL_integrity_check(db_), 1);
}

TEST_F(SqlTest, IntegrityCheck_FailsForAFileThatIsNotADatabase) {
    ASSERT_EQ(write_file("/data/junk.db", std::string(4096, 'j')), 0);
    // The open succeeds because SQLite reads the file header only when the database is first used.
    // The damage therefore shows up in the check and the query, where SQLite's "not a database"
    // code becomes the corrupt result.
    ASSERT_EQ(SQL_open("/data/junk.db", &db_, SQL_OPEN_READWRITE), SQL_RSLT_OK);
    EXPECT_EQ(SQL_integrity_check(db_), 0);
    EXPECT_EQ(SQL_exec(db_, "SELECT * FROM sqlite_master"), SQL_RSLT_CORRUPT);
}

TEST_F(SqlTest, BindText_NullTextBindsNull) {
    open_test_db();
    SQL_stmt_struct* stmt = nullptr;
    ASSERT_EQ(SQL_prepare(db_, "SELECT ?", &stmt), SQL_RSLT_OK);
    EXPECT_EQ(SQL_bind_text(stmt, 0, nullptr), SQL_RSLT_OK);
    // Selecting the parameter itself returns the bound value unchanged, so no table is needed to
    // see that it is NULL.
    ASSERT_EQ(SQL_step(stmt), SQL_RSLT_ROW);
    EXPECT_EQ(SQL_is_null(stmt, 0), 1);
    SQL_finalize(&stmt);
}

}  // namespace
