/*
 * Checks how OrvImage packs colours, decides which format pairs it can handle, and rotates, moves
 * and scales pixels. Most tests build a small source whose pixels all differ, fill the destination
 * with a marker value, run one operation, and compare every pixel with a source position worked
 * out by hand. Pixels the operation should not reach must still hold the marker. Rows count from
 * the top in the helpers, while some of the tested calls measure y from the bottom.
 */
#include "engine/foundation/formats/orv_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Orvane::OrvImage;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;
using Mode = OrvImage::InterpolationMode;

PixelFormat Format(int value) { return static_cast<PixelFormat>(value); }

uint16_t Get16(const OrvImage& image, int x, int y) {
    // memcpy avoids an unaligned or aliased read through the byte pointer. The stride counts
    // pixels, not bytes, so the factor 2 applies to row and column together.
    uint16_t unit;
    std::memcpy(&unit, image.pixels + (size_t(y) * image.stride + x) * 2, 2);
    return unit;
}

void Put16(OrvImage& image, int x, int y, uint16_t unit) {
    std::memcpy(image.pixels + (size_t(y) * image.stride + x) * 2, &unit, 2);
}

OrvImage Filled16(int w, int h, PixelFormat format, uint16_t fill) {
    OrvImage image(w, h, format, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put16(image, x, y, fill);
    return image;
}

// Every pixel distinct, so any misplacement shows.
OrvImage Numbered(int w, int h, PixelFormat format = PixelFormat::Rgb565) {
    OrvImage image(w, h, format, nullptr);
    // Each step adds 0x0841, which is 1 to red, 2 to green and 1 to blue in a 5-6-5 layout.
    // Counting starts at 1, so no pixel equals a zero fill, and up to 16 pixels (0x8410) nothing
    // overflows.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put16(image, x, y, static_cast<uint16_t>(0x0841 * (y * w + x + 1)));
    return image;
}

struct PixelCase {
    uint32_t argb;
    int format;
    uint32_t pixel;
};

TEST(OrvImage, Pixel_PacksColoursForTheImageFormats) {
    // White fills all bits in the 16-bit formats. In format 10 half-transparent white becomes 0x80
    // in every byte: the colour channels are scaled by alpha.
    const PixelCase cases[] = {
        {0xFFFFFFFF, 2, 0xFFFF},
        {0xFFFFFFFF, 3, 0xFFFF},
        {0xFFFFFFFF, 6, 0xFFFF},
        {0x80FFFFFF, 10, 0x80808080},
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(Color(c.argb).Pixel(Format(c.format)), c.pixel) << c.format;
}

struct SupportCase {
    int source, destination;
    bool supported;
};

TEST(OrvImage, AreFormatsSupported_16And24BitSourcesIntoNoDeeperDestinations) {
    // The order matters: 9 into 2 works but 2 into 9 does not. A pair of equal formats is no
    // guarantee either, as 10, 5 and 1 are refused even into themselves.
    const SupportCase cases[] = {
        {9, 2, true}, {2, 9, false}, {10, 10, false}, {2, 2, true}, {3, 4, true},
        {9, 9, true}, {5, 5, false}, {1, 1, false},   {9, 3, true}, {0, 2, false},
    };
    // An empty image is enough, since the answer depends on the two formats passed in.
    const OrvImage image;
    for (const SupportCase& c : cases)
        EXPECT_EQ(image.AreFormatsSupported(Format(c.source), Format(c.destination)), c.supported)
            << c.source << "->" << c.destination;
}

TEST(OrvImage, Rotate_TurnsClockwiseAboutTheDestinationCentre) {
    const OrvImage source = Numbered(4, 4);
    // All three are the same quarter turn: 450 - 360 = 90 and -270 + 360 = 90.
    for (int angle : {90, 450, -270}) {
        SCOPED_TRACE(angle);
        OrvImage destination = Filled16(4, 4, PixelFormat::Rgb565, 0);
        // For example, source pixel (1, 0) lands at (3, 1): the loop reads it back as x = 3, y = 1
        // from source (y, 3 - x).
        source.Rotate(angle, destination);
        // The top row of the source becomes the right column.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(Get16(destination, x, y), Get16(source, y, 3 - x)) << x << "," << y;
    }
}

TEST(OrvImage, Rotate_UsesTheDestinationCentreForBothImages) {
    // A 6 x 6 destination: both centres are (3, 3), so at angle 0 the
    // picture lands at the top left rather than in the middle.
    const OrvImage source = Numbered(4, 4);
    OrvImage destination = Filled16(6, 6, PixelFormat::Rgb565, 0xAAAA);
    // A full turn must act as angle 0. The rows and columns from 4 on have no source pixel and
    // keep the 0xAAAA fill.
    source.Rotate(360, destination);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Get16(destination, x, y), x < 4 && y < 4 ? Get16(source, x, y) : 0xAAAA)
                << x << "," << y;
}

TEST(OrvImage, Rotate_LeavesUnsupportedFormatsAlone) {
    const OrvImage source(2, 2, PixelFormat::Argb8888, nullptr);
    OrvImage destination(2, 2, PixelFormat::Argb8888, nullptr);
    // Every byte is set to a marker, so a single written byte would show in the loop below.
    std::memset(destination.pixels, 0xAA, destination.size);
    source.Rotate(90, destination);
    for (uint32_t i = 0; i < destination.size; ++i) EXPECT_EQ(destination.pixels[i], 0xAA);
}

TEST(OrvImage, RotateWithBackground_MeasuresCentresFromTheBottomAndSkipsTheBackground) {
    OrvImage source = Numbered(4, 4);
    const uint16_t white = 0xFFFF;
    Put16(source, 0, 0, white);  // the background colour: not copied
    // Source point (2, 2 from the bottom) goes to (3, 1 from the bottom):
    // the picture moves one pixel right and one down.
    OrvImage destination = Filled16(4, 4, PixelFormat::Rgb565, 0xAAAA);
    source.Rotate(0, 2, 2, 3, 1, destination, Color(0xFFFFFFFF));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Each destination pixel comes from one column left and one row up, so the first row
            // and column have no source and keep the fill.
            const bool inside = x >= 1 && y >= 1;
            // The white source pixel (0, 0) would land here; because it is skipped, the fill shows
            // through.
            const bool background = x == 1 && y == 1;
            const uint16_t expected = inside && !background ? Get16(source, x - 1, y - 1) : 0xAAAA;
            EXPECT_EQ(Get16(destination, x, y), expected) << x << "," << y;
        }
    }
}

TEST(OrvImage, RotateWithBackground_NeedsOneFormatThatTheToolsLayOut) {
    struct Case {
        PixelFormat source, destination;
        bool rotates;
    };
    // Source and destination must have the same format, so even two 5-6-5 layouts with red and
    // blue swapped are refused. Being equal is not enough for Xrgb1555 and Rgba5551.
    const Case cases[] = {
        {PixelFormat::Rgb565, PixelFormat::Rgb565, true},
        {PixelFormat::Bgr565, PixelFormat::Bgr565, true},
        {PixelFormat::Argb1555, PixelFormat::Argb1555, true},
        {PixelFormat::Argb4444, PixelFormat::Argb4444, true},
        {PixelFormat::Rgba4444, PixelFormat::Rgba4444, true},
        {PixelFormat::Xrgb1555, PixelFormat::Xrgb1555, false},
        {PixelFormat::Rgba5551, PixelFormat::Rgba5551, false},
        {PixelFormat::Rgb565, PixelFormat::Bgr565, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.source) << "->" << int(c.destination));
        const OrvImage source = Numbered(2, 2, c.source);
        OrvImage destination = Filled16(2, 2, c.destination, 0xAAAA);
        source.Rotate(180, 1, 1, 1, 1, destination, Color(0));
        // Half a turn about the middle of a 2 x 2 image brings source pixel (1, 1) to (0, 0), so
        // one pixel tells whether anything was copied.
        const uint16_t expected = c.rotates ? Get16(source, 1, 1) : 0xAAAA;
        EXPECT_EQ(Get16(destination, 0, 0), expected);
    }
}

TEST(OrvImage, RotateWithBackground_Turns32BitImagesAndSkipsTheBackground) {
    for (PixelFormat format : {PixelFormat::Argb8888, PixelFormat::Rgba8888, PixelFormat::Abgr8888,
                               PixelFormat::Bgra8888}) {
        SCOPED_TRACE(int(format));
        OrvImage source(2, 2, format, nullptr);
        OrvImage destination(2, 2, format, nullptr);
        auto at = [](OrvImage& image, int x, int y) {
            return reinterpret_cast<uint32_t*>(image.pixels + (size_t(y) * image.stride + x) * 4);
        };
        // Packed anew for each format, because the channel order differs and the planted pixel
        // must match the value that the rotation skips.
        const uint32_t background = Color(0xFF102030).Pixel(format);
        for (int i = 0; i < 4; ++i) {
            *at(source, i % 2, i / 2) = 0x11223300u + uint32_t(i);
            *at(destination, i % 2, i / 2) = 0xAAAAAAAAu;
        }
        *at(source, 0, 0) = background;
        // Half a turn about the middle: each pixel goes to the opposite
        // corner, the background one stays out.
        source.Rotate(180, 1, 1, 1, 1, destination, Color(0xFF102030));
        // Source pixels are numbered y * 2 + x, so the opposite corners arrive as 3, 2 and 1.
        // Number 0 was replaced by the background colour, so its target (1, 1) keeps the marker.
        EXPECT_EQ(*at(destination, 0, 0), 0x11223303u);
        EXPECT_EQ(*at(destination, 1, 0), 0x11223302u);
        EXPECT_EQ(*at(destination, 0, 1), 0x11223301u);
        EXPECT_EQ(*at(destination, 1, 1), 0xAAAAAAAAu);
    }
}

TEST(OrvImage, Transform_MovesTheCentreRightAndUp) {
    const OrvImage source = Numbered(4, 4);
    OrvImage destination = Filled16(4, 4, PixelFormat::Rgb565, 0xAAAA);
    // Positive offsets mean right and up, although rows count downwards. Nearest mode at scale 1
    // copies pixels unchanged, so they can be compared exactly.
    ASSERT_TRUE(source.Transform(destination, 1, 1, 1.0f, 1.0f, 0, Mode::Nearest));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Source pixel (0, 3) goes to (1, 2), for example. Column 0 and row 3 would need
            // source pixels outside the image and keep the fill.
            const bool inside = x >= 1 && y <= 2;
            EXPECT_EQ(Get16(destination, x, y), inside ? Get16(source, x - 1, y + 1) : 0xAAAA)
                << x << "," << y;
        }
    }
}

TEST(OrvImage, Transform_TurnsByTheWholeAngle) {
    const OrvImage source = Numbered(4, 4);
    OrvImage destination = Filled16(4, 4, PixelFormat::Rgb565, 0);
    // The angle is in whole degrees and turns clockwise, with the same result as Rotate by 90.
    ASSERT_TRUE(source.Transform(destination, 0, 0, 1.0f, 1.0f, 90, Mode::Nearest));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Get16(destination, x, y), Get16(source, y, 3 - x));
}

TEST(OrvImage, Transform_RefusesUnsupportedFormats) {
    const OrvImage source(2, 2, PixelFormat::Rgb565, nullptr);
    OrvImage destination(2, 2, PixelFormat::Rgb888, nullptr);
    // 16-bit into 24-bit is a deeper destination, which both calls report with false.
    EXPECT_FALSE(source.Transform(destination, 0, 0, 1.0f, 1.0f, 0, Mode::Linear));
    EXPECT_FALSE(source.Scale(destination, 1.0f, 1.0f, Mode::Linear));
}

TEST(OrvImage, Scale_TwiceAboutBothCentres) {
    OrvImage source(2, 2, PixelFormat::Rgb565, nullptr);
    Put16(source, 0, 0, 1);
    Put16(source, 1, 0, 2);
    Put16(source, 0, 1, 3);
    Put16(source, 1, 1, 4);
    OrvImage destination = Filled16(4, 4, PixelFormat::Rgb565, 0);
    ASSERT_TRUE(source.Scale(destination, 2.0f, 2.0f, Mode::Nearest));
    // Each source pixel becomes a 2 x 2 block; centring both images makes the 4 x 4 result fill
    // the destination exactly.
    const uint16_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Get16(destination, x, y), expected[y][x]) << x << "," << y;
}

TEST(OrvImage, Scale_LinearModeBlendsAndConverts24To16Bits) {
    // Red 0 and 248 side by side, doubled into Rgb565: linear mode blends
    // in 8-bit channels before packing, nearest mode only repeats.
    const uint8_t bytes[6] = {0, 0, 0, 248, 0, 0};
    const OrvImage source(2, 1, PixelFormat::Rgb888, bytes);
    OrvImage linear = Filled16(4, 1, PixelFormat::Rgb565, 0);
    ASSERT_TRUE(source.Scale(linear, 2.0f, 1.0f, Mode::Linear));
    // The centre of destination pixel 1 is 1.5, which halves to 0.75 in the source, a quarter of
    // the way from the black centre at 0.5 to the red one at 1.5. So red is 62, packed as 7.
    EXPECT_EQ(Get16(linear, 1, 0), (62 >> 3) << 11);   // 248 x 0.25
    EXPECT_EQ(Get16(linear, 2, 0), (186 >> 3) << 11);  // 248 x 0.75
    OrvImage nearest = Filled16(4, 1, PixelFormat::Rgb565, 0);
    ASSERT_TRUE(source.Scale(nearest, 2.0f, 1.0f, Mode::Nearest));
    // The same 0.75 lies within the first source pixel, so nearest mode takes its black; pixel 2
    // falls at 1.25 in the second and keeps the full 248, packed as 31.
    EXPECT_EQ(Get16(nearest, 1, 0), 0);
    EXPECT_EQ(Get16(nearest, 2, 0), 31 << 11);
}

}  // namespace
