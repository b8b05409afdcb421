#pragma once
// The portrayal's layer-switch table that replaces the built-in one while a
// test installs it (the draw test-support library does); empty in the
// shipped engine, where the built-in tables are used.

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
