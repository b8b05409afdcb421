// Cropping, enlarging and filling images.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/rect.h"
#include "engine/mapdb/image/tests/daz_imageops_test_util.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::GetPixel;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::PutPixel;
using Velmarsh::Daz::Image::Rect;

using daz_imageops_test::Empty;

// Pixel (x, y) holds x + 16 y in its storage unit.
Image Numbered(int w, int h, PixelFormat f) {
    Image image = Empty(w, h, f);
    // The stride counts bytes for 24-bit images and storage units for the other formats, so only
    // the latter is multiplied by the depth to get the row length in bytes.
    const size_t row = image.depth == 3 ? image.stride : size_t(image.stride) * image.depth;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The value tells where a pixel came from as long as the picture is at most 16 wide.
            // The largest used here, 7 + 16 * 5 = 87, still fits the single byte of an 8-bit
            // image.
            const uint32_t v = uint32_t(x + 16 * y);
            // Copies only the low bytes of v, as many as the pixel has, which relies on a
            // little-endian machine.
            std::memcpy(image.pixels + y * row + size_t(x) * image.depth, &v, size_t(image.depth));
        }
    return image;
}

// Reads back the raw storage unit, with no colour decoding, by the same address rule as Numbered.
// Starting from zero keeps the upper bytes clear when the pixel has fewer than four.
uint32_t UnitAt(const Image& image, int x, int y) {
    const size_t row = image.depth == 3 ? image.stride : size_t(image.stride) * image.depth;
    uint32_t v = 0;
    std::memcpy(&v, image.pixels + y * row + size_t(x) * image.depth, size_t(image.depth));
    return v;
}

// Crop works inside the existing buffer: size drops to the new rows while capacity keeps the old
// byte count. For Argb8888 cut to 4 x 2, size becomes 4 * 4 * 2 = 32 and capacity stays at 48.
TEST(DazImageOpsCrop, Crop_MovesTheRowsToTheStartWithPackedRows) {
    struct Case {
        PixelFormat format;
        Rect rect;
        uint32_t newSize;
    };
    const Case kCases[] = {
        {PixelFormat::Indexed8, Rect(1, 0, 5, 2), 16},  // rows of 8 bytes
        {PixelFormat::Rgb565, Rect(1, 1, 3, 1), 8},     // 3 units rounded up to 4
        {PixelFormat::Argb8888, Rect(2, 0, 4, 2), 32},
        {PixelFormat::Argb8888, Rect(-3, -3, 5, 5), 16},  // clipped to (0, 0, 2, 2)
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.format));
        Image image = Numbered(6, 2, c.format);
        const uint32_t oldSize = image.size;
        ASSERT_TRUE(image.Crop(c.rect));
        // The expected box is the request clipped to the picture, so the case that starts at (-3,
        // -3) is held to the 2 x 2 pixels that exist.
        Rect kept;
        c.rect.intersect(Rect(0, 0, 6, 2), kept);
        EXPECT_EQ(image.width, kept.width);
        EXPECT_EQ(image.height, kept.height);
        EXPECT_EQ(image.size, c.newSize);
        EXPECT_EQ(image.capacity, oldSize);
        // Each kept pixel must still carry the number of its old place. With Rect(1, 1, 3, 1) the
        // new (0, 0) holds 1 + 16 * 1 = 17.
        for (int y = 0; y < kept.height; ++y)
            for (int x = 0; x < kept.width; ++x)
                EXPECT_EQ(UnitAt(image, x, y), uint32_t(kept.x + x + 16 * (kept.y + y)));
    }
}

TEST(DazImageOpsCrop, Crop_RefusesEmptyOverlapsAnd24BitImages) {
    Image image = Numbered(4, 4, PixelFormat::Argb8888);
    // The rectangle starts at x = 4, just past the last column, so the overlap has no width.
    EXPECT_FALSE(image.Crop(Rect(4, 0, 2, 2)));
    EXPECT_FALSE(image.Crop(Rect(0, 0, 0, 2)));
    // The rectangle lies well inside the picture, so the format alone causes the refusal, and the
    // width must stay as it was.
    Image rgb = Numbered(4, 4, PixelFormat::Rgb888);
    EXPECT_FALSE(rgb.Crop(Rect(1, 1, 2, 2)));
    EXPECT_EQ(rgb.width, 4);
    EXPECT_FALSE(Image().Crop(Rect(0, 0, 1, 1)));
}

// One spare column and no spare row are too few, so 7 x 6 out of 8 x 6 is refused and the picture
// keeps its size. For 4 x 5 the width has four to spare, which is enough for the single spare row
// to go too.
TEST(DazImageOpsCrop, CropFromCenter_NeedsTwoSparePixelsInOneDirection) {
    Image image = Numbered(8, 6, PixelFormat::Argb8888);
    EXPECT_FALSE(image.CropFromCenter(7, 6));
    EXPECT_EQ(image.width, 8);
    ASSERT_TRUE(image.CropFromCenter(4, 5));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 5);
    // The left offset is (8 - 4) / 2 = 2. The division rounds down, so the odd spare row is taken
    // from the bottom and the top row stays.
    EXPECT_EQ(UnitAt(image, 0, 0), 2u);  // from (2, 0): (6 - 5) / 2 = 0
}

// Marks at (2, 1) and (4, 3) span columns 2 to 4 and rows 1 to 3, so a 3 x 3 picture remains with
// the marks in its opposite corners.
TEST(DazImageOpsCrop, CropByColor_KeepsTheBoxOfOtherPixels) {
    for (PixelFormat f : {PixelFormat::Argb8888, PixelFormat::Rgb565}) {
        SCOPED_TRACE(int(f));
        Image image = Empty(7, 5, f);
        const Color key(0xFF000000u);
        image.Fill(key);
        const Color mark(0xFFFF0000u);
        // The template argument must match the storage unit of the format, two bytes for Rgb565
        // and four for Argb8888.
        if (f == PixelFormat::Rgb565) {
            PutPixel<uint16_t>(image, 2, 1, mark);
            PutPixel<uint16_t>(image, 4, 3, mark);
        } else {
            PutPixel<uint32_t>(image, 2, 1, mark);
            PutPixel<uint32_t>(image, 4, 3, mark);
        }
        ASSERT_TRUE(image.CropByColor(key));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 3);
        Color c;
        if (f == PixelFormat::Rgb565) {
            EXPECT_EQ(image.stride, 4u);  // 3 units padded to a whole word
            GetPixel<uint16_t>(image, 0, 0, c);
            // Red 0xFF keeps five bits in Rgb565, and reading it back gives 31 << 3 = 0xF8 with
            // the low bits left at zero.
            EXPECT_EQ(c.argb, 0xFFF80000u);
            GetPixel<uint16_t>(image, 2, 2, c);
            EXPECT_EQ(c.argb, 0xFFF80000u);
        } else {
            EXPECT_EQ(image.size, 36u);
            GetPixel<uint32_t>(image, 0, 0, c);
            EXPECT_EQ(c, mark);
            // A key pixel inside the box stays, since only the border around the marks is cut
            // away.
            GetPixel<uint32_t>(image, 1, 1, c);
            EXPECT_EQ(c, key);
        }
        // Here capacity follows the new size, unlike after Crop, which leaves it at the old byte
        // count.
        EXPECT_EQ(image.capacity, image.size);
        EXPECT_TRUE(image.ownsPixels);
    }
}

TEST(DazImageOpsCrop, CropByColor_BoxReachesTheEdgesAndSpansTheRows) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> marks;  // (x, y) on a 7 x 5 image
        int x, y, width, height;                 // the box that stays
    };
    // Each case puts a side of the box where a scan could miss it. In the last one the top row has
    // its mark at x = 3 and only the bottom row reaches x = 1, so the left side must be sought
    // over all rows: columns 1 to 3, rows 0 to 4.
    const Case kCases[] = {
        {"both ends of one row", {{0, 2}, {6, 2}}, 0, 2, 7, 1},
        {"opposite corners", {{0, 0}, {6, 4}}, 0, 0, 7, 5},
        {"one pixel at the last column", {{6, 1}}, 6, 1, 1, 1},
        {"a column at the first", {{0, 1}, {0, 2}, {0, 3}}, 0, 1, 1, 3},
        {"left end from a later row", {{3, 0}, {1, 4}}, 1, 0, 3, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Image image = Empty(7, 5, PixelFormat::Argb8888);
        const Color key(0xFF000000u);
        image.Fill(key);
        // An uncropped twin with the same marks, from which the expected pixels are read at the
        // box's offset.
        Image marked = Empty(7, 5, PixelFormat::Argb8888);
        marked.Fill(key);
        for (const auto& [x, y] : c.marks) {
            // The added 1 keeps a mark at (0, 0) different from the key. With x below 10 every
            // place gets its own colour, up to 1 + 6 + 40 = 47 in the blue byte.
            PutPixel<uint32_t>(image, x, y,
                               Color(0xFF000000u + 1u + uint32_t(x) + 10u * uint32_t(y)));
            PutPixel<uint32_t>(marked, x, y,
                               Color(0xFF000000u + 1u + uint32_t(x) + 10u * uint32_t(y)));
        }
        ASSERT_TRUE(image.CropByColor(key));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                Color got, want;
                GetPixel<uint32_t>(image, x, y, got);
                GetPixel<uint32_t>(marked, c.x + x, c.y + y, want);
                EXPECT_EQ(got, want) << x << ", " << y;
            }
        }
    }
}

// With nothing but key pixels there is no box to keep. The call still reports success and leaves
// the same buffer and width in place.
TEST(DazImageOpsCrop, CropByColor_AllKeyChangesNothingAndAdoptedIsRefused) {
    Image image = Empty(4, 4, PixelFormat::Argb8888);
    image.Fill(Color(0xFF112233u));
    const uint8_t* before = image.pixels;
    EXPECT_TRUE(image.CropByColor(Color(0xFF112233u)));
    EXPECT_EQ(image.pixels, before);
    EXPECT_EQ(image.width, 4);

    std::vector<uint8_t> buffer(64, 0);
    // The picture lies on the vector's 64 bytes, 4 * 4 pixels of 4 bytes, and CropByColor refuses
    // to work on it.
    Image adopted(4, 4, PixelFormat::Argb8888, buffer.data(), 64, false);
    EXPECT_FALSE(adopted.CropByColor(Color(0xFF000000u)));
    // The pixels are uninitialised, so the expected refusal has to follow from the 24-bit format
    // alone.
    Image rgb = Empty(4, 4, PixelFormat::Rgb888);
    EXPECT_FALSE(rgb.CropByColor(Color(0xFF000000u)));
}

TEST(DazImageOpsCrop, Enlarge_CentresThePictureOnTheFill) {
    for (PixelFormat f :
         {PixelFormat::Indexed8, PixelFormat::Rgb565, PixelFormat::Rgb888, PixelFormat::Argb8888}) {
        SCOPED_TRACE(int(f));
        Image image = Numbered(2, 2, f);
        // Gives each image a palette so that its removal by Enlarge can be seen, for the indexed
        // format as well.
        image.palette = {Color(0xFF000000u)};
        const Color fill(0xFF0000FFu);
        ASSERT_TRUE(image.Enlarge(4, 4, fill));
        EXPECT_TRUE(image.ownsPixels);
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 4);
        EXPECT_TRUE(image.palette.empty());
        // A single filled pixel supplies the fill colour as each format stores it, which spares
        // the test a table of packed values.
        Image filled = Empty(1, 1, f);
        filled.Fill(fill);
        const uint32_t fillUnit = UnitAt(filled, 0, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // The margin is (4 - 2) / 2 = 1 on every side, so (2, 1) must hold the old pixel
                // (1, 0), which is 1.
                const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
                EXPECT_EQ(UnitAt(image, x, y), inside ? uint32_t(x - 1 + 16 * (y - 1)) : fillUnit)
                    << x << "," << y;
            }
    }
}

TEST(DazImageOpsCrop, Enlarge_RefusesTheSameOrASmallerSize) {
    Image image = Numbered(4, 4, PixelFormat::Argb8888);
    EXPECT_FALSE(image.Enlarge(4, 4, Color()));
    // A larger height does not make up for a smaller width.
    EXPECT_FALSE(image.Enlarge(3, 8, Color()));
    EXPECT_EQ(image.width, 4);
}

TEST(DazImageOpsCrop, Fill_WritesThePackedColourEverywhere) {
    struct Case {
        PixelFormat format;
        uint32_t unit;
    };
    // The indexed format stores the low byte of the colour, 0x33. For Rgb565, red gives 31 << 11 =
    // 0xF800 and blue 0x33 >> 3 = 6, together 0xF806.
    const Case kCases[] = {
        {PixelFormat::Indexed8, 0x33},
        {PixelFormat::Rgb565, 0xF806},
        {PixelFormat::Rgb888, 0x3300FF},  // bytes FF, 00, 33 read little-endian
        {PixelFormat::Argb8888, 0xFFFF0033u},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.format));
        Image image = Empty(5, 3, c.format);
        image.Fill(Color(0xFFFF0033u));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(UnitAt(image, x, y), c.unit);
    }
}

}  // namespace
