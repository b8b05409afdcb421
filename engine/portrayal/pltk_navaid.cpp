/*
 * Turns the parts of a grouped navaid record into icons and draws the sectors of its lights.
 * ProcessNavaids takes one part per call and sends it to the light or the structure path, each of
 * which appends to group data that the caller keeps between calls. Later parts depend on earlier
 * ones: a light looks for a buoy or beacon already recorded, and a topmark takes its height from
 * the structure before it. The last part of a record draws the sectors or reports the light range,
 * and then clears the group for the next record.
 */
#include "engine/portrayal/pltk_navaid.h"

#include <algorithm>
#include <cmath>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_point.h"

namespace Orvane {

namespace {

constexpr int kClassLIGHTS = 71;
constexpr int kClassFOGSIG = 56;
constexpr int kClassLITFLT = 72;
constexpr int kClassLITVES = 73;
constexpr int kClassTOPMAR = 143;
constexpr int kClassDAYMAR = 40;
constexpr int kClassRADSTA = 112;
constexpr int kHostBuoy = 16;  // a light on a buoy or beacon

constexpr int kAttrBCNSHP = 1;
constexpr int kAttrBOYSHP = 2;
constexpr int kAttrCATCAM = 11;
constexpr int kAttrCATLIT = 35;
constexpr int kAttrCATRAS = 51;
constexpr int kAttrCOLOUR = 72;
constexpr int kAttrLITVIS = 102;
constexpr int kAttrMARSYS = 103;
constexpr int kAttrSECTR1 = 122;
constexpr int kAttrSECTR2 = 123;
constexpr int kAttrTOPSHP = 135;
constexpr int kAttrVALNMR = 142;

constexpr double kSectorPi = 3.141592654;

// Class 10 lies between the two ranges and counts as neither beacon nor buoy.
bool IsBeacon(int cls) { return cls >= 5 && cls <= 9; }
bool IsBuoy(int cls) { return cls >= 11 && cls <= 16; }

// One attribute with the outcome of its read. Absent values become kNavaidEmpty rather than 0, so
// that 0 remains distinct from no value.
struct NavaidAttr {
    uint32_t status = CH2_ATTRIBUTE_ABSENT;
    AttributeInfo_tag info{};
    bool present() const { return status == kPltkOk; }
    // A single value as its first byte, a list's first value; 255 when absent.
    int64_t Single() const {
        if (!present()) return kNavaidEmpty;
        if (info.kind == kAttrKindList) return info.value.count > 0 ? info.data[0] : kNavaidEmpty;
        return static_cast<int64_t>(info.value.uinteger & 0xFFu);
    }
    // The first 15 list values into slots (the rest stay as they are); the
    // number of values in the list.
    int List(std::array<int64_t, kNavaidSlots>& slots) const {
        if (!present()) return 0;
        if (info.kind != kAttrKindList) {
            slots[0] = static_cast<int64_t>(info.value.uinteger & 0xFFu);
            return 1;
        }
        // The count is bounded by the data bytes and not by the slots, so the result can be larger
        // than the number of slots filled; a reader of the slots must apply its own bound.
        const int count =
            static_cast<int>(std::min<uint32_t>(info.value.count, kAttrDataBytes - 1));
        for (int i = 0; i < count && i < kNavaidSlots; ++i)
            slots[static_cast<std::size_t>(i)] = info.data[i];
        return count;
    }
};

// A null context or feature gives the absent status. Callers test status with PltkIsError, because
// a missing attribute is normal and must not end the group.
NavaidAttr ReadNavaidAttr(MapContext2_tag* ctx, const featurecontext2_tag* feature, int code) {
    NavaidAttr a;
    if (ctx == nullptr || feature == nullptr) return a;
    a.status = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &a.info, code);
    return a;
}

int ScaleLevelOf(MapContext2_tag* ctx) { return ctx != nullptr ? PltkChart().scale_level(ctx) : 0; }

}  // namespace

// A last of -1 means empty, so the first part lands at index 0 after the increment. Class 255
// matches neither the beacon nor the buoy range, and a structurePivotY of 0 means that no
// structure has set it yet.
void ClearNavaidGroupData(NavaidGroupData* group) {
    if (group == nullptr) return;
    group->classes.fill(255);
    for (NavaidData& p : group->parts) {
        p.colours.fill(kNavaidEmpty);
        p.marsys = p.shape = p.category = kNavaidEmpty;
        p.colourCount = 0;
    }
    group->last = -1;
    group->structurePivotY = 0;
}

void ClearLightGroupData(LightGroupData* group) {
    if (group == nullptr) return;
    for (LightData& l : group->lights) {
        l.colours.fill(kNavaidEmpty);
        l.characters.fill(kNavaidEmpty);
        l.visibility.fill(kNavaidEmpty);
    }
    // A limit of -1 stands for not given, and DrawLightSectors tests for exactly that value. The
    // nominal range is not reset here, as ProcessLight overwrites the whole entry when it adds a
    // light.
    for (LightSector& s : group->sectors) s = {-1.0f, -1.0f, 0};
    group->last = -1;
}

// Measures from first up to second across 0 when needed: 350 to 10 gives 370 - 350 = 20. Equal
// limits give 0, not a full circle.
float ArcSize(float first, float second) {
    return (second < first ? second + 360.0f : second) - first;
}

// A start above the end means the arc crosses 0: for 350 to 10, both 355 and 5 are inside. The
// limits themselves are outside, so arcs that merely touch do not overlap.
bool IsAngleInsideArc(double angle, double start, double end) {
    if (start > end) return angle < end || angle > start;
    return angle > start && angle < end;
}

// The parameter v is the scale level. Without large icons and from level 4 on, the image must come
// from the small range, otherwise from the normal one; any other image gets 0 and is not moved.
// Image 172 has index 172 - 163 = 9 and group 3, so it gives 12 with large icons up to level 4,
// and 7 above that.
int TopmarkCorrectionAmount(int image, int v, bool large) {
    // Amounts of the normal images (163 to 178) and of the small ones (140 to
    // 155): the two ranges hold the same shapes in the same order.
    static constexpr int kGroup[16] = {0, 0, 1, 1, 1, 1, 0, 1, 2, 3, 2, 2, 2, 0, 0, 0};
    static constexpr int kSmall[4] = {6, 11, 9, 7};
    static constexpr int kLarge[4] = {10, 20, 16, 12};
    if (!large && v >= 4) {
        if (image < 140 || image > 155) return 0;
        return kSmall[kGroup[image - 140]];
    }
    if (image < 163 || image > 178) return 0;
    const int g = kGroup[image - 163];
    return large && v <= 4 ? kLarge[g] : kSmall[g];
}

// The angle is in radians, and a null angle draws nothing. The beam starts at offset from the
// centre and runs for length: offset 5 and length 140 at angle 0 go from x + 5 to x + 145. The pen
// stays selected afterwards, so a caller that needs the brush must set it again.
void DrawOrientedBeam(Orv2DEngine* engine, const Gr2D_Point& centre, uint32_t colour,
                      uint32_t length, uint32_t offset, const double* angle, bool patterned,
                      int pattern) {
    if (engine == nullptr || angle == nullptr) return;
    const double c = std::cos(*angle), s = std::sin(*angle);
    const int x0 = centre.x + static_cast<int>(offset * c);
    const int y0 = centre.y + static_cast<int>(offset * s);
    const int xy[4] = {x0, y0, x0 + static_cast<int>(length * c),
                       y0 + static_cast<int>(length * s)};
    engine->SetStrokingTool(Gr2D_Tool::Pen);
    engine->SetColor(colour);
    if (patterned) {
        engine->SetPattern(0, pattern);
        engine->SetPatternStatus(true);
    }
    engine->DrawLineBuffer(xy, 2);
    if (patterned) engine->SetPatternStatus(false);
}

// The first entry within 8 units on both axes wins, even if a later one is nearer. Without a match
// text keeps its old content, and since the status is kPltkOk either way, found is what tells the
// cases apart.
uint32_t SearchNavaidAbbrvString(const Gr2D_Point& point, bool* found, UNI::String& text,
                                 const PL_NAVAID_ABBRSTR_INFO* entries, int count) {
    if (found != nullptr) *found = false;
    for (int i = 0; entries != nullptr && i < count; ++i) {
        const PL_NAVAID_ABBRSTR_INFO& e = entries[i];
        // Widened to 64 bits so that the difference of two far apart coordinates cannot overflow.
        if (std::abs(static_cast<int64_t>(e.x) - point.x) <= 8 &&
            std::abs(static_cast<int64_t>(e.y) - point.y) <= 8) {
            if (found != nullptr) *found = true;
            text = e.text;
            break;
        }
    }
    return kPltkOk;
}

// Both ends are included: first 2 and last 4 clear three values.
void InitializeNavaidAbbrvInfoArray(int first, int last, int* values) {
    if (values == nullptr || last < first) return;
    std::fill(values + first, values + last + 1, 0);
}

// ---- the point renderer's navaid step

void OrvPltkPointRenderer::ProcessTopmarkCorrectionPoint(MapContext2_tag* ctx, Gr2D_Point& pivot,
                                                         int image) const {
    pivot.y -= TopmarkCorrectionAmount(image, ScaleLevelOf(ctx), LargeIcons());
}

// Looks at the parts recorded so far, so a light that comes before its buoy counts as standing
// alone. The second presentation accepts any beacon or buoy, the first just classes 12 to 16,
// which leaves out buoy class 11 and all beacons.
int OrvPltkPointRenderer::LightHost(const NavaidGroupData& navaids) const {
    const PresentationType p = mOwner.Settings().presentation;
    for (int i = 0; i <= navaids.last && i < kNavaidGroupParts; ++i) {
        const int cls = navaids.classes[static_cast<std::size_t>(i)];
        if (!IsBeacon(cls) && !IsBuoy(cls)) continue;
        if (p == PresentationType::Second ||
            (p == PresentationType::First && cls >= 12 && cls <= 16))
            return kHostBuoy;
    }
    return kClassLIGHTS;
}

uint32_t OrvPltkPointRenderer::ProcessLight(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                            PointLayerData& data, const NavaidGroupData& navaids,
                                            LightGroupData& lights, bool small) {
    // Icon index 255 means no icon, and it stays that way if the group is full or a read fails
    // below.
    data.icon = {255, 255, 1, 1};
    // Stops at the last valid index, so lights beyond the capacity of the group are dropped
    // without an error.
    if (lights.last >= kNavaidGroupParts - 1) return kPltkOk;
    LightData light{};
    light.colours.fill(kNavaidEmpty);
    light.characters.fill(kNavaidEmpty);
    light.visibility.fill(kNavaidEmpty);
    LightSector sector{-1.0f, -1.0f, 0};
    for (const auto& [code, slots] :
         {std::pair{kAttrCOLOUR, &light.colours}, std::pair{kAttrCATLIT, &light.characters},
          std::pair{kAttrLITVIS, &light.visibility}}) {
        const NavaidAttr a = ReadNavaidAttr(ctx, feature, code);
        if (PltkIsError(a.status)) return a.status;
        // Slots without a value keep kNavaidEmpty from the fill above, also when the attribute is
        // missing.
        a.List(*slots);
    }
    const NavaidAttr range = ReadNavaidAttr(ctx, feature, kAttrVALNMR);
    if (PltkIsError(range.status)) return range.status;
    light.nominalRange = range.present() ? range.info.value.real : 0.0f;
    // With the toggle in any other state hasSector stays 0, so the light takes its ordinary bitmap
    // and no sector is drawn for it.
    if (mOwner.getLayerGroupItem(kLayerGroupLightSectors) == kToggleOn) {
        for (const auto& [code, limit] :
             {std::pair{kAttrSECTR1, &sector.first}, std::pair{kAttrSECTR2, &sector.second}}) {
            const NavaidAttr a = ReadNavaidAttr(ctx, feature, code);
            if (PltkIsError(a.status)) return a.status;
            // A limit that exists without a value still marks the light as sectored; its limit
            // stays -1, and DrawLightSectors then draws a full circle.
            if (a.present() || a.status == CH2_VALUE_MISSING2) sector.hasSector = 1;
            if (a.present()) *limit = a.info.value.real;
        }
    }
    // Added only after all reads have succeeded, so a failed read leaves no half-filled light in
    // the group. Both arrays share the index.
    const int n = ++lights.last;
    lights.lights[static_cast<std::size_t>(n)] = light;
    lights.sectors[static_cast<std::size_t>(n)] = sector;

    const int host = LightHost(navaids);
    const PltkConstDatabase& s = mOwner.Settings();
    const bool large = LargeIcons();
    // A sectored light gets a fixed symbol here, since its colour is shown by the arc that
    // DrawLightSectors draws once the record is complete.
    if (sector.hasSector != 0) {
        const int pointSet = large ? 79 : 52;
        if (s.presentation != PresentationType::Second) {
            Place(pointSet, 43, data);
        } else if (host == kHostBuoy) {
            Place(pointSet, 44, data);
        } else {
            const int v = ScaleLevelOf(ctx);
            if (large)
                Place(v <= 4 ? 80 : 54, 17, data);
            else
                Place(v > 3 ? 58 : 54, v > 3 ? 16 : 17, data);
        }
        return kPltkOk;
    }
    Gr2D_Point pivot = data.pivot;
    data.icon = OrvPltkRir::ProcessLightBitmaps(ctx, host, &light, &pivot, s.presentation,
                                                s.easyView, small);
    data.pivot = pivot;
    return kPltkOk;
}

uint32_t OrvPltkPointRenderer::ProcessNavaidPart(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                                 PointLayerData& data, NavaidGroupData& navaids,
                                                 bool walk) {
    data.icon = {255, 255, 1, 1};
    // Parts beyond the capacity of the group are dropped without an error and get no icon.
    if (navaids.last >= kNavaidGroupParts - 1) return kPltkOk;
    const int cls = feature->cls;
    NavaidData part{};
    part.colours.fill(kNavaidEmpty);
    const NavaidAttr colours = ReadNavaidAttr(ctx, feature, kAttrCOLOUR);
    if (PltkIsError(colours.status)) return colours.status;
    part.colourCount = colours.List(part.colours);
    // The class decides which attribute fills category and shape: a class without a case below
    // reads CATCAM and BOYSHP, and one that lacks them ends up with kNavaidEmpty.
    int categoryCode = kAttrCATCAM;
    int shapeCode = kAttrBOYSHP;
    if (cls == kClassRADSTA) {
        categoryCode = kAttrCATRAS;
    } else if (IsBeacon(cls)) {
        shapeCode = kAttrBCNSHP;
    } else if (cls == kClassDAYMAR || cls == kClassTOPMAR) {
        shapeCode = kAttrTOPSHP;
    }
    for (const auto& [code, value] :
         {std::pair{categoryCode, &part.category}, std::pair{shapeCode, &part.shape},
          std::pair{kAttrMARSYS, &part.marsys}}) {
        const NavaidAttr a = ReadNavaidAttr(ctx, feature, code);
        if (PltkIsError(a.status)) return a.status;
        *value = a.Single();
    }
    // Recorded after all reads have succeeded; a light that follows finds the class here through
    // LightHost.
    const int n = ++navaids.last;
    navaids.classes[static_cast<std::size_t>(n)] = cls;
    navaids.parts[static_cast<std::size_t>(n)] = part;

    const PltkConstDatabase& s = mOwner.Settings();
    Gr2D_Point pivot = data.pivot;
    data.icon =
        OrvPltkRir::ProcessNavaidBitmaps(ctx, cls, &part, &pivot, s.presentation, s.easyView);
    data.pivot = pivot;
    if (!walk) return kPltkOk;
    // The first suitable part of a group that goes on lends its y to a later topmark. The zero
    // test keeps a second structure from replacing it.
    if (GroupContinues(*feature)) {
        if (cls != kClassFOGSIG && cls != kClassLITFLT && cls != kClassLITVES &&
            cls != kClassTOPMAR && navaids.structurePivotY == 0)
            navaids.structurePivotY = data.pivot.y;
    }
    // The topmark takes the structure's y and is then shifted by the amount for its own image.
    // With small icons at level 5, image 142 has index 2 and group 1, so a structure at y 300 puts
    // it at 300 - 11 = 289.
    if (cls == kClassTOPMAR && navaids.structurePivotY != 0) {
        data.pivot.y = navaids.structurePivotY;
        ProcessTopmarkCorrectionPoint(ctx, data.pivot, data.icon.index);
    }
    return kPltkOk;
}

bool OrvPltkPointRenderer::GroupContinues(const featurecontext2_tag& feature) {
    // The library reads the next part of a grouped record unless this was
    // its last one.
    return feature.newRecord == 0;
}

// Needs one call per part in record order, with the same group data each time. Null group data is
// replaced by local data that lives for this call alone, so such a part sees nothing of its
// neighbours.
uint32_t OrvPltkPointRenderer::ProcessNavaids(Orv2DEngine* engine, MapContext2_tag* ctx,
                                              featurecontext2_tag* feature, PointLayerData& data,
                                              NavaidGroupData* navaids, LightGroupData* lights,
                                              bool small, bool walk, const Gr2D_Point& centre) {
    NavaidGroupData localNavaids;
    LightGroupData localLights;
    if (navaids == nullptr) {
        ClearNavaidGroupData(&localNavaids);
        navaids = &localNavaids;
    }
    if (lights == nullptr) {
        ClearLightGroupData(&localLights);
        lights = &localLights;
    }
    const uint32_t status = feature->cls == kClassLIGHTS
                                ? ProcessLight(ctx, feature, data, *navaids, *lights, small)
                                : ProcessNavaidPart(ctx, feature, data, *navaids, walk);
    if (PltkIsError(status)) return status;
    // The sectors have to wait for the last part because the radius of each depends on the others,
    // and they must be drawn before the group is cleared.
    if (!GroupContinues(*feature)) {
        if (walk) {
            navaids->structurePivotY = 0;
            DrawLightSectors(engine, centre, *lights);
        } else {
            // Without a walk the range of the light added last goes out through the feature's
            // value; parts before the end report 0.
            feature->value =
                lights->last >= 0
                    ? lights->lights[static_cast<std::size_t>(lights->last)].nominalRange
                    : 0.0f;
        }
        ClearNavaidGroupData(navaids);
        ClearLightGroupData(lights);
    } else if (!walk) {
        feature->value = 0.0f;
    }
    // The extended toggle removes the icon but comes after the sector drawing, so the arcs stay
    // visible.
    if (walk && mOwner.getLayerGroupItem(kLayerGroupNavaids) == kToggleExtended)
        data.icon.index = 255;
    return status;
}

// Moves a narrower sector outside a wider one that it overlaps. For sectors 10 to 50 and 30 to 200
// the extents are 40 and 170, so the first gets 90 and the second 60. The caller passes only
// sectors with two different limits.
int OrvPltkPointRenderer::SectorRadius(const LightGroupData& lights, int i) {
    const LightSector& me = lights.sectors[static_cast<std::size_t>(i)];
    const float extent = ArcSize(me.first, me.second);
    for (int j = 0; j <= lights.last && j < kNavaidGroupParts; ++j) {
        const LightSector& other = lights.sectors[static_cast<std::size_t>(j)];
        // Sectors without two different limits are drawn as small full circles, so they have no
        // part in the overlap test.
        if (j == i || other.hasSector == 0 || other.first == -1.0f || other.second == -1.0f ||
            other.first == other.second)
            continue;
        const bool overlap = IsAngleInsideArc(me.first, other.first, other.second) ||
                             IsAngleInsideArc(me.second, other.first, other.second) ||
                             IsAngleInsideArc(other.first, me.first, me.second) ||
                             IsAngleInsideArc(other.second, me.first, me.second);
        if (overlap && ArcSize(other.first, other.second) > extent) return 90;
    }
    return 60;
}

void OrvPltkPointRenderer::DrawLightSectors(Orv2DEngine* engine, const Gr2D_Point& centre,
                                            const LightGroupData& lights) {
    if (engine == nullptr) return;
    const PltkConstDatabase& s = mOwner.Settings();
    double rotation = 0.0;
    engine->GetRotationAngle(&rotation);
    for (int i = 0; i <= lights.last && i < kNavaidGroupParts; ++i) {
        const LightSector& sector = lights.sectors[static_cast<std::size_t>(i)];
        if (sector.hasSector == 0) continue;
        const LightData& light = lights.lights[static_cast<std::size_t>(i)];
        // In S-57 a sector limit is a bearing from seaward, so adding 180 gives the direction from
        // the light. Subtracting from 90 turns a clockwise angle from north into a
        // counterclockwise one from east: with no rotation, a limit of 0 gives 90 - 180 = -90
        // degrees, which is south.
        const double a1 = (rotation + (90.0 - (sector.first + 180.0))) * kSectorPi / 180.0;
        const double a2 = (rotation + (90.0 - (sector.second + 180.0))) * kSectorPi / 180.0;
        const int64_t visibility = light.visibility[0];
        engine->SetStrokingTool(Gr2D_Tool::Brush);
        if (visibility == 3 || visibility == 7 || visibility == 8) {
            // Faint or partially obscured lights: a thin dotted arc.
            engine->SetColor(PltkPaletteColour(s, 36));
            engine->SetLineThickness(1);
            engine->SetPattern(0, 2);
            engine->SetPatternStatus(true);
        } else {
            const int64_t c = light.colours[0];
            // Only the first colour counts; an absent one is 255 and falls to entry 25 with the
            // other unlisted codes.
            const int entry = c == 1 || c == 6 ? 6 : c == 3 ? 3 : c == 4 ? 24 : 25;
            engine->SetColor(PltkPaletteColour(s, entry));
            engine->SetLineThickness(2);
            engine->SetPatternStatus(false);
        }
        engine->SetAbsPosition(centre.x, centre.y);
        // Without two different limits there is no arc to span, so a full circle of radius 30 is
        // drawn as two halves that meet at pi, and no limit beams follow.
        if (sector.first == -1.0f || sector.second == -1.0f || sector.first == sector.second) {
            engine->DrawArc(centre.x, centre.y, 0.0, kSectorPi, 30);
            engine->SetAbsPosition(centre.x, centre.y);
            engine->DrawArc(centre.x, centre.y, kSectorPi, 6.283185308, 30);
            engine->SetPatternStatus(false);
            continue;
        }
        // The conversion reversed the direction, so the second limit is the smaller angle and
        // comes first: limits 10 and 50 become -100 and -140 degrees, and the arc runs from -140
        // to -100.
        engine->DrawArc(centre.x, centre.y, a2, a1, SectorRadius(lights, i));
        engine->SetPatternStatus(false);
        const uint32_t limitColour = PltkPaletteColour(s, 36);
        // The beams run from 5 to 145 units from the centre, past both arc radii. They select the
        // pen, which is why the brush is set again at the start of each round.
        DrawOrientedBeam(engine, centre, limitColour, 140, 5, &a2, true, 4);
        DrawOrientedBeam(engine, centre, limitColour, 140, 5, &a1, true, 4);
    }
    // Leaves the pen and thickness 1 behind, so that later drawing does not inherit the brush or
    // the thicker arcs.
    engine->SetStrokingTool(Gr2D_Tool::Pen);
    engine->SetLineThickness(1);
}

}  // namespace Orvane
