#pragma once
// The plain shapes (disc, square, triangle, diamond) that the built-in image
// sets and the named icons held before they had artwork: the artwork tests
// fail on an image that is still one of them.

#include <cstdlib>

namespace pltk_test {

// Whether the stand-in shape (0 disc, 1 square, 2 triangle, 3 diamond) of a
// w x h image inks the pixel (x, y).
inline bool StandInInk(int shape, int w, int h, int x, int y) {
    const int dx2 = std::abs(2 * x - (w - 1));
    const int dy2 = std::abs(2 * y - (h - 1));
    const int r2 = (w < h ? w : h) - 2;
    switch (shape) {
        case 0:
            return static_cast<long>(dx2) * dx2 + static_cast<long>(dy2) * dy2 <=
                   static_cast<long>(r2) * r2;
        case 1:
            return (dx2 > dy2 ? dx2 : dy2) <= r2;
        case 2:
            return dx2 <= (r2 * y) / (h > 1 ? h - 1 : 1);
        default:
            return dx2 + dy2 <= r2;
    }
}

}  // namespace pltk_test
