#pragma once
// The chart drawer's colour tables, as the settings read them: the palette of
// the current display mode and that mode's fishing-range colours.
//
// Until the drawer loads its colour tables from the portrayal resources the
// tables are empty; the test hooks below fill them per display mode.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/mapdb/image/color.h"

namespace Orvane {

class OrvDraw {
public:
    // Palette entry number → colour.
    using Palette = std::map<uint32_t, Velmarsh::Daz::Image::Color>;
    // Red, green and blue in bits 16..23, 8..15 and 0..7.
    using FishingRangesColors = std::vector<uint32_t>;

    // The palette of the global display mode (night for mode 2, S-57 for
    // mode 3, day otherwise); found is false when that palette is not loaded.
    static std::pair<bool, Palette> GetPalette();
    // The fishing-range colours of the current display mode; found is false
    // when there are none.
    static std::pair<bool, FishingRangesColors> GetFishingRangesColors();

    // Test hooks, defined in the draw test-support library (tests/support),
    // which only test programs link. The palette and fishing colours of the
    // palette that `mode` selects (modes sharing a palette share them); an
    // empty table counts as not loaded.
    static void SetPaletteForTest(DisplayMode mode, const Palette& palette);
    static void SetFishingRangesColorsForTest(DisplayMode mode, const FishingRangesColors& colors);
    // Empties every table.
    static void ResetForTest();
};

}  // namespace Orvane
