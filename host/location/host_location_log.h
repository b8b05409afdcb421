#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/location/host_location.h"

// Recorded position logs that the replaying location source plays back.
//
// The format is line based text, '\n' line ends only:
//
//   # any comment                      (lines starting with '#', and empty lines, are skipped)
//   HOSTLOC 1                          (first other line: magic and version)
//   fix <t> <lat> <lon> <alt> <hacc> <vacc> <speed> <course>
//   heading <t> <magnetic> <true> <accuracy>
//
// Fields are separated by exactly one space; nothing trails the last one.
// <t> is the offset in seconds from the start of the replay with at most
// three fraction digits, never decreasing from one record to the next.
// Every number is a plain decimal: optional '-', digits, optional '.' and
// digits; no exponent, sign '+', inf or nan. Ranges: latitude -90..90,
// longitude -180..180; accuracies and speed are -1 (invalid) or >= 0;
// course and true heading are -1 or in [0, 360); magnetic heading in
// [0, 360). Anything else rejects the whole log, naming the line.

namespace host {

constexpr std::size_t kLocationLogMaxBytes = 64u * 1024u * 1024u;
constexpr std::size_t kLocationLogMaxFieldChars = 32;
constexpr std::chrono::milliseconds kLocationLogMaxOffset{1000LL * 1000 * 1000 * 1000};

struct LocationLogEntry {
    enum class Kind { kFix, kHeading };
    Kind kind = Kind::kFix;
    std::chrono::milliseconds offset{0};  // from the start of the replay
    Location fix;                         // kFix; its timestamp is left at the epoch
    Heading heading;                      // kHeading; likewise
    bool operator==(const LocationLogEntry&) const = default;
};

struct LocationLogParseResult {
    bool ok = false;
    std::vector<LocationLogEntry> entries;  // empty unless ok
    std::size_t errorLine = 0;              // 1-based; 0 when ok or for a whole-file fault
    std::string error;
};

LocationLogParseResult ParseLocationLog(std::string_view text);

// Reads and parses a log file; a missing, unreadable or oversized file fails
// with errorLine 0.
LocationLogParseResult LoadLocationLog(const std::string& path);

// Writes entries in the format above. Values are written in their shortest
// form that reads back to the same double; offsets must be non-negative and
// in order for the text to parse again.
std::string FormatLocationLog(const std::vector<LocationLogEntry>& entries);

}  // namespace host
