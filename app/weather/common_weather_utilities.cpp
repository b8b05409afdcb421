#include "app/weather/common_weather_utilities.h"

#include <ratio>

namespace brisel {

host::Date CommonWeatherUtilities::calculateWeatherStartDate(host::Date now) {
    // The system clock counts from midnight GMT and a day is eight steps, so
    // rounding the time since then down to whole steps rounds the GMT hour.
    using ForecastSteps = std::chrono::duration<long long, std::ratio<3 * 3600>>;
    return std::chrono::floor<ForecastSteps>(now);
}

}  // namespace brisel
