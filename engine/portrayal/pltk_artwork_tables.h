#pragma once
// The layout of the built-in bitmap tables, one per distinct picture table
// (the tide and current tables serve several set ids). The pixels are drawn
// at build time by tools/pltk_artwork into a generated source of the
// engine; this list is the one both sides read, so their sizes agree.

#include <cstdint>

// X(table, first set id, images, width, height, bytes per row)
#define PLTK_ARTWORK_TABLES(X)           \
    X(gLights, 54, 23, 21, 33, 12)       \
    X(gSmallLights, 58, 21, 16, 26, 8)   \
    X(gNavaids, 50, 180, 32, 28, 16)     \
    X(gPoint, 52, 48, 19, 20, 12)        \
    X(gPointBig, 61, 10, 29, 33, 16)     \
    X(gSmallWro, 53, 16, 14, 12, 8)      \
    X(gSmNavaids, 57, 177, 24, 15, 12)   \
    X(gTrackRoute, 56, 27, 30, 29, 16)   \
    X(gWro, 55, 16, 28, 21, 16)          \
    X(gPanoramic, 59, 16, 23, 23, 12)    \
    X(gPsgii, 60, 46, 20, 20, 12)        \
    X(gOnsPoint, 62, 85, 15, 15, 8)      \
    X(gOnsTrail, 63, 28, 27, 15, 16)     \
    X(gBp, 65, 10, 21, 21, 12)           \
    X(gTides, 66, 16, 46, 46, 24)        \
    X(gCurrents, 69, 28, 49, 49, 28)     \
    X(gUgc, 76, 5, 25, 25, 16)           \
    X(gHlc, 77, 17, 32, 34, 16)          \
    X(gOeWro, 81, 15, 44, 36, 24)        \
    X(gOeTrackRoute, 82, 27, 52, 52, 28) \
    X(gOeLights, 80, 23, 36, 59, 20)     \
    X(gOeNavaids, 78, 180, 54, 54, 28)   \
    X(gOePoint, 79, 46, 46, 44, 24)      \
    X(gOePointBig, 97, 10, 58, 62, 32)   \
    X(gOePanoramic, 83, 16, 46, 46, 24)  \
    X(gOePsgii, 84, 46, 34, 34, 20)      \
    X(gOeTides, 85, 16, 62, 62, 32)      \
    X(gOeCurrents, 88, 28, 71, 71, 36)   \
    X(gOeBp, 94, 10, 33, 33, 20)         \
    X(gOeUgc, 95, 5, 42, 42, 24)         \
    X(gOeOns, 96, 85, 30, 30, 16)        \
    X(gDetPsgii, 98, 1, 33, 52, 20)      \
    X(gSearch, 75, 23, 34, 34, 20)

namespace Orvane::PltkArtwork::Pixels {

#define PLTK_ARTWORK_DECLARE(table, set, count, width, height, row) \
    extern const uint8_t table[(count) * (row) * (height)];
PLTK_ARTWORK_TABLES(PLTK_ARTWORK_DECLARE)
#undef PLTK_ARTWORK_DECLARE

}  // namespace Orvane::PltkArtwork::Pixels

namespace Orvane::PltkArtwork {

// The day symbol palette the 4-bit pictures are drawn in (the renderer
// swaps in the palette of the display mode); entry 7 is the transparency
// key. Pins recolour entries 6 and 8, current arrows entry 9, panoramic
// photos entry 10.
inline constexpr uint32_t kDaySymbols[16] = {0xFF000000u, 0xFF800000u, 0xFF008000u, 0xFF808000u,
                                             0xFF000080u, 0xFF800080u, 0xFF008080u, 0xFFC0C0C0u,
                                             0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u,
                                             0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu};
// Community markers: index 8 is each image's transparent colour.
inline constexpr uint32_t kHlcColours[16] = {0xFF000000u, 0xFF800000u, 0xFF008000u, 0xFF808000u,
                                             0xFF000080u, 0xFF800080u, 0xFF008080u, 0xFF808080u,
                                             0xFFC0C0C0u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u,
                                             0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu};
// The detailed fuel pictogram: index 15, opaque black, is transparent.
inline constexpr uint32_t kDetPsgiiColours[16] = {
    0xFFFFFFFFu, 0xFF800000u, 0xFF008000u, 0xFF808000u, 0xFF000080u, 0xFF800080u,
    0xFF008080u, 0xFFC0C0C0u, 0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u,
    0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFF000000u};

// The palette and the transparent index a set's pictures are drawn with.
constexpr const uint32_t* TableColours(int set) {
    if (set == 77) return kHlcColours;
    if (set == 98) return kDetPsgiiColours;
    return kDaySymbols;
}
constexpr uint8_t TransparentIndex(int set) {
    if (set == 77) return 8;
    if (set == 98) return 15;
    return 7;
}

}  // namespace Orvane::PltkArtwork
