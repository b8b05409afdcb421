#pragma once
// The portrayal's table of chart layers and the layer groups that control
// them. Nothing in the engine fills it yet; the draw test-support library
// installs one.

#include <mutex>
#include <vector>

#include "engine/portrayal/orv_pltk.h"

namespace Orvane::PltkInternal {

struct LayerTable {
    std::mutex mutex;
    std::vector<OrvPltk::LayerGroups> entries;
};

// Created on first use, destroyed at exit.
LayerTable& Layers();

}  // namespace Orvane::PltkInternal
