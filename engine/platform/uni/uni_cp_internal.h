#pragma once
// Pieces shared by the code page files: bounded UTF-8 decoding, descriptor
// lookups and the bounded string routes the central converter picks from.
// Not part of the module's contract.

#include <cstddef>
#include <cstdint>

struct uni_cp_tbl_type;

namespace uni_cp_detail {

// Descriptor of `cp`, or null when the page is not in the table.
const uni_cp_tbl_type* descriptor(uint16_t cp);

// Decodes the legal UTF-8 sequence at p within `left` bytes (left > 0):
// returns its length (1 to 4) and stores the code point, or returns 0 for an
// ill-formed sequence or one cut short by the end of the bytes.
size_t decodeUtf8(const unsigned char* p, size_t left, uint32_t* cp);

// Writes the UTF-8 form of a value up to 0x10FFFF (surrogates as they are);
// returns the length 1 to 4.
size_t encodeUtf8(uint32_t cp, unsigned char* out);

// One code of a table page to UTF-16; false when it has no mapping.
bool codeToUtf16(uint32_t code, const uni_cp_tbl_type* d, char16_t* out);
// One unit to a table page's code; returns the byte count (1 or 2) or 0.
size_t utf16ToCode(char16_t unit, const uni_cp_tbl_type* d, unsigned char* out);

// Bounded routes without public "strn" forms; srcLen in bytes, -1 up to the
// terminator. Protocol as the public conversions.
int strnUtf32ToUtf8(const char32_t* src, int64_t srcLen, size_t dstSize, char* dst,
                    size_t* needed);
int strnUtf32ToUtf16(const char32_t* src, int64_t srcLen, size_t dstSize, char16_t* dst,
                     size_t* needed);
int strnUtf16ToCp(const char16_t* src, int64_t srcLen, uint16_t cp, uint8_t repl, size_t dstSize,
                  char* dst, size_t* needed);
// Copies text within one code page, cut at a character boundary when it does
// not fit.
int strnCopySame(const void* src, int64_t srcLen, uint16_t cp, size_t dstSize, void* dst,
                 size_t* needed);

// Units of a text before its terminator, at most maxUnits.
template <typename Unit>
size_t unitLen(const Unit* s, size_t maxUnits)
{
    size_t n = 0;
    if (s == nullptr) return 0;
    while (n < maxUnits && s[n] != 0) ++n;
    return n;
}

// Units that a byte length allows (-1: no limit).
template <typename Unit>
size_t unitLimit(int64_t srcLen)
{
    return srcLen < 0 ? SIZE_MAX : static_cast<size_t>(srcLen) / sizeof(Unit);
}

}  // namespace uni_cp_detail
