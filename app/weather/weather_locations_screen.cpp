/*
 * Each of the two pages has a Make function that first asks its own slot for a maker and otherwise
 * builds the plain screen. The slots are separate function-local statics, so a maker installed for
 * one page leaves the other as it was.
 */
#include "app/weather/weather_locations_screen.h"

#include <mutex>

namespace brisel {
namespace {

// A maker a test may put in place of the plain screen; read under a lock so a
// test's swap never races a screen being made on another thread.
template <typename Maker>
class ScreenMakerSlot {
public:
    // Returns a copy, so the caller runs the maker after the lock is released, and the maker may
    // itself call set() without deadlocking.
    Maker get() {
        std::lock_guard lock(mutex_);
        return maker_;
    }
    void set(Maker maker) {
        std::lock_guard lock(mutex_);
        maker_ = std::move(maker);
    }

private:
    std::mutex mutex_;
    Maker maker_;
};

using WeatherMaker = std::function<std::shared_ptr<host::ViewController>(::OrviMercatorPoint)>;
using BuoyMaker = std::function<std::shared_ptr<host::ViewController>(
    const std::shared_ptr<OrviItem>&, const std::string&)>;

ScreenMakerSlot<WeatherMaker>& WeatherScreenMaker() {
    static ScreenMakerSlot<WeatherMaker> slot;
    return slot;
}
ScreenMakerSlot<BuoyMaker>& BuoyScreenMaker() {
    static ScreenMakerSlot<BuoyMaker> slot;
    return slot;
}

}  // namespace

std::shared_ptr<host::ViewController> MakeWeatherLocationsScreen(::OrviMercatorPoint position) {
    if (const auto maker = WeatherScreenMaker().get()) return maker(position);
    return std::make_shared<WeatherLocationsScreen>(position);
}

// An empty factory tests false in the Make function, which brings the plain screen back.
void SetWeatherLocationsScreenFactoryForTests(WeatherMaker factory) {
    WeatherScreenMaker().set(std::move(factory));
}

std::shared_ptr<host::ViewController> MakeBuoyDetailsScreen(const std::shared_ptr<OrviItem>& buoy,
                                                            const std::string& locationName) {
    if (const auto maker = BuoyScreenMaker().get()) return maker(buoy, locationName);
    auto screen = std::make_shared<BuoyDetailsScreen>(buoy, locationName);
    // Only the plain screen is titled here; an installed maker's screen is returned as made.
    screen->setTitle(locationName);
    return screen;
}

void SetBuoyDetailsScreenFactoryForTests(BuoyMaker factory) {
    BuoyScreenMaker().set(std::move(factory));
}

}  // namespace brisel
