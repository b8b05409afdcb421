/*
 * Builds time zones from fixed offsets, compiled zone files and POSIX TZ rules, and converts
 * between instants and civil fields with them. A lookup by name tries the fixed forms first, then
 * a file under the zone folder. For the machine's zone, SourceOf decides where it comes from and
 * RulesOf reads it, with UTC as the fallback. Rules do not change once built, so copies of a zone
 * share them. gMutex guards the test zone, the folder setting and the cached machine zone; files
 * are read outside it.
 */
#include "host/device/host_time_zone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <variant>
#include <vector>

#include "host/device/host_tzif.h"

namespace host {

// A named or machine zone's offsets: a zone file's, or a TZ string's rule.
struct ZoneRules {
    std::variant<TzifZone, PosixTzRule> source;

    ZoneOffset At(Date at) const {
        // Floor, not truncation: half a second before the epoch belongs to second -1, not 0.
        const std::int64_t seconds =
            std::chrono::floor<std::chrono::seconds>(at.time_since_epoch()).count();
        return std::visit([seconds](const auto& rules) { return ZoneOffsetAt(rules, seconds); },
                          source);
    }
};

namespace {

using Days = std::chrono::days;

constexpr const char* kDefaultZoneFolder = "/usr/share/zoneinfo";
constexpr std::size_t kMaxIdentifierLength = 255;

// Lock order: gMutex alone; nothing is called out while it is held.
std::mutex gMutex;
std::optional<TimeZone> gSystem;  // a test's zone, under gMutex
std::string gZoneFolder;          // under gMutex; empty for the default
// The machine's zone as last read, and what it was read from.
struct MachineZone {
    // The text from Fingerprint, compared as a whole to tell whether the zone is still current.
    std::string source;
    TimeZone zone;
};
std::optional<MachineZone> gMachine;  // under gMutex

// The sign is split off first so that hours and minutes both print as positive numbers: 19800
// gives "GMT+0530", -5400 gives "GMT-0130". Seconds beyond a whole minute do not show in the name,
// so the name alone does not identify an offset.
std::string OffsetName(int seconds) {
    if (seconds == 0) return "GMT";
    const int magnitude = seconds < 0 ? -seconds : seconds;
    char text[32];
    std::snprintf(text, sizeof text, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                  (magnitude / 60) % 60);
    return text;
}

// Takes one or two digits with no sign or space, so "2" and "02" are both 2. On failure out may
// hold a partial value and must not be used.
bool ParseDigits(std::string_view s, int& out) {
    if (s.empty() || s.size() > 2) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

// The whole of a regular file, at most the largest zone file and one byte
// more. Opened without blocking, so that a pipe or device standing in a zone
// folder is refused instead of waited on.
bool ReadZoneFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) error = path + ": not a regular file";
    bytes.clear();
    // A read interrupted by a signal is tried again. The limit is tested before each append,
    // against the bytes really read and not the size fstat gave, so a file that grows meanwhile is
    // still refused.
    while (ok) {
        std::uint8_t chunk[4096];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = path + ": " + std::strerror(errno);
            ok = false;
        } else if (got == 0) {
            break;
        } else if (bytes.size() + static_cast<std::size_t>(got) > kMaxTzifFileBytes) {
            error = path + ": larger than any zone file";
            ok = false;
        } else {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    }
    ::close(fd);
    return ok;
}

std::shared_ptr<const ZoneRules> LoadZoneFile(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadZoneFile(path, bytes, error)) return nullptr;
    TzifZone zone;
    std::string why;
    if (!ReadTzif(bytes.data(), bytes.size(), zone, why)) {
        error = path + ": " + why;
        return nullptr;
    }
    return std::make_shared<const ZoneRules>(ZoneRules{std::move(zone)});
}

// Gives real rules instead of a null pointer. A zone that fell back to UTC is therefore not
// IsFixed(), and its abbreviation comes from the rule, not from the name the machine gave.
std::shared_ptr<const ZoneRules> UtcRules() {
    PosixTzRule rule;
    rule.standardAbbreviation = "UTC";
    return std::make_shared<const ZoneRules>(ZoneRules{std::move(rule)});
}

// The name after the last "zoneinfo/" of a link's target ("Europe/Rome"
// for "/usr/share/zoneinfo/Europe/Rome"); empty when there is none.
std::string ZoneNameOfLink(const std::string& path) {
    char target[4096];
    // readlink adds no terminator, so the text is built from the returned length. For a path that
    // is not a link it returns -1, and the name stays empty.
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return {};
    const std::string text(target, static_cast<std::size_t>(length));
    const std::size_t at = text.rfind("zoneinfo/");
    return at == std::string::npos ? std::string() : text.substr(at + 9);
}

// What the machine's zone is read from: which file (if any), under which
// name, or which TZ string.
struct MachineSource {
    enum class Kind : std::uint8_t { File, Rule, Utc } kind = Kind::Utc;
    std::string name;
    std::string path;  // Kind::File
};

MachineSource SourceOf(const char* tz, const std::string& localTimeFile,
                       const std::string& folder) {
    MachineSource source;
    if (tz == nullptr) {
        source.kind = MachineSource::Kind::File;
        source.path = localTimeFile;
        source.name = ZoneNameOfLink(localTimeFile);
        if (source.name.empty()) source.name = "Local";
        return source;
    }
    std::string_view spec = tz;
    if (spec.empty()) {
        source.name = "UTC";
        return source;
    }
    if (spec.front() == ':') spec.remove_prefix(1);
    // The name is stored before the kind is known. Text that fits none of the tests below leaves
    // the kind at Utc and still carries the machine's name.
    source.name = std::string(spec);
    if (!spec.empty() && spec.front() == '/') {
        source.kind = MachineSource::Kind::File;
        source.path = source.name;
        const std::size_t at = source.path.rfind("zoneinfo/");
        if (at != std::string::npos) source.name = source.path.substr(at + 9);
        return source;
    }
    struct stat info {};
    // The file is tried before the rule because some texts are both: "EST5EDT" is a valid
    // identifier and a valid TZ string, and the file wins when the folder has one.
    if (TimeZone::IsZoneIdentifier(spec) &&
        ::stat((folder + "/" + source.name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        source.kind = MachineSource::Kind::File;
        source.path = folder + "/" + source.name;
        return source;
    }
    PosixTzRule rule;
    std::string error;
    // Parsed here just to choose the kind. The result is dropped, and RulesOf parses the same name
    // again.
    if (ParsePosixTz(spec, true, rule, error)) source.kind = MachineSource::Kind::Rule;
    return source;
}

// A text that changes whenever the machine's zone may have: the source and
// the identity and time of its file.
std::string Fingerprint(const MachineSource& source) {
    // stat follows links, so pointing the local-time link at another file changes the inode, and
    // an edit in place changes the time. A file that cannot be examined adds nothing, so its later
    // appearance changes the text too.
    std::string key = std::to_string(static_cast<int>(source.kind)) + '\n' + source.name + '\n' +
                      source.path + '\n';
    struct stat info {};
    if (!source.path.empty() && ::stat(source.path.c_str(), &info) == 0) {
        key += std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + ':' +
               std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.' +
               std::to_string(info.st_mtim.tv_nsec);
    }
    return key;
}

// Does not fail: the reason is dropped and a file or rule that cannot be read ends at the UTC
// rules below.
std::shared_ptr<const ZoneRules> RulesOf(const MachineSource& source) {
    std::string error;
    switch (source.kind) {
        case MachineSource::Kind::File:
            if (auto rules = LoadZoneFile(source.path, error)) return rules;
            break;
        case MachineSource::Kind::Rule: {
            PosixTzRule rule;
            if (ParsePosixTz(source.name, true, rule, error))
                return std::make_shared<const ZoneRules>(ZoneRules{std::move(rule)});
            break;
        }
        case MachineSource::Kind::Utc:
            break;
    }
    return UtcRules();
}

// The folder set by SetZoneFolder, else TZDIR as the C library reads it
// (the machine's own setting, not outside input), else the system's.
std::string CurrentZoneFolder() {
    {
        // Takes gMutex itself, so callers must not hold it.
        std::lock_guard lock(gMutex);
        if (!gZoneFolder.empty()) return gZoneFolder;
    }
    const char* tzdir = std::getenv("TZDIR");
    return tzdir != nullptr && tzdir[0] != '\0' ? std::string(tzdir) : kDefaultZoneFolder;
}

// Nothing means "not a fixed form", and FromName then tries the text as an identifier. Apart from
// plain "UTC", accepted names are rewritten by OffsetName: "UTC+01:00" becomes a zone named
// "GMT+0100".
std::optional<TimeZone> FixedFromName(std::string_view name) {
    if (name == "UTC") return TimeZone::Utc();
    if (name.size() < 3 || (name.substr(0, 3) != "GMT" && name.substr(0, 3) != "UTC"))
        return std::nullopt;
    std::string_view rest = name.substr(3);
    if (rest.empty()) return TimeZone::FromSecondsFromGmt(0);
    if (rest[0] != '+' && rest[0] != '-') return std::nullopt;
    const int sign = rest[0] == '-' ? -1 : 1;
    rest.remove_prefix(1);
    int hours = 0;
    int minutes = 0;
    if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        // After a colon the minutes need both digits: "GMT+2:05" is accepted, "GMT+2:5" is not.
        // Without a colon, four digits split two and two, and one or two digits are hours alone.
        if (!ParseDigits(rest.substr(0, colon), hours) || rest.size() - colon - 1 != 2 ||
            !ParseDigits(rest.substr(colon + 1), minutes)) {
            return std::nullopt;
        }
    } else if (rest.size() == 4) {
        if (!ParseDigits(rest.substr(0, 2), hours) || !ParseDigits(rest.substr(2), minutes))
            return std::nullopt;
    } else if (!ParseDigits(rest, hours)) {
        return std::nullopt;
    }
    if (hours > 18 || minutes > 59) return std::nullopt;
    // The sign covers the whole sum, so the minutes go the same way as the hours: "-0530" is
    // -19800 seconds, not -16200.
    return TimeZone::FromSecondsFromGmt(sign * (hours * 3600 + minutes * 60));
}

}  // namespace

TimeZone TimeZone::Utc() { return TimeZone("UTC", 0); }

TimeZone TimeZone::FromSecondsFromGmt(int seconds) {
    return TimeZone(OffsetName(seconds), seconds);
}

std::optional<TimeZone> TimeZone::FromName(std::string_view name) {
    if (std::optional<TimeZone> fixed = FixedFromName(name)) return fixed;
    return Named(name);
}

bool TimeZone::IsZoneIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > kMaxIdentifierLength) return false;
    std::size_t partStart = 0;
    // Runs one step past the end so that the last part is checked like the others. "Europe/" fails
    // on its empty last part and "/etc" on its empty first one.
    for (std::size_t i = 0; i <= identifier.size(); ++i) {
        if (i == identifier.size() || identifier[i] == '/') {
            const std::string_view part = identifier.substr(partStart, i - partStart);
            // Refusing a leading '.' also covers "." and "..", so no part of an identifier can
            // step upward when it is joined to the zone folder.
            if (part.empty() || part.front() == '.' || part.front() == '-') return false;
            partStart = i + 1;
            continue;
        }
        const char c = identifier[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '+';
        if (!allowed) return false;
    }
    return true;
}

std::optional<TimeZone> TimeZone::Named(std::string_view identifier, std::string* error) {
    std::string why;
    if (!IsZoneIdentifier(identifier)) {
        // The text quoted in the message is cut to 64 characters, since a refused identifier can
        // have any length and content.
        why = "not a zone identifier: \"" + std::string(identifier.substr(0, 64)) + "\"";
    } else if (auto rules =
                   LoadZoneFile(CurrentZoneFolder() + "/" + std::string(identifier), why)) {
        return TimeZone(std::string(identifier), std::move(rules));
    }
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
}

void TimeZone::SetZoneFolder(std::string folder) {
    std::lock_guard lock(gMutex);
    // The cached machine zone can stay: for a zone found by identifier the folder is part of the
    // path in its fingerprint, so System notices the change.
    gZoneFolder = std::move(folder);
}

std::string TimeZone::ZoneFolder() { return CurrentZoneFolder(); }

TimeZone TimeZone::FromEnvironment(const char* tz, const std::string& localTimeFile) {
    const MachineSource source = SourceOf(tz, localTimeFile, CurrentZoneFolder());
    return TimeZone(source.name, RulesOf(source));
}

TimeZone TimeZone::System() {
    {
        std::lock_guard lock(gMutex);
        if (gSystem) return *gSystem;
    }
    // getenv is read once; the zone is read again only when what it comes
    // from has changed, as the C library does.
    const MachineSource source = SourceOf(std::getenv("TZ"), "/etc/localtime", CurrentZoneFolder());
    // Taken before the file is read. If the file changes in between, the new rules are stored
    // under the old key, and the next call sees a difference and reads again.
    std::string key = Fingerprint(source);
    {
        std::lock_guard lock(gMutex);
        if (gMachine && gMachine->source == key) return gMachine->zone;
    }
    TimeZone zone(source.name, RulesOf(source));
    // The lock was released during the read, so two threads may both have read the zone; the later
    // one to arrive here leaves its result in the cache.
    std::lock_guard lock(gMutex);
    gMachine = MachineZone{std::move(key), zone};
    return zone;
}

void TimeZone::SetSystem(const std::optional<TimeZone>& zone) {
    std::lock_guard lock(gMutex);
    gSystem = zone;
    // Without this, going back to the machine's zone could return the cached one, as its
    // fingerprint may still match.
    gMachine.reset();
}

int TimeZone::SecondsFromGmt(Date at) const {
    return rules_ ? rules_->At(at).utOffsetSeconds : offset_;
}

bool TimeZone::IsDaylightSavingTime(Date at) const {
    return rules_ && rules_->At(at).isDaylightSaving;
}

std::string TimeZone::Abbreviation(Date at) const {
    return rules_ ? std::string(rules_->At(at).abbreviation) : name_;
}

bool TimeZone::operator==(const TimeZone& other) const {
    if (name_ != other.name_ || offset_ != other.offset_) return false;
    // Covers two fixed zones, where both pointers are null, and copies that share one set of
    // rules. Zones read separately are compared by content below.
    if (rules_ == other.rules_) return true;
    return rules_ && other.rules_ && rules_->source == other.rules_->source;
}

DateComponents Decompose(Date date, const TimeZone& zone) {
    using namespace std::chrono;
    // Shifts the instant by the zone's offset and then splits it as if it were UTC. Flooring keeps
    // times before 1970 right: one millisecond before the epoch in UTC falls on day -1 with
    // 86399999 ms in the day, which is 1969-12-31 23:59:59.999.
    const auto ms = floor<milliseconds>(date) + seconds(zone.SecondsFromGmt(date));
    const auto day = floor<Days>(ms);
    const year_month_day ymd{sys_days(day)};
    const auto inDay = ms - day;
    DateComponents c;
    c.year = static_cast<int>(ymd.year());
    c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    c.hour = static_cast<int>(duration_cast<hours>(inDay).count());
    c.minute = static_cast<int>(duration_cast<minutes>(inDay).count() % 60);
    c.second = static_cast<int>(duration_cast<seconds>(inDay).count() % 60);
    c.millisecond = static_cast<int>(inDay.count() % 1000);
    // c_encoding counts from Sunday as 0. 1970-01-01, a Thursday, is 4 there and 5 here, the
    // default in DateComponents.
    c.weekday = static_cast<int>(weekday{sys_days(day)}.c_encoding()) + 1;
    return c;
}

std::optional<Date> Compose(const DateComponents& c, const TimeZone& zone) {
    using namespace std::chrono;
    const year_month_day ymd{year(c.year), month(static_cast<unsigned>(c.month)),
                             day(static_cast<unsigned>(c.day))};
    // A second of 60 is let through and rolls over: 23:59:60 becomes 00:00:00 of the next day. The
    // weekday is not looked at.
    if (!ymd.ok() || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 ||
        c.second > 60 || c.millisecond < 0 || c.millisecond > 999) {
        return std::nullopt;
    }
    const auto wall = sys_days(ymd) + hours(c.hour) + minutes(c.minute) + seconds(c.second) +
                      milliseconds(c.millisecond);
    const Date guess = time_point_cast<system_clock::duration>(wall);
    // The offset at the guessed instant, then at the corrected one.
    Date date = guess - seconds(zone.SecondsFromGmt(guess));
    // Both passes subtract from the guess, not from each other's result. Take a zone going from +1
    // to +2 at 01:00 UTC and a wall time of 01:30 that day: the guess, 01:30 UTC, has +2 and gives
    // 23:30 the day before; the offset there is +1, so the answer is 00:30 UTC. The skipped 02:30
    // comes out as 01:30 UTC, which reads 03:30 on the wall.
    date = guess - seconds(zone.SecondsFromGmt(date));
    return date;
}

}  // namespace host
