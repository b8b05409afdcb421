// The drawing context's test accessors: linked only into test programs.
#include "engine/api/map/orvi_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/portrayal/orv_pltk.h"

std::optional<std::pair<float, float>> OrviContext::contourDepthsForTests() const {
    if (!mDraw) return std::nullopt;
    const Orvane::PltkConstDatabase& s = mDraw->GetPltk().GetSettings();
    return std::pair<float, float>{s.contourDepthFirst, s.contourDepthSecond};
}
