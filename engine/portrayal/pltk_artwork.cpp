// The built-in image sets: layout tables, pivots, colour tables and icon
// file names. The bitmap pixels are generated at build time (see
// pltk_artwork_tables.h); the fill patterns are painted here once.

#include "engine/portrayal/pltk_artwork.h"

#include <array>
#include <mutex>

#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_artwork_names.h"
#include "engine/portrayal/pltk_artwork_tables.h"

namespace Orvane {

namespace {

using namespace PltkArtwork::Pixels;
namespace Names = PltkArtwork::Names;

// ---- pattern storage, painted once before the first installation
uint8_t gPattern8[15 * 8];
uint8_t gPattern16[5 * 64];
uint8_t gPattern16x2[5 * 256];
uint8_t gPattern60[3 * 960];
uint8_t gPattern60x2[3 * 3600];
uint8_t gPattern105[7 * 2940];
uint8_t gPattern105x2[7 * 11340];
uint8_t gPattern105c[4 * 5880];
uint8_t gPattern105x2c[5 * 22680];

// {id, count, width, height, bits per pixel, bytes per row, bytes per image, data}
const PltkImageSet kBitmapSets[] = {
    {54, 23, 21, 33, 4, 12, 396, gLights},        {58, 21, 16, 26, 4, 8, 208, gSmallLights},
    {50, 180, 32, 28, 4, 16, 448, gNavaids},      {52, 48, 19, 20, 4, 12, 240, gPoint},
    {61, 10, 29, 33, 4, 16, 528, gPointBig},      {53, 16, 14, 12, 4, 8, 96, gSmallWro},
    {57, 177, 24, 15, 4, 12, 180, gSmNavaids},    {56, 27, 30, 29, 4, 16, 464, gTrackRoute},
    {55, 16, 28, 21, 4, 16, 336, gWro},           {59, 16, 23, 23, 4, 12, 276, gPanoramic},
    {60, 46, 20, 20, 4, 12, 240, gPsgii},         {62, 85, 15, 15, 4, 8, 120, gOnsPoint},
    {63, 28, 27, 15, 4, 16, 240, gOnsTrail},      {65, 10, 21, 21, 4, 12, 252, gBp},
    {66, 16, 46, 46, 4, 24, 1104, gTides},        {67, 16, 46, 46, 4, 24, 1104, gTides},
    {68, 16, 46, 46, 4, 24, 1104, gTides},        {69, 28, 49, 49, 4, 28, 1372, gCurrents},
    {70, 28, 49, 49, 4, 28, 1372, gCurrents},     {71, 28, 49, 49, 4, 28, 1372, gCurrents},
    {72, 28, 49, 49, 4, 28, 1372, gCurrents},     {73, 28, 49, 49, 4, 28, 1372, gCurrents},
    {74, 28, 49, 49, 4, 28, 1372, gCurrents},     {76, 5, 25, 25, 4, 16, 400, gUgc},
    {77, 17, 32, 34, 4, 16, 544, gHlc},           {81, 15, 44, 36, 4, 24, 864, gOeWro},
    {82, 27, 52, 52, 4, 28, 1456, gOeTrackRoute}, {80, 23, 36, 59, 4, 20, 1180, gOeLights},
    {78, 180, 54, 54, 4, 28, 1512, gOeNavaids},   {79, 46, 46, 44, 4, 24, 1056, gOePoint},
    {97, 10, 58, 62, 4, 32, 1984, gOePointBig},   {83, 16, 46, 46, 4, 24, 1104, gOePanoramic},
    {84, 46, 34, 34, 4, 20, 680, gOePsgii},       {85, 16, 62, 62, 4, 32, 1984, gOeTides},
    {86, 16, 62, 62, 4, 32, 1984, gOeTides},      {87, 16, 62, 62, 4, 32, 1984, gOeTides},
    {88, 28, 71, 71, 4, 36, 2556, gOeCurrents},   {89, 28, 71, 71, 4, 36, 2556, gOeCurrents},
    {90, 28, 71, 71, 4, 36, 2556, gOeCurrents},   {91, 28, 71, 71, 4, 36, 2556, gOeCurrents},
    {92, 28, 71, 71, 4, 36, 2556, gOeCurrents},   {93, 28, 71, 71, 4, 36, 2556, gOeCurrents},
    {94, 10, 33, 33, 4, 20, 660, gOeBp},          {95, 5, 42, 42, 4, 24, 1008, gOeUgc},
    {96, 85, 30, 30, 4, 16, 480, gOeOns},         {98, 1, 33, 52, 4, 20, 1040, gDetPsgii},
    {75, 23, 34, 34, 4, 20, 680, gSearch},
};

const PltkImageSet kPatternSets[] = {
    {0, 15, 8, 8, 1, 1, 8, gPattern8},
    {1, 5, 16, 16, 2, 4, 64, gPattern16},
    {2, 5, 32, 32, 2, 8, 256, gPattern16x2},
    {3, 3, 60, 60, 2, 16, 960, gPattern60},
    {4, 3, 120, 120, 2, 30, 3600, gPattern60x2},
    {5, 7, 105, 105, 2, 28, 2940, gPattern105},
    {6, 7, 210, 210, 2, 54, 11340, gPattern105x2},
    {7, 4, 105, 105, 4, 56, 5880, gPattern105c},
    {8, 5, 210, 210, 4, 108, 22680, gPattern105x2c},
};

// ---- patterns

// Pattern pixels: 1 is the ground (the colour a fill selects as current is
// not painted, so a ground of that colour lets the area show through), 2
// the lines, 3 the dots; 1-bit patterns set only their lines and dots.
uint8_t PatternValue(const PltkImageSet& set, int index, int x, int y) {
    const int period = set.width >= 32 ? set.width / 8 : 4;
    bool line = false;
    bool dot = false;
    switch (index % 5) {
        case 0:  // diagonal hatch
        case 3:  // the same, the over-zoom marking
            line = (x + y) % period == 0;
            break;
        case 1:  // the other diagonal
            line = (x - y + set.width * 4) % period == 0;
            break;
        case 2:  // dots
            dot = x % period == period / 2 && y % period == period / 2;
            break;
        default:  // grid
            line = x % period == 0 || y % period == 0;
            break;
    }
    switch (set.bitsPerPixel) {
        case 1:
            return line || dot ? 1 : 0;
        case 2:
            return line ? 2 : dot ? 3 : 1;
        default:
            return static_cast<uint8_t>(line ? 2 + index % 13 : dot ? 15 : 1);
    }
}

void Pack(const PltkImageSet& set, int index, uint8_t* image) {
    for (int y = 0; y < set.height; ++y) {
        uint8_t* row = image + static_cast<std::ptrdiff_t>(y) * set.bytesPerRow;
        for (int x = 0; x < set.width; ++x) {
            const uint8_t v = PatternValue(set, index, x, y);
            const int bit = x * set.bitsPerPixel;
            const int byte = bit / 8;
            if (byte >= set.bytesPerRow) break;
            const int shift = bit % 8;  // patterns: first pixel in the low bits
            row[byte] = static_cast<uint8_t>(row[byte] | (v << shift));
        }
    }
}

void PaintSets(const PltkImageSet* sets, int count) {
    const uint8_t* painted[64] = {};
    int paintedCount = 0;
    for (int s = 0; s < count; ++s) {
        const PltkImageSet& set = sets[s];
        bool done = false;
        for (int i = 0; i < paintedCount; ++i) done = done || painted[i] == set.data;
        if (done || set.data == nullptr) continue;
        uint8_t* data = const_cast<uint8_t*>(set.data);
        for (int i = 0; i < set.count; ++i)
            Pack(set, i, data + static_cast<std::ptrdiff_t>(i) * set.bytesPerImage);
        if (paintedCount < 64) painted[paintedCount++] = set.data;
    }
}

std::once_flag gPainted;

// The pattern colour tables: 4 colours a 2-bit pattern, 16 a 4-bit one:
// the transparency key, the white ground, the line colour, black dots.
constexpr uint32_t kLineColours[] = {0xFF10ADEFu, 0xFF0000FFu, 0xFF6BBD42u, 0xFF808080u,
                                     0xFF848484u, 0xFFB29101u, 0xFFFF00FFu};
constexpr uint32_t kPatternKeys[] = {0xFFFFFFFFu, 0xFF000000u, 0xFF10ADEFu, 0xFF0000FFu,
                                     0xFFCECECEu, 0xFF808080u, 0xFF00FFFFu, 0xFFB29101u,
                                     0xFF848484u, 0xFF6BBD42u, 0xFFFF00FFu, 0xFFFF0000u,
                                     0xFFE70000u, 0xFF000000u, 0xFFFFFFFFu};

struct PatternPalettes {
    // [set 1..8][pattern][colour]
    uint32_t colours[9][7][16] = {};
    PatternPalettes() {
        for (int set = 1; set <= 8; ++set) {
            for (int p = 0; p < 7; ++p) {
                uint32_t* c = colours[set][p];
                c[0] = 0xFFC0C0C0u;
                c[1] = 0xFFFFFFFFu;
                if (set <= 6) {
                    c[2] = kLineColours[p % 7];
                    c[3] = 0xFF000000u;
                } else {
                    for (int i = 2; i < 16; ++i) c[i] = kPatternKeys[(i + p) % 15];
                }
            }
        }
    }
};

const PatternPalettes& Palettes() {
    static const PatternPalettes palettes;
    return palettes;
}

// Large port-service pivots.
constexpr Gr2D_Point kOeBpPivots[10] = {{17, 17}, {17, 17}, {15, 18}, {15, 18}, {15, 18},
                                        {17, 17}, {16, 17}, {17, 17}, {17, 17}, {17, 17}};

}  // namespace

namespace PltkArtwork {

void PaintAll() {
    std::call_once(gPainted,
                   [] { PaintSets(kPatternSets, static_cast<int>(std::size(kPatternSets))); });
}

uint8_t PixelAt(const PltkImageSet& set, int index, int x, int y) {
    if (set.id < 50) return PatternValue(set, index, x, y);
    if (set.data == nullptr || index < 0 || index >= set.count || x < 0 || y < 0 ||
        x >= set.width || y >= set.height)
        return TransparentIndex(set.id);
    // 4-bit bitmaps: the bottom row first (the raster stacks rows upwards
    // from the pen), the first pixel of a byte in its high bits.
    const uint8_t byte =
        set.data[static_cast<std::ptrdiff_t>(index) * set.bytesPerImage +
                 static_cast<std::ptrdiff_t>(set.height - 1 - y) * set.bytesPerRow + x / 2];
    return static_cast<uint8_t>(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
}

const uint32_t* BitmapColours(int set, int) { return TableColours(set); }

}  // namespace PltkArtwork

// ---- the tables as OrvPltkUtil hands them out

const PltkImageSet* OrvPltkUtil::BitmapSets(int& count) {
    count = static_cast<int>(std::size(kBitmapSets));
    return kBitmapSets;
}

const PltkImageSet* OrvPltkUtil::PatternSets(int& count) {
    count = static_cast<int>(std::size(kPatternSets));
    return kPatternSets;
}

const PltkFileSet* OrvPltkUtil::FileSets(int& count) {
    static const auto kFileSets = [] {
        std::array<PltkFileSet, std::size(Names::kFileSets)> sets{};
        for (std::size_t i = 0; i < sets.size(); ++i)
            sets[i] = {Names::kFileSets[i].id, Names::kFileSets[i].count,
                       Names::kFileSets[i].names};
        return sets;
    }();
    count = static_cast<int>(kFileSets.size());
    return kFileSets.data();
}

const uint32_t* OrvPltkUtil::PatternPalette(int set, int pattern) {
    if (set < 1 || set > 8) return nullptr;
    const PltkImageSet& s = kPatternSets[set];
    if (pattern < 0 || pattern >= s.count) return nullptr;
    return Palettes().colours[set][pattern];
}

// A pivot's y counts from an image's bottom row, as the raster stacks a
// bitmap's rows upwards from its pen; the artwork puts each feature's point
// on that pixel.
bool OrvPltkUtil::GetPivot(int set, int index, Gr2D_Point& pivot) {
    for (const PltkImageSet& s : kBitmapSets) {
        if (s.id != set) continue;
        if (index < 0 || index >= s.count) return false;
        if (set == 54) {
            pivot = {7, 26};  // every flare's point, near the top left: flares point south-east
        } else if (set == 65) {
            pivot = {10, 10};
        } else if (set == 94) {
            pivot = kOeBpPivots[index];
        } else {
            pivot = {s.width / 2, s.height / 2};
        }
        return true;
    }
    return false;
}

}  // namespace Orvane
