#include "host/device/host_tzif.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/device/tests/tzif_writer.h"

namespace host::tzif_tests {
namespace {

std::int64_t Utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
    using namespace std::chrono;
    const sys_days day{year(y) / month(m) / std::chrono::day(d)};
    return std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch()).count() +
           h * 3600 + mi * 60 + s;
}

struct Expect {
    std::int64_t at;
    std::int32_t offset;
    bool dst;
    const char* abbreviation;
};

void ExpectOffsets(const TzifZone& zone, const std::vector<Expect>& cases) {
    for (const Expect& c : cases) {
        const ZoneOffset got = ZoneOffsetAt(zone, c.at);
        EXPECT_EQ(got.utOffsetSeconds, c.offset) << c.at;
        EXPECT_EQ(got.isDaylightSaving, c.dst) << c.at;
        EXPECT_EQ(got.abbreviation, c.abbreviation) << c.at;
    }
}

bool Read(const std::vector<std::uint8_t>& bytes, TzifZone& zone, std::string& error) {
    return ReadTzif(bytes.data(), bytes.size(), zone, error);
}

TEST(HostTzif, WriterZone_ReadsWholeAndAnswersBeforeBetweenAndAfterTheTransitions) {
    tzifwriter::Zone source = tzifwriter::RomeLike();
    source.isStd = {0, 1, 0};
    source.isUt = {0, 1, 0};
    TzifZone zone;
    std::string error;
    ASSERT_TRUE(Read(tzifwriter::Write(source), zone, error)) << error;
    EXPECT_EQ(zone.version, 2);
    EXPECT_EQ(zone.transitionTimes, source.times);
    EXPECT_EQ(zone.transitionTypes, source.typeOf);
    ASSERT_EQ(zone.localTimeTypes.size(), 3u);
    EXPECT_EQ(zone.localTimeTypes[0], (TzifLocalTimeType{2996, false, "LMT", false, false}));
    EXPECT_EQ(zone.localTimeTypes[1], (TzifLocalTimeType{3600, false, "CET", true, true}));
    EXPECT_EQ(zone.localTimeTypes[2], (TzifLocalTimeType{7200, true, "CEST", false, false}));
    EXPECT_EQ(zone.footer, "CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_TRUE(zone.rule.has_value());
    EXPECT_EQ(zone.rule->daylightAbbreviation, "CEST");

    ExpectOffsets(zone, {
                            {Utc(1800, 1, 1), 2996, false, "LMT"},
                            {-3252098997, 2996, false, "LMT"},
                            {-3252098996, 3600, false, "CET"},
                            {Utc(2000, 6, 1), 3600, false, "CET"},
                            {Utc(2020, 3, 29, 0, 59, 59), 3600, false, "CET"},
                            {Utc(2020, 3, 29, 1), 7200, true, "CEST"},
                            {Utc(2020, 10, 25, 0, 59, 59), 7200, true, "CEST"},
                            {Utc(2020, 10, 25, 1), 3600, false, "CET"},
                            {Utc(2021, 10, 31, 1), 3600, false, "CET"},
                            // After the last transition: the footer's rule.
                            {Utc(2030, 3, 31, 0, 59, 59), 3600, false, "CET"},
                            {Utc(2030, 3, 31, 1), 7200, true, "CEST"},
                            {Utc(2030, 10, 27, 0, 59, 59), 7200, true, "CEST"},
                            {Utc(2030, 10, 27, 1), 3600, false, "CET"},
                            {Utc(2261, 7, 1), 7200, true, "CEST"},
                        });
}

TEST(HostTzif, Versions_OneReadsThe32BitBlockAndTwoAndThreeTheWideOne) {
    tzifwriter::Zone source = tzifwriter::RomeLike();
    source.version = 0;
    TzifZone zone;
    std::string error;
    ASSERT_TRUE(Read(tzifwriter::Write(source), zone, error)) << error;
    EXPECT_EQ(zone.version, 1);
    // The 1866 change does not fit 32 bits and there is no footer.
    EXPECT_EQ(zone.transitionTimes.size(), 4u);
    EXPECT_TRUE(zone.footer.empty());
    ExpectOffsets(zone, {{Utc(1850, 1, 1), 2996, false, "LMT"},
                         {Utc(2020, 7, 1), 7200, true, "CEST"},
                         {Utc(2030, 7, 1), 3600, false, "CET"}});

    source.version = '3';
    source.footer = "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1";
    ASSERT_TRUE(Read(tzifwriter::Write(source), zone, error)) << error;
    EXPECT_EQ(zone.version, 3);
    EXPECT_EQ(zone.transitionTimes.size(), 5u);
    ExpectOffsets(zone, {{Utc(2030, 7, 1), -7200, true, "-02"}});
}

TEST(HostTzif, EmptyFooter_KeepsTheLastTypeAndNoTransitionsTakeTheRule) {
    tzifwriter::Zone source = tzifwriter::RomeLike();
    source.footer.clear();
    TzifZone zone;
    std::string error;
    ASSERT_TRUE(Read(tzifwriter::Write(source), zone, error)) << error;
    EXPECT_FALSE(zone.rule.has_value());
    ExpectOffsets(zone, {{Utc(2030, 7, 1), 3600, false, "CET"}});

    tzifwriter::Zone utc;
    utc.types = {{0, 0, "UTC"}};
    utc.footer = "UTC0";
    ASSERT_TRUE(Read(tzifwriter::Write(utc), zone, error)) << error;
    ExpectOffsets(zone, {{Utc(1700, 1, 1), 0, false, "UTC"}, {Utc(2200, 1, 1), 0, false, "UTC"}});

    // No transitions and no footer: type 0 throughout.
    utc.types = {{-36000, 0, "HST"}};
    utc.footer.clear();
    ASSERT_TRUE(Read(tzifwriter::Write(utc), zone, error)) << error;
    ExpectOffsets(zone, {{Utc(2000, 1, 1), -36000, false, "HST"}});
}

TEST(HostTzif, LeapSeconds_AreReadAndInstantsCountedWithThem) {
    tzifwriter::Zone source;
    source.types = {{0, 0, "UTC"}, {3600, 0, "ONE"}};
    // Leap seconds after 1972-06-30 and 1972-12-31, then the table's expiry.
    source.leaps = {{78796800, 1}, {94694401, 2}, {1700000000, 2}};
    // The change is written on the counted scale: 2000-01-01 plus two.
    source.times = {Utc(2000, 1, 1) + 2};
    source.typeOf = {1};
    TzifZone zone;
    std::string error;
    ASSERT_TRUE(Read(tzifwriter::Write(source), zone, error)) << error;
    ASSERT_EQ(zone.leapSeconds.size(), 3u);
    EXPECT_EQ(zone.leapSeconds[1], (TzifLeapSecond{94694401, 2}));
    ExpectOffsets(zone, {{Utc(1999, 12, 31, 23, 59, 59), 0, false, "UTC"},
                         {Utc(2000, 1, 1), 3600, false, "ONE"}});
}

// Files assembled byte by byte from the layout, so that a misreading the
// writer shares with the reader cannot pass.
std::vector<std::uint8_t> HandMadeVersion1() {
    return {
        'T',  'Z',  'i',  'f',  0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0,    0,    0,    2,                                                           // isutcnt
        0,    0,    0,    2,                                                           // isstdcnt
        0,    0,    0,    0,                                                           // leapcnt
        0,    0,    0,    2,                                                           // timecnt
        0,    0,    0,    2,                                                           // typecnt
        0,    0,    0,    8,                                                           // charcnt
        0x3B, 0x9A, 0xCA, 0x00,                    // 1,000,000,000
        0x41, 0x90, 0xAB, 0x00,                    // 1,100,000,000
        1,    0,                                   // their types
        0xFF, 0xFF, 0xB9, 0xB0, 0,   0,            // -18000, EST
        0xFF, 0xFF, 0xC7, 0xC0, 1,   4,            // -14400, EDT
        'E',  'S',  'T',  0,    'E', 'D', 'T', 0,  //
        0,    0,                                   // standard/wall
        0,    0,                                   // UT/local
    };
}

std::vector<std::uint8_t> HandMadeVersion2() {
    std::vector<std::uint8_t> bytes = {
        'T', 'Z', 'i',  'f',  '2',  0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0,   0,   0,    0,    0,    0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0,  // no times
        0,   0,   0,    1,    0,    0,   0,   4,                              // 1 type, 4 chars
        0,   0,   0x4D, 0x58, 0,    0,   'I', 'S', 'T', 0,                    // +19800 IST
        'T', 'Z', 'i',  'f',  '2',  0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0,   0,   0,    0,    0,    0,   0,   0,   0,   0, 0, 0,                          //
        0,   0,   0,    1,                                                                // timecnt
        0,   0,   0,    2,                                                                // typecnt
        0,   0,   0,    10,                                                               // charcnt
        0,   0,   0,    0,    0x80, 0,   0,   0,                                          // 2^31
        1,                                                                                //
        0,   0,   0x4D, 0x58, 0,    0,                                                    // +19800
        0,   0,   0x50, 0xDC, 0,    4,                                                    // +20700
        'I', 'S', 'T',  0,    '+',  '0', '5', '4', '5', 0,                                //
    };
    const std::string footer = "\n<+0545>-5:45\n";
    bytes.insert(bytes.end(), footer.begin(), footer.end());
    return bytes;
}

// Version 4: the layout of version 3, with a leap-second table cut at its
// start (the first record carries all 27 leap seconds to 2017) and ending in
// its expiry; one change, written on the counted scale, to +01:00 at 2020.
std::vector<std::uint8_t> HandMadeVersion4() {
    std::vector<std::uint8_t> bytes = {
        'T', 'Z', 'i',  'f',  '4',  0,    0,    0,    0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0,   0,   0,    0,    0,    0,    0,    0,    0,   0, 0, 0, 0, 0, 0, 0,  // no times
        0,   0,   0,    1,    0,    0,    0,    4,                               // 1 type, 4 chars
        0,   0,   0,    0,    0,    0,    'U',  'T',  'C', 0,                    // +0 UTC
        'T', 'Z', 'i',  'f',  '4',  0,    0,    0,    0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0,   0,   0,    0,                             // isutcnt
        0,   0,   0,    0,                             // isstdcnt
        0,   0,   0,    2,                             // leapcnt
        0,   0,   0,    1,                             // timecnt
        0,   0,   0,    2,                             // typecnt
        0,   0,   0,    8,                             // charcnt
        0,   0,   0,    0,    0x5E, 0x0B, 0xE1, 0x1B,  // 2020-01-01 + 27 s
        1,                                             // its type
        0,   0,   0,    0,    0,    0,                 // +0, UTC
        0,   0,   0x0E, 0x10, 0,    4,                 // +3600, ONE
        'U', 'T', 'C',  0,    'O',  'N',  'E',  0,     //
        0,   0,   0,    0,    0x58, 0x68, 0x46, 0x9A,  // 2017-01-01 + 26 s
        0,   0,   0,    27,                            // 27 leap seconds by then
        0,   0,   0,    0,    0x65, 0x53, 0xF1, 0x00,  // the table's expiry
        0,   0,   0,    27,                            //
    };
    const std::string footer = "\nONE-1\n";
    bytes.insert(bytes.end(), footer.begin(), footer.end());
    return bytes;
}

TEST(HostTzif, HandMadeFiles_ReadAsTheLayoutSays) {
    TzifZone zone;
    std::string error;
    ASSERT_TRUE(Read(HandMadeVersion1(), zone, error)) << error;
    EXPECT_EQ(zone.version, 1);
    ExpectOffsets(zone, {{999999999, -18000, false, "EST"},
                         {1000000000, -14400, true, "EDT"},
                         {1099999999, -14400, true, "EDT"},
                         {1100000000, -18000, false, "EST"}});

    ASSERT_TRUE(Read(HandMadeVersion2(), zone, error)) << error;
    EXPECT_EQ(zone.version, 2);
    EXPECT_EQ(zone.transitionTimes, std::vector<std::int64_t>{std::int64_t{1} << 31});
    EXPECT_EQ(zone.footer, "<+0545>-5:45");
    ExpectOffsets(zone, {{(std::int64_t{1} << 31) - 1, 19800, false, "IST"},
                         {std::int64_t{1} << 31, 20700, false, "+0545"},
                         {Utc(2100, 1, 1), 20700, false, "+0545"}});

    ASSERT_TRUE(Read(HandMadeVersion4(), zone, error)) << error;
    EXPECT_EQ(zone.version, 4);
    EXPECT_EQ(zone.leapSeconds, (std::vector<TzifLeapSecond>{{1483228826, 27}, {1700000000, 27}}));
    EXPECT_EQ(zone.footer, "ONE-1");
    ExpectOffsets(zone, {{Utc(2019, 12, 31, 23, 59, 59), 0, false, "UTC"},
                         {Utc(2020, 1, 1), 3600, false, "ONE"},
                         {Utc(2100, 1, 1), 3600, false, "ONE"}});
}

// A valid file with every part present: leap seconds, indicators, a footer.
tzifwriter::Zone FullZone() {
    tzifwriter::Zone z = tzifwriter::RomeLike();
    z.leaps = {{78796800, 1}, {94694401, 2}};
    z.isStd = {0, 0, 0};
    z.isUt = {0, 0, 0};
    return z;
}

TEST(HostTzif, VersionFour_ReadsAsVersionThree) {
    tzifwriter::Zone source = FullZone();
    source.version = '3';
    source.footer = "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1";
    TzifZone three;
    TzifZone four;
    std::string error;
    ASSERT_TRUE(Read(tzifwriter::Write(source), three, error)) << error;
    source.version = '4';
    ASSERT_TRUE(Read(tzifwriter::Write(source), four, error)) << error;
    EXPECT_EQ(four.version, 4);
    four.version = 3;
    EXPECT_EQ(four, three);
}

TEST(HostTzif, EveryShortenedOrLengthenedFile_IsRefused) {
    for (const std::vector<std::uint8_t>& whole :
         {tzifwriter::Write(FullZone()), HandMadeVersion1(), HandMadeVersion2(),
          HandMadeVersion4()}) {
        TzifZone zone;
        std::string error;
        ASSERT_TRUE(Read(whole, zone, error)) << error;
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const std::vector<std::uint8_t> part(whole.begin(),
                                                 whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_FALSE(Read(part, zone, error)) << size;
        }
        std::vector<std::uint8_t> longer = whole;
        longer.push_back('\n');
        EXPECT_FALSE(Read(longer, zone, error));
    }
}

TEST(HostTzif, BadFiles_AreRefusedWithTheReasonAndLeaveTheZoneAsItWas) {
    using Edit = void (*)(tzifwriter::Zone&);
    struct Case {
        const char* what;
        Edit edit;
        const char* reason;
    };
    const Case kCases[] = {
        {"version 5", [](tzifwriter::Zone& z) { z.version = '5'; }, "unsupported version"},
        {"no types",
         [](tzifwriter::Zone& z) {
             z.types.clear();
             z.times.clear();
         },
         "no local time types"},
        {"257 types",
         [](tzifwriter::Zone& z) {
             z.types.resize(257, {0, 0, "X"});
         },
         "more than 256"},
        {"standard/wall count", [](tzifwriter::Zone& z) { z.isStd = {0}; },
         "standard/wall indicator count"},
        {"UT/local count",
         [](tzifwriter::Zone& z) {
             z.isUt = {0, 0};
         },
         "UT/local indicator count"},
        {"equal times", [](tzifwriter::Zone& z) { z.times[2] = z.times[1]; }, "is not after"},
        {"missing type", [](tzifwriter::Zone& z) { z.typeOf[1] = 3; }, "names a missing type"},
        {"lowest offset", [](tzifwriter::Zone& z) { z.types[1].offset = INT32_MIN; },
         "out of range"},
        {"26 hours", [](tzifwriter::Zone& z) { z.types[1].offset = 93600; }, "out of range"},
        {"daylight flag 2", [](tzifwriter::Zone& z) { z.types[2].isDst = 2; }, "daylight flag"},
        {"space in a designation", [](tzifwriter::Zone& z) { z.types[1].abbreviation = "C T"; },
         "outside printable ASCII"},
        {"leap before 1970",
         [](tzifwriter::Zone& z) {
             z.leaps = {{-1, 1}};
         },
         "before 1970"},
        {"first leap of two",
         [](tzifwriter::Zone& z) {
             z.leaps = {{100, 2}};
         },
         "more than one"},
        {"version 3 leap table cut at its start",
         [](tzifwriter::Zone& z) {
             z.version = '3';
             z.leaps = {{1483228826, 27}};
         },
         "more than one"},
        {"leap step of two",
         [](tzifwriter::Zone& z) {
             z.leaps = {{100, 1}, {200, 3}, {300, 4}};
         },
         "does not step"},
        {"leaps out of order",
         [](tzifwriter::Zone& z) {
             z.leaps = {{200, 1}, {100, 2}};
         },
         "is not after"},
        {"indicator 2",
         [](tzifwriter::Zone& z) {
             z.isStd = {0, 2, 0};
         },
         "indicator over 1"},
        {"UT without standard",
         [](tzifwriter::Zone& z) {
             z.isStd = {0, 0, 0};
             z.isUt = {0, 1, 0};
         },
         "UT but not standard"},
        {"footer without offset", [](tzifwriter::Zone& z) { z.footer = "CET"; },
         "footer: TZ string"},
        {"version 2 footer with a signed hour",
         [](tzifwriter::Zone& z) { z.footer = "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1"; }, "footer"},
    };
    const TzifZone before = [] {
        TzifZone zone;
        std::string error;
        const std::vector<std::uint8_t> bytes = tzifwriter::Write(FullZone());
        ReadTzif(bytes.data(), bytes.size(), zone, error);
        return zone;
    }();
    for (const Case& c : kCases) {
        tzifwriter::Zone source = FullZone();
        c.edit(source);
        TzifZone zone = before;
        std::string error;
        EXPECT_FALSE(Read(tzifwriter::Write(source), zone, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(zone, before) << c.what;
    }

    // The last leap record may repeat the correction: the table's expiry.
    tzifwriter::Zone expiring = FullZone();
    expiring.leaps.push_back({1700000000, 2});
    TzifZone zone;
    std::string error;
    EXPECT_TRUE(Read(tzifwriter::Write(expiring), zone, error)) << error;
}

TEST(HostTzif, BadBytes_AreRefusedWithTheReason) {
    using Edit = void (*)(std::vector<std::uint8_t>&);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> (*file)();
        Edit edit;
        const char* reason;
    };
    // In the hand-made version 1 file the count of characters ends at byte
    // 43, the second type's designation index is at 65, the designations take
    // 66..73; the second header's version is byte 58 of the version 2 file.
    const Case kCases[] = {
        {"mark", HandMadeVersion1, [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }, "mark"},
        {"no characters", HandMadeVersion1, [](std::vector<std::uint8_t>& b) { b[43] = 0; },
         "no designation characters"},
        {"designation index outside", HandMadeVersion1,
         [](std::vector<std::uint8_t>& b) { b[65] = 8; }, "designation outside"},
        {"unterminated designation", HandMadeVersion1,
         [](std::vector<std::uint8_t>& b) { b[73] = 'X'; }, "unterminated"},
        {"designation above ASCII", HandMadeVersion1,
         [](std::vector<std::uint8_t>& b) { b[67] = 0x80; }, "outside printable ASCII"},
        {"count past the end", HandMadeVersion1, [](std::vector<std::uint8_t>& b) { b[32] = 0x7F; },
         "past the end"},
        {"second header's version", HandMadeVersion2,
         [](std::vector<std::uint8_t>& b) { b[58] = '3'; }, "version differs"},
        {"no footer", HandMadeVersion2,
         [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 14); }, "no footer"},
        {"footer not closed", HandMadeVersion2, [](std::vector<std::uint8_t>& b) { b.pop_back(); },
         "no closing newline"},
        {"after the footer", HandMadeVersion2,
         [](std::vector<std::uint8_t>& b) { b.push_back('x'); }, "bytes after the footer"},
        {"after version 1 data", HandMadeVersion1,
         [](std::vector<std::uint8_t>& b) { b.push_back(0); }, "bytes after the data"},
    };
    for (const Case& c : kCases) {
        std::vector<std::uint8_t> bytes = c.file();
        c.edit(bytes);
        TzifZone zone;
        std::string error;
        EXPECT_FALSE(Read(bytes, zone, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    const std::vector<std::uint8_t> huge(kMaxTzifFileBytes + 1, 0);
    TzifZone zone;
    std::string error;
    EXPECT_FALSE(Read(huge, zone, error));
    EXPECT_NE(error.find("larger"), std::string::npos);
}

// --- POSIX TZ strings -------------------------------------------------------

TEST(HostPosixTz, Strings_ParseIntoTheirParts) {
    PosixTzRule rule;
    std::string error;
    ASSERT_TRUE(ParsePosixTz("CET-1CEST,M3.5.0,M10.5.0/3", false, rule, error)) << error;
    EXPECT_EQ(rule.standardAbbreviation, "CET");
    EXPECT_EQ(rule.standardOffsetSeconds, 3600);
    EXPECT_TRUE(rule.hasDaylightSaving);
    EXPECT_EQ(rule.daylightOffsetSeconds, 7200);
    EXPECT_EQ(rule.start, (PosixTzDate{PosixTzDate::Kind::MonthWeekDay, 0, 3, 5, 0, 7200}));
    EXPECT_EQ(rule.end, (PosixTzDate{PosixTzDate::Kind::MonthWeekDay, 0, 10, 5, 0, 10800}));

    ASSERT_TRUE(ParsePosixTz("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", false, rule, error));
    EXPECT_EQ(rule.standardAbbreviation, "+1030");
    EXPECT_EQ(rule.standardOffsetSeconds, 37800);
    EXPECT_EQ(rule.daylightOffsetSeconds, 39600);

    ASSERT_TRUE(ParsePosixTz("XST+3:04:05XDT,J60/0,300/-1:30", true, rule, error)) << error;
    EXPECT_EQ(rule.standardOffsetSeconds, -(3 * 3600 + 4 * 60 + 5));
    EXPECT_EQ(rule.start, (PosixTzDate{PosixTzDate::Kind::JulianNoLeap, 60, 1, 1, 0, 0}));
    EXPECT_EQ(rule.end, (PosixTzDate{PosixTzDate::Kind::ZeroBasedDay, 300, 1, 1, 0, -5400}));

    ASSERT_TRUE(ParsePosixTz("<+0545>-5:45", false, rule, error));
    EXPECT_FALSE(rule.hasDaylightSaving);
    EXPECT_EQ(rule.standardOffsetSeconds, 20700);
}

TEST(HostPosixTz, BadStrings_AreRefusedAndLeaveTheRule) {
    struct Case {
        const char* text;
        bool extended;
    };
    const Case kCases[] = {
        {"", true},
        {"ES5", true},
        {"EST", true},
        {"EST5EDT", true},  // daylight saving without its rule
        {"EST25", true},
        {"EST5:60", true},
        {"EST5:5:60", true},
        {"EST5EDT,M13.1.0,M11.1.0", true},
        {"EST5EDT,M0.1.0,M11.1.0", true},
        {"EST5EDT,M3.6.0,M11.1.0", true},
        {"EST5EDT,M3.0.0,M11.1.0", true},
        {"EST5EDT,M3.2.7,M11.1.0", true},
        {"EST5EDT,J0,J365", true},
        {"EST5EDT,J366,J1", true},
        {"EST5EDT,366,1", true},
        {"EST5EDT,M3.2.0/168,M11.1.0", true},
        {"EST5EDT,M3.2.0/-168,M11.1.0", true},
        {"EST5EDT,M3.2.0/-1,M11.1.0", false},
        {"EST5EDT,M3.2.0/25,M11.1.0", false},
        {"EST5EDT,M3.2.0", true},
        {"EST5EDT,M3.2.0,M11.1.0x", true},
        {"EST5EDT;M3.2.0,M11.1.0", true},
        {"<AB>5", true},
        {"<EST5", true},
        {"<E T>5", true},
        {"E1ST5", true},
        {"EST5EDT4:60,M3.2.0,M11.1.0", true},
    };
    for (const Case& c : kCases) {
        PosixTzRule rule;
        rule.standardAbbreviation = "KEEP";
        std::string error;
        EXPECT_FALSE(ParsePosixTz(c.text, c.extended, rule, error)) << c.text;
        EXPECT_FALSE(error.empty()) << c.text;
        EXPECT_EQ(rule.standardAbbreviation, "KEEP") << c.text;
    }
    PosixTzRule rule;
    std::string error;
    EXPECT_TRUE(ParsePosixTz("EST5EDT,M3.2.0/167,M11.1.0/-167", true, rule, error)) << error;
}

TEST(HostPosixTz, Rules_GiveTheOffsetOnEitherSideOfEachChange) {
    struct Case {
        const char* rule;
        std::int64_t at;
        std::int32_t offset;
        bool dst;
    };
    const Case kCases[] = {
        // The second Sunday of March and the first of November.
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 3, 10, 6, 59, 59), -18000, false},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 3, 10, 7), -14400, true},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 11, 3, 5, 59, 59), -14400, true},
        {"EST5EDT,M3.2.0,M11.1.0", Utc(2024, 11, 3, 6), -18000, false},
        // Southern hemisphere: summer across the change of year.
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 4, 6, 15, 59, 59), 39600, true},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 4, 6, 16), 36000, false},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 10, 5, 15, 59, 59), 36000, false},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 10, 5, 16), 39600, true},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2024, 12, 31, 13, 30), 39600, true},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3", Utc(2025, 1, 1), 39600, true},
        // Jn never counts February 29: J60 is March 1 in a leap year too.
        {"XST-1XDT,J60/0,J300/0", Utc(2024, 2, 29, 22, 59, 59), 3600, false},
        {"XST-1XDT,J60/0,J300/0", Utc(2024, 2, 29, 23), 7200, true},
        // n counts it: day 59 is February 29 in 2024 and March 1 in 2023.
        {"XST-1XDT,59/0,300/0", Utc(2024, 2, 28, 22, 59, 59), 3600, false},
        {"XST-1XDT,59/0,300/0", Utc(2024, 2, 28, 23), 7200, true},
        {"XST-1XDT,59/0,300/0", Utc(2023, 2, 28, 22, 59, 59), 3600, false},
        {"XST-1XDT,59/0,300/0", Utc(2023, 2, 28, 23), 7200, true},
        // Week 5 is the last: February 2023 has four Sundays.
        {"XST0XDT,M2.5.0/0,M11.1.0/0", Utc(2023, 2, 25, 23, 59, 59), 0, false},
        {"XST0XDT,M2.5.0/0,M11.1.0/0", Utc(2023, 2, 26), 3600, true},
        // Signed hours: the change at -2:00 on a Sunday is Saturday 22:00.
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", Utc(2024, 3, 31, 0, 59, 59), -10800, false},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", Utc(2024, 3, 31, 1), -7200, true},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", Utc(2024, 10, 27, 0, 59, 59), -7200, true},
        {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", Utc(2024, 10, 27, 1), -10800, false},
        // 167 hours after the first Sunday of March 2024 (the 3rd).
        {"XST0XDT,M3.1.0/167,M10.1.0", Utc(2024, 3, 9, 22, 59, 59), 0, false},
        {"XST0XDT,M3.1.0/167,M10.1.0", Utc(2024, 3, 9, 23), 3600, true},
        // Daylight saving all year.
        {"EST5EDT,0/0,J365/25", Utc(2024, 1, 1), -14400, true},
        {"EST5EDT,0/0,J365/25", Utc(2024, 1, 1, 5), -14400, true},
        {"EST5EDT,0/0,J365/25", Utc(2024, 7, 1), -14400, true},
        {"EST5EDT,0/0,J365/25", Utc(2024, 12, 31, 23, 59, 59), -14400, true},
        // Half an hour of saving.
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", Utc(2024, 7, 1), 37800, false},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", Utc(2024, 12, 1), 39600, true},
        {"<+0545>-5:45", Utc(1900, 1, 1), 20700, false},
    };
    for (const Case& c : kCases) {
        PosixTzRule rule;
        std::string error;
        ASSERT_TRUE(ParsePosixTz(c.rule, true, rule, error)) << c.rule << ": " << error;
        const ZoneOffset got = ZoneOffsetAt(rule, c.at);
        EXPECT_EQ(got.utOffsetSeconds, c.offset) << c.rule << " at " << c.at;
        EXPECT_EQ(got.isDaylightSaving, c.dst) << c.rule << " at " << c.at;
        EXPECT_EQ(got.abbreviation, c.dst ? rule.daylightAbbreviation : rule.standardAbbreviation);
    }
    // Instants past any calendar still give one of the rule's offsets.
    PosixTzRule rule;
    std::string error;
    ASSERT_TRUE(ParsePosixTz("EST5EDT,M3.2.0,M11.1.0", false, rule, error));
    for (const std::int64_t far : {INT64_MAX, INT64_MIN}) {
        const std::int32_t offset = ZoneOffsetAt(rule, far).utOffsetSeconds;
        EXPECT_TRUE(offset == -18000 || offset == -14400) << far;
    }
}

}  // namespace
}  // namespace host::tzif_tests
