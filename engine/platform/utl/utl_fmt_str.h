#pragma once
// printf-style formatting into a new heap string, into a bounded buffer, or
// appended to a string already in a buffer. The formatting is the
// platform's vsnprintf.

#include <cstdarg>
#include <cstdint>

#define UTL_PRINTF_LIKE(format_index, first_value) \
    __attribute__((format(printf, format_index, first_value)))

// Sets *out to a new malloc'ed string holding the formatted text and returns
// its length. Returns -1 with *out null when formatting fails, the text would
// be longer than 2147483646 characters, or memory runs out. The caller frees
// the string.
int UTL_asprintf(char** out, const char* format, ...) UTL_PRINTF_LIKE(2, 3);
int UTL_vasprintf(char** out, const char* format, va_list values) UTL_PRINTF_LIKE(2, 0);

// Formats into `buffer` of `size` bytes, truncating, always terminated when
// size > 0. Returns the number of characters stored (at most size - 1); a
// formatting error stores the empty string and returns 0.
uint32_t UTL_sanprintf(char* buffer, uint32_t size, const char* format, ...) UTL_PRINTF_LIKE(3, 4);
uint32_t UTL_vsanprintf(char* buffer, uint32_t size, const char* format, va_list values)
    UTL_PRINTF_LIKE(3, 0);

// Appends the formatted text to the string in `string` (a buffer of `size`
// bytes), truncating. A string that fills the buffer without a terminator is
// left alone. Returns `string`.
char* UTL_snprintflcat(char* string, uint32_t size, const char* format, ...) UTL_PRINTF_LIKE(3, 4);
char* UTL_vsnprintflcat(char* string, uint32_t size, const char* format, va_list values)
    UTL_PRINTF_LIKE(3, 0);
