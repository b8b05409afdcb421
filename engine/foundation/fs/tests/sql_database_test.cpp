/*
 * Runs the SQLite-backed database wrapper and its statements against a real file on disk. Every
 * test starts from a fresh temporary folder and a database object that is not yet open. A typical
 * test opens it, creates the sample table, prepares a statement, binds values, steps it and reads
 * columns, checking codes on the way. Statements work on the connection of the database that
 * created them, so opening comes before preparing, and statements must be gone before a Close that
 * should succeed.
 */
#include "engine/foundation/fs/sql_database_sqlite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace Orvane {
namespace {

class SqlDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing X characters in place, so this has to be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/sql_database_test_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/archive.db";
        // Left unopened on purpose, so that tests can look at the state before Open and choose
        // their own path.
        m_db = SQLiteImplFactory::Create();
    }
    void TearDown() override {
        // The database goes first so that its connection is finished with before the files under
        // it are removed. rmdir takes only an empty folder, hence the files before the folder.
        m_db.reset();
        // Besides the database file, SQLite may leave a journal, a write-ahead log and its
        // shared-memory file. Removing one that does not exist merely fails, and that result is
        // ignored.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            std::remove((m_path + suffix).c_str());
        ::rmdir(m_folder.c_str());
    }

    void OpenWithTable() {
        ASSERT_TRUE(m_db->Open(m_path.c_str()));
        // UNIQUE on name gives the failing-step test its constraint, and the differently typed
        // columns give the getter test its mismatches.
        ASSERT_TRUE(m_db->Execute(
            "CREATE TABLE item(id INTEGER PRIMARY KEY, name TEXT UNIQUE, size INTEGER, "
            "data BLOB, ratio REAL)"));
    }
    // count(*) yields one row even when no table matches, so the step succeeds either way and the
    // answer is in the column. The statement dies on return and does not keep a later Close busy.
    bool TableExists(const char* name) {
        auto stmt = m_db->CreateStmt();
        EXPECT_EQ(
            stmt->Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1"),
            SQLITE_OK);
        EXPECT_EQ(stmt->BindText(name, 1), SQLITE_OK);
        EXPECT_TRUE(stmt->Execute());
        int error = -1;
        return stmt->GetColumnInt(error, 0) == 1;
    }
    long long CountRows(const char* table) {
        auto stmt = m_db->CreateStmt();
        // SQL parameters can stand for values but not for table names, so the name is joined into
        // the text; callers pass fixed names.
        EXPECT_EQ(stmt->Prepare(UNI::String("SELECT count(*) FROM ") + table), SQLITE_OK);
        EXPECT_TRUE(stmt->Execute());
        int error = -1;
        return stmt->GetColumnInt(error, 0);
    }

    std::string m_folder;
    std::string m_path;
    std::unique_ptr<IRDbms> m_db;
};

TEST_F(SqlDatabaseTest, Open_CreatesMissingFileButNotMissingFolder) {
    EXPECT_TRUE(m_db->Open(m_path.c_str()));
    EXPECT_EQ(::access(m_path.c_str(), F_OK), 0);
    EXPECT_EQ(m_db->Close(), SQLITE_OK);

    // SQLite creates a missing database file but not the folder it should lie in.
    EXPECT_FALSE(m_db->Open((m_folder + "/none/archive.db").c_str()));
    // A failed open leaves no connection behind.
    EXPECT_FALSE(m_db->Execute("SELECT 1"));
    // Closing when there is no connection counts as success.
    EXPECT_EQ(m_db->Close(), SQLITE_OK);
}

TEST_F(SqlDatabaseTest, Open_RefusesPathWithZeroByte) {
    // The zero byte is followed by more text and the length is passed along. Read as a C string,
    // the path would end at archive.db and open an ordinary file.
    const std::string path = m_path + std::string(1, '\0') + "x";
    EXPECT_FALSE(m_db->Open(UNI::String(path.data(), path.size())));
}

TEST_F(SqlDatabaseTest, OpenTwiceOrNoClose_DoesNotLeakConnection) {
    ASSERT_TRUE(m_db->Open(m_path.c_str()));
    // The second Open has to deal with the connection made by the first; the CREATE TABLE then
    // shows that the object still works.
    ASSERT_TRUE(m_db->Open(m_path.c_str()));
    EXPECT_TRUE(m_db->Execute("CREATE TABLE t(x)"));
    // Destroyed in TearDown without Close: the leak checker watches.
}

TEST_F(SqlDatabaseTest, NotOpened_OperationsFailWithoutCrash) {
    EXPECT_FALSE(m_db->Execute("SELECT 1"));
    EXPECT_FALSE(m_db->CreateSchema("CREATE TABLE t(x)"));
    EXPECT_FALSE(m_db->EnableForeignKeyConstraints());
    EXPECT_EQ(m_db->BeginTransaction(), SQLITE_MISUSE);
    EXPECT_EQ(m_db->EndTransaction(), SQLITE_MISUSE);
    EXPECT_EQ(m_db->Changes(), 0);
    // A statement can be created without a connection; the error appears when it is prepared,
    // bound or stepped.
    auto stmt = m_db->CreateStmt();
    EXPECT_EQ(stmt->Prepare("SELECT 1"), SQLITE_MISUSE);
    EXPECT_TRUE(stmt->Execute().IsError());
    EXPECT_EQ(stmt->BindInteger(1, 1), SQLITE_MISUSE);
}

TEST_F(SqlDatabaseTest, Execute_RunsStatementsInOrderAndStopsAtFirstFailure) {
    OpenWithTable();
    // No transaction surrounds the three statements, so the first insert stays, the second fails
    // and the third does not run: one row. The two inserts further down bring the count to three.
    EXPECT_FALSE(
        m_db->Execute("INSERT INTO item(name) VALUES ('a'); INSERT INTO nowhere VALUES (1); "
                      "INSERT INTO item(name) VALUES ('c')"));
    EXPECT_EQ(CountRows("item"), 1);
    EXPECT_TRUE(
        m_db->Execute("INSERT INTO item(name) VALUES ('d'); INSERT INTO item(name) VALUES ('e')"));
    EXPECT_EQ(CountRows("item"), 3);
}

TEST_F(SqlDatabaseTest, StepOfInsert_IsDoneAndChangesOneRow) {
    OpenWithTable();
    auto stmt = m_db->CreateStmt();
    ASSERT_EQ(stmt->Prepare("INSERT INTO item(name, size) VALUES (?1, ?2)"), SQLITE_OK);
    ASSERT_EQ(stmt->BindText("first", 1), SQLITE_OK);
    // 5000000000 does not fit in 32 bits, so it shows that the value is bound at 64-bit width.
    ASSERT_EQ(stmt->BindInteger(5000000000LL, 2), SQLITE_OK);
    const IRDbms::StepResult result = stmt->Execute();
    // A step result converts to true only for a row. An INSERT returns none, so success has to be
    // read from IsDone.
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.IsDone());
    EXPECT_FALSE(result.IsError());
    EXPECT_EQ(m_db->Changes(), 1);
}

TEST_F(SqlDatabaseTest, FailingStep_IsReportedAsErrorNotDone) {
    OpenWithTable();
    ASSERT_TRUE(m_db->Execute("INSERT INTO item(name) VALUES ('dup')"));
    auto stmt = m_db->CreateStmt();
    ASSERT_EQ(stmt->Prepare("INSERT INTO item(name) VALUES (?1)"), SQLITE_OK);
    ASSERT_EQ(stmt->BindText("dup", 1), SQLITE_OK);
    // The duplicate name breaks the UNIQUE rule. The result is false just as for a finished
    // insert, and IsError is what tells the two apart.
    const IRDbms::StepResult result = stmt->Execute();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.IsError());
    EXPECT_EQ(result.Code(), SQLITE_CONSTRAINT);

    auto unprepared = m_db->CreateStmt();
    EXPECT_TRUE(unprepared->Execute().IsError());
}

TEST_F(SqlDatabaseTest, BoundValues_RoundTripAndAreNeverSql) {
    OpenWithTable();
    // Joined into the INSERT text this would end the literal and drop the table; as a bound value
    // it must come back unchanged.
    const char* const hostile = "x'); DROP TABLE item; --";
    {
        auto insert = m_db->CreateStmt();
        ASSERT_EQ(insert->Prepare("INSERT INTO item(name, size) VALUES (?1, ?2)"), SQLITE_OK);
        ASSERT_EQ(insert->BindText(hostile, 1), SQLITE_OK);
        ASSERT_EQ(insert->BindInteger(5000000000LL, 2), SQLITE_OK);
        ASSERT_TRUE(insert->Execute().IsDone());
        // Reset keeps the bindings' slots for new values.
        ASSERT_EQ(insert->Reset(), SQLITE_OK);
        // The length 9 counts four letters, the zero byte and four letters; without it the text
        // would stop at "zero".
        ASSERT_EQ(insert->BindText(UNI::String("zero\0byte", 9), 1), SQLITE_OK);
        ASSERT_EQ(insert->BindInteger(-1, 2), SQLITE_OK);
        ASSERT_TRUE(insert->Execute().IsDone());
    }
    EXPECT_TRUE(TableExists("item"));

    auto query = m_db->CreateStmt();
    ASSERT_EQ(query->Prepare("SELECT name, size FROM item ORDER BY id"), SQLITE_OK);
    int error = -1;
    ASSERT_TRUE(query->Execute());
    EXPECT_EQ(query->GetColumnText(error, 0), hostile);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(query->GetColumnInt(error, 1), 5000000000LL);
    EXPECT_EQ(error, 0);
    ASSERT_TRUE(query->Execute());
    const UNI::String withZero = query->GetColumnText(error, 0);
    // Both sides are built with explicit lengths, since a C string comparison would stop at the
    // zero byte and miss the rest.
    EXPECT_EQ(std::string(withZero.cString(), withZero.size()), std::string("zero\0byte", 9));
    EXPECT_EQ(query->GetColumnInt(error, 1), -1);
    EXPECT_TRUE(query->Execute().IsDone());
}

TEST_F(SqlDatabaseTest, BindText_CopiesTheText) {
    OpenWithTable();
    auto stmt = m_db->CreateStmt();
    ASSERT_EQ(stmt->Prepare("SELECT ?1"), SQLITE_OK);
    {
        // The string is destroyed before the step, so a statement that kept only its pointer would
        // read freed memory.
        UNI::String temporary("a text long enough to live on the heap");
        ASSERT_EQ(stmt->BindText(temporary, 1), SQLITE_OK);
    }
    ASSERT_TRUE(stmt->Execute());
    int error = -1;
    EXPECT_EQ(stmt->GetColumnText(error, 0), "a text long enough to live on the heap");
}

TEST_F(SqlDatabaseTest, BindIndex_OutOfRangeIsRefused) {
    OpenWithTable();
    auto stmt = m_db->CreateStmt();
    ASSERT_EQ(stmt->Prepare("SELECT ?1"), SQLITE_OK);
    // SQLite numbers parameters from 1, so with a single parameter both 0 and 2 are out of range.
    EXPECT_EQ(stmt->BindInteger(1, 0), SQLITE_RANGE);
    EXPECT_EQ(stmt->BindInteger(1, 2), SQLITE_RANGE);
    // Cut to 32 bits this index would become 1, a valid one, so the range check has to come before
    // any narrowing.
    EXPECT_EQ(stmt->BindText("x", 0x100000001UL), SQLITE_RANGE);
}

TEST_F(SqlDatabaseTest, ColumnGetters_ReportErrors) {
    OpenWithTable();
    ASSERT_TRUE(
        m_db->Execute("INSERT INTO item(name, size, data, ratio) VALUES ('n', 7, x'0102', 1.5)"));
    ASSERT_TRUE(m_db->Execute("INSERT INTO item(name) VALUES (NULL)"));
    auto stmt = m_db->CreateStmt();
    ASSERT_EQ(stmt->Prepare("SELECT name, size, data, ratio FROM item ORDER BY id"), SQLITE_OK);

    int error = -1;
    // Before the first step there is no row.
    EXPECT_EQ(stmt->GetColumnInt(error, 1), 0);
    EXPECT_EQ(error, SQLITE_MISUSE);
    ASSERT_TRUE(stmt->Execute());

    struct Case {
        bool asText;
        unsigned long index;
        int expectedError;
    };
    // Columns 0 to 3 hold text, integer, blob and real. The text getter also accepts the integer,
    // while the integer getter refuses text, blob and real. Index 4 is past the end, and
    // 0x100000000 cut to 32 bits would be column 0 and report a mismatch instead.
    const Case cases[] = {
        {true, 0, SQLITE_OK},        {false, 1, SQLITE_OK},
        {true, 1, SQLITE_OK},        {false, 0, SQLITE_MISMATCH},
        {true, 2, SQLITE_MISMATCH},  {false, 2, SQLITE_MISMATCH},
        {false, 3, SQLITE_MISMATCH}, {true, 4, SQLITE_RANGE},
        {false, 4, SQLITE_RANGE},    {false, 0x100000000UL, SQLITE_RANGE},
    };
    for (const Case& c : cases) {
        // Set to a value no case expects, so that a getter which fails to write the error is
        // noticed.
        error = -1;
        if (c.asText) {
            stmt->GetColumnText(error, c.index);
        } else {
            stmt->GetColumnInt(error, c.index);
        }
        EXPECT_EQ(error, c.expectedError) << (c.asText ? "text " : "int ") << c.index;
    }
    EXPECT_EQ(stmt->GetColumnInt(error, 1), 7);
    EXPECT_EQ(stmt->GetColumnText(error, 1), "7");
    EXPECT_EQ(stmt->GetColumnInt(error, 3), 1);  // converted, but flagged
    EXPECT_EQ(error, SQLITE_MISMATCH);

    // NULL columns: empty text and 0 without error.
    ASSERT_TRUE(stmt->Execute());
    EXPECT_EQ(stmt->GetColumnText(error, 0), "");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(stmt->GetColumnInt(error, 1), 0);
    EXPECT_EQ(error, 0);

    // After the last row, and after a reset, there is no row again.
    EXPECT_TRUE(stmt->Execute().IsDone());
    stmt->GetColumnText(error, 0);
    EXPECT_EQ(error, SQLITE_MISUSE);
    // Stepping again after the end starts the query over, which provides a current row for Reset
    // to take away.
    ASSERT_TRUE(stmt->Execute());
    EXPECT_EQ(stmt->Reset(), SQLITE_OK);
    stmt->GetColumnText(error, 0);
    EXPECT_EQ(error, SQLITE_MISUSE);
}

TEST_F(SqlDatabaseTest, CreateSchema_FailureInsideTransactionIsRolledBack) {
    ASSERT_TRUE(m_db->Open(m_path.c_str()));
    ASSERT_TRUE(m_db->Execute("CREATE TABLE kept(x)"));
    EXPECT_EQ(m_db->BeginTransaction(), SQLITE_OK);
    ASSERT_TRUE(m_db->Execute("INSERT INTO kept VALUES (1)"));
    // The third statement repeats table a, so it fails after two tables were made. Only the
    // schema's own work may be undone; the surrounding transaction must remain open for
    // EndTransaction.
    EXPECT_FALSE(m_db->CreateSchema("CREATE TABLE a(x); CREATE TABLE b(x); CREATE TABLE a(y);"));
    EXPECT_EQ(m_db->EndTransaction(), SQLITE_OK);
    EXPECT_FALSE(TableExists("a"));
    EXPECT_FALSE(TableExists("b"));
    // Work of the transaction before the schema stays.
    EXPECT_EQ(CountRows("kept"), 1);
}

TEST_F(SqlDatabaseTest, CreateSchema_FailureOutsideTransactionIsRolledBack) {
    ASSERT_TRUE(m_db->Open(m_path.c_str()));
    EXPECT_FALSE(m_db->CreateSchema("CREATE TABLE a(x); CREATE TABLE oops("));
    EXPECT_FALSE(TableExists("a"));
    EXPECT_TRUE(m_db->Execute("CREATE TABLE a(x)"));  // no transaction left open
}

TEST_F(SqlDatabaseTest, CreateSchema_SuccessCreatesEveryTable) {
    ASSERT_TRUE(m_db->Open(m_path.c_str()));
    EXPECT_EQ(m_db->BeginTransaction(), SQLITE_OK);
    EXPECT_TRUE(
        m_db->CreateSchema("CREATE TABLE parent(id INTEGER PRIMARY KEY);"
                           "CREATE TABLE child(pid INTEGER REFERENCES parent(id));"));
    EXPECT_EQ(m_db->EndTransaction(), SQLITE_OK);
    // SQLite ignores a change to foreign key enforcement inside a transaction, so this follows
    // EndTransaction.
    EXPECT_TRUE(m_db->EnableForeignKeyConstraints());
    EXPECT_TRUE(TableExists("parent"));
    EXPECT_TRUE(TableExists("child"));
    // Foreign keys are enforced now.
    EXPECT_FALSE(m_db->Execute("INSERT INTO child VALUES (42)"));

    // Survives reopening.
    EXPECT_EQ(m_db->Close(), SQLITE_OK);
    ASSERT_TRUE(m_db->Open(m_path.c_str()));
    EXPECT_TRUE(TableExists("child"));
}

TEST_F(SqlDatabaseTest, Close_IsBusyWhileStatementsLive) {
    OpenWithTable();
    auto stmt = m_db->CreateStmt();
    ASSERT_EQ(stmt->Prepare("SELECT 1"), SQLITE_OK);
    // A refused Close leaves the connection in place, so it can be repeated once the statement is
    // gone.
    EXPECT_EQ(m_db->Close(), SQLITE_BUSY);
    stmt.reset();
    EXPECT_EQ(m_db->Close(), SQLITE_OK);
}

TEST_F(SqlDatabaseTest, StatementNeverPrepared_IsHarmlessToDestroy) {
    OpenWithTable();
    auto stmt = m_db->CreateStmt();
    EXPECT_EQ(stmt->Reset(), SQLITE_OK);
    stmt.reset();
    auto other = m_db->CreateStmt();
    // A failed Prepare leaves nothing to run, so the step reports an error as on a statement that
    // was not prepared.
    EXPECT_NE(other->Prepare("SELECT nothing FROM nowhere"), SQLITE_OK);
    EXPECT_TRUE(other->Execute().IsError());
}

}  // namespace
}  // namespace Orvane
