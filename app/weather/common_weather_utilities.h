#pragma once

#include <chrono>

#include "host/device/host_time_zone.h"

// What the weather screens share about the wind forecast: where its steps
// start. The forecast's steps are three hours apart from midnight GMT.
namespace brisel {

class CommonWeatherUtilities {
public:
    // The first step at or before `now`: the GMT hour rounded down to a
    // multiple of 3, minutes and seconds 0.
    static host::Date calculateWeatherStartDate(host::Date now = std::chrono::system_clock::now());
};

}  // namespace brisel
