// UTF-8 stepping, measuring, copying and searching.
//
// Plain stepping follows the lead byte's announced length; validating
// functions step over an ill-formed sequence one byte at a time. Either way a
// step never goes past the terminator (see uni_utf8_seq.h).

#include "engine/platform/uni/uni_utf.h"

#include <cstring>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_utf8_seq.h"

namespace {

char* mut(const char* p) { return const_cast<char*>(p); }

// Bytes of the next whole character of src that fit in `room`; 0 when the
// next character does not fit or src is at its terminator.
size_t fitting_step(const char* src, size_t room) {
    size_t n = uni_seq::step_len(src);
    return n <= room ? n : 0;
}

// Code points of the characters of a text, for the set searches. An
// ill-formed sequence ends the set.
bool set_contains(const char* set, uint32_t c) {
    for (const char* p = set; *p;) {
        if (!uni_seq::is_legal_at(p)) return false;
        size_t n = 0;
        uint32_t v = uni_seq::decode(p, &n);
        if (v == c) return true;
        p += n;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stepping and measuring
// ---------------------------------------------------------------------------

char* UNI_strnxtchr_utf8(const char* p, size_t* len) {
    if (!p) {
        if (len) *len = 0;
        return nullptr;
    }
    size_t n = uni_seq::step_len(p);
    if (len) *len = n;
    return mut(p + n);
}

// Backward steps cannot know where the text starts: the caller guarantees that
// a character starts before p. At most four bytes before p are read.
char* UNI_strprevchr_utf8(const char* p, size_t* len) {
    if (!p) {
        if (len) *len = 0;
        return nullptr;
    }
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    size_t back = 1;
    while (back < 4 && uni_seq::is_cont(s[-static_cast<ptrdiff_t>(back)])) ++back;
    if (uni_seq::is_cont(s[-static_cast<ptrdiff_t>(back)])) back = 1;
    if (len) *len = back;
    return mut(p - back);
}

char* UNI_first_utf8(const char* p) {
    if (!p) return nullptr;
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    for (ptrdiff_t back = 0; back < 4; ++back)
        if (!uni_seq::is_cont(s[-back])) return mut(p - back);
    return mut(p);
}

size_t UNI_strlencw_utf8(const char* s) {
    if (!s) return 0;
    size_t count = 0;
    for (size_t n; (n = uni_seq::step_len(s)) != 0; s += n) ++count;
    return count;
}

size_t UNI_strnlen_utf8(const char* s, size_t maxBytes) {
    if (!s) return 0;
    size_t count = 0;
    size_t off = 0;
    for (size_t n; (n = uni_seq::step_len(s + off, maxBytes - off)) != 0; off += n) ++count;
    return count;
}

// ---------------------------------------------------------------------------
// Copying and concatenation
// ---------------------------------------------------------------------------

char* UNI_strncpy_utf8(char* dst, const char* src, size_t n) {
    if (!dst) return dst;
    size_t used = 0;
    if (src) {
        for (size_t c; (c = fitting_step(src + used, n - used)) != 0; used += c)
            std::memcpy(dst + used, src + used, c);
    }
    if (used < n) std::memset(dst + used, 0, n - used);
    return dst;
}

char* UNI_strncat_utf8(char* dst, const char* src, size_t n) {
    if (!dst || !src) return dst;
    char* end = dst + std::strlen(dst);
    size_t used = 0;
    for (size_t c; (c = fitting_step(src + used, n - used)) != 0; used += c)
        std::memcpy(end + used, src + used, c);
    end[used] = '\0';
    return dst;
}

size_t UNI_strlcpy_utf8(char* dst, const char* src, size_t size) {
    if (!src) {
        if (dst && size > 0) dst[0] = '\0';
        return 0;
    }
    size_t len = std::strlen(src);
    if (!dst || size == 0) return len;
    size_t used = 0;
    if (len < size) {
        used = len;
        std::memcpy(dst, src, used);
    } else {
        for (size_t c; (c = fitting_step(src + used, size - 1 - used)) != 0; used += c)
            std::memcpy(dst + used, src + used, c);
    }
    dst[used] = '\0';
    return len;
}

size_t UNI_strlcat_utf8(char* dst, const char* src, size_t size) {
    size_t srcLen = src ? std::strlen(src) : 0;
    if (!dst) return srcLen;
    size_t dstLen = strnlen(dst, size);
    if (dstLen == size || !src) return dstLen + srcLen;
    size_t used = 0;
    for (size_t c; (c = fitting_step(src + used, size - 1 - dstLen - used)) != 0; used += c)
        std::memcpy(dst + dstLen + used, src + used, c);
    dst[dstLen + used] = '\0';
    return dstLen + srcLen;
}

// ---------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------

char* UNI_strchr_utf8(const char* s, uint32_t c) {
    if (!s) return nullptr;
    for (const char* p = s;;) {
        if (*p == '\0') return c == 0 ? mut(p) : nullptr;
        if (!uni_seq::is_legal_at(p)) return nullptr;
        size_t n = 0;
        if (uni_seq::decode(p, &n) == c) return mut(p);
        p += n;
    }
}

char* UNI_strrchr_utf8(const char* s, uint32_t c) {
    if (!s) return nullptr;
    const char* found = nullptr;
    for (const char* p = s;;) {
        if (*p == '\0') return c == 0 ? mut(p) : mut(found);
        if (!uni_seq::is_legal_at(p)) return mut(found);
        size_t n = 0;
        if (uni_seq::decode(p, &n) == c) found = p;
        p += n;
    }
}

size_t UNI_strcspn_utf8(const char* s, const char* reject) {
    if (!s) return 0;
    size_t off = 0;
    for (size_t n; (n = uni_seq::step_len(s + off)) != 0; off += n) {
        if (!reject) continue;
        for (const char* r = reject; *r;) {
            size_t rn = uni_seq::step_len(r);
            if (rn == n && std::memcmp(r, s + off, n) == 0) return off;
            r += rn;
        }
    }
    return off;
}

size_t UNI_strspn_utf8(const char* s, const char* accept) {
    if (!s || !accept) return 0;
    size_t count = 0;
    for (const char* p = s; *p;) {
        // An ill-formed sequence in the text matches nothing.
        if (!uni_seq::is_legal_at(p)) break;
        size_t n = 0;
        uint32_t c = uni_seq::decode(p, &n);
        if (!set_contains(accept, c)) break;
        ++count;
        p += n;
    }
    return count;
}

char* UNI_strpbrk_utf8(const char* s, const char* accept) {
    if (!s || !accept) return nullptr;
    for (const char* p = s; *p;) {
        if (!uni_seq::is_legal_at(p)) return nullptr;
        size_t n = 0;
        uint32_t c = uni_seq::decode(p, &n);
        if (set_contains(accept, c)) return mut(p);
        p += n;
    }
    return nullptr;
}

char* UNI_strstr_ignorecase_utf8(const char* hay, const char* needle) {
    if (!hay || !needle) return nullptr;
    if (*needle == '\0') return mut(hay);
    for (const char* start = hay; *start;) {
        const char* h = start;
        const char* n = needle;
        for (;;) {
            if (*n == '\0') return mut(start);
            if (*h == '\0') return nullptr;  // fewer characters left than the needle has
            size_t hn = 0;
            size_t nn = 0;
            uint32_t hc = UNI_toupper(uni_seq::decode(h, &hn));
            uint32_t nc = UNI_toupper(uni_seq::decode(n, &nn));
            if (hc != nc) break;
            h += hn;
            n += nn;
        }
        start += uni_seq::valid_len(start);
    }
    return nullptr;
}

char* UNI_strtok_utf8(char* s, const char* delims, char** state) {
    return UNI_strtok_cp(s, delims, state);
}

char* UNI_strtok_cp(char* s, const char* delims, char** state) {
    if (!state || !delims) return nullptr;
    if (!s && !*state) return nullptr;
    return strtok_r(s, delims, state);
}
