// Character properties and simple case mapping over the generated four-stage
// table (uni_char_tables.cpp), for code points, UTF-8, UTF-16, UTF-32 and
// code-page characters.

#include "engine/platform/uni/uni_char.h"

#include <cstring>

#include "engine/platform/uni/uni_char_cp.h"
#include "engine/platform/uni/uni_char_tables.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"
#include "engine/platform/uni/uni_utf8_seq.h"
#include "engine/platform/uni/uni_utf8_step.h"

namespace {

// First code point past the property table. Each table lookup compares against it before calling
// word(), because U+10000 >> 12 is 16 and properties_stage1 has only 16 entries, 0 to 15.
constexpr uint32_t kBmpEnd = 0x10000;
constexpr uint32_t kCatMask = 31;
// The five-bit category field holds 31 for an unassigned character, while callers are given
// UNI_CAT_UNASSIGNED (30); uni_get_type translates between the two.
constexpr int kCatStoredUnassigned = 31;
// The stored bidi field has four bits and cannot hold classes up to 23. The value 15 therefore
// only says that the code point itself decides, see uni_get_bidi_class.
constexpr int kBidiStoredExplicit = 15;
// Layout of a property word as the lookups read it: bits 0 to 16 signed case delta, 17 to 21
// category, 22 to 25 bidi class, 26 mirrored, 27 has an upper case, 28 has a lower case.
constexpr uint32_t kHasUpper = 1u << 27;
constexpr uint32_t kHasLower = 1u << 28;
constexpr uint32_t kMirrored = 1u << 26;

// Only called for code points inside the Basic Multilingual Plane.
uint32_t word(uint32_t c) {
    // The 16 bits of c are consumed as 4 + 6 + 3 + 3. Each stage yields a block number that is
    // scaled by the next stage's block size, 64, 8 and 8. For U+0041 the four parts are 0, 1, 0
    // and 1.
    const uint32_t s1 = properties_stage1[c >> 12];
    const uint32_t s2 = properties_stage2[(s1 << 6) + ((c >> 6) & 63)];
    const uint32_t s3 = properties_stage3[(s2 << 3) + ((c >> 3) & 7)];
    const uint32_t s4 = properties_stage4[(s3 << 3) + (c & 7)];
    return properties[s4];
}

// Sign-extends the 17-bit delta field. For example 0x1FFE0 has bit 16 set and becomes 0x1FFE0 -
// 0x20000 = -32, while 0x20 stays 32.
int32_t delta_of(uint32_t w) {
    int32_t d = static_cast<int32_t>(w & 0x1FFFF);
    return (d & 0x10000) ? d - 0x20000 : d;
}

// Applies a case delta; a result of U+0000 (a delta that cancels the code
// point) keeps the character.
uint32_t apply(uint32_t c, int32_t delta) {
    const uint32_t r = static_cast<uint32_t>(static_cast<int64_t>(c) + delta);
    return r == 0 ? c : r;
}

// Inclusive range test that relies on the numbering of the UNI_CAT_ values: the letter categories
// must stay contiguous, from UNI_CAT_LU (0) to UNI_CAT_LO (4).
bool cat_in(uint32_t c, int lo, int hi) {
    const int t = uni_get_type(c);
    return t >= lo && t <= hi;
}

template <typename Map>
size_t map_utf8_char(char* dst, const char* src, Map map) {
    // Null pointers and an empty text both return 0, but only the empty text writes a terminator.
    // After any other character dst gets no terminator from here.
    if (!dst || !src) return 0;
    if (*src == '\0') {
        *dst = '\0';
        return 0;
    }
    if (uni_seq::is_legal_at(src)) {
        size_t n = 0;
        const uint32_t c = uni_seq::decode(src, &n);
        // The result is built in a local buffer, so dst may be src, and a mapping that cannot be
        // encoded leaves dst untouched for the copy below.
        char out[4];
        const size_t m = uni_utf8::encode(map(c), out);
        if (m != 0) {
            std::memcpy(dst, out, m);
            return m;
        }
    }
    // Copied unchanged with the length its lead byte announces, cut at the
    // terminator and at 4 bytes (the longest UTF-8 character), so that a
    // destination sized for one character always holds it.
    const size_t n = uni_seq::step_len(src, 4);
    std::memmove(dst, src, n);
    return n;
}

// In place (dst == src) a mapped character is written only where it fits
// before the bytes still to be read, so the text never grows past its size.
template <typename Map>
size_t map_utf8_str(char* dst, const char* src, Map map) {
    if (!dst || !src) return 0;
    const bool inPlace = dst == src;
    // r counts the bytes read and w the bytes written. In place, w never passes r, so no unread
    // byte is overwritten.
    size_t r = 0;
    size_t w = 0;
    while (src[r] != '\0') {
        size_t n = 0;
        size_t m = 0;
        char out[4];
        if (uni_seq::is_legal_at(src + r)) {
            const uint32_t c = uni_seq::decode(src + r, &n);
            m = uni_utf8::encode(map(c), out);
        } else {
            n = 1;  // decoding walks over ill-formed bytes one at a time
        }
        // m is 0 for an ill-formed byte and for a mapping that cannot be encoded; both are copied
        // as they are. In place, U+00DF (2 bytes) to U+1E9E (3 bytes) at r = w = 0 gives 3 > 2 and
        // is kept. Had earlier characters shrunk by one byte, say w = 4 and r = 5, then 7 > 7 is
        // false and it is replaced.
        if (m == 0 || (inPlace && w + m > r + n)) {
            std::memmove(dst + w, src + r, n);
            w += n;
        } else {
            std::memcpy(dst + w, out, m);
            w += m;
        }
        r += n;
    }
    dst[w] = '\0';
    return w;
}

// One unit in gives one unit out, so the length cannot change and dst == src needs no extra check.
// UTF-16 units are mapped one by one, without joining surrogate pairs.
template <typename T, typename Map>
size_t map_units(T* dst, const T* src, Map map) {
    if (!dst || !src) return 0;
    size_t i = 0;
    for (; src[i]; ++i) dst[i] = map(src[i]);
    dst[i] = 0;
    return i;
}

// Maps a code by way of a single UTF-16 unit. The original code comes back when it does not
// decode, when the mapping leaves it alone, or when the page has no code for the result.
template <typename Map16>
uint32_t map_cp(uint32_t code, uint16_t cp, Map16 map16) {
    char16_t u = 0;
    if (!uni_char_decode_cp(code, cp, &u)) return code;
    const char16_t m = map16(u);
    // Returning here avoids encoding an unchanged unit again: where a page has two codes for one
    // unit, the round trip could turn one into the other.
    if (m == u) return code;
    uint32_t out = code;
    return uni_char_encode_cp(m, cp, &out) ? out : code;
}

uint32_t toupper32(uint32_t c) { return UNI_toupper(c); }
uint32_t tolower32(uint32_t c) { return UNI_tolower(c); }

// Copies the text first and then edits only dst through the iterator. The size measured on src is
// both the length copied and the room given to the iterator, so replacements have to fit in the
// original size.
void map_str_cp(void* dst, const void* src, uint16_t cp, uint32_t (*mapCp)(uint32_t, uint16_t)) {
    if (!dst || !src) return;
    const size_t size = UNI_str_bytes_cp(src, cp);
    if (dst != src) std::memmove(dst, src, size);
    UNI_chr_iterator it;
    UNI_chr_iterator_set_begin(dst, size, cp, &it);
    if (it.length == 0) return;
    while (it.current < it.last) {
        const uint32_t code = UNI_chr_iterator_cp_get(&it);
        const uint32_t mapped = mapCp(code, cp);
        if (mapped != code) UNI_chr_iterator_cp_replace(&it, mapped);  // no room: stays
        // The loop must stop when the iterator cannot advance, or it would keep handling the same
        // character.
        if (!UNI_chr_iterator_next(&it)) break;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Code-page character helpers (shared with the mixed-case conversion)
// ---------------------------------------------------------------------------

bool uni_char_decode_cp(uint32_t code, uint16_t cp, char16_t* out) {
    switch (cp) {
        case UNI_CP_UTF16:
            // A lone surrogate is accepted here because the result is a unit, not a character; the
            // UTF-32 case below refuses surrogates.
            if (code > 0xFFFF) return false;
            *out = static_cast<char16_t>(code);
            return true;
        case UNI_CP_UTF32:
            if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
            *out = static_cast<char16_t>(code);
            return true;
        case UNI_CP_UTF8: {
            // The fifth byte stays zero, so even a full four-byte sequence is followed by a
            // terminator. U+00E9 arrives as the bytes C3 A9 in memory, which is the value 0xA9C3
            // on a little-endian machine.
            char bytes[5] = {0, 0, 0, 0, 0};
            std::memcpy(bytes, &code, 4);
            // Code 0 is refused for UTF-8, although the UTF-16 and UTF-32 cases decode it to
            // U+0000.
            if (bytes[0] == '\0' || !uni_seq::is_legal_at(bytes)) return false;
            size_t n = 0;
            const uint32_t c = uni_seq::decode(bytes, &n);
            if (c >= kBmpEnd) return false;
            *out = static_cast<char16_t>(c);
            return true;
        }
        default:
            // On failure this call stores U+FFFD in *out, whereas the cases above leave it
            // untouched, so callers have to go by the return value.
            return UNI_chr_cp_to_utf16(code, cp, out) != 0;
    }
}

bool uni_char_encode_cp(char16_t u, uint16_t cp, uint32_t* out) {
    switch (cp) {
        case UNI_CP_UTF16:
        case UNI_CP_UTF32:
            *out = u;
            return true;
        case UNI_CP_UTF8: {
            // The unused bytes must be zero, since all four are packed into the code and a code is
            // compared as a whole value, for instance by the mixed-case conversion.
            char bytes[4] = {0, 0, 0, 0};
            if (uni_utf8::encode(u, bytes) == 0) return false;
            uint32_t v = 0;
            std::memcpy(&v, bytes, 4);
            *out = v;
            return true;
        }
        default:
            break;
    }
    // The conversion reports success but no length. The zeroed second byte is what tells a
    // one-byte result from a two-byte one.
    uint8_t code[4] = {0, 0, 0, 0};
    if (!UNI_chr_utf16_to_cp(u, cp, code)) return false;
    // Page 1258 pairs a vowel with a mark instead of using lead bytes, so it has its own test.
    // With 0x82 as a lead byte, the bytes 82 A0 become the code 0x82A0.
    const bool twoBytes =
        code[1] != 0 && (cp == 1258 ? uni_cp_1258_is_composed(code[0], code[1]) != 0
                                    : UNI_cp_is_lead_byte(code[0], cp) != 0);
    *out = twoBytes ? (uint32_t(code[0]) << 8) | code[1] : code[0];
    return true;
}

// ---------------------------------------------------------------------------
// Property lookups
// ---------------------------------------------------------------------------

int uni_get_type(uint32_t c) {
    if (c >= kBmpEnd) return UNI_CAT_UNASSIGNED;
    const int t = static_cast<int>((word(c) >> 17) & kCatMask);
    return t == kCatStoredUnassigned ? UNI_CAT_UNASSIGNED : t;
}

int uni_get_bidi_class(uint32_t c) {
    if (c >= kBmpEnd) return UNI_BIDI_NONE;
    const int b = static_cast<int>((word(c) >> 22) & 15);
    // This value must not be returned directly: 15 is UNI_BIDI_LRO in the public numbering. The
    // embedding, override and isolate controls are told apart by code point, and any other
    // character stored this way has no class.
    if (b != kBidiStoredExplicit) return b;
    switch (c) {
        case 0x202A:
            return UNI_BIDI_LRE;
        case 0x202B:
            return UNI_BIDI_RLE;
        case 0x202C:
            return UNI_BIDI_PDF;
        case 0x202D:
            return UNI_BIDI_LRO;
        case 0x202E:
            return UNI_BIDI_RLO;
        case 0x2066:
            return UNI_BIDI_LRI;
        case 0x2067:
            return UNI_BIDI_RLI;
        case 0x2068:
            return UNI_BIDI_FSI;
        case 0x2069:
            return UNI_BIDI_PDI;
        default:
            return UNI_BIDI_NONE;
    }
}

int uni_is_mirrored(uint32_t c) {
    if (c >= kBmpEnd) return 0;
    return (word(c) & kMirrored) ? 1 : 0;
}

int32_t uni_get_tolower_delta(uint32_t c) {
    if (c >= kBmpEnd) return 0;
    const uint32_t w = word(c);
    return (w & kHasLower) ? delta_of(w) : 0;
}

// Upper-casing subtracts the same field that lower-casing adds. With 32 stored for both letters,
// 'A' goes to 65 + 32 = 97 and 'a' to 97 - 32 = 65. The flags decide which directions apply;
// without the flag the delta is 0 and the character stays.
int32_t uni_get_toupper_delta(uint32_t c) {
    if (c >= kBmpEnd) return 0;
    const uint32_t w = word(c);
    return (w & kHasUpper) ? -delta_of(w) : 0;
}

// ---------------------------------------------------------------------------
// Classification
// ---------------------------------------------------------------------------

int UNI_isupper(uint32_t c) { return uni_get_type(c) == UNI_CAT_LU; }
int UNI_islower(uint32_t c) { return uni_get_type(c) == UNI_CAT_LL; }
int UNI_isalpha(uint32_t c) { return cat_in(c, UNI_CAT_LU, UNI_CAT_LO); }
int UNI_isalnum(uint32_t c) {
    return cat_in(c, UNI_CAT_LU, UNI_CAT_LO) || uni_get_type(c) == UNI_CAT_ND;
}
int UNI_isdigit(uint32_t c) { return uni_get_type(c) == UNI_CAT_ND; }
int UNI_iscntrl(uint32_t c) { return uni_get_type(c) == UNI_CAT_CC; }
int UNI_isascii(uint32_t c) { return c < 128; }

// Besides the separator categories, which include the no-break space U+00A0, only the controls
// from tab (9) to carriage return (13) count. Other controls such as U+0085 do not.
int UNI_isspace(uint32_t c) {
    const int t = uni_get_type(c);
    if (t == UNI_CAT_ZS || t == UNI_CAT_ZL || t == UNI_CAT_ZP) return 1;
    return t == UNI_CAT_CC && c >= 9 && c <= 13;
}

namespace {
// Tests the decoded unit, not the raw code. Since decoding yields a single UTF-16 unit, a UTF-8 or
// UTF-32 character above U+FFFF is false for every test.
template <int (*Test)(uint32_t)>
int classify_cp(uint32_t code, uint16_t cp) {
    char16_t u = 0;
    return uni_char_decode_cp(code, cp, &u) ? Test(u) : 0;
}
}  // namespace

int UNI_isalnum_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_isalnum>(code, cp); }
int UNI_isalpha_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_isalpha>(code, cp); }
int UNI_isascii_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_isascii>(code, cp); }
int UNI_iscntrl_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_iscntrl>(code, cp); }
int UNI_isdigit_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_isdigit>(code, cp); }
int UNI_islower_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_islower>(code, cp); }
int UNI_isspace_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_isspace>(code, cp); }
int UNI_isupper_cp(uint32_t code, uint16_t cp) { return classify_cp<UNI_isupper>(code, cp); }

// ---------------------------------------------------------------------------
// Case mapping of one character
// ---------------------------------------------------------------------------

uint32_t UNI_tolower(uint32_t c) { return apply(c, uni_get_tolower_delta(c)); }

// Handled ahead of the table. In UTF-8 the result is one byte longer than the source, which is why
// the string form checks for room; in a page without U+1E9E, map_cp keeps the original code.
uint32_t UNI_toupper(uint32_t c) {
    if (c == 0x00DF) return 0x1E9E;  // ß has no simple upper case; use capital sharp s
    return apply(c, uni_get_toupper_delta(c));
}

char32_t UNI_tolower_utf32(char32_t c) { return UNI_tolower(c); }
char32_t UNI_toupper_utf32(char32_t c) { return UNI_toupper(c); }

char16_t UNI_tolower_utf16(char16_t u) {
    const uint32_t r = UNI_tolower(u);
    // A sum outside the 16-bit range, including a negative one that wrapped to a large value,
    // keeps the unit; the cast alone would cut it down to an unrelated character.
    return r >= kBmpEnd ? u : static_cast<char16_t>(r);
}

char16_t UNI_toupper_utf16(char16_t u) {
    const uint32_t r = UNI_toupper(u);
    return r >= kBmpEnd ? u : static_cast<char16_t>(r);
}

size_t UNI_tolower_utf8(char* dst, const char* src) { return map_utf8_char(dst, src, tolower32); }
size_t UNI_toupper_utf8(char* dst, const char* src) { return map_utf8_char(dst, src, toupper32); }

uint32_t UNI_tolower_cp(uint32_t code, uint16_t cp) { return map_cp(code, cp, UNI_tolower_utf16); }
uint32_t UNI_toupper_cp(uint32_t code, uint16_t cp) { return map_cp(code, cp, UNI_toupper_utf16); }

// ---------------------------------------------------------------------------
// String case conversions
// ---------------------------------------------------------------------------

size_t UNI_str_toupper_utf8(char* dst, const char* src) {
    return map_utf8_str(dst, src, toupper32);
}
size_t UNI_str_tolower_utf8(char* dst, const char* src) {
    return map_utf8_str(dst, src, tolower32);
}

size_t UNI_str_toupper_utf16(char16_t* dst, const char16_t* src) {
    return map_units(dst, src, UNI_toupper_utf16);
}
size_t UNI_str_tolower_utf16(char16_t* dst, const char16_t* src) {
    return map_units(dst, src, UNI_tolower_utf16);
}
size_t UNI_str_toupper_utf32(char32_t* dst, const char32_t* src) {
    return map_units(dst, src, UNI_toupper_utf32);
}
size_t UNI_str_tolower_utf32(char32_t* dst, const char32_t* src) {
    return map_units(dst, src, UNI_tolower_utf32);
}

void UNI_str_toupper_cp(void* dst, const void* src, uint16_t cp) {
    map_str_cp(dst, src, cp, UNI_toupper_cp);
}
void UNI_str_tolower_cp(void* dst, const void* src, uint16_t cp) {
    map_str_cp(dst, src, cp, UNI_tolower_cp);
}
