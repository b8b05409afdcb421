/*
 * Turns the point features of a chart layer into a symbol, a pivot and text, and draws them. Two
 * paths share the same rules: GetPointData fills a PointLayerData for one feature, while
 * DrawPointLayerNoScale walks a layer and paints as it goes. Both handle soundings and navaids
 * themselves and send the other layers through Dispatch, which picks a method or falls back to the
 * symbol table. An icon index of 255 means there is no symbol to draw. Rock labels also share
 * mLabels, where ProcessRocks must save a box before DrawRockLabel tests it against earlier ones.
 */
#include "engine/portrayal/pltk_point.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/text/gr2d_text_types.h"
#include "engine/portrayal/ipltk_process_delegate.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_feature_access.h"
#include "engine/portrayal/pltk_feature_context.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_profiler.h"
#include "engine/portrayal/pltk_sounding.h"

namespace Orvane {

namespace {

// The layer codes are multiples of four, so code / 4 gives the slot of a layer in the symbol
// table.
constexpr int kLayerObstructions = 92;
constexpr int kLayerRocks = 124;
constexpr int kLayerSoundings = 140;
constexpr int kLayerElevations = 112;
constexpr int kLayerAnnotations = 16;
constexpr int kLayerNavaids = 88;
constexpr int kLayerAnchorages = 12;
constexpr int kLayerControlPoints = 28;
constexpr int kLayerCultural = 32;
constexpr int kLayerFishing = 48;
constexpr int kLayerLandmarks = 64;
constexpr int kLayerSeabed = 84;
constexpr int kLayerPorts = 104;
constexpr int kLayerServiceStations = 128;
constexpr int kLayerShoreline = 136;
constexpr int kLayerTracks = 148;
constexpr int kLayerWrecks = 176;
constexpr int kLayerPanoramic = 184;
constexpr int kLayerPortServices = 188;
constexpr int kAttrPointCATOBS = 42;
constexpr int kAttrPointVALSOU = 143;
constexpr int kAttrPointWATLEV = 151;
constexpr int kClassPanpho = 215;  // panoramic photos
constexpr uint32_t kPointTransparent = 0xFFC0C0C0u;

// Builds the symbol table at compile time. A slot without a row keeps draw = 0, which
// DefaultSymbol reads as "no symbol"; its image 7 and set 52 are then not used. With 52 slots the
// table covers codes up to 207.
constexpr std::array<LAYERPOINT_DRAWINFO, 52> MakePointDrawData() {
    std::array<LAYERPOINT_DRAWINFO, 52> t{};
    for (auto& r : t) r = {0, 7, 52};
    struct Row {
        int code, draw, image, set;
    };
    constexpr Row rows[] = {
        {12, 1, 0, 52},  {16, 1, 7, 52},   {20, 1, 2, 52},   {28, 1, 5, 52},   {32, 1, 6, 52},
        {48, 1, 4, 61},  {52, 1, 7, 52},   {60, 1, 15, 52},  {64, 1, 16, 52},  {68, 1, 5, 61},
        {72, 1, 7, 52},  {80, 1, 13, 52},  {84, 1, 30, 52},  {88, 1, 12, 52},  {92, 1, 0, 53},
        {96, 1, 25, 52}, {104, 1, 7, 52},  {112, 1, 7, 52},  {124, 1, 1, 53},  {128, 1, 7, 61},
        {132, 1, 7, 52}, {136, 1, 20, 52}, {144, 1, 40, 52}, {148, 1, 25, 56}, {152, 1, 7, 52},
        {160, 1, 5, 52}, {164, 1, 7, 52},  {168, 1, 14, 52}, {172, 1, 9, 52},  {184, 0, 0, 59},
    };
    // The divided code is the slot: the row for 92 lands in slot 23, the one for 184 in slot 46.
    for (const Row& r : rows)
        t[static_cast<std::size_t>(r.code / 4)] = {static_cast<uint8_t>(r.draw), r.image,
                                                   static_cast<uint8_t>(r.set)};
    return t;
}

constexpr std::array<LAYERPOINT_DRAWINFO, 52> kPointDrawData = MakePointDrawData();

// One attribute read together with its status. The record counts only when present() holds; for a
// read that found nothing, Enum() gives 0, so callers can compare it with a category without a
// separate test.
struct PointAttr {
    uint32_t status = CH2_ATTRIBUTE_ABSENT;
    AttributeInfo_tag info{};
    bool present() const { return status == kPltkOk; }
    int Enum() const {
        if (!present()) return 0;
        // A list answers with its first entry, and an empty list with 0, the same as an absent
        // attribute.
        if (info.kind == kAttrKindList) return info.value.count > 0 ? info.data[0] : 0;
        // Only the low byte is the value; a stored 0x105 reads as 5.
        return static_cast<int>(info.value.uinteger & 0xFFu);
    }
};

PointAttr ReadPointAttr(MapContext2_tag* ctx, const featurecontext2_tag* feature, int code) {
    PointAttr a;
    // Without a map or a feature the status stays at absent, so the caller goes on as if the
    // object had no such attribute.
    if (ctx == nullptr || feature == nullptr) return a;
    a.status = PltkChart().get_specific_attribute(ctx->map.chartId, feature, &a.info, code);
    return a;
}

// 5 m, the danger depth, in the unit of the value (2 metres, 3 feet, 4 fathoms).
float PointDangerDepth(int unit) {
    // 5 / 0.3048 is 16.4042 feet and 5 / 1.8288 is 2.734033 fathoms. Any other unit code, also the
    // 0 of an unfilled record, is taken as metres.
    if (unit == 3) return 16.4042f;
    if (unit == 4) return 2.734033f;
    return 5.0f;
}

// Without an engine the measures stay zero, so text sizes and offsets computed from them collapse
// to nothing instead of failing.
Gr2D_Font Measure(Orv2DEngine* engine, const UNI::String& text, int font) {
    Gr2D_Font m{};
    if (engine != nullptr) engine->GetTextInfo(text, font, m);
    return m;
}

// The comparisons are strict, so boxes that merely touch do not overlap: with a from 0 to 10 and b
// starting at 10, the test 10 < 10 fails.
bool Overlap(const LabelInfoT& a, const LabelInfoT& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

}  // namespace

const std::array<LAYERPOINT_DRAWINFO, 52>& OrvPltkPointRenderer::PointDrawData() {
    return kPointDrawData;
}

bool OrvPltkPointRenderer::LargeIcons() const { return mOwner.Settings().easyView == kToggleOn; }

// GetLabelSize measures with this font, so its index follows the icon size setting just as the
// symbol sets do.
int OrvPltkPointRenderer::SmallLabelFont() const {
    return mOwner.Window().fonts[LargeIcons() ? 5 : 1];
}

// Sets the icon and looks up the pivot that belongs to it, so the two stay in step. Index 255 has
// no picture and therefore no lookup; if the lookup fails, the pivot already in data is left
// alone.
void OrvPltkPointRenderer::Place(int set, int image, PointLayerData& data) const {
    data.icon = {set, image, 1, 1};
    Gr2D_Point pivot{0, 0};
    if (image != 255 && OrvPltkUtil::GetPivot(set, image, pivot)) data.pivot = pivot;
}

void OrvPltkPointRenderer::DefaultSymbol(int layerCode, PointLayerData& data) const {
    // The low byte alone chooses the slot. It can reach 63, past the end of the table, hence the
    // size test before the first access.
    const int id = (layerCode & 0xFF) / 4;
    if (id >= static_cast<int>(kPointDrawData.size()) || kPointDrawData[id].draw == 0) {
        data.icon = {255, 255, 1, 1};
        return;
    }
    const LAYERPOINT_DRAWINFO& e = kPointDrawData[static_cast<std::size_t>(id)];
    int set = e.set;
    // The large icons sit in sets of their own: 61 becomes 97 and everything else 79. Layer 112,
    // for example, has image 7 in set 52 and moves to image 7 in set 79. Dispatch sends the rows
    // with sets 53 and 56 to their own methods, so this mapping need not know them.
    if (LargeIcons()) set = set == 61 ? 97 : 79;
    Place(set, e.image, data);
}

// Categories 5 and 9 settle the symbol alone and return before the depth is read. Otherwise the
// depth chooses the image and the scale level chooses the set. A failed read is returned to the
// caller at once, without a symbol being placed.
uint32_t OrvPltkPointRenderer::ProcessObstructions(MapContext2_tag* ctx,
                                                   featurecontext2_tag* feature,
                                                   PointLayerData& data) {
    const PointAttr category = ReadPointAttr(ctx, feature, kAttrPointCATOBS);
    if (PltkIsError(category.status)) return category.status;
    const bool large = LargeIcons();
    if (category.Enum() == 5) {
        Place(large ? 97 : 61, 4, data);
        return kPltkOk;
    }
    if (category.Enum() == 9) {
        Place(large ? 79 : 52, 0, data);
        return kPltkOk;
    }
    const PointAttr depth = ReadPointAttr(ctx, feature, kAttrPointVALSOU);
    if (PltkIsError(depth.status)) return depth.status;
    // An obstruction without a depth is not shown as a danger. The limit is in the unit of the
    // value: 12 feet is below 16.4042 and counts, 20 feet does not.
    const bool danger =
        depth.present() && depth.info.value.real < PointDangerDepth(depth.info.unit);
    const bool night = mOwner.Settings().displayMode == DisplayMode::Night;
    const int level = ctx != nullptr ? PltkChart().scale_level(ctx) : 0;
    // Large icons use set 81 up to level 3 and 55 above it; small icons use 55 up to level 2 and
    // 53 above it. Level 3 therefore gives 81 or 53, never 55.
    const int set = large && level <= 3 ? 81 : (!large && level > 2 ? 53 : 55);
    Place(set, danger ? (night ? 14 : 13) : (night ? 6 : 0), data);
    return kPltkOk;
}

// Depth matters for water level 3 only. A value of 12 in feet is under the danger depth and gives
// image 11 by day and 15 at night; 20 feet gives 1 or 7. Values without a case, also the 0 passed
// for an absent attribute, give image 1 day and night.
int OrvPltkPointRenderer::RockImage(int watlev, float depth, int unit) const {
    const bool night = mOwner.Settings().displayMode == DisplayMode::Night;
    switch (watlev) {
        case 2:
            return 10;
        case 3:
            return depth < PointDangerDepth(unit) ? (night ? 15 : 11) : (night ? 7 : 1);
        case 4:
            return 12;
        case 5:
            return night ? 8 : 2;
        default:
            return 1;
    }
}

uint32_t OrvPltkPointRenderer::ProcessRocks(Orv2DEngine* engine, MapContext2_tag* ctx,
                                            featurecontext2_tag* feature, PointLayerData& data) {
    const PointAttr level = ReadPointAttr(ctx, feature, kAttrPointWATLEV);
    if (PltkIsError(level.status)) return level.status;
    const PointAttr depth = ReadPointAttr(ctx, feature, kAttrPointVALSOU);
    if (PltkIsError(depth.status)) return depth.status;
    // A missing depth becomes 0, which is below the danger depth in every unit, so a rock with
    // water level 3 and no depth gets the danger image. An obstruction without depth is treated
    // the other way.
    const float value = depth.present() ? depth.info.value.real : 0.0f;
    const int image = RockImage(level.present() ? level.Enum() : 0, value, depth.info.unit);
    const bool large = LargeIcons();
    const int set = large ? 55 : 53;
    Place(set, image, data);
    const int scale = ctx != nullptr ? PltkChart().scale_level(ctx) : 0;
    // DrawRockLabel repeats this scale limit and then takes the last entry of mLabels as the box
    // of this rock. Change the limit in both places, or a label could be tested with the box of
    // another rock.
    if (depth.present() && scale <= (large ? 2 : 1)) {
        int32_t x = 0, y = 0;
        PltkFeatures().feature_pixel(mOwner.Window(), feature, x, y);
        Gr2D_RawImages images{};
        int width = 0;
        if (engine != nullptr && engine->GetBitmapInfo(set, images) == kGr2D_Ok)
            width = images.width;
        // The label starts at the right side of the symbol, moved back 6 pixels, or 12 for large
        // icons. With x 200, width 24 and pivot 12 that is 206, or 200 when large.
        // DrawPointLayerNoScale uses the same sum for the label itself.
        const int left = x + width - data.pivot.x - 6 - (large ? 6 : 0);
        SaveLabelBBoxForAnnotationFiltering(engine, feature, {left, y - data.pivot.y}, 2, value);
    }
    return kPltkOk;
}

// Measures the label in two pieces, as the whole and decimal digits are separate values: 4 and 2
// give "(4" and "2)", and the widths are added. The height comes from the first piece. The
// settings convert the depth as in DrawSpotSounding, so the digits measured are the digits drawn.
OrvPltkPointRenderer::Size OrvPltkPointRenderer::GetLabelSize(Orv2DEngine* engine, int unit,
                                                              float depth) const {
    const PltkConstDatabase& s = mOwner.Settings();
    SpotSoundingParts parts;
    ConvertSpotSoundings(depth, unit, s.poolWaterLevel, PltkSoundingUnitCode(s.depthUnit), parts);
    const int font = SmallLabelFont();
    std::string main = "(";
    main += std::to_string(parts.integer);
    const Gr2D_Font m = Measure(engine, UNI::String(main.c_str()), font);
    Size size{m.width, m.height};
    if ((parts.flags & kSoundingWholeOnly) == 0) {
        const std::string rest = std::to_string(parts.decimal) + ")";
        size.width += Measure(engine, UNI::String(rest.c_str()), font).width;
    }
    return size;
}

// Needs the box that ProcessRocks saved for this same feature, so it must run after it and before
// the next rock. Returns false when the scale is too small, the rock has no depth, or a drawn
// label is in the way.
bool OrvPltkPointRenderer::DrawRockLabel(Orv2DEngine* engine, MapContext2_tag* ctx,
                                         featurecontext2_tag* feature, const Gr2D_Point& at) {
    const int scale = ctx != nullptr ? PltkChart().scale_level(ctx) : 0;
    if (scale > (LargeIcons() ? 2 : 1)) return false;
    const PointAttr depth = ReadPointAttr(ctx, feature, kAttrPointVALSOU);
    if (!depth.present() || mLabels.empty()) return false;
    LabelInfoT& box = mLabels.back();
    // Only labels that were drawn keep a later one away; the flag marks them.
    for (std::size_t i = 0; i + 1 < mLabels.size(); ++i) {
        if (mLabels[i].flag != 0 && Overlap(mLabels[i], box)) return false;
    }
    const Size size = GetLabelSize(engine, 2, depth.info.value.real);
    // The point passed in is the left edge of the label while DrawSpotSounding wants the centre,
    // so half the measured width is added.
    const bool drawn =
        DrawSpotSounding(engine, {at.x + size.width / 2, at.y}, depth.info.value.real, 2, true);
    // Set only after a successful draw; a label that was rejected or failed must not block the
    // rocks that follow.
    if (drawn) box.flag = 1;
    return drawn;
}

bool OrvPltkPointRenderer::DrawSpotSounding(Orv2DEngine* engine, const Gr2D_Point& centre,
                                            float depth, uint8_t unit, bool parentheses) {
    if (engine == nullptr) return false;
    const PltkConstDatabase& s = mOwner.Settings();
    SpotSoundingParts parts;
    const float v = ConvertSpotSoundings(depth, unit, s.poolWaterLevel,
                                         PltkSoundingUnitCode(s.depthUnit), parts);
    // This test has to come first: comparisons with NaN are false, so the value would pass both
    // limits below and be printed.
    if (std::isnan(v)) return false;
    // With a pool water level set, values that come out at zero or less are left out.
    if (s.poolWaterLevel != 0.0f && v <= 0.0f) return false;
    // A negative limit means no limit. With a limit of 10 a value of 12 is dropped and 10 itself
    // is kept.
    if (s.spotSoundingsLimit >= 0.0f && v > s.spotSoundingsLimit) return false;
    const uint64_t decimal =
        (parts.flags & kSoundingWholeOnly) != 0 ? kSoundingNoDecimal : parts.decimal;
    Velmarsh::Daz::Image::Color colour(PltkObjectColour(s, 7));
    if ((s.depthAreaDrawingMode & 1) == 0) OrvPltkUtil::UpdateColorForPhotoOverlay(s, v, colour);
    engine->SetColor(colour.argb);
    engine->SetGMode(0);
    engine->SetTransparencyFlag(true);
    PltkSoundingFonts fonts;
    for (int i = 0; i < kPltkFontCount; ++i) fonts.fonts[i] = mOwner.Window().fonts[i];
    return PrintSpotSoundings(engine, fonts, centre, (parts.flags & kSoundingNegative) != 0,
                              parts.integer, decimal, LargeIcons() ? 2 : 1, parentheses);
}

// The data counterpart of DrawSpotSounding: the same conversion and limits, but the result is one
// plain string such as "-4.2". Returns 1 when data was filled and 0 when the sounding is left out,
// in which case data is not touched.
int OrvPltkPointRenderer::ProcessSpotSounding(featurecontext2_tag* feature, PointLayerData& data) {
    if (feature == nullptr) return 0;
    const PltkConstDatabase& s = mOwner.Settings();
    // The user filter takes whole tenths, so 12.34 is passed as 123. The product is made in double
    // and clamped because converting a value outside the range of int is undefined; NaN and
    // infinity are turned away before that.
    const double tenths = static_cast<double>(feature->value) * 10.0;
    if (!std::isfinite(tenths)) return 0;
    if (mOwner.IsDepthValueFilteredByUser(
            static_cast<int>(std::clamp(tenths, -2147483647.0, 2147483647.0)),
            static_cast<short>(feature->depthUnit)))
        return 0;
    SpotSoundingParts parts;
    const float v = ConvertSpotSoundings(feature->value, feature->depthUnit, s.poolWaterLevel,
                                         PltkSoundingUnitCode(s.depthUnit), parts);
    if (std::isnan(v)) return 0;
    if (s.poolWaterLevel != 0.0f && v <= 0.0f) return 0;
    if (s.spotSoundingsLimit >= 0.0f && v > s.spotSoundingsLimit) return 0;
    std::string text = (parts.flags & kSoundingNegative) != 0 ? "-" : "";
    text += std::to_string(parts.integer);
    if ((parts.flags & kSoundingWholeOnly) == 0) {
        text += '.';
        text += std::to_string(parts.decimal);
    }
    data.textPosition = {feature->pixelX, feature->pixelY};
    data.pivot = {0, 0};
    data.value = v;
    data.text = UNI::String(text.c_str());
    data.textFont = mOwner.Window().fonts[1];
    data.textAlignment = kGr2D_AlignDefault;
    // A sounding is text only, and 255 keeps a symbol from being drawn with it.
    data.icon.index = 255;
    return 1;
}

// The units are looked for anywhere in the text and in capitals, so "12 FT" matches and "12 ft"
// does not. The last test accepts "RK" only at the start.
bool OrvPltkPointRenderer::isNumericalLabel(const PointLayerData& data) {
    const std::string t = data.text.toUtf8();
    return t.find("MT") != std::string::npos || t.find("FT") != std::string::npos ||
           t.find("FMS") != std::string::npos || t.find('\'') != std::string::npos ||
           t.rfind("RK", 0) == 0;
}

// Shifts the offset so that the text hangs on it as the type asks. The remainder by 3 picks the
// left edge, centre or right edge, and the quotient picks the vertical line. For a text 40 wide
// and 12 high with descent 2, type 4 at (100, 50) moves by -20 and -(2 + 5), giving (80, 43). A
// type outside 0 to 11 leaves the offset as it is.
Gr2D_Point OrvPltkPointRenderer::CalcsTextPos(Orv2DEngine* engine, const Gr2D_Point& offset,
                                              const UNI::String& text, int font, int type) {
    if (type < 0 || type > 11) return offset;
    const Gr2D_Font m = Measure(engine, text, font);
    const int w = m.width, h = m.height, d = m.descent;
    const int g = w / 2;
    const int mid = d + (h - d) / 2;
    const int dx[3] = {0, -g, -w};
    const int dy[4] = {-h, -mid, 0, -d};
    return {offset.x + dx[type % 3], offset.y + dy[type / 3]};
}

int OrvPltkPointRenderer::GetAlignment(int anchor) {
    // Each value is one of 32, 16 or 8 for the row plus 1, 2 or 4 for the column. The two methods
    // below test the same three rows. Anchors outside 1 to 8 fall back to the first entry, 33.
    constexpr int kAlign[9] = {33, 34, 36, 17, 18, 20, 9, 10, 12};
    return anchor >= 1 && anchor <= 8 ? kAlign[anchor] : 33;
}

// Works as a pair with CalculateBodyYPosition: both get the same arguments, and the results lie
// just far enough apart for header and body to touch. For a = 18, y = 100, hh = 10 and bh = 20 the
// header goes to 110 and the body to 95, half of the summed heights apart. An unknown alignment
// returns y from both.
int OrvPltkPointRenderer::RecalculateHeaderYPosition(int a, int y, int hh, int bh) {
    if (a == 9 || a == 10 || a == 12) return y + bh;
    if (a == 17 || a == 18 || a == 20) return y + bh + hh / 2 - (hh + bh) / 2;
    return y;
}

int OrvPltkPointRenderer::CalculateBodyYPosition(int a, int y, int hh, int bh) {
    if (a == 9 || a == 10 || a == 12) return y;
    if (a == 17 || a == 18 || a == 20) return y + bh / 2 - (hh + bh) / 2;
    if (a == 33 || a == 34 || a == 36) return y - hh;
    return y;
}

// The feature must not be null, since some cases read its class directly; both callers see to
// that. They also take soundings and navaids out beforehand, because here those codes would only
// get the default treatment. Methods that return no status are reported as kPltkOk.
uint32_t OrvPltkPointRenderer::Dispatch(Orv2DEngine* engine, MapContext2_tag* ctx,
                                        ResourceContext2_tag* resources,
                                        featurecontext2_tag* feature, int layerCode,
                                        PointLayerData& data, int reference) {
    switch (layerCode) {
        case kLayerAnchorages:
            return ProcessAnchorage(ctx, feature, data);
        case kLayerAnnotations:
            return ProcessAnnotation(engine, ctx, resources, feature, data, reference);
        case kLayerControlPoints:
            return ProcessControlPoint(ctx, feature, data);
        case kLayerCultural:
            ProcessCultural(feature->cls, data);
            return kPltkOk;
        case kLayerFishing:
            ProcessFishing(feature->cls, data);
            return kPltkOk;
        case kLayerLandmarks:
            return ProcessLandmark(ctx, feature, data);
        case kLayerSeabed:
            return ProcessSeabed(ctx, feature, data);
        case kLayerObstructions:
            return ProcessObstructions(ctx, feature, data);
        case kLayerPorts:
            return ProcessPorts(ctx, feature, data);
        case kLayerRocks:
            return ProcessRocks(engine, ctx, feature, data);
        case kLayerServiceStations:
            ProcessServiceStation(feature->cls, data);
            return kPltkOk;
        case kLayerShoreline:
            return ProcessShoreline(ctx, feature, data);
        case kLayerTracks:
            return ProcessTracks(ctx, feature, data);
        case kLayerWrecks:
            return ProcessWrecks(ctx, feature, data);
        case kLayerPanoramic:
            return ProcessPanoramic(engine, ctx, feature, data);
        case kLayerPortServices:
            return ProcessPortServices(ctx, feature, data);
        default:
            DefaultSymbol(layerCode, data);
            return kPltkOk;
    }
}

uint32_t OrvPltkPointRenderer::GetPointData(Orv2DEngine* engine, MapContext2_tag* ctx,
                                            ResourceContext2_tag* resources,
                                            featurecontext2_tag* feature, int layerCode, bool small,
                                            PointLayerData& data, NavaidGroupData* navaids,
                                            LightGroupData* lights, int reference) {
    // Held until the return, so the whole evaluation, with all its attribute reads, runs under one
    // lock. GetPointDataNoLock does not take it.
    const PltkCacheLock lock;
    return GetPointDataNoLock(engine, ctx, resources, feature, layerCode, small, data, navaids,
                              lights, reference);
}

void OrvPltkPointRenderer::SetDefaultDrawingPointLayer(Orv2DEngine* engine) {
    if (engine == nullptr) return;
    engine->SetGMode(0);
    engine->SetTransparencyFlag(true);
    engine->SetTransparencyColor(kPointTransparent);
}

uint32_t OrvPltkPointRenderer::GetPointDataNoLock(Orv2DEngine* engine, MapContext2_tag* ctx,
                                                  ResourceContext2_tag* resources,
                                                  featurecontext2_tag* feature, int layerCode,
                                                  bool small, PointLayerData& data,
                                                  NavaidGroupData* navaids, LightGroupData* lights,
                                                  int reference) {
    // Clears whatever the caller left in data, so a null feature or a sounding that is filtered
    // out yields empty data with kPltkOk rather than an old symbol.
    data = PointLayerData{};
    if (feature == nullptr) return kPltkOk;
    if (layerCode == kLayerSoundings) {
        ProcessSpotSounding(feature, data);
        return kPltkOk;
    }
    if (layerCode == kLayerNavaids) {
        // Without an engine there is no rotation to apply, and the centre stays at the pixel of
        // the feature.
        Gr2D_Point centre{feature->pixelX, feature->pixelY};
        if (engine != nullptr)
            engine->RotatePointFromCenter(feature->pixelX, feature->pixelY, centre.x, centre.y);
        return ProcessNavaids(engine, ctx, feature, data, navaids, lights, small, false, centre);
    }
    return Dispatch(engine, ctx, resources, feature, layerCode, data, reference);
}

uint32_t OrvPltkPointRenderer::DrawPointLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                                     ResourceContext2_tag* resources,
                                                     layercontext2_tag* layer) {
    if (ctx == nullptr || layer == nullptr) return kPltkOk;
    // One object serves the whole layer. Fields that a rule may leave unset, such as the text,
    // have to be reset for each feature in the loop.
    PointLayerData data;
    const PltkConstDatabase& s = mOwner.Settings();
    PltkWindowInfo& window = mOwner.Window();
    SetDefaultDrawingPointLayer(engine);
    const int code = layer->layerCode;
    // Boxes from an earlier drawing of the rocks would otherwise suppress labels in this one.
    if (code == kLayerRocks) mLabels.clear();
    // The parts of one aid are consecutive features of the layer; an aid
    // left open at the layer's end is dropped with these.
    NavaidGroupData navaids;
    LightGroupData lights;
    ClearNavaidGroupData(&navaids);
    ClearLightGroupData(&lights);
    featurecontext2_tag feature{};
    for (;;) {
        const uint32_t status = PltkFeatures().get_feature(ctx, layer, &feature, 7);
        if (PltkIsError(status)) return status;
        // Checked for each feature, so a long layer can be broken off early. It comes before the
        // end test, so a stop is reported even when the last feature has just been read.
        if (window.StopRequested()) return kPltkStopped;
        if (status == kPltkEndOfFeatures) return kPltkOk;
        if (!mOwner.ProcessUserChartDetail(ctx, layer, &feature)) continue;
        int32_t px = 0, py = 0;
        const bool placed = PltkFeatures().feature_pixel(window, &feature, px, py);
        // With a delegate the normal symbols are not drawn at all; a feature it accepts becomes a
        // single pixel mark. The call stands first in the condition so that the delegate also sees
        // features that have no pixel position.
        if (s.delegate != nullptr) {
            FeatureContext context(ctx, layer, &feature);
            AreaFeatureDrawInfo info;
            if (s.delegate->ProcessFeature(&context, s.boatDraught + s.boatSafetyDraught,
                                           s.boatVertClearance + s.boatSafetyVertClearance, info) &&
                placed && engine != nullptr)
                engine->DrawPixel(px, py, info.width, info.color.argb);
            mOwner.Profiler().AddFeature(ctx->map.chartId, ctx->map.mapNumber, code, feature.cls);
            continue;
        }
        data.textColour = PltkObjectColour(s, 7);
        bool inside = false;
        // The edges belong to the rectangle. With no clip rectangles, or for a feature without a
        // pixel position, inside stays false and nothing is drawn.
        for (int i = 0; placed && i < window.clipRectCount && window.clipRects != nullptr; ++i) {
            const PltkClipRect& r = window.clipRects[i];
            if (r.x1 <= px && px <= r.x2 && r.y1 <= py && py <= r.y2) {
                inside = true;
                break;
            }
        }
        if (!inside) continue;
        // The feature keeps the unrotated pixel, which the rules read; only the separate point
        // used for drawing is rotated. Storing the rotated one here would make navaids and labels
        // rotate twice.
        feature.pixelX = px;
        feature.pixelY = py;
        Gr2D_Point at{px, py};
        if (engine != nullptr) {
            engine->ResetClipRect();
            engine->RotatePointFromCenter(px, py, at.x, at.y);
        }
        if (code == kLayerSoundings) {
            DrawSpotSounding(engine, at, feature.value, feature.depthUnit, false);
        } else {
            // Without this, a feature whose rule sets no text would be printed with the label of
            // the one before.
            data.text = UNI::String();
            const uint32_t rule = code == kLayerNavaids
                                      ? ProcessNavaids(engine, ctx, &feature, data, &navaids,
                                                       &lights, false, true, at)
                                      : Dispatch(engine, ctx, resources, &feature, code, data,
                                                 static_cast<int>(layer->secondValue));
            if (PltkIsError(rule)) return rule;
            if (data.icon.index != 255 && engine != nullptr) {
                // The palette belongs to the engine and outlives this icon, so the entries are
                // read before the recolouring below.
                const uint32_t saved[3] = {engine->GetBitmapColor(10), engine->GetBitmapColor(13),
                                           engine->GetBitmapColor(11)};
                if (feature.cls == kClassPanpho)
                    engine->SetBitmapPaletteEntry(10, PltkObjectColour(s, 9));
                if (data.icon.index == 15)
                    engine->SetBitmapPaletteEntry(11, PltkObjectColour(s, 0));
                OrvPltkUtil::DrawIcon(engine, at, &data.pivot, data.icon, 1, kPointTransparent);
                OrvPltk::SetBitmapPalette(engine);
                // Restored after SetBitmapPalette, so these three entries end with the colours
                // they had before the icon, whatever that call sets.
                engine->SetBitmapPaletteEntry(10, saved[0]);
                engine->SetBitmapPaletteEntry(13, saved[1]);
                engine->SetBitmapPaletteEntry(11, saved[2]);
            }
            if (!data.text.empty() && engine != nullptr) {
                Gr2D_Point textAt = at;
                // These layers give their text a position of its own, still unrotated, so it is
                // rotated here; other texts start at the symbol's point.
                if (code == kLayerElevations || code == kLayerAnnotations)
                    engine->RotatePointFromCenter(data.textPosition.x, data.textPosition.y,
                                                  textAt.x, textAt.y);
                OrvPltkUtil::PrintString(engine, {data.textFont, 1, 1}, textAt, data.text,
                                         data.textColour, data.textAlignment);
            }
            if (s.rocksLabel == kToggleOn && code == kLayerRocks && data.icon.index != 255 &&
                engine != nullptr) {
                Gr2D_RawImages images{};
                const int width =
                    engine->GetBitmapInfo(data.icon.set, images) == kGr2D_Ok ? images.width : 0;
                DrawRockLabel(engine, ctx, &feature,
                              {at.x + width - data.pivot.x - (LargeIcons() ? 12 : 6), at.y});
            }
        }
        // Reached only by features inside a clip rectangle; those skipped above by the chart
        // detail or the clip test are not counted.
        mOwner.Profiler().AddFeature(ctx->map.chartId, ctx->map.mapNumber, code, feature.cls);
    }
}

}  // namespace Orvane
