/*
 * Checks the log format through its public functions: parsing good text, refusing bad text with
 * the right line, writing entries that parse back equal, and loading from disk. Two builders
 * supply entries whose fixed values match the literal records in the parse test, so whole entries
 * can be compared at once. That comparison is exact, doubles included.
 */
#include "host/location/host_location_log.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using host::LocationLogEntry;
using host::ParseLocationLog;

// Apart from 5 and -1, the fixed values are binary fractions such as 12.5 and 3.25, so they
// compare equal after parsing without a tolerance. The timestamp stays at the epoch, as the parser
// leaves it.
LocationLogEntry Fix(long long ms, double lat, double lon) {
    LocationLogEntry e;
    e.kind = LocationLogEntry::Kind::kFix;
    e.offset = std::chrono::milliseconds(ms);
    e.fix.coordinate = {lat, lon};
    e.fix.altitudeM = 12.5;
    e.fix.horizontalAccuracyM = 5;
    e.fix.verticalAccuracyM = -1;
    e.fix.speedMps = 3.25;
    e.fix.courseDeg = 87.5;
    return e;
}

LocationLogEntry HeadingAt(long long ms, double magnetic) {
    LocationLogEntry e;
    e.kind = LocationLogEntry::Kind::kHeading;
    e.offset = std::chrono::milliseconds(ms);
    e.heading.magneticHeadingDeg = magnetic;
    e.heading.trueHeadingDeg = -1;
    e.heading.headingAccuracyDeg = 10;
    return e;
}

TEST(HostLocationLog, Parse_ReadsFixesAndHeadingsAndSkipsComments) {
    // The comment and empty line ahead of the magic line must not count as a missing header. The
    // last record has no '\n' and must still be read.
    const auto result = ParseLocationLog(
        "# recorded off the harbour\n"
        "\n"
        "HOSTLOC 1\n"
        "fix 0 45.5 -12.25 12.5 5 -1 3.25 87.5\n"
        "# a comment between records\n"
        "heading 0.5 120 -1 10\n"
        "fix 1.250 -45.5 179.999 -3 0 0 0 359.9");
    ASSERT_TRUE(result.ok) << result.errorLine << ": " << result.error;
    ASSERT_EQ(result.entries.size(), 3u);
    EXPECT_EQ(result.entries[0], Fix(0, 45.5, -12.25));
    // "0.5" has one fraction digit and has to be padded to 500 ms, not read as 5.
    EXPECT_EQ(result.entries[1], HeadingAt(500, 120));
    EXPECT_EQ(result.entries[2].offset, std::chrono::milliseconds(1250));
    EXPECT_DOUBLE_EQ(result.entries[2].fix.courseDeg, 359.9);
    // Altitude has no range check, so -3 is valid here where an accuracy of -3 would not be.
    EXPECT_DOUBLE_EQ(result.entries[2].fix.altitudeM, -3);
}

TEST(HostLocationLog, Parse_RejectsMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        std::size_t line;
    };
    const Case kCases[] = {
        {"", 0},                                                       // no header
        {"HOSTLOC 2\n", 1},                                            // unknown version
        {"HOSTLOC 1 \n", 1},                                           // trailing space
        {"HOSTLOC 1\nfix 0 1 2 3 4 5 6\n", 2},                         // too few values
        {"HOSTLOC 1\nfix 0 1 2 3 4 5 6 7 8\n", 2},                     // too many values
        {"HOSTLOC 1\nfix 0  1 2 3 4 5 6 7\n", 2},                      // double space
        {"HOSTLOC 1\nfix 0 1 2 3 4 5 6 7\r\n", 2},                     // carriage return
        {"HOSTLOC 1\nfix 0 91 2 3 4 5 6 7\n", 2},                      // latitude
        {"HOSTLOC 1\nfix 0 1 -180.5 3 4 5 6 7\n", 2},                  // longitude
        {"HOSTLOC 1\nfix 0 1 2 3 -2 5 6 7\n", 2},                      // accuracy
        {"HOSTLOC 1\nfix 0 1 2 3 4 5 -0.5 7\n", 2},                    // speed
        {"HOSTLOC 1\nfix 0 1 2 3 4 5 6 360\n", 2},                     // course
        {"HOSTLOC 1\nfix 0 1e2 2 3 4 5 6 7\n", 2},                     // exponent
        {"HOSTLOC 1\nfix 0 +1 2 3 4 5 6 7\n", 2},                      // plus sign
        {"HOSTLOC 1\nfix 0 nan 2 3 4 5 6 7\n", 2},                     // nan
        {"HOSTLOC 1\nfix 0 1. 2 3 4 5 6 7\n", 2},                      // bare point
        {"HOSTLOC 1\nfix -1 1 2 3 4 5 6 7\n", 2},                      // negative offset
        {"HOSTLOC 1\nfix 0.0001 1 2 3 4 5 6 7\n", 2},                  // sub-millisecond offset
        {"HOSTLOC 1\nfix 2 1 2 3 4 5 6 7\nfix 1 1 2 3 4 5 6 7\n", 3},  // backwards
        {"HOSTLOC 1\nheading 0 360 -1 1\n", 2},                        // magnetic heading
        {"HOSTLOC 1\nheading 0 10 -1\n", 2},                           // too few
        {"HOSTLOC 1\nposition 0 1 2\n", 2},                            // unknown record
        {"HOSTLOC 1\nfix 0 1 2 3 4 5 6 000000000000000000000000000000007\n", 2},  // field too long
    };
    for (const Case& c : kCases) {
        const auto result = ParseLocationLog(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.errorLine, c.line) << c.text;
        EXPECT_FALSE(result.error.empty());
        // Matters most for the backwards row, where one record had been accepted before the fault.
        EXPECT_TRUE(result.entries.empty());
    }
}

TEST(HostLocationLog, Format_WritesWhatParsesBackTheSame) {
    // 45.123456789 and 0.1 have no exact binary form, so they show that the written digits restore
    // the same double. 999 and 123456 ms become "0.999" and "123.456", and -90 and 180 sit on the
    // inclusive limits.
    const std::vector<LocationLogEntry> entries = {Fix(0, 45.123456789, -12.000001),
                                                   HeadingAt(999, 0.1), Fix(123456, -90, 180)};
    const auto result = ParseLocationLog(host::FormatLocationLog(entries));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.entries, entries);
}

TEST(HostLocationLog, Load_ReadsAFileAndReportsAMissingOne) {
    // The process id in the name keeps test processes running at the same time from sharing a
    // file.
    const auto path =
        std::filesystem::temp_directory_path() / ("hostloc-" + std::to_string(::getpid()) + ".log");
    {
        // The inner scope closes the stream, which flushes it to disk before the load below reads
        // the file.
        std::ofstream out(path);
        out << host::FormatLocationLog({Fix(10, 1, 2)});
    }
    const auto loaded = host::LoadLocationLog(path.string());
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.entries.size(), 1u);
    // Removing the file makes the same path serve as the missing one. That fault belongs to no
    // line, hence errorLine 0.
    std::filesystem::remove(path);
    const auto missing = host::LoadLocationLog(path.string());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.errorLine, 0u);
}

}  // namespace
