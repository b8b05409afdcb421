// Text comparisons: the UTF-8, UTF-16 and UTF-32 comparisons by level with
// their pluggable UTF-16 hooks, and the byte-wise and null-safe forms.
//
// Levels 0 and 1 fold case with the simple upper-case mapping of each code
// point; 2 and above compare exactly.

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_utf.h"
#include "engine/platform/uni/uni_utf8_seq.h"

namespace {

// Empty unless a host installs a locale-aware comparison at start-up; read
// without a lock (relaxed atomics keep the read well-defined).
std::atomic<UNI_utf16_strncmp_func> g_strncmp_hook{nullptr};
std::atomic<UNI_utf16_strncmp_func> g_strncmp_search_hook{nullptr};

constexpr int kHookFailure = INT_MIN;

bool folds(int level) { return level < 2; }

// Null-safe ordering shared by the exact forms: true when decided.
bool null_order(const void* a, const void* b, int* result) {
    if (a == b) {
        *result = 0;
        return true;
    }
    if (!a) {
        *result = -1;
        return true;
    }
    if (!b) {
        *result = 1;
        return true;
    }
    return false;
}

// UTF-16 copy of the first n characters of a UTF-8 text (malloc'd), one unit
// per character: above U+FFFF and ill-formed sequences become U+FFFD.
char16_t* utf8_prefix_to_utf16(const char* s, size_t n) {
    if (!s) s = "";
    size_t count = 0;
    for (const char* p = s; *p && count < n; ++count) p += uni_seq::valid_len(p);
    auto* out = static_cast<char16_t*>(std::malloc((count + 1) * sizeof(char16_t)));
    if (!out) return nullptr;
    const char* p = s;
    for (size_t i = 0; i < count; ++i) {
        size_t len = 0;
        uint32_t c = uni_seq::decode(p, &len);
        out[i] = c > 0xFFFF ? char16_t(0xFFFD) : char16_t(c);
        p += len;
    }
    out[count] = 0;
    return out;
}

int call_hook_utf8(UNI_utf16_strncmp_func hook, const char* a, const char* b, size_t n, int level) {
    char16_t* wa = utf8_prefix_to_utf16(a, n);
    char16_t* wb = wa ? utf8_prefix_to_utf16(b, n) : nullptr;
    int result = (wa && wb) ? hook(wa, wb, n, level) : kHookFailure;
    std::free(wa);
    std::free(wb);
    return result;
}

// The UTF-8 comparison behind every level-taking UTF-8 form; n counts
// characters.
int strncmp_utf8(const char* a, const char* b, size_t n, int level, UNI_utf16_strncmp_func hook) {
    if (folds(level) && hook) return call_hook_utf8(hook, a, b, n, level);
    if (n == 0) return 0;
    int order;
    if (null_order(a, b, &order)) return order;
    if (folds(level)) {
        for (size_t i = 0; i < n; ++i) {
            if (*a == '\0') return *b ? -1 : 0;
            if (*b == '\0') return 1;
            size_t la = 0;
            size_t lb = 0;
            uint32_t ca = UNI_toupper(uni_seq::decode(a, &la));
            uint32_t cb = UNI_toupper(uni_seq::decode(b, &lb));
            if (ca != cb) return int(int64_t(ca) - int64_t(cb));
            a += la;
            b += lb;
        }
        return 0;
    }
    // Exact: bytes over the first n characters of the left text. A byte of the
    // right text is read only while all before it matched, so its terminator
    // ends the walk.
    for (size_t i = 0; i < n; ++i) {
        size_t len = uni_seq::step_len(a);
        if (len == 0) return *b ? -1 : 0;
        for (size_t k = 0; k < len; ++k, ++a, ++b) {
            auto ca = static_cast<uint8_t>(*a);
            auto cb = static_cast<uint8_t>(*b);
            if (ca != cb) return ca > cb ? 1 : -1;
        }
    }
    return 0;
}

int dflt_utf16_strncmp(const char16_t* a, const char16_t* b, size_t n, int level) {
    if (n == 0) return 0;
    int order;
    if (null_order(a, b, &order)) return order;
    for (size_t i = 0; i < n; ++i) {
        char16_t ua = a[i];
        char16_t ub = b[i];
        if (folds(level)) {
            ua = UNI_toupper_utf16(ua);
            ub = UNI_toupper_utf16(ub);
        }
        if (ua != ub) return ua > ub ? 1 : -1;
        if (a[i] == 0) return 0;
    }
    return 0;
}

// UTF-16 copy of the first n units of a UTF-32 text; values above U+FFFF and
// surrogates become U+FFFD.
char16_t* utf32_prefix_to_utf16(const char32_t* s, size_t n) {
    size_t count = 0;
    if (s)
        while (count < n && s[count]) ++count;
    auto* out = static_cast<char16_t*>(std::malloc((count + 1) * sizeof(char16_t)));
    if (!out) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = s[i];
        out[i] = (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) ? char16_t(0xFFFD) : char16_t(c);
    }
    out[count] = 0;
    return out;
}

int strncmp_utf32(const char32_t* a, const char32_t* b, size_t n, int level, bool search) {
    if (folds(level)) {
        // Nulls keep their order rather than turning into empty texts.
        int order;
        if (a != b && null_order(a, b, &order)) return order;
        char16_t* wa = utf32_prefix_to_utf16(a, n);
        char16_t* wb = wa ? utf32_prefix_to_utf16(b, n) : nullptr;
        int result = kHookFailure;
        if (wa && wb)
            result = search ? UNI_strncmp_search_utf16(wa, wb, n, level)
                            : UNI_strncmp_utf16(wa, wb, n, level);
        std::free(wa);
        std::free(wb);
        return result;
    }
    if (n == 0) return 0;
    int order;
    if (null_order(a, b, &order)) return order;
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
        if (a[i] == 0) return 0;
    }
    return 0;
}

// Folds a byte of the system code page: only one-byte UTF-8 characters (ASCII)
// go through the case mapping.
int fold_byte(uint8_t b) { return b < 0x80 ? int(UNI_toupper_utf16(char16_t(b))) : int(b); }

}  // namespace

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

UNI_utf16_strncmp_func UNI_get_utf16_strncmp_func() {
    return g_strncmp_hook.load(std::memory_order_relaxed);
}

void UNI_set_utf16_strncmp_func(UNI_utf16_strncmp_func fn) {
    g_strncmp_hook.store(fn, std::memory_order_relaxed);
}

UNI_utf16_strncmp_func UNI_get_utf16_strncmp_search_func() {
    return g_strncmp_search_hook.load(std::memory_order_relaxed);
}

void UNI_set_utf16_strncmp_search_func(UNI_utf16_strncmp_func fn) {
    g_strncmp_search_hook.store(fn, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------

int UNI_strcmp_lvl_utf8(const char* a, const char* b, int level) {
    return strncmp_utf8(a, b, SIZE_MAX, level, UNI_get_utf16_strncmp_func());
}

int UNI_strncmp_lvl_utf8(const char* a, const char* b, size_t n, int level) {
    return strncmp_utf8(a, b, n, level, UNI_get_utf16_strncmp_func());
}

int UNI_strncmp_search_utf8(const char* a, const char* b, size_t n, int level) {
    return strncmp_utf8(a, b, n, level, UNI_get_utf16_strncmp_search_func());
}

int UNI_ignorecase_strcmp_utf8(const char* a, const char* b) {
    return strncmp_utf8(a, b, SIZE_MAX, 1, UNI_get_utf16_strncmp_func());
}

int UNI_ignorecase_strncmp_utf8(const char* a, const char* b, size_t n) {
    return strncmp_utf8(a, b, n, 1, UNI_get_utf16_strncmp_func());
}

int UNI_strncmp_utf8(const char* a, const char* b, size_t n) {
    return strncmp_utf8(a, b, n, 2, nullptr);
}

// ---------------------------------------------------------------------------
// UTF-16 and UTF-32
// ---------------------------------------------------------------------------

int UNI_strcmp_utf16(const char16_t* a, const char16_t* b, int level) {
    return UNI_strncmp_utf16(a, b, SIZE_MAX, level);
}

int UNI_strncmp_utf16(const char16_t* a, const char16_t* b, size_t n, int level) {
    UNI_utf16_strncmp_func hook = UNI_get_utf16_strncmp_func();
    if (folds(level) && hook) return hook(a, b, n, level);
    return dflt_utf16_strncmp(a, b, n, level);
}

int UNI_strncmp_search_utf16(const char16_t* a, const char16_t* b, size_t n, int level) {
    UNI_utf16_strncmp_func hook = UNI_get_utf16_strncmp_search_func();
    if (hook) return hook(a, b, n, level);
    return dflt_utf16_strncmp(a, b, n, level);
}

int UNI_strcmp_utf32(const char32_t* a, const char32_t* b, int level) {
    return strncmp_utf32(a, b, SIZE_MAX, level, false);
}

int UNI_strncmp_utf32(const char32_t* a, const char32_t* b, size_t n, int level) {
    return strncmp_utf32(a, b, n, level, false);
}

int UNI_strncmp_search_utf32(const char32_t* a, const char32_t* b, size_t n, int level) {
    return strncmp_utf32(a, b, n, level, true);
}

// ---------------------------------------------------------------------------
// Byte-wise and null-safe forms
// ---------------------------------------------------------------------------

int UNI_strcmp_exact_nullsafe(const char* a, const char* b) {
    return UNI_strncmp_exact_nullsafe(a, b, SIZE_MAX);
}

// Bytes compare as signed 8-bit values, so UTF-8 lead and continuation bytes
// sort before ASCII.
int UNI_strncmp_exact_nullsafe(const char* a, const char* b, size_t n) {
    if (n == 0) return 0;
    int order;
    if (null_order(a, b, &order)) return order;
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<int8_t>(a[i]);
        auto cb = static_cast<int8_t>(b[i]);
        if (ca != cb) return ca > cb ? 1 : -1;
        if (ca == 0) return 0;
    }
    return 0;
}

int UNI_strcmp_ignorecase_exact(const char* a, const char* b) {
    int order;
    if (null_order(a, b, &order)) return order;
    for (;;) {
        size_t la = 0;
        size_t lb = 0;
        uint32_t ca = UNI_toupper(uni_seq::decode(a, &la));
        uint32_t cb = UNI_toupper(uni_seq::decode(b, &lb));
        if (ca != cb) return ca > cb ? 1 : -1;
        if (la == 0) return 0;  // both at their terminators
        a += la;
        b += lb;
    }
}

// n counts bytes; each step takes the longer of the two characters and the
// walk stops when the next pair would go beyond n.
int UNI_strncmp_ignorecase_exact(const char* a, const char* b, size_t n) {
    if (n == 0) return 0;
    int order;
    if (null_order(a, b, &order)) return order;
    size_t used = 0;
    for (;;) {
        size_t la = 0;
        size_t lb = 0;
        uint32_t ca = UNI_toupper(uni_seq::decode(a, &la));
        uint32_t cb = UNI_toupper(uni_seq::decode(b, &lb));
        size_t stepBytes = la > lb ? la : lb;
        if (stepBytes == 0) stepBytes = 1;  // the terminators
        if (stepBytes > n - used) return 0;
        if (ca != cb) return ca > cb ? 1 : -1;
        if (la == 0) return 0;
        used += stepBytes;
        a += la;
        b += lb;
    }
}

int UNI_strcmp_ignorecase_exact_limited(const char* a, const char* b) {
    if (!b || *b == '\0') return 0;
    if (!a || *a == '\0') return 1;
    for (; *b; ++a, ++b) {
        int ca = std::toupper(static_cast<unsigned char>(*a));
        int cb = std::toupper(static_cast<unsigned char>(*b));
        if (ca != cb) return ca > cb ? 1 : -1;
    }
    return 0;
}

int UNI_strcmp_length(const char* a, const char* b) {
    size_t la = a ? std::strlen(a) : 0;
    size_t lb = b ? std::strlen(b) : 0;
    if (la == lb) return 0;
    return lb > la ? 1 : -1;
}

int UNI_ignorecase_strcmp(const char* a, const char* b) {
    int order;
    if (null_order(a, b, &order)) return order;
    for (;; ++a, ++b) {
        auto ca = static_cast<uint8_t>(*a);
        auto cb = static_cast<uint8_t>(*b);
        if (ca == 0 || cb == 0) return int(ca) - int(cb);
        int fa = fold_byte(ca);
        int fb = fold_byte(cb);
        if (fa != fb) return fa - fb;
    }
}

int UNI_ignorecase_strncmp(const char* a, const char* b, size_t n) {
    int order;
    if (null_order(a, b, &order)) return order;
    if (*a == '\0' && *b != '\0') return -1;
    if (*b == '\0' && *a != '\0') return 1;
    for (size_t i = 0; i < n; ++i) {
        auto ca = static_cast<uint8_t>(a[i]);
        auto cb = static_cast<uint8_t>(b[i]);
        if (ca == 0 || cb == 0) return int(ca) - int(cb);
        int fa = fold_byte(ca);
        int fb = fold_byte(cb);
        if (fa != fb) return fa - fb;
    }
    return 0;
}
