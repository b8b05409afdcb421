// Fuzzes the UTF-8 string functions on arbitrary bytes: stepping, validating
// iteration with edits, copying, comparing, searching and case mapping. Each
// text lives in a heap block of exactly its size, so a read past the
// terminator is caught by AddressSanitizer; the invariants below trap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"
#include "fuzz/fuzz_check.h"

namespace {

// A NUL-terminated heap copy of the bytes before the first zero.
struct Text {
    // An input without a zero byte is taken whole, as strnlen stops at size. The bytes "ab", zero,
    // "c" give len 2 and a block of three bytes; an empty input gives a block that holds just the
    // terminator.
    explicit Text(const uint8_t* data, size_t size) {
        len = strnlen(reinterpret_cast<const char*>(data), size);
        p = static_cast<char*>(std::malloc(len + 1));
        std::memcpy(p, data, len);
        p[len] = '\0';
    }
    ~Text() { std::free(p); }
    // The destructor frees p, so a copied Text would free the same block twice.
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    char* p;
    size_t len;
};

// Walks forward character by character and demands that the step sizes add up to the byte length,
// so a truncated sequence at the end may not carry a step over the terminator. The number of steps
// must match what the length function counts.
void stepping(const Text& t) {
    size_t bytes = 0;
    size_t chars = 0;
    for (const char* q = t.p; *q;) {
        size_t n = 0;
        q = UNI_strnxtchr_utf8(q, &n);
        CHECK(n >= 1 && n <= 6);
        bytes += n;
        ++chars;
    }
    CHECK(bytes == t.len);
    CHECK(UNI_strlencw_utf8(t.p) == chars);
    CHECK(UNI_strnlen_utf8(t.p, t.len / 2) <= chars);
    // Backward steps need a character to start before them (they cannot see
    // the start of the text): only texts that begin with a lead byte.
    if (t.len > 0 && (static_cast<uint8_t>(t.p[0]) & 0xC0) != 0x80) {
        size_t n = 0;
        // Starting at the terminator, one step back must reach the last character, whose size
        // leads exactly back to the terminator.
        const char* prev = UNI_strprevchr_utf8(t.p + t.len, &n);
        CHECK(prev >= t.p && n >= 1 && n <= 4 && prev + n == t.p + t.len);
        // The last byte may be in the middle of a character; the search for its first byte must
        // not leave the text.
        const char* first = UNI_first_utf8(t.p + t.len - 1);
        CHECK(first >= t.p && first <= t.p + t.len - 1);
    }
}

void iterate(const Text& t) {
    UNI_chr_iterator it;
    UNI_chr_iterator_const_set_begin(t.p, 0, UNI_CP_UTF8, &it);
    size_t bytes = 0;
    while (it.length && it.current < it.last) {
        CHECK(it.current >= it.start && it.current + it.length <= it.last);
        (void)UNI_chr_iterator_get(&it);
        (void)UNI_chr_iterator_cp_get(&it);
        (void)UNI_chr_iterator_is_valid_chr(&it);
        // The length belongs to the current character, so it is added before the iterator moves
        // on. The sum must equal len, which shows that invalid bytes are stepped over one way or
        // another and not dropped.
        bytes += it.length;
        if (!UNI_chr_iterator_next(&it)) break;
    }
    CHECK(bytes == t.len);
    UNI_chr_iterator_const_set_rbegin(t.p, 0, UNI_CP_UTF8, &it);
    while (UNI_chr_iterator_prev(&it)) CHECK(it.current >= it.start && it.length >= 1);
    CHECK(it.current == it.start);
}

// Edits driven by the input bytes, within a limit the text may not outgrow.
void edit(const Text& t, const uint8_t* ops, size_t nops) {
    // Room for the text, its terminator and zero to six spare bytes. With len 5 and nops 9 the
    // limit is 8, so two more bytes fit; with nops 7 none do and a growing edit meets the limit at
    // once.
    const size_t limit = t.len + 1 + (nops % 7);
    char* buf = static_cast<char*>(std::malloc(limit));
    std::memcpy(buf, t.p, t.len + 1);
    UNI_chr_iterator it;
    UNI_chr_iterator_set_begin(buf, limit, UNI_CP_UTF8, &it);
    // Three bytes make one operation: the first selects it, the other two form its value. The
    // bound of 48 allows at most 16 operations.
    for (size_t i = 0; i + 2 < nops && i < 48; i += 3) {
        // Two bytes reach only 0xFFFF; the factor 17 extends that to 0x10FFEF. The bytes 0x10,
        // 0xF0, 0x00 select an insertion (16 % 7 is 2) of 0xF000 * 17 = 0xFF000.
        const uint32_t value = (uint32_t(ops[i + 1]) << 8 | ops[i + 2]) * (ops[i] & 0x10 ? 17 : 1);
        switch (ops[i] % 7) {
            case 0:
                UNI_chr_iterator_next(&it);
                break;
            case 1:
                UNI_chr_iterator_prev(&it);
                break;
            case 2:
                UNI_chr_iterator_insert(&it, value);
                break;
            case 3:
                UNI_chr_iterator_replace(&it, value);
                break;
            case 4:
                UNI_chr_iterator_erase(&it);
                break;
            case 5:
                // The operation byte lands above bit 15, so values past the last Unicode code
                // point 0x10FFFF occur too: 0x13 selects this case and gives at least 0x130000.
                UNI_chr_iterator_cp_insert(&it, value | uint32_t(ops[i]) << 16);
                break;
            default:
                UNI_chr_iterator_cp_replace(&it, value);
                break;
        }
        CHECK(it.start == buf && it.last >= buf);
        // last points at the terminator, hence the extra byte in the comparison with the limit.
        CHECK(size_t(it.last - buf) + 1 <= limit);
        CHECK(*it.last == '\0' && std::strlen(buf) == size_t(it.last - buf));
        CHECK(it.current >= it.start && it.current <= it.last);
    }
    std::free(buf);
}

// dst has one byte more than the functions are told about. It holds 'z' and must still do so after
// the bounded copy.
void copying(const Text& t, size_t k) {
    std::vector<char> dst(k + 1, 'z');
    CHECK(UNI_strlcpy_utf8(dst.data(), t.p, k) == t.len);
    // With k 0 there is no room for a terminator, so strlen on dst would have nothing to stop it.
    if (k > 0) {
        const size_t got = std::strlen(dst.data());
        CHECK(got < k && std::memcmp(dst.data(), t.p, got) == 0);
    }
    UNI_strncpy_utf8(dst.data(), t.p, k);
    CHECK(dst[k] == 'z');
    // Each of the two appends adds at most len bytes, so both fit with the terminator and one byte
    // to spare.
    std::vector<char> cat(2 * t.len + 2, '\0');
    UNI_strncat_utf8(cat.data(), t.p, k);
    UNI_strlcat_utf8(cat.data(), t.p, cat.size());
    CHECK(std::strlen(cat.data()) < cat.size());
}

void comparing(const Text& a, const Text& b) {
    // A text must equal itself under each of these comparisons, even when its bytes are not valid
    // UTF-8. Results for two different texts are not judged; those calls run for their memory
    // accesses.
    CHECK(UNI_ignorecase_strcmp_utf8(a.p, a.p) == 0);
    CHECK(UNI_strncmp_utf8(a.p, a.p, SIZE_MAX) == 0);
    CHECK(UNI_strcmp_ignorecase_exact(a.p, a.p) == 0);
    const int ab = UNI_strncmp_utf8(a.p, b.p, SIZE_MAX);
    (void)ab;
    (void)UNI_ignorecase_strcmp_utf8(a.p, b.p);
    (void)UNI_ignorecase_strncmp_utf8(a.p, b.p, 3);
    (void)UNI_strcmp_ignorecase_exact(a.p, b.p);
    (void)UNI_strncmp_ignorecase_exact(a.p, b.p, b.len);
    (void)UNI_strcmp_exact_nullsafe(a.p, b.p);
    (void)UNI_ignorecase_strcmp(a.p, b.p);
    (void)UNI_strcmp_ignorecase_exact_limited(a.p, b.p);
}

void searching(const Text& a, const Text& b) {
    // Covers the terminator and characters of one, two and three bytes in UTF-8.
    for (uint32_t c : {0u, uint32_t('a'), 0xE9u, 0xFFFDu}) {
        char* f = UNI_strchr_utf8(a.p, c);
        CHECK(!f || (f >= a.p && f <= a.p + a.len));
        char* r = UNI_strrchr_utf8(a.p, c);
        CHECK(!r || (r >= a.p && r <= a.p + a.len));
    }
    CHECK(UNI_strcspn_utf8(a.p, b.p) <= a.len);
    CHECK(UNI_strspn_utf8(a.p, b.p) <= a.len);
    char* s = UNI_strstr_ignorecase_utf8(a.p, b.p);
    CHECK(!s || (s >= a.p && s <= a.p + a.len));
    (void)UNI_strpbrk_utf8(a.p, b.p);
    (void)UNI_strstr_ignorecase_cp(a.p, b.p);
}

void case_mapping(const Text& t) {
    // Changing case can change a character's encoded length, so the output gets four bytes for
    // each input byte.
    std::vector<char> out(4 * t.len + 1);
    CHECK(UNI_str_toupper_utf8(out.data(), t.p) < out.size());
    CHECK(UNI_str_tolower_utf8(out.data(), t.p) < out.size());
    for (const char* q = t.p; *q;) {
        char one[4];
        const size_t n = UNI_tolower_utf8(one, q);
        CHECK(n >= 1 && n <= 4);
        size_t step = 0;
        // The walk advances by the input character's size, not by n, which is the size of the
        // mapped one.
        q = UNI_strnxtchr_utf8(q, &step);
    }
    // The copy is mapped in place in a block of exactly its size, so a result longer than the
    // source would write past the end.
    Text copy(reinterpret_cast<const uint8_t*>(t.p), t.len);
    CHECK(UNI_str_toupper_utf8(copy.p, copy.p) <= t.len);
    UNI_str_tolower_cp(copy.p, copy.p, UNI_CP_UTF8);
    CHECK(std::strlen(copy.p) <= t.len);
    Text mixed(reinterpret_cast<const uint8_t*>(t.p), t.len);
    CHECK(UNI_upper_to_mixed_case_str(UNI_CP_UTF8, mixed.p) <= t.len + 1);
    Text dbcs(reinterpret_cast<const uint8_t*>(t.p), t.len);
    // Reads the same bytes as double-byte text, where a lead byte at the very end has only the
    // terminator after it.
    UNI_str_toupper_cp(dbcs.p, dbcs.p, 932);
    CHECK(std::strlen(dbcs.p) <= t.len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t half = size / 2;
    Text a(data, half);
    Text b(data + half, size - half);
    stepping(a);
    iterate(a);
    edit(a, data + half, size - half);
    // k runs from 0 to len + 1: no room, truncation, and just enough for text and terminator.
    // data[0] can be read because size 0 has returned already.
    copying(a, data[0] % (a.len + 2));
    comparing(a, b);
    searching(a, b);
    case_mapping(a);
    return 0;
}
