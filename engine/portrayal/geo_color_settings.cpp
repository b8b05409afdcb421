/*
 * Keeps the colour sets as constant ARGB tables and answers lookups by palette id. The first
 * lookup copies the constants into one shared Tables object, which the later ones reuse. A caller
 * normally turns the display mode into an id with MapDisplayModeToID and passes that id to the
 * getters. GetPatternColor joins two lookups: a day colour gives a chart index, and that index
 * gives the colour in the requested set.
 */
#include "engine/portrayal/geo_color_settings.h"

#include <utility>

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Color;

// The three colour sets by palette id (0 day, 1 night, 2 day for charts of
// S-57 origin): chart palette, symbol palette, object colours. Entry 35 of
// every chart palette is the 2D engine's transparency key.
constexpr uint32_t kChart[3][59] = {
    {
        0xFF000000u, 0xFFFFFFFFu, 0xFFE70000u, 0xFFFF3300u, 0xFFFF0000u, 0xFF800000u, 0xFFFFFF00u,
        0xFFF9E975u, 0xFFE6E300u, 0xFFD2C363u, 0xFF0000FFu, 0xFF0076FFu, 0xFF24B5FEu, 0xFF00FFFFu,
        0xFF00C5FFu, 0xFF10ADEFu, 0xFF008080u, 0xFFA3FF73u, 0xFFE9FFBEu, 0xFFC8E194u, 0xFF267300u,
        0xFF29C79Au, 0xFF68B840u, 0xFF6BBD42u, 0xFF00FF00u, 0xFFFF00FFu, 0xFFFF00FFu, 0xFFB69D40u,
        0xFF808000u, 0xFFB29101u, 0xFFB2B2B2u, 0xFF848484u, 0xFFEAEAEAu, 0xFFD2D2D2u, 0xFFCECECEu,
        0xFFC0C0C0u, 0xFF969696u, 0xFF808080u, 0xFFE0E0E0u, 0xFFDCD494u, 0xFFFFFF6Fu, 0xFFC8C8C8u,
        0xFFA0A0A0u, 0xFFC0F0BCu, 0xFF28C397u, 0xFFD7A5B9u, 0xFF000000u, 0xFF000000u, 0xFF000000u,
        0xFF000000u, 0xFF000000u, 0xFFF4DC56u, 0xFF969696u, 0xFF969696u, 0xFF0000FFu, 0xFFFF3300u,
        0xFFFF0000u, 0xFFFFFFFFu, 0xFFFFFFFFu,
    },
    {
        0xFF7D8B8Fu, 0xFF000000u, 0xFFFF5757u, 0xFFFF5757u, 0xFFFF5757u, 0xFF800000u, 0xFFFFDB00u,
        0xFF593A00u, 0xFFA17100u, 0xFFA17100u, 0xFF0076FFu, 0xFF0076FFu, 0xFF005893u, 0xFFC0C0C0u,
        0xFF00C5FFu, 0xFF10ADEFu, 0xFF008080u, 0xFF193E00u, 0xFFE9FFBEu, 0xFF193E00u, 0xFF267300u,
        0xFF007F8Bu, 0xFF68B840u, 0xFF6BBD42u, 0xFF04C804u, 0xFFFF75FFu, 0xFFFF75FFu, 0xFFA17100u,
        0xFF808000u, 0xFFB29101u, 0xFFB2B2B2u, 0xFFB29101u, 0xFFEAEAEAu, 0xFFD2D2D2u, 0xFFCECECEu,
        0xFFC0C0C0u, 0xFF969696u, 0xFF808080u, 0xFF808078u, 0xFF635C45u, 0xFF7A7A35u, 0xFF666666u,
        0xFF404040u, 0xFF5A705Au, 0xFF007F8Bu, 0xFF57434Cu, 0xFFFF75FFu, 0xFFD4F1FFu, 0xFF404040u,
        0xFF0076FFu, 0xFFDAE4EDu, 0xFF543300u, 0xFF593A00u, 0xFF404040u, 0xFF005893u, 0xFFFF5757u,
        0xFFFF5757u, 0xFFDAE4EDu, 0xFFFFFFFFu,
    },
    {
        0xFF000000u, 0xFFFFFFFFu, 0xFFE70000u, 0xFFFF3300u, 0xFFFF0000u, 0xFF800000u, 0xFFFFFF00u,
        0xFFCCC57Bu, 0xFFE6E300u, 0xFFBEB556u, 0xFF0000FFu, 0xFF0076FFu, 0xFF81C3E2u, 0xFF00FFFFu,
        0xFF00C5FFu, 0xFF10ADEFu, 0xFF008080u, 0xFFA3FF73u, 0xFFE9FFBEu, 0xFFC8E194u, 0xFF267300u,
        0xFF29C79Au, 0xFF68B840u, 0xFF6BBD42u, 0xFF00FF00u, 0xFFFF96FFu, 0xFFFF00FFu, 0xFFB69D40u,
        0xFF808000u, 0xFFB29101u, 0xFFB2B2B2u, 0xFF848484u, 0xFFEAEAEAu, 0xFFD2D2D2u, 0xFFCECECEu,
        0xFFC0C0C0u, 0xFF969696u, 0xFF808080u, 0xFFE0E0E0u, 0xFFDCD494u, 0xFFFFFF6Fu, 0xFFC8C8C8u,
        0xFFA0A0A0u, 0xFFC0F0BCu, 0xFF28C397u, 0xFFD7A5B9u, 0xFF000000u, 0xFF000000u, 0xFF000000u,
        0xFF000000u, 0xFF000000u, 0xFFB19E56u, 0xFF969696u, 0xFF969696u, 0xFF0000FFu, 0xFFFF96FFu,
        0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu,
    },
};
// The day and S-57 rows are identical here; the night row differs from them only at entries 5 and
// 9 to 13.
constexpr uint32_t kSymbol[3][16] = {
    {
        0xFF000000u,
        0xFF800000u,
        0xFF008000u,
        0xFF808000u,
        0xFF000080u,
        0xFF800080u,
        0xFF008080u,
        0xFFC0C0C0u,
        0xFF808080u,
        0xFFFF0000u,
        0xFF00FF00u,
        0xFFFFFF00u,
        0xFF0000FFu,
        0xFFFF00FFu,
        0xFF00FFFFu,
        0xFFFFFFFFu,
    },
    {
        0xFF000000u,
        0xFF800000u,
        0xFF008000u,
        0xFF808000u,
        0xFF000080u,
        0xFFFF75FFu,
        0xFF008080u,
        0xFFC0C0C0u,
        0xFF808080u,
        0xFFFF5757u,
        0xFF04C804u,
        0xFFFFDB00u,
        0xFF0076FFu,
        0xFFFF75FFu,
        0xFF00FFFFu,
        0xFFFFFFFFu,
    },
    {
        0xFF000000u,
        0xFF800000u,
        0xFF008000u,
        0xFF808000u,
        0xFF000080u,
        0xFF800080u,
        0xFF008080u,
        0xFFC0C0C0u,
        0xFF808080u,
        0xFFFF0000u,
        0xFF00FF00u,
        0xFFFFFF00u,
        0xFF0000FFu,
        0xFFFF00FFu,
        0xFF00FFFFu,
        0xFFFFFFFFu,
    },
};
// In each set, entries 0 and 8 are equal, and entries 0 and 2 repeat chart entries 7 and 12.
// Nothing in the code links these copies, so a shade changed in one place has to be changed in the
// others to keep them equal.
constexpr uint32_t kObject[3][12] = {
    {
        0xFFF9E975u,
        0xFF99CC00u,
        0xFF24B5FEu,
        0xFFC6EAFEu,
        0xFFFFFFFFu,
        0xFF00AAFFu,
        0xFF404040u,
        0xFF000000u,
        0xFFF9E975u,
        0xFF00FF00u,
        0xFF000000u,
        0xFFFF00FFu,
    },
    {
        0xFF593A00u,
        0xFF245A00u,
        0xFF005893u,
        0xFF002E48u,
        0xFF000000u,
        0xFF000000u,
        0xFF20B5FFu,
        0xFFDAE4EDu,
        0xFF593A00u,
        0xFF00FF00u,
        0xFF7D8B8Fu,
        0xFF7D8B8Fu,
    },
    {
        0xFFCCC57Bu,
        0xFF8FBF93u,
        0xFF81C3E2u,
        0xFFC0E1D6u,
        0xFFD8F4E1u,
        0xFF00AAFFu,
        0xFF88988Bu,
        0xFF000000u,
        0xFFCCC57Bu,
        0xFF00FF00u,
        0xFF000000u,
        0xFFFF00FFu,
    },
};
// One row per palette id, f0 to f3 across. In each row f0 equals chart entry 51 of the same set
// and f1 equals chart entry 2.
constexpr uint32_t kFixObj[3][4] = {
    {0xFFF4DC56u, 0xFFE70000u, 0xFF000000u, 0xFFFFFFFFu},
    {0xFF543300u, 0xFFFF5757u, 0xFF7D8B8Fu, 0xFF7D8B8Fu},
    {0xFFB19E56u, 0xFFE70000u, 0xFF969696u, 0xFFFFFFFFu},
};

// The day and S-57 rows are the same; the night row has its own six colours. The order in a row is
// the order in which GetFishingRangesColors returns them.
constexpr uint32_t kFishing[3][6] = {
    {0xFFFF2D55u, 0xFFFF9C33u, 0xFF5CD6C2u, 0xFF5856D6u, 0xFFC22DFFu, 0xFFFE2491u},
    {0xFFC06C7Cu, 0xFFC29A70u, 0xFF81B1A9u, 0xFF7D7CB0u, 0xFFA86CC0u, 0xFFBD6591u},
    {0xFFFF2D55u, 0xFFFF9C33u, 0xFF5CD6C2u, 0xFF5856D6u, 0xFFC22DFFu, 0xFFFE2491u},
};

// The colours of the built-in 2-bit patterns (day palette values) and their
// chart-palette index, the same in every set.
constexpr std::pair<uint32_t, int> kPatternColours[] = {
    {0xFFFFFFFFu, 1},  {0xFF000000u, 0},  {0xFF10ADEFu, 15}, {0xFF0000FFu, 10}, {0xFFCECECEu, 34},
    {0xFFC0C0C0u, 35}, {0xFF808080u, 37}, {0xFF00FFFFu, 13}, {0xFFB29101u, 29}, {0xFF848484u, 31},
    {0xFF6BBD42u, 23}, {0xFFFF00FFu, 26}, {0xFFFF0000u, 4},  {0xFFE70000u, 2},
};

// The first, third and fourth maps are keyed by palette id and hold the same ids, 0 to 2.
// patternIndices is keyed by the full ARGB value of a day colour and holds one chart index per
// palette id.
struct Tables {
    std::unordered_map<int, GeoColorPalette> palettes;
    std::unordered_map<unsigned, std::vector<int>> patternIndices;
    std::unordered_map<int, GeoColorSettings::FixObjColors> fixObj;
    std::unordered_map<int, std::vector<Color>> fishing;

    Tables() {
        for (int id = 0; id < 3; ++id) {
            // Indexing with a new id creates the empty entry that the loops below fill; the same
            // is done for fixObj and fishing.
            GeoColorPalette& p = palettes[id];
            // The loop bounds repeat the array sizes declared above and have to change with them.
            // GetPatternColor also tests for exactly 59 chart entries and stops translating if the
            // count differs.
            for (int i = 0; i < 59; ++i) p.chart[i] = Color(kChart[id][i]);
            for (int i = 0; i < 16; ++i) p.symbol[i] = Color(kSymbol[id][i]);
            for (int i = 0; i < 12; ++i) p.object[i] = Color(kObject[id][i]);
            GeoColorSettings::FixObjColors& f = fixObj[id];
            for (int i = 0; i < 4; ++i) f[static_cast<std::size_t>(i)] = Color(kFixObj[id][i]);
            std::vector<Color>& fish = fishing[id];
            for (uint32_t c : kFishing[id]) fish.emplace_back(c);
        }
        // The index is stored three times, once for each palette id, so the lookup can be made per
        // set. Magenta 0xFFFF00FF stands at both 25 and 26 in the day palette, but entry 25 of the
        // S-57 set is 0xFFFF96FF; using 26 keeps it magenta there.
        for (const auto& [colour, index] : kPatternColours)
            patternIndices[colour] = {index, index, index};
    }
};

// Built on first use (thread-safe static initialisation) and only read after.
const Tables& TheTables() {
    // The object lives until the program ends, so pointers into it may be handed out.
    static const Tables tables;
    return tables;
}

}  // namespace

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

bool GeoColorSettings::GetPalette(int id, const GeoColorPalette*& out) {
    const auto& palettes = TheTables().palettes;
    const auto it = palettes.find(id);
    if (it == palettes.end()) return false;
    // Points into the shared tables: the caller does not own the palette and must not free it.
    out = &it->second;
    return true;
}

bool GeoColorSettings::GetFixObjColors(int id, FixObjColors& out) {
    const auto& fixObj = TheTables().fixObj;
    const auto it = fixObj.find(id);
    if (it == fixObj.end()) return false;
    // Unlike GetPalette, this copies, so the caller may change the array freely.
    out = it->second;
    return true;
}

bool GeoColorSettings::GetFishingRangesColors(int id, std::vector<Color>& out) {
    const auto& fishing = TheTables().fishing;
    const auto it = fishing.find(id);
    if (it == fishing.end()) return false;
    // Assignment replaces whatever the vector held; the colours are not appended to it.
    out = it->second;
    return true;
}

uint32_t GeoColorSettings::GetPatternColor(int id, uint32_t colour) {
    // Ids above 2 leave at once, and negative ids fail in GetPalette below; both return the colour
    // as it came.
    if (id > 2) return colour;
    const GeoColorPalette* palette = nullptr;
    if (!GetPalette(id, palette) || palette->chart.size() != 59) return colour;
    const auto& indices = TheTables().patternIndices;
    const auto it = indices.find(colour);
    // The key includes the alpha byte, so 0x80FFFFFF does not match opaque white and comes back
    // unchanged. The sign of id is tested before the cast, which would turn a negative id into a
    // huge index.
    if (it == indices.end() || id < 0 || static_cast<std::size_t>(id) >= it->second.size())
        return colour;
    // For the night set, 0xFF0000FF has index 10 and becomes 0xFF0076FF, and white 0xFFFFFFFF has
    // index 1 and becomes black 0xFF000000. For the day set, each listed colour maps to itself.
    const auto entry = palette->chart.find(it->second[static_cast<std::size_t>(id)]);
    return entry == palette->chart.end() ? colour : entry->second.argb;
}

}  // namespace Orvane
