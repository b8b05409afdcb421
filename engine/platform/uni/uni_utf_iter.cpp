// The character iterator: walks, reads and edits the characters of a
// NUL-terminated text in any supported code page.
//
// Character length at a position: UTF-16 2, UTF-32 4; UTF-8 the lead byte's
// length when the whole sequence lies before the terminator and is legal,
// else 1; a double-byte page 2 for a lead byte followed by a non-zero byte;
// 1258 2 for a vowel followed by a tone mark; otherwise 1. At the terminator
// the length is the terminator's size, so that inserting there appends.
//
// Every byte the iterator reads lies between start and last (the terminator
// included); edits keep the text, terminator included, within limit bytes.

#include <cstring>

#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"
#include "engine/platform/uni/uni_utf8_seq.h"
#include "engine/platform/uni/uni_utf8_step.h"

namespace {

constexpr uint16_t kCp1258 = 1258;
constexpr uint32_t kSubstitute = 0xFFFD;

size_t unit_size(uint16_t cp) {
    if (cp == UNI_CP_UTF32) return 4;
    if (cp == UNI_CP_UTF16) return 2;
    return 1;
}

bool is_utf(uint16_t cp) { return cp == UNI_CP_UTF8 || cp == UNI_CP_UTF16 || cp == UNI_CP_UTF32; }

uint32_t load_unit(const char* p, size_t unit) {
    if (unit == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (unit == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return static_cast<uint8_t>(*p);
}

bool is_lead(const UNI_chr_iterator* it, const char* p) {
    return UNI_cp_is_lead_byte(static_cast<uint8_t>(*p), it->cp) != 0;
}

bool is_composed(const char* p) {
    return uni_cp_1258_is_composed(static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1])) != 0;
}

uint8_t chr_len(const UNI_chr_iterator* it, const char* pos) {
    const size_t unit = unit_size(it->cp);
    if (pos >= it->last) return uint8_t(unit);
    if (unit != 1) return uint8_t(unit);
    if (it->cp == UNI_CP_UTF8)
        return uint8_t(uni_seq::valid_len(pos, static_cast<size_t>(it->last - pos)));
    if (pos + 1 >= it->last) return 1;
    if (it->cp == kCp1258) return is_composed(pos) ? 2 : 1;
    return is_lead(it, pos) ? 2 : 1;
}

int setup(UNI_chr_iterator* it, const void* text, uint64_t limit, uint16_t cp, bool writable,
          bool atEnd) {
    if (!it) return 0;
    std::memset(it, 0, sizeof(*it));
    it->cp = cp;
    if (!text) return 0;
    char* start = static_cast<char*>(const_cast<void*>(text));
    it->start = start;
    it->last = start;
    it->current = start;
    const size_t unit = unit_size(cp);
    // Find the terminator, within the limit when one is given; a text with no
    // terminator inside its buffer leaves the iterator unpositioned.
    const uint64_t maxUnits = limit ? limit / unit : UINT64_MAX;
    uint64_t n = 0;
    while (n < maxUnits && load_unit(start + n * unit, unit) != 0) ++n;
    if (n == maxUnits) return 0;
    it->last = start + n * unit;
    it->limit = limit ? limit : n * unit + unit;
    it->writable = writable ? 1 : 0;
    if (atEnd) {
        it->current = it->last;
        it->length = uint8_t(unit);
        return 1;
    }
    it->length = chr_len(it, start);
    if (is_utf(cp)) {
        if (cp != UNI_CP_UTF8) return 1;
        return uni_seq::is_legal_at(start, static_cast<size_t>(it->last - start) + 1) ? 1 : 0;
    }
    if (it->last == start) return 0;
    if (cp == kCp1258) return it->length == 2 ? 1 : 0;
    return is_lead(it, start) ? 1 : 0;
}

bool positioned(const UNI_chr_iterator* it) { return it && it->length != 0 && it->start; }

bool at_end(const UNI_chr_iterator* it) { return it->current >= it->last; }

// Replaces `old` bytes at the current position by n new bytes, moving the
// tail and the terminator; refused when the text would outgrow the limit.
bool splice(UNI_chr_iterator* it, size_t old, const char* bytes, size_t n) {
    const size_t unit = unit_size(it->cp);
    const size_t used = static_cast<size_t>(it->last - it->start) + unit;
    if (n > old && used + (n - old) > it->limit) return false;
    char* tail = it->current + old;
    const size_t tailLen = static_cast<size_t>(it->last + unit - tail);
    std::memmove(it->current + n, tail, tailLen);
    if (n) std::memcpy(it->current, bytes, n);
    it->last = it->last + n - old;
    return true;
}

// Bytes of a raw character code in the iterator's page; 0 for a code that
// cannot be stored (one that would put a terminator inside the text).
size_t encode_raw(const UNI_chr_iterator* it, uint32_t raw, char* out) {
    switch (it->cp) {
        case UNI_CP_UTF32:
            if (raw == 0) return 0;
            std::memcpy(out, &raw, 4);
            return 4;
        case UNI_CP_UTF16: {
            if (raw == 0 || raw > 0xFFFF) return 0;
            auto u = static_cast<uint16_t>(raw);
            std::memcpy(out, &u, 2);
            return 2;
        }
        case UNI_CP_UTF8: {
            std::memcpy(out, &raw, 4);
            const auto* b = reinterpret_cast<const uint8_t*>(out);
            size_t n = uni_seq::lead_len(b[0]);
            if (n > 4 || !uni_seq::legal(b, n)) n = 1;
            for (size_t i = 0; i < n; ++i)
                if (b[i] == 0) return 0;
            return n;
        }
        default:
            if (raw == 0 || raw > 0xFFFF) return 0;
            if (raw > 0xFF) {
                if ((raw & 0xFF) == 0) return 0;
                out[0] = static_cast<char>(raw >> 8);
                out[1] = static_cast<char>(raw & 0xFF);
                return 2;
            }
            out[0] = static_cast<char>(raw);
            return 1;
    }
}

// Bytes of a code point in the iterator's page; *substituted tells whether a
// replacement had to stand in for it. 0 for U+0000.
size_t encode_code_point(const UNI_chr_iterator* it, uint32_t c, char* out, bool* substituted) {
    *substituted = false;
    if (c == 0) return 0;
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    switch (it->cp) {
        case UNI_CP_UTF32:
            std::memcpy(out, &c, 4);
            return 4;
        case UNI_CP_UTF16: {
            if (c > 0xFFFF || surrogate) {
                c = kSubstitute;
                *substituted = true;
            }
            auto u = static_cast<uint16_t>(c);
            std::memcpy(out, &u, 2);
            return 2;
        }
        case UNI_CP_UTF8:
            // Surrogates would read back as ill-formed bytes: substitute them too.
            if (c > 0x10FFFF || c == 0xFFFE || c == 0xFFFF || surrogate) {
                c = kSubstitute;
                *substituted = true;
            }
            return uni_utf8::encode(c, out);
        default:
            break;
    }
    uint8_t code[4] = {0, 0, 0, 0};
    if (c > 0xFFFF || !UNI_chr_utf16_to_cp(static_cast<char16_t>(c), it->cp, code)) {
        out[0] = static_cast<char>(UNI_CP_REPLACEMENT_BYTE);
        *substituted = true;
        return 1;
    }
    if (code[0] == 0) return 0;
    const bool twoBytes =
        code[1] != 0 && (it->cp == kCp1258 ? uni_cp_1258_is_composed(code[0], code[1]) != 0
                                           : UNI_cp_is_lead_byte(code[0], it->cp) != 0);
    out[0] = static_cast<char>(code[0]);
    if (!twoBytes) return 1;
    out[1] = static_cast<char>(code[1]);
    return 2;
}

int insert_bytes(UNI_chr_iterator* it, const char* bytes, size_t n) {
    if (n == 0 || !positioned(it) || !it->writable) return 0;
    if (!splice(it, 0, bytes, n)) return 0;
    it->current += n;
    it->length = chr_len(it, it->current);
    return 1;
}

int replace_bytes(UNI_chr_iterator* it, const char* bytes, size_t n) {
    if (n == 0 || !positioned(it) || !it->writable || at_end(it)) return 0;
    if (!splice(it, it->length, bytes, n)) return 0;
    it->length = chr_len(it, it->current);
    return 1;
}

}  // namespace

int UNI_chr_iterator_set_begin(void* text, uint64_t limit, uint16_t cp, UNI_chr_iterator* it) {
    return setup(it, text, limit, cp, true, false);
}

int UNI_chr_iterator_const_set_begin(const void* text, uint64_t limit, uint16_t cp,
                                     UNI_chr_iterator* it) {
    return setup(it, text, limit, cp, false, false);
}

int UNI_chr_iterator_set_rbegin(void* text, uint64_t limit, uint16_t cp, UNI_chr_iterator* it) {
    return setup(it, text, limit, cp, true, true);
}

int UNI_chr_iterator_const_set_rbegin(const void* text, uint64_t limit, uint16_t cp,
                                      UNI_chr_iterator* it) {
    return setup(it, text, limit, cp, false, true);
}

int UNI_chr_iterator_next(UNI_chr_iterator* it) {
    if (!positioned(it) || at_end(it)) return 0;
    it->current += it->length;
    if (it->current > it->last) it->current = it->last;
    it->length = chr_len(it, it->current);
    return 1;
}

int UNI_chr_iterator_prev(UNI_chr_iterator* it) {
    if (!positioned(it) || it->current <= it->start) return 0;
    const size_t unit = unit_size(it->cp);
    char* cur = it->current;
    if (unit != 1) {
        it->current = cur - unit;
        it->length = uint8_t(unit);
        return 1;
    }
    const size_t before = static_cast<size_t>(cur - it->start);
    if (it->cp == UNI_CP_UTF8) {
        // Back over at most three continuation bytes to a lead byte whose
        // sequence ends exactly here and is legal; otherwise one byte.
        const auto* s = reinterpret_cast<const uint8_t*>(cur);
        size_t back = 1;
        while (back < 4 && back < before && uni_seq::is_cont(s[-ptrdiff_t(back)])) ++back;
        const uint8_t* lead = s - back;
        if (back > 1 && uni_seq::lead_len(*lead) == back && uni_seq::legal(lead, back)) {
            it->current = cur - back;
            it->length = uint8_t(back);
        } else {
            it->current = cur - 1;
            it->length = 1;
        }
        return 1;
    }
    if (it->cp == kCp1258) {
        if (before >= 2 && is_composed(cur - 2)) {
            it->current = cur - 2;
            it->length = 2;
        } else {
            it->current = cur - 1;
            it->length = 1;
        }
        return 1;
    }
    // Double-byte pages: the byte before is the second half of a two-byte
    // character when an odd run of lead bytes precedes it.
    char* p = cur - 1;
    size_t leads = 0;
    for (char* q = p; q > it->start && is_lead(it, q - 1); --q) ++leads;
    if (leads % 2 == 1) {
        it->current = p - 1;
        it->length = 2;
    } else {
        it->current = p;
        it->length = 1;
    }
    return 1;
}

uint32_t UNI_chr_iterator_get(const UNI_chr_iterator* it) {
    if (!positioned(it) || at_end(it)) return 0;
    switch (it->cp) {
        case UNI_CP_UTF8: {
            size_t n = 0;
            return uni_seq::decode(it->current, &n, it->length);
        }
        case UNI_CP_UTF16:
        case UNI_CP_UTF32:
            return UNI_chr_iterator_cp_get(it);
        default: {
            char16_t u = 0;
            UNI_chr_cp_to_utf16(UNI_chr_iterator_cp_get(it), it->cp, &u);
            return u;
        }
    }
}

uint32_t UNI_chr_iterator_cp_get(const UNI_chr_iterator* it) {
    if (!positioned(it) || at_end(it)) return 0;
    switch (it->cp) {
        case UNI_CP_UTF16:
            return load_unit(it->current, 2);
        case UNI_CP_UTF32:
            return load_unit(it->current, 4);
        case UNI_CP_UTF8: {
            uint32_t v = 0;
            std::memcpy(&v, it->current, it->length > 4 ? 4 : it->length);
            return v;
        }
        default: {
            const auto* b = reinterpret_cast<const uint8_t*>(it->current);
            if (it->length == 2) return (uint32_t(b[0]) << 8) | b[1];
            return b[0];
        }
    }
}

char* UNI_chr_iterator_get_addr(const UNI_chr_iterator* it, size_t* len) {
    if (!positioned(it)) {
        if (len) *len = 0;
        return nullptr;
    }
    if (len) *len = it->length;
    return it->current;
}

int UNI_chr_iterator_is_valid_chr(const UNI_chr_iterator* it) {
    if (!positioned(it)) return 0;
    if (it->cp == UNI_CP_UTF16 || it->cp == UNI_CP_UTF32 || at_end(it)) return 1;
    if (it->cp == UNI_CP_UTF8)
        return uni_seq::is_legal_at(it->current, static_cast<size_t>(it->last - it->current)) ? 1
                                                                                              : 0;
    if (it->cp == kCp1258 || !is_lead(it, it->current)) return 1;
    const char* next = it->current + 1;
    return (next < it->last && !is_lead(it, next)) ? 1 : 0;
}

int UNI_chr_iterator_cp_insert(UNI_chr_iterator* it, uint32_t raw) {
    if (!positioned(it)) return 0;
    char bytes[4];
    return insert_bytes(it, bytes, encode_raw(it, raw, bytes));
}

int UNI_chr_iterator_cp_replace(UNI_chr_iterator* it, uint32_t raw) {
    if (!positioned(it)) return 0;
    char bytes[4];
    return replace_bytes(it, bytes, encode_raw(it, raw, bytes));
}

int UNI_chr_iterator_insert(UNI_chr_iterator* it, uint32_t codePoint) {
    if (!positioned(it)) return 0;
    char bytes[4];
    bool substituted = false;
    size_t n = encode_code_point(it, codePoint, bytes, &substituted);
    if (!insert_bytes(it, bytes, n)) return 0;
    return substituted ? 2 : 1;
}

int UNI_chr_iterator_replace(UNI_chr_iterator* it, uint32_t codePoint) {
    if (!positioned(it)) return 0;
    char bytes[4];
    bool substituted = false;
    size_t n = encode_code_point(it, codePoint, bytes, &substituted);
    if (!replace_bytes(it, bytes, n)) return 0;
    return substituted ? 2 : 1;
}

int UNI_chr_iterator_erase(UNI_chr_iterator* it) {
    if (!positioned(it) || !it->writable || at_end(it)) return 0;
    splice(it, it->length, nullptr, 0);
    it->length = chr_len(it, it->current);
    return 1;
}
