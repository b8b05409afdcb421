#pragma once
// The weather services that the engine start and the parameter setters
// reach, with only the operations the facade calls. The weather subsystem
// builds them and registers their creation hooks with the facade.

#include "host/graphics/host_image.h"

class OrviWeatherManager {
public:
    virtual ~OrviWeatherManager() = default;
};
class OrviBuoyModule {
public:
    virtual ~OrviBuoyModule() = default;
};
struct OrviMercatorPoint;

// The details of one tide or current station, held by the station's map
// item under "TCStationDetails". The plain record reads no station: it has
// no icon.
class OrviStationDetail {
public:
    virtual ~OrviStationDetail() = default;
    // The icon of the station's state at the date (seconds since 1970), at
    // the screen scale; none when the station cannot be read.
    virtual host::ImageRef getStationIconForDate(double /*unixSeconds*/) { return nullptr; }
};

class OrviDepthCorrection {
public:
    virtual ~OrviDepthCorrection() = default;
    // While a correction runs the boat's position goes to the tide
    // correction; the plain service runs none and ignores it.
    virtual void setGPSPosition(const OrviMercatorPoint& /*position*/) {}
};
class OrviWeatherForecastManager {
public:
    virtual ~OrviWeatherForecastManager() = default;
    virtual void clearFavoriteLocations() = 0;
};
