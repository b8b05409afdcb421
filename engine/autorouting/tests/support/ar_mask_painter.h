#pragma once
// Synthetic 1024 x 1024 routing masks for the grid's tests and benchmark:
// an 8-bit image of palette indices, painted in cell coordinates (y upward,
// so cell (x, y) is image pixel (x, 1023 - y)).

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/mapdb/image/image.h"

namespace artest {

constexpr uint8_t kWater = 0;
constexpr uint8_t kLimitedEntry = 1;
constexpr uint8_t kLand = 2;
constexpr int kMaskDim = 1024;

class MaskPainter {
public:
    explicit MaskPainter(uint8_t fill = kWater)
        : image(kMaskDim, kMaskDim, Velmarsh::Daz::Image::PixelFormat::Indexed8, nullptr) {
        Fill(fill);
    }

    void Fill(uint8_t value) {
        for (int row = 0; row < kMaskDim; ++row) std::memset(Row(row), value, kMaskDim);
    }
    void Set(int x, int y, uint8_t value) {
        if (x >= 0 && x < kMaskDim && y >= 0 && y < kMaskDim) Row(kMaskDim - 1 - y)[x] = value;
    }
    uint8_t Get(int x, int y) const { return image.pixels[(kMaskDim - 1 - y) * image.stride + x]; }
    // Cells x0..x1, y0..y1 inclusive.
    void Rect(int x0, int y0, int x1, int y1, uint8_t value) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, value);
    }
    void Disc(int cx, int cy, int radius, uint8_t value) {
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) Set(x, y, value);
    }
    // A coast along the west with islands off it and lakes inland, about
    // waterShare of the cells water; the same seed paints the same mask.
    void Chart(double waterShare, uint32_t seed) {
        Fill(kWater);
        const int coast = static_cast<int>((1.0 - waterShare) * kMaskDim * 0.8);
        for (int y = 0; y < kMaskDim; ++y) {
            const int edge =
                coast + static_cast<int>(40.0 * std::sin(y / 37.0) + 15.0 * std::sin(y / 7.0));
            for (int x = 0; x < edge && x < kMaskDim; ++x) Set(x, y, kLand);
        }
        uint32_t state = seed * 2654435761u + 1u;
        auto next = [&state](int limit) {
            state = state * 1664525u + 1013904223u;
            return static_cast<int>((state >> 8) % static_cast<uint32_t>(limit));
        };
        const int islands = 12 + static_cast<int>((1.0 - waterShare) * 40);
        for (int i = 0; i < islands; ++i)
            Disc(coast + 60 + next(kMaskDim - coast), next(kMaskDim), 4 + next(30), kLand);
        for (int i = 0; i < 8; ++i)
            Disc(next(coast > 40 ? coast - 20 : 20), next(kMaskDim), 3 + next(18), kWater);
    }

    Velmarsh::Daz::Image::Image image;

private:
    uint8_t* Row(int row) { return image.pixels + static_cast<size_t>(row) * image.stride; }
};

}  // namespace artest
