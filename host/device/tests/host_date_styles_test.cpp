/*
 * Compares the host's styled date text and generic time zone names with the text ICU itself gives,
 * so for most cases the expected value is computed by ICU and not written by hand. Helpers build
 * the ICU text for a locale, a style and a zone, and the tests walk every combination of their
 * tables and compare the two results. Literal strings are used where the subject is the
 * formatter's own setters or the fallback for locales without a table entry.
 */
#include "host/device/host_date_styles.h"

#include <gtest/gtest.h>
#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>
#include <string>

#include "host/device/host_formatters.h"

namespace host {
namespace {

const char* const kStyleLocales[] = {"en_US", "en_GB", "it_IT", "de_DE", "fr_FR", "es_ES"};

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

Date At(std::int64_t unixSeconds) { return Date(std::chrono::seconds(unixSeconds)); }

// ICU's text of the date in a style, in a zone given as seconds from GMT.
std::string IcuStyled(const char* locale, DateFormatterStyle style, bool time, Date date,
                      int offsetSeconds) {
    // Whatever is not Short, Medium or Long falls through to kFull, None included, so callers must
    // pass one of the four real styles.
    const auto icuStyle = static_cast<icu::DateFormat::EStyle>(
        style == DateFormatterStyle::Short    ? icu::DateFormat::kShort
        : style == DateFormatterStyle::Medium ? icu::DateFormat::kMedium
        : style == DateFormatterStyle::Long   ? icu::DateFormat::kLong
                                              : icu::DateFormat::kFull);
    // The factory hands over ownership of a raw pointer, hence the unique_ptr. The zone given to
    // adoptTimeZone below passes to the format and must not be deleted here.
    std::unique_ptr<icu::DateFormat> format(
        time ? icu::DateFormat::createTimeInstance(icuStyle, icu::Locale(locale))
             : icu::DateFormat::createDateInstance(icuStyle, icu::Locale(locale)));
    // Builds a custom zone id from the sign, the hours and the minutes. For -34200 the hours are
    // 34200 / 3600 = 9 and the minutes 570 % 60 = 30, which gives "GMT-9:30". Any minute part
    // other than 30 is written as 00, so an offset of a quarter hour would be compared in the
    // wrong zone.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString("GMT") + (offsetSeconds < 0 ? "-" : "+") +
        icu::UnicodeString::fromUTF8(std::to_string(std::abs(offsetSeconds) / 3600)) + ":" +
        (std::abs(offsetSeconds) / 60 % 60 == 30 ? "30" : "00")));
    icu::UnicodeString text;
    // UDate is a count of milliseconds since the epoch held in a double, so the date is converted
    // to milliseconds first.
    format->format(
        static_cast<UDate>(
            std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count()),
        text);
    return Utf8(text);
}

// Dates across months, weekdays, both halves of the day, midnight and noon,
// a leap day and years of one and two digits' difference.
const std::int64_t kDates[] = {0,          951782400,  1704067199, 1709208000, 1718965800,
                               1735689599, 1767225600, 1781000000, 1798761599, 2000000000};
// Seconds east of GMT. Keep to whole or half hours, because IcuStyled can write no others: 19800
// is +5:30 and -34200 is -9:30.
const int kOffsets[] = {0, 3600, 7200, -18000, 19800, -34200};

// Covers 6 locales, 6 styles, 10 dates and 6 offsets, 2160 comparisons in all. EXPECT_EQ does not
// stop at a mismatch, so one run lists all that differ, each with its inputs.
TEST(HostDateStyles, MatchIcuForEveryLocaleStyleDateAndZone) {
    struct StyleCase {
        DateFormatterStyle style;
        bool time;
    };
    // The flag picks a time style or a date style. Long and Full are compared for dates only.
    const StyleCase styles[] = {
        {DateFormatterStyle::Short, true},  {DateFormatterStyle::Medium, true},
        {DateFormatterStyle::Short, false}, {DateFormatterStyle::Medium, false},
        {DateFormatterStyle::Long, false},  {DateFormatterStyle::Full, false}};
    for (const char* name : kStyleLocales) {
        const Locale locale = Locale::FromIdentifier(name);
        for (const StyleCase& style : styles) {
            for (std::int64_t seconds : kDates) {
                for (int offset : kOffsets) {
                    const Date date = At(seconds);
                    // Exactly one of the two style arguments is None, since the ICU format on the
                    // other side writes either a date or a time.
                    const std::string ours =
                        FormatDateInStyles(date, TimeZone::FromSecondsFromGmt(offset), locale,
                                           style.time ? DateFormatterStyle::None : style.style,
                                           style.time ? style.style : DateFormatterStyle::None);
                    EXPECT_EQ(ours, IcuStyled(name, style.style, style.time, date, offset))
                        << name << " style " << static_cast<int>(style.style) << " time "
                        << style.time << " at " << seconds << " offset " << offset;
                }
            }
        }
    }
}

// The pattern counts only while no style is set. One formatter is used throughout, so each step
// also shows that a setter takes effect after earlier use. At one hour east of GMT the instant
// reads 01:00 on the same day.
TEST(HostDateStyles, FormatterAppliesStylesInsteadOfItsPattern) {
    DateFormatter formatter;
    formatter.SetLocale(Locale::FromIdentifier("it_IT"));
    formatter.SetTimeZone(TimeZone::FromSecondsFromGmt(3600));
    formatter.SetFormat("yyyy");
    const Date date = At(1767225600);  // 2026-01-01 00:00 UTC, a Thursday
    EXPECT_EQ(formatter.StringFromDate(date), "2026");
    formatter.SetDateStyle(DateFormatterStyle::Full);
    EXPECT_EQ(formatter.StringFromDate(date), "gioved\u00ec 1 gennaio 2026");
    formatter.SetTimeStyle(DateFormatterStyle::Short);
    EXPECT_EQ(formatter.StringFromDate(date), "gioved\u00ec 1 gennaio 2026 01:00");
    formatter.SetDateStyle(DateFormatterStyle::None);
    EXPECT_EQ(formatter.StringFromDate(date), "01:00");
}

// pt_BR reads exactly as American English would, while de_AT, a region not in the style list,
// takes the German form. en_GB keeps its own order of day and month, unlike en_AU.
TEST(HostDateStyles, UnknownLanguagesTakeAmericanEnglishAndRegionsTheirLanguage) {
    const Date date = At(1767225600);
    struct Case {
        const char* locale;
        const char* medium;
    };
    const Case cases[] = {{"pt_BR", "Jan 1, 2026"},
                          {"de_AT", "01.01.2026"},
                          {"en_AU", "Jan 1, 2026"},
                          {"en_GB", "1 Jan 2026"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateInStyles(date, TimeZone::Utc(), Locale::FromIdentifier(c.locale),
                                     DateFormatterStyle::Medium, DateFormatterStyle::None),
                  c.medium)
            << c.locale;
    }
}

std::string IcuGenericName(const char* locale, const icu::UnicodeString& zone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("vvvv"), icu::Locale(locale), status);
    format.adoptTimeZone(icu::TimeZone::createTimeZone(zone));
    icu::UnicodeString text;
    // The instant matches the one the fixed-offset checks pass to GenericTimeZoneName, so both
    // sides name the zone at the same moment.
    format.format(static_cast<UDate>(1767225600000.0), text);
    EXPECT_TRUE(U_SUCCESS(status));
    return Utf8(text);
}

TEST(HostDateStyles, GenericZoneNamesMatchIcu) {
    const char* const zones[] = {
        "UTC",          "Europe/Rome",      "Europe/London",    "America/New_York",
        "Asia/Kolkata", "Australia/Sydney", "Pacific/Honolulu", "Atlantic/Azores",
        "Europe/Moscow"};
    for (const char* name : kStyleLocales) {
        const Locale locale = Locale::FromIdentifier(name);
        for (const char* zone : zones) {
            EXPECT_EQ(GenericTimeZoneName(zone, locale),
                      IcuGenericName(name, icu::UnicodeString(zone)))
                << name << " " << zone;
        }
        // Zones of a fixed offset read as the locale's GMT format.
        struct Fixed {
            int seconds;
            const char* icuName;
        };
        // Pairs an offset with the ICU id of the same zone: 19800 is 5 * 3600 + 30 * 60, hence
        // "GMT+05:30".
        const Fixed fixed[] = {
            {0, "GMT"}, {7200, "GMT+02:00"}, {-18000, "GMT-05:00"}, {19800, "GMT+05:30"}};
        for (const Fixed& f : fixed) {
            EXPECT_EQ(GenericTimeZoneName(TimeZone::FromSecondsFromGmt(f.seconds), locale,
                                          At(1767225600)),
                      IcuGenericName(name, icu::UnicodeString(f.icuName)))
                << name << " " << f.icuName;
        }
    }
    EXPECT_EQ(GenericTimeZoneName("Mars/Olympus_Mons", Locale::FromIdentifier("en_US")), "");
}

}  // namespace
}  // namespace host
