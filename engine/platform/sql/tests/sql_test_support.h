#pragma once
// Test support of the SQL wrapper and its file layer: the unified file
// system over fresh temporary folders (engine/storage/ufs/tests), SQLite
// powered up on top, and a folder "/data" for the test databases.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/platform/sql/sql.h"
#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace sql_test {

class SqlFixture : public ufs_vfs_test::UfsFixture {
protected:
    void SetUp() override {
        UfsFixture::SetUp();
        if (HasFatalFailure()) return;
        SQL_pwrp();
        ASSERT_EQ(UFS_mkpath("/data"), 0);
    }

    void TearDown() override {
        SQL_pwrdn();
        UfsFixture::TearDown();
    }

    // Runs sql, which must complete without a row.
    static void exec_ok(SQL_dbhndl_struct* db, const char* sql) {
        ASSERT_EQ(SQL_exec_utf8(db, sql), SQL_RSLT_DONE) << sql;
    }

    // The first column of the first row of a query as a 64-bit integer; -1
    // when it gives no row.
    static int64_t query_int(SQL_dbhndl_struct* db, const char* sql) {
        SQL_stmt_struct* stmt = nullptr;
        if (SQL_prepare_utf8(db, sql, &stmt) != SQL_RSLT_OK) return -1;
        const int64_t value = SQL_step(stmt) == SQL_RSLT_ROW ? SQL_read_sint64(stmt, 0) : -1;
        SQL_finalize(&stmt);
        return value;
    }
};

}  // namespace sql_test
