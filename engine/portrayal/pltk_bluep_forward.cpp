// The renderer's port-service operations, each run by a tide and current
// rule set made for the renderer's display mode.

#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_bluep.h"

namespace Orvane {

uint32_t OrvPltk::GetDynamicTideInfoBlueP(PL_BPCONTEXT* context, int port,
                                          PL_DYNTC_TIDE_INFO* info) const {
    return OrvPltkBluep(mSettings.displayMode).GetDynamicTideInfo(context, port, info);
}

uint32_t OrvPltk::GetDynamicCurrInfoBlueP(PL_BPCONTEXT* context, int port,
                                          PL_DYNTC_CURRENT_INFO* info) const {
    return OrvPltkBluep(mSettings.displayMode).GetDynamicCurrInfo(context, port, info);
}

void OrvPltk::Pltk2DigitsPlusPoint(float value, char* buffer, std::size_t length) {
    OrvPltkBluep::pl_2DigitsPlusPoint(value, buffer, length);
}

bool OrvPltk::DrawIconBP(Orv2DEngine* engine, int x, int y, int set, int index) {
    return OrvPltkBluep::BpDrawIcon(engine, x, y, set, index);
}

bool OrvPltk::DrawArrowBP(Orv2DEngine* engine, int x0, int y0, int x1, int y1) {
    return OrvPltkBluep::BpDrawArrow(engine, x0, y0, x1, y1);
}

}  // namespace Orvane
