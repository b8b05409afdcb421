#pragma once
// The portrayal's three built-in colour sets (day, night, day for charts of
// S-57 origin), chosen by the display mode. The tables are built once at
// load and only read afterwards, from any thread.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/mapdb/image/color.h"

namespace Orvane {

// One colour set: the 59-colour chart palette, the 16-colour symbol palette
// and the 12 object colours, by index.
struct GeoColorPalette {
    std::unordered_map<int, Velmarsh::Daz::Image::Color> chart;
    std::unordered_map<int, Velmarsh::Daz::Image::Color> symbol;
    std::unordered_map<int, Velmarsh::Daz::Image::Color> object;
};

class GeoColorSettings {
public:
    // Palette ids.
    static constexpr int kDayPalette = 0;
    static constexpr int kNightPalette = 1;
    static constexpr int kS57Palette = 2;

    // f0 to f3 of a set.
    using FixObjColors = std::array<Velmarsh::Daz::Image::Color, 4>;

    // Night mode picks the night palette, S-57 mode the S-57 palette, every
    // other value the day palette.
    static int MapDisplayModeToID(DisplayMode mode);

    // Each answers whether the id has a table and, when it has, points out
    // at it (out is left alone otherwise).
    static bool GetPalette(int id, const GeoColorPalette*& out);
    static bool GetFixObjColors(int id, FixObjColors& out);
    static bool GetFishingRangesColors(int id, std::vector<Velmarsh::Daz::Image::Color>& out);
    // The colour a pattern colour of the day palette takes in set id; the
    // colour itself when it cannot be translated.
    static uint32_t GetPatternColor(int id, uint32_t colour);
};

}  // namespace Orvane
