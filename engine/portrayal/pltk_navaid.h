#pragma once
// Navigation aids: the parts of one aid (structure, topmark, fog signal,
// lights ...) arrive as consecutive features of the navaid layer and are
// collected into a navaid group and a light group until the last part, so a
// light knows whether it stands on a buoy or beacon and a topmark sits on its
// structure; the completed aid's light sectors are drawn from the groups.
// OrvPltkRir picks the bitmap of each part and of each light from rule
// lists of the two presentations.

#include <array>
#include <cstdint>

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/foundation/settings/orv_settings_types.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_types.h"

struct MapContext2_tag;

namespace Orvane {

class Orv2DEngine;

inline constexpr int kNavaidSlots = 15;  // list values kept per attribute
inline constexpr int kNavaidGroupParts = 30;
inline constexpr int64_t kNavaidEmpty = 255;

// The attributes of one non-light part of an aid.
struct NavaidData {
    std::array<int64_t, kNavaidSlots> colours;
    int64_t marsys;    // MARSYS
    int64_t shape;     // BOYSHP, BCNSHP or TOPSHP
    int64_t category;  // CATCAM, or CATRAS for radar stations
    int32_t colourCount;
};

struct NavaidGroupData {
    std::array<int32_t, kNavaidGroupParts> classes;
    std::array<NavaidData, kNavaidGroupParts> parts;
    int32_t last;  // -1 when empty
    // The pivot y of the aid's structure, which its topmark sits on (0: none).
    int32_t structurePivotY;
};

struct LightData {
    std::array<int64_t, kNavaidSlots> colours;     // COLOUR
    std::array<int64_t, kNavaidSlots> characters;  // CATLIT
    std::array<int64_t, kNavaidSlots> visibility;  // LITVIS
    float nominalRange;                            // VALNMR, nautical miles
};

struct LightSector {
    float first;   // SECTR1, -1 when absent
    float second;  // SECTR2, -1 when absent
    uint8_t hasSector;
};

struct LightGroupData {
    std::array<LightData, kNavaidGroupParts> lights;
    std::array<LightSector, kNavaidGroupParts> sectors;
    int32_t last;  // -1 when empty
};

void ClearNavaidGroupData(NavaidGroupData* group);
// Leaves the nominal ranges as they are: only recorded lights are read.
void ClearLightGroupData(LightGroupData* group);

// The clockwise extent of a sector from `first` to `second` (degrees).
float ArcSize(float first, float second);
// Strictly inside the sector from start to end (wrapping through 0 when
// start > end).
bool IsAngleInsideArc(double angle, double start, double end);
// The pixels a topmark image is lowered by to sit on its structure.
int TopmarkCorrectionAmount(int image, int scaleLevel, bool largeIcons);
// One straight line from centre + offset along the angle, `length` long.
void DrawOrientedBeam(Orv2DEngine* engine, const Gr2D_Point& centre, uint32_t colour,
                      uint32_t length, uint32_t offset, const double* angle, bool patterned,
                      int pattern);

struct PL_NAVAID_ABBRSTR_INFO {
    int32_t x;
    int32_t y;
    UNI::String text;
};

// The text of the first entry within 8 pixels of the point in x and y.
uint32_t SearchNavaidAbbrvString(const Gr2D_Point& point, bool* found, UNI::String& text,
                                 const PL_NAVAID_ABBRSTR_INFO* entries, int count);
void InitializeNavaidAbbrvInfoArray(int first, int last, int* values);

// The bitmaps of navaid parts and lights.
class OrvPltkRir {
public:
    // {set, image, 1, 1}; image 255 draws nothing and leaves the pivot alone.
    static PltkBitmapInfo ProcessNavaidBitmaps(MapContext2_tag* ctx, int classCode,
                                               const NavaidData* navaid, Gr2D_Point* pivot,
                                               PresentationType presentation, PL_TOGGLE easyView);
    static PltkBitmapInfo ProcessLightBitmaps(MapContext2_tag* ctx, int hostClass,
                                              const LightData* light, Gr2D_Point* pivot,
                                              PresentationType presentation, PL_TOGGLE easyView,
                                              bool small);
    // Bitmaps at a given scale level, for callers without a map context.
    static PltkBitmapInfo NavaidBitmap(int scaleLevel, int classCode, const NavaidData& navaid,
                                       Gr2D_Point* pivot, PresentationType presentation,
                                       PL_TOGGLE easyView);
    static PltkBitmapInfo LightBitmap(int scaleLevel, int hostClass, const LightData& light,
                                      Gr2D_Point* pivot, PresentationType presentation,
                                      PL_TOGGLE easyView, bool small);
    // The number of rows in the rule list of a class (the last one included).
    static int RuleCount(int classCode, PresentationType presentation);
};

}  // namespace Orvane
