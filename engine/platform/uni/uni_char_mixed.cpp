// Mixed-case conversion: turns the upper-case names that chart data stores
// into readable mixed case for display (PORT OF SAN JUAN -> Port of San Juan),
// with the exceptions chart names need (Roman numerals, abbreviations kept in
// capitals, small words, O'/D'/Mc prefixes, FedEx, Hwy- route numbers).
//
// Character codes are compared as values in the text's own code page; for
// UTF-8 a code is the character's bytes packed in memory order, which for
// ASCII is the character itself.

#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_char_cp.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"

namespace {

constexpr uint16_t kCpGreek = 1253;
constexpr uint32_t kGreekCapitalSigma1253 = 0xD3;
constexpr uint32_t kGreekFinalSigma1253 = 0xF2;
constexpr uint32_t kCapitalSigma = 0x03A3;
constexpr uint32_t kFinalSigma = 0x03C2;

size_t unit_size(uint16_t cp) {
    if (cp == UNI_CP_UTF32) return 4;
    if (cp == UNI_CP_UTF16) return 2;
    return 1;
}

bool is_separator(uint32_t c) {
    return c == ' ' || c == '"' || c == '&' || c == '(' || c == '-' || c == '.' || c == '/';
}

bool is_roman(uint32_t c) {
    return c == 'C' || c == 'D' || c == 'I' || c == 'L' || c == 'M' || c == 'V' || c == 'X';
}

// Words kept in capitals when the text ends or a space follows them.
const char* const kKeptWords[] = {"AAA", "AMC", "ADIZ", "BMW", "DC",  "FAA", "FBO", "ICWW",
                                  "KCI", "KFC", "MOA",  "TCA", "TMA", "USA", "USAF"};
// Kept in capitals also before a closing parenthesis.
const char* const kKeptBeforeParen[] = {"NE", "NW", "SE", "SW", "RV"};
// Kept only at the very end of the text and not as the first word.
const char* const kKeptAtEnd[] = {"AAF", "AFB"};
// Lowered when not the first word and followed by a space.
const char* const kSmallWords[] = {"A",  "AM",  "AN", "AND", "AUF", "BEI",
                                   "DE", "DER", "OF", "THE", "TO"};

class MixedCase {
public:
    MixedCase(uint16_t cp, void* text, size_t room, uint32_t* codes, size_t count)
        : cp_(cp), codes_(codes), count_(count) {
        UNI_chr_iterator_set_begin(text, room, cp, &it_);
        for (size_t i = 0; i < count_; ++i)
            if (UNI_isalpha_cp(codes_[i], cp_)) {
                firstLetter_ = i;
                break;
            }
    }

    void run() {
        size_t t = 0;
        while (t < count_ && !stop_) {
            const size_t w = decide(t);
            t = w + 1;
        }
    }

    size_t size() const { return static_cast<size_t>(it_.last - it_.start) + unit_size(cp_); }

private:
    uint32_t at(size_t k) const { return k < count_ ? codes_[k] : 0; }
    bool letter(size_t k) const { return k < count_ && UNI_isalpha_cp(codes_[k], cp_); }
    bool digit(size_t k) const { return k < count_ && UNI_isdigit_cp(codes_[k], cp_); }
    bool ends(size_t k) const { return at(k) == 0 || at(k) == ' '; }
    bool word_start(size_t t) const { return t == 0 || is_separator(at(t - 1)); }
    bool first_word(size_t t) const { return t <= firstLetter_; }

    bool word_is(size_t t, const char* w) const {
        for (size_t i = 0; w[i]; ++i)
            if (at(t + i) != static_cast<uint8_t>(w[i])) return false;
        return true;
    }

    // Moves the iterator forwards to character k.
    void seek(size_t k) {
        while (pos_ < k && UNI_chr_iterator_next(&it_)) ++pos_;
    }

    bool is_capital_sigma(uint32_t code) const {
        if (cp_ == kCpGreek) return code == kGreekCapitalSigma1253;
        if (cp_ != UNI_CP_UTF8) return false;
        char16_t u = 0;
        return uni_char_decode_cp(code, cp_, &u) && u == kCapitalSigma;
    }

    uint32_t final_sigma() const {
        if (cp_ == kCpGreek) return kGreekFinalSigma1253;
        uint32_t code = 0;
        uni_char_encode_cp(char16_t(kFinalSigma), cp_, &code);
        return code;
    }

    // Lowers character k; a replacement that does not fit ends the walk.
    void lower(size_t k) {
        if (stop_) return;
        const uint32_t code = at(k);
        const uint32_t next = at(k + 1);
        uint32_t mapped;
        if (is_capital_sigma(code) && (next == 0 || next == ' ' || next == ')' || next == '-'))
            mapped = final_sigma();
        else
            mapped = UNI_tolower_cp(code, cp_);
        if (mapped == code) return;
        seek(k);
        if (pos_ != k || !UNI_chr_iterator_cp_replace(&it_, mapped)) stop_ = true;
    }

    // Decides the characters from t on and returns the last one it handled.
    size_t decide(size_t t) {
        // Letter, hyphen, digit (ROUTE-66, A-12B): tested at every position.
        if (letter(t) && at(t + 1) == '-' && digit(t + 2)) {
            size_t k = t + 3;
            while (digit(k)) ++k;
            if (letter(k) && (at(k + 1) == 0 || is_separator(at(k + 1)))) return k;
            return t + 2;
        }
        if (!letter(t) || !word_start(t)) {
            lower(t);
            return t;
        }
        return word_at_start(t);
    }

    size_t word_at_start(size_t t) {
        // Roman numerals stay in capitals with the separator after them.
        size_t k = t;
        while (is_roman(at(k))) ++k;
        if (k > t && (at(k) == 0 || is_separator(at(k))) && !(k - t == 4 && word_is(t, "LIDL"))) {
            if (at(k) == 0) stop_ = true;
            return k;
        }
        for (const char* w : kKeptWords) {
            const size_t n = std::strlen(w);
            if (word_is(t, w) && ends(t + n)) return t + n - 1;
        }
        if (word_is(t, "US") && (ends(t + 2) || at(t + 2) == '-')) return t + 1;
        for (const char* w : kKeptBeforeParen)
            if (word_is(t, w) && (ends(t + 2) || at(t + 2) == ')')) return t + 1;
        for (const char* w : kKeptAtEnd)
            if (word_is(t, w) && at(t + 3) == 0 && !first_word(t)) return t + 2;
        if (!first_word(t)) {
            for (const char* w : kSmallWords) {
                if (word_is(t, w) && at(t + std::strlen(w)) == ' ') {
                    lower(t);  // the rest of the word is lowered letter by letter
                    return t;
                }
            }
        }
        // O'BRIEN -> O'Brien, D'ARCY -> D'Arcy.
        if ((at(t) == 'D' || at(t) == 'O') && at(t + 1) == '\'' && letter(t + 2) && !ends(t + 3))
            return t + 2;
        // MCDONALD -> McDonald.
        if (word_is(t, "MC") && at(t + 2) != 0 && !ends(t + 3)) {
            lower(t + 1);
            return t + 2;
        }
        if (word_is(t, "FEDEX") && ends(t + 5)) {
            lower(t + 1);
            lower(t + 2);
            lower(t + 4);
            return t + 4;
        }
        if (word_is(t, "HWY-") && (t == 0 || at(t - 1) == ' ')) {
            lower(t + 1);
            lower(t + 2);
            size_t e = t + 4;
            while (!ends(e)) ++e;
            return e - 1;
        }
        return t;
    }

    uint16_t cp_;
    uint32_t* codes_;
    size_t count_;
    size_t firstLetter_ = SIZE_MAX;
    UNI_chr_iterator it_{};
    size_t pos_ = 0;
    bool stop_ = false;
};

}  // namespace

size_t UNI_upper_to_mixed_case_str(uint16_t cp, void* text) {
    if (!text) return 0;
    return UNI_upper_to_mixed_case_str_ex(cp, text, UNI_str_bytes_cp(text, cp));
}

size_t UNI_upper_to_mixed_case_str_ex(uint16_t cp, void* text, size_t room) {
    if (!text || room == 0) return 0;
    // The text must be terminated inside the room it is given.
    UNI_chr_iterator it;
    UNI_chr_iterator_const_set_begin(text, room, cp, &it);
    if (it.length == 0) return 0;
    const size_t bytes = static_cast<size_t>(it.last - it.start);

    // One code per character; a character has at least one byte.
    auto* codes = static_cast<uint32_t*>(std::calloc(bytes + 8, sizeof(uint32_t)));
    const size_t unitBytes = unit_size(cp);
    if (!codes) return bytes + unitBytes;
    size_t count = 0;
    bool anyLower = false;
    while (it.current < it.last) {
        codes[count] = UNI_chr_iterator_cp_get(&it);
        if (UNI_islower_cp(codes[count], cp)) {
            anyLower = true;
            break;
        }
        ++count;
        if (!UNI_chr_iterator_next(&it)) break;
    }
    size_t result = bytes + unitBytes;
    if (!anyLower) {
        MixedCase mc(cp, text, room, codes, count);
        mc.run();
        result = mc.size();
    }
    std::free(codes);
    return result;
}
