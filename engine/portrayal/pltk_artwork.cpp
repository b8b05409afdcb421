// The built-in image sets: layout tables, placeholder pixels, pivots, colour
// tables and icon file names.

#include "engine/portrayal/pltk_artwork.h"

#include <array>
#include <cstdlib>
#include <mutex>

#include "engine/portrayal/orv_pltk_util.h"

namespace Orvane {

namespace {

// ---- pixel storage: one static table per distinct data table (the tide and
// current tables serve several set ids). Sizes are count x bytes per image.
uint8_t gLights[23 * 396];
uint8_t gSmallLights[21 * 208];
uint8_t gNavaids[180 * 448];
uint8_t gPoint[48 * 240];
uint8_t gPointBig[10 * 528];
uint8_t gSmallWro[16 * 96];
uint8_t gSmNavaids[177 * 180];
uint8_t gTrackRoute[27 * 464];
uint8_t gWro[16 * 336];
uint8_t gPanoramic[16 * 276];
uint8_t gPsgii[46 * 240];
uint8_t gOnsPoint[85 * 120];
uint8_t gOnsTrail[28 * 240];
uint8_t gBp[10 * 252];
uint8_t gTides[16 * 1104];
uint8_t gCurrents[28 * 1372];
uint8_t gUgc[5 * 400];
uint8_t gHlc[17 * 544];
uint8_t gOeWro[15 * 864];
uint8_t gOeTrackRoute[27 * 1456];
uint8_t gOeLights[23 * 1180];
uint8_t gOeNavaids[180 * 1512];
uint8_t gOePoint[46 * 1056];
uint8_t gOePointBig[10 * 1984];
uint8_t gOePanoramic[16 * 1104];
uint8_t gOePsgii[46 * 680];
uint8_t gOeTides[16 * 1984];
uint8_t gOeCurrents[28 * 2556];
uint8_t gOeBp[10 * 660];
uint8_t gOeUgc[5 * 1008];
uint8_t gOeOns[85 * 480];
uint8_t gDetPsgii[1 * 1040];
uint8_t gSearch[23 * 680];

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

// ---- file names

#define TIDE_NAMES(d)                                                                         \
    {                                                                                         \
        "oe_tide_" d "_0_up.png", "oe_tide_" d "_1_up.png", "oe_tide_" d "_2_up.png",         \
            "oe_tide_" d "_3_up.png", "oe_tide_" d "_4_down.png", "oe_tide_" d "_3_down.png", \
            "oe_tide_" d "_2_down.png", "oe_tide_" d "_1_down.png",                           \
            "oe_tide_" d "_0_up_night.png", "oe_tide_" d "_1_up_night.png",                   \
            "oe_tide_" d "_2_up_night.png", "oe_tide_" d "_3_up_night.png",                   \
            "oe_tide_" d "_4_down_night.png", "oe_tide_" d "_3_down_night.png",               \
            "oe_tide_" d "_2_down_night.png", "oe_tide_" d "_1_down_night.png"                \
    }
#define CURRENT_NAME(d, s, k) "oe_current_" d "_" s k ".png"
#define CURRENT_NIGHT(d, s, k) "oe_current_" d "_" s k "_night.png"
#define CURRENT_NAMES(d, k)                                                               \
    {                                                                                     \
        CURRENT_NAME(d, "1", k), CURRENT_NAME(d, "1", k), CURRENT_NAME(d, "1", k),        \
            CURRENT_NAME(d, "2", k), CURRENT_NAME(d, "2", k), CURRENT_NAME(d, "3", k),    \
            CURRENT_NAME(d, "3", k), CURRENT_NAME(d, "3", k), CURRENT_NAME(d, "4", k),    \
            CURRENT_NAME(d, "4", k), CURRENT_NAME(d, "5", k), CURRENT_NAME(d, "5", k),    \
            CURRENT_NAME(d, "5", k), CURRENT_NAME(d, "sl", k), CURRENT_NIGHT(d, "1", k),  \
            CURRENT_NIGHT(d, "1", k), CURRENT_NIGHT(d, "1", k), CURRENT_NIGHT(d, "2", k), \
            CURRENT_NIGHT(d, "2", k), CURRENT_NIGHT(d, "3", k), CURRENT_NIGHT(d, "3", k), \
            CURRENT_NIGHT(d, "3", k), CURRENT_NIGHT(d, "4", k), CURRENT_NIGHT(d, "4", k), \
            CURRENT_NIGHT(d, "5", k), CURRENT_NIGHT(d, "5", k), CURRENT_NIGHT(d, "5", k), \
            CURRENT_NIGHT(d, "sl", k)                                                     \
    }

const char* const kTideFar[16] = TIDE_NAMES("far");
const char* const kTideClose[16] = TIDE_NAMES("close");
const char* const kTideMid[16] = TIDE_NAMES("mid");
const char* const kCurrentRiseFar[28] = CURRENT_NAMES("far", "r");
const char* const kCurrentRiseMid[28] = CURRENT_NAMES("mid", "r");
const char* const kCurrentRiseClose[28] = CURRENT_NAMES("close", "r");
const char* const kCurrentFallFar[28] = CURRENT_NAMES("far", "b");
const char* const kCurrentFallMid[28] = CURRENT_NAMES("mid", "b");
const char* const kCurrentFallClose[28] = CURRENT_NAMES("close", "b");

#undef TIDE_NAMES
#undef CURRENT_NAME
#undef CURRENT_NIGHT
#undef CURRENT_NAMES

const char* const kUgc[5] = {"ugc_add.png", "ugc_edit.png", "ugc_delete.png", "", ""};
const char* const kHlcNames[17] = {"hlc_anchorage.png",
                                   "hlc_hazard.png",
                                   "hlc_know_airport.png",
                                   "hlc_know_boatrmp.png",
                                   "hlc_know_bridge.png",
                                   "hlc_know_dam.png",
                                   "hlc_know_ferry.png",
                                   "hlc_know_inlet.png",
                                   "hlc_know_lock.png",
                                   "hlc_know_marine_store.png",
                                   "hlc_know_shop.png",
                                   "hlc_know_tow.png",
                                   "hlc_marina.png",
                                   "hlc_stacked.png",
                                   "hlc_starred_anchorage.png",
                                   "hlc_starred_know_marine_store.png",
                                   "hlc_starred_marina.png"};
const char* const kBpNames[10] = {"",
                                  "marina01s.png",
                                  "tide01s.png",
                                  "current01s.png",
                                  "",
                                  "refu02s.png",
                                  "reso01s.png",
                                  "gard01s.png",
                                  "lake01s.png",
                                  "nightmarina01s.png"};
const char* const kOeBpNames[10] = {
    "", "", "tide01CO.png", "current01CO.png", "", "", "", "", "lake01CO.png", ""};
const char* const kSearchNames[23] = {
    "Search_Cat_Refuge.png",       "Search_Cat_SkiResort.png",   "Search_Cat_FirstAid.png",
    "Search_Cat_Hotel.png",        "Search_Cat_Restaurant.png",  "Search_Cat_SkiRental.png",
    "Search_Cat_SkiSchool.png",    "Search_Cat_SportShop.png",   "Search_Cat_SnowPark.png",
    "Search_Cat_TicketOffice.png", "Search_Cat_FuelStation.png", "Search_Cat_Lift.png",
    "Search_Cat_MountainPeak.png", "Search_Cat_SkiTrail.png",    "Search_Cat_MarinasMoorings.png",
    "Search_Cat_Tide.png",         "Search_Cat_Current.png",     "Search_Cat_Dealer.png",
    "Search_Cat_Repair.png",       "Search_Cat_Lake.png",        "Search_Cat_AirportServices.png",
    "Search_Cat_HarborMaster.png", "Search_Cat_Taxi.png"};
const char* const kTrailNames[28] = {
    "diam01.png",         "diam02.png",        "diam03.png",         "skired.png",
    "skigreen.png",       "skiblu.png",        "skiblack.png",       "skieasy.png",
    "skiintermed.png",    "snowshoes.png",     "snowmob.png",        "tree_red.png",
    "tree_green.png",     "tree_blue.png",     "tree_black.png",     "junction_red.png",
    "junction_green.png", "junction_blue.png", "junction_black.png", "hike_tourist.png",
    "hike_amateur.png",   "hike_expert.png",   "hike_highrt.png",    "hike_ferrata.png",
    "bike_green.png",     "bike_blue.png",     "bike_red.png",       "bike_black.png"};
const char* const kOnsServiceNames[36] = {
    "astro01s.png",     "baby02s.png",   "bus01s.png",     "cabin01s.png",   "carp01s.png",
    "cronotrail.png",   "defau01s.png",  "disco01s.png",   "drink01s.png",   "emergency.png",
    "hosp01s.png",      "hotel1s.png",   "info01s.png",    "lockers01s.png", "phone.png",
    "picnicsite.png",   "racetrack.png", "rail01.png",     "rent01s.png",    "rest01s.png",
    "scho01s.png",      "shop01s.png",   "skiboar01s.png", "skicros01s.png", "skiride01s.png",
    "sled01s.png",      "snow01s.png",   "snowtubing.png", "spa.png",        "terrainpark.png",
    "infotextnote.png", "tick02s.png",   "toilette.png",   "wi_fi.png",      "view.png",
    "gas001s.png"};
const char* const kNoNames[10] = {"", "", "", "", "", "", "", "", "", ""};

// The sparse lists, filled once (before any registration reads them).
struct SparseNames {
    std::array<const char*, 46> psgii{};
    std::array<const char*, 46> oePsgii{};
    std::array<const char*, 48> point{};
    std::array<const char*, 85> ons{};
    SparseNames() {
        for (auto* list : {&psgii, &oePsgii}) list->fill("");
        point.fill("");
        ons.fill("");
        const std::pair<int, const char*> kPsgii[] = {{0, "airp01.png"},   {1, "anch01o.png"},
                                                      {11, "gas001o.png"}, {23, "repa01o.png"},
                                                      {24, "rest01o.png"}, {25, "shop01o.png"}};
        const std::pair<int, const char*> kOePsgii[] = {
            {0, "largeairp01.png"}, {1, "oe_anch01o.png"},  {11, "oe_gas001o.png"},
            {23, "oe_repa01o.png"}, {24, "oe_rest01o.png"}, {25, "oe_shop01o.png"}};
        for (const auto& [i, n] : kPsgii) psgii[static_cast<std::size_t>(i)] = n;
        for (const auto& [i, n] : kOePsgii) oePsgii[static_cast<std::size_t>(i)] = n;
        point[45] = "mntpeak.png";
        const char* const kFirst[] = {"elip01s.png", "ski027s.png",  "ski043s.png",
                                      "ski046s.png", "ski047s.png",  "rail02s.png",
                                      "rail01s.png", "vaetvien.png", "gard01s.png"};
        for (std::size_t i = 0; i < 9; ++i) ons[i] = kFirst[i];
        const char* const kSports[] = {"atv002.png",  "bike02png",    "birdw01.png", "canoe01.png",
                                       "climb02.png", "dwnski01.png", "ferr01.png",  "hike03.png",
                                       "horse02.png", "motoc01.png",  "ohv002.png",  "run01.png",
                                       "skate01.png", "snowb01.png",  "snowm02.png", "sshoe02.png",
                                       "walk01.png",  "xcski01.png"};
        for (std::size_t i = 0; i < 18; ++i) ons[33 + i] = kSports[i];
        ons[84] = "trailhead.png";
    }
};

const SparseNames& Sparse() {
    static const SparseNames names;
    return names;
}

// ---- placeholder painting

// Fill colours of the shapes: symbol-palette indices that are neither black,
// the transparency key (7), its stand-in of the community set (8) nor the
// detailed pictogram's key (15).
constexpr uint8_t kFill[] = {9, 12, 2, 4, 5, 13, 10, 1, 3, 6, 11, 14};

uint8_t BackgroundIndex(int set) {
    if (set == 77) return 8;
    if (set == 98) return 15;
    return 7;
}

// Shape of image `index`: 0 disc, 1 square, 2 triangle, 3 diamond; filled
// with one colour and outlined in palette index 0.
uint8_t ShapePixel(int shape, int w, int h, int x, int y, uint8_t fill, uint8_t background) {
    const int cx2 = w - 1;  // centre doubled, so odd and even sizes stay exact
    const int cy2 = h - 1;
    const int dx2 = std::abs(2 * x - cx2);
    const int dy2 = std::abs(2 * y - cy2);
    const int r2 = (w < h ? w : h) - 2;  // diameter less a border
    if (r2 <= 0) return fill;
    int inside = 0;  // 0 outside, 1 edge, 2 inside
    switch (shape) {
        case 0: {
            const long d = static_cast<long>(dx2) * dx2 + static_cast<long>(dy2) * dy2;
            const long r = static_cast<long>(r2) * r2;
            const long in = static_cast<long>(r2 - 3 > 0 ? r2 - 3 : 0) * (r2 - 3 > 0 ? r2 - 3 : 0);
            inside = d <= in ? 2 : d <= r ? 1 : 0;
            break;
        }
        case 1: {
            const int m = dx2 > dy2 ? dx2 : dy2;
            inside = m <= r2 - 3 ? 2 : m <= r2 ? 1 : 0;
            break;
        }
        case 2: {
            // Apex at the top row, base at the bottom: |dx| grows with y.
            const int ty = y;
            const int half2 = (r2 * ty) / (h > 1 ? h - 1 : 1);
            inside = dx2 <= half2 - 3 ? 2 : dx2 <= half2 ? 1 : 0;
            break;
        }
        default: {
            const int m = dx2 + dy2;
            inside = m <= r2 - 4 ? 2 : m <= r2 ? 1 : 0;
            break;
        }
    }
    return inside == 2 ? fill : inside == 1 ? 0 : background;
}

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
            const uint8_t v = PltkArtwork::PixelAt(set, index, x, y);
            const int bit = x * set.bitsPerPixel;
            const int byte = bit / 8;
            if (byte >= set.bytesPerRow) break;
            int shift;
            if (set.id >= 50) {
                shift = 8 - set.bitsPerPixel - bit % 8;  // bitmaps: first pixel in the high bits
            } else {
                shift = bit % 8;  // patterns: first pixel in the low bits
            }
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

// The day symbol palette, and the two sets with tables of their own.
constexpr uint32_t kDaySymbols[16] = {0xFF000000u, 0xFF800000u, 0xFF008000u, 0xFF808000u,
                                      0xFF000080u, 0xFF800080u, 0xFF008080u, 0xFFC0C0C0u,
                                      0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u,
                                      0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu};
// Community markers: index 8 is each image's transparent colour.
constexpr uint32_t kHlcColours[16] = {0xFF000000u, 0xFF800000u, 0xFF008000u, 0xFF808000u,
                                      0xFF000080u, 0xFF800080u, 0xFF008080u, 0xFF808080u,
                                      0xFFC0C0C0u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u,
                                      0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFFFFu};
// The detailed fuel pictogram: index 15, opaque black, is transparent.
constexpr uint32_t kDetPsgiiColours[16] = {0xFFFFFFFFu, 0xFF800000u, 0xFF008000u, 0xFF808000u,
                                           0xFF000080u, 0xFF800080u, 0xFF008080u, 0xFFC0C0C0u,
                                           0xFF808080u, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u,
                                           0xFF0000FFu, 0xFFFF00FFu, 0xFF00FFFFu, 0xFF000000u};

// Large port-service pivots.
constexpr Gr2D_Point kOeBpPivots[10] = {{17, 17}, {17, 17}, {15, 18}, {15, 18}, {15, 18},
                                        {17, 17}, {16, 17}, {17, 17}, {17, 17}, {17, 17}};

}  // namespace

namespace PltkArtwork {

void PaintAll() {
    std::call_once(gPainted, [] {
        PaintSets(kBitmapSets, static_cast<int>(std::size(kBitmapSets)));
        PaintSets(kPatternSets, static_cast<int>(std::size(kPatternSets)));
    });
}

uint8_t PixelAt(const PltkImageSet& set, int index, int x, int y) {
    if (set.id < 50) return PatternValue(set, index, x, y);
    const uint8_t background = BackgroundIndex(set.id);
    return ShapePixel(index % 4, set.width, set.height, x, y,
                      kFill[static_cast<std::size_t>(index) % std::size(kFill)], background);
}

const uint32_t* BitmapColours(int set, int) {
    if (set == 77) return kHlcColours;
    if (set == 98) return kDetPsgiiColours;
    return kDaySymbols;
}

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
    const SparseNames& sparse = Sparse();
    static const PltkFileSet kFileSets[] = {
        {76, 5, kUgc},
        {77, 17, kHlcNames},
        {66, 16, kTideFar},
        {67, 16, kTideClose},
        {68, 16, kTideMid},
        {69, 28, kCurrentRiseFar},
        {70, 28, kCurrentRiseMid},
        {71, 28, kCurrentRiseClose},
        {72, 28, kCurrentFallFar},
        {73, 28, kCurrentFallMid},
        {74, 28, kCurrentFallClose},
        {84, 46, sparse.oePsgii.data()},
        {96, 85, sparse.ons.data()},
        {94, 10, kOeBpNames},
        {85, 16, kTideFar},
        {86, 16, kTideClose},
        {87, 16, kTideMid},
        {88, 28, kCurrentRiseFar},
        {89, 28, kCurrentRiseMid},
        {90, 28, kCurrentRiseClose},
        {91, 28, kCurrentFallFar},
        {92, 28, kCurrentFallMid},
        {93, 28, kCurrentFallClose},
        {52, 48, sparse.point.data()},
        {61, 10, kNoNames},
        {64, 36, kOnsServiceNames},
        {60, 46, sparse.psgii.data()},
        {62, 85, sparse.ons.data()},
        {65, 10, kBpNames},
        {63, 28, kTrailNames},
        {75, 23, kSearchNames},
    };
    count = static_cast<int>(std::size(kFileSets));
    return kFileSets;
}

const uint32_t* OrvPltkUtil::PatternPalette(int set, int pattern) {
    if (set < 1 || set > 8) return nullptr;
    const PltkImageSet& s = kPatternSets[set];
    if (pattern < 0 || pattern >= s.count) return nullptr;
    return Palettes().colours[set][pattern];
}

bool OrvPltkUtil::GetPivot(int set, int index, Gr2D_Point& pivot) {
    for (const PltkImageSet& s : kBitmapSets) {
        if (s.id != set) continue;
        if (index < 0 || index >= s.count) return false;
        if (set == 54) {
            pivot = {7, 26};  // every light stands on its foot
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
