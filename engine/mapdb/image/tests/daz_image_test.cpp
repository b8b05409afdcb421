/*
 * Checks how an Image holds its pixel buffer: what it allocates, copies, adopts from a caller,
 * releases and reinterprets, and how the pixel accessors address that buffer. Size, stride and
 * depth come from the geometry and format, or from the buffer's length when a caller's buffer is
 * adopted. Stride counts pixels for 16-bit and 32-bit formats but bytes for Rgb888. Images made
 * over a local array do not own it, so the array has to outlive their use.
 */
#include "engine/mapdb/image/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/mapdb/image/image_pixels.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::GetPixel;
using Velmarsh::Daz::Image::GetPixel24;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::PutPixel;
using Velmarsh::Daz::Image::PutPixel24;

// Capacity, ownsPixels and palette are left out: the palette outlives Clear, and the tests that
// depend on ownership check it themselves.
void ExpectEmpty(const Image& image) {
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.format, PixelFormat{});
    EXPECT_EQ(image.depth, 0);
    EXPECT_EQ(image.stride, 0u);
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.size, 0u);
}

// For the lengths used here, up to 36, the bytes are distinct and non-zero, running 1, 8, 15 up to
// 35 * 7 + 1 = 246, so a shifted or short copy cannot match by chance.
std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

struct LayoutCase {
    int width, height;
    PixelFormat format;
    uint32_t size;
    uint32_t stride;
    int depth;
};

// Except for Rgb888, rows are rounded up to a multiple of 4 bytes. Five Rgb565 pixels take 10
// bytes, padded to 12, which is a stride of 12 / 2 = 6 and 3 * 12 = 36 bytes in all.
const LayoutCase kLayoutCases[] = {
    {5, 3, PixelFormat::Indexed8, 24, 8, 1},  // rows padded to 8 bytes
    {1, 1, PixelFormat::Indexed8, 4, 4, 1},
    {5, 3, PixelFormat::Rgb565, 36, 6, 2},  // 12-byte rows, 6 units
    {4, 2, PixelFormat::Argb4444, 16, 4, 2},
    {5, 3, PixelFormat::Rgb888, 45, 15, 3},  // no fill at the row end
    {5, 3, PixelFormat::Argb8888, 60, 5, 4},
};

TEST(DazImage, Set_AllocatesThePackedRowLayout) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " format " << int(c.format));
        Image image(c.width, c.height, c.format, nullptr);
        EXPECT_EQ(image.size, c.size);
        EXPECT_EQ(image.capacity, c.size);
        EXPECT_EQ(image.stride, c.stride);
        EXPECT_EQ(image.depth, c.depth);
        EXPECT_TRUE(image.ownsPixels);
        // Allocated without a source: four spare bytes after the picture
        // (the sanitizer build catches a missing reserve).
        std::memset(image.pixels + image.size, 0, 4);
    }
}

TEST(DazImage, Set_CopiesTheSourceBytes) {
    const std::vector<uint8_t> source = Bytes(36);
    Image image;
    ASSERT_TRUE(image.Set(5, 3, PixelFormat::Rgb565, source.data()));
    EXPECT_EQ(std::memcmp(image.pixels, source.data(), 36), 0);
}

TEST(DazImage, Set_CanCopyFromItsOwnPixels) {
    const std::vector<uint8_t> source = Bytes(16);
    Image image(4, 4, PixelFormat::Indexed8, source.data());
    // The source is the image's current buffer, so Set must read the 8 bytes it needs before it
    // releases or overwrites that buffer.
    ASSERT_TRUE(image.Set(4, 2, PixelFormat::Indexed8, image.pixels));
    EXPECT_EQ(std::memcmp(image.pixels, source.data(), 8), 0);
}

struct RefusedCase {
    const char* name;
    int width, height, format;
};

// The byte count has to be worked out in more than 32 bits: 65536 * 65536 * 1 is 2^32, which would
// wrap to 0 and pass for a tiny picture.
const RefusedCase kRefusedCases[] = {
    {"zero width", 0, 3, 2},
    {"zero height", 3, 0, 2},
    {"zero format", 3, 3, 0},
    {"unknown format", 3, 3, 14},
    {"negative width", -3, 3, 2},
    {"negative height", 3, -3, 10},
    {"byte count of exactly 2^32", 65536, 65536, 1},
    {"byte count far above 32 bits", 70000, 70000, 10},
};

TEST(DazImage, Set_RefusesSizesItCannotHoldAndLeavesAnEmptyImage) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        Image image(2, 2, PixelFormat::Argb8888, nullptr);
        EXPECT_FALSE(image.Set(c.width, c.height, static_cast<PixelFormat>(c.format), nullptr));
        ExpectEmpty(image);
        EXPECT_FALSE(image.ownsPixels);
    }
}

TEST(DazImage, Adopt_DerivesTheStrideFromTheBufferSize) {
    // Three Rgb565 pixels in rows of 16 bytes: the stride is 8 units.
    uint8_t buffer[32] = {};
    Image image(3, 2, PixelFormat::Rgb565, buffer, sizeof buffer, false);
    EXPECT_EQ(image.pixels, buffer);
    EXPECT_FALSE(image.ownsPixels);
    EXPECT_EQ(image.size, 32u);
    EXPECT_EQ(image.capacity, 32u);
    EXPECT_EQ(image.stride, 8u);

    Image rgb;
    uint8_t bytes[2 * 10] = {};
    ASSERT_TRUE(rgb.Set(3, 2, PixelFormat::Rgb888, bytes, sizeof bytes, false));
    EXPECT_EQ(rgb.stride, 10u);  // bytes for 24-bit images
}

TEST(DazImage, Adopt_TakesOwnershipWhenAsked) {
    auto* buffer = new uint8_t[16];
    Image image(2, 2, PixelFormat::Argb8888, buffer, 16, true);
    EXPECT_TRUE(image.ownsPixels);
    // Released by the destructor; the leak check would report it otherwise.
}

TEST(DazImage, Adopt_NullBufferAllocates) {
    // With no buffer to adopt, the length 100 and the false ownership flag have no effect. The
    // image allocates its own rows, 3 * 2 = 6 bytes padded to 8, and two of them make 16.
    Image image(3, 2, PixelFormat::Rgb565, static_cast<void*>(nullptr), 100, false);
    EXPECT_TRUE(image.ownsPixels);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.size, 16u);
}

TEST(DazImage, Adopt_RefusesABufferTooShortForThePicture) {
    uint8_t buffer[15] = {};
    Image image;
    EXPECT_FALSE(image.Set(2, 2, PixelFormat::Argb8888, buffer, sizeof buffer, false));
    ExpectEmpty(image);
    EXPECT_FALSE(image.Set(-2, 2, PixelFormat::Argb8888, buffer, sizeof buffer, false));
    ExpectEmpty(image);
    // Unpadded 16-bit rows of an odd width are fine.
    uint8_t rows[3 * 2 * 2] = {};
    // 12 bytes over 2 rows give 6 bytes a row and a stride of 3, where an allocated row of this
    // width is padded to 8 bytes and a stride of 4.
    EXPECT_TRUE(image.Set(3, 2, PixelFormat::Rgb565, rows, sizeof rows, false));
    EXPECT_EQ(image.stride, 3u);
}

TEST(DazImage, Copy_IsDeepAndKeepsThePalette) {
    const std::vector<uint8_t> source = Bytes(24);
    Image original(5, 3, PixelFormat::Indexed8, source.data());
    original.palette = {Color(0xFF102030), Color(0xFF405060)};

    Image copy(original);
    EXPECT_NE(copy.pixels, original.pixels);
    EXPECT_TRUE(copy.ownsPixels);
    EXPECT_EQ(copy.palette, original.palette);
    EXPECT_EQ(copy.size, 24u);
    EXPECT_EQ(std::memcmp(copy.pixels, source.data(), 24), 0);
    copy.pixels[0] = 0xEE;
    EXPECT_EQ(original.pixels[0], source[0]);

    Image assigned(2, 2, PixelFormat::Argb8888, nullptr);  // its buffer is released
    assigned = original;
    EXPECT_EQ(assigned.format, PixelFormat::Indexed8);
    EXPECT_EQ(std::memcmp(assigned.pixels, source.data(), 24), 0);
    EXPECT_EQ(assigned.palette, original.palette);
}

TEST(DazImage, Copy_OfAnAdoptedImageWithLongRowsKeepsThePicture) {
    // Two rows of two Argb8888 pixels, each row followed by 8 bytes of fill.
    uint32_t buffer[8] = {1, 2, 0xDEAD, 0xDEAD, 3, 4, 0xDEAD, 0xDEAD};
    Image adopted(2, 2, PixelFormat::Argb8888, buffer, sizeof buffer, false);
    ASSERT_EQ(adopted.stride, 4u);

    // The adopted rows are 32 / 2 = 16 bytes long with 8 bytes of picture, while the copy's rows
    // are packed. The copy must go row by row: one block of 16 bytes would bring over 1, 2 and the
    // fill, and lose 3 and 4.
    Image copy(adopted);
    EXPECT_EQ(copy.stride, 2u);
    EXPECT_EQ(copy.size, 16u);
    uint32_t pixels[4];
    std::memcpy(pixels, copy.pixels, sizeof pixels);
    EXPECT_EQ(pixels[0], 1u);
    EXPECT_EQ(pixels[1], 2u);
    EXPECT_EQ(pixels[2], 3u);
    EXPECT_EQ(pixels[3], 4u);
}

TEST(DazImage, SelfAssignmentLeavesTheImageUnchanged) {
    const std::vector<uint8_t> source = Bytes(16);
    Image image(2, 2, PixelFormat::Argb8888, source.data());
    uint8_t* before = image.pixels;
    Image& alias = image;
    // Releasing the old buffer before copying would read freed memory here. The unchanged pointer
    // also rules out a reallocation.
    image = alias;
    EXPECT_EQ(image.pixels, before);
    EXPECT_EQ(std::memcmp(image.pixels, source.data(), 16), 0);
}

TEST(DazImage, Clear_ReleasesAnOwnedBufferAndKeepsThePalette) {
    Image image(2, 2, PixelFormat::Indexed8, nullptr);
    image.palette = {Color(0xFF000001)};
    image.Clear();
    ExpectEmpty(image);
    EXPECT_EQ(image.palette.size(), 1u);
}

TEST(DazImage, Clear_LeavesTheAdoptedPointer) {
    uint8_t buffer[16] = {};
    Image image(2, 2, PixelFormat::Argb8888, buffer, sizeof buffer, false);
    // Unlike an owned buffer, the caller's stays in pixels after Clear, so a non-null pointer is
    // no sign that the image holds a picture; the geometry and format tell.
    image.Clear();
    EXPECT_EQ(image.pixels, buffer);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.format, PixelFormat{});
    EXPECT_EQ(image.stride, 0u);
}

TEST(DazImage, Resize_ReadsTheBufferWithANewGeometry) {
    Image image(4, 4, PixelFormat::Rgb565, nullptr);  // capacity 32
    uint8_t* pixels = image.pixels;

    EXPECT_TRUE(image.Resize(2, 3));
    EXPECT_EQ(image.size, 12u);
    EXPECT_EQ(image.stride, 2u);
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.capacity, 32u);

    EXPECT_TRUE(image.Resize(8, 2));  // back up to the capacity
    EXPECT_EQ(image.stride, 8u);

    EXPECT_FALSE(image.Resize(8, 2));   // the current size
    EXPECT_FALSE(image.Resize(9, 2));   // 40 bytes, beyond the capacity
    EXPECT_FALSE(image.Resize(-2, 2));  // negative
    // 65536 * 65536 * 2 is 2^33, which would wrap to 0 in 32 bits and slip under the capacity. A
    // refused Resize keeps the 8x2 geometry, whereas a refused Set empties the image.
    EXPECT_FALSE(image.Resize(65536, 65536));
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.size, 32u);

    Image empty;
    EXPECT_FALSE(empty.Resize(1, 1));  // no format
}

TEST(DazImage, PixelAccessors_Use16And32BitUnitsThroughTheStride) {
    Image image(3, 2, PixelFormat::Rgb565, nullptr);  // stride 4
    std::memset(image.pixels, 0, image.size);
    // White packs to 0xFFFF. The read shifts the channels back up and leaves the low bits zero: 31
    // << 3 is 0xF8 and 63 << 2 is 0xFC.
    PutPixel<uint16_t>(image, 2, 1, Color(0xFFFFFFFF));
    uint16_t unit;
    std::memcpy(&unit, image.pixels + (2 + 1 * 4) * 2, 2);
    EXPECT_EQ(unit, 0xFFFF);
    Color read(0);
    GetPixel<uint16_t>(image, 2, 1, read);
    EXPECT_EQ(read.argb, 0xFFF8FCF8u);

    Image wide(2, 2, PixelFormat::Argb8888, nullptr);
    // Red is stored scaled by alpha, 255 * 128 / 255 = 128 or 0x80, and the read divides the alpha
    // out again.
    PutPixel<uint32_t>(wide, 1, 1, Color(0x80FF0000));
    uint32_t value;
    std::memcpy(&value, wide.pixels + 3 * 4, 4);
    EXPECT_EQ(value, 0x80800000u);  // premultiplied in the buffer
    GetPixel<uint32_t>(wide, 1, 1, read);
    EXPECT_EQ(read.argb, 0x80FF0000u);
}

TEST(DazImage, PixelAccessors24_ReadAndWriteBytesRGB) {
    uint8_t bytes[2 * 7] = {};
    Image image(2, 2, PixelFormat::Rgb888, bytes, sizeof bytes, false);  // 7-byte rows
    // Rows are 14 / 2 = 7 bytes, so pixel (1, 1) starts at byte 7 + 3 = 10. The alpha of 0 passed
    // in has no place in the buffer, and the read supplies 0xFF.
    PutPixel24(image, 1, 1, Color(0x00123456));
    EXPECT_EQ(bytes[7 + 3], 0x12);
    EXPECT_EQ(bytes[7 + 4], 0x34);
    EXPECT_EQ(bytes[7 + 5], 0x56);
    Color read(0);
    GetPixel24(image, 1, 1, read);
    EXPECT_EQ(read.argb, 0xFF123456u);
}

}  // namespace
