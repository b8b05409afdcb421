#pragma once

#include <cstdint>

// Overlap test for map items (icons, labels) that the clustering code groups
// when they would cover each other. Callers pick the units: pixels with scale
// 1, or map positions with the map's scale.

namespace Orvane {

struct ItemInfo {
    ItemInfo() = default;
    ItemInfo(int32_t x_, int32_t y_, int32_t width_, int32_t height_, float scale_)
        : x(x_), y(y_), width(width_), height(height_), scale(scale_) {}

    int32_t x = 0;  // corner of the item
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float scale = 1.0f;
};

// The item's box scaled about its centre.
struct SClutterInfo {
    explicit SClutterInfo(const ItemInfo& item);

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    float scale;
    int32_t insetX;  // negative when the scale exceeds 1
    int32_t insetY;
    int32_t scaledWidth;
    int32_t scaledHeight;
};

// True when the two boxes overlap or touch.
bool CollisionDetector(SClutterInfo& first, SClutterInfo& second);

}  // namespace Orvane
