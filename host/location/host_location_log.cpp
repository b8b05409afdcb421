/*
 * Turns the text of a recorded log into entries with millisecond offsets, and writes entries back
 * out as such text. Loading reads a file under a size cap and hands its text to the parser, which
 * goes line by line: the magic line has to come before any record, a record is split at single
 * spaces, and its fields pass a strict number grammar before their ranges are checked. The first
 * fault ends the parse with a line number and a reason, and no entries come back with it.
 * Formatting avoids exponents because the parser refuses them.
 */
#include "host/location/host_location_log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace host {
namespace {

constexpr std::string_view kMagic = "HOSTLOC 1";

// The strict decimal grammar: -?[0-9]+(\.[0-9]+)?
bool IsPlainDecimal(std::string_view s) {
    // One pass with a single index. "-12.5" leaves intStart at 1 and fracStart at 4 and ends at 5,
    // the size. "-", ".5" and "1." fail because each run of digits needs at least one.
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    const std::size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == intStart) return false;
    if (i == s.size()) return true;
    if (s[i] != '.') return false;
    const std::size_t fracStart = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > fracStart && i == s.size();
}

bool ParseNumber(std::string_view s, double& out) {
    // The grammar check comes first because from_chars by itself would accept "1e2", "inf" and
    // "nan". On failure out keeps its old value.
    if (s.empty() || s.size() > kLocationLogMaxFieldChars || !IsPlainDecimal(s)) return false;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Offsets are kept in whole milliseconds, so at most three fraction digits.
bool ParseOffset(std::string_view s, std::chrono::milliseconds& out) {
    // The sign is tested apart from the grammar, so "-0" is refused as well.
    if (s.empty() || s.size() > kLocationLogMaxFieldChars || s[0] == '-' || !IsPlainDecimal(s)) {
        return false;
    }
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    // Thirteen whole digits give at most 9999999999999999 ms, which fits in a long long, so the
    // sums below cannot overflow before the limit is checked. Leading zeros count towards the
    // thirteen.
    if (frac.size() > 3 || whole.size() > 13) return false;
    long long seconds = 0;
    for (char c : whole) seconds = seconds * 10 + (c - '0');
    long long millis = 0;
    // Pads the fraction to three digits in integers, so no rounding creeps in: "1.25" gives 1
    // second and 2, 25, 250 millis, in all 1250 ms.
    for (std::size_t i = 0; i < 3; ++i)
        millis = millis * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    const std::chrono::milliseconds value{seconds * 1000 + millis};
    if (value > kLocationLogMaxOffset) return false;
    out = value;
    return true;
}

// -1 is exact in a double, so comparing with == is sound here. Only that one negative value
// passes: -0.5 and -2 are both refused.
bool InvalidOrAtLeastZero(double v) { return v == -1.0 || v >= 0.0; }
bool InvalidOrAngle(double v) { return v == -1.0 || (v >= 0.0 && v < 360.0); }
bool Angle(double v) { return v >= 0.0 && v < 360.0; }

// Yields at least one field, so f[0] exists for the caller. Two spaces in a row, or one at the
// end, produce an empty field, which ParseRecord then refuses. The views point into line and must
// not outlive its text.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(
            start, space == std::string_view::npos ? line.size() - start : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return fields;
}

// Builds a fresh result, so entries parsed before the fault are not handed out.
LocationLogParseResult Fail(std::size_t line, std::string message) {
    LocationLogParseResult result;
    result.errorLine = line;
    result.error = std::move(message);
    return result;
}

// Parses one record line into entry; on failure returns the reason.
std::string ParseRecord(std::string_view line, LocationLogEntry& entry) {
    // An empty return string means success, so each failure has to return some text. The entry may
    // be half filled by then, and the caller must discard it.
    const std::vector<std::string_view> f = SplitFields(line);
    for (std::string_view field : f) {
        if (field.empty()) return "empty field (fields are separated by exactly one space)";
    }
    if (f[0] == "fix") {
        if (f.size() != 9) return "a fix has 8 values";
        double v[8] = {};
        if (!ParseOffset(f[1], entry.offset)) return "bad time offset";
        // Field i lands in v[i - 1], so latitude, field 2, is v[1]. v[0] stays unused because the
        // offset goes straight into the entry.
        for (std::size_t i = 2; i < 9; ++i) {
            if (!ParseNumber(f[i], v[i - 1])) return "bad number '" + std::string(f[i]) + "'";
        }
        Location& fix = entry.fix;
        fix.coordinate.latitude = v[1];
        fix.coordinate.longitude = v[2];
        fix.altitudeM = v[3];
        fix.horizontalAccuracyM = v[4];
        fix.verticalAccuracyM = v[5];
        fix.speedMps = v[6];
        fix.courseDeg = v[7];
        if (v[1] < -90.0 || v[1] > 90.0) return "latitude out of range";
        if (v[2] < -180.0 || v[2] > 180.0) return "longitude out of range";
        if (!InvalidOrAtLeastZero(v[4]) || !InvalidOrAtLeastZero(v[5]))
            return "accuracy out of range";
        if (!InvalidOrAtLeastZero(v[6])) return "speed out of range";
        if (!InvalidOrAngle(v[7])) return "course out of range";
        entry.kind = LocationLogEntry::Kind::kFix;
        return {};
    }
    if (f[0] == "heading") {
        if (f.size() != 5) return "a heading has 4 values";
        double v[4] = {};
        if (!ParseOffset(f[1], entry.offset)) return "bad time offset";
        for (std::size_t i = 2; i < 5; ++i) {
            if (!ParseNumber(f[i], v[i - 1])) return "bad number '" + std::string(f[i]) + "'";
        }
        entry.heading.magneticHeadingDeg = v[1];
        entry.heading.trueHeadingDeg = v[2];
        entry.heading.headingAccuracyDeg = v[3];
        if (!Angle(v[1])) return "magnetic heading out of range";
        if (!InvalidOrAngle(v[2])) return "true heading out of range";
        if (!InvalidOrAtLeastZero(v[3])) return "heading accuracy out of range";
        entry.kind = LocationLogEntry::Kind::kHeading;
        return {};
    }
    return "unknown record type";
}

void AppendNumber(std::string& out, double value) {
    // Fixed notation can run to over 300 digits for the largest doubles, hence the generous
    // buffer.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec == std::errc()) out.append(buffer, end);
}

}  // namespace

LocationLogParseResult ParseLocationLog(std::string_view text) {
    if (text.size() > kLocationLogMaxBytes) return Fail(0, "log too large");
    LocationLogParseResult result;
    bool sawMagic = false;
    std::chrono::milliseconds last{0};
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        // A last line without '\n' is still parsed, and a final '\n' adds no extra empty line.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        // Skipped lines have been counted already, so error numbers match what an editor shows.
        // Comments also bypass the control character check below.
        if (line.empty() || line[0] == '#') continue;
        for (char c : line) {
            // Where char is signed, bytes from 0x80 up would be negative and look like control
            // characters without this cast.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F) return Fail(lineNo, "control character in line");
        }
        if (!sawMagic) {
            if (line != kMagic) return Fail(lineNo, "missing header 'HOSTLOC 1'");
            sawMagic = true;
            continue;
        }
        LocationLogEntry entry;
        if (std::string reason = ParseRecord(line, entry); !reason.empty()) {
            return Fail(lineNo, std::move(reason));
        }
        // Equal offsets are allowed, so a fix and a heading may share a moment.
        if (entry.offset < last) return Fail(lineNo, "time offset goes backwards");
        last = entry.offset;
        result.entries.push_back(entry);
    }
    if (!sawMagic) return Fail(0, "missing header 'HOSTLOC 1'");
    result.ok = true;
    return result;
}

LocationLogParseResult LoadLocationLog(const std::string& path) {
    // Binary mode keeps line ends untranslated, so a '\r' reaches the parser and is refused there.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(0, "cannot open " + path);
    std::string text;
    char buffer[65536];
    // The last short chunk makes read() fail yet still has bytes to keep. A file of 70000 bytes
    // gives 65536, then 4464 with the stream failed, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked per chunk, so an oversized file is given up at most one buffer past the limit.
        if (text.size() > kLocationLogMaxBytes) return Fail(0, "log too large");
    }
    if (in.bad()) return Fail(0, "cannot read " + path);
    return ParseLocationLog(text);
}

std::string FormatLocationLog(const std::vector<LocationLogEntry>& entries) {
    std::string out(kMagic);
    out += '\n';
    for (const LocationLogEntry& e : entries) {
        const long long ms = e.offset.count();
        char offset[48];
        // The remainder is padded to three digits: 1250 becomes "1.250" and 5 becomes "0.005",
        // where an unpadded "0.5" would read back as 500 ms.
        std::snprintf(offset, sizeof offset, "%lld.%03lld", ms / 1000, ms % 1000);
        if (e.kind == LocationLogEntry::Kind::kFix) {
            out += "fix ";
            out += offset;
            for (double v : {e.fix.coordinate.latitude, e.fix.coordinate.longitude, e.fix.altitudeM,
                             e.fix.horizontalAccuracyM, e.fix.verticalAccuracyM, e.fix.speedMps,
                             e.fix.courseDeg}) {
                out += ' ';
                AppendNumber(out, v);
            }
        } else {
            out += "heading ";
            out += offset;
            for (double v : {e.heading.magneticHeadingDeg, e.heading.trueHeadingDeg,
                             e.heading.headingAccuracyDeg}) {
                out += ' ';
                AppendNumber(out, v);
            }
        }
        out += '\n';
    }
    return out;
}

}  // namespace host
