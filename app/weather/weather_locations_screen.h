#pragma once

#include <functional>
#include <memory>

#include "engine/api/map/orvi_mercator.h"
#include "host/controller/host_view_controller.h"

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

}  // namespace brisel
