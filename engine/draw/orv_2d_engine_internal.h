#pragma once
// The process-wide state behind Orv2DEngine, for the draw test-support
// library that reads it back.

#include <mutex>
#include <vector>

#include "engine/draw/orv_2d_engine.h"

namespace Orvane::DrawInternal {

struct EngineStatics {
    std::mutex mutex;
    UNI::String resourcePath;
    bool containsFonts = false;
    bool hasSubfolders = true;
    Gr2D_FontWritingSystem writingSystem = Gr2D_FontWritingSystem::Latin;
    // Every writing system asked for since the last clear, in order.
    std::vector<Gr2D_FontWritingSystem> calls;
};

// Created on first use, destroyed at exit.
EngineStatics& Statics();

}  // namespace Orvane::DrawInternal
