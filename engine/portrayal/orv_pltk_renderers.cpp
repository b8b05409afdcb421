/*
 * Turns each draw call for an area, line or point layer into an entry in that renderer's own
 * record. The draw methods share one recording step, which first asks the owner's window for a
 * stop request, and they pass its status back to the caller.
 */
#include "engine/portrayal/orv_pltk_renderers.h"

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/portrayal/orv_pltk_layer.h"

namespace Orvane {

uint32_t OrvPltkRecordingRenderer::Record(const MapContext2_tag* ctx,
                                          const layercontext2_tag* layer, bool dredged) {
    // A stop request ends the layer before its first feature.
    if (mOwner != nullptr && mOwner->Window().StopRequested()) return kPltkStopped;
    // A null layer or context does not refuse the call: the fields it would have supplied are
    // recorded as -1.
    mRecorded.push_back({layer != nullptr ? layer->layerCode : -1,
                         ctx != nullptr ? ctx->map.chartId : -1,
                         ctx != nullptr ? ctx->map.mapNumber : -1, dredged});
    return kPltkOk;
}

uint32_t OrvPltkArea::DrawAreaLayerNoScale(Orv2DEngine*, MapContext2_tag* ctx,
                                           ResourceContext2_tag*, layercontext2_tag* layer,
                                           uint8_t* areaDrawn, bool dredged) {
    const uint32_t status = Record(ctx, layer, dredged);
    // The flag is only raised, never cleared, so the caller must zero it first. A stopped layer
    // leaves it as it was.
    if (status == kPltkOk && areaDrawn != nullptr) *areaDrawn = 1;
    return status;
}

uint32_t OrvPltkLine::DrawLineLayerNoScale(Orv2DEngine*, MapContext2_tag* ctx,
                                           layercontext2_tag* layer) {
    return Record(ctx, layer, false);
}

uint32_t OrvPltkPoint::DrawPointLayerNoScale(Orv2DEngine*, MapContext2_tag* ctx,
                                             ResourceContext2_tag*, layercontext2_tag* layer) {
    return Record(ctx, layer, false);
}

int OrvPltkPoint::GetDiamondIconPivotPos(bool large) {
    // Half the width of the outdoor-trail diamond (set 63, 27 pixels) or of
    // its large form.
    return large ? 27 : 13;
}

}  // namespace Orvane
