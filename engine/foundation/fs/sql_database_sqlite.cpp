/*
 * Runs SQL text and prepared statements on one SQLite connection and reports SQLite's result
 * codes, or a bool made from them. The connection object sends text that needs no result rows
 * through one shared helper and hands out statement objects that borrow its handle. A statement is
 * prepared, bound, stepped and then read, in that order, and a flag kept from the last step
 * decides whether its columns may be read. Binding, stepping or reading without a prepared
 * statement yields SQLITE_MISUSE.
 */
#include "engine/foundation/fs/sql_database_sqlite.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>

namespace Orvane {

namespace {

// Undoes a failed schema text on its own, whether or not a transaction is
// open around it.
constexpr const char* kSchemaSavepoint = "SAVEPOINT orv_create_schema";
constexpr const char* kSchemaRelease = "RELEASE orv_create_schema";
constexpr const char* kSchemaRollback = "ROLLBACK TO orv_create_schema";

// The search covers the counted length, so the terminator behind the text is not found and an
// empty text passes.
bool HasZeroByte(const UNI::String& text) {
    return std::memchr(text.cString(), '\0', text.size()) != nullptr;
}

}  // namespace

// --- SQLiteImpl -----------------------------------------------------------

SQLiteImpl::~SQLiteImpl() {
    // close_v2 defers the close until the last statement is finalised.
    if (m_connection != nullptr) sqlite3_close_v2(m_connection);
}

bool SQLiteImpl::Open(const UNI::String& path) {
    // close_v2 accepts a connection that still has statements, so the handle can be dropped here;
    // those statements stay tied to the old database.
    if (m_connection != nullptr) {
        sqlite3_close_v2(m_connection);
        m_connection = nullptr;
    }
    // A zero byte would silently cut the path short.
    if (HasZeroByte(path)) return false;
    sqlite3* connection = nullptr;
    const int result = sqlite3_open_v2(path.cString(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK) {
        // SQLite hands back a handle even on failure; it must be closed.
        sqlite3_close(connection);
        return false;
    }
    // Stored after success only, so a non-null member means an open database to the other methods.
    m_connection = connection;
    return true;
}

// Runs the statements in the text one after another and stops at the first failure; the earlier
// ones keep their effect unless a transaction or savepoint undoes them. Result rows are dropped.
int SQLiteImpl::Exec(const char* sql) {
    if (m_connection == nullptr) return SQLITE_MISUSE;
    return sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr);
}

// Applies the whole text or none of it: if the third of three CREATE statements fails, the first
// two are undone as well. Outside a transaction the savepoint opens one and its release commits;
// inside one, the changes wait for the outer commit.
bool SQLiteImpl::CreateSchema(const UNI::String& sql) {
    if (Exec(kSchemaSavepoint) != SQLITE_OK) return false;
    if (Exec(sql.cString()) == SQLITE_OK && Exec(kSchemaRelease) == SQLITE_OK) return true;
    // Some failures already rolled the transaction back; then these find no
    // savepoint and change nothing.
    Exec(kSchemaRollback);
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it still has to be
    // released.
    Exec(kSchemaRelease);
    return false;
}

// SQLite does not nest BEGIN; a second one before the commit returns an error.
int SQLiteImpl::BeginTransaction() { return Exec("BEGIN TRANSACTION"); }

// A busy database can refuse the commit; the transaction then stays open and the call can be
// repeated.
int SQLiteImpl::EndTransaction() { return Exec("COMMIT"); }

bool SQLiteImpl::EnableForeignKeyConstraints() {
    return Exec("PRAGMA foreign_keys = ON") == SQLITE_OK;
}

bool SQLiteImpl::Execute(const UNI::String& sql) { return Exec(sql.cString()) == SQLITE_OK; }

// Counts the rows of the latest INSERT, UPDATE or DELETE; other statements leave the number as it
// was.
int SQLiteImpl::Changes() { return m_connection != nullptr ? sqlite3_changes(m_connection) : 0; }

int SQLiteImpl::Close() {
    const int result = sqlite3_close(m_connection);
    if (result == SQLITE_OK) m_connection = nullptr;
    return result;
}

// The statement copies the handle as it is now, so one created before Open stays without a
// connection.
std::unique_ptr<IRDbms::Stmt_t> SQLiteImpl::CreateStmt() {
    return std::make_unique<SQLiteStmt_t>(m_connection);
}

// --- SQLiteImpl::SQLiteStmt_t ---------------------------------------------

SQLiteImpl::SQLiteStmt_t::~SQLiteStmt_t() { sqlite3_finalize(m_statement); }

// Can be called again on the same object, since the old statement is finalised first. Only the
// first statement of the text is compiled. On failure SQLite leaves the handle null, which makes a
// later Execute answer SQLITE_MISUSE.
int SQLiteImpl::SQLiteStmt_t::Prepare(const UNI::String& sql) {
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_hasRow = false;
    if (m_connection == nullptr) return SQLITE_MISUSE;
    return sqlite3_prepare_v2(m_connection, sql.cString(), -1, &m_statement, nullptr);
}

IRDbms::StepResult SQLiteImpl::SQLiteStmt_t::Execute() {
    if (m_statement == nullptr) {
        m_hasRow = false;
        return StepResult(SQLITE_MISUSE);
    }
    const int result = sqlite3_step(m_statement);
    m_hasRow = result == SQLITE_ROW;
    return StepResult(result);
}

// Bound values survive a reset. The code returned repeats the error of the last step, if it had
// one.
int SQLiteImpl::SQLiteStmt_t::Reset() {
    m_hasRow = false;
    return sqlite3_reset(m_statement);
}

int SQLiteImpl::SQLiteStmt_t::BindInteger(long long value, unsigned long index) {
    if (m_statement == nullptr) return SQLITE_MISUSE;
    // Parameters count from 1, unlike columns, which count from 0. Without this check a 64-bit
    // index of 4294967297 would narrow to 1 and bind the wrong parameter.
    if (index > INT_MAX) return SQLITE_RANGE;
    return sqlite3_bind_int64(m_statement, static_cast<int>(index), value);
}

int SQLiteImpl::SQLiteStmt_t::BindText(UNI::String text, unsigned long index) {
    if (m_statement == nullptr) return SQLITE_MISUSE;
    if (index > INT_MAX) return SQLITE_RANGE;
    if (text.size() > INT_MAX) return SQLITE_TOOBIG;
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the parameter dies when this
    // method returns.
    return sqlite3_bind_text(m_statement, static_cast<int>(index), text.cString(),
                             static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int SQLiteImpl::SQLiteStmt_t::CheckColumn(unsigned long index) const {
    if (m_statement == nullptr || !m_hasRow) return SQLITE_MISUSE;
    if (index >= static_cast<unsigned long>(sqlite3_column_count(m_statement))) return SQLITE_RANGE;
    return SQLITE_OK;
}

UNI::String SQLiteImpl::SQLiteStmt_t::GetColumnText(int& error, unsigned long index) {
    error = CheckColumn(index);
    if (error != SQLITE_OK) return UNI::String();
    const int column = static_cast<int>(index);
    // The type is read before the text, because the conversion to text can change what SQLite
    // reports as the type. NULL gives an empty text without an error.
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_NULL) return UNI::String();
    if (type == SQLITE_BLOB) error = SQLITE_MISMATCH;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // Must follow the text call, which may convert the value: the integer 42 becomes two bytes.
    const int bytes = sqlite3_column_bytes(m_statement, column);
    if (text == nullptr) return UNI::String();
    return UNI::String(text, static_cast<uint64_t>(bytes));
}

long long SQLiteImpl::SQLiteStmt_t::GetColumnInt(int& error, unsigned long index) {
    error = CheckColumn(index);
    if (error != SQLITE_OK) return 0;
    const int column = static_cast<int>(index);
    const int type = sqlite3_column_type(m_statement, column);
    // The converted value is still returned beside the mismatch: the text '12abc' gives 12 and
    // SQLITE_MISMATCH, while NULL gives 0 and no error.
    if (type != SQLITE_INTEGER && type != SQLITE_NULL) error = SQLITE_MISMATCH;
    return sqlite3_column_int64(m_statement, column);
}

// --- SQLiteImplFactory ----------------------------------------------------

std::unique_ptr<IRDbms> SQLiteImplFactory::Create() { return std::make_unique<SQLiteImpl>(); }

}  // namespace Orvane
