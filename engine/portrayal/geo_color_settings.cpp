#include "engine/portrayal/geo_color_settings.h"

namespace Orvane {

int GeoColorSettings::MapDisplayModeToID(DisplayMode mode) {
    switch (mode) {
        case DisplayMode::Night:
            return kNightPalette;
        case DisplayMode::S57:
            return kS57Palette;
        default:
            return kDayPalette;
    }
}

}  // namespace Orvane
