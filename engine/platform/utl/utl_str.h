#pragma once
// Byte-string utilities for texts in the engine's single-byte code page.
// Texts are NUL-terminated bytes; every function works in place on the
// caller's buffers and takes no lock.

#include <cstddef>
#include <cstdint>

// Case: only the ASCII letters change; other bytes stay as they are.
void UTL_str_to_lower(char* text);
void UTL_str_to_upper(char* text);

// Case-insensitive comparison of ASCII letters. The result is the difference
// of the first differing pair of lower-cased bytes taken as signed 8-bit
// values (so bytes 0x80 and above sort before ASCII), or 0 when both texts end
// together. The n form looks at no more than n bytes and gives 0 for n = 0.
int UTL_stricmp(const char* a, const char* b);
int UTL_strnicmp(const char* a, const char* b, size_t n);

// The first byte of text that occurs in delims, or the text's terminator.
const char* UTL_find_delims(const char* text, const char* delims);
char* UTL_find_delims(char* text, const char* delims);

// Cuts text at its first delimiter (replaced with NUL) and returns the byte
// after it; null, with text unchanged, when no delimiter occurs.
char* UTL_get_tok(char* text, const char* delims);

// Index of the first byte after the first run of CR and LF bytes; 0 when the
// text contains neither.
size_t UTL_find_next_line_in_str(const char* text);

// Removes trailing spaces, underscores and NULs among the first length bytes
// (0: the text's length) and terminates the text there; returns the new
// length. The buffer holds length + 1 bytes.
size_t UTL_unpad_str(char* text, size_t length);

// As UTL_unpad_str with the trailing bytes of pad (and NULs) removed; a null
// or empty pad only terminates the text at length. Returns the new length.
size_t UTL_unpad_str_ex(char* text, size_t length, const char* pad);

// Moves the text after its leading spaces to the front and zero-fills the
// bytes freed at the end, within length bytes (0: the text and its NUL).
void UTL_rmv_leading_whtspace(char* text, size_t length);

// offset 0: value as signed decimal, zero-padded to at least width digits
// (printf "%0*d" into size bytes, truncated and terminated as snprintf does).
// Otherwise: the lowest width decimal digits of value taken as unsigned, each
// written as the byte offset + '0' + digit, then a NUL; like the first form
// the text is cut to fit size bytes, terminator included. Nothing is written
// when size is 0.
void UTL_bld_int_str(char* buffer, size_t size, int width, int32_t value, int offset);

// offset 0: copies length bytes unchanged (source holds length bytes).
// Otherwise copies at most length - 1 bytes up to the source's NUL, adding
// offset to each, and terminates; with length 0 nothing is written.
// Returns destination.
char* UTL_cnvt_id_ascii(char* destination, const char* source, size_t length, int offset);

// Appends as much of source as fits in size bytes, terminator included.
// Returns the destination's length before the call (at most size, never
// looking past size bytes) plus the length of source; a result of size or
// more means the text was cut.
size_t UTL_strlcat(char* destination, const char* source, size_t size);
