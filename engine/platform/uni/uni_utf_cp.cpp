// Code-page text helpers (sizes, bounded copies, the system code page's
// case-folding byte search) and heap copies.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"

namespace {

// Width of one code unit in bytes, and so of the terminator: UTF-8 and the double-byte pages
// terminate with a single zero byte.
size_t unit_size(uint16_t cp) {
    if (cp == UNI_CP_UTF32) return 4;
    if (cp == UNI_CP_UTF16) return 2;
    return 1;
}

// Bytes of the whole characters of src (walked in its code page) that fit in
// `room` bytes.
size_t fitting_prefix_cp(const void* src, size_t room, uint16_t cp) {
    UNI_chr_iterator it;
    // The result is ignored on purpose: for these pages it is 0 when the text merely starts with a
    // one-byte character, yet the iterator is still positioned. Limit 0 makes it scan to the
    // terminator.
    UNI_chr_iterator_const_set_begin(src, 0, cp, &it);
    size_t used = 0;
    for (;;) {
        size_t len = 0;
        const char* at = UNI_chr_iterator_get_addr(&it, &len);
        // The terminator reports a length of its own, so it has to be excluded by address or it
        // would be counted as text.
        if (!at || at == it.last || used + len > room) break;
        used += len;
        if (!UNI_chr_iterator_next(&it)) break;
    }
    return used;
}

// Bytes from 0x80 up keep their value, so accented letters of a code page match only themselves.
int fold_byte(uint8_t b) { return b < 0x80 ? int(UNI_toupper_utf16(char16_t(b))) : int(b); }

}  // namespace

// Unlike the memsz forms this counts the terminator: an empty UTF-16 text gives 2, a null one 0.
size_t UNI_str_bytes_cp(const void* s, uint16_t cp) {
    if (!s) return 0;
    return UNI_strmemsz_cp(s, cp) + unit_size(cp);
}

size_t UNI_strmemsz_cp(const void* s, uint16_t cp) { return UNI_strnmemsz_cp(s, SIZE_MAX, cp); }

// max is in bytes and rounds down to whole units: 7 in UTF-16 allows 3 units, so at most 6 bytes.
size_t UNI_strnmemsz_cp(const void* s, size_t max, uint16_t cp) {
    if (!s) return 0;
    switch (cp) {
        case UNI_CP_UTF32:
            return UNI_strnlen_utf32(static_cast<const char32_t*>(s), max / 4) * 4;
        case UNI_CP_UTF16:
            return UNI_strnlen_utf16(static_cast<const char16_t*>(s), max / 2) * 2;
        default:
            return strnlen(static_cast<const char*>(s), max);
    }
}

size_t UNI_strlcpy_cp(void* dst, const void* src, size_t size, uint16_t cp) {
    switch (cp) {
        case UNI_CP_UTF32:
            return 4 * UNI_strlcpy_utf32(static_cast<char32_t*>(dst),
                                         static_cast<const char32_t*>(src), size / 4);
        case UNI_CP_UTF16:
            return 2 * UNI_strlcpy_utf16(static_cast<char16_t*>(dst),
                                         static_cast<const char16_t*>(src), size / 2);
        case UNI_CP_UTF8:
            return UNI_strlcpy_utf8(static_cast<char*>(dst), static_cast<const char*>(src), size);
        default:
            break;
    }
    if (!src) {
        if (dst && size > 0) static_cast<char*>(dst)[0] = '\0';
        return 0;
    }
    size_t len = std::strlen(static_cast<const char*>(src));
    // A null or zero-sized destination turns the call into a length query.
    if (!dst || size == 0) return len;
    // With size 5 and a source of one single-byte and two double-byte characters (5 bytes), room
    // is 4: 1 + 2 fits, 2 more would not, so 3 bytes are copied and 5 is returned. A result of
    // size or more means truncation.
    size_t used = len < size ? len : fitting_prefix_cp(src, size - 1, cp);
    std::memcpy(dst, src, used);
    static_cast<char*>(dst)[used] = '\0';
    return len;
}

size_t UNI_strlcat_cp(void* dst, const void* src, size_t size, uint16_t cp) {
    switch (cp) {
        case UNI_CP_UTF32:
            return 4 * UNI_strlcat_utf32(static_cast<char32_t*>(dst),
                                         static_cast<const char32_t*>(src), size / 4);
        case UNI_CP_UTF16:
            return 2 * UNI_strlcat_utf16(static_cast<char16_t*>(dst),
                                         static_cast<const char16_t*>(src), size / 2);
        case UNI_CP_UTF8:
            return UNI_strlcat_utf8(static_cast<char*>(dst), static_cast<const char*>(src), size);
        default:
            break;
    }
    size_t srcLen = src ? std::strlen(static_cast<const char*>(src)) : 0;
    if (!dst) return srcLen;
    char* d = static_cast<char*>(dst);
    size_t dstLen = strnlen(d, size);
    // No terminator within size bytes leaves the destination untouched. This also catches size 0,
    // which would make the subtraction below wrap.
    if (dstLen == size || !src) return dstLen + srcLen;
    size_t room = size - 1 - dstLen;
    size_t used = srcLen <= room ? srcLen : fitting_prefix_cp(src, room, cp);
    std::memcpy(d + dstLen, src, used);
    d[dstLen + used] = '\0';
    return dstLen + srcLen;
}

// Keeps strncpy's contract: a short source is zero-padded to n, and one of n bytes or more leaves
// no terminator.
char* UNI_strncpy_cp(char* dst, const char* src, size_t n) {
    if (!dst) return dst;
    if (!src) {
        std::memset(dst, 0, n);
        return dst;
    }
    return std::strncpy(dst, src, n);
}

char* UNI_strstr_ignorecase_cp(const char* hay, const char* needle) {
    if (!hay || !needle) return nullptr;
    if (*needle == '\0') return const_cast<char*>(hay);
    for (; *hay; ++hay) {
        size_t i = 0;
        while (needle[i] && hay[i] &&
               fold_byte(static_cast<uint8_t>(hay[i])) ==
                   fold_byte(static_cast<uint8_t>(needle[i])))
            ++i;
        if (needle[i] == '\0') return const_cast<char*>(hay);
        // The haystack ran out before the needle, and later starts have even fewer bytes left, so
        // none can match.
        if (hay[i] == '\0') return nullptr;
    }
    return nullptr;
}

// The caller releases the copy with free; null means a null source or a failed allocation.
char* UNI_strdup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

char* UNI_to_hex(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s);
    auto* out = static_cast<char*>(std::malloc(2 * n + 1));
    if (!out) return nullptr;
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so bytes from 0x80 up still give table indexes 0 to 15; 'z' (0x7A) becomes
        // "7A".
        auto b = static_cast<uint8_t>(s[i]);
        out[2 * i] = kDigits[b >> 4];
        out[2 * i + 1] = kDigits[b & 15];
    }
    out[2 * n] = '\0';
    return out;
}
