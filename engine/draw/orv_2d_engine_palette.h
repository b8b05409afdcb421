#pragma once
// The colour table of an 8-bit indexed frame: every colour drawn on such a
// frame gets an index the first time it is used. Engines own one; the text
// renderers borrow their engine's to turn text, halo and shadow colours into
// indexes the same way.

#include <cstdint>
#include <memory>

#include "engine/mapdb/image/pixel_format.h"

namespace Orvane {

class Orv2DEnginePalette {
public:
    // A format of at most 15 bits per pixel (Indexed8 only) gets room for
    // 2^bpp colours; every other format gets none, so GetPixel always fails.
    explicit Orv2DEnginePalette(Velmarsh::Daz::Image::PixelFormat format);

    // The index of the first entry equal to colour; an absent colour is
    // appended while there is room. -1 when it is absent and the table full.
    int32_t GetPixel(uint32_t colour);
    // Appends colour even when it is present already; -1 when full, else 0.
    int32_t SetColor(uint32_t colour);
    // The colour at index; 0 for an index outside the entries (never reads
    // beyond them).
    uint32_t GetColor(int32_t index) const;

    // Forgets every entry; the capacity stays.
    void Clear() { mCount = 0; }
    int32_t Count() const { return mCount; }
    int32_t Capacity() const { return mCapacity; }

private:
    std::unique_ptr<uint32_t[]> mColours;
    int32_t mCapacity = 0;
    int32_t mCount = 0;
};

}  // namespace Orvane
