// A console refresh's value texts: the sixty-four measured values of a full
// set of consoles (speeds, depths, distances, temperatures, headings) turned
// into their texts the app's way (single-precision rounding to one decimal,
// none from 1000 up) and by ICU's number formatter with the same precision
// and rounding, in the same run; then the same values as the consoles' styled
// texts with their units, against ICU's text styled the same way.
// "ratio" is our time over ICU's (below 1: faster).

#include <benchmark/benchmark.h>
#include <unicode/numberformatter.h>

#include <string>
#include <vector>

#include "app/ui/orvi_attributed_texts.h"
#include "app/ui/orvi_value_texts.h"
#include "bench/bench_ratio.h"
#include "host/text/host_font.h"

namespace {

std::vector<float> ConsoleValues() {
    std::vector<float> values;
    std::uint32_t x = 2463534242u;
    for (int i = 0; i < 64; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Mostly console-sized values, a few from 1000 up.
        const float scale = i % 8 == 0 ? 5000.0f : 120.0f;
        values.push_back(static_cast<float>(x % 100000) / 100000.0f * scale);
    }
    return values;
}

const icu::number::LocalizedNumberFormatter& IcuOneDecimal() {
    static const icu::number::LocalizedNumberFormatter formatter =
        icu::number::NumberFormatter::withLocale(icu::Locale("en_US"))
            .precision(icu::number::Precision::fixedFraction(1))
            .roundingMode(UNUM_ROUND_HALFUP)
            .grouping(UNUM_GROUPING_OFF);
    return formatter;
}

const icu::number::LocalizedNumberFormatter& IcuWhole() {
    static const icu::number::LocalizedNumberFormatter formatter =
        icu::number::NumberFormatter::withLocale(icu::Locale("en_US"))
            .precision(icu::number::Precision::integer())
            .roundingMode(UNUM_ROUND_HALFUP)
            .grouping(UNUM_GROUPING_OFF);
    return formatter;
}

std::string IcuText(float value) {
    UErrorCode status = U_ZERO_ERROR;
    const auto& formatter = value < 999.95f ? IcuOneDecimal() : IcuWhole();
    std::string out;
    formatter.formatDouble(value, status).toString(status).toUTF8String(out);
    return out;
}

host::TextAttributes ConsoleAttributes() {
    host::TextAttributes attributes;
    attributes.font = host::Font::named("HelveticaNeue-Bold", 40);
    return attributes;
}

void Ours_NumberTexts(benchmark::State& state) {
    const std::vector<float> values = ConsoleValues();
    for (auto _ : state) {
        for (float v : values) benchmark::DoNotOptimize(brisel::standardizeFloatingTypeValue(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void Icu_NumberTexts(benchmark::State& state) {
    const std::vector<float> values = ConsoleValues();
    for (auto _ : state) {
        for (float v : values) benchmark::DoNotOptimize(IcuText(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void Ours_StyledTexts(benchmark::State& state) {
    const std::vector<float> values = ConsoleValues();
    const host::TextAttributes attributes = ConsoleAttributes();
    for (auto _ : state) {
        for (float v : values)
            benchmark::DoNotOptimize(
                brisel::getAttributedStringForFloatingType(v, std::string("kn"), attributes));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void Icu_StyledTexts(benchmark::State& state) {
    const std::vector<float> values = ConsoleValues();
    const host::TextAttributes attributes = ConsoleAttributes();
    for (auto _ : state) {
        for (float v : values)
            benchmark::DoNotOptimize(brisel::getAttributedStringForStringType(
                IcuText(v), std::string("kn"), attributes));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

}  // namespace

BENCHMARK(Ours_NumberTexts);
BENCHMARK(Icu_NumberTexts);
BENCHMARK(Ours_StyledTexts);
BENCHMARK(Icu_StyledTexts);

int main(int argc, char** argv) {
    host::Font::setFixedMetricMode(true);
    bench::PrefixRatioReporter reporter("Ours_", "Icu_", "value texts time / ICU time");
    return bench::RunWithReporter(argc, argv, reporter);
}
