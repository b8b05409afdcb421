#include "engine/draw/orv_draw.h"

#include <mutex>

#include "engine/draw/orv_draw_internal.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/geo_color_settings.h"

namespace Orvane {

using DrawInternal::ColorTables;
using DrawInternal::Tables;

ColorTables& DrawInternal::Tables() {
    static ColorTables tables;
    return tables;
}

namespace {

// The global settings' lock comes first in the lock order: the display mode is
// read before the tables' own lock is taken.
int CurrentPaletteId() {
    return GeoColorSettings::MapDisplayModeToID(OrvGlobalSettings::GetInstance().GetDisplayMode());
}

}  // namespace

std::pair<bool, OrvDraw::Palette> OrvDraw::GetPalette() {
    const int id = CurrentPaletteId();
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    const auto it = tables.palettes.find(id);
    if (it == tables.palettes.end() || it->second.empty()) return {false, {}};
    return {true, it->second};
}

std::pair<bool, OrvDraw::FishingRangesColors> OrvDraw::GetFishingRangesColors() {
    const int id = CurrentPaletteId();
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    const auto it = tables.fishingColors.find(id);
    if (it == tables.fishingColors.end() || it->second.empty()) return {false, {}};
    return {true, it->second};
}

}  // namespace Orvane
