// Column reads of the SQL wrapper. Nothing checks the index or the type:
// SQLite's conversions of the stored value apply, so a NULL reads as 0, an
// empty text or a null pointer. The wrapper counts columns from 0, as SQLite
// does.

#include <sqlite3.h>

#include <cstdlib>

#include "engine/platform/sql/sql.h"
#include "engine/platform/sql/sql_text.h"

int32_t SQL_read_sint32(SQL_stmt_struct* stmt, int index) {
    return sqlite3_column_int(stmt, index);
}

uint32_t SQL_read_uint32(SQL_stmt_struct* stmt, int index) {
    return static_cast<uint32_t>(static_cast<uint64_t>(sqlite3_column_int64(stmt, index)));
}

int64_t SQL_read_sint64(SQL_stmt_struct* stmt, int index) {
    return sqlite3_column_int64(stmt, index);
}

uint64_t SQL_read_uint64(SQL_stmt_struct* stmt, int index) {
    return static_cast<uint64_t>(sqlite3_column_int64(stmt, index));
}

int64_t SQL_read_row_id(SQL_stmt_struct* stmt, int index) {
    return sqlite3_column_int64(stmt, index);
}

double SQL_read_double(SQL_stmt_struct* stmt, int index) {
    return sqlite3_column_double(stmt, index);
}

float SQL_read_float(SQL_stmt_struct* stmt, int index) {
    return static_cast<float>(sqlite3_column_double(stmt, index));
}

const void* SQL_read_blob(SQL_stmt_struct* stmt, int index) {
    return sqlite3_column_blob(stmt, index);
}

int32_t SQL_read_blob_len(SQL_stmt_struct* stmt, int index) {
    return sqlite3_column_bytes(stmt, index);
}

const char* SQL_read_text_utf8(SQL_stmt_struct* stmt, int index) {
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
}

char* SQL_read_text(SQL_stmt_struct* stmt, int index) {
    return sql_sys_from_utf8(SQL_read_text_utf8(stmt, index));
}

int SQL_is_null(SQL_stmt_struct* stmt, int index) {
    return sqlite3_column_type(stmt, index) == SQLITE_NULL ? 1 : 0;
}

void SQL_free_text(char* text) { free(text); }
