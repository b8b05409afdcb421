/*
 * Checks the colour table behind indexed frames: its capacity, the numbering of its entries and
 * what it answers when full, empty or asked out of range. GetPixel looks a colour up and appends
 * it if absent, returning its index, while SetColor appends without looking. Both add to the same
 * entries, which GetColor reads back by index and Clear empties. A refused colour gives -1, an
 * index without an entry gives 0.
 */
#include "engine/draw/orv_2d_engine_palette.h"

#include <gtest/gtest.h>

using Orvane::Orv2DEnginePalette;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

TEST(Orv2DEnginePalette, OnlyTheIndexedFormatHasRoom) {
    const struct {
        PixelFormat format;
        int32_t capacity;
    } kCases[] = {
        {PixelFormat::Indexed8, 256},      {PixelFormat::Rgb565, 0},
        {PixelFormat::Argb4444, 0},        {PixelFormat::Rgb888, 0},
        {PixelFormat::Argb8888, 0},        {static_cast<PixelFormat>(0), 0},
        {static_cast<PixelFormat>(99), 0},
    };
    for (const auto& c : kCases) {
        Orv2DEnginePalette palette(c.format);
        EXPECT_EQ(palette.Capacity(), c.capacity) << static_cast<int>(c.format);
        if (c.capacity == 0) {
            EXPECT_EQ(palette.GetPixel(0xFF000000u), -1);
            EXPECT_EQ(palette.SetColor(0xFF000000u), -1);
            EXPECT_EQ(palette.Count(), 0);
        }
    }
}

TEST(Orv2DEnginePalette, GetPixel_FindsTheFirstEntryOrAppends) {
    Orv2DEnginePalette palette(PixelFormat::Indexed8);
    EXPECT_EQ(palette.GetPixel(0xFF112233u), 0);
    EXPECT_EQ(palette.GetPixel(0xFF445566u), 1);
    EXPECT_EQ(palette.GetPixel(0xFF112233u), 0);
    EXPECT_EQ(palette.Count(), 2);
    // SetColor appends even a colour present already; lookups keep finding
    // the first one.
    EXPECT_EQ(palette.SetColor(0xFF445566u), 0);
    EXPECT_EQ(palette.Count(), 3);
    EXPECT_EQ(palette.GetPixel(0xFF445566u), 1);
    EXPECT_EQ(palette.GetColor(2), 0xFF445566u);
}

TEST(Orv2DEnginePalette, AFullTableRefusesNewColoursAndStaysUnchanged) {
    Orv2DEnginePalette palette(PixelFormat::Indexed8);
    // The colours all differ, so each lookup appends and index i holds colour i until the 256
    // places are used up.
    for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(palette.GetPixel(0xFF000000u | i), int32_t(i));
    EXPECT_EQ(palette.GetPixel(0xFF00FFFFu), -1);
    EXPECT_EQ(palette.SetColor(0xFF00FFFFu), -1);
    EXPECT_EQ(palette.Count(), 256);
    EXPECT_EQ(palette.GetPixel(0xFF0000FFu), 255);  // present colours are still found
    EXPECT_EQ(palette.GetColor(255), 0xFF0000FFu);
}

TEST(Orv2DEnginePalette, GetColorOutsideTheEntriesIsZero) {
    Orv2DEnginePalette palette(PixelFormat::Indexed8);
    palette.SetColor(0xFFABCDEFu);
    EXPECT_EQ(palette.GetColor(0), 0xFFABCDEFu);
    EXPECT_EQ(palette.GetColor(1), 0u);
    EXPECT_EQ(palette.GetColor(-1), 0u);
    palette.Clear();
    EXPECT_EQ(palette.GetColor(0), 0u);
    // Numbering starts again at 0 after Clear.
    EXPECT_EQ(palette.GetPixel(0xFF000001u), 0);
}

}  // namespace
