/*
 * Checks how numbers, durations, dates, angles and track data become attributed strings: what text
 * comes out, how it is cut into runs and at what point size each run is set. Most tests build a
 * table of cases, call the formatter, flatten the result with RunsOf and compare it with the
 * expected pieces; Describe only feeds the failure message. Locale, font metrics, unit choice,
 * boat position and time zone are shared outside the fixture, so SetUp fixes some of them and
 * TearDown puts back all that the tests touch. Most smaller sizes are a share of the caller's
 * point size with a lower limit, which the cases probe on both sides.
 */
#include "app/ui/orvi_attributed_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_units_converter.h"
#include "engine/userdata/orvi_track_info_data.h"
#include "host/device/host_locale.h"
#include "host/device/host_time_zone.h"
#include "host/device/tests/tzif_writer.h"
#include "host/text/host_font.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// A text as its runs: each run's text and point size (0 without a font).
struct Piece {
    std::string text;
    double size;
    // Sizes compare exactly, without a tolerance, so an expected size must be the very double the
    // formatter computes.
    bool operator==(const Piece&) const = default;
};
using Pieces = std::vector<Piece>;

// Reduces a string to what the tables compare; colour, font name and baseline offset are lost, so
// tests of those read runs() directly. Because equal sizes merge, "7.3" and " m" both at 10 points
// read as {"7.3 m", 10}, and a table can't tell whether the formatter made one run or two.
Pieces RunsOf(const host::AttributedString& text) {
    Pieces pieces;
    for (const auto& run : text.runs()) {
        // Size 0 stands for a run without a font. Such runs are never merged, nor is anything
        // appended to a piece that is a lone space, so these keep their own entry in the expected
        // list.
        const double size = run.attributes.font ? run.attributes.font->pointSize() : 0;
        // Neighbouring runs of one size read as one piece.
        if (!pieces.empty() && pieces.back().size == size && size != 0 && pieces.back().text != " ")
            pieces.back().text += text.text().substr(run.start, run.length);
        else
            pieces.push_back({text.text().substr(run.start, run.length), size});
    }
    return pieces;
}

std::string Describe(const Pieces& pieces) {
    std::string out;
    for (const Piece& p : pieces) out += "[" + p.text + "@" + std::to_string(p.size) + "]";
    return out;
}

// The white colour matters as well as the size: the clamping test checks that it survives
// validation.
host::TextAttributes Font(double size) {
    host::TextAttributes attributes;
    attributes.font = host::Font::named("HelveticaNeue-Bold", size);
    attributes.color = host::Color::whiteColor();
    return attributes;
}

// Attributes with a colour but no font, to reach the default sizes: 10 points in most formatters,
// 13 in a few.
host::TextAttributes NoFont() {
    host::TextAttributes attributes;
    attributes.color = host::Color::whiteColor();
    return attributes;
}

host::Date At(std::int64_t unixSeconds) { return host::Date(std::chrono::seconds(unixSeconds)); }

class AttributedTexts : public ::testing::Test {
protected:
    void SetUp() override {
        host::Font::setFixedMetricMode(true);
        host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
        // The lambda captures the fixture and reads lengthUnit when it is called, so a test can
        // switch units between two calls. Every key other than "lengthUnit" gets choice 1.
        UnitsConverter::SetChoiceSources({[this](std::string_view key) -> std::int64_t {
                                              return key == "lengthUnit" ? lengthUnit : 1;
                                          },
                                          {}});
    }
    void TearDown() override {
        host::Font::setFixedMetricMode(false);
        host::SetCurrentLocale(std::nullopt);
        // The installed choice source holds a pointer to this fixture, so it has to go before the
        // fixture is destroyed.
        UnitsConverter::ResetChoiceSourcesForTests();
        // Only some tests set a boat position, a system zone or a zone folder, but clearing them
        // here covers a test that stops early at a failed ASSERT.
        SetOwnBoatPositionSource(nullptr);
        host::TimeZone::SetSystem(std::nullopt);
        host::TimeZone::SetZoneFolder("");
    }
    // As the distance cases show, 1 gives metres and kilometres, 2 feet and nautical miles, 3 feet
    // and statute miles.
    std::int64_t lengthUnit = 2;
};

TEST_F(AttributedTexts, MajorAndMinorSizesAreClampedAndTheCallersFontKept) {
    struct Case {
        double size;  // 0: no font
        double major;
        double minor;
    };
    // Major is the size raised to at least 10; minor is 0.6 of the size, also at least 10. So 13
    // gives 7.8, raised to 10, while 20 gives 12 and 40 gives 24.
    const Case cases[] = {{0, 10, 10}, {8, 10, 10}, {13, 13, 10}, {20, 20, 12}, {40, 40, 24}};
    for (const Case& c : cases) {
        const host::TextAttributes given = c.size > 0 ? Font(c.size) : NoFont();
        const ValidatedAttributes v = validateFontAttribute(given);
        EXPECT_EQ(v.major, c.major) << c.size;
        EXPECT_EQ(v.minor, c.minor) << c.size;
        ASSERT_TRUE(v.attributes.font);
        // Clamping doesn't touch the font itself: a caller's 8-point font stays at 8 although
        // major is 10. Only a missing font is replaced, by one of 10 points.
        EXPECT_EQ(v.attributes.font->pointSize(), c.size > 0 ? c.size : 10) << c.size;
        EXPECT_EQ(v.attributes.color, host::Color::whiteColor());
    }
}

TEST_F(AttributedTexts, SplitAtTheMarkerOnlyForTextsOfThreeCharacters) {
    struct Case {
        const char* text;
        Pieces pieces;
    };
    // The marker goes with the smaller part: "7.5" becomes "7" at 40 and ".5" at 24. "5." contains
    // the marker but has only two characters, so it stays whole; "1500" has no marker to split at.
    const Case cases[] = {
        {"5.", {{"5.", 40}}},
        {"7.5", {{"7", 40}, {".5", 24}}},
        {"12.5", {{"12", 40}, {".5", 24}}},
        {"1500", {{"1500", 40}}},
    };
    for (const Case& c : cases) {
        const Pieces pieces = RunsOf(getAttributedString(c.text, ".", Font(40)));
        EXPECT_EQ(pieces, c.pieces) << c.text << " " << Describe(pieces);
    }
    // The overload without a marker leaves the same text in one size.
    EXPECT_EQ(RunsOf(getAttributedString("7.5", Font(40))), (Pieces{{"7.5", 40}}));
}

TEST_F(AttributedTexts, ValuesWithUnitsByFormatType) {
    struct Case {
        const char* name;
        host::AttributedString text;
        Pieces pieces;
    };
    // The formatters run while this table is built, inside the test body and thus after SetUp.
    // Moving the table to static storage at namespace scope would run them before locale and font
    // metrics are fixed.
    const Case cases[] = {
        {"floating type 0",
         getAttributedStringForFloatingType(12.46f, "kts", Font(40)),
         {{"12", 40}, {".5", 24}, {" kts", 14}}},
        {"floating type 2 keeps the font, unit at 0.6",
         getAttributedStringForFloatingType(12.46f, "kts", Font(40), 2),
         {{"12.5", 40}, {" kts", 24}}},
        {"unit never below 10 points",
         getAttributedStringForFloatingType(3, "m", Font(20)),
         {{"3", 20}, {".0", 12}, {" m", 10}}},
        {"no unit",
         getAttributedStringForFloatingType(1500.4f, std::nullopt, Font(40)),
         {{"1500", 40}}},
        {"distance as floating",
         getAttributedStringForDistanceType(0.04f, "NM", Font(30)),
         {{"0", 30}, {".0", 18}, {" NM", 10}}},
        {"speed below 0 shows 0",
         getAttributedStringForSpeedType(-3, "kn", Font(30)),
         {{"0", 30}, {".0", 18}, {" kn", 10}}},
        {"text not split",
         getAttributedStringForStringType("12.5", "kn", Font(30)),
         {{"12.5", 30}, {" kn", 10}}},
        {"integer",
         getAttributedStringForIntegerType(12.6f, "%", Font(30)),
         {{"13", 30}, {" %", 10}}},
        {"no font: 10 points",
         getAttributedStringForFloatingType(7.25f, "m", NoFont()),
         {{"7.3 m", 10}}},
        {"wind unit at a third, at least 13",
         getAttributedStringForWindStringValue("12", "kn", Font(30)),
         {{"12", 30}, {" kn", 13}}},
        {"wind unit of a large font",
         getAttributedStringForWindStringValue("12", "kn", Font(60)),
         {{"12", 60}, {" kn", 20}}},
    };
    // Rounding shows in the texts: 12.46 gives 12.5, 12.6 as an integer gives 13, and 7.25, which
    // a float holds exactly, gives 7.3, so that half goes up. 1500.4 loses its decimal altogether.
    // The wind unit is a third of the size, so 30 gives 10, raised to 13, and 60 gives 20.
    for (const Case& c : cases) {
        const Pieces pieces = RunsOf(c.text);
        EXPECT_EQ(pieces, c.pieces) << c.name << " " << Describe(pieces);
    }
}

TEST_F(AttributedTexts, FloatingTextWithUnitTakesThirteenPointsWithoutAFont) {
    struct Case {
        const char* name;
        host::AttributedString text;
        Pieces pieces;
    };
    // Here the unit takes 0.4 of the size but at least 13: 40 gives 16, while 18 gives 7.2, raised
    // to 13. At 18 points the decimals stay as large as the whole number. An empty unit still
    // leaves its separating space, at the size of the value.
    const Case cases[] = {
        {"no font",
         getAttributedStringforFloatingStringValue("12.5", "kn", NoFont()),
         {{"12.5 kn", 13}}},
        {"large font",
         getAttributedStringforFloatingStringValue("12.5", "kn", Font(40)),
         {{"12", 40}, {".5", 24}, {" kn", 16}}},
        {"18 points keeps the decimals",
         getAttributedStringforFloatingStringValue("12.5", "kn", Font(18)),
         {{"12.5", 18}, {" kn", 13}}},
        {"no point",
         getAttributedStringforFloatingStringValue("12", "kn", Font(40)),
         {{"12", 40}, {" kn", 16}}},
        {"no unit", getAttributedStringforFloatingStringValue("7", "", Font(20)), {{"7 ", 20}}},
    };
    for (const Case& c : cases) {
        const Pieces pieces = RunsOf(c.text);
        EXPECT_EQ(pieces, c.pieces) << c.name << " " << Describe(pieces);
    }
}

TEST_F(AttributedTexts, FixedFontTexts) {
    const host::AttributedString bold =
        getAttributedStringWithSize("12.5", 30, host::Color::redColor());
    EXPECT_EQ(RunsOf(bold), (Pieces{{"12", 30}, {".5", 18}}));
    EXPECT_EQ(bold.runs()[0].attributes.font->name(), "HelveticaNeue-Bold");
    EXPECT_EQ(bold.runs()[1].attributes.color, host::Color::redColor());
    // The last argument picks the weight: bold when left out, the regular face when false.
    EXPECT_EQ(getAttributedStringWithSize("7", 30, host::Color::redColor(), false)
                  .runs()[0]
                  .attributes.font->name(),
              "HelveticaNeue");

    struct Case {
        std::int32_t type;
        Pieces pieces;
        bool black;
    };
    // The type selects both sizes and colour. Types 0 and 1 differ only in colour; type 2 leaves
    // the number without a font, hence the expected size 0; type 3 gives it the full 30. Types 2
    // and 3 set the unit at 0.6 of the size, 18 points.
    const Case cases[] = {{0, {{"12", 30}, {".5", 18}, {" kn", 10}}, false},
                          {1, {{"12", 30}, {".5", 18}, {" kn", 10}}, true},
                          {2, {{"12.5", 0}, {" kn", 18}}, true},
                          {3, {{"12.5", 30}, {" kn", 18}}, true}};
    for (const Case& c : cases) {
        const host::AttributedString text =
            getAttributedStringForFloatingTypeWithFontSize(12.5f, 30, "kn", c.type);
        EXPECT_EQ(RunsOf(text), c.pieces) << c.type << " " << Describe(RunsOf(text));
        for (const auto& run : text.runs()) {
            EXPECT_EQ(run.attributes.color,
                      c.black ? host::Color::blackColor() : host::Color::whiteColor())
                << c.type;
        }
    }
    // The integer variant differs in two ways: 12.5 shows as 12, so the half is not rounded up,
    // and with type 2 the number does get its 30-point font.
    EXPECT_EQ(RunsOf(getAttributedStringForIntegerTypeWithFontSize(12.5f, 30, "kn", 2)),
              (Pieces{{"12", 30}, {" kn", 18}}));
    EXPECT_EQ(RunsOf(getAttributedStringForIntegerTypeWithFontSize(12.5f, 30, "kn", 0)),
              (Pieces{{"12", 30}, {" kn", 10}}));
}

TEST_F(AttributedTexts, DurationsWithSmallLetters) {
    struct Case {
        std::int32_t seconds;
        Pieces pieces;
    };
    // 40 points: letters at 16.
    const Case cases[] = {
        {59, {{"0", 40}, {"m", 16}, {" 59", 40}, {"s", 16}}},
        {86399, {{"23", 40}, {"h", 16}, {" 59", 40}, {"m", 16}}},
        {86400, {{"1", 40}, {"d", 16}, {" 00", 40}, {"h", 16}}},
        {90061, {{"1", 40}, {"d", 16}, {" 01", 40}, {"h", 16}}},
        {3725, {{"1", 40}, {"h", 16}, {" 02", 40}, {"m", 16}}},
    };
    for (const Case& c : cases) {
        const Pieces pieces = RunsOf(getAttributedStringForTime(c.seconds, Font(40)));
        EXPECT_EQ(pieces, c.pieces) << c.seconds << " " << Describe(pieces);
    }
    // A negative duration has no units to show and becomes a placeholder.
    EXPECT_EQ(getAttributedStringForTime(-1, Font(40)).text(), "--:--");
    // At 13 points the letters would be 5.2, so the lower limit of 10 applies.
    EXPECT_EQ(RunsOf(getAttributedStringForTime(65, Font(13))),
              (Pieces{{"1", 13}, {"m", 10}, {" 05", 13}, {"s", 10}}));
}

TEST_F(AttributedTexts, TimeOfDayWithASmallerDayPeriod) {
    const host::TimeZone utc = host::TimeZone::Utc();
    const host::Date morning = At(1767603900);  // 2026-01-05 09:05 UTC
    const host::AttributedString text = getAttributedStringForTimeDate(morning, Font(40), utc);
    // U+202F is the narrow no-break space en_US puts before AM. It carries no font here, so it
    // reads as a piece of size 0; the day period takes 0.6 of 40.
    EXPECT_EQ(RunsOf(text), (Pieces{{"9:05", 40}, {"\u202f", 0}, {"AM", 24}}))
        << Describe(RunsOf(text));
    host::SetCurrentLocale(host::Locale::FromIdentifier("it_IT"));
    // Italian uses the 24-hour clock, so there is no day period to shrink and the text is one
    // piece. The zone one hour east turns 9:05 into 10:05.
    EXPECT_EQ(RunsOf(getAttributedStringForTimeDate(morning, Font(40),
                                                    host::TimeZone::FromSecondsFromGmt(3600))),
              (Pieces{{"10:05", 40}}));
}

TEST_F(AttributedTexts, DegreesAndBearings) {
    struct Case {
        const char* name;
        host::AttributedString text;
        Pieces pieces;
    };
    // Rounding does not wrap, so 359.6 reads 360 and not 0. A negative angle means no value and
    // shows dashes. The T is half the size, at least 10. Bearings have no T and raise the number
    // itself to 10 points for an 8-point font.
    const Case cases[] = {
        {"degrees",
         getAttributedStringForDegreesType(359.6f, Font(40)),
         {{"360\u00b0", 40}, {"T", 20}}},
        {"no degrees",
         getAttributedStringForDegreesType(-1, Font(40)),
         {{"--\u00b0", 40}, {"T", 20}}},
        {"small T at least 10",
         getAttributedStringForDegreesType(45, Font(13)),
         {{"45\u00b0", 13}, {"T", 10}}},
        {"bearing", getAttributedStringForBearingType(45, Font(8)), {{"45\u00b0", 10}}},
        {"no bearing", getAttributedStringForBearingType(-5, Font(30)), {{"--\u00b0", 30}}},
    };
    for (const Case& c : cases) {
        const Pieces pieces = RunsOf(c.text);
        EXPECT_EQ(pieces, c.pieces) << c.name << " " << Describe(pieces);
    }
}

TEST_F(AttributedTexts, DistanceFromTheOwnBoatInTheUsersUnit) {
    // 1 NM along the equator is about 1855 Mercator metres (93 of them are
    // 0.0501 NM); the own boat sits at the origin.
    struct Case {
        std::int64_t unit;
        std::int32_t x;
        const char* text;
    };
    // 93 units are 0.0501 NM, about 92.9 m or 304.6 ft, hence 93 m and 305 ft. Larger distances
    // switch unit: 5565 is 3 NM or 5.56 km and keeps one decimal, while 23110 is about 12.46 NM
    // and shows none.
    const Case cases[] = {
        {2, 93, "305 ft"},   {1, 93, "93 m"},     {3, 93, "305 ft"},   {2, 23110, "12 NM"},
        {1, 5565, "5.6 km"}, {3, 1855, "1.2 mi"}, {1, 40000, "40 km"},
    };
    for (const Case& c : cases) {
        lengthUnit = c.unit;
        EXPECT_EQ(getDistanceString({c.x, 0}), c.text) << c.unit << " " << c.x;
    }
    SetOwnBoatPositionSource([]() -> std::optional<OrviMercatorPoint> {
        return OrviMercatorPoint{23110, 0};
    });
    lengthUnit = 2;
    // With the boat moved to 23110 the difference is 93 again, so the result must match the first
    // case; a distance still measured from the origin would read in nautical miles.
    EXPECT_EQ(getDistanceString({23203, 0}), "305 ft");
}

TEST_F(AttributedTexts, GenericZoneNamesInTheCurrentLocale) {
    EXPECT_EQ(getTimeZoneString(host::TimeZone::FromSecondsFromGmt(3600)), "GMT+01:00");
    EXPECT_EQ(getTimeZoneString(host::TimeZone::Utc()), "GMT");
    host::TimeZone::SetSystem(host::TimeZone::FromSecondsFromGmt(7200));
    EXPECT_TRUE(isSystemTimeZoneDifferentFrom(host::TimeZone::FromSecondsFromGmt(3600)));
    EXPECT_FALSE(isSystemTimeZoneDifferentFrom(host::TimeZone::FromSecondsFromGmt(7200)));
    host::TimeZone::SetSystem(std::nullopt);
}

TEST_F(AttributedTexts, GenericNamesAndSystemDifferenceOfNamedZones) {
    testsupport::TempDir folder;
    // The zone name contains a slash, so its folder has to exist before the file can be written.
    const auto write = [&folder](const std::string& name, const tzifwriter::Zone& zone) {
        std::filesystem::create_directories((folder / name).parent_path());
        const std::vector<std::uint8_t> bytes = tzifwriter::Write(zone);
        testsupport::WriteFileBytes(folder / name, bytes.data(), bytes.size());
    };
    write("Europe/Rome", tzifwriter::RomeLike());
    tzifwriter::Zone eastern;
    eastern.types = {{-18000, 0, "EST"}};
    // The POSIX rule adds summer time from the second Sunday in March to the first Sunday in
    // November, one hour ahead of the standard offset of -18000 seconds.
    eastern.footer = "EST5EDT,M3.2.0,M11.1.0";
    write("America/New_York", eastern);
    // Has to precede the FromName calls, which look the names up in this folder.
    host::TimeZone::SetZoneFolder(folder.path().string());
    const std::optional<host::TimeZone> rome = host::TimeZone::FromName("Europe/Rome");
    const std::optional<host::TimeZone> newYork = host::TimeZone::FromName("America/New_York");
    ASSERT_TRUE(rome && newYork);
    EXPECT_EQ(getTimeZoneString(*rome), "Central European Time");
    EXPECT_EQ(getTimeZoneString(*newYork), "Eastern Time");
    host::TimeZone::SetSystem(rome);
    const int romeNow = rome->SecondsFromGmt(std::chrono::system_clock::now());
    EXPECT_FALSE(isSystemTimeZoneDifferentFrom(*rome));
    // Holds on any date: the two zones change their clocks on different days, but their offsets
    // never meet.
    EXPECT_TRUE(isSystemTimeZoneDifferentFrom(*newYork));
    // Near a change of Rome's clocks the two calls could straddle it.
    if (romeNow == rome->SecondsFromGmt(std::chrono::system_clock::now())) {
        // A fixed offset equal to Rome's present one counts as the same zone, so the comparison
        // goes by current offset and not by name.
        EXPECT_FALSE(isSystemTimeZoneDifferentFrom(host::TimeZone::FromSecondsFromGmt(romeNow)));
        EXPECT_TRUE(
            isSystemTimeZoneDifferentFrom(host::TimeZone::FromSecondsFromGmt(romeNow + 3600)));
    }
}

// Keeps an absent text, "(none)", apart from one that is present but empty, "". The track tests
// depend on that difference.
std::string TextOf(const std::optional<host::AttributedString>& text) {
    return text ? text->text() : "(none)";
}

TEST_F(AttributedTexts, TrackInformationMeasuredValues) {
    struct Case {
        const char* name;
        std::map<int, std::string> pieces;
        std::uint32_t layout;
        Pieces value;
        const char* decimal;
        const char* unit;
    };
    // 40 points: decimals at 24, units at 16 (8 with flag 1, raised to 13).
    const Case cases[] = {
        {"integer, unit raised",
         {{1, "12"}, {2, ""}, {3, "kn"}},
         1,
         {{"12", 40}, {" kn", 13}},
         "(none)",
         "(none)"},
        {"integer, unit apart", {{1, "12"}, {2, ""}, {3, "kn"}}, 0, {{"12", 40}}, "(none)", " kn"},
        {"decimal delivered alone",
         {{1, "12"}, {2, "5"}, {3, "kn"}},
         1,
         {{"12", 40}, {".5", 24}},
         ".5",
         " kn"},
        {"decimal in the value only",
         {{1, "12"}, {2, "5"}, {3, "kn"}},
         2,
         {{"12", 40}, {".5", 24}},
         "(none)",
         " kn"},
    };
    for (const Case& c : cases) {
        const OrviTrackInfoData data(2, c.pieces);
        const TrackInfoTexts texts = getDictionaryForOrviTrackInfoData(&data, c.layout, Font(40));
        ASSERT_TRUE(texts.value) << c.name;
        EXPECT_EQ(RunsOf(*texts.value), c.value) << c.name << " " << Describe(RunsOf(*texts.value));
        EXPECT_EQ(TextOf(texts.decimal), c.decimal) << c.name;
        EXPECT_EQ(TextOf(texts.unit), c.unit) << c.name;
    }
    // The raised unit sits on the capitals: cap height 28 minus its 13 points.
    const OrviTrackInfoData raised(1, {{1, "12"}, {3, "kn"}});
    const TrackInfoTexts texts = getDictionaryForOrviTrackInfoData(&raised, 1, Font(40));
    EXPECT_DOUBLE_EQ(texts.value->runs().back().attributes.baselineOffset, 28 - 13);
    const TrackInfoTexts apart = getDictionaryForOrviTrackInfoData(&raised, 0, Font(40));
    EXPECT_EQ(RunsOf(*apart.unit), (Pieces{{" kn", 16}}));
}

TEST_F(AttributedTexts, TrackInformationDurationsAnglesTextsAndMissingData) {
    struct Case {
        const char* name;
        int kind;
        std::map<int, std::string> pieces;
        Pieces value;
    };
    // Keys 6 to 9 are days, hours, minutes and seconds. The largest one present leads and at most
    // one more follows, so "2", "05", "10", "07" shows only 2D 05H. Digits appear as delivered,
    // without padding. Seconds after minutes are set at 24, while the second number of the other
    // pairs keeps 40.
    const Case cases[] = {
        {"days and hours",
         4,
         {{6, "2"}, {7, "05"}, {8, "10"}, {9, "07"}},
         {{"2", 40}, {"D", 16}, {"05", 40}, {"H", 16}}},
        {"minutes and seconds",
         4,
         {{8, "10"}, {9, "07"}},
         {{"10", 40}, {"M", 16}, {"07", 24}, {"S", 16}}},
        {"hours and minutes",
         4,
         {{7, "3"}, {8, "09"}},
         {{"3", 40}, {"H", 16}, {"09", 40}, {"M", 16}}},
        {"hours only", 4, {{7, "3"}}, {{"3", 40}, {"H", 16}}},
        {"angle", 7, {{1, "271"}}, {{"271\u00b0", 40}, {"T", 20}}},
        {"no angle", 7, {}, {{"--\u00b0", 40}, {"T", 20}}},
        {"text", 6, {{0, "Porto Venere"}}, {{"Porto Venere", 40}}},
    };
    for (const Case& c : cases) {
        const OrviTrackInfoData data(c.kind, c.pieces);
        const TrackInfoTexts texts = getDictionaryForOrviTrackInfoData(&data, 0, Font(40));
        ASSERT_TRUE(texts.value) << c.name;
        EXPECT_EQ(RunsOf(*texts.value), c.value) << c.name << " " << Describe(RunsOf(*texts.value));
        EXPECT_FALSE(texts.unit) << c.name;
    }
    const TrackInfoTexts none = getDictionaryForOrviTrackInfoData(nullptr, 0, Font(40));
    // No data at all gives a dash with empty decimal and unit texts, whereas an unknown kind gives
    // an empty value.
    EXPECT_EQ(TextOf(none.value), "-");
    EXPECT_EQ(TextOf(none.decimal), "");
    EXPECT_EQ(TextOf(none.unit), "");
    const OrviTrackInfoData unknown(9, {{0, "x"}});
    const TrackInfoTexts empty = getDictionaryForOrviTrackInfoData(&unknown, 0, Font(40));
    EXPECT_EQ(TextOf(empty.value), "");
    EXPECT_EQ(TextOf(empty.unit), "");
    // No font: the 13-point app font.
    const OrviTrackInfoData text(6, {{0, "A"}});
    EXPECT_EQ(RunsOf(*getDictionaryForOrviTrackInfoData(&text, 0, NoFont()).value),
              (Pieces{{"A", 13}}));
}

TEST_F(AttributedTexts, TrackInformationDatesByLayout) {
    // Monday 5 January 2026, 09:05 UTC.
    const OrviTrackInfoData date(
        5, {{0, "2026-01-05T09:05:00Z"}, {4, "2026"}, {5, "1"}, {6, "5"}, {7, "9"}});
    struct Case {
        std::uint32_t layout;
        const char* text;
    };
    const Case cases[] = {
        {4, "Mon, Jan 5"},      {8, "5/Jan/2026"},
        {32, " 9:05\u202fAM"},  {128, "Monday, January 5, 2026"},
        {0, "Mon Jan 5, 2026"},
    };
    for (const Case& c : cases) {
        const TrackInfoTexts texts =
            getDictionaryForOrviTrackInfoData(&date, c.layout, Font(40), host::TimeZone::Utc());
        EXPECT_EQ(TextOf(texts.value), c.text) << c.layout;
        EXPECT_EQ(RunsOf(*texts.value), (Pieces{{c.text, 40}})) << c.layout;
    }
    const TrackInfoTexts time =
        getDictionaryForOrviTrackInfoData(&date, 64, Font(40), host::TimeZone::Utc());
    // Unlike in the plain time-of-day formatter, the narrow space has the large font here and so
    // joins the digits in one piece.
    EXPECT_EQ(RunsOf(*time.value), (Pieces{{"9:05\u202f", 40}, {"AM", 24}}))
        << Describe(RunsOf(*time.value));
    const OrviTrackInfoData unreadable(5, {{0, "yesterday"}});
    EXPECT_EQ(TextOf(getDictionaryForOrviTrackInfoData(&unreadable, 4, Font(40)).value), "");
}

TEST_F(AttributedTexts, OnePieceTrackInformationAppendsTheUnit) {
    // The decimals arrive as a bare "2"; the point in "6.2 kn" is added when the pieces are
    // joined.
    const OrviTrackInfoData speed(1, {{1, "6"}, {2, "2"}, {3, "kn"}});
    EXPECT_EQ(getAttributedStringForOrviTrackInfoData(&speed, Font(30)).text(), "6.2 kn");
    const OrviTrackInfoData whole(1, {{1, "6"}, {3, "kn"}});
    EXPECT_EQ(getAttributedStringForOrviTrackInfoData(&whole, Font(30)).text(), "6 kn");
    EXPECT_EQ(getAttributedStringForOrviTrackInfoData(nullptr, Font(30)).text(), "-");
}

TEST(TrackInfoData, KindsAndKeys) {
    const OrviTrackInfoData measured(2, {{1, "12"}, {4, "2026"}});
    EXPECT_EQ(measured.getType(), 2);
    EXPECT_EQ(measured.getStringValueForKey(1), "12");
    // The key was supplied, but the kind decides which keys are kept; the result is an empty
    // string, not an absent one.
    EXPECT_EQ(measured.getStringValueForKey(4), "");  // not a key of a measured value
    // Kind 8 is not accepted and falls back to 0.
    EXPECT_EQ(OrviTrackInfoData(8, {{0, "x"}}).getType(), 0);
    // A default-constructed object returns no value at all, in contrast to the empty string above.
    EXPECT_FALSE(OrviTrackInfoData().getStringValueForKey(0));
}

}  // namespace
}  // namespace brisel
