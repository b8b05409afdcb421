#pragma once
// The line renderer: chooses one or more stroke styles for every feature of a
// line layer from its class and attributes and strokes it on the 2D engine.
// Features of two styles are drawn in passes, so every first stroke of a
// layer lies under every second one; the road layer is drawn twice, roads
// first and trails over them.

#include <array>
#include <cstdint>

#include "engine/portrayal/pltk_geometry.h"

struct MapContext2_tag;
struct featurecontext2_tag;
struct layercontext2_tag;

namespace Orvane {

class Orv2DEngine;
class OrvPltkLayer;
struct PltkObjDescr;

// The starting style of a layer id: palette entry, pattern (8: never drawn
// as lines), thickness, drawing mode.
struct PltkLineStyleRow {
    int32_t entry;
    int32_t pattern;
    int32_t thickness;
    uint8_t mode;
};

class OrvPltkLineRenderer {
public:
    explicit OrvPltkLineRenderer(OrvPltkLayer& owner) : mOwner(owner) {}

    // Draws the current layer (the caller holds the read-cache lock).
    uint32_t DrawLineLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                  layercontext2_tag* layer);
    uint32_t DrawLineLayerNoScalePrivate(Orv2DEngine* engine, MapContext2_tag* ctx,
                                         layercontext2_tag* layer);
    // The styles of one feature.
    uint32_t ProcessLineData(MapContext2_tag* ctx, featurecontext2_tag* feature, int layerCode,
                             LineLayerData& styles);
    // The styles of a described object (its first object), for its icon:
    // the chart rules, except that overhead cables always show, solid pipes
    // and land elevations follow their legend rules and obstructions, depth
    // lines, tunnels, waterfalls, railways and roads keep the layer's style.
    void GetLineDataFromObjDescr(const PltkObjDescr* description, LineLayerData& styles) const;
    // A land-elevation contour (elevation in unit 2 metres, 3 feet or 4
    // fathoms) is drawn as a plain contour when the step is -1, when the step
    // is 0 and the whole elevation in metres is 0, or when it is a multiple
    // of the step; otherwise the styles stay.
    void ProcessLndelvLine(int unit, int step, float elevation, LineLayerData& styles) const;
    uint32_t ProcessDepthContour(MapContext2_tag* ctx, featurecontext2_tag* feature,
                                 LineLayerData& styles);
    void InitLineData(int layerCode, LineLayerData& styles) const;

    static const std::array<PltkLineStyleRow, 64>& LineDrawData();
    static bool PrepareGLForDrawingLines(const LineData& style, Orv2DEngine* engine);
    static bool PrepareGLForDrawingPointOnLineLayer(Orv2DEngine* engine);

    static constexpr int kRoadLayerCode = 121;

private:
    OrvPltkLayer& mOwner;
};

}  // namespace Orvane
