/*
 * Matches UTF-8 text against a scanf-style format, one code point at a time, and forwards plain
 * number parsing to the C library. The main loop takes one directive after another from the
 * format. Numeric ones collect a value in a helper and store it through the shared argument list;
 * text ones gather the input's own bytes and copy them out on success. Matching runs on a single
 * cursor that can give back just the last character read, so a scanner that reads ahead must
 * return that character before it finishes. The first directive that fails ends the scan.
 */
#include "engine/platform/uni/uni_scan.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_utf8_step.h"

namespace {

constexpr uint32_t kReplacementChar = 0xFFFD;

// Digit values: 0 to 9, then the letters a to z in either case as 10 to 35;
// 255 for every other ASCII code.
constexpr uint8_t kNoDigit = 255;
struct DigitTable {
    uint8_t v[128];
    constexpr DigitTable() : v{} {
        for (int i = 0; i < 128; ++i) v[i] = kNoDigit;
        for (int i = 0; i < 10; ++i) v['0' + i] = static_cast<uint8_t>(i);
        for (int i = 0; i < 26; ++i) {
            v['a' + i] = static_cast<uint8_t>(10 + i);
            v['A' + i] = static_cast<uint8_t>(10 + i);
        }
    }
};
constexpr DigitTable ch_value{};

// Negative codes (end of input) and codes beyond ASCII also give 255, which is above every base
// used here, so one comparison with the base ends a number at any foreign character. 'F' gives 15:
// a digit in base 16, not in base 10.
unsigned digitValue(int32_t c) { return c >= 0 && c < 128 ? ch_value.v[c] : kNoDigit; }

// Input cursor over the UTF-8 input: hands out one code point at a time and
// can step back over the last one. Every step stays within the bytes left.
struct InputCursor {
    const char* pos;
    size_t left;
    // Stays set once reached; only restoring a saved copy of the cursor, as the exponent scan
    // does, clears it. The conversions use it to tell input that ran out from input that did not
    // match.
    bool atEnd = false;
    size_t lastLen = 0;    // bytes of the character last handed out; 0: none
    int64_t consumed = 0;  // characters handed out and not given back

    // The next code point; -1 at the end of the input or at a NUL (and the
    // end marker is set). An ill-formed byte is handed out alone as U+FFFD.
    int32_t str_getnext() {
        if (left == 0 || *pos == '\0') {
            atEnd = true;
            lastLen = 0;
            return -1;
        }
        uint32_t cp = 0;
        size_t n = uni_utf8::decode(pos, left, &cp);
        if (n == 0) {
            n = 1;
            cp = kReplacementChar;
        }
        pos += n;
        left -= n;
        lastLen = n;
        ++consumed;
        return static_cast<int32_t>(cp);
    }

    // Gives the last character back; refused at the start or once the end
    // was reached.
    bool str_backspace() {
        if (atEnd || lastLen == 0) return false;
        pos -= lastLen;
        left += lastLen;
        // With the length zeroed, a second step back is refused until another character has been
        // read.
        lastLen = 0;
        --consumed;
        return true;
    }
};

// The end marker -1 has to be ruled out before the cast, which would turn it into a huge code
// point.
bool isSpace(int32_t c) { return c >= 0 && UNI_isspace(static_cast<uint32_t>(c)); }

// Skips white space; the first other character stays in the input.
void skipSpace(InputCursor& in) {
    int32_t c;
    do {
        c = in.str_getnext();
    } while (isSpace(c));
    if (c >= 0) in.str_backspace();
}

enum class Modifier { None, h, l, ll, L };

// Reads one format character (bounded by the format's own length).
int32_t formatChar(const char*& f, const char* fend) {
    // Callers check f < fend first, because the fallback below advances by one byte whatever is
    // left.
    uint32_t cp = 0;
    size_t n = uni_utf8::decode(f, static_cast<size_t>(fend - f), &cp);
    if (n == 0) {
        n = 1;
        cp = kReplacementChar;
    }
    f += n;
    return static_cast<int32_t>(cp);
}

// The argument list comes by reference so that the caller's position moves on with each store. The
// value arrives as 64 bits and is cut to the target's width: 70000 stored through "%hd" becomes
// 4464.
void storeInteger(va_list& ap, char letter, Modifier mod, uint64_t v) {
    if (letter == 'p') {
        *va_arg(ap, void**) = reinterpret_cast<void*>(static_cast<uintptr_t>(v));
        return;
    }
    switch (mod) {
        case Modifier::h:
            *va_arg(ap, int16_t*) = static_cast<int16_t>(v);
            break;
        case Modifier::None:
            *va_arg(ap, int32_t*) = static_cast<int32_t>(v);
            break;
        // l, ll and L all write eight bytes, so the argument must point at a 64-bit integer.
        default:
            *va_arg(ap, int64_t*) = static_cast<int64_t>(v);
            break;
    }
}

// Scans an integer; false when no digit was found.
bool scanInteger(InputCursor& in, char letter, int64_t width, uint64_t& value) {
    skipSpace(in);
    int base = 10;
    bool signAllowed = true;
    switch (letter) {
        case 'i':
            base = 0;
            break;
        case 'o':
            base = 8;
            break;
        case 'u':
            signAllowed = false;
            break;
        case 'x':
        case 'X':
            base = 16;
            break;
        case 'p':
            base = 16;
            signAllowed = false;
            break;
        default:
            break;
    }
    // Counts the characters that may still be accepted. The one held in c has been read but not
    // yet charged, so it is given back at the end if the width or a foreign character stops the
    // number. Sign and prefix count against the width too.
    int64_t left = width;
    bool negative = false;
    bool anyDigit = false;
    uint64_t v = 0;
    int32_t c = in.str_getnext();
    if (signAllowed && left > 0 && (c == '-' || c == '+')) {
        negative = c == '-';
        --left;
        c = in.str_getnext();
    }
    // Prefixes: "0x" / "0X" hexadecimal, "0" octal for base 0; a "0x" is
    // skipped in base 16. The 0 itself is a digit.
    if ((base == 0 || base == 16) && left > 0 && c == '0') {
        anyDigit = true;
        --left;
        c = in.str_getnext();
        if (left > 0 && (c == 'x' || c == 'X')) {
            base = 16;
            --left;
            c = in.str_getnext();
        } else if (base == 0) {
            // Under "%i", "017" gives 15, while "08" gives 0 and leaves the 8 in the input, since
            // 8 is no octal digit.
            base = 8;
        }
    }
    if (base == 0) base = 10;
    while (left > 0 && c >= 0) {
        unsigned d = digitValue(c);
        if (d >= static_cast<unsigned>(base)) break;
        v = v * static_cast<uint64_t>(base) + d;  // no overflow detection, as sscanf
        anyDigit = true;
        --left;
        c = in.str_getnext();
    }
    if (c >= 0) in.str_backspace();
    // Negation in two's complement, so that the low bits are right at each target width: "-5"
    // becomes 0xFFFFFFFFFFFFFFFB, whose low 16 or 32 bits also read as -5.
    value = negative ? ~v + 1 : v;
    return anyDigit;
}

// Scans a decimal floating-point number into `text` (ASCII sign, digits, one
// point, exponent); false when no digit was found. An exponent marker that no
// digit follows stays in the input.
bool scanFloatText(InputCursor& in, int64_t width, std::string& text) {
    skipSpace(in);
    int64_t left = width;
    bool anyDigit = false;
    bool point = false;
    int32_t c = in.str_getnext();
    if (left > 0 && (c == '-' || c == '+')) {
        text += static_cast<char>(c);
        --left;
        c = in.str_getnext();
    }
    // Only digits and a single point are accepted, so words such as "inf" or "nan" stop at their
    // first letter and fail. A lone "." fails as well, because no digit was seen.
    while (left > 0 && c >= 0) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        text += static_cast<char>(c);
        --left;
        c = in.str_getnext();
    }
    if (anyDigit && left > 0 && (c == 'e' || c == 'E')) {
        // Deciding on an exponent can take two characters beyond the marker, more than the cursor
        // can give back, so its whole state is saved. In "1e+x" the copy is restored and one step
        // back returns the 'e', leaving "e+x" unread. The restore also undoes the end flag and the
        // character count.
        InputCursor mark = in;  // just after the marker
        std::string exponent(1, 'e');
        // The marker itself uses one character of the width. With "%2f" on "1e5" nothing is left
        // for an exponent digit, so the result is 1 and "e5" stays in the input.
        int64_t eleft = left - 1;
        int digits = 0;
        int32_t e = in.str_getnext();
        if (eleft > 0 && (e == '-' || e == '+')) {
            exponent += static_cast<char>(e);
            --eleft;
            e = in.str_getnext();
        }
        while (eleft > 0 && digits < 6 && e >= '0' && e <= '9') {
            exponent += static_cast<char>(e);
            ++digits;
            --eleft;
            e = in.str_getnext();
        }
        if (digits > 0) {
            text += exponent;
            // Hands the character read after the exponent to the common step back below.
            c = e;
        } else {
            in = mark;  // the marker stays unread
            in.str_backspace();
            return true;
        }
    }
    if (c >= 0) in.str_backspace();
    return anyDigit;
}

void storeFloat(va_list& ap, Modifier mod, const std::string& text) {
    if (mod == Modifier::L) {
        *va_arg(ap, long double*) = std::strtold(text.c_str(), nullptr);
        return;
    }
    // strtod gives the nearest double, a signed infinity beyond the range and
    // 0 below it, setting ERANGE in both cases.
    double d = std::strtod(text.c_str(), nullptr);
    if (mod == Modifier::l || mod == Modifier::ll) {
        *va_arg(ap, double*) = d;
        return;
    }
    // Single precision: the same range handling for the float range. Values
    // from FLT_MAX plus half its last place on round to infinity.
    float f;
    double mag = std::fabs(d);
    // The range is checked before narrowing, since converting a double outside the float range is
    // not defined. A text of "-1e39" fits a double but ends here as negative infinity.
    if (std::isinf(d) || mag >= 0x1.ffffffp127) {
        f = static_cast<float>(std::copysign(HUGE_VAL, d));
        // An infinite d can only come from an overflow in strtod, which has already set ERANGE.
        // This function does not clear errno, so a caller that wants to test it must zero it
        // beforehand.
        if (!std::isinf(d)) errno = ERANGE;
    } else {
        f = static_cast<float>(d);
        // A value such as 1e-50 is a valid double but rounds to zero as a float, which counts as
        // underflow.
        if (f == 0.0f && d != 0.0) errno = ERANGE;
    }
    *va_arg(ap, float*) = f;
}

// Appends the UTF-8 bytes of one input character as they stand in the input.
void appendRaw(std::string& out, const InputCursor& in) {
    // Must run right after str_getnext, while lastLen still describes that character. An
    // ill-formed byte is thus copied unchanged, not as the three bytes of U+FFFD.
    out.append(in.pos - in.lastLen, in.lastLen);
}

}  // namespace

int UNI_sscanf_utf8(const char* input, const char* fmt, ...) {
    if (!input || !fmt) return -1;
    InputCursor in{input, std::strlen(input)};
    const char* f = fmt;
    const char* fend = fmt + std::strlen(fmt);
    int assigned = 0;
    // Suppressed conversions count here although they assign nothing: "%*d %d" on "5" returns 0
    // and not -1.
    bool converted = false;  // a conversion has completed
    bool inputFailure = false;

    va_list ap;
    va_start(ap, fmt);
    while (f < fend) {
        int32_t fc = formatChar(f, fend);
        // One white space character in the format matches any run of it in the input, including
        // none.
        if (isSpace(fc)) {
            skipSpace(in);
            continue;
        }
        if (fc != '%') {
            int32_t c = in.str_getnext();
            // Compared as code points. An ill-formed byte in the format reads as U+FFFD and so
            // matches any ill-formed input byte.
            if (c != fc) {
                if (c < 0)
                    inputFailure = true;
                else
                    in.str_backspace();
                break;
            }
            continue;
        }

        bool suppress = false;
        if (f < fend && *f == '*') {
            suppress = true;
            ++f;
        }
        bool hasWidth = false;
        int64_t width = 0;
        bool widthTooLarge = false;
        while (f < fend && *f >= '0' && *f <= '9') {
            hasWidth = true;
            width = width * 10 + (*f - '0');
            if (width > INT_MAX) {
                widthTooLarge = true;
                // Clamping keeps the sum far from 64-bit overflow however many digits follow. A
                // width above INT_MAX then ends the scan with the assignments made so far.
                width = INT_MAX;
            }
            ++f;
        }
        if (widthTooLarge) break;
        // Only h, l, ll and L are recognised. In "%hhd" the second h is taken as the conversion
        // letter and ends the scan.
        Modifier mod = Modifier::None;
        if (f < fend) {
            if (*f == 'h') {
                mod = Modifier::h;
                ++f;
            } else if (*f == 'L') {
                mod = Modifier::L;
                ++f;
            } else if (*f == 'l') {
                ++f;
                mod = Modifier::l;
                if (f < fend && *f == 'l') {
                    mod = Modifier::ll;
                    ++f;
                }
            }
        }
        if (f >= fend) break;
        char letter = *f++;
        if (hasWidth && width == 0) hasWidth = false;  // a zero width means none
        int64_t limit = hasWidth ? width : INT64_MAX;

        bool failed = false;
        switch (letter) {
            case '%': {
                int32_t c = in.str_getnext();
                if (c != '%') {
                    if (c < 0)
                        inputFailure = true;
                    else
                        in.str_backspace();
                    failed = true;
                }
                break;
            }
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
            case 'p': {
                uint64_t v = 0;
                if (!scanInteger(in, letter, limit, v)) {
                    // Running out of input and a mismatch both fail, but only the first may lead
                    // to -1: "%d" gives -1 on an empty input and 0 on "abc".
                    inputFailure = in.atEnd;
                    failed = true;
                    break;
                }
                converted = true;
                // A suppressed conversion has no argument, so the list must not advance for it.
                if (!suppress) {
                    storeInteger(ap, letter, mod, v);
                    ++assigned;
                }
                break;
            }
            case 'e':
            case 'f':
            case 'g':
            case 'E':
            case 'G': {
                std::string text;
                if (!scanFloatText(in, limit, text)) {
                    inputFailure = in.atEnd;
                    failed = true;
                    break;
                }
                converted = true;
                if (!suppress) {
                    storeFloat(ap, mod, text);
                    ++assigned;
                }
                break;
            }
            case 's': {
                skipSpace(in);
                std::string out;
                int64_t taken = 0;
                int32_t c = 0;
                while (taken < limit) {
                    c = in.str_getnext();
                    if (c < 0 || isSpace(c)) break;
                    appendRaw(out, in);
                    ++taken;
                }
                // Only a character that stopped the loop goes back. When the width ended it, c was
                // already stored: "%2s" on "abc" keeps "ab", and giving back the 'b' would make
                // the next directive read it again.
                if (taken < limit && c >= 0) in.str_backspace();
                if (taken == 0) {
                    inputFailure = in.atEnd;
                    failed = true;
                    break;
                }
                converted = true;
                if (!suppress) {
                    char* dst = va_arg(ap, char*);
                    // The copy happens after the match succeeded, so a failed conversion leaves
                    // the buffer untouched. The width counts characters of up to four bytes each,
                    // so "%10s" needs room for 41 bytes with the terminator.
                    std::memcpy(dst, out.data(), out.size());
                    dst[out.size()] = '\0';
                    ++assigned;
                }
                break;
            }
            case '[': {
                // The set: "^" first negates; "]" right after "[" or "[^" is a member.
                bool negate = false;
                if (f < fend && *f == '^') {
                    negate = true;
                    ++f;
                }
                std::vector<int32_t> members;
                if (f < fend && *f == ']') {
                    members.push_back(']');
                    ++f;
                }
                bool closed = false;
                while (f < fend) {
                    // A '-' is an ordinary member: "%[a-z]" accepts just 'a', '-' and 'z'. White
                    // space before the match is not skipped for a set.
                    int32_t m = formatChar(f, fend);
                    if (m == ']') {
                        closed = true;
                        break;
                    }
                    members.push_back(m);
                }
                if (!closed) {
                    failed = true;
                    break;
                }
                // The binary search below needs the members in order; duplicates do no harm.
                std::sort(members.begin(), members.end());
                std::string out;
                int64_t taken = 0;
                int32_t c = 0;
                while (taken < limit) {
                    c = in.str_getnext();
                    // Tested before the set lookup, because a negated set would otherwise accept
                    // the end marker as a non-member.
                    if (c < 0) break;
                    bool member = std::binary_search(members.begin(), members.end(), c);
                    // Stops a plain set at the first non-member and a negated set at the first
                    // member.
                    if (member == negate) break;
                    appendRaw(out, in);
                    ++taken;
                }
                if (taken < limit && c >= 0) in.str_backspace();
                if (taken == 0) {
                    inputFailure = in.atEnd;
                    failed = true;
                    break;
                }
                converted = true;
                if (!suppress) {
                    char* dst = va_arg(ap, char*);
                    std::memcpy(dst, out.data(), out.size());
                    dst[out.size()] = '\0';
                    ++assigned;
                }
                break;
            }
            case 'c': {
                int64_t want = hasWidth ? width : 1;
                // Characters go straight into the caller's array as 32-bit values, without a
                // terminator. Input shorter than the width still counts as one assignment: "%5c"
                // on "ab" fills two elements and leaves the other three as they were.
                char32_t* dst = suppress ? nullptr : va_arg(ap, char32_t*);
                int64_t taken = 0;
                while (taken < want) {
                    int32_t c = in.str_getnext();
                    if (c < 0) break;
                    if (dst) dst[taken] = static_cast<char32_t>(c);
                    ++taken;
                }
                if (taken == 0) {
                    inputFailure = true;
                    failed = true;
                    break;
                }
                converted = true;
                if (!suppress) ++assigned;
                break;
            }
            // Stores characters consumed so far, not bytes: after "é5" it gives 2, although three
            // bytes were read. It does not add to the returned count.
            case 'n':
                if (!suppress) {
                    switch (mod) {
                        case Modifier::h:
                            *va_arg(ap, int16_t*) = static_cast<int16_t>(in.consumed);
                            break;
                        case Modifier::None:
                            *va_arg(ap, int32_t*) = static_cast<int32_t>(in.consumed);
                            break;
                        default:
                            *va_arg(ap, int64_t*) = in.consumed;
                            break;
                    }
                }
                break;
            default:
                failed = true;
                break;
        }
        // A break inside the switch leaves only the switch, so the flag carries the failure out to
        // the loop.
        if (failed) break;
    }
    va_end(ap);
    if (inputFailure && !converted && assigned == 0) return -1;
    return assigned;
}

// ---------------------------------------------------------------------------
// Number parsing forwards
// ---------------------------------------------------------------------------

double UNI_atof_utf8(const char* s) { return std::atof(s); }
// atoi and atol report neither a missing number nor overflow, and a value outside the result type
// is undefined. The strto forms clamp instead and set ERANGE. None of them accepts a null text.
int UNI_atoi_utf8(const char* s) { return std::atoi(s); }
long UNI_atol_utf8(const char* s) { return std::atol(s); }
double UNI_strtod_utf8(const char* s, char** end) { return std::strtod(s, end); }
long UNI_strtol_utf8(const char* s, char** end, int base) { return std::strtol(s, end, base); }
long long UNI_strtoll_utf8(const char* s, char** end, int base) {
    return std::strtoll(s, end, base);
}
// A leading minus is accepted and the value negated in the unsigned type, so "-1" gives the
// largest unsigned long.
unsigned long UNI_strtoul_utf8(const char* s, char** end, int base) {
    return std::strtoul(s, end, base);
}
unsigned long long UNI_strtoull_utf8(const char* s, char** end, int base) {
    return std::strtoull(s, end, base);
}
