#pragma once
// A minimal relational database interface: a connection (IRDbms) and its
// prepared statements (Stmt_t). Results are SQLite's: int operations answer
// SQLite result codes (0 is OK), bool operations whether the call succeeded.
// Parameter indices start at 1 and match "?1", "?2" … in the statement text;
// column indices start at 0. Values always travel as bound parameters, never
// inside the SQL text. No lock: the user serialises access to a connection
// and its statements.

#include <memory>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class IRDbms {
public:
    // The outcome of one step of a statement. It converts to true exactly
    // when a row is ready, so `while (stmt->Execute())` reads every row; after
    // the loop IsDone() tells a finished statement from a failed one.
    class StepResult {
    public:
        static constexpr int kRow = 100;   // SQLITE_ROW
        static constexpr int kDone = 101;  // SQLITE_DONE

        explicit StepResult(int code) : m_code(code) {}
        operator bool() const { return IsRow(); }  // NOLINT: a row is ready
        bool IsRow() const { return m_code == kRow; }
        bool IsDone() const { return m_code == kDone; }
        bool IsError() const { return !IsRow() && !IsDone(); }
        // The SQLite result code of the step.
        int Code() const { return m_code; }

    private:
        int m_code;
    };

    class Stmt_t {
    public:
        // Finalises the statement.
        virtual ~Stmt_t() = default;
        // Prepares the first statement of the text, replacing any earlier one.
        virtual int Prepare(const UNI::String& sql) = 0;
        virtual StepResult Execute() = 0;
        virtual int Reset() = 0;
        virtual int BindInteger(long long value, unsigned long index) = 0;
        // The text is copied: it may go away after the call.
        virtual int BindText(UNI::String text, unsigned long index) = 0;
        // Column getters of the current row. `error` is 0 on success, else
        // 21 (misuse: no statement or no current row), 25 (range: no such
        // column) or 20 (mismatch: a value of another type, given converted
        // as SQLite converts it). A NULL column reads as empty text or 0
        // without error.
        virtual UNI::String GetColumnText(int& error, unsigned long index) = 0;
        virtual long long GetColumnInt(int& error, unsigned long index) = 0;
    };

    virtual ~IRDbms() = default;
    // Opens, or creates, the database file at the path (UTF-8).
    virtual bool Open(const UNI::String& path) = 0;
    // Runs the statements of the text as one unit: when one fails, the
    // effects of those before it are rolled back, also inside a transaction
    // begun by BeginTransaction. The text must not begin or end transactions
    // itself.
    virtual bool CreateSchema(const UNI::String& sql) = 0;
    virtual int BeginTransaction() = 0;
    // Commits.
    virtual int EndTransaction() = 0;
    virtual bool EnableForeignKeyConstraints() = 0;
    // Runs the statements of the text in order, stopping at the first that
    // fails.
    virtual bool Execute(const UNI::String& sql) = 0;
    // Rows changed by the last statement.
    virtual int Changes() = 0;
    virtual int Close() = 0;
    // A statement on this connection, not yet prepared.
    virtual std::unique_ptr<Stmt_t> CreateStmt() = 0;
};

}  // namespace Orvane
