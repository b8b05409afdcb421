/*
 * Turns listing text into entries in one pass: each line is split into nine fields, checked for
 * its shape, then read field by field into an S_FILE_INFO. The fields are string views into the
 * caller's text, which must stay in place until the parse returns. Folders and other entries
 * gather in separate local lists that are joined at the end. A line of the wrong shape ends the
 * whole parse, while an unreadable date or size just leaves the default in its entry. The shorter
 * overload finds the year for listed times and hands on to the other.
 */
#include "engine/net/orv_ftp_listing.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "engine/platform/time/orv_get_current.h"

namespace Orvane {
namespace {

constexpr std::size_t kFieldCount = 9;
constexpr std::string_view kLinkMarker = " -> ";

using Fields = std::array<std::string_view, kFieldCount>;

// Splits at runs of spaces into at most eight fields and the rest of the
// line (the name, which may hold spaces); the number of fields found.
std::size_t SplitFields(std::string_view line, Fields& fields) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (count < kFieldCount) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        // The ninth field takes everything left, so "... Mar  5 10:30 my charts" ends with "10:30"
        // in fields[7] and "my charts" whole in fields[8].
        if (count == kFieldCount - 1) {
            fields[count++] = line.substr(at);
            break;
        }
        const std::size_t end = line.find(' ', at);
        fields[count++] = line.substr(at, end == std::string_view::npos ? end : end - at);
        if (end == std::string_view::npos) break;
        at = end;
    }
    return count;
}

// Succeeds only when digits fill the whole text: "5,", "-5" and an empty text fail, and so does a
// number too large for `unsigned`.
bool ReadUnsigned(std::string_view text, unsigned& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool IsSummaryLine(const Fields& fields, std::size_t count) {
    std::uint64_t blocks = 0;
    // The count is tested first because SplitFields writes just the fields it finds; the others
    // still hold views of an earlier line.
    if (count != 2 || fields[0] != "total") return false;
    const auto [end, error] =
        std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), blocks);
    return error == std::errc() && end == fields[1].data() + fields[1].size();
}

// The leading decimal digits; sizes beyond the 64-bit range stay at its top.
std::int64_t ReadSize(std::string_view text) {
    std::int64_t size = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // further 7 gives exactly the maximum, while an 8 lowers the limit to 922337203685477579
        // and the maximum is returned.
        if (size > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::numeric_limits<std::int64_t>::max();
        }
        size = size * 10 + digit;
    }
    return size;
}

// Month name, day and either a year or "HH:MM" (then in `currentYear`);
// an unreadable or impossible date leaves `date` alone.
void ReadDate(std::string_view month, std::string_view day, std::string_view yearOrTime,
              unsigned currentYear, Velmarsh::UTL::DateTime& date) {
    unsigned monthNumber = 0;
    const std::string monthName(month);
    if (!Velmarsh::UTL::DateTime::GetMonthNumberFromName(monthName.c_str(), monthNumber)) return;
    unsigned dayNumber = 0;
    if (!ReadUnsigned(day, dayNumber)) return;
    unsigned year = currentYear;
    unsigned hour = 0;
    unsigned minute = 0;
    // "10:30" has its colon at index 2 and gives hour 10 and minute 30 in `currentYear`; "2021"
    // has no colon and is read as the year.
    const std::size_t colon = yearOrTime.find(':');
    if (colon == std::string_view::npos) {
        if (!ReadUnsigned(yearOrTime, year)) return;
    } else {
        if (yearOrTime.find(':', colon + 1) != std::string_view::npos) return;
        if (!ReadUnsigned(yearOrTime.substr(0, colon), hour) ||
            !ReadUnsigned(yearOrTime.substr(colon + 1), minute)) {
            return;
        }
    }
    if (year < 1970 || year > 2100 || hour > 23 || minute > 59 || dayNumber < 1) return;
    const unsigned* days = Velmarsh::UTL::DateTime::IsLeapYear(year)
                               ? Velmarsh::UTL::DateTime::LeapDaysPerMonth
                               : Velmarsh::UTL::DateTime::DaysPerMonth;
    // Needs the final year: 29 February listed with a time is refused when `currentYear` is not a
    // leap year. Months count from 1, the table from 0.
    if (dayNumber > days[monthNumber - 1]) return;
    date = Velmarsh::UTL::DateTime(year, monthNumber, dayNumber, hour, minute, 0, 0);
}

}  // namespace

bool ParseListingResponse(std::string_view text, unsigned currentYear,
                          std::vector<S_FILE_INFO>& entries) {
    if (text.empty()) return true;
    entries.clear();
    // Directories go in front in reverse order, the rest behind in order.
    std::vector<S_FILE_INFO> folders;
    std::vector<S_FILE_INFO> files;
    files.reserve(text.size() / 48);
    std::size_t at = 0;
    Fields fields;
    // A line end at the very end of the text leaves `at` at text.size() and stops the loop; an
    // empty line elsewhere has no fields and fails the parse.
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // FTP ends its lines with CR LF; the CR is not part of the name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t count = SplitFields(line, fields);
        if (IsSummaryLine(fields, count)) continue;
        // No listing line holds a NUL; the engine's strings would end there.
        if (count != kFieldCount || fields[0].size() != 10 ||
            line.find('\0') != std::string_view::npos) {
            entries.clear();
            return false;
        }
        std::string_view name = fields[8];
        const char type = fields[0][0];
        if (type == 'l') {
            // Only links are cut, so a plain file named "a -> b" keeps its full name.
            const std::size_t arrow = name.find(kLinkMarker);
            if (arrow != std::string_view::npos) name = name.substr(0, arrow);
        }
        if (name == "." || name == ".." || name.empty()) continue;
        S_FILE_INFO entry;
        entry.fileName = UNI::String(name.data(), name.size());
        entry.fileSize = ReadSize(fields[4]);
        entry.permissions = UNI::String(fields[0].data() + 1, 9);
        entry.isDirectory = type == 'd';
        ReadDate(fields[5], fields[6], fields[7], currentYear, entry.dateTime);
        (entry.isDirectory ? folders : files).push_back(std::move(entry));
    }
    entries.reserve(folders.size() + files.size());
    // With folders a and b and files x and y, the listing a, x, b, y comes out as b, a, x, y.
    entries.assign(std::make_move_iterator(folders.rbegin()),
                   std::make_move_iterator(folders.rend()));
    entries.insert(entries.end(), std::make_move_iterator(files.begin()),
                   std::make_move_iterator(files.end()));
    return true;
}

bool ParseListingResponse(std::string_view text, std::vector<S_FILE_INFO>& entries) {
    unsigned day = 0;
    unsigned month = 0;
    unsigned year = 0;
    OrvGetCurrent::GetUTCCurrentTime().second.GetDate(day, month, year);
    return ParseListingResponse(text, year, entries);
}

}  // namespace Orvane
