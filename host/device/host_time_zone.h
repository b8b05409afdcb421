#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Time zones, as far as the callers need them: fixed offsets from GMT (UTC,
// "GMT", "GMT+02:00", the engine's zone names) and the machine's own zone,
// which the C library resolves (TZ, /etc/localtime) with its daylight-saving
// rules. Other named zones are not offered. Tests can replace the system
// zone with a fixed one.

namespace host {

using Date = std::chrono::system_clock::time_point;

class TimeZone {
public:
    static TimeZone Utc();                            // named "UTC"
    static TimeZone FromSecondsFromGmt(int seconds);  // named "GMT", "GMT+0530", ...
    // "UTC", "GMT", "GMT+2", "GMT+02:00", "GMT-0530", "UTC+01:00" (hours up
    // to 18); nothing for any other text.
    static std::optional<TimeZone> FromName(std::string_view name);
    // The machine's zone, unless a test set another.
    static TimeZone System();
    static void SetSystem(const std::optional<TimeZone>& zone);

    int SecondsFromGmt(Date at) const;
    const std::string& Name() const { return name_; }
    bool IsFixed() const { return !local_; }
    bool operator==(const TimeZone&) const = default;

private:
    TimeZone(std::string name, int offset, bool local)
        : name_(std::move(name)), offset_(offset), local_(local) {}
    std::string name_;
    int offset_ = 0;
    bool local_ = false;  // the C library's local zone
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
