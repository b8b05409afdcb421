#pragma once

#include <cstdint>

// What a window shows, summed up without drawing it: a digest of everything
// in a layer tree that the compositor draws from (geometry, appearance,
// contents images by identity, the layers' own drawing requests, shape,
// gradient and text properties, the tree's order), and whether an animation
// runs in it. A display redraws when the digest moves and keeps drawing
// frames while something animates, so that an idle window costs nothing.

namespace host {

class Layer;

struct LayerTreeState {
    std::uint64_t digest = 0;
    bool animating = false;
    std::uint64_t layerCount = 0;
};

// Reads the tree under `root` (the root included). Main thread, like the
// tree itself.
LayerTreeState ReadLayerTreeState(const Layer& root);

}  // namespace host
