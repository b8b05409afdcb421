#pragma once
// The colour tables behind OrvDraw, per palette id. Until the drawer loads
// them from the portrayal resources nothing in the engine fills them; the
// draw test-support library does.

#include <map>
#include <mutex>

#include "engine/draw/orv_draw.h"

namespace Orvane::DrawInternal {

struct ColorTables {
    std::mutex mutex;
    std::map<int, OrvDraw::Palette> palettes;
    std::map<int, OrvDraw::FishingRangesColors> fishingColors;
};

// Created on first use, destroyed at exit.
ColorTables& Tables();

}  // namespace Orvane::DrawInternal
