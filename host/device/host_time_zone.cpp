#include "host/device/host_time_zone.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace host {
namespace {

std::mutex gMutex;
std::optional<TimeZone> gSystem;  // under gMutex

using Days = std::chrono::days;

std::string OffsetName(int seconds) {
    if (seconds == 0) return "GMT";
    const int magnitude = seconds < 0 ? -seconds : seconds;
    char text[32];
    std::snprintf(text, sizeof text, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                  (magnitude / 60) % 60);
    return text;
}

std::string LocalZoneName() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0')
        return tz[0] == ':' ? tz + 1 : tz;
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    const std::size_t at = target.find("zoneinfo/");
    if (!ec && at != std::string::npos) return target.substr(at + 9);
    return "Local";
}

bool ParseDigits(std::string_view s, int& out) {
    if (s.empty() || s.size() > 2) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

TimeZone TimeZone::Utc() { return TimeZone("UTC", 0, false); }

TimeZone TimeZone::FromSecondsFromGmt(int seconds) {
    return TimeZone(OffsetName(seconds), seconds, false);
}

std::optional<TimeZone> TimeZone::FromName(std::string_view name) {
    if (name == "UTC") return Utc();
    if (name.size() < 3 || (name.substr(0, 3) != "GMT" && name.substr(0, 3) != "UTC"))
        return std::nullopt;
    std::string_view rest = name.substr(3);
    if (rest.empty()) return FromSecondsFromGmt(0);
    if (rest[0] != '+' && rest[0] != '-') return std::nullopt;
    const int sign = rest[0] == '-' ? -1 : 1;
    rest.remove_prefix(1);
    int hours = 0;
    int minutes = 0;
    if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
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
    return FromSecondsFromGmt(sign * (hours * 3600 + minutes * 60));
}

TimeZone TimeZone::System() {
    {
        std::lock_guard lock(gMutex);
        if (gSystem) return *gSystem;
    }
    return TimeZone(LocalZoneName(), 0, true);
}

void TimeZone::SetSystem(const std::optional<TimeZone>& zone) {
    std::lock_guard lock(gMutex);
    gSystem = zone;
}

int TimeZone::SecondsFromGmt(Date at) const {
    if (!local_) return offset_;
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    if (::localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

DateComponents Decompose(Date date, const TimeZone& zone) {
    using namespace std::chrono;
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
    c.weekday = static_cast<int>(weekday{sys_days(day)}.c_encoding()) + 1;
    return c;
}

std::optional<Date> Compose(const DateComponents& c, const TimeZone& zone) {
    using namespace std::chrono;
    const year_month_day ymd{year(c.year), month(static_cast<unsigned>(c.month)),
                             day(static_cast<unsigned>(c.day))};
    if (!ymd.ok() || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 ||
        c.second > 60 || c.millisecond < 0 || c.millisecond > 999) {
        return std::nullopt;
    }
    const auto wall = sys_days(ymd) + hours(c.hour) + minutes(c.minute) + seconds(c.second) +
                      milliseconds(c.millisecond);
    const Date guess = time_point_cast<system_clock::duration>(wall);
    // The offset at the guessed instant, then at the corrected one.
    Date date = guess - seconds(zone.SecondsFromGmt(guess));
    date = guess - seconds(zone.SecondsFromGmt(date));
    return date;
}

}  // namespace host
