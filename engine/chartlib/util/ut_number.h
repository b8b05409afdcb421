#pragma once
// Number parsing and formatting of the chart library (no locale, no
// allocation).

// Capacity that ut_itoa and ut_ltoa need at most: 64 binary digits of a long,
// a sign and the terminator.
inline constexpr int kUtIntTextCapacity = 66;
// Characters that ut_sprintf writes at most beyond the text before the '%'
// in its format (sign, 20 digits, point, fill), terminator included.
inline constexpr int kUtRealTextCapacity = 32;

// Optional '-', then optional '+', then decimal digits; any other character
// after them gives 0. Values beyond the int range saturate.
int ut_atoi(const char* s);
// Sign, integer digits, optional '.' and fraction digits, optional exponent
// (one marker character, optional sign or '0', one or two digits).
double ut_atof(const char* s);
// Writes v in base 2, 10 or 16 (lower-case digits); a negative value gets '-'
// in base 10 and its two's-complement pattern in bases 2 and 16. Another base
// writes nothing and gives null. buf needs kUtIntTextCapacity bytes at most.
char* ut_itoa(int v, char* buf, int base);
char* ut_ltoa(long v, char* buf, int base);
// 1 when s is an optional '-', at least one digit, optionally '.' and digits,
// and nothing after; else 0.
int ut_NMEAValidNum(const char* s);
// Formats one real number with a format "<prefix>%<fill><width>.<decimals>...":
// returns the number of characters written (prefix included), 0 when the
// format has another shape or the value cannot be formatted (not finite, or
// more than 19 integer digits once scaled); the text is terminated in every
// case. buf needs strlen(prefix) + kUtRealTextCapacity bytes.
int ut_sprintf(char* buf, const char* format, double value);
