#include "engine/platform/uni/uni_print.h"

#include <sys/types.h>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/uni/uni_utf8_step.h"

// Argument types by length modifier (rejected combinations fail the call):
//
//   modifier   d i o u x X          e f g E G
//   none       32-bit integer       double
//   h          rejected             rejected
//   l, ll      64-bit integer       double (ll rejected)
//   z          size-sized integer   rejected
//   L          rejected             long double

namespace {

constexpr size_t kMaxSize = size_t{1} << 31;   // sizes from here on are errors
constexpr size_t kUnboundedSize = 0x1FFFFFFF;  // size of the unbounded forms
constexpr size_t kMaxConversionText = 19;      // "%" to the letter, in bytes

enum class Modifier { None, h, l, ll, z, L };

enum class ArgType { Int32, Int64, Size, Double, LongDouble };

// One conversion of the format, parsed on the stack.
struct uni_printf_spec_type {
    char text[kMaxConversionText + 1];  // the conversion's own text
    bool left = false;                  // "-"
    bool zero = false;                  // "0"
    bool plus = false;                  // "+"
    bool space = false;                 // " "
    bool alt = false;                   // "#"
    bool hasWidth = false;
    bool widthFromArgs = false;
    int width = 0;
    bool hasPrecision = false;
    bool precisionFromArgs = false;
    int precision = 0;
    Modifier modifier = Modifier::None;
    char letter = '\0';
    ArgType type = ArgType::Int32;
    union {
        int32_t i32;
        int64_t i64;
        double d;
        long double ld;
    } value{};
};

// Output state: `count` is the length of the complete output so far, whether
// or not it fitted; `valid` the bytes of dst that hold finished output. Text
// is only ever written at `count` and only when it fits with room for the
// terminator, so once something is cut nothing after it is written.
struct Output {
    char* dst;
    size_t size;
    int64_t count = 0;
    size_t valid = 0;

    bool fits(size_t n) const { return count >= 0 && static_cast<uint64_t>(count) + n < size; }

    void put(const char* bytes, size_t n) {
        if (fits(n)) {
            std::memcpy(dst + count, bytes, n);
            valid = static_cast<size_t>(count) + n;
        }
        count += static_cast<int64_t>(n);
    }

    // n copies of byte c; only the part that fits is written.
    void pad(char c, int64_t n) {
        if (n <= 0) return;
        if (static_cast<uint64_t>(count) < size) {
            uint64_t room = size - 1 - static_cast<uint64_t>(count);
            uint64_t w = static_cast<uint64_t>(n) < room ? static_cast<uint64_t>(n) : room;
            std::memset(dst + count, c, w);
            valid = static_cast<size_t>(count) + w;
        }
        count += n;
    }

    void terminate() {
        if (size > 0) dst[valid] = '\0';
    }
};

// Bytes of the character at p: its lead byte's length, but never past a NUL
// (a lead byte at the end of a text is one byte long).
size_t charBytes(const char* p) {
    size_t n = uni_utf8::leadLength(static_cast<unsigned char>(*p));
    for (size_t k = 1; k < n; ++k)
        if (p[k] == '\0') return k;
    return n;
}

bool parseNumber(const char*& f, int& out) {
    int64_t v = 0;
    while (*f >= '0' && *f <= '9') {
        v = v * 10 + (*f - '0');
        if (v > INT_MAX) return false;
        ++f;
    }
    out = static_cast<int>(v);
    return true;
}

// Parses the conversion at f (just after "%") into spec; f moves past the
// letter. False for a conversion this engine does not take.
bool parseConversion(const char*& f, const char* percent, uni_printf_spec_type& spec) {
    for (;; ++f) {
        if (*f == '-')
            spec.left = true;
        else if (*f == '0')
            spec.zero = true;
        else if (*f == '+')
            spec.plus = true;
        else if (*f == ' ')
            spec.space = true;
        else if (*f == '#')
            spec.alt = true;
        else
            break;
    }
    if (*f == '*') {
        spec.hasWidth = spec.widthFromArgs = true;
        ++f;
    } else if (*f >= '0' && *f <= '9') {
        spec.hasWidth = true;
        if (!parseNumber(f, spec.width)) return false;
    }
    if (*f == '.') {
        ++f;
        spec.hasPrecision = true;
        if (*f == '*') {
            spec.precisionFromArgs = true;
            ++f;
        } else if (!parseNumber(f, spec.precision)) {
            return false;
        }
    }
    switch (*f) {
        case 'L':
            spec.modifier = Modifier::L;
            ++f;
            break;
        case 'h':
            spec.modifier = Modifier::h;
            ++f;
            break;
        case 'z':
            spec.modifier = Modifier::z;
            ++f;
            break;
        case 'l':
            ++f;
            if (*f == 'l') {
                spec.modifier = Modifier::ll;
                ++f;
            } else {
                spec.modifier = Modifier::l;
            }
            break;
        default:
            break;
    }
    spec.letter = *f;
    if (*f == '\0') return false;
    ++f;
    size_t textLen = static_cast<size_t>(f - percent);
    if (textLen > kMaxConversionText) return false;
    std::memcpy(spec.text, percent, textLen);
    spec.text[textLen] = '\0';
    return true;
}

bool isIntegerLetter(char c) { return std::strchr("diouxX", c) != nullptr; }
bool isFloatLetter(char c) { return std::strchr("efgEG", c) != nullptr; }

// The C library format for one number: our flags, "*" for width and precision
// (always taken from our values), the C length modifier and the letter.
void buildNumberFormat(const uni_printf_spec_type& spec, const char* cModifier, char* out) {
    char* o = out;
    *o++ = '%';
    if (spec.left) *o++ = '-';
    if (spec.zero) *o++ = '0';
    if (spec.plus) *o++ = '+';
    if (spec.space) *o++ = ' ';
    if (spec.alt) *o++ = '#';
    *o++ = '*';
    *o++ = '.';
    *o++ = '*';
    for (const char* m = cModifier; *m; ++m) *o++ = *m;
    *o++ = spec.letter;
    *o = '\0';
}

// Formats one number or pointer through the C library at the current
// position with the space left; numbers are ASCII, so a cut never splits a
// character.
template <typename... Args>
bool putFormatted(Output& out, const char* cfmt, Args... args) {
    char* at = nullptr;
    size_t space = 0;
    if (static_cast<uint64_t>(out.count) < out.size) {
        at = out.dst + out.count;
        space = out.size - static_cast<size_t>(out.count);
    }
    int r = std::snprintf(at, space, cfmt, args...);
    if (r < 0) return false;
    if (space > 0) {
        size_t written = static_cast<size_t>(r) < space ? static_cast<size_t>(r) : space - 1;
        out.valid = static_cast<size_t>(out.count) + written;
    }
    out.count += r;
    return true;
}

int finish(Output& out, bool ok) {
    out.terminate();
    if (!ok || out.count > INT_MAX) return -1;
    return static_cast<int>(out.count);
}

}  // namespace

int UNI_vsnprintf_utf8(char* dst, size_t size, const char* fmt, va_list args) {
    if (size >= kMaxSize) return -1;
    if (size > 0 && !dst) return -1;
    Output out{dst, size};
    if (size > 0) dst[0] = '\0';
    if (!fmt) return -1;

    va_list ap;
    va_copy(ap, args);
    bool ok = true;
    const char* f = fmt;
    while (ok && *f) {
        if (*f != '%') {
            size_t n = charBytes(f);
            out.put(f, n);
            f += n;
            continue;
        }
        const char* percent = f++;
        uni_printf_spec_type spec;
        if (!parseConversion(f, percent, spec)) {
            ok = false;
            break;
        }
        char c = spec.letter;
        if (spec.widthFromArgs) {
            spec.width = va_arg(ap, int);
            if (spec.width < 0) {
                // Text and characters take a negative width as none; the
                // C library reads it as "-" with the positive width.
                if (c == 's' || c == 'S' || c == 'c') {
                    spec.width = 0;
                } else if (spec.width == INT_MIN) {
                    ok = false;
                    break;
                } else {
                    spec.left = true;
                    spec.width = -spec.width;
                }
            }
        }
        if (spec.precisionFromArgs) {
            spec.precision = va_arg(ap, int);
            if (spec.precision < 0) spec.hasPrecision = false;  // as if omitted
        }
        // Output can never exceed INT_MAX bytes; refuse widths and number
        // precisions that would.
        int64_t reach = spec.width;
        if (spec.hasPrecision && c != 's' && c != 'S' && spec.precision > reach)
            reach = spec.precision;
        if (out.count + reach > INT_MAX) {
            ok = false;
            break;
        }
        if (c == '%') {
            out.put("%", 1);
        } else if (c == 's' || c == 'S') {
            if (spec.modifier != Modifier::None) {
                ok = false;
                break;
            }
            const char* s = va_arg(ap, const char*);
            if (!s) {
                ok = false;
                break;
            }
            // Characters taken: all, or the precision's number.
            int64_t chars = 0;
            size_t bytes = 0;
            while (s[bytes] != '\0' && (!spec.hasPrecision || chars < spec.precision)) {
                bytes += charBytes(s + bytes);
                ++chars;
            }
            int64_t fill = spec.width > chars ? spec.width - chars : 0;
            if (!spec.left) out.pad(spec.zero ? '0' : ' ', fill);
            for (size_t i = 0; i < bytes;) {
                size_t n = charBytes(s + i);
                out.put(s + i, n);
                i += n;
            }
            if (spec.left) out.pad(' ', fill);
        } else if (c == 'c') {
            if (spec.modifier != Modifier::None) {
                ok = false;
                break;
            }
            uint32_t cp = static_cast<uint32_t>(va_arg(ap, int));
            char buf[4];
            size_t n = uni_utf8::encodeOrReplace(cp, buf);
            int width = spec.width < 1 ? 1 : spec.width;
            int64_t fill = width - 1;
            if (!spec.left) out.pad(spec.zero ? '0' : ' ', fill);
            out.put(buf, n);
            if (spec.left) out.pad(' ', fill);
        } else if (isIntegerLetter(c)) {
            bool isSigned = c == 'd' || c == 'i';
            char cfmt[24];
            switch (spec.modifier) {
                case Modifier::None:
                    buildNumberFormat(spec, "", cfmt);
                    ok = putFormatted(out, cfmt, spec.width,
                                      spec.hasPrecision ? spec.precision : -1, va_arg(ap, int));
                    break;
                case Modifier::l:
                case Modifier::ll:
                    buildNumberFormat(spec, "ll", cfmt);
                    ok =
                        putFormatted(out, cfmt, spec.width, spec.hasPrecision ? spec.precision : -1,
                                     va_arg(ap, long long));
                    break;
                case Modifier::z: {
                    buildNumberFormat(spec, "z", cfmt);
                    size_t v = va_arg(ap, size_t);
                    int prec = spec.hasPrecision ? spec.precision : -1;
                    ok = isSigned
                             ? putFormatted(out, cfmt, spec.width, prec, static_cast<ssize_t>(v))
                             : putFormatted(out, cfmt, spec.width, prec, v);
                    break;
                }
                default:
                    ok = false;
                    break;
            }
        } else if (isFloatLetter(c)) {
            char cfmt[24];
            int prec = spec.hasPrecision ? spec.precision : -1;
            switch (spec.modifier) {
                case Modifier::None:
                case Modifier::l:
                    buildNumberFormat(spec, "", cfmt);
                    ok = putFormatted(out, cfmt, spec.width, prec, va_arg(ap, double));
                    break;
                case Modifier::L:
                    buildNumberFormat(spec, "L", cfmt);
                    ok = putFormatted(out, cfmt, spec.width, prec, va_arg(ap, long double));
                    break;
                default:
                    ok = false;
                    break;
            }
        } else if (c == 'p') {
            if (spec.modifier != Modifier::None) {
                ok = false;
                break;
            }
            // The C library takes no precision for pointers.
            ok = putFormatted(out, spec.left ? "%-*p" : "%*p", spec.width, va_arg(ap, void*));
        } else {
            // Any other letter, "%n" among them: the engine never stores
            // through a pointer taken from a format.
            ok = false;
        }
    }
    va_end(ap);
    return finish(out, ok);
}

int UNI_snprintf_utf8(char* dst, size_t size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int r = UNI_vsnprintf_utf8(dst, size, fmt, args);
    va_end(args);
    return r;
}

int UNI_vsprintf_utf8(char* dst, const char* fmt, va_list args) {
    // The distance to the end of the address space when that is closer.
    uintptr_t toEnd = UINTPTR_MAX - reinterpret_cast<uintptr_t>(dst);
    size_t size = toEnd < kUnboundedSize ? static_cast<size_t>(toEnd) : kUnboundedSize;
    return UNI_vsnprintf_utf8(dst, size, fmt, args);
}

int UNI_sprintf_utf8(char* dst, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int r = UNI_vsprintf_utf8(dst, fmt, args);
    va_end(args);
    return r;
}

int UNI_vasprintf(char** out, const char* fmt, va_list args) {
    if (!out) return -1;
    *out = nullptr;
    va_list measure;
    va_copy(measure, args);
    int n = UNI_vsnprintf_utf8(nullptr, 0, fmt, measure);
    va_end(measure);
    if (n < 0) return -1;
    char* buf = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!buf) return -1;
    int r = UNI_vsnprintf_utf8(buf, static_cast<size_t>(n) + 1, fmt, args);
    if (r != n) {
        std::free(buf);
        return -1;
    }
    *out = buf;
    return n;
}

int UNI_asprintf(char** out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int r = UNI_vasprintf(out, fmt, args);
    va_end(args);
    return r;
}

// ---------------------------------------------------------------------------
// Token replacement
// ---------------------------------------------------------------------------

namespace {

// The longest prefix of the n bytes at p made of whole characters whose
// length is at most max.
size_t wholeChars(const char* p, size_t n, size_t max) {
    size_t i = 0;
    while (i < n) {
        size_t k = uni_utf8::step(p + i, n - i);
        if (i + k > max) break;
        i += k;
    }
    return i;
}

bool inside(const char* p, const char* buf, size_t size) { return p >= buf && p < buf + size; }

}  // namespace

int UNI_replace_token_with_value(const char* src, const char* token, const char* value, char* dst,
                                 size_t size) {
    if (!src || !token || !dst || size == 0 || token[0] == '\0') return 0;
    const size_t maxLen = size - 1;

    // A token or value that lives in the buffer being rewritten is copied first.
    std::string tokenCopy, valueCopy;
    if (inside(token, dst, size)) {
        tokenCopy.assign(token, strnlen(token, size - static_cast<size_t>(token - dst)));
        token = tokenCopy.c_str();
    }
    if (value && inside(value, dst, size)) {
        valueCopy.assign(value, strnlen(value, size - static_cast<size_t>(value - dst)));
        value = valueCopy.c_str();
    }

    size_t len;
    if (src != dst) {
        size_t srcLen = std::strlen(src);
        len = wholeChars(src, srcLen, maxLen);
        std::memmove(dst, src, len);
    } else {
        // In place: the text must end within the buffer; cut it there if not.
        len = strnlen(dst, size);
        if (len > maxLen) len = wholeChars(dst, len, maxLen);
    }
    dst[len] = '\0';

    const size_t tlen = std::strlen(token);
    const size_t vlen = value ? std::strlen(value) : 0;
    int replaced = 0;
    size_t pos = 0;
    while (pos + tlen <= len) {
        const void* hit = memmem(dst + pos, len - pos, token, tlen);
        if (!hit) break;
        size_t h = static_cast<size_t>(static_cast<const char*>(hit) - dst);
        size_t tailFrom = h + tlen;
        size_t tail = len - tailFrom;
        if (vlen <= tlen) {
            if (vlen > 0) std::memcpy(dst + h, value, vlen);
            std::memmove(dst + h + vlen, dst + tailFrom, tail);
            len = h + vlen + tail;
            pos = h + vlen;
        } else {
            // Room after the token's start; the value and then the rest of
            // the text are cut, at whole characters, where the buffer ends.
            size_t room = maxLen - h;
            size_t put = wholeChars(value, vlen, room);
            size_t keep = wholeChars(dst + tailFrom, tail, room - put);
            std::memmove(dst + h + put, dst + tailFrom, keep);
            std::memcpy(dst + h, value, put);
            len = h + put + keep;
            pos = h + put;
        }
        dst[len] = '\0';
        ++replaced;
    }
    return replaced;
}
