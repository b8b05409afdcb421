// Code-page conversions of the engine against the C library's iconv, over the
// same texts in one run: UTF-8 to and from UTF-16, Windows-1252 and Shift-JIS
// (932). Each case runs as a pair, "Uni_<case>" and "Iconv_<case>"; after the
// run a table gives the engine's time divided by iconv's (above 1: the engine
// is slower). Before timing, each case checks that both give the same bytes.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/uni/uni_cp.h"

#include "bench/bench_ratio.h"

namespace {

// Texts of the kind the engine converts (chart notes, port names, sailing
// directions), repeated to about 4 KiB of UTF-8.
const char* const kMixedText =
    "Harbour entrance, keep to starboard; depth 12.5 m at LAT. Straße Überfahrt "
    "Ελληνικά Кириллица école ÆØÅ 東京湾 入口 注意 ";
const char* const kWesternText =
    "Entrée du port: tenir tribord, profondeur 12,5 m. Überfahrt nach Åland, "
    "Straße, señal «niebla» – café 5 € … ";
const char* const kJapaneseText =
    "東京湾入口、右舷側を航行。水深12.5m（最低低潮面）。注意：漁船多し。"
    "Harbour entrance ｶﾀｶﾅ ひらがな ";

constexpr size_t kTextBytes = 4096;

std::string Repeat(const char* piece) {
    std::string s;
    while (s.size() < kTextBytes) s += piece;
    return s;
}

// Converts all of `in` with iconv; empty on any failure.
std::string IconvAll(iconv_t cd, const std::string& in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
}

// One case: the source in its own encoding and the two converters.
struct Case {
    const char* from;  // iconv names
    const char* to;
    uint16_t fromCp;  // engine code pages
    uint16_t toCp;
    const char* utf8;  // the text, before it is put into `from`
};

const std::map<std::string, Case> kCases = {
    {"Utf8ToUtf16", {"UTF-8", "UTF-16LE", UNI_CP_UTF8, UNI_CP_UTF16, kMixedText}},
    {"Utf16ToUtf8", {"UTF-16LE", "UTF-8", UNI_CP_UTF16, UNI_CP_UTF8, kMixedText}},
    {"Utf8ToCp1252", {"UTF-8", "CP1252", UNI_CP_UTF8, 1252, kWesternText}},
    {"Cp1252ToUtf8", {"CP1252", "UTF-8", 1252, UNI_CP_UTF8, kWesternText}},
    {"Utf8ToCp932", {"UTF-8", "CP932", UNI_CP_UTF8, 932, kJapaneseText}},
    {"Cp932ToUtf8", {"CP932", "UTF-8", 932, UNI_CP_UTF8, kJapaneseText}},
};

// The case's source text in its `from` encoding.
std::string Source(const Case& c) {
    const std::string utf8 = Repeat(c.utf8);
    if (std::strcmp(c.from, "UTF-8") == 0) return utf8;
    iconv_t cd = iconv_open(c.from, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string s = IconvAll(cd, utf8);
    iconv_close(cd);
    return s;
}

// The engine's conversion of the whole source; returns the bytes written
// without the terminator.
size_t EngineConvert(const Case& c, const std::string& src, std::vector<char>& dst) {
    size_t used = 0;
    const auto srcLen = static_cast<int64_t>(src.size());
    if (c.fromCp == UNI_CP_UTF8 && c.toCp == UNI_CP_UTF16) {
        UNI_strn_utf8_to_utf16(src.data(), srcLen, dst.size(),
                               reinterpret_cast<char16_t*>(dst.data()), &used);
        return used - 2;
    }
    if (c.fromCp == UNI_CP_UTF16) {
        UNI_strn_utf16_to_utf8(reinterpret_cast<const char16_t*>(src.data()), srcLen, dst.size(),
                               dst.data(), &used);
        return used - 1;
    }
    if (c.fromCp == UNI_CP_UTF8) {
        UNI_strn_utf8_to_cp(src.data(), srcLen, c.toCp, UNI_CP_REPLACEMENT_BYTE, dst.size(),
                            dst.data(), &used);
        return used - 1;
    }
    UNI_strn_cp_to_utf8(src.data(), srcLen, c.fromCp, dst.size(), dst.data(), &used);
    return used - 1;
}

void Uni_Convert(benchmark::State& state, const std::string& name) {
    const Case& c = kCases.at(name);
    const std::string src = Source(c);
    std::vector<char> dst(src.size() * 4 + 16);
    iconv_t cd = iconv_open(c.to, c.from);
    const std::string expected =
        cd == reinterpret_cast<iconv_t>(-1) ? std::string() : IconvAll(cd, src);
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    const size_t n = EngineConvert(c, src, dst);
    if (src.empty() || expected.empty() || std::string(dst.data(), n) != expected) {
        state.SkipWithError("the engine and iconv disagree on this text");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(EngineConvert(c, src, dst));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

void Iconv_Convert(benchmark::State& state, const std::string& name) {
    const Case& c = kCases.at(name);
    const std::string src = Source(c);
    std::vector<char> dst(src.size() * 4 + 16);
    iconv_t cd = iconv_open(c.to, c.from);
    if (src.empty() || cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv cannot convert this case");
        return;
    }
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(src.data());
        size_t inLeft = src.size();
        char* out = dst.data();
        size_t outLeft = dst.size();
        benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &out, &outLeft));
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& entry : kCases) {
        const std::string name = entry.first;
        benchmark::RegisterBenchmark(("Uni_" + name).c_str(),
                                     [name](benchmark::State& s) { Uni_Convert(s, name); });
        benchmark::RegisterBenchmark(("Iconv_" + name).c_str(),
                                     [name](benchmark::State& s) { Iconv_Convert(s, name); });
    }
    bench::PrefixRatioReporter reporter("Uni_", "Iconv_", "engine conversion time / iconv time");
    return bench::RunWithReporter(argc, argv, reporter);
}
