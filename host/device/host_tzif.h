#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The compiled zone files of the system's zone database (TZif, versions 1 to
// 4; version 4 reads as 3): a 44-byte header (the mark "TZif", a version byte, 15 reserved bytes,
// six 32-bit big-endian counts), the data block with 32-bit times, and for
// version 2 and later a second header and data block with 64-bit times
// followed by the footer, a POSIX TZ string between two newlines that gives
// the rule for every instant after the last transition.
//
// The reader is strict. Every read is bounded by the file, and the whole file
// is refused when any of this fails: the mark or version; a count of local
// time types or designation characters that is zero, or standard/wall or
// UT/local indicator counts other than zero or the type count; transition
// times not strictly ascending, or a transition to a type that does not
// exist; an offset outside -89999..93599 s, a daylight-saving flag or
// indicator that is not 0 or 1, a UT indicator without its standard one; a
// designation that starts outside the characters or has no terminating zero
// there, or is not printable ASCII; leap-second records out of order, with a
// negative first occurrence or corrections that do not step by one (from
// version 4 the first may be any count: the table may be cut at its start;
// the last may repeat the one before: the table's expiry); a footer
// that is missing, does not parse, or is followed by anything; any byte left
// over. The caller's data is only replaced on success.

namespace host {

// A rule day of a POSIX TZ string: "Jn" (1..365, February 29 never
// counted), "n" (0..365, counting February 29) or "Mm.w.d" (month 1..12,
// week 1..5 where 5 is the last, weekday 0 Sunday .. 6), with the local time
// of day of the change in seconds (by default 02:00:00; -167 h .. 167 h).
struct PosixTzDate {
    enum class Kind : std::uint8_t { JulianNoLeap, ZeroBasedDay, MonthWeekDay };
    Kind kind = Kind::MonthWeekDay;
    int day = 0;  // Jn and n forms
    int month = 1;
    int week = 1;
    int weekday = 0;
    int timeSeconds = 7200;
    bool operator==(const PosixTzDate&) const = default;
};

// A POSIX TZ string, "CET-1CEST,M3.5.0,M10.5.0/3": offsets here are east of
// UTC (the string writes them west of it). Without daylight saving only the
// standard part is used.
struct PosixTzRule {
    std::string standardAbbreviation;
    std::int32_t standardOffsetSeconds = 0;
    bool hasDaylightSaving = false;
    std::string daylightAbbreviation;
    std::int32_t daylightOffsetSeconds = 0;
    PosixTzDate start;  // in local standard time
    PosixTzDate end;    // in local daylight time
    bool operator==(const PosixTzRule&) const = default;
};

// Parses a whole TZ string. Names are three or more letters, or three or more
// letters, digits, '+' and '-' between '<' and '>'; offsets are
// [+-]hh[:mm[:ss]] with hh up to 24. With extendedTimes, as version 3 zone
// files and the TZ environment variable allow, the hours of a change's time
// may carry a sign and go up to 167; otherwise they are 0..24. A zone with
// daylight saving must carry its rule. On failure out is left as it was and
// error says what is wrong.
bool ParsePosixTz(std::string_view text, bool extendedTimes, PosixTzRule& out, std::string& error);

struct TzifLocalTimeType {
    std::int32_t utOffsetSeconds = 0;
    bool isDaylightSaving = false;
    std::string abbreviation;
    bool standardTime = false;   // the standard/wall indicator (absent reads as wall)
    bool universalTime = false;  // the UT/local indicator (absent reads as local)
    bool operator==(const TzifLocalTimeType&) const = default;
};

struct TzifLeapSecond {
    std::int64_t occurrence = 0;  // counted with the earlier leap seconds
    std::int64_t correction = 0;
    bool operator==(const TzifLeapSecond&) const = default;
};

// A file's contents: for version 2 and later those of the 64-bit block and
// the footer (the 32-bit block is checked and then left aside, as the format
// asks of such readers).
struct TzifZone {
    int version = 1;  // 1 to 4
    std::vector<std::int64_t> transitionTimes;
    std::vector<std::uint8_t> transitionTypes;  // indexes into localTimeTypes
    std::vector<TzifLocalTimeType> localTimeTypes;
    std::vector<TzifLeapSecond> leapSeconds;
    std::string footer;               // the TZ string, possibly empty
    std::optional<PosixTzRule> rule;  // the footer's rule, when it has one
    bool operator==(const TzifZone&) const = default;
};

// The largest zone file read; the system's largest are a few kilobytes.
constexpr std::size_t kMaxTzifFileBytes = 1 << 20;

bool ReadTzif(const std::uint8_t* data, std::size_t size, TzifZone& out, std::string& error);

// Local time at an instant (POSIX seconds since 1970, clamped to about
// ±2^55 s). The abbreviation points into the zone or the rule.
struct ZoneOffset {
    std::int32_t utOffsetSeconds = 0;
    bool isDaylightSaving = false;
    std::string_view abbreviation;
};

// Before the first transition: the first local time type. From the last
// transition on: the footer's rule when there is one, else the last type.
// Files with leap-second records count their transition times with the leap
// seconds; the instant is converted to that count first.
ZoneOffset ZoneOffsetAt(const TzifZone& zone, std::int64_t unixSeconds);
ZoneOffset ZoneOffsetAt(const PosixTzRule& rule, std::int64_t unixSeconds);

}  // namespace host
