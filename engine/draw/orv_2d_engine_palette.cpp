/*
 * Entries fill slots 0 to mCount - 1 of an array sized once in the constructor. Both appending
 * methods stop at mCapacity, and an entry keeps its index until Clear resets the count.
 */
#include "engine/draw/orv_2d_engine_palette.h"

#include "engine/mapdb/image/color.h"

namespace Orvane {

using Velmarsh::Daz::Image::Color;

namespace {

// Palette mode covers the depths below 16 bits; only Indexed8 has one.
constexpr int kMaxPaletteBpp = 15;

}  // namespace

Orv2DEnginePalette::Orv2DEnginePalette(Velmarsh::Daz::Image::PixelFormat format) {
    const int bpp = Color::FormatToBpp(format);
    // For any other depth mCapacity stays 0, so both appending methods return -1 before they touch
    // the null mColours.
    if (bpp > 0 && bpp <= kMaxPaletteBpp) {
        mCapacity = 1 << bpp;
        mColours = std::make_unique<uint32_t[]>(static_cast<size_t>(mCapacity));
    }
}

int32_t Orv2DEnginePalette::GetPixel(uint32_t colour) {
    for (int32_t i = 0; i < mCount; ++i) {
        if (mColours[static_cast<size_t>(i)] == colour) return i;
    }
    if (mCount >= mCapacity) return -1;
    mColours[static_cast<size_t>(mCount)] = colour;
    // The index returned is the slot just written: the first colour of an empty table gets 0.
    return mCount++;
}

int32_t Orv2DEnginePalette::SetColor(uint32_t colour) {
    if (mCount >= mCapacity) return -1;
    mColours[static_cast<size_t>(mCount++)] = colour;
    return 0;
}

uint32_t Orv2DEnginePalette::GetColor(int32_t index) const {
    if (index < 0 || index >= mCount) return 0;
    return mColours[static_cast<size_t>(index)];
}

}  // namespace Orvane
