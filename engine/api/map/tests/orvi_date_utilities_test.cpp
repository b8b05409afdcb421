/*
 * Checks the date helpers against instants built from explicit UTC components: parsing and
 * formatting of texts, conversion to and from the engine's date-time, zone shifts, week bounds and
 * clock format. The fixture pins the device zone two hours east of GMT before each test, so the
 * expected values do not depend on the machine. Zone and locale are process-wide overrides, and
 * the tear-down clears both, so a test may set the locale without cleaning up after itself.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/api/map/orvi_date_utilities.h"
#include "host/device/host_locale.h"

namespace {

using std::chrono::seconds;

// The result of Compose is dereferenced unchecked, so pass only components that form a real date.
host::Date Utc(int year, int month, int day, int hour, int minute, int second, int millis = 0) {
    host::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    c.millisecond = millis;
    return *host::Compose(c, host::TimeZone::Utc());
}

// Keeps the device zone fixed for the test.
class DateUtilitiesTest : public testing::Test {
protected:
    void SetUp() override { host::TimeZone::SetSystem(host::TimeZone::FromSecondsFromGmt(7200)); }
    void TearDown() override {
        host::TimeZone::SetSystem(std::nullopt);
        host::SetCurrentLocale(std::nullopt);
    }
};

TEST_F(DateUtilitiesTest, UtcTextsWithAndWithoutOffsets) {
    struct Case {
        const char* text;
        host::Date expected;
    };
    // A negative offset is added to reach UTC: 10:20:30 at -03:30 is 13:50:30. A text that stops
    // at the minutes is read with zero seconds.
    const Case cases[] = {
        {"2023-05-01T10:20:30Z", Utc(2023, 5, 1, 10, 20, 30)},
        // The offset is applied: 10:20:30 at +02:00 is 08:20:30 UTC.
        {"2023-05-01T10:20:30+02:00", Utc(2023, 5, 1, 8, 20, 30)},
        {"2023-05-01T10:20:30-03:30", Utc(2023, 5, 1, 13, 50, 30)},
        {"2023-05-01T10:20Z", Utc(2023, 5, 1, 10, 20, 0)},
        {"2023-05-01T10:20:30.250Z", Utc(2023, 5, 1, 10, 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrviDateUtilities::dateWithUTCFormateDate(std::string(c.text)), c.expected);
    }
    // A missing text and an unreadable one both give an empty result rather than some default
    // date.
    EXPECT_FALSE(OrviDateUtilities::dateWithUTCFormateDate(std::nullopt));
    EXPECT_FALSE(OrviDateUtilities::dateWithUTCFormateDate(std::string("yesterday")));
    EXPECT_EQ(OrviDateUtilities::getUTCFormateDate(Utc(2023, 5, 1, 10, 20, 30)),
              "2023-05-01T10:20:30Z");
    EXPECT_EQ(OrviDateUtilities::getUTCFormateDate(std::nullopt), "");
}

TEST_F(DateUtilitiesTest, Iso8601FromUtcTexts) {
    // Only the text ending in "UTC" converts; one ending in "GMT", or with no zone at all, gives
    // an empty string.
    EXPECT_EQ(OrviDateUtilities::iso8601StringFromUTCString("2023-05-01 10:20:30 UTC"),
              "2023-05-01T10:20:30Z");
    EXPECT_EQ(OrviDateUtilities::iso8601StringFromUTCString("2023-05-01 10:20:30 GMT"), "");
    EXPECT_EQ(OrviDateUtilities::iso8601StringFromUTCString("2023-05-01 10:20:30"), "");
}

TEST_F(DateUtilitiesTest, EngineDateTimesBothWays) {
    // The milliseconds make the round trip lossy: 750 survives on the way to the host date but
    // comes back as 0.
    const Velmarsh::UTL::DateTime noon(2024, 3, 5, 12, 0, 0, 750);
    const host::Date date =
        OrviDateUtilities::getNSDateFromOrvDateAndTime(noon, host::TimeZone::Utc());
    EXPECT_EQ(date, Utc(2024, 3, 5, 12, 0, 0, 750));
    const Velmarsh::UTL::DateTime back =
        OrviDateUtilities::getDateTimeFromNSDate(date, host::TimeZone::Utc());
    EXPECT_EQ(back, Velmarsh::UTL::DateTime(2024, 3, 5, 12, 0, 0, 0));
    // Outside the engine's years: the default date-time.
    EXPECT_EQ(
        OrviDateUtilities::getDateTimeFromNSDate(Utc(1960, 1, 1, 0, 0, 0), host::TimeZone::Utc()),
        Velmarsh::UTL::DateTime());
    EXPECT_EQ(OrviDateUtilities::getDateTimeFromNSDate(std::nullopt, host::TimeZone::Utc()),
              Velmarsh::UTL::DateTime());
    // Device-zone components (+02:00) as a UTC engine date-time.
    host::DateComponents local;
    // Minutes and seconds are left unset and count as zero, so this is 09:00 at +02:00, which is
    // 07:00 UTC.
    local.year = 2024;
    local.month = 3;
    local.day = 5;
    local.hour = 9;
    EXPECT_EQ(OrviDateUtilities::getGMTOrvDateFromLocalComponents(local),
              Velmarsh::UTL::DateTime(2024, 3, 5, 7, 0, 0, 0));
    EXPECT_EQ(OrviDateUtilities::getGMTOrvDateFromLocalComponents(std::nullopt),
              Velmarsh::UTL::DateTime());
}

TEST_F(DateUtilitiesTest, ShiftsByTheDeviceZone) {
    const host::Date t = Utc(2024, 3, 5, 12, 0, 0);
    // These helpers move the instant itself by the zone's offset: 12:00 becomes 10:00 one way and
    // 14:00 the other.
    EXPECT_EQ(OrviDateUtilities::getGMTDateFromLocal(t), t - seconds(7200));
    EXPECT_EQ(OrviDateUtilities::getLocalDateFromGMT(t), t + seconds(7200));
    // The fraction of a second is kept: 1.5 becomes 1500 milliseconds after the epoch.
    EXPECT_EQ(OrviDateUtilities::dateFromUnixTimestamp(1.5),
              host::Date{} + std::chrono::milliseconds(1500));
}

TEST_F(DateUtilitiesTest, WeekRunsMondayToSunday) {
    // Wednesday 2024-03-06 15:30 in the device zone (+02:00).
    const host::Date wednesday = Utc(2024, 3, 6, 13, 30, 0);
    // Both bounds are local midnights, so in UTC they fall at 22:00 on the day before. The second
    // is the start of Sunday, not its end: a time later on that Sunday lies after it.
    const auto week = OrviDateUtilities::firstLastDayOfWeekContainingDay(wednesday);
    EXPECT_EQ(week[0], Utc(2024, 3, 3, 22, 0, 0));  // Monday 00:00 local
    EXPECT_EQ(week[1], Utc(2024, 3, 9, 22, 0, 0));  // Sunday 00:00 local
    // A Monday keeps its own time of day.
    const host::Date monday = Utc(2024, 3, 4, 8, 0, 0);
    // When the given day is itself a bound, that bound is the input unchanged, not midnight. Code
    // that needs midnights must not rely on this helper for Mondays and Sundays.
    EXPECT_EQ(OrviDateUtilities::firstLastDayOfWeekContainingDay(monday)[0], monday);
    const host::Date sunday = Utc(2024, 3, 10, 8, 0, 0);
    EXPECT_EQ(OrviDateUtilities::firstLastDayOfWeekContainingDay(sunday)[1], sunday);
}

TEST_F(DateUtilitiesTest, ClockFormatFollowsTheLocale) {
    host::SetCurrentLocale(host::Locale::FromIdentifier("it_IT"));
    EXPECT_TRUE(OrviDateUtilities::isHHformat());
    host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
    EXPECT_FALSE(OrviDateUtilities::isHHformat());
}

TEST_F(DateUtilitiesTest, FormatsWithTheSharedFormatter) {
    EXPECT_EQ(OrviDateUtilities::getStringFromDate(std::nullopt, "yyyy"), "");
    // 23:00 UTC is 01:00 on the next day at +02:00, so the date changes as well as the hour.
    EXPECT_EQ(OrviDateUtilities::getStringFromDate(Utc(2024, 3, 5, 23, 0, 0), "yyyy-MM-dd"),
              "2024-03-06");  // the device zone is two hours ahead
}

}  // namespace
