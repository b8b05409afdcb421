#pragma once
// The portrayal's layer-switch table that replaces the built-in one, and the
// maker of the renderers' engines, while a test installs them (the draw
// test-support library does); empty in the shipped engine, where the
// built-in tables and the plain Orv2DEngine are used.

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

struct EngineMaker {
    std::mutex mutex;
    OrvPltk::EngineMakerForTests make;
};

EngineMaker& Engines();

}  // namespace Orvane::PltkInternal
