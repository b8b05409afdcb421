#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Time zones, as far as the callers need them: fixed offsets from GMT (UTC,
// "GMT", "GMT+02:00", the engine's zone names), the named zones of the
// system's zone database ("Europe/Rome"), read from its compiled zone files
// (host_tzif.h), and the machine's own zone, found the way the C library
// finds it (TZ, else /etc/localtime) and read with the same reader. Tests can
// replace the system zone with another and point the zone folder elsewhere.

namespace host {

using Date = std::chrono::system_clock::time_point;

struct ZoneRules;

class TimeZone {
public:
    static TimeZone Utc();                            // named "UTC"
    static TimeZone FromSecondsFromGmt(int seconds);  // named "GMT", "GMT+0530", ...
    // "UTC", "GMT", "GMT+2", "GMT+02:00", "GMT-0530", "UTC+01:00" (hours up
    // to 18) as fixed offsets; any other text as a zone-database identifier
    // (Named); nothing when neither fits.
    static std::optional<TimeZone> FromName(std::string_view name);
    // The zone of the database's identifier, read from its file under the
    // zone folder. The identifier is outside input: only the characters of
    // the database's names (letters, digits, '.', '_', '-', '+'), parts
    // between single '/', none empty, "." or "..", none starting with '-' or
    // '.', at most 255 characters. Nothing for anything else, for a missing
    // file or one the reader refuses; error (when given) then says why.
    static std::optional<TimeZone> Named(std::string_view identifier, std::string* error = nullptr);
    static bool IsZoneIdentifier(std::string_view identifier);
    // The folder of the compiled zone files: the one set here, else the
    // TZDIR environment variable when it is not empty, else
    // "/usr/share/zoneinfo". An empty folder sets it back.
    static void SetZoneFolder(std::string folder);
    static std::string ZoneFolder();

    // The machine's zone, unless a test set another. It is read again when
    // TZ, the zone folder or the zone file has changed since the last call.
    static TimeZone System();
    // Null goes back to the machine's zone, read afresh at the next call.
    static void SetSystem(const std::optional<TimeZone>& zone);
    // The zone the machine has for a TZ value (nullptr when TZ is unset) and
    // local-time file: with TZ unset, the file, named after its link into a
    // "zoneinfo" folder ("Local" when it is no such link); TZ empty, UTC;
    // else TZ without a leading ':' as an absolute file path, an identifier
    // under the zone folder or a POSIX TZ string ("CET-1CEST,M3.5.0,M10.5.0/3").
    // What cannot be read is UTC under the name the machine gave.
    static TimeZone FromEnvironment(const char* tz, const std::string& localTimeFile);

    int SecondsFromGmt(Date at) const;
    bool IsDaylightSavingTime(Date at) const;
    // The zone's abbreviation at the instant ("CEST"); a fixed zone's name.
    std::string Abbreviation(Date at) const;
    const std::string& Name() const { return name_; }
    bool IsFixed() const { return rules_ == nullptr; }
    // Same name and same offsets: a fixed offset, or rules read the same.
    bool operator==(const TimeZone& other) const;

private:
    TimeZone(std::string name, int offset) : name_(std::move(name)), offset_(offset) {}
    TimeZone(std::string name, std::shared_ptr<const ZoneRules> rules)
        : name_(std::move(name)), rules_(std::move(rules)) {}
    std::string name_;
    int offset_ = 0;                          // a fixed zone's
    std::shared_ptr<const ZoneRules> rules_;  // a named or machine zone's
};

// A civil date and time in some zone, Gregorian calendar.
struct DateComponents {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 5;  // 1 Sunday .. 7 Saturday (output only)
    bool operator==(const DateComponents&) const = default;
};

DateComponents Decompose(Date date, const TimeZone& zone);
// Nothing for fields out of range. A wall time that a daylight-saving change
// skips or repeats resolves to the zone's offset found by two passes.
std::optional<Date> Compose(const DateComponents& components, const TimeZone& zone);

}  // namespace host
