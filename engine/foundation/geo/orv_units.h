#pragma once
// The user-facing units of the engine. The numeric values are stored in
// settings and passed across the programming interface, so they are fixed.

#include <cstdint>

namespace Orvane {

enum class DistanceUnit : int32_t { Kilometers = 1, NauticalMiles = 2, StatuteMiles = 3 };

enum class SpeedUnit : int32_t { Knots = 1, MilesPerHour = 2, KilometersPerHour = 3 };

enum class DepthUnit : int32_t { Meters = 1, Feet = 2, Fathoms = 3 };

enum class TemperatureUnit : int32_t { Fahrenheit = 1, Celsius = 2 };

enum class ConsumptionUnit : int32_t { LitersPerHour = 0, GallonsPerHour = 1 };

}  // namespace Orvane
