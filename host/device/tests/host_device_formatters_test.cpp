/*
 * Checks date formatting and parsing, time zone names, splitting dates into components, number
 * formatting and the locale table against fixed texts. Most date checks share one sample instant,
 * seen through different zones. Tests that replace the system zone or the preferred languages
 * clear the override again, because those settings outlive a single test.
 */
#include "host/device/host_formatters.h"
#include "host/device/host_locale.h"
#include "host/device/host_time_zone.h"

#include <gtest/gtest.h>

namespace {

using host::Date;
using host::TimeZone;

// 2024-03-05 14:07:09.250 UTC, a Tuesday.
const Date kSample = Date(std::chrono::milliseconds(1709647629250LL));

// Text in single quotes is copied as it stands, and two quotes in a row give one, so 'It''s' reads
// It's. The hour 14 is written as 2 PM by "h" and "a".
TEST(HostFormatters, DateFormat_WritesTheFormatsTheAppUses) {
    host::DateFormatter f;
    f.SetLocale(host::Locale::Posix());
    f.SetTimeZone(TimeZone::Utc());
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case kCases[] = {
        {"yyyy-MM-dd'T'HH:mm:ss'Z'", "2024-03-05T14:07:09Z"},
        {"yyyyMMdd", "20240305"},
        {"EEE, d MMM yyyy HH:mm:ss Z", "Tue, 5 Mar 2024 14:07:09 +0000"},
        {"EEEE MMMM h:mm a", "Tuesday March 2:07 PM"},
        {"HH:mm:ss.SSS XXXXX", "14:07:09.250 Z"},
        {"'It''s' yy", "It's 24"},
    };
    for (const Case& c : kCases) {
        f.SetFormat(c.pattern);
        EXPECT_EQ(f.StringFromDate(kSample), c.text) << c.pattern;
    }
    f.SetTimeZone(*TimeZone::FromName("GMT+05:30"));
    f.SetFormat("yyyy-MM-dd HH:mm ZZZZZ");
    // 14:07 UTC plus 5:30 is 19:37 on the same day.
    EXPECT_EQ(f.StringFromDate(kSample), "2024-03-05 19:37 +05:30");
}

TEST(HostFormatters, DateParse_IsStrictAndHonoursOffsets) {
    host::DateFormatter f;
    f.SetTimeZone(TimeZone::Utc());
    f.SetFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    EXPECT_EQ(f.DateFromString("2024-03-05T14:07:09Z"), Date(std::chrono::seconds(1709647629)));
    // Refused in turn for a missing literal, a month of one digit, a day that February lacks, and
    // text left over after the pattern.
    for (const char* bad : {"2024-03-05T14:07:09", "2024-3-05T14:07:09Z", "2024-02-30T00:00:00Z",
                            "2024-03-05T14:07:09Zx", ""}) {
        EXPECT_FALSE(f.DateFromString(bad)) << bad;
    }
    f.SetFormat("yyyy-MM-dd HH:mm:ssXXXXX");
    // The offset in the text wins over the formatter's UTC: 16:07:09 at +02:00 is 14:07:09 UTC.
    EXPECT_EQ(f.DateFromString("2024-03-05 16:07:09+02:00"),
              Date(std::chrono::seconds(1709647629)));
    f.SetFormat("yyyyMMdd");
    EXPECT_EQ(f.DateFromString("19700102"), Date(std::chrono::hours(24)));
}

TEST(HostFormatters, TimeZoneNames_FixedOffsetsFirstThenZoneIdentifiers) {
    EXPECT_EQ(TimeZone::FromName("GMT+02:00")->SecondsFromGmt(kSample), 7200);
    // The colon is optional, and the sign covers the minutes too: -(5 * 3600 + 30 * 60) = -19800.
    EXPECT_EQ(TimeZone::FromName("GMT-0530")->SecondsFromGmt(kSample), -19800);
    EXPECT_EQ(TimeZone::FromName("UTC")->Name(), "UTC");
    EXPECT_EQ(TimeZone::FromSecondsFromGmt(0).Name(), "GMT");
    for (const char* bad : {"Europe/Nowhere", "GMT+19", "GMT+2:3", "GMT+", "XYZ", "../etc/passwd"})
        EXPECT_FALSE(TimeZone::FromName(bad)) << bad;
    TimeZone::SetSystem(TimeZone::FromSecondsFromGmt(3600));
    EXPECT_EQ(TimeZone::System().SecondsFromGmt(kSample), 3600);
    // Clears the override, after which the system zone is no longer one of a fixed offset.
    TimeZone::SetSystem(std::nullopt);
    EXPECT_FALSE(TimeZone::System().IsFixed());
}

TEST(HostFormatters, Components_RoundTripAndGiveTheWeekday) {
    const TimeZone zone = TimeZone::FromSecondsFromGmt(-3 * 3600);
    const host::DateComponents c = host::Decompose(kSample, zone);
    // Three hours west turns 14:07 into 11:07. The last field is the weekday counted from Sunday
    // as 1, so Tuesday is 3.
    EXPECT_EQ(c, (host::DateComponents{2024, 3, 5, 11, 7, 9, 250, 3}));
    EXPECT_EQ(host::Compose(c, zone), kSample);
    // 2023 is not a leap year, so composing 29 February gives no date instead of rolling over to
    // March.
    EXPECT_FALSE(host::Compose({2023, 2, 29, 0, 0, 0, 0, 0}, zone));
}

TEST(HostFormatters, Numbers_RoundHalfEvenWithTheLocaleSeparators) {
    host::NumberFormatter f;
    f.SetLocale(host::Locale::FromIdentifier("en_US"));
    f.SetMaximumFractionDigits(2);
    struct Case {
        double value;
        const char* text;
    };
    // 0.125 is an exact tie in binary and goes to the even digit, 0.12. A small negative that
    // rounds to zero loses its sign, and 9.999 carries over to 10 with no trailing zeros.
    const Case kCases[] = {
        {5.5, "5.5"},    {2, "2"},      {3.5, "3.5"},  {0.125, "0.12"},
        {0.135, "0.14"}, {-0.001, "0"}, {9.999, "10"}, {1234567.891, "1234567.89"}};
    for (const Case& c : kCases) EXPECT_EQ(f.StringFromNumber(c.value), c.text) << c.value;

    f.SetLocale(host::Locale::FromIdentifier("it_IT.UTF-8"));
    f.SetUsesGroupingSeparator(true);
    f.SetMinimumFractionDigits(1);
    EXPECT_EQ(f.StringFromNumber(1234567.5), "1.234.567,5");
    // Parsing accepts the grouped text the formatter has just written, but not a number with two
    // decimal commas.
    EXPECT_EQ(f.NumberFromString("1.234.567,5"), 1234567.5);
    EXPECT_FALSE(f.NumberFromString("1,2,3"));
    EXPECT_FALSE(f.NumberFromString(""));
}

TEST(HostFormatters, Locale_TableAndPreferredLanguages) {
    const host::Locale de = host::Locale::FromIdentifier("de-DE");
    // A hyphen becomes an underscore, and further down a charset suffix such as ".UTF-8" is
    // dropped before the lookup.
    EXPECT_EQ(de.identifier, "de_DE");
    EXPECT_EQ(de.decimalSeparator, ",");
    EXPECT_TRUE(de.usesMetricSystem);
    EXPECT_FALSE(host::Locale::FromIdentifier("en_US").usesMetricSystem);
    EXPECT_EQ(host::Locale::FromIdentifier("C.UTF-8").identifier, "en_US_POSIX");
    host::SetPreferredLanguages(std::vector<std::string>{"it-IT", "en"});
    EXPECT_EQ(host::PreferredLanguages(), (std::vector<std::string>{"it-IT", "en"}));
    host::SetPreferredLanguages(std::nullopt);
    EXPECT_FALSE(host::PreferredLanguages().empty());
}

}  // namespace
