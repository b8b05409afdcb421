#pragma once
// Pieces shared by the code page files: bounded UTF-8 decoding, descriptor
// lookups and the bounded string routes the central converter picks from.
// Not part of the module's contract.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/platform/uni/uni_cp.h"

namespace uni_cp_detail {

// Descriptor of `cp`, or null when the page is not in the table.
const uni_cp_tbl_type* descriptor(uint16_t cp);

// Legality of one UTF-8 sequence of `len` bytes (1 to 4); bytes are tested in
// order and the test stops at the first bad one.
inline bool isLegalUtf8(const unsigned char* p, size_t len) {
    if (len < 1 || len > 4) return false;
    const unsigned char lead = p[0];
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4) return false;
    if (len >= 2) {
        const unsigned char a = p[1];
        if (a < 0x80 || a > 0xBF) return false;
        switch (lead) {
            case 0xE0:
                if (a < 0xA0) return false;
                break;
            case 0xED:
                if (a > 0x9F) return false;
                break;
            case 0xF0:
                if (a < 0x90) return false;
                break;
            case 0xF4:
                if (a > 0x8F) return false;
                break;
            default:
                break;
        }
    }
    for (size_t i = 2; i < len; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    return true;
}

// Decodes the legal UTF-8 sequence at p within `left` bytes (left > 0):
// returns its length (1 to 4) and stores the code point, or returns 0 for an
// ill-formed sequence or one cut short by the end of the bytes. Inline: the
// string conversions call it once a character.
inline size_t decodeUtf8(const unsigned char* p, size_t left, uint32_t* cp) {
    if (left == 0) return 0;
    if (p[0] < 0x80) {
        *cp = p[0];
        return 1;
    }
    const size_t extra = uni_trailingBytesForUTF8[p[0]];
    if (extra >= left) return 0;
    // The legality test walks forwards and stops at the first bad byte, so it
    // never looks beyond a terminator inside the sequence.
    if (!isLegalUtf8(p, extra + 1)) return 0;
    uint32_t c = 0;
    for (size_t i = 0; i <= extra; ++i) {
        c = (c << 6) + p[i];
    }
    *cp = c - uni_offsetsFromUTF8[extra];
    return extra + 1;
}

// Direct look-ups of one table page (uni_cp.cpp).
class PageIndex;

// A table page with its direct look-ups (null when it has none), resolved
// once for a whole text.
struct Page {
    const uni_cp_tbl_type* d = nullptr;
    const PageIndex* index = nullptr;
};
Page page(const uni_cp_tbl_type* d);
bool codeToUtf16(uint32_t code, const Page& page, char16_t* out);
size_t utf16ToCode(char16_t unit, const Page& page, unsigned char* out);

// One code of a table page to UTF-16; false when it has no mapping.
bool codeToUtf16(uint32_t code, const uni_cp_tbl_type* d, char16_t* out);
// One unit to a table page's code; returns the byte count (1 or 2) or 0.
size_t utf16ToCode(char16_t unit, const uni_cp_tbl_type* d, unsigned char* out);

// Bounded routes without public "strn" forms; srcLen in bytes, -1 up to the
// terminator. Protocol as the public conversions.
int strnUtf32ToUtf8(const char32_t* src, int64_t srcLen, size_t dstSize, char* dst, size_t* needed);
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
size_t unitLen(const Unit* s, size_t maxUnits) {
    size_t n = 0;
    if (s == nullptr) return 0;
    while (n < maxUnits && s[n] != 0) ++n;
    return n;
}

// Byte texts are measured with the C library's scan, which reads whole words.
inline size_t unitLen(const char* s, size_t maxUnits) {
    if (s == nullptr) return 0;
    if (maxUnits == SIZE_MAX) return strlen(s);
    const void* nul = memchr(s, 0, maxUnits);
    return nul == nullptr ? maxUnits : static_cast<size_t>(static_cast<const char*>(nul) - s);
}

inline size_t unitLen(const unsigned char* s, size_t maxUnits) {
    return unitLen(reinterpret_cast<const char*>(s), maxUnits);
}

// Units that a byte length allows (-1: no limit).
template <typename Unit>
size_t unitLimit(int64_t srcLen) {
    return srcLen < 0 ? SIZE_MAX : static_cast<size_t>(srcLen) / sizeof(Unit);
}

}  // namespace uni_cp_detail
