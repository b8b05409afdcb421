#pragma once
// The engine's UTF-8 aware formatted printing. Widths and precisions of text
// arguments count characters, not bytes, and output cut short by the buffer
// never ends in a partial character. Numbers are formatted by the C library,
// one conversion at a time.
//
// Conversions: %% s S c d i o u x X e f g E G p, flags "-0+ #", width and
// precision (digits or "*"), modifiers h l ll z L as the argument table in
// uni_print.cpp lists. %n is refused: the engine never writes through a
// pointer taken from a format.
//
// Formats are literals of the calling code. Text from outside (files, the
// user, the network) is passed as an argument ("%s"), never as the format.

#include <cstdarg>
#include <cstddef>

// Formats into dst of `size` bytes (dst may be null with size 0 to measure).
// Never writes past `size` bytes and terminates whenever size > 0. Returns the
// length of the complete output in bytes, terminator excluded, whether or not
// it fitted; -1 on error (what was written stays, terminated).
int UNI_vsnprintf_utf8(char* dst, size_t size, const char* fmt, va_list args);
int UNI_snprintf_utf8(char* dst, size_t size, const char* fmt, ...);

// Unbounded forms for callers whose buffer is known to be large enough: the
// size is 0x1FFFFFFF bytes, or the distance to the end of the address space.
int UNI_vsprintf_utf8(char* dst, const char* fmt, va_list args);
int UNI_sprintf_utf8(char* dst, const char* fmt, ...);

// Measure, allocate exactly length + 1 bytes and format. *out receives the
// buffer (freed by the caller with free()) or null; returns the length or -1.
int UNI_vasprintf(char** out, const char* fmt, va_list args);
int UNI_asprintf(char** out, const char* fmt, ...);

// Replaces every occurrence of `token` by `value` (null: removes it) and
// returns the number of replacements. Unless src == dst the source is first
// copied into dst (whole characters, at most size - 1 bytes). The result is
// always terminated within `size`; a value longer than the token shifts the
// rest of the text right, cutting it at the end of the buffer.
int UNI_replace_token_with_value(const char* src, const char* token, const char* value, char* dst,
                                 size_t size);
