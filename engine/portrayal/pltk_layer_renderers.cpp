/*
 * Bundles the area, line and point renderers of one layer controller behind the layer renderer
 * interface. The factory at the end builds the bundle, and each draw call is forwarded unchanged
 * to the renderer for that geometry, whose status is returned as it is.
 */
#include "engine/portrayal/pltk_layer_renderers.h"

#include "engine/portrayal/pltk_area.h"
#include "engine/portrayal/pltk_line.h"
#include "engine/portrayal/pltk_point.h"

namespace Orvane {

namespace {

// The area, line and point renderers of one layer controller.
class PltkGeometryRenderers final : public IPltkLayerRenderers {
public:
    // All three renderers are built here with the same owner and live as long as this object, so
    // whatever they hold persists from layer to layer.
    explicit PltkGeometryRenderers(OrvPltkLayer& owner)
        : mArea(owner), mLine(owner), mPoint(owner) {}

    uint32_t DrawAreaLayer(Orv2DEngine* engine, MapContext2_tag* ctx,
                           ResourceContext2_tag* resources, layercontext2_tag* layer,
                           uint8_t* areaDrawn, bool dredged) override {
        return mArea.DrawAreaLayerNoScale(engine, ctx, resources, layer, areaDrawn, dredged);
    }
    uint32_t DrawLineLayer(Orv2DEngine* engine, MapContext2_tag* ctx,
                           layercontext2_tag* layer) override {
        return mLine.DrawLineLayerNoScale(engine, ctx, layer);
    }
    uint32_t DrawPointLayer(Orv2DEngine* engine, MapContext2_tag* ctx,
                            ResourceContext2_tag* resources, layercontext2_tag* layer) override {
        return mPoint.DrawPointLayerNoScale(engine, ctx, resources, layer);
    }

private:
    OrvPltkAreaRenderer mArea;
    OrvPltkLineRenderer mLine;
    OrvPltkPointRenderer mPoint;
};

}  // namespace

std::unique_ptr<IPltkLayerRenderers> PltkGeometryRendererFactory(OrvPltkLayer& owner) {
    return std::make_unique<PltkGeometryRenderers>(owner);
}

}  // namespace Orvane
