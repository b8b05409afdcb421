#pragma once
// The weather services that the engine start and the parameter setters
// reach, with only the operations the facade calls. The weather subsystem
// builds them and registers their creation hooks with the facade.

#include <cstdint>
#include <mutex>
#include <optional>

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
// no icon. Several icon queues may ask one station at once, so the icon of
// the last date asked is kept under the record's lock; the drawing itself
// runs under it too, which keeps one station's drawing single-file.
class OrviStationDetail {
public:
    virtual ~OrviStationDetail() = default;
    // The icon of the station's state at the date (seconds since 1970), at
    // the screen scale; none when the station cannot be read. Any thread.
    host::ImageRef getStationIconForDate(double unixSeconds) {
        std::lock_guard lock(iconLock_);
        if (iconDate_ && *iconDate_ == unixSeconds) return icon_;
        icon_ = drawStationIconForDate(unixSeconds);
        iconDate_ = unixSeconds;
        return icon_;
    }
    // 0 a tide station, 1 a tidal-current station; the plain record is a
    // tide station.
    virtual std::int32_t stationType() const { return 0; }

protected:
    // The icon drawn afresh; called under the record's lock.
    virtual host::ImageRef drawStationIconForDate(double /*unixSeconds*/) { return nullptr; }

private:
    std::mutex iconLock_;
    std::optional<double> iconDate_;
    host::ImageRef icon_;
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
