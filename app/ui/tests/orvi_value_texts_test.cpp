/*
 * Pins the text forms of numbers, durations, time zone differences and layout flags as the app
 * shows them. The functions under test depend only on their arguments, so each test feeds values
 * from around a rule's limits and compares the result directly, with no set-up or shared state.
 */
#include "app/ui/orvi_value_texts.h"

#include <gtest/gtest.h>

namespace brisel {
namespace {

// 2.25 is exact in binary, so 22.5 is a true half and goes to 23, giving 2.3. Without a second
// argument one decimal is kept.
TEST(ValueTexts, RoundsHalvesAwayFromZeroInSinglePrecision) {
    EXPECT_FLOAT_EQ(getApproxValue(2.25f, 1), 2.3f);
    EXPECT_FLOAT_EQ(getApproxValue(-2.25f, 1), -2.3f);
    EXPECT_FLOAT_EQ(getApproxValue(1234.5678f, 2), 1234.57f);
    EXPECT_FLOAT_EQ(getApproxValue(19.435611f), 19.4f);
}

// The decimal is dropped according to the rounded value: 999.96 becomes 1000.0 and so shows as
// 1000. The standard form keeps its decimal there but limits the range, turning -3 into 0.0 and
// 12345 into 9999.
TEST(ValueTexts, StandardisedValues) {
    struct Case {
        float value;
        const char* floating;
        const char* standard;
    };
    const Case cases[] = {
        {999.94f, "999.9", "999.9"}, {999.96f, "1000", "1000.0"}, {1500.4f, "1500", "1500.4"},
        {-3, "-3.0", "0.0"},         {12345, "12345", "9999"},    {0, "0.0", "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(standardizeFloatingTypeValue(c.value), c.floating) << c.value;
        EXPECT_EQ(standardizeValue(c.value), c.standard) << c.value;
    }
}

// Larger values get fewer decimals: 5.25 keeps two, 12.34 keeps one and 123.45 none. Trailing
// zeros go, so 5.50 gives .5.
TEST(ValueTexts, WeatherLabelsSplitIntegerAndDecimal) {
    struct Case {
        float value;
        const char* integer;
        const char* decimal;
    };
    const Case cases[] = {
        {123.45f, "123", ""}, {12.34f, "12", ".3"}, {5.50f, "5", ".5"},
        {5.25f, "5", ".25"},  {5.00f, "5", ""},     {5.05f, "5", ".05"},
        {8.09f, "8", ".09"},  {9.09f, "9", ""},     {10.0f, "10", ""},
    };
    for (const Case& c : cases) {
        const DataLabelParts parts = formatDataLabelsWithUnit(c.value);
        EXPECT_EQ(parts.integer, c.integer) << c.value;
        EXPECT_EQ(parts.decimal, c.decimal) << c.value;
    }
}

// Two neighbouring units are shown and the rest is cut: 90061 s is 1 day, 1 hour, 1 minute and 1
// second, shown as 1d 01h. Minutes stay even at zero.
TEST(ValueTexts, Durations) {
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {
        {90061, "1d 01h"}, {3725, "1h 02m"},   {65, "1m 05s"},    {5, "0m 05s"}, {600, "10m 00s"},
        {59, "0m 59s"},    {86399, "23h 59m"}, {86400, "1d 00h"}, {-1, "--"},
    };
    for (const Case& c : cases) EXPECT_EQ(getStringForTime(c.seconds), c.text) << c.seconds;
}

// The first zone is the user's: 330 - 120 is 210 minutes, so 3.5 hours ahead. Equal zones give an
// empty text, and exactly one hour takes the singular.
TEST(ValueTexts, TimeZoneSentence) {
    const host::Date now{};
    const auto zone = [](int minutes) { return host::TimeZone::FromSecondsFromGmt(minutes * 60); };
    EXPECT_EQ(getStringForTimeZones(zone(120), zone(60), now), "Your time is 1 hour ahead");
    EXPECT_EQ(getStringForTimeZones(zone(330), zone(120), now), "Your time is 3.5 hours ahead");
    EXPECT_EQ(getStringForTimeZones(zone(60), zone(120), now), "Your time is 1 hour behind");
    EXPECT_EQ(getStringForTimeZones(zone(-300), zone(120), now), "Your time is 7 hours behind");
    EXPECT_EQ(getStringForTimeZones(zone(60), zone(60), now), "");
    EXPECT_EQ(TimeZoneSentenceForHours(2.25), "Your time is 2.25 hours ahead");
}

// Zero is contained only in zero, unlike in a plain mask test. 5 holds the bits 4 and 1, so 6
// fails for want of bit 2.
TEST(ValueTexts, LabelLayoutFlags) {
    EXPECT_TRUE(orviLabelLayoutContains(0, 0));
    EXPECT_FALSE(orviLabelLayoutContains(5, 0));
    EXPECT_TRUE(orviLabelLayoutContains(5, 4));
    EXPECT_FALSE(orviLabelLayoutContains(5, 6));
}

}  // namespace
}  // namespace brisel
