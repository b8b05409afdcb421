#pragma once
// Byte-string helpers of the chart library. Strings are single-byte and
// zero-terminated; case folding is ASCII only (A-Z <-> a-z). Bytes compare as
// signed 8-bit values.

// Number of bytes before the terminating zero.
int ut_strlen(const char* s);
// Copies src with its zero into dst; dst must hold ut_strlen(src) + 1 bytes.
char* ut_strcpy(char* dst, const char* src);
// Bounded copy into a buffer of `capacity` bytes, terminator included: copies
// at most capacity - 1 bytes of src and always writes the zero after them.
// capacity <= 0 writes nothing. Returns dst.
char* ut_strncpy(char* dst, const char* src, int capacity);
// Difference of the first differing bytes (signed), 0 when equal.
int ut_strcmp(const char* a, const char* b);
// As ut_strcmp after folding A-Z to lower case.
int ut_stricmp(const char* a, const char* b);
// Compares at most n folded bytes, stopping when a ends; returns the difference
// of the last compared bytes (so a proper prefix of b compares below it).
// n < 1 gives 0.
int ut_strnicmp(const char* a, const char* b, int n);
