#include "app/weather/weather_locations_screen.h"

#include <mutex>

namespace brisel {
namespace {
std::mutex& WeatherScreenMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<std::shared_ptr<host::ViewController>(::OrviMercatorPoint)>& WeatherScreenMaker() {
    static std::function<std::shared_ptr<host::ViewController>(::OrviMercatorPoint)> maker;
    return maker;
}
}  // namespace

std::shared_ptr<host::ViewController> MakeWeatherLocationsScreen(::OrviMercatorPoint position) {
    std::function<std::shared_ptr<host::ViewController>(::OrviMercatorPoint)> maker;
    {
        std::lock_guard lock(WeatherScreenMutex());
        maker = WeatherScreenMaker();
    }
    if (maker) return maker(position);
    return std::make_shared<WeatherLocationsScreen>(position);
}

void SetWeatherLocationsScreenFactoryForTests(
    std::function<std::shared_ptr<host::ViewController>(::OrviMercatorPoint)> factory) {
    std::lock_guard lock(WeatherScreenMutex());
    WeatherScreenMaker() = std::move(factory);
}

}  // namespace brisel
