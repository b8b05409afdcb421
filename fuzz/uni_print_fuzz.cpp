// Fuzzes the engine's formatted printing, scanning and number parsing.
// Formats are fixed (they are always literals of the calling code); the
// values, the texts, the scanned input and the buffer sizes are fuzzed. Every
// destination is a heap block of exactly the size passed, so any write past
// it is caught.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_print.h"
#include "engine/platform/uni/uni_scan.h"
#include "engine/platform/uni/uni_string.h"

namespace {

// Hands out the input from front to back through one shared position, so the order of the calls
// decides what each byte means. Past the end, byte() gives zeros, so a short input still yields a
// full set of values.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    template <typename T>
    T value() {
        // The bytes are gathered first and then copied in the machine's own order, which avoids an
        // unaligned read. If the input ends midway, the remaining bytes are zero.
        T v{};
        uint8_t raw[sizeof(T)] = {};
        for (auto& b : raw) b = byte();
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }

    // A width or precision kept small enough for the test to stay fast.
    int width() { return static_cast<int>(value<int16_t>() % 300); }

    // A text of up to `max` bytes, NUL-terminated in its own exact block.
    std::string text(size_t max) {
        // One length byte comes first, cut to max. The text may still come out shorter when the
        // input ends.
        size_t n = byte();
        if (n > max) n = max;
        std::string s;
        for (size_t i = 0; i < n && m_pos < m_size; ++i) {
            char c = static_cast<char>(m_data[m_pos++]);
            // A zero byte becomes 'x', so the text's size and its length as a C string agree.
            if (c == '\0') c = 'x';
            s += c;
        }
        return s;
    }

    // Everything left, as one text.
    std::string rest() {
        // Zero bytes are kept here, unlike in text(), so C functions may see a shorter text than
        // the string's size.
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), m_size - m_pos);
        m_pos = m_size;
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A heap copy of a text with nothing after its terminator.
std::unique_ptr<char[]> exactCopy(const std::string& s) {
    // The extra byte holds the terminator; zero bytes inside the text are copied as well.
    auto p = std::make_unique<char[]>(s.size() + 1);
    std::memcpy(p.get(), s.c_str(), s.size() + 1);
    return p;
}

// A size of zero leaves no byte for a terminator, so nothing is checked then.
void checkTerminated(const char* buf, size_t size) {
    if (size > 0 && std::memchr(buf, '\0', size) == nullptr) std::abort();
}

void fuzzNumbers(Input& in) {
    // The bases passed on are 0 and 2 to 36: byte 36 gives 36, 37 gives 0, and 38 gives 1, which
    // is turned into 0.
    int base = in.byte() % 37;
    if (base == 1) base = 0;
    auto text = exactCopy(in.rest());
    char* end = nullptr;
    (void)UNI_atoi_utf8(text.get());
    (void)UNI_atol_utf8(text.get());
    (void)UNI_atof_utf8(text.get());
    (void)UNI_strtod_utf8(text.get(), &end);
    (void)UNI_strtol_utf8(text.get(), &end, base);
    (void)UNI_strtoll_utf8(text.get(), &end, base);
    (void)UNI_strtoul_utf8(text.get(), &end, base);
    (void)UNI_strtoull_utf8(text.get(), &end, base);
    UNI::String s(text.get());
    (void)s.toInt(base);
    (void)s.toUInt64(base);
    (void)s.toDouble();
}

void fuzzScan(Input& in) {
    uint8_t which = in.byte();
    std::string input = in.rest();
    auto text = exactCopy(input);
    // Text conversions store at most the input's length (plus a terminator).
    size_t room = input.size() + 1;
    // An input "abc" gives four bytes to each buffer. That also suffices for "%5s", since a
    // conversion cannot store more text than the input has.
    std::vector<char> s1(room), s2(room);
    // Four spare elements hold the three characters of "%3c" even when the input is empty.
    std::vector<char32_t> cs(input.size() + 4);
    int32_t i32 = 0, n = 0;
    int16_t i16 = 0;
    int64_t i64 = 0;
    double d = 0;
    float f = 0;
    long double ld = 0;
    void* p = nullptr;
    switch (which % 10) {
        case 0:
            UNI_sscanf_utf8(text.get(), "%d %s", &i32, s1.data());
            break;
        case 1:
            UNI_sscanf_utf8(text.get(), "%i%n%x", &i32, &n, &i64);
            break;
        case 2:
            UNI_sscanf_utf8(text.get(), "%lf %f %Lf", &d, &f, &ld);
            break;
        case 3:
            UNI_sscanf_utf8(text.get(), "%[^,],%3c", s1.data(), cs.data());
            break;
        case 4:
            // The last conversion writes over the first one's text in s1, which is fine as each
            // result alone fits the buffer.
            UNI_sscanf_utf8(text.get(), "%5s%3[abcé]%s", s1.data(), s2.data(), s1.data());
            break;
        case 5:
            UNI_sscanf_utf8(text.get(), "%hd%lld%p", &i16, &i64, &p);
            break;
        case 6:
            // "%*s" reads a word without storing it, so it has no argument, and the list starts
            // with the target of "%u".
            UNI_sscanf_utf8(text.get(), "%*s %u %o%hn", &i32, &i32, &i16);
            break;
        case 7:
            UNI_sscanf_utf8(text.get(), "é%%%4lf%ln", &d, &i64);
            break;
        case 8:
            // A "]" placed first in the set is a member of it and does not close it.
            UNI_sscanf_utf8(text.get(), "%[]é€]%2e", s1.data(), &f);
            break;
        default:
            UNI_sscanf_utf8(text.get(), "%3d%*[ \t]%s", &i32, s1.data());
            break;
    }
}

// Prints twice, first with no buffer to get the length alone, then into the real one. Both calls
// must return the same number however much is cut off, so a caller can size a buffer from the
// first.
template <typename... Args>
void printBoth(size_t size, const char* fmt, Args... args) {
    int measured = UNI_snprintf_utf8(nullptr, 0, fmt, args...);
    // A size of zero still allocates one byte, but the print call then gets a null pointer.
    auto buf = std::make_unique<char[]>(size > 0 ? size : 1);
    int written = UNI_snprintf_utf8(size > 0 ? buf.get() : nullptr, size, fmt, args...);
    if (measured != written) std::abort();
    checkTerminated(buf.get(), size);
}

void fuzzPrint(Input& in) {
    uint8_t which = in.byte();
    // Sizes run from 0 to 71, so that no buffer at all and heavy truncation are both met.
    size_t size = in.byte() % 72;
    // Both lie between -299 and 299. By the C rules a negative width aligns to the left, and a
    // negative precision counts as not given.
    int w = in.width(), prec = in.width();
    int32_t i = in.value<int32_t>();
    int64_t l = in.value<int64_t>();
    double d = in.value<double>();
    long double ld = static_cast<long double>(in.value<double>());
    // Any 32-bit value can come out, including surrogates and numbers beyond the last Unicode
    // character.
    uint32_t cp = in.value<uint32_t>();
    std::string s1 = in.text(64);
    // Takes all that is left, so every other value must be read before it.
    std::string s2 = in.rest();
    auto t1 = exactCopy(s1);
    auto t2 = exactCopy(s2);
    switch (which % 12) {
        case 0:
            printBoth(size, "%s|%-*s|%*.*s", t1.get(), w, t2.get(), w, prec, t1.get());
            break;
        case 1:
            printBoth(size, "%d %i %u %x %X %o", i, i, i, i, i, i);
            break;
        case 2:
            printBoth(size, "%+*.*ld %#lx %llo %zu", w, prec, l, l, static_cast<long long>(l),
                      static_cast<size_t>(l));
            break;
        case 3:
            // The largest doubles have 309 digits before the point, far more than the buffer
            // holds, so "%f" also exercises truncation.
            printBoth(size, "%*.*f|%e|%g|%E|%G", w, prec, d, d, d, d, d);
            break;
        case 4:
            printBoth(size, "%Lf %.*Le", ld, prec, ld);
            break;
        case 5:
            printBoth(size, "%c|%-*c|%0*c", static_cast<int>(cp), w, static_cast<int>(cp), w,
                      static_cast<int>(cp));
            break;
        case 6:
            printBoth(size, "%p %-*p", static_cast<void*>(t1.get()), w,
                      static_cast<void*>(t2.get()));
            break;
        case 7:
            printBoth(size, "€%05s%%%.*S", t1.get(), prec, t2.get());
            break;
        case 8: {
            char* out = nullptr;
            int n = UNI_asprintf(&out, "%s=%d;%.*s", t1.get(), i, prec, t2.get());
            // A negative result must come with a null pointer and any other with a block, whose
            // text length must equal the result.
            if ((n < 0) != (out == nullptr)) std::abort();
            if (out && std::strlen(out) != static_cast<size_t>(n)) std::abort();
            std::free(out);
            break;
        }
        case 9: {
            UNI::String s;
            s.format("%s/%*s/%d", t1.get(), w, t2.get(), i);
            if (std::strlen(s.cString()) > s.size()) std::abort();
            break;
        }
        case 10: {
            // Token replacement takes data: source, token and value are fuzzed.
            std::string token = s1.substr(0, s1.size() % 5);
            // The token is the first 0 to 4 bytes of s1: seven bytes give two. The value t1 starts
            // with that same token, so each replacement puts the token back into the text, and a
            // replacer that scanned its own output would not end.
            auto tok = exactCopy(token);
            auto dst = std::make_unique<char[]>(size > 0 ? size : 1);
            UNI_replace_token_with_value(t2.get(), tok.get(), t1.get(), dst.get(), size);
            if (!token.empty()) checkTerminated(dst.get(), size);
            break;
        }
        default: {
            // In place, with the text filling (or overfilling) the buffer.
            std::string token = s1.substr(0, 1 + s1.size() % 3);
            // The length is 1 to 3, so four bytes of s1 give a token of two; only an empty s1
            // gives an empty token.
            auto tok = exactCopy(token);
            size_t n = size > 0 ? size : 1;
            auto buf = std::make_unique<char[]>(n);
            size_t copy = s2.size() < n ? s2.size() : n;
            std::memcpy(buf.get(), s2.data(), copy);
            // When s2 has n bytes or more, the buffer is full and holds no terminator of ours:
            // "abcdef" with n = 4 leaves "abcd".
            if (copy < n) buf[copy] = '\0';
            // Source and destination are the same block, and an odd i passes null as the value.
            UNI_replace_token_with_value(buf.get(), tok.get(), (i & 1) ? nullptr : t1.get(),
                                         buf.get(), n);
            // An empty token leaves the caller's buffer as it was.
            if (!token.empty()) checkTerminated(buf.get(), n);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    // The first byte picks the target and is used up here; each target reads its own selector from
    // the next. Byte 5 leads to printing, as 5 % 3 is 2.
    switch (in.byte() % 3) {
        case 0:
            fuzzNumbers(in);
            break;
        case 1:
            fuzzScan(in);
            break;
        default:
            fuzzPrint(in);
            break;
    }
    return 0;
}
