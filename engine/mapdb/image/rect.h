#pragma once
// An integer rectangle of image pixels. The right edge x + width and the
// bottom edge y + height are exclusive.

#include <cstdint>
#include <vector>

namespace Velmarsh::Daz::Image {

struct Rect {
    constexpr Rect() noexcept = default;
    constexpr Rect(int32_t x_, int32_t y_, int32_t width_, int32_t height_) noexcept
        : x(x_), y(y_), width(width_), height(height_) {}

    constexpr bool operator==(const Rect&) const noexcept = default;

    // Writes the overlap into result in every case (its width or height may
    // then be 0 or negative); true only when the overlap is not empty.
    bool intersect(const Rect& other, Rect& result) const noexcept;

    // Clips this rectangle to 0..limitWidth x 0..limitHeight and moves or
    // shrinks the paired rectangle in the same proportion (the paired length
    // of a clipped length L is L x pairedSize / thisSize, rounded half up).
    // False as soon as a length drops below 1; the rectangles may then be
    // partly changed.
    bool adjust(Rect& paired, int32_t limitWidth, int32_t limitHeight) noexcept;

    // Adds rect to a list of rectangles covering a region, merging it into an
    // element it continues (same column or same row, touching) or dropping
    // it when an element already covers it; every merge is followed by
    // folding the last element back into the others. True when anything was
    // merged or dropped.
    static bool append(const Rect& rect, std::vector<Rect>& list);

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace Velmarsh::Daz::Image
