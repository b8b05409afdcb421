// UTF-16 and UTF-32 string functions: the C library's string contracts over
// 16- and 32-bit units. Both families share one template per function.

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_utf.h"

namespace {

template <typename T>
size_t units_len(const T* s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

template <typename T>
size_t units_nlen(const T* s, size_t max) {
    size_t n = 0;
    if (s)
        while (n < max && s[n]) ++n;
    return n;
}

template <typename T>
T* units_cpy(T* dst, const T* src) {
    if (!dst || !src) return dst;
    size_t i = 0;
    for (; src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

template <typename T>
T* units_cat(T* dst, const T* src) {
    if (!dst) return dst;
    units_cpy(dst + units_len(dst), src);
    return dst;
}

template <typename T>
T* units_ncpy(T* dst, const T* src, size_t n) {
    if (!dst) return dst;
    size_t i = 0;
    if (src)
        for (; i < n && src[i]; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = 0;
    return dst;
}

template <typename T>
T* units_ncat(T* dst, const T* src, size_t n) {
    if (!dst || !src) return dst;
    T* end = dst + units_len(dst);
    size_t i = 0;
    for (; i < n && src[i]; ++i) end[i] = src[i];
    end[i] = 0;
    return dst;
}

template <typename T>
size_t units_lcpy(T* dst, const T* src, size_t size) {
    size_t len = units_len(src);
    if (!dst || size == 0) return len;
    size_t copy = len < size ? len : size - 1;
    for (size_t i = 0; i < copy; ++i) dst[i] = src[i];
    dst[copy] = 0;
    return len;
}

template <typename T>
size_t units_lcat(T* dst, const T* src, size_t size) {
    size_t srcLen = units_len(src);
    if (!dst) return srcLen;
    size_t dstLen = units_nlen(dst, size);
    if (dstLen == size) return size + srcLen;
    size_t room = size - 1 - dstLen;
    size_t copy = srcLen < room ? srcLen : room;
    for (size_t i = 0; i < copy; ++i) dst[dstLen + i] = src[i];
    dst[dstLen + copy] = 0;
    return dstLen + srcLen;
}

template <typename T>
T* units_chr(const T* s, T c) {
    if (!s) return nullptr;
    for (;; ++s) {
        if (*s == c) return const_cast<T*>(s);
        if (*s == 0) return nullptr;
    }
}

template <typename T>
T* units_rchr(const T* s, T c) {
    if (!s) return nullptr;
    const T* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (*s == 0) return const_cast<T*>(found);
    }
}

template <typename T>
bool units_in(const T* set, T c) {
    if (!set) return false;
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

template <typename T>
size_t units_cspn(const T* s, const T* reject) {
    size_t n = 0;
    if (s)
        while (s[n] && !units_in(reject, s[n])) ++n;
    return n;
}

template <typename T>
size_t units_spn(const T* s, const T* accept) {
    size_t n = 0;
    if (s)
        while (s[n] && units_in(accept, s[n])) ++n;
    return n;
}

template <typename T>
T* units_pbrk(const T* s, const T* accept) {
    if (!s) return nullptr;
    for (; *s; ++s)
        if (units_in(accept, *s)) return const_cast<T*>(s);
    return nullptr;
}

template <typename T, typename Fold>
T* units_str(const T* hay, const T* needle, Fold fold) {
    if (!hay || !needle) return nullptr;
    if (*needle == 0) return const_cast<T*>(hay);
    for (; *hay; ++hay) {
        size_t i = 0;
        while (needle[i] && hay[i] && fold(hay[i]) == fold(needle[i])) ++i;
        if (needle[i] == 0) return const_cast<T*>(hay);
        if (hay[i] == 0) return nullptr;
    }
    return nullptr;
}

template <typename T>
T* units_tok(T* s, const T* delims, T** state) {
    static T empty[1] = {0};
    if (!state) return nullptr;
    if (!s) s = *state;
    if (!s) s = empty;
    s += units_spn(s, delims);
    if (*s == 0) {
        *state = s;
        return nullptr;
    }
    T* token = s;
    s += units_cspn(s, delims);
    if (*s) {
        *s = 0;
        ++s;
    }
    *state = s;
    return token;
}

char16_t same16(char16_t u) { return u; }
char32_t same32(char32_t u) { return u; }

}  // namespace

size_t UNI_strlen_utf16(const char16_t* s) { return units_len(s); }
size_t UNI_strlen_utf32(const char32_t* s) { return units_len(s); }
size_t UNI_strnlen_utf16(const char16_t* s, size_t max) { return units_nlen(s, max); }
size_t UNI_strnlen_utf32(const char32_t* s, size_t max) { return units_nlen(s, max); }

char16_t* UNI_strcpy_utf16(char16_t* dst, const char16_t* src) { return units_cpy(dst, src); }
char32_t* UNI_strcpy_utf32(char32_t* dst, const char32_t* src) { return units_cpy(dst, src); }
char16_t* UNI_strcat_utf16(char16_t* dst, const char16_t* src) { return units_cat(dst, src); }
char32_t* UNI_strcat_utf32(char32_t* dst, const char32_t* src) { return units_cat(dst, src); }

char16_t* UNI_strncpy_utf16(char16_t* dst, const char16_t* src, size_t n) {
    return units_ncpy(dst, src, n);
}
char32_t* UNI_strncpy_utf32(char32_t* dst, const char32_t* src, size_t n) {
    return units_ncpy(dst, src, n);
}
char16_t* UNI_strncat_utf16(char16_t* dst, const char16_t* src, size_t n) {
    return units_ncat(dst, src, n);
}
char32_t* UNI_strncat_utf32(char32_t* dst, const char32_t* src, size_t n) {
    return units_ncat(dst, src, n);
}

size_t UNI_strlcpy_utf16(char16_t* dst, const char16_t* src, size_t size) {
    return units_lcpy(dst, src, size);
}
size_t UNI_strlcpy_utf32(char32_t* dst, const char32_t* src, size_t size) {
    return units_lcpy(dst, src, size);
}
size_t UNI_strlcat_utf16(char16_t* dst, const char16_t* src, size_t size) {
    return units_lcat(dst, src, size);
}
size_t UNI_strlcat_utf32(char32_t* dst, const char32_t* src, size_t size) {
    return units_lcat(dst, src, size);
}

char16_t* UNI_strchr_utf16(const char16_t* s, char16_t c) { return units_chr(s, c); }
char32_t* UNI_strchr_utf32(const char32_t* s, char32_t c) { return units_chr(s, c); }
char16_t* UNI_strrchr_utf16(const char16_t* s, char16_t c) { return units_rchr(s, c); }
char32_t* UNI_strrchr_utf32(const char32_t* s, char32_t c) { return units_rchr(s, c); }

size_t UNI_strcspn_utf16(const char16_t* s, const char16_t* reject) {
    return units_cspn(s, reject);
}
size_t UNI_strcspn_utf32(const char32_t* s, const char32_t* reject) {
    return units_cspn(s, reject);
}
size_t UNI_strspn_utf16(const char16_t* s, const char16_t* accept) { return units_spn(s, accept); }
size_t UNI_strspn_utf32(const char32_t* s, const char32_t* accept) { return units_spn(s, accept); }
char16_t* UNI_strpbrk_utf16(const char16_t* s, const char16_t* accept) {
    return units_pbrk(s, accept);
}
char32_t* UNI_strpbrk_utf32(const char32_t* s, const char32_t* accept) {
    return units_pbrk(s, accept);
}

char16_t* UNI_strstr_utf16(const char16_t* hay, const char16_t* needle) {
    return units_str(hay, needle, same16);
}
char32_t* UNI_strstr_utf32(const char32_t* hay, const char32_t* needle) {
    return units_str(hay, needle, same32);
}
char16_t* UNI_strstr_ignorecase_utf16(const char16_t* hay, const char16_t* needle) {
    return units_str(hay, needle, UNI_toupper_utf16);
}
char32_t* UNI_strstr_ignorecase_utf32(const char32_t* hay, const char32_t* needle) {
    return units_str(hay, needle, UNI_toupper_utf32);
}

char16_t* UNI_strtok_utf16(char16_t* s, const char16_t* delims, char16_t** state) {
    return units_tok(s, delims, state);
}
char32_t* UNI_strtok_utf32(char32_t* s, const char32_t* delims, char32_t** state) {
    return units_tok(s, delims, state);
}
