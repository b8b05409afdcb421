#pragma once
// Procedural string toolkit for the engine's four text shapes: UTF-8 byte
// strings (the engine's normal form), UTF-16 and UTF-32 unit strings, and byte
// strings in a code page. All texts are NUL-terminated.
//
// Sizes and lengths are bytes for UTF-8 and code-page texts and units (16 or
// 32 bits) for UTF-16 and UTF-32 texts, characters where a function says so.
// Search functions follow the C library: they take const texts and hand back
// non-const pointers into them.
//
// Every UTF-8 step stops at the terminator: a lead byte whose announced
// continuation bytes are cut short by the end of the text is stepped over as
// far as the terminator and no further.

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Character iterator
// ---------------------------------------------------------------------------

// Walks, reads and edits the characters of a text in any supported code page.
// Owned by the caller, usually on the stack.
struct UNI_chr_iterator {
    uint64_t limit;    // bytes the buffer may hold, terminator included
    char* start;       // first byte of the text
    char* last;        // the terminator; moves when characters are inserted or removed
    char* current;     // first byte of the current character
    uint16_t cp;       // code page of the text
    uint8_t length;    // byte length of the current character; 0: no valid position
    uint8_t writable;  // 1 when set up for editing
};

// Set up at the first character, writable or read-only. A limit of 0 means the
// text's present size (terminator included). The result is the legality of the
// first UTF-8 character, or the lead-byte / composition test of a code page.
int UNI_chr_iterator_set_begin(void* text, uint64_t limit, uint16_t cp, UNI_chr_iterator* it);
int UNI_chr_iterator_const_set_begin(const void* text, uint64_t limit, uint16_t cp,
                                     UNI_chr_iterator* it);
// Set up at the terminator, ready for UNI_chr_iterator_prev. Result 1, or 0 for
// a null text or iterator.
int UNI_chr_iterator_set_rbegin(void* text, uint64_t limit, uint16_t cp, UNI_chr_iterator* it);
int UNI_chr_iterator_const_set_rbegin(const void* text, uint64_t limit, uint16_t cp,
                                      UNI_chr_iterator* it);

// Step forwards / backwards; 1 when moved, 0 at the terminator / the start or
// when the position is not valid.
int UNI_chr_iterator_next(UNI_chr_iterator* it);
int UNI_chr_iterator_prev(UNI_chr_iterator* it);

// Decoded code point of the current character; 0 when not valid.
uint32_t UNI_chr_iterator_get(const UNI_chr_iterator* it);
// Raw code of the current character (UTF-8: its bytes packed in memory order;
// two-byte code page characters: (lead << 8) | second; UTF-16/32: the unit).
uint32_t UNI_chr_iterator_cp_get(const UNI_chr_iterator* it);
// Address and byte length of the current character; null (length 0) when not valid.
char* UNI_chr_iterator_get_addr(const UNI_chr_iterator* it, size_t* len);
int UNI_chr_iterator_is_valid_chr(const UNI_chr_iterator* it);

// Editing (writable iterators only). Insert puts the character before the
// current position and leaves the iterator just after it. Results: 1 done,
// 0 refused; the code-point forms give 2 when the encoding used a substitute.
int UNI_chr_iterator_cp_insert(UNI_chr_iterator* it, uint32_t raw);
int UNI_chr_iterator_cp_replace(UNI_chr_iterator* it, uint32_t raw);
int UNI_chr_iterator_insert(UNI_chr_iterator* it, uint32_t codePoint);
int UNI_chr_iterator_replace(UNI_chr_iterator* it, uint32_t codePoint);
int UNI_chr_iterator_erase(UNI_chr_iterator* it);

// ---------------------------------------------------------------------------
// UTF-8 stepping and measuring
// ---------------------------------------------------------------------------

// Start of the next character; *len (optional) gets the current one's length.
char* UNI_strnxtchr_utf8(const char* p, size_t* len);
// Start of the character before p and its length.
char* UNI_strprevchr_utf8(const char* p, size_t* len);
// Start of the character that contains p.
char* UNI_first_utf8(const char* p);
size_t UNI_strlencw_utf8(const char* s);
size_t UNI_strnlen_utf8(const char* s, size_t maxBytes);

// ---------------------------------------------------------------------------
// UTF-8 copying and concatenation (never split a character)
// ---------------------------------------------------------------------------

char* UNI_strncpy_utf8(char* dst, const char* src, size_t n);
char* UNI_strncat_utf8(char* dst, const char* src, size_t n);
size_t UNI_strlcpy_utf8(char* dst, const char* src, size_t size);
size_t UNI_strlcat_utf8(char* dst, const char* src, size_t size);

// ---------------------------------------------------------------------------
// UTF-8 search
// ---------------------------------------------------------------------------

char* UNI_strchr_utf8(const char* s, uint32_t c);
char* UNI_strrchr_utf8(const char* s, uint32_t c);
size_t UNI_strcspn_utf8(const char* s, const char* reject);
size_t UNI_strspn_utf8(const char* s, const char* accept);
char* UNI_strstr_ignorecase_utf8(const char* hay, const char* needle);
char* UNI_strpbrk_utf8(const char* s, const char* accept);
char* UNI_strtok_utf8(char* s, const char* delims, char** state);
char* UNI_strtok_cp(char* s, const char* delims, char** state);

// ---------------------------------------------------------------------------
// Comparisons
// ---------------------------------------------------------------------------

// Levels 0 and 1 ignore case (simple upper-case mapping of each code point);
// 2 and above compare exactly. A count of SIZE_MAX means the whole text.

// Comparison hook: (left, right, maximum units, level) -> <0, 0, >0.
typedef int (*UNI_utf16_strncmp_func)(const char16_t* a, const char16_t* b, size_t n, int level);

UNI_utf16_strncmp_func UNI_get_utf16_strncmp_func();
void UNI_set_utf16_strncmp_func(UNI_utf16_strncmp_func fn);
UNI_utf16_strncmp_func UNI_get_utf16_strncmp_search_func();
void UNI_set_utf16_strncmp_search_func(UNI_utf16_strncmp_func fn);

int UNI_strcmp_lvl_utf8(const char* a, const char* b, int level);
int UNI_strncmp_lvl_utf8(const char* a, const char* b, size_t n, int level);
int UNI_strncmp_search_utf8(const char* a, const char* b, size_t n, int level);
int UNI_ignorecase_strcmp_utf8(const char* a, const char* b);
int UNI_ignorecase_strncmp_utf8(const char* a, const char* b, size_t n);
int UNI_strncmp_utf8(const char* a, const char* b, size_t n);

int UNI_strcmp_utf16(const char16_t* a, const char16_t* b, int level);
int UNI_strncmp_utf16(const char16_t* a, const char16_t* b, size_t n, int level);
int UNI_strncmp_search_utf16(const char16_t* a, const char16_t* b, size_t n, int level);
int UNI_strcmp_utf32(const char32_t* a, const char32_t* b, int level);
int UNI_strncmp_utf32(const char32_t* a, const char32_t* b, size_t n, int level);
int UNI_strncmp_search_utf32(const char32_t* a, const char32_t* b, size_t n, int level);

int UNI_strcmp_exact_nullsafe(const char* a, const char* b);
int UNI_strncmp_exact_nullsafe(const char* a, const char* b, size_t n);
int UNI_strcmp_ignorecase_exact(const char* a, const char* b);
int UNI_strncmp_ignorecase_exact(const char* a, const char* b, size_t n);
int UNI_strcmp_ignorecase_exact_limited(const char* a, const char* b);
int UNI_strcmp_length(const char* a, const char* b);

// Byte-wise comparison folding only ASCII letters (system code page).
int UNI_ignorecase_strcmp(const char* a, const char* b);
int UNI_ignorecase_strncmp(const char* a, const char* b, size_t n);

// ---------------------------------------------------------------------------
// UTF-16 and UTF-32 families (lengths in units)
// ---------------------------------------------------------------------------

size_t UNI_strlen_utf16(const char16_t* s);
size_t UNI_strlen_utf32(const char32_t* s);
size_t UNI_strnlen_utf16(const char16_t* s, size_t max);
size_t UNI_strnlen_utf32(const char32_t* s, size_t max);
char16_t* UNI_strcpy_utf16(char16_t* dst, const char16_t* src);
char32_t* UNI_strcpy_utf32(char32_t* dst, const char32_t* src);
char16_t* UNI_strcat_utf16(char16_t* dst, const char16_t* src);
char32_t* UNI_strcat_utf32(char32_t* dst, const char32_t* src);
char16_t* UNI_strncpy_utf16(char16_t* dst, const char16_t* src, size_t n);
char32_t* UNI_strncpy_utf32(char32_t* dst, const char32_t* src, size_t n);
char16_t* UNI_strncat_utf16(char16_t* dst, const char16_t* src, size_t n);
char32_t* UNI_strncat_utf32(char32_t* dst, const char32_t* src, size_t n);
size_t UNI_strlcpy_utf16(char16_t* dst, const char16_t* src, size_t size);
size_t UNI_strlcpy_utf32(char32_t* dst, const char32_t* src, size_t size);
size_t UNI_strlcat_utf16(char16_t* dst, const char16_t* src, size_t size);
size_t UNI_strlcat_utf32(char32_t* dst, const char32_t* src, size_t size);
char16_t* UNI_strchr_utf16(const char16_t* s, char16_t c);
char32_t* UNI_strchr_utf32(const char32_t* s, char32_t c);
char16_t* UNI_strrchr_utf16(const char16_t* s, char16_t c);
char32_t* UNI_strrchr_utf32(const char32_t* s, char32_t c);
size_t UNI_strcspn_utf16(const char16_t* s, const char16_t* reject);
size_t UNI_strcspn_utf32(const char32_t* s, const char32_t* reject);
size_t UNI_strspn_utf16(const char16_t* s, const char16_t* accept);
size_t UNI_strspn_utf32(const char32_t* s, const char32_t* accept);
char16_t* UNI_strpbrk_utf16(const char16_t* s, const char16_t* accept);
char32_t* UNI_strpbrk_utf32(const char32_t* s, const char32_t* accept);
char16_t* UNI_strstr_utf16(const char16_t* hay, const char16_t* needle);
char32_t* UNI_strstr_utf32(const char32_t* hay, const char32_t* needle);
char16_t* UNI_strstr_ignorecase_utf16(const char16_t* hay, const char16_t* needle);
char32_t* UNI_strstr_ignorecase_utf32(const char32_t* hay, const char32_t* needle);
char16_t* UNI_strtok_utf16(char16_t* s, const char16_t* delims, char16_t** state);
char32_t* UNI_strtok_utf32(char32_t* s, const char32_t* delims, char32_t** state);

// ---------------------------------------------------------------------------
// Code-page texts (text pointers are bytes of the page's units)
// ---------------------------------------------------------------------------

// Size in bytes including the terminator.
size_t UNI_str_bytes_cp(const void* s, uint16_t cp);
// Size in bytes without the terminator (at most max bytes).
size_t UNI_strmemsz_cp(const void* s, uint16_t cp);
size_t UNI_strnmemsz_cp(const void* s, size_t max, uint16_t cp);
// strlcpy / strlcat contracts in bytes, never splitting a character.
size_t UNI_strlcpy_cp(void* dst, const void* src, size_t size, uint16_t cp);
size_t UNI_strlcat_cp(void* dst, const void* src, size_t size, uint16_t cp);
char* UNI_strncpy_cp(char* dst, const char* src, size_t n);
char* UNI_strstr_ignorecase_cp(const char* hay, const char* needle);

// ---------------------------------------------------------------------------
// Other
// ---------------------------------------------------------------------------

// Heap copies; the caller frees them with free().
char* UNI_strdup(const char* s);
char* UNI_to_hex(const char* s);
