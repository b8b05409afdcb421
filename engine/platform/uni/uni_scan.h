#pragma once
// The engine's UTF-8 aware formatted scanning and the number-parsing forwards
// behind UNI::String::toInt and its kin.

// Scans the UTF-8 input as the standard sscanf does, over code points: text
// conversions count characters and store UTF-8, "%c" stores 32-bit code
// points. Returns the number of assignments, or -1 when the input ends before
// the first conversion. The format must be a literal of the caller.
int UNI_sscanf_utf8(const char* input, const char* fmt, ...);

// The C library's conversions with the same arguments and results (the
// engine runs in the POSIX locale: the decimal separator is a full stop).
double UNI_atof_utf8(const char* s);
int UNI_atoi_utf8(const char* s);
long UNI_atol_utf8(const char* s);
double UNI_strtod_utf8(const char* s, char** end);
long UNI_strtol_utf8(const char* s, char** end, int base);
long long UNI_strtoll_utf8(const char* s, char** end, int base);
unsigned long UNI_strtoul_utf8(const char* s, char** end, int base);
unsigned long long UNI_strtoull_utf8(const char* s, char** end, int base);
