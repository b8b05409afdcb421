// Parameter bindings of the SQL wrapper. The wrapper counts parameters from
// 0, SQLite from 1.

#include <sqlite3.h>

#include "engine/platform/sql/sql.h"
#include "engine/platform/sql/sql_text.h"

// Index 0 becomes SQLite's parameter 1. An index outside the statement's parameters gives
// SQLITE_RANGE, answered as SQL_RSLT_ERROR.
uint8_t SQL_bind_null(SQL_stmt_struct* stmt, int index) {
    return sql_rslt_from_sqlite(sqlite3_bind_null(stmt, index + 1));
}

// As with the other bindings, a statement that has been stepped must be reset first, or SQLite
// refuses the value.
uint8_t SQL_bind_sint32(SQL_stmt_struct* stmt, int index, int32_t value) {
    return sql_rslt_from_sqlite(sqlite3_bind_int(stmt, index + 1, value));
}

uint8_t SQL_bind_uint32(SQL_stmt_struct* stmt, int index, uint32_t value) {
    // As a 64-bit integer, so that values of 2^31 and above stay positive.
    return sql_rslt_from_sqlite(
        sqlite3_bind_int64(stmt, index + 1, static_cast<sqlite3_int64>(value)));
}

uint8_t SQL_bind_sint64(SQL_stmt_struct* stmt, int index, int64_t value) {
    return sql_rslt_from_sqlite(sqlite3_bind_int64(stmt, index + 1, value));
}

uint8_t SQL_bind_row_id(SQL_stmt_struct* stmt, int index, int64_t value) {
    return SQL_bind_sint64(stmt, index, value);
}

// Values of 2^63 and above are stored as negative numbers: UINT64_MAX becomes -1 and sorts below 0
// in SQL. SQL_read_uint64 casts the same bits back.
uint8_t SQL_bind_uint64(SQL_stmt_struct* stmt, int index, uint64_t value) {
    return sql_rslt_from_sqlite(
        sqlite3_bind_int64(stmt, index + 1, static_cast<sqlite3_int64>(value)));
}

uint8_t SQL_bind_double(SQL_stmt_struct* stmt, int index, double value) {
    return sql_rslt_from_sqlite(sqlite3_bind_double(stmt, index + 1, value));
}

uint8_t SQL_bind_float(SQL_stmt_struct* stmt, int index, float value) {
    return SQL_bind_double(stmt, index, static_cast<double>(value));
}

uint8_t SQL_bind_text_utf8(SQL_stmt_struct* stmt, int index, const char* text) {
    return sql_rslt_from_sqlite(sqlite3_bind_text(stmt, index + 1, text, -1, SQLITE_TRANSIENT));
}

// Null is handled before the conversion, whose own null answer means failure; so a null text binds
// NULL and an unconvertible one gives an error. The converted copy is freed on return, which
// SQLITE_TRANSIENT allows.
uint8_t SQL_bind_text(SQL_stmt_struct* stmt, int index, const char* text) {
    if (text == nullptr) return SQL_bind_text_utf8(stmt, index, nullptr);
    SqlText utf8 = sql_utf8_from_sys(text);
    if (!utf8) return SQL_RSLT_ERROR;
    return SQL_bind_text_utf8(stmt, index, utf8.get());
}

// Null data binds NULL whatever the length; a non-null pointer with length 0 binds an empty blob.
uint8_t SQL_bind_blob(SQL_stmt_struct* stmt, int index, const void* data, int32_t length) {
    return sql_rslt_from_sqlite(sqlite3_bind_blob(stmt, index + 1, data, length, SQLITE_TRANSIENT));
}
