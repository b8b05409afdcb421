#pragma once
// Internal UTF-8 sequence helpers shared by the string, iterator and case
// functions. Every helper that looks past the byte at p stops at the first
// zero byte (the text's terminator), so a truncated sequence at the end of a
// text is never read beyond its end.

#include <cstddef>
#include <cstdint>

namespace uni_seq {

constexpr uint32_t kReplacement = 0xFFFD;

inline bool is_cont(uint8_t b) { return (b & 0xC0) == 0x80; }

// Bytes a lead byte announces, itself included (1 to 6, after the reference
// trailing-bytes table: continuation bytes count as 1).
inline size_t lead_len(uint8_t b) {
    if (b < 0xC0) return 1;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    if (b < 0xF8) return 4;
    if (b < 0xFC) return 5;
    return 6;
}

// The reference legality test for one sequence of len bytes (1 to 4).
inline bool legal(const uint8_t* s, size_t len) {
    uint8_t a;
    switch (len) {
        case 4:
            a = s[3];
            if (a < 0x80 || a > 0xBF) return false;
            [[fallthrough]];
        case 3:
            a = s[2];
            if (a < 0x80 || a > 0xBF) return false;
            [[fallthrough]];
        case 2:
            a = s[1];
            if (a < 0x80 || a > 0xBF) return false;
            switch (s[0]) {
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
            [[fallthrough]];
        case 1:
            if (s[0] >= 0x80 && s[0] < 0xC2) return false;
            break;
        default:
            return false;
    }
    return s[0] <= 0xF4;
}

// Plain step: the lead byte's announced length, cut short at the terminator
// and at max bytes. 0 at the terminator.
inline size_t step_len(const char* p, size_t max = SIZE_MAX) {
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    if (max == 0 || s[0] == 0) return 0;
    size_t n = lead_len(s[0]);
    if (n > max) n = max;
    size_t i = 1;
    while (i < n && s[i] != 0) ++i;
    return i;
}

// Validating step: the announced length when the whole sequence is present
// before the terminator (and within max) and legal, else 1. 0 at the terminator.
inline size_t valid_len(const char* p, size_t max = SIZE_MAX) {
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    if (max == 0 || s[0] == 0) return 0;
    size_t n = lead_len(s[0]);
    if (n == 1) return 1;
    if (n > 4 || n > max) return 1;
    for (size_t i = 1; i < n; ++i)
        if (s[i] == 0) return 1;
    return legal(s, n) ? n : 1;
}

// True when the sequence at p is a whole legal character (the terminator
// counts as one).
inline bool is_legal_at(const char* p, size_t max = SIZE_MAX) {
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    if (max == 0) return false;
    if (s[0] == 0) return true;
    size_t n = valid_len(p, max);
    return n == lead_len(s[0]) && legal(s, n);
}

// Decodes the character at p. *len gets the bytes consumed (valid_len); an
// ill-formed sequence gives U+FFFD for one byte. The terminator gives 0 with
// length 0.
inline uint32_t decode(const char* p, size_t* len, size_t max = SIZE_MAX) {
    const auto* s = reinterpret_cast<const uint8_t*>(p);
    size_t n = valid_len(p, max);
    if (len) *len = n;
    if (n == 0) return 0;
    if (n == 1) return s[0] < 0x80 ? s[0] : kReplacement;
    uint32_t c;
    switch (n) {
        case 2:
            c = (uint32_t(s[0] & 0x1F) << 6) | (s[1] & 0x3F);
            break;
        case 3:
            c = (uint32_t(s[0] & 0x0F) << 12) | (uint32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            break;
        default:
            c = (uint32_t(s[0] & 0x07) << 18) | (uint32_t(s[1] & 0x3F) << 12) |
                (uint32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
            break;
    }
    return c;
}

}  // namespace uni_seq
