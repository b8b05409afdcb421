/*
 * Chooses stroke styles for chart line features, strokes them on the 2D engine, and derives
 * similar styles for the icon of a described object. A style list starts as one entry from a table
 * indexed by layer code, and the class rules then adjust, replace or empty it. Chart features and
 * descriptions share one rule template and differ in the value reader handed to it. The drawing
 * walk reads the layer from its start for each pass and strokes one entry of each list, skipping
 * features with an empty one. For the road layer the walk depends on group toggles held by the
 * owner, which are changed and then restored.
 */
#include "engine/portrayal/pltk_line.h"

#include <algorithm>
#include <cmath>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/ipltk_process_delegate.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_feature_access.h"
#include "engine/portrayal/pltk_feature_context.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/pltk_profiler.h"
#include "engine/portrayal/pltk_sounding.h"

namespace Orvane {

namespace {

// The values are compared with feature->cls and with the first object code of a description. An
// unscoped enum lets the names stand as case labels in switches over a plain int.
enum LineClass : int {
    kBRIDGE = 17,
    kCBLOHD = 25,
    kCBLSUB = 26,
    kCOALNE = 29,
    kPONTON = 105,
    kSLCONS = 131,
    kCONVYR = 30,
    kDEPARE = 41,
    kDEPCNT = 42,
    kNAVLNE = 95,
    kOBSTRN = 96,
    kPIPOHD = 103,
    kRAILWY = 113,
    kRCRTCL = 115,
    kRECTRC = 119,
    kRIVERS = 122,
    kSTSLNE = 139,
    kTUNNEL = 151,
    kVEGATN = 155,
    kWATFAL = 156,
    kroaedg = 208,
    kPIPSOL = 104,
    kLNDELV = 75,
};
// These codes go to get_specific_attribute for chart features and to the description lookups for
// icons, so one number has to name the same attribute in both sources.
enum LineAttribute : int {
    kAttrSTATUS = 131,
    kAttrCATCBL = 13,
    kAttrDUNITS = 84,
    kAttrCATTRK = 65,
    kAttrVALDCO = 138,
    kAttrcatroa = 158,
    kAttrCATVEG = 67,
    kAttrVALSOU = 143,
    kAttrELEVAT = 85,
};

// The contour step of a land-elevation legend: a contour every 200 m.
constexpr int kLegendElevationStep = 200;

// Compared with First(), so a status list matches when this code is its first value; the same code
// later in the list has no effect.
constexpr int kLineStatusOutOfUse = 71;
// Bounds the chunk loop of one feature, so a reader that keeps reporting more data cannot hold the
// walk forever.
constexpr int kLineMaxChunks = 1 << 20;
// Bounds the passes over one layer. The rules here give at most two styles, so two passes are
// enough today.
constexpr int kMaxPasses = 16;

// Evaluated at compile time, so a row with an id outside 0 to 63 fails to compile instead of
// writing past the table.
constexpr std::array<PltkLineStyleRow, 64> MakeLineDrawData() {
    std::array<PltkLineStyleRow, 64> t{};
    // Ids without a row, such as 4, keep the not-drawn pattern, and the drawing walk leaves such a
    // layer before reading any feature.
    for (auto& r : t) r = {0, kLinePatternNotDrawn, 1, 0};
    struct Row {
        int id, entry, pattern, thickness;
    };
    // An id is the layer code divided by four: {6, 3, 4, 1} gives layer codes 24 to 27 palette
    // entry 3, pattern 4 and thickness 1.
    constexpr Row rows[] = {
        {2, 25, 0, 1},  {3, 24, 0, 1},  {5, 0, 0, 1},    {6, 3, 4, 1},    {7, 3, 0, 1},
        {8, 36, 0, 1},  {9, 36, 0, 1},  {10, 25, 0, 1},  {11, 25, 3, 1},  {12, 3, 4, 1},
        {14, 13, 0, 1}, {15, 0, 0, 1},  {16, 36, 0, 1},  {17, 25, 0, 1},  {18, 25, 0, 1},
        {20, 3, 0, 1},  {21, 0, 2, 1},  {22, 0, 0, 1},   {23, 0, 252, 3}, {24, 0, 0, 1},
        {25, 55, 4, 1}, {26, 36, 0, 1}, {27, 9, 254, 1}, {28, 32, 0, 1},  {29, 3, 0, 1},
        {30, 0, 0, 1},  {31, 0, 2, 1},  {32, 25, 0, 1},  {33, 36, 0, 1},  {34, 36, 0, 1},
        {36, 25, 0, 1}, {37, 25, 0, 1}, {38, 0, 0, 1},   {39, 0, 4, 1},   {40, 0, 0, 1},
        {41, 24, 0, 1}, {42, 3, 0, 1},  {43, 12, 0, 1},  {44, 0, 4, 1},   {50, 24, 0, 1},
    };
    for (const Row& r : rows)
        t[static_cast<std::size_t>(r.id)] = {r.entry, r.pattern, r.thickness, 0};
    return t;
}

constexpr std::array<PltkLineStyleRow, 64> kLineDrawData = MakeLineDrawData();

// One attribute together with the outcome of its read. Unless the read succeeded the accessors
// answer 0, so a rule can compare with a code without testing presence first.
struct LineAttr {
    uint32_t status = CH2_ATTRIBUTE_ABSENT;
    AttributeInfo_tag info{};
    bool present() const { return status == kPltkOk; }
    // Takes the low byte of the value, so a result lies in 0 to 255, and 0 may also mean that the
    // attribute is absent.
    int Enum() const { return present() ? static_cast<int>(info.value.uinteger & 0xFFu) : 0; }
    int First() const {
        if (!present()) return 0;
        // An empty list answers 0, as an absent attribute does; a value that is not a list is
        // treated as a list of one.
        if (info.kind == kAttrKindList) return info.value.count > 0 ? info.data[0] : 0;
        return Enum();
    }
    int Count() const {
        if (!present()) return 0;
        return info.kind == kAttrKindList ? static_cast<int>(info.value.count) : 1;
    }
};

// A null context or feature yields the absent status. A failed read stays in status while the
// accessors show it as no value, so a caller that must report errors has to test status itself, as
// ProcessDepthContour does.
LineAttr ReadLineAttr(MapContext2_tag* ctx, const featurecontext2_tag* feature, int code) {
    LineAttr a;
    if (ctx == nullptr || feature == nullptr) return a;
    a.status = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &a.info, code);
    return a;
}

}  // namespace

const std::array<PltkLineStyleRow, 64>& OrvPltkLineRenderer::LineDrawData() {
    return kLineDrawData;
}

// Leaves exactly one entry whatever styles held before, which is why the class rules may call
// styles.front() right after. The mask keeps the index in 0 to 63: the road layer, 121, uses row
// 30, which is palette entry 0, pattern 0 and thickness 1.
void OrvPltkLineRenderer::InitLineData(int layerCode, LineLayerData& styles) const {
    const PltkLineStyleRow& r = kLineDrawData[static_cast<std::size_t>((layerCode & 0xFF) / 4)];
    styles.assign(1,
                  {PltkPaletteColour(mOwner.Settings(), r.entry), r.pattern, r.thickness, r.mode});
}

bool OrvPltkLineRenderer::PrepareGLForDrawingLines(const LineData& style, Orv2DEngine* engine) {
    return OrvPltkUtil::PrepareGLForDrawing(engine, style.mode, style.thickness, style.colour, 0,
                                            style.pattern);
}

// Prepares the engine once ahead of the feature walk. The walk ignores the false returned for a
// null engine, because it tests the engine again before each stroke.
bool OrvPltkLineRenderer::PrepareGLForDrawingPointOnLineLayer(Orv2DEngine* engine) {
    if (engine == nullptr) return false;
    engine->SetGMode(0);
    engine->SetTransparencyFlag(true);
    engine->SetTransparencyColor(kPltkTransparentKey);
    return true;
}

// An empty list on return means the contour is not drawn, so the early returns with kPltkOk below
// all hide it.
uint32_t OrvPltkLineRenderer::ProcessDepthContour(MapContext2_tag* ctx,
                                                  featurecontext2_tag* feature,
                                                  LineLayerData& styles) {
    const PltkConstDatabase& s = mOwner.Settings();
    styles.clear();
    const bool delegated = s.delegate != nullptr;
    // With a delegate the limit is the draught plus its safety margin, for example 1.5 + 0.5 = 2;
    // otherwise it is the configured first contour depth.
    const float limitValue = delegated ? s.boatDraught + s.boatSafetyDraught : s.contourDepthFirst;
    if (!std::isfinite(limitValue)) return kPltkOk;
    // Clamping first keeps the cast within int64_t. The cast drops the fraction, so 5.7 acts as 5,
    // and 0.8 becomes 0, which hides the contour.
    const auto limit = static_cast<int64_t>(std::clamp(limitValue, -1e9f, 1e9f));
    const uint32_t plain = delegated ? PltkPaletteColour(s, 0) : PltkObjectColour(s, 6);
    if (limit == 0) return kPltkOk;
    const LineAttr value = ReadLineAttr(ctx, feature, kAttrVALDCO);
    // A contour without a depth value is left out quietly, while a real read error goes up and
    // ends the layer walk.
    if (!value.present()) return PltkIsError(value.status) ? value.status : kPltkOk;
    const int unit = value.info.unit >= 2 && value.info.unit <= 4 ? value.info.unit : 2;
    // The limit itself is not converted, so it is compared as a number in the user's depth unit.
    const float d = ConvertDepthValueToUserDepthUnit(value.info.value.real, s.poolWaterLevel, unit,
                                                     PltkSoundingUnitCode(s.depthUnit));
    if (std::isnan(d)) return kPltkOk;
    if (s.poolWaterLevel != 0.0f && d <= 0.0f) return kPltkOk;
    // A limit of 255 switches this upper bound off. With a limit of 5, a contour at 5 is kept and
    // one at 10 is hidden.
    if (limit != 255 && d > static_cast<float>(limit)) return kPltkOk;
    if (s.depthsShadingMode != 0) return kPltkOk;
    const uint32_t contour = PltkObjectColour(s, 6);
    // With bit 0 clear there is one thin line; an even mode other than 0 also has its colour
    // adjusted for the photo overlay.
    if ((s.depthAreaDrawingMode & 1) == 0) {
        Velmarsh::Daz::Image::Color c(contour);
        if (s.depthAreaDrawingMode != 0) OrvPltkUtil::UpdateColorForPhotoOverlay(s, d, c);
        styles.push_back({c.argb, 0, 1, 0});
    } else if (s.topDownPhoto == 4) {
        // Both strip limits are exclusive: with a strip from 3 to 6, a depth of 4 takes the strip
        // colour but 3 and 6 do not. The stroke of thickness 2 comes first in the list so that the
        // thin contour lands on top of it in the next pass.
        const bool strip =
            OrvPltkUtil::IsFishingRangeEnabled(s) && d > s.depthStripFrom && d < s.depthStripTo;
        styles.push_back({strip ? PltkPaletteColour(s, 1) : PltkObjectColour(s, 4), 0, 2, 0});
        styles.push_back({contour, 0, 1, 0});
    } else {
        styles.push_back({plain, 0, 1, 0});
    }
    return kPltkOk;
}

namespace {

// The rules that chart features and object descriptions share. `V` reads a
// value: First (first value of a list or the enumerated value), Enum and
// Count by attribute code. False for a class without a shared rule.
template <class V>
bool SharedLineRule(const PltkConstDatabase& s, int cls, const V& v, LineLayerData& styles) {
    const auto palette = [&s](int n) { return PltkPaletteColour(s, n); };
    // Needs a non-empty list, which InitLineData provides. The bridge case assigns the whole
    // vector and may move its storage, so first must not be used after that; the case returns at
    // once.
    LineData& first = styles.front();
    switch (cls) {
        case kBRIDGE:
            // The narrow stroke is drawn over the wide one and leaves an edge of (5 - 3) / 2 = 1
            // on either side.
            styles = {{PltkFixedObjectColour(s, 2), 0, 5, 0}, {PltkObjectColour(s, 8), 0, 3, 0}};
            return true;
        case kCBLSUB:
            first = {palette(55), 255, 1, 0};
            if (v.Enum(kAttrCATCBL) == 6) first = {palette(0), 2, 1, 0};
            return true;
        case kCOALNE:
        case kPONTON:
        case kSLCONS:
            first = {PltkFixedObjectColour(s, 2), 0, 1, 0};
            return true;
        case kCONVYR:
        case kPIPOHD:
            first = {palette(3), 0, 1, 0};
            return true;
        case kNAVLNE:
            first = {palette(0), 3, 1, 0};
            return true;
        case kRCRTCL:
        case kRECTRC: {
            // Category 1, or category 2 with a first status of 70, changes just the pattern to 0;
            // 8 and 9 replace the style with thickness 3 and 1. A missing category reads as 0 and
            // keeps pattern 4.
            first = {palette(25), 4, 1, 0};
            const int track = v.Enum(kAttrCATTRK);
            if (track == 1) first.pattern = 0;
            if (track == 2 && v.First(kAttrSTATUS) == 70) first.pattern = 0;
            if (track == 8) first = {palette(25), 0, 3, 0};
            if (track == 9) first = {palette(25), 0, 1, 0};
            return true;
        }
        case kRIVERS: {
            const int status = v.First(kAttrSTATUS);
            // Only the colour changes here, and for status 5 the pattern as well; the thickness
            // stays that of the layer's row.
            if (status == kLineStatusOutOfUse) first.colour = palette(10);
            if (status == 5) {
                first.colour = palette(10);
                first.pattern = 4;
            }
            return true;
        }
        case kSTSLNE:
            first.pattern = 6;
            first.thickness = 1;
            return true;
        case kVEGATN:
            // The category must be the one value given: a list holding both 7 and 21 has a count
            // of 2 and keeps the layer's style.
            if (v.Count(kAttrCATVEG) == 1 &&
                (v.First(kAttrCATVEG) == 7 || v.First(kAttrCATVEG) == 21))
                first = {palette(22), 0, 1, 0};
            return true;
        default:
            // Nothing has been changed at this point. Both callers ignore the result, so such a
            // class keeps the style of its layer.
            return false;
    }
}

// Values of a chart feature.
struct FeatureLineValues {
    // Nothing is cached: each accessor call reads the attribute from the chart again, and a failed
    // read looks like a missing value.
    MapContext2_tag* ctx;
    const featurecontext2_tag* feature;
    int First(int code) const { return ReadLineAttr(ctx, feature, code).First(); }
    int Enum(int code) const { return ReadLineAttr(ctx, feature, code).Enum(); }
    int Count(int code) const { return ReadLineAttr(ctx, feature, code).Count(); }
};

// Values of a described object.
struct DescrLineValues {
    PltkDescrValues values;
    int First(int code) const {
        const std::vector<int> v = values.List(code);
        return v.empty() ? 0 : v.front();
    }
    int Enum(int code) const { return values.Int(code); }
    int Count(int code) const {
        // An attribute that is there without list values counts as one, in line with
        // LineAttr::Count for a single value.
        return values.Has(code)
                   ? static_cast<int>(std::max<std::size_t>(values.List(code).size(), 1))
                   : 0;
    }
};

}  // namespace

// A feature that lacks the attributes its class rule asks for mostly keeps the layer's style, and
// a null feature gets that style alone. Depth classes differ, as ProcessDepthContour clears the
// list and may leave it empty.
uint32_t OrvPltkLineRenderer::ProcessLineData(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                              int layerCode, LineLayerData& styles) {
    InitLineData(layerCode, styles);
    if (feature == nullptr) return kPltkOk;
    const PltkConstDatabase& s = mOwner.Settings();
    const auto palette = [&s](int n) { return PltkPaletteColour(s, n); };
    const auto read = [&](int code) { return ReadLineAttr(ctx, feature, code); };
    LineData& first = styles.front();
    switch (feature->cls) {
        case kCBLOHD:
            // Presence is enough here, whatever the status value; the icon rule in
            // GetLineDataFromObjDescr looks at the value instead.
            if (read(kAttrSTATUS).present()) first = {palette(3), 0, 1, 0};
            break;
        case kDEPARE:
        case kDEPCNT:
            return ProcessDepthContour(ctx, feature, styles);
        case kOBSTRN: {
            const LineAttr depth = read(kAttrVALSOU);
            if (!depth.present()) break;
            const int units = read(kAttrDUNITS).Enum();
            // The limits are one depth of 5 metres in the unit of the stored value, which is not
            // converted: 5 * 3.28084 = 16.4042 feet and 5 * 0.5468066 = 2.734033 fathoms. A
            // missing unit reads as 0 and takes 5.0.
            const float limit = units == 2 || units == 4 ? 2.734033f : units == 3 ? 16.4042f : 5.0f;
            if (depth.info.value.real <= limit) first = {palette(3), 252, 3, 0};
            break;
        }
        case kRAILWY:
            if (read(kAttrSTATUS).First() == kLineStatusOutOfUse) first.colour = palette(11);
            break;
        case kTUNNEL:
            first.colour = palette(11);
            break;
        case kWATFAL:
            first.colour = palette(3);
            break;
        case kroaedg: {
            const LineAttr road = read(kAttrcatroa);
            if (!road.present()) break;
            const int category = road.Enum();
            if (category >= 1 && category <= 3) {
                first = {palette(9), 0, 2, 0};
            } else if (category == 8) {
                first = {palette(9), 4, 1, 0};
            } else {
                first = {palette(9), 0, 1, 0};
            }
            // Comes after the category choice so that it replaces the colour and keeps the
            // thickness and pattern just chosen.
            if (read(kAttrSTATUS).First() == kLineStatusOutOfUse) first.colour = palette(11);
            // Above scale level 9, categories 1 to 3 drop from thickness 2 to 1; the other
            // categories already have 1.
            if (category != 8 && ctx != nullptr && PltkChart().scale_level(ctx) > 9)
                first.thickness = 1;
            break;
        }
        default:
            SharedLineRule(s, feature->cls, FeatureLineValues{ctx, feature}, styles);
            break;
    }
    return kPltkOk;
}

void OrvPltkLineRenderer::GetLineDataFromObjDescr(const PltkObjDescr* description,
                                                  LineLayerData& styles) const {
    // Returns with styles untouched, so the caller's list keeps what it held.
    if (description == nullptr || description->FirstObjectCode() < 0) return;
    const int cls = description->FirstObjectCode();
    // The low two bits are replaced by 1, the line geometry, while the upper six still select the
    // same table row: 120 and 122 both become 121, row 30.
    InitLineData((PltkChart().class_layer_number(cls) & 0xFC) | 1, styles);
    const PltkConstDatabase& s = mOwner.Settings();
    const DescrLineValues v{PltkDescrValues(*description, cls)};
    LineData& first = styles.front();
    switch (cls) {
        case kCBLOHD:
            first = {PltkPaletteColour(s, v.First(kAttrSTATUS) == kLineStatusOutOfUse ? 11 : 3), 0,
                     1, 0};
            return;
        case kPIPSOL:
            if (v.First(kAttrSTATUS) == kLineStatusOutOfUse)
                first.colour = PltkPaletteColour(s, 11);
            return;
        case kLNDELV: {
            const PltkObjectDescrItem elevation = description->SearchAttribCode(cls, kAttrELEVAT);
            if (!elevation.found()) {
                // Without an elevation the step of -1 forces the contour style whatever the value
                // passed.
                ProcessLndelvLine(2, -1, 0.0f, styles);
                return;
            }
            float value = 0.0f;
            // The stored type decides which kind of variable getValue fills; a whole number is
            // widened so that both go through the same rule.
            if (elevation.valueType == kPltkValueReal) {
                elevation.value.getValue(value);
            } else {
                int whole = 0;
                elevation.value.getValue(whole);
                value = static_cast<float>(whole);
            }
            // With the step of 200, an elevation of 400 metres takes the contour style and 450
            // keeps the layer's.
            ProcessLndelvLine(v.values.Unit(kAttrELEVAT), kLegendElevationStep, value, styles);
            return;
        }
        default:
            SharedLineRule(s, cls, v, styles);
            return;
    }
}

void OrvPltkLineRenderer::ProcessLndelvLine(int unit, int step, float elevation,
                                            LineLayerData& styles) const {
    if (styles.empty() || !std::isfinite(elevation)) return;
    // Unit codes other than 3 and 4 are taken as metres. The fraction is dropped after conversion,
    // so 656.5 feet / 3.28084 = 200.1 counts as 200 and matches a step of 200.
    double metres = elevation;
    if (unit == 4) metres /= 0.5468066491666667;
    if (unit == 3) metres /= 3.280839895;
    const auto whole = static_cast<int64_t>(std::clamp(metres, -1e12, 1e12));
    const bool contour = (step == 0 && whole == 0) || step == -1 || (step > 0 && whole % step == 0);
    if (contour) styles.front() = {PltkPaletteColour(mOwner.Settings(), 5), 0, 1, 0};
}

uint32_t OrvPltkLineRenderer::DrawLineLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                                   layercontext2_tag* layer) {
    if (layer == nullptr || layer->layerCode != kRoadLayerCode)
        return DrawLineLayerNoScalePrivate(engine, ctx, layer);
    // Roads first with the trail toggles off, then the trails over them.
    std::array<PL_TOGGLE, 5> saved{};
    // The toggles belong to the owner and affect more than this call, so all five are kept here
    // and put back on the way out, also after an error or a stop.
    for (int g = 0; g < 5; ++g)
        saved[g] = mOwner.getLayerGroupItem(static_cast<eLayerGroup>(22 + g));
    const auto set = [this](int group, PL_TOGGLE t) {
        mOwner.setLayerGroupItem(static_cast<eLayerGroup>(group), t);
    };
    for (int g = 22; g <= 25; ++g) set(g, kToggleOff);
    uint32_t status = DrawLineLayerNoScalePrivate(engine, ctx, layer);
    // For the second run group 26 goes off and group 25 returns to its saved value, at index 25 -
    // 22 = 3. A failed or stopped first run skips this and falls through to the restore.
    if (!PltkIsError(status) && status != kPltkStopped) {
        set(26, kToggleOff);
        set(25, saved[3]);
        // The first run has moved the layer context along its features, so the layer is opened
        // again at its offset.
        if (ctx != nullptr)
            PltkChart().get_specific_layer(ctx->map.chartId, static_cast<int>(layer->layerOffset),
                                           layer);
        status = DrawLineLayerNoScalePrivate(engine, ctx, layer);
    }
    for (int g = 0; g < 5; ++g) set(22 + g, saved[static_cast<std::size_t>(g)]);
    return status;
}

// Returns kPltkEndOfFeatures after a full walk, kPltkOk for a layer skipped unread, kPltkStopped
// on a stop request, or the error of a failed read.
uint32_t OrvPltkLineRenderer::DrawLineLayerNoScalePrivate(Orv2DEngine* engine, MapContext2_tag* ctx,
                                                          layercontext2_tag* layer) {
    if (ctx == nullptr || layer == nullptr) return kPltkOk;
    const int code = layer->layerCode;
    if (kLineDrawData[static_cast<std::size_t>(code / 4)].pattern == kLinePatternNotDrawn)
        return kPltkOk;
    const PltkConstDatabase& s = mOwner.Settings();
    const unsigned flags = static_cast<unsigned>(s.featureReadingFlags);
    if ((flags & 8u) != 0 && PltkFeatures().is_depth_layer_filtered(ctx, layer) != 0)
        return kPltkOk;
    if (mOwner.IsDepthValueFilteredByUser(layer->value1, layer->depthUnit)) return kPltkOk;
    PrepareGLForDrawingPointOnLineLayer(engine);
    PltkWindowInfo& window = mOwner.Window();
    LineLayerData styles;
    std::size_t most = 0;
    for (std::size_t pass = 0; pass < kMaxPasses; ++pass) {
        featurecontext2_tag feature{};
        uint32_t status = PltkFeatures().get_feature(ctx, layer, &feature,
                                                     flags | CH2_FILTER_VIEW | CH2_NO_SCALE);
        for (;; status = PltkFeatures().get_feature(ctx, layer, &feature,
                                                    flags | CH2_FILTER_VIEW | CH2_NO_SCALE)) {
            // The stop request is tested before the end of the features, so a stop noticed at the
            // last read still reports kPltkStopped and keeps the road layer from its second run.
            if (PltkIsError(status)) return status;
            if (window.StopRequested()) return kPltkStopped;
            if (status == kPltkEndOfFeatures) break;
            const uint32_t rule = ProcessLineData(ctx, &feature, code, styles);
            if (PltkIsError(rule)) return rule;
            if (styles.empty()) continue;
            // Counted before the feature can be skipped, so by the end of pass 0 the number of
            // passes needed is known.
            most = std::max(most, styles.size());
            if (styles.size() <= pass) continue;
            if (!mOwner.ProcessUserChartDetail(ctx, layer, &feature)) continue;
            if (s.delegate != nullptr) {
                FeatureContext context(ctx, layer, &feature);
                AreaFeatureDrawInfo info;
                if (!s.delegate->ProcessFeature(&context, s.boatDraught + s.boatSafetyDraught,
                                                s.boatVertClearance + s.boatSafetyVertClearance,
                                                info))
                    continue;
                // The number of entries stays, so a feature with two styles is stroked in both
                // passes, each time with the delegate's colour and width.
                for (LineData& style : styles) style = {info.color.argb, 0, info.width, 0};
            }
            const LineData& style = styles[pass];
            vectorcontext2_tag vector{};
            mapdata2_tag chunk{};
            for (int chunks = 0; chunks < kLineMaxChunks; ++chunks) {
                const uint32_t read =
                    PltkFeatures().get_vector_no_scale(ctx, layer, &feature, &vector, &chunk);
                if (PltkIsError(read)) return read;
                // Keeps the count within the buffer and drops an odd last number, since points are
                // pairs: 7 becomes 6, which is three points.
                const int numbers = std::clamp(chunk.count, 0, kMapDataNumbers) & ~1;
                window.vertexCount += static_cast<uint32_t>(numbers / 2);
                const int count = PltkChunkToView(window.mapToView, chunk.data, numbers);
                // A stroke needs two points. Without an engine the walk still reads the chunks and
                // counts their vertices.
                if (count >= 2 && engine != nullptr) {
                    PrepareGLForDrawingLines(style, engine);
                    engine->DrawLineBuffer(chunk.data, count);
                    OrvPltkUtil::ResetGL(engine);
                }
                // More chunks are read just while walkState is 5 or 6; any other state ends this
                // feature.
                if (layer->walkState != 5 && layer->walkState != 6) break;
            }
            mOwner.Profiler().AddFeature(ctx->map.chartId, ctx->map.mapNumber, code, feature.cls);
        }
        // With two styles at most, pass 0 goes on and pass 1 ends here, since 1 >= 2 - 1. A layer
        // of single styles ends after pass 0.
        if (most < 2 || pass >= most - 1) break;
        const uint32_t again = PltkChart().get_specific_layer(
            ctx->map.chartId, static_cast<int>(layer->layerOffset), layer);
        if (PltkIsError(again)) return again;
    }
    return kPltkEndOfFeatures;
}

}  // namespace Orvane
