#pragma once
// The area, line and point renderers behind the layer controller. So far
// they portray nothing: each records the layers handed to it (and the
// features it was asked about) so that the controller's dispatch, the
// drawer's passes and the stop request can be followed; the portrayal rules
// replace the recording with drawing. Each answers success for a layer, or
// the stop status when the stop request is set.

#include <cstdint>
#include <vector>

#include "engine/portrayal/pltk_types.h"

struct MapContext2_tag;
struct ResourceContext2_tag;
struct layercontext2_tag;

namespace Orvane {

class Orv2DEngine;
class OrvPltkLayer;

// One layer a renderer was handed.
struct PltkRecordedLayer {
    int layerCode;
    int chartId;
    int mapNumber;
    bool dredged;
    bool operator==(const PltkRecordedLayer&) const = default;
};

class OrvPltkRecordingRenderer {
public:
    explicit OrvPltkRecordingRenderer(OrvPltkLayer* owner) : mOwner(owner) {}
    const std::vector<PltkRecordedLayer>& Recorded() const { return mRecorded; }
    void ClearRecorded() { mRecorded.clear(); }

protected:
    uint32_t Record(const MapContext2_tag* ctx, const layercontext2_tag* layer, bool dredged);
    OrvPltkLayer* mOwner;

private:
    std::vector<PltkRecordedLayer> mRecorded;
};

class OrvPltkArea : public OrvPltkRecordingRenderer {
public:
    using OrvPltkRecordingRenderer::OrvPltkRecordingRenderer;
    uint32_t DrawAreaLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                  ResourceContext2_tag* resources, layercontext2_tag* layer,
                                  uint8_t* areaDrawn, bool dredged);
};

class OrvPltkLine : public OrvPltkRecordingRenderer {
public:
    using OrvPltkRecordingRenderer::OrvPltkRecordingRenderer;
    uint32_t DrawLineLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                  layercontext2_tag* layer);
};

class OrvPltkPoint : public OrvPltkRecordingRenderer {
public:
    using OrvPltkRecordingRenderer::OrvPltkRecordingRenderer;
    uint32_t DrawPointLayerNoScale(Orv2DEngine* engine, MapContext2_tag* ctx,
                                   ResourceContext2_tag* resources, layercontext2_tag* layer);
    // The pivot x of the diamond icon (standard or large set).
    static int GetDiamondIconPivotPos(bool large);
};

}  // namespace Orvane
