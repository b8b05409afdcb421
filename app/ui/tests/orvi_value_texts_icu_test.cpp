#include <gtest/gtest.h>
#include <unicode/numberformatter.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/ui/orvi_attributed_texts.h"
#include "app/ui/orvi_value_texts.h"
#include "host/text/host_font.h"

// The numbers of the value texts against ICU's number formatter on sweeps
// of values. The app rounds to one decimal in single precision (value x 10
// rounded half away from zero as a float); ICU rounds the float's exact
// decimal value. Where they differ the app's rule holds: the test lists those
// values and pins them.

namespace brisel {
namespace {

// Pinned from the sweep: the values listed where ICU and the app part.
constexpr std::size_t kExpectedOneDecimalDifferences = 4000;

icu::number::LocalizedNumberFormatter IcuFormatter(int fractionDigits,
                                                   UNumberFormatRoundingMode mode,
                                                   bool trailingZeros) {
    const icu::number::Precision precision =
        trailingZeros ? static_cast<icu::number::Precision>(
                            icu::number::Precision::fixedFraction(fractionDigits))
                      : static_cast<icu::number::Precision>(
                            icu::number::Precision::maxFraction(fractionDigits));
    return icu::number::NumberFormatter::withLocale(icu::Locale("en_US"))
        .precision(precision)
        .roundingMode(mode)
        .grouping(UNUM_GROUPING_OFF);
}

std::string Icu(const icu::number::LocalizedNumberFormatter& formatter, double value) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out;
    formatter.formatDouble(value, status).toString(status).toUTF8String(out);
    EXPECT_TRUE(U_SUCCESS(status));
    return out;
}

TEST(ValueTextsIcuPeer, OneDecimalHalfAwayFromZeroDiffersOnlyWhereSinglePrecisionRounds) {
    // Every hundredth from 0 to 1000 (the halves are where the rules can
    // part), as the float the consoles hold.
    const auto oneDecimal = IcuFormatter(1, UNUM_ROUND_HALFUP, true);
    const auto whole = IcuFormatter(0, UNUM_ROUND_HALFUP, true);
    std::vector<std::string> differing;
    int compared = 0;
    for (int k = 0; k <= 100000; ++k) {
        const float value = static_cast<float>(k) / 100.0f;
        const std::string ours = standardizeFloatingTypeValue(value);
        // ICU on the same float: one decimal below 1000 after rounding,
        // none from there.
        const std::string icu =
            Icu(ours.find('.') == std::string::npos ? whole : oneDecimal, value);
        ++compared;
        if (ours != icu) {
            char line[96];
            std::snprintf(line, sizeof line, "%.2f: ours %s, ICU %s", static_cast<double>(value),
                          ours.c_str(), icu.c_str());
            differing.push_back(line);
        }
    }
    std::string list;
    for (const auto& d : differing) list += d + "\n";
    RecordProperty("differing", list);
    std::printf("one decimal: %zu of %d values differ from ICU; the first:\n", differing.size(),
                compared);
    for (std::size_t i = 0; i < differing.size() && i < 20; ++i)
        std::printf("  %s\n", differing[i].c_str());
    // The float sits just below a half that single precision then rounds up
    // (x.x5 held as x.x4999...): ICU, exact, rounds down.
    for (const auto& d : differing) {
        const std::size_t ours = d.find("ours ");
        const std::size_t icu = d.find(", ICU ");
        const double a = std::stod(d.substr(ours + 5, icu - ours - 5));
        const double b = std::stod(d.substr(icu + 6));
        EXPECT_NEAR(a - b, 0.1, 1e-9) << d;
    }
    EXPECT_EQ(differing.size(), kExpectedOneDecimalDifferences) << list;
}

TEST(ValueTextsIcuPeer, WholeNumbersMatchIcuHalfToEven) {
    // "%.f" rounds the double half to even, as ICU's default does.
    const auto halfEven = IcuFormatter(0, UNUM_ROUND_HALFEVEN, true);
    for (int k = -400; k <= 4000; ++k) {
        const float value = static_cast<float>(k) / 4.0f;
        const std::string ours =
            getAttributedStringForIntegerType(value, std::nullopt, host::TextAttributes()).text();
        EXPECT_EQ(ours, Icu(halfEven, value)) << value;
    }
}

TEST(ValueTextsIcuPeer, HoursOfTheTimeZoneSentenceKeepAtMostTwoDecimals) {
    const std::vector<double> hours = {0.25, 0.5, 0.75,  1.5, 2,  3.5, 4.75, 5.5,
                                       5.75, 9.5, 12.75, 13,  14, 25,  26};
    const auto twoDecimals = IcuFormatter(2, UNUM_ROUND_HALFEVEN, false);
    for (double h : hours) {
        const std::string sentence = TimeZoneSentenceForHours(h);
        const std::string icu = Icu(twoDecimals, h);
        EXPECT_NE(sentence.find(icu), std::string::npos) << h << ": " << sentence;
    }
}

}  // namespace
}  // namespace brisel
