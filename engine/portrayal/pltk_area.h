#pragma once
// The area renderer: styles every feature of an area layer (an installed
// delegate's answer, else the layer group's default row refined by the rule
// of the group and class) and fills its polygon and strokes its border on the
// 2D engine. Depth bands are coloured by the safety depth, the shading
// ranges and the depth strip.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/portrayal/pltk_border.h"
#include "engine/portrayal/pltk_geometry.h"

struct AttributeInfo_tag;
struct MapContext2_tag;
struct ResourceContext2_tag;
struct featurecontext2_tag;
struct layercontext2_tag;

namespace Orvane {

class Orv2DEngine;
class OrvPltkLayer;
struct PltkObjDescr;

// One row of the per-group drawing table: flags, border row, fill row (-1 none).
struct LAYERAREA_DRAWINFO {
    int32_t flags;
    int32_t borderRow;
    int32_t fillRow;
};
// A border row: palette entry, line pattern, width.
struct PltkAreaBorderRow {
    int32_t entry;
    int32_t pattern;
    int32_t width;
};
// A fill row: palette entry, pattern set, pattern index.
struct PltkAreaFillRow {
    int32_t entry;
    int32_t set;
    int32_t index;
};

class OrvPltkAreaRenderer {
public:
    explicit OrvPltkAreaRenderer(OrvPltkLayer& owner);
    ~OrvPltkAreaRenderer();
    OrvPltkAreaRenderer(const OrvPltkAreaRenderer&) = delete;
    OrvPltkAreaRenderer& operator=(const OrvPltkAreaRenderer&) = delete;

    // Draws the current layer (the caller holds the read-cache lock). In the
    // dredged pass only the depth group's DRGARE borders; dredgedSeen is set
    // whenever a DRGARE feature is met.
    uint32_t DrawAreaLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                  ResourceContext2_tag* resources, layercontext2_tag* layer,
                                  uint8_t* dredgedSeen, bool dredged);
    // The style of one feature: the group's row, then its rule.
    uint32_t ProcessAreaData(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                             layercontext2_tag* layer, featurecontext2_tag* feature,
                             AreaLayerData& data);
    // The style of a described object (its first object), for its icon: the
    // default row of the class's group, then the class's rule on the
    // description's values. Nothing happens for an empty description.
    void GetAreaDataFromObjDescr(const PltkObjDescr* description, AreaLayerData& data) const;

    // The default tables (64 group rows, 19 border rows, 17 fill rows).
    static const std::array<LAYERAREA_DRAWINFO, 64>& AreaDrawData();
    static const std::array<PltkAreaBorderRow, 19>& BorderData();
    static const std::array<PltkAreaFillRow, 17>& AreaData();
    void InitAreaData(int layerCode, AreaLayerData& data) const;
    void SetLayerDefaults(const LAYERAREA_DRAWINFO& row, AreaLayerData& data) const;

    // Depth colouring.
    void ProcessDepthData(const layercontext2_tag& layer, AreaLayerData& data) const;
    void ProcessDrgareArea(AreaLayerData& data) const;
    uint32_t SelectSafetyDepthColor(float depth) const;

    // Palettes of the built-in patterns through the display mode's colours.
    void ModeCopyPaletteElem(const uint32_t* source, AreaLayerData& data, int index) const;
    void CopyPatternPalette(int set, int pattern, AreaLayerData& data) const;
    static void ResetPaletteTransparent(AreaLayerData& data);

    // The seabed colour of up to four NATSUR values; -1 without an entry.
    static int SeabedPaletteEntry(const std::vector<int>& natsur);

    // The zigzag outline of a chunk of count points (x, y pairs); nothing
    // unless the kind is 1 and there are two points.
    static void ProcessGeometryTransform(const GeometryTransform& transform, const int32_t* xy,
                                         int count, std::vector<int32_t>& out);
    static bool PrepareGLForDrawingAreas(const AreaLayerData& data, Orv2DEngine* engine);

    // The border of the feature drawn last.
    const PL_POLYGONLINEDATA& Border() const { return *mBorder; }

private:
    struct FeatureRead;
    uint32_t DrawFeature(Orv2DEngine* engine, MapContext2_tag* ctx, layercontext2_tag* layer,
                         featurecontext2_tag* feature, AreaLayerData& data);
    uint32_t ApplyGroupRule(MapContext2_tag* ctx, ResourceContext2_tag* resources,
                            layercontext2_tag* layer, featurecontext2_tag* feature,
                            AreaLayerData& data);
    uint32_t PatternColour(uint32_t colour) const;

    OrvPltkLayer& mOwner;
    std::unique_ptr<PL_POLYGONLINEDATA> mBorder;
};

}  // namespace Orvane
