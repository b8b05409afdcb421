#pragma once
// Texts between the system encoding of the SQL wrapper's callers and the
// UTF-8 that SQLite takes.

#include <cstdlib>
#include <memory>

struct SqlTextFree {
    void operator()(char* text) const { free(text); }
};
using SqlText = std::unique_ptr<char, SqlTextFree>;

// A UTF-8 copy of a text in the system encoding; null for a null text, text
// that does not convert cleanly or lack of memory.
SqlText sql_utf8_from_sys(const char* text);

// A new text in the system encoding (free() it) of a UTF-8 text; null as
// above.
char* sql_sys_from_utf8(const char* text);
