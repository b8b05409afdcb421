#include "host/device/host_clock_format.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace host {

namespace {

// Regions whose short time style carries an AM/PM marker.
constexpr std::array<std::string_view, 16> kTwelveHourRegions = {
    "US", "CA", "AU", "NZ", "IN", "PH", "PK", "BD", "EG", "SA", "MY", "CO", "SV", "HN", "NI", "JO"};

}  // namespace

bool LocaleUses24HourClock(const Locale& locale) {
    std::string_view region = locale.regionCode;
    if (region.empty()) {
        if (locale.languageCode == "en")
            region = "US";
        else
            return true;
    }
    return std::find(kTwelveHourRegions.begin(), kTwelveHourRegions.end(), region) ==
           kTwelveHourRegions.end();
}

}  // namespace host
