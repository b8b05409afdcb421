#pragma once
// Character classification and case mapping from the engine's own Unicode
// property table (Unicode 10.0, Basic Multilingual Plane), so that results are
// the same on every platform and in every code page. Code points above U+FFFF
// have no properties: category 30, no case mapping, bidi class 23.

#include <cstddef>
#include <cstdint>

// General categories returned by uni_get_type.
enum : int {
    UNI_CAT_LU = 0,
    UNI_CAT_LL = 1,
    UNI_CAT_LT = 2,
    UNI_CAT_LM = 3,
    UNI_CAT_LO = 4,
    UNI_CAT_MN = 5,
    UNI_CAT_MC = 6,
    UNI_CAT_ME = 7,
    UNI_CAT_ND = 8,
    UNI_CAT_NL = 9,
    UNI_CAT_NO = 10,
    UNI_CAT_PC = 11,
    UNI_CAT_PD = 12,
    UNI_CAT_PS = 13,
    UNI_CAT_PE = 14,
    UNI_CAT_PI = 15,
    UNI_CAT_PF = 16,
    UNI_CAT_PO = 17,
    UNI_CAT_SM = 18,
    UNI_CAT_SC = 19,
    UNI_CAT_SK = 20,
    UNI_CAT_SO = 21,
    UNI_CAT_ZS = 22,
    UNI_CAT_ZL = 23,
    UNI_CAT_ZP = 24,
    UNI_CAT_CC = 25,
    UNI_CAT_CF = 26,
    UNI_CAT_CS = 27,
    UNI_CAT_CO = 28,
    UNI_CAT_UNASSIGNED = 30
};

// Bidirectional classes returned by uni_get_bidi_class, in the order of the
// bidirectional algorithm's class table.
enum : int {
    UNI_BIDI_L = 0,
    UNI_BIDI_R = 1,
    UNI_BIDI_AL = 2,
    UNI_BIDI_EN = 3,
    UNI_BIDI_ES = 4,
    UNI_BIDI_ET = 5,
    UNI_BIDI_AN = 6,
    UNI_BIDI_CS = 7,
    UNI_BIDI_NSM = 8,
    UNI_BIDI_BN = 9,
    UNI_BIDI_B = 10,
    UNI_BIDI_S = 11,
    UNI_BIDI_WS = 12,
    UNI_BIDI_ON = 13,
    UNI_BIDI_LRE = 14,
    UNI_BIDI_LRO = 15,
    UNI_BIDI_RLE = 16,
    UNI_BIDI_RLO = 17,
    UNI_BIDI_PDF = 18,
    UNI_BIDI_LRI = 19,
    UNI_BIDI_RLI = 20,
    UNI_BIDI_FSI = 21,
    UNI_BIDI_PDI = 22,
    UNI_BIDI_NONE = 23
};

// Property lookups.
int uni_get_type(uint32_t c);
int uni_get_bidi_class(uint32_t c);
int uni_is_mirrored(uint32_t c);
int32_t uni_get_tolower_delta(uint32_t c);
int32_t uni_get_toupper_delta(uint32_t c);

// Classification of a code point (1 true, 0 false).
int UNI_isupper(uint32_t c);
int UNI_islower(uint32_t c);
int UNI_isalpha(uint32_t c);
int UNI_isalnum(uint32_t c);
int UNI_isdigit(uint32_t c);
int UNI_iscntrl(uint32_t c);
int UNI_isspace(uint32_t c);
int UNI_isascii(uint32_t c);

// Classification of a character code in a code page (decoded through UTF-16);
// a code that does not decode is false.
int UNI_isalnum_cp(uint32_t code, uint16_t cp);
int UNI_isalpha_cp(uint32_t code, uint16_t cp);
int UNI_isascii_cp(uint32_t code, uint16_t cp);
int UNI_iscntrl_cp(uint32_t code, uint16_t cp);
int UNI_isdigit_cp(uint32_t code, uint16_t cp);
int UNI_islower_cp(uint32_t code, uint16_t cp);
int UNI_isspace_cp(uint32_t code, uint16_t cp);
int UNI_isupper_cp(uint32_t code, uint16_t cp);

// Simple case mapping of one character. Upper-casing maps U+00DF to U+1E9E.
uint32_t UNI_tolower(uint32_t c);
uint32_t UNI_toupper(uint32_t c);
char32_t UNI_tolower_utf32(char32_t c);
char32_t UNI_toupper_utf32(char32_t c);
// A result above U+FFFF keeps the unit.
char16_t UNI_tolower_utf16(char16_t u);
char16_t UNI_toupper_utf16(char16_t u);
// Map the UTF-8 character at src (a NUL-terminated text) into dst (room for 4
// bytes); returns the bytes written. A character that does not decode is
// copied unchanged with the length its lead byte announces, at most 4 bytes
// and never past the terminator.
size_t UNI_tolower_utf8(char* dst, const char* src);
size_t UNI_toupper_utf8(char* dst, const char* src);
// Map one code-page character (two-byte codes with the lead byte high); a
// code that does not decode is returned unchanged.
uint32_t UNI_tolower_cp(uint32_t code, uint16_t cp);
uint32_t UNI_toupper_cp(uint32_t code, uint16_t cp);

// String case conversions. With dst == src the UTF-8 forms work in place (a
// character whose mapping does not fit stays unchanged); otherwise dst needs
// 4 bytes per character plus 1. Results: bytes (UTF-8) or units written,
// terminator excluded.
size_t UNI_str_toupper_utf8(char* dst, const char* src);
size_t UNI_str_tolower_utf8(char* dst, const char* src);
size_t UNI_str_toupper_utf16(char16_t* dst, const char16_t* src);
size_t UNI_str_tolower_utf16(char16_t* dst, const char16_t* src);
size_t UNI_str_toupper_utf32(char32_t* dst, const char32_t* src);
size_t UNI_str_tolower_utf32(char32_t* dst, const char32_t* src);
// Copy src to dst (unless the same) and map it in place, each character
// staying within the text's size.
void UNI_str_toupper_cp(void* dst, const void* src, uint16_t cp);
void UNI_str_tolower_cp(void* dst, const void* src, uint16_t cp);

// Turns an upper-case chart name into readable mixed case, in place. Returns
// the text's size in bytes (terminator included); 0 for a null text or room.
size_t UNI_upper_to_mixed_case_str(uint16_t cp, void* text);
size_t UNI_upper_to_mixed_case_str_ex(uint16_t cp, void* text, size_t room);
