#pragma once
// IRDbms over SQLite, on host file paths through SQLite's default file layer.

#include <memory>

#include "engine/foundation/fs/sql_database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Orvane {

class SQLiteImpl : public IRDbms {
public:
    class SQLiteStmt_t : public Stmt_t {
    public:
        explicit SQLiteStmt_t(sqlite3* connection) : m_connection(connection) {}
        ~SQLiteStmt_t() override;
        SQLiteStmt_t(const SQLiteStmt_t&) = delete;
        SQLiteStmt_t& operator=(const SQLiteStmt_t&) = delete;

        int Prepare(const UNI::String& sql) override;
        StepResult Execute() override;
        int Reset() override;
        int BindInteger(long long value, unsigned long index) override;
        int BindText(UNI::String text, unsigned long index) override;
        UNI::String GetColumnText(int& error, unsigned long index) override;
        long long GetColumnInt(int& error, unsigned long index) override;

    private:
        // 0 when column `index` of a current row can be read, else the code
        // of why not.
        int CheckColumn(unsigned long index) const;

        sqlite3_stmt* m_statement = nullptr;
        sqlite3* m_connection;  // not owned
        bool m_hasRow = false;  // the last step yielded a row
    };

    SQLiteImpl() = default;
    // Closes a connection the user left open; statements still alive keep it
    // until they are destroyed.
    ~SQLiteImpl() override;
    SQLiteImpl(const SQLiteImpl&) = delete;
    SQLiteImpl& operator=(const SQLiteImpl&) = delete;

    // Read-write, created when missing. An open connection is closed first;
    // a failed open leaves none.
    bool Open(const UNI::String& path) override;
    bool CreateSchema(const UNI::String& sql) override;
    int BeginTransaction() override;
    int EndTransaction() override;
    bool EnableForeignKeyConstraints() override;
    bool Execute(const UNI::String& sql) override;
    int Changes() override;
    // SQLite's answer; the connection stays open (busy) while statements are
    // not destroyed.
    int Close() override;
    std::unique_ptr<Stmt_t> CreateStmt() override;

private:
    int Exec(const char* sql);

    sqlite3* m_connection = nullptr;
};

class SQLiteImplFactory {
public:
    static std::unique_ptr<IRDbms> Create();
};

}  // namespace Orvane
