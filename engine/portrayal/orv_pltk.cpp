#include "engine/portrayal/orv_pltk.h"

#include "engine/draw/orv_2d_engine.h"

namespace Orvane {

void OrvPltk::InitResPath(unsigned int content, UNI::String& folder) {
    if ((content & (kResEngineResources | kResFonts)) == 0) return;
    Orv2DEngine::SystemResourcePath(folder.cString(), (content & kResFonts) != 0,
                                    (content & kResFlatFolder) == 0);
}

void OrvPltk::ResetResPath() { Orv2DEngine::SystemResourcePath("", false, false); }

}  // namespace Orvane
