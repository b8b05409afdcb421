#pragma once
// The display and format choices held by the engine global settings, beside
// the units of engine/foundation/geo/orv_units.h. The values are stored in
// the settings key file and passed across the programming interface, so they
// are fixed. Setters store any value given; readers decide what an unknown
// value means.

#include <cstdint>

#include "engine/foundation/geo/orv_units.h"

namespace Orvane {

// Only the default is interpreted by the engine.
enum class FuelCapacityUnit : int32_t { Default = 1 };

// Any other value draws with the day palette.
enum class DisplayMode : int32_t { Day = 1, Night = 2, S57 = 3 };

// The chart portrayal gives the two presentations their meaning.
enum class PresentationType : int32_t { First = 1, Second = 2 };

enum class AisMode : int32_t { Off = 0, On = 1 };
enum class UgcMode : int32_t { Off = 0, On = 1 };
enum class HLCMode : int32_t { Off = 0, On = 1 };

// Hours written "%H:%M" or "%I:%M %p" (leading zero dropped).
enum class ClockFormat : int32_t { Hours24 = 1, Hours12 = 2 };

}  // namespace Orvane
