#pragma once
// The portrayal's colour sets. Only the choice of palette by display mode is
// here so far; the palettes come with the portrayal subsystem.

#include "engine/foundation/settings/orv_settings_types.h"

namespace Orvane {

class GeoColorSettings {
public:
    // Palette ids.
    static constexpr int kDayPalette = 0;
    static constexpr int kNightPalette = 1;
    static constexpr int kS57Palette = 2;

    // Night mode picks the night palette, S-57 mode the S-57 palette, every
    // other value the day palette.
    static int MapDisplayModeToID(DisplayMode mode);
};

}  // namespace Orvane
