/*
 * Turns the style rules' colour numbers into colours from the settings, and chart chunks into view
 * pixels. The colour lookups check their index before touching a table and fall back to the
 * transparency key.
 */
#include "engine/portrayal/pltk_geometry.h"

namespace Orvane {

namespace {

// Where the renderer keeps object colour n among its mode colours (-1: not
// kept; object colour 5 only stands in for the background).
constexpr int kObjectSlot[kObjectColorCount] = {0, 3, 4, 5, 6, -1, 9, 8, 7, 10, 13, 14};
constexpr int kFixedSlot[4] = {2, 12, 1, 11};

}  // namespace

uint32_t PltkPaletteColour(const PltkConstDatabase& settings, int entry) {
    if (entry < 0 || entry >= kChartPaletteCount) return kPltkTransparentKey;
    return settings.palette[static_cast<std::size_t>(entry)].argb;
}

uint32_t PltkObjectColour(const PltkConstDatabase& settings, int n) {
    // The slot test covers object colour 5, whose -1 would otherwise become a huge index after the
    // cast. Object colour 2 reads mode colour 4.
    if (n < 0 || n >= kObjectColorCount || kObjectSlot[n] < 0) return kPltkTransparentKey;
    return settings.modeColors[static_cast<std::size_t>(kObjectSlot[n])].argb;
}

uint32_t PltkFixedObjectColour(const PltkConstDatabase& settings, int n) {
    if (n < 0 || n >= 4) return kPltkTransparentKey;
    return settings.modeColors[static_cast<std::size_t>(kFixedSlot[n])].argb;
}

int PltkChunkToView(const MapToView_tag& transform, int32_t* xy, int numbers) {
    int count = 0;
    for (int i = 0; i + 1 < numbers; i += 2) {
        CH2_Point p{xy[i], xy[i + 1]};
        ch2_MapToViewTransform(&transform, &p);
        // Only neighbours are compared, after rounding to pixels: A, A, B keeps two points, while
        // A, B, A keeps three. Writing in place works because count never runs ahead of the point
        // being read.
        if (count > 0 && xy[2 * count - 2] == p.x && xy[2 * count - 1] == p.y) continue;
        xy[2 * count] = p.x;
        xy[2 * count + 1] = p.y;
        ++count;
    }
    return count;
}

int PltkSoundingUnitCode(DepthUnit unit) {
    if (unit == DepthUnit::Fathoms) return 4;
    if (unit == DepthUnit::Feet) return 3;
    return 2;
}

}  // namespace Orvane
