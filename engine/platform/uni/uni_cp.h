#pragma once
// Code pages and conversions between UTF-8, UTF-16, UTF-32 and the built-in
// legacy code pages.
//
// Code page numbers: 65001 UTF-8 (the engine's system code page), 65002
// UTF-16 in native byte order limited to the Basic Multilingual Plane (one
// unit a character, no surrogate pairs are formed), 65003 UTF-32 in native
// byte order, 65000 and 0 the engine's 8-bit chart character set, and the
// table pages 437, 874, 932, 936, 949, 950, 1250 to 1258.
//
// Every string conversion follows one protocol. The caller gives the source
// (and for the "strn" forms its length in bytes, -1 meaning up to the
// source's terminator), the destination size in bytes, the destination and an
// optional pointer for the size:
//   - no destination: only measure; the size needed, in bytes and including
//     the target's terminator (1, 2 or 4 zero bytes), goes through `needed`;
//   - a destination: convert as much as fits without splitting a character,
//     always terminate (when at least a terminator fits), and store the bytes
//     used including the terminator.
// The result is 1 when every character converted cleanly and 0 when one or
// more were replaced (U+FFFD into Unicode, the replacement byte into a code
// page) or the conversion stopped early. Output produced so far stays valid.
// Every UTF-8 and double-byte step is bounded by the bytes that remain: a
// sequence cut short by the end of the source is never read past that end.

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Code page numbers
// ---------------------------------------------------------------------------

inline constexpr uint16_t UNI_CP_CHART = 0;  // the engine's 8-bit chart set
inline constexpr uint16_t UNI_CP_CHART_ALT = 65000;
inline constexpr uint16_t UNI_CP_UTF8 = 65001;
inline constexpr uint16_t UNI_CP_UTF16 = 65002;
inline constexpr uint16_t UNI_CP_UTF32 = 65003;

// Byte written into a code page for a character it cannot hold, as used by
// UNI_cnvrt_strn.
inline constexpr uint8_t UNI_CP_REPLACEMENT_BYTE = 0x7F;

// ---------------------------------------------------------------------------
// Code page table
// ---------------------------------------------------------------------------

// One entry of a pair table: a UTF-16 value and its code (two-byte codes
// carry the lead byte in the high half; for 1258 the composed pair
// (vowel << 8) | mark).
struct uni_cp_pair_type {
    uint16_t utf16;
    uint16_t code;
};

struct uni_cp_tbl_type {
    uint16_t cp;                     // code page number
    const uint16_t* map;             // UTF-16 value of each byte from `first` on; 0xFFFF undefined
    uint16_t first;                  // first byte value looked up; lower values map to themselves
    uint16_t count;                  // entries in `map`, or pairs in the pair tables
    const uint8_t* lead;             // 256 flags, non-zero for a lead byte; null when absent
    const uni_cp_pair_type* to_utf;  // pairs sorted by code
    const uni_cp_pair_type* from_utf;  // the same pairs sorted by UTF-16 value
    uint8_t mix_case;                  // page offers mixed-case conversion
};

extern const uni_cp_tbl_type uni_cp_table[];
extern const int uni_cp_tb_cnt;  // 17

// Single-byte maps (128 entries from 0x80; cp_0000 256 entries from 0).
extern const uint16_t cp_0000[256];
extern const uint16_t cp_0437[128];
extern const uint16_t cp_1250[128];
extern const uint16_t cp_1251[128];
extern const uint16_t cp_1252[128];
extern const uint16_t cp_1253[128];
extern const uint16_t cp_1254[128];
extern const uint16_t cp_1255[128];
extern const uint16_t cp_1256[128];
extern const uint16_t cp_1257[128];
extern const uint16_t cp_1258[128];

// Lead-byte flags (256 each).
extern const uint8_t CP_0874_LD_B_TBL[256];
extern const uint8_t CP_0932_LD_B_TBL[256];
extern const uint8_t CP_0936_LD_B_TBL[256];
extern const uint8_t CP_0949_LD_B_TBL[256];
extern const uint8_t CP_0950_LD_B_TBL[256];

// Pair tables: *_to_utf_tbl sorted by code, utf_to_* sorted by UTF-16 value.
extern const uni_cp_pair_type cp0874_to_utf_tbl[];
extern const uni_cp_pair_type utf_to_cp0874_tbl[];
extern const uni_cp_pair_type cp0932_to_utf_tbl[];
extern const uni_cp_pair_type utf_to_cp0932_tbl[];
extern const uni_cp_pair_type cp0936_to_utf_tbl[];
extern const uni_cp_pair_type utf_to_cp0936_tbl[];
extern const uni_cp_pair_type cp0949_to_utf_tbl[];
extern const uni_cp_pair_type utf_to_cp0949_tbl[];
extern const uni_cp_pair_type cp0950_to_utf_tbl[];
extern const uni_cp_pair_type utf_to_cp0950_tbl[];
extern const uni_cp_pair_type cp1258_to_utf_tbl[];
extern const uni_cp_pair_type utf_to_cp1258_tbl[];

// Vietnamese composition: the 24 base vowel bytes of 1258 and its 5 tone-mark
// bytes (combining acute, grave, hook above, tilde, dot below).
extern const uint8_t uni_cp_1258_vowel[];
extern const int uni_cnt_cp_1258_vowel;  // 24
extern const uint8_t uni_cp_1258_mark[];
extern const int uni_cnt_cp_1258_mark;  // 5

// 1 when `vowel` is one of the 1258 vowels and `mark` one of its tone marks:
// the pair is one character, coded (vowel << 8) | mark.
int uni_cp_1258_is_composed(uint8_t vowel, uint8_t mark);

// Index of the descriptor of `cp` in uni_cp_table, or -1.
int uni_get_cp_tbl_idx(uint16_t cp);

// Index of `value` in `tbl` (`count` entries), searched from the end; -1 when
// absent.
int uni_get_tbl_indx_dflt(const uint16_t* tbl, int count, uint16_t value);

// ---------------------------------------------------------------------------
// UTF-8 reference tables and legality
// ---------------------------------------------------------------------------

extern const uint8_t uni_trailingBytesForUTF8[256];
extern const uint32_t uni_offsetsFromUTF8[6];
extern const uint8_t uni_firstByteMark[7];

// Trailing bytes that a lead byte announces (0 to 5).
int UNI_chr_utf8_get_need_bytes(uint8_t lead);
// Byte length of the UTF-8 character starting at p, from its lead byte (1 to
// 6); 0 for a null pointer.
int UNI_chr_sz_utf8(const char* p);
// Legality of one sequence of `len` bytes (1 to 4). Bytes are tested in order
// and the test stops at the first bad one, so a terminator inside the
// sequence ends it without reading further.
int UNI_str_is_legal_utf8(const char* p, size_t len);
// Whole NUL-terminated text legal; a sequence running into the terminator is
// illegal.
int UNI_str_is_legal_utf8_str(const char* s);

// ---------------------------------------------------------------------------
// Code page queries
// ---------------------------------------------------------------------------

uint16_t UNI_get_sys_cp();
// 65000 to 65003 and every page of the table.
int UNI_is_valid_cpage(uint16_t cp);
int UNI_cp_is_lead_byte(uint8_t b, uint16_t cp);
// 1 for the table's pages other than 437; 0 for 437, the UTF forms and
// numbers outside the table.
int UNI_cp_supported(uint16_t cp);
int UNI_cp_mix_case(uint16_t cp);
// Bytes that the raw character value `c` takes in `cp`: 4 for UTF-32, 2 for
// UTF-16; for UTF-8 (bytes packed in memory order) the legal sequence length,
// else 1; 2 for a two-byte code or a 1258 composed pair; else 1. For c == 0
// the size of the terminator.
int UNI_chr_byte_count(uint32_t c, uint16_t cp);

// ---------------------------------------------------------------------------
// Per-character conversions (result 1 on success)
// ---------------------------------------------------------------------------

// One code to one UTF-16 unit. `code` is a byte or a two-byte code (lead byte
// high), for 65001 the UTF-8 bytes packed in memory order (as by memcpy into
// the value), for 65002 a unit, for 65003 a code point. Failure writes U+FFFD.
int UNI_chr_cp_to_utf16(uint32_t code, uint16_t cp, char16_t* out);
// One unit to its code: one byte, or two bytes lead first; for 65001 the UTF-8
// bytes (up to 3), 65002 the unit and 65003 the code point in native order.
// `out` holds 4 bytes. Failure sets out[0] to 0xFF and returns 0.
int UNI_chr_utf16_to_cp(char16_t unit, uint16_t cp, uint8_t* out);
// Decode the NUL-terminated UTF-8 character at p; U+FFFD and 0 for an
// ill-formed sequence or a surrogate (and, for UTF-16, a character above
// U+FFFF).
int UNI_chr_utf8_to_utf16(const char* p, char16_t* out);
int UNI_chr_utf8_to_utf32(const char* p, char32_t* out);
// Above U+FFFF and surrogates give U+FFFD and 0.
int UNI_chr_utf32_to_utf16(char32_t c, char16_t* out);
// U+FFFE, U+FFFF and values above U+10FFFF give U+FFFD and 0; surrogates are
// encoded as they are. `out` holds 4 bytes; no terminator is written.
int UNI_chr_utf32_to_utf8(char32_t c, char* out);
// U+FFFE and U+FFFF give U+FFFD and 0; `out` holds 3 bytes, no terminator.
int UNI_chr_utf16_to_utf8(char16_t u, char* out);
int UNI_chr_utf16_to_utf32(char16_t u, char32_t* out);
// Writes the byte unchanged.
int UNI_chr_cp_to_utf8(uint8_t byte, char* out);

// ---------------------------------------------------------------------------
// String conversions (protocol above)
// ---------------------------------------------------------------------------

int UNI_str_utf8_to_utf16(const char* src, size_t dstSize, char16_t* dst, size_t* needed);
int UNI_strn_utf8_to_utf16(const char* src, int64_t srcLen, size_t dstSize, char16_t* dst,
                           size_t* needed);
int UNI_str_utf8_to_utf32(const char* src, size_t dstSize, char32_t* dst, size_t* needed);
int UNI_strn_utf8_to_utf32(const char* src, int64_t srcLen, size_t dstSize, char32_t* dst,
                           size_t* needed);
int UNI_str_utf16_to_utf8(const char16_t* src, size_t dstSize, char* dst, size_t* needed);
int UNI_strn_utf16_to_utf8(const char16_t* src, int64_t srcLen, size_t dstSize, char* dst,
                           size_t* needed);
int UNI_str_utf32_to_utf8(const char32_t* src, size_t dstSize, char* dst, size_t* needed);
int UNI_str_utf16_to_utf32(const char16_t* src, size_t dstSize, char32_t* dst, size_t* needed);
int UNI_strn_utf16_to_utf32(const char16_t* src, int64_t srcLen, size_t dstSize, char32_t* dst,
                            size_t* needed);
int UNI_str_utf32_to_utf16(const char32_t* src, size_t dstSize, char16_t* dst, size_t* needed);
int UNI_str_cp_to_utf16(const char* src, uint16_t cp, size_t dstSize, char16_t* dst,
                        size_t* needed);
int UNI_strn_cp_to_utf16(const char* src, int64_t srcLen, uint16_t cp, size_t dstSize,
                         char16_t* dst, size_t* needed);
int UNI_str_cp_to_utf8(const char* src, uint16_t cp, size_t dstSize, char* dst, size_t* needed);
int UNI_strn_cp_to_utf8(const char* src, int64_t srcLen, uint16_t cp, size_t dstSize, char* dst,
                        size_t* needed);
// `repl` is written for a character the page cannot hold.
int UNI_str_utf8_to_cp(const char* src, uint16_t cp, uint8_t repl, size_t dstSize, char* dst,
                       size_t* needed);
int UNI_strn_utf8_to_cp(const char* src, int64_t srcLen, uint16_t cp, uint8_t repl, size_t dstSize,
                        char* dst, size_t* needed);
int UNI_str_utf16_to_cp(const char16_t* src, uint16_t cp, uint8_t repl, size_t dstSize, char* dst,
                        size_t* needed);

// Allocates (malloc) and fills a UTF-16 copy of a UTF-32 text into *out (null
// when allocation fails). Result as the string conversions.
int uni_make_utf16_from_utf32(const char32_t* src, char16_t** out);

// ---------------------------------------------------------------------------
// Central converter
// ---------------------------------------------------------------------------

// Converts between any two code pages; conversions into a code page write
// UNI_CP_REPLACEMENT_BYTE for characters it cannot hold. The destination may
// be the source buffer itself.
int UNI_cnvrt_strn(const void* src, int64_t srcLen, uint16_t fromCp, uint16_t toCp, size_t dstSize,
                   void* dst, size_t* needed);
int UNI_cnvrt_str(const void* src, uint16_t fromCp, uint16_t toCp, size_t dstSize, void* dst,
                  size_t* needed);
int UNI_cnvrt_to_sys(const void* src, uint16_t fromCp, size_t dstSize, char* dst, size_t* needed);
int UNI_cnvrt_from_sys(const char* src, uint16_t toCp, size_t dstSize, void* dst, size_t* needed);

// Measure, allocate exactly the needed size, convert. The buffer is returned
// and also stored through `out` when given; on any failure (measurement,
// allocation, or a conversion that is not clean) nothing is kept and null is
// returned. The caller frees the result with free().
void* UNI_cnvrt_str_alloc(const void* src, uint16_t fromCp, uint16_t toCp, void** out);
char* UNI_cnvrt_to_sys_alloc(const void* src, uint16_t fromCp, char** out);
void* UNI_cnvrt_from_sys_alloc(const char* src, uint16_t toCp, void** out);
