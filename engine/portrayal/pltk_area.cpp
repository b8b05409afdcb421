/*
 * Draws the area features of a chart layer as fills and outlines. A layer code divided by 4
 * selects a table row with default colours, pattern and border; depth rules or a delegate may then
 * change them for each feature. The layer walk reads features one by one and passes each to
 * DrawFeature, which converts the points to view pixels, collects the outline and feeds the fill
 * to the engine, then paints the fill before the border. Dredged areas are split over two passes,
 * one for the fill and one for the stroke. The outline buffer is shared by all features of a
 * renderer, so only one can be drawn at a time.
 */
#include "engine/portrayal/pltk_area.h"

#include <algorithm>
#include <cmath>

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/geo_color_settings.h"
#include "engine/portrayal/ipltk_process_delegate.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_feature_access.h"
#include "engine/portrayal/pltk_feature_context.h"
#include "engine/portrayal/pltk_profiler.h"
#include "engine/portrayal/pltk_sounding.h"

namespace Orvane {

namespace {

constexpr int kClassDrgare = 46;
// A vector status with this value means that the current piece goes on in the next chunk; other
// non-error statuses close the piece.
constexpr uint32_t kMorePoints = 0x10008103u;
constexpr uint32_t kWalkInPiece = 5;
constexpr uint32_t kWalkNextPiece = 6;
// One below the largest int32, and compared with >=, so both top values count as unknown.
constexpr int32_t kUnknownDepth = 2147483646;
// A feature of more chunks than this is malformed: its walk is given up so
// that a broken record cannot keep the drawing thread forever.
constexpr int kMaxChunksPerFeature = 1 << 20;

// Groups 0-63: flags, border row, fill row.
constexpr std::array<LAYERAREA_DRAWINFO, 64> MakeAreaDrawData() {
    std::array<LAYERAREA_DRAWINFO, 64> t{};
    // Groups not listed below keep flags 0, and DrawAreaLayerNoScale leaves such layers before it
    // reads a feature.
    for (auto& r : t) r = {0, -1, -1};
    struct Row {
        int group, flags, border, fill;
    };
    // Flag 1 is the border, 2 the fill and 3 both; -1 means no row. Group 39, for example, has
    // border row 14, which is palette entry 0, pattern 4 and width 1, and fill row 16, which is
    // palette entry 1 without a pattern.
    constexpr Row rows[] = {
        {2, 1, 0, -1},   {3, 3, 1, 0},    {5, 2, -1, 1},   {6, 1, 2, -1},   {8, 2, -1, 2},
        {9, 2, -1, 3},   {10, 2, -1, 4},  {11, 2, -1, 5},  {12, 1, 3, -1},  {14, 2, -1, 6},
        {15, 2, -1, 7},  {16, 2, -1, 8},  {17, 2, -1, 9},  {18, 2, -1, 10}, {20, 1, 4, -1},
        {21, 1, 5, -1},  {23, 1, 6, -1},  {24, 1, 7, -1},  {25, 1, 8, -1},  {26, 2, -1, 11},
        {29, 1, 9, -1},  {31, 1, 10, -1}, {32, 1, 11, -1}, {33, 2, -1, 12}, {34, 2, -1, 13},
        {36, 1, 12, -1}, {37, 1, 13, -1}, {39, 3, 14, 16}, {40, 1, 15, -1}, {41, 2, -1, 14},
        {42, 1, 16, -1}, {43, 2, -1, 15}, {44, 1, 17, -1}, {45, 1, 18, -1},
    };
    for (const Row& r : rows) t[static_cast<std::size_t>(r.group)] = {r.flags, r.border, r.fill};
    return t;
}

constexpr std::array<LAYERAREA_DRAWINFO, 64> kAreaDrawData = MakeAreaDrawData();

// Palette entry, line pattern and width. The group table refers to these rows by position, so a
// row inserted in the middle would shift the later groups.
constexpr std::array<PltkAreaBorderRow, 19> kBorderData = {{
    {25, 6, 1}, {24, 4, 1}, {55, 255, 1}, {0, 4, 1}, {3, 4, 1},  {49, 2, 1}, {0, 252, 3},
    {0, 4, 1},  {55, 4, 1}, {3, 249, 1},  {0, 2, 1}, {25, 4, 1}, {25, 4, 1}, {25, -1, 1},
    {0, 4, 1},  {47, 4, 1}, {3, 4, 1},    {0, 4, 1}, {25, 4, 1},
}};

// Palette entry, pattern set and pattern index, where set -1 is a plain colour fill. These rows
// are also addressed by position.
constexpr std::array<PltkAreaFillRow, 17> kAreaData = {{
    {25, 7, 1},
    {0, -1, -1},
    {51, -1, -1},
    {1, -1, -1},
    {25, 1, 2},
    {25, 1, 2},
    {10, -1, -1},
    {7, -1, -1},
    {52, 1, 2},
    {25, -1, -1},
    {25, 1, 2},
    {53, -1, -1},
    {36, -1, -1},
    {52, -1, -1},
    {19, -1, -1},
    {12, -1, -1},
    {1, -1, -1},
}};

bool IsDrgare(const featurecontext2_tag& f) { return f.cls == kClassDrgare; }

}  // namespace

OrvPltkAreaRenderer::OrvPltkAreaRenderer(OrvPltkLayer& owner)
    : mOwner(owner), mBorder(std::make_unique<PL_POLYGONLINEDATA>()) {}

OrvPltkAreaRenderer::~OrvPltkAreaRenderer() = default;

const std::array<LAYERAREA_DRAWINFO, 64>& OrvPltkAreaRenderer::AreaDrawData() {
    return kAreaDrawData;
}
const std::array<PltkAreaBorderRow, 19>& OrvPltkAreaRenderer::BorderData() { return kBorderData; }
const std::array<PltkAreaFillRow, 17>& OrvPltkAreaRenderer::AreaData() { return kAreaData; }

// A row of -1 leaves that half of the data as it is, while the flags are always replaced. Code
// that reuses one AreaLayerData therefore keeps an earlier border or fill wherever the table has
// none.
void OrvPltkAreaRenderer::SetLayerDefaults(const LAYERAREA_DRAWINFO& row,
                                           AreaLayerData& data) const {
    const PltkConstDatabase& s = mOwner.Settings();
    if (row.borderRow >= 0 && row.borderRow < static_cast<int>(kBorderData.size())) {
        const PltkAreaBorderRow& b = kBorderData[static_cast<std::size_t>(row.borderRow)];
        data.border = {PltkPaletteColour(s, b.entry), b.pattern, b.width, 0};
    }
    if (row.fillRow >= 0 && row.fillRow < static_cast<int>(kAreaData.size())) {
        const PltkAreaFillRow& f = kAreaData[static_cast<std::size_t>(row.fillRow)];
        data.fillColour = PltkPaletteColour(s, f.entry);
        data.patternSet = f.set;
        data.patternIndex = f.index;
    }
    data.flags = row.flags;
}

void OrvPltkAreaRenderer::InitAreaData(int layerCode, AreaLayerData& data) const {
    // Masking to one byte keeps the group within the 64 rows: code 159 gives 39.
    const int group = (layerCode & 0xFF) / 4;
    SetLayerDefaults(kAreaDrawData[static_cast<std::size_t>(group)], data);
}

uint32_t OrvPltkAreaRenderer::PatternColour(uint32_t colour) const {
    return GeoColorSettings::GetPatternColor(
        GeoColorSettings::MapDisplayModeToID(mOwner.Settings().displayMode), colour);
}

void OrvPltkAreaRenderer::ModeCopyPaletteElem(const uint32_t* source, AreaLayerData& data,
                                              int index) const {
    if (source == nullptr || index < 0 || index >= 16) return;
    data.palette[static_cast<std::size_t>(index)] = PatternColour(source[index]);
}

// Takes four colours whatever the set and passes each through the display mode. Without a table
// all four become the transparent key, so nothing of an unknown pattern shows.
void OrvPltkAreaRenderer::CopyPatternPalette(int set, int pattern, AreaLayerData& data) const {
    const uint32_t* colours = OrvPltkUtil::PatternPalette(set, pattern);
    data.paletteCount = 4;
    for (int k = 0; k < 4; ++k) {
        data.palette[static_cast<std::size_t>(k)] =
            colours != nullptr ? PatternColour(colours[k]) : kPltkTransparentKey;
    }
}

void OrvPltkAreaRenderer::ResetPaletteTransparent(AreaLayerData& data) {
    data.palette.fill(kPltkTransparentKey);
    data.paletteCount = 16;
    data.fillColour = kPltkTransparentKey;
    data.patternSet = 7;
}

// ---- depth colouring

void OrvPltkAreaRenderer::ProcessDrgareArea(AreaLayerData& data) const {
    const PltkConstDatabase& s = mOwner.Settings();
    // The stroke flag is added rather than assigned, so a fill that is already set survives and
    // the feature can take part in both passes.
    data.flags |= kAreaStroke;
    data.fillColour = PltkObjectColour(s, 4);
    data.border = {PltkPaletteColour(s, 0), 4, 1, 0};
}

// Picks the fill of a depth area from its two depth bounds, which are in tenths, and then lets the
// drawing mode remove it again. The filter at the end recognises the kind of area by its finished
// colour, so a change to the colour choice also changes what gets filtered.
void OrvPltkAreaRenderer::ProcessDepthData(const layercontext2_tag& layer,
                                           AreaLayerData& data) const {
    const PltkConstDatabase& s = mOwner.Settings();
    const uint32_t background = PltkObjectColour(s, 4);
    const int32_t s1 = layer.value1;
    const int32_t s2 = layer.value2;
    data.fillColour = background;
    // An area counts as drying if its deeper bound is at or above zero level, or if it reaches
    // from below zero to less than one whole unit: bounds -5 and 8, that is -0.5 to 0.8, qualify.
    const bool drying = s2 <= 0 || (s1 < 0 && s2 >= 1 && s2 <= 9);
    if (drying) {
        data.fillColour = PltkObjectColour(s, 1);
    } else if (s.depthsShadingMode == 0) {
        bool land = false;
        float d = 0.0f;
        // An unknown depth cannot be converted, so only the sign of the pool level decides, and d
        // stays 0 for the colour choice.
        if (s1 >= kUnknownDepth) {
            land = s.poolWaterLevel < 0.0f;
        } else {
            SpotSoundingParts parts;
            d = ConvertSpotSoundings(static_cast<float>(s1) / 10.0f, layer.depthUnit,
                                     s.poolWaterLevel, PltkSoundingUnitCode(s.depthUnit), parts);
            if (std::isnan(d)) d = 0.0f;
            // At a pool level of exactly 0 a negative depth is not taken as land.
            land = s.poolWaterLevel != 0.0f && d < 0.0f;
        }
        if (land) {
            data.fillColour = PltkObjectColour(s, 0);
        } else if (s.shallowDepthLimit > 0.0f && d < s.shallowDepthLimit) {
            // Shallow water gets a two-colour pattern instead of a plain colour, and assigning the
            // flags drops any border. The depth colour goes into palette slot 1, the fixed colour
            // into slot 0.
            data.flags = kAreaFill;
            data.fillColour = kPltkTransparentKey;
            data.patternSet = 1;
            data.patternIndex = 4;
            CopyPatternPalette(1, 4, data);
            data.palette[0] = PltkFixedObjectColour(s, 1);
            data.palette[1] = SelectSafetyDepthColor(d);
        } else {
            data.fillColour = SelectSafetyDepthColor(d);
        }
    }
    // The drawing-mode filter.
    const int mode = s.depthAreaDrawingMode;
    // Bit 2 of the mode keeps areas in the background colour, and bit 1 keeps all others
    // unchanged.
    if (data.fillColour == background) {
        if ((mode & 2) == 0) data.flags &= ~kAreaFill;
        return;
    }
    if ((mode & 1) != 0) return;
    // The shallow pattern survives even without bit 1, but its depth colour turns transparent so
    // that only the slot 0 colour remains.
    if (data.patternSet == 1 && data.patternIndex == 4) {
        data.palette[0] = PltkFixedObjectColour(s, 1);
        data.palette[1] = kPltkTransparentKey;
        return;
    }
    // Without bit 1 a fill stays only if the active range setting asks for it: with multiple
    // ranges, everything except the deep and drying colours; with the single range, the range
    // colour or the deep colour.
    bool keep = false;
    if (s.multiDepthShadingBehaviour == kToggleOn) {
        keep =
            data.fillColour != PltkObjectColour(s, 3) && data.fillColour != PltkObjectColour(s, 1);
    } else if (s.depthRangeBehaviour == kToggleOn) {
        keep = data.fillColour == PltkFixedObjectColour(s, 3) ||
               data.fillColour == PltkObjectColour(s, 3);
    }
    if (!keep) data.flags &= ~kAreaFill;
}

uint32_t OrvPltkAreaRenderer::SelectSafetyDepthColor(float depth) const {
    const PltkConstDatabase& s = mOwner.Settings();
    // A NaN or negative depth is treated as 0, so the comparisons below always have a usable
    // number.
    const float d = std::isnan(depth) ? 0.0f : std::max(depth, 0.0f);
    const float n = static_cast<float>(s.safetyDepthScaleTop);
    const float safety = std::trunc(s.safetyDepth);
    const float f = s.depthStripFrom;
    const float t = s.depthStripTo;
    const uint32_t background = PltkObjectColour(s, 4);
    const uint32_t shallow = PltkObjectColour(s, 2);
    const uint32_t deep = PltkObjectColour(s, 3);
    const bool safetyExpanded = OrvPltkUtil::IsSafetyContourExpanded(s);
    // Stretches 0 to `top` over the full colour scale: with n = 20, a limit of 5 and a depth of 2,
    // the position is 8. Callers first check that the depth is below `top`, and since depths are
    // not negative, `top` is above 0 and the division is valid.
    const auto gradient = [&](float x, float top) {
        return OrvPltkUtil::GetLogInterpolatedColor(x * n / top, n, shallow, deep);
    };
    if (s.multiDepthShadingBehaviour == kToggleOn) {
        // The first matching range wins, with its start included and its end excluded.
        for (const PltkDepthShadingRange& r : s.depthShadingRanges) {
            if (!(r.start <= d && d < r.end)) continue;
            float x = d - r.start;
            const float span = r.end - r.start;
            // Only ranges longer than the scale are compressed: with n = 20, a depth of 30 in the
            // range 0 to 40 becomes 15. In a shorter range, such as 5 to 10, a depth of 8 stays at
            // 3 and uses just the first part of the scale.
            if (span > n && span > 0.0f) x = x * n / span;
            if (s.invertDepthShading == kToggleOn)
                return OrvPltkUtil::GetLogInterpolatedColor(x, n, r.fill.argb, r.second.argb);
            return OrvPltkUtil::GetLogInterpolatedColor(x, n, r.second.argb, r.fill.argb);
        }
        if (safetyExpanded && d < safety)
            return (s.depthAreaDrawingMode & 1) != 0 ? gradient(d, safety) : deep;
        return background;
    }
    // The gradient ends at the whole-number start of the strip, capped by the scale: 12.7 with a
    // scale of 20 gives 12.
    const float m = std::min(n, std::trunc(f));
    if (s.depthRangeBehaviour == kToggleOn) {
        if (f <= d && d < t) return PltkFixedObjectColour(s, 3);
        return d < m ? gradient(d, m) : deep;
    }
    // In the extended setting the two sides are tested in turn, shallow first; if neither applies,
    // the safety contour rule below decides.
    if (s.depthRangeBehaviour == kToggleExtended) {
        if (OrvPltkUtil::IsShallowDepthRangeExpanded(s) && d < f)
            return d < m ? gradient(d, m) : background;
        if (OrvPltkUtil::IsFishingRangeExpanded(s))
            return d <= t ? PltkFixedObjectColour(s, 3) : deep;
    }
    if (safetyExpanded && d < safety) return gradient(d, safety);
    return background;
}

// ---- zigzag outline

void OrvPltkAreaRenderer::ProcessGeometryTransform(const GeometryTransform& transform,
                                                   const int32_t* xy, int count,
                                                   std::vector<int32_t>& out) {
    out.clear();
    // An empty result tells DrawFeature to keep the original points.
    if (transform.kind != 1 || count < 2 || xy == nullptr) return;
    constexpr double kQuarterTurn = 1.570796327;
    const uint32_t a = transform.a;
    // The cap keeps the unsigned amplitude within int range.
    const auto b = static_cast<int>(std::min<uint32_t>(transform.b, 1u << 20));
    const auto push = [&out](const Gr2D_Point& p) {
        out.push_back(p.x);
        out.push_back(p.y);
    };
    push({xy[0], xy[1]});
    for (int i = 0; i + 1 < count; ++i) {
        const Gr2D_Point p{xy[2 * i], xy[2 * i + 1]};
        const Gr2D_Point q{xy[2 * i + 2], xy[2 * i + 3]};
        int length = 0;
        Gr2D_Point middle{};
        const double angle = OrvPltkUtil::GetSegmentInfo(p, q, length, middle);
        const double normal = angle + kQuarterTurn;
        const auto len = static_cast<uint32_t>(std::max(length, 0));
        // A segment shorter than the spacing gets a single peak above its middle, as high as the
        // segment is long.
        if (a > len) {
            Gr2D_Point mid{};
            OrvPltkUtil::MovePointOnSlope(p, length / 2, mid, angle);
            Gr2D_Point peak{};
            OrvPltkUtil::MovePointOnSlope(mid, length, peak, normal);
            push(peak);
        } else if (a / 2 < len) {
            double side = 0.0;  // the first point turns by +90 degrees
            // Peaks start half a spacing in and alternate sides: a spacing of 10 on a length of 30
            // puts them at 5, 15 and 25. The 64-bit counter cannot wrap, and the step of at least
            // 1 keeps a spacing of 0 from looping forever.
            for (uint64_t k = a / 2; k < len; k += std::max<uint32_t>(a, 1)) {
                Gr2D_Point along{};
                OrvPltkUtil::MovePointOnSlope(p, static_cast<int>(k), along, angle);
                Gr2D_Point moved{};
                OrvPltkUtil::MovePointOnSlope(along, b, moved, normal + side);
                push(moved);
                side = side == 0.0 ? -2 * kQuarterTurn : 0.0;
            }
        }
        // Each original vertex stays in the line, so neighbouring segments still join.
        push(q);
    }
}

bool OrvPltkAreaRenderer::PrepareGLForDrawingAreas(const AreaLayerData& data, Orv2DEngine* engine) {
    if (engine == nullptr) return false;
    engine->SetGMode(0);
    engine->SetColor(data.fillColour);
    // A plain fill must switch patterns off explicitly, as the engine may still have one active.
    if (data.patternSet == -1) {
        engine->SetPatternStatus(false);
        return true;
    }
    engine->SetBitmapPalette(data.palette.data(),
                             static_cast<uint32_t>(std::clamp(data.paletteCount, 0, 16)));
    engine->SetPatternStatus(true);
    engine->SetPattern(data.patternSet, data.patternIndex);
    return true;
}

// ---- the layer walk

uint32_t OrvPltkAreaRenderer::DrawAreaLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                                   ResourceContext2_tag* resources,
                                                   layercontext2_tag* layer, uint8_t* dredgedSeen,
                                                   bool dredged) {
    if (ctx == nullptr || layer == nullptr) return kPltkOk;
    // The code must lie in 0 to 255, because the quotient indexes the 64-row table directly.
    const int group = layer->layerCode / 4;
    if (kAreaDrawData[static_cast<std::size_t>(group)].flags == 0) return kPltkOk;
    if (dredged && layer->layerCode != kLayerCodeDepthArea) return kPltkOk;
    const PltkConstDatabase& settings = mOwner.Settings();
    const unsigned flags =
        static_cast<unsigned>(settings.featureReadingFlags) | CH2_FILTER_VIEW | CH2_NO_SCALE;
    const auto seen = [dredgedSeen] {
        if (dredgedSeen != nullptr) *dredgedSeen = 1;
    };
    // One record serves the whole walk and only the transform is cleared between features, so a
    // zigzag cannot carry over to the next one. The other fields have to be filled again by the
    // delegate branch or by ProcessAreaData.
    AreaLayerData data;
    featurecontext2_tag feature{};
    data.transform = {};
    uint32_t status = PltkFeatures().get_feature(ctx, layer, &feature, flags);
    while (!PltkIsError(status)) {
        // The stop request is polled once per feature, which limits the delay of a cancelled
        // drawing to the feature in progress.
        if (mOwner.Window().StopRequested()) return kPltkStopped;
        if (status == kPltkEndOfFeatures) return status;
        bool draw = mOwner.ProcessUserChartDetail(ctx, layer, &feature);
        // A delegate replaces the built-in rules entirely, so every drawing field is set here. A
        // negative width means fill without border.
        if (draw && settings.delegate != nullptr) {
            FeatureContext context(ctx, layer, &feature);
            AreaFeatureDrawInfo info;
            draw = settings.delegate->ProcessFeature(
                &context, settings.boatDraught + settings.boatSafetyDraught,
                settings.boatVertClearance + settings.boatSafetyVertClearance, info);
            if (draw) {
                data.flags = info.width >= 0 ? kAreaStroke | kAreaFill : kAreaFill;
                data.border = {info.color.argb, 0, info.width, 0};
                data.fillColour = info.color.argb;
                data.patternSet = -1;
                data.patternIndex = -1;
                data.transform = {};
                data.palette.fill(0);
                data.paletteCount = 0;
                if (IsDrgare(feature)) seen();
                draw = IsDrgare(feature) == dredged;
            }
        } else if (draw) {
            const uint32_t rule = ProcessAreaData(ctx, resources, layer, &feature, data);
            if (PltkIsError(rule)) return rule;
            // A dredged area with both flags is filled in the normal pass and stroked in the
            // dredged one. With flags 2 it is skipped in the dredged pass, with flags 1 in the
            // normal one. The seen marker is set in either pass.
            if (IsDrgare(feature)) {
                seen();
                if (dredged) {
                    draw = data.flags != kAreaFill;
                    data.flags = kAreaStroke;
                } else {
                    draw = data.flags != kAreaStroke;
                    data.flags = kAreaFill;
                }
            } else {
                draw = !dredged && data.flags != 0;
            }
        }
        if (draw) {
            const uint32_t drawn = DrawFeature(engine, ctx, layer, &feature, data);
            if (PltkIsError(drawn)) return drawn;
        }
        data.transform = {};
        status = PltkFeatures().get_feature(ctx, layer, &feature, flags);
    }
    return status;
}

uint32_t OrvPltkAreaRenderer::DrawFeature(Orv2DEngine* engine, MapContext2_tag* ctx,
                                          layercontext2_tag* layer, featurecontext2_tag* feature,
                                          AreaLayerData& data) {
    if (engine == nullptr) return kPltkOk;
    PltkWindowInfo& window = mOwner.Window();
    const bool delegated = mOwner.Settings().delegate != nullptr;
    // The clipping box: the feature's box in screen pixels, widened by the zigzag.
    CH2_Point c1{feature->boxX1, feature->boxY1};
    CH2_Point c2{feature->boxX2, feature->boxY2};
    ch2_MapToViewTransform(&window.mapToView, &c1);
    ch2_MapToViewTransform(&window.mapToView, &c2);
    const int64_t wx = 4 * int64_t{data.transform.a};
    const int64_t wy = 4 * int64_t{data.transform.b};
    const auto clampInt = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The corners are sorted again because the view transform can swap their order, for instance
    // when an axis is flipped or the map is turned.
    const Gr2D_BoundingBox box{
        clampInt(int64_t{std::min(c1.x, c2.x)} - wx), clampInt(int64_t{std::min(c1.y, c2.y)} - wy),
        clampInt(int64_t{std::max(c1.x, c2.x)} + wx), clampInt(int64_t{std::max(c1.y, c2.y)} + wy)};
    if (engine->SetPolygonClippingBox(&box) == 2) return kPltkOk;

    PL_POLYGONLINEDATA& border = *mBorder;
    border.pieceCount = 0;
    border.starts[0] = 0;
    border.starts[1] = 0;
    // The extremes start inverted, so a feature without usable points fails the visibility test
    // further down.
    int32_t minX = 100000, minY = 100000, maxX = -100000, maxY = -100000;
    const bool stroke = (data.flags & kAreaStroke) != 0;
    const bool fill = (data.flags & kAreaFill) != 0;
    vectorcontext2_tag vector{};
    mapdata2_tag chunk{};
    std::vector<int32_t> zigzag;
    std::vector<int32_t> fillPoints;  // the engine scales what it is handed
    for (int chunks = 0; chunks < kMaxChunksPerFeature; ++chunks) {
        const uint32_t status =
            PltkFeatures().get_vector_no_scale(ctx, layer, feature, &vector, &chunk);
        if (PltkIsError(status)) return status;
        // A point needs two numbers, so the count is held within the buffer and made even.
        const int numbers = std::clamp(chunk.count, 0, kMapDataNumbers) & ~1;
        window.vertexCount += static_cast<uint32_t>(numbers / 2);
        const int32_t* points = chunk.data;
        int count = 0;
        if (numbers >= 4) {
            // The points are converted in place and the count may change, so the code after this
            // uses `count`, not `numbers`.
            count = PltkChunkToView(window.mapToView, chunk.data, numbers);
            for (int i = 0; i < 2 * count; i += 2) {
                minX = std::min(minX, chunk.data[i]);
                maxX = std::max(maxX, chunk.data[i]);
                minY = std::min(minY, chunk.data[i + 1]);
                maxY = std::max(maxY, chunk.data[i + 1]);
            }
            const bool noOutline = vector.flag30 != 0;
            // Pieces without an outline keep their true shape; the zigzag is for visible borders
            // only.
            if (!noOutline && data.transform.kind != 0) {
                ProcessGeometryTransform(data.transform, chunk.data, count, zigzag);
                if (!zigzag.empty()) {
                    points = zigzag.data();
                    count = static_cast<int>(zigzag.size() / 2);
                }
            }
            const int piece = border.pieceCount;
            const int stored = border.starts[piece + 1];
            // starts[j] to starts[j + 1] bounds piece j in the coordinate buffer. Two pieces of 3
            // and 4 points leave starts at 0, 6, 14 and 14. A chunk that does not fit is left out
            // of the border whole, while the fill still receives it.
            if (stroke && piece < PL_POLYGONLINEDATA::kMaxPieces &&
                stored + 2 * count < PL_POLYGONLINEDATA::kMaxCoordinates) {
                std::copy(points, points + 2 * count, border.coordinates + stored);
                border.starts[piece + 1] = stored + 2 * count;
                border.noOutline[piece] = noOutline ? 1 : 0;
                border.keepDirection[piece] = 1;
            }
            if (fill) {
                // The engine gets its own copy because the scaling would otherwise alter the
                // points it is handed.
                fillPoints.assign(points, points + 2 * count);
                const uint32_t added = engine->PolyFillAddVertices(fillPoints.data(), count);
                if (PltkIsError(added)) return added;
            }
        }
        if (status != kMorePoints) {
            const int piece = border.pieceCount;
            if (piece < PL_POLYGONLINEDATA::kMaxPieces) {
                // A piece of fewer than two points is no line, so its space is released and the
                // next piece reuses the slot.
                if (border.starts[piece + 1] - border.starts[piece] < 4) {
                    border.starts[piece + 1] = border.starts[piece];
                } else {
                    ++border.pieceCount;
                    border.starts[piece + 2] = border.starts[piece + 1];
                }
            }
        }
        if (layer->walkState != kWalkInPiece && layer->walkState != kWalkNextPiece) break;
    }

    const uint64_t size = engine->GetSize();
    const auto width = static_cast<int32_t>(size & 0xFFFFFFFFu);
    const auto height = static_cast<int32_t>(size >> 32);
    // Features entirely outside the screen end here, before any painting and without a profiler
    // entry.
    if (!(minX < width && maxX >= 0 && minY < height && maxY >= 0)) return kPltkOk;

    if (fill) {
        PrepareGLForDrawingAreas(data, engine);
        engine->PolyFillDraw(data.patternSet == 1);
        // The fill may have loaded its own palette, so the common one is put back before anything
        // else draws.
        OrvPltk::SetBitmapPalette(engine);
        OrvPltkUtil::ResetGL(engine);
    }
    if (stroke) {
        const auto prepare = [&] {
            OrvPltkUtil::PrepareGLForDrawing(engine, data.border.mode, data.border.thickness,
                                             data.border.colour, 0, data.border.pattern);
        };
        // Oriented patterns look different on each side of the line, so the direction of every
        // piece matters and the line set-up is repeated for each piece. Other patterns share one
        // set-up.
        const bool oriented = IsOrientedLinePattern(data.border);
        if (oriented) pl_BorderSetOrientation(border);
        if (!oriented) prepare();
        for (int j = 0; j < border.pieceCount; ++j) {
            // With a delegate, pieces marked as having no outline are stroked as well.
            if (border.noOutline[j] != 0 && !delegated) continue;
            int32_t* xy = border.coordinates + border.starts[j];
            const int n = (border.starts[j + 1] - border.starts[j]) / 2;
            if (oriented) {
                if (border.keepDirection[j] == 0) {
                    // Reverses the piece in place by swapping whole points, so x and y stay
                    // together: (1,2), (3,4), (5,6) becomes (5,6), (3,4), (1,2).
                    for (int a = 0, b = n - 1; a < b; ++a, --b) {
                        std::swap(xy[2 * a], xy[2 * b]);
                        std::swap(xy[2 * a + 1], xy[2 * b + 1]);
                    }
                }
                prepare();
            }
            engine->DrawLineBuffer(xy, n);
        }
        OrvPltkUtil::ResetGL(engine);
    }
    mOwner.Profiler().AddFeature(ctx->map.chartId, ctx->map.mapNumber, layer->layerCode,
                                 feature->cls);
    return kPltkOk;
}

}  // namespace Orvane
