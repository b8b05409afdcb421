#pragma once
// The process-wide state behind Orv2DEngine: the resource folder, the
// bitmap-file registrations and the record of writing-system requests. The
// engine's sources and the draw test-support library read it.

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/draw/orv_2d_engine.h"

namespace Orvane::DrawInternal {

struct EngineStatics {
    // Guards every field. Engines take it only for short reads and writes
    // and never call out while holding it.
    std::mutex mutex;
    UNI::String resourcePath;
    bool containsFonts = false;
    bool hasSubfolders = true;
    // Every writing system asked for since the last clear, in order.
    std::vector<Gr2D_FontWritingSystem> calls;
    // File names registered per bitmap id; the first registration wins.
    std::map<int, Gr2D_FileImages> bitmapsFromFile;
    // The size of the first file of a registered set, which size queries
    // answer in place of the installed image's own. The installed slot keeps
    // its own size, so a fallback print never reads beyond its data.
    std::map<int, std::pair<int32_t, int32_t>> fileSizes;
};

// Created on first use, destroyed at exit.
EngineStatics& Statics();

// The folder engines take their fonts from: the resource folder plus "fonts/"
// (or the folder itself when it has no subfolders) when it holds fonts, else
// empty.
UNI::String EngineFontFolder();

}  // namespace Orvane::DrawInternal
