#pragma once
// The renderers that the layer controller hands each visible layer to, by
// geometry. The chart's area, line and point renderers are installed from the
// start; with null installed (tests that watch the layer walk) every
// controller uses its recording renderers. A controller asks the factory
// once, when it is built.

#include <cstdint>
#include <memory>

struct MapContext2_tag;
struct ResourceContext2_tag;
struct layercontext2_tag;

namespace Orvane {

class Orv2DEngine;
class OrvPltkLayer;

class IPltkLayerRenderers {
public:
    virtual ~IPltkLayerRenderers() = default;
    // Each returns the layer's status: 0x80000000, an error word of the
    // chart library, or 0x08000001 after a stop request.
    virtual uint32_t DrawAreaLayer(Orv2DEngine* engine, MapContext2_tag* ctx,
                                   ResourceContext2_tag* resources, layercontext2_tag* layer,
                                   uint8_t* areaDrawn, bool dredged) = 0;
    virtual uint32_t DrawLineLayer(Orv2DEngine* engine, MapContext2_tag* ctx,
                                   layercontext2_tag* layer) = 0;
    virtual uint32_t DrawPointLayer(Orv2DEngine* engine, MapContext2_tag* ctx,
                                    ResourceContext2_tag* resources, layercontext2_tag* layer) = 0;
};

// Makes the renderers of one controller (which outlives them).
using PltkRendererFactory = std::unique_ptr<IPltkLayerRenderers> (*)(OrvPltkLayer& owner);

// The factory of the chart's area, line and point renderers.
std::unique_ptr<IPltkLayerRenderers> PltkGeometryRendererFactory(OrvPltkLayer& owner);

// Installs factory (null: the recording renderers) for controllers built
// afterwards and returns the one installed before. Thread-safe.
PltkRendererFactory PltkSetRendererFactory(PltkRendererFactory factory);
PltkRendererFactory PltkRendererFactoryInUse();

}  // namespace Orvane
