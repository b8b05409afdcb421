#include "engine/draw/orv_draw.h"

#include <mutex>

#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/geo_color_settings.h"

namespace Orvane {

namespace {

// The colour tables of each palette id, until the drawer loads them from the
// portrayal resources.
struct ColorTables {
    std::mutex mutex;
    std::map<int, OrvDraw::Palette> palettes;
    std::map<int, OrvDraw::FishingRangesColors> fishingColors;
};

ColorTables& Tables()
{
    static ColorTables tables;
    return tables;
}

// The global settings' lock comes first in the lock order: the display mode is
// read before the tables' own lock is taken.
int CurrentPaletteId()
{
    return GeoColorSettings::MapDisplayModeToID(OrvGlobalSettings::GetInstance().GetDisplayMode());
}

}  // namespace

std::pair<bool, OrvDraw::Palette> OrvDraw::GetPalette()
{
    const int id = CurrentPaletteId();
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    const auto it = tables.palettes.find(id);
    if (it == tables.palettes.end() || it->second.empty()) return {false, {}};
    return {true, it->second};
}

std::pair<bool, OrvDraw::FishingRangesColors> OrvDraw::GetFishingRangesColors()
{
    const int id = CurrentPaletteId();
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    const auto it = tables.fishingColors.find(id);
    if (it == tables.fishingColors.end() || it->second.empty()) return {false, {}};
    return {true, it->second};
}

void OrvDraw::SetPaletteForTest(DisplayMode mode, const Palette& palette)
{
    const int id = GeoColorSettings::MapDisplayModeToID(mode);
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.palettes[id] = palette;
}

void OrvDraw::SetFishingRangesColorsForTest(DisplayMode mode, const FishingRangesColors& colors)
{
    const int id = GeoColorSettings::MapDisplayModeToID(mode);
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.fishingColors[id] = colors;
}

void OrvDraw::ResetForTest()
{
    ColorTables& tables = Tables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.palettes.clear();
    tables.fishingColors.clear();
}

}  // namespace Orvane
