// UNI::String against std::string: copy, append, compare and case mapping.
// Each case runs as a pair, "Uni_<case>" and "Std_<case>"; after the run a
// table gives the time of ours divided by the peer's (below 1: ours is
// faster). Case mapping of non-ASCII text is compared with the C library's
// wide-character mapping (mbrtowc, towupper, wcrtomb) in the C.UTF-8 locale.

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/uni/uni_string.h"

#include "bench/bench_ratio.h"

namespace {

// Five bytes fit the buffer that common std::string implementations keep inside the object, while
// the 53 bytes of kLong do not, so the two copy cases also separate a plain copy from one that
// allocates.
const char* const kShort = "knots";                                                 // 5 bytes
const char* const kLong = "/charts/region-07/tiles/L12/0345/0789.img?layer=depth";  // 53 bytes
const char* const kAsciiText = "Harbour entrance, keep to starboard; depth 12.5 m at LAT.";
// Each non-ASCII letter here takes two bytes in UTF-8, so the mapping has to decode whole
// characters and cannot work byte by byte.
const char* const kUnicodeText = "Straße Überfahrt Ελληνικά Кириллица école ÆØÅ";

// ---------------------------------------------------------------------------
// Copy
// ---------------------------------------------------------------------------

template <typename S>
void copyLoop(benchmark::State& state, const char* text) {
    // The source is built once, outside the timing; each pass then pays for one copy construction
    // and the destruction of that copy.
    S source(text);
    for (auto _ : state) {
        S copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void Uni_CopyShort(benchmark::State& s) { copyLoop<UNI::String>(s, kShort); }
void Std_CopyShort(benchmark::State& s) { copyLoop<std::string>(s, kShort); }
void Uni_CopyLong(benchmark::State& s) { copyLoop<UNI::String>(s, kLong); }
void Std_CopyLong(benchmark::State& s) { copyLoop<std::string>(s, kLong); }

// ---------------------------------------------------------------------------
// Append
// ---------------------------------------------------------------------------

constexpr int kAppendChars = 256;

// Starts from an empty string on every pass, so the time includes each growth of the buffer on the
// way to 256 characters as well as the single-character appends.
template <typename S>
void appendChars(benchmark::State& state) {
    for (auto _ : state) {
        S s;
        for (int i = 0; i < kAppendChars; ++i) s += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(s);
    }
}

void Uni_AppendChars(benchmark::State& s) { appendChars<UNI::String>(s); }
void Std_AppendChars(benchmark::State& s) { appendChars<std::string>(s); }

template <typename S>
void appendReserved(benchmark::State& state) {
    for (auto _ : state) {
        S s;
        // The reservation is inside the timed loop, so its cost counts; what drops out against
        // appendChars is the repeated growth.
        s.reserve(kAppendChars);
        for (int i = 0; i < kAppendChars; ++i) s += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(s);
    }
}

void Uni_AppendReserved(benchmark::State& s) { appendReserved<UNI::String>(s); }
void Std_AppendReserved(benchmark::State& s) { appendReserved<std::string>(s); }

// Appends whole C strings: 7 bytes of "/charts" plus 8 times the 8 bytes of "/segment" make 71
// bytes, with no reservation beforehand.
template <typename S>
void appendPieces(benchmark::State& state) {
    for (auto _ : state) {
        S s("/charts");
        for (int i = 0; i < 8; ++i) s += "/segment";
        benchmark::DoNotOptimize(s);
    }
}

void Uni_AppendPieces(benchmark::State& s) { appendPieces<UNI::String>(s); }
void Std_AppendPieces(benchmark::State& s) { appendPieces<std::string>(s); }

// ---------------------------------------------------------------------------
// Compare (equal content in separate storage, and ordering)
// ---------------------------------------------------------------------------

template <typename S>
void compareEqual(benchmark::State& state) {
    // Both are built from the literal and not one from the other, since a copy could share its
    // storage and let the comparison end at the pointer.
    S a(kLong), b(kLong);
    for (auto _ : state) {
        // Makes the compiler assume that both strings may have changed, so that it can neither
        // fold the comparison nor move it out of the loop.
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        bool eq = a == b;
        benchmark::DoNotOptimize(eq);
    }
}

void Uni_CompareEqual(benchmark::State& s) { compareEqual<UNI::String>(s); }
void Std_CompareEqual(benchmark::State& s) { compareEqual<std::string>(s); }

template <typename S>
void compareLess(benchmark::State& state) {
    S a(kLong), b(kLong);
    // Now a is a proper prefix of b: all 53 common bytes match and only the length decides, which
    // is the longest path an ordering of these two can take.
    b += "x";
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        bool lt = a < b;
        benchmark::DoNotOptimize(lt);
    }
}

void Uni_CompareLess(benchmark::State& s) { compareLess<UNI::String>(s); }
void Std_CompareLess(benchmark::State& s) { compareLess<std::string>(s); }

// ---------------------------------------------------------------------------
// Case mapping
// ---------------------------------------------------------------------------

std::string stdUpperAscii(const std::string& s) {
    std::string r(s);
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF, which a plain char above 0x7F can become.
    std::transform(r.begin(), r.end(), r.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return r;
}

// The C library's mapping through wide characters.
std::string stdMapUtf8(const std::string& s, bool upper) {
    std::string r;
    r.reserve(s.size());
    // Decoding and encoding each keep their own conversion state, as the two directions are
    // interleaved character by character.
    std::mbstate_t in{}, out{};
    const char* p = s.c_str();
    const char* end = p + s.size();
    char buf[MB_LEN_MAX];
    while (p < end) {
        wchar_t wc;
        size_t n = std::mbrtowc(&wc, p, static_cast<size_t>(end - p), &in);
        // mbrtowc reports an invalid sequence as size_t(-1) and an incomplete one as size_t(-2),
        // both larger than any remaining length, and a NUL as 0, which would leave p where it is.
        // In all three cases one byte is copied unchanged and the state is cleared, so the loop
        // always advances. A lone 0xC3 at the end, for example, gives size_t(-2) > 1 and is kept
        // as it is.
        if (n == 0 || n > static_cast<size_t>(end - p)) {
            r += *p++;
            in = std::mbstate_t{};
            continue;
        }
        // Maps one character to exactly one character, so "ß" stays "ß" in upper case and does not
        // become "SS".
        wc = static_cast<wchar_t>(upper ? std::towupper(static_cast<wint_t>(wc))
                                        : std::towlower(static_cast<wint_t>(wc)));
        size_t m = std::wcrtomb(buf, wc, &out);
        // A character that cannot be encoded is left out of the result. The input still advances
        // by n, the bytes read, which may differ from m, the bytes written.
        if (m != static_cast<size_t>(-1)) r.append(buf, m);
        p += n;
    }
    return r;
}

void Uni_UpperAscii(benchmark::State& state) {
    UNI::String s(kAsciiText);
    for (auto _ : state) benchmark::DoNotOptimize(s.toUpper());
}

void Std_UpperAscii(benchmark::State& state) {
    std::string s(kAsciiText);
    for (auto _ : state) benchmark::DoNotOptimize(stdUpperAscii(s));
}

void Uni_UpperUnicode(benchmark::State& state) {
    UNI::String s(kUnicodeText);
    for (auto _ : state) benchmark::DoNotOptimize(s.toUpper());
}

void Std_UpperUnicode(benchmark::State& state) {
    std::string s(kUnicodeText);
    for (auto _ : state) benchmark::DoNotOptimize(stdMapUtf8(s, true));
}

void Uni_LowerUnicode(benchmark::State& state) {
    UNI::String s(kUnicodeText);
    for (auto _ : state) benchmark::DoNotOptimize(s.toLower());
}

void Std_LowerUnicode(benchmark::State& state) {
    std::string s(kUnicodeText);
    for (auto _ : state) benchmark::DoNotOptimize(stdMapUtf8(s, false));
}

// Registers both sides of a case next to each other under the same suffix, which is what lets the
// table match them. The last line has no semicolon because the use supplies it.
#define PAIR(name)         \
    BENCHMARK(Uni_##name); \
    BENCHMARK(Std_##name)

PAIR(CopyShort);
PAIR(CopyLong);
PAIR(AppendChars);
PAIR(AppendReserved);
PAIR(AppendPieces);
PAIR(CompareEqual);
PAIR(CompareLess);
PAIR(UpperAscii);
PAIR(UpperUnicode);
PAIR(LowerUnicode);

}  // namespace

// The cases are already registered by static initialisers when main starts, but none has run yet.
// The locale has to be set before RunWithReporter, since mbrtowc, towupper, towlower and wcrtomb
// consult it at each call.
int main(int argc, char** argv) {
    // Only the peer's wide-character mapping depends on the locale.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // Both prefixes must stay equal to those that PAIR puts before the case names.
    bench::PrefixRatioReporter reporter("Uni_", "Std_", "UNI::String time / peer time");
    return bench::RunWithReporter(argc, argv, reporter);
}
