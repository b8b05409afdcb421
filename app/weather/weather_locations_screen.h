#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/api/map/orvi_mercator.h"
#include "host/controller/host_view_controller.h"

class OrviItem;

// The weather locations page of a chart position ("WeatherLocationsScrollView"
// with its navigation toolbar hidden). Until the weather screens install
// theirs, the page is a plain screen of its own that knows the position.
namespace brisel {

class WeatherLocationsScreen : public host::ViewController {
public:
    explicit WeatherLocationsScreen(::OrviMercatorPoint position) : position_(position) {}
    ::OrviMercatorPoint geoPosition() const { return position_; }

private:
    ::OrviMercatorPoint position_;
};

std::shared_ptr<host::ViewController> MakeWeatherLocationsScreen(::OrviMercatorPoint position);
void SetWeatherLocationsScreenFactoryForTests(
    std::function<std::shared_ptr<host::ViewController>(::OrviMercatorPoint)> factory);

// The details page of a weather buoy ("MyInfoBuoyDetails") under the name of
// its place. Until the weather screens install theirs, a plain screen titled
// by that name.
class BuoyDetailsScreen : public host::ViewController {
public:
    BuoyDetailsScreen(std::shared_ptr<OrviItem> buoy, std::string locationName)
        : buoy_(std::move(buoy)), locationName_(std::move(locationName)) {}
    const std::shared_ptr<OrviItem>& buoyData() const { return buoy_; }
    const std::string& locationName() const { return locationName_; }

private:
    std::shared_ptr<OrviItem> buoy_;
    std::string locationName_;
};

std::shared_ptr<host::ViewController> MakeBuoyDetailsScreen(const std::shared_ptr<OrviItem>& buoy,
                                                            const std::string& locationName);
void SetBuoyDetailsScreenFactoryForTests(std::function<std::shared_ptr<host::ViewController>(
                                             const std::shared_ptr<OrviItem>&, const std::string&)>
                                             factory);

}  // namespace brisel
